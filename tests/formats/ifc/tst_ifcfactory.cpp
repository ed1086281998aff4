/*
 * Exercises the import factory from the first created object to the finished meshes, using real
 * model and repository objects. A test builds its own factory, gets a model through initModel or
 * the first container, and holds that model in a unique_ptr. The factory's table createdObjects
 * and the model's repository are two registers that must agree after objects are created, replaced
 * or removed. The unique_ptr is declared after the factory and so deletes the model first, which
 * is why a test ends by setting factory.model to null. Mesh tests fill their surfaces through the
 * helpers before postProcess finishes them.
 */
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <ifcparse/ifcfile.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelIFC::Factory;
using datamodelIFC::IfcParseWrapper;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Two triangles in the plane z = 0, facing up; signed volume 0.
void makeSquare(Surface* surface)
{
    // The corners run counterclockwise seen from above, and both triangles share the diagonal 0-2.
    // Edge (1,0,0) crossed with (1,1,0) gives (0,0,1), hence the upward normal that the tests
    // check later.
    surface->setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)},
        {0, 1, 2, 0, 2, 3}, {}, 0.0);
}

// A closed tetrahedron whose triangles all face inwards: negative signed volume.
void makeInwardTetrahedron(Surface* surface)
{
    // Triangle 0,1,2 has its normal along +z, towards the fourth corner, so it faces inwards. The
    // three triangles at the origin add nothing to the signed volume; 1,3,2 alone contributes
    // -1/6.
    surface->setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)},
        {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2}, {}, 0.0);
}

// A flat strip of n triangles along x.
void makeStrip(Surface* surface, int n)
{
    // Points come in columns of two: index 2i lies at y = 0 and 2i + 1 at y = 1. An odd n needs
    // the extra column for its last triangle: n = 3 makes columns 0 to 2, and triangle 2 reaches
    // index 5. With an even n the last column stays unused.
    QVector<Point> points;
    for (int i = 0; i <= n / 2 + 1; ++i)
        points << Point(i, 0, 0) << Point(i, 1, 0);
    QVector<quint32> indices;
    for (int j = 0; j < n; ++j) {
        // Two triangles share one quad, and q is that quad's lower left corner. For j = 5, q is 4
        // and the triangle is 4, 7, 5; both halves run counterclockwise, so the strip faces up
        // throughout.
        const quint32 q = 2 * static_cast<quint32>(j / 2);
        if (j % 2 == 0)
            indices << q << q + 2 << q + 3;
        else
            indices << q << q + 3 << q + 1;
    }
    surface->setTriangles(points, indices, {}, 0.0);
}

// Looks the type up in the repository by identifier, not on the object. An empty result means that
// no string property of that name exists, or that its value is empty.
QString ifcTypeOf(domainGeometry3D::Model* model, const QString& id)
{
    const model::IProperty* property
        = model->getRepository()->getProperty(id, QStringLiteral("ifcType"), model::DataTypeString);
    return property ? property->getValue().toString() : QString();
}

} // namespace

// The IFC import's factory: creating the model's objects by identifier, the project container
// and the finishing of the meshes.
class TestIfcFactory : public QObject
{
    Q_OBJECT

private slots:
    // State shared through singletons is reset on both sides of a test, because a failing QCOMPARE
    // leaves the test function early and its own last lines do not run.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Surfaces and lines need a model that exists already: without one they return null and leave
    // factory.model null. A container creates the model itself and goes below its root when no
    // parent is given.
    void theFirstOperationNamesTheModel()
    {
        Factory elements;
        QCOMPARE(elements.createSurface(nullptr, "s", "s", false), nullptr);
        QCOMPARE(elements.createLines(nullptr, "l", "l"), nullptr);
        QCOMPARE(elements.model, nullptr);

        Factory factory;
        GeometricContainer* container = factory.createContainer(nullptr, "c", "Container", false);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(model->getRoot()->getName(), QStringLiteral("startContainer"));
        QCOMPARE(container->getParent(), model->getRoot());
        // With a model in place initModel changes nothing, neither the pointer nor the root's
        // name, so the first operation decides.
        factory.initModel("other");
        QCOMPARE(factory.model, model.get());
        QCOMPARE(model->getRoot()->getName(), QStringLiteral("startContainer"));
        // The model is deleted before the factory goes out of scope; the factory must not keep a
        // pointer to it.
        factory.model = nullptr;
    }

