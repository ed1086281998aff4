/*
 * Imports E57 files and compares the points, colours, status and messages with what is expected.
 * Most files come from the e57test writer, whose options also produce damaged or oversized ones; a
 * small committed file checks the byte layout itself, and sample files are compared with the
 * figures in their own XML. Most tests are driven by data rows: bytes or options are written to a
 * temporary folder, imported through one helper, and the model is flattened to rows of six numbers
 * for comparison. A successful import gives a model and status 1, a failed one no model and status
 * -1.
 */
#include "e57testfile.h"

#include <datamodelLaserScan/importfile.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainBim/importoptions.h>

#include <basic/modules.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using domainLaserScan::Model;
using e57test::Field;
using e57test::Scan;

// x, y, z, red, green, blue of every point.
using Points = QVector<QVector<double>>;

// The bounds matter for the integer kinds, where they fix the bit width, and the scale for scaled
// integers. Floating-point fields can leave all three at their defaults.
Field field(
    const char* name, Field::Kind kind, qint64 minimum = 0, qint64 maximum = 0, double scale = 1.0)
{
    Field f;
    f.name = QLatin1String(name);
    f.kind = kind;
    f.minimum = minimum;
    f.maximum = maximum;
    f.scale = scale;
    return f;
}

// Meant for Float and Double: no bounds are passed, so an integer kind would get a range of 0 and
// no bits to store a coordinate in.
QVector<Field> cartesian(Field::Kind kind = Field::Double)
{
    return {field("cartesianX", kind), field("cartesianY", kind), field("cartesianZ", kind)};
}

// The maximum sets both the bit width and the value that stands for full colour: 255 gives 8 bits,
// 65535 gives 16.
QVector<Field> colours(qint64 maximum = 255)
{
    return {field("colorRed", Field::Integer, 0, maximum),
        field("colorGreen", Field::Integer, 0, maximum),
        field("colorBlue", Field::Integer, 0, maximum)};
}

// Keeps the order of the point cloud, because the tests compare point by point and index the six
// values by position.
Points pointsOf(const Model& model)
{
    Points points;
    for (const domainLaserScan::ScanPoint& p : model.getPointCloud()->points())
        points.append({p.position.x, p.position.y, p.position.z, p.r, p.g, p.b});
    return points;
}

// The numbers a scan's XML states of itself: its record count and its cartesian bounds.
struct StatedFigures
{
    // Record counts are summed over the scans, and the bounds start inverted so that the first
    // stated value replaces them.
    qint64 records = 0;
    bool hasBounds = false;
    double bounds[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
};

// Read from the file's XML with Qt's reader, apart from the importer's own parsing.
StatedFigures statedFigures(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The header holds the XML section's physical start at byte 24 and its length without
    // checksums at byte 32, so the pages have to be joined before the section can be cut out.
    const quint64 offset = qFromLittleEndian<quint64>(bytes.constData() + 24);
    const quint64 length = qFromLittleEndian<quint64>(bytes.constData() + 32);
    const QByteArray logical = e57test::logicalBytes(bytes);
    // Takes the checksums of earlier pages out of the offset: physical 2058 is 10 bytes into the
    // third page, so logical 2 * 1020 + 10 = 2050.
    const quint64 start = offset / 1024 * 1020 + offset % 1024;
    QXmlStreamReader xml(logical.mid(int(start), int(length)));
    StatedFigures figures;
    // The names of the open elements from the root down. Its length is the depth, which tells a
    // scan's own points element, fourth after e57Root, data3D and vectorChild, from one of the
    // same name elsewhere.
    QStringList path2;
    const QStringList names {QStringLiteral("xMinimum"), QStringLiteral("yMinimum"),
        QStringLiteral("zMinimum"), QStringLiteral("xMaximum"), QStringLiteral("yMaximum"),
        QStringLiteral("zMaximum")};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path2.append(xml.name().toString());
            if (xml.name() == QLatin1String("points") && path2.size() == 4)
                figures.records
                    += xml.attributes().value(QLatin1String("recordCount")).toLongLong();
            const int i = names.indexOf(xml.name().toString());
            if (i >= 0 && path2.size() == 5 && path2.at(3) == QLatin1String("cartesianBounds")) {
                // Reading the text also consumes the end tag, so the branch for end elements does
                // not see it. The name has to be removed here, or the path would stay one level
                // too deep.
                const double v = xml.readElementText().toDouble();
                path2.removeLast();
                figures.hasBounds = true;
                // Several scans are merged into one box: the first three figures keep the smallest
                // value, the last three the largest.
                figures.bounds[i] = i < 3 ? qMin(figures.bounds[i], v) : qMax(figures.bounds[i], v);
            }
        } else if (xml.isEndElement()) {
            path2.removeLast();
        }
    }
    return figures;
}

