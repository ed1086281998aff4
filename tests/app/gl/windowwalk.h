#pragma once

#include "samplecopy.h"

#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectinfopage.h>
#include <velmarApp/scriptswidget.h>

#include <navigator/scriptingmodel.h>

#include <basicGui/promptservice.h>

#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

// The steps of a user's walk through the main window that the walks share.
namespace windowTests {

// The program's own prompt service for the time of the object: its dialogs and boxes are shown
// on the X server and answered by what the test does there.
class RealPrompts
{
public:
    RealPrompts()
        : m_previous(basicGui::setPromptService(nullptr))
    {
    }
    ~RealPrompts() { basicGui::setPromptService(m_previous); }

private:
    basicGui::IPromptService* m_previous;
};

// The number of the project page's row of that label, -1 when the page has no such row.
inline int pageCount(const velmarZenta& window, const QString& label)
{
    const QString page = window.projectInfoPage->browser()->toPlainText();
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(^|\\n)%1\\s+(\\d+)").arg(QRegularExpression::escape(label)))
              .match(page);
    return match.hasMatch() ? match.captured(2).toInt() : -1;
}

// A copy of the build's sample opened in the fixture's window, which fills the screen as the
// program starts it; false, with the running test failed, when it did not open.
inline bool openSampleFullScreen(WindowFixture& fixture)
{
    openSampleCopy(fixture);
    if (QTest::currentTestFailed())
        return false;
    fillTheScreen(fixture.window);
    return true;
}

// The SCRIPTS window of the main menu, where a script of the project is chosen by its name
// and run with "Run"; run answers with what the console shows then.
class ScriptsRun
{
public:
    explicit ScriptsRun(velmarZenta& window)
        : m_window(window)
    {
        pressInMainMenu(window, window.mainMenu->ui.toolButtonScripts);
        for (const velmarCore::ScriptEntry& script :
            window.getNavigator().getScriptingModel().getScripts())
            m_names << script.name;
    }

    ScriptsWidget* widget() const { return m_window.scriptsWindow; }

    QString run(const QString& name)
    {
        ScriptsWidget* scripts = widget();
        scripts->console->clear();
        scripts->scriptList->setCurrentIndex(
            scripts->scriptList->model()->index(m_names.indexOf(name), 0));
        QTest::mouseClick(scripts->runButton, Qt::LeftButton);
        return scripts->console->toPlainText();
    }

    void close() { widget()->closeButton->click(); }

private:
    velmarZenta& m_window;
    QStringList m_names;
};

} // namespace windowTests
