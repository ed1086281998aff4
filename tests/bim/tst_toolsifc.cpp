/*
 * Checks how an imported IFC model is turned into a building structure by ToolsIFC. A fixture
 * builds a small geometry tree in memory, with "ifc::" identifiers and optional IFC types, runs
 * the conversion and looks up the results under the matching "bs::" identifiers. Spatial
 * containers, spaces, alignments and stations are expected as elements, while walls, lines and
 * composites appear as link targets of the element above them. The geometry has to be complete
 * before the run, and repeated runs on one fixture share its project, which is what the
 * integration test relies on.
 */
#include "testbimproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/toolsifc.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;

namespace {

// A project with an imported IFC model "ifc::M" whose first container is the IFC project
// "ifc::P"; objects are added below containers with their IFC types.
class IfcFixture
{
public:
    // The import settings and names set here reappear in the expected results: "ifc::P" named
    // "Project" becomes the model "bs::P" named "BS Model [Project]", and the source file name and
    // format are carried over to its metadata.
    IfcFixture()
    {
        project.deletesDocuments = true;
        ifcType = model::PropertyType::registerType(
            QStringLiteral("ifcType"), model::DataTypeString, 1, QString(), false, QString());
        ifc = geometry()->createModel(
            QStringLiteral("house"), false, QStringLiteral("ifc::M"), QString());
        ifc->getMetaData().setSourceFileName(QStringLiteral("house.ifc"));
        ifc->getMetaData().setSourceFormat(QStringLiteral("IFC2X3"));
        top = add<domainGeometry3D::GeometricContainer>(
            ifc->getRootContainer(), QStringLiteral("P"), QString(), QStringLiteral("Project"));
    }
    // The documents are cleared in the destructor body, while the project member is still alive;
    // members are destroyed only after the body has finished.
    ~IfcFixture() { project.getDocumentModel()->clear(); }

    domainBim::DomainGeometry* geometry() const { return project.getDomainGeometry(); }
    domainBuildingStructure::BuildingStructureProject* structure() const
    {
        return project.getDomainBuildingStructure()->getProject();
    }

    // Creates an object below the parent and registers it in the repository before its type is
    // stored, because the property is attached by identifier. An empty type stores no property, so
    // the conversion has to judge such an object by its class and position. An empty name falls
    // back to the identifier.
    template <class T>
    T* add(model::IContainer* parent, const QString& id, const QString& type,
        const QString& name = QString())
    {
        auto* object = new T(parent, QStringLiteral("ifc::") + id, name.isEmpty() ? id : name);
        ifc->getRepository()->addObject(object);
        if (!type.isEmpty())
            ifc->getRepository()->setProperty(
                object->getID(), new model::PropertyString(type, ifcType));
        return object;
    }

    // Uses a new ToolsIFC for the same project and model, so anything a second call finds from the
    // first comes from the project and not from the tool.
    void run(bool integrate = true)
    {
        domainBim::ImportOptions options;
        options.integrateBuildingStructure = integrate;
        domainBim::ToolsIFC tools(&project);
        tools.createBuildingStructure(ifc, options);
    }

    // Takes the identifier without its namespace: "Site" finds "bs::Site", made from "ifc::Site".
    // The result is null when nothing is found or when the object is of another class, so tests
    // can also use it to prove absence.
    BuildingStructureElement* element(const QString& id) const
    {
        return dynamic_cast<BuildingStructureElement*>(
            structure()->findObject(QStringLiteral("bs::") + id, nullptr));
    }
    // A missing source counts as not linked, so a failed element lookup makes the check fail
    // instead of passing null to the link set.
    bool linked(model::IObject* source, model::IObject* target) const
    {
        return source && structure()->getLinkSet()->hasLink(source, target);
    }
    int linksTo(model::IObject* target) const
    {
        return structure()->getLinkSet()->countLinkingObjects(target);
    }

    bimTestSupport::TestBimProject project;
    model::PropertyType* ifcType = nullptr;
    domainGeometry3D::Model* ifc = nullptr;
    domainGeometry3D::GeometricContainer* top = nullptr;
};

// Maps a missing element to -1, so a comparison reports a mismatch instead of dereferencing null.
int bsType(const BuildingStructureElement* element)
{
    return element ? element->getBsType() : -1;
}

} // namespace

