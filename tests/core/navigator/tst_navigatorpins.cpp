/*
 * Checks how the navigator puts pin and box markers on a surface: the templates it loads, the
 * turn, scale and place of the copied vertices, the links and material, the refusals, and the
 * properties stored for a pin made from the selection. Each test builds its own PinFixture, which
 * ties a navigator to a view and a small model, and then calls createPinElement,
 * createPinOnSelection or createPins. A pin from createPinElement is not yet registered, so those
 * tests add it to the repository themselves, while the two selection calls register what they
 * make. Process-wide singletons are reset around each test, so nothing a fixture holds may be used
 * after it.
 */
#include <navigator/createobjectoptions.h>
#include <navigator/navigatorproject.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <geometry/boundingbox.h>

#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::Point;
using velmarCore::CreateObjectOptions;

// Lets Point travel in a QVariant, which addColumn and QFETCH need for the eye, point and axis
// columns. Qt's own container support then covers QVector<Point>.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// A navigator with its templates loaded and an unshown 3D view whose eye the normals are
// judged from, and a geometry model "M": its top container "top" holds the containers "c2"
// and "c3", the surface "floor" (the square |x|, |y| <= 1 at z = 0, facing up) and the generic
// element "box".
struct PinFixture
{
    velmarCore::NavigatorProject navigator;
    // Declared after the navigator and therefore destroyed before it, which is why the destructor
    // detaches the view first.
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    // The fixture deletes none of these raw pointers. The objects belong with the model and its
    // repository, so the pointers must not be used once the destructor has cleared the document
    // model.
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* top = nullptr;
    domainGeometry3D::GeometricContainer* c2 = nullptr;
    domainGeometry3D::GeometricContainer* c3 = nullptr;
    domainGeometry3D::Surface* floor = nullptr;
    domainGeometry3D::GenericElement* box = nullptr;

    // Without templates the pin and box models stay null, which the refusal rows and the test of
    // newProject start from.
    explicit PinFixture(bool withTemplates = true)
    {
        navigator.setGLWidget(view.get());
        if (withTemplates)
            navigator.loadPinModels();
        // Places the eye above the floor, on the side its normal points to, so a pin on the floor
        // stands up along +z unless a test moves the eye.
        setEye(Point(0, 0, 10));
        model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        // Tests start from an unmodified model: a refused pin must leave this flag clear, and a
        // registered one must set it.
        model->getMetaData().clearModified();
        top = navigator.getDomainGeometry()->findContainer(model->getID(), QStringLiteral("top"));
        c2 = addContainer(QStringLiteral("c2"));
        c3 = addContainer(QStringLiteral("c3"));
        floor = addSurface(QStringLiteral("floor"),
            {Point(-1, -1, 0), Point(1, -1, 0), Point(1, 1, 0), Point(-1, 1, 0)}, false);
        // An element that can be selected but is no Surface, for the cases in which the selection
        // has the wrong kind.
        box = new domainGeometry3D::GenericElement(
            top, QStringLiteral("box"), QStringLiteral("box"));
        model->getRepository()->addObject(box);
    }
    // The order matters: the navigator lets go of the view, then the documents are cleared while
    // the navigator still lives. The members are destroyed only after this body.
    ~PinFixture()
    {
        navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
    }

    void setEye(const Point& eye)
    {
        // The camera always aims at the origin, so the eye alone fixes the viewing direction: an
        // eye of (0, 0, 10) looks straight down the z axis.
        view->getCamera().setEye(eye);
        view->getCamera().setPointOfInterest(Point(0, 0, 0));
    }
    // The parent is given at construction, but the container can be found by id only after it has
    // been added to the repository. The one string serves as both id and name.
    domainGeometry3D::GeometricContainer* addContainer(const QString& id)
    {
        auto* container = new domainGeometry3D::GeometricContainer(top, id, id);
        model->getRepository()->addObject(container);
        return container;
    }
    // A quadrilateral of the four corners, counter-clockwise seen from its front; with
    // twoSided it is also drawn from the back, over the same corners.
    domainGeometry3D::Surface* addSurface(
        const QString& id, const QVector<Point>& corners, bool twoSided)
    {
        auto* surface = new domainGeometry3D::Surface(top, id, id);
        // Two triangles share the diagonal from corner 0 to corner 2. The two extra ones for a
        // two-sided face list the same corners in reverse, so four triangles lie on four vertices
        // with opposite normals.
        QVector<quint32> indices {0, 1, 2, 0, 2, 3};
        if (twoSided)
            indices << 0 << 2 << 1 << 0 << 3 << 2;
        surface->setTriangles(corners, indices, {}, 1e-6);
        // Has to follow setTriangles, because the normals are derived from the corners and indices
        // set there.
        surface->computeTriangleNormals();
        model->getRepository()->addObject(surface);
        return surface;
    }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // Clears the old selection first, so exactly the given elements end up selected. An empty list
    // leaves nothing selected.
    void select(const QList<model::Element*>& elements)
    {
        geometry()->setSelectedAll(false);
        for (model::Element* element : elements)
            geometry()->setSelected(element, true);
    }
    // Looks the property up in the repository by the pin's id rather than on the pin object, so it
    // shows what was really stored with the model.
    model::IProperty* property(const model::Element* pin, const char* name, int dataType) const
    {
        return model->getRepository()->getProperty(pin->getID(), QLatin1String(name), dataType);
    }
    // Expected to be 0 after a create call, whether it succeeded or failed: no reset of the
    // hierarchy may be left open.
    int resetDepth() const { return geometry()->getObjectHierarchy()->resetDepth(); }
};

