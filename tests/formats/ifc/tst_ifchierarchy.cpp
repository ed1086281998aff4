/*
 * Walks small IFC texts, written inline as STEP entities, through DataIFC and checks the object
 * tree that Factory builds from them. Each test constructs a Walk, which parses the text, applies
 * options, creates an empty model and, if parsing succeeded, walks the hierarchy from entity #1.
 * The assertions then follow one chain: entity number to object identifier through
 * importedEntities, identifier to object through the model's repository, object to parent.
 * RecordingProgress keeps messages, errors and fractions, so warnings and progress can be checked
 * beside the tree. Some tests call the importer again after the walk, and so depend on the state
 * that the walk left in it.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/nesting.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <functional>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// A small building; every product with #8 has a body:
//
//   project #1
//   └ site #10 └ building #11
//       ├ storey #12 "  " (body): wall #30 (openings #32, #33), unnamed wall #31 (no body),
//       │                         proxy #35, flight #41, stair #40 (flights #41, #42)
//       └ storey #13 "Level 2": wall #30 again, wall #37 (GlobalId of #30),
//                               room #71 (body), annotation #90, alignment #91, grid #92;
//                               empty room #70 (aggregated)
//   not reached by the walk: door #60 (fills opening #33), door #61, port #80 (of stair #40)
const QByteArray Building = R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,(#5),#2);
#2=IFCUNITASSIGNMENT((#3));
#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);
#6=IFCAXIS2PLACEMENT3D(#4,$,$);
#7=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#4));
#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#7));
#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,$,$,$,$,$,$,$,$,$);
#11=IFCBUILDING('0bld00000000000000000a',$,'House',$,$,$,$,$,$,$,$,$);
#12=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'  ',$,$,$,#8,$,$,$);
#13=IFCBUILDINGSTOREY('0sty00000000000000000b',$,'Level 2',$,$,$,$,$,$,$);
#14=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));
#15=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#11));
#16=IFCRELAGGREGATES('0agg00000000000000000c',$,$,$,#11,(#12,#13));
#17=IFCRELAGGREGATES('0agg00000000000000000d',$,$,$,#13,(#70));
#20=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#30,#31,#35,#41,#40),#12);
#21=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000b',$,$,$,(#30,#37,#71,#90,#91,#92),#13);
#30=IFCWALL('0wal00000000000000000a',$,'Wall A',$,$,$,#8,$,$);
#31=IFCWALL('0wal00000000000000000b',$,$,$,$,$,$,$,$);
#32=IFCOPENINGELEMENT('0opn00000000000000000a',$,$,$,$,$,$,$,$);
#33=IFCOPENINGELEMENT('0opn00000000000000000b',$,'Door hole',$,$,$,$,$,$);
#34=IFCRELVOIDSELEMENT('0voi00000000000000000a',$,$,$,#30,#32);
#35=IFCPROXY('0prx00000000000000000a',$,'Box',$,$,$,#8,.PRODUCT.,$);
#36=IFCRELVOIDSELEMENT('0voi00000000000000000b',$,$,$,#30,#33);
#37=IFCWALL('0wal00000000000000000a',$,'Wall copy',$,$,$,#8,$,$);
#40=IFCSTAIR('0str00000000000000000a',$,'Stair',$,$,$,#8,$,$);
#41=IFCSTAIRFLIGHT('0flt00000000000000000a',$,'Flight 1',$,$,$,#8,$,$,$,$,$,$);
#42=IFCSTAIRFLIGHT('0flt00000000000000000b',$,'Flight 2',$,$,$,#8,$,$,$,$,$,$);
#43=IFCRELAGGREGATES('0agg00000000000000000e',$,$,$,#40,(#41,#42));
#60=IFCDOOR('0dor00000000000000000a',$,'Door',$,$,$,#8,$,$,$,$,$,$);
#61=IFCDOOR('0dor00000000000000000b',$,'Lost door',$,$,$,#8,$,$,$,$,$,$);
#62=IFCRELFILLSELEMENT('0fil00000000000000000a',$,$,$,#33,#60);
#70=IFCSPACE('0spc00000000000000000a',$,'Empty room',$,$,$,$,$,$,$,$);
#71=IFCSPACE('0spc00000000000000000b',$,'Room',$,$,$,#8,$,$,$,$);
#80=IFCDISTRIBUTIONPORT('0prt00000000000000000a',$,'Port',$,$,$,$,.SINK.,.PIPE.,$);
#81=IFCRELCONNECTSPORTTOELEMENT('0pte00000000000000000a',$,$,$,#80,#40);
#90=IFCANNOTATION('0ann00000000000000000a',$,'Note',$,$,$,$);
#91=IFCALIGNMENT('0aln00000000000000000a',$,'Axis 1',$,$,$,$,#4,$);
#92=IFCGRID('0grd00000000000000000a',$,'Grid',$,$,$,$,(),(),$,$);
)";

// The walk over a parsed file into a new model, with the options the test sets.
struct Walk
{
    // Everything happens in the constructor, so a test sees the finished tree. Options can be set
    // through the callback alone, since the walk has already run when the constructor returns.
    explicit Walk(const QByteArray& data,
        const std::function<void(domainBim::ImportOptions&)>& set = {})
    {
        // A failed parse is recorded and not asserted here, because QVERIFY returns from the
        // function it stands in and would not end the test from a constructor. Tests that depend
        // on the text check parsed themselves.
        parsed = testSupport::parseIfcData(importer, dir, data);
        if (set)
            set(factory.options);
        // The importer works through raw pointers to factory and progress, so both must be set
        // before the walk starts and must outlive the importer.
        importer.factory = &factory;
        importer.productCount = 20;
        importer.setProgress(&progress);
        // The model is created even when parsing failed, so the accessors below still have a
        // repository to ask.
        factory.initModel(QStringLiteral("IFC Model"));
        if (parsed)
            importer.createObjectHierarchyFromEntity(1, nullptr, 0);
    }
    // The factory's model is deleted by hand here, while factory and importer are still alive,
    // because members are destroyed after the destructor body. QTemporaryDir cannot be copied, so
    // neither can Walk, and the model has one deletion.
    ~Walk() { delete factory.model; }

    // Gives an empty string for an entity that was not imported.
    QString id(unsigned int entity) const { return importer.importedEntities.value(entity); }
    model::Element* object(const QString& objectId) const
    {
        return factory.model->getRepository()->getObject(objectId);
    }
    // The contains check separates an entity that was not imported, which gives nullptr, from a
    // lookup with an empty identifier.
    model::Element* objectOf(unsigned int entity) const
    {
        return importer.importedEntities.contains(entity) ? object(id(entity)) : nullptr;
    }
    // A dynamic_cast of nullptr gives nullptr, so an entity that was not imported, an object
    // outside the container interface and an object without a parent all end as an empty string. A
    // wrong tree then shows as a failed comparison, not as a crash.
    QString parentId(unsigned int entity) const
    {
        auto* node = dynamic_cast<model::IContainerObject*>(objectOf(entity));
        auto* parent = node ? dynamic_cast<model::IObject*>(node->getParent()) : nullptr;
        return parent ? parent->getID() : QString();
    }
    // Reads a string property of an object by identifier. An absent property and an empty value
    // both come back as an empty string.
    QString text(const QString& objectId, const char* name) const
    {
        const model::IProperty* property = factory.model->getRepository()->getProperty(
            objectId, QLatin1String(name), model::DataTypeString);
        return property ? property->getValue().toString() : QString();
    }
    // Asks for the container of a product that the walk did not reach. It is not const because the
    // call can add a container to the model, as unreferencedProducts shows for #61.
    GeometricContainer* unreferencedHome(unsigned int entity)
    {
        return importer.getContainerOfUnreferencedEntity(importer.getEntity(entity));
    }

    // Members are destroyed in reverse order: importer first, then factory, progress and dir. Keep
    // importer after the two objects it points to.
    QTemporaryDir dir;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC importer;
    bool parsed = false;
};

} // namespace

// The object tree an IFC import builds from the spatial structure and the decompositions, and
// the homes of the products the walk never reaches.
class TestIfcHierarchy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and for data-driven tests around
    // each row, so no singleton state passes from one walk to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void spatialStructure()
    {
        // The default options apply here: the expectations below on #90 hold for the row
        // "defaults" of options too.
        Walk w(Building);
        QVERIFY(w.parsed);
        auto* project = dynamic_cast<GeometricContainer*>(w.objectOf(1));
        QVERIFY(project);
        QCOMPARE(project, w.factory.projectContainer);
        QCOMPARE(w.parentId(10), project->getID());
        QCOMPARE(w.parentId(11), w.id(10));

        // The unnamed storey with a body: its surface inside a ":c" container typed by "ifcType".
        QCOMPARE(w.id(12), QStringLiteral("0sty00000000000000000a"));
        // The entity number leads to the surface, not to the ":c" container, so parentId(12) gives
        // the container and not the building.
        auto* storey = dynamic_cast<Surface*>(w.objectOf(12));
        QVERIFY(storey);
        // A name of blanks counts as no name. The name then comes from the type without its
        // prefix: IfcBuildingStorey gives BuildingStorey.
        QCOMPARE(storey->getName(), QStringLiteral("BuildingStorey"));
        QCOMPARE(w.parentId(12), QStringLiteral("0sty00000000000000000a:c"));
        QCOMPARE(w.text("0sty00000000000000000a:c", "ifcType"), QStringLiteral("IfcBuildingStorey"));
        // The 5 elements are those that relation #20 lists: #30, #31, #35, #41 and #40. They are
        // counted before it is known which become objects; #31 has no body and is still counted.
        QVERIFY(w.progress.messages.contains("-> IfcBuildingStorey 'BuildingStorey' (5 elements)"));
        // The 7 are the six contained elements of relation #21 plus the aggregated space #70,
        // although #70 yields no object.
        QVERIFY(w.progress.messages.contains("-> IfcBuildingStorey 'Level 2' (7 elements)"));
        // Without a body the storey is itself the container under its own GlobalId, with no ":c"
        // beside it. That is why parents on this level are compared with id(13).
        QVERIFY(dynamic_cast<GeometricContainer*>(w.objectOf(13)));

        // Elements go into the storey's holder; the one contained twice stays with the first.
        QCOMPARE(w.parentId(30), QStringLiteral("0sty00000000000000000a:c"));
        QCOMPARE(w.parentId(35), QStringLiteral("0sty00000000000000000a:c"));
        QCOMPARE(w.text("0prx00000000000000000a", "ifcProxyType"), QStringLiteral("PRODUCT"));

        // The space with a body becomes a surface of the storey; the empty one nothing.
        QVERIFY(dynamic_cast<Surface*>(w.objectOf(71)));
        // The room has a body but contains nothing, so its surface hangs directly in the storey.
        // With contents it gets a holder of its own, as globalIdOfADerivedIdentifier shows.
        QCOMPARE(w.parentId(71), w.id(13));
        // A space with neither a body nor contents leaves no entry, although it was visited as a
        // part of #13.
        QVERIFY(!w.importer.importedEntities.contains(70));

        // Annotations stay out without their option; alignments and grids come in anyway.
        QVERIFY(!w.importer.importedEntities.contains(90));
        QVERIFY(dynamic_cast<domainGeometry3D::ObjectAlignment*>(w.objectOf(91)));
        QVERIFY(dynamic_cast<GeometricContainer*>(w.objectOf(92)));
        QCOMPARE(w.parentId(91), w.id(13));
    }

    void partsDuplicatesAndOpenings()
    {
        Walk w(Building);
        // The stair with a body and parts: a composite holder with its own surface and flights.
        const QString stair = QStringLiteral("0str00000000000000000a");
        QCOMPARE(w.id(40), stair);
        // As with the storey, the entity number stands for the surface, and the holder is found
        // through the ":c" identifier.
        QVERIFY(dynamic_cast<Surface*>(w.objectOf(40)));
        auto* holder = dynamic_cast<GeometricContainer*>(w.object(stair + ":c"));
        QVERIFY(holder);
        QVERIFY(holder->isComposite());
        QCOMPARE(w.parentId(40), stair + ":c");
        // Flight #41 is both contained in storey #12 and a part of stair #40, and relation #20
        // lists it before the stair. The aggregation wins whatever the order, so the flight must
        // not be placed in the storey when it comes up first.
        QCOMPARE(w.parentId(41), stair + ":c");
        QCOMPARE(w.parentId(42), stair + ":c");
        QVERIFY(w.progress.errors.contains(
            "WARNING: Decomposition element #41 cannot be assigned to spatial structure!"));

        // The second entity of a GlobalId gets it numbered.
        QCOMPARE(w.id(37), QStringLiteral("0wal00000000000000000a:2"));
        // Wall #30 also occurs twice, in two storeys, but as one entity, and is made once. Here a
        // second entity carries the same GlobalId, so it becomes an object of its own with ":2"
        // appended.
        QCOMPARE(w.object(w.id(37))->getName(), QStringLiteral("Wall copy"));
        QCOMPARE(w.parentId(37), w.id(13));
        QVERIFY(w.progress.errors.contains(
            "WARNING: ID '0wal00000000000000000a' already in use, creating new ID."));

        // The wall's openings hang in its surface, named after the opening or its type.
        auto* wall = dynamic_cast<Surface*>(w.objectOf(30));
        QVERIFY(wall);
        QList<Surface*> openings;
        wall->getOpenings(openings);
        // The size is checked first because QCOMPARE returns on failure, which keeps at(0) and
        // at(1) within the list.
        QCOMPARE(openings.size(), 2);
        QCOMPARE(openings.at(0)->getName(), QStringLiteral("OpeningElement"));
        QCOMPARE(openings.at(1)->getName(), QStringLiteral("Door hole"));
        // The opening is registered under its entity as well as in the wall. unreferencedProducts
        // relies on the relation from a door over its opening to this wall.
        QCOMPARE(openings.at(1), w.objectOf(33));
    }

    // The columns map one to one to the three import options. The rows set all of them explicitly,
    // so the test does not depend on what a new Factory starts with.
    void options_data()
    {
        QTest::addColumn<bool>("openings");
        QTest::addColumn<bool>("generic");
        QTest::addColumn<bool>("annotations");
        QTest::newRow("defaults") << true << false << false;
        QTest::newRow("no openings") << false << false << false;
        QTest::newRow("generic objects and annotations") << true << true << true;
    }
    void options()
    {
        QFETCH(bool, openings);
        QFETCH(bool, generic);
        QFETCH(bool, annotations);
        // Capturing by reference is fine because the constructor calls the function before it
        // returns and does not keep it.
        Walk w(Building, [&](domainBim::ImportOptions& o) {
            o.importOpenings = openings;
            o.importGenericObjects = generic;
            o.ifcImportAnnotations = annotations;
        });
        QCOMPARE(w.importer.importedEntities.contains(32), openings);
        QCOMPARE(w.importer.importedEntities.contains(33), openings);
        // Wall #31 has no body, so it takes importGenericObjects to give it an object. In the
        // other rows objectOf returns nullptr, the cast keeps it, and the comparison expects
        // exactly that.
        auto* element = dynamic_cast<domainGeometry3D::GenericElement*>(w.objectOf(31));
        QCOMPARE(element != nullptr, generic);
        // The wall has no name either, so it is called Wall after IfcWall. The check is skipped in
        // rows where no object is expected.
        if (element)
            QCOMPARE(element->getName(), QStringLiteral("Wall"));
        QCOMPARE(dynamic_cast<GeometricContainer*>(w.objectOf(90)) != nullptr, annotations);
    }

    void namespaceLeavesSpaceSurfaces()
    {
        // With namespaceForContainersOnly the prefix "N::" goes to containers. Storey #13 has no
        // body and is a container, while #71 and #30 are surfaces and keep the bare GlobalId. A
        // space is a spatial element like the storey, so what decides is the object made and not
        // the IFC type.
        Walk w(Building, [](domainBim::ImportOptions& o) {
            o.nameSpace = QStringLiteral("N");
            o.namespaceForContainersOnly = true;
        });
        QCOMPARE(w.id(13), QStringLiteral("N::0sty00000000000000000b"));
        QCOMPARE(w.id(71), QStringLiteral("0spc00000000000000000b"));
        QCOMPARE(w.id(30), QStringLiteral("0wal00000000000000000a"));
    }

    void unreferencedProducts()
    {
        Walk w(Building);
        // A door goes where its opening went: into the storey's holder that holds the wall.
        GeometricContainer* doorHome = w.unreferencedHome(60);
        QVERIFY(doorHome);
        // The path is door #60, relation #62 to opening #33, relation #36 to wall #30, and from
        // there to the container that holds the wall.
        QCOMPARE(doorHome->getID(), QStringLiteral("0sty00000000000000000a:c"));
        // A port goes beside its element.
        GeometricContainer* portHome = w.unreferencedHome(80);
        QVERIFY(portHome);
        // Relation #81 ties port #80 to stair #40. The stair's surface lies in its own ":c"
        // holder, so the port goes in there and not into the storey.
        QCOMPARE(portHome->getID(), QStringLiteral("0str00000000000000000a:c"));
        // This must come before the request for #61, which adds such a warning.
        QVERIFY(w.progress.messages.filter("not assigned").isEmpty());

        // Anything else, with a warning, into one "Unreferenced Objects" of the project.
        GeometricContainer* lost = w.unreferencedHome(61);
        QVERIFY(lost);
        QCOMPARE(lost->getName(), QStringLiteral("Unreferenced Objects"));
        QCOMPARE(lost->getParent(), w.factory.projectContainer);
        // A second request must find the container made by the first, not add another of the same
        // name.
        QCOMPARE(w.unreferencedHome(61), lost);
        // value(0) takes the first matching message, since the entity has been asked for twice by
        // now, and gives an empty string when there is none.
        QCOMPARE(w.progress.messages.filter("not assigned").value(0),
            QStringLiteral("WARNING: entity #61 IfcDoor('Lost door') not assigned to any spatial "
                           "structure element!"));
    }

    void unreferencedWithoutProjectGoesToRoot()
    {
        // The data has no IfcProject, so there is no project container to take the product and the
        // container goes under the model's root.
        Walk w("#61=IFCDOOR('0dor00000000000000000b',$,$,$,$,$,$,$,$,$,$,$,$);");
        GeometricContainer* lost = w.unreferencedHome(61);
        QVERIFY(lost);
        // Both sides are cast to IObject because the parent and the root come back through
        // different interfaces, and addresses compare reliably through one common type.
        QCOMPARE(dynamic_cast<model::IObject*>(lost->getParent()),
            dynamic_cast<model::IObject*>(w.factory.model->getRoot()));
    }

    // Each representation supplies the identifier, type and items of entity #7; the context before
    // them is always $. The first row thus gives IFCSHAPEREPRESENTATION($,'Body','Brep',(#4)).
    void solidRepresentations_data()
    {
        QTest::addColumn<QByteArray>("representation");
        QTest::addColumn<bool>("body");
        QTest::newRow("identifier Body") << QByteArray("'Body','Brep',(#4)") << true;
        QTest::newRow("identifier Facetation") << QByteArray("'Facetation',$,(#4)") << true;
        QTest::newRow("type Body without identifier") << QByteArray("$,'Body',(#4)") << true;
        QTest::newRow("only an axis") << QByteArray("'Axis','Curve2D',(#4)") << false;
        // The label alone is not enough: a body without items has nothing to show.
        QTest::newRow("body without items") << QByteArray("'Body','Brep',()") << false;
        // Labels are compared with their case, so 'body' does not match 'Body'.
        QTest::newRow("case counts") << QByteArray("'body','Brep',(#4)") << false;
        // Without an identifier the geometry kernel meshes a representation as a body.
        QTest::newRow("no label") << QByteArray("$,$,(#4)") << true;
        QTest::newRow("type alone") << QByteArray("$,'SweptSolid',(#4)") << true;
    }
    void solidRepresentations()
    {
        QFETCH(QByteArray, representation);
        QFETCH(bool, body);
        // The shape lists the axis #9 before the tested #7, so a check that stopped at the first
        // representation would fail the rows that expect a body. There is no project here; the
        // parsed entities are queried directly.
        Walk w("#4=IFCCARTESIANPOINT((0.,0.,0.));\n#7=IFCSHAPEREPRESENTATION($," + representation
            + ");\n#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#9,#7));\n"
              "#9=IFCSHAPEREPRESENTATION($,'Axis','Curve2D',(#4));\n"
              "#30=IFCWALL('0wal00000000000000000a',$,$,$,$,$,#8,$,$);\n"
              "#31=IFCWALL('0wal00000000000000000b',$,$,$,$,$,$,$,$);");
        QVERIFY(w.parsed);
        QCOMPARE(w.importer.checkForSolidRepresentations(w.importer.getEntity(30)), body);
        // Wall #31 has no product definition shape at all, which must give false as well.
        QVERIFY(!w.importer.checkForSolidRepresentations(w.importer.getEntity(31)));
    }

    void decompositionQueries()
    {
        Walk w(Building);
        // The 99 put in beforehand shows that getDecompositionChildren appends and leaves earlier
        // entries alone. A caller that wants just the children has to pass an empty list.
        QList<unsigned int> children {99};
        w.importer.getDecompositionChildren(40, children);
        QCOMPARE(children, (QList<unsigned int> {99, 41, 42}));
        QVERIFY(w.importer.isDecompositionPart(41));
        // Stair #40 is a whole and is contained in a storey, but no aggregation lists it as a
        // part. The next line asks for a number that is not in the file and expects a plain false.
        QVERIFY(!w.importer.isDecompositionPart(40));
        QVERIFY(!w.importer.isDecompositionPart(12345));
        QList<unsigned int> contained;
        w.importer.getContainedInSpatialStructure(12, contained);
        // The result keeps the order of relation #20, with #41 before #40, and still includes the
        // flight that belongs to the stair. Sorting that out is left to the walk.
        QCOMPARE(contained, (QList<unsigned int> {30, 31, 35, 41, 40}));
        contained.clear();
        w.importer.getContainedInSpatialStructure(30, contained);
        QVERIFY(contained.isEmpty());
    }

    // An aggregation that leads back to its own whole must not recurse without end.
    void cyclicDecompositionEnds()
    {
        // Relations #16 and #17 form the loop #40 to #41 to #40. The site leads into it at #40,
        // which makes #40 the outer stair.
        Walk w(R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#7=IFCSHAPEREPRESENTATION($,'Body','Brep',(#4));
#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#7));
#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,$,$,$,$,$,$,$,$,$);
#40=IFCSTAIR('0str00000000000000000a',$,'Stair',$,$,$,#8,$,$);
#41=IFCSTAIR('0str00000000000000000b',$,'Inner',$,$,$,#8,$,$);
#14=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));
#15=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#40));
#16=IFCRELAGGREGATES('0agg00000000000000000c',$,$,$,#40,(#41));
#17=IFCRELAGGREGATES('0agg00000000000000000d',$,$,$,#41,(#40));
)");
        QVERIFY(w.parsed);
        QCOMPARE(w.id(40), QStringLiteral("0str00000000000000000a"));
        QCOMPARE(w.id(41), QStringLiteral("0str00000000000000000b"));
        // The inner stair keeps its own holder inside the outer one; the way back is cut.
        QCOMPARE(w.parentId(41), QStringLiteral("0str00000000000000000b:c"));
        // One step further up: the holder of #41 must itself lie in the holder of #40.
        auto* inner = dynamic_cast<model::IContainerObject*>(w.object("0str00000000000000000b:c"));
        QVERIFY(inner);
        QCOMPARE(dynamic_cast<model::IObject*>(inner->getParent())->getID(),
            QStringLiteral("0str00000000000000000a:c"));
    }

    // Wholes that share their parts: each of the two proxies of a level aggregates both of the
    // next, for 21 levels. Each proxy is visited once and made once, under the first whole that
    // reaches it.
    void sharedPartsAreWalkedOnce()
    {
        // Each level doubles the number of paths. Following all of them would take 2 + 4 + ... +
        // 2^21 = 4194302 visits for 42 proxies.
        const int levels = 21;
        // Builds a quoted identifier of 22 characters: 0, three letters and the number padded to
        // 18 digits. Proxies and relations use different letters, so no two GlobalIds collide.
        const auto guid = [](const char* kind, int number) {
            return QStringLiteral("'0%1%2'")
                .arg(QLatin1String(kind))
                .arg(number, 18, 10, QLatin1Char('0'));
        };
        QByteArray data = "#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);\n"
                          "#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,$,$,$,$,$,$,$,$,$);\n"
                          "#2=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
                          "#3=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#100,#101));\n";
        for (int level = 0; level < levels; ++level) {
            for (int side = 0; side < 2; ++side) {
                // Level 0 is #100 and #101, level 1 is #102 and #103, up to #140 and #141 on level
                // 20. The relation of a proxy has the proxy's number plus 1000, clear of that
                // range.
                const int number = 100 + 2 * level + side;
                data += QStringLiteral("#%1=IFCBUILDINGELEMENTPROXY(%2,$,'Part',$,$,$,$,$,$);\n")
                            .arg(number)
                            .arg(guid("prx", number))
                            .toLatin1();
                // The last level has no relation, since the parts it would name do not exist.
                if (level + 1 < levels)
                    data += QStringLiteral("#%1=IFCRELAGGREGATES(%2,$,$,$,#%3,(#%4,#%5));\n")
                                .arg(1000 + number)
                                .arg(guid("agg", number))
                                .arg(number)
                                .arg(100 + 2 * (level + 1))
                                .arg(101 + 2 * (level + 1))
                                .toLatin1();
            }
        }
        // The proxies have no body, so without importGenericObjects they would leave no objects to
        // count.
        Walk w(data, [](domainBim::ImportOptions& o) { o.importGenericObjects = true; });
        QVERIFY(w.parsed);
        // 43 visits: the site and 42 proxies. The project is not counted.
        QCOMPARE(w.importer.processedCount, 1 + 2 * levels);
        // 44 entities: the project, the site and 42 proxies.
        QCOMPARE(w.importer.importedEntities.size(), 2 + 2 * levels);
        QCOMPARE(w.factory.createdObjects.size(), 1 + 2 * levels);
        // The parts of the second proxy of a level stand under the first one.
        QCOMPARE(w.parentId(104), w.id(102));
        QCOMPARE(w.parentId(105), w.id(102));
    }

    // A chain of wholes, each the only part of the one before: the walk follows it to the
    // deepest level it follows and leaves the parts below out, however deep the file goes.
    void deepDecompositionEnds_data()
    {
        // One chain of 1000 parts and one of 100000. The long one would exhaust the call stack if
        // the recursion followed it to the end.
        QTest::addColumn<int>("levels");
        QTest::newRow("followed") << 1000;
        QTest::newRow("far deeper") << 100000;
    }
    void deepDecompositionEnds()
    {
        QFETCH(int, levels);
        QByteArray data = "#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);\n"
                          "#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,$,$,$,$,$,$,$,$,$);\n"
                          "#2=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));\n"
                          "#3=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#10,(#100));\n";
        for (int level = 0; level < levels; ++level) {
            const int number = 100 + level;
            data += QStringLiteral("#%1=IFCBUILDINGELEMENTPROXY('0prx%2',$,'Part',$,$,$,$,$,$);\n")
                        .arg(number)
                        .arg(number, 18, 10, QLatin1Char('0'))
                        .toLatin1();
            if (level + 1 < levels)
                data += QStringLiteral("#%1=IFCRELAGGREGATES('0agg%2',$,$,$,#%3,(#%4));\n")
                            .arg(1000000 + number)
                            .arg(number, 18, 10, QLatin1Char('0'))
                            .arg(number)
                            .arg(number + 1)
                            .toLatin1();
        }
        Walk w(data, [](domainBim::ImportOptions& o) { o.importGenericObjects = true; });
        QVERIFY(w.parsed);
        // The project stands at level 0, the site at 1, the parts from level 2 on.
        const int followed = std::min(levels, basic::maximumNestingDepth - 1);
        // The 2 are the project and the site. Parts fill the levels from 2 up to
        // maximumNestingDepth, which makes maximumNestingDepth - 1 of them at most.
        QCOMPARE(w.importer.importedEntities.size(), 2 + followed);
    }

    // A product with the project's GlobalId must not take the project container's place.
    void productWithTheProjectsGlobalId()
    {
        // Relation #14 lists the stair before the site. If the stair took over the project's
        // identifier, the site placed after it would end up in the wrong container.
        Walk w(R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#7=IFCSHAPEREPRESENTATION($,'Body','Brep',(#4));
#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#7));
#10=IFCSITE('0sit00000000000000000a',$,'Site',$,$,$,$,$,$,$,$,$,$,$);
#40=IFCSTAIR('0prj00000000000000000a',$,'Stair',$,$,$,$,$,$);
#41=IFCSTAIRFLIGHT('0flt00000000000000000a',$,'Flight',$,$,$,#8,$,$,$,$,$,$);
#14=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#40,#10));
#15=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#40,(#41));
)");
        QVERIFY(w.parsed);
        QCOMPARE(w.id(40), QStringLiteral("0prj00000000000000000a:2"));
        // The identifier of #1 must still lead to the project container after the stair has asked
        // for the same one.
        QCOMPARE(w.objectOf(1), dynamic_cast<model::Element*>(w.factory.projectContainer));
        QCOMPARE(w.parentId(10), QStringLiteral("0prj00000000000000000a"));
        // The stair has no body, so it is itself the container, and its flight has to follow the
        // numbered identifier and not the GlobalId in the file.
        QCOMPARE(w.parentId(41), QStringLiteral("0prj00000000000000000a:2"));
    }

    // A product whose GlobalId is the identifier the walk derives for another one's holder
    // keeps its object: the holder is numbered, typed, and holds what it should.
    void globalIdOfADerivedIdentifier()
    {
        // Space #71 has a body and contains wall #31, so it needs a holder named after its
        // GlobalId with ":c" appended. That is exactly the GlobalId of wall #30.
        Walk w(R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,$,$);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#7=IFCSHAPEREPRESENTATION($,'Body','Brep',(#4));
#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#7));
#12=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level',$,$,$,$,$,$,$);
#14=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#12));
#15=IFCRELAGGREGATES('0agg00000000000000000b',$,$,$,#12,(#71));
#20=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#30),#12);
#21=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000b',$,$,$,(#31),#71);
#30=IFCWALL('0spc00000000000000000a:c',$,'Wall',$,$,$,#8,$,$);
#31=IFCWALL('0wal00000000000000000b',$,'Inner wall',$,$,$,#8,$,$);
#71=IFCSPACE('0spc00000000000000000a',$,'Room',$,$,$,#8,$,$,$,$);
)");
        QVERIFY(w.parsed);
        const QString taken = QStringLiteral("0spc00000000000000000a:c");
        QCOMPARE(w.id(30), taken);
        QCOMPARE(w.objectOf(30)->getName(), QStringLiteral("Wall"));
        QVERIFY(dynamic_cast<Surface*>(w.objectOf(30)));
        // The number goes after the derived identifier, giving "0spc00000000000000000a:c:2".
        auto* holder = dynamic_cast<GeometricContainer*>(w.object(taken + ":2"));
        QVERIFY(holder);
        QCOMPARE(holder->getName(), QStringLiteral("Room"));
        QCOMPARE(w.text(taken + ":2", "ifcType"), QStringLiteral("IfcSpace"));
        // The type belongs on the holder. Written under the unnumbered identifier, it would mark
        // the wall as a space.
        QVERIFY(w.text(taken, "ifcType") != QStringLiteral("IfcSpace"));
        QCOMPARE(w.parentId(71), taken + ":2");
        QCOMPARE(w.parentId(31), taken + ":2");
        // The factory's own table has to agree with the repository: the identifier still leads to
        // the wall, not to the holder.
        QCOMPARE(w.factory.createdObjects.value(taken), w.objectOf(30));
    }

    void progressAgainstProducts()
    {
        Walk w(Building);
        // The project is not counted; every 50th visit reports, the first at 0.
        QCOMPARE(w.progress.fractions.value(0), 0.0);
        QVERIFY(w.importer.processedCount > 10);
        // A count of 50 makes the next visit one that reports, and a product count of 0 would make
        // a plain division infinite or undefined. Door #61 serves because the walk has not visited
        // it.
        w.importer.processedCount = 50;
        w.importer.productCount = 0;
        w.progress.fractions.clear();
        w.importer.createObjectHierarchyFromEntity(61, w.factory.projectContainer, 1);
        // Exactly one report from this one visit; the list was cleared to leave out those of the
        // walk.
        QCOMPARE(w.progress.fractions.size(), 1);
        QVERIFY(qIsFinite(w.progress.fractions.at(0)));
    }

    void unsupportedAndOrphanVisits()
    {
        Walk w(Building);
        // None of the three visits below may add an entity, so the count is taken once and
        // compared at the end.
        const int count = w.importer.importedEntities.size();
        // A relation is an entity the walk has no object for: it is reported by type name and
        // passed over.
        w.importer.createObjectHierarchyFromEntity(14, w.factory.projectContainer, 1);
        QCOMPARE(w.progress.messages.last(),
            QStringLiteral("WARNING: Unsupported object type 'IfcRelAggregates'"));
        // Door #61 has a body but gets no parent here, and #4 is a point and not a product.
        // Neither may leave an entry.
        w.importer.createObjectHierarchyFromEntity(61, nullptr, 1);
        w.importer.createObjectHierarchyFromEntity(4, w.factory.projectContainer, 1);
        QCOMPARE(w.importer.importedEntities.size(), count);
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated moc source has to be
// included after it.
VELMAR_TEST(TestIfcHierarchy)
#include "tst_ifchierarchy.moc"
