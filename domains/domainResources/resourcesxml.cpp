/*
 * Writes a resource tree as nested elements and reads it back. Writing recurses from an item
 * through its children, replaces identifiers by the mapper's numbers and collects the written
 * items in the caller's set. Reading keeps the open sections in a list instead of recursing, and a
 * section is the parent of what follows until its end tag. A new object gets its identifier
 * through the mapping first and is then added to the model's repository. Both directions share the
 * attribute names below, so changing one also changes which files can be read.
 */
#include "resourcesxml.h"

#include "resourceitems.h"
#include "resourcesmodel.h"

#include <basic/openelements.h>
#include <basic/serializable.h>
#include <model/fileobjectids.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <basic/filenumbers.h>

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainResources {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;

const QString sectionElement = QStringLiteral("section");
const QString instanceElement = QStringLiteral("instance");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString prefixAttribute = QStringLiteral("pre");
const QString commentAttribute = QStringLiteral("cmt");
const QString latitudeAttribute = QStringLiteral("GpsLat");
const QString longitudeAttribute = QStringLiteral("GpsLon");
const QString altitudeAttribute = QStringLiteral("GpsAlt");
const QString refXAttribute = QStringLiteral("mrefX");
const QString refYAttribute = QStringLiteral("mrefY");
const QString refZAttribute = QStringLiteral("mrefZ");
const QString dateAttribute = QStringLiteral("Date");
// Marks the identifier of a model's root section; openSection looks for it after mapping, not in
// the text of the file.
const QString rootSuffix = QStringLiteral("-oh");

// Gives a decimal point and no exponent whatever the user's locale, so 0.5 with 6 decimals becomes
// 0.500000.
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A number in the file's own form; a missing or unreadable one is 0.
double numberAttribute(const QXmlStreamReader& reader, const QString& name)
{
    return basic::plainLocaleNumber(QLocale::c(), reader.attributes().value(name));
}

// Adds to the element just started, so it has to run before a child element is written: the stream
// writer takes attributes only right after the start tag.
void writeLocation(QXmlStreamWriter& writer, const model::LocationMetaData& location)
{
    const basic::GeoLocation& position = location.getGeoLocation();
    if (position.isValid()) {
        writer.writeAttribute(latitudeAttribute, fixed(position.latitude, 12));
        writer.writeAttribute(longitudeAttribute, fixed(position.longitude, 12));
        // The altitude goes out only with a valid position and only when one is set, so that
        // reading can tell a missing height from height 0.
        if (position.hasAltitude)
            writer.writeAttribute(altitudeAttribute, fixed(position.altitude, 6));
    }
    if (location.hasModelRefPoint()) {
        const geometry3D::Point& point = location.getModelRefPoint();
        writer.writeAttribute(refXAttribute, fixed(point.x, 6));
        writer.writeAttribute(refYAttribute, fixed(point.y, 6));
        writer.writeAttribute(refZAttribute, fixed(point.z, 6));
    }
    if (!location.getReferenceDate().isNull())
        writer.writeAttribute(dateAttribute, location.getReferenceDate().toString(Qt::ISODate));
}

void readLocation(const QXmlStreamReader& reader, model::LocationMetaData& location)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    basic::GeoLocation position;
    if (attributes.hasAttribute(latitudeAttribute))
        position.latitude = numberAttribute(reader, latitudeAttribute);
    if (attributes.hasAttribute(longitudeAttribute))
        position.longitude = numberAttribute(reader, longitudeAttribute);
    if (attributes.hasAttribute(altitudeAttribute)) {
        position.altitude = numberAttribute(reader, altitudeAttribute);
        position.hasAltitude = true;
    }
    // A coordinate without an attribute keeps the value of a fresh GeoLocation, and the position
    // is set in either case, replacing what the location held.
    location.setGeoLocation(position);
    // One of the three attributes is enough to set the point, and the others count as 0: mrefX of
    // 5 alone gives (5, 0, 0).
    if (attributes.hasAttribute(refXAttribute) || attributes.hasAttribute(refYAttribute)
        || attributes.hasAttribute(refZAttribute)) {
        location.setModelRefPoint(geometry3D::Point(numberAttribute(reader, refXAttribute),
            numberAttribute(reader, refYAttribute), numberAttribute(reader, refZAttribute)));
    }
    const QString date = attributeText(reader, dateAttribute);
    if (!date.isEmpty())
        location.setReferenceDate(QDateTime::fromString(date, Qt::ISODate));
}

