/*
 * Converts an alignment to and from key/value maps and XML, and reads it from a binary section.
 * Each form stores the vertices once and refers to them by index, while live segments hold
 * pointers into the vertex array, so writing turns pointers into indices and reading turns them
 * back. The map and XML readers gather plain lists for buildFromLists; the binary reader fills the
 * members itself and then rebuilds the render data. The geometry readers collect their input in
 * locals first, so refused input leaves the existing geometry alone. In XML and binary the
 * vertices must precede the polyline, whose numbers are checked against the vertex count.
 */
#include "alignmentxml.h"
#include "objectalignment.h"
#include "streamcheck.h"

#include <geometry/pointlist.h>
#include <geometry/sitelimits.h>
#include <model/idmapping.h>

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QRegularExpression>
#include <QVariantList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

namespace domainGeometry3D {

namespace {

using geometry3D::Point;
using geometry3D::Segment;

// These keys are shared by the writing and the reading side of the maps; changing one makes maps
// stored earlier lose that entry on reading.
const QString vertexListKey = QStringLiteral("vertexList");
const QString polylineListKey = QStringLiteral("polylineList");
const QString segmentListKey = QStringLiteral("segmentList");
const QString totalLengthKey = QStringLiteral("TotalLength");
const QString stationStartKey = QStringLiteral("StationStart");

const QString typeKey = QStringLiteral("Type");
const QString startKey = QStringLiteral("Start");
const QString endKey = QStringLiteral("End");
const QString centerKey = QStringLiteral("Center");
const QString intersectKey = QStringLiteral("Intersect");
const QString lengthKey = QStringLiteral("Length");
const QString radiusKey = QStringLiteral("Radius");
const QString radiusEndKey = QStringLiteral("RadiusEnd");

// The XML names work the same way for writeXml and readXml. The end tag of elementName is also
// what tells readXml that the alignment is complete.
const QString elementName = QStringLiteral("dataAlignment");
const QString pointElement = QStringLiteral("p");
const QString polylineElement = QStringLiteral("pl");
const QString segmentElement = QStringLiteral("seg");

// Fixed decimals, not significant digits: 0.1234567 is written as 0.123457 and 2.5 as 2.500000,
// however large the part before the point is.
constexpr int xmlDecimals = 6;

// Tags and record sizes of the binary section.
constexpr qint32 vertexTag = 501;
constexpr qint32 polylineTag = 507;
constexpr qint32 segmentTag = 508;
// The sizes serve to test a count against the stream before the records are read: 10 vertices need
// 240 bytes, 10 polyline numbers 40.
constexpr qint64 pointBytes = 3 * 8;
constexpr qint64 indexBytes = 4;
// A segment of type 0 is its type alone.
constexpr qint64 smallestSegmentBytes = 4;

// These words are the type's form in both maps and XML. A number outside the three known types
// becomes "undefined", so writing it cannot fail.
QString typeText(int type)
{
    switch (type) {
    case Segment::TypeLine:
        return QStringLiteral("line");
    case Segment::TypeCurve:
        return QStringLiteral("curve");
    case Segment::TypeSpiral:
        return QStringLiteral("spiral");
    default:
        return QStringLiteral("undefined");
    }
}

QString numberText(double value)
{
    return QString::number(value, 'f', xmlDecimals);
}

// Keeps the numbers in 0 ... count - 1 that differ from the number before them in the input,
// whether that one was kept or not.
QVector<int> keptPolylineNumbers(const QVector<int>& input, int count)
{
    // With count 3, the input 0, 0, 7, 1, 1 gives 0, 1. The input 2, 9, 2 gives 2, 2, because the
    // second 2 is compared with the dropped 9 and not with the last kept number.
    QVector<int> kept;
    for (int i = 0; i < input.size(); ++i) {
        const int number = input.at(i);
        if (i > 0 && input.at(i - 1) == number)
            continue;
        if (number >= 0 && number < count)
            kept.append(number);
    }
    return kept;
}

// 0 when missing or malformed; a value that is no number or lies beyond any real site clears
// withinSite.
double attributeNumber(
    const QXmlStreamAttributes& attributes, const QString& name, bool& withinSite)
{
    // withinSite is only ever cleared here, never set, so one flag can be passed through many
    // calls and tells at the end whether all the numbers were acceptable.
    double value = 0.0;
    if (!geometry3D::readOptionalSiteNumber(attributes.value(name), value))
        withinSite = false;
    return value;
}

int attributeIndex(const QXmlStreamAttributes& attributes, const QString& name)
{
    // A missing attribute gives -1, which stands for no vertex, rather than 0, which would point
    // at the first one.
    return attributes.hasAttribute(name) ? basic::plainInteger(attributes.value(name)) : -1;
}

// One segment of the binary section, its references as read.
struct BinarySegment
{
    // The defaults matter: readBinarySegment fills only the fields its type has, and a reference
    // left at -1 later becomes a null pointer in readBinary.
    qint32 type = Segment::TypeUndefined;
    qint32 start = -1;
    qint32 end = -1;
    qint32 center = -1;
    qint32 intersection = -1;
    double length = 0.0;
    double radius = 0.0;
    double radiusEnd = 0.0;
};

// False for a type outside 0 to 3 or a short stream.
bool readBinarySegment(QDataStream& stream, BinarySegment& segment)
{
    // The type comes first because it decides which fields follow. Type 0 has none but still
    // reaches the status check at the end, so a type lost to a short stream is not accepted as an
    // undefined segment.
    basic::readPlainValues(stream, segment.type);
    switch (segment.type) {
    case Segment::TypeUndefined:
        break;
    case Segment::TypeLine:
        basic::readPlainValues(stream, segment.start, segment.end, segment.length);
        break;
    case Segment::TypeCurve:
        // The order of the arguments is the order in the stream. A curve carries both centre and
        // intersection but a single radius, which is copied so that both ends have one.
        basic::readPlainValues(stream, segment.start, segment.end, segment.center,
            segment.intersection, segment.length, segment.radius);
        segment.radiusEnd = segment.radius;
        break;
    case Segment::TypeSpiral:
        // A spiral has no centre in the stream, so that reference stays at -1; its two radii are
        // stored separately.
        basic::readPlainValues(stream, segment.start, segment.end, segment.intersection,
            segment.length, segment.radius, segment.radiusEnd);
        break;
    default:
        return false;
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace

// --- Key/value maps ------------------------------------------------------------------------

QVariantMap ObjectAlignment::toVariantMap(const QStringList& excludeKeys) const
{
    // The base class gets the excluded keys too, but the entries added below come after its work,
    // so the keys are removed once more at the end.
    QVariantMap map = GeometricElement::toVariantMap(excludeKeys);
    map.insert(QStringLiteral("ElementType"), QStringLiteral("alignment"));
    map.insert(totalLengthKey, m_totalLength);
    // A start of 0 is left out of the map. When reading, a missing key leaves m_stationStart as it
    // is, so a fresh object and a reused one can end up with different starts.
    if (m_stationStart > 0.0)
        map.insert(stationStartKey, m_stationStart);
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

// Takes over just these two numbers and returns true if at least one key was present. Neither the
// geometry nor the meshes are rebuilt here.
bool ObjectAlignment::fromVariantMap(const QVariantMap& map)
{
    const auto totalLength = map.constFind(totalLengthKey);
    if (totalLength != map.cend())
        m_totalLength = basic::plainNumber(*totalLength);
    const auto stationStart = map.constFind(stationStartKey);
    if (stationStart != map.cend())
        m_stationStart = basic::plainNumber(*stationStart);
    return totalLength != map.cend() || stationStart != map.cend();
}

QVariantMap ObjectAlignment::geometryToVariantMap() const
{
    // The order of this list defines the vertex numbers used by the other two lists, so it has to
    // follow getVertex without gaps.
    QVariantList vertexList;
    for (int i = 0; i < getVertexCount(); ++i) {
        const Point* vertex = getVertex(i);
        vertexList.append(QVariant(QVariantList {vertex->x, vertex->y, vertex->z}));
    }
    QVariantList polylineList;
    for (quint32 index : m_polyline)
        polylineList.append(int(index));
    QVariantList segmentList;
    for (const Segment& segment : m_segments) {
        // Undefined segments are dropped, so the list can be shorter than m_segments and positions
        // in it need not match.
        if (segment.type < Segment::TypeLine || segment.type > Segment::TypeSpiral)
            continue;
        QVariantMap entry;
        entry.insert(typeKey, typeText(segment.type));
        entry.insert(startKey, vertexIndex(segment.start));
        entry.insert(endKey, vertexIndex(segment.end));
        entry.insert(lengthKey, segment.length);
        // Only the keys that a type uses are written: the centre for curves, intersection and
        // radius for curves and spirals, the end radius for spirals alone.
        if (segment.type == Segment::TypeCurve)
            entry.insert(centerKey, vertexIndex(segment.center));
        if (segment.type != Segment::TypeLine) {
            entry.insert(intersectKey, vertexIndex(segment.intersection));
            entry.insert(radiusKey, segment.radius);
        }
        if (segment.type == Segment::TypeSpiral)
            entry.insert(radiusEndKey, segment.radiusEnd);
        segmentList.append(entry);
    }
    return QVariantMap {{vertexListKey, vertexList}, {polylineListKey, polylineList},
        {segmentListKey, segmentList}};
}

bool ObjectAlignment::geometryFromVariantMap(const QVariantMap& map)
{
    // The vertex list is the one required key. Without the others the polyline and segment lists
    // are simply empty, and an empty vertex list is still accepted.
    if (!map.contains(vertexListKey))
        return false;
    geometry3D::PointList points;
    for (const QVariant& entry : map.value(vertexListKey).toList()) {
        // Extra values stand in front of the coordinates. A short entry would shift the
        // numbers of every later point, so the map is refused.
        const QVariantList values = entry.toList();
        // Counting from the back picks the coordinates: of the entry 9, 1, 2, 3 with n = 4, the
        // values at 1, 2 and 3 give the point (1, 2, 3).
        const int n = values.size();
        if (n < 3)
            return false;
        points.add(basic::plainNumber(values.at(n - 3)), basic::plainNumber(values.at(n - 2)),
            basic::plainNumber(values.at(n - 1)));
    }

    QVector<int> numbers;
    for (const QVariant& value : map.value(polylineListKey).toList())
        numbers.append(basic::plainInteger(value));

    QVector<AlignmentSegmentRecord> records;
    for (const QVariant& value : map.value(segmentListKey).toList()) {
        const QVariantMap entry = value.toMap();
        AlignmentSegmentRecord record;
        record.type = entry.value(typeKey).toString();
        // The default of -1 keeps an absent reference apart from vertex 0. A line entry, for
        // instance, has no centre and no intersection.
        record.start = basic::plainInteger(entry.value(startKey, -1));
        record.end = basic::plainInteger(entry.value(endKey, -1));
        record.center = basic::plainInteger(entry.value(centerKey, -1));
        record.intersect = basic::plainInteger(entry.value(intersectKey, -1));
        record.length = basic::plainNumber(entry.value(lengthKey));
        record.radius = basic::plainNumber(entry.value(radiusKey));
        record.radiusEnd = basic::plainNumber(entry.value(radiusEndKey));
        records.append(record);
    }
    // Nothing in the object has been touched up to here, which is why the early returns above need
    // no clean-up.
    buildFromLists(points, keptPolylineNumbers(numbers, points.size()), records);
    return true;
}

// --- XML -------------------------------------------------------------------------------------

void ObjectAlignment::writeXml(QXmlStreamWriter& writer, model::IdIndexMapper& mapper) const
{
    writer.writeStartElement(elementName);
    writer.writeAttribute(QStringLiteral("refID"), QString::number(mapper.getIndex(getID())));
    // "nr" is informative: readAlignmentPointXml does not read it, and a point's number follows
    // from its place among the point elements.
    for (int i = 0; i < getVertexCount(); ++i) {
        const Point* vertex = getVertex(i);
        writer.writeEmptyElement(pointElement);
        writer.writeAttribute(QStringLiteral("nr"), QString::number(i));
        writer.writeAttribute(QStringLiteral("x"), numberText(vertex->x));
        writer.writeAttribute(QStringLiteral("y"), numberText(vertex->y));
        writer.writeAttribute(QStringLiteral("z"), numberText(vertex->z));
    }

    QStringList numbers;
    for (quint32 index : m_polyline)
        numbers.append(QString::number(index));
    // Points are written before this element because the reader filters the numbers by the count
    // of points read so far. The "count" attribute is not read back.
    writer.writeStartElement(polylineElement);
    writer.writeAttribute(QStringLiteral("count"), QString::number(m_polyline.size()));
    writer.writeCharacters(numbers.join(QLatin1Char(' ')));
    writer.writeEndElement();

    for (const Segment& segment : m_segments) {
        // An empty element takes its attributes from the calls that follow directly, so nothing
        // else may be written before the switch is done. An undefined segment has the type
        // attribute alone.
        writer.writeEmptyElement(segmentElement);
        writer.writeAttribute(QStringLiteral("type"), typeText(segment.type));
        const auto writeVertex = [&](const char* name, const Point* vertex) {
            writer.writeAttribute(QLatin1String(name), QString::number(vertexIndex(vertex)));
        };
        switch (segment.type) {
        case Segment::TypeLine:
            writeVertex("start", segment.start);
            writeVertex("end", segment.end);
            writer.writeAttribute(QStringLiteral("len"), numberText(segment.length));
            break;
        case Segment::TypeCurve:
            writeVertex("start", segment.start);
            writeVertex("center", segment.center);
            writeVertex("end", segment.end);
            writeVertex("intersect", segment.intersection);
            writer.writeAttribute(QStringLiteral("len"), numberText(segment.length));
            writer.writeAttribute(QStringLiteral("rA"), numberText(segment.radius));
            break;
        case Segment::TypeSpiral:
            writeVertex("start", segment.start);
            writeVertex("end", segment.end);
            writeVertex("intersect", segment.intersection);
            writer.writeAttribute(QStringLiteral("len"), numberText(segment.length));
            writer.writeAttribute(QStringLiteral("rA"), numberText(segment.radius));
            writer.writeAttribute(QStringLiteral("rE"), numberText(segment.radiusEnd));
            break;
        default:
            break;
        }
    }
    writer.writeEndElement();
}

// Expects the reader inside or at the alignment element and reads up to its end tag. The result
// says whether that tag was reached; withinSite says whether the numbers were acceptable. With a
// number beyond the site the result is still true, but the old geometry stays, so a caller has to
// look at both. If the input ends or breaks first, the result is false and withinSite is not
// written.
bool ObjectAlignment::readXml(QXmlStreamReader& reader, bool* withinSite)
{
    geometry3D::PointList points;
    QVector<int> numbers;
    QVector<AlignmentSegmentRecord> records;
    bool numbersWithinSite = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == elementName) {
            if (numbersWithinSite)
                buildFromLists(points, numbers, records);
            if (withinSite)
                *withinSite = numbersWithinSite;
            // Steps past the end tag, so the caller goes on with the token behind the alignment.
            reader.readNext();
            return true;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == pointElement)
            readAlignmentPointXml(reader, points, numbersWithinSite);
        else if (reader.name() == polylineElement)
            readAlignmentPolylineXml(reader, points.size(), numbers);
        else if (reader.name() == segmentElement)
            records.append(readAlignmentSegmentXml(reader, numbersWithinSite));
    }
    return false;
}

void readAlignmentPointXml(
    QXmlStreamReader& reader, geometry3D::PointList& points, bool& withinSite)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const double x = attributeNumber(attributes, QStringLiteral("x"), withinSite);
    const double y = attributeNumber(attributes, QStringLiteral("y"), withinSite);
    const double z = attributeNumber(attributes, QStringLiteral("z"), withinSite);
    // The point is added even when a coordinate was refused, so that later points keep their
    // numbers; the cleared flag stops the build in readXml anyway.
    points.add(x, y, z);
    reader.skipCurrentElement();
}

// Replaces numbers only when at least two usable ones remain; otherwise it returns false and
// leaves the list alone. With 3 points the text "0 1 1 5 2" gives 0, 1, 2: the second 1 repeats
// its neighbour and 5 lies outside.
bool readAlignmentPolylineXml(QXmlStreamReader& reader, int pointCount, QVector<int>& numbers)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = reader.readElementText(QXmlStreamReader::SkipChildElements)
                                   .split(whiteSpace, Qt::KeepEmptyParts);
    QVector<int> read;
    for (const QString& piece : pieces)
        read.append(basic::plainInteger(piece));
    const QVector<int> kept = keptPolylineNumbers(read, pointCount);
    if (pieces.size() < 2 || kept.size() < 2)
        return false;
    numbers = kept;
    return true;
}

AlignmentSegmentRecord readAlignmentSegmentXml(const QXmlStreamReader& reader, bool& withinSite)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    AlignmentSegmentRecord record;
    // The type stays text here, as in the map reader, so buildFromLists gets the same kind of
    // record from both. Attributes that a type lacks come out as -1 or 0.
    record.type = attributes.value(QStringLiteral("type")).toString();
    record.start = attributeIndex(attributes, QStringLiteral("start"));
    record.end = attributeIndex(attributes, QStringLiteral("end"));
    record.center = attributeIndex(attributes, QStringLiteral("center"));
    record.intersect = attributeIndex(attributes, QStringLiteral("intersect"));
    record.length = attributeNumber(attributes, QStringLiteral("len"), withinSite);
    record.radius = attributeNumber(attributes, QStringLiteral("rA"), withinSite);
    record.radiusEnd = attributeNumber(attributes, QStringLiteral("rE"), withinSite);
    return record;
}

