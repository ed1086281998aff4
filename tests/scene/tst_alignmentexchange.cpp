/*
 * Tests that an alignment survives its exchange forms: the attribute map, the geometry map, XML
 * and the binary section. A sample alignment is written out and read into a second one, which is
 * given the start station beforehand because the geometry forms hold segment lengths but no
 * stations. Results are mostly compared as text and points, not as vertex pointers. Hand-made and
 * damaged input shows which values fall back to defaults, which are dropped, and that a refused
 * read leaves the former geometry as it was.
 */
#include <domainGeometry3D/alignmentxml.h>
#include <domainGeometry3D/objectalignment.h>

#include <geometry/pointlist.h>
#include <model/idmapping.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <optional>

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;
using geometry3D::Segment;

namespace {

AlignmentSegment record(
    int type, const Point& start, const Point& end, double length, const QVector<Point>& samples)
{
    // Station, centre, intersection and radii keep their defaults here; callers set the ones their
    // segment type needs.
    AlignmentSegment segment;
    segment.type = type;
    segment.startPoint = start;
    segment.endPoint = end;
    segment.length = length;
    segment.samplePoints = samples;
    return segment;
}

// From station 100: a line, a curve with centre and intersection, a spiral and an undefined
// segment, over five polyline points; drawn by itself (version 1).
void buildSample(ObjectAlignment& alignment)
{
    // The segments list 2, 3 and 2 sample points, seven in all. Each joint is listed by both
    // neighbours but counts once, which leaves the five polyline points.
    AlignmentSegment line
        = record(1, Point(0, 0, 0), Point(10, 0, 1), 10, {Point(0, 0, 0), Point(10, 0, 1)});
    // Later segments follow by length: the curve starts at 110, the spiral at 125.7 and the
    // undefined segment at 145.8.
    line.station = 100;
    // A quarter circle of radius 10 about (10, 10): its length is 10 * pi / 2, about 15.7, and the
    // middle sample lies at 45 degrees, with x = 10 + 7.071068 and y = 10 - 7.071068.
    AlignmentSegment curve = record(2, Point(10, 0, 1), Point(20, 10, 1), 15.7,
        {Point(10, 0, 1), Point(17.071068, 2.928932, 1), Point(20, 10, 1)});
    curve.centrePoint = Point(10, 10, 1);
    curve.intersectionPoint = Point(20, 0, 1);
    curve.hasIntersectionPoint = true;
    curve.radius = 10;
    curve.endRadius = 10;
    AlignmentSegment spiral = record(
        3, Point(20, 10, 1), Point(21, 30, 2.25), 20.1, {Point(20, 10, 1), Point(21, 30, 2.25)});
    spiral.intersectionPoint = Point(20, 20, 1);
    spiral.hasIntersectionPoint = true;
    spiral.radius = 10;
    spiral.endRadius = 2500;
    const AlignmentSegment undefined = record(0, Point(21, 30, 2.25), Point(21, 30, 2.25), 0, {});
    alignment.setSegments(1, 3, {line, curve, spiral, undefined}, 0, 0);
}

QVector<Point> polylinePoints(const ObjectAlignment& alignment)
{
    QVector<Point> points;
    // Resolves each index to its vertex, so two alignments that number their vertices differently
    // can still give equal lists. Each index must name an existing vertex, as the result is
    // dereferenced.
    for (quint32 index : alignment.getPolyline())
        points.append(*alignment.getVertex(int(index)));
    return points;
}

// A segment with its references as points, so that alignments with other vertex numbers
// compare equal. Only spirals carry an end radius in the exchange forms.
QString describe(const Segment& segment)
{
    const auto point = [](const Point* p) {
        // A missing reference prints as "-", which keeps it apart from a reference to a point at
        // the origin.
        return p ? QStringLiteral("(%1 %2 %3)").arg(p->x).arg(p->y).arg(p->z) : QStringLiteral("-");
    };
    return QStringLiteral("%1 %2 %3 %4 %5 s%6 l%7 r%8 %9")
        .arg(segment.type)
        .arg(point(segment.start), point(segment.end), point(segment.center),
            point(segment.intersection))
        .arg(segment.stationStart)
        .arg(segment.length)
        .arg(segment.radius)
        .arg(segment.type == Segment::TypeSpiral ? segment.radiusEnd : 0.0);
}

QStringList describe(const ObjectAlignment& alignment)
{
    QStringList lines;
    for (const Segment& segment : alignment.getSegments())
        lines << describe(segment);
    return lines;
}

// Writing can add to the mapper: the alignment's id is looked up there and its number becomes the
// refID.
QString xmlOf(const ObjectAlignment& alignment, model::IdIndexMapper& mapper)
{
    QString text;
    QXmlStreamWriter writer(&text);
    alignment.writeXml(writer, mapper);
    return text;
}

// Reads the first "dataAlignment" element of the text; the reader stays for inspection.
bool readXmlText(ObjectAlignment& alignment, const QString& text, QXmlStreamReader& reader)
{
    reader.addData(text);
    // Stops on the start element, where readXml() takes over. If the text has no such element, the
    // reader is at its end when it is passed on.
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == "dataAlignment"))
        reader.readNext();
    return alignment.readXml(reader);
}