    // Covers both answers to a taken identifier: numbering the newcomer, or replacing the older
    // object when the newcomer is a composite.
    void takenIdentifiersAreNumbered()
    {
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        model::Repository* repository = model->getRepository();
        GeometricContainer* storey = factory.createContainer(nullptr, "storey", "Storey", false);
        Surface* wall = factory.createSurface(storey, "wall", "Wall", false);
        makeSquare(wall);
        // The last argument marks a surface as an opening, while for createContainer the same
        // position asks for a composite. This opening hangs below the wall so that its new parent
        // can be checked after the wall is replaced.
        Surface* opening = factory.createSurface(wall, "wall-o", "Opening", true);
        // Without composite the earlier object keeps its identifier and the later one, of any
        // kind, gets it numbered.
        Surface* door = factory.createSurface(storey, "door", "Door", false);
        auto* plain = factory.createContainer(storey, "door", "Plain", false);
        Surface* third = factory.createSurface(storey, "door", "Third", false);
        auto* generic = factory.createGenericElement(storey, "door", "Generic");
        // Numbering starts at 2 and is shared by the kinds of object: door, then door:2 for the
        // container, door:3 for the surface and door:4 for the generic element.
        QCOMPARE(plain->getID(), QStringLiteral("door:2"));
        QCOMPARE(third->getID(), QStringLiteral("door:3"));
        QCOMPARE(generic->getID(), QStringLiteral("door:4"));
        // The factory's table and the repository have to name the same object for each identifier,
        // the numbered ones included.
        for (model::Element* object :
            {static_cast<model::Element*>(door), static_cast<model::Element*>(plain),
                static_cast<model::Element*>(third), static_cast<model::Element*>(generic)}) {
            QCOMPARE(factory.createdObjects.value(object->getID()), object);
            QCOMPARE(repository->getObject(object->getID()), object);
        }
        QCOMPARE(door->getParent(), storey);
        // An object the repository holds outside the table (the project's container, an
        // alignment's station points) is not displaced either.
        auto* outside = new Surface(storey, "station", "Station");
        repository->addObject(outside);
        Surface* beside = factory.createSurface(storey, "station", "Wall", false);
        QCOMPARE(beside->getID(), QStringLiteral("station:2"));
        QCOMPARE(repository->getObject("station"), outside);

        // A composite replaces and deletes the object registered under its identifier, and
        // takes over what hung below it.
        GeometricContainer* composite = factory.createContainer(storey, "wall", "Wall", true);
        // From here on the pointer wall is dangling, since the composite has deleted that surface.
        // The opening survives because it was moved to the composite first.
        QVERIFY(composite->isComposite());
        QCOMPARE(factory.createdObjects.value("wall"), composite);
        QCOMPARE(repository->getObject("wall"), composite);
        // The old wall has left the list and the composite stands at its end, not in the wall's
        // former place.
        QCOMPARE(storey->getChildren(),
            QList<model::IContainerObject*>(
                {door, plain, third, generic, outside, beside, composite}));
        QCOMPARE(opening->getParent(), composite);
        factory.model = nullptr;
    }

