/*
 * Reads and writes the links of a link set as "relationSection" XML. Writing goes over the links
 * twice: the first pass numbers the identifiers in an IdIndexMapper, the second writes the links
 * as those numbers behind the table. Reading gathers the "eMap" elements as ElementMap values with
 * their identifiers translated, and applyElementMaps turns them into links once the end tag is
 * reached. That delay keeps the link set unchanged when a stream breaks off. Pairs that lack an
 * object pass through in both directions as unresolved links.
 */
#include <model/relationsections.h>

#include <model/element.h>

#include <basic/platform.h>

#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

namespace {

// Readers and writers share these names, so a changed name no longer matches files that were
// stored with the former one.
const QLatin1String relationSectionElement("relationSection");
const QLatin1String relationElement("relation");
const QLatin1String elementMapElement("eMap");
const QLatin1String nameAttribute("name");
const QLatin1String refIdAttribute("refID");
const QLatin1String createdAttribute("created");
const QLatin1String createdByAttribute("createdBy");
const QLatin1String updatedAttribute("updated");
const QLatin1String updatedByAttribute("updatedBy");
const QLatin1String defaultRelationName("default");

// One "eMap" as read, its identifiers already taken through the section's table.
struct ElementMap
{
    QString sourceId;
    QStringList targetIds;
    // The stamps stay text until they are applied: an empty one means that the attribute was
    // missing or empty, and applyElementMaps decides what takes its place.
    QString created;
    QString createdBy;
    QString updated;
    QString updatedBy;
};

bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.name() == name;
}

bool isEndOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isEndElement() && reader.name() == name;
}

// Reads the "eMap" the reader stands on; the reader ends on its end tag (or a failure).
ElementMap readElementMap(QXmlStreamReader& reader, const IdMapping& mapping)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    ElementMap map;
    // Taken before readElementText, which moves the reader off the start tag and away from its
    // attributes.
    const QXmlStreamAttributes attributes = reader.attributes();
    map.sourceId = mapId(mapping, attributes.value(refIdAttribute).toString());
    map.created = attributes.value(createdAttribute).toString();
    map.createdBy = attributes.value(createdByAttribute).toString();
    map.updated = attributes.value(updatedAttribute).toString();
    map.updatedBy = attributes.value(updatedByAttribute).toString();
    // SkipChildElements passes over nested elements instead of raising an error, and the call ends
    // on the end tag of the "eMap", from where collectRelation goes on.
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    // Any run of white space separates two targets, a line break too, and blanks at either end
    // give no empty target.
    for (const QString& part : text.split(blanks, Qt::SkipEmptyParts))
        map.targetIds.append(mapId(mapping, part));
    return map;
}

// Collects the "eMap" elements of the "relation" the reader stands on. False when the stream
// ends or breaks off before the end tag.
bool collectRelation(QXmlStreamReader& reader, const IdMapping& mapping, QVector<ElementMap>& maps)
{
    // atEnd() is also true after a parse error, so a short and a malformed stream both leave the
    // loop and give false. What was read until then stays in `maps`, and callers must not apply
    // it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, relationElement))
            return true;
        if (isStartOf(reader, elementMapElement))
            maps.append(readElementMap(reader, mapping));
    }
    return false;
}

