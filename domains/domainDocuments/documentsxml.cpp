/*
 * Writes the tree of document containers and documents as XML and reads it back into a documents
 * model. Writing recurses through the containers, while reading keeps its own stack of open
 * containers, so that deep nesting in a file does not deepen the call stack. Each element gives
 * its common data as attributes and the rest in a nested metadata element, which is read later and
 * so replaces the position, creation time and creator taken from the attributes. The reading
 * functions rely on the stream's position: a start element's attributes are taken before the
 * reader moves on, and each function stops on the end element of what it read. Coordinates out of
 * range are left out, and the number of elements affected is passed up to the caller.
 */
#include "documentsxml.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"
#include "sharepoint.h"
#include "webservice.h"

#include <model/globalproject.h>

#include <geometry/sitelimits.h>

#include <basic/openelements.h>
#include <basic/serializable.h>
#include <basic/unitcatalog.h>
#include <model/fileobjectids.h>
#include <model/locationmetadata.h>
#include <model/propertytype.h>
#include <model/xmlreading.h>

#include <QDebug>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainDocuments {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;

// Writer and reader share these names, so changing one makes files written before unreadable to
// the new code.
const QString containerElement = QStringLiteral("container");
const QString documentElement = QStringLiteral("element");
const QString locMetaDataElement = QStringLiteral("locMetaData");
const QString elementSectionElement = QStringLiteral("elementSection");

// Fixed notation keeps exponents out of the file, and QString::number writes a decimal point
// whatever the locale: 12.5 with 6 decimals becomes "12.500000".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// An invalid time becomes an empty text, which readDate turns back into an invalid time. The
// format holds whole seconds, so milliseconds are lost on the way through the file.
QString dateText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QDateTime readDate(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

// The numbers of the named attributes, a missing or malformed one reading as 0: false when one
// of them is "nan", endless or beyond any real site.
template <int N>
bool readSiteNumbers(
    const QXmlStreamAttributes& attributes, const char* const (&names)[N], double (&values)[N])
{
    // Stops at the first number refused, when earlier values may already be overwritten; callers
    // use the values only after a true result. Names and values pair by index, and the shared N
    // makes the compiler reject arrays of different lengths.
    for (int i = 0; i < N; ++i) {
        if (!geometry3D::readOptionalSiteNumber(
                attributes.value(QLatin1String(names[i])), values[i]))
            return false;
    }
    return true;
}

// The position of the attributes latitude, longitude and, when given, altitude: false, and the
// location as it was, when one of them is "nan", endless or beyond any real site.
bool readGeoLocation(const QXmlStreamAttributes& attributes, const char* latitude,
    const char* longitude, const char* altitude, basic::GeoLocation& location)
{
    // The numbers are gathered in local values first, so that a refused one leaves the caller's
    // location untouched.
    const char* const names[3] = {latitude, longitude, altitude};
    double values[3] = {0.0, 0.0, 0.0};
    if (!readSiteNumbers(attributes, names, values))
        return false;
    location = basic::GeoLocation(values[0], values[1]);
    // The presence of the attribute decides, not its value, so an altitude of 0 stays distinct
    // from no altitude.
    if (attributes.hasAttribute(QLatin1String(altitude))) {
        location.altitude = values[2];
        location.hasAltitude = true;
    }
    return true;
}

// "ID", "name", then the locations and the comment in the element's order.
void writeCommonStart(QXmlStreamWriter& writer, const DocumentsBaseElement* element,
    const model::IdIndexMapper& mapper, bool commentBeforeRemote)
{
    // Must directly follow writeStartElement, since the stream writer takes attributes only before
    // any content. The flag changes just the order in the text: containers have "cmt" before
    // "remoteurl", documents after it. The reader finds attributes by name and accepts both.
    writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(element->getID()));
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(element->getName()));
    const QString url = element->getUrl().toString();
    const QString remoteUrl = element->getRemoteUrl().toString();
    if (!url.isEmpty())
        writer.writeAttribute(QStringLiteral("url"), url);
    if (commentBeforeRemote && !element->getComment().isEmpty())
        writer.writeAttribute(QStringLiteral("cmt"), basic::xmlSafeText(element->getComment()));
    if (!remoteUrl.isEmpty())
        writer.writeAttribute(QStringLiteral("remoteurl"), remoteUrl);
    if (!commentBeforeRemote && !element->getComment().isEmpty())
        writer.writeAttribute(QStringLiteral("cmt"), basic::xmlSafeText(element->getComment()));
}

