#include "streamcheck.h"
#include "surface.h"

#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <QDataStream>
#include <QtEndian>

#include <cstring>
#include <optional>
#include <type_traits>

namespace domainGeometry3D {

namespace {

enum SectionTag : qint32 {
    VertexSection = 501,
    FreeTriangleSection = 502,
    FaceSection = 503,
    PolygonSection = 504,
    EdgeSection = 505,
};

// Bytes per record at the block's stream settings (floats are written as doubles).
constexpr qint64 pointBytes = 3 * 8;
constexpr qint64 tripleBytes = 3 * 4;
constexpr qint64 textureEntryBytes = 4 + 6 * 8;
constexpr qint64 edgeBytes = 2 * 4;
constexpr qint64 indexBytes = 4;

// The block's settings: big-endian whatever the caller's byte order.
class BlockSettings
{
public:
    explicit BlockSettings(QDataStream& stream)
        : m_settings(stream)
    {
        stream.setByteOrder(QDataStream::BigEndian);
    }

private:
    ModelStreamSettings m_settings;
};

constexpr qint64 obbBytes = 15 * 8;
constexpr qint64 planObbBytes = 7 * 8;

// Walks a block in memory as BlockReader reads it from a stream whose rest is the given bytes,
// without decoding more than its tags, counts and flags: each step fails where the reader
// would fail.
class BlockExtent
{
public:
    BlockExtent(const char* data, qint64 size)
        : m_data(reinterpret_cast<const uchar*>(data))
        , m_size(size)
    {
    }

    qint64 position() const { return m_position; }

    bool tag(qint32 expected)
    {
        qint32 value = 0;
        return integer(value) && value == expected;
    }

    // A count that the rest can hold, as streamCanHold checks it.
    bool count(qint32& count, qint64 itemBytes)
    {
        return integer(count) && count >= 0 && count <= (m_size - m_position) / itemBytes;
    }

    // A count and its items.
    bool items(qint64 itemBytes)
    {
        qint32 number = 0;
        if (!count(number, itemBytes))
            return false;
        m_position += number * itemBytes;
        return true;
    }

    // The triangles of a section and their texture entries.
    bool section() { return items(tripleBytes) && items(textureEntryBytes); }

    // A flag, and the box of boxBytes that follows it when it is set.
    bool box(qint64 boxBytes)
    {
        if (m_size - m_position < 1)
            return false;
        const bool set = m_data[m_position] != 0;
        ++m_position;
        if (!set)
            return true;
        if (m_size - m_position < boxBytes)
            return false;
        m_position += boxBytes;
        return true;
    }

private:
    bool integer(qint32& value)
    {
        if (m_size - m_position < 4)
            return false;
        value = qFromBigEndian<qint32>(m_data + m_position);
        m_position += 4;
        return true;
    }

    const uchar* m_data;
    qint64 m_size;
    qint64 m_position = 0;
};

// The triangles of one section as they are kept, each with its position in the section, and
// the section's texture records by position.
struct Section
{
    QVector<Surface::Triangle> triangles;
    QVector<int> positions;
    QVector<basic::TriangleUV> uvs;
    bool textured = false;
};

void writeTriangles(QDataStream& stream, const QVector<Surface::Triangle>& all,
    const QVector<basic::TriangleUV>& uvs, const QVector<geometry3D::TriangleIndex>& listed)
{
    QVector<geometry3D::TriangleIndex> valid;
    for (const geometry3D::TriangleIndex t : listed) {
        if (t < quint32(all.size()))
            valid.append(t);
    }
    stream << qint32(valid.size());
    for (const geometry3D::TriangleIndex t : qAsConst(valid)) {
        const Surface::Triangle& triangle = all.at(int(t));
        stream << qint32(triangle.a) << qint32(triangle.b) << qint32(triangle.c);
    }
    const bool textured = !uvs.isEmpty();
    stream << qint32(textured ? valid.size() : 0);
    if (!textured)
        return;
    for (int i = 0; i < valid.size(); ++i) {
        stream << qint32(i);
        for (const basic::TriangleUV::Corner& corner : uvs.at(int(valid.at(i))).corners)
            stream << corner.u << corner.v;
    }
}

// The values of a block from a stream, at the block's settings.
class StreamValues
{
public:
    explicit StreamValues(QDataStream& stream)
        : m_stream(stream)
    {
    }

    // A sequential device vouches for no count: storage grows with what is read.
    static constexpr bool countsFit = false;

