#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace model {
class IGlobalProject;
} // namespace model

namespace modelGui {

// A small popup that shows one link with an "Open" button, which hands the link to the
// project's link opener. The label shows the link shortened to 100 characters; its tool tip
// shows all of it.
class OpenLinkWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OpenLinkWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~OpenLinkWidget() override;

    void setLink(const QString& link);
    const QString& getLink() const { return m_link; }
    // The project that opens links; not owned, none at first (Open then only hides).
    void setLinkTarget(model::IGlobalProject* project) { m_linkTarget = project; }
    QLabel* linkLabel() const { return m_label; }

public slots:
    // Hides the popup first, so that a slow opener does not leave it on screen, then opens
    // the link.
    void openLink();

private:
    QString m_link;
    model::IGlobalProject* m_linkTarget = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace modelGui