void applyElementMaps(const QVector<ElementMap>& maps, ObjectToObjectSet& links,
    const ObjectToObjectSet::ObjectLookup& findSource,
    const ObjectToObjectSet::ObjectLookup& findTarget)
{
    // One time for the whole read, so that all records without a creation time get the same stamp.
    const QDateTime now = QDateTime::currentDateTime();
    const QString currentUser = basic::currentUserName();
    // Keep early exits out of the loop below, as finishTransaction() has to follow.
    links.startTransaction();
    for (const ElementMap& map : maps) {
        // An element without targets or without a source carries no links and no stamps.
        if (map.targetIds.isEmpty() || map.sourceId.isEmpty())
            continue;
        // A missing lookup function counts like an object that is not loaded: the source stays
        // null and every pair of this map becomes unresolved.
        IObject* source = findSource ? findSource(map.sourceId) : nullptr;
        const QString createdBy = map.createdBy.isEmpty() ? currentUser : map.createdBy;
        const QDateTime created
            = map.created.isEmpty() ? now : QDateTime::fromString(map.created, Qt::ISODate);
        for (const QString& targetId : map.targetIds) {
            // The target is looked up only when the source was found, because a link needs both.
            // An unresolved link takes just the two identifiers, so the creator and times of the
            // map are not kept with it.
            IObject* target = (source && findTarget) ? findTarget(targetId) : nullptr;
            if (target)
                links.addLink(source, target, createdBy, created);
            else
                links.addUnresolvedLink(map.sourceId, targetId);
        }
        // Asked for after the links are added, and under the same creator they were added with.
        // Without a record there is nothing that could carry the update stamps.
        LinkStamp* record = source ? links.getStamp(source, createdBy) : nullptr;
        if (!record)
            continue;
        if (!map.updated.isEmpty())
            record->setUpdated(QDateTime::fromString(map.updated, Qt::ISODate));
        if (!map.updatedBy.isEmpty())
            record->setUpdatedBy(map.updatedBy);
    }
    links.finishTransaction();
}

// Checks where the reader stands before a read: 0 on the element's start tag, else the status.
int startStatus(const QXmlStreamReader& reader, QLatin1String name)
{
    // The error is tested first, so that a stream which has already failed reports -1 and not -2.
    if (reader.hasError())
        return -1;
    return isStartOf(reader, name) ? 0 : -2;
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectLinkedIds(const IContainer* container, const ObjectToObjectSet& links,
    const QSet<QString>& ids, IdIndexMapper& mapper)
{
    // This ends the recursion: a child that is no container arrives as null from the dynamic_cast
    // below.
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        IObject* object = child->getObject();
        const LinkStamps* records = object ? links.getStamps(object) : nullptr;
        if (records && (ids.isEmpty() || ids.contains(object->getID()))) {
            // Called to give the identifier a number; the result is not needed here. The source
            // comes before its targets, which sets the order of the table.
            mapper.getIndex(object->getID());
            for (const LinkStamp* record : *records) {
                for (const QString& targetId : record->getSortedTargetIds())
                    mapper.getIndex(targetId);
            }
        }
        collectLinkedIds(dynamic_cast<const IContainer*>(child), links, ids, mapper);
    }
}

void writeRelationSection(QXmlStreamWriter& writer, const ObjectToObjectSet& links,
    const IContainer* root, const QSet<QString>& ids, int& status)
{
    IdIndexMapper mapper;
    // Every identifier has to be numbered before writeIdMapping() writes the table, since one
    // numbered later would be missing from it.
    collectLinkedIds(root, links, ids, mapper);
    const QMap<QString, QStringList> unresolved = links.getUnresolvedLinks();
    for (auto entry = unresolved.constBegin(); entry != unresolved.constEnd(); ++entry) {
        if (!ids.isEmpty() && !ids.contains(entry.key()))
            continue;
        mapper.getIndex(entry.key());
        for (const QString& targetId : entry.value())
            mapper.getIndex(targetId);
    }

    writer.writeStartElement(relationSectionElement);
    mapper.writeIdMapping(writer);
    writer.writeStartElement(relationElement);
    writer.writeAttribute(nameAttribute, defaultRelationName);
    QList<IObject*> sources;
    links.getStampedObjects(sources);
    // A stamped source that the walk from `root` did not reach is written all the same; its
    // identifier then stands where no number exists.
    for (IObject* source : qAsConst(sources)) {
        if (ids.isEmpty() || ids.contains(source->getID()))
            writeObjectLinks(writer, source, links, mapper);
    }
    // Invalid times and null strings make writeElementMap() leave out all four stamp attributes.
    for (auto entry = unresolved.constBegin(); entry != unresolved.constEnd(); ++entry) {
        if (ids.isEmpty() || ids.contains(entry.key()))
            writeElementMap(writer, entry.key(), entry.value(), mapper, QDateTime(), QString(),
                QDateTime(), QString());
    }
    writer.writeEndElement();
    writer.writeEndElement();
    if (writer.hasError())
        status = -1;
}

