/*
 * Turns the XML of a schedule file into a task model, driven by the element names met on the way
 * through the document. importScheduleFile hands a dispatching lambda to readFile, and the section
 * readers it picks consume their own elements. They share m_idMapping, which gains entries when
 * createTask renews an identifier, so properties and links read after the tasks follow the
 * renewal. Tasks and their properties go into the model that taskModel() makes on first use, while
 * repository values and links go to the activity project, if there is one.
 */
#include "zriactivitysectionreader.h"

#include "zrimappings.h"
#include "zrinames.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <domainBim/importedproperty.h>

#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/propertysections.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

namespace datamodelZri {

namespace {

// Plans nest their tasks a few levels deep; a file nested deeper than this is damaged or forged,
// and reading it on would exhaust the stack.
constexpr int maxTaskDepth = 512;

} // namespace

ZriActivitySectionReader::ZriActivitySectionReader() = default;

// Defined here and not in the header, where TaskModel is only declared: the unique_ptr that owns
// the model needs the complete type to delete it.
ZriActivitySectionReader::~ZriActivitySectionReader() = default;

// The name and size are stored only once the file is open, so a failed call leaves those of an
// earlier file in place.
bool ZriActivitySectionReader::openFile(QFile& file)
{
    if (!file.exists()) {
        progressError(tr("File [%1] does not exist.").arg(file.fileName()));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        progressError(tr("Could not open file [%1] for reading.").arg(file.fileName()));
        return false;
    }
    m_fileName = file.fileName();
    m_fileSize = file.size();
    return true;
}

// Answers whether the file could be opened, not whether its XML was sound: a document that breaks
// off still gives true, with m_readToEnd false. The flag is cleared first so that a file that
// cannot be opened does not keep the result of an earlier one.
bool ZriActivitySectionReader::readFile(const QString& fileName, const QString& message,
    const std::function<void(QXmlStreamReader&)>& readElement,
    const std::function<void(const QXmlStreamReader&)>& failed)
{
    m_readToEnd = false;
    QFile file(fileName);
    if (!openFile(file))
        return false;
    progressMessage(message);
    m_readToEnd = readXmlDocument(file, m_fileSize, *this, readElement, failed);
    file.close();
    return true;
}

void ZriActivitySectionReader::readIdMappingElement(QXmlStreamReader& reader)
{
    int status = 0;
    model::readIdMapping(reader, m_idMapping, status);
}

// The skip goes on to the matching end tag, so elements nested in this one are not offered to the
// dispatcher.
void ZriActivitySectionReader::readContent(QXmlStreamReader& reader)
{
    // The section names say nothing the sections do not say themselves.
    reader.skipCurrentElement();
}

domainActivities::TaskModel* ZriActivitySectionReader::importScheduleFile(const QString& fileName,
    domainActivities::ActivityProject* activityProject, basic::IProgress* progress)
{
    m_activityProject = activityProject;
    // The default name takes the file name without its folders, so "/plans/site.tsxml" ends in
    // "[site.tsxml]". createTaskModel uses the name, so it has to be set before the first element
    // makes the model.
    if (m_options.modelName.isEmpty())
        m_options.modelName = QStringLiteral("VELMAR XML [%1]").arg(QFileInfo(fileName).fileName());
    m_taskModel.reset();
    m_parentTask = nullptr;
    setProgress(progress);
    // The result is not needed: m_taskModel was emptied above, and when the file cannot be opened
    // no element makes a new model, so the release at the end gives null.
    readFile(
        fileName, tr("Importing schedule [%1] ...").arg(fileName),
        [this](QXmlStreamReader& reader) {
            const QStringRef name = reader.name();
            if (name == names::objects)
                readRootAttributes(reader);
            else if (name == names::content)
                readContent(reader);
            else if (name == names::idMapping)
                readIdMappingElement(reader);
            else if (name == names::activitySection)
                readActivitySection(reader);
            else if (name == names::repository)
                readRepository(reader);
            else if (name == names::linkSection)
                readLinkSection(reader);
        },
        [&fileName](const QXmlStreamReader& reader) { showXmlParseError(reader, fileName); });
    popProgress();
    m_parentTask = nullptr;
    // A file cut off or damaged gives what was read up to the damage; readToEnd tells.
    return m_taskModel.release();
}

// The caller owns the result. The name set on the root task lasts until readTask meets an
// outermost task and puts that task's name in its place.
domainActivities::TaskModel* ZriActivitySectionReader::createTaskModel()
{
    const QString id = m_options.modelId.isEmpty() ? basic::createGuid() : m_options.modelId;
    auto* taskModel = new domainActivities::TaskModel(id, QString());
    if (!m_options.modelName.isEmpty())
        taskModel->getRootTask()->setName(m_options.modelName);
    return taskModel;
}

// Root attributes, tasks and properties all ask here, so whichever comes first makes the model. It
// stays owned by m_taskModel until importScheduleFile releases it.
domainActivities::TaskModel* ZriActivitySectionReader::taskModel()
{
    if (!m_taskModel)
        m_taskModel.reset(createTaskModel());
    return m_taskModel.get();
}

void ZriActivitySectionReader::readRootAttributes(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    model::MetaData& metaData = taskModel()->getMetaData();
    metaData.setSourceApp(attributes.value(names::sourceApp).toString());
    metaData.setSourceFormat(attributes.value(names::sourceFormat).toString());
    metaData.setSourceFileName(attributes.value(names::sourceFileName).toString());
    metaData.setSourceModelID(attributes.value(names::projectId).toString());
    metaData.setExportFileName(m_fileName);
    metaData.setExportCreatedBy(attributes.value(names::createdBy).toString());
    // The file's time of last change stands for the time of export; no attribute is read for it.
    metaData.setExportCreated(QFileInfo(m_fileName).lastModified());
    metaData.setExportFormatName(names::scheduleFormatName);
    metaData.setExportFormatVersion(attributes.value(names::zriVersion).toString());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
}

void ZriActivitySectionReader::readActivitySection(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        // Cleared at every token, because readTask leaves the pointer at the last task that had
        // children. Otherwise a second outermost task would become a child of the first instead of
        // being read into the root task.
        m_parentTask = nullptr;
        if (reader.isEndElement() && reader.name() == names::activitySection)
            return;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == names::task)
            readTask(reader);
        else if (reader.name() == names::propertySection)
            readSchedulePropertySection(reader);
    }
}

