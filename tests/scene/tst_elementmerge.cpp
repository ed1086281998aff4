/*
 * Checks how several surfaces are merged into one and how touching surfaces are detected and
 * turned into a contact surface. The inputs are boxes and flat squares placed so that counts,
 * areas and contact classes can be worked out by hand. Sources stay owned by the tests through
 * smart pointers, while lists carry plain pointers to them. Surfaces that the merge or contact
 * functions create are taken over by the test, which has to release them.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/elementmerge.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::Material;
using domainGeometry3D::Surface;
using geometry3D::Point;
using meshFixtures::cubeAt;

namespace {

// A square of two triangles facing up, edge length size.
std::unique_ptr<Surface> square(double size, const QString& name)
{
    auto surface = std::make_unique<Surface>(nullptr, name, name);
    // Both triangles run counter-clockwise seen from above, so their normals point to +z. They
    // share the diagonal 0-2 and cover an area of size * size.
    surface->setTriangles(
        {Point(0, 0, 0), Point(size, 0, 0), Point(size, size, 0), Point(0, size, 0)},
        {0, 1, 2, 0, 2, 3}, {}, 1e-5);
    return surface;
}

} // namespace

class TestElementMerge : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void mergeNeedsTwoUsableSurfaces()
    {
        const auto closed = cubeAt(0, 0, 0);
        const auto alsoClosed = cubeAt(2, 0, 0);
        const auto open = square(1, QStringLiteral("open"));
        // The list starts with an entry on purpose: a merge that fails must also empty it, so a
        // caller never takes old entries for merged surfaces. Only the pointer is forgotten; the
        // square still belongs to its smart pointer.
        QList<Surface*> merged {open.get()};
        QVERIFY(!domainGeometry3D::mergeElements(
            nullptr, QString(), {closed.get()}, merged, false, false, 1e-5));
        QVERIFY(merged.isEmpty());
        merged = {open.get()};
        // With the fifth argument true, one open square among two closed cubes is enough to get no
        // result. With false, as in the tests further down, open squares merge.
        QVERIFY(!domainGeometry3D::mergeElements(nullptr, QString(),
            {closed.get(), alsoClosed.get(), open.get()}, merged, true, false, 1e-5));
        QVERIFY(merged.isEmpty());
    }

    // A name shared by all sources carries over to the result; otherwise the name gives the number
    // of sources in brackets.
    void mergeJoinsTrianglesAndNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("name");
        QTest::newRow("one common name") << QStringList {"Wall", "Wall"} << QStringLiteral("Wall");
        QTest::newRow("different names")
            << QStringList {"A", "B", "C"} << QStringLiteral("Merged (3)");
    }
    void mergeJoinsTrianglesAndNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, name);
        // The vector owns the cubes and the list next to it only points to them, so the vector has
        // to live as long as the merged lists are used.
        std::vector<std::unique_ptr<Surface>> cubes;
        QList<Surface*> surfaces;
        for (int i = 0; i < names.size(); ++i) {
            // Cubes in a row, each sharing a face with the next.
            cubes.push_back(cubeAt(i, 0, 0, 1.0, names.at(i)));
            surfaces.append(cubes.back().get());
        }
        // Declared before the result, so it is destroyed after it and the result's parent pointer
        // stays valid throughout.
        model::IContainer parent;
        QList<Surface*> merged;
        std::unique_ptr<Surface> result(domainGeometry3D::mergeElements(
            &parent, QStringLiteral("m"), surfaces, merged, false, false, 1e-5));
        QVERIFY(result);
        QCOMPARE(result->getName(), name);
        QCOMPARE(result->getID(), QStringLiteral("m"));
        QCOMPARE(result->getParent(), &parent);
        QCOMPARE(merged, surfaces);
        // Twelve triangles per cube all survive, including both copies of each shared face: three
        // cubes give 36. Merging joins vertices but removes no inner walls.
        QCOMPARE(result->getTriangleCount(), 12 * names.size());
        // The shared faces' corners became one vertex each.
        QCOMPARE(result->getVertexCount(), 4 * (names.size() + 1));
        // The sources must come out unchanged; the merge copies their triangles instead of moving
        // them.
        for (Surface* source : qAsConst(surfaces))
            QCOMPARE(source->getTriangleCount(), 12);
        // The parent has to let go of the result before the smart pointer deletes it, otherwise it
        // would keep a pointer to a dead child.
        parent.removeChild(result.get());
    }

    void mergeGivesNewIdentifierWhenNoneGiven()
    {
        const auto a = square(1, QStringLiteral("a"));
        const auto b = square(2, QStringLiteral("b"));
        QList<Surface*> merged;
        // An empty identifier asks for a generated one. Neither square has a material, so the
        // result must have none either.
        std::unique_ptr<Surface> result(domainGeometry3D::mergeElements(
            nullptr, QString(), {a.get(), b.get()}, merged, false, false, 1e-5));
        QVERIFY(result);
        QVERIFY(!result->getID().isEmpty());
        QVERIFY(!result->getMaterial());
    }

    // The large square covers 9 and the small one 1. Area decides among candidates, but the wish
    // for a transparent material comes first: in the second row the small glass square wins
    // against nine times its area.
    void mergeTakesDominantMaterial_data()
    {
        QTest::addColumn<bool>("largeIsGlass");
        QTest::addColumn<bool>("smallIsGlass");
        QTest::addColumn<bool>("preferTransparent");
        QTest::addColumn<bool>("expectLarge");
        QTest::newRow("opaque wins") << false << true << false << true;
        QTest::newRow("glass preferred") << false << true << true << false;
        QTest::newRow("glass only: larger area") << true << true << false << true;
    }
    void mergeTakesDominantMaterial()
    {
        QFETCH(bool, largeIsGlass);
        QFETCH(bool, smallIsGlass);
        QFETCH(bool, preferTransparent);
        QFETCH(bool, expectLarge);
        // The surfaces hold plain pointers to these materials. Being declared first, the materials
        // are destroyed last.
        Material largeMaterial(nullptr, QStringLiteral("l"), QStringLiteral("large"));
        Material smallMaterial(nullptr, QStringLiteral("s"), QStringLiteral("small"));
        largeMaterial.setTransparency(largeIsGlass ? 0.6f : 0.0f);
        smallMaterial.setTransparency(smallIsGlass ? 0.6f : 0.0f);
        const auto small = square(1, QStringLiteral("small"));
        const auto large = square(3, QStringLiteral("large"));
        small->setMaterial(&smallMaterial);
        large->setMaterial(&largeMaterial);
        QList<Surface*> merged;
        // The small square is passed first, so a result with the large material cannot come from
        // simply taking the first source.
        std::unique_ptr<Surface> result(domainGeometry3D::mergeElements(nullptr, QString(),
            {small.get(), large.get()}, merged, false, preferTransparent, 1e-5));
        QVERIFY(result);
        QCOMPARE(result->getMaterial(), expectLarge ? &largeMaterial : &smallMaterial);
    }

    // The mask is a set of bits choosing which contact classes to look for: 1 is the first
    // surface's top, 2 its bottom, and 7 switches on all three bits. The result is the class
    // found, or 0 for none.
    void contactOfStackedBoxes_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("mask");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<int>("found");
        QTest::newRow("lower's top") << 0.0 << 1 << 1e-5 << 1;
        QTest::newRow("lower's bottom") << 0.0 << 2 << 1e-5 << 0;
        QTest::newRow("all classes") << 0.0 << 7 << 1e-5 << 1;
        QTest::newRow("no classes") << 0.0 << 0 << 1e-5 << 0;
        // The tolerance bridges real gaps: 0.002 passes at 0.003 and fails at 0.001, with the
        // boxes unchanged.
        QTest::newRow("2 mm apart, tolerance 3 mm") << 0.002 << 1 << 0.003 << 1;
        QTest::newRow("2 mm apart, tolerance 1 mm") << 0.002 << 1 << 0.001 << 0;
    }
    void contactOfStackedBoxes()
    {
        QFETCH(double, gap);
        QFETCH(int, mask);
        QFETCH(double, tolerance);
        QFETCH(int, found);
        const auto lower = cubeAt(0, 0, 0);
        const auto upper = cubeAt(0, 0, 1 + gap);
        // Both values of the third argument have to agree here, since the two boxes meet in a
        // single class.
        QCOMPARE(lower->hasContact(upper.get(), mask, false, tolerance, 10, true), found);
        QCOMPARE(lower->hasContact(upper.get(), mask, true, tolerance, 10, true), found);
    }

    void contactChecksAllClasses()
    {
        // A slab lying on the lower cube and standing against its side.
        const auto lower = cubeAt(0, 0, 0);
        Surface slab(nullptr, QStringLiteral("slab"), QString());
        meshFixtures::makeBox(slab, Point(-1, 0, 0), Point(0, 1, 2));
        // The slab spans x from -1 to 0 and the cube x from 0 to 1, so they meet in the plane x =
        // 0. That side contact is reported as 4, a bit that mask 7 contains and mask 1 does not,
        // hence 0 in the second call.
        QCOMPARE(lower->hasContact(&slab, 7, true, 1e-5, 10, true), 4);
        QCOMPARE(lower->hasContact(&slab, 1, true, 1e-5, 10, true), 0);
    }

    void contactObjectCoversSharedArea()
    {
        const auto lower = cubeAt(0, 0, 0, 1.0, QStringLiteral("Lower"));
        // The upper box starts at x = 0.5 and the lower one ends at x = 1. Over the full depth of
        // 1 in y they share 0.5 * 1 = 0.5 at the height z = 1.
        const auto upper
            = meshFixtures::box(Point(0.5, 0, 1), Point(2, 1, 2), QStringLiteral("Upper"));
        QList<Surface*> result;
        domainGeometry3D::createContactObject(lower.get(), upper.get(), result, 1, 1e-5, 10, true);
        QCOMPARE(result.size(), 1);
        // The contact surface comes without a parent, so nobody else would delete it; the test
        // takes ownership from the list.
        std::unique_ptr<Surface> contact(result.first());
        QCOMPARE(contact->getName(), QStringLiteral("Contact [Lower]-[Upper]"));
        QVERIFY(!contact->getParent());
        QVERIFY(qAbs(contact->computeArea() - 0.5) < 1e-9);
        QCOMPARE(contact->getFaceCount(), 1);
        // The shared rectangle has four sides, but its triangles may add inner edges, so only the
        // lower bound is fixed.
        QVERIFY(contact->getEdgeCount() >= 4);
    }

    void contactObjectOfDistantBoxes()
    {
        const auto a = cubeAt(0, 0, 0);
        const auto b = cubeAt(5, 0, 0);
        Surface marker(nullptr, QStringLiteral("m"), QString());
        // The marker tells an untouched list from an emptied one. It lives on the stack, so
        // clearing the list must not delete what it points to.
        QList<Surface*> result {&marker};
        // Mask 0 asks for no class at all and returns with the list as it was. Mask 7 does search,
        // finds nothing between boxes 4 m apart and leaves the list empty.
        domainGeometry3D::createContactObject(a.get(), b.get(), result, 0, 1e-5, 10, true);
        QCOMPARE(result.size(), 1);
        domainGeometry3D::createContactObject(a.get(), b.get(), result, 7, 1e-5, 10, true);
        QVERIFY(result.isEmpty());
    }
};

VELMAR_TEST(TestElementMerge)
#include "tst_elementmerge.moc"
