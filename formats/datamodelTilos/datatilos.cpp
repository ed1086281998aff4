// The driver of the Tilos import: the file, its libraries and projects, resources and
// allocations.

#include "datatilos.h"
#include "tilosxml.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace datamodelTilos {

namespace {

// Also called for its effect on the reader alone: readAllocation drops the text of fields such as
// Cost just to move past them.
QString deepText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader);
}

// A number written with a decimal point, or with a decimal comma where the text has no point
// (files of German installations write "1,5").
bool readDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = basic::plainNumber(text.trimmed(), &ok);
    // The comma is tried as a decimal sign only if it is the single one and there is no point.
    // "1,5" is read again as 1.5, whereas "1.234,5" and "1,234,5" get no second attempt.
    if (!ok && !text.contains(QLatin1Char('.')) && text.count(QLatin1Char(',')) == 1)
        value = basic::plainNumber(
            QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // Leaves a defined value on failure, which readAllocation relies on because it does not look
    // at the return value.
    if (!ok)
        value = 0.0;
    return ok;
}

} // namespace

DataTilos::DataTilos(domainActivities::ActivityProject* project)
    : domainBim::FactoryActivities(project)
{
}

DataTilos::~DataTilos() = default;

// Returns 1 when at least one project was read without an XML error, -1 if the file cannot be
// opened, -2 if it holds no project, -3 for nesting that is too deep or an XML error, and -4 for a
// wrong root element.
int DataTilos::importFile(const QString& path, basic::IProgress* progress)
{
    setProgress(progress);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        progressMessage(tr("Failed to open file [%1].").arg(path));
        return -1;
    }
    // Tested before any element is parsed, so a file nested too deeply leaves the model untouched.
    if (!basic::isXmlNestingWithinLimit(file)) {
        progressMessage(basic::xmlDepthError());
        return -3;
    }
    fileName = path;
    // The lists belong to one file; without this the report at the end would name entries of an
    // earlier import as well.
    m_leftOutLinks.clear();
    m_leftOutAllocations.clear();
    // simplified() trims the name and reduces each run of white space to one blank, so a run
    // becomes a single underscore: "Site  A 1.v2.xml" gives "Site_A_1.v2" and the id prefix
    // "Site_A_1.v2::".
    const QString base = QFileInfo(path).completeBaseName().simplified().replace(
        QLatin1Char(' '), QLatin1Char('_'));
    options.nameSpace = base;
    idPrefix = base + QStringLiteral("::");

    QXmlStreamReader reader(&file);
    // Also ends here if the file breaks off or is malformed before its first element, so such a
    // file gives -4 rather than -3.
    if (!reader.readNextStartElement() || reader.qualifiedName() != QLatin1String("LPXFData")) {
        progressMessage(tr("ERROR: File [%1] is not a Tilos exchange file!").arg(path));
        return -4;
    }
    int projects = 0;
    // Goes through the children of the root in file order. Allocations look up their resources
    // while the projects are read, so they find only what a Libraries element placed earlier has
    // supplied. Other children are skipped whole, which keeps elements nested in them from being
    // matched by name. An XML error makes atEnd true and so ends this loop and the nested ones.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (isStart(reader, "Libraries"))
            readLibraries(reader);
        else if (isStart(reader, "Projects"))
            projects += readProjects(reader, path);
        else
            reader.skipCurrentElement();
    }
    // Comes before the returns below, so that the warnings appear even when the import ends with
    // an error.
    reportLeftOut();
    // This test precedes the one for XML errors: a file damaged before its first project reports
    // -2.
    if (projects == 0) {
        progressMessage(tr("ERROR: No projects found in file [%1]").arg(path));
        qDebug("ERROR: No projects found in file %s", qPrintable(path));
        return -2;
    }
    // An error after a project has begun gives -3, but nothing is rolled back: what was read up to
    // that place stays in the model.
    if (reader.hasError()) {
        qDebug("WARNING: QXmlStreamReader hast encountered an error...");
        qDebug("%s, line number %d, column number %d, char offset %d",
            qPrintable(reader.errorString()), int(reader.lineNumber()), int(reader.columnNumber()),
            int(reader.characterOffset()));
        return -3;
    }
    if (projects == 1) {
        const QString name = model->getRootTask()->getName();
        progressMessage(tr("Project [%1] imported.").arg(name));
        qDebug("Project %s imported.", qPrintable(name));
    } else {
        progressMessage(tr("%1 Projects imported.").arg(projects));
        qDebug("%d Projects imported.", projects);
    }
    return 1;
}