// Type 0 takes the pin template and type 1 the box template. Other values serve as unknown types.
CreateObjectOptions options(int type, double scale = 0.2)
{
    CreateObjectOptions made;
    made.type = type;
    made.scale = scale;
    return made;
}

} // namespace

class TestNavigatorPins : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well, so no row sees singletons left
    // by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void templatesAreSurfacesOfTheResources()
    {
        PinFixture fixture;
        for (domainGeometry3D::Model* templates :
            {fixture.navigator.getPinModel(), fixture.navigator.getBoxModel()})
            QVERIFY(templates);
        // The cast gives null for a missing object as well as for one that is no Surface, so a
        // single check covers both. The same ids are used below to fetch the templates for
        // comparison.
        QVERIFY(dynamic_cast<domainGeometry3D::Surface*>(
            fixture.navigator.getPinModel()->getRepository()->getObject(
                QStringLiteral("Pin.dwg::zrPin"))));
        QVERIFY(dynamic_cast<domainGeometry3D::Surface*>(
            fixture.navigator.getBoxModel()->getRepository()->getObject(
                QStringLiteral("Quader.dwg::Pin"))));
    }

    // In each row z is the normal of the face on the eye's side, and x, y and z form a
    // right-handed frame, so the template is turned but never mirrored. A new row has to keep both
    // rules.
    void pinStandsOnTheSurface_data()
    {
        QTest::addColumn<QVector<Point>>("corners");
        QTest::addColumn<bool>("twoSided");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("point");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("scale");
        // The template's x, y and z axes after the turn.
        QTest::addColumn<Point>("x");
        QTest::addColumn<Point>("y");
        QTest::addColumn<Point>("z");

        const QVector<Point> horizontal {
            Point(-1, -1, 0), Point(1, -1, 0), Point(1, 1, 0), Point(-1, 1, 0)};
        // About 0.7071, the component of a unit vector at 45 degrees. The slanted face rises by 2
        // in z over 2 in y, so its normal is (0, -h, h).
        const double h = std::sqrt(0.5);
        QTest::newRow("horizontal face keeps the template's turn")
            << horizontal << false << Point(0, 0, 10) << Point(0.2, 0.3, 0) << 0 << 0.2
            << Point(1, 0, 0) << Point(0, 1, 0) << Point(0, 0, 1);
        // The edges (0, 2, 0) and (0, 2, 2) have the cross product (4, 0, 0), hence the normal +x.
        // A template vertex (0, 0, 1) at scale 0.5 lands at (0.5, 0.2, 0.3).
        QTest::newRow("face looking along +x")
            << QVector<Point> {Point(0, -1, -1), Point(0, 1, -1), Point(0, 1, 1), Point(0, -1, 1)}
            << false << Point(10, 0, 0) << Point(0, 0.2, 0.3) << 0 << 0.5 << Point(0, 0, 1)
            << Point(0, -1, 0) << Point(1, 0, 0);
        QTest::newRow("slanted face, a box of scale 1.5")
            << QVector<Point> {Point(-1, -1, -1), Point(1, -1, -1), Point(1, 1, 1), Point(-1, 1, 1)}
            << false << Point(0, -10, 10) << Point(0.2, 0.3, 0.3) << 1 << 1.5 << Point(1, 0, 0)
            << Point(0, h, h) << Point(0, -h, h);
        // The triangles of this face have the normals +z and -z over the same corners. The eye at
        // z = 10 settles it for +z, so the result equals that of the first row.
        QTest::newRow("two-sided face gets the pin on the side seen")
            << horizontal << true << Point(0, 0, 10) << Point(0.2, 0.3, 0) << 0 << 0.2
            << Point(1, 0, 0) << Point(0, 1, 0) << Point(0, 0, 1);
    }
    void pinStandsOnTheSurface()
    {
        QFETCH(QVector<Point>, corners);
        QFETCH(bool, twoSided);
        QFETCH(Point, eye);
        QFETCH(Point, point);
        QFETCH(int, type);
        QFETCH(double, scale);
        QFETCH(Point, x);
        QFETCH(Point, y);
        QFETCH(Point, z);

        PinFixture fixture;
        // Has to come before createPinElement, which judges the side of the face from the camera.
        fixture.setEye(eye);
        domainGeometry3D::Surface* face
            = fixture.addSurface(QStringLiteral("face"), corners, twoSided);
        domainGeometry3D::Surface* pin = fixture.navigator.createPinElement(
            point, face, fixture.c2, fixture.model, options(type, scale));
        QVERIFY(pin);

        const auto* source = dynamic_cast<const domainGeometry3D::Surface*>(
            (type == 0 ? fixture.navigator.getPinModel() : fixture.navigator.getBoxModel())
                ->getRepository()
                ->getObject(type == 0 ? QStringLiteral("Pin.dwg::zrPin")
                                      : QStringLiteral("Quader.dwg::Pin")));
        QVERIFY(source);
        QCOMPARE(pin->getTriangleCount(), source->getTriangleCount());
        // Without at least one vertex the loop below would end at once and check nothing.
        QVERIFY(source->getVertex(0));
        // getVertex answers null past the last vertex, which ends the loop without a vertex count.
        for (int i = 0; source->getVertex(i); ++i) {
            const Point& v = *source->getVertex(i);
            // The template vertex is read in the turned axes, scaled and then moved to the point.
            // In the slanted row (0, 0, 1) becomes (0.2, 0.3 - 1.5h, 0.3 + 1.5h), about (0.2,
            // -0.761, 1.361).
            const Point expected = point + (x * v.x + y * v.y + z * v.z) * scale;
            QVERIFY2(pin->getVertex(i) && pin->getVertex(i)->distance(expected) < 1e-9,
                qPrintable(QStringLiteral("vertex %1").arg(i)));
        }

        QCOMPARE(pin->getName(), QStringLiteral("Pin"));
        QVERIFY(basic::isGuid(pin->getID()));
        // QUuid::toString puts braces around an id by default; pins must carry the bare form.
        QVERIFY(!pin->getID().startsWith(QLatin1Char('{')));
        // The parent is the container passed in, not the face's own parent, which is the top
        // container. The cast gives QCOMPARE the same type on both sides.
        QCOMPARE(pin->getParent(), static_cast<model::IContainer*>(fixture.c2));
        const domainGeometry3D::Material* material = pin->getMaterial();
        QVERIFY(material);
        QCOMPARE(material->getName(), QStringLiteral("MaterialPin"));
        // Compares pointers: the pin uses the material kept in the model under this name, not a
        // private copy.
        QCOMPARE(material, fixture.model->getMaterialByName(QStringLiteral("MaterialPin")));
        QCOMPARE(material->getDiffuse().g, 1.0f);
        QCOMPARE(material->getDiffuse().r, 0.0f);
        QCOMPARE(material->getTransparency(), 0.0f);

        const model::ObjectToObjectSet* links = fixture.geometry()->getLinkSet();
        QVERIFY(links->hasLink(pin, face));
        QVERIFY(links->hasLink(face, pin));
        // Made only: not registered, until the model takes it here.
        QVERIFY(!fixture.model->getRepository()->getObject(pin->getID()));
        fixture.model->getRepository()->addObject(pin);
    }

    // At the scale a program starts with, a pin is large enough to see and to tap when the
    // view shows a whole house (some 20 metres across 1,000 pixels: 25 pixels and more).
    void aPinOfTheStartScaleCanBeSeenAndTapped()
    {
        PinFixture fixture;
        fixture.setEye(Point(0, 0, 10));
        domainGeometry3D::Surface* face = fixture.addSurface(QStringLiteral("face"),
            {Point(-1, -1, 0), Point(1, -1, 0), Point(1, 1, 0), Point(-1, 1, 0)}, false);
        // Takes the shared options untouched instead of calling options(), because the start scale
        // itself is under test.
        domainGeometry3D::Surface* pin = fixture.navigator.createPinElement(
            Point(0, 0, 0), face, fixture.c2, fixture.model, CreateObjectOptions::instance());
        QVERIFY(pin);
        geometry3D::BoundingBox box;
        for (int i = 0; pin->getVertex(i); ++i)
            box.extend(*pin->getVertex(i));
        // At 20 metres across 1,000 pixels a pixel covers 0.02 m, so 0.5 m of width makes 25
        // pixels and 1.0 m of height makes 50. The face is horizontal, so the height runs along z.
        QVERIFY2(box.maxX - box.minX >= 0.5, qPrintable(QString::number(box.maxX - box.minX)));
        QVERIFY2(box.maxZ - box.minZ >= 1.0, qPrintable(QString::number(box.maxZ - box.minZ)));
        fixture.model->getRepository()->addObject(pin);
    }

    // Each row breaks one precondition and keeps the others, so a refusal can be put down to that
    // one. Types 2 and -1 lie just outside the valid 0 and 1.
    void pinElementRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("view");
        QTest::newRow("type 2") << 2 << true << true << true;
        QTest::newRow("type -1") << -1 << true << true << true;
        QTest::newRow("no pin template") << 0 << false << true << true;
        QTest::newRow("no box template") << 1 << false << true << true;
        QTest::newRow("no target surface") << 0 << true << false << true;
        QTest::newRow("no 3D view") << 0 << true << true << false;
    }
    void pinElementRefused()
    {
        QFETCH(int, type);
        QFETCH(bool, templates);
        QFETCH(bool, target);
        QFETCH(bool, view);
        PinFixture fixture(templates);
        // Only the navigator loses the view; the fixture still owns the widget.
        if (!view)
            fixture.navigator.setGLWidget(nullptr);
        const int children = fixture.c2->childCount();
        QVERIFY(!fixture.navigator.createPinElement(Point(0, 0, 0),
            target ? fixture.floor : nullptr, fixture.c2, fixture.model, options(type)));
        QCOMPARE(fixture.c2->childCount(), children);
        // The refusal has to come before the material is made, or a failed call would leave
        // MaterialPin behind in the model.
        QVERIFY(!fixture.model->getMaterialByName(QStringLiteral("MaterialPin")));
    }

    void pinOnSelectionIsRegisteredWithItsProperties()
    {
        PinFixture fixture;
        fixture.select({fixture.floor});
        // Starts with an old code and text, so the checks below pass only if success overwrites
        // both.
        basic::ErrorCode result(7, QStringLiteral("stale"));
        // The second taken off leaves room for a stored time cut to whole seconds: a pin made at
        // 12:00:05.7 and stored as 12:00:05.0 still lies after 12:00:04.7.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        domainGeometry3D::Surface* pin = fixture.navigator.createPinOnSelection(
            result, fixture.c3, Point(0.25, -0.5, 0), options(0));
        QVERIFY(pin);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(fixture.resetDepth(), 0);
        QCOMPARE(fixture.model->getRepository()->getObject(pin->getID()), pin);
        QVERIFY(fixture.model->getMetaData().isModified());
        QCOMPARE(pin->getParent(), static_cast<model::IContainer*>(fixture.c3));

        const model::IProperty* kind
            = fixture.property(pin, "zriComponentType", model::DataTypeString);
        QVERIFY(kind);
        QCOMPARE(kind->getValue().toString(), QStringLiteral("Pin"));
        const model::IProperty* created
            = fixture.property(pin, "zrSetCreated", model::DataTypeDateTime);
        QVERIFY(created);
        QVERIFY(created->getValue().toDateTime() >= before);
        QVERIFY(created->getValue().toDateTime() <= QDateTime::currentDateTime());
        const double expected[] = {0.25, -0.5, 0.0};
        const char* names[] = {"PinX", "PinY", "PinZ"};
        for (int i = 0; i < 3; ++i) {
            const model::IProperty* coordinate
                = fixture.property(pin, names[i], model::DataTypeDouble);
            QVERIFY2(coordinate, names[i]);
            // QCOMPARE allows doubles a relative difference only, so the expected 0.0 of PinZ is
            // met by nothing but an exact zero.
            QCOMPARE(coordinate->getValue().toDouble(), expected[i]);
            QCOMPARE(coordinate->getPropertyType()->getUnit(), QStringLiteral("m"));
            QVERIFY(coordinate->getPropertyType()->getDomainMask() & 1);
        }
    }

    // The code tells the causes apart. The last row passes the selection checks with a proper
    // surface and fails on its type alone, which gives -4.
    void pinOnSelectionFailures_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("two selected") << QStringList {"floor", "box"} << 0 << -1
                                      << QStringLiteral("More than one element selected!");
        QTest::newRow("none selected")
            << QStringList() << 0 << -2 << QStringLiteral("No element selected!");
        QTest::newRow("no surface") << QStringList {
            "box"} << 0 << -3 << QStringLiteral("Selected element is not a geometric Surface!");
        QTest::newRow("unknown type")
            << QStringList {"floor"} << 3 << -4 << QStringLiteral("Failed to create Pin object!");
    }
    void pinOnSelectionFailures()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(QString, text);
        PinFixture fixture;
        QList<model::Element*> elements;
        // The rows hold ids because they are built before a fixture exists; here they become
        // objects of this fixture's model.
        for (const QString& id : selected)
            elements.append(fixture.model->getRepository()->getObject(id));
        fixture.select(elements);
        // Counted after the fixture is complete, so a difference later can come only from the
        // refused call.
        const int objects = fixture.model->getRepository()->objectCount();
        basic::ErrorCode result;
        QVERIFY(!fixture.navigator.createPinOnSelection(
            result, fixture.c2, Point(0, 0, 0), options(type)));
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, text);
        QCOMPARE(fixture.c2->childCount(), 0);
        QCOMPARE(fixture.model->getRepository()->objectCount(), objects);
        QVERIFY(!fixture.model->getMetaData().isModified());
        QCOMPARE(fixture.resetDepth(), 0);
    }

    void pinsInEveryGeometricContainer()
    {
        PinFixture fixture;
        fixture.select({fixture.floor});
        QList<model::Element*> created;
        int status = 0;
        // The surface is no container and adds nothing.
        const int count
            = fixture.navigator.createPins({fixture.top, fixture.floor, fixture.c2, fixture.c3},
                Point(0.5, 0.5, 0), options(1), created, status);
        // Four entries go in and three pins come out, one for each container and in the order of
        // the list. The loop and the id list below rely on that order.
        QCOMPARE(count, 3);
        QCOMPARE(status, 1);
        QCOMPARE(created.size(), 3);
        QCOMPARE(fixture.resetDepth(), 0);
        const QList<model::IContainer*> parents {fixture.top, fixture.c2, fixture.c3};
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(created.at(i)->getParent(), parents.at(i));
            QCOMPARE(
                fixture.model->getRepository()->getObject(created.at(i)->getID()), created.at(i));
            QVERIFY(fixture.property(created.at(i), "PinX", model::DataTypeDouble));
            ids << created.at(i)->getID();
        }
        QCOMPARE(fixture.navigator.getCreatedObjectIds(), ids);
    }

    void pinsNeedOneSelectedSurface_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("status");
        QTest::newRow("two selected") << QStringList {"floor", "box"} << -1;
        QTest::newRow("none selected") << QStringList() << -2;
        // Status 1 tells only that exactly one element was selected. Here it comes with a count of
        // 0, so a caller has to look at the count to learn whether pins were made.
        QTest::newRow("selection is no surface") << QStringList {"box"} << 1;
    }
    void pinsNeedOneSelectedSurface()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, status);
        PinFixture fixture;
        QList<model::Element*> elements;
        for (const QString& id : selected)
            elements.append(fixture.model->getRepository()->getObject(id));
        fixture.select(elements);
        QList<model::Element*> created;
        // No row expects 0, so the comparison below fails if createPins leaves the status
        // unwritten.
        int answered = 0;
        QCOMPARE(fixture.navigator.createPins(
                     {fixture.c2, fixture.c3}, Point(0, 0, 0), options(0), created, answered),
            0);
        QCOMPARE(answered, status);
        QVERIFY(created.isEmpty());
        QVERIFY(fixture.navigator.getCreatedObjectIds().isEmpty());
        QCOMPARE(fixture.resetDepth(), 0);
    }

    // Starts without templates, so their presence after newProject shows that the navigator loaded
    // them itself. closeProject must then drop both.
    void newProjectAndClosingLoadAndDropTheTemplates()
    {
        PinFixture fixture(false);
        QVERIFY(!fixture.navigator.getPinModel());
        fixture.navigator.newProject(velmarCore::NewProjectOptions());
        QVERIFY(fixture.navigator.getPinModel());
        QVERIFY(fixture.navigator.getBoxModel());
        fixture.navigator.closeProject(false);
        QVERIFY(!fixture.navigator.getPinModel());
        QVERIFY(!fixture.navigator.getBoxModel());
    }
};

VELMAR_TEST(TestNavigatorPins)
#include "tst_navigatorpins.moc"
