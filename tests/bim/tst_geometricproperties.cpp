/*
 * Reads computed geometric quantities through the data provider and compares them with values
 * worked out by hand for small bodies. GeometryFixture builds one model that holds the bodies, and
 * its value method is the usual way to read; an invalid QVariant stands for a property the
 * provider does not give. Measured values such as areas are cached, so a shape changed after a
 * read shows its new area only once beginUpdate and endUpdate have been called. The tests
 * therefore build a fresh fixture apiece and do not share measured values.
 */
#include "testbimproject.h"

#include <domainBim/dataprovidergeometry.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/unitcatalog.h>
#include <geometry/box2d.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

namespace {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

// The corners of an axis-aligned box, bottom ring counter-clockwise, then the top ring.
QVector<Point> boxCorners(const Point& low, const Point& high)
{
    // Corner i + 4 lies above corner i: for the unit cube, index 0 is (0, 0, 0), 2 is (1, 1, 0)
    // and 6 is (1, 1, 1). low must hold the smaller coordinate on each axis, or this order no
    // longer holds.
    return {Point(low.x, low.y, low.z), Point(high.x, low.y, low.z), Point(high.x, high.y, low.z),
        Point(low.x, high.y, low.z), Point(low.x, low.y, high.z), Point(high.x, low.y, high.z),
        Point(high.x, high.y, high.z), Point(low.x, high.y, high.z)};
}

// An L-shaped slab 0.25 thick: the plan (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), area 3.
void makeLSlab(Surface& slab)
{
    // Six corners in counter-clockwise order, placed twice: points 0 to 5 at the base and 6 to 11
    // at the top, so corner i has its upper twin at i + 6. The corner (1, 1) is the inward one,
    // and the triangles must not cross the notch beside it.
    const QVector<QPointF> plan {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    QVector<Point> points;
    for (double z : {0.0, 0.25}) {
        for (const QPointF& p : plan)
            points << Point(p.x(), p.y(), z);
    }
    // The top triangles have areas 1, 0.5, 1 and 0.5, together 3. The base uses the same split
    // with the winding reversed, so its normals point down and out of the body.
    QVector<quint32> indices {6, 7, 8, 6, 8, 9, 6, 9, 11, 9, 10, 11, // top
        0, 2, 1, 0, 3, 2, 0, 5, 3, 3, 5, 4}; // base
    for (quint32 i = 0; i < 6; ++i) {
        // The modulo closes the ring: side 5 joins corner 5 to corner 0 with the triangles 5, 0, 6
        // and 5, 6, 11. The plan's outline is 8 long, so the sides add 8 x 0.25 = 2 to the
        // surface.
        const quint32 j = (i + 1) % 6;
        indices << i << j << j + 6 << i << j + 6 << i + 6;
    }
    slab.setTriangles(points, indices, {}, 1e-9);
    slab.computeFaces(15);
}

// A box with its own edges as the stored oriented box.
geometry3D::OBB orientedBox(const Point& origin, const Point& e0, const Point& e1, const Point& e2)
{
    // The axes are edge vectors with their full lengths, not unit vectors. Their order matters:
    // exchanging two of them makes the box left-handed, and then it has no volume.
    geometry3D::OBB box;
    box.setOrigin(origin.x, origin.y, origin.z);
    box.setAxis(0, e0);
    box.setAxis(1, e1);
    box.setAxis(2, e2);
    return box;
}

// One geometry model: a unit cube, an L-shaped slab, a wall of 4 x 0.2 x 2.5 with a door
// opening of 1 x 0.2 x 2 (a child of the wall), a flat square, a lines object, an unresolved
// proxy and two nested composite containers around a second cube.
class GeometryFixture
{
public:
    GeometryFixture()
    {
        project.deletesDocuments = true;
        model = project.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        top = model->getContainers().first();
        cube = add(new Surface(top, QStringLiteral("cube"), QStringLiteral("Cube")));
        cube->setBox(boxCorners(Point(0, 0, 0), Point(1, 1, 1)));
        slab = add(new Surface(top, QStringLiteral("slab"), QStringLiteral("Slab")));
        makeLSlab(*slab);
        wall = add(new Surface(top, QStringLiteral("wall"), QStringLiteral("Wall")));
        wall->setBox(boxCorners(Point(0, 0, 0), Point(4, 0.2, 2.5)));
        // The door is a child of the wall and is flagged as an opening, yet both are complete
        // boxes of their own: the expected volumes are 2 for the wall, with no deduction, and 0.4
        // for the door.
        opening = add(new Surface(wall, QStringLiteral("door"), QStringLiteral("Door")));
        opening->setBox(boxCorners(Point(1, 0, 0), Point(2, 0.2, 2)));
        opening->setOpening(true);
        square = add(new Surface(top, QStringLiteral("square"), QStringLiteral("Square")));
        square->setTriangles({Point(0, 0, 0), Point(2, 0, 0), Point(2, 2, 0), Point(0, 2, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-9);
        lines = add(new domainGeometry3D::ObjectLines(top, QStringLiteral("lines"), QString()));
        // The first line runs from (0, 0) to (3, 4) and is 5 long, the second rises by 1; together
        // 6.
        lines->setLines({Point(0, 0, 0), Point(3, 4, 0), Point(3, 4, 1)}, {0, 1, 1, 2}, 1e-9);
        proxy = add(new domainGeometry3D::GeometricProxy(top, QStringLiteral("proxy"), QString()));
        proxy->setReferencedId(QStringLiteral("elsewhere"));
        // part lies two levels down, in inner within outer, and second one level down. Sums over
        // outer thus show whether nested containers are followed, and identifiers whether the
        // outermost composite is found.
        outer = add(new GeometricContainer(top, QStringLiteral("outer"), QStringLiteral("Outer")));
        outer->setComposite(true);
        inner
            = add(new GeometricContainer(outer, QStringLiteral("inner"), QStringLiteral("Inner")));
        inner->setComposite(true);
        part = add(new Surface(inner, QStringLiteral("part"), QStringLiteral("Part")));
        part->setBox(boxCorners(Point(5, 0, 0), Point(6, 1, 1)));
        second = add(new Surface(outer, QStringLiteral("second"), QStringLiteral("Second")));
        second->setBox(boxCorners(Point(5, 0, 2), Point(7, 1, 3)));
    }
    // The body runs before the members are destroyed, so the document model is cleared while the
    // project still exists.
    ~GeometryFixture() { project.getDocumentModel()->clear(); }

    // An object must be both in the repository, where imported properties are stored by its
    // identifier, and in nodes, where the data rows find it. Identifiers have to be unique, as a
    // second insert into nodes would replace the first entry.
    template <class T> T* add(T* object)
    {
        model->getRepository()->addObject(object);
        nodes.insert(object->getID(), object);
        return object;
    }

    model::IContainerObject* node(const QString& id) const
    {
        // top was made by createModel and not by add, so it is missing from nodes. An unknown
        // identifier gives null.
        return id == QLatin1String("top") ? top : nodes.value(id);
    }

    domainBim::DataProviderGeometry& provider()
    {
        return *project.getDomainGeometry()->getDataProvider();
    }

    QVariant value(model::IContainerObject* node, const QString& name,
        int dataType = model::DataTypeDouble, bool* inherited = nullptr)
    {
        // A null property becomes an invalid QVariant, so a caller can tell an absent value from a
        // real 0: the open square has a volume of 0, the composite container has none.
        const model::IProperty* property
            = provider().getProperty(node, name, dataType, true, inherited);
        return property ? property->getValue() : QVariant();
    }

    bimTestSupport::TestBimProject project;
    domainGeometry3D::Model* model = nullptr;
    GeometricContainer* top = nullptr;
    Surface* cube = nullptr;
    Surface* slab = nullptr;
    Surface* wall = nullptr;
    Surface* opening = nullptr;
    Surface* square = nullptr;
    domainGeometry3D::ObjectLines* lines = nullptr;
    domainGeometry3D::GeometricProxy* proxy = nullptr;
    GeometricContainer* outer = nullptr;
    GeometricContainer* inner = nullptr;
    Surface* part = nullptr;
    Surface* second = nullptr;
    QHash<QString, model::IContainerObject*> nodes;
};

bool closeTo(double actual, double expected)
{
    // The tolerance is relative for expected values above 1 and absolute below: 22.6 allows
    // 2.26e-8, while 0 and 0.25 allow 1e-9. A NaN fails, as its comparison is false.
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

} // namespace

class TestGeometricProperties : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void quantitiesOfSolids_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("expected");
        // The numbers follow from the dimensions: the slab has 3 x 0.25 = 0.75 of volume and 3 + 3
        // + 2 = 8 of surface. The rows for outer add a unit cube and a box of 2 x 1 x 1, thus 6 +
        // 10 of surface and 4 + 6 of sides. Its bounding box spans x from 5 to 7, which gives 2.
        const QList<std::tuple<const char*, const char*, double>> rows {{"cube", "zrVolume", 1.0},
            {"cube", "zrVolumeUnchecked", 1.0}, {"cube", "zrSurfaceArea", 6.0},
            {"cube", "zrTopArea", 1.0}, {"cube", "zrBaseArea", 1.0}, {"cube", "zrLateralArea", 4.0},
            {"cube", "zrLateralArea2", 2.0}, {"cube", "zrTopAreaContact", 1.0},
            {"cube", "zrBaseAreaContact", 1.0}, {"cube", "zrSurfacePartAreaMax", 1.0},
            {"cube", "zrCOGx", 0.5}, {"cube", "zrCOGz", 0.5}, {"cube", "zrBBoxDX", 1.0},
            {"slab", "zrVolume", 0.75}, {"slab", "zrSurfaceArea", 8.0}, {"slab", "zrTopArea", 3.0},
            {"slab", "zrBaseArea", 3.0}, {"slab", "zrLateralArea", 2.0},
            {"slab", "zrTopAreaPartMax", 3.0}, {"slab", "zrBBoxMaxY", 2.0},
            {"slab", "zrBBoxDZ", 0.25}, {"wall", "zrVolume", 2.0},
            {"wall", "zrSurfaceArea", 2 * (0.8 + 10 + 0.5)}, {"wall", "zrBBoxMaxX", 4.0},
            {"door", "zrVolume", 0.4},
            // Open meshes: the boundary length, no volume of their own.
            {"square", "zrCircumference", 8.0}, {"square", "zrTopArea", 4.0},
            {"square", "zrBaseArea", 0.0}, {"square", "zrVolume", 0.0},
            {"lines", "zrLinesLength", 6.0},
            // Composite containers sum every surface below, the nested ones included.
            {"outer", "zrSurfaceArea", 6.0 + 10.0}, {"outer", "zrTopArea", 1.0 + 2.0},
            {"outer", "zrLateralArea", 4.0 + 6.0}, {"outer", "zrTopAreaPartMin", 1.0},
            {"outer", "zrBBoxMinZ", 0.0}, {"outer", "zrBBoxDX", 2.0}};
        for (const auto& row : rows) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(std::get<0>(row), std::get<1>(row))))
                << QString::fromLatin1(std::get<0>(row)) << QString::fromLatin1(std::get<1>(row))
                << std::get<2>(row);
        }
    }

    void quantitiesOfSolids()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(double, expected);
        GeometryFixture fixture;
        model::IContainerObject* node = fixture.node(object);
        QVERIFY(node);
        const QVariant value = fixture.value(node, name);
        QVERIFY2(value.isValid(), qPrintable(name));
        QVERIFY2(closeTo(value.toDouble(), expected),
            qPrintable(QStringLiteral("%1 instead of %2").arg(value.toDouble()).arg(expected)));
        // A second read comes from the cache and gives the same value.
        QCOMPARE(fixture.value(node, name).toDouble(), value.toDouble());
    }

    // These reads must give no value at all, not 0. The cube is closed and has no boundary, nor a
    // stored oriented box; outer is composite but gets no volume; top is a plain container and
    // sums no areas, though outer does.
    void absentOrHandedOn_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::newRow("circumference of a solid") << "cube"
                                                  << "zrCircumference";
        QTest::newRow("volume of a container") << "outer"
                                               << "zrVolume";
        QTest::newRow("area of a plain container") << "top"
                                                   << "zrSurfaceArea";
        QTest::newRow("oriented box not computed") << "cube"
                                                   << "zrOOBBVolume";
        QTest::newRow("box face areas without box") << "cube"
                                                    << "zrSurfaceAreaOOBB_LH_Max";
        QTest::newRow("contact areas of a plain container") << "top"
                                                            << "zrSurfaceContactAreaOOBB_LH_Max";
        QTest::newRow("lines length of a surface") << "cube"
                                                   << "zrLinesLength";
    }

    void absentOrHandedOn()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        GeometryFixture fixture;
        model::IContainerObject* node = fixture.node(object);
        QVERIFY(node);
        QVERIFY(!fixture.value(node, name).isValid());
    }

    void volumeIntervalAndImportedVolume()
    {
        GeometryFixture fixture;
        const QLocale locale;
        // The numbers are written in the default locale, so the expected text follows it, for
        // example (0.0/5.0) or, with a decimal comma, (0,0/5,0).
        const auto interval = [&](double low, double high) {
            return QStringLiteral("(%1/%2)").arg(
                locale.toString(low, 'f', 1), locale.toString(high, 'f', 1));
        };
        QCOMPARE(fixture.value(fixture.cube, "zrVolumeInterval", model::DataTypeString).toString(),
            interval(0, 5));
        QCOMPARE(
            fixture.value(fixture.square, "zrVolumeInterval", model::DataTypeString).toString(),
            QStringLiteral("not closed"));
        // 12 m3 lie between 10 and 15; turned inside out, -12 truncates to -2 fives.
        Surface big(nullptr, QStringLiteral("big"), QString());
        big.setBox(boxCorners(Point(0, 0, 0), Point(2, 2, 3)));
        QCOMPARE(fixture.value(&big, "zrVolumeInterval", model::DataTypeString).toString(),
            interval(10, 15));
        // Turning the triangles round does not reach the cached text. The empty pair of
        // beginUpdate and endUpdate drops it; without the pair the next read would still give the
        // interval from 10 to 15.
        big.invertOrientation();
        fixture.provider().beginUpdate();
        fixture.provider().endUpdate();
        QCOMPARE(fixture.value(&big, "zrVolumeInterval", model::DataTypeString).toString(),
            interval(-10, -5));
        QVERIFY(closeTo(fixture.value(&big, "zrVolumeUnchecked").toDouble(), -12.0));

        // Without an imported volume the open square's volume is 0 and not kept; an imported
        // one counts from then on, in its unit's scale.
        QCOMPARE(fixture.value(fixture.square, "zrVolume"), QVariant(0.0));
        model::PropertyType volume(model::DataTypeDouble, QStringLiteral("Volumen"), 1,
            basic::UnitCatalog::findUnit(QStringLiteral("m3")), false, false);
        fixture.model->getRepository()->setProperty(
            fixture.square->getID(), volume.createProperty(2.0));
        QVERIFY(closeTo(fixture.value(fixture.square, "zrVolume").toDouble(), 2.0));
    }

    void orientedBoxes()
    {
        GeometryFixture fixture;
        QCOMPARE(fixture.value(fixture.slab, "zrHasOOBB", model::DataTypeBoolean), QVariant(false));
        fixture.slab->setOBB(
            orientedBox(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0), Point(0, 0, 0.25)));
        QCOMPARE(fixture.value(fixture.slab, "zrHasOOBB", model::DataTypeBoolean), QVariant(true));
        // The box measures 2 x 2 x 0.25, so its volume is 1 although the slab fills 0.75 of it.
        // Sorted, the lengths are 0.25, 2, 2 and the face areas 0.5, 0.5, 4, which gives the
        // middle values. The LW surface rows measure the slab's own area along that side of the
        // box, and so give 3 and not 4.
        const QList<QPair<const char*, double>> expected {{"zrOOBBVolume", 1.0},
            {"zrOOBBHeight", 0.25}, {"zrOOBBLength", 2.0}, {"zrOOBBWidth", 2.0},
            {"zrOOBBArea-HW", 0.5}, {"zrOOBBArea-LW", 4.0}, {"zrOOBBMinLength", 0.25},
            {"zrOOBBMidLength", 2.0}, {"zrOOBBMaxArea", 4.0}, {"zrOOBBMinArea", 0.5},
            {"zrOOBBMidArea", 0.5}, {"zrSurfaceAreaOOBB_LW_Max", 3.0},
            {"zrSurfaceAreaOOBB_LW_Min", 3.0}, {"zrSurfacePartArea_OOBB_LW_Max", 3.0},
            {"zrSurfaceContactAreaOOBB_LW_Max", 3.0}, {"zrSurfaceContactAreaOOBB_LW_Min", 3.0}};
        for (const auto& row : expected) {
            const QVariant value = fixture.value(fixture.slab, row.first);
            QVERIFY2(value.isValid(), row.first);
            QVERIFY2(closeTo(value.toDouble(), row.second), row.first);
        }
        // A left-handed box has no volume.
        fixture.cube->setOBB(
            orientedBox(Point(0, 0, 0), Point(0, 1, 0), Point(1, 0, 0), Point(0, 0, 1)));
        QVERIFY(!fixture.value(fixture.cube, "zrOOBBVolume").isValid());
        // The handedness matters to the volume, not to the contact area, which is still 1 for the
        // cube.
        QVERIFY(closeTo(
            fixture.value(fixture.cube, "zrSurfaceContactAreaOOBB_LH_Max").toDouble(), 1.0));

        // The composite measures every surface below against its own box.
        fixture.outer->setOBB(
            orientedBox(Point(5, 0, 0), Point(2, 0, 0), Point(0, 1, 0), Point(0, 0, 3)));
        // The LW faces are horizontal. part offers 1 x 1 there and second 2 x 1, so the maximum is
        // 2 and the minimum 1.
        QVERIFY(closeTo(
            fixture.value(fixture.outer, "zrSurfaceContactAreaOOBB_LW_Max").toDouble(), 2.0));
        QVERIFY(closeTo(
            fixture.value(fixture.outer, "zrSurfaceContactAreaOOBB_LW_Min").toDouble(), 1.0));

        geometry2D::OBB plan;
        plan.setAxis(0, 2, 0);
        plan.setAxis(1, 0, 1);
        fixture.wall->setOBB2D(plan);
        QCOMPARE(
            fixture.value(fixture.wall, "zrHasOOBBxy", model::DataTypeBoolean), QVariant(true));
        QVERIFY(closeTo(fixture.value(fixture.wall, "zrOOBBxyArea").toDouble(), 2.0));
        QVERIFY(closeTo(fixture.value(fixture.wall, "zrOOBBxyWidth").toDouble(), 1.0));
    }

    void identityAndStructure()
    {
        GeometryFixture fixture;
        // The flag tells whether the value comes from a container above. It is still true from the
        // first read when outer is asked, so the later check also shows that the provider writes
        // false and does not leave it untouched.
        bool inherited = false;
        // part sits in inner, itself a composite, but the outermost composite counts.
        QCOMPARE(fixture.value(fixture.part, "zrCompositeID", model::DataTypeID, &inherited),
            QVariant(QStringLiteral("outer")));
        QVERIFY(inherited);
        QCOMPARE(fixture.value(fixture.outer, "zrCompositeID", model::DataTypeID, &inherited),
            QVariant(QStringLiteral("outer")));
        QVERIFY(!inherited);
        QVERIFY(!fixture.value(fixture.cube, "zrCompositeID", model::DataTypeID).isValid());
        // Index texts follow the order of first requests and stay.
        QCOMPARE(fixture.value(fixture.inner, "zrCompositeIndex", model::DataTypeString),
            QVariant(QStringLiteral("Element-0")));
        // The order of these reads decides the numbers. inner asks first and gets 0 for its
        // outermost composite, the loose composite gets 1, and second shares 0 with inner as both
        // belong to outer.
        GeometricContainer composite(nullptr, QStringLiteral("other"), QString());
        composite.setComposite(true);
        QCOMPARE(fixture.value(&composite, "zrCompositeIndex", model::DataTypeString),
            QVariant(QStringLiteral("Element-1")));
        QCOMPARE(fixture.value(fixture.second, "zrCompositeIndex", model::DataTypeString),
            QVariant(QStringLiteral("Element-0")));

        const int boolean = model::DataTypeBoolean;
        QCOMPARE(fixture.value(fixture.part, "zrIsPartOfComposite", boolean), QVariant(true));
        QCOMPARE(fixture.value(fixture.outer, "zrIsPartOfComposite", boolean), QVariant(false));
        QCOMPARE(fixture.value(fixture.inner, "zrIsComposite", boolean), QVariant(true));
        QCOMPARE(fixture.value(fixture.top, "zrIsContainer", boolean), QVariant(true));
        QCOMPARE(fixture.value(fixture.proxy, "zrIsProxy", boolean), QVariant(true));
        QCOMPARE(fixture.value(fixture.opening, "zrIsOpening", boolean), QVariant(true));
        QCOMPARE(fixture.value(fixture.opening, "zrIsPart", boolean), QVariant(false));
        QCOMPARE(fixture.value(fixture.cube, "zrHasCurvedSurfacePart", boolean), QVariant(false));
        // The opening names the surface it belongs to, so the reference runs from door to wall and
        // not back.
        QCOMPARE(fixture.value(fixture.opening, "zrNegRefID", model::DataTypeIDREF),
            QVariant(QStringLiteral("wall")));
        QVERIFY(!fixture.value(fixture.wall, "zrNegRefID", model::DataTypeIDREF).isValid());
        // The proxy hands out the identifier it was given even though no object in the fixture has
        // it.
        QCOMPARE(fixture.value(fixture.proxy, "zrRefID", model::DataTypeIDREF),
            QVariant(QStringLiteral("elsewhere")));
        QVERIFY(!fixture.value(fixture.cube, "zrRefID", model::DataTypeIDREF).isValid());
    }

    void counts()
    {
        GeometryFixture fixture;
        const int count = model::DataTypeLong;
        // A box has two triangles on each of its 6 faces and shares its 8 corners. The lines
        // object gives a count of 0 triangles, which differs from the missing value of the
        // container.
        QCOMPARE(fixture.value(fixture.cube, "zrCountTriangles", count).toLongLong(), 12);
        QCOMPARE(fixture.value(fixture.cube, "zrCountVertices", count).toLongLong(), 8);
        QCOMPARE(fixture.value(fixture.lines, "zrCountTriangles", count).toLongLong(), 0);
        QCOMPARE(fixture.value(fixture.lines, "zrCountLines", count).toLongLong(), 2);
        QVERIFY(!fixture.value(fixture.outer, "zrCountTriangles", count).isValid());
        // With a reference the container answers for the object it stands for: the slab's 4 + 4 +
        // 12 = 20 triangles.
        fixture.outer->setReference(fixture.slab);
        QCOMPARE(fixture.value(fixture.outer, "zrCountTriangles", count).toLongLong(), 20);
        fixture.outer->setReference(nullptr);
        // An element without vertices has no box.
        Surface empty(nullptr, QStringLiteral("empty"), QString());
        QVERIFY(!fixture.value(&empty, "zrBBoxDX").isValid());
    }

    // Every geometric key is read together; each value is the one a single read gives, for
    // each kind of object, an unresolved proxy and a node without an object among them.
    void preparedReadsGiveTheValuesOfSingleReads()
    {
        GeometryFixture fixture;
        QList<model::PropertyTypeKey> keys = domainBim::DataProviderGeometry::geometricKeys();
        // Two keys that must be refused go to the end, so that cutting the list of handles back
        // keeps handle i matched to key i.
        keys << model::PropertyTypeKey(QStringLiteral("zrName"), model::DataTypeString)
             << model::PropertyTypeKey(QStringLiteral("zrVolume"), model::DataTypeString);
        QVector<int> handles;
        fixture.provider().prepareValueReads(keys, handles);
        // The name is no geometric key, and the volume is one of another datatype.
        QCOMPARE(handles.mid(keys.size() - 2), QVector<int>({-1, -1}));
        handles.resize(keys.size() - 2);
        QVERIFY(std::all_of(handles.cbegin(), handles.cend(), [](int h) { return h >= 0; }));
        // A hash has no fixed order; sorting makes the node number in a failure message
        // repeatable. Numbers 0 and 1 are top and the null node, and the sorted identifiers start
        // at 2.
        QStringList ids = fixture.nodes.keys();
        ids.sort();
        QList<model::IContainerObject*> nodes {fixture.top, nullptr};
        for (const QString& id : qAsConst(ids))
            nodes << fixture.node(id);
        fixture.outer->setReference(fixture.slab);
        for (model::IContainerObject* node : qAsConst(nodes)) {
            QVector<QVariant> values(handles.size());
            fixture.provider().readPreparedValues(
                node, handles.constData(), handles.size(), values.data());
            for (int i = 0; i < handles.size(); ++i) {
                const model::IProperty* single = fixture.provider().getProperty(
                    node, keys.at(i).getName(), keys.at(i).getDataType(), false, nullptr);
                const QVariant expected = single ? single->getValue() : QVariant();
                // QVariant can compare equal across types, such as an integer 1 and a double 1.0,
                // so the type is checked as well. Two invalid values count as a match.
                QVERIFY2(values.at(i) == expected && values.at(i).userType() == expected.userType(),
                    qPrintable(QStringLiteral("%1 of %2: %3 against %4")
                                   .arg(keys.at(i).toString(), QString::number(nodes.indexOf(node)),
                                       values.at(i).toString(), expected.toString())));
            }
        }
        fixture.outer->setReference(nullptr);
    }

    void valuesAreCachedUntilTheUpdateEnds()
    {
        GeometryFixture fixture;
        QVERIFY(closeTo(fixture.value(fixture.cube, "zrSurfaceArea").toDouble(), 6.0));
        fixture.cube->setBox(boxCorners(Point(0, 0, 0), Point(2, 1, 1)));
        // The box is now 2 x 1 x 1 with a surface of 10, but the cached 6 is still given.
        QVERIFY(closeTo(fixture.value(fixture.cube, "zrSurfaceArea").toDouble(), 6.0));
        fixture.provider().beginUpdate();
        fixture.provider().endUpdate();
        QVERIFY(closeTo(fixture.value(fixture.cube, "zrSurfaceArea").toDouble(), 10.0));
    }

    // A surface made where a deleted one lay gets its own values, not the deleted one's.
    void newSurfaceAtAFreedAddressGetsItsOwnValues()
    {
        GeometryFixture fixture;
        // A buffer of the right size and alignment puts both surfaces at the same address, which
        // the heap would not guarantee. Objects built in place are not destroyed with the buffer,
        // so the destructors are called by hand, the first one before its place is used again.
        alignas(Surface) unsigned char storage[sizeof(Surface)];
        auto* first = new (storage) Surface(nullptr, QStringLiteral("first"), QString());
        first->setBox(boxCorners(Point(0, 0, 0), Point(1, 1, 1)));
        QVERIFY(closeTo(fixture.value(first, "zrSurfaceArea").toDouble(), 6.0));
        QVERIFY(closeTo(fixture.value(first, "zrVolumeUnchecked").toDouble(), 1.0));
        first->~Surface();
        // A cache looked up by address alone would answer 6 and 1 here, the values of the first
        // surface. No update is run between the two, so the provider has to tell them apart by
        // itself.
        auto* second = new (storage) Surface(nullptr, QStringLiteral("second"), QString());
        second->setBox(boxCorners(Point(0, 0, 0), Point(2, 1, 1)));
        QVERIFY(closeTo(fixture.value(second, "zrSurfaceArea").toDouble(), 10.0));
        QVERIFY(closeTo(fixture.value(second, "zrVolumeUnchecked").toDouble(), 2.0));
        second->~Surface();
    }
};

VELMAR_TEST(TestGeometricProperties)

#include "tst_geometricproperties.moc"
