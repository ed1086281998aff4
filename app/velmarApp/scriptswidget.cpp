#include "scriptswidget.h"

#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>
#include <projectapi/projectapi.h>

#include <basic/progress.h>

#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines of a run, appended to the console.
class ConsoleProgress : public basic::IProgress
{
public:
    explicit ConsoleProgress(QPlainTextEdit* console)
        : m_console(console)
    {
    }
    void setProgress(double) override { }
    void message(const QString& text) override { m_console->appendPlainText(text); }
    void error(const QString& text) override { m_console->appendPlainText(text); }

private:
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
    runButton = new QPushButton(tr("Run"), this);
    runButton->setObjectName(QStringLiteral("pushButtonRun"));
    console = new QPlainTextEdit(this);
    console->setObjectName(QStringLiteral("plainTextEditConsole"));
    console->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(runButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scriptList, 2);
    layout->addLayout(buttons);
    layout->addWidget(console, 1);
    resize(420, 520);
    connect(runButton, &QPushButton::clicked, this, &ScriptsWidget::runCurrentScript);
    connect(scriptList, &QListView::doubleClicked, this, &ScriptsWidget::runCurrentScript);
}

ScriptsWidget::~ScriptsWidget() = default;

void ScriptsWidget::runCurrentScript()
{
    velmarCore::ScriptingModel& scripts = m_navigator.getScriptingModel();
    const int row = scriptList->currentIndex().isValid() ? scriptList->currentIndex().row() : 0;
    if (row >= scripts.getScripts().size())
        return;
    // The table's engine sees the project's script API.
    velmarCore::scriptApiOf(m_navigator);
    const velmarCore::ScriptEntry script = scripts.getScripts().at(row);
    console->appendPlainText(QStringLiteral("> ") + script.name);
    ConsoleProgress progress(console);
    scripts.callScriptByName(script, QString(), &progress);
}
