/*
 * Keeps a project's automation runs, shows them as a table and executes them when something
 * happens to the project. The event methods all lead to runTriggered, which walks the runs in
 * table order while the domain projects hold back their notifications. While the content gate is
 * locked, events are stored instead, and the gate's unlocked signal replays them in the order they
 * came. AutomationBase supplies what the scripts work with: the API object, a script engine made
 * on first use, and the global objects set in it.
 */
#include "automationproject.h"

#include "automationapi.h"
#include "automationrun.h"
#include "bimproject.h"
#include "console.h"

#include <model/contentgate.h>
#include <model/model.h>
#include <model/project.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QScriptEngine>

#include <algorithm>

namespace domainBim {

AutomationBase::AutomationBase(BimProject* project)
    : m_project(project)
    , m_api(std::make_unique<AutomationAPI>(project))
    , m_mapping(this)
{
}

// The engine goes before the console, because its global object still refers to the console until
// then.
AutomationBase::~AutomationBase()
{
    m_api.reset();
    m_engine.reset();
    m_console.reset();
}

// Makes the engine once, which setGlobal then finds made: one level.
// NOLINTNEXTLINE(misc-no-recursion)
QScriptEngine* AutomationBase::getScriptEngine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QScriptEngine>();
        m_console = std::make_unique<Console>(this);
        setGlobal(QStringLiteral("console"), m_console.get());
    }
    return m_engine.get();
}

// A null object sets the name to null rather than leaving it undefined. The engine does not take
// ownership of the object, so whoever passes it keeps it alive and deletes it.
void AutomationBase::setGlobal(const QString& name, QObject* object)
{
    QScriptEngine* engine = getScriptEngine();
    QScriptValue global = engine->globalObject();
    global.setProperty(name,
        object ? engine->newQObject(object) : QScriptValue(QScriptValue::NullValue),
        QScriptValue::KeepExistingFlags);
    engine->setGlobalObject(global);
}

AutomationProject::AutomationProject(BimProject* project, QObject* parent)
    : basic::TableModel(parent)
    , AutomationBase(project)
{
    // Links the two halves of the waiting mechanism: holdEvent stores events while the gate is
    // locked, and this signal sets them going.
    connect(&model::ContentGate::instance(), &model::ContentGate::unlocked, this,
        &AutomationProject::runHeldEvents);
}

AutomationProject::~AutomationProject() = default;

const QStringList& AutomationProject::headerLabels() const
{
    // The order has to match the column constants used in data(). The texts are translated once,
    // at the first call.
    static const QStringList labels {
        tr("Active"), tr("Run"), tr("# Rules"), tr("Trigger"), tr("Target"), tr("Description")};
    return labels;
}

QVariant AutomationProject::data(const QModelIndex& index, int role) const
{
    const AutomationRun* run = index.isValid() ? runAt(index.row()) : nullptr;
    // Display and edit roles get the same value, so an editor for the first column starts with the
    // run's bool.
    if (!run || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    switch (index.column()) {
    case ColumnActive:
        return run->isActive();
    case ColumnRun:
        return run->getName();
    case ColumnRules:
        return QStringLiteral(" - %1 -").arg(run->ruleCount());
    case ColumnTrigger:
        return automationTriggersToString(run->getTriggers());
    case ColumnTarget:
        return automationTargetToString(run->getTarget());
    case ColumnDescription:
        return run->getDescription();
    default:
        return QVariant();
    }
}

Qt::ItemFlags AutomationProject::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.column() == ColumnActive ? defaults | Qt::ItemIsEditable : defaults;
}

// Only the first column can be changed. Setting the value it already has returns true but sends no
// dataChanged.
bool AutomationProject::setData(const QModelIndex& index, const QVariant& value, int role)
{
    AutomationRun* run = index.isValid() ? runAt(index.row()) : nullptr;
    if (!run || role != Qt::EditRole || index.column() != ColumnActive)
        return false;
    if (run->isActive() != value.toBool()) {
        run->setActive(value.toBool());
        emit dataChanged(index, index);
    }
    return true;
}