// The encodings an XML section may come in: the name of a row, the encoding, whether a byte
// order mark starts the section, and the encoding its declaration names.
struct Encoding
{
    const char* row;
    const char* name;
    bool byteOrderMark;
    const char* declared;
};

// Rows with a mark in UTF-16 or UTF-32 declare the family name and leave the byte order to the
// mark. Rows without a mark name the byte order in the declaration.
const Encoding encodings[] = {{"UTF-8", "UTF-8", false, "UTF-8"},
    {"UTF-8 with a mark", "UTF-8", true, "UTF-8"},
    {"UTF-16LE with a mark", "UTF-16LE", true, "UTF-16"},
    {"UTF-16BE with a mark", "UTF-16BE", true, "UTF-16"},
    {"UTF-16LE declared", "UTF-16LE", false, "UTF-16LE"},
    {"UTF-16BE declared", "UTF-16BE", false, "UTF-16BE"},
    {"UTF-32LE with a mark", "UTF-32LE", true, "UTF-32"},
    {"UTF-32BE declared", "UTF-32BE", false, "UTF-32BE"}};

// The other options keep their defaults, so callers can add a document type or extra XML to the
// result.
e57test::Options inEncoding(const Encoding& encoding)
{
    e57test::Options options;
    options.encoding = QLatin1String(encoding.name);
    options.byteOrderMark = encoding.byteOrderMark;
    options.declaredEncoding = QLatin1String(encoding.declared);
    return options;
}

} // namespace

// Test columns travel as QVariant, which needs these types declared as metatypes. The declarations
// have to stand outside any namespace and ahead of their use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(e57test::Options)

class TestE57Import : public QObject
{
    Q_OBJECT

private:
    testSupport::TempFolder m_folder;

    // The file is closed when the function returns, so the bytes are on disk before the importer
    // opens the path. An existing file of the same name is overwritten, which lets all rows of a
    // test share one. Inside the class this name hides the e57test function, hence the qualified
    // calls below.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // The step becomes the point reduction: 1 keeps all points, 10 each tenth. The caller owns the
    // model; a null pointer means that the import failed.
    static std::unique_ptr<Model> import(const QString& path, int step, int& status,
        testSupport::RecordingProgress* progress = nullptr)
    {
        domainBim::ImportOptions options;
        options.dataPointReduction = step;
        return std::unique_ptr<Model>(
            datamodelLaserScan::importFile(path, options, status, progress));
    }

private slots:
    // Runs after each test function and each data row, so what one import leaves in the singletons
    // does not reach the next.
    void cleanup() { testSupport::resetSingletons(); }