// The position and creation time that the element's attributes repeat from its metadata.
void writePositionAndDate(
    QXmlStreamWriter& writer, const model::LocationMetaData& metaData, int decimals)
{
    // The parameter sets the decimals of latitude and longitude; the altitude has 6 in either
    // case. A location that is not valid writes none of the three attributes.
    const basic::GeoLocation& location = metaData.getGeoLocation();
    if (location.isValid()) {
        writer.writeAttribute(QStringLiteral("GpsLat"), fixed(location.latitude, decimals));
        writer.writeAttribute(QStringLiteral("GpsLon"), fixed(location.longitude, decimals));
        if (location.hasAltitude)
            writer.writeAttribute(QStringLiteral("GpsAlt"), fixed(location.altitude, 6));
    }
    if (!metaData.getCreated().isNull())
        writer.writeAttribute(QStringLiteral("Date"), dateText(metaData.getCreated()));
}

// Locations, comment and creator that the attributes give, each when not empty.
void applyCommon(QXmlStreamReader& reader, DocumentsBaseElement* element)
{
    // The reader must still stand on the element's start. An absent or empty attribute leaves the
    // element's value as it is. The creator set here lasts only until a metadata element follows,
    // which sets its own "createdBy" even when that is empty.
    const QString url = attributeText(reader, QStringLiteral("url"));
    const QString remoteUrl = attributeText(reader, QStringLiteral("remoteurl"));
    const QString comment = attributeText(reader, QStringLiteral("cmt"));
    const QString creator = attributeText(reader, QStringLiteral("CreatedBy"));
    if (!url.isEmpty())
        element->setUrl(QUrl(url, QUrl::TolerantMode));
    if (!remoteUrl.isEmpty())
        element->setRemoteUrl(QUrl(remoteUrl, QUrl::TolerantMode));
    if (!comment.isEmpty())
        element->setComment(comment);
    if (!creator.isEmpty())
        element->getLocationMetaData().setCreatedBy(creator);
}

// The identifier of an element the model does not hold yet, however often the file repeats it.
QString elementId(
    const QXmlStreamReader& reader, const DocumentModel* model, const model::IdMapping& mapping)
{
    // Uniqueness is judged against the model's repository, so an element has to be registered
    // before the identifier of the next one is asked for. The callers keep to this by registering
    // each element before they read its content.
    return model::uniqueObjectId(
        *model->getRepository(), model::mappedAttribute(reader, QStringLiteral("ID"), mapping));
}

// One document; a document whose location lies beyond any real site is kept without it and
// counted in beyondSite.
void readDocument(QXmlStreamReader& reader, model::IContainer* parent, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping, int& beyondSite)
{
    auto* document = new Document(
        parent, elementId(reader, model, mapping), attributeText(reader, QStringLiteral("name")));
    model::LocationMetaData& metaData = document->getLocationMetaData();
    basic::GeoLocation location;
    // When the position is refused, the location is still the default one, and that is what the
    // metadata receives.
    bool within = readGeoLocation(reader.attributes(), "GpsLat", "GpsLon", "GpsAlt", location);
    metaData.setGeoLocation(location);
    const QString date = attributeText(reader, QStringLiteral("Date"));
    if (!date.isEmpty())
        metaData.setCreated(readDate(date));
    applyCommon(reader, document);
    // Registered before the nested content is read, so the document is kept even when the input
    // breaks off inside it.
    project->registerElement(document, model);
    // Runs to the document's own end element, passing over children it does not know. The stream
    // reader also reports its end after a parse error, so broken input ends the loop too.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, documentElement))
            break;
        if (isStartOf(reader, locMetaDataElement)) {
            int status = 0;
            int leftOut = 0;
            readLocMetaDataXml(metaData, status, reader, leftOut);
            // The metadata counts into a local number, so that one document adds at most 1 to the
            // total: a refused "GpsLat" together with a refused "mrefX" gives 1, not 2.
            within = within && leftOut == 0;
        }
    }
    if (!within)
        ++beyondSite;
}