class TestToolsIFC : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function. The fixtures are locals of those functions, so
    // they are already destroyed when the singletons are reset, even if a check returned early.
    void cleanup() { testSupport::resetSingletons(); }

    void identifiersLoseTheirNamespace()
    {
        // Only the first namespace is replaced, and later separators belong to the identifier.
        // Without a namespace the prefix is simply put in front.
        QCOMPARE(domainBim::ToolsIFC::buildingStructureId(QStringLiteral("ifc::a::b")),
            QStringLiteral("bs::a::b"));
        QCOMPARE(domainBim::ToolsIFC::buildingStructureId(QStringLiteral("abc")),
            QStringLiteral("bs::abc"));
    }

    void spatialStructureIsMirrored()
    {
        using namespace domainGeometry3D;
        IfcFixture f;
        auto* site = f.add<GeometricContainer>(f.top, "Site", "IfcSite");
        auto* building = f.add<GeometricContainer>(site, "Building", "IfcBuilding");
        auto* storey = f.add<GeometricContainer>(building, "Storey", "IfcBuildingStorey");
        // The container and the shape inside it both carry the space type. The resulting element
        // takes its identifier from the shape, "S1", and not from "S1:c".
        auto* spaceContainer = f.add<GeometricContainer>(storey, "S1:c", "IfcSpace");
        auto* spaceShape = f.add<Surface>(spaceContainer, "S1", "IfcSpace");
        auto* wall = f.add<Surface>(storey, "W1", "IfcWall");
        auto* looseSpace = f.add<Surface>(storey, "S2", "IfcSpace");
        // A plain container without an IFC type still gets an element, of the general container
        // type, and the lines below it are linked to that element rather than to the storey.
        auto* group = f.add<GeometricContainer>(storey, "G", QString());
        auto* lines = f.add<ObjectLines>(group, "L", QString());
        auto* composite = f.add<GeometricContainer>(storey, "C", "IfcElementAssembly");
        composite->setComposite(true);
        auto* part = f.add<Surface>(composite, "CP", QString());
        auto* generic = f.add<GenericElement>(storey, "X", QString());
        auto* point = f.add<ObjectPoint>(storey, "Pt", QString());

        f.run();

        // QVERIFY leaves the function on failure, so the checks below can use the pointer without
        // testing it again.
        auto* structure = dynamic_cast<domainBuildingStructure::BuildingStructureModel*>(
            f.structure()->getModel(QStringLiteral("bs::P")));
        QVERIFY(structure);
        QCOMPARE(structure->getName(), QStringLiteral("BS Model [Project]"));
        QCOMPARE(structure->getRootElement()->getID(), QStringLiteral("bs::P-oh"));
        QCOMPARE(structure->getMetaData().getImportedBy(), QStringLiteral("Ifc-Import"));
        QCOMPARE(structure->getMetaData().getSourceFileName(), QStringLiteral("house.ifc"));
        QCOMPARE(structure->getMetaData().getSourceFormat(), QStringLiteral("IFC2X3"));

        // The type is compared before the parent is read: a missing element gives -1 here and ends
        // the test before getParent() is called on null.
        QCOMPARE(bsType(f.element("Site")), int(domainBuildingStructure::typeBsSite));
        QCOMPARE(f.element("Site")->getParent(), structure->getRootElement());
        QCOMPARE(bsType(f.element("Building")), int(domainBuildingStructure::typeBsBuilding));
        QCOMPARE(bsType(f.element("Storey")), int(domainBuildingStructure::typeBsBuildingStorey));
        QCOMPARE(bsType(f.element("G")), int(domainBuildingStructure::typeBsContainer));

        // The space container and its shape make one space, linked to the shape once.
        BuildingStructureElement* space = f.element("S1");
        QCOMPARE(bsType(space), int(domainBuildingStructure::typeBsSpace));
        QVERIFY(!f.element("S1:c"));
        QVERIFY(f.linked(space, spaceShape));
        // The count catches a second link to the same shape, for example from the storey as well,
        // which the check for a link from the space alone would not notice.
        QCOMPARE(f.linksTo(spaceShape), 1);
        // A space without a container gets an element of its own below the storey.
        BuildingStructureElement* loose = f.element("S2");
        QCOMPARE(bsType(loose), int(domainBuildingStructure::typeBsSpace));
        QCOMPARE(loose->getParent(), f.element("Storey"));
        QVERIFY(f.linked(loose, looseSpace));
        QCOMPARE(f.linksTo(looseSpace), 1);

        QVERIFY(f.linked(f.element("Storey"), wall));
        QVERIFY(f.linked(f.element("G"), lines));
        // A composite is linked whole, with its parts, and gets no element.
        QVERIFY(!f.element("C"));
        QVERIFY(f.linked(f.element("Storey"), composite));
        QVERIFY(f.linked(f.element("Storey"), part));
        // Generic objects and points outside alignments are left alone.
        QCOMPARE(f.linksTo(generic), 0);
        QCOMPARE(f.linksTo(point), 0);
        QVERIFY(!f.element("X"));
        QVERIFY(!f.element("Pt"));
    }

    void secondImportIntegrates()
    {
        using namespace domainGeometry3D;
        IfcFixture f;
        auto* storey = f.add<GeometricContainer>(f.top, "Storey", "IfcBuildingStorey");
        auto* spaceContainer = f.add<GeometricContainer>(storey, "S1:c", "IfcSpace");
        auto* spaceShape = f.add<Surface>(spaceContainer, "S1", "IfcSpace");
        f.add<Surface>(storey, "S2", "IfcSpace");

        f.run();
        // The object count after the first run is the reference, so the test needs no fixed number
        // and fails if the second run adds or drops objects.
        const int objects = f.structure()
                                ->getModel(QStringLiteral("bs::P"))
                                ->getRepository()
                                ->getObjects()
                                .size();
        f.run();
        QCOMPARE(f.structure()->getModels().size(), 1);
        QCOMPARE(
            f.structure()->getModel(QStringLiteral("bs::P"))->getRepository()->getObjects().size(),
            objects);
        // Integration must reuse the existing link too, otherwise the shape would now be counted
        // twice.
        QCOMPARE(f.linksTo(spaceShape), 1);

        // Without integration a second model is made beside the first.
        f.run(false);
        QCOMPARE(f.structure()->getModels().size(), 2);
    }

    // A composite needs an element above it to be linked to. Here it sits directly below the
    // project container with no spatial element around it, so neither a model nor a link may
    // result.
    void onlyCompositesGiveNoModel()
    {
        using namespace domainGeometry3D;
        IfcFixture f;
        auto* composite = f.add<GeometricContainer>(f.top, "C", QString());
        composite->setComposite(true);
        f.add<Surface>(composite, "CP", QString());

        f.run();
        QVERIFY(f.structure()->getModels().isEmpty());
        QCOMPARE(f.linksTo(composite), 0);
    }

    void nothingForModelsWithoutContainer()
    {
        // The conversion is called directly because run() would pass the fixture's own model. Both
        // a null model and one created without a container identifier must return without creating
        // anything.
        IfcFixture f;
        domainBim::ToolsIFC tools(&f.project);
        tools.createBuildingStructure(nullptr, domainBim::ImportOptions());
        domainGeometry3D::Model* empty
            = f.geometry()->createModel(QStringLiteral("empty"), false, QString(), QString());
        tools.createBuildingStructure(empty, domainBim::ImportOptions());
        QVERIFY(f.structure()->getModels().isEmpty());
    }

    void alignmentsAndStations()
    {
        using namespace domainGeometry3D;
        IfcFixture f;
        auto* alignment = f.add<ObjectAlignment>(f.top, "A", QString());
        auto* station = f.add<ObjectPoint>(alignment, "St", QString());
        // Three different coordinates, so the later check for y equal to 2 would reveal swapped
        // axes.
        station->setPoint(geometry3D::Point(1, 2, 3));
        auto* inner = f.add<ObjectAlignment>(alignment, "A2", QString());
        domainGeometry3D::AlignmentSegment straight;
        straight.type = geometry3D::Segment::TypeLine;
        straight.length = 10.0;
        straight.endPoint = geometry3D::Point(10, 0, 0);
        // One straight segment of length 10 ending at (10, 0, 0) is expected as a polyline of two
        // points, its start and its end, so the point at index 1 has x equal to 10.
        inner->setSegments(1, 1, {straight}, 0.0, 0.0);
        auto* gradient = f.add<ObjectAlignment>(f.top, "V", QString());
        // The empty segment list is not what excludes this one, since "A" has no segments set
        // either and still gets an element. The second argument differs from that of "A2".
        gradient->setSegments(1, 2, {}, 0.0, 0.0);
        f.add<ObjectPoint>(gradient, "VSt", QString());

        f.run();

        BuildingStructureElement* outer = f.element("A");
        QCOMPARE(bsType(outer), int(domainBuildingStructure::typeBsAlignment));
        // The two representations exclude each other here: the outer alignment carries an
        // alignment and no polyline, the nested one with segments a polyline and no alignment.
        QVERIFY(outer->getAlignment());
        QVERIFY(!outer->getPolyline());
        BuildingStructureElement* stationElement = f.element("St");
        QCOMPARE(bsType(stationElement), int(domainBuildingStructure::typeBsStation));
        QCOMPARE(stationElement->getParent(), outer);
        QVERIFY(stationElement->getReferencePoint());
        QCOMPARE(stationElement->getReferencePoint()->y, 2.0);
        BuildingStructureElement* nested = f.element("A2");
        QCOMPARE(bsType(nested), int(domainBuildingStructure::typeBsAlignment));
        QVERIFY(!nested->getAlignment());
        QVERIFY(nested->getPolyline());
        QCOMPARE(nested->getPolyline()->points.size(), 2);
        QCOMPARE(nested->getPolyline()->points.at(1).x, 10.0);
        // Gradients and their points give nothing.
        QVERIFY(!f.element("V"));
        QVERIFY(!f.element("VSt"));
        // The alignment is represented by its own element, so its geometry must not be linked as a
        // shape in addition.
        QCOMPARE(f.linksTo(alignment), 0);
    }
};

VELMAR_TEST(TestToolsIFC)
#include "tst_toolsifc.moc"