    // A tiny committed file, laid out by hand after the standard: the header fields, the page
    // checksums, the section header and the data packet's byte streams.
    void tinyFileLayout()
    {
        const QByteArray check("123456789");
        QFile file(testSupport::dataPath(QStringLiteral("formats/laserscan/e57/tiny.e57")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const char* p = bytes.constData();
        QCOMPARE(QByteArray(p, 8), QByteArray("ASTM-E57"));
        QCOMPARE(qFromLittleEndian<quint32>(p + 8), 1u);
        QCOMPARE(qFromLittleEndian<quint32>(p + 12), 0u);
        // The stated length is the physical one, checksums included.
        QCOMPARE(qFromLittleEndian<quint64>(p + 16), quint64(bytes.size()));
        QCOMPARE(qFromLittleEndian<quint64>(p + 40), quint64(1024));
        QCOMPARE(bytes.size() % 1024, 0);
        // CRC-32C of every page's first 1020 bytes, stored most significant byte first; the
        // check value of "123456789" is E3069283.
        const auto crc = [](const char* data, int size) {
            quint32 c = 0xFFFFFFFFu;
            for (int i = 0; i < size; ++i) {
                c ^= quint8(data[i]);
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
            }
            return c ^ 0xFFFFFFFFu;
        };
        // The test's own checksum routine is proved on the known value first, so a mismatch
        // further down points at the file and not at the routine.
        QCOMPARE(crc(check.constData(), check.size()), 0xE3069283u);
        for (int page = 0; page < bytes.size(); page += 1024)
            QCOMPARE(qFromBigEndian<quint32>(p + page + 1020), crc(p + page, 1020));
        // The compressed-vector section right after the header, its data packet after the
        // section's 32 bytes: type 1, a length of whole 4-byte words, one byte stream per field
        // (three 11-bit coordinates and three 8-bit colours of three records).
        const char* section = p + 48;
        QCOMPARE(quint8(section[0]), quint8(1));
        // The section begins at byte 48 and its header takes 32, so the data starts at 80. Within
        // the first page physical and logical positions are the same.
        QCOMPARE(qFromLittleEndian<quint64>(section + 16), quint64(80));
        const char* packet = p + 80;
        QCOMPARE(quint8(packet[0]), quint8(1));
        // The stored length is one less than the packet's size, hence the 1 added before the
        // division.
        QCOMPARE((qFromLittleEndian<quint16>(packet + 2) + 1) % 4, 0);
        QCOMPARE(qFromLittleEndian<quint16>(packet + 4), quint16(6));
        // Three records of 11 bits are 33 bits, which take 5 bytes; three of 8 bits take exactly
        // 3.
        const quint16 expectedLengths[6] = {5, 5, 5, 3, 3, 3};
        for (int s = 0; s < 6; ++s)
            QCOMPARE(qFromLittleEndian<quint16>(packet + 6 + 2 * s), expectedLengths[s]);
        // x of the first record: -0.5 at a scale of 0.001 above the minimum -1000 is 500, the
        // lowest 11 bits of the x stream.
        const char* x = packet + 6 + 12;
        // The streams follow a 6-byte head and six 2-byte lengths. The mask is needed because the
        // upper 5 of the 16 bits read already belong to the second record.
        QCOMPARE(qFromLittleEndian<quint16>(x) & 0x7FF, 500);

        int status = 0;
        const std::unique_ptr<Model> model = import(file.fileName(), 1, status);
        QVERIFY(model);
        QCOMPARE(status, 1);
        // The colour channels are stored as 0 to 255 and arrive divided by 255, so the second
        // point's green of 128 is about 0.502.
        const Points expected {{-0.5, 0.25, 1.0, 1.0, 0.0, 0.0},
            {0.0, -1.0, 0.125, 0.0, 128 / 255.0, 0.0}, {0.75, 0.5, -0.25, 0.0, 0.0, 1.0}};
        const Points points = pointsOf(*model);
        QCOMPARE(points.size(), expected.size());
        for (int i = 0; i < points.size(); ++i)
            for (int k = 0; k < 6; ++k)
                QVERIFY(qAbs(points[i][k] - expected[i][k]) < 1e-6);
    }

    void scansAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("step");
        QTest::addColumn<Points>("expected");

        // Scaled integers of 11 bits in byte streams cut into odd pieces, so that records
        // straddle packets and packets straddle pages.
        Scan many;
        // The three fields take 11, 32 and 0 bits. The z stream is empty, since its bounds are
        // equal, and the reader has to supply the 5 from the minimum.
        many.fields = {field("cartesianX", Field::ScaledInteger, -1000, 1000, 0.01),
            field("cartesianY", Field::Float), field("cartesianZ", Field::Integer, 5, 5)};
        Points manyPoints;
        // x runs from -10 to 10 in 2001 steps and then starts over, so both ends of the range
        // occur. y is a multiple of 0.5 and therefore exact in single precision.
        for (int i = 0; i < 3000; ++i) {
            const double x = (i % 2001 - 1000) * 0.01;
            const double y = i * 0.5;
            many.records.append({x, y, 5});
            manyPoints.append({x, y, 5, 0, 0, 0});
        }
        e57test::Options small;
        // A packet of 97 bytes ends 6 bits into an 11-bit value and 1 byte into a float. The x
        // stream needs 4125 bytes and y 12000, so the later packets hold nothing of x.
        small.streamBytesPerPacket = 97;
        QTest::newRow("packets and pages") << e57test::write({many}, small) << 1 << manyPoints;

        Scan spherical;
        spherical.fields = {field("sphericalRange", Field::Double),
            field("sphericalAzimuth", Field::Double), field("sphericalElevation", Field::Double)};
        // Angles are in radians. Range 2 at azimuth 90 degrees lies on the y axis at (0, 2, 0);
        // elevation 90 degrees points straight up, giving (0, 0, 1).
        spherical.records = {{2.0, M_PI / 2, 0.0}, {1.0, 0.0, M_PI / 2}};
        QTest::newRow("spherical")
            << e57test::write({spherical}) << 1 << Points {{0, 2, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}};

        Scan both;
        both.fields = cartesian() + spherical.fields;
        // The two kinds of coordinates disagree on purpose: the spherical values would give (9, 0,
        // 0), so the result shows which of them was used.
        both.records = {{1, 2, 3, 9, 0, 0}};
        QTest::newRow("cartesian before spherical")
            << e57test::write({both}) << 1 << Points {{1, 2, 3, 0, 0, 0}};

        Scan coloured;
        coloured.fields = cartesian(Field::Float) + colours();
        coloured.records = {{1, 1, 1, 255, 128, 0}};
        QTest::newRow("colours") << e57test::write({coloured}) << 1
                                 << Points {{1, 1, 1, 1.0, 128 / 255.0, 0.0}};

        // Written from 16-bit sources the channels run to 65535; they stay within 0..1.
        Scan wide;
        wide.fields = cartesian() + colours(65535);
        // The field's own maximum has to be the divisor. Dividing by 255 would turn the full red
        // into 257.
        wide.records = {{0, 0, 0, 65535, 32768, 0}};
        QTest::newRow("16-bit colours")
            << e57test::write({wide}) << 1 << Points {{0, 0, 0, 1.0, 32768 / 65535.0, 0.0}};

        // The point step counts the records of each scan anew; each scan stands where its
        // pose puts it: the first moved by 100 m, the second also turned 90 degrees about z.
        Scan first;
        first.fields = cartesian();
        // At step 10 records 0, 10 and 20 of the 25 remain, which the translation moves to x =
        // 100, 110 and 120.
        for (int i = 0; i < 25; ++i)
            first.records.append({double(i), 0, 0});
        // This pose has no rotation and an empty y element. They have to count as no turn and as
        // 0.
        first.extraXml = QStringLiteral(
            "<pose type=\"Structure\"><translation type=\"Structure\"><x type=\"Float\">100"
            "</x><y type=\"Float\"/><z type=\"Float\">0</z></translation></pose>");
        Scan second;
        second.fields = cartesian(Field::Float);
        // Records 0 and 10 remain of these 15. A count carried over from the first scan would
        // instead pick record 5, the thirtieth over both scans.
        for (int i = 0; i < 15; ++i)
            second.records.append({double(i), 0, 1});
        // The quaternion with w and z both at the root of one half is a turn of 90 degrees about
        // z. The rotation comes before the translation: (10, 0, 1) turns to (0, 10, 1) and then
        // moves to (100, 10, 6).
        second.extraXml = QStringLiteral(
            "<pose type=\"Structure\"><rotation type=\"Structure\"><w type=\"Float\">"
            "0.70710678118654752</w><x type=\"Float\"/><y type=\"Float\"/><z type=\"Float\">"
            "0.70710678118654752</z></rotation><translation type=\"Structure\"><x "
            "type=\"Float\">100</x><y type=\"Float\">0</y><z type=\"Float\">5</z></translation>"
            "</pose>");
        QTest::newRow("two scans with poses, step 10")
            << e57test::write({first, second}) << 10
            << Points {{100, 0, 0, 0, 0, 0}, {110, 0, 0, 0, 0, 0}, {120, 0, 0, 0, 0, 0},
                   {100, 0, 6, 0, 0, 0}, {100, 10, 6, 0, 0, 0}};

        // Without colours the intensities give grey, scaled by the scan's intensity limits or
        // else by the field's own.
        Scan grey;
        // No limits are stated for this scan, so the field's range of 0 to 1000 is used and 500
        // becomes a grey of 0.5 in all three channels.
        grey.fields = cartesian() + QVector<Field> {field("intensity", Field::Integer, 0, 1000)};
        grey.records = {{0, 0, 0, 0}, {1, 0, 0, 500}, {2, 0, 0, 1000}};
        QTest::newRow("intensities")
            << e57test::write({grey}) << 1
            << Points {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0.5, 0.5, 0.5}, {2, 0, 0, 1, 1, 1}};
        Scan limited;
        limited.fields = cartesian() + QVector<Field> {field("intensity", Field::Float)};
        // With limits of 0.25 and 1.25 the second value comes to 1.5 - 0.25 = 1.25, which has to
        // be cut back to 1.
        limited.records = {{0, 0, 0, 0.25}, {1, 0, 0, 1.5}};
        limited.extraXml = QStringLiteral(
            "<intensityLimits type=\"Structure\"><intensityMinimum type=\"Float\">0.25"
            "</intensityMinimum><intensityMaximum type=\"Float\">1.25</intensityMaximum>"
            "</intensityLimits>");
        QTest::newRow("intensity limits")
            << e57test::write({limited}) << 1 << Points {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 1}};

