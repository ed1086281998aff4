/*
 * Checks how station ranges are kept on alignment regions and how regions travel to XML and back.
 * The first tests work on a bare region, the next on an alignment that owns regions and hands
 * calls on by identifier, and the last on whole files that hold several alignments. Table-driven
 * tests take their rows from the slot of the same name ending in _data. The straight alignment
 * built by a helper covers stations 1000 to 1100, which decides where clamping shows. Singletons
 * are reset ahead of every test, so no test may count on state left by another.
 */
#include <domainGeometry3D/alignmentregionsfile.h>
#include <domainGeometry3D/objectalignment.h>

#include <basic/englishplurals.h>
#include <basic/progress.h>
#include <basic/range.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using domainGeometry3D::AlignmentRegion;
using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;

using Ranges = QVector<basic::RangeD>;

// Lets QtTest carry a range through its data columns, which store their values as QVariant. Qt
// derives the type for the vector of ranges from this declaration, so both addColumn<Ranges> and
// QFETCH depend on it too.
Q_DECLARE_METATYPE(basic::RangeD)

namespace {

// A straight alignment east from (0, 0, 0), 100 long, from station 1000.
void buildStraight(ObjectAlignment& alignment)
{
    // A single segment with its length equal to the distance between its end points: stations run
    // from 1000 to 1000 + 100 = 1100. Tests that expect clamping rely on these two limits.
    AlignmentSegment line;
    line.type = 1;
    line.station = 1000;
    line.startPoint = Point(0, 0, 0);
    line.endPoint = Point(100, 0, 0);
    line.length = 100;
    line.samplePoints = {Point(0, 0, 0), Point(100, 0, 0)};
    alignment.setSegments(1, 1, {line}, 0, 0);
}

// Fills the region through addRange, so the initial ranges pass through the same ordering and
// merging as the ones under test. A table row must therefore give them sorted and without overlap,
// or the region starts out different from what the row says.
AlignmentRegion regionWith(const Ranges& ranges)
{
    AlignmentRegion region(QStringLiteral("r"));
    for (const basic::RangeD& range : ranges)
        region.addRange(range.min, range.max);
    return region;
}

// Keeps errors apart from ordinary messages, so that a test can compare the complete list of
// errors without other output getting in. Progress values are dropped.
class ErrorLines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    void error(const QString& text) override { errors << text; }
    QStringList lines;
    QStringList errors;
};

// The writer keeps its default of no automatic formatting, so the result is one line without
// indentation and can be compared byte for byte. The alignment writes its own element around the
// region list.
QByteArray regionsXml(const ObjectAlignment& alignment)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    alignment.writeRegionsXml(writer);
    return xml;
}

} // namespace