// For tests that do not care where the reader stops.
bool readXmlText(ObjectAlignment& alignment, const QString& text)
{
    QXmlStreamReader reader;
    return readXmlText(alignment, text, reader);
}

// One segment of the binary section.
struct BinarySegment
{
    // The type decides how many values follow: a line has two indices and one number, a curve four
    // and two, a spiral three and three, and type 0 has none. The lists are written as they are,
    // so a test can also pair a type with the wrong amount.
    qint32 type;
    QVector<qint32> indices;
    QVector<double> numbers;
};

// The alignment section as the binary model format holds it. Tags and counts can be forged.
struct BinarySection
{
    QVector<Point> vertices;
    QVector<qint32> polyline;
    QVector<BinarySegment> segments;
    qint32 vertexTag = 501;
    qint32 polylineTag = 507;
    qint32 segmentTag = 508;
    // An unset count is written as the real list size. A set one replaces just the number in the
    // stream while the listed data stays the same, so the two can be made to disagree.
    std::optional<qint32> vertexCount;
    std::optional<qint32> polylineCount;
    std::optional<qint32> segmentCount;

    QByteArray bytes(QDataStream::ByteOrder order = QDataStream::BigEndian) const
    {
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_8);
        // Has to be set before the first value, since it affects only what is written afterwards.
        stream.setByteOrder(order);
        stream << vertexTag << vertexCount.value_or(qint32(vertices.size()));
        for (const Point& p : vertices)
            stream << p.x << p.y << p.z;
        stream << polylineTag << polylineCount.value_or(qint32(polyline.size()));
        for (qint32 index : polyline)
            stream << index;
        stream << segmentTag << segmentCount.value_or(qint32(segments.size()));
        for (const BinarySegment& segment : segments) {
            stream << segment.type;
            for (qint32 index : segment.indices)
                stream << index;
            for (double number : segment.numbers)
                stream << number;
        }
        return data;
    }

    // The section of the alignment's geometry, with its vertex numbers.
    static BinarySection of(const ObjectAlignment& alignment)
    {
        // The vertex number is the distance from the first vertex, which relies on the vertices
        // lying in one array. A null reference becomes -1.
        const auto index
            = [&](const Point* p) { return qint32(p ? p - alignment.getVertex(0) : -1); };
        BinarySection section;
        for (int i = 0; i < alignment.getVertexCount(); ++i)
            section.vertices.append(*alignment.getVertex(i));
        for (quint32 i : alignment.getPolyline())
            section.polyline.append(qint32(i));
        for (const Segment& s : alignment.getSegments()) {
            // Each type stores just its own fields: a curve has a centre but one radius, a spiral
            // has no centre but two radii.
            switch (s.type) {
            case Segment::TypeLine:
                section.segments.append({1, {index(s.start), index(s.end)}, {s.length}});
                break;
            case Segment::TypeCurve:
                section.segments.append(
                    {2, {index(s.start), index(s.end), index(s.center), index(s.intersection)},
                        {s.length, s.radius}});
                break;
            case Segment::TypeSpiral:
                section.segments.append({3, {index(s.start), index(s.end), index(s.intersection)},
                    {s.length, s.radius, s.radiusEnd}});
                break;
            default:
                // Keeps the place of an undefined segment in the list, but drops its points and
                // length.
                section.segments.append({0, {}, {}});
            }
        }
        return section;
    }
};

