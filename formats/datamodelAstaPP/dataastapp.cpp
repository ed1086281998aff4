/*
 * Drives Asta Powerproject through its automation object to open a ".pp" file and rebuilds its
 * bars, tasks, calendars and links as a task tree in the factory's model. importFile runs the
 * whole sequence: open with login retries, read into flat records, create the tasks, link parents,
 * check the depth, sort, add relations, close the program. The error slot and the login loop talk
 * through the shared member opened. The sort comparison takes no context argument, so it reaches
 * the repository through the file-wide sortingFactory, which importFile sets before anything is
 * sorted.
 */
#include "dataastapp.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/automationobject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <basic/mathutils.h>
#include <basic/nesting.h>
#include <basic/platform.h>
#include <basic/textutils.h>
#include <basicGui/basiclogindialog.h>
#include <basicGui/promptservice.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace datamodelAstaPP {

using domainActivities::AutomationObject;
using domainActivities::Task;

namespace {

// The factory of the running import, for the sort comparison.
Factory* sortingFactory = nullptr;

// Reads one order value of a task from the repository. The found flag tells a stored 0 from a
// missing property, since both return 0.
int naturalOrder(const Task* task, const char* name, bool* found)
{
    // With no import set up, or a factory still without a model, the property counts as not found
    // instead of a null pointer being followed.
    model::IProperty* property = sortingFactory && sortingFactory->model
        ? sortingFactory->model->getRepository()->getProperty(
            task->getID(), QLatin1String(name), model::DataTypeInt)
        : nullptr;
    *found = property != nullptr;
    return property ? basic::plainInteger(property->getValue()) : 0;
}

// Whether no task of the list lies deeper below the root than basic::maximumNestingDepth.
bool nestsWithinLimit(const QList<QPair<Task*, QString>>& tasks, const Task* root)
{
    // Climbs from each task to the root and counts the steps, so a direct child of the root has
    // depth 1 and its child 2. The climb stops at the limit, which also ends it if parent links
    // should form a ring.
    for (const auto& pair : tasks) {
        int depth = 0;
        for (const Task* task = pair.first; task && task != root; task = task->getParentTask()) {
            if (++depth > basic::maximumNestingDepth)
                return false;
        }
    }
    return true;
}

} // namespace

// Compares by bar order first and by task order on a tie: (2, 5) against (2, 3) ties on the bar,
// then 5 < 3 is false, so the second task comes first. Two equal pairs give false both ways, and
// the stable sort then keeps their existing order.
bool lessByNaturalOrder(const Task* a, const Task* b)
{
    for (const char* name : {"BarNaturalOrder", "TaskNaturalOrder"}) {
        bool foundA = false;
        bool foundB = false;
        const int orderA = naturalOrder(a, name, &foundA);
        const int orderB = naturalOrder(b, name, &foundB);
        if (!foundA || !foundB)
            return false;
        if (orderA != orderB)
            return orderA < orderB;
    }
    return false;
}

Task* Factory::createRootTask(const QString&)
{
    // When createModel fails the result is null; when it succeeds, the new model's own root task
    // is used and no extra task is made.
    if (!model)
        return createModel() ? model->getRootTask() : nullptr;
    return project->createTask(model->getRootTask(), QString(), QStringLiteral("newTask"));
}

DataAstaPP::DataAstaPP(QObject* parent)
    : QObject(parent)
{
}

DataAstaPP::~DataAstaPP()
{
    // The pointer is shared by all importers in the process, so it is cleared only while it still
    // names this object's factory; another importer may have replaced it since.
    if (sortingFactory == factory)
        sortingFactory = nullptr;
}

// The login is stored until the next importFile, which takes the password away. A further import
// of a protected file therefore needs setLogin again, or the login dialog.
void DataAstaPP::setLogin(const QString& userName, const QString& password)
{
    m_userName = userName;
    m_password = password;
}

// Setting opened to false is what makes importFile ask for a login again. The text is kept only
// from the second error on: the first failure, with errorCount at 0, leaves lastError unchanged,
// and a failed retry then puts its text into the next dialog.
void DataAstaPP::astaReadProjectError(int, const QString&, const QString& disc, const QString&)
{
    opened = false;
    qDebug("%s", qPrintable(disc));
    if (errorCount > 0)
        lastError = disc;
    ++errorCount;
}

// Builds the id a record has within this file. Tasks and their parent references must both go
// through here to match, and m_namespace has to be set first.
QString DataAstaPP::key(int id) const
{
    return basic::qualifiedName(QString::number(id), m_namespace);
}