// A SharePoint container, entered into the global project's link handlers.
Container* createSharePointContainer(model::IContainer* parent, const QString& id,
    const QString& name, DocumentModel* model, model::IGlobalProject* global, bool autoSync)
{
    // The address argument stays empty here; newContainer applies the file's "url" and "remoteurl"
    // once the container exists.
    auto* container = new WebServiceBrunot(parent, id, name, model, global, autoSync, QString());
    if (global)
        global->addLinkHandler(container);
    return container;
}

// The container of the start element the reader stands on, of the kind its "type" names,
// registered with the project; its content is read by the caller.
Container* newContainer(QXmlStreamReader& reader, model::IContainer* parent, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping)
{
    // Web-service containers of other kinds are not kept: they read as plain containers, so
    // that their content stays.
    const QString id = elementId(reader, model, mapping);
    const QString name = attributeText(reader, QStringLiteral("name"));
    const QString type = attributeText(reader, QStringLiteral("type"));
    Container* container = nullptr;
    if (type.startsWith(QLatin1String("webservice"))) {
        const QString autoSync = attributeText(reader, QStringLiteral("autosync")).toLower();
        // A missing or empty "autosync" counts as on, and case does not matter: "TRUE" is on,
        // while "false" or "1" is off.
        const bool on = autoSync.isEmpty() || autoSync == QLatin1String("true");
        model::IGlobalProject* global = project->getGlobalProject();
        if (type == QLatin1String("webserviceTFPMI"))
            container = new WebServiceTorFanekPMI(parent, id, name, model, global, on, QString());
        else if (type == QLatin1String("webserviceBRUNOT"))
            container = createSharePointContainer(parent, id, name, model, global, on);
    }
    // Reached with null both for a container without a web-service type and for an unknown
    // web-service type. The latter is written without "type" when saved, so its kind does not
    // survive the next save.
    if (!container)
        container = new Container(parent, id, name);
    applyCommon(reader, container);
    project->registerElement(container, model);
    return container;
}