// Takes ownership of the run; its position in the vector is its row and its place in the order of
// execution.
void AutomationProject::addRun(std::unique_ptr<AutomationRun> run)
{
    m_runs.push_back(std::move(run));
    beginResetModel();
    setCachedRowCount(runCount());
    endResetModel();
}

// The pointer stays owned by the table and is valid until clear(). With three runs, rows 0 to 2
// give a run and any other row gives null.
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
    beginResetModel();
    // Stored events go together with the runs, so a later unlock does not replay them on runs
    // added afterwards.
    m_held.clear();
    m_runs.clear();
    setCachedRowCount(0);
    endResetModel();
}

void AutomationProject::runTriggered(int trigger, model::IModel* model)
{
    // Comes before the test of the gate, so an event that meets no active run is neither executed
    // nor stored.
    if (countActive() == 0) {
        progressMessage(tr("No active Automation Runs!"));
        return;
    }
    if (model::ContentGate::isLocked()) {
        holdEvent(trigger, model);
        return;
    }
    const QString isoFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    progressMessage(
        tr("Start Automation Run ... [%1]").arg(QDateTime::currentDateTime().toString(isoFormat)));
    progressMessage(QString());
    // The list is fetched once and used for both loops, so exactly the projects that were held are
    // released again.
    const QList<model::IProject*> projects
        = getBimProject() ? getBimProject()->getProjects(0xffffff) : QList<model::IProject*>();
    for (model::IProject* project : projects) {
        project->holdNotifications();
        project->beginUpdate();
    }
    for (size_t i = 0; i < m_runs.size(); ++i) {
        AutomationRun& run = *m_runs[i];
        if (run.isActive()) {
            progressMessage(
                QCoreApplication::translate("Automation", "==== Execute Run %1 / <b>%2</b> =====")
                    .arg(i + 1)
                    .arg(run.getName().toHtmlEscaped()));
            int status = 0;
            run.runIfTriggered(status, trigger, model, progress());
        } else {
            progressMessage(QString());
            progressMessage(
                QCoreApplication::translate("AutomationRun", "Run <b>%1</b> is not active.")
                    .arg(run.getName().toHtmlEscaped()));
            progressMessage(QString());
        }
    }
    for (model::IProject* project : projects) {
        // Undoes the opening steps in reverse: the update ends while notifications are still held,
        // and only then are they let out.
        project->endUpdate();
        project->releaseNotifications();
    }
    progressMessage(QString());
    progressMessage(
        tr("Automation Run finished [%1].").arg(QDateTime::currentDateTime().toString(isoFormat)));
}

// Stored events carry a plain model pointer for later use, so a removal is not stored itself but
// erases the entries of that model. With Added A, Updated B and Updated A waiting, the removal of
// A leaves only Updated B.
void AutomationProject::holdEvent(int trigger, model::IModel* model)
{
    if (trigger == TriggerModelRemoved) {
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                         [model](const HeldEvent& held) { return held.model == model; }),
            m_held.end());
        progressMessage(tr("The project's Automation Runs wait until the project is unlocked; "
                           "the removal of [%1] runs none.")
                            .arg(model ? model->getName() : QString()));
        return;
    }
    m_held.push_back({trigger, model});
    progressMessage(tr("The project's Automation Runs wait until the project is unlocked."));
}

void AutomationProject::runHeldEvents()
{
    // The events are moved to a local list first, since runTriggered may store them again if the
    // gate is locked once more. They then land in the emptied member and not in the list being
    // walked.
    const std::vector<HeldEvent> held = std::move(m_held);
    m_held.clear();
    for (const HeldEvent& event : held)
        runTriggered(event.trigger, event.model);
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

// Events that concern the whole project pass no model, so code reached from here must expect null.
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