        // A scan without coordinates is left out; the others are read.
        Scan blind;
        // The scan has colours but no position for them. It contributes no point, and the import
        // still succeeds with the one from the other scan.
        blind.fields = colours();
        blind.records = {{1, 2, 3}};
        Scan seen;
        seen.fields = cartesian();
        seen.records = {{4, 5, 6}};
        QTest::newRow("scan without coordinates")
            << e57test::write({blind, seen}) << 1 << Points {{4, 5, 6, 0, 0, 0}};
    }
    void scansAreRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, step);
        QFETCH(Points, expected);
        int status = 0;
        testSupport::RecordingProgress progress;
        const std::unique_ptr<Model> model
            = import(write("scan.e57", bytes), step, status, &progress);
        // On failure the collected messages are printed, since the missing model alone does not
        // tell the cause.
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        QCOMPARE(status, 1);
        const Points points = pointsOf(*model);
        QCOMPARE(points.size(), expected.size());
        // The sizes were compared first, so indexing the expected points cannot run past their
        // end. The tolerance leaves room for single-precision fields and for scaled integers.
        for (int i = 0; i < points.size(); ++i)
            for (int k = 0; k < 6; ++k)
                QVERIFY2(qAbs(points[i][k] - expected[i][k]) < 1e-6,
                    qPrintable(QStringLiteral("point %1 value %2: %3 not %4")
                                   .arg(i)
                                   .arg(k)
                                   .arg(points[i][k])
                                   .arg(expected[i][k])));
        // The name carries the number of points kept after the reduction, so the row with step 10
        // gives 5 and not the 40 records in the file.
        QCOMPARE(model->getPointCloud()->getName(),
            QStringLiteral("PointCloud [%1]").arg(expected.size()));
        // The reader and its XML parser came with the module.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("liblaserScanE57.so")));
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libxerces-c")));
    }

    void messagesNameEveryScan()
    {
        Scan scan;
        scan.fields = cartesian();
        scan.records = {{1, 2, 3}};
        int status = 0;
        testSupport::RecordingProgress progress;
        // The path is kept because the first message quotes it. Two scans are written so that both
        // the running number and the total can be seen in the messages.
        const QString path = write("two.e57", e57test::write({scan, scan}));
        QVERIFY(import(path, 1, status, &progress));
        QVERIFY(progress.messages.contains(
            QStringLiteral("Reading Laser Scan Data from file [%1] ...").arg(path)));
        QVERIFY(progress.messages.contains(QStringLiteral("Reading Laser Scan 1/2 ...")));
        QVERIFY(progress.messages.contains(QStringLiteral("Reading Laser Scan 2/2 ...")));
    }

    void damagedFilesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        Scan scan;
        scan.fields = cartesian() + colours();
        // With 27 bytes per record the data spans several pages, which the rows that change or cut
        // off a page depend on.
        for (int i = 0; i < 400; ++i)
            scan.records.append({double(i), 1, 2, 3, 4, 5});
        const QByteArray good = e57test::write({scan});

        // Leaves the data3D node out altogether. The next row keeps the node but puts no scan into
        // it, and each case has its own message.
        e57test::Options none;
        none.data3DType.clear();
        QTest::newRow("no data3D")
            << e57test::write({scan}, none) << QStringLiteral("No 3D data found.");
        QTest::newRow("no scans") << e57test::write({})
                                  << QStringLiteral("The file holds no scans.");
        // The scan declares its fields but has no records, so its section and a packet with empty
        // parts are still written.
        Scan empty;
        empty.fields = cartesian();
        QTest::newRow("no points")
            << e57test::write({empty}) << QStringLiteral("The file holds no points.");
        e57test::Options text;
        text.data3DType = QStringLiteral("String");
        QTest::newRow("data3D not a vector")
            << e57test::write({scan}, text) << QStringLiteral("Invalid 3D data node.");
        // Rows that expect just this prefix leave open which check rejects the file, as the text
        // after it is not part of the comparison.
        QTest::newRow("a text file")
            << QByteArray("x y z\n1 2 3\n").repeated(100) << QStringLiteral("E57 SDK exception:");
        // Changing the first byte also makes the first page's checksum wrong, so the file can be
        // rejected on either ground.
        QByteArray signature = good;
        signature[0] = 'B';
        QTest::newRow("signature") << signature << QStringLiteral("E57 SDK exception:");
        // Byte 2000 lies in the second page, 976 bytes into its payload and clear of the stored
        // checksum. A single flipped bit is enough for the CRC to differ.
        QByteArray checksum = good;
        checksum[2000] = char(checksum[2000] ^ 0x10);
        QTest::newRow("checksum") << checksum << QStringLiteral("E57 SDK exception:");
        // A whole page is removed, so the remaining pages keep valid checksums. What no longer
        // fits is the length stated in the header and the end of the XML section.
        QTest::newRow("cut off") << good.left(good.size() - 1024)
                                 << QStringLiteral("E57 SDK exception:");
        // A small file that states two thousand million records of each scan.
        e57test::Options stated;
        // The number still fits a signed 32-bit integer, so it is the missing data and not an
        // overflow that has to stop the import.
        stated.statedRecordCount = 2000000000;
        QTest::newRow("record count beyond the file")
            << e57test::write({scan}, stated) << QStringLiteral("E57 SDK exception:");
        // A small file whose header states an XML section of two thousand million bytes.
        e57test::Options longXml;
        longXml.statedXmlLength = 2000000000;
        QTest::newRow("XML length beyond the file")
            << e57test::write({scan}, longXml)
            << QStringLiteral("E57 SDK exception: The XML section lies outside the file.");
        // Nested internal entities that would expand to 10^9 characters.
        e57test::Options laughs;
        // Each level refers ten times to the one below: e1 is a hundred characters, e2 a thousand.
        // The document stays tiny while its expanded text grows tenfold per level.
        QString entities = QStringLiteral("<!ENTITY e0 \"xxxxxxxxxx\">");
        for (int level = 1; level <= 9; ++level)
            entities += QStringLiteral("<!ENTITY e%1 \"%2\">")
                            .arg(level)
                            .arg(QStringLiteral("&e%1;").arg(level - 1).repeated(10));
        laughs.doctype = QStringLiteral("<!DOCTYPE e57Root [%1]>").arg(entities);
        laughs.rootXml = QStringLiteral("<guid type=\"String\">&e9;</guid>");
        QTest::newRow("entity expansion")
            << e57test::write({scan}, laughs) << QStringLiteral("E57 SDK exception:");
        // One entity of a megabyte referenced 990 times: few expansions, a gigabyte of text.
        e57test::Options wide;
        // The entity is stored once, so the file is little more than a megabyte. A limit on the
        // number of expansions alone would have to be below 990 to stop it, hence the need to look
        // at the amount of text.
        wide.doctype = QStringLiteral("<!DOCTYPE e57Root [<!ENTITY big \"%1\">]>")
                           .arg(QString(1024 * 1024, QLatin1Char('x')));
        wide.rootXml = QStringLiteral("<guid type=\"String\">%1</guid>")
                           .arg(QStringLiteral("&big;").repeated(990));
        QTest::newRow("one wide entity referenced often")
            << e57test::write({scan}, wide) << QStringLiteral("E57 SDK exception:");
        // Structures nested far deeper than any stack holds.
        e57test::Options deep;
        // The elements are well-formed and almost empty, so neither the amount of text nor the
        // syntax gives a reason to stop; the depth has to.
        deep.rootXml = QString::fromLatin1(
            testSupport::nested("<s type=\"Structure\">", {}, "</s>", 100000));
        QTest::newRow("deep nesting")
            << e57test::write({scan}, deep) << QStringLiteral("E57 SDK exception:");
    }
    // In every encoding the section may come in: an entity of a megabyte referenced twenty
    // times, an entity of a few thousand characters referenced until they pass the bound, and
    // one attribute longer than the bound (in UTF-32 a section larger than is read).
    void sectionsAreBoundedInEveryEncoding_data()
    {
        QTest::addColumn<e57test::Options>("options");
        QTest::addColumn<int>("attributeLength");
        QTest::addColumn<QString>("message");
        // The bound is 16 * 1024 * 1024 characters. The sizes in the rows below are chosen around
        // it.
        const QString beyondBound = QStringLiteral(
            "E57 SDK exception: The text and attribute values of the XML section come to more "
            "than 16777216 characters.");
        for (const Encoding& encoding : encodings) {
            // Twenty references to 1048576 characters make 20971520, beyond the bound. This row
            // expects the message for a section that could not be read and not the one that names
            // the bound.
            e57test::Options wide = inEncoding(encoding);
            wide.doctype = QStringLiteral("<!DOCTYPE e57Root [<!ENTITY big \"%1\">]>")
                               .arg(QString(1024 * 1024, QLatin1Char('x')));
            wide.rootXml = QStringLiteral("<guid type=\"String\">%1</guid>")
                               .arg(QStringLiteral("&big;").repeated(20));
            QTest::addRow("%s: wide entity", encoding.row)
                << wide << 0
                << QStringLiteral("E57 SDK exception: The XML section could not be read:");
            // 4000 characters times 4200 references make 16800000, just 22784 over the bound,
            // while no single entity is large.
            e57test::Options many = inEncoding(encoding);
            many.doctype = QStringLiteral("<!DOCTYPE e57Root [<!ENTITY e \"%1\">]>")
                               .arg(QString(4000, QLatin1Char('x')));
            many.rootXml = QStringLiteral("<note type=\"String\">%1</note>")
                               .arg(QStringLiteral("&e;").repeated(4200));
            QTest::addRow("%s: many references", encoding.row) << many << 0 << beyondBound;
            // The row holds the attribute's length and the test builds the text, so the long
            // strings of all encodings are not in memory together. In UTF-32 17000000 characters
            // take 68000000 bytes, and there the size of the section is what gets reported.
            QTest::addRow("%s: long attribute", encoding.row)
                << inEncoding(encoding) << 17000000
                << (QByteArray(encoding.name).startsWith("UTF-32")
                           ? QStringLiteral("E57 SDK exception: The XML section of ")
                           : beyondBound);
        }
    }
    void sectionsAreBoundedInEveryEncoding()
    {
        QFETCH(e57test::Options, options);
        QFETCH(int, attributeLength);
        QFETCH(QString, message);
        Scan scan;
        scan.fields = cartesian();
        scan.records.append({1, 2, 3});
        // Replaces the row's extra XML. Rows with length 0 bring their own and are left as they
        // are.
        if (attributeLength > 0)
            options.rootXml = QStringLiteral("<note type=\"String\" remark=\"%1\"/>")
                                  .arg(QString(attributeLength, QLatin1Char('x')));
        int status = 0;
        testSupport::RecordingProgress progress;
        QVERIFY(!import(write("bad.e57", e57test::write({scan}, options)), 1, status, &progress));
        QCOMPARE(status, -1);
        // The messages also hold progress lines, and the expected text may be just the beginning
        // of one, so any message with this prefix is enough.
        QVERIFY2(std::any_of(progress.messages.cbegin(), progress.messages.cend(),
                     [&](const QString& m) { return m.startsWith(message); }),
            qPrintable(progress.messages.join('\n')));
    }

    // A section in any of the encodings, with a few small entities, is read as any other.
    void everyEncodingIsRead_data()
    {
        QTest::addColumn<e57test::Options>("options");
        for (const Encoding& encoding : encodings)
            QTest::newRow(encoding.row) << inEncoding(encoding);
    }
    void everyEncodingIsRead()
    {
        QFETCH(e57test::Options, options);
        Scan scan;
        scan.fields = cartesian();
        for (int i = 0; i < 10; ++i)
            scan.records.append({double(i), 1, 2});
        // The counterpart to the bounded rows: 4000 characters times 900 references make 3600000,
        // well under the bound, so entities as such must not be refused in any encoding.
        e57test::Options entities = options;
        entities.doctype = QStringLiteral("<!DOCTYPE e57Root [<!ENTITY e \"%1\">]>")
                               .arg(QString(4000, QLatin1Char('x')));
        entities.rootXml = QStringLiteral("<note type=\"String\">%1</note>")
                               .arg(QStringLiteral("&e;").repeated(900));
        int status = 0;
        testSupport::RecordingProgress progress;
        const std::unique_ptr<Model> model
            = import(write("entities.e57", e57test::write({scan}, entities)), 1, status, &progress);
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        // Counting the points is enough here, since the encoding touches the XML and not the
        // binary records.
        QCOMPARE(pointsOf(*model).size(), 10);
    }

    // Uses the rows of damagedFilesFail_data above. Each must give no model, the status -1 and a
    // message that begins with the expected text.
    void damagedFilesFail()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        int status = 0;
        testSupport::RecordingProgress progress;
        QVERIFY(!import(write("bad.e57", bytes), 1, status, &progress));
        QCOMPARE(status, -1);
        QVERIFY2(std::any_of(progress.messages.cbegin(), progress.messages.cend(),
                     [&](const QString& m) { return m.startsWith(message); }),
            qPrintable(progress.messages.join('\n')));
    }

    // Files of other programs: every record the XML states is read, inside the bounds it states.
    void samplesOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("las2e57") << QStringLiteral("ColourRepresentation_las2e57.e57");
        QTest::newRow("float cube") << QStringLiteral("ColouredCubeFloat.e57");
        QTest::newRow("two scans") << QStringLiteral("pdal_A_B_two_scans.e57");
    }
    void samplesOfOtherPrograms()
    {
        QFETCH(QString, name);
        const QString path
            = testSupport::dataPath(QStringLiteral("formats/laserscan/samples/e57/") + name);
        // Taken from the file before the import and without the importer's code, so an error in
        // the reader cannot appear on both sides of the comparison.
        const StatedFigures stated = statedFigures(path);
        int status = 0;
        testSupport::RecordingProgress progress;
        const std::unique_ptr<Model> model = import(path, 1, status, &progress);
        QVERIFY2(model, qPrintable(progress.messages.join('\n')));
        const Points points = pointsOf(*model);
        // Holds because the step is 1; any reduction would leave fewer points than the XML states.
        QCOMPARE(qint64(points.size()), stated.records);
        double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        bool coloured = false;
        for (const QVector<double>& p : points) {
            for (int k = 0; k < 3; ++k) {
                box[k] = qMin(box[k], p[k]);
                box[k + 3] = qMax(box[k + 3], p[k]);
            }
            for (int k = 3; k < 6; ++k) {
                // Channels have to be scaled to 0..1 whatever range the file stores them in.
                QVERIFY(p[k] >= 0.0 && p[k] <= 1.0);
                coloured = coloured || p[k] > 0.0;
            }
        }
        // One channel above 0 anywhere in the file suffices. It shows that colours were taken over
        // at all, as points without them come out black.
        QVERIFY(coloured);
        if (stated.hasBounds) {
            // The tolerance is relative for large coordinates and does not fall below 1e-6 near
            // the origin. Files that state no bounds skip this comparison.
            for (int k = 0; k < 6; ++k)
                QVERIFY2(qAbs(box[k] - stated.bounds[k]) <= 1e-6 * qMax(1.0, qAbs(box[k])),
                    qPrintable(
                        QStringLiteral("%1: %2 not %3").arg(k).arg(box[k]).arg(stated.bounds[k])));
        }
    }
};

VELMAR_TEST(TestE57Import)
#include "tst_e57import.moc"