    void removingAnElementFreesItsIdentifierAlone()
    {
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        Surface* first = factory.createSurface(model->getRoot(), "x", "First", false);
        Surface* second = factory.createSurface(model->getRoot(), "x", "Second", false);
        // removeElement takes the object out of the registers but leaves its deletion to the
        // caller, so it has to run while the object still exists.
        factory.removeElement(first);
        delete first;
        QCOMPARE(factory.createdObjects.value("x:2"), second);
        QCOMPARE(model->getRepository()->getObject("x:2"), second);
        QVERIFY(!factory.createdObjects.contains("x"));
        // A freed identifier is handed out again without a number, and the object that was
        // numbered because of it keeps x:2.
        QCOMPARE(factory.createSurface(model->getRoot(), "x", "Third", false)->getID(),
            QStringLiteral("x"));
        // Null is accepted and ignored.
        factory.removeElement(nullptr);
        factory.model = nullptr;
    }

    // A composite has no triangles of its own here: the surface's mesh, material and openings move
    // to a new part below it, while the container takes over the identifier and the place below
    // the storey.
    void convertToCompositeMovesGeometryAndOpeningsIntoAPart()
    {
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        GeometricContainer* storey = factory.createContainer(nullptr, "storey", "Storey", false);
        Surface* wall = factory.createSurface(storey, "wall", "Wall", false);
        makeSquare(wall);
        auto* material = new domainGeometry3D::Material(nullptr, "mat", "Mat");
        model->addMaterial(material);
        wall->setMaterial(material);
        Surface* first = factory.createSurface(wall, "o1", "O1", true);
        Surface* second = factory.createSurface(wall, "o2", "O2", true);
        Surface* extra = factory.createSurface(wall, "p", "Extra", false);
        // Two openings and one ordinary surface; the conversion has to tell them apart, as the
        // openings follow the geometry and the ordinary child does not.
        QCOMPARE(wall->getChildren().size(), 3);

        GeometricContainer* composite = factory.convertToComposite(wall);
        QCOMPARE(composite->getID(), QStringLiteral("wall"));
        QVERIFY(composite->isComposite());
        QCOMPARE(composite->getParent(), storey);
        QCOMPARE(factory.createdObjects.value("wall"), composite);
        QCOMPARE(model->getRepository()->getObject("wall"), composite);
        // The part first; what else hung below the surface stays with the container.
        QCOMPARE(composite->getChildren().size(), 2);
        QCOMPARE(extra->getParent(), composite);
        // The part takes its identifier and its name from the surface, each with :1 appended, so
        // that the plain identifier is free for the container.
        auto* part = dynamic_cast<Surface*>(composite->getChildren().first());
        QVERIFY(part);
        QCOMPARE(part->getID(), QStringLiteral("wall:1"));
        QCOMPARE(part->getName(), QStringLiteral("Wall:1"));
        QCOMPARE(part->getTriangleCount(), 2);
        QCOMPARE(part->getMaterial(), material);
        // The openings are asked for through the part. The container's two children are the part
        // and the extra surface, which proves that no opening was left directly below it.
        QList<Surface*> openings;
        part->getOpenings(openings);
        QCOMPARE(openings, QList<Surface*>({first, second}));

        // Without triangles the openings go to the container, in front of its children.
        Surface* empty = factory.createSurface(storey, "empty", "Empty", false);
        Surface* third = factory.createSurface(empty, "o3", "O3", true);
        // No triangles means no part, so the list holds the opening alone and nothing called
        // empty:1.
        GeometricContainer* bare = factory.convertToComposite(empty);
        QCOMPARE(bare->getChildren(), QList<model::IContainerObject*>({third}));
        QCOMPARE(factory.convertToComposite(nullptr), nullptr);
        factory.model = nullptr;
    }