// Takes the bytes by value because the buffer needs an array it can point to for the whole read.
// The order must match the one the bytes were written with.
bool readBinary(ObjectAlignment& alignment, QByteArray bytes,
    QDataStream::ByteOrder order = QDataStream::BigEndian)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setByteOrder(order);
    return alignment.readBinary(stream);
}

} // namespace

// Lets the byte order be used as a test data column and fetched by QFETCH.
Q_DECLARE_METATYPE(QDataStream::ByteOrder)

class TestAlignmentExchange : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so every case
    // starts from reset singletons.
    void init() { testSupport::resetSingletons(); }

    // --- Attribute map ---

    void attributeMap_data()
    {
        QTest::addColumn<double>("stationStart");
        QTest::addColumn<bool>("hasStationStart");
        QTest::newRow("positive") << 100.0 << true;
        // Only a start station above zero is expected in the map; 0 and -5 leave the key out.
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -5.0 << false;
    }
    void attributeMap()
    {
        QFETCH(double, stationStart);
        QFETCH(bool, hasStationStart);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QStringLiteral("Main"));
        alignment.setSegments(2, 1, {}, stationStart, 250);
        const QVariantMap map = alignment.toVariantMap();
        QCOMPARE(map.value("ID").toString(), QStringLiteral("A"));
        QCOMPARE(map.value("Name").toString(), QStringLiteral("Main"));
        QCOMPARE(map.value("ElementType").toString(), QStringLiteral("alignment"));
        QCOMPARE(map.value("TotalLength").toDouble(), 250.0);
        QCOMPARE(map.contains("StationStart"), hasStationStart);

        ObjectAlignment copy(nullptr, QStringLiteral("B"), QString());
        // Starts with values unlike those in the map, so it shows what was read: the length 1 must
        // become 250, while the station 7 survives when the map has no station key.
        copy.setSegments(2, 1, {}, 7, 1);
        QVERIFY(copy.fromVariantMap(map));
        QCOMPARE(copy.getTotalLength(), 250.0);
        QCOMPARE(copy.getStationStart(), hasStationStart ? stationStart : 7.0);
        // The identity keys are not read.
        QCOMPARE(copy.getID(), QStringLiteral("B"));
    }

    void attributeMapExclusions()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QStringLiteral("Main"));
        alignment.setSegments(2, 1, {}, 100, 250);
        const QVariantMap map = alignment.toVariantMap({"ID", "ElementType", "StationStart"});
        // A QVariantMap keeps its keys sorted, so the order of this list is fixed.
        QCOMPARE(map.keys(), (QStringList {"Name", "TotalLength"}));

        // The result tells whether a value was taken over. ID and Name do not count, so a map with
        // nothing else gives false.
        QVERIFY(!alignment.fromVariantMap({{"ID", "X"}, {"Name", "Other"}}));
        QCOMPARE(alignment.getTotalLength(), 250.0);
        // A number given as text is converted.
        QVERIFY(alignment.fromVariantMap({{"StationStart", "12.5"}}));
        QCOMPARE(alignment.getStationStart(), 12.5);
    }

    // --- Geometry map ---

    void geometryMapRoundTrip()
    {
        ObjectAlignment source(nullptr, QStringLiteral("A"), QString());
        buildSample(source);
        ObjectAlignment copy(nullptr, QStringLiteral("B"), QString());
        // The map carries lengths but no stations. With 100 set here, the copy's segments start at
        // 100, 110 and 125.7 like those of the source.
        copy.setSegments(2, 3, {}, 100, 0);
        QVERIFY(copy.geometryFromVariantMap(source.geometryToVariantMap()));

        QCOMPARE(polylinePoints(copy), polylinePoints(source));
        // The undefined segment is not in the map.
        QStringList expected = describe(source);
        // Four lines describe the source; the last one belongs to the undefined segment.
        expected.removeLast();
        QCOMPARE(describe(copy), expected);
        // The sum is 45.8. Leaving out the undefined segment does not change it, as its length is
        // 0.
        QCOMPARE(copy.getLength(), 10 + 15.7 + 20.1);
        QCOMPARE(copy.getPointAtStation(105), source.getPointAtStation(105));
    }

    void geometryMapWithoutSegments()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setSegments(2, 1, {}, 100, 0);
        QVERIFY(alignment.geometryFromVariantMap(
            {{"vertexList", QVariantList {QVariantList {0, 0, 0}, QVariantList {10, 0, 0}}},
                {"polylineList", QVariantList {0, 1}}}));
        QCOMPARE(alignment.getVertexCount(), 2);
        QCOMPARE(alignment.getPolyline().size(), 2);
        QVERIFY(alignment.getSegments().isEmpty());
        QCOMPARE(alignment.getLength(), 0.0);
        // With no segments the alignment has length 0 at station 100: 99 lies before it and gives
        // the first polyline point, 105 lies after it and gives the last.
        QCOMPARE(alignment.getPointAtStation(99), Point(0, 0, 0));
        QCOMPARE(alignment.getPointAtStation(105), Point(10, 0, 0));
    }

    void geometryMapPolylineNumbers_data()
    {
        QTest::addColumn<QVariantList>("numbers");
        QTest::addColumn<QVector<double>>("xs");
        QTest::newRow("repeat in a row kept once")
            << QVariantList {0, 1, 1, 2} << QVector<double> {0, 1, 2};
        QTest::newRow("point count dropped") << QVariantList {0, 1, 3} << QVector<double> {0, 1};
        // The second 2 is compared with the 7 before it, although 7 is outside the three vertices
        // and is dropped. It therefore stays, and the polyline names vertex 2 twice in a row.
        QTest::newRow("compared with a dropped one")
            << QVariantList {2, 7, 2} << QVector<double> {2, 2};
        QTest::newRow("same twice") << QVariantList {2, 2} << QVector<double> {2};
        // The text reads as 0, so the first two entries leave a single 0 in front of the 1.
        QTest::newRow("negative and text") << QVariantList {-1, "x", 1} << QVector<double> {0, 1};
    }
    void geometryMapPolylineNumbers()
    {
        QFETCH(QVariantList, numbers);
        QFETCH(QVector<double>, xs);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        QVERIFY(alignment.geometryFromVariantMap(
            {{"vertexList",
                 QVariantList {
                     QVariantList {0, 0, 0}, QVariantList {1, 0, 0}, QVariantList {2, 0, 0}}},
                {"polylineList", numbers}}));
        QVector<double> read;
        // Each vertex has its own number as x, so the list of x values shows which indices were
        // kept.
        for (const Point& p : polylinePoints(alignment))
            read.append(p.x);
        QCOMPARE(read, xs);
    }

    void geometryMapEntries()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // Values in front of the coordinates are passed over; bad numbers give 0.
        QVERIFY(alignment.geometryFromVariantMap(
            {{"vertexList",
                 QVariantList {QVariantList {7, 8, 0, 0, 0}, QVariantList {"x", 5, "1.5"}}},
                {"segmentList",
                    QVariantList {QVariantMap {{"Type", "line"}, {"Start", "abc"}, {"End", 9},
                                      {"Length", "long"}},
                        QVariantMap {{"Type", "spiral"}, {"Start", 1}, {"Radius", 3}}}}}));
        // Of 7, 8, 0, 0, 0 the last three count. In the second entry "x" becomes 0 and the text
        // "1.5" is converted.
        QCOMPARE(*alignment.getVertex(0), Point(0, 0, 0));
        QCOMPARE(*alignment.getVertex(1), Point(0, 5, 1.5));
        QCOMPARE(alignment.getSegments().size(), 2);
        const Segment& line = alignment.getSegments().at(0);
        // The start "abc" becomes index 0 and so names the first vertex, whereas the end 9 is
        // outside the two vertices and gives no reference.
        QCOMPARE(line.start, alignment.getVertex(0));
        QVERIFY(!line.end);
        QCOMPARE(line.length, 0.0);
        const Segment& spiral = alignment.getSegments().at(1);
        QCOMPARE(spiral.type, int(Segment::TypeSpiral));
        QCOMPARE(spiral.start, alignment.getVertex(1));
        // The map has no End key, which gives a null reference and not vertex 0.
        QVERIFY(!spiral.end);
        QCOMPARE(spiral.radius, 3.0);
        QCOMPARE(spiral.radiusEnd, 0.0);
    }

    void geometryMapRefused_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::newRow("no vertex list") << QVariantMap {{"polylineList", QVariantList {0, 1}}};
        // The first entry is complete and the second has two numbers: one short entry is enough to
        // refuse the whole map.
        QTest::newRow("short vertex entry") << QVariantMap {
            {"vertexList", QVariantList {QVariantList {1, 1, 1}, QVariantList {1, 2}}}};
    }
    void geometryMapRefused()
    {
        QFETCH(QVariantMap, map);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildSample(alignment);
        const QStringList before = describe(alignment);
        // The alignment is filled beforehand so that a half-applied map would show up in its
        // segments or in its five polyline points.
        QVERIFY(!alignment.geometryFromVariantMap(map));
        QCOMPARE(describe(alignment), before);
        QCOMPARE(alignment.getPolyline().size(), 5);
    }

    // --- XML ---

    // The exact text is what other readers of the format expect.
    void xmlGoldenText()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        geometry3D::PointList points;
        for (const Point& p :
            {Point(0, 0, 0), Point(10, 0, 0.5), Point(10, 10, 0), Point(20, 10, 0)})
            points.add(p);
        // The lists give type, start, end, centre, intersection, length, radius and end radius,
        // with -1 for no reference. The text orders them differently: the curve 1, 3, 2 is written
        // as start 1, center 2, end 3.
        alignment.buildFromLists(points, {0, 1, 3},
            {{"line", 0, 1, -1, -1, 10, 0, 0}, {"curve", 1, 3, 2, -1, 15.5, 10, 10},
                {"other", -1, -1, -1, -1, 0, 0, 0}});
        model::IdIndexMapper mapper;
        // Takes number 1, so the alignment gets refID 2. This shows that the number comes from the
        // mapper and is not fixed.
        mapper.getIndex(QStringLiteral("first"));
        // Coordinates and lengths have six decimals. A line is written without a radius and a
        // curve without its end radius, while an unknown type becomes "undefined" with no other
        // attributes.
        QCOMPARE(xmlOf(alignment, mapper),
            QStringLiteral(
                "<dataAlignment refID=\"2\">"
                "<p nr=\"0\" x=\"0.000000\" y=\"0.000000\" z=\"0.000000\"/>"
                "<p nr=\"1\" x=\"10.000000\" y=\"0.000000\" z=\"0.500000\"/>"
                "<p nr=\"2\" x=\"10.000000\" y=\"10.000000\" z=\"0.000000\"/>"
                "<p nr=\"3\" x=\"20.000000\" y=\"10.000000\" z=\"0.000000\"/>"
                "<pl count=\"3\">0 1 3</pl>"
                "<seg type=\"line\" start=\"0\" end=\"1\" len=\"10.000000\"/>"
                "<seg type=\"curve\" start=\"1\" center=\"2\" end=\"3\" intersect=\"-1\" "
                "len=\"15.500000\" rA=\"10.000000\"/>"
                "<seg type=\"undefined\"/>"
                "</dataAlignment>"));
        QCOMPARE(mapper.indexOf(QStringLiteral("A")), 2);
    }

    void xmlRoundTrip()
    {
        ObjectAlignment source(nullptr, QStringLiteral("A"), QString());
        buildSample(source);
        model::IdIndexMapper mapper;
        // The element after the alignment gives the reader something to stop on, which shows that
        // reading ends right behind the alignment.
        const QString text = QStringLiteral("<model>") + xmlOf(source, mapper)
            + QStringLiteral("<after/></model>");
        ObjectAlignment copy(nullptr, QStringLiteral("B"), QString());
        // XML has no stations either, so the copy gets the start station first.
        copy.setSegments(2, 3, {}, 100, 0);
        QXmlStreamReader reader;
        QVERIFY(readXmlText(copy, text, reader));
        // The reader stands past the end element.
        QVERIFY(reader.isStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("after"));

        QCOMPARE(polylinePoints(copy), polylinePoints(source));
        // The undefined segment comes back as type 0 without points.
        QCOMPARE(describe(copy).mid(0, 3), describe(source).mid(0, 3));
        QCOMPARE(copy.getSegments().size(), 4);
        // The station is 100 + 10 + 15.7 + 20.1, the end of the spiral.
        QCOMPARE(describe(copy.getSegments().at(3)), QStringLiteral("0 - - - - s145.8 l0 r0 0"));
    }

    void xmlPolylineText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<double>>("xs");
        QTest::newRow("plain") << "1 2 3" << QVector<double> {1, 2, 3};
        // White space at either end leaves an empty piece there, and an empty piece reads as 0.
        // This is why a 0 stands before the 1 and after the 3.
        QTest::newRow("line breaks at both ends") << "\n  1 2 3\n"
                                                  << QVector<double> {0, 1, 2, 3, 0};
        // The empty piece in front and the written 0 are a repeat and give one point; the empty
        // piece at the end adds another 0 after the 1.
        QTest::newRow("zero beside the white space") << " 0 1 " << QVector<double> {0, 1, 0};
        QTest::newRow("single number") << "2" << QVector<double> {};
        // Index 9 is outside the four vertices. The one that remains is not enough for a polyline,
        // so nothing is kept.
        QTest::newRow("one survivor") << "2 9" << QVector<double> {};
        QTest::newRow("malformed pieces are 0") << "x 1 y" << QVector<double> {0, 1, 0};
        // The repeated 1 goes, 4 is one past the last vertex, and the second 2 repeats the first.
        QTest::newRow("repeat and out of range") << "1 1 4 2 2" << QVector<double> {1, 2};
    }
    void xmlPolylineText()
    {
        QFETCH(QString, text);
        QFETCH(QVector<double>, xs);
        // The vertices have x equal to their number, as in the map test. The count of 99 fits none
        // of the rows and must not matter.
        const QString xml = QStringLiteral(
            "<dataAlignment><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"0\" z=\"0\"/>"
            "<p x=\"2\" y=\"0\" z=\"0\"/><p x=\"3\" y=\"0\" z=\"0\"/><pl count=\"99\">%1</pl>"
            "</dataAlignment>")
                                .arg(text);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        QVERIFY(readXmlText(alignment, xml));
        QVector<double> read;
        for (const Point& p : polylinePoints(alignment))
            read.append(p.x);
        QCOMPARE(read, xs);
    }

    void xmlChildrenAndDefaults()
    {
        // A "pl" before its points keeps nothing; nested points count; missing values give 0
        // and missing references -1.
        const QString xml
            = QStringLiteral("<dataAlignment refID=\"3\"><pl>0 1</pl>"
                             "<group><p nr=\"8\" x=\"5\" y=\"bad\"/><extra><p x=\"1\" y=\"2\" "
                             "z=\"3\"/></extra></group>"
                             "<pl> 0 1</pl><pl>1 0</pl>"
                             "<seg type=\"LINE\" start=\"1\" end=\"0\" len=\"4.5\"/>"
                             "<seg type=\"spiral\" start=\"0\" end=\"x\" rA=\"2\" rE=\"3\"/>"
                             "</dataAlignment>");
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        QVERIFY(readXmlText(alignment, xml));
        // Points are numbered in reading order, not by "nr": (5, 0, 0) is 0 despite its 8, and the
        // nested (1, 2, 3) is 1. The last "pl", 1 0, replaces the one before it.
        QCOMPARE(polylinePoints(alignment), (QVector<Point> {Point(1, 2, 3), Point(5, 0, 0)}));
        QCOMPARE(alignment.getSegments().size(), 2);
        const Segment& line = alignment.getSegments().at(0);
        // The type is given in capitals and is still recognised.
        QCOMPARE(line.type, int(Segment::TypeLine));
        QCOMPARE(*line.start, Point(1, 2, 3));
        QCOMPARE(line.length, 4.5);
        const Segment& spiral = alignment.getSegments().at(1);
        QVERIFY(!spiral.intersection);
        // The end "x" is malformed and reads as 0, the first point, while the absent intersection
        // stays without a point.
        QCOMPARE(*spiral.end, Point(5, 0, 0));
        QCOMPARE(spiral.radiusEnd, 3.0);
        // No start station was set, so the spiral begins at the line's length.
        QCOMPARE(spiral.stationStart, 4.5);
    }

    void xmlDocumentEndsInside_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("cut off") << "<dataAlignment><p x=\"1\" y=\"0\" z=\"0\"/><pl>0 0";
        // The closing tag does not match the open "seg", so the parser reports an error before the
        // alignment ends.
        QTest::newRow("malformed") << "<dataAlignment><p x=\"1\"/><seg></p></dataAlignment>";
    }
    void xmlDocumentEndsInside()
    {
        QFETCH(QString, xml);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildSample(alignment);
        const QStringList before = describe(alignment);
        const int vertexCount = alignment.getVertexCount();
        // Both texts hold a complete point before they break off, so the checks below would notice
        // if points read so far had reached the alignment.
        QVERIFY(!readXmlText(alignment, xml));
        QCOMPARE(describe(alignment), before);
        QCOMPARE(alignment.getVertexCount(), vertexCount);
    }

    // --- Binary section ---

    void binaryRoundTrip_data()
    {
        QTest::addColumn<QDataStream::ByteOrder>("order");
        QTest::newRow("big endian") << QDataStream::BigEndian;
        QTest::newRow("little endian") << QDataStream::LittleEndian;
    }
    void binaryRoundTrip()
    {
        QFETCH(QDataStream::ByteOrder, order);
        ObjectAlignment source(nullptr, QStringLiteral("A"), QString());
        buildSample(source);
        ObjectAlignment copy(nullptr, QStringLiteral("B"), QString());
        copy.setSegments(1, 3, {}, 100, 0);
        // The same order is used for writing and reading; the section itself does not tell which
        // one it has.
        QVERIFY(readBinary(copy, BinarySection::of(source).bytes(order), order));
        QCOMPARE(copy.getVertexCount(), source.getVertexCount());
        // The section keeps the vertex numbers, so the indices can be compared directly and not
        // just the points.
        QCOMPARE(copy.getPolyline(), source.getPolyline());
        // Type 0 carries no points in the section.
        QCOMPARE(describe(copy).mid(0, 3), describe(source).mid(0, 3));
        QCOMPARE(copy.getSegments().at(3).type, int(Segment::TypeUndefined));
        QVERIFY(!copy.getSegments().at(3).start);
        QCOMPARE(copy.getLength(), source.getLength());
        QCOMPARE(copy.getPointAtStation(112), source.getPointAtStation(112));
        // The curve starts where the line ends, and this must still be known as a joint after
        // reading.
        QVERIFY(copy.isSegmentJoint(copy.getSegments().at(1).start));
        QVERIFY(copy.polylineMesh());
    }

    void binaryReferencesAndRepeats()
    {
        BinarySection section;
        section.vertices = {Point(0, 0, 0), Point(3, 4, 0), Point(3, 0, 0)};
        section.polyline = {0, 0, 5, -1, 1};
        // The curve has no intersection (-1), and the line ends at 7, outside the three vertices.
        // Both must give null references without the section being refused.
        section.segments = {{2, {0, 1, 2, -1}, {5.5, 4}}, {1, {1, 7}, {2}}, {0, {}, {}}};
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        alignment.setSegments(2, 1, {}, 10, 0);
        QVERIFY(readBinary(alignment, section.bytes()));
        // Repeated indices stay; indices outside the vertices are dropped.
        QCOMPARE(alignment.getPolyline(), (QVector<quint32> {0, 0, 1}));
        const Segment& curve = alignment.getSegments().at(0);
        QCOMPARE(curve.center, alignment.getVertex(2));
        QVERIFY(!curve.intersection);
        QCOMPARE(curve.radius, 4.0);
        // A curve is stored with one radius, and reading uses it for both ends.
        QCOMPARE(curve.radiusEnd, 4.0);
        QCOMPARE(curve.stationStart, 10.0);
        const Segment& line = alignment.getSegments().at(1);
        QVERIFY(!line.end);
        // The start station 10 plus the curve's length 5.5.
        QCOMPARE(line.stationStart, 15.5);
        QCOMPARE(alignment.getSegments().at(2).type, int(Segment::TypeUndefined));
        // The curve's 5.5 and the line's 2; the undefined segment adds nothing.
        QCOMPARE(alignment.getLength(), 7.5);
    }

    void binaryDamagedSectionChangesNothing_data()
    {
        BinarySection good;
        good.vertices = {Point(0, 0, 0), Point(1, 0, 0)};
        good.polyline = {0, 1};
        good.segments = {{1, {0, 1}, {1}}, {3, {0, 1, -1}, {1, 2, 3}}};
        // Works on a copy of the good section, so each row differs from it by the one change and
        // the rows do not affect each other.
        const auto forged = [&](auto change) {
            BinarySection section = good;
            change(section);
            return section.bytes();
        };
        const QByteArray whole = good.bytes();

        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong vertex tag") << forged([](BinarySection& s) { s.vertexTag = 500; });
        QTest::newRow("wrong polyline tag") << forged([](BinarySection& s) { s.polylineTag = 0; });
        QTest::newRow("wrong segment tag") << forged([](BinarySection& s) { s.segmentTag = 501; });
        // At 24 bytes each, this many vertices would need 2.4 GB, while the stream holds two.
        QTest::newRow("vertex count beyond the stream")
            << forged([](BinarySection& s) { s.vertexCount = 100000000; });
        QTest::newRow("negative vertex count")
            << forged([](BinarySection& s) { s.vertexCount = -1; });
        QTest::newRow("polyline count beyond the stream")
            << forged([](BinarySection& s) { s.polylineCount = 2000000000; });
        QTest::newRow("negative polyline count")
            << forged([](BinarySection& s) { s.polylineCount = -3; });
        QTest::newRow("segment count beyond the stream")
            << forged([](BinarySection& s) { s.segmentCount = 1000000; });
        QTest::newRow("negative segment count")
            << forged([](BinarySection& s) { s.segmentCount = -1; });
        // Changes the second segment, so the error comes after a valid line has already been read.
        QTest::newRow("segment type 4") << forged([](BinarySection& s) { s.segments[1].type = 4; });
        QTest::newRow("segment type -1")
            << forged([](BinarySection& s) { s.segments[0].type = -1; });
        // Tag and count take 8 bytes and a vertex 24, so the cut falls within the last coordinate
        // of the first vertex.
        QTest::newRow("cut in the vertices") << whole.left(30);
        // The first 56 bytes are the whole vertex part. Another 12 hold the polyline's tag, its
        // count and the first of its two indices.
        QTest::newRow("cut in the polyline") << whole.left(8 + 48 + 12);
        // Everything but the last byte of the spiral's end radius is there, so a reader that
        // applied segments as it went would leave traces.
        QTest::newRow("cut in the last segment") << whole.left(whole.size() - 1);
    }
    void binaryDamagedSectionChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildSample(alignment);
        const QStringList before = describe(alignment);
        const QVector<quint32> polyline = alignment.getPolyline();
        // Taken before the read so that the check at the end also shows the mesh has not been
        // replaced.
        const quint32 mesh = alignment.polylineMesh();
        const int vertexCount = alignment.getVertexCount();
        QVERIFY(!readBinary(alignment, bytes));
        QCOMPARE(describe(alignment), before);
        QCOMPARE(alignment.getPolyline(), polyline);
        QCOMPARE(alignment.getVertexCount(), vertexCount);
        QCOMPARE(alignment.getLength(), 10 + 15.7 + 20.1);
        QCOMPARE(alignment.polylineMesh(), mesh);
    }

    void binaryKeepsTheCallersSettings()
    {
        ObjectAlignment source(nullptr, QStringLiteral("A"), QString());
        buildSample(source);
        QByteArray bytes = BinarySection::of(source).bytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        stream.setVersion(QDataStream::Qt_5_15);
        // With single precision a stream reads a double from four bytes, but the section stores
        // eight. The read succeeds only if it does not depend on this setting.
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        ObjectAlignment copy(nullptr, QStringLiteral("B"), QString());
        QVERIFY(copy.readBinary(stream));
        QCOMPARE(copy.getVertexCount(), source.getVertexCount());
        // The section is used up exactly, so a caller could go on reading what follows it.
        QVERIFY(buffer.atEnd());
        // Both settings must be back as the caller left them, since the stream goes on being used
        // after the section.
        QCOMPARE(stream.version(), int(QDataStream::Qt_5_15));
        QCOMPARE(stream.floatingPointPrecision(), QDataStream::SinglePrecision);
    }
};

VELMAR_TEST(TestAlignmentExchange)
#include "tst_alignmentexchange.moc"
