/*
 * Checks the vertex, material, bounding volume and parent-child behaviour that a geometric element
 * has before any concrete shape adds its own. A minimal point set is the element under test, and
 * free functions with the callback signatures write what they receive into string lists, so the
 * order of notifications can be compared as text. Most tests build a fresh element, change it
 * through its setters and read the result back. Several pin down that cached volumes are separate
 * state: new vertices do not refresh a box, while a transformation moves the cached boxes along.
 */
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/material.h>

#include <geometry/matrix.h>
#include <geometry/str.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::GeometricElement;
using domainGeometry3D::Material;
using geometry3D::Point;

// QFETCH and addColumn carry test values in a QVariant, so Point must be a registered meta type
// before the permuteAxes table can hold it.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// The smallest concrete element: a point set that logs its material notifications.
class PointSet : public GeometricElement
{
public:
    // IContainerObject is a virtual base, so the most derived class has to construct it itself; an
    // initializer for it further down the hierarchy is ignored here. The id doubles as the name.
    explicit PointSet(model::IContainer* parent = nullptr, const QString& id = QStringLiteral("e"))
        : model::IContainerObject(parent, true)
        , GeometricElement(parent, id, id)
    {
    }

    // Replaces the whole vertex array. Nothing here refreshes the bounding volumes, so a box
    // cached earlier stays as it was until computeBoundingBox() is called.
    void setPoints(const QVector<Point>& points)
    {
        // The element takes over a plain array through the unique_ptr, so the points are copied
        // out of the shared QVector first. An empty list still gives a non-null array of length
        // zero, and it is the count passed along that says there are no vertices.
        std::unique_ptr<Point[]> array(new Point[points.size()]);
        std::copy(points.cbegin(), points.cend(), array.get());
        setVertices(std::move(array), points.size());
    }
    // Gives the tests a public way to call the notification.
    void announceGeometry() { notifyGeometryChanged(); }

    void rebuildRenderData() override { }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    QVariantMap geometryToVariantMap() const override { return QVariantMap(); }
    // Writes "hook:" and the material's name, or "hook:-" for null, which keeps hook entries apart
    // from the "callback:" entries when both go into the same list.
    void onMaterialChanged(Material* material) override
    {
        log << QStringLiteral("hook:") + (material ? material->getName() : QStringLiteral("-"));
    }

    QStringList log;
};

// A property-only object, not geometric.
class Note : public model::Element
{
public:
    explicit Note(model::IContainer* parent)
        : model::IContainerObject(parent, true)
        , model::Element(QStringLiteral("n"), QStringLiteral("n"))
    {
    }
    int getType() const override { return 1; }
};

// Matches the signature that setChangeCallback() takes. The user data is cast without a check, so
// it must be a QStringList that outlives the registration. Material B on element "e" gives
// "callback:e:B".
void logMaterialChange(void* userData, GeometricElement* element, Material* material)
{
    static_cast<QStringList*>(userData)->append(
        QStringLiteral("callback:%1:%2")
            .arg(element->getID(), material ? material->getName() : QStringLiteral("-")));
}

// Appends the element's identifier for each notification, so the list shows how many there were,
// from whom and in which order. The receiver must point to a QStringList.
void countGeometryChange(void* receiver, domainGeometry3D::GeometryBoundedElement* element)
{
    static_cast<QStringList*>(receiver)->append(element->getID());
}

// The four corners at z = 0 come first, then the same four at z = 1. Tests rely on the order:
// index 0 is the origin and index 7 is (0, 1, 1).
const QVector<Point> unitCubeCorners {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0),
    Point(0, 1, 0), Point(0, 0, 1), Point(1, 0, 1), Point(1, 1, 1), Point(0, 1, 1)};

// reset() comes first so that the rotation and scale are neutral and the result moves points by
// the offset alone.
geometry3D::STR translation(const Point& offset)
{
    geometry3D::STR str;
    str.reset();
    str.translation = offset;
    return str;
}

// A quarter turn about the x axis: (x, y, z) -> (x, -z, y) for points taken as row vectors.
geometry3D::STR quarterTurnAboutX()
{
    geometry3D::STR str;
    str.reset();
    const double m[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    str.rotation = vmp::aMatrix(3, 3, m);
    return str;
}

} // namespace

