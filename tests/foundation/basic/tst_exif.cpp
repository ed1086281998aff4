/*
 * Builds small EXIF records byte by byte and checks what the decoder makes of them. ExifBuilder
 * collects entries per directory, tiff() lays them out with their offsets, and wrap() puts the
 * result between JPEG markers. The tests then go one of two ways: through ExifDataReader, which
 * reports an ErrorCode and offers the values by getters, or straight to ExifParser, whose fields
 * hold the results. Success is code 1 from the reader but 0 from the parser. Records cut or
 * changed byte by byte go through parseExact, where a read past the end can be caught.
 */
#include <basic/exifreader.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <utility>

namespace {

// Builds the TIFF structure of an EXIF segment in either byte order, with IFD0 and optional
// EXIF and GPS directories, and wraps it into a minimal JPEG file.
class ExifBuilder
{
public:
    // One 12-byte directory entry before it is laid out: tag, format and count take 2, 2 and 4
    // bytes, and the last 4 hold the value itself or the offset of its data.
    struct Entry
    {
        quint16 tag = 0;
        quint16 format = 0;
        // Number of values, not bytes: three rationals have count 3 and 24 bytes of data.
        quint32 count = 0;
        // Values in file order; more than 4 bytes go into the data area.
        QByteArray data;
        // Set for entries whose value field is given as it is (offsets, reference bytes).
        bool rawField = false;
        quint32 field = 0;
    };

    explicit ExifBuilder(bool intel = true)
        : m_intel(intel)
    {
    }

    QByteArray u16(quint16 value) const
    {
        // Taken apart by value, not by memory, so the byte order of the machine running the test
        // plays no part.
        const char low = char(value & 0xFF);
        const char high = char(value >> 8);
        QByteArray bytes;
        bytes.append(m_intel ? low : high).append(m_intel ? high : low);
        return bytes;
    }

    QByteArray u32(quint32 value) const
    {
        // The halves swap places as well as the bytes within them: 0x01020304 becomes 04 03 02 01
        // for Intel and 01 02 03 04 for Motorola.
        return m_intel ? u16(quint16(value & 0xFFFF)) + u16(quint16(value >> 16))
                       : u16(quint16(value >> 16)) + u16(quint16(value & 0xFFFF));
    }

    // No NUL is added and the count is the number of bytes given, so a test decides itself whether
    // and how often the text is terminated.
    Entry ascii(quint16 tag, const QByteArray& bytes) const
    {
        return {tag, 2, quint32(bytes.size()), bytes};
    }

    Entry shorts(quint16 tag, const QVector<quint16>& values) const
    {
        QByteArray data;
        for (quint16 value : values)
            data += u16(value);
        return {tag, 3, quint32(values.size()), data};
    }

    Entry longs(quint16 tag, const QVector<quint32>& values) const
    {
        QByteArray data;
        for (quint32 value : values)
            data += u32(value);
        return {tag, 4, quint32(values.size()), data};
    }

    // Each pair is numerator and denominator, 8 bytes together, so even a single value goes to the
    // data area. Format 5 is unsigned; tests pass 10 for the signed kind.
    Entry rationals(
        quint16 tag, const QVector<QPair<quint32, quint32>>& values, quint16 format = 5) const
    {
        QByteArray data;
        for (const auto& value : values)
            data += u32(value.first) + u32(value.second);
        return {tag, format, quint32(values.size()), data};
    }

    // A GPS reference letter, stored as ASCII "N\0".
    Entry reference(quint16 tag, char letter) const
    {
        return ascii(tag, QByteArray(1, letter).append('\0'));
    }

    Entry raw(quint16 tag, quint16 format, quint32 count, quint32 field) const
    {
        return {tag, format, count, QByteArray(), true, field};
    }