void DataTilos::reportLeftOut()
{
    // The first few by name: a damaged file may leave out thousands.
    const auto listed = [](const QStringList& entries) {
        // With 13 entries the text holds ten of them and ends in " and 3 more", while the message
        // itself still states the full count.
        const int shown = 10;
        QString text = entries.mid(0, shown).join(QStringLiteral(", "));
        if (entries.size() > shown)
            text += tr(" and %1 more").arg(entries.size() - shown);
        return text;
    };
    if (!m_leftOutLinks.isEmpty())
        progressError(tr("WARNING: %1 link(s) were left out: they name a task that the file "
                         "does not hold before them (%2).")
                          .arg(m_leftOutLinks.size())
                          .arg(listed(m_leftOutLinks)));
    if (!m_leftOutAllocations.isEmpty())
        progressError(tr("WARNING: %1 allocation(s) were left out: they name a task or a "
                         "resource that the file does not hold before them (%2).")
                          .arg(m_leftOutAllocations.size())
                          .arg(listed(m_leftOutAllocations)));
}

// Entered with the reader on the start tag and left on the matching end tag, a contract that the
// other reading loops here share so that the caller can simply read on. Elements that are not
// listed are entered rather than skipped, so Resources is found below them too.
void DataTilos::readLibraries(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Libraries"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("Resources"))
            readResources(reader);
        else if (name == QLatin1String("Categories") || name == QLatin1String("CostCentres")
            || name == QLatin1String("Units") || name == QLatin1String("TaskTemplates")
            || name == QLatin1String("SectionTypes") || name == QLatin1String("CutFillTypes"))
            reader.skipCurrentElement();
    }
}

// Gives each project a task of its own and returns how many were read. The metadata belongs to the
// model, not to a project, so a further project writes it again.
int DataTilos::readProjects(QXmlStreamReader& reader, const QString& path)
{
    int count = 0;
    const QFileInfo info(path);
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Projects"))
            break;
        if (!isStart(reader, "Project"))
            continue;
        // Has to come before the metadata is touched, because for the first project this call
        // creates the model.
        domainActivities::Task* parent = createProjectTask();
        model::MetaData& data = model->getMetaData();
        data.setImported(QDateTime::currentDateTime());
        data.setImportedBy(basic::currentUserName());
        data.setExportFileName(path);
        data.setExportCreated(info.lastModified());
        data.setSourceModelID(info.completeBaseName());
        data.setSourceFormat(QStringLiteral("xml"));
        data.setSourceFileName(path);
        // From here on the name space ends in "::", unlike the bare file name that importFile put
        // there.
        options.nameSpace = idPrefix;
        readProject(reader, parent);
        ++count;
    }
    return count;
}

// The first project takes the root task of the new model. A later one gets a new task below that
// root, so three projects in a fresh model give one root task with two added children.
domainActivities::Task* DataTilos::createProjectTask()
{
    if (!model)
        return createModel()->getRootTask();
    auto* task = new domainActivities::Task(nullptr);
    task->setName(QStringLiteral("newTask"));
    // The task is made without a parent and gets its place in the tree here, before it is
    // registered in the repository.
    model->getRootTask()->addChild(task, true);
    model::addFileObject(*model->getRepository(), task);
    return task;
}

// Elements that are neither handled nor skipped are entered, so the names tested below are matched
// at any depth inside them.
void DataTilos::readProject(QXmlStreamReader& reader, domainActivities::Task* parent)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Project"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("Calendars")) {
            progressMessage(tr("Reading Calendars ..."));
            readCalendars(reader);
        } else if (name == QLatin1String("ScheduleData")) {
            progressMessage(tr("Reading Time Schedule ..."));
            readScheduleData(reader, parent);
        } else if (name == QLatin1String("AlignmentData")) {
            progressMessage(tr("Assigning Resources ..."));
        } else if (name == QLatin1String("TimeData") || name == QLatin1String("ContractData")) {
            reader.skipCurrentElement();
        }
    }
}

// The sections are handled in the order of the file, without a second pass. An allocation that
// stands before its task is not resolved later but ends up in the list of those left out.
void DataTilos::readScheduleData(QXmlStreamReader& reader, domainActivities::Task* parent)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "ScheduleData"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("Tasks"))
            readTasks(reader, parent);
        else if (name == QLatin1String("Links"))
            readLinks(reader);
        else if (name == QLatin1String("Allocations"))
            readAllocations(reader);
        else if (name == QLatin1String("MicroProgress") || name == QLatin1String("Notes")
            || name == QLatin1String("CategoryAllocations")
            || name == QLatin1String("CurrentAllocations") || name == QLatin1String("TaskSteps"))
            reader.skipCurrentElement();
    }
}

// The record refers to the task by its id alone, so the caller has to pass the id that the task
// carries in the model.
void DataTilos::addProperty(const QString& taskId, const QString& name, int dataType,
    const QVariant& value, const QString& unit)
{
    model::zriPropertyData record;
    record.name = name;
    record.unit = unit;
    record.value = value;
    record.objectId = taskId;
    record.dataType = dataType;
    createProperty(record);
}

// --- Resources and allocations -----------------------------------------------------------------

