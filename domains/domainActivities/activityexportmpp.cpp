/*
 * Exports a schedule into an MS Project file by driving the program through automation objects.
 * exportSchedule runs the whole sequence: read the id and attribute mappings, connect, open or
 * create the file, index its rows by Guid, remove rows without a schedule task, then write tasks,
 * links and the file. guidTable and the two id maps tie rows to tasks throughout, and newFile
 * switches off lookups and quiets progress messages. Links come after all tasks, since exportTask
 * collects them in predecessorLinks and both ends need a row first.
 */
#include "activityexportmpp.h"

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
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QFileInfo>

namespace domainActivities {

namespace {

// The signatures are kept as constants because a call may be repeated with the same text, by
// retryFileCall or by the loop in openProjectFile that waits for the active project.
const QString fileOpenSignature = QStringLiteral(
    "FileOpen(QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, "
    "QVariant, QVariant, QVariant, PjPoolOpen, QVariant, QVariant, QVariant, QVariant)");
const QString fileSaveAsSignature = QStringLiteral(
    "FileSaveAs(QVariant, PjFileFormat, QVariant, QVariant, QVariant, QVariant, QVariant, "
    "QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, QVariant, "
    "QVariant, QVariant, QVariant)");
const QString fileNewSignature = QStringLiteral("FileNew(QVariant, QVariant, QVariant, QVariant)");

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectTasks(Task* task, QList<Task*>& list)
{
    for (Task* child : task->getChildTasks()) {
        list << child;
        collectTasks(child, list);
    }
}

bool askAgain(const QString& title, const QString& text)
{
    // Any answer other than Yes, such as closing the box, ends the retrying.
    return basicGui::warning(
               nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes;
}

} // namespace

ActivityExportMpp::ActivityExportMpp(ActivityProject* project)
    : activityProject(project)
{
}

ActivityExportMpp::~ActivityExportMpp()
{
    // The collection and the project were obtained through the application object, so they are let
    // go before it.
    tasks.reset();
    this->project.reset();
    releaseComObject();
}

AutomationObject* ActivityExportMpp::createComObject()
{
    // An object already held is returned as it is, so the retry loops go on with the same program
    // connection. It may still be one whose isNull is true, which exportSchedule checks
    // separately.
    if (!application)
        application = createAutomationObject(QString::fromLatin1(msProjectClassId));
    return application;
}

void ActivityExportMpp::releaseComObject()
{
    if (!application)
        return;
    application->clear();
    delete application;
    // With the pointer cleared, a second release does nothing and the next createComObject makes a
    // new object. openProjectFile depends on this, since it may release the object before
    // exportSchedule does so again.
    application = nullptr;
}

void ActivityExportMpp::writeLog(const QString& line, bool toProgress)
{
    logStream.write(line);
    if (toProgress)
        progressMessage(line);
}

bool ActivityExportMpp::readIdMapping(const QString& path, const QString& prefix)
{
    const basic::ErrorCode read = mapping.readIdMapping(path, prefix);
    if (read.code == -2)
        writeLog(read.text, true);
    return read.code != -1 && read.code != 0;
}

bool ActivityExportMpp::readAttributeMapping(const QString& path)
{
    const basic::ErrorCode read = mapping.readAttributeMapping(path);
    if (read.code == -2)
        writeLog(read.text, true);
    return read.code > 0;
}

void ActivityExportMpp::writeIdMapping(const QString& path, const QString& prefix)
{
    mapping.writeIdMapping(path, prefix);
}

void ActivityExportMpp::onExceptionOccured(
    int code, const QString& source, const QString& description, const QString& help)
{
    // Exceptions of the program go to the progress display and not into the log file. The slot
    // serves the row objects of exportTask and the dependency collections of updateTaskLinks.
    progressMessage(automationExceptionText(code, source, description, help));
}

void ActivityExportMpp::onPropertyChanged(const QString&)
{
}

// Sets *result to -1 without schedule or configuration, to -3 when the mappings cannot be read and
// to -2 when the program cannot be reached; the later steps leave it as the caller set it. Every
// early return after the log is opened must close it, and must release the application once that
// exists.
void ActivityExportMpp::exportSchedule(
    TaskModel* schedule, const ExportConfiguration* configuration, int* result)
{
    if (!schedule || !configuration) {
        *result = -1;
        return;
    }
    taskModel = schedule;
    m_configuration = configuration;
    deletedCount = 0;
    taskList.clear();
    collectTasks(schedule->getRootTask(), taskList);
    // Hidden tasks are counted here but not by exportTask, so the progress may stop short of 1
    // until step 1 ends and sets it.
    taskCount = taskList.size();

    const QString logName
        = ExchangeRunLog::fileName(configuration->prjLogPath, QStringLiteral("ExportMpp-"),
            QStringLiteral("-["), schedule->getRootTask()->getID(), QDateTime::currentDateTime());
    // A missing log file does not stop the export; this warning then reaches the progress display
    // alone, because the closed log drops it.
    if (!logStream.open(logName))
        writeLog(tr("WARNING: Could not open log file for writing: [%1]!").arg(logName), true);
    writeLog(tr("Exporting to file [%1] ... \n").arg(configuration->exportPath), true);

    // For a file "Plan.v2.mpp" the prefix is "Plan.v2::", as completeBaseName cuts off just the
    // last suffix. findMsTask strips it from ids again.
    idPrefix = QFileInfo(configuration->exportPath).completeBaseName() + QStringLiteral("::");
    // Read before the program is started, so unusable mappings end the run without leaving a
    // program to shut down.
    const basic::ErrorCode mappings = mapping.readMappings(*configuration, idPrefix);
    if (mappings.code < 0) {
        writeLog(mappings.text, true);
        *result = -3;
        logStream.close();
        return;
    }
    // The UniqueIDs of an earlier run belong to that run's file and would point to wrong rows in
    // this one.
    guidTable.clear();

    writeLog(tr("Connecting to MS Project ..."), true);
    if (!createComObject()) {
        writeLog(tr("Could not connect to MS Project!"), true);
        *result = -2;
        logStream.close();
        return;
    }
    if (application->isNull()) {
        writeLog(tr("Could not connect to MS Project. No valid COM Object."), true);
        *result = -2;
        releaseComObject();
        logStream.close();
        return;
    }
    writeLog(tr("Connected to MS Project."), true);

    if (!openProjectFile(configuration->exportPath)) {
        releaseComObject();
        logStream.close();
        return;
    }
    // updateTaskLinks needs these figures to turn the file's lag minutes into days, weeks and
    // months, so they must be read from the opened project first.
    workingTime = readProgramWorkingTime(
        project.get(), [this](const QString& line) { writeLog(line, true); });

    tasks.reset(project->querySubObject(QStringLiteral("Tasks")));
    if (!tasks) {
        writeLog(tr("Error, could not get MS Project 'Tasks' object."), true);
        project.reset();
        releaseComObject();
        logStream.close();
        return;
    }

    writeLog(tr("Building id hash ..."), true);
    const int rows = basic::plainInteger(tasks->readProperty(QStringLiteral("Count")));
    // The collection counts from 1, and a blank row in the project gives no object and is passed
    // over.
    for (int row = 1; row <= rows; ++row) {
        std::unique_ptr<AutomationObject> msTask(
            tasks->querySubObject(QStringLiteral("Item(QVariant)"), {row}));
        if (!msTask)
            continue;
        const QString guid = msTask->readProperty(QStringLiteral("Guid")).toString();
        // The UniqueID is stored rather than the row number, because row numbers shift when
        // exportTask inserts rows or tasks are deleted.
        if (!guid.isEmpty())
            guidTable.insert(
                guid, basic::plainInteger(msTask->readProperty(QStringLiteral("UniqueID"))));
    }

    writeLog(tr("Checking tasks to delete / mark as deleted ..."), true);
    // Needs the complete guidTable, and runs before exportTask adds rows, so that it looks just at
    // rows the file already had.
    removeTasksWithoutCounterpart();
    if (deletedCount > 0)
        writeLog(tr("%1 tasks deleted.").arg(deletedCount), true);
    writeLog(QString(), true);
    writeLog(tr("Starting export process ..."), true);
    writeLog(QString(), true);

    const auto heading = [this](int step, const QString& title) {
        // The framed heading goes to the log file alone, while the progress display gets the short
        // form, such as "1. title ...".
        const QString text = QStringLiteral("%1. ").arg(step) + title;
        writeLogHeading(text, false, QLatin1Char('#'));
        progressMessage(text + QStringLiteral(" ..."));
    };
    const auto stepDone = [this](int step, const QDateTime& start) {
        // secsTo counts whole seconds, so a step of 1.9 seconds is logged as 1.
        writeLog(tr("Step %1 duration: %2 sec")
                     .arg(step)
                     .arg(start.secsTo(QDateTime::currentDateTime())),
            true);
    };

    QDateTime start = QDateTime::currentDateTime();
    heading(1, tr("Adding tasks to MS Project and updating properties"));
    // Step 1 fills this table and step 2 reads it; links left from an earlier run would otherwise
    // be created again.
    predecessorLinks.clear();
    progressValue(0);
    // The summary task stands for the schedule's root, which exportTask skips, so its name has to
    // be brought up to date here.
    std::unique_ptr<AutomationObject> summary(
        project->querySubObject(QStringLiteral("ProjectSummaryTask()")));
    if (summary) {
        const QString oldName = summary->readProperty(QStringLiteral("Name")).toString();
        if (oldName != schedule->getName()) {
            summary->dynamicCall(QStringLiteral("SetName(QString)"), {schedule->getName()});
            writeLog(tr("Project Summary Task name updated from '%1' to '%2'")
                         .arg(oldName, schedule->getName()),
                true);
        }
    }
    // Passed by reference through the recursion, so it numbers the exported tasks across all
    // branches. The root has depth 0, which puts its children at outline level 1, the top level of
    // MS Project.
    int counter = 0;
    exportTask(schedule->getRootTask(), 0, counter);
    progressValue(1);
    stepDone(1, start);
    writeLog(QStringLiteral("\n"), true);

    heading(2, tr("Updating task dependencies"));
    start = QDateTime::currentDateTime();
    progressValue(0);
    updateTaskLinks();
    progressValue(1);
    stepDone(2, start);
    writeLog(QStringLiteral("\n"), true);

    heading(3, tr("Saving time schedule and configuration"));
    start = QDateTime::currentDateTime();
    // Stores the pairs exportTask added for new rows together with the removals made by findTask,
    // so that the next run finds the same rows again.
    writeIdMapping(configuration->idMappingPath, idPrefix);
    if (application->dynamicCall(QStringLiteral("FileSave()")).toBool())
        writeLog(tr("File exported to %1 \n").arg(configuration->exportPath), false);
    else
        writeLog(tr("Could not save time schedule\n"), false);
    stepDone(3, start);
    // The sub-objects are released while the program still runs; Quit comes after them and the
    // application object goes last.
    tasks.reset();
    project.reset();
    application->dynamicCall(QStringLiteral("Quit()"));
    releaseComObject();
    writeLog(QStringLiteral("\n"), true);
    writeLog(tr("Attribute mapping file [%1] \n").arg(configuration->attrMappingPath), true);
    writeLog(tr("Id mapping file [%1] \n").arg(configuration->idMappingPath), true);
    writeLog(tr("Config file [%1] \n").arg(configuration->configFilePath), true);
    logStream.close();
}

// Leaves the opened project in the member project and answers true, or answers false once the user
// gives up. Each step that fails is offered for another try instead of ending the export at once.
bool ActivityExportMpp::openProjectFile(const QString& target)
{
    QString path = QFileInfo(target).absoluteFilePath();
    if (target.startsWith(QLatin1String("//")))
        path = target;
    if (path.startsWith(QLatin1String("//"))) {
        writeLog(tr("Correcting UNC paths ..."), true);
        // Just the two leading slashes are replaced: "//server/share/a.mpp" becomes
        // "\\server/share/a.mpp".
        path = QStringLiteral("\\\\") + path.mid(2);
    }
    newFile = false;
    const QString fileName = QFileInfo(target).fileName();
    // Remember how the file was last opened or saved, so that the loop below can repeat that call
    // when no active project is found.
    QString lastCall;
    bool lastResult = false;
    if (QFileInfo::exists(target)) {
        writeLog(tr("Opening file [%1] ...").arg(path), true);
        lastCall = fileOpenSignature;
        lastResult = application->dynamicCall(fileOpenSignature, {path}).toBool();
        // The first attempt has already been made; retryFileCall asks and repeats only if it
        // failed, so past this point the file is open.
        if (!retryFileCall(lastResult, fileOpenSignature, {path}, tr("Open MS Project file"),
                tr("File [%1] could not be opened.\nTry again?").arg(fileName)))
            return false;
        lastResult = true;
    } else {
        writeLog(tr("File [%1] does not exist, must be created.").arg(fileName), true);
        const QVariantList empty {QVariant(), QVariant(), QVariant(), QVariant()};
        if (!retryFileCall(application->dynamicCall(fileNewSignature, empty).toBool(),
                fileNewSignature, empty, tr("Create new MS Project file"),
                tr("File [%1] could not be created.\nTry again?").arg(fileName)))
            return false;
        // From here on exportTask skips the search for existing rows, updateTaskLinks skips its
        // first pass, and many messages stay out of the progress display.
        newFile = true;
        lastCall = fileSaveAsSignature;
        // Saving straight away gives the new project its path, which the plain FileSave at the end
        // of the export relies on.
        if (!retryFileCall(application->dynamicCall(fileSaveAsSignature, {path}).toBool(),
                fileSaveAsSignature, {path}, tr("Save new MS Project file"),
                tr("File [%1] could not be saved.\nTry again?").arg(fileName)))
            return false;
        lastResult = true;
    }
    application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
    writeLog(tr("Getting active project ..."), true);
    project.reset(application->querySubObject(QStringLiteral("ActiveProject")));
    writeLog(tr("Checking active document ..."), true);
    if (!project) {
        writeLog(tr("Could not get active project."), true);
        int attempts = 0;
        while (!project) {
            if (!askAgain(tr("Open MS Project file"),
                    tr("Could not get active project from [%1].\nTry again?").arg(fileName))) {
                // The user gave up: the file is closed and the application released here, and the
                // release that follows in exportSchedule finds nothing to do.
                application->dynamicCall(QStringLiteral("Close()"));
                releaseComObject();
                return false;
            }
            writeLog(tr("Try again (%1) ...").arg(attempts++), true);
            if (!createComObject())
                continue;
            application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
            // Repeats FileOpen for a file that existed and FileSaveAs for a new one; both take the
            // path as their argument. The result becomes the answer of this method.
            lastResult = application->dynamicCall(lastCall, {path}).toBool();
            project.reset(application->querySubObject(QStringLiteral("ActiveProject")));
        }
        progressMessage(tr("Done."));
    }
    return lastResult;
}

// Takes the result of a first call made by the caller and repeats the same call until it succeeds
// or the user declines. After declining, the program is told to quit, but the application object
// stays held and exportSchedule releases it.
bool ActivityExportMpp::retryFileCall(bool firstResult, const QString& signature,
    const QVariantList& arguments, const QString& title, const QString& text)
{
    if (firstResult)
        return true;
    writeLog(tr("ERROR: %1").arg(text), true);
    for (;;) {
        if (!askAgain(title, text)) {
            writeLog(tr("mpm: %1").arg(text), true);
            application->dynamicCall(QStringLiteral("Quit()"));
            return false;
        }
        // Without a program object there is nothing to call, so the user is asked again and can
        // still stop.
        if (!createComObject())
            continue;
        application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
        if (application->dynamicCall(signature, arguments).toBool())
            break;
    }
    progressMessage(tr("Done."));
    return true;
}

// Finds the file's row for a schedule task and hands the caller a new object to own, or null. The
// mapped Guid is tried first, and without a mapping the task's own ID is used in its place.
AutomationObject* ActivityExportMpp::findMsTask(Task* task)
{
    if (!task || !tasks)
        return nullptr;
    QString id = mapping.reverseIdMap.value(task->getID(), task->getID());
    if (guidTable.contains(id))
        return tasks->querySubObject(QStringLiteral("UniqueID(int)"), {guidTable.value(id)});
    // An id that is not in guidTable may name a row directly: with the prefix "Plan::", the id
    // "Plan::17" leaves 17, which is looked up as a UniqueID. Text that is no integer gives null.
    id.remove(idPrefix);
    bool ok = false;
    const int uniqueId = basic::plainInteger(id, &ok);
    return ok ? tasks->querySubObject(QStringLiteral("UniqueID(int)"), {uniqueId}) : nullptr;
}

// The way back from findMsTask: a Guid that is itself the ID of a schedule task wins, then the id
// map decides. Besides answering null, it may drop a mapping whose task no longer exists, so a
// lookup can change what writeIdMapping stores.
Task* ActivityExportMpp::findTask(AutomationObject* msTask)
{
    if (!msTask)
        return nullptr;
    const QString guid = msTask->readProperty(QStringLiteral("Guid")).toString();
    if (auto* own = dynamic_cast<Task*>(taskModel->getRepository()->getObject(guid)))
        return own;
    if (!mapping.idMap.contains(guid))
        return nullptr;
    const QString mapped = mapping.idMap.value(guid);
    if (auto* task = dynamic_cast<Task*>(taskModel->getRepository()->getObject(mapped)))
        return task;
    writeLog(tr("No corresponding task exists in VELMAR QUON. Remove ID from id map."), false);
    // Both directions are removed together, so that the two maps stay each other's inverse.
    mapping.idMap.remove(guid);
    mapping.reverseIdMap.remove(mapped);
    return nullptr;
}

void ActivityExportMpp::removeTasksWithoutCounterpart()
{
    // In a fixed order (newest UniqueID first), so that runs over the same file log alike.
    QList<QPair<QString, int>> entries;
    for (auto it = guidTable.cbegin(); it != guidTable.cend(); ++it)
        entries << qMakePair(it.key(), it.value());
    std::sort(entries.begin(), entries.end(),
        [](const QPair<QString, int>& a, const QPair<QString, int>& b) {
            return a.second > b.second;
        });
    for (const auto& entry : entries) {
        std::unique_ptr<AutomationObject> msTask(
            tasks->querySubObject(QStringLiteral("UniqueID(int)"), {entry.second}));
        // A row that still has a schedule task, by its own Guid or through the map, is kept.
        if (msTask && findTask(msTask.get()))
            continue;
        // Deleting a summary task takes its subtasks with it. If row 12 is deleted and had row 9
        // below it, the later lookup of 9 gives null, and 9 is counted as deleted too.
        if (!msTask) {
            writeLog(
                tr("MS Project task (UniqueID: %1) was deleted by parent task.").arg(entry.second),
                true);
            ++deletedCount;
            continue;
        }
        const QString name = msTask->readProperty(QStringLiteral("Name")).toString();
        if (m_configuration->deleteTasks) {
            writeLog(
                tr("Deleting MS Project task '%1' (UniqueID: %2) ...").arg(name).arg(entry.second),
                true);
            msTask->dynamicCall(QStringLiteral("Delete()"));
            ++deletedCount;
        } else {
            writeLog(tr("Marking MS Project task '%1' (UniqueID: %2) as deleted ...")
                         .arg(name)
                         .arg(entry.second),
                true);
            // The row stays in the file with its flag set and does not raise deletedCount, so the
            // total logged afterwards covers real deletions.
            msTask->dynamicCall(QStringLiteral("SetFlag20(bool)"), {true});
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void ActivityExportMpp::exportTask(Task* task, int depth, int& counter)
{
    // The root and hidden tasks get no row themselves, but the recursion below still visits their
    // children, and the depth rises by one for a hidden level as well.
    const bool exported = task != taskModel->getRootTask() && task->isVisible();
    if (exported) {
        // Reports each of the first ten tasks and then every tenth, which keeps a large schedule
        // from flooding the display; the check of taskCount avoids a division by zero.
        if (counter < 10 || counter % 10 == 0)
            progressValue(taskCount > 0 ? double(counter) / taskCount : 1.0);
        ++counter;
        writeLog(tr("Exporting VELMAR task %1 '%2' [%3] (Outline Level: %4) ...")
                     .arg(task->getOrdinalNumber(), task->getName(), task->getID())
                     .arg(depth),
            true);
        std::unique_ptr<AutomationObject> msTask(newFile ? nullptr : findMsTask(task));
        bool created = false;
        if (!msTask) {
            // No row was found, so an old mapping of this task leads nowhere. It is removed from
            // both maps before the new Guid is entered; otherwise the old Guid would still point
            // to this task.
            const QString oldKey = mapping.reverseIdMap.take(task->getID());
            if (!oldKey.isEmpty())
                mapping.idMap.remove(oldKey);
            if (newFile)
                msTask.reset(tasks->querySubObject(
                    QStringLiteral("Add(QVariant,QVariant)"), {task->getName()}));
            else
                msTask.reset(tasks->querySubObject(
                    QStringLiteral("Add(QVariant, QVariant)"), {task->getName(), counter}));
            if (!msTask) {
                writeLog(
                    tr("Error, could not create new MS Project task '%1'.").arg(task->getName()),
                    true);
            } else {
                created = true;
                const int uniqueId
                    = basic::plainInteger(msTask->readProperty(QStringLiteral("UniqueID")));
                const QString guid = msTask->readProperty(QStringLiteral("Guid")).toString();
                // Lets findMsTask reach the new row when updateTaskLinks looks up the ends of a
                // link; in a new file these entries are the whole table.
                guidTable.insert(guid, uniqueId);
                // A row whose Guid equals the task's ID is found without a mapping by both
                // findMsTask and findTask.
                if (guid != task->getID()) {
                    mapping.idMap.insert(guid, task->getID());
                    mapping.reverseIdMap.insert(task->getID(), guid);
                }
                writeLog(tr("New MS Project task '%1' (UniqueID = %2) created.")
                             .arg(task->getName())
                             .arg(uniqueId),
                    true);
            }
        }
        // When the row could not be created, the properties are skipped but the links are still
        // collected; updateTaskLinks then misses that end and logs a warning.
        if (msTask) {
            // The direct connection reports an exception during the failing call itself, so its
            // message appears next to the property being written.
            connect(msTask.get(), &AutomationObject::exception, this,
                &ActivityExportMpp::onExceptionOccured, Qt::DirectConnection);
            const int level
                = basic::plainInteger(msTask->readProperty(QStringLiteral("OutlineLevel")));
            if (level != depth) {
                msTask->dynamicCall(QStringLiteral("SetOutlineLevel(int)"), {depth});
                // A new row comes in at whatever level the program gives it, so a correction there
                // is no change worth a line.
                if (!created)
                    writeLog(
                        tr("Outline level changed from %1 to %2!").arg(level).arg(depth), true);
            }
            writeLog(tr("Updating properties ..."), false);
            updateTaskProperties(task, msTask.get());
            disconnect(msTask.get(), nullptr, this, nullptr);
        }
        QSet<TaskLink*> incoming;
        activityProject->getTaskRelation().getPredecessorLinks(task, incoming);
        // Keyed by the successor, with one entry for each link. The predecessor may come later in
        // the tree and have no row yet, which is why no dependency is created here.
        for (TaskLink* link : incoming)
            predecessorLinks.insert(task, link);
    }
    for (Task* child : task->getChildTasks())
        exportTask(child, depth + 1, counter);
}

void ActivityExportMpp::logChange(
    const QString& label, const QString& from, const QString& to, bool always)
{
    // The log file gets every change. In a new file nearly every field differs from the program's
    // defaults, so there the display gets only changes marked with always.
    writeLog(tr("%1 updated from '%2' to '%3'").arg(label, from, to), always || !newFile);
}

void ActivityExportMpp::logUnlessNew(const QString& line)
{
    writeLog(line, !newFile);
}

// Compares the row with the task field by field and writes just the differences, which leaves
// unchanged fields of an existing file alone. Attributes from the mapping come last and are
// written without a comparison.
void ActivityExportMpp::updateTaskProperties(Task* task, AutomationObject* msTask)
{
    const auto text = [msTask](const char* name) {
        return msTask->readProperty(QString::fromLatin1(name)).toString();
    };
    const auto dateTime = [msTask](const char* name) {
        return msTask->readProperty(QString::fromLatin1(name)).toDateTime();
    };
    const auto minutes = [msTask](const char* name) {
        // The number is cut to whole minutes, so 480.5 is compared as 480.
        return int(basic::plainNumber(msTask->readProperty(QString::fromLatin1(name))));
    };
    const auto iso = [](const QDateTime& value) { return value.toString(Qt::ISODate); };

    const QString name = text("Name");
    if (name != task->getName()) {
        logChange(QStringLiteral("Name"), name, task->getName(), false);
        msTask->dynamicCall(QStringLiteral("SetName(QString)"), {task->getName()});
    }
    const QString wbs = text("WBS").trimmed();
    if (wbs != task->getWbs()) {
        logChange(QStringLiteral("WBS"), wbs, task->getWbs(), false);
        msTask->dynamicCall(QStringLiteral("SetWBS(QString)"), {task->getWbs()});
    }
    // Manual true counts as mode 1 and false as mode 2; in the other direction every mode except 2
    // switches Manual on.
    const int msMode = msTask->readProperty(QStringLiteral("Manual")).toBool() ? 1 : 2;
    if (msMode != task->getMode()) {
        logChange(tr("Task Mode"), getTaskModeText(msMode), getTaskModeText(task->getMode()), true);
        msTask->dynamicCall(QStringLiteral("SetManual(QVariant)"), {task->getMode() != 2});
    }

    // Names the three properties of one date group. The names serve for reading and, with "Set" in
    // front, for writing: "ActualStart" gives "SetActualStart(QDateTime)". The kind picks the
    // matching getters in the lambdas below.
    struct Field
    {
        const char* label;
        const char* start;
        const char* duration;
        const char* finish;
        int kind;
    };
    // Planned, actual and baseline values, each start, duration, finish.
    const Field fields[] = {
        {"Start", "Start", "Duration", "Finish", 0},
        {"ActualStart", "ActualStart", "ActualDuration", "ActualFinish", 1},
        {"BaselineStart", "BaselineStart", "BaselineDuration", "BaselineFinish", 2},
    };
    const auto kindStart = [task](int kind) {
        return kind == 0 ? task->getStart()
            : kind == 1  ? task->getActualStart()
                         : task->getBaselineStart();
    };
    const auto kindFinish = [task](int kind) {
        return kind == 0 ? task->getFinish()
            : kind == 1  ? task->getActualFinish()
                         : task->getBaselineFinish();
    };
    const auto kindDuration = [task](int kind) {
        return kind == 0 ? task->getDuration()
            : kind == 1  ? task->getActualDuration()
                         : task->getBaselineDuration();
    };
    for (const Field& field : fields) {
        // All three values of a group are read before the first is written, so the comparisons use
        // the state from before this group's own changes, even if the program recalculates one
        // field after another is set.
        const QDateTime msStart = dateTime(field.start);
        const QDateTime msFinish = dateTime(field.finish);
        const int msDuration = minutes(field.duration);
        const QDateTime start = kindStart(field.kind);
        // A date the task does not have is not written, so the row keeps its own. Durations have
        // no such check, and a duration of 0 replaces another value.
        if (start.isValid() && start != msStart) {
            logChange(tr(field.start), iso(msStart), iso(start), false);
            msTask->dynamicCall(
                QStringLiteral("Set%1(QDateTime)").arg(QLatin1String(field.start)), {start});
        }
        const int duration = kindDuration(field.kind);
        if (duration != msDuration) {
            logChange(
                tr(field.duration), QString::number(msDuration), QString::number(duration), false);
            msTask->dynamicCall(
                QStringLiteral("Set%1(QVariant)").arg(QLatin1String(field.duration)), {duration});
        }
        const QDateTime finish = kindFinish(field.kind);
        if (finish.isValid() && finish != msFinish) {
            logChange(tr(field.finish), iso(msFinish), iso(finish), false);
            msTask->dynamicCall(
                QStringLiteral("Set%1(QDateTime)").arg(QLatin1String(field.finish)), {finish});
        }
    }

    // These fields were handled above from the task itself; a mapping entry that names one of them
    // must not overwrite the result.
    static const QSet<QString> fixed {QStringLiteral("Name"), QStringLiteral("WBS"),
        QStringLiteral("Start"), QStringLiteral("Finish"), QStringLiteral("Duration"),
        QStringLiteral("ActualStart"), QStringLiteral("ActualFinish"),
        QStringLiteral("ActualDuration"), QStringLiteral("BaselineStart"),
        QStringLiteral("BaselineFinish"), QStringLiteral("BaselineDuration")};
    for (const QStringList& item : mapping.attributeMap) {
        // An entry holds the property name, its datatype as text, a flag passed on to
        // getPropertyValue, and the name of the program's field.
        const QString& tsName = item.value(3);
        if (fixed.contains(tsName))
            continue;
        const model::PropertyTypeKey key {item.value(0), model::stringToDataType(item.value(1))};
        const QVariant value = activityProject->getPropertyValue(
            task, key, true, basic::toBool(item.value(2)), nullptr, false, {});
        // A property without a value is skipped rather than cleared, so the field keeps what the
        // file had.
        if (!value.isValid() || value.isNull()) {
            logUnlessNew(tr("Property '%1': value not valid or null, skip ...").arg(item.value(0)));
            continue;
        }
        // The field "Text1" gives the call "SetText1( QVariant )".
        msTask->dynamicCall(
            QStringLiteral("Set") + tsName + QStringLiteral("( QVariant )"), {value});
        logUnlessNew(tr("Writing property '%1' ...").arg(item.value(0)));
    }
}

// Works in two passes: the first brings the file's existing dependencies in line with the
// schedule, the second adds the links that the first did not meet. Both need every task to have
// its row already.
void ActivityExportMpp::updateTaskLinks()
{
    TaskRelation& relation = activityProject->getTaskRelation();
    // Pairs of predecessor and successor, in that order, settled by the first pass; without them
    // the second pass would add a second dependency between the same rows.
    QSet<QPair<Task*, Task*>> handled;
    if (!newFile) {
        progressValue(0);
        progressMessage(tr("Updating task links ..."));
        int updated = 0;
        int deleted = 0;
        const int rows = basic::plainInteger(tasks->readProperty(QStringLiteral("Count")));
        for (int row = 1; row <= rows; ++row) {
            std::unique_ptr<AutomationObject> msTask(
                tasks->querySubObject(QStringLiteral("Item(QVariant)"), {row}));
            if (!msTask)
                continue;
            progressValue(double(row) / rows);
            std::unique_ptr<AutomationObject> dependencies(
                msTask->querySubObject(QStringLiteral("TaskDependencies")));
            if (!dependencies)
                continue;
            // From the last dependency to the first: a deletion leaves the lower indices as
            // they are.
            const int count
                = basic::plainInteger(dependencies->readProperty(QStringLiteral("Count")));
            for (int index = count; index >= 1; --index) {
                std::unique_ptr<AutomationObject> dependency(
                    dependencies->querySubObject(QStringLiteral("Item(QVariant)"), {index}));
                if (!dependency)
                    continue;
                std::unique_ptr<AutomationObject> from(
                    dependency->querySubObject(QStringLiteral("From")));
                std::unique_ptr<AutomationObject> to(
                    dependency->querySubObject(QStringLiteral("To")));
                // Both ends are taken from the dependency, without assuming which of them is the
                // current row.
                Task* predecessor = findTask(from.get());
                Task* successor = findTask(to.get());
                // If one end has no schedule task, such as a row that was merely marked as
                // deleted, the schedule has no say about the dependency and it stays.
                if (!predecessor || !successor)
                    continue;
                bool typeOk = false;
                const int type = basic::plainInteger(
                    dependency->readProperty(QStringLiteral("Type")), &typeOk);
                const model::LagInfo msLag
                    = lagFromMsProject(typeOk ? linkTypeFromMsProject(type) : 0,
                        basic::plainInteger(dependency->readProperty(QStringLiteral("Lag"))),
                        basic::plainInteger(dependency->readProperty(QStringLiteral("LagType"))),
                        workingTime);
                TaskLink* link = relation.findPredecessorLink(successor, predecessor);
                if (link) {
                    const model::LagInfo lag = link->getData().lag();
                    // Both sides are compared in the schedule's terms: with eight hours per day,
                    // 960 minutes of lag type 7 become two working days, and a link that has the
                    // same lag and type is left untouched.
                    if (!(lag == msLag)) {
                        dependency->dynamicCall(
                            QStringLiteral("SetLag(QVariant)"), {msProjectLagText(lag, false)});
                        dependency->dynamicCall(
                            QStringLiteral("SetType(PjTaskLinkType)"), {lag.type - 1});
                        writeLog(tr("Existing task link updated from '%1' to '%2'.")
                                     .arg(msLag.toString(), lag.toString()),
                            true);
                        ++updated;
                    }
                } else {
                    // Both tasks exist in the schedule but are not linked there, so the file's
                    // dependency is out of date.
                    dependency->dynamicCall(QStringLiteral("Delete()"));
                    writeLog(tr("Existing task link '%1' removed!").arg(msLag.toString()), true);
                    ++deleted;
                }
                handled.insert(qMakePair(predecessor, successor));
            }
        }
        progressMessage(tr("%1 task links updated, %2 deleted.").arg(updated).arg(deleted));
        progressValue(1);
    }

    progressValue(0);
    progressMessage(tr("Creating new task links ..."));
    int created = 0;
    // A successor with three links has three entries, so the keys are made unique before all of
    // its links are fetched at once.
    const QList<Task*> successors = predecessorLinks.uniqueKeys();
    for (int i = 0; i < successors.size(); ++i) {
        progressValue(double(i) / successors.size());
        Task* successor = successors.at(i);
        for (TaskLink* link : predecessorLinks.values(successor)) {
            Task* predecessor = link->getData().predecessor;
            if (handled.contains(qMakePair(predecessor, successor)))
                continue;
            // The objects used by exportTask are gone by now, so both rows are looked up afresh.
            // They belong to this round of the loop, and the predecessor must outlive both
            // attempts to add the dependency.
            std::unique_ptr<AutomationObject> msPredecessor(findMsTask(predecessor));
            std::unique_ptr<AutomationObject> msSuccessor(findMsTask(successor));
            const model::LagInfo lag = link->getData().lag();
            const QString linkText = lag.toString() + QLatin1Char(' ') + predecessor->getWbs();
            if (!msPredecessor || !msSuccessor) {
                logUnlessNew(tr(
                    "WARNING: Failed to add task dependencies, missing predecessor or successor!"));
                continue;
            }
            std::unique_ptr<AutomationObject> dependencies(
                msSuccessor->querySubObject(QStringLiteral("TaskDependencies")));
            if (!dependencies) {
                logUnlessNew(tr("Failed to create predecessor link '%1'.").arg(linkText));
                continue;
            }
            connect(dependencies.get(), &AutomationObject::exception, this,
                &ActivityExportMpp::onExceptionOccured, Qt::DirectConnection);
            const QString signature = QStringLiteral("Add(IDispatch*, PjTaskLinkType, QVariant)");
            const QVariant dispatch = QVariant::fromValue(msPredecessor.get());
            const QString lagText = msProjectLagText(lag, true);
            // The decimal sign the program accepts depends on its regional settings, so
            // "1,500000t" is tried first and "1.500000t" after a refusal. The first attempt may
            // therefore report an exception although the link is created in the end.
            std::unique_ptr<AutomationObject> added(dependencies->querySubObject(signature,
                {dispatch, msProjectLinkType(lag.type),
                    QString(lagText).replace(QLatin1Char('.'), QLatin1Char(','))}));
            if (!added)
                added.reset(dependencies->querySubObject(
                    signature, {dispatch, msProjectLinkType(lag.type), lagText}));
            // Exceptions are reported for both attempts, and the connection ends before the
            // collection is destroyed with this round of the loop.
            disconnect(dependencies.get(), nullptr, this, nullptr);
            if (added) {
                logUnlessNew(tr("New predecessor link '%1' created.").arg(linkText));
                ++created;
            } else {
                logUnlessNew(tr("Failed to create predecessor link '%1'.").arg(linkText));
            }
        }
    }
    progressMessage(tr("%1 task links created.").arg(created));
    progressValue(1);
}

} // namespace domainActivities