class TestAlignmentRegion : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and, for table-driven tests, before every row
    // as well.
    void init() { testSupport::resetSingletons(); }

    // These defaults matter to reading too: a width that is not a number falls back to 1 and an
    // offset to 0, as readRegionsWithBadValues shows.
    void defaults()
    {
        const AlignmentRegion region(QStringLiteral("id"));
        QCOMPARE(region.getID(), QStringLiteral("id"));
        QCOMPARE(region.color, QColor(Qt::lightGray));
        QCOMPARE(region.width, 1.0);
        QCOMPARE(region.offset, 0.0);
        QCOMPARE(region.getType(), 1);
        QVERIFY(region.getRanges().isEmpty());
    }

    // The rows fix the merging rule: ranges that overlap become one, ranges that merely share a
    // bound stay separate, and the list remains sorted by station. Column names and types must
    // match the QFETCH calls in addRange.
    void addRange_data()
    {
        QTest::addColumn<Ranges>("initial");
        QTest::addColumn<basic::RangeD>("added");
        QTest::addColumn<Ranges>("expected");
        QTest::newRow("into an empty list") << Ranges() << basic::RangeD(3, 4) << Ranges {{3, 4}};
        // Both ranges contain station 10, yet sharing one point does not count as overlap, so two
        // entries remain.
        QTest::newRow("adjoining stays apart")
            << Ranges {{0, 10}} << basic::RangeD(10, 20) << Ranges {{0, 10}, {10, 20}};
        // The added 5 to 15 overlaps both neighbours, so all three collapse into the smallest
        // minimum, 0, and the largest maximum, 20. The gap from 10 to 12 is filled on the way.
        QTest::newRow("bridging two") << Ranges {{0, 10}, {12, 20}} << basic::RangeD(5, 15)
                                      << Ranges {{0, 20}};
        QTest::newRow("contained") << Ranges {{0, 10}} << basic::RangeD(2, 3) << Ranges {{0, 10}};
        // The bounds 20 and 10 end up as 10 to 20. The result also stands before 30 to 40 although
        // it was added later, so position follows the station and not the order of the calls.
        QTest::newRow("reversed bounds")
            << Ranges {{30, 40}} << basic::RangeD(20, 10) << Ranges {{10, 20}, {30, 40}};
        QTest::newRow("covering") << Ranges {{2, 3}, {5, 6}} << basic::RangeD(0, 10)
                                  << Ranges {{0, 10}};
        // NaN compares false with everything and so cannot be ordered or merged. The whole call is
        // ignored, even though its other bound, 5, is a usable number.
        QTest::newRow("not a number")
            << Ranges {{0, 1}} << basic::RangeD(qQNaN(), 5) << Ranges {{0, 1}};
    }

    void addRange()
    {
        QFETCH(Ranges, initial);
        QFETCH(basic::RangeD, added);
        QFETCH(Ranges, expected);
        AlignmentRegion region = regionWith(initial);
        region.addRange(added.min, added.max);
        // Compares element by element, so the order of the ranges counts as well as their bounds.
        QCOMPARE(region.getRanges(), expected);
    }

    // The rows cover the ways a cut can meet a range: over one end, over the whole, inside it, or
    // just touching. Together they show that removal trims and splits ranges instead of dropping
    // those it meets.
    void removeRange_data()
    {
        QTest::addColumn<Ranges>("initial");
        QTest::addColumn<basic::RangeD>("removed");
        QTest::addColumn<Ranges>("expected");
        QTest::newRow("the end") << Ranges {{0, 10}} << basic::RangeD(5, 20) << Ranges {{0, 5}};
        // The cut starts below the minimum, at -5, so nothing remains on the left. Compare the row
        // that starts exactly at the minimum.
        QTest::newRow("the start") << Ranges {{0, 10}} << basic::RangeD(-5, 5) << Ranges {{5, 10}};
        QTest::newRow("everything") << Ranges {{0, 10}, {20, 30}} << basic::RangeD(0, 40)
                                    << Ranges();
        // A cut strictly inside splits one range into two, so removing can make the list longer.
        QTest::newRow("the middle") << Ranges {{0, 10}} << basic::RangeD(4, 6)
                                    << Ranges {{0, 4}, {6, 10}};
        // Starting the cut exactly at 0 keeps the piece from 0 to 0. Code that walks the ranges
        // must therefore cope with one of zero length.
        QTest::newRow("from the minimum leaves a point")
            << Ranges {{0, 10}} << basic::RangeD(0, 5) << Ranges {{0, 0}, {5, 10}};
        // The cut from 10 to 20 meets both ranges only at a bound. Neither is shortened, and no
        // zero-length piece appears.
        QTest::newRow("only adjoining")
            << Ranges {{0, 10}, {20, 30}} << basic::RangeD(10, 20) << Ranges {{0, 10}, {20, 30}};
        // The bounds 25 and 5 are taken as 5 to 25. That cuts the tail of the first range and the
        // head of the second, leaving 0 to 5 and 25 to 30.
        QTest::newRow("across two") << Ranges {{0, 10}, {20, 30}} << basic::RangeD(25, 5)
                                    << Ranges {{0, 5}, {25, 30}};
    }

    void removeRange()
    {
        QFETCH(Ranges, initial);
        QFETCH(basic::RangeD, removed);
        QFETCH(Ranges, expected);
        AlignmentRegion region = regionWith(initial);
        region.removeRange(removed.min, removed.max);
        QCOMPARE(region.getRanges(), expected);
    }

    // Follows one region through the alignment's own methods, which find it by identifier. The
    // steps build on one another: the ranges expected at each point are the result of the calls
    // before it.
    void regionsOfAnAlignment()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        buildStraight(alignment);
        // After name and colour come the two stations, the sideways offset, the height offset, the
        // width and the value. The lower station 900 lies before the alignment's start at 1000,
        // while 1050 lies within it. The return value is the identifier that the later calls need.
        const QString id = alignment.addRegionWithRange(
            QStringLiteral("Bridge"), QColor(Qt::red), 900, 1050, 2, 0.5, 3, 7);
        QVERIFY(!id.isEmpty());
        QVERIFY(alignment.hasRegion(id));
        const AlignmentRegion* region = alignment.findRegion(id);
        QVERIFY(region);
        QCOMPARE(region->getName(), QStringLiteral("Bridge"));
        // Clamped to the alignment's stations.
        QCOMPARE(region->getRanges(), (Ranges {{1000, 1050}}));
        QCOMPARE(region->offset, 2.0);
        QCOMPARE(region->offsetZ, 0.5);
        QCOMPARE(region->width, 3.0);
        QCOMPARE(region->value, 7.0);

        // Unlike addRegionWithRange, this call does not clamp: the upper bound stays 1200 although
        // the alignment ends at 1100.
        alignment.addRangeToRegion(id, 1060, 1200);
        QCOMPARE(alignment.findRegion(id)->getRanges(), (Ranges {{1000, 1050}, {1060, 1200}}));
        // The cut from 1040 to 1070 spans the gap, so it shortens the first range at its end and
        // the second at its start.
        alignment.removeRangeFromRegion(id, 1040, 1070);
        QCOMPARE(alignment.findRegion(id)->getRanges(), (Ranges {{1000, 1040}, {1070, 1200}}));

        // An unknown identifier is no error for these calls. Adding and removing do nothing, and
        // removing all ranges reports 0.
        alignment.addRangeToRegion(QStringLiteral("none"), 0, 1);
        alignment.removeRangeFromRegion(QStringLiteral("none"), 0, 1);
        QCOMPARE(alignment.removeAllRangesFromRegion(QStringLiteral("none")), 0);
        // The return value is the number of ranges removed, here the two left by the cut above.
        // The region itself stays, with an empty list, which is why the next lookup can be
        // dereferenced.
        QCOMPARE(alignment.removeAllRangesFromRegion(id), 2);
        QVERIFY(alignment.findRegion(id)->getRanges().isEmpty());

        // Lookups take the first region of an identifier.
        alignment.addRegion(id, QStringLiteral("Twin"));
        QCOMPARE(alignment.findRegion(id)->getName(), QStringLiteral("Bridge"));
        // Two regions share the identifier at this point. Were just the first one removed, the
        // twin would answer the lookups below.
        alignment.removeAllRegions();
        QVERIFY(!alignment.hasRegion(id));
        QVERIFY(!alignment.findRegion(id));
    }

    // Compares the exact bytes, so element order, attribute names and number format are all fixed
    // here. A change to any of them shows up as a failure.
    void writeRegions()
    {
        ObjectAlignment alignment(nullptr, QStringLiteral("A7"), QString());
        buildStraight(alignment);
        // Without regions the alignment still writes its element with an empty list inside.
        QCOMPARE(regionsXml(alignment),
            QByteArray("<alignment ID=\"A7\"><regionList/></alignment>"));

        AlignmentRegion* region = alignment.addRegion(QStringLiteral("r1"), QStringLiteral("Tunnel"));
        // The alpha goes last in the stored text: 255, 0, 16 and 10 become ff, 00, 10 and 0a. Qt's
        // own eight-digit colour names put alpha first, so the two forms must not be mixed.
        region->color = QColor(255, 0, 16, 10);
        // Numbers are written with six significant digits, so 1.23456789 is stored as 1.23457 and
        // the station 12345.678 below as 12345.7. Large stations thus lose their decimals in the
        // file.
        region->offset = 1.23456789;
        region->offsetZ = 4;
        // Called on the region itself, so the alignment's stations from 1000 to 1100 do not limit
        // it.
        region->addRange(12345.678, 20000);
        QCOMPARE(regionsXml(alignment),
            QByteArray("<alignment ID=\"A7\"><regionList><region ID=\"r1\" name=\"Tunnel\">"
                       "<offset>1.23457</offset><width>1</width><color>#ff00100a</color>"
                       "<value>0</value><rangeList><range lb=\"12345.7\" ub=\"20000\"/>"
                       "</rangeList></region></regionList></alignment>"));
    }

    // Writes regions from one alignment and reads them into another. The numbers used have few
    // enough digits to survive the six-digit format, so they can be compared with what was set.
    void readRegions()
    {
        ObjectAlignment source(nullptr, QStringLiteral("A"), QString());
        buildStraight(source);
        source.addRegionWithRange(QStringLiteral("One"), QColor(10, 20, 30, 10), 1000, 1010.5,
            -1.5, 2, 4, 9);
        source.addRegion(QStringLiteral("two"), QStringLiteral("Two"));
        source.addRegion(QStringLiteral("three"), QStringLiteral("Three"));
        source.addRangeToRegion(QStringLiteral("three"), 1020, 1030);
        source.addRangeToRegion(QStringLiteral("three"), 1040, 1050);

        // The target gets no segments. Reading works without them, and the stations come back as
        // they were stored.
        ObjectAlignment target(nullptr, QStringLiteral("A"), QString());
        // A region that is there before reading shows that the read ones are appended: 1 + 3 makes
        // 4, and the first one read has index 1.
        target.addRegion(QStringLiteral("kept"), QStringLiteral("Kept"));
        QXmlStreamReader reader(regionsXml(source) + "<after/>");
        // The first step lands on the alignment element, the second on its region list. The reader
        // must stand on that start element when readRegionsXml is called.
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("regionList"));
        QVERIFY(target.readRegionsXml(reader));
        // Reading stops on the closing tag of the list and leaves the reader there, so a caller
        // can go on with whatever follows.
        QVERIFY(reader.isEndElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("regionList"));

        const QVector<AlignmentRegion>& regions = target.getRegions();
        QCOMPARE(regions.size(), 4);
        QCOMPARE(regions.at(1).getName(), QStringLiteral("One"));
        QCOMPARE(regions.at(1).color, QColor(10, 20, 30, 10));
        QCOMPARE(regions.at(1).offset, -1.5);
        // The height offset is not stored.
        QCOMPARE(regions.at(1).offsetZ, 0.0);
        QCOMPARE(regions.at(1).width, 4.0);
        QCOMPARE(regions.at(1).value, 9.0);
        QCOMPARE(regions.at(1).getRanges(), (Ranges {{1000, 1010.5}}));
        // A region without ranges is stored and read like the others.
        QCOMPARE(regions.at(2).getID(), QStringLiteral("two"));
        QCOMPARE(regions.at(3).getRanges(), (Ranges {{1020, 1030}, {1040, 1050}}));
    }

    void readRegionsWithBadValues()
    {
        // Text that is no number leaves the field at its default: offset 0, width 1, value 0. The
        // trailing x makes 1e400x unreadable as a whole. In the colour the last pair, zz, is not
        // hexadecimal, so red, green and blue are kept and the alpha is opaque.
        const QByteArray xml = "<regionList><region ID=\"x\" name=\"X\"><offset>abc</offset>"
                               "<width>wide</width><color>#00ff00zz</color><value>1e400x</value>"
                               "<rangeList><range lb=\"8\"/>"
                               "<range ub=\"3\" lb=\"4\"/></rangeList></region></regionList>";
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement());
        QVERIFY(alignment.readRegionsXml(reader));
        const AlignmentRegion& region = alignment.getRegions().first();
        QCOMPARE(region.offset, 0.0);
        QCOMPARE(region.width, 1.0);
        QCOMPARE(region.color, QColor(0, 255, 0));
        QCOMPARE(region.value, 0.0);
        // "ub" missing reads 0; the reversed pair is ordered.
        QCOMPARE(region.getRanges(), (Ranges {{0, 8}}));

        // The text ends inside the region, so the list is never closed and reading must report
        // failure.
        QXmlStreamReader truncated(QByteArray("<regionList><region ID=\"y\">"));
        QVERIFY(truncated.readNextStartElement());
        QVERIFY(!alignment.readRegionsXml(truncated));
    }

    // An alignment comes before its own children, and a whole branch before the next sibling. The
    // plain group is searched but not listed itself, giving a, its part, then b.
    void collectAlignmentsDepthFirst()
    {
        model::IContainer root;
        model::IContainer group(&root);
        ObjectAlignment a(&group, QStringLiteral("a"), QString());
        ObjectAlignment part(&a, QStringLiteral("a:L0"), QString());
        ObjectAlignment b(&root, QStringLiteral("b"), QString());
        QList<ObjectAlignment*> alignments;
        domainGeometry3D::collectAlignments(&root, alignments);
        QCOMPARE(alignments, (QList<ObjectAlignment*> {&a, &part, &b}));
        // Parent and part are both local objects, and the part is detached before the two go out
        // of scope.
        a.removeChild(&part);
    }

    void regionsFile()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("project.rgn.xml"));
        ObjectAlignment first(nullptr, QStringLiteral("A"), QString());
        buildStraight(first);
        first.addRegionWithRange(QStringLiteral("Bridge"), QColor(Qt::blue), 1010, 1020, 0, 0, 2, 1);
        // Has neither segments nor regions, to show that an empty alignment gets its element in
        // the file as well.
        ObjectAlignment second(nullptr, QStringLiteral("B"), QString());
        basic::ErrorCode result = domainGeometry3D::writeAlignmentRegionsFile(path, {&first, &second});
        QCOMPARE(result.code, 1);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.startsWith("<?xml"));
        QVERIFY(written.contains("<AlignmentRegions xmlns:xsi="));
        // The line break and two spaces show that the file is indented, unlike the output of the
        // regionsXml helper.
        QVERIFY(written.contains("\n  <alignment ID=\"B\">"));

        ObjectAlignment readFirst(nullptr, QStringLiteral("A"), QString());
        ObjectAlignment readSecond(nullptr, QStringLiteral("B"), QString());
        // The stored elements find their alignments by ID, which is why the fresh objects repeat A
        // and B. Passing no progress object is allowed.
        result = domainGeometry3D::readAlignmentRegionsFile(path, {&readFirst, &readSecond}, nullptr);
        QCOMPARE(result.code, 1);
        QCOMPARE(readFirst.getRegions().size(), 1);
        QCOMPARE(readFirst.getRegions().first().getName(), QStringLiteral("Bridge"));
        QCOMPARE(readFirst.getRegions().first().getRanges(), (Ranges {{1010, 1020}}));
        QVERIFY(readSecond.getRegions().isEmpty());

        // An alignment the project does not hold is reported and skipped.
        ErrorLines progress;
        ObjectAlignment onlyB(nullptr, QStringLiteral("B"), QString());
        // The code stays 1 although the regions of A go nowhere; the complaint goes to the
        // progress object.
        result = domainGeometry3D::readAlignmentRegionsFile(path, {&onlyB}, &progress);
        QCOMPARE(result.code, 1);
        QCOMPARE(progress.errors,
            QStringList {QStringLiteral("Alignment with ID = 'A' is not contained in Project!")});
    }

    // Values are kept as text because they are pasted into the XML as they stand, including some
    // that no number could express. The two counts are what should remain: regions in the
    // alignment, and ranges in the first remaining region. Where region r is dropped, that is s,
    // which has a single range.
    void regionsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("lower");
        QTest::addColumn<int>("regions");
        QTest::addColumn<int>("ranges");
        // An offset of -1e10 is still accepted, so the limit lies further out than that.
        QTest::newRow("all kept") << QByteArray("-1e10") << QByteArray("2.5") << QByteArray("1010")
                                  << 2 << 2;
        // The text 1e is not a number, so the default applies and nothing is left out. The rows
        // below hold text that reads as a number, or overflows one, and cost the region instead.
        QTest::newRow("cut width keeps its default")
            << QByteArray("1") << QByteArray("1e") << QByteArray("1010") << 2 << 2;
        QTest::newRow("offset nan")
            << QByteArray("nan") << QByteArray("2") << QByteArray("1010") << 1 << 1;
        QTest::newRow("offset 1e300")
            << QByteArray("1e300") << QByteArray("2") << QByteArray("1010") << 1 << 1;
        QTest::newRow("width inf")
            << QByteArray("0") << QByteArray("inf") << QByteArray("1010") << 1 << 1;
        QTest::newRow("width 1e400")
            << QByteArray("0") << QByteArray("1e400") << QByteArray("1010") << 1 << 1;
        // A bad station costs just its own range: region r stays with 1030 to 1040.
        QTest::newRow("station -inf")
            << QByteArray("0") << QByteArray("2") << QByteArray("-inf") << 2 << 1;
        QTest::newRow("station 1e300")
            << QByteArray("0") << QByteArray("2") << QByteArray("1e300") << 2 << 1;
    }

    // The values stand in the first of two regions, and the lower station in the first of its
    // two ranges: what holds a value beyond any real site is left out and counted, the rest of
    // the file is read, and the file written back holds none of it.
    void regionsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, offset);
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, lower);
        QFETCH(int, regions);
        QFETCH(int, ranges);
        const testSupport::TempFolder folder;
        const QString regionsXml
            = QStringLiteral("<AlignmentRegions><alignment ID=\"A\"><regionList>"
                             "<region ID=\"r\" name=\"R\"><offset>%1</offset><width>%2</width>"
                             "<rangeList><range lb=\"%3\" ub=\"1020\"/>"
                             "<range lb=\"1030\" ub=\"1040\"/></rangeList></region>"
                             "<region ID=\"s\" name=\"S\"><offset>3</offset><rangeList>"
                             "<range lb=\"1050\" ub=\"1060\"/></rangeList></region>"
                             "</regionList></alignment></AlignmentRegions>")
                  .arg(QString::fromLatin1(offset), QString::fromLatin1(width),
                      QString::fromLatin1(lower));
        const QString path
            = folder.writeFile(QStringLiteral("project.rgn.xml"), regionsXml.toUtf8());
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // The good ranges, 1010 to 1060, lie within the alignment's stations 1000 to 1100, so a
        // missing range cannot be put down to the alignment's extent.
        buildStraight(alignment);
        basic::ErrorCode result
            = domainGeometry3D::readAlignmentRegionsFile(path, {&alignment}, nullptr);
        // A dropped region counts once, without its ranges. With offset nan this gives 2 - 1 + 0 =
        // 1; with station -inf it gives 0 + (2 - 1) = 1. The condition is needed because with one
        // region left the range count belongs to s, and its 2 - 1 would be added wrongly.
        const int leftOut = 2 - regions + (regions == 2 ? 2 - ranges : 0);
        // Code 2 means that the file was read but something was left out, and 1 that nothing was.
        QCOMPARE(result.code, leftOut ? 2 : 1);
        QCOMPARE(result.text,
            leftOut
                ? basic::EnglishPlurals::forms(
                    QStringLiteral("%1 region(s) or station range(s) beyond any real site left out"),
                    leftOut)
                      .arg(leftOut)
                : QString());
        QCOMPARE(alignment.getRegions().size(), regions);
        QCOMPARE(alignment.getRegions().last().getID(), QStringLiteral("s"));
        QCOMPARE(alignment.getRegions().last().offset, 3.0);
        QCOMPARE(alignment.getRegions().first().getRanges().size(), ranges);
        // The width can be checked only while region r is still the first one.
        if (regions == 2)
            QCOMPARE(alignment.getRegions().first().width, width == "1e" ? 1.0 : width.toDouble());

        const QString again = folder.filePath(QStringLiteral("again.rgn.xml"));
        QCOMPARE(domainGeometry3D::writeAlignmentRegionsFile(again, {&alignment}).code, 1);
        const QByteArray written = testSupport::readFile(again);
        // Numbers of this size are written with a signed exponent, 1e300 as 1e+300, hence the plus
        // in the search. The search runs over the raw text, so names and identifiers in the test
        // data must not contain these letters either.
        for (const char* beyond : {"nan", "inf", "e+300", "e+400"})
            QVERIFY2(!written.contains(beyond), written.constData());
    }

    void regionsFileFailures()
    {
        const testSupport::TempFolder folder;
        ObjectAlignment alignment(nullptr, QStringLiteral("A"), QString());
        // The folder none does not exist. Writing does not create it, so both directions fail on
        // the same path, with the same code but different texts.
        const QString missing = folder.filePath(QStringLiteral("none/project.rgn.xml"));
        basic::ErrorCode result = domainGeometry3D::writeAlignmentRegionsFile(missing, {&alignment});
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Could not write to file '%1'.").arg(missing));
        result = domainGeometry3D::readAlignmentRegionsFile(missing, {&alignment}, nullptr);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Could not open file '%1' for reading.").arg(missing));

        // A damaged file keeps the regions read whole before the damage; the one it cuts
        // through is left out.
        const QString damaged = folder.writeFile(QStringLiteral("damaged.rgn.xml"),
            "<AlignmentRegions><alignment ID=\"A\"><regionList><region ID=\"r\" name=\"R\"/>"
            "</regionList></alignment><alignment ID=\"A\"><regionList><region ID=\"c\">");
        result = domainGeometry3D::readAlignmentRegionsFile(damaged, {&alignment}, nullptr);
        // A file that opens but breaks off gives -2, as against -1 for one that cannot be opened.
        // Since regions read earlier stay in the alignment, a caller must not take a negative code
        // to mean that nothing changed.
        QCOMPARE(result.code, -2);
        QVERIFY(!result.text.isEmpty());
        QCOMPARE(alignment.getRegions().size(), 1);
        QCOMPARE(alignment.getRegions().at(0).getName(), QStringLiteral("R"));
    }
};

// The class has Q_OBJECT and is defined in a source file, so the moc output must be included after
// it; otherwise its meta-object, through which QtTest finds the slots, would not be defined.
VELMAR_TEST(TestAlignmentRegion)
#include "tst_alignmentregion.moc"