int readContainer(QXmlStreamReader& reader, model::IContainer* parent, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping)
{
    // The new container is an argument of this call, so its attributes are read before the content
    // reader moves the stream past the start element.
    return readContainerContentXml(
        reader, newContainer(reader, parent, model, project, mapping), model, project, mapping);
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeDocumentsXml(QXmlStreamWriter& writer, const Container* container,
    const model::IdIndexMapper& mapper, int depth)
{
    // The levels of containers that are written indented.
    constexpr int indentedLevels = 16;
    // Indentation grows with depth, so it is switched off from this level down to keep deeply
    // nested files small. Containers at depths 0 to 15 are indented; the one at depth 16 switches
    // formatting off and back on after its end. Deeper ones do not match the depth and leave the
    // setting alone, and a writer that came without formatting stays without it.
    const bool flat = depth == indentedLevels && writer.autoFormatting();
    if (flat)
        writer.setAutoFormatting(false);
    writer.writeStartElement(containerElement);
    writeCommonStart(writer, container, mapper, true);
    const model::LocationMetaData& metaData = container->getLocationMetaData();
    writePositionAndDate(writer, metaData, 12);
    const char* type = nullptr;
    // The kind is found from the object's class, and the texts must match those that newContainer
    // compares with. A plain container gets neither "type" nor "autosync".
    if (dynamic_cast<const WebServiceTorFanekPMI*>(container))
        type = "webserviceTFPMI";
    else if (dynamic_cast<const WebServiceBrunot*>(container))
        type = "webserviceBRUNOT";
    if (type) {
        writer.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        // The static_cast holds because type is set only for the two classes tested above, both of
        // them web services.
        writer.writeAttribute(QStringLiteral("autosync"),
            static_cast<const WebService*>(container)->isAutoSync() ? QStringLiteral("true")
                                                                    : QStringLiteral("false"));
    }
    // The last attribute of the container: writeLocMetaDataXml opens a child element, after which
    // no more attributes can be added to this one.
    writer.writeAttribute(QStringLiteral("CreatedBy"), basic::xmlSafeText(metaData.getCreatedBy()));
    writeLocMetaDataXml(metaData, writer);
    // Containers and documents are written in their order among the children; a child of another
    // kind is passed over.
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* child = container->getChildObject(i);
        if (const auto* childContainer = dynamic_cast<const Container*>(child))
            writeDocumentsXml(writer, childContainer, mapper, depth + 1);
        else if (const auto* document = dynamic_cast<const Document*>(child))
            writeDocumentXml(writer, document, mapper);
    }
    writer.writeEndElement();
    if (flat)
        writer.setAutoFormatting(true);
}

void writeDocumentXml(
    QXmlStreamWriter& writer, const Document* document, const model::IdIndexMapper& mapper)
{
    writer.writeStartElement(documentElement);
    writeCommonStart(writer, document, mapper, false);
    const model::LocationMetaData& metaData = document->getLocationMetaData();
    // Documents repeat their position with 15 decimals, containers with 12. On reading, the 12
    // decimals of the metadata element replace these, so they are what remains after a save and a
    // load.
    writePositionAndDate(writer, metaData, 15);
    writer.writeAttribute(QStringLiteral("CreatedBy"), basic::xmlSafeText(metaData.getCreatedBy()));
    writeLocMetaDataXml(metaData, writer);
    writer.writeEndElement();
}