    void theProjectContainerIsMadeOnce()
    {
        IfcParseWrapper wrapper;
        QCOMPARE(wrapper.parse(testSupport::dataPath("formats/ifc/entities_ifc4.ifc"), nullptr).code, 1);
        Factory factory;
        // The namespace goes in front of the GlobalId with two colons between them. It is set
        // before the container is made because the identifier is built at that moment.
        factory.options.nameSpace = QStringLiteral("ns");
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // Only the last part of this path, house.ifc, reaches the ImportFileName property checked
        // below.
        model->getMetaData().setExportFileName(QStringLiteral("/data/in/house.ifc"));
        // Name empty: the LongName.
        GeometricContainer* project = factory.getProjectContainer(wrapper.getEntity(90));
        QCOMPARE(project->getName(), QStringLiteral("Long Name"));
        QCOMPARE(project->getID(), QStringLiteral("ns::0YvctVUKr0kugbFTf53O9M"));
        QCOMPARE(project->getParent(), model->getRoot());
        QCOMPARE(model->getRepository()->getObject(project->getID()), project);
        // The project's container is registered in the repository but not in the factory's table,
        // so code that walks createdObjects does not meet it.
        QVERIFY(!factory.createdObjects.contains(project->getID()));
        QCOMPARE(ifcTypeOf(model.get(), project->getID()), QStringLiteral("IfcProject"));
        const model::IProperty* file = model->getRepository()->getProperty(
            project->getID(), QStringLiteral("ImportFileName"), model::DataTypeString);
        QVERIFY(file);
        QCOMPARE(file->getValue().toString(), QStringLiteral("house.ifc"));
        // A second project entity does not make a second container; the first one is returned
        // whatever the argument.
        QCOMPARE(factory.getProjectContainer(wrapper.getEntity(91)), project);
        // A composite of the project's identifier replaces it: the factory keeps no pointer to it.
        factory.createContainer(nullptr, project->getID(), "Composite", true);
        QCOMPARE(factory.projectContainer, nullptr);

        // Without Name: "Project"; without namespace the GlobalId alone.
        Factory other;
        other.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> otherModel(other.model);
        GeometricContainer* unnamed = other.getProjectContainer(wrapper.getEntity(91));
        QCOMPARE(unnamed->getName(), QStringLiteral("Project"));
        QCOMPARE(unnamed->getID(), QStringLiteral("0YvctVUKr0kugbFTf53O9N"));
        factory.model = nullptr;
        other.model = nullptr;
    }

    // The rows sit around the triangle limits. At 2999 a mesh gets faces and edges even without a
    // type. At 3000 it needs a type for edges, and faces are kept for walls and spaces. At 10000 a
    // wall gets neither. IfcWallStandardCase counts as a wall by its prefix, but IfcSpaceHeater
    // does not count as a space.
    void postProcessFinishesMeshesBySizeAndType_data()
    {
        QTest::addColumn<int>("triangles");
        QTest::addColumn<QString>("ifcType");
        QTest::addColumn<bool>("faces");
        QTest::addColumn<bool>("edges");
        QTest::newRow("2999, no type") << 2999 << QString() << true << true;
        QTest::newRow("3000 wall by prefix") << 3000 << "IfcWallStandardCase" << true << true;
        QTest::newRow("3000 door") << 3000 << "IfcDoor" << false << true;
        QTest::newRow("3000 space") << 3000 << "IfcSpace" << true << true;
        QTest::newRow("3000 space heater") << 3000 << "IfcSpaceHeater" << false << true;
        QTest::newRow("3000 without type") << 3000 << QString() << false << false;
        QTest::newRow("10000 wall") << 10000 << "IfcWall" << false << false;
    }

    void postProcessFinishesMeshesBySizeAndType()
    {
        QFETCH(int, triangles);
        QFETCH(QString, ifcType);
        QFETCH(bool, faces);
        QFETCH(bool, edges);
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        Surface* surface = factory.createSurface(model->getRoot(), "s", "S", false);
        makeStrip(surface, triangles);
        QCOMPARE(surface->getTriangleCount(), triangles);
        // The row without a type creates no property at all, so postProcess meets a surface whose
        // type cannot be looked up.
        if (!ifcType.isEmpty())
            factory.createProperty("s", "ifcType", model::DataTypeString, ifcType, QString(), QString());
        testSupport::RecordingProgress progress;
        factory.postProcess(&progress);
        QCOMPARE(surface->getFaceCount() > 0, faces);
        QCOMPARE(surface->getEdgeCount() > 0, edges);
        // Asking the surface directly gives no edges either, so for a mesh of this size their
        // absence does not depend on postProcess skipping the call.
        if (triangles >= 10000) {
            surface->computeEdges();
            QCOMPARE(surface->getEdgeCount(), 0);
        }
        factory.model = nullptr;
    }