int DataAstaPP::importFile(Factory* given, const QString& path, basic::IProgress* progressSink,
    const QList<model::PropertyType>&)
{
    qDebug("<DataAstaPP::importFile()>");
    setProgress(progressSink);
    factory = given;
    sortingFactory = given;
    const auto message = [this](const QString& text) {
        progressMessage(text);
        QCoreApplication::processEvents();
    };
    // The password goes to the opening calls only; it is not kept beyond them.
    QString password = m_password;
    // Cleared before the first possible return, so that no early exit leaves the password in the
    // member.
    m_password.clear();
    if (!QFileInfo::exists(path)) {
        message(QStringLiteral("File [") + path + QStringLiteral("] does not exist."));
        return -2;
    }
    // Drops the last suffix, collapses runs of white space and joins the words: "Site  A.v2.pp"
    // becomes "Site_A.v2".
    m_namespace = QFileInfo(path).completeBaseName().simplified().replace(
        QLatin1Char(' '), QLatin1Char('_'));
    factory->options.nameSpace = m_namespace;

    message(tr("Connecting to Asta Powerproject ..."));
    std::unique_ptr<AutomationObject> application(domainActivities::createAutomationObject(
        QString::fromLatin1(domainActivities::powerprojectClassId)));
    if (!application) {
        qDebug("could not connect to Asta Powerproject.");
        message(tr("Could not connect to Asta Powerproject."));
        return -3;
    }
    // Shared by the exits from here on. Objects obtained from the application have to be let go
    // before this runs.
    const auto release = [&application]() {
        application->clear();
        application.reset();
    };
    application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
    std::unique_ptr<AutomationObject> projects(
        application->querySubObject(QStringLiteral("Projects")));
    if (!projects) {
        message(tr("Could not get the Asta PP application project object..."));
        qDebug("Asta PP: could not get the Asta PP app project object.");
        release();
        return -4;
    }
    // The direct connection runs the slot inside the emitting call, so opened already holds the
    // outcome when the call to open returns. A queued slot would run too late for the tests below.
    connect(projects.get(), &AutomationObject::exception, this, &DataAstaPP::astaReadProjectError,
        Qt::DirectConnection);
    message(tr("Opening model from file [%1] ...").arg(path));
    qDebug("Open project ... ");
    const QString openSignature = QStringLiteral("Open(QVariant, QVariant, QVariant)");
    std::unique_ptr<AutomationObject> project(
        projects->querySubObject(openSignature, {path, m_userName, password}));
    // Without a project, opened keeps what the slot left in it. A failure that raised no exception
    // while opened was true skips the login and ends in -4 below.
    if (project)
        opened = true;
    if (!opened) {
        message(tr("Waiting for Asta Powerproject authentication ..."));
        while (!opened) {
            basicGui::BasicLoginDialog dialog(nullptr, tr("Asta Powerproject Login"), lastError);
            if (basicGui::prompts().runDialog(&dialog) == QDialog::Accepted) {
                // Set before the attempt, because the slot sets it back to false during the call
                // if the file is refused again, which repeats the loop.
                opened = true;
                project.reset(projects->querySubObject(
                    openSignature, {path, dialog.userName(), dialog.password()}));
                if (!project && opened)
                    break;
            } else {
                // A cancelled dialog ends the loop with project still null, which leads to the -4
                // return.
                opened = true;
            }
        }
    }
    password.clear();
    // From here on, errors of the collection must no longer change opened or the error count,
    // which belong to the login phase.
    disconnect(projects.get(), nullptr, this, nullptr);
    if (!project) {
        message(tr("Could not open file!"));
        qDebug("Asta PP: could not open file %s!", qPrintable(path));
        // The collection goes before Quit and the application object after it, the same order as
        // in close.
        projects.reset();
        application->dynamicCall(QStringLiteral("Quit()"));
        release();
        return -4;
    }
    errorCount = 0;
    opened = true;
    // Releases from the inside out: the project is closed and dropped, then the collection, then
    // the program is told to quit and its object is deleted last.
    const auto close = [&]() {
        project->dynamicCall(QStringLiteral("Close()"));
        project.reset();
        projects.reset();
        application->dynamicCall(QStringLiteral("Quit()"));
        release();
    };
    // Bars and tasks nested too deep: the error is reported, the program closed.
    const auto refuse = [&]() {
        message(tr("Closing Asta Project ..."));
        close();
        return -5;
    };
    // Both object types share one table keyed by name, so a name found by the first call keeps its
    // type when the second call meets it again.
    udfTable.clear();
    readUdfList(project.get(), 7);
    readUdfList(project.get(), 21);

    if (std::unique_ptr<AutomationObject> calendars {
            project->querySubObject(QStringLiteral("Calendars"))}) {
        const int count = basic::plainInteger(calendars->readProperty(QStringLiteral("Count")));
        // The collection counts from 1, so the last item has the number count itself.
        for (int n = 1; n <= count; ++n) {
            std::unique_ptr<AutomationObject> calendar(
                calendars->querySubObject(QStringLiteral("Item(int)"), {n}));
            if (calendar)
                loadCalendar(calendar.get());
        }
    }

    message(tr("Reading Asta Powerproject file ..."));
    // Emptied so that a second import with the same object does not repeat the records and links
    // of the first.
    taskInfos.clear();
    relations.clear();
    m_relationOrder.clear();
    taskCounter = 0;
    qDebug("Project '%s' ID=%d",
        qPrintable(project->readProperty(QStringLiteral("Name")).toString()),
        basic::plainInteger(project->readProperty(QStringLiteral("ProjectID"))));
    if (std::unique_ptr<AutomationObject> bars {project->querySubObject(QStringLiteral("Bars"))}) {
        // A refusal at this point comes before createRootTask, so no root task has been added for
        // the file yet.
        if (!loadBarTasks(bars.get()))
            return refuse();
    }

    // Has to precede the uses of factory->model below, since this call creates the model when
    // there is none.
    Task* root = factory->createRootTask(path);
    model::MetaData& meta = factory->model->getMetaData();
    const QFileInfo info(path);
    meta.setImported(QDateTime::currentDateTime());
    meta.setImportedBy(basic::currentUserName());
    meta.setExportFileName(path);
    meta.setExportCreated(info.lastModified());
    meta.setExportFormatName(QStringLiteral("pp"));
    meta.setSourceModelID(info.completeBaseName());
    meta.setSourceFormat(QStringLiteral("pp"));
    meta.setSourceApp(QStringLiteral("Asta Powerproject"));
    meta.setSourceFileName(path);

    message(tr("Creating tasks ..."));
    model::Repository* repository = factory->model->getRepository();
    // Parent links are collected here and resolved after the loop, because a record may name a
    // parent that comes later in the list.
    QList<QPair<Task*, QString>> parents;
    QHash<QString, Task*> byId;
    // Actual dates at or before this moment count as not set. The comparison is strict, so
    // midnight of 1 January 1900 itself is dropped too.
    const QDateTime earliest(QDate(1900, 1, 1), QTime(0, 0));
    const int total = taskInfos.size();
    for (int i = 1; i <= total; ++i) {
        const TaskInfo& record = *taskInfos.at(i - 1);
        progressStatus(tr("Creating task %1/%2 ...").arg(i).arg(total));
        progressValue(double(i) / total);
        const QString fileId = key(record.id);
        // The id in the model may differ from the one in the file. Properties go by the model's
        // id, while byId uses the file's id, which is what parent references carry.
        const QString id = factory->uniqueTaskId(fileId);
        auto* task = new Task(nullptr, id, QString());
        task->setNumber(i);
        task->setWbs(record.wbsPath);
        task->setName(record.name.isEmpty() ? record.barAndTaskName : record.name);
        task->setStart(record.start);
        task->setFinish(record.end);
        // Rounded before the cast, which would otherwise cut the fraction off: 7.6 becomes 8, not
        // 7.
        task->setDuration(int(basic::roundDecimals(record.duration, 0)));
        if (record.actualStart.isValid() && record.actualStart > earliest)
            task->setActualStart(record.actualStart);
        if (record.actualEnd.isValid() && record.actualEnd > earliest)
            task->setActualFinish(record.actualEnd);
        task->setActualDuration(int(basic::roundDecimals(record.actualDuration, 0)));
        model::addFileObject(*repository, task);
        parents << qMakePair(task, key(record.parentId));
        // If two records share an id, the later one replaces the earlier here and receives the
        // children that name it.
        byId.insert(fileId, task);
        createTaskProperties(id, record);
        for (auto it = record.userDefinedValues.cbegin(); it != record.userDefinedValues.cend();
             ++it)
            repository->setProperty(id,
                model::PropertyType::createTypedProperty(it.key(),
                    udfTable.value(it.key(), model::DataTypeString), model::DomainActivities,
                    QString(), true, it.value()));
        if (calendarInfos.contains(record.calendarName))
            factory->project->getCalendarModel().setTaskCalendar(
                task, createCalendar(calendarInfos.value(record.calendarName)));
    }
    int looped = 0;
    for (const auto& pair : qAsConst(parents)) {
        // A parent id without a task, such as the default -1 when no record has it, puts the task
        // below the root. So does a task naming itself, which is not counted as a loop.
        Task* parent = byId.value(pair.second, root);
        if (parent == pair.first)
            parent = root;
        parent->addChild(pair.first, true);
        // A parent below the task itself is refused: the loop is cut at the root.
        if (pair.first->getParentTask() != parent) {
            // Example: A names B as parent and B names A. A goes below B first; B below A is then
            // refused, so B goes to the root, A stays below it, and one loop is counted.
            root->addChild(pair.first, true);
            ++looped;
        }
    }
    if (looped > 0)
        message(
            tr("WARNING: %1 task(s) whose parents loop were put at the top level.").arg(looped));
    // Tested once the links are final and before sortContainer, which recurses one call per level
    // and relies on this limit for its stack depth.
    if (!nestsWithinLimit(parents, root)) {
        progressError(basic::nestingDepthError());
        return refuse();
    }
    message(tr("Sorting container ..."));
    sortContainer(root);
    qDebug("Sorted");

    message(tr("Creating task relations ..."));
    // Walks the list rather than the hash, whose iteration order is not defined. Each pair holds
    // the predecessor first; a pair with an end that is not a task in the repository is skipped.
    for (const auto& pair : qAsConst(m_relationOrder)) {
        qDebug() << "Ausgabe: " << pair.first << " - " << pair.second;
        auto* start = dynamic_cast<Task*>(repository->getObject(pair.first));
        auto* end = dynamic_cast<Task*>(repository->getObject(pair.second));
        if (start && end)
            factory->project->getTaskRelation().addPredecessor(end, start, relations.value(pair));
    }

    message(tr("Closing Asta Project ..."));
    qDebug("closing Asta PP");
    close();
    message(tr("Loading tasks completed ..."));
    return 1;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree the reader built
void DataAstaPP::sortContainer(Task* container)
{
    // Works on a copy of the list, since the container's own children change below. Taking each
    // child out and adding it again in sorted order moves it to the end: C, A, B turns into C, B,
    // A, then C, A, B, then A, B, C.
    QList<Task*> children = container->getChildTasks();
    std::stable_sort(children.begin(), children.end(), lessByNaturalOrder);
    for (Task* child : qAsConst(children)) {
        container->removeChild(child);
        container->addChild(child, true);
    }
    for (Task* child : qAsConst(children))
        sortContainer(child);
}

void DataAstaPP::readUdfList(AutomationObject* project, int objectType)
{
    const QVariantList list
        = project->dynamicCall(QStringLiteral("ListOfUDFs(ppObjectType)"), {objectType}).toList();
    // The list is flat, with names and type numbers in turn: "Cost", 8, "Zone", 9 gives a double
    // and a string field. The bound i + 1 ignores a last name without a type.
    for (int i = 0; i + 1 < list.size(); i += 2) {
        const QString name = list.at(i).toString();
        bool ok = false;
        const int type = basic::plainInteger(list.at(i + 1), &ok);
        // Skipped before the name is recorded, so a later entry with the same name and a readable
        // type can still be taken.
        if (!ok)
            continue;
        if (udfTable.contains(name)) {
            qDebug("<%s> Info: UDF Name %s already added!", Q_FUNC_INFO, qPrintable(name));
            continue;
        }
        // Stays 0 for a type number the switch does not list. The name is entered all the same and
        // blocks later entries of that name.
        int dataType = 0;
        switch (type) {
        case 0:
            dataType = model::DataTypeBoolean;
            break;
        case 2:
            dataType = model::DataTypeAnyURI;
            break;
        case 6:
            dataType = model::DataTypeLong;
            break;
        case 8:
            dataType = model::DataTypeDouble;
            break;
        case 9:
            dataType = model::DataTypeString;
            break;
        case 13:
            dataType = model::DataTypeDateTime;
            break;
        default:
            break;
        }
        udfTable.insert(name, dataType);
    }
}

} // namespace datamodelAstaPP
