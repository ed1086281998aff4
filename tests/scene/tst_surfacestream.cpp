/*
 * Tests the binary block that stores a Surface: points (501), free triangles (502), faces (503),
 * polygons (504), edges (505), then two boxes, each behind a flag. Blocks come from writeBinary or
 * are put together number by number with handMade. They go through the stream reader and the
 * in-memory reader, which have to agree on good blocks. Truncated, mistagged and forged blocks
 * have to fail in both and leave the surface as it was, which fingerprint checks by writing the
 * surface out again.
 */
#include <domainGeometry3D/surface.h>

#include <geometry/obb.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <functional>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Corners 4 to 7 stand above corners 0 to 3 in the same order, which is how setBox receives them.
const QVector<Point> unitCubeCorners {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0),
    Point(0, 1, 0), Point(0, 0, 1), Point(1, 0, 1), Point(1, 1, 1), Point(0, 1, 1)};

// Marks a texture record so that mix-ups show: u names the triangle and is the same at its three
// corners, while v tells the corner. The values in use have exact binary forms and come through
// the block unchanged.
basic::TriangleUV uvOf(float first)
{
    basic::TriangleUV uv;
    uv.corners[0] = {first, 0.5f};
    uv.corners[1] = {first, 1.5f};
    uv.corners[2] = {first, 2.5f};
    return uv;
}

QByteArray write(const Surface& surface, const Point& offset = Point())
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // This version differs from the Qt_4_8 of the block, so the assertion below can tell whether
    // writeBinary has put it back. Q_ASSERT drops out when QT_NO_DEBUG is defined.
    stream.setVersion(QDataStream::Qt_5_15);
    surface.writeBinary(stream, offset);
    // The caller's settings come back.
    Q_ASSERT(stream.version() == QDataStream::Qt_5_15);
    return bytes;
}

bool read(Surface& surface, const QByteArray& bytes)
{
    // No version is set here, so readBinary cannot count on the caller for the block's settings.
    QDataStream stream(bytes);
    return surface.readBinary(stream);
}

// The same read in the two halves that readers of whole files in memory take.
bool readInMemory(Surface& surface, const QByteArray& bytes)
{
    // The boxes wait in a struct of their own and reach the surface once the mesh has been read
    // with success; a failed read returns before that.
    Surface::StreamBoxes boxes;
    if (!surface.readBinaryMesh(bytes.constData(), bytes.size(), boxes))
        return false;
    surface.setStreamBoxes(boxes);
    return true;
}

using Read = bool (*)(Surface&, const QByteArray&);
// The failure tests loop over this table, so both readers have to reject the same blocks. The name
// goes into the failure message.
const std::pair<const char*, Read> reads[]
    = {{"stream", read}, {"in memory", readInMemory}};

// A block made by hand, in the block's stream settings.
QByteArray handMade(const std::function<void(QDataStream&)>& fill)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // With this version a float goes out as a double of 8 bytes, an int as 4 and a bool as 1. A
    // texture record, one position and six floats, therefore takes 4 + 6 * 8 = 52 bytes.
    stream.setVersion(QDataStream::Qt_4_8);
    fill(stream);
    return bytes;
}

void writePoints(QDataStream& stream, const QVector<Point>& points)
{
    stream << qint32(501) << qint32(points.size());
    for (const Point& p : points)
        stream << p;
}

// Free triangles (0, 1, 2) and (0, 2, 3), face triangle (1, 2, 3) and polygon triangle
// (0, 1, 3), all textured, with an outline, four edges and a plan box.
void makeMixedSurface(Surface& surface)
{
    const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
    // The list {-1, -1, -1, 0} gives the polygon of each triangle, with -1 for none, and {0, 1, 3}
    // is the outline of polygon 0. Triangle 2 starts out free and goes into a face with addFace
    // below.
    surface.setTriangles(points, {0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3},
        {uvOf(1), uvOf(2), uvOf(3), uvOf(4)}, {-1, -1, -1, 0}, {{0, 1, 3}}, -1.0);
    surface.addFace({2});
    surface.computeEdges();
    geometry2D::OBB plan;
    plan.setOrigin(1, 2);
    plan.setAxis(0, 3, 0);
    plan.setAxis(1, 0, 4);
    surface.setOBB2D(plan);
}

