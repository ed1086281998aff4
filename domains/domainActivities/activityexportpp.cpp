/*
 * Carries one schedule into a project plan of an external program through COM automation, keeping
 * the pairing of task IDs between runs. exportSchedule drives it all: it reads the mapping tables,
 * starts the program, opens or creates the plan, optionally removes plan tasks that have no
 * schedule task, then exports the tasks and last the links. The order matters, because links need
 * both of their ends in the plan and the ID table is written back only after new tasks have
 * entered it. findTask and findPPObject translate between both sides through that table, and the
 * application, project and bars objects are shared by the steps.
 */
#include "activityexportpp.h"

#include "activityproject.h"
#include "automationobject.h"
#include "scheduleconfigfiles.h"
#include "task.h"
#include "taskmodel.h"
#include "taskrelation.h"

#include <basic/errorcode.h>
#include <basic/nesting.h>
#include <basic/textutils.h>
#include <basicGui/basiclogindialog.h>
#include <basicGui/promptservice.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QFileInfo>

namespace domainActivities {

namespace {

using Object = std::unique_ptr<AutomationObject>;

// Finish-to-start has no case of its own: it takes the default and gives 0, as does any value not
// listed. StartToFinish, for example, gives 3. updateTaskLinks passes the result to setType.
int astaKindOfLinkType(int linkType)
{
    switch (linkType) {
    case model::LagInfo::FinishToFinish:
        return 2;
    case model::LagInfo::StartToFinish:
        return 3;
    case model::LagInfo::StartToStart:
        return 1;
    default:
        return 0;
    }
}

// Serves the log text only, so an unlisted value gives "unknown" here, whereas astaKindOfLinkType
// has to settle on a usable number.
QString kindName(int linkType)
{
    switch (linkType) {
    case model::LagInfo::FinishToFinish:
        return QStringLiteral("FF");
    case model::LagInfo::FinishToStart:
        return QStringLiteral("FS");
    case model::LagInfo::StartToFinish:
        return QStringLiteral("SF");
    case model::LagInfo::StartToStart:
        return QStringLiteral("SS");
    default:
        return QStringLiteral("unknown");
    }
}

// A lag that cannot be converted to hours counts as 0, so the link is still created, just without
// an offset.
double lagHours(const model::LagInfo& lag)
{
    basic::ErrorCode error;
    const double hours = lag.valueInUnit(error, model::LagInfo::UnitHours);
    return error.code < 0 ? 0.0 : hours;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectTasks(Task* task, int& count)
{
    // The task passed in is not counted, only what lies below it. Invisible tasks are included, so
    // the total can exceed the number that exportTask really exports.
    for (Task* child : task->getChildTasks()) {
        ++count;
        collectTasks(child, count);
    }
}

} // namespace

ActivityExportPP::ActivityExportPP(ActivityProject* project)
    : activityProject(project)
{
}

// The sub-objects go before the application object they were obtained from; releaseComObject keeps
// the same order.
ActivityExportPP::~ActivityExportPP()
{
    bars.reset();
    project.reset();
    releaseComObject();
}

// Creates the application object on the first call and hands out the same one afterwards. It stays
// owned by this class, and the result can be null or a wrapper with no COM object behind it, so
// exportSchedule tests for both.
AutomationObject* ActivityExportPP::createComObject()
{
    if (!application)
        application = createAutomationObject(QString::fromLatin1(powerprojectClassId));
    return application;
}

// With no application object it returns at once, which lets the destructor call it again after a
// finished run. Setting the pointer to null is what makes that work and what lets createComObject
// connect anew for the next export.
void ActivityExportPP::releaseComObject()
{
    if (!application)
        return;
    bars.reset();
    project.reset();
    application->clear();
    delete application;
    application = nullptr;
}

void ActivityExportPP::writeLog(const QString& line, bool toProgress)
{
    logStream.write(line);
    if (toProgress)
        progressMessage(line);
}

// True only for a positive code; 0 and negative codes both give false. Of these only -2 is
// reported to the user, with the text the reader supplied.
bool ActivityExportPP::readIdMapping(const QString& path, const QString& prefix)
{
    const basic::ErrorCode read = mapping.readIdMapping(path, prefix);
    if (read.code == -2)
        writeLog(read.text, true);
    return read.code > 0;
}

bool ActivityExportPP::readAttributeMapping(const QString& path)
{
    const basic::ErrorCode read = mapping.readAttributeMapping(path);
    if (read.code == -2)
        writeLog(read.text, true);
    return read.code > 0;
}

// Depends on idPrefix, which exportSchedule derives from the export path, so it has to be called
// after that point.
void ActivityExportPP::writeIdMapping(const QString& path)
{
    mapping.writeIdMapping(path, idPrefix);
}

// Connected with Qt::DirectConnection, so it runs inside the failing automation call and comOk is
// already false when that call returns; openProject relies on this. The first exception since the
// counter was last reset does not touch lastComError, so the failed attempt without a password is
// not shown as a login error. From the second one on the description is kept and appears in the
// next login dialog.
void ActivityExportPP::onExceptionOccured(
    int code, const QString& source, const QString& description, const QString& help)
{
    comOk = false;
    writeLog(automationExceptionText(code, source, description, help), true);
    if (comExceptionCount > 0)
        lastComError = description;
    ++comExceptionCount;
}

void ActivityExportPP::onPropertyChanged(const QString& name)
{
    writeLog(tr("Property %1 changed").arg(name), false);
}

// Fills in whichever date is missing; two valid dates stay as they are, whatever the duration
// says. A working day counts as 480 minutes, and days are added as calendar days, weekends
// included. Without a positive duration the missing end becomes 17:00, or the missing start 08:00,
// of the same day.
void ActivityExportPP::completeDates(
    QDateTime& start, QDateTime& finish, int minutes, const QDate& today)
{
    // The last working day is partly used: 480 minutes end at 16:00 of the first day, 481 at
    // 08:01 of the second.
    const int fullDays = minutes > 0 ? (minutes - 1) / 480 : 0;
    // What remains for the last day, from 1 to 480 for a positive duration. With 1000 minutes
    // fullDays is 2 and rest is 40, so a start on Monday at 08:00 ends on Wednesday at 08:40.
    const int rest = minutes - fullDays * 480;
    // With neither date known, today at 08:00 becomes the start, and the next step derives the
    // finish from it.
    if (!start.isValid() && !finish.isValid())
        start = QDateTime(today, QTime(8, 0));
    if (!finish.isValid()) {
        finish = minutes <= 0
            ? QDateTime(start.date(), QTime(17, 0))
            : QDateTime(start.date().addDays(fullDays), start.time()).addSecs(qint64(rest) * 60);
    } else if (!start.isValid()) {
        // The same reckoning backwards: 960 minutes give fullDays 1 and rest 480, so a finish on
        // the 10th at 16:00 leads to a start on the 9th at 08:00.
        start = minutes <= 0 ? QDateTime(finish.date(), QTime(8, 0))
                             : QDateTime(finish.date().addDays(-fullDays), finish.time())
                                   .addSecs(-qint64(rest) * 60);
    }
}

void ActivityExportPP::exportSchedule(
    TaskModel* schedule, const ExportConfiguration* configuration, int* result)
{
    // Leaves without the common clean-up, since neither the log nor the application has been
    // opened yet.
    if (!schedule || !configuration) {
        *result = -1;
        return;
    }
    // Only the pointer is kept; findTask and exportTask read it during the run, so the schedule
    // must stay alive until the export returns.
    taskModel = schedule;
    m_configuration = configuration;
    taskCount = 0;
    m_deepBarsLeftOut = false;
    collectTasks(schedule->getRootTask(), taskCount);

    const QString logName
        = ExchangeRunLog::fileName(configuration->prjLogPath, QStringLiteral("ExportPP-"),
            QStringLiteral("-["), schedule->getRootTask()->getID(), QDateTime::currentDateTime());
    // A log that cannot be opened does not stop the export; the warning and later progress lines
    // still reach the progress sink.
    if (!logStream.open(logName))
        writeLog(tr("WARNING: Could not open log file for writing: [%1]!").arg(logName), true);
    writeLog(tr("Exporting to file [%1] ... \n").arg(configuration->exportPath), false);
    // Plan IDs are plain numbers, so the file's base name is put in front to tell the plans apart.
    // For "plans/site.v2.pp" the prefix is "site.v2::" and object 42 gets the key "site.v2::42".
    // Renaming the export file therefore changes the keys.
    idPrefix = QFileInfo(configuration->exportPath).completeBaseName() + QStringLiteral("::");
    // Read before the connection is made, so an unreadable mapping ends the run with no program
    // started and no plan touched. Going on with empty tables would make mapped tasks look
    // unmatched and, with deletion switched on, remove them.
    const basic::ErrorCode mappings = mapping.readMappings(*configuration, idPrefix);
    // Shared by the early exits from here on. The normal end does its own clean-up, because it has
    // to save and quit first.
    const auto finish = [this]() {
        releaseComObject();
        logStream.close();
    };
    if (mappings.code < 0) {
        writeLog(mappings.text, true);
        *result = -3;
        finish();
        return;
    }

    writeLog(tr("Connecting to Asta Powerproject ..."), true);
    if (!createComObject()) {
        writeLog(tr("Could not connect to Asta Powerproject!"), true);
        *result = -2;
        finish();
        return;
    }
    // The wrapper can exist without a COM object behind it, so this is tested apart from the null
    // pointer above.
    if (application->isNull()) {
        writeLog(tr("Could not connect to Asta Powerproject. No valid COM Object."), true);
        *result = -2;
        finish();
        return;
    }
    writeLog(tr("Connected to Asta Powerproject [%1].")
                 .arg(application->readProperty(QStringLiteral("Name")).toString()),
        true);
    application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
    if (!openProject(configuration->exportPath)) {
        writeLog(tr("Could not get Asta Powerproject 'Project' object."), true);
        finish();
        return;
    }
    writeLog(tr("Active Project: %1").arg(project->readProperty(QStringLiteral("Name")).toString()),
        true);
    project->dynamicCall(QStringLiteral("SetName(QString)"), {schedule->getRootTask()->getName()});
    // Kept as a member because createPPTask adds to this collection and updateTaskLinks walks it
    // later.
    bars.reset(project->querySubObject(QStringLiteral("Bars()")));
    if (!bars) {
        writeLog(tr("Could not get Asta Powerproject 'Bars' object."), true);
        *result = -3;
        finish();
        return;
    }

    deletedCount = 0;
    // Comes before the export step, so tasks created in this run are never candidates for removal.
    // It also clears dead ID pairs through findTask.
    if (configuration->deleteTasks) {
        writeLog(tr("Checking tasks to delete / mark as deleted ..."), true);
        removeDeletedTasks(bars.get());
        // From the last bar to the first, so that a removal leaves the bars still to be
        // looked at where they were.
        const int count = basic::plainInteger(bars->readProperty(QStringLiteral("Count")));
        for (int i = count; i >= 1; --i) {
            const Object bar = subObject(bars.get(), QStringLiteral("Item(QVariant)"), {i});
            const Object tasks = subObject(bar.get(), QStringLiteral("Tasks"));
            // A bar is removed only when its task collection could be read and is empty. That
            // covers bars emptied just now as well as those that were empty before the run.
            if (tasks && basic::plainInteger(tasks->readProperty(QStringLiteral("Count"))) == 0)
                bars->dynamicCall(QStringLiteral("Remove(int, QVariant)"), {i, true});
        }
        if (deletedCount > 0)
            writeLog(tr("%1 tasks deleted.").arg(deletedCount), true);
    }
    writeLog(QString(), true);
    writeLog(tr("Starting export process ..."), true);

    const auto heading = [this](int step, const QString& title) {
        const QString text = QStringLiteral("%1. ").arg(step) + title;
        writeLogHeading(text, false, QLatin1Char('#'));
        progressMessage(text);
    };
    const auto stepDone = [this](int step, const QDateTime& start) {
        writeLog(tr("Step %1 duration: %2 sec")
                     .arg(step)
                     .arg(start.secsTo(QDateTime::currentDateTime())),
            true);
        writeLog(QStringLiteral("\n"), true);
    };
    QDateTime start = QDateTime::currentDateTime();
    heading(1, tr("Adding tasks to Asta Powerproject and updating properties ..."));
    // exportTask fills this table and updateTaskLinks reads it, so links left from an earlier run
    // must go first.
    predecessorLinks.clear();
    progressValue(0);
    int counter = 0;
    // The root is passed only as the starting point: exportTask does not export it, and its
    // children get level 1.
    exportTask(schedule->getRootTask(), 0, counter);
    progressValue(1);
    stepDone(1, start);

    heading(2, tr("Updating task dependencies ..."));
    start = QDateTime::currentDateTime();
    progressValue(0);
    // Runs after the whole task tree has been exported, since a predecessor may stand later in the
    // schedule than its successor and would not yet exist in the plan.
    updateTaskLinks();
    progressValue(1);
    stepDone(2, start);

    progressMessage(QStringLiteral("%1. ").arg(3) + tr("Saving files ..."));
    // From here on failures while saving reach the log through the exception handler.
    connect(project.get(), &AutomationObject::exception, this,
        &ActivityExportPP::onExceptionOccured, Qt::DirectConnection);
    writeLog(QStringLiteral("#######################"), false);
    writeLog(QStringLiteral("# 5. Save config file #"), false);
    writeLog(QStringLiteral("#######################"), false);
    // The table now holds the pairs of the tasks created in step 1. Without them the next run
    // would not recognise those tasks and would create them again.
    writeIdMapping(configuration->idMappingPath);
    project->dynamicCall(QStringLiteral("Save()"));
    disconnect(project.get(), nullptr, this, nullptr);
    // The references to the plan are given up before the program is told to quit, and the
    // application object itself only after that call.
    bars.reset();
    project.reset();
    application->dynamicCall(QStringLiteral("Quit(QVariant)"), {true});
    releaseComObject();
    writeLog(tr("Attribute mapping file [%1] \n").arg(configuration->attrMappingPath), true);
    writeLog(tr("Id mapping file [%1] \n").arg(configuration->idMappingPath), true);
    writeLog(tr("Config file [%1] \n").arg(configuration->configFilePath), true);
    logStream.close();
}

// Opens the plan or creates it, and asks for a login for as long as the program refuses. True
// means project is set and activated; on false the program has been told to quit if it got as far
// as opening, and the caller releases the rest.
bool ActivityExportPP::openProject(const QString& target)
{
    const Object projects = subObject(application, QStringLiteral("Projects"));
    if (!projects) {
        writeLog(tr("Could not get Asta Powerproject application project object..."), true);
        return false;
    }
    connect(projects.get(), &AutomationObject::exception, this,
        &ActivityExportPP::onExceptionOccured, Qt::DirectConnection);
    writeLog(tr("Opening project ..."), false);
    QString path = QFileInfo(target).absoluteFilePath();
    if (target.startsWith(QLatin1String("//")))
        path = target;
    // Only the two leading slashes are exchanged for backslashes: "//server/share/plan.pp" becomes
    // "\\server/share/plan.pp". A target that already starts with them skips the conversion to an
    // absolute path above.
    if (path.startsWith(QLatin1String("//"))) {
        writeLog(tr("Correcting UNC paths ..."), false);
        path = QStringLiteral("\\\\") + path.mid(2);
    }
    const bool exists = QFileInfo::exists(target);
    if (exists)
        writeLog(tr("Opening file [%1] ...").arg(path), true);
    else
        writeLog(tr("File [%1] does not exist, must be created.").arg(QFileInfo(target).fileName()),
            true);
    // The verb is chosen once and used again by the login attempts below, so a retry repeats the
    // same operation with a user name and password added.
    const QString verb = exists ? QStringLiteral("Open") : QStringLiteral("NewProject");
    project.reset(projects->querySubObject(
        verb + QStringLiteral("(QVariant, QVariant)"), {path, m_modelUser}));
    // An exception is what marks the refusal; a null project without one skips the login and fails
    // further down.
    if (!comOk) {
        writeLog(tr("Waiting for Asta Powerproject model authentication..."), true);
        while (!comOk) {
            basicGui::BasicLoginDialog dialog(nullptr, tr("Asta Model Login"), lastComError);
            // Cancelling drops whatever the last attempt returned, so the test after the loop
            // treats it as a failed opening. comOk is set back so that a later export does not
            // start in the failed state.
            if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted) {
                project.reset();
                comOk = true;
                break;
            }
            project.reset(
                projects->querySubObject(verb + QStringLiteral("(QVariant, QVariant, QVariant)"),
                    {path, dialog.userName(), dialog.password()}));
            // A returned project ends the loop; otherwise comOk stays false and the dialog comes
            // up again.
            if (project)
                comOk = true;
        }
    }
    if (!project) {
        writeLog(tr("Could not open file."), true);
        application->dynamicCall(QStringLiteral("Quit()"));
        return false;
    }
    project->dynamicCall(QStringLiteral("ActivateProject()"));
    disconnect(projects.get(), nullptr, this, nullptr);
    // The next opening starts with a fresh count, so its first refusal is again not taken for a
    // wrong login.
    comExceptionCount = 0;
    comOk = true;
    return true;
}

// Walks a collection and what is nested in it, and removes the tasks for which findTask knows no
// schedule task. Type 7 objects are only passed through to their Tasks, and types outside the list
// are left alone.
void ActivityExportPP::removeDeletedTasks(AutomationObject* collection)
{
    // collectPPObjects uses the same depth counter. Beyond the limit the whole collection is
    // skipped, so nothing in it is deleted.
    const basic::NestingLevel level(m_barDepth);
    if (!level.withinLimit()) {
        leaveOutDeepBars();
        return;
    }
    // Indices are gathered first and used after the loop. Removing item 2 at once would move item
    // 3 into its place, the loop would pass over it, and count would no longer fit.
    QList<int> gone;
    const int count = basic::plainInteger(collection->readProperty(QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i) {
        const Object item = subObject(collection, QStringLiteral("Item(QVariant)"), {i});
        if (!item)
            continue;
        const int type = basic::plainInteger(item->readProperty(QStringLiteral("ObjectType")));
        if (type == 7) {
            if (const Object tasks = subObject(item.get(), QStringLiteral("Tasks")))
                removeDeletedTasks(tasks.get());
            continue;
        }
        if (type != 21 && type != 22 && type != 24 && type != 23 && type != 15000)
            continue;
        if (!findTask(item.get())) {
            gone << i;
            ++deletedCount;
        }
        // Children are checked even when their parent is already marked, so they add to
        // deletedCount and their dead ID pairs are cleared too.
        if (type == 23 || type == 15000)
            if (const Object childBars = subObject(item.get(), QStringLiteral("ChildBars")))
                removeDeletedTasks(childBars.get());
    }
    // From the last index to the first: each removal shifts only the items behind it.
    for (int k = gone.size() - 1; k >= 0; --k)
        collection->dynamicCall(QStringLiteral("Remove(int, QVariant)"), {gone.at(k), true});
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityExportPP::exportTask(Task* task, int level, int& counter)
{
    // Parents are handled before their children. An invisible task is not exported itself, but its
    // children are still visited and its level still counts. counter is shared by the whole
    // recursion and grows only with exported tasks.
    if (!task)
        return;
    if (task != taskModel->getRootTask() && task->isVisible()) {
        // Reports each of the first ten tasks and then every tenth one. With 200 tasks, counter 30
        // reports 0.15. The test for a zero total avoids the division.
        if (counter < 10 || counter % 10 == 0)
            progressValue(taskCount > 0 ? double(counter) / taskCount : 1.0);
        ++counter;
        writeLog(tr("Exporting VELMAR task %1 '%2' [%3] (Outline Level: %4) ...")
                     .arg(task->getOrdinalNumber(), task->getName(), task->getID())
                     .arg(level),
            true);
        // An object found through the ID table or the task's own ID is updated; only without one
        // is a new task created.
        Object astaTask(findPPObject(task));
        bool created = false;
        if (!astaTask) {
            // The recorded object no longer exists, so the pair is taken out of both tables.
            // Otherwise the old key would go on pointing to this task beside the new one.
            const QString oldKey = mapping.reverseIdMap.take(task->getID());
            if (!oldKey.isEmpty())
                mapping.idMap.remove(oldKey);
            astaTask.reset(createPPTask(task));
            if (!astaTask) {
                writeLog(tr("Asta Powerproject task could not be created from VELMAR task '%1'!")
                             .arg(task->getName()),
                    true);
            } else {
                created = true;
                const QString tsId = idPrefix
                    + QString::number(
                        basic::plainInteger(astaTask->readProperty(QStringLiteral("ID"))));
                // Equal IDs need no entry: findTask looks the key up in the schedule directly, and
                // findPPObject falls back on the task's own ID. Otherwise both tables get the
                // pair, so that they stay mirror images.
                if (tsId != task->getID()) {
                    mapping.idMap.insert(tsId, task->getID());
                    mapping.reverseIdMap.insert(task->getID(), tsId);
                }
                writeLog(tr("New Asta Powerproject task '%1', ID:%2, [%3 - %4] created.")
                             .arg(astaTask->readProperty(QStringLiteral("Name")).toString(), tsId,
                                 astaTask->readProperty(QStringLiteral("Start"))
                                     .toDateTime()
                                     .toString(Qt::ISODate),
                                 astaTask->readProperty(QStringLiteral("Finish"))
                                     .toDateTime()
                                     .toString(Qt::ISODate)),
                    true);
            }
        }
        if (astaTask) {
            writeLog(tr("Updating properties ..."), false);
            writeTaskProperties(task, astaTask.get(), created);
        }
        // Gathered even if the task could not be created; updateTaskLinks then finds one end
        // missing, reports it and goes on.
        QSet<TaskLink*> incoming;
        activityProject->getTaskRelation().getPredecessorLinks(task, incoming);
        for (TaskLink* link : incoming)
            predecessorLinks.insert(task, link);
    }
    for (Task* child : task->getChildTasks())
        exportTask(child, level + 1, counter);
}

// Gives each new task a bar of its own and returns the task object, which the caller then owns, or
// null when a step failed.
AutomationObject* ActivityExportPP::createPPTask(Task* task)
{
    const Object bar = subObject(bars.get(), QStringLiteral("Add()"));
    if (!bar)
        return nullptr;
    bar->dynamicCall(QStringLiteral("SetName(QString)"), {task->getName()});
    const Object tasks = subObject(bar.get(), QStringLiteral("Tasks()"));
    if (!tasks)
        return nullptr;
    QDateTime start = task->getStart();
    QDateTime finish = task->getFinish();
    int minutes = task->getDuration();
    // A mapping row can replace one of the planned values: a row from ActualStart to Start makes
    // the actual start the start of the new task. If several rows aim at the same target, the last
    // one wins.
    for (const QStringList& item : qAsConst(mapping.attributeMap)) {
        const QString& pName = item.value(0);
        const QString& tsName = item.value(3);
        if (tsName == QLatin1String("Start") && pName == QLatin1String("ActualStart"))
            start = task->getActualStart();
        else if (tsName == QLatin1String("Start") && pName == QLatin1String("BaselineStart"))
            start = task->getBaselineStart();
        else if (tsName == QLatin1String("Finish") && pName == QLatin1String("ActualFinish"))
            finish = task->getActualFinish();
        else if (tsName == QLatin1String("Finish") && pName == QLatin1String("BaselineFinish"))
            finish = task->getBaselineFinish();
        else if (tsName == QLatin1String("Duration") && pName == QLatin1String("ActualDuration"))
            minutes = task->getActualDuration();
        else if (tsName == QLatin1String("Duration") && pName == QLatin1String("BaselineDuration"))
            minutes = task->getBaselineDuration();
    }
    connect(tasks.get(), &AutomationObject::exception, this, &ActivityExportPP::onExceptionOccured,
        Qt::DirectConnection);
    AutomationObject* astaTask = nullptr;
    // Only a task without children gets both dates, so missing ones are worked out here. A summary
    // task is added with a start alone, and its name follows in writeTaskProperties.
    if (task->getChildTasks().isEmpty()) {
        completeDates(start, finish, minutes, QDate::currentDate());
        astaTask = tasks->querySubObject(
            QStringLiteral("AddTask(QDateTime, QVariant)"), {start, finish});
        if (astaTask)
            astaTask->dynamicCall(QStringLiteral("SetName(QString)"), {task->getName()});
    } else {
        astaTask = tasks->querySubObject(QStringLiteral("AddSummaryTask(QDateTime)"), {start});
    }
    disconnect(tasks.get(), nullptr, this, nullptr);
    return astaTask;
}

// Name and code are compared first, so unchanged ones are neither written nor logged. The
// remaining values come from the rows of the attribute mapping: column 0 names the schedule
// property, 1 its data type, 2 a flag for the lookup and 3 the target field.
void ActivityExportPP::writeTaskProperties(Task* task, AutomationObject* astaTask, bool created)
{
    if (!task || !astaTask)
        return;
    const QString oldName = astaTask->readProperty(QStringLiteral("Name")).toString();
    if (oldName != task->getName()) {
        astaTask->dynamicCall(QStringLiteral("SetName(QString)"), {task->getName()});
        writeLog(tr("%1 updated from '%2' to '%3'")
                     .arg(QStringLiteral("Name"), oldName, task->getName()),
            true);
    }
    // Only the last part of the ordinal number is written: "1.4.2" gives "2", and a number without
    // a dot is used whole. An empty number gives an empty code, as split still returns one part.
    const QString code = task->getOrdinalNumber().split(QLatin1Char('.')).last();
    const QString oldCode = astaTask->dynamicCall(QStringLiteral("WbnCode")).toString().trimmed();
    if (oldCode != code) {
        astaTask->dynamicCall(QStringLiteral("SetWbnCode(QString)"), {code});
        writeLog(
            tr("%1 updated from '%2' to '%3'").arg(QStringLiteral("WbnCode"), oldCode, code), true);
    }
    for (const QStringList& item : qAsConst(mapping.attributeMap)) {
        const QString& pName = item.value(0);
        const QString& tsName = item.value(3);
        // Name and code have been dealt with above. The planned Start, Finish and Duration are
        // used only by createPPTask, so an existing plan task keeps its own values unless a row
        // maps another property to them.
        if ((pName == QLatin1String("zrName") && tsName == QLatin1String("Name"))
            || pName == QLatin1String("WBS") || pName == QLatin1String("Start")
            || pName == QLatin1String("Finish") || pName == QLatin1String("Duration"))
            continue;
        const model::PropertyTypeKey key {pName, model::stringToDataType(item.value(1))};
        const QVariant value = activityProject->getPropertyValue(
            task, key, true, basic::toBool(item.value(2)), nullptr, false, {});
        // A missing value leaves the field in the plan as it is instead of clearing it.
        if (!value.isValid() || value.isNull()) {
            writeLog(tr("Property '%1': value not valid or null, skip ...").arg(pName), false);
            continue;
        }
        if (tsName.startsWith(QLatin1String("UDF(")) || tsName.startsWith(QLatin1String("UDF:"))) {
            // Both spellings have a prefix of four characters, so "UDF(Cost)" and "UDF:Cost" both
            // give the field "Cost".
            QString field = tsName.mid(4);
            if (field.endsWith(QLatin1Char(')')))
                field.chop(1);
            astaTask->dynamicCall(QStringLiteral("SetUDF( QString, QVariant )"), {field, value});
        } else if (!created && tsName == QLatin1String("Start")) {
            astaTask->dynamicCall(
                QStringLiteral("SetGivenStart( QDateTime )"), {value.toDateTime()});
        } else if (!created && tsName == QLatin1String("Finish")) {
            astaTask->dynamicCall(
                QStringLiteral("SetActualEnd( QDateTime )"), {value.toDateTime()});
        } else if (!created && tsName == QLatin1String("Duration")) {
            // The plan holds hours and the schedule minutes, so the comparison is made in whole
            // minutes: 7.5 hours are 450. Without a duration object nothing is written.
            const Object duration = subObject(astaTask, QStringLiteral("Duration"));
            const int oldMinutes = duration
                ? int(basic::plainNumber(duration->readProperty(QStringLiteral("Hours"))) * 60.0)
                : 0;
            const int newMinutes = pName == QLatin1String("ActualDuration")
                ? task->getActualDuration()
                : pName == QLatin1String("BaselineDuration") ? task->getBaselineDuration()
                                                             : basic::plainInteger(value);
            if (duration && oldMinutes != newMinutes) {
                // Changing the hours alters only the duration object just read; it has to be
                // handed back to the task to take effect there.
                duration->dynamicCall(QStringLiteral("SetHours(double)"), {newMinutes / 60.0});
                astaTask->dynamicCall(QStringLiteral("SetGivenDuration(IDispatch*)"),
                    {QVariant::fromValue(duration.get())});
                writeLog(tr("%1 updated from '%2' to '%3'")
                             .arg(QStringLiteral("Duration"))
                             .arg(oldMinutes)
                             .arg(newMinutes),
                    true);
            }
        } else {
            // Builds the setter's name from the mapping file, so a target of "Notes" calls
            // SetNotes. The file must therefore use the program's own property names.
            astaTask->dynamicCall(
                QStringLiteral("Set") + tsName + QStringLiteral("( QVariant )"), {value});
        }
        writeLog(tr("Writing property: %1 ... ").arg(pName), false);
    }
}

// Flattens the nested bars into one list. The wrappers are released into it as raw pointers, so
// the caller has to delete them.
void ActivityExportPP::collectPPObjects(
    AutomationObject* collection, QList<AutomationObject*>& list)
{
    const basic::NestingLevel level(m_barDepth);
    if (!level.withinLimit()) {
        leaveOutDeepBars();
        return;
    }
    const int count = basic::plainInteger(collection->readProperty(QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i) {
        Object item = subObject(collection, QStringLiteral("Item(QVariant)"), {i});
        if (!item)
            continue;
        const int type = basic::plainInteger(item->readProperty(QStringLiteral("ObjectType")));
        if (type == 7) {
            // Fetched before the item is released into the list, because item is null from then
            // on. A type 7 object enters the list only with more than one task; its tasks are
            // collected in either case.
            const Object tasks = subObject(item.get(), QStringLiteral("Tasks"));
            if (tasks && basic::plainInteger(tasks->readProperty(QStringLiteral("Count"))) > 1)
                list << item.release();
            if (tasks)
                collectPPObjects(tasks.get(), list);
        } else if (type == 21 || type == 22 || type == 24) {
            list << item.release();
        } else if (type == 23 || type == 15000) {
            AutomationObject* summary = item.release();
            list << summary;
            if (const Object childBars = subObject(summary, QStringLiteral("ChildBars")))
                collectPPObjects(childBars.get(), list);
        }
    }
}

// Bars nested deeper than any real plan are neither checked nor linked: the plan keeps them as
// they are, with one warning a run.
void ActivityExportPP::leaveOutDeepBars()
{
    if (m_deepBarsLeftOut)
        return;
    m_deepBarsLeftOut = true;
    writeLog(tr("Bars nested deeper than %1 levels are left as they are.")
                 .arg(basic::maximumNestingDepth),
        true);
}

// Works in two passes: the first removes plan links the schedule does not have and notes the
// linked pairs, the second adds the schedule links whose pair is not among them. Only the pair is
// compared, so a link already in place keeps its type and lag.
void ActivityExportPP::updateTaskLinks()
{
    TaskRelation& relation = activityProject->getTaskRelation();
    QList<AutomationObject*> objects;
    collectPPObjects(bars.get(), objects);
    QSet<QPair<Task*, Task*>> existing;
    for (AutomationObject* object : qAsConst(objects)) {
        if (basic::plainInteger(object->readProperty(QStringLiteral("type"))) == 7)
            continue;
        const Object links = subObject(object, QStringLiteral("LinksIn()"));
        if (!links)
            continue;
        const int count = basic::plainInteger(links->readProperty(QStringLiteral("Count")));
        // Counts down because a removal shifts the links behind it, which have been looked at by
        // then.
        for (int d = count; d >= 1; --d) {
            const Object link = subObject(links.get(), QStringLiteral("Item(int)"), {d});
            if (!link)
                continue;
            const Object startTask = subObject(link.get(), QStringLiteral("StartTask()"));
            const Object endTask = subObject(link.get(), QStringLiteral("EndTask()"));
            Task* predecessor = findTask(startTask.get());
            Task* successor = findTask(endTask.get());
            // A link with an end unknown to the schedule is left in place, as there is nothing to
            // compare it with.
            if (!predecessor || !successor)
                continue;
            if (!relation.findPredecessorLink(successor, predecessor)) {
                // Type and lag are read before the removal, since the log line below still needs
                // them.
                const int type = linkTypeOfAstaKind(
                    basic::plainInteger(link->readProperty(QStringLiteral("type"))));
                const Object leadLag = subObject(link.get(), QStringLiteral("LeadLag()"));
                const double hours = leadLag
                    ? basic::plainNumber(leadLag->readProperty(QStringLiteral("Hours")))
                    : 0.0;
                links->dynamicCall(QStringLiteral("Remove(int Item)"), {d});
                writeLog(tr("Existing task link %1%2 removed!")
                             .arg(QString::number(hours, 'g', 6), kindName(type)),
                    true);
            }
            existing.insert(qMakePair(predecessor, successor));
        }
    }
    // These wrappers belong to this method; the second pass looks its objects up again by ID.
    qDeleteAll(objects);

    // uniqueKeys visits each successor once, and values then gives all of its links. Only
    // successors that exportTask treated as visible are in the table.
    for (Task* successor : predecessorLinks.uniqueKeys()) {
        for (TaskLink* link : predecessorLinks.values(successor)) {
            Task* predecessor = link->getData().predecessor;
            if (existing.contains(qMakePair(predecessor, successor)))
                continue;
            const Object from(findPPObject(predecessor));
            const Object to(findPPObject(successor));
            if (!from || !to) {
                writeLog(
                    tr("Failed to add task dependencies, missing predecessor or successor!"), true);
                continue;
            }
            const model::LagInfo lag = link->getData().lag();
            // The call is made on the successor and receives the predecessor. The variant carries
            // just the raw pointer, so from must outlive the call.
            const Object added = subObject(to.get(), QStringLiteral("LinkFrom(IDispatch*)"),
                {QVariant::fromValue(from.get())});
            if (!added) {
                writeLog(tr("Failed to create link '%1'.").arg(lag.toString()), true);
                continue;
            }
            added->dynamicCall(
                QStringLiteral("setType(ppLinkKind)"), {astaKindOfLinkType(lag.type)});
            // As with durations, the lag object is read, changed and then handed back to the link.
            if (const Object lagObject = subObject(added.get(), QStringLiteral("StartLagTime()"))) {
                lagObject->dynamicCall(QStringLiteral("SetHours(double)"), {lagHours(lag)});
                added->dynamicCall(QStringLiteral("SetStartLagTime(IDispatch*)"),
                    {QVariant::fromValue(lagObject.get())});
            }
            writeLog(tr("New predecessor link '%1' created.")
                         .arg(lag.toString() + QLatin1Char(' ') + predecessor->getWbs()),
                true);
        }
    }
}

// The way from schedule to plan. A recorded key such as "plan::57" loses its prefix and asks the
// project for object 57; without an entry the task's own ID is tried. An ID that is not a number
// after that gives null. The caller owns the returned object.
AutomationObject* ActivityExportPP::findPPObject(Task* task)
{
    if (!task || !project)
        return nullptr;
    QString id = mapping.reverseIdMap.value(task->getID(), task->getID());
    id.remove(idPrefix);
    bool ok = false;
    const int number = basic::plainInteger(id, &ok);
    return ok ? project->querySubObject(QStringLiteral("ObjectFromID(int)"), {number}) : nullptr;
}

// The way back from plan to schedule: the prefixed number is first tried as a schedule ID, then
// through the ID table. The lookup can change the tables, since a pair whose schedule task is gone
// is deleted on the way. The returned task belongs to the schedule, not to the caller.
Task* ActivityExportPP::findTask(AutomationObject* object)
{
    if (!object)
        return nullptr;
    const QString key = idPrefix
        + QString::number(basic::plainInteger(object->readProperty(QStringLiteral("ID"))));
    model::Repository* repository = taskModel->getRepository();
    if (auto* task = dynamic_cast<Task*>(repository->getObject(key)))
        return task;
    if (!mapping.idMap.contains(key))
        return nullptr;
    const QString mapped = mapping.idMap.value(key);
    // The cast also gives null when the ID now belongs to something other than a task, and such a
    // pair is dropped like a missing one.
    if (auto* task = dynamic_cast<Task*>(repository->getObject(mapped)))
        return task;
    writeLog(tr("No corresponding task exists in VELMAR QUON. Remove ID from id map."), false);
    mapping.idMap.remove(key);
    mapping.reverseIdMap.remove(mapped);
    return nullptr;
}

} // namespace domainActivities