    // Lays out header, IFD0, EXIF directory, GPS directory and data area, in that order. The
    // positions of the later parts are worked out before a byte is written, as IFD0 comes first
    // yet has to hold the offsets of the other two.
    QByteArray tiff() const
    {
        QVector<Entry> main = ifd0;
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link to the next one.
        const auto directorySize
            = [](const QVector<Entry>& entries) { return quint32(2 + 12 * entries.size() + 4); };
        const int pointers = (exif.isEmpty() ? 0 : 1) + (gps.isEmpty() ? 0 : 1);
        const quint32 mainPosition = 8;
        // main does not hold its pointer entries yet, so they are counted in separately. With one
        // entry in ifd0 and only exif filled, this gives 8 + 2 + 12 * 2 + 4 = 38.
        const quint32 exifPosition = mainPosition + quint32(2 + 12 * (main.size() + pointers) + 4);
        // Without EXIF entries this equals exifPosition, and the GPS directory follows IFD0
        // directly.
        const quint32 gpsPosition = exifPosition + (exif.isEmpty() ? 0 : directorySize(exif));
        if (!exif.isEmpty())
            main.append(raw(0x8769, 4, 1, exifPosition));
        if (!gps.isEmpty())
            main.append(raw(0x8825, 4, 1, gpsPosition));
        quint32 dataPosition = gpsPosition + (gps.isEmpty() ? 0 : directorySize(gps));

        QByteArray directories;
        QByteArray dataArea;
        // The order must match the positions computed above. IFD0 is written even when empty,
        // because the header always points to it.
        for (const QVector<Entry>* entries : {&std::as_const(main), &exif, &gps}) {
            if (entries != &main && entries->isEmpty())
                continue;
            directories += u16(quint16(entries->size()));
            for (const Entry& entry : *entries) {
                directories += u16(entry.tag) + u16(entry.format) + u32(entry.count);
                if (entry.rawField) {
                    directories += u32(entry.field);
                } else if (entry.data.size() <= 4) {
                    // Short values sit at the front of the field in both byte orders, with zeros
                    // behind: the short 6 in Motorola order gives 00 06 00 00.
                    directories += entry.data + QByteArray(4 - entry.data.size(), '\0');
                } else {
                    // The offset has to be taken before the data is appended, while the size of
                    // dataArea is still the start of this value.
                    directories += u32(dataPosition + quint32(dataArea.size()));
                    dataArea += entry.data;
                }
            }
            directories += u32(0);
        }
        // Offsets count from the first byte of this byte order mark, not from the start of the
        // JPEG file.
        return (m_intel ? QByteArrayLiteral("II") : QByteArrayLiteral("MM")) + u16(42)
            + u32(mainPosition) + directories + dataArea;
    }

    // SOI, an APP1 segment with the "Exif" header and the TIFF structure, EOI.
    QByteArray jpeg() const { return wrap(tiff()); }

    // The segment length counts its own 2 bytes but not the marker, and its high byte comes first
    // whatever the order of the TIFF inside. It has 16 bits, so contents may have at most 65533
    // bytes.
    static QByteArray app1(const QByteArray& contents)
    {
        const int length = contents.size() + 2;
        return QByteArrayLiteral("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + contents;
    }

    static QByteArray wrap(const QByteArray& tiff)
    {
        return QByteArrayLiteral("\xFF\xD8") + app1(QByteArrayLiteral("Exif\0\0") + tiff)
            + QByteArrayLiteral("\xFF\xD9");
    }

    // Filled by the tests directly. An empty exif or gps list leaves out both the directory and
    // its pointer in IFD0.
    QVector<Entry> ifd0;
    QVector<Entry> exif;
    QVector<Entry> gps;

private:
    bool m_intel;
};

// Runs the decoder on a heap copy of exactly the buffer's size, so that the address sanitizer
// catches any read past its end.
int parseExact(const QByteArray& bytes, basic::ExifParser& parser)
{
    std::unique_ptr<uchar[]> copy(new uchar[size_t(bytes.size())]);
    std::copy(bytes.cbegin(), bytes.cend(), copy.get());
    return parser.parseJpeg(copy.get(), quint32(bytes.size()));
}

basic::ExifDataReader read(const QByteArray& jpeg)
{
    basic::ExifDataReader reader;
    basic::ErrorCode error;
    if (!reader.readBuffer(jpeg, error))
        qWarning() << "read failed:" << error.code << error.text;
    return reader;
}

using Rationals = QVector<QPair<quint32, quint32>>;

} // namespace

class TestExif : public QObject
{
    Q_OBJECT

private slots:
    void wholeRecordInBothByteOrders_data()
    {
        QTest::addColumn<bool>("intel");
        QTest::newRow("Intel") << true;
        QTest::newRow("Motorola") << false;
    }