// The byte offsets of every count in a block written from makeMixedSurface.
QVector<int> countOffsets(const QByteArray& bytes)
{
    // Walks the block without keeping its data: count notes its position and reads a number, skip
    // jumps over the records announced by it. The first offsets are 4 for the points, 8 + 4 * 24 +
    // 4 = 108 for the free triangles, 108 + 4 + 2 * 12 = 136 for their texture records and 136 + 4
    // + 2 * 52 + 4 = 248 for the faces. A change of the layout has to be followed here.
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    QVector<int> offsets;
    qint32 value = 0;
    auto count = [&]() {
        offsets.append(int(stream.device()->pos()));
        stream >> value;
        return value;
    };
    auto skip = [&](qint64 bytes) { stream.skipRawData(int(bytes)); };
    // Free triangles, faces and polygons share this form: a count of triangles at 12 bytes each,
    // then a count of texture records at 52 bytes each.
    auto section = [&]() {
        skip(12 * count());
        skip(52 * count());
    };
    skip(4);
    skip(24 * count());
    skip(4);
    section();
    skip(4);
    // count() stands in the initialiser so that it runs once; in the condition it would read
    // further into the block on each pass.
    for (qint32 faces = count(), i = 0; i < faces; ++i)
        section();
    skip(4);
    for (qint32 polygons = count(), i = 0; i < polygons; ++i) {
        skip(4 * count());
        section();
    }
    skip(4);
    count();
    return offsets;
}

// The block comes by value, so the caller's bytes stay intact for the next forgery. Four bytes are
// overwritten in place and the length stays the same.
QByteArray withCount(QByteArray bytes, int offset, qint32 value)
{
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    stream.device()->seek(offset);
    stream << value;
    return bytes;
}

// A device that hands its bytes out as a socket would: sequential, with no known end.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    // A reader on a sequential device cannot compare a count with the bytes that are left before
    // it starts to read them.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Past the last byte n is 0. For a sequential QIODevice that means no data at the moment,
        // not the end.
        const qint64 n = qMin(maxSize, qint64(m_bytes.size()) - m_position);
        memcpy(data, m_bytes.constData() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

// What a failed read must leave as it was.
QString fingerprint(Surface& surface)
{
    return QString::fromLatin1(QByteArray(write(surface).toHex()));
}

// All that a read gives the surface, with what its block does not carry: the normals,
// information words, free triangles, planarities, outlines and the box of the vertices.
QByteArray meshState(Surface& surface)
{
    QByteArray state = write(surface);
    // Append keeps the written block at the front of state; without it these values would start at
    // position 0 and overwrite the block.
    QDataStream out(&state, QIODevice::WriteOnly | QIODevice::Append);
    for (const geometry3D::Normal& normal : surface.triangleNormals())
        out << normal.x << normal.y << normal.z;
    out << surface.triangleInfo() << surface.getFreeTriangles();
    for (const Surface::Face& face : surface.getFaces())
        out << qint32(face.planarity);
    for (const Surface::Polygon& polygon : surface.getPolygons())
        out << polygon.outline;
    const geometry3D::BoundingBox& box = surface.getBoundingBox();
    out << box.minX << box.minY << box.minZ << box.maxX << box.maxY << box.maxZ;
    return state;
}

// Blocks of every kind of record: a box with its oriented box, the mixed surface, records that
// name no vertex, texture records in one section of two, and a block without anything.
QByteArray boxBlock()
{
    Surface cube(nullptr, QStringLiteral("c"), QString());
    cube.setBox(unitCubeCorners);
    cube.computeEdges();
    cube.updateOBB(0.01);
    // The offset is added to the points on writing, so the stored x runs from 10 to 11.
    return write(cube, Point(10, 0, 0));
}

QByteArray mixedBlock()
{
    Surface surface(nullptr, QStringLiteral("s"), QString());
    makeMixedSurface(surface);
    return write(surface);
}

QByteArray invalidRecordsBlock()
{
    return handMade([](QDataStream& s) {
        writePoints(s, {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)});
        // (0, 5, 1) names no vertex, (0, 1, 1) repeats one; their texture entries go too.
        s << qint32(502) << qint32(3) << 0 << 5 << 1 << 0 << 1 << 1 << 0 << 1 << 2;
        s << qint32(3);
        // Each record names its triangle by position within the section. Position 2 is (0, 1, 2),
        // the one that stays, 0 is a skipped triangle, and 7 is beyond the three.
        for (qint32 position : {2, 0, 7}) {
            s << position;
            for (int k = 0; k < 6; ++k)
                s << float(position);
        }
        // The lone triangle of this face names vertex 9 of 4, which leaves the face without
        // triangles. Below, the outline entry -1 falls away, and of the edges (0, 1) and (2, 4)
        // the second does.
        s << qint32(503) << qint32(1) << qint32(1) << 3 << 2 << 9 << qint32(0);
        s << qint32(504) << qint32(1) << qint32(4) << 0 << 1 << 2 << -1 << qint32(0)
          << qint32(0);
        s << qint32(505) << qint32(2) << 0 << 1 << 2 << 4;
        s << false << false;
    });
}

