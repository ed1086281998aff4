#include "automationproject.h"

#include "automationapi.h"
#include "automationrun.h"
#include "bimproject.h"
#include "console.h"

#include <model/project.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QScriptEngine>

namespace domainBim {

AutomationBase::AutomationBase(BimProject* project)
    : m_project(project)
    , m_api(std::make_unique<AutomationAPI>(project))
    , m_mapping(this)
{
}

AutomationBase::~AutomationBase()
{
    m_api.reset();
    m_engine.reset();
    m_console.reset();
}

QScriptEngine* AutomationBase::getScriptEngine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QScriptEngine>();
        m_console = std::make_unique<Console>(this);
        setGlobal(QStringLiteral("console"), m_console.get());
    }
    return m_engine.get();
}

void AutomationBase::setGlobal(const QString& name, QObject* object)
{
    QScriptEngine* engine = getScriptEngine();
    QScriptValue global = engine->globalObject();
    global.setProperty(name, object ? engine->newQObject(object) : QScriptValue(QScriptValue::NullValue),
        QScriptValue::KeepExistingFlags);
    engine->setGlobalObject(global);
}

AutomationProject::AutomationProject(BimProject* project, QObject* parent)
    : QObject(parent)
    , AutomationBase(project)
{
}

AutomationProject::~AutomationProject() = default;

void AutomationProject::addRun(std::unique_ptr<AutomationRun> run)
{
    m_runs.push_back(std::move(run));
}

AutomationRun* AutomationProject::runAt(int row) const
{
    if (row < 0 || row >= runCount())
        return nullptr;
    return m_runs[size_t(row)].get();
}

int AutomationProject::countActive() const
{
    int count = 0;
    for (const auto& run : m_runs) {
        if (run->isActive())
            ++count;
    }
    return count;
}

void AutomationProject::clear()
{
    m_runs.clear();
}

void AutomationProject::runTriggered(int trigger, model::IModel* model)
{
    if (countActive() == 0) {
        progressMessage(tr("No active Automation Runs!"));
        return;
    }
    const QString isoFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    progressMessage(tr("Start Automation Run ... [%1]")
                        .arg(QDateTime::currentDateTime().toString(isoFormat)));
    progressMessage(QString());
    const QList<model::IProject*> projects
        = getBimProject() ? getBimProject()->getProjects(0xffffff) : QList<model::IProject*>();
    for (model::IProject* project : projects) {
        project->holdNotifications();
        project->beginUpdate();
    }
    for (size_t i = 0; i < m_runs.size(); ++i) {
        AutomationRun& run = *m_runs[i];
        if (run.isActive()) {
            progressMessage(QCoreApplication::translate("Automation", "==== Execute Run %1 / <b>%2</b> =====")
                                .arg(i + 1)
                                .arg(run.getName().toHtmlEscaped()));
            int status = 0;
            run.runIfTriggered(status, trigger, model, progress());
        } else {
            progressMessage(QString());
            progressMessage(QCoreApplication::translate("AutomationRun", "Run <b>%1</b> is not active.")
                                .arg(run.getName().toHtmlEscaped()));
            progressMessage(QString());
        }
    }
    for (model::IProject* project : projects) {
        project->endUpdate();
        project->releaseNotifications();
    }
    progressMessage(QString());
    progressMessage(tr("Automation Run finished [%1].")
                        .arg(QDateTime::currentDateTime().toString(isoFormat)));
}

void AutomationProject::onModelAdded(model::IModel* model)
{
    runTriggered(TriggerModelAdded, model);
}

void AutomationProject::onModelRemoved(model::IModel* model)
{
    runTriggered(TriggerModelRemoved, model);
}

void AutomationProject::onModelUpdated(model::IModel* model)
{
    runTriggered(TriggerModelUpdated, model);
}

void AutomationProject::onProjectCreated()
{
    runTriggered(TriggerProjectCreated, nullptr);
}

void AutomationProject::onProjectOpened()
{
    runTriggered(TriggerProjectOpened, nullptr);
}

void AutomationProject::onUserRequested()
{
    runTriggered(TriggerUserRequest, nullptr);
}

} // namespace domainBim