    bool ok() const { return m_stream.status() == QDataStream::Ok; }
    bool canHold(qint64 count, qint64 itemBytes) const
    {
        return streamCanHold(m_stream, count, itemBytes);
    }
    template <typename T> void read(T& value) { m_stream >> value; }
    bool readOBB(geometry3D::OBB& box) { return box.readFromStream(m_stream) && ok(); }
    bool readOBB(geometry2D::OBB& box) { return box.readFromStream(m_stream) && ok(); }

private:
    QDataStream& m_stream;
};

// The same values from bytes in memory, without a device between: a read past the end gives
// zero and leaves the values failed, as a stream's status does.
class ByteValues
{
public:
    ByteValues(const char* data, qint64 size)
        : m_data(reinterpret_cast<const uchar*>(data))
        , m_size(size)
    {
    }

    // A count that canHold accepts fits into the bytes: storage for it can be made at once.
    static constexpr bool countsFit = true;

    bool ok() const { return m_ok; }
    bool canHold(qint64 count, qint64 itemBytes) const
    {
        return count >= 0 && count <= (m_size - m_position) / itemBytes;
    }
    void read(qint32& value) { value = qint32(take<quint32>()); }
    void read(bool& value) { value = take<quint8>() != 0; }
    void read(double& value)
    {
        const quint64 bits = take<quint64>();
        std::memcpy(&value, &bits, sizeof value);
    }
    void read(float& value)
    {
        double wide = 0.0;
        read(wide);
        value = float(wide);
    }
    void read(geometry3D::Point& point)
    {
        read(point.x);
        read(point.y);
        read(point.z);
    }
    template <typename Box> bool readOBB(Box& box)
    {
        constexpr qint64 bytes = std::is_same<Box, geometry3D::OBB>::value ? obbBytes : planObbBytes;
        if (!m_ok || m_size - m_position < bytes) {
            m_ok = false;
            return false;
        }
        QByteArray data = QByteArray::fromRawData(
            reinterpret_cast<const char*>(m_data + m_position), int(bytes));
        QDataStream stream(data);
        stream.setVersion(QDataStream::Qt_4_8);
        stream.setByteOrder(QDataStream::BigEndian);
        stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
        m_position += bytes;
        m_ok = box.readFromStream(stream) && stream.status() == QDataStream::Ok;
        return m_ok;
    }

private:
    template <typename T> T take()
    {
        if (!m_ok || m_size - m_position < qint64(sizeof(T))) {
            m_ok = false;
            return T(0);
        }
        const T value = qFromBigEndian<T>(m_data + m_position);
        m_position += qint64(sizeof(T));
        return value;
    }

    const uchar* m_data;
    qint64 m_size;
    qint64 m_position = 0;
    bool m_ok = true;
};

// Reads one block section by section; every count is checked against what the stream can
// still hold before anything is read for it, so a forged count neither allocates nor loops.
template <typename Values> class BlockReader
{
public:
    explicit BlockReader(Values& values)
        : m_values(values)
    {
    }

    bool ok() const { return m_values.ok(); }

    bool readTag(qint32 expected)
    {
        qint32 tag = 0;
        m_values.read(tag);
        return ok() && tag == expected;
    }

    // A count of items of itemBytes each that the rest of the stream can hold.
    bool readCount(qint32& count, qint64 itemBytes)
    {
        m_values.read(count);
        return ok() && m_values.canHold(count, itemBytes);
    }

    bool readVertices(QVector<geometry3D::Point>& vertices)
    {
        qint32 count = 0;
        if (!readCount(count, pointBytes))
            return false;
        if (Values::countsFit)
            vertices.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            geometry3D::Point p;
            m_values.read(p);
            if (!ok())
                return false;
            vertices.append(p);
        }
        return true;
    }

    // The triangles and texture entries of one section; triangles that are not three
    // different vertices are skipped, their texture entries with them.
    bool readSection(Section& section, int vertexCount)
    {
        qint32 count = 0;
        if (!readCount(count, tripleBytes))
            return false;
        if (Values::countsFit) {
            section.triangles.reserve(count);
            section.positions.reserve(count);
        }
        for (qint32 i = 0; i < count; ++i) {
            qint32 a = 0, b = 0, c = 0;
            m_values.read(a);
            m_values.read(b);
            m_values.read(c);
            if (!ok())
                return false;
            if (a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount && c < vertexCount
                && a != b && b != c && a != c) {
                section.triangles.append(Surface::Triangle {quint32(a), quint32(b), quint32(c)});
                section.positions.append(i);
            }
        }
        qint32 entries = 0;
        if (!readCount(entries, textureEntryBytes))
            return false;
        section.textured = entries > 0;
        section.uvs.resize(entries > 0 ? count : 0);
        for (qint32 i = 0; i < entries; ++i) {
            qint32 position = 0;
            basic::TriangleUV uv;
            m_values.read(position);
            for (basic::TriangleUV::Corner& corner : uv.corners) {
                m_values.read(corner.u);
                m_values.read(corner.v);
            }
            if (!ok())
                return false;
            if (position >= 0 && position < count)
                section.uvs[position] = uv;
        }
        return true;
    }