// Writes the complete metadata as one element: the single values as attributes, then each property
// entry as a child. The result is 1 in every case.
int writeLocMetaDataXml(const model::LocationMetaData& metaData, QXmlStreamWriter& writer)
{
    writer.writeStartElement(locMetaDataElement);
    const basic::GeoLocation& location = metaData.getGeoLocation();
    if (location.isValid()) {
        // Twelve decimals of a degree are about a tenth of a micrometre on the ground, so rounding
        // here moves no document noticeably.
        writer.writeAttribute(QStringLiteral("lat"), fixed(location.latitude, 12));
        writer.writeAttribute(QStringLiteral("lon"), fixed(location.longitude, 12));
        if (location.hasAltitude)
            writer.writeAttribute(QStringLiteral("alt"), fixed(location.altitude, 6));
    }
    // The point is left out when not set, because the reader takes the presence of one of these
    // attributes as a sign that there is a point.
    if (metaData.hasModelRefPoint()) {
        const geometry3D::Point& point = metaData.getModelRefPoint();
        writer.writeAttribute(QStringLiteral("mrefX"), fixed(point.x, 6));
        writer.writeAttribute(QStringLiteral("mrefY"), fixed(point.y, 6));
        writer.writeAttribute(QStringLiteral("mrefZ"), fixed(point.z, 6));
    }
    const QDateTime start = metaData.getReferenceDate();
    const QDateTime finish = metaData.getReferenceEndDate();
    writer.writeAttribute(QStringLiteral("refDateStart"), dateText(start));
    // A period without an end of its own ends on its start, which needs no second text.
    writer.writeAttribute(
        QStringLiteral("refDateFinish"), finish == start ? QString() : dateText(finish));
    writer.writeAttribute(QStringLiteral("createdBy"), basic::xmlSafeText(metaData.getCreatedBy()));
    writer.writeAttribute(QStringLiteral("created"), dateText(metaData.getCreated()));
    writer.writeAttribute(
        QStringLiteral("refLocID"), basic::xmlSafeText(metaData.getBuildingStructureId()));
    // The two stations travel as one 2D point: x is the start of the range along the structure, y
    // its end.
    writer.writeAttribute(
        QStringLiteral("refLocFrom"), fixed(metaData.getBuildingStructureRefPosition().x, 12));
    writer.writeAttribute(
        QStringLiteral("refLocTo"), fixed(metaData.getBuildingStructureRefPosition().y, 12));
    writer.writeAttribute(QStringLiteral("typeDesc"), basic::xmlSafeText(metaData.getType()));
    writer.writeAttribute(QStringLiteral("docID"), basic::xmlSafeText(metaData.getID()));
    // These child elements must come after all attributes of the metadata element. A value of
    // whatever type goes out as text, with "pType" beside it to name the type.
    for (const model::zriPropertyData& entry : metaData.getPropertyEntries()) {
        writer.writeStartElement(QStringLiteral("property"));
        writer.writeAttribute(QStringLiteral("pName"), basic::xmlSafeText(entry.name));
        writer.writeAttribute(QStringLiteral("pType"), model::dataTypeToString(entry.dataType));
        writer.writeAttribute(QStringLiteral("value"), basic::xmlSafeText(entry.value.toString()));
        writer.writeAttribute(QStringLiteral("pUnit"), basic::xmlSafeText(entry.unit));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    return 1;
}

int readDocumentsXml(QXmlStreamReader& reader, Container* rootContainer, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping)
{
    int beyondSite = 0;
    // Each document and container is read through to its own end element by the call below, so
    // this loop sees just the direct children of the section, and these go below the root
    // container. Other elements are passed over. Input that ends early ends the loop as well, and
    // what was read until then stays in the model.
    while (!isEndOf(reader, elementSectionElement) && !reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, documentElement))
            readDocument(reader, rootContainer, model, project, mapping, beyondSite);
        else if (isStartOf(reader, containerElement))
            beyondSite += readContainer(reader, rootContainer, model, project, mapping);
    }
    return beyondSite;
}

int readContainerContentXml(QXmlStreamReader& reader, Container* container, DocumentModel* model,
    DocumentProject* project, const model::IdMapping& mapping)
{
    int beyondSite = 0;
    // The given container is the first on the stack, as its start element has already been read.
    // Its end element empties the stack, which ends the loop with the reader on that end element.
    basic::OpenElements<Container*> open(container);
    while (!reader.atEnd() && !open.isEmpty()) {
        // Advancing comes first: on entry the reader stands on the container's own start element,
        // which would otherwise be opened a second time as its own child.
        reader.readNext();
        if (isEndOf(reader, containerElement)) {
            open.close();
        } else if (isStartOf(reader, locMetaDataElement)) {
            int status = 0;
            // The count is passed straight through, since a container's metadata adds at most 1 by
            // itself; a container's "Gps" attributes are not read.
            readLocMetaDataXml(open.innermost()->getLocationMetaData(), status, reader, beyondSite);
        } else if (isStartOf(reader, documentElement)) {
            readDocument(reader, open.innermost(), model, project, mapping, beyondSite);
        } else if (isStartOf(reader, containerElement)) {
            // The state before and after opening is compared, so the warning appears when the
            // nesting passes the limit and not again for each container further down. The parent
            // is fetched before open() changes the stack.
            const bool flattened = open.flattened();
            Container* parent = open.parent();
            // Opened for every start element, flattened or not, so that each end element has an
            // entry to close.
            open.open(newContainer(reader, parent, model, project, mapping));
            if (open.flattened() && !flattened)
                qWarning().noquote()
                    << QStringLiteral("Documents nested deeper than %1 levels are placed in the "
                                      "container [%2] at that level.")
                           .arg(basic::maximumNestingDepth)
                           .arg(parent->getName());
        }
    }
    return beyondSite;
}

