/*
 * Brings a schedule into line with an Asta Powerproject file, driving that program through COM.
 * synchronize() opens the file with openModel(), which asks for a login when needed, and lets
 * collectPPTasks() flatten the nested bars into taskList, with an outline path for each entry in
 * pathTable. It then goes through that list to update, create and place the schedule tasks and to
 * gather the links, drops what was not matched and sets the links last. Errors arrive through
 * onExceptionOccured(), whose comOk flag steers the login loop. Objects obtained from the program
 * are released before the program itself.
 */
#include "activitysyncpp.h"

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
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace domainActivities {

namespace {

using Object = std::unique_ptr<AutomationObject>;

// Asta's value for "no date".
bool isNoDate(const QDateTime& value)
{
    // Only the day is compared, so the value is recognised whatever time of day comes with it.
    return value.date() == QDate(1899, 12, 31);
}

int minutesOf(AutomationObject* task, const char* name)
{
    // The duration is an object of its own with a value in hours. 1.5 hours give 90 minutes;
    // fractions of a minute are cut off, so 0.99 hours give 59. A missing duration counts as 0.
    const Object duration = subObject(task, QLatin1String(name));
    return duration
        ? int(basic::plainNumber(duration->readProperty(QStringLiteral("Hours"))) * 60.0)
        : 0;
}

} // namespace

ActivitySyncPP::ActivitySyncPP(ActivityProject* project)
    : ActivitySyncBase(project, ScheduleMappingFiles::AstaPowerproject)
{
}

ActivitySyncPP::~ActivitySyncPP()
{
    // Also releases the task, bar and project objects, which would otherwise outlive the program
    // object they came from.
    releaseComObject();
}

void ActivitySyncPP::setModelLogin(const QString& user, const QString& password)
{
    // Kept for the next synchronize() only as far as the password goes: that call takes it out of
    // the member, while the user name stays for later runs.
    m_modelUser = user;
    m_modelPassword = password;
}

AutomationObject* ActivitySyncPP::createComObject()
{
    // synchronize() and openModel() both call this; the second call gets the program object
    // already running, not another one.
    if (!application)
        application = createAutomationObject(QString::fromLatin1(powerprojectClassId));
    return application;
}

void ActivitySyncPP::releaseComObject()
{
    // The contents go first and the program last. This part also runs when there is no program
    // object, so that no list entry is left behind in either case.
    taskList.clear();
    bars.reset();
    project.reset();
    if (!application)
        return;
    application->clear();
    delete application;
    application = nullptr;
}

void ActivitySyncPP::onExceptionOccured(
    int code, const QString& source, const QString& description, const QString& help)
{
    // Clearing the flag is what makes openModel() ask for a login.
    comOk = false;
    progressMessage(automationExceptionText(code, source, description, help));
    // The first exception is counted but its text is not kept for the login dialog. From the
    // second on, the dialog shows the latest description, for instance after a refused password.
    if (comExceptionCount > 0)
        lastComError = description;
    ++comExceptionCount;
}

void ActivitySyncPP::onPropertyChanged(const QString&)
{
}

void ActivitySyncPP::writeIdMapping(const QString& path)
{
    mapping.writeIdMapping(path, idPrefix);
}

// Sets the result to 1 and returns the opened project, which the caller then owns, or returns null
// with -3 when the program does not start and -4 when the file does not open.
AutomationObject* ActivitySyncPP::openModel(
    int* result, const QString& file, const QString& user, const QString& password)
{
    *result = 0;
    if (!createComObject()) {
        *result = -3;
        return nullptr;
    }
    const Object projects = subObject(application, QStringLiteral("Projects"));
    if (!projects) {
        progressMessage(tr("Could not get the Asta PP application project object..."));
        *result = -4;
        return nullptr;
    }
    progressMessage(tr("Opening model from file [%1] ...").arg(file));
    // Opening blocks this thread, so pending events are handled first and the message gets a
    // chance to appear.
    QCoreApplication::processEvents();
    // The direct connection makes the slot run inside the Open call, so comOk already has its new
    // value when it is tested right after. A queued call would come too late.
    connect(projects.get(), &AutomationObject::exception, this, &ActivitySyncPP::onExceptionOccured,
        Qt::DirectConnection);
    const QString signature = QStringLiteral("Open(QVariant, QVariant, QVariant)");
    Object opened(projects->querySubObject(signature, {file, user, password}));
    if (opened)
        comOk = true;
    // A null result alone does not bring up the login. The flag decides, cleared by an exception
    // and set by a successful opening.
    if (!comOk) {
        progressMessage(tr("Waiting for Asta PP model authentication ..."));
        // Repeats until the file opens or the user cancels the dialog; cancelling leaves the
        // project null and ends in the -4 below.
        while (!comOk) {
            basicGui::BasicLoginDialog dialog(nullptr, tr("Asta Model Login"), lastComError);
            // A model may have a user without a password, so the dialog accepts an empty one.
            dialog.setPasswordRequired(false);
            if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
                break;
            // Uses only what was typed in; the login passed by the caller is not tried again.
            opened.reset(
                projects->querySubObject(signature, {file, dialog.userName(), dialog.password()}));
            if (opened)
                comOk = true;
        }
    }
    if (!opened) {
        progressMessage(tr("Could not open file!"));
        *result = -4;
        return nullptr;
    }
    disconnect(projects.get(), nullptr, this, nullptr);
    *result = 1;
    // Gives up ownership; synchronize() puts the pointer into its own smart pointer.
    return opened.release();
}

// Goes through the bars depth first and puts a parent into taskList before its children, the order
// in which synchronizeTask() later fills the outline table. With positional false an item gets no
// number of its own and takes the path of its parent.
void ActivitySyncPP::collectPPTasks(
    AutomationObject* collection, const QString& parentPath, bool positional)
{
    if (!collection)
        return;
    // Bars nested deeper than any real plan are not read, and count among the objects not
    // handed over: no task of the model is then taken for gone.
    const basic::NestingLevel level(m_barDepth);
    // The level lasts until this call returns, so the depth measures nesting and not the number of
    // bars.
    if (!level.withinLimit()) {
        ++m_unreadItems;
        return;
    }
    const int count = basic::plainInteger(collection->readProperty(QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i) {
        Object item = subObject(collection, QStringLiteral("Item(QVariant)"), {i});
        if (!item) {
            // The position still counts: if the second of three items cannot be read, the third
            // keeps the path "3" and does not move up.
            ++m_unreadItems;
            continue;
        }
        const int id = basic::plainInteger(item->readProperty(QStringLiteral("ID")));
        const int type = basic::plainInteger(item->readProperty(QStringLiteral("ObjectType")));
        // The third item below "2" gets "2.3"; at the top level, where the parent path is empty,
        // it is just "3".
        const QString numbered = parentPath.isEmpty()
            ? QString::number(i)
            : parentPath + QLatin1Char('.') + QString::number(i);
        if (type == 7) {
            // A bar of several tasks is a task of its own and holds its tasks in their order;
            // the one task of a bar takes the bar's place.
            const Object tasks = subObject(item.get(), QStringLiteral("Tasks"));
            // For a bar at "2" with two tasks, the bar is listed as "2" and its tasks as "2.1" and
            // "2.2". With one task, the bar is not listed and the task gets "2". A bar without
            // tasks adds nothing.
            const bool ownTask
                = tasks && basic::plainInteger(tasks->readProperty(QStringLiteral("Count"))) > 1;
            if (ownTask) {
                pathTable.insert(id, numbered);
                taskList.push_back(std::move(item));
            }
            // The task collection was fetched before the item moved into the list, as the item
            // pointer is empty afterwards. ownTask also decides whether the tasks are numbered.
            collectPPTasks(tasks.get(), numbered, ownTask);
        } else if (type == 21 || type == 22 || type == 24 || type == 23 || type == 15000) {
            // Objects of other types are passed over and not counted as unread.
            const QString path = positional ? numbered : parentPath;
            pathTable.insert(id, path);
            // Only the types 23 and 15000 are asked for child bars. This has to happen before the
            // next step moves the item away; for the other types the recursion gets null and
            // returns at once.
            const Object childBars = type == 23 || type == 15000
                ? subObject(item.get(), QStringLiteral("ChildBars"))
                : nullptr;
            taskList.push_back(std::move(item));
            collectPPTasks(childBars.get(), path);
        }
    }
}

// Chooses the same objects as collectPPTasks(), but hands them over as plain pointers and records
// no paths. The caller owns what is appended to the list.
void ActivitySyncPP::collectTasks(AutomationObject* collection, QList<AutomationObject*>& list)
{
    if (!collection)
        return;
    const basic::NestingLevel level(m_barDepth);
    if (!level.withinLimit()) {
        ++m_unreadItems;
        return;
    }
    const int count = basic::plainInteger(collection->readProperty(QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i) {
        AutomationObject* item = collection->querySubObject(QStringLiteral("Item(QVariant)"), {i});
        if (!item)
            continue;
        const int type = basic::plainInteger(item->readProperty(QStringLiteral("ObjectType")));
        // Fetched before the item may be deleted, because both the choice and the descent below
        // depend on it.
        const Object below
            = subObject(item, type == 7 ? QStringLiteral("Tasks") : QStringLiteral("ChildBars"));
        // A bar counts only with more than one task, since a single task stands for its bar.
        const bool listed = type == 7
            ? below && basic::plainInteger(below->readProperty(QStringLiteral("Count"))) > 1
            : (type >= 21 && type <= 24) || type == 15000;
        // Each item either passes to the caller or is deleted here; the descent follows either
        // way, so the one task of an unlisted bar is still found.
        if (listed)
            list << item;
        else
            delete item;
        if (type == 7 || type == 23 || type == 15000)
            collectTasks(below.get(), list);
    }
}

int ActivitySyncPP::synchronize(TaskModel* schedule, const ExportConfiguration* configuration)
{
    if (!schedule || !configuration)
        return -6;
    taskModel = schedule;
    Task* root = schedule->getRootTask();
    // Must start at 0, as one leftover from an earlier run would keep unmatched tasks from being
    // dropped.
    m_unreadItems = 0;
    const QString logName
        = ExchangeRunLog::fileName(configuration->prjLogPath, QStringLiteral("SyncPP-"),
            QStringLiteral("-["), root->getID(), QDateTime::currentDateTime());
    if (!logStream.open(logName))
        progressMessage(tr("WARNING - could not write to log [%1]!").arg(logName));
    const QString path = configuration->exportPath;
    // The password of the settings reaches the first attempt to open the file only.
    QString password = m_modelPassword;
    // Emptied before the first exit after this point, so a run that fails early does not leave the
    // password in the object.
    m_modelPassword.clear();
    // Serves each exit from here on that reports a failure, including those before the program
    // starts, because releaseComObject() copes with a missing program object.
    const auto finish = [this](int code) {
        releaseComObject();
        logStream.close();
        return code;
    };
    if (!QFileInfo::exists(path)) {
        progressMessage(tr("File [%1] does not exist.").arg(path));
        return finish(-2);
    }
    log(tr("Synchronization started!"));
    idPrefix = QFileInfo(path).completeBaseName() + QStringLiteral("::");
    // Read before the program starts, so a mapping file that cannot be read costs nothing and
    // changes nothing.
    const basic::ErrorCode mappings = mapping.readMappings(*configuration, idPrefix);
    if (mappings.code < 0) {
        log(mappings.text);
        return finish(-7);
    }

    log(tr("Connecting to Asta Powerproject ..."));
    if (!createComObject()) {
        log(tr("Could not connect to Asta Powerproject."));
        return finish(-3);
    }
    // A wrapper without a COM object behind it would pass the test above, hence this second one.
    if (application->isNull()) {
        log(tr("Could not connect to Asta Powerproject. COM object is null."));
        return finish(-3);
    }
    log(tr("Connected."));
    application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});

    log(tr("Open file ..."));
    int opened = 0;
    // openModel() reports its code through the first argument; on failure that code, -3 or -4,
    // becomes the result of the run.
    project.reset(openModel(&opened, path, m_modelUser, password));
    // The opening is over, logins included, and the local copy is not needed any longer.
    password.clear();
    if (!project) {
        log(tr("ERROR - Could not get task list. Quit Asta Powerproject."));
        // Told to quit while the object still exists; finish() then deletes it.
        application->dynamicCall(QStringLiteral("Quit()"));
        return finish(opened);
    }
    log(tr("Getting all tasks ..."));
    bars.reset(project->querySubObject(QStringLiteral("Bars")));
    if (!bars) {
        log(tr("ERROR - Could not get bar/task list."));
        return finish(-5);
    }
    taskList.clear();
    pathTable.clear();
    // The whole file is listed before the first schedule task is touched, so the number of tasks
    // is known for the progress and all paths are ready.
    collectPPTasks(bars.get(), QString());
    log(tr("Got %1 tasks.").arg(taskList.size()));

    // The set has to be filled before the loop, which strikes out each task it matches.
    startUnsynchronizedTasks(root);
    outlineTable.clear();
    linkTable.clear();
    progressValue(0);
    // Positions start at 0 here because taskList is a local list; the collections of the program
    // count from 1.
    for (int position = 0; position < int(taskList.size()); ++position)
        synchronizeTask(position);
    if (!unsynchronizedTasks.isEmpty())
        removeUnsynchronizedTasks(*configuration);

    progressValue(0);
    log(tr("Synchronizing task links ..."));
    // Has to run while the program is open, since it asks the program for objects by their ID.
    synchronizeLinks();
    progressValue(1);

    log(tr("Quitting Asta Powerproject ..."));
    // The list, the bars and the project are let go before the program is told to quit.
    taskList.clear();
    bars.reset();
    project.reset();
    application->dynamicCall(QStringLiteral("Quit()"));
    releaseComObject();
    // Written after the loop, so that pairs entered by synchronizeTask() are included.
    writeIdMapping(configuration->idMappingPath);
    log(tr("Synchronization complete!"));
    schedule->notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    schedule->getMetaData().setModified();
    if (model::IObjectHierarchy* hierarchy = activityProject->getObjectHierarchy())
        hierarchy->resetModel();
    logStream.close();
    return 1;
}

void ActivitySyncPP::synchronizeTask(int position)
{
    const int count = int(taskList.size());
    log(tr("Process AstaPP task %1/%2 ...").arg(position + 1).arg(count));
    // Set for positions 0, 10, 20 and so on; the list cannot be empty here, so the division is
    // sound.
    if (position % 10 == 0)
        progressValue(double(position) / count);
    AutomationObject* object = taskList.at(position).get();
    if (!object)
        return;
    const int id = basic::plainInteger(object->readProperty(QStringLiteral("ID")));
    QString name = object->readProperty(QStringLiteral("Name")).toString();
    // An object without a Name is reported under its BarAndTaskName.
    if (name.isEmpty())
        name = object->readProperty(QStringLiteral("BarAndTaskName")).toString();
    // Object 57 of "Plan.pp" has the key "Plan::57". The links below and synchronizeLinks() rely
    // on this same form.
    const QString key = idPrefix + QString::number(id);
    Task* task = findTask(key);
    if (task) {
        log(tr("Found matching VELMAR task '%1' [%2] for ASTA task '%3' [%4].")
                .arg(task->getName(), task->getID(), name, key));
    } else {
        // The paired identifier is used if the mapping file has one whose task does not exist,
        // otherwise the key serves as the identifier.
        const QString identifier = mapping.idMap.value(key, key);
        task = new Task(nullptr, identifier, name);
        // The pair is entered in both directions, because synchronizeLinks() has to get from the
        // identifier back to the key. Where the two are equal, no pair is needed.
        if (identifier != key) {
            mapping.idMap.insert(key, identifier);
            mapping.reverseIdMap.insert(identifier, key);
        }
        // updateTask() stores properties in the repository under the task's ID, so the task has to
        // be known there first.
        model::addFileObject(*taskModel->getRepository(), task);
        log(tr("Created new VELMAR task '%1' [%2].").arg(name, identifier));
    }
    log(tr("Updating properties ..."));
    updateTask(task, object);

    log(tr("Collecting predecessors for task '%1' [%2] ...").arg(task->getName(), task->getID()),
        false);
    // Only incoming links are read. Each link comes in at its successor, so going through all
    // tasks reaches the links between them without reading the outgoing ones.
    if (const Object links = subObject(object, QStringLiteral("LinksIn()"))) {
        const int linkCount = basic::plainInteger(links->readProperty(QStringLiteral("Count")));
        for (int j = 1; j <= linkCount; ++j) {
            const Object link = subObject(links.get(), QStringLiteral("Item(int)"), {j});
            const Object start = subObject(link.get(), QStringLiteral("StartTask()"));
            const Object end = subObject(link.get(), QStringLiteral("EndTask()"));
            if (!start || !end) {
                log(tr("Warning, missing predecessor or successor task!"), false);
                continue;
            }
            const QPair<QString, QString> pair(
                idPrefix + start->readProperty(QStringLiteral("ID")).toString(),
                idPrefix + end->readProperty(QStringLiteral("ID")).toString());
            // Of several links between the same two tasks the first one read is kept.
            if (linkTable.contains(pair))
                continue;
            const Object lead = subObject(link.get(), QStringLiteral("LeadLag()"));
            // A link without a lead or lag object counts as having none.
            const double hours
                = lead ? basic::plainNumber(lead->readProperty(QStringLiteral("Hours"))) : 0.0;
            // The lag is stored in minutes: 2.5 hours become 150, and a lead of one hour, given as
            // -1, becomes -60.
            linkTable.insert(pair,
                model::LagInfo(linkTypeOfAstaKind(
                                   basic::plainInteger(link->readProperty(QStringLiteral("type")))),
                    hours * 60.0, model::LagInfo::UnitMinutes));
        }
    }

    log(tr("Inserting task [%1] into WBS ...").arg(task->getID()));
    // Looked up by the plain number, as collectPPTasks() entered it, not by the prefixed key.
    const QString path = pathTable.value(id);
    // Without a path the task is not entered in the outline table, where it would stand under an
    // empty number.
    if (path.isEmpty())
        log(tr("ERROR, empty Asta PP outline number for Task %1 '%2'!")
                .arg(task->getOrdinalNumber(), name));
    else
        outlineTable.insert(path, task);
    placeByOutline(taskModel->getRootTask(), outlineTable, task, path,
        [this](const QString& line) { log(line, false); });
    // Comes last, once the task is updated and placed; what is still in the set after the loop has
    // no counterpart in the file.
    unsynchronizedTasks.remove(task);
}

void ActivitySyncPP::updateTask(Task* task, AutomationObject* object)
{
    if (!task || !object)
        return;
    const QString wbs = object->readProperty(QStringLiteral("WbnPathname")).toString().trimmed();
    const auto changed = [this](const QString& label, const QString& from, const QString& to) {
        log(tr("%1 updated from '%2' to '%3'").arg(label, from, to), false);
    };
    const auto iso = [](const QDateTime& value) { return value.toString(Qt::ISODate); };
    const QString name = object->readProperty(QStringLiteral("Name")).toString();
    if (name != task->getName()) {
        changed(QStringLiteral("Name"), task->getName(), name);
        task->setName(name);
    }
    if (wbs != task->getWbs()) {
        changed(QStringLiteral("WBS"), task->getWbs(), wbs);
        task->setWbs(wbs);
    }
    // A date the file does not have, whether invalid or the program's empty date, leaves the
    // schedule's own date as it is.
    const auto date = [&](const char* field, const char* label, QDateTime (Task::*get)() const,
                          void (Task::*set)(QDateTime)) {
        const QDateTime value = object->readProperty(QLatin1String(field)).toDateTime();
        const QDateTime own = (task->*get)();
        if (value.isValid() && value != own && !isNoDate(value)) {
            changed(QLatin1String(label), iso(own), iso(value));
            (task->*set)(value);
        }
    };
    // Compares whole minutes. A duration missing in the file counts as 0 and is written as such,
    // unlike a missing date.
    const auto duration = [&](const char* field, const char* label, int (Task::*get)() const,
                              void (Task::*set)(int)) {
        const int value = minutesOf(object, field);
        const int own = (task->*get)();
        if (value != own) {
            changed(QLatin1String(label), QString::number(own), QString::number(value));
            (task->*set)(value);
        }
    };
    using Getter = QDateTime (Task::*)() const;
    date("Start", "Start", static_cast<Getter>(&Task::getStart), &Task::setStart);
    date("Finish", "Finish", static_cast<Getter>(&Task::getFinish), &Task::setFinish);
    duration("Duration", "Duration", static_cast<int (Task::*)() const>(&Task::getDuration),
        static_cast<void (Task::*)(int)>(&Task::setDuration));
    date("ActualStart", "ActualStart", &Task::getActualStart, &Task::setActualStart);
    date("ActualFinish", "ActualFinish", &Task::getActualFinish, &Task::setActualFinish);
    duration(
        "ActualDuration", "ActualDuration", &Task::getActualDuration, &Task::setActualDuration);
    // The baseline comes from the Given fields and is written each time, without a comparison and
    // without a line in the log.
    task->setBaselineStart(object->readProperty(QStringLiteral("GivenStart")).toDateTime());
    task->setBaselineFinish(object->readProperty(QStringLiteral("GivenEnd")).toDateTime());
    task->setBaselineDuration(minutesOf(object, "GivenDuration"));

    model::Repository* repository = taskModel->getRepository();
    if (basic::plainInteger(object->readProperty(QStringLiteral("type"))) != 7) {
        const QString barName = object->readProperty(QStringLiteral("BarName")).toString();
        // An empty bar name leaves an earlier "Bar Name" property in place.
        if (!barName.isEmpty())
            repository->setProperty(task->getID(),
                model::PropertyType::createTypedProperty(QStringLiteral("Bar Name"),
                    model::DataTypeString, model::DomainActivities, QString(), false, barName));
    }
    // Compared with the first column of a mapping row, the schedule's own name. These fields are
    // set directly above and must not appear again as properties.
    static const QSet<QString> own {QStringLiteral("zrName"), QStringLiteral("WBS"),
        QStringLiteral("Start"), QStringLiteral("Finish"), QStringLiteral("Duration"),
        QStringLiteral("ActualStart"), QStringLiteral("ActualFinish"),
        QStringLiteral("ActualDuration"), QStringLiteral("BaselineStart"),
        QStringLiteral("BaselineFinish"), QStringLiteral("BaselineDuration")};
    for (const QStringList& item : qAsConst(mapping.attributeMap)) {
        // The length is tested first, so the at() calls below stay within the row of name, type,
        // inheritable and program field.
        if (item.size() < 4 || own.contains(item.at(0)))
            continue;
        const QString& pName = item.at(0);
        const QString& tsName = item.at(3);
        const int dataType = model::stringToDataType(item.at(1));
        if (dataType == 0)
            continue;
        log(tr("Updated VELMAR property %1::%2 with AstaPP property %3.")
                .arg(pName, item.at(1), tsName),
            false);
        QVariant value;
        // User-defined fields need a call of their own. "UDF(Cost)" and "UDF:Cost" both come down
        // to "Cost": the first four characters go, and then a closing bracket if there is one.
        if (tsName.startsWith(QLatin1String("UDF(")) || tsName.startsWith(QLatin1String("UDF:"))) {
            QString field = tsName.mid(4);
            if (field.endsWith(QLatin1Char(')')))
                field.chop(1);
            value = object->dynamicCall(QStringLiteral("GetUDF( QString )"), {field});
        } else {
            value = object->readProperty(QString::fromLatin1(tsName.toLatin1()));
        }
        // An empty value does not erase the property the schedule has.
        if (value.toString().isEmpty())
            continue;
        bool store = true;
        if (dataType >= model::DataTypeLong && dataType <= model::DataTypeFloat) {
            value = basic::plainNumber(value);
            // Numbers below 0.00001 in size count as zero and are not stored: 0.5 is taken over, 0
            // and 0.000004 are not, and an earlier value then stays.
            store = std::fabs(basic::plainNumber(value)) >= 1e-5;
        } else if (dataType == model::DataTypeBoolean) {
            // Stored as a real boolean and not in the form the program delivered; false is stored
            // too.
            value = value.toBool();
        } else if (dataType == model::DataTypeDate || dataType == model::DataTypeDateTime) {
            store = value.toDateTime().isValid();
        }
        if (store)
            repository->setProperty(task->getID(),
                model::PropertyType::createTypedProperty(pName, dataType, model::DomainActivities,
                    QString(), basic::toBool(item.at(2)), value));
        log(tr("%1 '%2' synchronized from '%3'").arg(pName, value.toString(), tsName), false);
    }
}

void ActivitySyncPP::removeUnsynchronizedTasks(const ExportConfiguration& configuration)
{
    // An object the program could not hand over may still be there: without knowing which,
    // none of the unmatched tasks is taken for gone.
    if (m_unreadItems > 0) {
        log(tr("%1 Asta Powerproject objects could not be read; %2 unsynchronized velmar tasks are "
               "left as they were.")
                .arg(m_unreadItems)
                .arg(unsynchronizedTasks.size()));
        // One unread object is enough: with 1 unread and 4 unmatched tasks, all 4 stay as they
        // were.
        return;
    }
    // Tasks that are flagged and not deleted keep their duration here.
    dropUnsynchronizedTasks(configuration.deleteTasks, false);
}

void ActivitySyncPP::synchronizeLinks()
{
    TaskRelation& relation = activityProject->getTaskRelation();
    // Begins with the links that have both ends in this schedule's repository. Those found in the
    // file are struck out below, and the rest are checked for removal. Links reaching outside the
    // repository are not in the set and stay as they are.
    QSet<QPair<Task*, Task*>> existing;
    model::Repository* repository = taskModel->getRepository();
    for (const TaskRelation::LinkRecord& record : relation.getTaskLinks()) {
        auto* predecessor = dynamic_cast<Task*>(repository->getObject(record.predecessorId));
        auto* successor = dynamic_cast<Task*>(repository->getObject(record.successorId));
        if (predecessor && successor)
            existing.insert(qMakePair(predecessor, successor));
    }
    int k = 0;
    for (auto it = linkTable.cbegin(); it != linkTable.cend(); ++it) {
        // Counted up before the division, so the first of four links shows 0.25 and the last 1,
        // skipped links included.
        progressValue(double(++k) / linkTable.size());
        Task* predecessor = findTask(it.key().first);
        Task* successor = findTask(it.key().second);
        if (!predecessor || !successor) {
            log(tr("WARNING: missing predecessor or sucessor task in VELMAR QUON, skip link"),
                false);
            continue;
        }
        const model::LagInfo& lag = it.value();
        if (TaskLink* link = relation.findPredecessorLink(successor, predecessor)) {
            const model::LagInfo old = link->getData().lag();
            // A link with an equal lag is neither written nor logged.
            if (!(old == lag)) {
                relation.addPredecessor(successor, predecessor, lag);
                log(tr("Link updated from '%1' to '%2.").arg(old.toString(), lag.toString()));
            }
        } else {
            relation.addPredecessor(successor, predecessor, lag);
            log(tr("New link '%1' created.").arg(lag.toString()));
        }
        // Strikes out unchanged links too; otherwise they would be taken for links the file lacks.
        existing.remove(qMakePair(predecessor, successor));
    }
    progressValue(1);
    log(tr("Checking %1 task links for deletion ...").arg(existing.size()));
    // Goes from the schedule's identifier back to the key, removes the prefix and asks the program
    // for the object: "Plan::57" leads to object 57. An identifier without a pair is taken as the
    // key itself.
    const auto inFile = [this](Task* task) {
        QString id = mapping.reverseIdMap.value(task->getID(), task->getID());
        id.remove(idPrefix);
        const Object object = subObject(
            application, QStringLiteral("ObjectFromID(int)"), {basic::plainInteger(id)});
        return object != nullptr;
    };
    int removed = 0;
    for (const auto& pair : qAsConst(existing)) {
        // A link is removed only if the file has both tasks and yet no link between them. A link
        // to a task that exists only in the schedule is kept.
        if (!inFile(pair.first) || !inFile(pair.second))
            continue;
        // The successor is passed first, although the pair holds the predecessor first.
        relation.removePredecessor(pair.second, pair.first);
        log(tr("Task link [%1 - %2] removed.").arg(pair.first->getName(), pair.second->getName()));
        ++removed;
    }
    log(tr("%1 currently lacking task links removed!").arg(removed));
}

} // namespace domainActivities
