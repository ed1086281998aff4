#include "streamcheck.h"
#include "surface.h"

#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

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

// What a block in memory holds besides its vertices, as walking it finds it: enough to make
// the surface's arrays at their size before the block is decoded.
struct BlockTotals
{
    // The triangle records of all sections, valid or not.
    qint64 triangleRecords = 0;
    qint32 faces = 0;
    qint32 polygons = 0;
    // Whether any section carries texture entries.
    bool textured = false;
};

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
    const BlockTotals& totals() const { return m_totals; }

    bool tag(qint32 expected)
    {
        qint32 value = 0;
        return integer(value) && value == expected;
    }

    // A count that the rest can hold, as streamCanHold checks it.
    bool count(qint32& count, qint64 itemBytes)
    {
        qint32 declared = 0;
        if (!integer(declared))
            return false;
        const auto checked = basic::fileCount(declared, (m_size - m_position) / itemBytes);
        if (!checked)
            return false;
        count = checked->toInt();
        return true;
    }

    // A count and its items.
    bool items(qint64 itemBytes, qint32* number = nullptr)
    {
        qint32 read = 0;
        if (!count(read, itemBytes))
            return false;
        m_position += read * itemBytes;
        if (number)
            *number = read;
        return true;
    }

    // The triangles of a section and their texture entries.
    bool section()
    {
        qint32 triangles = 0;
        qint32 entries = 0;
        if (!items(tripleBytes, &triangles) || !items(textureEntryBytes, &entries))
            return false;
        m_totals.triangleRecords += triangles;
        m_totals.textured = m_totals.textured || entries > 0;
        return true;
    }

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

    // The whole block: its bytes, or -1 where a reader would fail.
    qint64 walk()
    {
        if (!tag(VertexSection) || !items(pointBytes) || !tag(FreeTriangleSection) || !section())
            return -1;
        if (!tag(FaceSection) || !count(m_totals.faces, 2 * indexBytes))
            return -1;
        for (qint32 i = 0; i < m_totals.faces; ++i) {
            if (!section())
                return -1;
        }
        if (!tag(PolygonSection) || !count(m_totals.polygons, 3 * indexBytes))
            return -1;
        for (qint32 i = 0; i < m_totals.polygons; ++i) {
            if (!items(indexBytes) || !section())
                return -1;
        }
        if (!tag(EdgeSection) || !items(edgeBytes) || !box(obbBytes) || !box(planObbBytes))
            return -1;
        return m_position;
    }

private:
    bool integer(qint32& value)
    {
        if (m_size - m_position < 4)
            return false;
        value = basic::plainFromBigEndian<qint32>(m_data + m_position);
        m_position += 4;
        return true;
    }

    const uchar* m_data;
    qint64 m_size;
    qint64 m_position = 0;
    BlockTotals m_totals;
};

// The values of a block in memory that BlockExtent has walked whole: each read takes the
// next value, with no end to check.
class BlockBytes
{
public:
    explicit BlockBytes(const char* data, qint64 size = 0)
        : m_at(reinterpret_cast<const uchar*>(data))
        , m_end(m_at + size)
    {
    }

    const char* here() const { return reinterpret_cast<const char*>(m_at); }
    void skip(qint64 bytes) { m_at += bytes; }

    qint32 integer()
    {
        const qint32 value = basic::plainFromBigEndian<qint32>(m_at);
        m_at += 4;
        return value;
    }
    double real()
    {
        const double value = basic::plainFromBigEndian<double>(m_at);
        m_at += 8;
        return value;
    }
    bool flag() { return *m_at++ != 0; }
    // A count of items of itemBytes each that the rest of the block holds; none for any other.
    std::optional<basic::FileCount> count(qint64 itemBytes)
    {
        return basic::fileCount(integer(), qint64(m_end - m_at) / itemBytes);
    }

private:
    const uchar* m_at;
    const uchar* m_end;
};

// A box of a block in memory, as its readFromStream takes it from the block's stream.
template <typename Box> Box decodedBox(const char* bytes, qint64 size)
{
    const QByteArray data = QByteArray::fromRawData(bytes, int(size));
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    Box box;
    box.readFromStream(stream);
    return box;
}

// The triangles of one section as they are kept, each with its position in the section, and
// the section's texture records by position.
struct Section
{
    QVector<Surface::Triangle> triangles;
    QVector<int> positions;
    QVector<basic::TriangleUV> uvs;
    bool textured = false;
};

// The values of a block as the stream writes them at the block's settings (big-endian, floating
// point numbers in double precision), gathered and handed to it at once: a write to the
// device per value costs more than the value.
class PackedValues
{
public:
    // Room for about `expected` bytes.
    explicit PackedValues(qint64 expected)
    {
        m_bytes.reserve(int(std::min<qint64>(expected, 1 << 28)));
    }

