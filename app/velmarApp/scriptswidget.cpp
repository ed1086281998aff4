/*
 * Shows the open project's scripts in a list, adds script files to them and runs one of them, with
 * a read-only console below. The list displays the navigator's scripting model directly, so a
 * script appended to that model needs no second copy in the view. Adding and running both check
 * first that a project has content, and they report refusals in the console instead of a dialog. A
 * run is handed a progress object that writes to the same console, so the window's own lines and
 * the script's output form one running text.
 */
#include "scriptswidget.h"

#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>
#include <projectapi/projectapi.h>

#include <basic/progress.h>
#include <basicGui/promptservice.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Longer files are no scripts a user means to add.
constexpr qint64 MaxScriptSize = 4 * 1024 * 1024;

// Lines of a run, appended to the console.
class ConsoleProgress : public basic::IProgress
{
public:
    explicit ConsoleProgress(QPlainTextEdit* console)
        : m_console(console)
    {
    }
    // A percentage has no place in a text console, so it is dropped and only texts reach the user.
    void setProgress(double) override { }
    void message(const QString& text) override { m_console->appendPlainText(text); }
    void error(const QString& text) override { m_console->appendPlainText(text); }

private:
    // Not owned. The console has to outlive this object, which holds because runCurrentScript
    // keeps it on its stack.
    QPlainTextEdit* m_console;
};

} // namespace

ScriptsWidget::ScriptsWidget(
    velmarCore::NavigatorProject& navigator, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_navigator(navigator)
{
    setWindowTitle(tr("Scripts"));
    setObjectName(QStringLiteral("ScriptsWidget"));
    scriptList = new QListView(this);
    scriptList->setObjectName(QStringLiteral("listViewScripts"));
    scriptList->setModel(&navigator.getScriptingModel());
    addButton = new QPushButton(tr("Add Script File..."), this);
    addButton->setObjectName(QStringLiteral("pushButtonAddScript"));
    runButton = new QPushButton(tr("Run"), this);
    runButton->setObjectName(QStringLiteral("pushButtonRun"));
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    console = new QPlainTextEdit(this);
    console->setObjectName(QStringLiteral("plainTextEditConsole"));
    console->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addStretch();
    buttons->addWidget(runButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scriptList, 2);
    layout->addLayout(buttons);
    layout->addWidget(console, 1);
    resize(420, 520);
    connect(addButton, &QPushButton::clicked, this, &ScriptsWidget::addScriptFiles);
    connect(runButton, &QPushButton::clicked, this, &ScriptsWidget::runCurrentScript);
    // The slot takes no argument, so the signal's index is dropped; the press before the double
    // click has already made that row the current one.
    connect(scriptList, &QListView::doubleClicked, this, &ScriptsWidget::runCurrentScript);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
}

void ScriptsWidget::clear()
{
    hide();
    console->clear();
}

ScriptsWidget::~ScriptsWidget() = default;

void ScriptsWidget::runCurrentScript()
{
    if (!m_navigator.hasProjectContent()) {
        console->appendPlainText(tr("No project is open: scripts run on an open project."));
        return;
    }
    velmarCore::ScriptingModel& scripts = m_navigator.getScriptingModel();
    if (scripts.getScripts().isEmpty()) {
        console->appendPlainText(
            tr("This project has no scripts: add a script file with \"%1\" first.")
                .arg(addButton->text()));
        return;
    }
    // Without a current row this falls back to row 0, the first script.
    const int row = scriptList->currentIndex().isValid() ? scriptList->currentIndex().row() : 0;
    if (row >= scripts.getScripts().size())
        return;
    // The table's engine sees the project's script API.
    velmarCore::scriptApiOf(m_navigator);
    // A copy, so that the name and the entry stay valid should the table change during the run.
    const velmarCore::ScriptEntry script = scripts.getScripts().at(row);
    console->appendPlainText(QStringLiteral("> ") + script.name);
    ConsoleProgress progress(console);
    scripts.callScriptByName(script, QString(), &progress);
}

void ScriptsWidget::addScriptFiles()
{
    if (!m_navigator.hasProjectContent()) {
        console->appendPlainText(tr("No project is open: scripts belong to an open project."));
        return;
    }
    const QStringList files = basicGui::prompts().openFileNames(this, tr("Add Script File"),
        m_navigator.getProjectDirectory(), tr("Scripts (*.js);;All Files (*)"));
    velmarCore::ScriptingModel& scripts = m_navigator.getScriptingModel();
    // An empty choice skips the loop, leaves this at 0 and ends the method without a message or a
    // signal.
    int added = 0;
    for (const QString& path : files) {
        QFile file(path);
        // The size is checked before reading, so an over-long file never gets into memory; a file
        // of exactly 4194304 bytes still passes. A failing file is reported and the loop goes on
        // with the next.
        if (file.size() > MaxScriptSize || !file.open(QIODevice::ReadOnly)) {
            console->appendPlainText(tr("Could not read the script file [%1]").arg(path));
            continue;
        }
        // Only the last suffix is cut off: "walls.v2.js" is listed as "walls.v2".
        scripts.appendScript(QString::fromUtf8(file.readAll()), QFileInfo(path).completeBaseName());
        ++added;
    }
    if (added == 0)
        return;
    // The row count is read after the loop, so this picks the last row, and the next press on the
    // run button takes it.
    scriptList->setCurrentIndex(scripts.index(scripts.rowCount() - 1, 0));
    console->appendPlainText(tr("%n script(s) added.", nullptr, added));
    // Sent once for the whole batch, after the table is complete.
    emit scriptsAdded();
}