    void wholeRecordInBothByteOrders()
    {
        QFETCH(bool, intel);
        ExifBuilder exif(intel);
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Canon\0")),
            exif.ascii(0x0110, QByteArrayLiteral("EOS R6\0")),
            exif.ascii(0x0131, QByteArrayLiteral("Firmware 1.8\0")),
            exif.ascii(0x010E, QByteArrayLiteral("Facade north\0")),
            exif.ascii(0x8298, QByteArrayLiteral("Site team\0")),
            exif.ascii(0x0132, QByteArrayLiteral("2023:05:04 10:11:12\0")),
            exif.shorts(0x0112, {6})};
        exif.exif = {exif.shorts(0x8827, {400}),
            exif.ascii(0x9003, QByteArrayLiteral("2023:05:04 10:11:10\0")),
            exif.ascii(0x9004, QByteArrayLiteral("2023:05:04 10:11:11\0")),
            exif.longs(0xA002, {6000}), exif.shorts(0xA003, {4000}),
            exif.rationals(0xA20E, {{6000, 36}}), exif.rationals(0xA20F, {{4000, 24}}),
            exif.rationals(0xA432, {{24, 1}, {105, 1}, {4, 1}, {4, 1}}),
            exif.ascii(0xA433, QByteArrayLiteral("Canon\0")),
            exif.ascii(0xA434, QByteArrayLiteral("RF24-105mm F4 L\0"))};
        // The seconds come as 3600/100 = 36, so the fraction has to be divided out. Altitude
        // reference 0 leaves the altitude positive.
        exif.gps = {exif.reference(1, 'N'), exif.rationals(2, {{52, 1}, {30, 1}, {3600, 100}}),
            exif.reference(3, 'W'), exif.rationals(4, {{13, 1}, {24, 1}, {36, 1}}),
            exif.raw(5, 1, 1, 0), exif.rationals(6, {{3455, 10}}), exif.rationals(11, {{15, 10}}),
            exif.reference(16, 'T'), exif.rationals(17, {{1805, 10}})};

        basic::ExifDataReader reader;
        // Success sets the code to 1 but leaves the text alone, so a text put in beforehand must
        // still be there.
        basic::ErrorCode error(0, QStringLiteral("kept"));
        QVERIFY(reader.readBuffer(exif.jpeg(), error));
        QCOMPARE(error.code, 1);
        QCOMPARE(error.text, QStringLiteral("kept"));

        QCOMPARE(reader.make(), QStringLiteral("Canon"));
        QCOMPARE(reader.model(), QStringLiteral("EOS R6"));
        QCOMPARE(reader.software(), QStringLiteral("Firmware 1.8"));
        QCOMPARE(reader.imageDescription(), QStringLiteral("Facade north"));
        QCOMPARE(reader.copyright(), QStringLiteral("Site team"));
        QCOMPARE(reader.dateTime(), QStringLiteral("2023:05:04 10:11:12"));
        QCOMPARE(reader.orientation(), 6);
        QCOMPARE(reader.isoSpeed(), 400);
        QCOMPARE(reader.captureDateTime(), QStringLiteral("2023:05:04 10:11:10"));
        QCOMPARE(reader.digitizedDateTime(), QStringLiteral("2023:05:04 10:11:11"));
        QCOMPARE(reader.imageWidth(), 6000);
        QCOMPARE(reader.imageHeight(), 4000);
        QCOMPARE(reader.focalPlaneXResolution(), 6000.0 / 36);
        QCOMPARE(reader.focalPlaneYResolution(), 4000.0 / 24);
        QCOMPARE(reader.lensMinFocalLength(), 24.0);
        QCOMPARE(reader.lensMaxFocalLength(), 105.0);
        QCOMPARE(reader.lensFNumberAtMinFocalLength(), 4.0);
        QCOMPARE(reader.lensFNumberAtMaxFocalLength(), 4.0);
        QCOMPARE(reader.lensMake(), QStringLiteral("Canon"));
        QCOMPARE(reader.lensModel(), QStringLiteral("RF24-105mm F4 L"));