// The name is left out because the callers have already set it, through the constructor or, for
// the root, on the model.
void readTexts(const QXmlStreamReader& reader, ResourceItem* item)
{
    item->setComment(attributeText(reader, commentAttribute));
    item->setPrefix(attributeText(reader, prefixAttribute));
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeResourcesXml(QXmlStreamWriter& writer, const QString& elementName,
    const ResourceItem* item, const model::IdIndexMapper& mapper,
    QSet<const model::IObject*>& written)
{
    writer.writeStartElement(elementName);
    writer.writeAttribute(idAttribute, mapper.indexText(item->getID()));
    // Free texts lose the characters that XML cannot carry, so that the file stays readable.
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(item->getName()));
    writer.writeAttribute(prefixAttribute, basic::xmlSafeText(item->getPrefix()));
    if (!item->getComment().isEmpty())
        writer.writeAttribute(commentAttribute, basic::xmlSafeText(item->getComment()));
    written.insert(item);
    // The location belongs to the start tag and therefore comes before the children.
    if (const auto* instance = dynamic_cast<const ResourceInstance*>(item))
        writeLocation(writer, instance->getLocation());
    if (const auto* type = dynamic_cast<const ResourceType*>(item)) {
        for (int i = 0; i < type->childCount(); ++i) {
            model::IObject* child = type->getChildObject(i);
            // The child's kind picks the element name. A child of neither kind enters neither the
            // file nor the written set.
            if (const auto* childType = dynamic_cast<const ResourceType*>(child))
                writeResourcesXml(writer, sectionElement, childType, mapper, written);
            else if (const auto* childInstance = dynamic_cast<const ResourceInstance*>(child))
                writeResourcesXml(writer, instanceElement, childInstance, mapper, written);
        }
    }
    writer.writeEndElement();
}

namespace {

// The type of the section whose start tag the reader stands on, with its texts.
ResourceType* openSection(QXmlStreamReader& reader, ResourcesModel* model, ResourceType* parent,
    model::IdMapping& mapping)
{
    const QString writtenId = attributeText(reader, idAttribute);
    const QString name = attributeText(reader, nameAttribute);
    ResourceType* target = nullptr;
    // Both tests are needed: only a section read directly into the root type can stand for it, and
    // the suffix shows only in the mapped identifier, since the file holds the mapper's number.
    // The root type is then reused, with nothing created or registered, and the section's name
    // goes to the model.
    if (parent == model->getRootType() && model::mapId(mapping, writtenId).endsWith(rootSuffix)) {
        target = parent;
        model->setName(name);
    } else {
        // The identifier is settled before the type is built, because the constructor needs it;
        // registration follows.
        target = new ResourceType(
            parent, model::takeObjectId(mapping, writtenId, model->getRepository()), name);
        model::addFileObject(*model->getRepository(), target);
    }
    readTexts(reader, target);
    return target;
}

} // namespace

void readResourceSections(QXmlStreamReader& reader, ResourcesModel* model, ResourceType* parent,
    model::IdMapping& mapping)
{
    // The first section is opened before the loop, whose first step already reads past its start
    // tag.
    basic::OpenElements<ResourceType*> open(openSection(reader, model, parent, mapping));
    // Ends on the end tag of the outermost section, or earlier when the text runs out or breaks.
    while (!open.isEmpty() && !reader.atEnd()) {
        reader.readNext();
        // Only sections are opened and closed here. An instance needs no entry, because
        // readResourcesXml consumes it up to its own end tag.
        if (isEndOf(reader, sectionElement))
            open.close();
        else if (isStartOf(reader, sectionElement))
            open.open(openSection(reader, model, open.parent(), mapping));
        else if (isStartOf(reader, instanceElement))
            readResourcesXml(reader, model, open.innermost(), mapping);
    }
}

void readResourcesXml(QXmlStreamReader& reader, ResourcesModel* model, ResourceType* parent,
    model::IdMapping& mapping)
{
    auto* instance = new ResourceInstance(parent,
        model::takeObjectId(mapping, attributeText(reader, idAttribute), model->getRepository()),
        attributeText(reader, nameAttribute));
    readTexts(reader, instance);
    readLocation(reader, instance->location());
    model::addFileObject(*model->getRepository(), instance);
    // Comes last, since the attributes are gone once the reader moves on. It leaves the reader on
    // the instance's end tag, so the calling loop cannot mistake something nested in the instance
    // for a section or an instance of its own.
    reader.skipCurrentElement();
}

} // namespace domainResources
