#pragma once

#include "ui_datasheetwidget.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace velmarCore {
class NavigatorProject;
}

// The "Object Info" page: a read-only view of the quick information of the geometry
// elements selected in the 3D view. With nothing or more than ten elements selected it says
// so; otherwise it shows the quick-info template filled with the elements' values, or the
// geometry project's property tables while there is no template. It renders only when
// renderObjectInfo is called. Links are followed by the project navigator, never by the page;
// a mouse drag scrolls the page, which has no scroll bar.
//
// The navigator is not owned; the page forgets it when it goes.
class DataSheetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DataSheetWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setProject(velmarCore::NavigatorProject* project);
    // The template text; empty while none was read.
    const QString& getTemplateText() const { return m_templateText; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::DataSheetWidget ui;

    // More selected elements than this are not shown.
    static constexpr int MaxObjects = 10;

public slots:
    void clearGUI();
    void renderObjectInfo();
    // Through the navigator; without one a warning says that no project is set.
    void openLink(const QUrl& url);
    // The file's whole text becomes the template; a missing or unreadable file leaves none,
    // so that the next rendering shows the property tables. The page is not rendered again.
    void openQuickInfoTemplate(const QString& path);

signals:
    void openProject(QString path);

private:
    QPointer<velmarCore::NavigatorProject> m_project;
    QString m_templateText;
    // Drag scrolling, shared by every page.
    static QPoint s_lastPosition;
    static bool s_pressed;
};