        QCOMPARE(reader.latitudeReference(), QStringLiteral("N"));
        QCOMPARE(reader.latitudeDegrees(), 52.0);
        QCOMPARE(reader.latitudeMinutes(), 30.0);
        QCOMPARE(reader.latitudeSeconds(), 36.0);
        QCOMPARE(reader.latitude(), 52.0 + 30.0 / 60 + 36.0 / 3600);
        QCOMPARE(reader.longitudeReference(), QStringLiteral("W"));
        // West makes only the combined value negative, -(13 + 0.4 + 0.01) = -13.41; the separate
        // degrees, minutes and seconds stay positive.
        QCOMPARE(reader.longitude(), -(13.0 + 24.0 / 60 + 36.0 / 3600));
        QCOMPARE(reader.longitudeDegrees(), 13.0);
        QCOMPARE(reader.longitudeMinutes(), 24.0);
        QCOMPARE(reader.longitudeSeconds(), 36.0);
        QCOMPARE(reader.altitude(), 345.5);
        QCOMPARE(reader.dop(), 1.5);
        // The reference letter becomes a number: 1 for T, 0 for M, and 2 when no entry gives one.
        QCOMPARE(reader.imageDirectionReference(), qint8(1));
        QCOMPARE(reader.imageDirection(), 180.5);
    }

    void freshReaderAndEmptyDirectories()
    {
        const basic::ExifDataReader fresh;
        QVERIFY(fresh.make().isEmpty());
        // Empty before any read, whereas a successful read without a GPS reference gives a
        // question mark.
        QVERIFY(fresh.latitudeReference().isEmpty());
        QCOMPARE(fresh.imageDirectionReference(), qint8(2));

        ExifBuilder exif;
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Nikon\0"))};
        const basic::ExifDataReader reader = read(exif.jpeg());
        QCOMPARE(reader.make(), QStringLiteral("Nikon"));
        QCOMPARE(reader.latitudeReference(), QStringLiteral("?"));
        QCOMPARE(reader.longitudeReference(), QStringLiteral("?"));
        QCOMPARE(reader.imageDirectionReference(), qint8(2));
        QCOMPARE(reader.imageDirection(), 0.0);
        QCOMPARE(reader.latitude(), 0.0);
    }

    // The codes are -4 for missing JPEG markers, -5 for no EXIF segment where one is looked for,
    // -6 for an unknown byte order and -7 for a damaged segment or directory.
    void decoderFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");

        ExifBuilder intel;
        intel.ifd0 = {intel.ascii(0x010F, QByteArrayLiteral("Canon\0"))};
        const QByteArray tiff = intel.tiff();
        const QByteArray good = intel.jpeg();
        const QByteArray jfif
            = QByteArrayLiteral("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0");

        QTest::newRow("three bytes") << QByteArrayLiteral("\xFF\xD8\xFF") << -4;
        QTest::newRow("no start marker") << QByteArray(1, '\0') + good.mid(1) << -4;
        QTest::newRow("no end marker") << good.left(good.size() - 1) << -4;
        QTest::newRow("no APP1") << QByteArray("\xFF\xD8" + jfif + "\xFF\xD9") << -5;
        QTest::newRow("APP1 after the end marker")
            << QByteArray("\xFF\xD8\xFF\xD9" + good.mid(2, good.size() - 4)) << -5;
        // The EXIF segment behind the XMP one is whole, yet the result is -5: the first APP1
        // decides.
        QTest::newRow("first APP1 is XMP") << QByteArray("\xFF\xD8"
            + ExifBuilder::app1(QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0<x/>"))
            + good.mid(2)) << -5;
        // mid(6) drops start marker, APP1 marker and length, 2 bytes each. A length of 15 is one
        // too short: the length itself, the Exif header and the TIFF header need 2 + 6 + 8 = 16.
        QTest::newRow("APP1 length below 16")
            << QByteArrayLiteral("\xFF\xD8\xFF\xE1\x00\x0F") + good.mid(6) << -7;
        QTest::newRow("APP1 longer than the file")
            << QByteArrayLiteral("\xFF\xD8\xFF\xE1\x7F\x00") + good.mid(6) << -7;
        QTest::newRow("truncated TIFF header") << QByteArrayLiteral("\xFF\xD8\xFF\xE1\x00\x10"
                                                                    "Exif\0\0II*\0\xFF\xD9")
                                               << -7;
        QTest::newRow("mixed byte order")
            << ExifBuilder::wrap(QByteArrayLiteral("IM") + tiff.mid(2)) << -6;
        QTest::newRow("magic 43") << ExifBuilder::wrap(tiff.left(2) + '+' + tiff.mid(3)) << -7;
        QTest::newRow("IFD0 past the end")
            << ExifBuilder::wrap(tiff.left(4) + intel.u32(0x7FFFFFF0) + tiff.mid(8)) << -7;
        // 0xFFFFFFFE plus the 2 bytes of the entry count is 0 in 32 bits, so a bounds check on
        // that sum would let the offset pass.
        QTest::newRow("IFD0 offset wraps")
            << ExifBuilder::wrap(tiff.left(4) + intel.u32(0xFFFFFFFE) + tiff.mid(8)) << -7;
        QTest::newRow("IFD0 entries do not fit")
            << ExifBuilder::wrap(tiff.left(8) + intel.u16(200) + tiff.mid(10)) << -7;
        // The segment runs up to the end marker, whose two bytes would hold half the link.
        QTest::newRow("IFD0 link does not fit") << ExifBuilder::wrap(tiff.left(8 + 2 + 12)) << -7;

        ExifBuilder crowded;
        // IFD0 with one entry takes 18 bytes after the 8 of the header, so the pointer leads to
        // the count of 300 appended behind it. That directory starts inside the data but cannot
        // end there, which is an error and not a missing directory.
        crowded.ifd0 = {crowded.raw(0x8769, 4, 1, 8 + 18)};
        QByteArray crowdedTiff = crowded.tiff() + crowded.u16(300) + QByteArray(40, '\0');
        QTest::newRow("EXIF entries do not fit") << ExifBuilder::wrap(crowdedTiff) << -7;
        crowded.ifd0 = {crowded.raw(0x8825, 4, 1, 8 + 18)};
        crowdedTiff = crowded.tiff() + crowded.u16(300) + QByteArray(40, '\0');
        QTest::newRow("GPS entries do not fit") << ExifBuilder::wrap(crowdedTiff) << -7;
    }

