/*
 * Brings a schedule into line with a project file by driving MS Project through COM. synchronize()
 * reads the mapping files, opens the file and goes through its tasks once; that pass creates and
 * updates the schedule tasks, places them by outline number and gathers the links in linkTable.
 * Tasks the pass did not match are dropped next, and the links come last, when both ends can be
 * looked up. The keys made by keyOf() tie these steps together, so idPrefix has to be set before
 * the first task is read.
 */
#include "activitysyncmpp.h"

#include "activityproject.h"
#include "automationobject.h"
#include "calendar.h"
#include "scheduleconfigfiles.h"
#include "task.h"
#include "taskmodel.h"
#include "taskrelation.h"

#include <basic/errorcode.h>
#include <basic/textutils.h>
#include <basicGui/promptservice.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QFileInfo>

#include <climits>

namespace domainActivities {

namespace {

// The call is looked up by this full signature of sixteen parameters, PjPoolOpen being the
// twelfth. The callers pass the path alone and leave the rest to the program's defaults.
const QString fileOpenSignature = QStringLiteral("FileOpen(QVariant, QVariant, QVariant")
    + QStringLiteral(", QVariant, QVariant, QVariant, QVariant, QVariant, QVariant,")
    + QStringLiteral(" QVariant, QVariant, PjPoolOpen, QVariant, QVariant, QVariant, QVariant)");

// An answer other than Yes, such as closing the box, counts as giving up, which ends the retry
// loops of synchronize().
bool askAgain(const QString& title, const QString& text)
{
    return basicGui::warning(
               nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes;
}

} // namespace

ActivitySyncMpp::ActivitySyncMpp(ActivityProject* project)
    : ActivitySyncBase(project, ScheduleMappingFiles::MsProject)
{
}

ActivitySyncMpp::~ActivitySyncMpp()
{
    // The members would be destroyed only after this body, when the program object is already
    // gone, so the objects obtained from it are let go here first.
    tasks.reset();
    project.reset();
    releaseComObject();
}

AutomationObject* ActivitySyncMpp::createComObject()
{
    // One program object serves the whole run; if creating it failed, the pointer is still null
    // and the next call tries again. The caller gets a pointer it must not delete.
    if (!application)
        application = createAutomationObject(QString::fromLatin1(msProjectClassId));
    return application;
}

void ActivitySyncMpp::releaseComObject()
{
    // A second call does nothing, which matters because the destructor calls this again after
    // synchronize() has already cleaned up.
    if (!application)
        return;
    application->clear();
    delete application;
    // With the pointer back at null, createComObject() starts a fresh program object for the next
    // run.
    application = nullptr;
}

void ActivitySyncMpp::onExceptionOccured(
    int code, const QString& source, const QString& description, const QString& help)
{
    // The error is only reported. No state changes here, so the run notices a failed call by its
    // null or false result.
    progressMessage(automationExceptionText(code, source, description, help));
}

void ActivitySyncMpp::onPropertyChanged(const QString&)
{
}

void ActivitySyncMpp::writeIdMapping(const QString& path, const QString& prefix)
{
    mapping.writeIdMapping(path, prefix);
}

QString ActivitySyncMpp::keyOf(AutomationObject* msTask) const
{
    // The GUID is preferred. Without one the key is the file's prefix and the UniqueID: task 12 of
    // "Plan.mpp" gets "Plan::12", which keeps equal numbers of different files apart.
    const QString guid = msTask->readProperty(QStringLiteral("Guid")).toString();
    return !guid.isEmpty() ? guid
                           : idPrefix + msTask->readProperty(QStringLiteral("UniqueID")).toString();
}

// Appends to the list without emptying it, and the caller becomes the owner of the appended
// objects. A missing collection leaves the list as it was.
void ActivitySyncMpp::collectTasks(AutomationObject* collection, QList<AutomationObject*>& list)
{
    if (!collection)
        return;
    std::unique_ptr<AutomationObject> all(collection->querySubObject(QStringLiteral("Tasks")));
    if (!all)
        return;
    const int count = basic::plainInteger(all->readProperty(QStringLiteral("Count")));
    for (int i = 0; i < count; ++i)
        if (AutomationObject* task = all->querySubObject(QStringLiteral("Item(QVariant)"), {i}))
            list << task;
}

int ActivitySyncMpp::synchronize(TaskModel* schedule, const ExportConfiguration* configuration)
{
    // Returns before the log is opened and before any member changes, so there is nothing to
    // close.
    if (!schedule || !configuration)
        return -6;
    taskModel = schedule;
    Task* root = schedule->getRootTask();
    // Has to be noted before the task pass fills the tree; synchronizeLinks() uses it to decide
    // whether links may be removed.
    scheduleWasEmpty = root->getChildTasks().isEmpty();
    // The count belongs to one run. A value left from an earlier run would keep
    // removeUnsynchronizedTasks() from dropping anything.
    m_unreadTasks = 0;

    const QString logName
        = ExchangeRunLog::fileName(configuration->prjLogPath, QStringLiteral("SyncMpp-"),
            QStringLiteral("_["), root->getID(), QDateTime::currentDateTime());
    // A log that cannot be opened is reported but does not stop the run.
    if (!logStream.open(logName))
        progressMessage(tr("WARNING - could not write to log [%1]!").arg(logName));
    const QString path = configuration->exportPath;
    if (!QFileInfo::exists(path)) {
        progressMessage(tr("File [%1] does not exist.").arg(path));
        logStream.close();
        return -2;
    }
    log(tr("Synchronization started!"));

    // Only the last suffix is cut off: "Plan.v2.mpp" gives "Plan.v2::". Both the mapping files and
    // keyOf() depend on this prefix, so it comes before them.
    idPrefix = QFileInfo(path).completeBaseName() + QStringLiteral("::");
    // The mappings are read before the program is started and before a task is touched, so a
    // failure here leaves the schedule as it was.
    const basic::ErrorCode mappings = mapping.readMappings(*configuration, idPrefix);
    if (mappings.code < 0) {
        log(mappings.text);
        logStream.close();
        return -7;
    }

    // The exit for failures from here on. It releases the task collection and the project before
    // the program object they came from, and closes the log last. The exits above need only the
    // log closed.
    const auto finish = [this](int code) {
        tasks.reset();
        project.reset();
        releaseComObject();
        logStream.close();
        return code;
    };
    log(tr("Connecting to MS Project ..."));
    if (!createComObject()) {
        log(tr("Could not connect to MS Project."));
        return finish(-3);
    }
    // The wrapper can exist without a COM object behind it, so a pointer that is not null is not
    // enough to go on.
    if (application->isNull()) {
        log(tr("Could not connect to MS Project. COM object is null."));
        return finish(-3);
    }
    log(tr("Connected."));

    log(tr("Open file ..."));
    if (!application->dynamicCall(fileOpenSignature, {path}).toBool()) {
        log(tr("ERROR - Could not open file."));
        // Leaves in two ways only: the file opens, or the user declines and the run ends with -4.
        // There is no limit to the attempts.
        for (;;) {
            if (!askAgain(tr("Could not open file"), tr("File could not be opened.\nTry again?")))
                return finish(-4);
            if (application->dynamicCall(fileOpenSignature, {path}).toBool()) {
                log(tr("OK."), false);
                break;
            }
        }
    }
    log(tr("Getting active document ..."));
    project.reset(application->querySubObject(QStringLiteral("ActiveProject")));
    log(tr("Checking active document ..."));
    if (!project) {
        log(tr("ERROR - Could not get active document."));
        int attempt = 0;
        while (!project) {
            if (!askAgain(tr("Getting active document ..."),
                    tr("Could not get active document.\nTry again?"))) {
                // The file was opened before the project was asked for, so it is closed before the
                // run is given up.
                application->dynamicCall(QStringLiteral("Close()"));
                return finish(-4);
            }
            log(tr("Try again (%1) ...").arg(attempt++));
            // Going on leads back to the question, so the user can still give up when the program
            // cannot be had.
            if (!createComObject())
                continue;
            application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
            // The result is not looked at, because the query for the active project on the next
            // line shows whether the file is there.
            application->dynamicCall(fileOpenSignature, {path});
            project.reset(application->querySubObject(QStringLiteral("ActiveProject")));
        }
        log(tr("OK."));
    }

    // Read before the tasks, since synchronizeTask() needs the working time to convert the lag of
    // each link.
    workingTime = readProgramWorkingTime(project.get(), [this](const QString& line) { log(line); });

    std::unique_ptr<AutomationObject> summary(
        project->querySubObject(QStringLiteral("ProjectSummaryTask()")));
    if (summary) {
        const QString name = summary->readProperty(QStringLiteral("Name")).toString();
        const QString oldName = schedule->getName();
        // Only a schedule that still has its default name, translated or not, takes the project's
        // name; a name given by the user is kept.
        if (!name.isEmpty()
            && (oldName == tr("newTaskModel") || oldName == QLatin1String("newTaskModel"))) {
            schedule->setName(name);
            log(tr("Taskmodel name updated from '%1' to '%2'").arg(oldName, name), false);
        }
    }

    // updateTask() passes over a mapping row whose MS Project field is in this set. "Start", for
    // example, is set there directly and must not be stored a second time as a property.
    fixedFieldNames = {QStringLiteral("zrName"), QStringLiteral("WBS"), QStringLiteral("Start"),
        QStringLiteral("Finish"), QStringLiteral("Duration"), QStringLiteral("ActualStart"),
        QStringLiteral("ActualFinish"), QStringLiteral("ActualDuration"),
        QStringLiteral("BaselineStart"), QStringLiteral("BaselineFinish"),
        QStringLiteral("BaselineDuration")};

    log(tr("Getting task list ..."));
    tasks.reset(project->querySubObject(QStringLiteral("Tasks")));
    if (!tasks) {
        log(tr("ERROR - Could not get task list."));
        return finish(-5);
    }
    // The count is read once and bounds the pass. The file is not changed meanwhile, so the
    // positions 1 to count stay valid.
    const int count = basic::plainInteger(tasks->readProperty(QStringLiteral("Count")));
    log(tr("Reading %1 tasks ...").arg(count));

    // Has to come before the pass: synchronizeTask() strikes each matched task from this set, and
    // what remains has no counterpart in the file.
    startUnsynchronizedTasks(root);
    // Both tables may still hold links and task pointers of an earlier run of this object.
    linkTable.clear();
    outlineTable.clear();
    for (int position = 1; position <= count; ++position)
        synchronizeTask(position, count);
    if (!unsynchronizedTasks.isEmpty())
        removeUnsynchronizedTasks(*configuration);

    progressValue(0);
    log(tr("Synchronizing task links ..."));
    // Needs the file still open, because it asks the project which tasks exist before it removes a
    // link.
    synchronizeLinks();
    progressValue(1);

    log(tr("Quitting MS Project ..."));
    // The task collection and the project are let go before the program is told to quit, and the
    // program object itself only after that call.
    tasks.reset();
    project.reset();
    application->dynamicCall(QStringLiteral("Quit()"));
    releaseComObject();
    writeIdMapping(configuration->idMappingPath, idPrefix);
    log(tr("Synchronization complete!"));

    schedule->notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    schedule->getMetaData().setModified();
    // Tasks were added, moved or dropped in the tree, so a hierarchy shown for the project has to
    // be built anew.
    if (model::IObjectHierarchy* hierarchy = activityProject->getObjectHierarchy())
        hierarchy->resetModel();
    logStream.close();
    return 1;
}

void ActivitySyncMpp::synchronizeTask(int position, int count)
{
    log(tr("Loading MS Project task %1/%2").arg(position).arg(count));
    // Progress moves with every tenth task only: at position 20 of 80 it is set to 0.25.
    if (position % 10 == 0)
        progressValue(double(position) / count);
    std::unique_ptr<AutomationObject> msTask(
        tasks->querySubObject(QStringLiteral("Item(QVariant)"), {position}));
    if (!msTask) {
        log(tr("ERROR - Could not load MS Project task %1/%2.").arg(position).arg(count));
        // Counted because the schedule task belonging to it stays unmatched although it may still
        // be in the file; removeUnsynchronizedTasks() looks at this count.
        ++m_unreadTasks;
        return;
    }
    const QString key = keyOf(msTask.get());
    const QString name = msTask->readProperty(QStringLiteral("Name")).toString();
    Task* task = findTask(key);
    if (task) {
        log(tr("Found matching VELMAR task '%1' [%2] for MS Project task '%3' [%4].")
                .arg(task->getName(), task->getID(), name, key));
    } else {
        // Reached also when the mapping file has a pair for the key but its task does not exist.
        // The new task then takes the paired identifier, otherwise the key itself, so that the
        // next run finds it again.
        const QString id = mapping.idMap.value(key, key);
        task = new Task(nullptr, id, name);
        // The task has no parent yet, but must be in the repository before updateTask(), which
        // stores properties there under the task's ID.
        model::addFileObject(*taskModel->getRepository(), task);
        log(tr("Created new VELMAR task '%1' [%2].").arg(name, id));
    }
    log(tr("Updating properties ..."), false);
    updateTask(task, msTask.get());

    log(tr("Fetching predecessor/successor for task [%1] ...").arg(task->getID()));
    // The same link can turn up at both of its tasks, so the table decides below whether it is
    // new.
    std::unique_ptr<AutomationObject> dependencies(
        msTask->querySubObject(QStringLiteral("TaskDependencies")));
    const int dependencyCount = dependencies
        ? basic::plainInteger(dependencies->readProperty(QStringLiteral("Count")))
        : 0;
    for (int j = 1; j <= dependencyCount; ++j) {
        std::unique_ptr<AutomationObject> dependency(
            dependencies->querySubObject(QStringLiteral("Item(QVariant)"), {j}));
        // A dependency that could not be read leaves both ends null and is skipped with the
        // warning below.
        std::unique_ptr<AutomationObject> from(
            dependency ? dependency->querySubObject(QStringLiteral("From")) : nullptr);
        std::unique_ptr<AutomationObject> to(
            dependency ? dependency->querySubObject(QStringLiteral("To")) : nullptr);
        if (!from || !to) {
            log(tr("Warning, missing predecessor or successor task!"), false);
            continue;
        }
        // The order within the pair is predecessor, then successor. Both ends use the same keys as
        // the tasks, so findTask() can resolve them later.
        const QPair<QString, QString> pair(keyOf(from.get()), keyOf(to.get()));
        // The first reading of a pair stays; further ones are skipped before their type and lag
        // are read.
        if (linkTable.contains(pair))
            continue;
        linkTable.insert(pair,
            lagFromMsProject(linkTypeFromMsProject(basic::plainInteger(
                                 dependency->readProperty(QStringLiteral("Type")))),
                basic::plainInteger(dependency->readProperty(QStringLiteral("Lag"))),
                basic::plainInteger(dependency->readProperty(QStringLiteral("LagType"))),
                workingTime));
    }

    log(tr("Inserting task [%1] into WBS ...").arg(task->getID()), false);
    const QString outline
        = msTask->readProperty(QStringLiteral("OutlineNumber")).toString().trimmed();
    // The table then holds this task and those read before it. With "1" entered earlier, a task
    // numbered "1.2" has its parent's number at hand when it is placed.
    outlineTable.insert(outline, task);
    placeByOutline(taskModel->getRootTask(), outlineTable, task, outline,
        [this](const QString& line) { log(line, false); });
    // Struck out only at the end, after the task was updated and placed; a task created in this
    // run was not in the set, and removing it does nothing.
    unsynchronizedTasks.remove(task);
}

void ActivitySyncMpp::removeUnsynchronizedTasks(const ExportConfiguration& configuration)
{
    // A task the file could not hand over may still be there: without knowing which, none of
    // the unmatched tasks is taken for gone.
    if (m_unreadTasks > 0) {
        log(tr("%1 MS Project tasks could not be read; %2 unsynchronized velmar tasks are left "
               "as they were.")
                .arg(m_unreadTasks)
                .arg(unsynchronizedTasks.size()));
        // With 2 tasks unread and 5 unmatched, all 5 stay, neither deleted nor flagged.
        return;
    }
    // Tasks that are flagged and not deleted lose their duration here.
    dropUnsynchronizedTasks(configuration.deleteTasks, true);
}

void ActivitySyncMpp::synchronizeLinks()
{
    TaskRelation& relation = activityProject->getTaskRelation();
    // Starts with the links whose two ends are tasks of this schedule's repository. The loop below
    // strikes out those the file has too, and the rest are candidates for removal. Links with an
    // end elsewhere do not get in and stay untouched.
    QSet<QPair<Task*, Task*>> existing;
    for (const TaskRelation::LinkRecord& record : relation.getTaskLinks()) {
        auto* predecessor
            = dynamic_cast<Task*>(taskModel->getRepository()->getObject(record.predecessorId));
        auto* successor
            = dynamic_cast<Task*>(taskModel->getRepository()->getObject(record.successorId));
        if (predecessor && successor)
            existing.insert(qMakePair(predecessor, successor));
    }
    int k = 0;
    // The counter moves in the loop header so that a skipped link still advances the progress.
    for (auto it = linkTable.cbegin(); it != linkTable.cend(); ++it, ++k) {
        progressValue(double(k) / linkTable.size());
        Task* predecessor = findTask(it.key().first);
        Task* successor = findTask(it.key().second);
        if (!predecessor || !successor) {
            log(tr("WARNING: missing predecessor or sucessor task in VELMAR QUON, skip link"),
                false);
            continue;
        }
        const model::LagInfo& lag = it.value();
        TaskLink* link = relation.findPredecessorLink(successor, predecessor);
        if (link) {
            const model::LagInfo old = link->getData().lag();
            // An equal lag means no write and no log line. For a different one addPredecessor() is
            // called on the existing link with the new lag, as it is for a new link.
            if (!(old == lag)) {
                relation.addPredecessor(successor, predecessor, lag);
                log(tr("Link updated from '%1' to '%2.").arg(old.toString(), lag.toString()));
            }
        } else {
            relation.addPredecessor(successor, predecessor, lag);
            log(tr("New link '%1' created.").arg(lag.toString()));
        }
        // Done for unchanged links as well, since being in the file is what protects a link from
        // removal.
        existing.remove(qMakePair(predecessor, successor));
    }
    progressValue(1);
    // A schedule that had no tasks at the start has no outdated links of its own to look for.
    if (scheduleWasEmpty)
        return;
    log(tr("Checking %1 task links for deletion ...").arg(existing.size()));
    int removed = 0;
    // Turns the schedule's identifier back into the program key, taking the identifier itself
    // where there is no pair, and then looks for the task by its GUID. Uses project and tasks,
    // which must not be released yet.
    const auto inProgram = [this](Task* task) {
        const QString key = mapping.reverseIdMap.value(task->getID(), task->getID());
        const int index = basic::plainInteger(
            project->dynamicCall(QStringLiteral("GetTaskIndexByGuid(QString)"), {key}));
        std::unique_ptr<AutomationObject> object(
            tasks->querySubObject(QStringLiteral("Item(int)"), {index}));
        return object != nullptr;
    };
    // Both ends must be in the file. If A and B are there but C exists only in the schedule, a
    // missing link A-B is removed while A-C is kept, as the file cannot know it.
    for (const auto& pair : qAsConst(existing)) {
        if (!inProgram(pair.first) || !inProgram(pair.second))
            continue;
        // The successor comes first in this call, the reverse of the order in the pair.
        relation.removePredecessor(pair.second, pair.first);
        log(tr("Task link [%1 - %2] removed.").arg(pair.first->getName(), pair.second->getName()));
        ++removed;
    }
    log(tr("%1 currently lacking task links removed!").arg(removed));
}

// Compares each built-in field first and writes it only when it differs, so the log shows real
// changes. The mapped fields further down are stored without a comparison.
void ActivitySyncMpp::updateTask(Task* task, AutomationObject* msTask)
{
    if (!task || !msTask)
        return;
    const auto read
        = [msTask](const char* name) { return msTask->readProperty(QString::fromLatin1(name)); };
    const auto changed = [this](const QString& label, const QString& from, const QString& to) {
        log(tr("%1 updated from '%2' to '%3'").arg(label, from, to), false);
    };
    const auto iso = [](const QDateTime& value) { return value.toString(Qt::ISODate); };

    const QString wbs = read("WBS").toString().trimmed();
    if (wbs != task->getWbs()) {
        changed(QStringLiteral("WBS"), task->getWbs(), wbs);
        task->setWbs(wbs);
    }
    const QString name = read("Name").toString().trimmed();
    if (name != task->getName()) {
        changed(QStringLiteral("Name"), task->getName(), name);
        task->setName(name);
    }
    // MS Project knows only manual or not: a manually scheduled task gets mode 1, any other gets
    // 2.
    const int mode = read("Manual").toBool() ? 1 : 2;
    if (mode != task->getMode()) {
        const int oldMode = task->getMode();
        basic::ErrorCode result;
        activityProject->setTaskMode(result, task, mode);
        // The project carries out the change and may refuse it; only a positive code is logged as
        // a change.
        if (result.code > 0)
            changed(tr("Task Mode"), getTaskModeText(oldMode), getTaskModeText(mode));
    }
    // A file value that is no date differs from a valid own date and therefore clears it. With
    // onlyWhenValid the field is left alone unless the schedule already has a valid date there.
    const auto dateField = [&](const char* field, QDateTime (Task::*get)() const,
                               void (Task::*set)(QDateTime), bool onlyWhenValid) {
        const QDateTime value = read(field).toDateTime();
        const QDateTime own = (task->*get)();
        if (onlyWhenValid && !own.isValid())
            return;
        if (value != own) {
            changed(QLatin1String(field), iso(own), iso(value));
            (task->*set)(value);
        }
    };
    const auto intField = [&](const char* field, const QString& label, int (Task::*get)() const,
                              void (Task::*set)(int)) {
        const int value = basic::plainInteger(read(field));
        const int own = (task->*get)();
        if (value != own) {
            changed(label, QString::number(own), QString::number(value));
            (task->*set)(value);
        }
    };
    using Getter = QDateTime (Task::*)() const;
    // The casts pick one of several overloads, as a bare member pointer would be ambiguous.
    dateField("Start", static_cast<Getter>(&Task::getStart), &Task::setStart, false);
    dateField("Finish", static_cast<Getter>(&Task::getFinish), &Task::setFinish, false);
    intField("Duration", QStringLiteral("Duration"),
        static_cast<int (Task::*)() const>(&Task::getDuration),
        static_cast<void (Task::*)(int)>(&Task::setDuration));
    dateField("ActualStart", &Task::getActualStart, &Task::setActualStart, false);
    dateField("ActualFinish", &Task::getActualFinish, &Task::setActualFinish, false);
    intField("ActualDuration", QStringLiteral("ActualDuration"), &Task::getActualDuration,
        &Task::setActualDuration);
    // The baseline dates are only brought up to date where the schedule has them already.
    dateField("BaselineStart", &Task::getBaselineStart, &Task::setBaselineStart, true);
    dateField("BaselineFinish", &Task::getBaselineFinish, &Task::setBaselineFinish, true);
    intField("BaselineDuration", QStringLiteral("BaselineDuration"), &Task::getBaselineDuration,
        &Task::setBaselineDuration);
    // In MS Project the ID is the row number, which shifts when rows are inserted. It is kept as
    // the task's number and plays no part in the key.
    intField("ID", tr("Number"), &Task::getNumber, &Task::setNumber);

    model::Repository* repository = taskModel->getRepository();
    // Both identifiers are stored as properties, whichever of them made the key. An empty one
    // leaves an earlier property in place.
    for (const char* field : {"Guid", "UniqueID"}) {
        const QString text = read(field).toString().trimmed();
        if (!text.isEmpty())
            repository->setProperty(task->getID(),
                model::PropertyType::createTypedProperty(QLatin1String(field), model::DataTypeID,
                    model::DomainActivities, QString(), false, text));
    }

    // A row holds the schedule's property name, its data type, whether it is inheritable, and the
    // MS Project field. Reading with value() turns a missing column into an empty text, so short
    // rows do no harm.
    for (const QStringList& item : qAsConst(mapping.attributeMap)) {
        const QString& tsName = item.value(3);
        if (fixedFieldNames.contains(tsName))
            continue;
        const QString& pName = item.value(0);
        const int dataType = model::stringToDataType(item.value(1));
        const bool inheritable = basic::toBool(item.value(2));
        log(tr("Property MS Project: %1, property VELMAR: %2").arg(tsName, pName), false);
        QVariant value = msTask->readProperty(QString::fromLatin1(tsName.toLatin1()));
        // An empty field in the file does not erase the property the schedule has.
        if (value.toString().isEmpty())
            continue;
        // The range test relies on the numeric types lying side by side in the enumeration. A text
        // that is no number is skipped, not stored as 0.
        if (dataType >= model::DataTypeLong && dataType <= model::DataTypeFloat) {
            bool ok = false;
            basic::plainNumber(value, &ok);
            if (!ok)
                continue;
        } else if (dataType == model::DataTypeDate || dataType == model::DataTypeDateTime) {
            if (!value.toDateTime().isValid())
                continue;
        }
        model::IProperty* property = model::PropertyType::createTypedProperty(
            pName, dataType, model::DomainActivities, QString(), inheritable, value);
        repository->setProperty(task->getID(), property);
        model::Repository* own = activityProject->getRepository();
        // The same property may also sit in the project's own repository and is removed there,
        // leaving the schedule's value. If both were one repository, this would delete the value
        // just stored.
        if (own && own != repository) {
            if (model::IProperty* old = own->getProperty(task->getID(), pName, dataType)) {
                // Read before the removal, after which the old property must not be used.
                const QString oldText = old->getValue().toString();
                own->removeProperty(task->getID(), model::PropertyTypeKey {pName, dataType});
                log(tr("Repo-Property MS Project: %1 [%2] deleted!").arg(tsName, oldText), false);
            }
        }
    }
}

} // namespace domainActivities