class TestGeometricElement : public QObject
{
    Q_OBJECT

private slots:
    void newElementIsEmptyAndJoinsItsParent()
    {
        model::IContainer root;
        PointSet element(&root);

        // Without vertices the count is 0 and the first vertex is null, not a pointer to an empty
        // array.
        QCOMPARE(element.getVertexCount(), 0);
        QVERIFY(!element.getFirstVertex());
        QVERIFY(element.getVertexList().isEmpty());
        QVERIFY(!element.getMaterial());
        QVERIFY(!element.getOriginalMaterial());
        QCOMPARE(element.getMaterialID(), QString());
        QCOMPARE(element.getPolygonCount(), 0);
        // The element itself has no geometry to read from a map, so it reports false for a key
        // such as "x".
        QVERIFY(!element.geometryFromVariantMap(QVariantMap {{QStringLiteral("x"), 1}}));
        QCOMPARE(element.getType(), 1);

        // Element and container are one node.
        QCOMPARE(root.childCount(), 1);
        // The casts to the two base types matter: the container returns base pointers, and with a
        // virtual base these can differ in address from the element pointer unless they are
        // converted.
        QCOMPARE(root.childAt(0), static_cast<model::IContainerObject*>(&element));
        QCOMPARE(root.getChildObject(0), static_cast<model::IObject*>(&element));
        QCOMPARE(element.getParent(), &root);
        // A type name of blanks is accepted, a real one such as "Surface" is refused.
        QVERIFY(element.acceptsChildType(QStringLiteral("  ")));
        QVERIFY(!element.acceptsChildType(QStringLiteral("Surface")));
    }

    // Follows the current and the original material through the setters. The first material set
    // becomes the original, later ones change only the current one, and setInitialMaterial()
    // replaces both.
    void materialsAndNotifications()
    {
        Material a(nullptr, QStringLiteral("id-A"), QStringLiteral("A"));
        Material b(nullptr, QStringLiteral("id-B"), QStringLiteral("B"));
        Material d(nullptr, QStringLiteral("id-D"), QStringLiteral("D"));
        PointSet element;
        QStringList calls;
        element.setChangeCallback(&calls, logMaterialChange);

        // Neither call changes anything on an element that has no material, so neither the hook
        // nor the callback may run.
        element.resetMaterial();
        element.setMaterial(nullptr);
        QVERIFY(element.log.isEmpty());
        QVERIFY(calls.isEmpty());

        element.setMaterial(&a);
        QCOMPARE(element.getMaterial(), &a);
        QCOMPARE(element.getOriginalMaterial(), &a);
        QCOMPARE(element.getMaterialID(), QStringLiteral("id-A"));
        // The element's own hook runs before the registered callback.
        element.log.clear();
        calls.clear();
        // Hook and callback now write into one list, which makes their relative order visible.
        element.setChangeCallback(&element.log, logMaterialChange);
        element.setMaterial(&b);
        QCOMPARE(element.log, QStringList({"hook:B", "callback:e:B"}));
        QCOMPARE(element.getOriginalMaterial(), &a);

        element.setChangeCallback(&calls, logMaterialChange);
        // Going back to the original is a change like any other: the callback hears it with A, the
        // material now in effect.
        element.resetMaterial();
        QCOMPARE(element.getMaterial(), &a);
        QCOMPARE(calls, QStringList {"callback:e:A"});

        element.setMaterial(&b);
        element.setInitialMaterial(&d);
        QCOMPARE(element.getMaterial(), &d);
        QCOMPARE(element.getOriginalMaterial(), &d);
        // Null is ignored here, so D stays both current and original.
        element.setInitialMaterial(nullptr);
        QCOMPARE(element.getMaterial(), &d);

        calls.clear();
        // A null function switches the callback off even though the user data is still given.
        element.setChangeCallback(&calls, nullptr);
        element.setMaterial(&a);
        QVERIFY(calls.isEmpty());
    }

    void geometryChangedCallback()
    {
        PointSet element(nullptr, QStringLiteral("g"));
        // Announced before a callback is registered, so it leaves no entry; only the second
        // announcement shows up in the list.
        element.announceGeometry();
        QStringList calls;
        element.setGeometryChangedCallback(&calls, countGeometryChange);
        element.announceGeometry();
        QCOMPARE(calls, QStringList {"g"});
    }