    void decoderFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);

        // The reader gets a good record first, so the last check shows that a failed read leaves
        // the old values in place.
        ExifBuilder earlier;
        earlier.ifd0 = {earlier.ascii(0x0110, QByteArrayLiteral("kept\0"))};
        basic::ExifDataReader reader;
        basic::ErrorCode error;
        QVERIFY(reader.readBuffer(earlier.jpeg(), error));

        QVERIFY(!reader.readBuffer(bytes, error));
        QCOMPARE(error.code, code);
        QVERIFY(!error.text.isEmpty());
        QCOMPARE(reader.model(), QStringLiteral("kept"));
    }

    void failureTexts()
    {
        basic::ExifDataReader reader;
        basic::ErrorCode error;
        QVERIFY(!reader.readBuffer(QByteArrayLiteral("GIF89a"), error));
        QCOMPARE(error.text,
            QStringLiteral("No JPEG markers found in buffer, possibly invalid JPEG file"));
        QVERIFY(!reader.readBuffer(QByteArrayLiteral("\xFF\xD8\xFF\xD9"), error));
        QCOMPARE(error.text, QStringLiteral("No EXIF header found in JPEG file."));
        QVERIFY(!reader.readBuffer(ExifBuilder::wrap(QByteArrayLiteral("XX*\0\x08\0\0\0")), error));
        QCOMPARE(error.text,
            QStringLiteral(
                "Byte alignment specified in EXIF file was unknown (not Motorola or Intel)."));
        QVERIFY(!reader.readBuffer(ExifBuilder::wrap(QByteArrayLiteral("II*\0\xFF\0\0\0")), error));
        QCOMPARE(error.text, QStringLiteral("EXIF header was found, but data was corrupted."));
    }

    // A pointer past the end counts as no directory: the parse returns 0, IFD0 is still read, and
    // the fields of the missing directories keep their defaults.
    void directoriesPastTheEndAreMissing()
    {
        ExifBuilder exif(false);
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Sony\0")),
            exif.raw(0x8769, 4, 1, 0xFFFFFFF0), exif.raw(0x8825, 3, 1, 5000)};
        basic::ExifParser parser;
        QCOMPARE(parseExact(exif.jpeg(), parser), 0);
        QCOMPARE(parser.make, QByteArrayLiteral("Sony"));
        QCOMPARE(parser.byteOrder, basic::ExifParser::Motorola);
        QCOMPARE(parser.isoSpeed, 0);
        QCOMPARE(parser.latitudeReference, '?');
    }

    void valuesOutsideTheSegmentAreSkipped()
    {
        ExifBuilder exif;
        // The bad entries differ in kind: 0xFFFFFFF0 + 40 wraps around in 32 bits, as does the
        // size of 0x80000000 shorts of 2 bytes, and format 99 has no known value size.
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Canon\0")),
            exif.raw(0x0110, 2, 40, 0xFFFFFFF0), exif.raw(0x0131, 2, 0xFFFFFFFF, 20),
            exif.raw(0x0112, 3, 0x80000000, 8), exif.raw(0x010E, 99, 1, 0)};
        exif.exif = {exif.raw(0xA432, 5, 4, 0x7FFFFFFF), exif.raw(0xA002, 4, 2, 4000)};
        exif.gps = {
            exif.raw(2, 5, 3, 0xFFFFFFFF), exif.raw(6, 5, 1, 4000), exif.rationals(17, {{90, 1}})};
        basic::ExifParser parser;
        QCOMPARE(parseExact(exif.jpeg(), parser), 0);
        QCOMPARE(parser.make, QByteArrayLiteral("Canon"));
        QVERIFY(parser.model.isEmpty());
        QVERIFY(parser.software.isEmpty());
        QCOMPARE(parser.orientation, 0);
        QCOMPARE(parser.lensMinFocalLength, 0.0);
        QCOMPARE(parser.imageWidth, 0);
        QCOMPARE(parser.latitude, 0.0);
        QCOMPARE(parser.altitude, 0.0);
        // The good entry after two bad ones is still read, so a bad value costs only itself.
        QCOMPARE(parser.imageDirection, 90.0);
    }

    void valuesMayReachPastTheSegmentButNotPastTheEndMarker()
    {
        ExifBuilder exif;
        // The model starts with field 0, as its offset depends on the size of the structure, which
        // the content of a field does not change. The 4 added below skips marker and length of the
        // comment segment.
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Canon\0")), exif.raw(0x0110, 2, 8, 0)};
        // The model's text follows the APP1 segment, inside a comment segment.
        exif.ifd0.last().field = quint32(exif.tiff().size()) + 4;
        const QByteArray tiff = exif.tiff();
        QByteArray jpeg = ExifBuilder::wrap(tiff);
        jpeg.insert(jpeg.size() - 2,
            QByteArrayLiteral("\xFF\xFE\x00\x0A"
                              "EOS 5D\0\0"));
        // Of the two NULs closing the 8 bytes only the last is removed, which leaves 7 characters.
        QCOMPARE(read(jpeg).model(), QString::fromLatin1("EOS 5D\0", 7));

        // The same bytes after the end marker are not part of the file.
        QByteArray cut = ExifBuilder::wrap(tiff);
        cut.append(QByteArrayLiteral("EOS 5D\0\0EOS 5D\0\0"));
        QVERIFY(read(cut).model().isEmpty());
    }

    void zeroDenominatorsGiveZero()
    {
        ExifBuilder exif;
        exif.exif
            = {exif.rationals(0xA20E, {{300, 0}}), exif.rationals(0xA432, {{24, 0}, {70, 1}})};
        // Minutes of 30/0 and seconds of 0/0 both count as 0, so the latitude is the bare 52
        // degrees.
        exif.gps = {exif.rationals(11, {{5, 0}}), exif.rationals(2, {{52, 1}, {30, 0}, {0, 0}})};
        basic::ExifParser parser;
        QCOMPARE(parseExact(exif.jpeg(), parser), 0);
        QCOMPARE(parser.focalPlaneXResolution, 0.0);
        QCOMPARE(parser.lensMinFocalLength, 0.0);
        QCOMPARE(parser.lensMaxFocalLength, 70.0);
        QCOMPARE(parser.lensFNumberAtMinFocalLength, 0.0);
        QCOMPARE(parser.dop, 0.0);
        QCOMPARE(parser.latitude, 52.0);
        QCOMPARE((basic::ExifRational {7, 2}.value()), 3.5);
        QCOMPARE((basic::ExifRational {0xFFFFFFFF, 1}.value()), 4294967295.0);
    }

    void gpsSignsWhicheverEntryComesFirst_data()
    {
        QTest::addColumn<bool>("referenceFirst");
        QTest::addColumn<bool>("intel");
        QTest::newRow("reference first, Intel") << true << true;
        QTest::newRow("value first, Intel") << false << true;
        QTest::newRow("reference first, Motorola") << true << false;
        QTest::newRow("value first, Motorola") << false << false;
    }

    void gpsSignsWhicheverEntryComesFirst()
    {
        QFETCH(bool, referenceFirst);
        QFETCH(bool, intel);
        ExifBuilder exif(intel);
        // The byte 1 is repeated through the field, so it is found first in either byte order. It
        // stands for below sea level and makes the altitude negative.
        const QVector<ExifBuilder::Entry> references
            = {exif.reference(1, 'S'), exif.reference(3, 'E'), exif.raw(5, 1, 1, 0x01010101)};
        const QVector<ExifBuilder::Entry> values = {exif.rationals(2, {{52, 1}, {30, 1}, {0, 1}}),
            exif.rationals(4, {{1, 1}, {30, 1}, {0, 1}}, 10), exif.rationals(6, {{100, 1}})};
        exif.gps = referenceFirst ? references + values : values + references;
        const basic::ExifDataReader reader = read(exif.jpeg());
        QCOMPARE(reader.latitude(), -52.5);
        QCOMPARE(reader.latitudeReference(), QStringLiteral("S"));
        QCOMPARE(reader.longitude(), 1.5);
        QCOMPARE(reader.longitudeReference(), QStringLiteral("E"));
        QCOMPARE(reader.altitude(), -100.0);
    }

    void gpsEntriesNeedTheirShape()
    {
        ExifBuilder exif;
        // Latitude has 2 values where 3 are needed and longitude is made of shorts, so both stay
        // 0. The letter M lands in the first byte of its field because the order is Intel. The
        // direction has two values, and the first is taken.
        exif.gps = {exif.reference(1, 'S'), exif.rationals(2, {{52, 1}, {30, 1}}),
            exif.shorts(4, {13, 24, 36}), exif.raw(3, 2, 2, 0), exif.raw(16, 2, 2, quint32('M')),
            exif.rationals(17, {{45, 1}, {1, 1}}, 10), exif.rationals(99, {{1, 1}})};
        const basic::ExifDataReader reader = read(exif.jpeg());
        QCOMPARE(reader.latitude(), 0.0);
        QCOMPARE(reader.latitudeDegrees(), 0.0);
        QCOMPARE(reader.longitude(), 0.0);
        QCOMPARE(reader.longitudeReference(), QStringLiteral("?"));
        QCOMPARE(reader.imageDirectionReference(), qint8(0));
        QCOMPARE(reader.imageDirection(), 45.0);
    }

    void textsAndTheirNuls()
    {
        ExifBuilder exif;
        // The make drops just one closing NUL, the image description drops both; a text without
        // any, like the model, keeps its last letter.
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Canon\0\0")),
            exif.ascii(0x010E, QByteArrayLiteral("Canon\0\0")),
            exif.ascii(0x0110, QByteArrayLiteral("Canon")), exif.ascii(0x0131, QByteArray()),
            exif.ascii(0x8298, QByteArrayLiteral("\xA9 Team\0"))};
        exif.exif = {exif.ascii(0x9003, QByteArrayLiteral("2023\0junk\0")),
            exif.ascii(0xA434, QByteArrayLiteral("R\0F\0"))};
        const basic::ExifDataReader reader = read(exif.jpeg());
        QCOMPARE(reader.make(), QString::fromLatin1("Canon\0", 6));
        QCOMPARE(reader.imageDescription(), QStringLiteral("Canon"));
        QCOMPARE(reader.model(), QStringLiteral("Canon"));
        QVERIFY(reader.software().isEmpty());
        QCOMPARE(reader.copyright(), QString::fromUtf8("\xC2\xA9 Team"));
        // Dates end at the first NUL, while the lens model below keeps an inner one.
        QCOMPARE(reader.captureDateTime(), QStringLiteral("2023"));
        QCOMPARE(reader.lensModel(), QString::fromLatin1("R\0F", 3));
    }

    void sizesAndFormats()
    {
        ExifBuilder exif(false);
        exif.ifd0 = {exif.longs(0x0112, {3}), exif.ascii(0x010F, QByteArrayLiteral("A\0")),
            exif.shorts(0x010F, {1})};
        // The accepted formats depend on the tag: width may be a short and height a long, but a
        // long is not taken for ISO speed, nor for the orientation above.
        exif.exif = {exif.shorts(0xA002, {4000}), exif.longs(0xA003, {0xFFFFFFFF}),
            exif.longs(0x8827, {100}), exif.rationals(0xA20F, {{1, 2}}, 10),
            exif.shorts(0xA002, {4000, 3000})};
        basic::ExifParser parser;
        QCOMPARE(parseExact(exif.jpeg(), parser), 0);
        QCOMPARE(parser.orientation, 0);
        QCOMPARE(parser.make, QByteArrayLiteral("A"));
        QCOMPARE(parser.imageWidth, 4000);
        // 0xFFFFFFFF goes into a signed number and comes out as -1.
        QCOMPARE(parser.imageHeight, -1);
        QCOMPARE(parser.isoSpeed, 0);
        // Signed rationals are not accepted here, unlike in the GPS directory.
        QCOMPARE(parser.focalPlaneYResolution, 0.0);
    }

    void exifSegmentDirectly()
    {
        basic::ExifParser parser;
        QCOMPARE(parser.parseExifSegment(nullptr, 20), int(basic::ExifParser::NoExifHeader));
        // These are 6 bytes of Exif header and 4 of TIFF header, so the offset of IFD0 is cut off.
        const QByteArray shortSegment = QByteArrayLiteral("Exif\0\0II*\0");
        QCOMPARE(
            parser.parseExifSegment(reinterpret_cast<const uchar*>(shortSegment.constData()), 10),
            int(basic::ExifParser::CorruptData));
        QCOMPARE(parser.parseJpeg(nullptr, 100), int(basic::ExifParser::NotJpeg));
    }

    void damagedFilesNeverReadOutside()
    {
        ExifBuilder exif(false);
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Canon\0")), exif.shorts(0x0112, {1})};
        exif.exif = {exif.rationals(0xA432, {{24, 1}, {105, 1}, {4, 1}, {4, 1}}),
            exif.ascii(0xA434, QByteArrayLiteral("RF24-105mm\0"))};
        exif.gps = {exif.reference(1, 'N'), exif.rationals(2, {{52, 1}, {30, 1}, {0, 1}}),
            exif.rationals(17, {{90, 1}})};
        const QByteArray tiff = exif.tiff();
        const QByteArray jpeg = exif.jpeg();

        basic::ExifParser parser;
        // wrap() writes markers, Exif header and a matching length around each cut, so NotJpeg and
        // NoExifHeader would be wrong answers.
        for (int length = 0; length <= tiff.size(); ++length) {
            const int result = parseExact(ExifBuilder::wrap(tiff.left(length)), parser);
            QVERIFY2(result == 0 || result == basic::ExifParser::CorruptData
                    || result == basic::ExifParser::UnknownByteOrder,
                qPrintable(QString::number(length)));
        }
        for (int position = 0; position < jpeg.size(); ++position) {
            // Zero, 127 and 255 make lengths, counts and offsets very small or huge. The result is
            // not checked, since some changes leave a valid record; what counts is that no read
            // leaves the buffer.
            for (char value : {'\0', '\x7F', '\xFF'}) {
                QByteArray damaged = jpeg;
                damaged[position] = value;
                parseExact(damaged, parser);
            }
        }
    }

    void readFile()
    {
        testSupport::TempFolder folder;
        ExifBuilder exif;
        exif.ifd0 = {exif.ascii(0x010F, QByteArrayLiteral("Leica\0"))};
        const QString photo = folder.writeFile(QStringLiteral("photo.jpg"), exif.jpeg());

        basic::ExifDataReader reader;
        basic::ErrorCode error;
        QVERIFY(reader.readFile(photo, error));
        QCOMPARE(error.code, 1);
        QCOMPARE(reader.make(), QStringLiteral("Leica"));

        QVERIFY(!reader.readFile(QString(), error));
        QCOMPARE(error.code, -1);
        QCOMPARE(error.text, QStringLiteral("Empty file name."));
        QVERIFY(!reader.readFile(folder.filePath(QStringLiteral("missing.jpg")), error));
        QCOMPARE(error.code, -2);
        QCOMPARE(error.text, QStringLiteral("File does not exist."));
        // A folder exists but is no file, and gets the same code as a missing one. The make is
        // still Leica after all three failures.
        QVERIFY(!reader.readFile(folder.path(), error));
        QCOMPARE(error.code, -2);
        QCOMPARE(reader.make(), QStringLiteral("Leica"));
    }
};

VELMAR_TEST(TestExif)
#include "tst_exif.moc"
