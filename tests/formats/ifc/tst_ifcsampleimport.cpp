/*
 * Runs sample files and a small generated one through DataIFC::importFile and checks the model,
 * the answer and the render data that result. A test builds an Import, whose constructor sets
 * options and cancel point, imports, then parses the file again for lookups by entity number.
 * Objects are reached through importedEntities and measured with the helpers for triangles, volume
 * and enclosing containers. The expected codes are 1 for a complete import, 2 for one with a
 * remark and 0 for a cancelled one. Destroying an Import deletes its model, which the sharing test
 * uses.
 */
#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMap>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

using Options = std::function<void(domainBim::ImportOptions&)>;

QString samplePath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/ifc/") + name);
}

// Wraps entity lines in the header and end that make them an IFC4 file. The name is fixed, so a
// second call with the same directory overwrites the first file. The caller keeps the directory
// alive while it uses the path, since QTemporaryDir removes its contents when destroyed. An empty
// string means that the file could not be opened.
QString writeIfc(const QTemporaryDir& dir, const QByteArray& data)
{
    const QString path = dir.filePath(QStringLiteral("probe.ifc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
               "FILE_NAME('probe.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
               "DATA;\n");
    file.write(data);
    file.write("\nENDSEC;\nEND-ISO-10303-21;\n");
    // The QFile is destroyed on return, which flushes and closes it, so a reader of the path finds
    // the whole text.
    return path;
}

// One whole import of a file through the driver, into a model the fixture owns.
struct Import
{
    // Options and cancel point have to be in place before importFile runs. A cancelAt of -1 stands
    // for no cancellation.
    explicit Import(const QString& path, const Options& options = Options(), int cancelAt = -1)
    {
        // A default Options holds no function, and calling an empty std::function throws.
        if (options)
            options(factory.options);
        progress.cancelFromQuery = cancelAt;
        importer.importFile(result, &factory, path, &progress);
        // The importer lets the parsed file go at its end: the probes read a copy of their own.
        parsed = entities.parse(path, nullptr).code == 1;
    }
    // The body runs before the members are destroyed, so the factory and the importer still exist
    // while the model goes. If the import left no model, the pointer is null, which delete
    // accepts.
    ~Import() { delete factory.model; }

    // Goes from entity number to identifier and from there to the object. Null means that there is
    // no model or that the entity was not imported. Callers pass the result through dynamic_cast,
    // which keeps null, so triangles and volume give 0 and ancestors an empty list.
    model::Element* object(unsigned int entity) const
    {
        if (!factory.model || !importer.importedEntities.contains(entity))
            return nullptr;
        return factory.model->getRepository()->getObject(importer.importedEntities.value(entity));
    }
    // The entity numbers of the map by IFC type name.
    QMap<QString, int> typeCounts() const
    {
        // QMap keeps its keys sorted, which gives the summary in samplesEndToEnd its alphabetical
        // order.
        QMap<QString, int> counts;
        for (auto it = importer.importedEntities.constBegin();
             it != importer.importedEntities.constEnd(); ++it) {
            if (const IfcParse::IfcEntity* entity = entities.getEntity(it.key()))
                ++counts[QString::fromStdString(entity->typeName())];
        }
        return counts;
    }
    // Needs a model, so it may be called only after an import that made one. The "-" tells a
    // missing property from one with an empty text.
    QString text(const QString& id, const QString& name) const
    {
        const model::IProperty* property
            = factory.model->getRepository()->getProperty(id, name, model::DataTypeString);
        return property ? property->getValue().toString() : QStringLiteral("-");
    }

    // Declared first, so it is made before the factory and the importer and destroyed after them.
    testSupport::ScopedPrompts prompts;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC importer;
    // Comparisons with 0, 1 or 2 reject this starting value, so they fail if importFile leaves the
    // result as it was.
    basic::ErrorCode result {7, QStringLiteral("stale")};
    datamodelIFC::IfcParseWrapper entities;
    bool parsed = false;
};

// The triangles of an object: a surface's own, or those of the surfaces below a container.
int triangles(model::IContainerObject* node)
{
    // A surface answers for itself and the descent ends there. Null, or an object that is neither
    // surface nor container, counts 0.
    if (auto* surface = dynamic_cast<Surface*>(node))
        return surface->getTriangleCount();
    int count = 0;
    if (auto* container = dynamic_cast<model::IContainer*>(node)) {
        for (model::IContainerObject* child : container->getChildren())
            count += triangles(child);
    }
    return count;
}

// Takes the same path as triangles. A null node gives 0, which the opening test rejects because it
// asks for volumes above 0.
double volume(model::IContainerObject* node)
{
    if (auto* surface = dynamic_cast<Surface*>(node))
        return surface->computeVolume();
    double sum = 0;
    if (auto* container = dynamic_cast<model::IContainer*>(node)) {
        for (model::IContainerObject* child : container->getChildren())
            sum += volume(child);
    }
    return sum;
}

// The names of the containers above the node, nearest first.
QStringList ancestors(model::IContainerObject* node)
{
    QStringList names;
    // A parent that is not a GeometricContainer is left out of the list, but the climb goes on
    // through it. Taking value(0) of the result gives the nearest name, or an empty string if
    // there is none.
    for (model::IContainer* parent = node ? node->getParent() : nullptr; parent;
         parent = parent->getParent()) {
        if (auto* container = dynamic_cast<GeometricContainer*>(parent))
            names << container->getName();
    }
    return names;
}

// Every object the factory lists is the model's object under that identifier.
bool consistent(const Factory& factory)
{
    // Without a model the list has to be empty, as an entry would have no repository to be found
    // in.
    if (!factory.model)
        return factory.createdObjects.isEmpty();
    for (auto it = factory.createdObjects.constBegin(); it != factory.createdObjects.constEnd();
         ++it) {
        // Compares pointers, not contents, so a different object under the same identifier fails
        // as well as a missing one.
        if (factory.model->getRepository()->getObject(it.key())
            != dynamic_cast<model::Element*>(it.value()))
            return false;
    }
    return true;
}

// A storey with a wall of two openings, one filled by a door that the storey does not list,
// an extruded window contained in the storey, a wall without body and one whose only
// representation carries no identifier, and an annotation.
const QByteArray WallWithOpenings = R"(
#1=IFCPROJECT('0prj00000000000000000a',$,'Plan',$,$,$,$,(#8),#2);
#8=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);
#2=IFCUNITASSIGNMENT((#3));
#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#4=IFCCARTESIANPOINT((0.,0.,0.));
#5=IFCAXIS2PLACEMENT3D(#4,$,$);
#6=IFCLOCALPLACEMENT($,#5);
#7=IFCDIRECTION((0.,0.,1.));
#10=IFCBUILDINGSTOREY('0sty00000000000000000a',$,'Level 1',$,$,#6,$,$,.ELEMENT.,0.);
#11=IFCRELAGGREGATES('0agg00000000000000000a',$,$,$,#1,(#10));
#20=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,10.,0.2);
#21=IFCAXIS2PLACEMENT2D(#22,$);
#22=IFCCARTESIANPOINT((5.,0.1));
#23=IFCEXTRUDEDAREASOLID(#20,#5,#7,3.);
#24=IFCSHAPEREPRESENTATION(#8,'Body','SweptSolid',(#23));
#25=IFCPRODUCTDEFINITIONSHAPE($,$,(#24));
#26=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,#6,#25,$,$);
#27=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000a',$,$,$,(#26,#60),#10);
#30=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,0.4);
#31=IFCCARTESIANPOINT((2.,0.1,0.));
#32=IFCAXIS2PLACEMENT3D(#31,$,$);
#33=IFCCARTESIANPOINT((0.,0.,0.5));
#34=IFCAXIS2PLACEMENT3D(#33,$,$);
#35=IFCEXTRUDEDAREASOLID(#30,#34,#7,1.);
#37=IFCSHAPEREPRESENTATION(#8,'Body','SweptSolid',(#35));
#38=IFCPRODUCTDEFINITIONSHAPE($,$,(#37));
#39=IFCLOCALPLACEMENT(#6,#32);
#40=IFCOPENINGELEMENT('0opn00000000000000000a',$,'Opening A',$,$,#39,#38,$,$);
#41=IFCRELVOIDSELEMENT('0vd000000000000000000a',$,$,$,#26,#40);
#42=IFCCARTESIANPOINT((7.,0.1,0.));
#43=IFCAXIS2PLACEMENT3D(#42,$,$);
#44=IFCLOCALPLACEMENT(#6,#43);
#45=IFCOPENINGELEMENT('0opn00000000000000000b',$,'Opening B',$,$,#44,#38,$,$);
#46=IFCRELVOIDSELEMENT('0vd000000000000000000b',$,$,$,#26,#45);
#50=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,0.8,0.1);
#51=IFCEXTRUDEDAREASOLID(#50,#34,#7,0.9);
#52=IFCSHAPEREPRESENTATION(#8,'Body','SweptSolid',(#51));
#53=IFCPRODUCTDEFINITIONSHAPE($,$,(#52));
#54=IFCDOOR('0dor00000000000000000a',$,'Door',$,$,#44,#53,$,$,$,$,$,$);
#55=IFCRELFILLSELEMENT('0fil00000000000000000a',$,$,$,#45,#54);
#60=IFCWINDOW('0win00000000000000000a',$,'Window',$,$,#39,#53,$,$,$,$,$,$);
#61=IFCRELFILLSELEMENT('0fil00000000000000000b',$,$,$,#40,#60);
#70=IFCWALL('0wal00000000000000000b',$,'Bare wall',$,$,#6,$,$,$);
#71=IFCRELCONTAINEDINSPATIALSTRUCTURE('0cnt00000000000000000b',$,$,$,(#70,#82,#90),#10);
#90=IFCANNOTATION('0ann00000000000000000a',$,'Note',$,$,#6,$);
#80=IFCSHAPEREPRESENTATION(#8,$,'SweptSolid',(#23));
#81=IFCPRODUCTDEFINITIONSHAPE($,$,(#80));
#82=IFCWALL('0wal00000000000000000c',$,'Unlabelled wall',$,$,#6,#81,$,$);
)";