    // A drawing makes hundreds of thousands of elements that a scene gives the same two
    // callbacks: an element holds one pointer for each pair, its oriented boxes behind one
    // pointer, and no padding between its counts; yet each element's callbacks stay its own.
    void elementsKeepTheirCallbacksInLittleRoom()
    {
        using domainGeometry3D::GeometryBoundedElement;
        // These are upper bounds, so an added field can break them. The three pointers leave room
        // for what the bounded element holds beyond its base and the box stored in place.
        QVERIFY(sizeof(GeometryBoundedElement)
            <= sizeof(model::Element) + sizeof(geometry3D::BoundingBox) + 3 * sizeof(void*));
        // GeometricElement is a container as well. The IContainerObject part is shared with the
        // element base and already counted there, so it is subtracted once from the size of
        // IContainer.
        QVERIFY(sizeof(GeometricElement) <= sizeof(GeometryBoundedElement)
                + sizeof(model::IContainer) - sizeof(model::IContainerObject)
                + 5 * sizeof(void*));

        PointSet first(nullptr, QStringLiteral("a"));
        PointSet second(nullptr, QStringLiteral("b"));
        QStringList calls;
        QStringList otherCalls;
        first.setGeometryChangedCallback(&calls, countGeometryChange);
        second.setGeometryChangedCallback(&calls, countGeometryChange);
        first.setChangeCallback(&calls, logMaterialChange);
        second.setChangeCallback(&calls, logMaterialChange);
        Material material(nullptr, QStringLiteral("id-M"), QStringLiteral("M"));
        // From here "a" is logged, then "callback:b:M". The second element's geometry callback
        // then moves to the other list, which takes "b", while the first element still logs "a" to
        // the shared one. Its material callback is off by the time it gets a material, so the
        // shared list ends with three entries.
        first.announceGeometry();
        second.setMaterial(&material);
        second.setGeometryChangedCallback(&otherCalls, countGeometryChange);
        second.announceGeometry();
        first.announceGeometry();
        first.setChangeCallback(&calls, nullptr);
        first.setMaterial(&material);
        QCOMPARE(calls, QStringList({"a", "callback:b:M", "a"}));
        QCOMPARE(otherCalls, QStringList {"b"});

        // Either oriented box goes without the other.
        first.setPoints(unitCubeCorners);
        first.updateOBB(0.01);
        first.updateOBB2D(1e-4);
        // The two oriented boxes sit behind one pointer, so clearing one must keep the other. Both
        // orders are tried, and at the end neither is left.
        first.clearOBB();
        QVERIFY(!first.hasOBB());
        QVERIFY(first.hasOBB2D());
        first.updateOBB(0.01);
        first.clearOBB2D();
        QVERIFY(first.hasOBB());
        QVERIFY(!first.peekPlanOBB());
        first.clearOBB();
        QVERIFY(!first.peekOBB());
    }

    void vertexAccess()
    {
        PointSet element;
        element.setPoints({Point(1, 2, 3), Point(4, 5, 6)});
        QCOMPARE(element.getVertexCount(), 2);
        QCOMPARE(*element.getFirstVertex(), Point(1, 2, 3));
        QCOMPARE(*element.getVertex(1), Point(4, 5, 6));
        // An index equal to the count or below zero gives null instead of reading outside the
        // array.
        QVERIFY(!element.getVertex(2));
        QVERIFY(!element.getVertex(-1));
        QCOMPARE(element.getVertexList().at(1), element.getVertex(1));

        element.setPoints({});
        QCOMPARE(element.getVertexCount(), 0);
        QVERIFY(!element.getFirstVertex());
    }

