/*
 * Writes and reads the XML files that store links between objects: object to object for a project,
 * task to geometry object for a schedule. Writing first gathers the identifiers into an index,
 * then writes the header with that index, then the section whose entries refer to it, and last
 * closes the document. Reading walks the start elements, takes in the identifier mapping and
 * resolves each entry through it, so the mapping has to stand before the section in the file. Both
 * kinds share one entry reader and one record writer, and differ in element names and in how
 * objects are looked up.
 */
#include "zrimappings.h"

#include "datazri.h"
#include "zriactivitysectionreader.h"
#include "zrinames.h"
#include "zriwriter.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/objectlinks.h>
#include <model/project.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include <basicGui/promptservice.h>

#include <basic/platform.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

namespace datamodelZri {

namespace {

// An invalid time gives an empty text, which reads back as an invalid time. Fractions of a second
// are not written.
QString timeText(const QDateTime& time)
{
    return time.toString(Qt::ISODate);
}

// A stamp of an entry: the time of the text, the current time when it is empty or no time.
QDateTime stampTime(QStringView text)
{
    const QDateTime time = QDateTime::fromString(text.toString(), Qt::ISODate);
    return time.isValid() ? time : QDateTime::currentDateTime();
}

// Only the last suffix of the file name is replaced: "house.v2.xml" with ".objMap.xml" gives
// "house.v2.objMap.xml" in the same folder.
QString siblingPath(const QString& filePath, QLatin1String suffix)
{
    const QFileInfo info(filePath);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

// The stamps an entry of a mapping file carries beside its source.
struct EntryStamps
{
    // The texts are copied out of the attributes, so they stay usable after the stream has moved
    // on. The times are kept as written and parsed on use, because creation and update treat an
    // unreadable time differently.
    QString createdBy;
    QString created;
    QString updatedBy;
    QString updated;

    // The user names get the prefix in front when they are not empty.
    EntryStamps(const QXmlStreamAttributes& attributes, const QString& userPrefix)
        : createdBy(prefixed(attributes.value(names::createdBy), userPrefix))
        , created(attributes.value(names::created).toString())
        , updatedBy(prefixed(attributes.value(names::updatedBy), userPrefix))
        , updated(attributes.value(names::updated).toString())
    {
    }

    // An entry without a creator counts as made by the current user, whose name takes no prefix.
    // The result selects the record, so links and update stamps of one entry have to use this same
    // name.
    QString user() const { return createdBy.isEmpty() ? basic::currentUserName() : createdBy; }
    QDateTime time() const { return stampTime(created); }

    // Sets the update stamps of the user's record of the source. A record this entry made
    // gets them as written, empty ones included, so that it reads back as it was written; an
    // older record only takes the stamps the entry carries.
    void stampRecord(model::ObjectToObjectSet& links, model::IObject* source, bool isNew) const
    {
        // An entry whose targets were all passed over may have no record to stamp.
        model::LinkStamp* record = links.getStamp(source, user());
        if (!record)
            return;
        const QDateTime updatedTime = QDateTime::fromString(updated, Qt::ISODate);
        // For a new record an empty text sets an invalid time here, which timeText writes as empty
        // again. For an older record the invalid time is dropped, so that the stamp it has is not
        // wiped.
        if (updatedTime.isValid() || isNew)
            record->setUpdated(updatedTime);
        if (!updatedBy.isEmpty() || isNew)
            record->setUpdatedBy(updatedBy);
    }

    // An empty name stays empty instead of becoming the bare prefix; user() relies on that to fall
    // back to the current user.
    static QString prefixed(QStringRef name, const QString& userPrefix)
    {
        return name.isEmpty() ? QString() : userPrefix + name.toString();
    }
};

// Reads the entries of a mapping section, the stream on the section's start tag, up to its end
// tag: each links its source to the objects its text names, blanks between them, stamped with
// the entry's users (prefixed) and times. Sources and targets the lookups do not find are
// passed over; a blank entry ends the section.
void readLinkEntries(QXmlStreamReader& reader, QLatin1String entryName, const QString& userPrefix,
    const model::IdMapping& mapping, model::ObjectToObjectSet& links,
    const model::ObjectToObjectSet::ObjectLookup& findSource,
    const model::ObjectToObjectSet::ObjectLookup& findTarget)
{
    // Copied into a string, since name() refers to the current token and changes with the next
    // one.
    const QString sectionName = reader.name().toString();
    // A damaged document also ends this loop, as atEnd() is true after an error. Reporting it is
    // left to whoever drives the stream.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == sectionName)
            return;
        if (!reader.isStartElement() || reader.name() != entryName)
            continue;
        // Taken before the stream moves on to the entry's text, where the reader no longer offers
        // the attributes of the start tag.
        const QXmlStreamAttributes attributes = reader.attributes();
        model::IObject* source
            = findSource(model::mapId(mapping, attributes.value(names::refId).toString()));
        // The text and end tag of the entry are left in the stream; the loop passes over them as
        // neither a start tag nor the end of the section.
        if (!source)
            continue;
        const EntryStamps stamps(attributes, userPrefix);
        const QString user = stamps.user();
        // Asked before links are added, because afterwards the user's record would exist in either
        // case and stampRecord could not tell a new one from an old one.
        const bool isNew = !links.getStamp(source, user);
        reader.readNext();
        // An entry with no text at all is followed directly by its end tag, so it gets no links
        // but may still stamp an existing record.
        if (reader.isCharacters()) {
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            const QStringList parts = reader.text().toString().split(blanks, Qt::SkipEmptyParts);
            // Reached by a text made of blanks alone. The remaining entries of the section are
            // then not read.
            if (parts.isEmpty())
                return;
            // Worked out once for the entry, so that its links share one time even when the
            // current time stands in for a missing stamp.
            const QDateTime time = stamps.time();
            for (const QString& part : parts) {
                // Each part is an index of the file, such as "3" and "7" from the text "3 7", and
                // is turned into the real identifier before the lookup. One unknown target does
                // not keep the others from being linked.
                if (model::IObject* target = findTarget(model::mapId(mapping, part)))
                    links.addLink(source, target, user, time);
            }
        }
        // Has to follow the links, since adding them can be what creates the record.
        stamps.stampRecord(links, source, isNew);
    }
}

} // namespace

QString objectMappingFilePath(const QString& projectFilePath)
{
    return siblingPath(projectFilePath, names::objectMappingSuffix);
}

QString activityMappingFilePath(const QString& scheduleFilePath)
{
    return siblingPath(scheduleFilePath, names::activityMappingSuffix);
}

bool readXmlDocument(QIODevice& device, qint64 size, const basic::IProgressDelegate& progress,
    const std::function<void(QXmlStreamReader&)>& readElement,
    const std::function<void(const QXmlStreamReader&)>& failed)
{
    // The added 1 keeps the step above zero for small files. A size of 50000 gives 1 + 5 = 6, so
    // progress is set at start elements whose offset divides by 6; below 10000 the step is 1 and
    // each start element seen here counts.
    const qint64 step = 1 + size / 10000;
    QXmlStreamReader reader(&device);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const qint64 offset = reader.characterOffset();
        // A size of 0 or less would make the fraction meaningless, so only the final 1.0 is then
        // reported. The offset counts characters and the size bytes, which makes the fraction an
        // approximation.
        if (size > 0 && offset % step == 0)
            progress.progressValue(double(offset) / double(size));
        // The callback may read further, up to the end of a whole section; the loop goes on from
        // wherever it leaves the stream.
        readElement(reader);
    }
    progress.progressValue(1.0);
    // The loop ends both at the end of the document and at an error, so only this test tells the
    // two apart.
    if (!reader.hasError())
        return true;
    failed(reader);
    return false;
}

