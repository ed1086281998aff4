#pragma once

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace datamodelLaserScan {
namespace e57 {

// The CRC-32C (Castagnoli) of the bytes, as every page of the file carries it.
quint32 crc32c(const char* data, qint64 size);

// The 48 bytes at the start of the file, in little-endian order.
struct FileHeader
{
    QByteArray signature;
    quint32 majorVersion = 0;
    quint32 minorVersion = 0;
    quint64 filePhysicalLength = 0;
    quint64 xmlPhysicalOffset = 0;
    quint64 xmlLogicalLength = 0;
    quint64 pageSize = 0;
};

// An element of the XML section: its qualified name, its "type" attribute (Structure, Vector,
// CompressedVector, Integer, ScaledInteger, Float, String, Blob), its other attributes, its
// text and its children in order.
struct Node
{
    QString name;
    QString type;
    QHash<QString, QString> attributes;
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    // The first child of that name, or null.
    const Node* child(const QString& childName) const;
    // The node at a path of child names separated by "/", or null.
    const Node* find(const QString& path) const;
    // The child's text as a number, or fallback when it is missing or not a number.
    double number(const QString& childName, double fallback) const;
};

// A file of the format: pages of 1024 bytes, each ending in the checksum of its first 1020
// bytes, which is checked for every page read. Offsets are physical (counting the checksums),
// lengths logical (the bytes without them).
class ImageFile
{
public:
    static constexpr quint64 pageSize = 1024;
    static constexpr quint64 pagePayload = 1020;

    // Reads the header and parses the XML section. False with a message on any fault.
    bool open(const QString& fileName);
    const QString& errorString() const { return m_error; }
    const FileHeader& header() const { return m_header; }
    const Node* root() const { return m_root.get(); }

    // Copies length logical bytes from the physical offset on, across pages.
    bool readLogical(quint64 physicalOffset, char* out, quint64 length);
    // The physical offset length logical bytes after a physical offset.
    static quint64 advance(quint64 physicalOffset, quint64 length);

    bool fail(const QString& message);

private:
    bool readPage(quint64 page);

    QFile m_file;
    FileHeader m_header;
    std::unique_ptr<Node> m_root;
    QString m_error;
    quint64 m_pageCount = 0;
    quint64 m_currentPage = ~quint64(0);
    QByteArray m_page;
};

// How the records of one field of a compressed vector are stored.
struct Field
{
    enum Kind { Float, Integer, ScaledInteger };
    QString name;
    Kind kind = Float;
    bool single = false;
    qint64 minimum = 0;
    qint64 maximum = 0;
    double scale = 1.0;
    double offset = 0.0;

    // Bits per record: 32 or 64 for floats, else those that count maximum - minimum.
    int bits() const;
};

// Reads the records of a compressed vector ("points") block by block. Each field's records
// form their own byte stream, split over the data packets of the vector's binary section;
// only the fields given a buffer are decoded.
class CompressedVectorReader
{
public:
    static constexpr int blockSize = 1024;

    CompressedVectorReader(ImageFile& file, const Node& vector);
    ~CompressedVectorReader();
    CompressedVectorReader(const CompressedVectorReader&) = delete;
    CompressedVectorReader& operator=(const CompressedVectorReader&) = delete;

    // False with the file's message when the vector's prototype or section header is faulty.
    bool isValid() const { return m_valid; }
    quint64 recordCount() const { return m_recordCount; }
    // The index of the prototype's field of that name, or -1.
    int fieldIndex(const QString& name) const;
    const Field& field(int index) const { return m_fields[size_t(index)]; }

    // The records of the field go to buffer, blockSize values at a time, scaled.
    void bind(int index, double* buffer);
    // The next records, at most blockSize: their count, 0 at the end, -1 when the data are
    // damaged or end early.
    int read();

private:
    struct Stream;

    bool readSectionHeader(quint64 offset);
    bool readPacket();
    int available() const;

    ImageFile& m_file;
    std::vector<Field> m_fields;
    std::vector<std::unique_ptr<Stream>> m_streams;
    quint64 m_recordCount = 0;
    quint64 m_recordsRead = 0;
    quint64 m_nextPacket = 0;
    quint64 m_sectionEnd = 0;
    bool m_valid = false;
};

} // namespace e57
} // namespace datamodelLaserScan