// Called with the reader on the metadata's start element, and returns with it on the end element.
// The result equals status: 1 when the end was reached, -1 when the input ended or broke before
// it.
int readLocMetaDataXml(
    model::LocationMetaData& metaData, int& status, QXmlStreamReader& reader, int& beyondSite)
{
    while (!isEndOf(reader, locMetaDataElement)) {
        // Without this test, input cut off inside the element would keep the loop running for
        // good, because the awaited end element cannot come any more.
        if (reader.atEnd()) {
            status = -1;
            return status;
        }
        if (isStartOf(reader, locMetaDataElement)) {
            const QXmlStreamAttributes attributes = reader.attributes();
            basic::GeoLocation location;
            bool within = readGeoLocation(attributes, "lat", "lon", "alt", location);
            // A refused position leaves the one already set, so a document keeps the position from
            // its own attributes when just this one is out of range.
            if (within)
                metaData.setGeoLocation(location);
            metaData.setReferenceDate(
                readDate(attributeText(reader, QStringLiteral("refDateStart"))));
            metaData.setReferenceEndDate(
                readDate(attributeText(reader, QStringLiteral("refDateFinish"))));
            // Set without asking whether the attribute is there: an absent "created" clears the
            // time that the document's "Date" attribute gave.
            metaData.setCreated(readDate(attributeText(reader, QStringLiteral("created"))));
            metaData.setCreatedBy(attributeText(reader, QStringLiteral("createdBy")));
            metaData.setBuildingStructureId(attributeText(reader, QStringLiteral("refLocID")));
            static const char* const stationNames[2] = {"refLocFrom", "refLocTo"};
            double stations[2] = {0.0, 0.0};
            // The two stations are taken together or not at all; one refused number leaves the
            // earlier range in place.
            if (readSiteNumbers(attributes, stationNames, stations))
                metaData.setBuildingStructureRefPosition(
                    geometry2D::Point(stations[0], stations[1]));
            else
                within = false;
            metaData.setType(attributeText(reader, QStringLiteral("typeDesc")));
            metaData.setID(attributeText(reader, QStringLiteral("docID")));
            static const char* const pointNames[3] = {"mrefX", "mrefY", "mrefZ"};
            // One coordinate is enough to make a point, the missing ones being 0: "mrefX" of 12.5
            // alone gives (12.5, 0, 0). With none of the three the point stays unset, instead of
            // becoming a false one at the origin.
            if (attributes.hasAttribute(QLatin1String(pointNames[0]))
                || attributes.hasAttribute(QLatin1String(pointNames[1]))
                || attributes.hasAttribute(QLatin1String(pointNames[2]))) {
                double xyz[3] = {0.0, 0.0, 0.0};
                if (readSiteNumbers(attributes, pointNames, xyz))
                    metaData.setModelRefPoint(geometry3D::Point(xyz[0], xyz[1], xyz[2]));
                else
                    within = false;
            }
            // However many groups were refused, the element counts once: a bad "lat" and a bad
            // "mrefZ" add 1 together.
            if (!within)
                ++beyondSite;
        } else if (isStartOf(reader, QStringLiteral("property"))) {
            model::zriPropertyData entry;
            entry.name = attributeText(reader, QStringLiteral("pName"));
            // The type's text is kept beside the type parsed from it. The value stays the text
            // from the file and is not converted to that type here.
            entry.dataTypeName = attributeText(reader, QStringLiteral("pType"));
            entry.dataType = model::stringToDataType(entry.dataTypeName);
            entry.value = attributeText(reader, QStringLiteral("value"));
            entry.unit
                = basic::UnitCatalog::ensureUnit(attributeText(reader, QStringLiteral("pUnit")));
            metaData.addPropertyEntry(entry);
        }
        // Advancing comes last, so that the first pass handles the start element on which the
        // caller left the reader.
        reader.readNext();
    }
    status = 1;
    return status;
}

} // namespace domainDocuments