void showXmlParseError(const QXmlStreamReader& reader, const QString& fileName)
{
    // A file of the project that the opening's reader found damaged is named to the user with
    // the other damaged files.
    if (model::isUnreadFile(fileName))
        return;
    // The file name is filled into a text of its own, so a percent sign in it is not taken for one
    // of the placeholders of the error line.
    basicGui::critical(nullptr, QCoreApplication::translate("DataZri", "XML parse error"),
        QCoreApplication::translate("DataZri", "Error: %1, line: %2, column: %3")
                .arg(reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
            + QLatin1Char('\n') + QCoreApplication::translate("DataZri", "File: %1").arg(fileName));
}

// --- Writing ---------------------------------------------------------------------------------

void ZriWriter::writeMappingStart(QXmlStreamWriter& writer, QLatin1String sectionName)
{
    // The identifiers must have been gathered before this call, as the index is written here ahead
    // of the section. The root element stays open for the section that follows and is closed by
    // finishMappingDocument.
    writer.writeStartDocument();
    writer.writeStartElement(names::objects);
    // The namespace declaration keeps the document readable: an empty one, or none at all for
    // the prefixed schema attribute, is not well-formed XML.
    writer.writeAttribute(names::xmlnsXsi, names::xsiNamespace);
    writer.writeAttribute(names::schemaLocation, names::schemaFile);
    for (const QLatin1String name :
        {names::projectId, names::createdBy, names::sourceApp, names::sourceFormat}) {
        writer.writeAttribute(name, QString());
    }
    writer.writeAttribute(names::created, timeText(QDateTime::currentDateTime()));
    writer.writeAttribute(names::zriVersion, QString());
    writer.writeAttribute(names::sourceFileName, QString());

    writer.writeStartElement(names::content);
    writer.writeAttribute(names::version, names::contentVersion);
    // The name attribute still goes into this empty element, because the writer completes the tag
    // only with the next element or end. The writeEndElement after it therefore closes the content
    // element, not the section.
    writer.writeEmptyElement(names::section);
    writer.writeAttribute(names::name, sectionName);
    writer.writeEndElement();
    writeIdMapping(writer);
}

bool ZriWriter::finishMappingDocument(QXmlStreamWriter& writer)
{
    // Closes the root element that writeMappingStart left open.
    writer.writeEndElement();
    writer.writeEndDocument();
    progressMessage(tr("Ok."));
    // Takes back the progress that writeObjectMappings or writeActivityMappings set at its start.
    popProgress();
    // The writer remembers a failed write to its device, so one question at the end covers the
    // whole document.
    return !writer.hasError();
}

bool ZriWriter::writeObjectMappings(
    model::IProject* project, QXmlStreamWriter& writer, basic::IProgress* progress)
{
    // The order of the calls matters: the index has to be complete before the start of the
    // document writes it, and the section then refers to its entries. Without a project or link
    // set the empty set stands in, and the result is a complete document with a section that has
    // no entries.
    setProgress(progress);
    model::ObjectToObjectSet empty;
    const model::ObjectToObjectSet& links
        = project && project->getLinkSet() ? *project->getLinkSet() : empty;
    setupObjectIdMapping(links);
    writeMappingStart(writer, names::objectMappingSection);
    writeObjectMappingSection(links, writer);
    return finishMappingDocument(writer);
}

bool ZriWriter::writeActivityMappings(domainActivities::TaskModel* taskModel,
    model::IProject* activityProject, QXmlStreamWriter& writer, basic::IProgress* progress)
{
    // Runs the same sequence as writeObjectMappings, but the identifiers come from the task tree
    // and the links from the activity project. A missing project gives a section without entries.
    setProgress(progress);
    model::ObjectToObjectSet empty;
    const model::ObjectToObjectSet& links
        = activityProject && activityProject->getLinkSet() ? *activityProject->getLinkSet() : empty;
    setupActivityIdMapping(taskModel, links);
    writeMappingStart(writer, names::activityMappingSection);
    writeActivityMappingSection(taskModel, links, writer);
    return finishMappingDocument(writer);
}

void ZriWriter::setupObjectIdMapping(const model::ObjectToObjectSet& links)
{
    // Drops the index of an earlier document, so that its identifiers do not turn up in this one.
    clear();
    QList<model::IObject*> sources;
    links.getStampedObjects(sources);
    QSet<model::IObject*> linked;
    for (model::IObject* source : qAsConst(sources)) {
        // A source whose records lost every linked object writes no entry.
        if (links.countLinkedObjects(source) == 0)
            continue;
        // Called for its effect of entering the identifier; the index it gives is fetched again
        // when the entry is written. Sources are entered first, linked objects after all of them.
        getIndex(source->getID());
        links.getLinkedObjects(source, linked);
    }
    // A QSet has no dependable order, so the objects are sorted to give the same links the same
    // index each time.
    for (const model::IObject* object : model::sortedById(linked))
        getIndex(object->getID());
}

void ZriWriter::setupActivityIdMapping(
    domainActivities::TaskModel* taskModel, const model::ObjectToObjectSet& links)
{
    progressMessage(tr("Setting up ID mapping ..."));
    // Comes before the test for a root task, so that a model without one leaves an empty index
    // rather than the previous one.
    clear();
    if (!taskModel || !taskModel->getRootTask()) {
        qDebug() << "no root task";
        return;
    }
    mapTaskIds(taskModel->getRootTask(), links);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::mapTaskIds(domainActivities::Task* task, const model::ObjectToObjectSet& links)
{
    // Enters the task, then its linked objects, then each child in the same way. With a root R
    // linked to b and a, and a child C linked to a, the identifiers are entered in the order R, a,
    // b, C, a.
    getIndex(task->getID());
    QSet<model::IObject*> linked;
    links.getLinkedObjects(task, linked);
    for (const model::IObject* object : model::sortedById(linked))
        getIndex(object->getID());
    for (domainActivities::Task* child : task->getChildTasks())
        mapTaskIds(child, links);
}

void ZriWriter::writeObjectMappingSection(
    const model::ObjectToObjectSet& links, QXmlStreamWriter& writer)
{
    writer.writeStartElement(names::objectMappingSection);
    writer.writeAttribute(names::version, names::mappingSectionVersion);
    // These are the sources setupObjectIdMapping starts from. It leaves out those without linked
    // objects, and here writeLinkRecords drops their records, so the two conditions have to stay
    // in step for each written reference to have its index.
    QList<model::IObject*> sources;
    links.getStampedObjects(sources);
    for (model::IObject* source : qAsConst(sources))
        writeLinkRecords(source, links, names::objectMap, writer);
    writer.writeEndElement();
}

void ZriWriter::writeActivityMappingSection(domainActivities::TaskModel* taskModel,
    const model::ObjectToObjectSet& links, QXmlStreamWriter& writer)
{
    writer.writeStartElement(names::activityMappingSection);
    writer.writeAttribute(names::version, names::mappingSectionVersion);
    // Tasks are taken from the repository in its order, not by walking the tree as mapTaskIds
    // does. The repository can hold other elements too, hence the cast in the loop.
    const QList<model::Element*> objects
        = taskModel ? taskModel->getRepository()->getObjects() : QList<model::Element*>();
    for (model::Element* object : objects) {
        if (dynamic_cast<domainActivities::Task*>(object))
            writeLinkRecords(object, links, names::taskMap, writer);
    }
    writer.writeEndElement();
}

void ZriWriter::writeLinkRecords(model::IObject* source, const model::ObjectToObjectSet& links,
    QLatin1String elementName, QXmlStreamWriter& writer)
{
    // A source can have several records, and each one with targets becomes an element of its own.
    // The reader tells them apart by the creating user.
    const model::LinkStamps* records = links.getStamps(source);
    if (!records)
        return;
    for (const model::LinkStamp* record : *records) {
        if (record->hasTargets())
            writeLinkRecord(*record, elementName, writer);
    }
}

void ZriWriter::writeObjectMap(const model::LinkStamp& record, QXmlStreamWriter& writer)
{
    // Unlike writeLinkRecords this does not ask for targets, so a record without them is written
    // with an empty text.
    writeLinkRecord(record, names::objectMap, writer);
}

void ZriWriter::writeTaskMap(const model::LinkStamp& record, QXmlStreamWriter& writer)
{
    // The counterpart of writeObjectMap for tasks, likewise without a test for targets.
    writeLinkRecord(record, names::taskMap, writer);
}

void ZriWriter::writeLinkRecord(
    const model::LinkStamp& record, QLatin1String elementName, QXmlStreamWriter& writer)
{
    writer.writeStartElement(elementName);
    // The index stands in place of the identifier, and the reader turns it back through the
    // mapping at the head of the file.
    writer.writeAttribute(names::refId, indexText(record.getSource()->getID()));
    writer.writeAttribute(names::created, timeText(record.getCreated()));
    writer.writeAttribute(names::createdBy, record.getCreatedBy());
    writer.writeAttribute(names::updated, timeText(record.getUpdated()));
    writer.writeAttribute(names::updatedBy, record.getUpdatedBy());
    // Targets indexed 4 and 9 become the text "4 9", which readLinkEntries splits at the blank.
    // Sorted identifiers keep the text the same for the same links.
    QStringList references;
    for (const QString& id : record.getSortedTargetIds())
        references << indexText(id);
    writer.writeCharacters(references.join(QLatin1Char(' ')));
    writer.writeEndElement();
}

basic::ErrorCode ZriWriter::writeMappingFile(
    const QString& fileName, const std::function<bool(QXmlStreamWriter&)>& write)
{
    // The outcome is returned and also kept in m_result: code 1 with no text for success, -1 with
    // a message for failure. When the file does not open, the write function is not called at all.
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_result = basic::ErrorCode(
            -1, tr("Could not open file [%1] for writing: %2").arg(fileName, file.errorString()));
        return m_result;
    }
    QXmlStreamWriter writer(&file);
    // The indentation puts blank text between the elements; readLinkEntries passes over it because
    // it looks only at start and end tags there.
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // The file is committed only after the document was written without error. If either step
    // fails, the writing is cancelled.
    if (!write(writer) || !file.commitWhole()) {
        file.cancelWriting();
        m_result = basic::ErrorCode(
            -1, tr("Could not write file [%1]: %2").arg(fileName, file.errorString()));
        return m_result;
    }
    m_result = basic::ErrorCode(1, QString());
    return m_result;
}

basic::ErrorCode ZriWriter::writeObjectMappingFile(
    model::IProject* project, const QString& fileName, basic::IProgress* progress)
{
    // Capturing by reference is enough, since writeMappingFile runs the function before it
    // returns.
    return writeMappingFile(fileName,
        [&](QXmlStreamWriter& writer) { return writeObjectMappings(project, writer, progress); });
}

basic::ErrorCode ZriWriter::writeActivityMappingFile(domainActivities::TaskModel* taskModel,
    model::IProject* activityProject, const QString& fileName, basic::IProgress* progress)
{
    return writeMappingFile(fileName, [&](QXmlStreamWriter& writer) {
        return writeActivityMappings(taskModel, activityProject, writer, progress);
    });
}

// --- Reading object mappings -----------------------------------------------------------------

bool DataZri::importObjectMappingFile(const QString& fileName, basic::IProgress* progress)
{
    // Each way out below has to call popProgress once to match this call, the early returns
    // included.
    setProgress(progress);
    progressMessage(tr("Import mapping file ..."));
    QFile file(fileName);
    if (!file.exists()) {
        progressError(tr("File [%1] does not exist.").arg(fileName));
        popProgress();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        progressError(tr("Could not open file [%1] for reading.").arg(fileName));
        popProgress();
        return false;
    }
    // Set only once the file is open, so a failed attempt leaves the previous path and size in
    // place.
    m_filePath = fileName;
    m_fileSize = file.size();
    const bool readToEnd = readXmlDocument(
        file, m_fileSize, *this,
        [this](QXmlStreamReader& reader) {
            // Each branch reads its own element. Entries are resolved while they are read, so a
            // mapping that came after the section would be too late for them. Links made before a
            // parse error stay in place although the import then returns false.
            if (reader.name() == names::idMapping)
                readIdMappingElement(reader);
            else if (reader.name() == names::objectMappingSection)
                readObjectMappingSection(reader);
        },
        [&fileName](const QXmlStreamReader& reader) { showXmlParseError(reader, fileName); });
    popProgress();
    return readToEnd;
}

void DataZri::readObjectMappingSection(QXmlStreamReader& reader)
{
    model::ObjectToObjectSet* links = project() ? project()->getLinkSet() : nullptr;
    if (!links) {
        // Moves the stream past the whole section, so that its entries are not handed out as
        // elements of their own.
        reader.skipCurrentElement();
        return;
    }
    // One lookup serves both sides, as source and target are objects of the same project. It is
    // wrapped to give the interface type readLinkEntries works with. User names are taken over
    // without a prefix.
    const auto find = [this](const QString& id) -> model::IObject* { return findObject(id); };
    readLinkEntries(reader, names::objectMap, QString(), idMapping(), *links, find, find);
}

// --- Reading activity mappings ---------------------------------------------------------------

bool ZriActivitySectionReader::importMappingFile(const QString& fileName, const QString& userPrefix,
    domainActivities::TaskModel* taskModel, domainGeometry3D::Project* geometryProject,
    domainActivities::ActivityProject* activityProject, basic::IProgress* progress)
{
    // Kept in members because readActivityMappingSection is reached through the callback below and
    // needs the models for its lookups.
    m_mappedModel = taskModel;
    m_geometryProject = geometryProject;
    m_activityProject = activityProject;
    // Taken outside the callback, where Q_FUNC_INFO would name the lambda instead of this method.
    const char* const operation = Q_FUNC_INFO;
    setProgress(progress);
    readFile(
        fileName, tr("Importing mapping file [%1] ...").arg(fileName),
        [this, &userPrefix](QXmlStreamReader& reader) {
            if (reader.name() == names::content)
                readContent(reader);
            else if (reader.name() == names::idMapping)
                readIdMappingElement(reader);
            else if (reader.name() == names::activityMappingSection)
                readActivityMappingSection(reader, userPrefix);
        },
        [operation](const QXmlStreamReader& reader) {
            // A parse error goes to the debug output only, without the message box that
            // importObjectMappingFile shows; the caller learns of it through the returned value.
            qDebug("<%s> *** XML PARSE ERROR *** %s, line %d, column %d", operation,
                qPrintable(reader.errorString()), int(reader.lineNumber()),
                int(reader.columnNumber()));
        });
    popProgress();
    return m_readToEnd;
}

void ZriActivitySectionReader::readActivityMappingSection(
    QXmlStreamReader& reader, const QString& userPrefix)
{
    model::ObjectToObjectSet* links = m_activityProject ? m_activityProject->getLinkSet() : nullptr;
    if (!links) {
        reader.skipCurrentElement();
        return;
    }
    const auto findTask = [this](const QString& id) -> model::IObject* {
        // The cast gives null both for an unknown identifier and for an element that is no task,
        // so either way the entry is passed over.
        return m_mappedModel
            ? dynamic_cast<domainActivities::Task*>(m_mappedModel->getRepository()->getObject(id))
            : nullptr;
    };
    const auto findObject = [this](const QString& id) -> model::IObject* {
        model::Element* object
            = m_geometryProject ? m_geometryProject->findObject(id, nullptr) : nullptr;
        // Only geometry elements may be linked to tasks. An element of another kind is logged and
        // refused, while an unknown identifier gives null without a message.
        if (object && !dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object)) {
            qDebug("ZriActivitySectionReader::readActivityMappingSection() : did not find object "
                   "[%s]",
                qPrintable(id));
            return nullptr;
        }
        return object;
    };
    // Brackets the whole section. readLinkEntries returns here also when a blank entry or a
    // damaged stream ends it early, so the transaction is finished in those cases too.
    links->startTransaction();
    readLinkEntries(reader, names::taskMap, userPrefix, m_idMapping, *links, findTask, findObject);
    links->finishTransaction();
}

} // namespace datamodelZri