// The identifier is settled in three steps: the written one is mapped, replaced when it is empty
// or must be renewed, then made unique within the model's repository. Say "7" is mapped to "a",
// and "a" is already in the project with m_renewIds set: a new identifier is made, and both "7"
// and "a" are entered in the mapping with it.
domainActivities::Task* ZriActivitySectionReader::createTask(
    domainActivities::Task* parent, QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString writtenId = attributes.value(names::id).toString();
    QString id = model::mapId(m_idMapping, writtenId);
    // Without a project nothing counts as taken, so only an empty identifier is replaced then.
    const bool taken
        = m_activityProject && !id.isEmpty() && m_activityProject->findObject(id, nullptr);
    if (id.isEmpty() || (m_renewIds && taken)) {
        // References of the file to the task reach it under its new identifier.
        const QString renewed = basic::createId();
        if (!writtenId.isEmpty())
            model::replaceIdMapping(m_idMapping, writtenId, renewed);
        if (!id.isEmpty())
            model::setIdMapping(m_idMapping, id, renewed);
        id = renewed;
    }
    // A task the file repeats gets a numbered identifier, so that it keeps the earlier one.
    id = model::uniqueObjectId(*taskModel()->getRepository(), id);
    auto* task = new domainActivities::Task(parent, id, attributes.value(names::name).toString());
    model::addFileObject(*taskModel()->getRepository(), task);
    return task;
}

