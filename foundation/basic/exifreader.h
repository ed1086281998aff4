#pragma once

#include <basic/errorcode.h>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace basic {

// An unsigned fraction of an EXIF file, numerator first.
struct ExifRational
{
    quint32 numerator = 0;
    quint32 denominator = 0;

    // 0 for a zero denominator.
    double value() const;
};

// One 12-byte directory entry and the values it holds.
struct ExifIfdEntry
{
    enum Format {
        Byte = 1,
        Ascii = 2,
        Short = 3,
        Long = 4,
        Rational = 5,
        Undefined = 7,
        SignedLong = 9,
        SignedRational = 10
    };

    quint16 tag = 0;
    quint16 format = 0;
    quint32 count = 0;
    // The values themselves when they fit into 4 bytes, else their offset from the TIFF header.
    quint32 valueField = 0;
    // Formats Byte and Ascii; an Ascii value loses one trailing NUL.
    QByteArray bytes;
    QVector<quint16> shorts;
    QVector<quint32> longs;
    QVector<ExifRational> rationals;
};

// Decodes the EXIF segment of a JPEG file held in memory. Only the tags the reader needs are
// decoded. Every position is checked against the end of the buffer before a byte is read, and
// only the three directories IFD0, EXIF and GPS are visited, each once, so a corrupt file can
// neither make it read outside the buffer nor keep it busy.
class ExifParser
{
public:
    enum Result {
        Success = 0,
        NotJpeg = 1982,
        NoExifHeader = 1983,
        UnknownByteOrder = 1984,
        CorruptData = 1985
    };
    enum ByteOrder { Intel, Motorola };

    ExifParser() = default;

    // Empty texts, zero numbers, '?' for the latitude, longitude and direction references.
    void clear();

    // The whole file; bytes after its last end-of-image marker are ignored.
    int parseJpeg(const uchar* buffer, quint32 length);
    // The APP1 contents from the "Exif" header to the end of the buffer.
    int parseExifSegment(const uchar* segment, quint32 length);

    QByteArray make;
    QByteArray model;
    QByteArray software;
    QByteArray imageDescription;
    QByteArray copyright;
    QByteArray lensMake;
    QByteArray lensModel;
    int orientation = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int isoSpeed = 0;
    double lensMinFocalLength = 0.0;
    double lensMaxFocalLength = 0.0;
    double lensFNumberAtMinFocalLength = 0.0;
    double lensFNumberAtMaxFocalLength = 0.0;
    double focalPlaneXResolution = 0.0;
    double focalPlaneYResolution = 0.0;
    double altitude = 0.0;
    double dop = 0.0;
    double latitude = 0.0;
    double latitudeDegrees = 0.0;
    double latitudeMinutes = 0.0;
    double latitudeSeconds = 0.0;
    char latitudeReference = '?';
    double longitude = 0.0;
    double longitudeDegrees = 0.0;
    double longitudeMinutes = 0.0;
    double longitudeSeconds = 0.0;
    char longitudeReference = '?';
    char imageDirectionReference = '?';
    double imageDirection = 0.0;
    QByteArray dateTime;
    QByteArray captureDateTime;
    QByteArray digitizedDateTime;
    ByteOrder byteOrder = Intel;
    // 0 above sea level, 1 below.
    quint8 altitudeReference = 0;

private:
    bool read16(quint64 position, quint16& value) const;
    bool read32(quint64 position, quint32& value) const;
    bool readRationals(quint64 position, int count, QVector<ExifRational>& values) const;
    // Tag, format, count and value field; false when the 12 bytes are not all in the segment.
    bool readEntryHeader(quint64 position, ExifIfdEntry& entry) const;
    // False when the format is unknown or the values do not lie inside the segment.
    bool readEntryValues(quint64 position, ExifIfdEntry& entry) const;
    // The entry count at position, when the entries and the link after them fit.
    bool directoryCount(quint64 position, quint16& count) const;

    void readMainEntry(quint64 position, quint64& exifPosition, quint64& gpsPosition);
    void readExifEntry(quint64 position);
    void readGpsEntry(quint64 position);

