/*
 * Turns the EXIF metadata of a JPEG into plain fields in two stages. The reader loads a file or
 * takes a buffer, has a temporary parser decode it and copies the results only after success. The
 * parser finds the APP1 segment, checks the EXIF and TIFF headers and walks the main directory,
 * which also yields the positions of the EXIF and GPS directories. Positions are 64-bit and count
 * from the "Exif" header, so an offset from the file needs tiffStart added. Segment pointer,
 * length and byte order must be set before an entry is read.
 */
#include "exifreader.h"

#include "filenumbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>

namespace basic {
namespace {

// The TIFF header follows the six bytes "Exif\0\0"; its offsets count from there.
constexpr quint64 tiffStart = 6;
// Two bytes of tag, two of format, four of count and four of value field.
constexpr quint64 entrySize = 12;

// Tags looked for in the main directory. The two pointers hold the offset of another directory
// instead of a value to show.
enum MainTag : quint16 {
    ImageDescription = 0x010E,
    Make = 0x010F,
    Model = 0x0110,
    Orientation = 0x0112,
    Software = 0x0131,
    DateTime = 0x0132,
    Copyright = 0x8298,
    ExifPointer = 0x8769,
    GpsPointer = 0x8825
};

// Tags looked for in the directory that ExifPointer leads to.
enum ExifTag : quint16 {
    IsoSpeedRatings = 0x8827,
    DateTimeOriginal = 0x9003,
    DateTimeDigitized = 0x9004,
    PixelXDimension = 0xA002,
    PixelYDimension = 0xA003,
    FocalPlaneXResolution = 0xA20E,
    FocalPlaneYResolution = 0xA20F,
    LensSpecification = 0xA432,
    LensMake = 0xA433,
    LensModel = 0xA434
};

// These small numbers have their meaning only inside the GPS directory, so they are compared only
// in readGpsEntry.
enum GpsTag : quint16 {
    GpsLatitudeRef = 1,
    GpsLatitude = 2,
    GpsLongitudeRef = 3,
    GpsLongitude = 4,
    GpsAltitudeRef = 5,
    GpsAltitude = 6,
    GpsDop = 11,
    GpsImgDirectionRef = 16,
    GpsImgDirection = 17
};

// Bytes taken by one value of the format. 0 stands for formats that are not decoded here;
// readEntryValues must sort these out before it divides by the size.
quint64 valueSize(quint16 format)
{
    switch (format) {
    case ExifIfdEntry::Byte:
    case ExifIfdEntry::Ascii:
        return 1;
    case ExifIfdEntry::Short:
        return 2;
    case ExifIfdEntry::Long:
        return 4;
    case ExifIfdEntry::Rational:
        return 8;
    default:
        return 0;
    }
}

// Byte entries fill the same byte array as Ascii ones, so the format and not the array decides
// whether an entry is text.
bool hasText(const ExifIfdEntry& entry)
{
    return entry.format == ExifIfdEntry::Ascii;
}

// Bytes "abc\0def" give "abc"; without a NUL everything is kept.
QByteArray upToFirstNul(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

QString latin1UpToFirstNul(const QByteArray& bytes)
{
    return QString::fromLatin1(upToFirstNul(bytes));
}

// The explicit size keeps NULs inside the text, where a conversion by pointer alone would stop at
// the first one.
QString latin1Whole(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// Anything but 'M' and 'T', including the '?' of a missing reference, counts as unspecified.
qint8 directionReferenceKind(char reference)
{
    if (reference == 'M')
        return 0;
    if (reference == 'T')
        return 1;
    return 2;
}

// An empty reference gets the same '?' that clear() sets, so it can't be told from a missing one.
char storedReference(uchar byte)
{
    return byte == 0 ? '?' : static_cast<char>(byte);
}

// Maps parser results to the codes -4 to -8; -1 to -3 belong to readFile, so each number names one
// stage of the reading.
ErrorCode decoderError(int result)
{
    switch (result) {
    case ExifParser::NotJpeg:
        return ErrorCode(-4,
            QCoreApplication::translate(
                "ExifDataReader", "No JPEG markers found in buffer, possibly invalid JPEG file"));
    case ExifParser::NoExifHeader:
        return ErrorCode(-5,
            QCoreApplication::translate("ExifDataReader", "No EXIF header found in JPEG file."));
    case ExifParser::UnknownByteOrder:
        return ErrorCode(-6,
            QCoreApplication::translate("ExifDataReader",
                "Byte alignment specified in EXIF file was unknown (not Motorola or Intel)."));
    case ExifParser::CorruptData:
        return ErrorCode(-7,
            QCoreApplication::translate(
                "ExifDataReader", "EXIF header was found, but data was corrupted."));
    default:
        return ErrorCode(-8, QCoreApplication::translate("ExifDataReader", "Unknown Error."));
    }
}

} // namespace

double ExifRational::value() const
{
    // The denominator is a whole number, so the limit catches only zero. Dividing by a double
    // keeps the fraction: 28/10 gives 2.8, and 7/0 gives 0.
    const double divisor = denominator;
    return divisor < 1e-20 ? 0.0 : numerator / divisor;
}

// The byte order is left alone because parseExifSegment sets it before reading any number.
// parseExifSegment does not call clear() itself, so a direct caller has to do so before reusing a
// parser.
void ExifParser::clear()
{
    for (QByteArray* text : {&make, &model, &software, &imageDescription, &copyright, &lensMake,
             &lensModel, &dateTime, &captureDateTime, &digitizedDateTime})
        text->clear();
    orientation = imageWidth = imageHeight = isoSpeed = 0;
    for (double* number : {&lensMinFocalLength, &lensMaxFocalLength, &lensFNumberAtMinFocalLength,
             &lensFNumberAtMaxFocalLength, &focalPlaneXResolution, &focalPlaneYResolution,
             &altitude, &dop, &latitude, &latitudeDegrees, &latitudeMinutes, &latitudeSeconds,
             &longitude, &longitudeDegrees, &longitudeMinutes, &longitudeSeconds, &imageDirection})
        *number = 0.0;
    latitudeReference = longitudeReference = imageDirectionReference = '?';
    altitudeReference = 0;
}

int ExifParser::parseJpeg(const uchar* buffer, quint32 length)
{
    // The length test comes first so that the two start-of-image bytes can be read.
    if (!buffer || length < 4 || buffer[0] != 0xFF || buffer[1] != 0xD8)
        return NotJpeg;

    // Searches backwards, so that end lands just behind the last end-of-image marker. With 10
    // bytes and the marker in bytes 6 and 7, end becomes 8.
    quint32 end = length;
    while (end >= 3 && !(buffer[end - 2] == 0xFF && buffer[end - 1] == 0xD9))
        --end;
    // The search ran down to 2 without finding a marker behind the start of the image.
    if (end < 3)
        return NotJpeg;

    // Cleared only now: a buffer refused as NotJpeg leaves the fields of an earlier parse
    // untouched, while every later failure has lost them.
    clear();

    // Every byte is looked at, not only segment starts; the first APP1 marker is the only one
    // examined.
    quint32 app1 = 0;
    while (app1 + 1 < end && !(buffer[app1] == 0xFF && buffer[app1 + 1] == 0xE1))
        ++app1;
    // The marker and the two length bytes after it must lie before end.
    if (app1 + 1 >= end || quint64(app1) + 4 > end)
        return NoExifHeader;

    // JPEG lengths are big-endian whatever byte order the TIFF header names, and they include
    // their own two bytes. The minimum of 16 is therefore 2 for the length, 6 for "Exif" with its
    // NULs and 8 for the TIFF header.
    const quint32 segmentLength = basic::plainFromBigEndian<quint16>(buffer + app1 + 2);
    if (quint64(app1) + 2 + segmentLength > end || segmentLength < 16)
        return CorruptData;

    // Offsets inside the segment may point past its stated length, up to the end of the file.
    return parseExifSegment(buffer + app1 + 4, end - app1 - 4);
}

int ExifParser::parseExifSegment(const uchar* segment, quint32 length)
{
    static const char exifHeader[6] = {'E', 'x', 'i', 'f', '\0', '\0'};
    if (!segment || length < 6 || std::memcmp(segment, exifHeader, sizeof exifHeader) != 0)
        return NoExifHeader;
    // Six bytes of "Exif" header and eight of TIFF header: byte order, magic number and main
    // directory offset.
    if (length < 14)
        return CorruptData;

    // The segment is borrowed, not copied, so the caller's buffer must stay valid until parsing
    // ends. The decoded fields own their bytes and may outlive it.
    m_segment = segment;
    m_length = length;

    // Has to come before the first read16 or read32, which both choose their conversion by it.
    if (segment[6] == 'I' && segment[7] == 'I')
        byteOrder = Intel;
    else if (segment[6] == 'M' && segment[7] == 'M')
        byteOrder = Motorola;
    else
        return UnknownByteOrder;

    quint16 magic = 0;
    quint32 mainOffset = 0;
    if (!read16(8, magic) || magic != 42 || !read32(10, mainOffset))
        return CorruptData;

    // Added in 64 bits, so even the largest offset can't wrap round. An offset of 8, directly
    // behind the TIFF header, gives position 14.
    const quint64 mainPosition = mainOffset + tiffStart;
    quint16 count = 0;
    if (mainPosition >= m_length || !directoryCount(mainPosition, count))
        return CorruptData;

    // No directory: its position is the end of the segment.
    quint64 exifPosition = m_length;
    quint64 gpsPosition = m_length;
    // Entries follow the two-byte count: with the directory at 14 they start at 16, 28, 40 and so
    // on. The two positions change when a pointer entry turns up.
    for (quint64 i = 0; i < count; ++i)
        readMainEntry(mainPosition + 2 + i * entrySize, exifPosition, gpsPosition);

    // A pointer beyond the segment is treated like a missing directory. One that starts inside but
    // whose entries don't fit makes the whole segment corrupt.
    if (exifPosition + 4 <= m_length) {
        if (!directoryCount(exifPosition, count))
            return CorruptData;
        for (quint64 i = 0; i < count; ++i)
            readExifEntry(exifPosition + 2 + i * entrySize);
    }

    // A photograph without GPS data is a normal success.
    if (gpsPosition + 4 > m_length)
        return Success;
    if (!directoryCount(gpsPosition, count))
        return CorruptData;
    for (quint64 i = 0; i < count; ++i)
        readGpsEntry(gpsPosition + 2 + i * entrySize);
    return Success;
}

bool ExifParser::read16(quint64 position, quint16& value) const
{
    // The bounds check that number reads rely on; on failure value keeps what it held.
    if (position + 2 > m_length)
        return false;
    const uchar* bytes = m_segment + position;
    value = byteOrder == Intel ? basic::plainFromLittleEndian<quint16>(bytes)
                               : basic::plainFromBigEndian<quint16>(bytes);
    return true;
}

bool ExifParser::read32(quint64 position, quint32& value) const
{
    if (position + 4 > m_length)
        return false;
    const uchar* bytes = m_segment + position;
    value = byteOrder == Intel ? basic::plainFromLittleEndian<quint32>(bytes)
                               : basic::plainFromBigEndian<quint32>(bytes);
    return true;
}

bool ExifParser::readRationals(quint64 position, int count, QVector<ExifRational>& values) const
{
    // One check covers all fractions, eight bytes each, so the results of the single reads below
    // need no test.
    if (position + quint64(count) * 8 > m_length)
        return false;
    values.resize(count);
    for (int i = 0; i < count; ++i) {
        read32(position + quint64(i) * 8, values[i].numerator);
        read32(position + quint64(i) * 8 + 4, values[i].denominator);
    }
    return true;
}

bool ExifParser::readEntryHeader(quint64 position, ExifIfdEntry& entry) const
{
    // Checks the whole entry at once. readGpsEntry also relies on this when it takes a byte of the
    // value field directly.
    if (position + entrySize > m_length)
        return false;
    read16(position, entry.tag);
    read16(position + 2, entry.format);
    read32(position + 4, entry.count);
    read32(position + 8, entry.valueField);
    return true;
}

bool ExifParser::readEntryValues(quint64 position, ExifIfdEntry& entry) const
{
    const quint64 size = valueSize(entry.format);
    // Undefined and the signed formats are accepted without decoding, leaving all value arrays
    // empty. Callers must therefore test format or emptiness before using a value, even after
    // true.
    if (size == 0)
        return entry.format == ExifIfdEntry::Undefined || entry.format == ExifIfdEntry::SignedLong
            || entry.format == ExifIfdEntry::SignedRational;

    // Computed in 64 bits, as a 32-bit count times eight could overflow.
    const quint64 total = size * entry.count;
    // Two Shorts take 4 bytes and sit in the entry itself; three take 6 and lie at the offset.
    // Values in the entry are read from the segment again, because valueField was decoded as one
    // 32-bit number: a Motorola Short of 1 followed by two zero bytes appears there as 65536.
    const quint64 start = total <= 4 ? position + 8 : entry.valueField + tiffStart;
    // Needed before the unsigned subtraction below, which would wrap for a start behind the end.
    // The limit is then the number of whole values that still fit: 10 bytes left allow 5 Shorts.
    if (start > m_length)
        return false;
    // The values lie inside the segment, so they never take more memory than the file.
    const auto values = fileCount(qint64(entry.count),
        qint64(qMin<quint64>((m_length - start) / size, std::numeric_limits<int>::max())));
    if (!values)
        return false;
    const int count = values->toInt();
    switch (entry.format) {
    case ExifIfdEntry::Byte:
    case ExifIfdEntry::Ascii:
        // Makes a copy, so the text doesn't depend on the file buffer.
        entry.bytes = QByteArray(reinterpret_cast<const char*>(m_segment + start), count);
        if (entry.format == ExifIfdEntry::Ascii && entry.bytes.endsWith('\0'))
            entry.bytes.chop(1);
        break;
    case ExifIfdEntry::Short:
        entry.shorts.resize(count);
        for (int i = 0; i < count; ++i)
            read16(start + quint64(i) * 2, entry.shorts[i]);
        break;
    case ExifIfdEntry::Long:
        entry.longs.resize(count);
        for (int i = 0; i < count; ++i)
            read32(start + quint64(i) * 4, entry.longs[i]);
        break;
    // Only Rational gets here, since the formats without a size have returned above.
    default:
        return readRationals(start, count, entry.rationals);
    }
    return true;
}

// Count may already be overwritten when this returns false, so it is usable only after true. A
// directory with 3 entries needs 6 + 36 = 42 bytes.
bool ExifParser::directoryCount(quint64 position, quint16& count) const
{
    // The entries and the 4-byte link to the next directory must fit.
    return read16(position, count) && position + 6 + entrySize * count <= m_length;
}

// Pointer entries use the value field directly as an offset; 100 in the file becomes position 106.
// If a tag occurs twice, the later usable entry wins.
void ExifParser::readMainEntry(quint64 position, quint64& exifPosition, quint64& gpsPosition)
{
    ExifIfdEntry entry;
    if (!readEntryHeader(position, entry))
        return;
    switch (entry.tag) {
    case ExifPointer:
        exifPosition = entry.valueField + tiffStart;
        return;
    case GpsPointer:
        gpsPosition = entry.valueField + tiffStart;
        return;
    case ImageDescription:
    case Make:
    case Model:
    case Software:
    case DateTime:
    case Copyright:
    case Orientation:
        break;
    // Unneeded tags leave before their values are looked at, so a broken one among them does no
    // harm and nothing is copied for it.
    default:
        return;
    }
    // An entry with unusable values is skipped alone; the rest of the directory is still read.
    if (!readEntryValues(position, entry))
        return;

    // Handled before the text test because it is a number and would be turned away there.
    if (entry.tag == Orientation) {
        if (entry.format == ExifIfdEntry::Short && !entry.shorts.isEmpty())
            orientation = entry.shorts.first();
        return;
    }
    if (!hasText(entry))
        return;
    switch (entry.tag) {
    case ImageDescription:
        imageDescription = entry.bytes;
        break;
    case Make:
        make = entry.bytes;
        break;
    case Model:
        model = entry.bytes;
        break;
    case Software:
        software = entry.bytes;
        break;
    case DateTime:
        dateTime = entry.bytes;
        break;
    default:
        copyright = entry.bytes;
        break;
    }
}

// Works like readMainEntry: first the filter by tag, then the values, then a format test for each
// field. A value in an unexpected format leaves its field as it was.
void ExifParser::readExifEntry(quint64 position)
{
    ExifIfdEntry entry;
    if (!readEntryHeader(position, entry))
        return;
    switch (entry.tag) {
    case IsoSpeedRatings:
    case DateTimeOriginal:
    case DateTimeDigitized:
    case PixelXDimension:
    case PixelYDimension:
    case FocalPlaneXResolution:
    case FocalPlaneYResolution:
    case LensSpecification:
    case LensMake:
    case LensModel:
        break;
    default:
        return;
    }
    if (!readEntryValues(position, entry))
        return;

    switch (entry.tag) {
    case IsoSpeedRatings:
        if (entry.format == ExifIfdEntry::Short && !entry.shorts.isEmpty())
            isoSpeed = entry.shorts.first();
        break;
    case DateTimeOriginal:
        if (hasText(entry))
            captureDateTime = entry.bytes;
        break;
    case DateTimeDigitized:
        if (hasText(entry))
            digitizedDateTime = entry.bytes;
        break;
    case PixelXDimension:
    case PixelYDimension: {
        // The picture size may be stored as Long or as Short, so both are accepted.
        int& size = entry.tag == PixelXDimension ? imageWidth : imageHeight;
        if (entry.format == ExifIfdEntry::Long && !entry.longs.isEmpty())
            size = int(entry.longs.first());
        else if (entry.format == ExifIfdEntry::Short && !entry.shorts.isEmpty())
            size = entry.shorts.first();
        break;
    }
    case FocalPlaneXResolution:
    case FocalPlaneYResolution:
        if (entry.format == ExifIfdEntry::Rational && !entry.rationals.isEmpty())
            (entry.tag == FocalPlaneXResolution ? focalPlaneXResolution : focalPlaneYResolution)
                = entry.rationals.first().value();
        break;
    case LensSpecification:
        if (entry.format == ExifIfdEntry::Rational) {
            // The order of the fields is the order of the values in the file: 24/1, 70/1, 28/10,
            // 28/10 gives 24 to 70 mm at 2.8 and 2.8. With fewer than four values only the first
            // fields are set.
            double* const fields[] = {&lensMinFocalLength, &lensMaxFocalLength,
                &lensFNumberAtMinFocalLength, &lensFNumberAtMaxFocalLength};
            for (int i = 0; i < 4 && i < entry.rationals.size(); ++i)
                *fields[i] = entry.rationals.at(i).value();
        }
        break;
    case LensMake:
        if (hasText(entry))
            lensMake = entry.bytes;
        break;
    // LensModel, the only tag left by the filter above.
    default:
        if (hasText(entry))
            lensModel = entry.bytes;
        break;
    }
}

// A number and its reference are separate entries and may come in either order, so whichever is
// read second applies the sign. If the reference comes first, it negates a zero without effect and
// the number is negated when it arrives.
void ExifParser::readGpsEntry(quint64 position)
{
    ExifIfdEntry entry;
    if (!readEntryHeader(position, entry))
        return;
    // A reference is the first byte of the value field, whatever format and count say.
    const uchar reference = m_segment[position + 8];
    switch (entry.tag) {
    case GpsLatitudeRef:
        latitudeReference = storedReference(reference);
        if (latitudeReference == 'S')
            latitude = -latitude;
        return;
    case GpsLongitudeRef:
        longitudeReference = storedReference(reference);
        if (longitudeReference == 'W')
            longitude = -longitude;
        return;
    case GpsAltitudeRef:
        // Kept as the raw byte, since this reference is a number and not a letter; 0 is a valid
        // value here.
        altitudeReference = reference;
        if (altitudeReference == 1)
            altitude = -altitude;
        return;
    case GpsImgDirectionRef:
        imageDirectionReference = storedReference(reference);
        return;
    case GpsLatitude:
    case GpsLongitude:
    case GpsAltitude:
    case GpsDop:
    case GpsImgDirection:
        break;
    default:
        return;
    }

    // Both formats hold two 32-bit numbers for each value. readEntryValues is not used, as it
    // would deliver nothing for SignedRational.
    if (entry.format != ExifIfdEntry::Rational && entry.format != ExifIfdEntry::SignedRational)
        return;
    // A position needs exactly degrees, minutes and seconds. From the other tags one fraction is
    // read whatever their count says. A fraction of 8 bytes never fits into the value field, so
    // that field is always an offset here.
    const bool isPosition = entry.tag == GpsLatitude || entry.tag == GpsLongitude;
    if (isPosition && entry.count != 3)
        return;
    // Signed rationals are read as unsigned ones, like every rational here.
    if (!readRationals(entry.valueField + tiffStart, isPosition ? 3 : 1, entry.rationals))
        return;

    const double first = entry.rationals.first().value();
    switch (entry.tag) {
    case GpsLatitude:
        latitudeDegrees = first;
        latitudeMinutes = entry.rationals.at(1).value();
        latitudeSeconds = entry.rationals.at(2).value();
        // 48 degrees, 30 minutes and 36 seconds give 48 + 0.5 + 0.01 = 48.51, or -48.51 for 'S'.
        // The three parts themselves stay without a sign.
        latitude = latitudeDegrees + latitudeMinutes / 60.0 + latitudeSeconds / 3600.0;
        if (latitudeReference == 'S')
            latitude = -latitude;
        break;
    case GpsLongitude:
        longitudeDegrees = first;
        longitudeMinutes = entry.rationals.at(1).value();
        longitudeSeconds = entry.rationals.at(2).value();
        longitude = longitudeDegrees + longitudeMinutes / 60.0 + longitudeSeconds / 3600.0;
        if (longitudeReference == 'W')
            longitude = -longitude;
        break;
    case GpsAltitude:
        // Below sea level becomes negative here if the reference is already known, otherwise when
        // its entry is read.
        altitude = altitudeReference == 1 ? -first : first;
        break;
    case GpsDop:
        dop = first;
        break;
    // Only GpsImgDirection remains.
    default:
        imageDirection = first;
        break;
    }
}

// Refuses unusable files with codes of its own, then loads the whole file, because the parser
// works on memory.
bool ExifDataReader::readFile(const QString& fileName, ErrorCode& error)
{
    if (fileName.isEmpty()) {
        error = ErrorCode(-1, QCoreApplication::translate("ExifDataReader", "Empty file name."));
        return false;
    }
    // Only a regular file: a device or a pipe could be read for ever.
    if (!QFileInfo(fileName).isFile()) {
        error
            = ErrorCode(-2, QCoreApplication::translate("ExifDataReader", "File does not exist."));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = ErrorCode(-3,
            QCoreApplication::translate("ExifDataReader", "File could not be opened for reading."));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns the bytes it got even when reading broke off, so only the error state shows
    // that the data is incomplete.
    if (file.error() != QFileDevice::NoError) {
        error = ErrorCode(-3,
            QCoreApplication::translate("ExifDataReader", "File could not be opened for reading."));
        return false;
    }
    file.close();
    return readBuffer(bytes, error);
}

bool ExifDataReader::readBuffer(const QByteArray& bytes, ErrorCode& error)
{
    // A new parser for each call, so no value of an earlier photograph can remain where this one
    // lacks a tag. It borrows bytes, which outlives it.
    ExifParser parser;
    const int result = parser.parseJpeg(
        reinterpret_cast<const uchar*>(bytes.constData()), quint32(bytes.size()));
    if (result != ExifParser::Success) {
        error = decoderError(result);
        return false;
    }
    takeValues(parser);
    error.code = 1;
    return true;
}

// Copies every field, also those the file lacked, which arrive as empty texts, zeros or '?'. The
// altitude reference is not taken over because the sign of the altitude already carries it.
void ExifDataReader::takeValues(const ExifParser& parser)
{
    m_make = latin1Whole(parser.make);
    m_model = latin1Whole(parser.model);
    m_software = latin1Whole(parser.software);
    m_lensMake = latin1Whole(parser.lensMake);
    m_lensModel = latin1Whole(parser.lensModel);
    m_imageDescription = latin1UpToFirstNul(parser.imageDescription);
    m_copyright = latin1UpToFirstNul(parser.copyright);
    m_dateTime = latin1UpToFirstNul(parser.dateTime);
    m_captureDateTime = latin1UpToFirstNul(parser.captureDateTime);
    m_digitizedDateTime = latin1UpToFirstNul(parser.digitizedDateTime);
    m_orientation = parser.orientation;
    m_imageWidth = parser.imageWidth;
    m_imageHeight = parser.imageHeight;
    m_isoSpeed = parser.isoSpeed;
    m_lensMinFocalLength = parser.lensMinFocalLength;
    m_lensMaxFocalLength = parser.lensMaxFocalLength;
    m_lensFNumberAtMinFocalLength = parser.lensFNumberAtMinFocalLength;
    m_lensFNumberAtMaxFocalLength = parser.lensFNumberAtMaxFocalLength;
    m_focalPlaneXResolution = parser.focalPlaneXResolution;
    m_focalPlaneYResolution = parser.focalPlaneYResolution;
    m_altitude = parser.altitude;
    m_dop = parser.dop;
    m_latitude = parser.latitude;
    m_latitudeDegrees = parser.latitudeDegrees;
    m_latitudeMinutes = parser.latitudeMinutes;
    m_latitudeSeconds = parser.latitudeSeconds;
    m_latitudeReference = QString(QChar::fromLatin1(parser.latitudeReference));
    m_longitude = parser.longitude;
    m_longitudeDegrees = parser.longitudeDegrees;
    m_longitudeMinutes = parser.longitudeMinutes;
    m_longitudeSeconds = parser.longitudeSeconds;
    m_longitudeReference = QString(QChar::fromLatin1(parser.longitudeReference));
    // The letter is reduced to a number here, unlike the latitude and longitude references, which
    // stay one-character texts.
    m_imageDirectionReference = directionReferenceKind(parser.imageDirectionReference);
    m_imageDirection = parser.imageDirection;
}

} // namespace basic