// --- Binary section ------------------------------------------------------------------------

bool ObjectAlignment::readBinary(QDataStream& stream)
{
    const ModelStreamSettings settings(stream);
    const auto ok = [&stream] { return stream.status() == QDataStream::Ok; };
    // Reads a tag and the count behind it; false unless the tag is the expected one and the
    // stream can hold count records of the size.
    const auto readHeader = [&](qint32 expectedTag, qint64 recordBytes, qint32& count) {
        // A wrong tag, a failed read and a count too large for the stream all end the reading in
        // the same way, before any record is read.
        qint32 tag = 0;
        basic::readPlainValues(stream, tag, count);
        return ok() && tag == expectedTag && streamCanHold(stream, count, recordBytes);
    };

    qint32 vertexCount = 0;
    if (!readHeader(vertexTag, pointBytes, vertexCount))
        return false;
    QVector<Point> vertices;
    for (qint32 i = 0; i < vertexCount; ++i) {
        Point p;
        stream >> p;
        if (!ok())
            return false;
        vertices.append(p);
    }

    qint32 polylineCount = 0;
    if (!readHeader(polylineTag, indexBytes, polylineCount))
        return false;
    QVector<quint32> polyline;
    for (qint32 i = 0; i < polylineCount; ++i) {
        qint32 index = 0;
        basic::readPlainValues(stream, index);
        if (!ok())
            return false;
        // Numbers outside the vertices are dropped one by one instead of failing the section.
        // Equal neighbours are kept here, unlike in the map and XML readers.
        if (index >= 0 && index < vertexCount)
            polyline.append(quint32(index));
    }

    qint32 segmentCount = 0;
    if (!readHeader(segmentTag, smallestSegmentBytes, segmentCount))
        return false;
    QVector<BinarySegment> read;
    for (qint32 i = 0; i < segmentCount; ++i) {
        BinarySegment segment;
        if (!readBinarySegment(stream, segment))
            return false;
        read.append(segment);
    }

    // All three parts have been read by now, so from here on nothing returns false and the object
    // cannot be left half replaced.
    clearGeometry();
    std::unique_ptr<Point[]> array(vertexCount > 0 ? new Point[size_t(vertexCount)] : nullptr);
    std::copy(vertices.cbegin(), vertices.cend(), array.get());
    // The array is handed over before the segments are made, because getVertex must already answer
    // with pointers into the final vertices. A count of 0 passes a null array.
    setVertices(std::move(array), vertexCount);
    m_polyline = polyline;
    computeStations();
    double station = m_stationStart;
    for (const BinarySegment& source : qAsConst(read)) {
        Segment& segment = appendSegment();
        segment.type = source.type;
        // getVertex answers null for -1 and every other index outside the vertices.
        segment.start = getVertex(source.start);
        segment.end = getVertex(source.end);
        segment.center = getVertex(source.center);
        segment.intersection = getVertex(source.intersection);
        // Stations run on from the alignment's start: with a start of 100 and lengths of 50 and
        // 30, the segments begin at 100 and 150.
        segment.stationStart = station;
        segment.length = source.length;
        segment.radius = source.radius;
        segment.radiusEnd = source.radiusEnd;
        for (const Point* joint : {segment.start, segment.end}) {
            if (joint)
                m_segmentJoints.insert(vertexIndex(joint));
        }
        m_length += source.length;
        station += source.length;
    }
    // Comes last because the meshes are built from the polyline, the segments and their stations.
    rebuildRenderData();
    return true;
}

} // namespace domainGeometry3D