QByteArray partlyTexturedBlock()
{
    return handMade([](QDataStream& s) {
        writePoints(s, {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)});
        s << qint32(502) << qint32(1) << 0 << 1 << 2 << qint32(0);
        // Position 0 counts within the face's own section, although its triangle becomes number 1
        // of the surface.
        s << qint32(503) << qint32(1) << qint32(1) << 0 << 2 << 3 << qint32(1) << qint32(0);
        for (int k = 0; k < 6; ++k)
            s << float(5);
        s << qint32(504) << qint32(0) << qint32(505) << qint32(0) << false << false;
    });
}

QByteArray emptyBlock()
{
    // Tags, counts and flags are present even when there is nothing to store: eleven numbers and
    // two flags, 11 * 4 + 2 = 46 bytes.
    return handMade([](QDataStream& s) {
        writePoints(s, {});
        s << qint32(502) << qint32(0) << qint32(0) << qint32(503) << qint32(0) << qint32(504)
          << qint32(0) << qint32(505) << qint32(0) << false << false;
    });
}

} // namespace

class TestSurfaceStream : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // The exact layout is the contract with stored model files.
    void boxBlockLayout()
    {
        Surface cube(nullptr, QStringLiteral("c"), QString());
        cube.setBox(unitCubeCorners);
        cube.computeEdges();
        QCOMPARE(cube.getEdgeCount(), 12);
        cube.updateOBB(0.01);
        const QByteArray bytes = write(cube, Point(10, 0, 0));

        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        qint32 value = 0;
        auto next = [&]() {
            stream >> value;
            return value;
        };
        QCOMPARE(next(), 501);
        QCOMPARE(next(), 8);
        Point p;
        stream >> p;
        QCOMPARE(p, Point(10, 0, 0));
        stream.skipRawData(7 * 24);
        QCOMPARE(next(), 502);
        // The triangles of a box belong to its faces, so the free section is empty and 503 holds 6
        // faces of 2 triangles, 2 * 12 = 24 bytes each.
        QCOMPARE(next(), 0);
        QCOMPARE(next(), 0);
        QCOMPARE(next(), 503);
        QCOMPARE(next(), 6);
        for (int face = 0; face < 6; ++face) {
            QCOMPARE(next(), 2);
            stream.skipRawData(24);
            QCOMPARE(next(), 0);
        }
        QCOMPARE(next(), 504);
        QCOMPARE(next(), 0);
        QCOMPARE(next(), 505);
        QCOMPARE(next(), 12);
        stream.skipRawData(12 * 8);
        bool flag = false;
        stream >> flag;
        // The first flag announces the oriented box made by updateOBB. The second is for the plan
        // box, which was not set, so the block ends right after it.
        QVERIFY(flag);
        geometry3D::OBB box;
        QVERIFY(box.readFromStream(stream));
        stream >> flag;
        QVERIFY(!flag);
        QVERIFY(stream.atEnd());
        QCOMPARE(stream.status(), QDataStream::Ok);

        // Reading keeps the offset.
        Surface copy(nullptr, QStringLiteral("r"), QString());
        QVERIFY(read(copy, bytes));
        QCOMPARE(*copy.getVertex(1), Point(11, 0, 0));
        QCOMPARE(copy.getFaceCount(), 6);
        QCOMPARE(copy.getTriangleCount(), 12);
        QCOMPARE(copy.getEdgeCount(), 12);
        QVERIFY(copy.hasOBB());
        QVERIFY(!copy.hasOBB2D());
        QVERIFY(copy.triangleMesh() != 0);
        QVERIFY(copy.edgeMesh() != 0);
        QCOMPARE(copy.getBoundingBox().minX, 10.0);
    }

    void mixedSurfaceRoundTrips()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        makeMixedSurface(surface);
        const QByteArray bytes = write(surface);

        Surface copy(nullptr, QStringLiteral("r"), QString());
        QVERIFY(read(copy, bytes));
        // Free triangles first, then faces, then polygons, each with its own texture.
        QCOMPARE(copy.getTriangleCount(), 4);
        // makeMixedSurface numbers its triangles in the order of the sections, so the numbers
        // survive the trip and writing the copy gives the same bytes. A source with another order
        // would come back renumbered.
        QCOMPARE(copy.getFreeTriangles(), (QVector<quint32> {0, 1}));
        QCOMPARE(copy.getFaces().at(0).triangles, (QVector<quint32> {2}));
        QCOMPARE(copy.getPolygon(0)->triangles, (QVector<quint32> {3}));
        QCOMPARE(copy.triangleInfo().at(3), Surface::InPolygon);
        QCOMPARE(copy.triangleUVs().size(), 4);
        for (int t = 0; t < 4; ++t)
            QCOMPARE(copy.triangleUVs().at(t).corners[2].v, 2.5f);
        QCOMPARE(copy.triangleUVs().at(1).corners[0].u, 2.0f);
        QCOMPARE(copy.triangleUVs().at(3).corners[0].u, 4.0f);
        QCOMPARE(copy.getEdgeCount(), surface.getEdgeCount());
        QCOMPARE(copy.getOBB2D().axis(1).y, 4.0);
        QCOMPARE(write(copy), bytes);
    }

    void invalidRecordsAreSkipped()
    {
        const QByteArray bytes = invalidRecordsBlock();
        Surface surface(nullptr, QStringLiteral("s"), QString());
        QVERIFY(read(surface, bytes));
        // One of the four triangle records remains. It moves from position 2 to 0 and takes its
        // texture value of 2 along.
        QCOMPARE(surface.getTriangleCount(), 1);
        QCOMPARE(surface.triangleUVs().size(), 1);
        QCOMPARE(surface.triangleUVs().at(0).corners[0].u, 2.0f);
        QCOMPARE(surface.getFaceCount(), 0);
        // The polygon is kept although it has no triangles, while the face left without triangles
        // is dropped.
        QCOMPARE(surface.getPolygon(0)->outline, (QVector<quint32> {0, 1, 2}));
        QCOMPARE(surface.getEdgeCount(), 1);
    }

    // Once any section carries texture coordinates, every triangle has one record.
    void textureCoordinatesStayOnePerTriangle()
    {
        const QByteArray bytes = partlyTexturedBlock();
        Surface surface(nullptr, QStringLiteral("s"), QString());
        QVERIFY(read(surface, bytes));
        QCOMPARE(surface.getTriangleCount(), 2);
        QCOMPARE(surface.triangleUVs().size(), 2);
        // The triangle without a record gets zeros, so index t of triangleUVs goes on meaning
        // triangle t.
        QCOMPARE(surface.triangleUVs().at(0).corners[1].v, 0.0f);
        QCOMPARE(surface.triangleUVs().at(1).corners[1].v, 5.0f);
    }

    // Both reads give the same surface, to its last record.
    void inMemoryReadMatchesStreamRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("box") << boxBlock();
        QTest::newRow("mixed") << mixedBlock();
        QTest::newRow("invalid records") << invalidRecordsBlock();
        QTest::newRow("partly textured") << partlyTexturedBlock();
        QTest::newRow("empty") << emptyBlock();
    }
    void inMemoryReadMatchesStreamRead()
    {
        QFETCH(QByteArray, bytes);
        // The length is worked out from the block itself, so the seven extra bytes do not change
        // it. The in-memory read below gets those bytes as well and has to stop before them.
        QCOMPARE(Surface::binaryBlockBytes(bytes.constData(), bytes.size()), qint64(bytes.size()));
        const QByteArray longer = bytes + QByteArray(7, 'x');
        QCOMPARE(Surface::binaryBlockBytes(longer.constData(), longer.size()), qint64(bytes.size()));

        // Each over a mesh of its own, which the read replaces.
        Surface streamed(nullptr, QStringLiteral("s"), QString());
        makeMixedSurface(streamed);
        QVERIFY(read(streamed, bytes));
        Surface inMemory(nullptr, QStringLiteral("m"), QString());
        makeMixedSurface(inMemory);
        QVERIFY(readInMemory(inMemory, longer));
        QCOMPARE(meshState(inMemory).toHex(), meshState(streamed).toHex());
        QCOMPARE(inMemory.hasOBB(), streamed.hasOBB());
        QCOMPARE(inMemory.hasOBB2D(), streamed.hasOBB2D());
    }

    void wrongTagLeavesTheSurfaceUnchanged()
    {
        Surface surface(nullptr, QStringLiteral("s"), QString());
        makeMixedSurface(surface);
        const QString before = fingerprint(surface);
        const QByteArray bytes = handMade([](QDataStream& s) {
            writePoints(s, {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)});
            // The points and one triangle are well formed, and 999 stands where 503 is due. The
            // readers thus fail after taking in good data, which must not have reached the surface
            // by then.
            s << qint32(502) << qint32(1) << 0 << 1 << 2 << qint32(0) << qint32(999);
        });
        for (const auto& [name, readBlock] : reads) {
            QVERIFY2(!readBlock(surface, bytes), name);
            QVERIFY2(!readBlock(surface, QByteArray()), name);
        }
        QCOMPARE(fingerprint(surface), before);
    }

    void truncatedBlockFailsCleanly()
    {
        Surface source(nullptr, QStringLiteral("s"), QString());
        makeMixedSurface(source);
        const QByteArray bytes = write(source);
        Surface surface(nullptr, QStringLiteral("t"), QString());
        surface.setBox(unitCubeCorners);
        const QString before = fingerprint(surface);
        // The cuts run from no bytes to one byte short of the whole. The surface starts as a cube,
        // so anything taken over from the mixed block would show in the fingerprint.
        for (int cut = 0; cut < bytes.size(); ++cut) {
            const QByteArray truncated = bytes.left(cut);
            QCOMPARE(Surface::binaryBlockBytes(truncated.constData(), cut), qint64(-1));
            for (const auto& [name, readBlock] : reads) {
                if (readBlock(surface, truncated)) {
                    QFAIL(qPrintable(
                        QStringLiteral("%1 read past the cut at %2").arg(name).arg(cut)));
                }
            }
        }
        QCOMPARE(fingerprint(surface), before);
        // After the failed reads the same surface still accepts the complete block.
        QVERIFY(read(surface, bytes));
    }

    void forgedCounts_data()
    {
        QTest::addColumn<qint32>("value");
        // 24 bytes times 0x7fffffff does not fit in 32 bits, so a size worked out from a count
        // needs a wider type. The value -1 has to be refused before it serves as a size.
        QTest::newRow("huge") << qint32(0x7fffffff);
        QTest::newRow("negative") << qint32(-1);
        QTest::newRow("just too large") << qint32(100000);
    }
    void forgedCounts()
    {
        QFETCH(qint32, value);
        Surface source(nullptr, QStringLiteral("s"), QString());
        makeMixedSurface(source);
        const QByteArray bytes = write(source);
        const QVector<int> offsets = countOffsets(bytes);
        // One count for the points, two for the free section, three for the face, four for the
        // polygon with its outline and one for the edges.
        QCOMPARE(offsets.size(), 11);

        Surface surface(nullptr, QStringLiteral("t"), QString());
        surface.setBox(unitCubeCorners);
        const QString before = fingerprint(surface);
        for (const int offset : offsets) {
            const QByteArray forged = withCount(bytes, offset, value);
            for (const auto& [name, readBlock] : reads) {
                QVERIFY2(!readBlock(surface, forged),
                    qPrintable(QStringLiteral("%1 at %2").arg(name).arg(offset)));
            }
            QCOMPARE(Surface::binaryBlockBytes(forged.constData(), forged.size()), qint64(-1));
            // The stream in the table reads from a buffer of known size; this one leaves the
            // reader no size to hold the count against.
            SequentialDevice device(forged);
            QDataStream stream(&device);
            QVERIFY(!surface.readBinary(stream));
        }
        QCOMPARE(fingerprint(surface), before);
    }
};

VELMAR_TEST(TestSurfaceStream)
#include "tst_surfacestream.moc"