void writeObjectLinks(QXmlStreamWriter& writer, IObject* source, const ObjectToObjectSet& links,
    const IdIndexMapper& mapper)
{
    const LinkStamps* records = links.getStamps(source);
    if (!records)
        return;
    for (const LinkStamp* record : *records) {
        // Every record has a creator, also an empty one.
        QString createdBy = record->getCreatedBy();
        // To writeElementMap() a null creator means "leave the attribute out". A string of length
        // 0 that is not null has it written as empty text instead.
        if (createdBy.isNull())
            createdBy = QString(0, QChar());
        writeElementMap(writer, source->getID(), record->getSortedTargetIds(), mapper,
            record->getCreated(), createdBy, record->getUpdated(), record->getUpdatedBy());
    }
}

void writeElementMap(QXmlStreamWriter& writer, const QString& sourceId,
    const QStringList& targetIds, const IdIndexMapper& mapper, const QDateTime& created,
    const QString& createdBy, const QDateTime& updated, const QString& updatedBy)
{
    writer.writeStartElement(elementMapElement);
    writer.writeAttribute(refIdAttribute, mapper.indexText(sourceId));
    if (created.isValid())
        writer.writeAttribute(createdAttribute, created.toString(Qt::ISODate));
    if (!createdBy.isNull())
        writer.writeAttribute(createdByAttribute, createdBy);
    if (updated.isValid())
        writer.writeAttribute(updatedAttribute, updated.toString(Qt::ISODate));
    if (!updatedBy.isEmpty())
        writer.writeAttribute(updatedByAttribute, updatedBy);
    QStringList numbers;
    numbers.reserve(targetIds.size());
    for (const QString& targetId : targetIds)
        numbers.append(mapper.indexText(targetId));
    // A record without targets becomes an empty "eMap", which applyElementMaps skips on reading,
    // stamps included.
    if (!numbers.isEmpty())
        writer.writeCharacters(numbers.join(QLatin1Char(' ')));
    writer.writeEndElement();
}

void readRelationSection(QXmlStreamReader& reader, ObjectToObjectSet& links,
    const ObjectToObjectSet::ObjectLookup& findSource,
    const ObjectToObjectSet::ObjectLookup& findTarget, const IdMapping& mapping, int& status)
{
    status = startStatus(reader, relationSectionElement);
    if (status < 0)
        return;
    IdMapping own;
    // Filled by each "relation" of the section and applied in one go at the section's end tag.
    QVector<ElementMap> maps;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, relationSectionElement)) {
            applyElementMaps(maps, links, findSource, findTarget);
            status = 1;
            return;
        }
        if (reader.isStartElement() && reader.name() == idMappingElementName()) {
            int tableStatus = 0;
            readIdMapping(reader, own, tableStatus);
        } else if (isStartOf(reader, relationElement)) {
            // Identifiers are translated while they are read, so the section's table has to stand
            // before its relations, as writeRelationSection() puts it. The result can be ignored:
            // when the "relation" breaks off, the reader is at its end, the loop stops and the
            // status becomes -1.
            collectRelation(reader, sectionIdMapping(own, mapping), maps);
        }
    }
    status = -1;
}

void readRelation(QXmlStreamReader& reader, ObjectToObjectSet& links,
    const ObjectToObjectSet::ObjectLookup& findSource,
    const ObjectToObjectSet::ObjectLookup& findTarget, const IdMapping& mapping, int& status)
{
    status = startStatus(reader, relationElement);
    if (status < 0)
        return;
    QVector<ElementMap> maps;
    // Entries gathered before a break are dropped together with `maps`, so no partial relation
    // reaches the link set.
    if (!collectRelation(reader, mapping, maps)) {
        status = -1;
        return;
    }
    applyElementMaps(maps, links, findSource, findTarget);
    status = 1;
}

} // namespace model
