/*
 * Checks the line-set, point and text elements: how they merge and store geometry, which box they
 * report, and which meshes they leave in xqtgl::RenderObjects. A case usually fills an element,
 * takes its mesh id and looks the mesh up through meshOf. Several cases build the same geometry by
 * two routes, such as at once and held, from chains and from pairs, or from a stream and from
 * bytes in memory, and require equal results. The render registry is a singleton shared by the
 * cases, so init resets the singletons before each one.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>

#include <geometry/str.h>

#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using domainGeometry3D::Material;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectPoint;
using domainGeometry3D::ObjectText;
using domainGeometry3D::TextItem;
using geometry3D::Point;

namespace {

// Goes through mesh(), which also fills the arrays of a mesh that has been waiting for them. A
// case that must see the waiting state uses meshRecord() instead.
const xqtgl::RenderMesh* meshOf(quint32 id)
{
    return xqtgl::RenderObjects::instance().mesh(id);
}

// A material with its own face, line and point render materials.
struct TestMaterial
{
    // Built without a parent. The cases declare it before the elements that use it, so it is
    // destroyed after them.
    Material material {nullptr, QStringLiteral("m"), QStringLiteral("m")};
    int line() const { return material.getLineRenderMaterial(); }
    int point() const { return material.getPointRenderMaterial(); }
};

// The line-set section as the binary model format holds it.
// The counts can be forged.
QByteArray lineSection(const QVector<Point>& vertices, const QVector<qint32>& pairs,
    std::optional<qint32> vertexCount = {}, std::optional<qint32> lineCount = {},
    QDataStream::ByteOrder byteOrder = QDataStream::BigEndian)
{
    // The layout is a vertex count, x, y and z of each vertex as doubles, a line count, then two
    // 32-bit indices a line. Two vertices and one line take 4 + 48 + 4 + 8 = 64 bytes.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Fixes the format whatever Qt the tests run with. At this version a stream writes a double in
    // 8 bytes unless told otherwise.
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(byteOrder);
    // A forged count changes just this number. The vertices written below are still those given,
    // so the section then promises something other than it holds.
    stream << vertexCount.value_or(qint32(vertices.size()));
    for (const Point& p : vertices)
        stream << p.x << p.y << p.z;
    stream << lineCount.value_or(qint32(pairs.size() / 2));
    for (const qint32 index : pairs)
        stream << index;
    return bytes;
}

// Bytes read as from a device that cannot tell how much it still holds.
class SequentialBytes : public QIODevice
{
public:
    explicit SequentialBytes(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    // Makes QIODevice treat the data as a stream without size or seek position, so a reader cannot
    // compare a count with the bytes left.
    bool isSequential() const override { return true; }

protected:
    // Hands out at most what is left. At the end the count is 0, and a QDataStream on top then
    // reports reading past the end.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_at);
        std::copy_n(m_bytes.constData() + m_at, count, data);
        m_at += count;
        return count;
    }
    // -1 is the error result of QIODevice: this device can be read but not written.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    // The base class keeps no position for a sequential device, so the next byte to hand out is
    // remembered here.
    qint64 m_at = 0;
};

// Takes the bytes by value because QBuffer works on a non-const array, which has to live as long
// as the buffer.
bool readSection(ObjectLines& lines, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return lines.readFromStream(stream);
}

// reset() comes first, so that the rotation and translation are neutral and the scale is the one
// thing that acts.
geometry3D::STR scaling(double sx, double sy, double sz)
{
    geometry3D::STR str;
    str.reset();
    str.scale = Point(sx, sy, sz);
    return str;
}

TextItem textItem(const QString& text, double height, double rz = 0.0)
{
    TextItem item;
    item.text = text;
    item.height = height;
    // An index into the positions of the text that receives the item, not a coordinate. Cases
    // override it to place an item elsewhere or nowhere.
    item.position = 0;
    item.setRotationZ(rz);
    return item;
}

// The expected values are listed row by row: entry i is row i / 3, column i % 3. For example,
// entry 5 is row 1, column 2.
template <typename Matrix> bool matrixNear(const Matrix& m, const QVector<double>& expected)
{
    for (int i = 0; i < 9; ++i) {
        if (std::fabs(m.at(i / 3, i % 3) - expected.at(i)) > 1e-12)
            return false;
    }
    return true;
}

} // namespace

class TestObjectElements : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void setLinesMergesAndDropsPairs_data()
    {
        QTest::addColumn<QVector<quint32>>("indices");
        QTest::addColumn<int>("vertices");
        QTest::addColumn<QVector<double>>("lengths");
        // Points: (0,0,0), (1,0,0), (1,0,0.000001), (5,5,5).
        QTest::newRow("ends merged") << QVector<quint32> {0, 1, 1, 2} << 2 << QVector<double> {1.0};
        // The single index still brings its point.
        QTest::newRow("odd index ignored")
            << QVector<quint32> {0, 3, 1} << 3 << QVector<double> {std::sqrt(75.0)};
        // The pair (0, 9) names a point that does not exist and is dropped. Points that no pair
        // uses bring no vertex, hence 2 out of 4.
        QTest::newRow("index beyond the points")
            << QVector<quint32> {0, 3, 0, 9} << 2 << QVector<double> {std::sqrt(75.0)};
    }
    void setLinesMergesAndDropsPairs()
    {
        QFETCH(QVector<quint32>, indices);
        QFETCH(int, vertices);
        QFETCH(QVector<double>, lengths);
        const QVector<Point> points {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 0.000001), Point(5, 5, 5)};
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        set.setLines(points, indices, 1e-5);
        QCOMPARE(set.getVertexCount(), vertices);
        QVector<double> found;
        for (const ObjectLines::Line& line : set.getLines())
            found << set.getVertex(int(line.first))->distance(*set.getVertex(int(line.second)));
        QCOMPARE(found, lengths);
        QVERIFY(set.hasBoundingBox());
        QCOMPARE(set.getLineCount(), lengths.size());

        // Handed over, the points and indices give the same set and are released.
        QVector<Point> handedPoints = points;
        // The copy shares its data with the original until detached. Detaching gives setLines a
        // buffer of its own to take over.
        handedPoints.detach();
        QVector<quint32> handedIndices = indices;
        handedIndices.detach();
        ObjectLines handed(nullptr, QStringLiteral("h"), QString());
        handed.setLines(std::move(handedPoints), std::move(handedIndices), 1e-5);
        // Emptiness shows that setLines released the caller's vectors, which the language alone
        // does not promise for an argument passed with std::move.
        QVERIFY(handedPoints.isEmpty());
        QVERIFY(handedIndices.isEmpty());
        QCOMPARE(handed.getVertexCount(), set.getVertexCount());
        for (int i = 0; i < set.getVertexCount(); ++i)
            QCOMPARE(*handed.getVertex(i), *set.getVertex(i));
        QCOMPARE(handed.getLines().size(), set.getLines().size());
        auto handedLine = handed.getLines().begin();
        for (const domainGeometry3D::ObjectLines::Line line : set.getLines()) {
            QCOMPARE((*handedLine).first, line.first);
            QCOMPARE((*handedLine).second, line.second);
            ++handedLine;
        }
    }

    // Chains of points make the set that the pairs of their consecutive points make, merged
    // the same; a tessellated curve keeps an index a segment.
    void setChainsMakesTheSetOfTheirPairs_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<QVector<int>>("starts");
        QTest::addColumn<double>("tolerance");
        // The number of vertex indices the set is expected to keep. The closing ring has 27 points
        // but keeps 26, since its second chain starts on the vertex where the first one ended.
        QTest::addColumn<int>("stored");
        // Half a circle in 24 steps: 25 points from (1, 0, 0) to (-1, 0, 0).
        QVector<Point> arc;
        for (int i = 0; i <= 24; ++i)
            arc << Point(std::cos(i * M_PI / 24), std::sin(i * M_PI / 24), 0);
        QVector<Point> ring = arc;
        // Two more points, each 0.0000001 from one end of the arc. As a second chain they connect
        // its ends, on the arc's own vertices when the tolerance merges them and on separate ones
        // when it does not.
        ring << Point(-1, -1e-7, 0) << Point(1, 1e-7, 0);
        QTest::newRow("arc") << arc << QVector<int> {0} << 1e-5 << 25;
        // The ring's last point merges into the arc's first one.
        QTest::newRow("two chains closing a ring") << ring << QVector<int> {0, 25} << 1e-5 << 26;
        QTest::newRow("points merging inside a chain")
            << QVector<Point> {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 1e-7), Point(2, 0, 0)}
            << QVector<int> {0} << 1e-5 << 3;
        // The starts cut the points into chains of 1, 0, 2 and 1 points. Just the third has a
        // segment, so two indices are kept and the lone points leave no vertex.
        QTest::newRow("chains of one point and of none")
            << QVector<Point> {Point(5, 5, 5), Point(0, 0, 0), Point(1, 0, 0), Point(9, 9, 9)}
            << QVector<int> {0, 1, 1, 3} << 1e-5 << 2;
        QTest::newRow("no merging") << ring << QVector<int> {0, 25} << 0.0 << 27;
        QTest::newRow("every point kept") << ring << QVector<int> {0, 25} << -1.0 << 27;
        // Chain 0 would run from 20 to 3 and is empty. Chain 1 runs from 3 to the last point, 24,
        // which makes 22 indices.
        QTest::newRow("starts out of order") << arc << QVector<int> {20, 3} << 1e-5 << 22;
        // The second start lies past the 25 points, so the first chain is cut at the last point
        // and the second one is empty.
        QTest::newRow("start beyond the points") << arc << QVector<int> {0, 30} << 1e-5 << 25;
        QTest::newRow("no chains") << arc << QVector<int> {} << 1e-5 << 0;
    }
    void setChainsMakesTheSetOfTheirPairs()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(QVector<int>, starts);
        QFETCH(double, tolerance);
        QFETCH(int, stored);
        QVector<quint32> pairs;
        for (int k = 0; k < starts.size(); ++k) {
            // A chain ends where the next begins, the last one at the end of the points. The end
            // is deliberately not limited here: starts 0 and 30 give pairs up to (28, 29), and
            // setLines drops those beyond point 24.
            const int end = k + 1 < starts.size() ? starts[k + 1] : points.size();
            for (int point = starts[k]; point + 1 < end; ++point)
                pairs << quint32(point) << quint32(point + 1);
        }
        ObjectLines expected(nullptr, QStringLiteral("e"), QString());
        expected.setLines(points, pairs, tolerance);
        ObjectLines set(nullptr, QStringLiteral("s"), QString());
        QVector<Point> handed = points;
        handed.detach();
        set.setChains(std::move(handed), starts, tolerance);
        QVERIFY(handed.isEmpty());
        QCOMPARE(set.getVertexCount(), expected.getVertexCount());
        for (int i = 0; i < set.getVertexCount(); ++i)
            QCOMPARE(*set.getVertex(i), *expected.getVertex(i));
        QCOMPARE(set.getLineCount(), expected.getLineCount());
        QVERIFY(set.getLines() == expected.getLines());
        // The indices kept, near one another, take a byte or two each.
        const int bytes = set.getLines().storedBytes();
        // For 25 kept indices the accepted range is 33 to 58 bytes, where 24 plain pairs of 32-bit
        // indices would take 192.
        QVERIFY2(stored == 0 ? bytes == 0 : bytes >= 8 + stored && bytes <= 8 + 2 * stored,
            qPrintable(QString::number(bytes)));
        QCOMPARE(set.hasBoundingBox(), expected.hasBoundingBox());
        if (set.hasBoundingBox()) {
            QCOMPARE(set.getBoundingBox().minX, expected.getBoundingBox().minX);
            QCOMPARE(set.getBoundingBox().maxY, expected.getBoundingBox().maxY);
        }
        // A set without lines has mesh id 0, so the id also tells whether there is a mesh.
        QCOMPARE(bool(set.getLineMesh()), set.getLineCount() > 0);
    }

    void lineMeshFollowsLinesAndMaterial()
    {
        TestMaterial material;
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        int changes = 0;
        // The lambda captures nothing; the counter reaches it through the context pointer passed
        // as the first argument.
        set.setGeometryChangedCallback(
            &changes, [](void* counter, domainGeometry3D::GeometryBoundedElement*) {
                ++*static_cast<int*>(counter);
            });
        set.setMaterial(&material.material);
        set.setLines({Point(0, 0, 0), Point(3, 4, 0), Point(3, 4, 1)}, {0, 1, 1, 2}, 1e-5);
        // The one change comes from setLines. Setting the material while the set was still empty
        // is not reported.
        QCOMPARE(changes, 1);
        // 5 for the first line, a 3-4-5 triangle, and 1 for the second, which rises by 1.
        QCOMPARE(set.computeLength(), 6.0);

        const xqtgl::RenderMesh* mesh = meshOf(set.getLineMesh());
        QVERIFY(mesh);
        QCOMPARE(mesh->primitive, int(xqtgl::Lines));
        QCOMPARE(mesh->category, 0);
        QCOMPARE(mesh->indexCount, 4u);
        QCOMPARE(mesh->baseMaterial, material.line());
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + 4),
            std::vector<quint32>({0, 1, 1, 2}));
        // Three vertices of three values each. The set's points are doubles, and the mesh has them
        // as floats.
        QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + 9),
            std::vector<float>({0, 0, 0, 3, 4, 0, 3, 4, 1}));

        // With no material the mesh falls back to render material 0.
        set.onMaterialChanged(nullptr);
        QCOMPARE(meshOf(set.getLineMesh())->baseMaterial, 0);

        // A rebuild replaces the mesh: one line mesh in the render object.
        const quint32 old = set.getLineMesh();
        set.rebuildRenderData();
        QVERIFY(set.getLineMesh());
        QCOMPARE(xqtgl::RenderObjects::instance().object(set.getRenderObjectId())->firstMesh,
            set.getLineMesh());
        // An id may be used again, so the old one either names the new mesh or names none.
        QVERIFY(old == set.getLineMesh() || !meshOf(old));

        set.setLines({}, {}, 1e-5);
        QCOMPARE(set.getLineMesh(), 0u);
        QCOMPARE(set.computeLength(), 0.0);
    }

    // The curves of a drawing become tens of thousands of short line sets, most with lists of
    // lines equal to others': such sets share one list and draw it, each over its own vertices;
    // a list of other lines, or a long one, stays the set's own.
    void setsOfEqualLinesShareThem()
    {
        // A ring of segments around (x, 0, 0), its last point on the first.
        auto ring = [](ObjectLines& set, double x, int segments, bool backwards) {
            QVector<Point> points;
            QVector<quint32> indices;
            for (int i = 0; i <= segments; ++i) {
                // The modulus brings the last point back to angle 0, so it equals the first
                // exactly and merges even at a tolerance of 1e-9: 25 points give 24 vertices.
                const double angle = 2 * M_PI * (i % segments) / segments;
                points.append(Point(x + std::cos(angle), std::sin(angle), 0));
            }
            for (int i = 0; i < segments; ++i) {
                indices.append(quint32(backwards ? i + 1 : i));
                indices.append(quint32(backwards ? i : i + 1));
            }
            set.setLines(std::move(points), std::move(indices), 1e-9);
        };
        auto indicesOf = [](const ObjectLines& set) {
            // pairs() writes two indices a line into the memory it is given, so the vector needs
            // its full size beforehand.
            std::vector<quint32> pairs(size_t(set.getLines().size()) * 2);
            set.getLines().pairs(pairs.data());
            return pairs;
        };
        ObjectLines a(nullptr, QStringLiteral("a"), QString());
        ObjectLines b(nullptr, QStringLiteral("b"), QString());
        ObjectLines reversed(nullptr, QStringLiteral("r"), QString());
        ObjectLines longer(nullptr, QStringLiteral("l"), QString());
        ObjectLines longerToo(nullptr, QStringLiteral("m"), QString());
        ObjectLines open(nullptr, QStringLiteral("o"), QString());
        ObjectLines openToo(nullptr, QStringLiteral("p"), QString());
        ring(a, 0, 24, false);
        ring(b, 0, 24, false);
        // The same 24 segments with their ends swapped. The index list differs, so it must not be
        // taken for an equal one.
        ring(reversed, 0, 24, true);
        // Two equal lists of 400 lines, long enough to stay out of sharing. Their contents are
        // still compared below, to show that length is the reason and not a difference.
        ring(longer, 0, 400, false);
        ring(longerToo, 0, 400, false);
        open.setLines({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}, {0, 1, 1, 2}, 1e-5);
        // Other coordinates than the set before, but the same indices. Sharing goes by the lines
        // and not by the vertices.
        openToo.setLines({Point(5, 0, 0), Point(6, 0, 0), Point(6, 2, 0)}, {0, 1, 1, 2}, 1e-5);

        QCOMPARE(a.getLines().size(), 24);
        QCOMPARE(a.getVertexCount(), 24);
        QVERIFY(a.getLines().sharesWith(b.getLines()));
        QVERIFY(open.getLines().sharesWith(openToo.getLines()));
        QCOMPARE(indicesOf(openToo), std::vector<quint32>({0, 1, 1, 2}));
        QCOMPARE(reversed.getLines().size(), 24);
        QVERIFY(indicesOf(reversed) != indicesOf(a));
        QVERIFY(!reversed.getLines().sharesWith(a.getLines()));
        QVERIFY(!longer.getLines().sharesWith(longerToo.getLines()));
        QCOMPARE(indicesOf(longer), indicesOf(longerToo));
        QCOMPARE(longer.getLines().size(), 400);
        // The mesh reads the set's own list and vertices: nothing else holds a share of a
        // list the set does not share.
        QVERIFY(longer.getLines().isDetached());
        const xqtgl::RenderMesh* longerMesh = meshOf(longer.getLineMesh());
        QCOMPARE(std::vector<quint32>(
                     longerMesh->indices, longerMesh->indices + longerMesh->indexCount),
            indicesOf(longer));

        // Each draws the shared lines over its own vertices, as a set of its own would.
        const xqtgl::RenderMesh* mesh = meshOf(openToo.getLineMesh());
        QVERIFY(mesh);
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + mesh->indexCount),
            std::vector<quint32>({0, 1, 1, 2}));
        QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + 9),
            std::vector<float>({5, 0, 0, 6, 0, 0, 6, 2, 0}));
        QCOMPARE(openToo.computeLength(), 3.0);
        // A set that takes other lines leaves the others' alone.
        const std::vector<quint32> ofA = indicesOf(a);
        // Emptying one set must give up its share and not write into the common list: the other
        // set and its mesh keep all 24 lines.
        a.setLines({}, {}, 1e-5);
        QCOMPARE(indicesOf(b), ofA);
        mesh = meshOf(b.getLineMesh());
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + mesh->indexCount), ofA);
    }

    // The table of shared lists is the process's: a reset of the singletons empties it, so that
    // after a case that filled it with lists of sets now gone, equal lists share again at once.
    void aResetEmptiesTheSharedLists()
    {
        {
            // Chains of n segments along x, listed from segment k on: each a list of its own.
            std::vector<std::unique_ptr<ObjectLines>> sets;
            constexpr size_t setCount = 6000;
            // A chain of n segments has n possible first segments and so gives n different lists.
            // Summed from 8 upwards, 6000 lists are reached at n = 110, which keeps the chains
            // short.
            for (int n = 8; sets.size() < setCount; ++n) {
                for (int k = 0; k < n && sets.size() < setCount; ++k) {
                    QVector<Point> points;
                    for (int i = 0; i <= n; ++i)
                        points.append(Point(i, 0, 0));
                    QVector<quint32> indices;
                    // For n = 8 and k = 3 the pairs are (3, 4) to (7, 8), followed by (0, 1) to
                    // (2, 3).
                    for (int i = 0; i < n; ++i)
                        indices << quint32((k + i) % n) << quint32((k + i) % n + 1);
                    sets.push_back(
                        std::make_unique<ObjectLines>(nullptr, QStringLiteral("s"), QString()));
                    sets.back()->setLines(std::move(points), std::move(indices), 1e-9);
                }
            }
        }
        // Comes after the inner block, whose end destroys all the sets, so the table is emptied
        // when none of them uses a list any more.
        testSupport::resetSingletons();
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)};
        ObjectLines first(nullptr, QStringLiteral("a"), QString());
        ObjectLines second(nullptr, QStringLiteral("b"), QString());
        first.setLines(points, {0, 1, 1, 2, 2, 0}, 1e-5);
        second.setLines(points, {0, 1, 1, 2, 2, 0}, 1e-5);
        QCOMPARE(first.getLines().size(), 3);
        QVERIFY(first.getLines().sharesWith(second.getLines()));
    }

    // A line set's mesh holds no copy of its vertices or lines before it is first asked for
    // (drawn, picked): then it has them as the set had them when it was made, also when the set
    // is held and takes other lines meanwhile. Its box is there from the start.
    void lineMeshReadsTheVerticesWhenFirstAskedFor()
    {
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        // Memory is measured as a difference from here, so arrays already in the registry do not
        // matter.
        const quint64 before = objects.memoryUse().arrayBytes;
        set.setLines({Point(0, 0, 0), Point(3, 4, 0), Point(3, 4, 1)}, {0, 1, 1, 2}, 1e-5);
        QCOMPARE(objects.memoryUse().arrayBytes - before, quint64(0));
        // meshRecord() shows the mesh without filling it. A lookup through meshOf at this point
        // would bring in the arrays and spoil the check.
        const xqtgl::RenderMesh* waiting = objects.meshRecord(set.getLineMesh());
        QVERIFY(waiting && !waiting->vertices && !waiting->indices);
        QCOMPARE(waiting->indexCount, 4u);
        // The box is asked of the registry, not of the set, and has to be right while the arrays
        // are still missing.
        const geometry3D::BoundingBox box = objects.objectBox(set.getRenderObjectId());
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxY, 4.0);
        QCOMPARE(box.maxZ, 1.0);

        // While the set is held, new lines do not reach its mesh. The lookup below still gives the
        // first three vertices, though the set has replaced them by then.
        set.holdRenderData();
        set.setLines({Point(5, 5, 5), Point(6, 6, 6)}, {0, 1}, 1e-5);
        const xqtgl::RenderMesh* mesh = meshOf(set.getLineMesh());
        QVERIFY(mesh);
        // 4 indices of 4 bytes and 9 floats of 4 bytes make 52 bytes, all added by the lookup just
        // above.
        QCOMPARE(objects.memoryUse().arrayBytes - before, quint64(4 * 4 + 9 * 4));
        QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + 9),
            std::vector<float>({0, 0, 0, 3, 4, 0, 3, 4, 1}));
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + mesh->indexCount),
            std::vector<quint32>({0, 1, 1, 2}));
        // Releasing makes the mesh for the lines taken meanwhile. The id is read again afterwards,
        // because the new mesh may have another one.
        set.releaseRenderData();
        mesh = meshOf(set.getLineMesh());
        QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + 6),
            std::vector<float>({5, 5, 5, 6, 6, 6}));
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + 2),
            std::vector<quint32>({0, 1}));
    }

    // Held, a line set takes its lines on another thread and makes its mesh when released: the
    // mesh it makes at once, told to the scene once, and none before.
    void heldLinesMakeTheirMeshWhenReleased()
    {
        TestMaterial material;
        const QVector<Point> points {
            Point(0, 0, 0), Point(3, 4, 0), Point(3, 4, 1e-7), Point(3, 4, 1)};
        // Point 2 merges into point 1, so (2, 3) continues the first line; (1, 1) has equal ends
        // and is dropped. Two lines over three vertices remain.
        const QVector<quint32> indices {0, 1, 2, 3, 1, 1};
        ObjectLines atOnce(nullptr, QStringLiteral("once"), QString());
        atOnce.setMaterial(&material.material);
        atOnce.setLines(points, indices, 1e-5);
        ObjectLines held(nullptr, QStringLiteral("held"), QString());
        int changes = 0;
        held.setGeometryChangedCallback(
            &changes, [](void* counter, domainGeometry3D::GeometryBoundedElement*) {
                ++*static_cast<int*>(counter);
            });
        held.setMaterial(&material.material);
        held.holdRenderData();
        // Joined at once, so the set is never used by two threads at the same time. What the case
        // tries is setLines running on a thread other than the test's own.
        std::thread([&] { held.setLines(points, indices, 1e-5); }).join();
        QCOMPARE(held.getLineMesh(), 0u);
        QCOMPARE(changes, 0);
        held.releaseRenderData();
        // setLines reported nothing while the set was held; the one change comes from the release.
        QCOMPARE(changes, 1);
        const xqtgl::RenderMesh* expected = meshOf(atOnce.getLineMesh());
        const xqtgl::RenderMesh* mesh = meshOf(held.getLineMesh());
        QVERIFY(expected && mesh);
        // The counts are compared first, so the loops below stay within the arrays of both meshes.
        QCOMPARE(mesh->vertexCount, expected->vertexCount);
        QCOMPARE(mesh->indexCount, expected->indexCount);
        QCOMPARE(mesh->baseMaterial, material.line());
        for (quint32 i = 0; i < mesh->vertexCount * 3; ++i)
            QCOMPARE(mesh->vertices[i], expected->vertices[i]);
        for (quint32 i = 0; i < mesh->indexCount; ++i)
            QCOMPARE(mesh->indices[i], expected->indices[i]);
        // Released without a change noted, it makes no mesh again.
        const quint32 kept = held.getLineMesh();
        held.holdRenderData();
        held.releaseRenderData();
        QCOMPARE(held.getLineMesh(), kept);
        QCOMPARE(changes, 1);
    }

    void copyGeometryTakesVerticesAndLines()
    {
        ObjectLines source(nullptr, QStringLiteral("a"), QString());
        source.setLines({Point(0, 0, 0), Point(2, 0, 0)}, {0, 1}, 1e-5);
        ObjectLines target(nullptr, QStringLiteral("b"), QString());
        target.copyGeometry(&source);
        QCOMPARE(target.getVertexCount(), 2);
        QCOMPARE(target.getLineCount(), 1);
        QCOMPARE(target.getBoundingBox().maxX, 2.0);
        QVERIFY(target.getLineMesh());

        // Null and the set itself are accepted as sources and change nothing. Copying from itself
        // must not clear the vertices before they are read.
        target.copyGeometry(nullptr);
        target.copyGeometry(&target);
        QCOMPARE(target.getLineCount(), 1);
        QCOMPARE(target.getVertexCount(), 2);
    }

    void placedLinesHaveTheBoxesOfTheirOwnCopy_data()
    {
        QTest::addColumn<QVector<Point>>("definition");
        QTest::addColumn<Point>("scale");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("withinSite");
        const QVector<Point> block {Point(1, 2, 3), Point(-4, 5, 0.5), Point(7, -8, 2)};
        QTest::newRow("turned and scaled") << block << Point(2, -3, 1) << false << true;
        QTest::newRow("moved after placing") << block << Point(2, -3, 1) << true << true;
        // Heights that round to float zeros of either sign: the positions' box keeps the first.
        QTest::newRow("zero extremes") << QVector<Point> {Point(0, 1, -1e-50), Point(1, 2, 1e-50)}
                                       << Point(1, 1, 1) << false << true;
        // A coordinate of 2e10 is more than the site check accepts. The boxes of both sets still
        // have to agree.
        QTest::newRow("beyond the site") << QVector<Point> {Point(0, 0, 0), Point(2e10, 1, 0)}
                                         << Point(1, 1, 1) << false << false;
        // An infinite scale times an x of 0 gives NaN, which compares false with every number, so
        // both routes have to treat it in the same way to end with equal boxes.
        QTest::newRow("no number")
            << QVector<Point> {Point(0, 0, 0), Point(1, 1, 0)}
            << Point(std::numeric_limits<double>::infinity(), 1, 1) << true << false;
    }

    // A set showing a block's vertices placed has the box, the site check and the mesh box,
    // to the bit, of a set holding the placed vertices as its own, also after a move.
    void placedLinesHaveTheBoxesOfTheirOwnCopy()
    {
        QFETCH(QVector<Point>, definition);
        QFETCH(Point, scale);
        QFETCH(bool, moved);
        QFETCH(bool, withinSite);
        geometry3D::STR step;
        step.reset();
        step.scale = scale;
        step.translation = Point(10, 20, 0);
        // A quarter turn about z.
        step.rotation[0][0] = 0;
        // reset() leaves ones on the diagonal, so all four plan entries are written; the z entry
        // stays as it is.
        step.rotation[0][1] = 1;
        step.rotation[1][0] = -1;
        step.rotation[1][1] = 0;
        geometry3D::STR move;
        move.reset();
        move.translation = Point(1e6, -0.5, 0);
        // Joins consecutive vertices: three points give the lines (0, 1) and (1, 2).
        domainGeometry3D::LineList lines;
        for (int i = 1; i < definition.size(); ++i)
            lines.append(quint32(i - 1), quint32(i));

        ObjectLines placed(nullptr, QStringLiteral("placed"), QString());
        // The set gets the definition's vertices as they are and a vector holding one placement,
        // instead of points that have already been placed.
        placed.setPlacedLines(std::make_shared<const QVector<Point>>(definition),
            std::make_shared<const std::vector<geometry3D::STR>>(1, step), lines);
        if (moved)
            placed.transform(move);
        QVector<Point> points = definition;
        // The two steps are applied one after the other to each point, as the placed set receives
        // them. Combining them first could round differently, and the boxes are compared bit by
        // bit.
        for (Point& point : points) {
            step.transform(point);
            if (moved)
                move.transform(point);
        }
        ObjectLines own(nullptr, QStringLiteral("own"), QString());
        own.setMergedLines(points, lines);
        QVERIFY(placed.placedVertices() && !own.placedVertices());

        QCOMPARE(placed.verticesWithinSite(), withinSite);
        QCOMPARE(own.verticesWithinSite(), withinSite);
        const geometry3D::BoundingBox& box = placed.getBoundingBox();
        const geometry3D::BoundingBox& ownBox = own.getBoundingBox();
        // Copied into plain arrays for memcmp, which tells -0.0 from 0.0 and accepts NaNs with
        // equal bits. Comparing with == would do the opposite in both cases.
        const double sides[] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
        const double ownSides[]
            = {ownBox.minX, ownBox.minY, ownBox.minZ, ownBox.maxX, ownBox.maxY, ownBox.maxZ};
        QCOMPARE(std::memcmp(sides, ownSides, sizeof(sides)), 0);
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        // A mesh has its box before its arrays are filled, so the records are enough here.
        const xqtgl::RenderMesh* mesh = objects.meshRecord(placed.getLineMesh());
        const xqtgl::RenderMesh* ownMesh = objects.meshRecord(own.getLineMesh());
        QVERIFY(mesh && ownMesh);
        QCOMPARE(std::memcmp(mesh->centre, ownMesh->centre, sizeof(mesh->centre)), 0);
        QCOMPARE(std::memcmp(mesh->halfSize, ownMesh->halfSize, sizeof(mesh->halfSize)), 0);
    }

    void readFromStreamSkipsLinesOutsideTheVertices()
    {
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        // The pairs (0, 3) and (-1, 1) point outside the three vertices and are skipped; (0, 2)
        // and (2, 1) stay, in that order.
        QVERIFY(readSection(set,
            lineSection(
                {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}, {0, 3, 0, 2, -1, 1, 2, 1})));
        QCOMPARE(set.getVertexCount(), 3);
        QCOMPARE(set.getLineCount(), 2);
        QCOMPARE(set.getLines().at(0).second, 2u);
        QCOMPARE(set.getLines().at(1).first, 2u);
        QVERIFY(set.getLineMesh());
        QCOMPARE(set.getVertex(2)->y, 1.0);
    }

    void readFromStreamRefusesDamagedSection_data()
    {
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0)};
        QTest::addColumn<QByteArray>("bytes");
        // At 24 bytes each, the claimed vertices would take 2.4 GB, while just 60 bytes follow the
        // count.
        QTest::newRow("vertex count beyond the stream") << lineSection(points, {0, 1}, 100000000);
        QTest::newRow("negative vertex count") << lineSection({}, {}, -5, 0);
        QTest::newRow("line count beyond the stream") << lineSection(points, {0, 1}, {}, 50000000);
        QTest::newRow("negative line count") << lineSection(points, {}, {}, -2);
        // The whole section has 64 bytes. The first 40 end inside the y of the second vertex.
        QTest::newRow("truncated") << lineSection(points, {0, 1}).left(40);
        QTest::newRow("empty") << QByteArray();
    }
    void readFromStreamRefusesDamagedSection()
    {
        QFETCH(QByteArray, bytes);
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        set.setLines({Point(0, 0, 0), Point(0, 0, 7)}, {0, 1}, 1e-5);
        const quint32 mesh = set.getLineMesh();
        // Refusing has to leave the set as it was: the vertices, the line and the mesh id are
        // those from before the call. The z of 7 occurs in none of the sections, so a partial read
        // would show.
        QVERIFY(!readSection(set, bytes));
        QCOMPARE(set.getVertexCount(), 2);
        QCOMPARE(set.getVertex(1)->z, 7.0);
        QCOMPARE(set.getLineCount(), 1);
        QCOMPARE(set.getLineMesh(), mesh);
    }

    // Sections of several thousand vertices and lines, in either byte order, from a device
    // that knows its size or one that does not: a forged count on the latter fails when the
    // stream ends.
    void readFromStreamReadsLargeSectionsInTheStreamsByteOrder_data()
    {
        QTest::addColumn<int>("byteOrder");
        QTest::addColumn<bool>("sequential");
        // -1 stands for no forging: the section then carries its true count.
        QTest::addColumn<int>("forgedVertexCount");
        QTest::newRow("big endian") << int(QDataStream::BigEndian) << false << -1;
        QTest::newRow("little endian") << int(QDataStream::LittleEndian) << false << -1;
        QTest::newRow("little endian, sequential") << int(QDataStream::LittleEndian) << true << -1;
        QTest::newRow("forged count, sequential")
            << int(QDataStream::BigEndian) << true << 50000000;
    }
    void readFromStreamReadsLargeSectionsInTheStreamsByteOrder()
    {
        QFETCH(int, byteOrder);
        QFETCH(bool, sequential);
        QFETCH(int, forgedVertexCount);
        const auto order = QDataStream::ByteOrder(byteOrder);
        QVector<Point> points;
        QVector<qint32> pairs;
        for (int i = 0; i < 9000; ++i) {
            // x grows with i, so no two vertices are equal and one stored at the wrong index is
            // noticed.
            points << Point(i * 0.5, -i * 0.25, i % 7 + 0.125);
            if (i > 0)
                pairs << i - 1 << i;
        }
        // A pair beyond the vertices is skipped.
        pairs << 0 << 9000;
        // 9000 vertices and 9000 pairs make 288008 bytes. The last pair ends at index 9000, the
        // first one past the vertices.
        QByteArray bytes = lineSection(points, pairs,
            forgedVertexCount < 0 ? std::optional<qint32>() : forgedVertexCount, {}, order);
        SequentialBytes sequentialDevice(bytes);
        QBuffer buffer(&bytes);
        // Both devices are built, but just the chosen one is opened and read.
        QIODevice& device = sequential ? static_cast<QIODevice&>(sequentialDevice) : buffer;
        device.open(QIODevice::ReadOnly);
        QDataStream stream(&device);
        // The section does not record its byte order. readFromStream takes it from the stream, so
        // reader and writer need the same setting.
        stream.setByteOrder(order);
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        if (forgedVertexCount >= 0) {
            QVERIFY(!set.readFromStream(stream));
            // Without a size to check against, the forged count shows when the data runs out.
            // Vertices read until then must not be left in the set.
            QCOMPARE(set.getVertexCount(), 0);
            return;
        }
        QVERIFY(set.readFromStream(stream));
        QCOMPARE(set.getVertexCount(), points.size());
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(*set.getVertex(i) == points.at(i), qPrintable(QString::number(i)));
        // 8999 lines: the pair skipped was the last of 9000.
        QCOMPARE(set.getLineCount(), points.size() - 1);
        quint32 first = 0;
        for (const domainGeometry3D::ObjectLines::Line line : set.getLines()) {
            QCOMPARE(line.first, first);
            QCOMPARE(line.second, first + 1);
            ++first;
        }
        // The skipped pair has been read as well, which leaves the stream right behind the section
        // for whatever follows it.
        QVERIFY(stream.atEnd());
    }

    // Decoded from the bytes in memory, a section cut at every length, after other bytes and
    // with bytes after it, reads as from the stream: the same outcome, geometry and place.
    void readFromStreamInPlaceReadsAsTheStream_data()
    {
        QTest::addColumn<int>("byteOrder");
        QTest::addColumn<int>("forgedLineCount");
        QTest::newRow("big endian") << int(QDataStream::BigEndian) << -1;
        QTest::newRow("little endian") << int(QDataStream::LittleEndian) << -1;
        // The section holds 5 lines and claims 7. Those need 56 bytes, and the 40 present plus 3
        // extra are too few, so this row is refused at every length.
        QTest::newRow("forged line count") << int(QDataStream::BigEndian) << 7;
    }
    void readFromStreamInPlaceReadsAsTheStream()
    {
        QFETCH(int, byteOrder);
        QFETCH(int, forgedLineCount);
        const auto order = QDataStream::ByteOrder(byteOrder);
        const QByteArray section = lineSection(
            {Point(0, 0, 0), Point(1.5, -2, 3), Point(1, 1, 0.25), Point(-4, 0, 8)},
            {0, 1, 1, 4, 2, 3, -1, 0, 3, 0}, {},
            forgedLineCount < 0 ? std::optional<qint32>() : forgedLineCount, order);
        const QByteArray before("head");
        // Runs from nothing up to the whole 144 bytes and then 3 bytes beyond, so every field is
        // cut at each of its bytes once.
        for (int length = 0; length <= section.size() + 3; ++length) {
            // QByteArray is empty for a negative size, so the filler appears just when the length
            // exceeds the section.
            QByteArray bytes = before + section.left(length) + QByteArray(length - section.size(), 'x');
            const QString row = QString::number(length);
            QBuffer streamed(&bytes);
            QBuffer inPlace(&bytes);
            streamed.open(QIODevice::ReadOnly);
            inPlace.open(QIODevice::ReadOnly);
            // The section starts at byte 4. A decoder that took the start of the memory for the
            // start of the section would read the wrong bytes.
            streamed.seek(before.size());
            inPlace.seek(before.size());
            QDataStream fromStream(&streamed);
            QDataStream fromBytes(&inPlace);
            fromStream.setByteOrder(order);
            fromBytes.setByteOrder(order);
            ObjectLines expected(nullptr, QStringLiteral("l"), QString());
            ObjectLines set(nullptr, QStringLiteral("l"), QString());
            const bool read = expected.readFromStream(fromStream);
            // Gets all the bytes, the head included; where to begin comes from the position of the
            // stream's device.
            QCOMPARE(set.readFromStream(fromBytes, bytes.constData(), bytes.size()), read);
            // Returning the same result is not enough: the two streams must also end in the same
            // status, even for a section that is cut short.
            QVERIFY2(fromBytes.status() == fromStream.status(), qPrintable(row));
            QCOMPARE(set.getVertexCount(), expected.getVertexCount());
            for (int i = 0; i < set.getVertexCount(); ++i)
                QVERIFY2(*set.getVertex(i) == *expected.getVertex(i), qPrintable(row));
            QCOMPARE(set.getLineCount(), expected.getLineCount());
            auto expectedLine = expected.getLines().begin();
            for (const domainGeometry3D::ObjectLines::Line line : set.getLines()) {
                QCOMPARE(line.first, (*expectedLine).first);
                QCOMPARE(line.second, (*expectedLine).second);
                ++expectedLine;
            }
            // The place in the device is compared after a success. After a failure the two routes
            // are free to stop at different bytes.
            if (read)
                QCOMPARE(inPlace.pos(), streamed.pos());
        }
    }

    void readFromStreamKeepsTheCallersSettings()
    {
        QByteArray bytes = lineSection({Point(0, 0, 0), Point(1, 0, 0)}, {0, 1});
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        stream.setVersion(QDataStream::Qt_5_15);
        // In single precision a stream would take 4-byte floats from a section of 8-byte doubles.
        // readFromStream has to read doubles all the same and put the caller's setting back
        // afterwards.
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        ObjectLines set(nullptr, QStringLiteral("l"), QString());
        QVERIFY(set.readFromStream(stream));
        QCOMPARE(set.getVertex(1)->x, 1.0);
        QCOMPARE(stream.version(), int(QDataStream::Qt_5_15));
        QCOMPARE(stream.floatingPointPrecision(), QDataStream::SinglePrecision);
    }

    void pointMeshAndBox()
    {
        TestMaterial material;
        ObjectPoint point(nullptr, QStringLiteral("p"), QString());
        // Without a point there is nothing to bound or draw. The calls still work and leave an
        // invalid box, a null point and mesh id 0.
        point.computeBoundingBox();
        QVERIFY(!point.getBoundingBox().isValid());
        QVERIFY(!point.getPoint());
        point.rebuildRenderData();
        QCOMPARE(point.getPointMesh(), 0u);

        point.setMaterial(&material.material);
        point.setPoint(Point(1, 2, 3));
        QCOMPARE(point.getVertexCount(), 1);
        QCOMPARE(point.getBoundingBox().minZ, 3.0);
        const xqtgl::RenderMesh* mesh = meshOf(point.getPointMesh());
        QVERIFY(mesh);
        QCOMPARE(mesh->primitive, int(xqtgl::Points));
        QCOMPARE(mesh->baseMaterial, material.point());
        QCOMPARE(mesh->vertices[2], 3.0f);

        // Setting a point again replaces the vertex and does not add a second one.
        point.setPoint(Point(4, 5, 6));
        QCOMPARE(point.getVertexCount(), 1);
        // x becomes 4 * 2 = 8 in the vertex and in the mesh, so a transformation also renews the
        // render data.
        point.transform(scaling(2, 2, 2));
        QCOMPARE(point.getPoint()->x, 8.0);
        QCOMPARE(meshOf(point.getPointMesh())->vertices[0], 8.0f);
        QCOMPARE(point.geometryToVariantMap().value(QStringLiteral("vertex")).toList().size(), 3);
    }

    void rotationAccumulatesInThePlacement()
    {
        TextItem item;
        item.setRotationZ(0.0);
        QCOMPARE(item.rz, 0.0);
        QVERIFY(matrixNear(item.placement, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
        // So small an angle is kept in rz but does not turn the placement. A turned matrix would
        // have entries of 1e-7, far above the tolerance of 1e-12.
        item.setRotationZ(1e-7);
        QCOMPARE(item.rz, 1e-7);
        QVERIFY(matrixNear(item.placement, {1, 0, 0, 0, 1, 0, 0, 0, 1}));

        item.setRotationZ(M_PI / 2);
        QVERIFY(matrixNear(item.placement, {0, 1, 0, -1, 0, 0, 0, 0, 1}));
        // The same value again is not a repeat but another quarter turn: the placement is
        // multiplied on to a half turn.
        item.setRotationZ(M_PI / 2);
        QVERIFY(matrixNear(item.placement, {-1, 0, 0, 0, -1, 0, 0, 0, 1}));

        TextItem aboutX;
        aboutX.setRotationX(M_PI / 2);
        QVERIFY(matrixNear(aboutX.placement, {1, 0, 0, 0, 0, 1, 0, -1, 0}));
        TextItem aboutY;
        aboutY.setRotationY(M_PI / 2);
        QVERIFY(matrixNear(aboutY.placement, {0, 0, -1, 0, 1, 0, 1, 0, 0}));
        // A later turn comes first in the product: about z after about x.
        aboutX.setRotationZ(M_PI / 2);
        // With the factors the other way round the first row would be (0, 1, 0), so the expected
        // (0, 0, 1) pins down their order.
        QVERIFY(matrixNear(aboutX.placement, {0, 0, 1, -1, 0, 0, 0, -1, 0}));
    }

    void textBoxSpansTheText_data()
    {
        QTest::addColumn<double>("rz");
        QTest::addColumn<Point>("min");
        QTest::addColumn<Point>("max");
        // The width is the number of characters times the height: 3 * 2 = 6. After a quarter turn
        // the text runs along y and its height of 2 reaches towards negative x.
        QTest::newRow("along x") << 0.0 << Point(0, 0, 0) << Point(6, 2, 0);
        QTest::newRow("along y") << M_PI / 2 << Point(-2, 0, 0) << Point(0, 6, 0);
    }
    void textBoxSpansTheText()
    {
        QFETCH(double, rz);
        QFETCH(Point, min);
        QFETCH(Point, max);
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        text.setPositions({Point(0, 0, 0)});
        text.addTextItem(textItem(QStringLiteral("abc"), 2.0, rz));
        text.computeBoundingBox();
        const geometry3D::BoundingBox& box = text.getBoundingBox();
        QVERIFY(std::fabs(box.minX - min.x) < 1e-12 && std::fabs(box.minY - min.y) < 1e-12);
        QVERIFY(std::fabs(box.maxX - max.x) < 1e-12 && std::fabs(box.maxY - max.y) < 1e-12);
        QCOMPARE(box.minZ, 0.0);
        QCOMPARE(box.maxZ, 0.0);
    }

    void textTransformScalesHeightByThePlanScale_data()
    {
        QTest::addColumn<Point>("scale");
        QTest::addColumn<double>("height");
        // The larger of the x and y scales applies, 3 out of (2, 3). In the next row the z scale
        // of 5 has no influence.
        QTest::newRow("y larger") << Point(2, 3, 1) << 3.0;
        QTest::newRow("equal, z ignored") << Point(2, 2, 5) << 2.0;
    }
    void textTransformScalesHeightByThePlanScale()
    {
        QFETCH(Point, scale);
        QFETCH(double, height);
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        text.setPositions({Point(1, 1, 1)});
        text.addTextItem(textItem(QStringLiteral("ab"), 1.0));
        // Fills the cached box before the change, so that a stale one would be noticed below.
        text.getBoundingBox();
        text.transform(scaling(scale.x, scale.y, scale.z));
        QCOMPARE(text.getItems().at(0).height, height);
        QCOMPARE(text.getVertex(0)->x, scale.x);
        // The cached box follows the new height.
        QCOMPARE(text.getBoundingBox().maxX, scale.x + 2 * height);
    }

    void textTransformTurnsItemsByTheRotation()
    {
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        text.setPositions({Point(1, 0, 0)});
        text.addTextItem(textItem(QStringLiteral("a"), 1.0));
        geometry3D::STR str;
        str.reset();
        // Clears the ones that reset() left on the diagonal, so the entries set below are the
        // whole matrix.
        str.rotation.setZero();
        // A quarter turn about z.
        str.rotation[0][1] = 1;
        str.rotation[1][0] = -1;
        str.rotation[2][2] = 1;
        text.transform(str);
        const TextItem& item = text.getItems().at(0);
        // The item's angle and its placement both have to follow the rotation; a text whose matrix
        // alone turned would fail here.
        QVERIFY(std::fabs(item.rz - M_PI / 2) < 1e-12);
        QVERIFY(matrixNear(item.placement, {0, 1, 0, -1, 0, 0, 0, 0, 1}));
        QVERIFY(item.meshId);
    }

    void textMeshesAndMaterial()
    {
        TestMaterial material;
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        text.setMaterial(&material.material);
        text.setPositions({Point(0, 0, 0), Point(5, 0, 0)});
        // Includes a character beyond ASCII, and the text must still get a mesh.
        TextItem first = textItem(QStringLiteral("A\u20ac"), 1.0);
        text.addTextItem(first);
        const quint32 firstMesh = text.getItems().at(0).meshId;
        QVERIFY(meshOf(firstMesh));
        QCOMPARE(meshOf(firstMesh)->baseMaterial, material.line());
        QCOMPARE(meshOf(firstMesh)->category, 0);

        // An item copied from another keeps that item's mesh.
        TextItem copy = text.getItems().at(0);
        copy.position = 1;
        text.addTextItem(copy);
        QVERIFY(meshOf(firstMesh));
        // The copied item arrives with the id of the first item's mesh. Keeping that id would
        // leave two items depending on one mesh.
        QVERIFY(text.getItems().at(1).meshId != firstMesh);

        // Items handed over as a list come after those there, each with a mesh of its own.
        ObjectText handed(nullptr, QStringLiteral("h"), QString());
        handed.setPositions({Point(0, 0, 0), Point(5, 0, 0)});
        handed.addTextItems({first});
        // Both items carry the id of a mesh that belongs to the other text. This text has to make
        // its own meshes and leave that one in place.
        handed.addTextItems({text.getItems().at(0), copy});
        QCOMPARE(handed.getItems().size(), 3);
        QCOMPARE(handed.getItems().at(2).position, 1);
        QVERIFY(meshOf(handed.getItems().at(0).meshId));
        QVERIFY(meshOf(handed.getItems().at(1).meshId));
        QVERIFY(meshOf(handed.getItems().at(2).meshId));
        QVERIFY(handed.getItems().at(1).meshId != firstMesh);
        QVERIFY(meshOf(firstMesh));

        // Without position there is no mesh and no box contribution.
        TextItem nowhere = textItem(QStringLiteral("x"), 1.0);
        // Past the two positions there are. The item stays in the list with mesh id 0, and the map
        // gives its vIndex as -1.
        nowhere.position = 7;
        text.addTextItem(nowhere);
        QCOMPARE(text.getItems().at(2).meshId, 0u);
        QCOMPARE(text.geometryToVariantMap()
                     .value(QStringLiteral("text"))
                     .toList()
                     .at(2)
                     .toMap()
                     .value(QStringLiteral("vIndex"))
                     .toInt(),
            -1);

        text.onMaterialChanged(nullptr);
        QCOMPARE(meshOf(text.getItems().at(0).meshId)->baseMaterial, 0);
        QCOMPARE(meshOf(text.getItems().at(1).meshId)->baseMaterial, 0);
    }

    // Held, a text makes its meshes later, their arrays perhaps on another thread, or the meshes
    // themselves at ids taken before: they are the meshes it makes at once, with their boxes and
    // in the same order, and none reaches the render registry before.
    void heldTextMeshesAreThoseMadeAtOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("prepared on another thread") << "thread";
        QTest::newRow("released unprepared") << "unprepared";
        QTest::newRow("an item rebuilt after preparing") << "rebuilt";
        QTest::newRow("items replaced after preparing") << "replaced";
        QTest::newRow("made in place on another thread") << "in place";
        QTest::newRow("an item rebuilt after making in place") << "in place, rebuilt";
        QTest::newRow("a height changed after making in place") << "in place, height";
        QTest::newRow("positions moved after making in place") << "in place, moved";
        QTest::newRow("positions moved after preparing") << "moved";
    }
    void heldTextMeshesAreThoseMadeAtOnce()
    {
        QFETCH(QString, way);
        TestMaterial material;
        const auto fill = [&material](ObjectText& text) {
            text.setMaterial(&material.material);
            text.setPositions({Point(0, 0, 0), Point(5, 1, 2)});
            TextItem turned = textItem(QStringLiteral("Room 1.2 <Office> & store"), 0.25, 0.7);
            turned.setRotationX(0.3);
            turned.position = 1;
            text.addTextItem(textItem(QStringLiteral("Ab"), 2.0));
            text.addTextItem(turned);
            // A blank has nothing to draw and, like the item without position, gets no mesh. These
            // are the two entries of none expected below.
            text.addTextItem(textItem(QStringLiteral(" "), 1.0));
            TextItem nowhere = textItem(QStringLiteral("x"), 1.0);
            nowhere.position = 9;
            text.addTextItem(nowhere);
        };
        // Writes each item's mesh as one line of text, so that two objects can be compared by
        // content although their mesh ids differ.
        const auto meshes = [](const ObjectText& text) {
            QStringList lines;
            for (const TextItem& item : text.getItems()) {
                const xqtgl::RenderMesh* mesh = meshOf(item.meshId);
                if (!mesh) {
                    lines << QStringLiteral("none");
                    continue;
                }
                QStringList values;
                // Nine significant digits are enough to tell any two floats apart, so equal
                // strings mean equal values.
                for (quint32 i = 0; i < mesh->vertexCount * 3; ++i)
                    values << QString::number(double(mesh->vertices[i]), 'g', 9);
                for (quint32 i = 0; i < mesh->indexCount; ++i)
                    values << QString::number(mesh->indices[i]);
                for (int axis = 0; axis < 3; ++axis) {
                    values << QString::number(double(mesh->centre[axis]), 'g', 9)
                           << QString::number(double(mesh->halfSize[axis]), 'g', 9);
                }
                lines << QStringLiteral("%1 %2 %3 %4 %5: %6")
                             .arg(mesh->primitive)
                             .arg(mesh->vertexCount)
                             .arg(mesh->indexCount)
                             .arg(mesh->baseMaterial)
                             .arg(mesh->flags)
                             .arg(values.join(QLatin1Char(' ')));
            }
            // The items in the order of their meshes in the object's chain.
            const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
            QStringList order;
            // Follows the object's chain from its first mesh to id 0 and notes the index of the
            // item that owns each mesh.
            for (quint32 id = objects.object(text.getRenderObjectId())->firstMesh; id;
                 id = objects.meshRecord(id)->next) {
                for (int i = 0; i < text.getItems().size(); ++i) {
                    if (text.getItems().at(i).meshId == id)
                        order << QString::number(i);
                }
            }
            lines << order.join(QLatin1Char(' '));
            return lines;
        };
        const QVector<Point> moved {Point(1, 2, 3), Point(-4, 1, 0)};
        // What changes after the meshes were prepared or made.
        const auto change = [&way, &moved](ObjectText& text) {
            // The names are matched by their ending, so the second branch covers both the row
            // prepared on a thread and the one made in place.
            if (way.endsWith(QLatin1String("height")))
                text.setItemHeight(1, 3.0);
            else if (way.endsWith(QLatin1String("moved")))
                text.setPositions(moved);
        };
        ObjectText atOnce(nullptr, QStringLiteral("once"), QString());
        fill(atOnce);
        // The reference gets the same change and then has item 1 rebuilt. One expected list serves
        // rows with and without that rebuild, so rebuilding this item must not alter the order of
        // the chain.
        change(atOnce);
        atOnce.rebuildRenderData();
        atOnce.rebuildItemMesh(1);
        const QStringList expected = meshes(atOnce);
        QCOMPARE(expected.count(QStringLiteral("none")), 2);

        ObjectText held(nullptr, QStringLiteral("held"), QString());
        // Held before it is filled; otherwise adding the items would make their meshes at once.
        held.holdRenderData();
        fill(held);
        QVERIFY(held.renderDataHeld());
        for (const TextItem& item : held.getItems())
            QCOMPARE(item.meshId, 0u);
        const bool inPlace = way.startsWith(QLatin1String("in place"));
        // Reserved after the fill, because the number of ids needed depends on the items.
        xqtgl::MeshReservation meshIds
            = xqtgl::RenderObjects::instance().reserveMeshes(held.heldMeshCount(), true);
        if (way != QLatin1String("unprepared")) {
            // Runs on the test's thread before the other one starts. The other thread then does
            // the preparing and is joined before anything else touches the text.
            held.reserveHeldRenderData();
            std::thread([&] {
                if (inPlace)
                    held.prepareHeldRenderData(meshIds, 0);
                else
                    held.prepareHeldRenderData();
            }).join();
        }
        // Ends the reservation in every row, including those that used none of its ids.
        xqtgl::RenderObjects::instance().endReservation(meshIds);
        // A mesh made in place can be looked up while the text is still held.
        if (inPlace)
            QVERIFY(meshOf(held.getItems().at(0).meshId));
        change(held);
        if (way == QLatin1String("rebuilt") || way == QLatin1String("in place, rebuilt")) {
            held.rebuildItemMesh(1);
        } else if (way == QLatin1String("replaced")) {
            // Replaces the items by equal ones read from the map. What was prepared belongs to
            // items that are gone, so the release has to provide meshes for the new ones.
            held.setPositions({Point(0, 0, 0), Point(5, 1, 2)});
            QVERIFY(held.geometryFromVariantMap(atOnce.geometryToVariantMap()));
        }
        held.releaseRenderData();
        QVERIFY(!held.renderDataHeld());
        if (way == QLatin1String("replaced")) {
            // The map form keeps no item without position.
            QCOMPARE(meshes(held).mid(0, 3), expected.mid(0, 3));
        } else {
            // Compares coordinates, indices, boxes, material, flags and the order of the chain in
            // one go.
            QCOMPARE(meshes(held), expected);
        }
        // Released, a text makes its meshes at once again.
        held.rebuildItemMesh(0);
        QVERIFY(meshOf(held.getItems().at(0).meshId));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included in the
// same file, after the class.
VELMAR_TEST(TestObjectElements)
#include "tst_objectelements.moc"