// Reads a task and, by calling itself, the tasks nested in it. The end tag that ends the loop is
// the task's own, as each nested call consumes the end tag of its child. Other elements inside are
// stepped over.
void ZriActivitySectionReader::readTask(QXmlStreamReader& reader)
{
    if (m_taskDepth >= maxTaskDepth) {
        // The outermost task has depth 0, so 512 levels are read and the 513th is refused.
        // raiseError makes atEnd() true, which ends the loops of the enclosing tasks as well.
        reader.raiseError(tr("The tasks are nested more than %1 levels deep.").arg(maxTaskDepth));
        return;
    }
    domainActivities::Task* task = nullptr;
    if (m_parentTask) {
        task = createTask(m_parentTask, reader);
    } else {
        // The outermost task stands for the model's root task, which keeps its identifier.
        task = taskModel()->getRootTask();
        task->setName(reader.attributes().value(names::name).toString());
    }
    // Has to come before the first readNext, because the attributes belong to the start tag the
    // reader stands on.
    task->readXmlAttributes(reader);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == names::task)
            return;
        if (reader.isStartElement() && reader.name() == names::task) {
            m_parentTask = task;
            ++m_taskDepth;
            readTask(reader);
            --m_taskDepth;
            // A child with subtasks leaves itself as the parent. With C inside B inside A, the
            // pointer is at B once B has been read and goes back to A here.
            m_parentTask = task;
        }
    }
}

void ZriActivitySectionReader::readSchedulePropertySection(QXmlStreamReader& reader)
{
    progressMessage(tr("[%1] Reading 'propertySection' ...").arg(m_fileName));
    int count = 0;
    while (true) {
        reader.readNext();
        // Also true after a parse error. Without this test a section that lacks its end tag would
        // keep the loop running.
        if (reader.atEnd()) {
            qDebug("XML ERROR: %s", qPrintable(reader.errorString()));
            break;
        }
        if (reader.isEndElement() && reader.name() == names::propertySection)
            break;
        if (!reader.isStartElement() || reader.name() != names::property)
            continue;
        readScheduleProperty(reader);
        // Sets the progress at the 1st, 1001st, 2001st property and so on. The offset counts
        // characters and the size counts bytes, so with multi-byte characters the value lags a
        // little behind the true share.
        if (count % 1000 == 0 && m_fileSize > 0)
            progressValue(double(reader.characterOffset()) / double(m_fileSize));
        ++count;
    }
    progressMessage(tr("[%1] Reading 'propertySection'. Done.").arg(m_fileName));
}

void ZriActivitySectionReader::readScheduleProperty(QXmlStreamReader& reader)
{
    model::zriPropertyData record;
    // Values without an owner or a name belong to nothing and are passed over.
    if (!model::readPropertyElement(reader, m_idMapping, record) || record.objectId.isEmpty()
        || record.name.isEmpty()) {
        return;
    }
    taskModel()->getRepository()->setProperty(
        record.objectId, domainBim::createImportedProperty(record, model::DomainActivities));
}

// The values go straight into the project's own repository and not into the new model, so they
// stay even if the caller discards the model. Without a project the whole element is skipped,
// children included.
void ZriActivitySectionReader::readRepository(QXmlStreamReader& reader)
{
    if (!m_activityProject) {
        reader.skipCurrentElement();
        return;
    }
    int status = 0;
    model::readRepository(
        reader, model::DomainActivities, m_idMapping, *m_activityProject->getRepository(), status);
}

void ZriActivitySectionReader::readLinkSection(QXmlStreamReader& reader)
{
    // The tasks of the file join the activity project only with their model: their links wait
    // as pending links until the model is added and they are resolved.
    if (m_activityProject)
        domainActivities::readTaskLinks(reader, *m_activityProject, m_idMapping);
    else
        reader.skipCurrentElement();
}

} // namespace datamodelZri