    bool readOutline(QVector<quint32>& outline, int vertexCount)
    {
        qint32 count = 0;
        if (!readCount(count, indexBytes))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            qint32 index = 0;
            m_values.read(index);
            if (!ok())
                return false;
            if (index >= 0 && index < vertexCount)
                outline.append(quint32(index));
        }
        return true;
    }

    bool readEdges(QVector<Surface::Edge>& edges, int vertexCount)
    {
        qint32 count = 0;
        if (!readCount(count, edgeBytes))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            qint32 first = 0, second = 0;
            m_values.read(first);
            m_values.read(second);
            if (!ok())
                return false;
            if (first >= 0 && second >= 0 && first < vertexCount && second < vertexCount)
                edges.append(Surface::Edge {quint32(first), quint32(second)});
        }
        return true;
    }

    bool readFlag(bool& flag)
    {
        m_values.read(flag);
        return ok();
    }

    template <typename Box> bool readOBB(Box& box) { return m_values.readOBB(box); }

private:
    Values& m_values;
};

} // namespace

struct Surface::StreamBlock
{
    QVector<geometry3D::Point> vertices;
    Section freeTriangles;
    QVector<Section> faces;
    QVector<Section> polygons;
    QVector<QVector<quint32>> outlines;
    QVector<Edge> edges;
    std::optional<geometry3D::OBB> obb;
    std::optional<geometry2D::OBB> obb2D;
};

bool Surface::writeBinary(QDataStream& stream, const geometry3D::Point& offset) const
{
    const BlockSettings settings(stream);

    stream << qint32(VertexSection) << qint32(getVertexCount());
    for (int i = 0; i < getVertexCount(); ++i)
        stream << *getVertex(i) + offset;

    stream << qint32(FreeTriangleSection);
    writeTriangles(stream, m_triangles, m_triangleUVs, getFreeTriangles());

    stream << qint32(FaceSection) << qint32(m_faces.size());
    for (const Face& face : m_faces)
        writeTriangles(stream, m_triangles, m_triangleUVs, face.triangles);

    stream << qint32(PolygonSection) << qint32(m_polygons.size());
    for (const Polygon& polygon : m_polygons) {
        // Outlines are not written; readers accept them.
        stream << qint32(0);
        writeTriangles(stream, m_triangles, m_triangleUVs, polygon.triangles);
    }

    stream << qint32(EdgeSection) << qint32(m_edges.size());
    for (const Edge& edge : m_edges)
        stream << qint32(edge.first) << qint32(edge.second);

    stream << hasOBB();
    if (const geometry3D::OBB* box = peekOBB())
        box->writeToStream(stream, offset);
    stream << hasOBB2D();
    if (const geometry2D::OBB* box = peekPlanOBB())
        box->writeToStream(stream, geometry2D::Point(offset.x, offset.y));
    return true;
}

bool Surface::readBinary(QDataStream& stream)
{
    const BlockSettings settings(stream);
    StreamValues values(stream);
    BlockReader<StreamValues> reader(values);
    StreamBlock block;
    if (!readStreamBlock(reader, block))
        return false;
    applyStreamBlock(block);
    return true;
}

bool Surface::readBinaryMesh(const char* data, qint64 size, StreamBoxes& boxes)
{
    ByteValues values(data, size);
    BlockReader<ByteValues> reader(values);
    StreamBlock block;
    if (!readStreamBlock(reader, block))
        return false;
    applyStreamBlock(block, false);
    boxes.obb = block.obb;
    boxes.obb2D = block.obb2D;
    return true;
}

void Surface::setStreamBoxes(const StreamBoxes& boxes)
{
    if (boxes.obb)
        setOBB(*boxes.obb);
    if (boxes.obb2D)
        setOBB2D(*boxes.obb2D);
}

qint64 Surface::binaryBlockBytes(const char* data, qint64 size)
{
    BlockExtent extent(data, size);
    if (!extent.tag(VertexSection) || !extent.items(pointBytes)
        || !extent.tag(FreeTriangleSection) || !extent.section()) {
        return -1;
    }
    qint32 count = 0;
    if (!extent.tag(FaceSection) || !extent.count(count, 2 * indexBytes))
        return -1;
    for (qint32 i = 0; i < count; ++i) {
        if (!extent.section())
            return -1;
    }
    if (!extent.tag(PolygonSection) || !extent.count(count, 3 * indexBytes))
        return -1;
    for (qint32 i = 0; i < count; ++i) {
        if (!extent.items(indexBytes) || !extent.section())
            return -1;
    }
    if (!extent.tag(EdgeSection) || !extent.items(edgeBytes) || !extent.box(obbBytes)
        || !extent.box(planObbBytes)) {
        return -1;
    }
    return extent.position();
}

