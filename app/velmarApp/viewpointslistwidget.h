#pragma once

#include "ui_viewpointslistwidget.h"

#include <QWidget>

class QQuickImageProvider;
class QQuickWidget;
class QTextBrowser;

// The viewpoint page of the side panel: the QML list of the project's viewpoints above the
// buttons "+" (save the current view as a viewpoint) and "-" (delete the current one), which
// the main window connects through the form, and below the list what the current viewpoint
// says: its description and the comments of its topic.
class ViewpointsListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ViewpointsListWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The QML view of the list, made on the first call: until then the page holds neither a
    // QML engine nor the view's OpenGL context and frame buffer.
    QQuickWidget* view();
    bool hasView() const { return m_view != nullptr; }

    // Registers the provider of the preview pictures under the id "vp"; the view's engine
    // takes it over and deletes it when the provider is removed or the engine ends.
    void setImageProvider(QQuickImageProvider* provider);

    // The details of the current viewpoint, as HTML; empty hides them.
    void setDetails(const QString& html);
    QTextBrowser* details() const { return m_details; }

    Ui::ViewpointsListWidget ui;

private:
    QQuickWidget* m_view = nullptr;
    QTextBrowser* m_details;
};
