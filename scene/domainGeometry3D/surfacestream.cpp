#include "streamcheck.h"
#include "surface.h"

#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <QDataStream>

#include <optional>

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

// Reads one block section by section; every count is checked against what the stream can
// still hold before anything is read for it, so a forged count neither allocates nor loops.
class BlockReader
{
public:
    explicit BlockReader(QDataStream& stream)
        : m_stream(stream)
    {
    }

    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    bool readTag(qint32 expected)
    {
        qint32 tag = 0;
        m_stream >> tag;
        return ok() && tag == expected;
    }

    // A count of items of itemBytes each that the rest of the stream can hold.
    bool readCount(qint32& count, qint64 itemBytes)
    {
        m_stream >> count;
        return ok() && streamCanHold(m_stream, count, itemBytes);
    }

    bool readVertices(QVector<geometry3D::Point>& vertices)
    {
        qint32 count = 0;
        if (!readCount(count, pointBytes))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            geometry3D::Point p;
            m_stream >> p;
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
            m_stream >> a >> b >> c;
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
            m_stream >> position;
            for (basic::TriangleUV::Corner& corner : uv.corners)
                m_stream >> corner.u >> corner.v;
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
            m_stream >> index;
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
            m_stream >> first >> second;
            if (!ok())
                return false;
            if (first >= 0 && second >= 0 && first < vertexCount && second < vertexCount)
                edges.append(Surface::Edge {quint32(first), quint32(second)});
        }
        return true;
    }

    bool readFlag(bool& flag)
    {
        m_stream >> flag;
        return ok();
    }

    QDataStream& stream() { return m_stream; }

private:
    QDataStream& m_stream;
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
    BlockReader reader(stream);
    StreamBlock block;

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
        if (!box.readFromStream(stream) || !reader.ok())
            return false;
        block.obb = box;
    }
    if (!reader.readFlag(hasBox))
        return false;
    if (hasBox) {
        geometry2D::OBB box;
        if (!box.readFromStream(stream) || !reader.ok())
            return false;
        block.obb2D = box;
    }

    applyStreamBlock(block);
    return true;
}

void Surface::applyStreamBlock(StreamBlock& block)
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

    if (block.obb)
        setOBB(*block.obb);
    if (block.obb2D)
        setOBB2D(*block.obb2D);

    updateFreeTriangles();
    computeBoundingBox();
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
    buildEdgeRenderData();
}

} // namespace domainGeometry3D