void DataTilos::readResources(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Resources"))
            return;
        if (isStart(reader, "Resource"))
            readResource(reader);
    }
}

// The fields may come in any order, and one that is absent keeps the default of ResourceInfo. The
// entry is stored only after the loop, when it is known whether there was a UID to serve as its
// key.
void DataTilos::readResource(QXmlStreamReader& reader)
{
    ResourceInfo info;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Resource"))
            break;
        if (!reader.isStartElement())
            continue;
        // The reference points into the reader's own storage and is good only until the reader
        // moves on, so it must not be used after readElementText.
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("UID")) {
            info.uid = reader.readElementText();
        } else if (name == QLatin1String("Name")) {
            info.name = reader.readElementText();
        } else if (name == QLatin1String("ShortName")) {
            info.shortName = reader.readElementText();
        } else if (name == QLatin1String("ResourceType")) {
            info.resourceType = reader.readElementText();
        } else if (name == QLatin1String("UnitUID")) {
            info.unitUid = reader.readElementText();
        } else if (name == QLatin1String("ParentUID")) {
            info.parentUid = reader.readElementText();
        } else if (name == QLatin1String("IsLabour")) {
            // Child elements are skipped in this field. The plain readElementText calls around it
            // raise a reader error on a child element instead, and that ends the whole import.
            info.isLabour
                = basic::toBool(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("CostUID")) {
            info.costUid = reader.readElementText();
        }
    }
    if (info.uid.isEmpty())
        progressError(tr("Warning: empty resource uid"));
    // A resource without a UID is filed under its short name, so only an allocation whose
    // ResourceUID holds that name will find it.
    resources.insert(info.uid.isEmpty() ? info.shortName : info.uid, info);
}

void DataTilos::readAllocations(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Allocations"))
            return;
        if (isStart(reader, "Allocation"))
            readAllocation(reader);
    }
}

// Collects the fields first and resolves them after the end tag, so their order within the element
// does not matter.
void DataTilos::readAllocation(QXmlStreamReader& reader)
{
    QString taskUid;
    QString resourceUid;
    QString quantity;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Allocation"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("TaskUID"))
            taskUid = deepText(reader);
        else if (name == QLatin1String("ResourceUID"))
            resourceUid = deepText(reader);
        else if (name == QLatin1String("Quantity"))
            quantity = deepText(reader);
        else if (name == QLatin1String("AllocationType") || name == QLatin1String("Cost")
            || name == QLatin1String("CostCurrencyUID") || name == QLatin1String("CostIsIncome")
            || name == QLatin1String("CostUID"))
            deepText(reader);
    }
    // An unknown UID gives a null pointer here, which the test below treats like a missing
    // resource.
    domainActivities::Task* task = tasksByUid.value(taskUid);
    const auto resource = resources.constFind(resourceUid);
    if (!task || resource == resources.cend()) {
        qDebug("<%s> ERROR: Could not assign resources to task, missing task or resource!",
            Q_FUNC_INFO);
        // Kept for reportLeftOut, which names the entry to the user. The task, if there is one,
        // keeps its properties from earlier allocations.
        m_leftOutAllocations.append(tr("task %1 / resource %2").arg(taskUid, resourceUid));
        return;
    }
    const QString id = task->getID();
    // The properties describe the task's last allocation alone: a value that its resource
    // lacks must not stay from the resource of an earlier allocation.
    model::Repository* repository = model->getRepository();
    // The short name is preferred; the full name steps in only when there is none.
    const QString name = resource->shortName.isEmpty() ? resource->name : resource->shortName;
    if (!name.isEmpty())
        addProperty(id, QStringLiteral("ResourceName"), model::DataTypeString, name);
    else
        repository->removeProperty(
            id, model::PropertyTypeKey(QStringLiteral("ResourceName"), model::DataTypeString));
    // UID, unit and quantity are written for every resolved allocation, even when empty or 0, so
    // only the name and the type need a branch that removes an old value.
    addProperty(id, QStringLiteral("ResourceUID"), model::DataTypeIDREF, resource->uid);
    addProperty(id, QStringLiteral("ResourceUnit"), model::DataTypeString, resource->unitUid);
    // The removal key pairs the name with a data type, so both must match those used when the
    // property is added, or the old value would stay.
    if (!resource->resourceType.isEmpty())
        addProperty(
            id, QStringLiteral("ResourceType"), model::DataTypeString, resource->resourceType);
    else
        repository->removeProperty(
            id, model::PropertyTypeKey(QStringLiteral("ResourceType"), model::DataTypeString));
    double value = 0.0;
    // A missing or unreadable quantity is recorded as 0.0. Quantities are not added up:
    // allocations of 5 and then 2 to the same task leave 2.
    readDecimal(quantity, value);
    addProperty(id, QStringLiteral("ResourceQuantity"), model::DataTypeDouble, value);
}

} // namespace datamodelTilos