    void postProcessTurnsInwardMeshesAndAttachesOpenings()
    {
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        GeometricContainer* storey = factory.createContainer(nullptr, "storey", "Storey", false);
        // The opening hangs below the storey beside the other surfaces, not below the one it will
        // belong to, and it is created first, so the sibling it joins comes later in the list.
        Surface* early = factory.createSurface(storey, "o", "Opening", true);
        makeSquare(early);
        Surface* inward = factory.createSurface(storey, "t", "Tetrahedron", false);
        makeInwardTetrahedron(inward);
        Surface* flat = factory.createSurface(storey, "f", "Flat", false);
        makeSquare(flat);
        // Makes sure the mesh starts out inwards; otherwise the check after postProcess would
        // prove nothing.
        QVERIFY(inward->computeVolume() < 0.0);
        // Enough objects for two progress reports.
        for (int i = 0; i < 99; ++i)
            factory.createContainer(storey, QString::number(i), "c", false);
        testSupport::RecordingProgress progress;
        factory.postProcess(&progress);
        QVERIFY(inward->computeVolume() > 0.0);
        // A flat mesh has volume 0 and no inside, so it must not be turned: its normal still
        // points up.
        QVERIFY(flat->triangleNormals().at(0).z > 0.0f);
        // The opening waited in the container and joins the first sibling that is no opening.
        QCOMPARE(early->getParent(), inward);
        // The model holds 103 created objects: the storey, three surfaces and 99 containers. The
        // last report comes at object 100, not at the end, so the final fraction stays below 1.
        QCOMPARE(progress.fractions.size(), 2);
        QCOMPARE(progress.fractions.last(), 100.0 / 103.0);
        // A second run over finished meshes and without a progress receiver has to pass as well.
        factory.postProcess(nullptr);
        factory.model = nullptr;
    }

    // Surfaces finish on several threads: each comes out turned outwards, with its faces and
    // edges, and with render data for its edges.
    void postProcessFinishesEverySurface()
    {
        Factory factory;
        factory.initModel("m");
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        GeometricContainer* storey = factory.createContainer(nullptr, "storey", "Storey", false);
        QList<Surface*> tetrahedra;
        QList<Surface*> squares;
        // A thousand surfaces of two kinds give the threads enough work to overlap, and the lists
        // keep each surface so that none can be missed unnoticed.
        for (int i = 0; i < 500; ++i) {
            tetrahedra << factory.createSurface(storey, QStringLiteral("t%1").arg(i), "Tetrahedron", false);
            makeInwardTetrahedron(tetrahedra.last());
            squares << factory.createSurface(storey, QStringLiteral("s%1").arg(i), "Square", false);
            makeSquare(squares.last());
        }
        factory.postProcess(nullptr);
        for (Surface* tetrahedron : qAsConst(tetrahedra)) {
            QVERIFY(tetrahedron->computeVolume() > 0.0);
            QVERIFY(tetrahedron->triangleMesh() != 0u);
        }
        for (Surface* square : qAsConst(squares)) {
            // The two coplanar triangles merge into one face. Its outline has four edges, and the
            // shared diagonal is not counted as one.
            QCOMPARE(square->getFaceCount(), 1);
            QCOMPARE(square->getEdgeCount(), 4);
            QVERIFY(square->edgeMesh() != 0u);
        }
        factory.model = nullptr;
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included below it.
VELMAR_TEST(TestIfcFactory)
#include "tst_ifcfactory.moc"