    const uchar* m_segment = nullptr;
    quint64 m_length = 0;
};

// The EXIF metadata of a JPEG photograph: camera and lens, picture size and orientation, the
// three dates (as the file stores them) and the GPS position and viewing direction.
class ExifDataReader
{
public:
    ExifDataReader() = default;

    // On success every field is overwritten and error.code becomes 1 (its text stays); on
    // failure the fields keep their values and error holds the code and a translated message.
    bool readFile(const QString& fileName, ErrorCode& error);
    // The same for a whole JPEG file already in memory.
    bool readBuffer(const QByteArray& bytes, ErrorCode& error);

    QString make() const { return m_make; }
    QString model() const { return m_model; }
    QString software() const { return m_software; }
    QString imageDescription() const { return m_imageDescription; }
    QString copyright() const { return m_copyright; }
    QString lensMake() const { return m_lensMake; }
    QString lensModel() const { return m_lensModel; }
    int orientation() const { return m_orientation; }
    int imageWidth() const { return m_imageWidth; }
    int imageHeight() const { return m_imageHeight; }
    int isoSpeed() const { return m_isoSpeed; }
    double lensMinFocalLength() const { return m_lensMinFocalLength; }
    double lensMaxFocalLength() const { return m_lensMaxFocalLength; }
    double lensFNumberAtMinFocalLength() const { return m_lensFNumberAtMinFocalLength; }
    double lensFNumberAtMaxFocalLength() const { return m_lensFNumberAtMaxFocalLength; }
    double focalPlaneXResolution() const { return m_focalPlaneXResolution; }
    double focalPlaneYResolution() const { return m_focalPlaneYResolution; }
    double altitude() const { return m_altitude; }
    double dop() const { return m_dop; }
    double latitude() const { return m_latitude; }
    double latitudeDegrees() const { return m_latitudeDegrees; }
    double latitudeMinutes() const { return m_latitudeMinutes; }
    double latitudeSeconds() const { return m_latitudeSeconds; }
    // "N" or "S" as stored, "?" when the file has none.
    QString latitudeReference() const { return m_latitudeReference; }
    double longitude() const { return m_longitude; }
    double longitudeDegrees() const { return m_longitudeDegrees; }
    double longitudeMinutes() const { return m_longitudeMinutes; }
    double longitudeSeconds() const { return m_longitudeSeconds; }
    QString longitudeReference() const { return m_longitudeReference; }
    // A GpsDirection reference: 0 magnetic north, 1 true north, 2 unspecified.
    qint8 imageDirectionReference() const { return m_imageDirectionReference; }
    double imageDirection() const { return m_imageDirection; }
    QString dateTime() const { return m_dateTime; }
    QString captureDateTime() const { return m_captureDateTime; }
    QString digitizedDateTime() const { return m_digitizedDateTime; }

private:
    void takeValues(const ExifParser& parser);

    QString m_make;
    QString m_model;
    QString m_software;
    QString m_imageDescription;
    QString m_copyright;
    QString m_lensMake;
    QString m_lensModel;
    int m_orientation = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_isoSpeed = 0;
    double m_lensMinFocalLength = 0.0;
    double m_lensMaxFocalLength = 0.0;
    double m_lensFNumberAtMinFocalLength = 0.0;
    double m_lensFNumberAtMaxFocalLength = 0.0;
    double m_focalPlaneXResolution = 0.0;
    double m_focalPlaneYResolution = 0.0;
    double m_altitude = 0.0;
    double m_dop = 0.0;
    double m_latitude = 0.0;
    double m_latitudeDegrees = 0.0;
    double m_latitudeMinutes = 0.0;
    double m_latitudeSeconds = 0.0;
    QString m_latitudeReference;
    double m_longitude = 0.0;
    double m_longitudeDegrees = 0.0;
    double m_longitudeMinutes = 0.0;
    double m_longitudeSeconds = 0.0;
    QString m_longitudeReference;
    qint8 m_imageDirectionReference = 2;
    double m_imageDirection = 0.0;
    QString m_dateTime;
    QString m_captureDateTime;
    QString m_digitizedDateTime;
};

} // namespace basic