template <typename Reader> bool Surface::readStreamBlock(Reader& reader, StreamBlock& block)
{
    if (!reader.readTag(VertexSection) || !reader.readVertices(block.vertices))
        return false;
    const int vertexCount = block.vertices.size();

    if (!reader.readTag(FreeTriangleSection)
        || !reader.readSection(block.freeTriangles, vertexCount)) {
        return false;
    }

    qint32 count = 0;
    if (!reader.readTag(FaceSection) || !reader.readCount(count, 2 * indexBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        block.faces.append(Section());
        if (!reader.readSection(block.faces.last(), vertexCount))
            return false;
    }

    if (!reader.readTag(PolygonSection) || !reader.readCount(count, 3 * indexBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        block.outlines.append(QVector<quint32>());
        block.polygons.append(Section());
        if (!reader.readOutline(block.outlines.last(), vertexCount)
            || !reader.readSection(block.polygons.last(), vertexCount)) {
            return false;
        }
    }

    if (!reader.readTag(EdgeSection) || !reader.readEdges(block.edges, vertexCount))
        return false;

    bool hasBox = false;
    if (!reader.readFlag(hasBox))
        return false;
    if (hasBox) {
        geometry3D::OBB box;
        if (!reader.readOBB(box))
            return false;
        block.obb = box;
    }
    if (!reader.readFlag(hasBox))
        return false;
    if (hasBox) {
        geometry2D::OBB box;
        if (!reader.readOBB(box))
            return false;
        block.obb2D = box;
    }
    return true;
}

void Surface::applyStreamBlock(StreamBlock& block, bool withBoxes)
{
    const int vertexCount = block.vertices.size();
    std::unique_ptr<geometry3D::Point[]> vertices(
        vertexCount > 0 ? new geometry3D::Point[size_t(vertexCount)] : nullptr);
    std::copy(block.vertices.cbegin(), block.vertices.cend(), vertices.get());
    setVertices(std::move(vertices), vertexCount);
    clearTriangles();
    m_edges = block.edges;

    // Texture coordinates stay one per triangle: once any section carries them, every
    // triangle takes its section's record, zero where the section had none.
    bool textured = block.freeTriangles.textured;
    int triangleCount = block.freeTriangles.triangles.size();
    for (const Section& section : qAsConst(block.faces)) {
        textured = textured || section.textured;
        triangleCount += section.triangles.size();
    }
    for (const Section& section : qAsConst(block.polygons)) {
        textured = textured || section.textured;
        triangleCount += section.triangles.size();
    }
    m_triangles.reserve(triangleCount);
    m_triangleNormals.reserve(triangleCount);
    if (textured)
        m_triangleUVs.reserve(triangleCount);

    auto addSection = [this, textured](const Section& section) {
        QVector<geometry3D::TriangleIndex> added;
        added.reserve(section.triangles.size());
        for (int i = 0; i < section.triangles.size(); ++i) {
            const Triangle& t = section.triangles.at(i);
            added.append(geometry3D::TriangleIndex(addTriangle(t.a, t.b, t.c)));
            if (textured) {
                m_triangleUVs.append(section.textured ? section.uvs.at(section.positions.at(i))
                                                      : basic::TriangleUV());
            }
        }
        return added;
    };

    addSection(block.freeTriangles);
    for (const Section& section : qAsConst(block.faces)) {
        const QVector<geometry3D::TriangleIndex> added = addSection(section);
        if (!added.isEmpty())
            appendFace(added);
    }
    for (int p = 0; p < block.polygons.size(); ++p) {
        Polygon& polygon = m_polygons[addPolygon()];
        polygon.outline = block.outlines.at(p);
        polygon.triangles = addSection(block.polygons.at(p));
        for (const geometry3D::TriangleIndex t : qAsConst(polygon.triangles))
            setTriangleInfo(int(t), quint32(p) | InPolygon);
    }

    if (withBoxes && block.obb)
        setOBB(*block.obb);
    if (withBoxes && block.obb2D)
        setOBB2D(*block.obb2D);

    updateFreeTriangles();
    computeBoundingBox();
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
    buildEdgeRenderData();
}

} // namespace domainGeometry3D