    PackedValues& operator<<(qint32 value)
    {
        const quint32 bytes = qToBigEndian(quint32(value));
        m_bytes.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
        return *this;
    }
    PackedValues& operator<<(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bits = qToBigEndian(bits);
        m_bytes.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        return *this;
    }
    PackedValues& operator<<(const geometry3D::Point& point)
    {
        return *this << point.x << point.y << point.z;
    }
    // The values gathered into the stream; starts empty again.
    void writeTo(QDataStream& stream)
    {
        stream.writeRawData(m_bytes.constData(), m_bytes.size());
        m_bytes.resize(0);
    }

private:
    QByteArray m_bytes;
};

void writeTriangles(PackedValues& stream, const QVector<Surface::Triangle>& all,
    const QVector<basic::TriangleUV>& uvs, const QVector<geometry3D::TriangleIndex>& listed)
{
    // Only the listed triangles the surface holds are written.
    const auto held = [&all](geometry3D::TriangleIndex t) { return t < quint32(all.size()); };
    const qint32 count = qint32(std::count_if(listed.cbegin(), listed.cend(), held));
    stream << count;
    for (const geometry3D::TriangleIndex t : listed) {
        if (!held(t))
            continue;
        const Surface::Triangle& triangle = all.at(int(t));
        stream << qint32(triangle.a) << qint32(triangle.b) << qint32(triangle.c);
    }
    const bool textured = !uvs.isEmpty();
    stream << (textured ? count : qint32(0));
    if (!textured)
        return;
    qint32 position = 0;
    for (const geometry3D::TriangleIndex t : listed) {
        if (!held(t))
            continue;
        stream << position++;
        for (const basic::TriangleUV::Corner& corner : uvs.at(int(t)).corners)
            stream << double(corner.u) << double(corner.v);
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

    bool ok() const { return m_stream.status() == QDataStream::Ok; }
    bool canHold(qint64 count, qint64 itemBytes) const
    {
        return streamCanHold(m_stream, count, itemBytes);
    }
    template <typename T> void read(T& value) { basic::readPlainValue(m_stream, value); }
    bool readOBB(geometry3D::OBB& box) { return box.readFromStream(m_stream) && ok(); }
    bool readOBB(geometry2D::OBB& box) { return box.readFromStream(m_stream) && ok(); }

private:
    QDataStream& m_stream;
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
    // Room for the vertices and for each triangle in two sections.
    PackedValues values(64 + 24 * qint64(getVertexCount()) + 24 * qint64(m_triangles.size()));

    values << qint32(VertexSection) << qint32(getVertexCount());
    for (int i = 0; i < getVertexCount(); ++i)
        values << *getVertex(i) + offset;

    values << qint32(FreeTriangleSection);
    writeTriangles(values, m_triangles, m_triangleUVs, getFreeTriangles());

    values << qint32(FaceSection) << qint32(m_faces.size());
    for (const Face& face : m_faces)
        writeTriangles(values, m_triangles, m_triangleUVs, face.triangles);

    values << qint32(PolygonSection) << qint32(m_polygons.size());
    for (const Polygon& polygon : m_polygons) {
        // Outlines are not written; readers accept them.
        values << qint32(0);
        writeTriangles(values, m_triangles, m_triangleUVs, polygon.triangles);
    }

    values << qint32(EdgeSection) << qint32(m_edges.size());
    for (const Edge& edge : m_edges)
        values << qint32(edge.first) << qint32(edge.second);
    values.writeTo(stream);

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
    // The walk finds every failure first: what follows decodes a block known to be whole, into
    // the surface's own arrays made at their size, in the order readBinary adds the records.
    BlockExtent extent(data, size);
    if (extent.walk() < 0)
        return false;
    const BlockTotals& totals = extent.totals();
    BlockBytes in(data, size);

    in.skip(4);
    const auto vertexRecords = in.count(pointBytes);
    if (!vertexRecords)
        return false;
    const qint32 vertexCount = vertexRecords->toInt();
    std::unique_ptr<geometry3D::Point[]> vertices(
        vertexCount > 0 ? new geometry3D::Point[size_t(vertexCount)] : nullptr);
    for (qint32 i = 0; i < vertexCount; ++i) {
        geometry3D::Point& p = vertices[size_t(i)];
        p.x = in.real();
        p.y = in.real();
        p.z = in.real();
    }
    const geometry3D::Point* points = vertices.get();
    keepDrawnMeshes();
    setVertices(std::move(vertices), vertexCount);
    clearTriangles();
    m_triangles.reserve(int(totals.triangleRecords));
    m_triangleNormals.reserve(int(totals.triangleRecords));
    if (totals.textured)
        m_triangleUVs.reserve(int(totals.triangleRecords));

    // The texture records of the section being read, by position (the last for a position
    // counts); zero where the section has none.
    std::vector<basic::TriangleUV> sectionUVs;
    // Adds the section's triangles that are three different vertices, their texture records
    // with them; lists their indices in added when given.
    const auto readSection = [&](QVector<geometry3D::TriangleIndex>* added) {
        const auto triangleRecords = in.count(tripleBytes);
        if (!triangleRecords)
            return false;
        const qint32 count = triangleRecords->toInt();
        BlockBytes records(in.here());
        in.skip(count * tripleBytes);
        const qint32 entries = in.integer();
        if (totals.textured) {
            sectionUVs.assign(size_t(count), basic::TriangleUV());
            for (qint32 i = 0; i < entries; ++i) {
                const qint32 position = in.integer();
                basic::TriangleUV uv;
                for (basic::TriangleUV::Corner& corner : uv.corners) {
                    corner.u = float(in.real());
                    corner.v = float(in.real());
                }
                if (position >= 0 && position < count)
                    sectionUVs[size_t(position)] = uv;
            }
        } else {
            in.skip(entries * textureEntryBytes);
        }
        if (added)
            added->reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            const qint32 a = records.integer();
            const qint32 b = records.integer();
            const qint32 c = records.integer();
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount
                || c >= vertexCount || a == b || b == c || a == c) {
                continue;
            }
            if (added)
                added->append(geometry3D::TriangleIndex(m_triangles.size()));
            m_triangles.append(Triangle {quint32(a), quint32(b), quint32(c)});
            m_triangleNormals.append(geometry3D::triangleNormal(points[a], points[b], points[c]));
            if (totals.textured)
                m_triangleUVs.append(sectionUVs[size_t(i)]);
        }
        return true;
    };

    in.skip(4);
    if (!readSection(nullptr))
        return false;

    in.skip(8);
    m_faces.reserve(totals.faces);
    for (qint32 f = 0; f < totals.faces; ++f) {
        QVector<geometry3D::TriangleIndex> added;
        if (!readSection(&added))
            return false;
        if (!added.isEmpty())
            m_faces.append(Face {added, 0});
    }

    in.skip(8);
    m_polygons.reserve(totals.polygons);
    for (qint32 p = 0; p < totals.polygons; ++p) {
        Polygon polygon;
        const auto outline = in.count(indexBytes);
        if (!outline)
            return false;
        const qint32 count = outline->toInt();
        polygon.outline.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            const qint32 index = in.integer();
            if (index >= 0 && index < vertexCount)
                polygon.outline.append(quint32(index));
        }
        if (!readSection(&polygon.triangles))
            return false;
        m_polygons.append(polygon);
    }

    in.skip(4);
    const auto edgeRecords = in.count(edgeBytes);
    if (!edgeRecords)
        return false;
    const qint32 edgeCount = edgeRecords->toInt();
    m_edges = QVector<Edge>();
    m_edges.reserve(edgeCount);
    for (qint32 i = 0; i < edgeCount; ++i) {
        const qint32 first = in.integer();
        const qint32 second = in.integer();
        if (first >= 0 && second >= 0 && first < vertexCount && second < vertexCount)
            m_edges.append(Edge {quint32(first), quint32(second)});
    }

    // The information words, once any triangle is in a face or polygon.
    const bool anyPart = !m_faces.isEmpty()
        || std::any_of(m_polygons.cbegin(), m_polygons.cend(),
            [](const Polygon& polygon) { return !polygon.triangles.isEmpty(); });
    if (anyPart) {
        m_triangleInfo = QVector<quint32>(m_triangles.size(), 0);
        for (int f = 0; f < m_faces.size(); ++f) {
            for (const geometry3D::TriangleIndex t : qAsConst(m_faces[f].triangles))
                m_triangleInfo[int(t)] = quint32(f) | InFace;
        }
        for (int p = 0; p < m_polygons.size(); ++p) {
            for (const geometry3D::TriangleIndex t : qAsConst(m_polygons[p].triangles))
                m_triangleInfo[int(t)] = quint32(p) | InPolygon;
        }
    }

    boxes = StreamBoxes();
    if (in.flag()) {
        boxes.obb = decodedBox<geometry3D::OBB>(in.here(), obbBytes);
        in.skip(obbBytes);
    }
    if (in.flag())
        boxes.obb2D = decodedBox<geometry2D::OBB>(in.here(), planObbBytes);

    updateFreeTriangles();
    computeBoundingBox();
    buildRenderData();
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
    return BlockExtent(data, size).walk();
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

void Surface::applyStreamBlock(StreamBlock& block)
{
    const int vertexCount = block.vertices.size();
    std::unique_ptr<geometry3D::Point[]> vertices(
        vertexCount > 0 ? new geometry3D::Point[size_t(vertexCount)] : nullptr);
    std::copy(block.vertices.cbegin(), block.vertices.cend(), vertices.get());
    keepDrawnMeshes();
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

    if (block.obb)
        setOBB(*block.obb);
    if (block.obb2D)
        setOBB2D(*block.obb2D);

    updateFreeTriangles();
    computeBoundingBox();
    buildRenderData();
}

} // namespace domainGeometry3D
