#pragma once

#include <QPointer>
#include <QWidget>

class QTextBrowser;

namespace velmarCore {
class NavigatorProject;
}

// The side-panel page that a project without a web form of its own shows where the form
// would be: the project's name and description, what it holds, and where to start. Every
// text from the project is escaped; the page runs nothing.
class ProjectInfoPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectInfoPage(QWidget* parent = nullptr);

    // Fills the page from the open project, and again whenever a model joins or leaves it.
    void showProject(velmarCore::NavigatorProject& navigator);
    QTextBrowser* browser() const { return m_browser; }

private:
    void refresh();

    QTextBrowser* m_browser = nullptr;
    QPointer<velmarCore::NavigatorProject> m_navigator;
};