    // Brackets the match tolerance from both sides: an offset of 0.9e-6 in x still matches, 1.1e-6
    // does not.
    void findVertex_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << 0.0 << true;
        QTest::newRow("1e-7") << 1e-7 << true;
        QTest::newRow("0.9e-6") << 0.9e-6 << true;
        QTest::newRow("1.1e-6") << 1.1e-6 << false;
        QTest::newRow("1e-5") << 1e-5 << false;
    }

    void findVertex()
    {
        QFETCH(double, offset);
        QFETCH(bool, found);
        PointSet element;
        // The point (1, 2, 3) is stored twice, at index 1 and 2, so the result also shows which
        // duplicate is returned.
        element.setPoints({Point(5, 5, 5), Point(1, 2, 3), Point(1, 2, 3)});
        // The first match in array order.
        QCOMPARE(element.findVertex(1 + offset, 2, 3), found ? element.getVertex(1) : nullptr);
    }

    // The codes 0, 1 and 2 pick x, y and z, and -1, -2 and -3 pick the same axes negated. For (1,
    // 2, 3) the codes -3, -1, 1 therefore give (-3, -1, 2). One code outside -3 to 2 leaves the
    // whole point unchanged.
    void permuteAxes_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<Point>("expected");
        QTest::newRow("identity") << 0 << 1 << 2 << Point(1, 2, 3);
        QTest::newRow("swap x and y") << 1 << 0 << 2 << Point(2, 1, 3);
        QTest::newRow("negated") << -3 << -1 << 1 << Point(-3, -1, 2);
        QTest::newRow("code too low") << -4 << 0 << 1 << Point(1, 2, 3);
        QTest::newRow("code too high") << 0 << 3 << 1 << Point(1, 2, 3);
    }

    void permuteAxes()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(Point, expected);
        PointSet element;
        element.setPoints({Point(1, 2, 3)});
        // Reading the box caches it, so the comparison at the end is between the cached value and
        // itself after the swap.
        const geometry3D::BoundingBox before = element.getBoundingBox();

        element.permuteAxes(a, b, c);
        QCOMPARE(*element.getFirstVertex(), expected);
        // The cached box is left to the caller.
        QCOMPARE(element.getBoundingBox(), before);
    }

    void boundingBoxAndSphere()
    {
        PointSet element;
        QVERIFY(!element.hasBoundingBox());
        // Reading the box of an empty element computes and stores an invalid one. That is why
        // hasBoundingBox() turns true although there is nothing to bound.
        QVERIFY(!element.getBoundingBox().isValid());
        QVERIFY(element.hasBoundingBox());

        element.setPoints(unitCubeCorners);
        // The invalid box from the first read is still cached; new vertices do not drop it, so an
        // explicit computation has to follow.
        QVERIFY(!element.getBoundingBox().isValid());
        element.computeBoundingBox();
        QCOMPARE(element.getBoundingBox(), geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));

        // The sphere follows the cached box, not the moved vertices.
        element.setPoints({Point(10, 10, 10), Point(12, 10, 10)});
        const geometry3D::Sphere sphere = element.getBoundingSphere();
        QCOMPARE(sphere.center, Point(0.5, 0.5, 0.5));
        // Half the diagonal of the unit cube: the square root of 0.25 + 0.25 + 0.25.
        QCOMPARE(sphere.radius, std::sqrt(0.75));

        element.setBoundingBox(geometry3D::BoundingBox(0, 2, 0, 2, 0, 2));
        QCOMPARE(*element.peekBoundingBox(), geometry3D::BoundingBox(0, 2, 0, 2, 0, 2));
    }

    // Drawings make line sets by the hundred thousand: the box is no block of its own.
    void elementsKeepTheirBoxInPlace()
    {
        PointSet element;
        QVERIFY(!element.peekBoundingBox());
        element.setPoints(unitCubeCorners);
        element.computeBoundingBox();
        // Compares addresses as bytes: the whole box must lie between the start of the element and
        // its end, which a separately allocated box would not.
        const auto* box = reinterpret_cast<const char*>(element.peekBoundingBox());
        const auto* start = reinterpret_cast<const char*>(&element);
        QVERIFY(box >= start && box + sizeof(geometry3D::BoundingBox) <= start + sizeof(PointSet));
        QCOMPARE(*element.peekBoundingBox(), geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));
        QVERIFY(element.getSerial() > 0);
        PointSet next;
        // Serial numbers rise by one per element, so no other element may be created between these
        // two.
        QCOMPARE(next.getSerial(), element.getSerial() + 1);
        QVERIFY(!next.hasBoundingBox());
    }

    void orientedBoxes()
    {
        PointSet element;
        element.setPoints(unitCubeCorners);
        QVERIFY(!element.hasOBB());
        QVERIFY(!element.getOBB().isValid());
        QVERIFY(!element.getOBB2D().isValid());

        element.updateOBB(0.01);
        QVERIFY(element.hasOBB());
        // The sign of the volume depends on the order of the axes, hence the absolute value.
        QVERIFY(qAbs(std::fabs(element.getOBB().volume()) - 1.0) < 1e-6);
        element.updateOBB2D(1e-4);
        QVERIFY(element.hasOBB2D());
        QVERIFY(qAbs(std::fabs(element.peekPlanOBB()->orientation()) - 1.0) < 1e-3);

        const geometry3D::OBB turned = element.computeOBBRotated(0, 0, M_PI / 4);
        // Turned by 45 degrees, the box around the unit square has sides of length sqrt(2). Its
        // area is 2, and with the height of 1 the volume is 2 as well.
        QVERIFY(qAbs(std::fabs(turned.volume()) - 2.0) < 1e-6);
        QVERIFY(qAbs(std::fabs(element.computeOBB2DAtAngle(M_PI / 4).orientation()) - 2.0) < 1e-6);

        element.clearOBB();
        element.clearOBB2D();
        QVERIFY(!element.peekOBB());
        QVERIFY(!element.hasOBB2D());
    }

    void transformMovesVerticesAndCachedVolumes()
    {
        PointSet element;
        element.setPoints(unitCubeCorners);
        element.computeBoundingBox();
        element.updateOBB(0.01);
        // A plan box that does not match the vertices shows whether it was moved or searched.
        geometry2D::OBB marker;
        // The marker measures 3 by 3 while the vertices span 1 by 1, so its axes staying (3, 0)
        // after the shift proves that it was moved and not computed again.
        marker.setAxis(0, 3, 0);
        marker.setAxis(1, 0, 3);
        element.setOBB2D(marker);

        element.transform(translation(Point(10, 0, 0)));
        QCOMPARE(*element.getFirstVertex(), Point(10, 0, 0));
        QCOMPARE(element.getBoundingBox(), geometry3D::BoundingBox(10, 11, 0, 1, 0, 1));
        QCOMPARE(element.getOBB2D().origin, geometry2D::Point(10, 0));
        QCOMPARE(element.getOBB2D().axis(0), geometry2D::Point(3, 0));
        const Point obbCentre = element.getOBB().center();
        QVERIFY(obbCentre.distance(Point(10.5, 0.5, 0.5)) < 1e-9);

        // A tilting turn makes the plan of the element a new one.
        element.transform(quarterTurnAboutX());
        // Corner 7 started as (0, 1, 1), went to (10, 1, 1) with the shift, and the turn maps it
        // to (10, -1, 1).
        QVERIFY(element.getVertex(7)->distance(Point(10, -1, 1)) < 1e-12);
        // The search tolerance of 0.001 rad leaves the unit square slightly turned.
        QVERIFY(qAbs(std::fabs(element.getOBB2D().orientation()) - 1.0) < 0.01);
        QVERIFY(
            element.getBoundingBox().isEqual(geometry3D::BoundingBox(10, 11, -1, 0, 0, 1), 1e-12));
    }

    void compositeParts()
    {
        model::IContainer folder;
        PointSet whole(&folder, QStringLiteral("whole"));
        // Whether an element is a part depends on its parent being an element too; a plain
        // container above it does not make it one.
        PointSet part(&whole, QStringLiteral("part"));
        QVERIFY(whole.hasCompositeParts());
        QVERIFY(part.isCompositePart());
        // Directly below a container that is no element.
        QVERIFY(!whole.isCompositePart());
        PointSet loose;
        QVERIFY(!loose.isCompositePart());

        PointSet annotated;
        // A child that is not geometric does not turn its parent into a composite.
        Note note(&annotated);
        QVERIFY(!annotated.hasCompositeParts());
        // An uncounted child is a child too.
        PointSet behind;
        annotated.addChild(&behind, false);
        QVERIFY(annotated.hasCompositeParts());
    }
};

// The class with Q_OBJECT is declared in a source file, so the generated .moc file has to be
// included after it.
VELMAR_TEST(TestGeometricElement)
#include "tst_geometricelement.moc"