// What the import says of the wall without representation of WallWithOpenings.
const QString BareWallLeftOut
    = QStringLiteral("1 products were not imported: 1 IfcWall: it has no representation (#70 "
                     "'Bare wall').");
// Used with generic objects switched on: #70 is then made, so the remark speaks of lacking
// geometry and not of a product left out.
const QString BareWallWithoutGeometry = QStringLiteral(
    "1 products were imported without geometry: 1 IfcWall: it has no representation (#70 "
    "'Bare wall').");

} // namespace

// Whole imports of sample models and small probe files through the IFC import driver.
class TestIfcSampleImport : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects the standard settings and data locations, so a run does not touch the
    // user's own. QtTest calls this once, before the first init.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // counts has to name the types in alphabetical order, separated by single spaces, because the
    // test builds its summary that way. globalId, property and value describe one text property to
    // be found in the model.
    void samplesEndToEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<int>("storeys");
        QTest::addColumn<QString>("globalId");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        // The import's answer: empty for a complete import.
        QTest::addColumn<QString>("remark");
        QTest::newRow("house")
            << "IfcOpenHouse_IFC4.ifc"
            << "IfcBuilding=1 IfcBuildingStorey=1 IfcDoor=1 IfcFooting=1 IfcMember=20 "
               "IfcOpeningElement=4 IfcPlate=5 IfcProject=1 IfcRoof=1 IfcSite=1 IfcSlab=2 "
               "IfcStairFlight=1 IfcWallStandardCase=4 IfcWindow=5"
            << 1 << "3g46_woBL6sugXeY5_WP6n"
            << "ifcMaterial"
            << "Brick" << QString();
        // The four ports are missing from counts because they are not imported; the remark is
        // where they appear.
        QTest::newRow("sample entities")
            << "Sample_entities.ifc"
            << "IfcBuilding=1 IfcBuildingStorey=2 IfcElectricDistributionPoint=2 IfcProject=1 "
               "IfcSite=1"
            << 2 << "3gabj5DLb5ChBnNNoMhfnv"
            << "ifcLongname"
            << "OKFB OG Haus A"
            << QStringLiteral("4 products were not imported: 4 IfcDistributionPort: it has no "
                              "representation (#17 'Port_15406643', #19 'Port_15406643', #21 "
                              "'Port_15562443', #23 'Port_15562443').");
        // The two \x escapes are the bytes of one UTF-8 character, hence fromUtf8. The second
        // escape ends before the g, which is not a hexadecimal digit.
        QTest::newRow("composite profile")
            << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc"
            << "IfcBuilding=1 IfcBuildingElementPart=7 IfcBuildingStorey=1 IfcProject=1 IfcSite=1 "
               "IfcWall=1"
            << 1 << "1O1KjCts3EIQ1MIyIaSiNK" << QString::fromUtf8("Autre(Type):Cat\xC3\xA9gorie")
            << "Niveaux" << QString();
    }

    void samplesEndToEnd()
    {
        QFETCH(QString, file);
        QFETCH(QString, counts);
        QFETCH(int, storeys);
        QFETCH(QString, globalId);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, remark);
        Import i(samplePath(file));
        // The code follows from the remark: 1 without one, 2 with one.
        QCOMPARE(i.result.code, remark.isEmpty() ? 1 : 2);
        QCOMPARE(i.result.text, remark);
        QVERIFY(i.parsed);
        QVERIFY(consistent(i.factory));
        QStringList summary;
        const QMap<QString, int> types = i.typeCounts();
        for (auto it = types.constBegin(); it != types.constEnd(); ++it)
            summary << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
        QCOMPARE(summary.join(QLatin1Char(' ')), counts);
        QCOMPARE(types.value(QStringLiteral("IfcBuildingStorey")), storeys);

        // Every product the walk gave a body has triangles now.
        QStringList empty;
        for (auto it = i.importer.importedEntities.constBegin();
             it != i.importer.importedEntities.constEnd(); ++it) {
            const IfcParse::IfcEntity* entity = i.entities.getEntity(it.key());
            QVERIFY(entity);
            // Spatial and building elements are products, but the project is not. Products for
            // which the importer finds no solid representation are passed over too, since no
            // triangles are demanded of them.
            if (!entity->is(Ifc4x1::Type::IfcProduct)
                || !i.importer.checkForSolidRepresentations(entity))
                continue;
            if (triangles(dynamic_cast<model::IContainerObject*>(i.object(it.key()))) == 0)
                empty << QStringLiteral("#%1 %2").arg(it.key()).arg(QString::fromStdString(entity->typeName()));
        }
        QCOMPARE(empty, QStringList());
        QVERIFY(!i.progress.messages.join(QLatin1Char('\n')).contains(
            QStringLiteral("not assigned to any spatial structure element")));
        // The last message has to be the one about the geometry log: filter keeps the messages
        // that contain the phrase, and value(0) takes the first of them.
        QCOMPARE(i.progress.messages.last(),
            i.progress.messages.filter(QStringLiteral("The geometry log")).value(0));
        QCOMPARE(i.text(globalId, property), value);
    }

    // Products of one mapped representation draw placed meshes of shared render geometries,
    // each where its surface lies: every surface's drawn box is the box of its vertices, and
    // the samples with repeated maps hold fewer geometries than placements.
    void mappedItemsDrawFromSharedGeometry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("placed");
        QTest::addColumn<int>("geometries");
        // The house draws 24 placed meshes from 5 geometries, the other sample 8 from 4. The
        // numbers are exact, so a change to the mapped items of a sample changes them.
        QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc" << 24 << 5;
        QTest::newRow("sample entities") << "Sample_entities.ifc" << 8 << 4;
    }

    void mappedItemsDrawFromSharedGeometry()
    {
        QFETCH(QString, file);
        QFETCH(int, placed);
        QFETCH(int, geometries);
        // The ports of the sample, which have no body, held as generic objects.
        Import i(
            samplePath(file), [](domainBim::ImportOptions& o) { o.importGenericObjects = true; });
        QCOMPARE(i.result.code, 1);
        const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        QStringList misplaced;
        for (model::IObject* object : i.factory.createdObjects) {
            const auto* surface = dynamic_cast<const Surface*>(object);
            if (!surface || !surface->getTriangleCount() || !surface->triangleMesh())
                continue;
            // This box comes from the model's vertices and the one below from the render side, so
            // a mesh placed wrongly shows as two boxes that lie apart.
            geometry3D::BoundingBox own;
            for (int v = 0; v < surface->getVertexCount(); ++v)
                own.extend(*surface->getVertex(v));
            const geometry3D::BoundingBox drawn = objects.objectBox(surface->getRenderObjectId());
            // The allowance grows with the object's size and its distance from the origin. With a
            // diagonal of 8 and the lowest corner 1 away from the origin it is 1e-5 * (1 + 8 + 1)
            // = 1e-4.
            const double tolerance = 1e-5 * (1.0 + own.diagonal() + own.minPoint().length());
            // Both opposite corners are compared, since a box of the wrong size can still agree in
            // one of them.
            if (drawn.minPoint().distance(own.minPoint()) > tolerance
                || geometry3D::Point(drawn.maxX, drawn.maxY, drawn.maxZ)
                        .distance(geometry3D::Point(own.maxX, own.maxY, own.maxZ))
                    > tolerance)
                misplaced << surface->getID();
        }
        QCOMPARE(misplaced, QStringList());
        const xqtgl::RenderMemoryUse use = objects.memoryUse();
        QCOMPARE(int(use.placedMeshes), placed);
        QCOMPARE(int(use.geometries), geometries);
    }

    // Two models of one file share the geometries of their mapped items: the second import
    // copies none of their arrays, only the arrays of its own meshes. Each model's surfaces
    // keep placed meshes of their own, coloured and hidden one by one, and the geometries go
    // with the last model that places them.
    void twoImportsOfOneFileShareTheirGeometries()
    {
        const QString path = samplePath(QStringLiteral("IfcOpenHouse_IFC4.ifc"));
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        // Every mesh asked for, as a frame drawing the model does: meshes that read their
        // arrays when first asked for then hold them.
        const auto askForMeshes = [&objects](const Import& import) {
            for (const model::IObject* element : import.factory.createdObjects) {
                const auto* drawn
                    = dynamic_cast<const domainGeometry3D::GeometryBoundedElement*>(element);
                const xqtgl::RenderObject* object
                    = drawn ? objects.object(drawn->getRenderObjectId()) : nullptr;
                // The meshes of an object form a linked list: firstMesh starts it, next leads on,
                // and 0 or a number without a mesh ends it.
                for (quint32 mesh = object ? object->firstMesh : 0; mesh;) {
                    const xqtgl::RenderMesh* asked = objects.mesh(mesh);
                    mesh = asked ? asked->next : 0;
                }
            }
        };
        // Held by pointer so that the two imports can be destroyed one at a time while the test
        // goes on.
        auto first = std::make_unique<Import>(path);
        QCOMPARE(first->result.code, 1);
        askForMeshes(*first);
        const xqtgl::RenderMemoryUse one = objects.memoryUse();
        // If nothing were shared, the comparisons of geometries and shared bytes below would hold
        // as 0 = 0 and show nothing.
        QVERIFY(one.geometries > 0 && one.sharedArrayBytes > 0);
        auto second = std::make_unique<Import>(path);
        QCOMPARE(second->result.code, 1);
        askForMeshes(*second);
        const xqtgl::RenderMemoryUse two = objects.memoryUse();
        QCOMPARE(two.geometries, one.geometries);
        QCOMPARE(two.placedMeshes, 2 * one.placedMeshes);
        QCOMPARE(two.sharedArrayBytes, one.sharedArrayBytes);
        // What the first import holds beside the shared arrays is what the second has to add. With
        // 100 bytes in total and 60 of them shared, that is 40, so two imports must hold 140 and
        // not 200.
        const quint64 ownBytes = one.arrayBytes - one.sharedArrayBytes;
        QCOMPARE(two.arrayBytes, one.arrayBytes + ownBytes);

        int shared = 0;
        for (auto it = first->factory.createdObjects.constBegin();
             it != first->factory.createdObjects.constEnd(); ++it) {
            // Partners are found by identifier, as both imports read the same file. A surface
            // without a partner is skipped here, but then the count after the loop falls short.
            const auto* mine = dynamic_cast<const Surface*>(it.value());
            const auto* theirs
                = dynamic_cast<const Surface*>(second->factory.createdObjects.value(it.key()));
            if (!mine || !theirs || !mine->triangleMesh())
                continue;
            const xqtgl::RenderMesh* a = objects.mesh(mine->triangleMesh());
            const xqtgl::RenderMesh* b = objects.mesh(theirs->triangleMesh());
            QVERIFY(a && b && a != b);
            // A mesh without a shared geometry has nothing to compare and is not counted.
            if (!a->geometry)
                continue;
            ++shared;
            QCOMPARE(b->geometry, a->geometry);
            QVERIFY(a->object != b->object);
            // The offset makes the second mesh's material differ from the first one's. If the two
            // had one state, the first would show the new number.
            const int material = a->currentMaterial;
            objects.setCurrentMaterial(theirs->triangleMesh(), material + 1000);
            // Second off, then first on: with a common flag the later call would win, and the
            // second mesh would read as enabled.
            objects.setMeshEnabled(theirs->triangleMesh(), false);
            objects.setMeshEnabled(mine->triangleMesh(), true);
            QCOMPARE(objects.mesh(mine->triangleMesh())->currentMaterial, material);
            QVERIFY(objects.mesh(mine->triangleMesh())->flags & xqtgl::RenderMesh::Enabled);
            QVERIFY(!(objects.mesh(theirs->triangleMesh())->flags & xqtgl::RenderMesh::Enabled));
        }
        QCOMPARE(shared, int(one.placedMeshes));

        // The first model still places the geometries, so their number stays and the bytes fall
        // back to those of one import. When it goes as well, both have to reach zero.
        second.reset();
        QCOMPARE(objects.memoryUse().geometries, one.geometries);
        QCOMPARE(objects.memoryUse().arrayBytes, one.arrayBytes);
        first.reset();
        QCOMPARE(objects.memoryUse().geometries, 0u);
        QCOMPARE(objects.memoryUse().arrayBytes, quint64(0));
    }

    // The wall's two openings are cut out of it unless the subtraction is switched off; the
    // compound subtraction cuts the same.
    void openingsAreSubtracted_data()
    {
        // An empty file name stands for the probe text, whose wall is #26. In the house file the
        // wall to measure is #40.
        QTest::addColumn<QString>("file");
        QTest::addColumn<unsigned int>("wall");
        QTest::newRow("probe wall") << QString() << 26u;
        QTest::newRow("house south wall") << "IfcOpenHouse_IFC4.ifc" << 40u;
    }

    void openingsAreSubtracted()
    {
        QFETCH(QString, file);
        QFETCH(unsigned int, wall);
        // Has to outlive the three imports below, which read the probe file from it.
        QTemporaryDir dir;
        const QString path = file.isEmpty() ? writeIfc(dir, WallWithOpenings) : samplePath(file);
        // Imports the file anew with the given options and measures the wall. Code 2 is accepted
        // because the probe's bare wall causes a remark. Below 1 the result is -1, which fails the
        // checks on whole and cut.
        const auto wallVolume = [&](const Options& options) {
            Import i(path, options);
            return i.result.code >= 1
                ? volume(dynamic_cast<model::IContainerObject*>(i.object(wall)))
                : -1.0;
        };
        // The uncut wall is the reference for the other two volumes and sets the scale of the
        // tolerance between them.
        const double whole = wallVolume([](domainBim::ImportOptions& o) {
            o.ifcDisableOpeningSubtractions = true;
        });
        const double cut = wallVolume([](domainBim::ImportOptions& o) {
            o.ifcFasterBooleans = false;
        });
        const double compound = wallVolume([](domainBim::ImportOptions& o) {
            o.ifcFasterBooleans = true;
        });
        QVERIFY2(whole > 0, qPrintable(QString::number(whole)));
        QVERIFY2(cut > 0 && cut < whole - 1e-3, qPrintable(QStringLiteral("%1 %2").arg(cut).arg(whole)));
        QVERIFY(qAbs(compound - cut) < 1e-6 * whole);
        // The probe wall measures 10 x 0.2 x 3 = 6. An opening is 1 wide, 1 high and 0.4 deep, but
        // the wall is 0.2 thick, so it removes 1 x 1 x 0.2 = 0.2. The two do not overlap and leave
        // 5.6.
        if (file.isEmpty())
            QVERIFY(qAbs(whole - cut - 2 * 1.0 * 1.0 * 0.2) < 1e-6);
    }

    // Doors and windows stand under the storey of their wall; an element the storey contains
    // stays in it also when the walk found no body on it; only the rest is unreferenced.
    void placesOfElements_data()
    {
        QTest::addColumn<bool>("openings");
        QTest::addColumn<QString>("doorPlace");
        // The door reaches the storey by way of its opening: #55 ties it to the opening #45, #46
        // ties that to the wall #26, and #27 puts the wall in the storey. Without openings this
        // path is gone.
        QTest::newRow("openings") << true << "Level 1";
        QTest::newRow("no openings") << false << "Unreferenced Objects";
    }

    void placesOfElements()
    {
        QFETCH(bool, openings);
        QFETCH(QString, doorPlace);
        QTemporaryDir dir;
        Import i(writeIfc(dir, WallWithOpenings),
            [openings](domainBim::ImportOptions& o) { o.importOpenings = openings; });
        QCOMPARE(i.result.code, 2);
        // The remark lists #70 alone: the annotation left out by default is not reported, and #82
        // counts as imported.
        QCOMPARE(i.result.text, BareWallLeftOut);
        QVERIFY(consistent(i.factory));
        // Gives the name of the nearest container, or an empty string for an entity that was not
        // imported.
        const auto place = [&](unsigned int entity) {
            return ancestors(dynamic_cast<model::IContainerObject*>(i.object(entity))).value(0);
        };
        QCOMPARE(place(26), QStringLiteral("Level 1"));
        // The window fills an opening as the door does, but #27 also lists it in the storey, so
        // its place is the same in both rows.
        QCOMPARE(place(60), QStringLiteral("Level 1"));
        QCOMPARE(place(54), doorPlace);
        QCOMPARE(place(82), QStringLiteral("Level 1"));
        // A place in the storey is not enough for #82: the solid #23 of its representation has to
        // arrive as triangles too.
        QVERIFY(triangles(dynamic_cast<model::IContainerObject*>(i.object(82))) > 0);
        QVERIFY(!i.importer.importedEntities.contains(70));
        auto* wall = dynamic_cast<Surface*>(i.object(26));
        QVERIFY(wall);
        QList<Surface*> held;
        wall->getOpenings(held);
        // #41 and #46 give the wall the openings #40 and #45, hence two. With the option off, the
        // wall holds none and #40 is not imported either.
        QCOMPARE(held.size(), openings ? 2 : 0);
        QCOMPARE(i.importer.importedEntities.contains(40), openings);
    }

    // Generic objects for elements without body, with the option.
    void genericObjects()
    {
        QTemporaryDir dir;
        const QString path = writeIfc(dir, WallWithOpenings);
        Import without(path);
        QVERIFY(!without.importer.importedEntities.contains(70));
        Import with(path, [](domainBim::ImportOptions& o) { o.importGenericObjects = true; });
        // The code stays 2, as the wall still lacks geometry; the option changes the wording of
        // the remark.
        QCOMPARE(with.result.code, 2);
        QCOMPARE(with.result.text, BareWallWithoutGeometry);
        QVERIFY(dynamic_cast<domainGeometry3D::GenericElement*>(with.object(70)));
        QCOMPARE(ancestors(dynamic_cast<model::IContainerObject*>(with.object(70))).value(0),
            QStringLiteral("Level 1"));
    }

    // Annotations are made only with their option, in the storey that holds them.
    void annotations()
    {
        QTemporaryDir dir;
        const QString path = writeIfc(dir, WallWithOpenings);
        Import without(path);
        QCOMPARE(without.result.text, BareWallLeftOut);
        QVERIFY(!without.importer.importedEntities.contains(90));
        Import with(path, [](domainBim::ImportOptions& o) { o.ifcImportAnnotations = true; });
        // The remark is the same with and without the option, so annotations do not enter it.
        QCOMPARE(with.result.text, BareWallLeftOut);
        // #90 has no representation and still becomes a container, named as in the file.
        auto* note = dynamic_cast<GeometricContainer*>(with.object(90));
        QVERIFY(note);
        QCOMPARE(note->getName(), QStringLiteral("Note"));
        QCOMPARE(ancestors(note).value(0), QStringLiteral("Level 1"));
    }

    // A cancellation at any of the import's queries ends it as cancelled, with a model whose
    // objects are those the factory lists, and nothing left behind.
    void cancelAtEveryQuery()
    {
        QTemporaryDir dir;
        const QString path = writeIfc(dir, WallWithOpenings);
        int queries = 0;
        {
            // The cancel point lies out of reach, so this run goes to its end and counts the
            // queries of a whole import.
            Import whole(path, Options(), std::numeric_limits<int>::max());
            QCOMPARE(whole.result.code, 2);
            queries = whole.progress.queries;
        }
        // With no queries the loop below would pass without having tested a cancellation.
        QVERIFY(queries > 5);
        for (int at = 0; at < queries; ++at) {
            Import i(path, Options(), at);
            // 2 stands for an import that still came to its end with the remark on #70; 1 would
            // mean that this remark was lost. The query's number goes into the failure text, as
            // the loop has no data rows to name it.
            QVERIFY2(i.result.code == 0 || i.result.code == 2, qPrintable(QString::number(at)));
            QVERIFY2(consistent(i.factory), qPrintable(QString::number(at)));
            // A cancelled import has to pass through its cleanup as well: the message shows that
            // it was reached, and the null file that the importer no longer holds the parsed data.
            if (i.result.code == 0) {
                QVERIFY2(i.progress.messages.contains(
                    QStringLiteral("Cleaning up temporary IFC data, please wait ...")),
                    qPrintable(QString::number(at)));
                QVERIFY(!i.importer.file());
            }
        }
    }
};

// The .moc include below has to follow the class, as it holds the generated meta-object through
// which QtTest finds the slots.
VELMAR_TEST(TestIfcSampleImport)
#include "tst_ifcsampleimport.moc"
