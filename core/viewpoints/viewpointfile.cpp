/*
 * Writes a set of viewpoints, with their object sets, measure items, statuses and BCF extras, as
 * sections of an XML document, and reads such a document back into the model. The viewpoint list
 * and the object number mapping are written first, because the later sections refer to both:
 * viewpoints by refID, visible and selected objects by number. Reading is a single pass over the
 * stream, in which one reader object collects the renamed viewpoint identifiers and the object
 * numbers and uses them to resolve what follows. The model's methods wrap this for files: they
 * choose the import by file suffix, report damage as an error code and reset the model after
 * reading.
 */
#include "viewpointmodel.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/measuredimension.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglview.h>

#include <xqtglData/viewpointstatus.h>
#include <xqtglData/xmlvalues.h>

#include <domainGeometry3D/geometryproject.h>

#include <geometry/line.h>
#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>
#include <geometry/sitelimits.h>

#include <model/element.h>
#include <model/idmapping.h>

#include <basic/filenumbers.h>
#include <basic/nesting.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace velmarCore {

namespace {

using geometry3D::Point;

// The export hands this name to the document writer as root, and the reader takes its end element
// as the end of the viewpoint data. The two must stay the same.
const QString rootName = QStringLiteral("vpList");
const QString refIdName = QStringLiteral("refID");
const QString pointName = QStringLiteral("p");
const QString coordinateNames[3] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
const QString cornerNames[3] = {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")};

// A polygon whose last point lies closer than this to its first is closed.
constexpr double closingDistance = 1e-4;

// With as many digits as the number needs to read back exactly: coordinates of a
// georeferenced project run into millions of metres.
QString exactText(double value)
{
    // The shortest text that reads back as the same double: 0.1 gives "0.1", not a row of
    // seventeen digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// What a BCF topic brought beside its viewpoint: the component lists and the colouring in
// their map form as JSON, the other viewpoints and snapshots as they came, in Base64.
const QString extrasListName = QStringLiteral("bcfExtrasList");
const QString extrasName = QStringLiteral("bcfExtras");
const QString extrasViewpointName = QStringLiteral("bcfViewpoint");
const QString extrasCameraName = QStringLiteral("bcfCamera");

// A map of the XML reader holds a repeated element under its name once per occurrence, which a
// JSON object cannot: under "m" a map is a list of name and value pairs in the map's order, a
// list a list of values. Under "v" stands the form of older files, maps as JSON objects.
// Both descend one call per level of the value, within the program-wide nesting depth: what
// lies deeper is left out.
QJsonValue pairsJson(const QVariant& value, int& depth)
{
    // The counter is shared by reference through the whole recursion, so the outermost caller
    // starts it at 0.
    const basic::NestingLevel level(depth);
    // The value beyond the limit becomes a JSON null, but its place remains: a list keeps its
    // length and a map pair keeps its name.
    if (!level.withinLimit())
        return QJsonValue();
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QJsonArray pairs;
        // Iterating with the iterator visits repeated keys one by one. With "C" inserted first as
        // 1 and then as 2, the map yields 2 before 1, so the result is {"map":[["C",2],["C",1]]}.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            pairs.append(QJsonArray {it.key(), pairsJson(it.value(), depth)});
        return QJsonObject {{QStringLiteral("map"), pairs}};
    }
    if (value.userType() == QMetaType::QVariantList) {
        QJsonArray values;
        for (const QVariant& item : value.toList())
            values.append(pairsJson(item, depth));
        return values;
    }
    return QJsonValue::fromVariant(value);
}

QVariant pairsValue(const QJsonValue& json, int& depth)
{
    // The counterpart of the bound in pairsJson; text from a file can be nested more deeply than
    // this program would write it.
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return QVariant();
    // The wrapper object is what tells a map from a list. An object without a "map" array falls
    // through to the plain conversion at the end.
    if (json.isObject() && json.toObject().value(QStringLiteral("map")).isArray()) {
        const QJsonArray pairs = json.toObject().value(QStringLiteral("map")).toArray();
        QVariantMap map;
        // The occurrences of a name come in the map's order, the one inserted last first.
        for (int i = pairs.size() - 1; i >= 0; --i) {
            // Going backwards through [["C",2],["C",1]] inserts 1 and then 2. As insertMulti puts
            // the newest occurrence first, the map again yields 2 before 1; going forwards would
            // turn the order round with each save and load.
            const QJsonArray pair = pairs.at(i).toArray();
            map.insertMulti(pair.at(0).toString(), pairsValue(pair.at(1), depth));
        }
        return map;
    }
    if (json.isArray()) {
        QVariantList values;
        for (const QJsonValue& item : json.toArray())
            values.append(pairsValue(item, depth));
        return values;
    }
    return json.toVariant();
}

QString jsonText(const QVariant& value)
{
    int depth = 0;
    // The value is wrapped in an object so that the key "m" can mark the pair form, which
    // jsonValue looks for first.
    const QJsonObject object {{QStringLiteral("m"), pairsJson(value, depth)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QVariant jsonValue(const QString& text)
{
    // Text that is no JSON object gives an empty object here. It then has neither key, and the
    // result is an invalid QVariant, which the callers check for.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    int depth = 0;
    if (object.contains(QStringLiteral("m")))
        return pairsValue(object.value(QStringLiteral("m")), depth);
    return object.value(QStringLiteral("v")).toVariant();
}

void writePoint(QXmlStreamWriter& writer, const Point& point)
{
    // The attributes written next still belong to the empty element, giving for example <p x="1"
    // y="2.5" z="0"/>. readPoint needs all three.
    writer.writeEmptyElement(pointName);
    writer.writeAttribute(coordinateNames[0], exactText(point.x));
    writer.writeAttribute(coordinateNames[1], exactText(point.y));
    writer.writeAttribute(coordinateNames[2], exactText(point.z));
}

void writeTopicExtras(QXmlStreamWriter& writer, const QString& refId, const BcfTopicExtras& extras)
{
    // Parts that are empty or not set get no element, and readTopicExtras then leaves the matching
    // member at its default. A new part needs a branch in both methods.
    writer.writeStartElement(extrasName);
    writer.writeAttribute(refIdName, refId);
    writer.writeAttribute(QStringLiteral("defaultVisible"),
        extras.exceptionsDefaultVisible ? QStringLiteral("true") : QStringLiteral("false"));
    if (!extras.foreignSelection.isEmpty())
        writer.writeTextElement(QStringLiteral("selection"), jsonText(extras.foreignSelection));
    if (!extras.foreignExceptions.isEmpty())
        writer.writeTextElement(QStringLiteral("exceptions"), jsonText(extras.foreignExceptions));
    if (extras.coloring.isValid())
        writer.writeTextElement(QStringLiteral("coloring"), jsonText(extras.coloring));
    if (extras.camera) {
        writer.writeStartElement(extrasCameraName);
        writer.writeAttribute(QStringLiteral("orthographic"),
            extras.camera->orthographic ? QStringLiteral("true") : QStringLiteral("false"));
        // The three points carry no names, so their order is their meaning. readExtraCamera fills
        // eye, direction and up in this same order.
        for (const Point* point :
            {&extras.camera->eye, &extras.camera->direction, &extras.camera->up})
            writePoint(writer, *point);
        writer.writeEndElement();
    }
    for (const BcfTopicExtras::Viewpoint& other : extras.otherViewpoints) {
        writer.writeStartElement(extrasViewpointName);
        writer.writeAttribute(QStringLiteral("guid"), other.guid);
        writer.writeAttribute(QStringLiteral("file"), other.fileName);
        if (!other.snapshotName.isEmpty())
            writer.writeAttribute(QStringLiteral("snapshot"), other.snapshotName);
        // The content element is tied to the file name, not to the bytes: an empty file with a
        // name still gets an empty content element. Without that element readExtraViewpoint would
        // drop the name. The snapshot below follows the same rule.
        if (!other.fileName.isEmpty())
            writer.writeTextElement(
                QStringLiteral("content"), QString::fromLatin1(other.content.toBase64()));
        if (!other.snapshotName.isEmpty())
            writer.writeTextElement(
                QStringLiteral("snapshotContent"), QString::fromLatin1(other.snapshot.toBase64()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// The identifiers sorted, so that one state gives one file.
QStringList sortedIds(const QSet<QString>& ids)
{
    // The iteration order of a QSet is arbitrary and can differ between runs, hence the copy into
    // a list that can be sorted.
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// One "vptVE" or "vptSE": the viewpoint's identifier and the numbers of its objects.
void writeObjectNumbers(QXmlStreamWriter& writer, const QString& element, const QString& refId,
    const QSet<QString>& ids, const model::IdIndexMapper& mapper)
{
    // The mapper is const here and is just looked up. Its numbers have to be given out beforehand,
    // which writeViewpointFile does by registering the visible and selected identifiers of its
    // viewpoints.
    QStringList numbers;
    for (const QString& id : sortedIds(ids))
        numbers.append(QString::number(mapper.indexOf(id)));
    writer.writeStartElement(element);
    writer.writeAttribute(refIdName, refId);
    // The numbers stand in the order of the sorted identifiers, not sorted themselves, so "7 3" is
    // as possible as "3 7". readObjects splits at the blanks.
    writer.writeCharacters(numbers.join(QLatin1Char(' ')));
    writer.writeEndElement();
}

void writeMeasureItems(
    QXmlStreamWriter& writer, const QString& refId, const xqtgl::MeasureItemLists& items)
{
    // The items are grouped by kind. The order within a kind is kept, while an order between kinds
    // is not recorded.
    writer.writeStartElement(QStringLiteral("vpMeasureItems"));
    writer.writeAttribute(refIdName, refId);
    // Single points stand directly under the section element; the points of lines, polygons and
    // faces are inside an element of their own, which keeps them apart when reading.
    for (const Point& point : items.points())
        writePoint(writer, point);
    for (const geometry3D::Line& line : items.lines()) {
        writer.writeStartElement(QStringLiteral("l"));
        writePoint(writer, line.p1);
        writePoint(writer, line.p2);
        writer.writeEndElement();
    }
    // The triangles of a polygon are not stored. Their presence marks the polygon as closed, which
    // the file expresses by the repeated first point; readPolygon recognises it and triangulates
    // anew. A triangle A, B, C is thus written as A, B, C, A.
    for (const geometry3D::Polygon& polygon : items.polygons()) {
        writer.writeStartElement(QStringLiteral("poly"));
        for (const Point& point : polygon.points)
            writePoint(writer, point);
        // A closed polygon repeats its first point.
        if (!polygon.triangles.isEmpty() && !polygon.points.isEmpty())
            writePoint(writer, polygon.points.first());
        writer.writeEndElement();
    }
    for (int i = 0; i < items.faceCount(); ++i) {
        const geometry3D::Mesh& face = items.face(i);
        writer.writeStartElement(QStringLiteral("face"));
        for (const Point& point : face.points)
            writePoint(writer, point);
        // Unlike a polygon, a face stores its triangles. The corners are indices into the face's
        // points, so they depend on the points above being written completely and in order.
        for (const geometry3D::IndexTriangle& triangle : face.triangles) {
            writer.writeEmptyElement(QStringLiteral("t"));
            writer.writeAttribute(cornerNames[0], QString::number(triangle.a));
            writer.writeAttribute(cornerNames[1], QString::number(triangle.b));
            writer.writeAttribute(cornerNames[2], QString::number(triangle.c));
        }
        writer.writeEndElement();
    }
    // The dimension writes itself, but gets the same number precision and coordinate names as the
    // points here.
    for (const xqtgl::MeasureDimension& dimension : items.dimensions())
        dimension.writeXml(writer, QStringLiteral("dimension"), QLocale::FloatingPointShortest,
            QStringList(), {coordinateNames[0], coordinateNames[1], coordinateNames[2]});
    writer.writeEndElement();
}

void writeStatuses(
    QXmlStreamWriter& writer, const QString& refId, const QList<xqtgl::ViewpointStatus*>& statuses)
{
    writer.writeStartElement(QStringLiteral("vpData"));
    writer.writeAttribute(refIdName, refId);
    for (const xqtgl::ViewpointStatus* status : statuses) {
        writer.writeStartElement(QStringLiteral("vpStatus"));
        writer.writeAttribute(QStringLiteral("guid"), status->id);
        writer.writeAttribute(QStringLiteral("s"), status->verbalStatus);
        writer.writeAttribute(QStringLiteral("bcfS"), QString::number(status->bcfStatus));
        // ISO text has whole seconds, so fractions of a second are not kept. An invalid time gives
        // an empty text, which reads back as an invalid time.
        writer.writeAttribute(QStringLiteral("a"), status->assigned.toString(Qt::ISODate));
        writer.writeAttribute(QStringLiteral("aTo"), status->assignedTo);
        writer.writeAttribute(QStringLiteral("aBy"), status->assignedBy);
        // CDATA keeps the free text readable without escapes. The stream writer splits a "]]>"
        // within the text over two sections, and readElementText joins them again.
        writer.writeCDATA(status->comment);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// The point of the "p" element the reader stands on; false when a coordinate is missing, is
// no number or lies beyond any real site.
bool readPoint(const QXmlStreamReader& reader, Point& point)
{
    // The numbers are gathered here first, so that the caller's point stays unchanged when one of
    // the three is refused.
    double values[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        if (!geometry3D::readSiteNumber(reader.attributes().value(coordinateNames[i]), values[i]))
            return false;
    }
    point = Point(values[0], values[1], values[2]);
    return true;
}

// Reads the sections of one viewpoint document into the model.
class ViewpointFileReader
{
public:
    // The three objects are held by reference and must outlive the reader; readViewpointFile uses
    // it as a temporary within one statement.
    ViewpointFileReader(
        ViewPointModel& model, domainGeometry3D::Project& geometry, QXmlStreamReader& reader)
        : m_model(model)
        , m_geometry(geometry)
        , m_reader(reader)
    {
    }

    void read()
    {
        // The loop ends at the root's end element, at the end of the data or at a parse error, for
        // which atEnd is true as well. An error is not reported here but stays in the stream
        // reader for the caller to query.
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.isEndElement() && m_reader.name() == rootName)
                return;
            if (!m_reader.isStartElement())
                continue;
            // An element of another name, the root itself included, is stepped into rather than
            // skipped. Reading therefore works whether the stream stands before the root or
            // already inside it.
            const QStringRef name = m_reader.name();
            if (name == QLatin1String("viewpointlist")) {
                // This has to come before the sections below. Until the list is read, a refID can
                // only be found among the viewpoints the model had before, and renamed identifiers
                // are not yet known.
                m_renamed = xqtgl::readViewpointList(&m_model, &m_reader);
            } else if (name == model::idMappingElementName()) {
                int status = 0;
                // Fills the table that readObjects uses for the numbers of the visible and
                // selected sections, so the mapping has to precede them in the document.
                model::readIdMapping(m_reader, m_objects, status);
            } else if (name == QLatin1String("vptVEList")) {
                readEach(QStringLiteral("vptVE"), [this](xqtgl::xQGLView* viewpoint) {
                    // The data is requested with true because the result is used without a null
                    // test; the writing side asks without it and checks the pointer.
                    readObjects(viewpoint->getViewpointData(true)->visible);
                });
            } else if (name == QLatin1String("vptSEList")) {
                readEach(QStringLiteral("vptSE"), [this](xqtgl::xQGLView* viewpoint) {
                    readObjects(viewpoint->getViewpointData(true)->selected);
                });
            } else if (name == QLatin1String("vpDataList")) {
                readEach(QStringLiteral("vpData"), [this](xqtgl::xQGLView* viewpoint) {
                    readStatuses(*viewpoint->getViewpointData(true));
                });
            } else if (name == QLatin1String("miList")) {
                readEach(QStringLiteral("vpMeasureItems"),
                    [this](xqtgl::xQGLView* viewpoint) { readMeasureItems(*viewpoint); });
            } else if (name == extrasListName) {
                readEach(extrasName,
                    [this](xqtgl::xQGLView* viewpoint) { readTopicExtras(*viewpoint); });
            }
        }
    }

private:
    // Hands each element of the name inside the section to the function with the viewpoint
    // it refers to; an element whose viewpoint is missing is passed over.
    void readEach(const QString& element, const std::function<void(xqtgl::xQGLView*)>& readOne)
    {
        // A copy is needed: name() refers to the stream reader's own buffer, which changes with
        // the next token, while the section name is needed until its end is reached.
        const QString section = m_reader.name().toString();
        xqtgl::readXmlUntilEnd(&m_reader, section, [&](const QStringRef& child) {
            if (child != element)
                return;
            const QString refId = m_reader.attributes().value(refIdName).toString();
            // If the document's viewpoint "A" met an "A" already in the model, m_renamed holds "A"
            // with its replacement, and the content goes to the newly read viewpoint instead of
            // the old one. An identifier that was not renamed stands for itself.
            xqtgl::xQGLView* viewpoint = m_model.getViewpointById(m_renamed.value(refId, refId));
            if (viewpoint)
                readOne(viewpoint);
            else
                m_reader.skipCurrentElement();
        });
    }

    // Adds the objects of the element's blank-separated numbers (or identifiers) that the
    // geometry project knows.
    void readObjects(QSet<QString>& ids)
    {
        // Empty parts are dropped, so an element without text adds nothing and doubled blanks do
        // no harm: "3  7 " gives "3" and "7".
        const QStringList parts = m_reader.readElementText(QXmlStreamReader::SkipChildElements)
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            // The identifier is taken from the element found, not from the file's text. Objects
            // the project does not have are passed over silently, so the set can come back smaller
            // than it was written.
            if (const model::Element* element
                = m_geometry.findObject(model::mapId(m_objects, part), nullptr))
                ids.insert(element->getID());
        }
    }

    void readStatuses(xqtgl::ViewpointData& data)
    {
        xqtgl::readXmlUntilEnd(&m_reader, QStringLiteral("vpData"), [&](const QStringRef& child) {
            if (child != QLatin1String("vpStatus"))
                return;
            // The attributes are fetched before the comment, because readElementText moves the
            // stream on to the end element, which has none.
            const QXmlStreamAttributes attributes = m_reader.attributes();
            xqtgl::ViewpointStatus status;
            status.id = attributes.value(QStringLiteral("guid")).toString();
            status.verbalStatus = attributes.value(QStringLiteral("s")).toString();
            status.bcfStatus = basic::plainInteger(attributes.value(QStringLiteral("bcfS")));
            status.assignedTo = attributes.value(QStringLiteral("aTo")).toString();
            status.assignedBy = attributes.value(QStringLiteral("aBy")).toString();
            status.assigned = QDateTime::fromString(
                attributes.value(QStringLiteral("a")).toString(), Qt::ISODate);
            status.comment = m_reader.readElementText(QXmlStreamReader::SkipChildElements);
            data.addStatus(status, false);
        });
    }

    // A component list or colouring that is no JSON of its kind is left out.
    void readTopicExtras(const xqtgl::xQGLView& viewpoint)
    {
        // Starts from the defaults and is handed to the model once, after all children, so their
        // order in the file does not matter.
        BcfTopicExtras extras;
        // Anything but "true", a missing attribute included, counts as false.
        extras.exceptionsDefaultVisible
            = m_reader.attributes().value(QStringLiteral("defaultVisible"))
            == QLatin1String("true");
        // Consumes the text of the current element. Another kind of value, or text that is no
        // JSON, becomes an empty list, which writeTopicExtras in turn does not write.
        const auto list = [this] {
            const QVariant value = jsonValue(m_reader.readElementText());
            return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
        };
        xqtgl::readXmlUntilEnd(&m_reader, extrasName, [&](const QStringRef& child) {
            if (child == QLatin1String("selection")) {
                extras.foreignSelection = list();
            } else if (child == QLatin1String("exceptions")) {
                extras.foreignExceptions = list();
            } else if (child == QLatin1String("coloring")) {
                const QVariant coloring = jsonValue(m_reader.readElementText());
                if (!coloring.isNull())
                    extras.coloring = coloring;
            } else if (child == extrasViewpointName) {
                readExtraViewpoint(extras);
            } else if (child == extrasCameraName) {
                readExtraCamera(extras);
            }
        });
        // Stored under the viewpoint's identifier in the model, which differs from the refID of
        // the file when the viewpoint was renamed.
        m_model.setBcfTopicExtras(viewpoint.id, extras);
    }

    // A camera of three points, each a number within any real site in every coordinate, or none.
    void readExtraCamera(BcfTopicExtras& extras)
    {
        BcfTopicExtras::Camera camera;
        camera.orthographic
            = m_reader.attributes().value(QStringLiteral("orthographic")) == QLatin1String("true");
        Point* const points[3] = {&camera.eye, &camera.direction, &camera.up};
        // Counts the points met, including those with a damaged coordinate, so that each later
        // point still goes to its own member.
        int read = 0;
        bool within = true;
        xqtgl::readXmlUntilEnd(&m_reader, extrasCameraName, [&](const QStringRef& child) {
            // The bound also protects the index into the array of three: a fourth point is
            // ignored.
            if (child != pointName || read >= 3)
                return;
            const QXmlStreamAttributes attributes = m_reader.attributes();
            double* const coordinates[3] = {&points[read]->x, &points[read]->y, &points[read]->z};
            // The call stands before "&& within", so each coordinate is read even after a failure,
            // and one failure keeps the flag false for the rest.
            for (int i = 0; i < 3; ++i)
                within = geometry3D::readSiteNumber(
                             attributes.value(coordinateNames[i]), *coordinates[i])
                    && within;
            ++read;
        });
        // Two points, or three of which one has a coordinate that is no number, leave the topic
        // without a camera rather than with a partly filled one.
        if (read == 3 && within)
            extras.camera = camera;
    }

    // An entry keeps its visualisation file and its snapshot only with their contents, and is
    // left out without either, as the import leaves it out.
    void readExtraViewpoint(BcfTopicExtras& extras)
    {
        const QXmlStreamAttributes attributes = m_reader.attributes();
        BcfTopicExtras::Viewpoint other;
        other.guid = attributes.value(QStringLiteral("guid")).toString();
        other.fileName = attributes.value(QStringLiteral("file")).toString();
        other.snapshotName = attributes.value(QStringLiteral("snapshot")).toString();
        // Flags rather than a test for empty bytes, because a file of length zero is a content too
        // and keeps its name.
        bool hasContent = false;
        bool hasSnapshot = false;
        xqtgl::readXmlUntilEnd(&m_reader, extrasViewpointName, [&](const QStringRef& child) {
            const bool content = child == QLatin1String("content");
            if (!content && child != QLatin1String("snapshotContent"))
                return;
            // Decoding stops at the first illegal character instead of skipping it, so damaged
            // text counts as no content and does not yield shifted bytes.
            const auto decoded = QByteArray::fromBase64Encoding(
                m_reader.readElementText().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return;
            if (content) {
                other.content = *decoded;
                hasContent = true;
            } else {
                other.snapshot = *decoded;
                hasSnapshot = true;
            }
        });
        // Clearing the name keeps the entry in step with writeTopicExtras, which writes a content
        // for each name that is not empty. An entry with a damaged snapshot but a good
        // visualisation file survives with the file alone.
        if (!hasSnapshot)
            other.snapshotName.clear();
        if (!hasContent)
            other.fileName.clear();
        if (!other.fileName.isEmpty() || !other.snapshotName.isEmpty())
            extras.otherViewpoints.append(other);
    }

    void readMeasureItems(xqtgl::xQGLView& viewpoint)
    {
        // Collected apart from the viewpoint, so that an element without usable items does not
        // make the viewpoint ask for its measure items at all.
        xqtgl::MeasureItemLists items;
        xqtgl::readXmlUntilEnd(
            &m_reader, QStringLiteral("vpMeasureItems"), [&](const QStringRef& child) {
                Point point;
                if (child == pointName) {
                    // A damaged single point costs just that point, whereas one inside a line,
                    // polygon or face drops the whole shape.
                    if (readPoint(m_reader, point))
                        items.appendPoint(point);
                } else if (child == QLatin1String("l")) {
                    readLine(items);
                } else if (child == QLatin1String("poly")) {
                    readPolygon(items);
                } else if (child == QLatin1String("face")) {
                    readFace(items);
                } else if (child == QLatin1String("dimension")) {
                    // The two points are mere starting values; the dimension is kept only when
                    // readXml succeeds.
                    xqtgl::MeasureDimension dimension {Point(), Point()};
                    if (dimension.readXml(m_reader))
                        items.appendDimension(dimension);
                }
            });
        if (!items.isEmpty())
            viewpoint.getMeasureItems(true)->items().append(items);
    }

    // The points of the element, and its triangles when asked for; false when a point is
    // damaged.
    bool readPoints(const QString& element, QVector<Point>& points,
        QVector<geometry3D::IndexTriangle>* triangles)
    {
        // After a damaged point the element is still read to its end, so the stream stands at the
        // right place for the next item. The points read so far remain in the output, and callers
        // discard them on false.
        bool damaged = false;
        xqtgl::readXmlUntilEnd(&m_reader, element, [&](const QStringRef& child) {
            Point point;
            if (child == pointName) {
                if (readPoint(m_reader, point))
                    points.append(point);
                else
                    damaged = true;
            } else if (triangles && child == QLatin1String("t")) {
                const QXmlStreamAttributes attributes = m_reader.attributes();
                int corners[3] = {-1, -1, -1};
                for (int i = 0; i < 3; ++i) {
                    bool ok = false;
                    // A corner that is missing or no integer is passed on as -1, which is no index
                    // of a point: p1="0" p2="x" p3="2" gives the corners 0, -1, 2.
                    corners[i] = basic::plainInteger(attributes.value(cornerNames[i]), &ok);
                    if (!ok)
                        corners[i] = -1;
                }
                triangles->append({corners[0], corners[1], corners[2]});
            }
        });
        return !damaged;
    }

    void readLine(xqtgl::MeasureItemLists& items)
    {
        QVector<Point> points;
        // The first two points make the line and further ones are ignored.
        if (readPoints(QStringLiteral("l"), points, nullptr) && points.size() >= 2)
            items.appendLine(geometry3D::Line(points.at(0), points.at(1)));
    }

    void readPolygon(xqtgl::MeasureItemLists& items)
    {
        geometry3D::Polygon polygon;
        if (!readPoints(QStringLiteral("poly"), polygon.points, nullptr)
            || polygon.points.isEmpty())
            return;
        // A square written as five points, the last equal to the first, has distance 0 and is
        // closed; with the last point half a metre away it stays an open outline. The size test
        // keeps a single point from being closed with itself.
        const bool closed = polygon.points.size() > 1
            && polygon.points.first().distance(polygon.points.last()) < closingDistance;
        if (closed) {
            // The repeated point belongs to the file form only. It goes before the triangulation,
            // and writeMeasureItems adds it again.
            polygon.removeLastPoint();
            // A failed triangulation may leave some triangles behind; they would give a
            // wrong area.
            if (!m_generator.triangulate(polygon))
                polygon.triangles.clear();
        }
        // Open polygons, and closed ones whose triangulation failed, are kept as outlines without
        // triangles.
        items.appendPolygon(polygon);
    }

    void readFace(xqtgl::MeasureItemLists& items)
    {
        QVector<Point> points;
        QVector<geometry3D::IndexTriangle> triangles;
        // A face needs both points and triangles. The call to readPoints comes first in the
        // condition, as it fills the two lists tested after it.
        if (!readPoints(QStringLiteral("face"), points, &triangles) || points.isEmpty()
            || triangles.isEmpty())
            return;
        geometry3D::Mesh face;
        face.setPointsAndTriangles(points, triangles);
        // The edges are not in the file and are derived from the mesh, so this follows the setting
        // of points and triangles.
        face.buildEdges();
        items.appendFace(face);
    }

    ViewPointModel& m_model;
    domainGeometry3D::Project& m_geometry;
    QXmlStreamReader& m_reader;
    // Identifiers of the document that the model used already, to their replacements.
    QMap<QString, QString> m_renamed;
    // Object numbers of the document to object identifiers.
    model::IdMapping m_objects;
    geometry3D::MeshGenerator m_generator;
};

} // namespace

void ViewPointModel::writeViewpointFile(QXmlStreamWriter& writer,
    const QVector<xqtgl::xQGLView*>& viewpoints, basic::IProgress* progress)
{
    // The progress is optional: the export to a file passes none.
    const auto status = [progress](const QString& text) {
        if (progress)
            progress->status(text);
    };
    // The image file is the master of the large preview between two saves.
    for (xqtgl::xQGLView* viewpoint : viewpoints) {
        // Writing thus changes the viewpoints themselves, and it has to happen before the list is
        // written from them. Where no image can be loaded, the preview the viewpoint holds is left
        // alone.
        const QPixmap image = loadImage(viewpoint->id);
        if (!image.isNull())
            viewpoint->setLargeThumbnail(image);
    }
    xqtgl::writeViewpointList(viewpoints, &writer);

    status(tr("Preparing ID-Mapping ..."));
    // A first pass over both sets of all viewpoints, since the mapping is written ahead of the
    // sections that use its numbers. Registering in sorted order keeps the numbering independent
    // of the order of the sets.
    model::IdIndexMapper mapper;
    for (const xqtgl::xQGLView* viewpoint : viewpoints) {
        if (const xqtgl::ViewpointData* data = viewpoint->getViewpointData()) {
            for (const QString& id : sortedIds(data->visible))
                mapper.getIndex(id);
            for (const QString& id : sortedIds(data->selected))
                mapper.getIndex(id);
        }
    }
    status(tr("Writing ID-Mapping ..."));
    // Has to stay before the sections of visible and selected elements: the reader translates
    // their numbers as it meets them and does not go back.
    mapper.writeIdMapping(writer);

    const int count = viewpoints.size();
    // One list element with what writeOne writes of each viewpoint, announced one by one.
    const auto writeSection = [&](const QString& list, const QString& announcement,
                                  const std::function<void(const xqtgl::xQGLView&)>& writeOne) {
        // The list element is written even when no viewpoint contributes to it. The announcement
        // also counts viewpoints without content, so the second of five shows (2/5) in either
        // case.
        writer.writeStartElement(list);
        for (int i = 0; i < count; ++i) {
            status(announcement.arg(i + 1).arg(count));
            writeOne(*viewpoints.at(i));
        }
        writer.writeEndElement();
    };
    writeSection(QStringLiteral("vptVEList"), tr("Write Visible Elements (%1/%2) ..."),
        [&](const xqtgl::xQGLView& viewpoint) {
            // An empty visible set is written as well, as an element without numbers. A viewpoint
            // with data and nothing visible thus stays distinct from one without data, which gets
            // no element.
            if (const xqtgl::ViewpointData* data = viewpoint.getViewpointData())
                writeObjectNumbers(
                    writer, QStringLiteral("vptVE"), viewpoint.id, data->visible, mapper);
        });
    writeSection(QStringLiteral("vptSEList"), tr("Write Selected Elements (%1/%2) ..."),
        [&](const xqtgl::xQGLView& viewpoint) {
            const xqtgl::ViewpointData* data = viewpoint.getViewpointData();
            // An empty selection needs no element; reading none leaves the selection empty.
            if (data && !data->selected.isEmpty())
                writeObjectNumbers(
                    writer, QStringLiteral("vptSE"), viewpoint.id, data->selected, mapper);
        });
    writeSection(QStringLiteral("miList"), tr("Write stored Measure Items (%1/%2) ..."),
        [&](const xqtgl::xQGLView& viewpoint) {
            if (const xqtgl::ViewpointMeasureItems* items = viewpoint.getMeasureItems())
                writeMeasureItems(writer, viewpoint.id, items->items());
        });

    writer.writeStartElement(QStringLiteral("vpDataList"));
    for (const xqtgl::xQGLView* viewpoint : viewpoints) {
        const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
        if (data && !data->statuses.isEmpty())
            writeStatuses(writer, viewpoint->id, data->statuses);
    }
    writer.writeEndElement();

    // Only a document with such viewpoints has the section: other documents stay as they were.
    const auto withExtras = std::find_if(viewpoints.cbegin(), viewpoints.cend(),
        [this](const xqtgl::xQGLView* viewpoint) { return bcfTopicExtras(viewpoint->id); });
    // This return makes the extras the last section. Anything written after it would be missing
    // from documents without extras, so another section belongs before it.
    if (withExtras == viewpoints.cend())
        return;
    writer.writeStartElement(extrasListName);
    for (const xqtgl::xQGLView* viewpoint : viewpoints) {
        if (const BcfTopicExtras* extras = bcfTopicExtras(viewpoint->id))
            writeTopicExtras(writer, viewpoint->id, *extras);
    }
    writer.writeEndElement();
}

void ViewPointModel::readViewpointFile(QXmlStreamReader& reader)
{
    // The geometry project is dereferenced here, so one has to be present. The views are not told
    // of the new viewpoints; readViewpointDocument resets the model itself after this call.
    ViewpointFileReader(*this, *geometryProject(), reader).read();
}

bool ViewPointModel::exportViewpoints(
    const QString& fileName, const QList<xqtgl::xQGLView*>& viewpoints)
{
    const QVector<xqtgl::xQGLView*> written(viewpoints.cbegin(), viewpoints.cend());
    // The helper gets the root name and the callback supplies the content, as writeViewpointFile
    // writes no root of its own.
    return basic::writeXmlDocumentFile(fileName, rootName,
        [&](QXmlStreamWriter& writer) { writeViewpointFile(writer, written, nullptr); });
}

// Gives 1 on success, -1 when the file cannot be opened and -2 when it is damaged. With -2 the
// model may still have gained viewpoints.
basic::ErrorCode ViewPointModel::readViewpointDocument(const QString& fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return basic::ErrorCode(-1, tr("Could not open file [%1]").arg(fileName));
    // The content is held in memory because it is gone through twice, once for the check and once
    // for the reading.
    const QByteArray content = file.readAll();
    // Nesting beyond the program's bound is a damage too, which the reading itself passes over.
    QString damage;
    // The result does not stop the reading; it is combined with the reader's own error below.
    const bool wellFormed = basic::isWellFormedXml(content, &damage);
    QXmlStreamReader reader(content);
    readViewpointFile(reader);
    // Done after damage too, since viewpoints read before it are already in the model.
    resetModel();
    // A damage keeps the viewpoints read whole before it and stops the reading before the
    // sections that refer to them.
    if (wellFormed && !reader.hasError())
        return basic::ErrorCode(1, QString());
    // The reader's own error comes first, the text of the check serves when the reader noticed
    // nothing. Both texts go into one arg call, so a "%2" in a file name is not taken for a
    // placeholder.
    return basic::ErrorCode(-2,
        tr("Could not read file [%1]: %2")
            .arg(fileName, reader.hasError() ? reader.errorString() : damage));
}

void ViewPointModel::importViewpoints(basic::ErrorCode& result, const QString& fileName)
{
    // The result belongs to the caller and may still hold an earlier outcome.
    result.reset();
    if (!QFileInfo(fileName).isFile()) {
        result = basic::ErrorCode(-1, tr("Could not open file [%1]").arg(fileName));
        return;
    }
    // Lower case makes the choice independent of spelling: "Plan.BCFZIP" gives "bcfzip" and goes
    // to the BCF import by its first three letters, while vpxml must match as a whole.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.startsWith(QLatin1String("bcf"))) {
        result = importBcf(fileName);
        // Needed in this branch alone, as readViewpointDocument resets the model itself.
        resetModel();
    } else if (suffix == QLatin1String("vpxml")) {
        result = readViewpointDocument(fileName);
    } else {
        result = basic::ErrorCode(-1, tr("Wrong file format"));
        return;
    }
    // A failed import ends here without the project message; the caller learns of it from the
    // result.
    if (result.failed())
        return;
    m_project->progressMessage(tr("Viewpoint imported from file %1.").arg(fileName));
}

} // namespace velmarCore
