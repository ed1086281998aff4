/*
 * Builds small IFC files from text fragments, parses them and checks which surfaces, containers,
 * materials and messages the geometry pass leaves behind. Conversion puts the shared frame (#1 to
 * #9) before the data of a test, so the other fragments number from #10 up and must not overlap
 * within one file. A test constructs a Conversion, checks parsed, links entity numbers to
 * hierarchy objects through importedEntities, sets options and only then runs the pass. Results
 * are read back from the factory's model by object id, from the recorded progress or from the log
 * file. Two tests skip the kernel's loop and hand a triangulation straight to
 * createSurfacesFromElement.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>
#include <geometry/matrix.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <ifcgeom/element.h>
#include <ifcparse/logger.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using IfcParse::Logger;

namespace {

// Origin, axes, a model context in metres, the project and the world placement (#1 to #9).
const QByteArray frame =
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#3=IFCDIRECTION((1.,0.,0.));\n"
    "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
    "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
    "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n";

// A red box of 2 x 1 x 1 m placed at x = 10 m.
const QByteArray wall =
    "#10=IFCBLOCK(#4,2.,1.,1.);\n#11=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#10));\n"
    "#12=IFCPRODUCTDEFINITIONSHAPE($,$,(#11));\n#13=IFCCARTESIANPOINT((10.,0.,0.));\n"
    "#14=IFCAXIS2PLACEMENT3D(#13,$,$);\n#15=IFCLOCALPLACEMENT(#9,#14);\n"
    "#16=IFCWALL('0wall',$,'Wall',$,$,#15,#12,$,$);\n#17=IFCCOLOURRGB($,1.,0.,0.);\n"
    "#18=IFCSURFACESTYLESHADING(#17,$);\n#19=IFCSURFACESTYLE('Red',.BOTH.,(#18));\n"
    "#20=IFCSTYLEDITEM(#10,(#19),$);\n";

// Two unit boxes, one above the other, styled with the two style names given.
QByteArray window(const QByteArray& first, const QByteArray& second)
{
    // Both blocks are items of the one representation #34, so the kernel sees a single product
    // with two materials. The two styles share the shading #38 and differ only in name, which
    // shows that parts are told apart by style name and not by colour.
    return "#30=IFCBLOCK(#4,1.,1.,1.);\n#31=IFCCARTESIANPOINT((0.,0.,2.));\n#32=IFCAXIS2PLACEMENT3D(#31,$,$);\n"
           "#33=IFCBLOCK(#32,1.,1.,1.);\n#34=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#30,#33));\n"
           "#35=IFCPRODUCTDEFINITIONSHAPE($,$,(#34));\n"
           "#36=IFCWINDOW('0window',$,'Window',$,$,#9,#35,$,$,$,$,$,$);\n#37=IFCCOLOURRGB($,0.,0.,1.);\n"
           "#38=IFCSURFACESTYLESHADING(#37,$);\n#39=IFCSURFACESTYLE('" + first + "',.BOTH.,(#38));\n"
           "#40=IFCSTYLEDITEM(#30,(#39),$);\n#41=IFCSURFACESTYLE('" + second + "',.BOTH.,(#38));\n"
           "#42=IFCSTYLEDITEM(#33,(#41),$);\n";
}

// An unstyled unit box as the body of a product "#<id>=<entity>" whose attributes are given.
QByteArray boxProduct(int id, const QByteArray& entity)
{
    // Uses four numbers in a row: block, representation, shape and product. boxProduct(50, ...)
    // writes #50 to #53, so the product to register is #53, and two calls in one file need ids at
    // least four apart.
    const QByteArray n = QByteArray::number(id);
    const QByteArray n1 = QByteArray::number(id + 1);
    const QByteArray n2 = QByteArray::number(id + 2);
    // The entity text carries a %1 where its Representation attribute belongs; arg() puts the
    // reference to the shape there, "#52" for id 50.
    return "#" + n + "=IFCBLOCK(#4,1.,1.,1.);\n#" + n1 + "=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#" + n + "));\n#"
           + n2 + "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + n1 + "));\n#" + QByteArray::number(id + 3) + "="
           + QString::fromLatin1(entity).arg(QString::fromLatin1("#" + n2)).toLatin1() + ";\n";
}

// A slab whose profile is missing: the kernel logs an error and makes no element.
const QByteArray brokenSlab = "#90=IFCEXTRUDEDAREASOLID(#999,$,#2,1.);\n"
                              "#91=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#90));\n"
                              "#92=IFCPRODUCTDEFINITIONSHAPE($,$,(#91));\n"
                              "#93=IFCSLAB('0slab',$,'Broken',$,$,#9,#92,$,$);\n";

// A parsed file with a factory and a model, and the hierarchy objects a test makes itself.
struct Conversion
{
    // Runs before the test can register objects: the hierarchy that a full import would build is
    // left empty, so each test decides what the geometry pass finds.
    explicit Conversion(const QByteArray& data)
    {
        // The result is kept rather than checked here because QVERIFY returns from the function it
        // stands in; the tests check parsed themselves.
        parsed = testSupport::parseIfcData(importer, dir, frame + data);
        factory.initModel(QStringLiteral("m"));
        importer.factory = &factory;
        importer.setProgress(&progress);
        importer.geometryThreads = 2;
    }
    // The body runs before the members are destroyed, so the factory is still there while its
    // model is deleted. Surfaces taken from the model must not be used once the Conversion has
    // gone.
    ~Conversion() { delete factory.model; }

    // Makes an empty surface below the root and links the entity number to its id. The link is
    // what leads the pass from a product such as #16 to its target; without it the product counts
    // as missed by the hierarchy.
    Surface* surfaceFor(unsigned int number, const QString& id, const QString& name)
    {
        Surface* surface = factory.createSurface(factory.model->getRoot(), id, name, false);
        importer.importedEntities.insert(number, id);
        return surface;
    }
    // Looks up by id at the time of the call. After the pass the object under an id can be another
    // one than before, since a surface may have given way to a container.
    model::Element* object(const QString& id) const { return factory.model->getRepository()->getObject(id); }

    // Members are destroyed in reverse order, so the importer goes before the factory and the
    // progress it points to, and the folder goes last.
    QTemporaryDir dir;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC importer;
    bool parsed = false;
};

// The smallest and largest coordinates of the surface's vertices.
QPair<geometry3D::Point, geometry3D::Point> extent(Surface* surface)
{
    // Starts with the bounds the wrong way round so that the first vertex replaces both. A surface
    // without vertices returns them unchanged, which no comparison with a real box can match.
    geometry3D::Point low(1e9, 1e9, 1e9);
    geometry3D::Point high(-1e9, -1e9, -1e9);
    for (const geometry3D::Point* p : surface->getVertexList()) {
        low = geometry3D::Point(std::min(low.x, p->x), std::min(low.y, p->y), std::min(low.z, p->z));
        high = geometry3D::Point(std::max(high.x, p->x), std::max(high.y, p->y), std::max(high.z, p->z));
    }
    return {low, high};
}

// Compares each coordinate on its own with an absolute tolerance of 1e-9, enough to absorb
// rounding in placements of a few metres.
bool near(const geometry3D::Point& a, double x, double y, double z)
{
    return std::abs(a.x - x) < 1e-9 && std::abs(a.y - y) < 1e-9 && std::abs(a.z - z) < 1e-9;
}

// A file that cannot be opened gives an empty string, so a missing log shows up in the checks of
// its content.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The pass that gives the hierarchy's objects the kernel's triangle meshes.
class TestIfcGeometryConversion : public QObject
{
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths return separate test locations, so the log written by the
    // pass does not land in the real user's data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test function and each data row, and cleanup after it, so that state held
    // in singletons cannot pass from one case to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void oneMaterialFillsTheHierarchySurface()
    {
        Conversion c(wall);
        QVERIFY(c.parsed);
        Surface* target = c.surfaceFor(16, QStringLiteral("0wall"), QStringLiteral("Wall"));
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));

        // Same pointer, not just the same id: with a single material the existing surface is
        // filled in place and not replaced.
        QVERIFY(c.object(QStringLiteral("0wall")) == target);
        // A box with shared corners has 8 vertices, and its 6 faces of two triangles each give 12
        // triangles.
        QCOMPARE(target->getVertexCount(), 8);
        QCOMPARE(target->getTriangleCount(), 12);
        QVERIFY(target->getMaterial());
        QCOMPARE(target->getMaterial()->getName(), QStringLiteral("Red"));
        // Placed by the product's placement: the part that carried the mesh is gone.
        const auto box = extent(target);
        // The block runs from 0 to 2 in x and the placement adds 10, hence 10 to 12.
        QVERIFY(near(box.first, 10, 0, 0) && near(box.second, 12, 1, 1));
        QVERIFY(!c.factory.createdObjects.contains(QStringLiteral("0wall:2")));
        // The number before the colon counts processed products and the one after # is the entity
        // number. With one product there is exactly one such status.
        QCOMPARE(c.progress.statuses.filter(QStringLiteral("processed.")),
            QStringList{QStringLiteral("1: #16 IfcWall('Wall') processed.")});
        QCOMPARE(c.progress.messages.first(),
            QStringLiteral("Creating geometry from extrusions and boolean operations ..."));
        QVERIFY(c.progress.messages.last().startsWith(QStringLiteral("1 objects processed (")));
        QCOMPARE(c.progress.fractions.first(), 0.0);
        QCOMPARE(c.progress.fractions.last(), 1.0);
    }

    void materialsBecomeParts_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("ids");
        // Shows how the identifier is made from the style name: lower case, with the two blanks of
        // "Glass  Pane" becoming one underscore.
        QTest::newRow("two materials")
            << QByteArray("Frame") << QByteArray("Glass  Pane")
            << QStringList{QStringLiteral("0window:frame"), QStringLiteral("0window:glass_pane")};
        // "Red" and "red" are different styles but both yield "red"; the second part gets ":2" so
        // that ids stay unique in the repository.
        QTest::newRow("names giving the same identifier")
            << QByteArray("Red") << QByteArray("red")
            << QStringList{QStringLiteral("0window:red"), QStringLiteral("0window:red:2")};
    }

    void materialsBecomeParts()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, ids);
        Conversion c(window(first, second));
        QVERIFY(c.parsed);
        // The returned pointer is dropped on purpose: two materials need a container, and the
        // object under "0window" is looked up afresh after the pass.
        c.surfaceFor(36, QStringLiteral("0window"), QStringLiteral("Window"));
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));

        auto* container = dynamic_cast<GeometricContainer*>(c.object(QStringLiteral("0window")));
        QVERIFY(container);
        QCOMPARE(container->getName(), QStringLiteral("Window"));
        QCOMPARE(container->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            auto* part = dynamic_cast<Surface*>(container->childAt(i));
            QVERIFY(part);
            // Ids come from the materials, names from the product's name and a running number
            // starting at 1.
            QCOMPARE(part->getID(), ids.at(i));
            QCOMPARE(part->getName(), QStringLiteral("Window:%1").arg(i + 1));
            QVERIFY(c.object(ids.at(i)) == part);
            const auto box = extent(part);
            // Also fixes which box belongs to which style: part 0 spans z from 0 to 1, part 1 from
            // 2 to 3, as #31 lifts the second block by 2.
            QVERIFY(near(box.first, 0, 0, 2 * i) && near(box.second, 1, 1, 2 * i + 1));
        }
    }

    // A surface that holds a mesh already keeps it as the first part of a composite.
    void meshOfAnEarlierConversionIsKept()
    {
        Conversion c(wall);
        QVERIFY(c.parsed);
        Surface* target = c.surfaceFor(16, QStringLiteral("0wall"), QStringLiteral("Wall"));
        // Height 5 sets this mesh apart from the wall's box of height 1, so the checks below can
        // tell which part holds which mesh.
        target->setBox({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));

        // The composite takes over the id "0wall", so the entity link for #16 still leads to an
        // existing object.
        auto* container = dynamic_cast<GeometricContainer*>(c.object(QStringLiteral("0wall")));
        QVERIFY(container);
        QCOMPARE(container->childCount(), 2);
        auto* earlier = dynamic_cast<Surface*>(container->childAt(0));
        auto* converted = dynamic_cast<Surface*>(container->childAt(1));
        QVERIFY(earlier && converted);
        // Here the parts are numbered instead of named after a material: the earlier mesh becomes
        // ":1" and the new one ":2", although its style is "Red".
        QCOMPARE(earlier->getID(), QStringLiteral("0wall:1"));
        QVERIFY(near(extent(earlier).second, 1, 1, 5));
        QCOMPARE(converted->getID(), QStringLiteral("0wall:2"));
        QCOMPARE(converted->getName(), QStringLiteral("Wall:2"));
        // The new part carries the wall's placement, 10 + 2 = 12 in x, while the earlier mesh
        // keeps its own coordinates.
        QVERIFY(near(extent(converted).second, 12, 1, 1));
    }

    void fixedMaterials_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<bool>("openings");
        QTest::addColumn<QString>("material"); // empty: the surface stays without mesh
        QTest::newRow("opening imported")
            << QByteArray("IFCOPENINGELEMENT('0item',$,'Item',$,$,#9,%1,$,$)") << true
            << QStringLiteral("ifc-default-mat-opening");
        // Same product as in the row above with only the option changed, so the missing mesh can
        // be put down to importOpenings alone.
        QTest::newRow("opening left out")
            << QByteArray("IFCOPENINGELEMENT('0item',$,'Item',$,$,#9,%1,$,$)") << false << QString();
        QTest::newRow("space") << QByteArray("IFCSPACE('0item',$,'Item',$,$,#9,%1,$,$,$,$)") << true
                               << QStringLiteral("ifc-default-mat-space");
        QTest::newRow("site without style")
            << QByteArray("IFCSITE('0item',$,'Item',$,$,#9,%1,$,$,$,$,$,$,$)") << true
            << QStringLiteral("ifc-default-mat-site");
        // The fallback for a product whose type has no default material of its own.
        QTest::newRow("column without style")
            << QByteArray("IFCCOLUMN('0item',$,'Item',$,$,#9,%1,$,$)") << true << QStringLiteral("ifc-default-mat");
    }

    void fixedMaterials()
    {
        QFETCH(QByteArray, product);
        QFETCH(bool, openings);
        QFETCH(QString, material);
        // Starting at 50 makes the product #53, the number registered below.
        Conversion c(boxProduct(50, product));
        QVERIFY(c.parsed);
        // Has to be set before the pass, which decides by it whether openings get geometry.
        c.factory.options.importOpenings = openings;
        Surface* target = c.surfaceFor(53, QStringLiteral("0item"), QStringLiteral("Item"));
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));
        // Holds for the opening that is left out too: its object stays in the hierarchy, just
        // without a mesh.
        QVERIFY(c.object(QStringLiteral("0item")) == target);
        // Ends the row here, since without a mesh there is no material to compare.
        if (material.isEmpty()) {
            QCOMPARE(target->getVertexCount(), 0);
            return;
        }
        QCOMPARE(target->getVertexCount(), 8);
        QCOMPARE(target->getMaterial()->getName(), material);
    }

    void siteWithStyleTakesTheStyle()
    {
        // Counterpart of the row "site without style". The style is attached to the block #50, not
        // to the site #53, and still wins over the site's default material.
        Conversion c(boxProduct(50, "IFCSITE('0site',$,'Site',$,$,#9,%1,$,$,$,$,$,$,$)")
                     + "#60=IFCCOLOURRGB($,0.,1.,0.);\n#61=IFCSURFACESTYLESHADING(#60,$);\n"
                       "#62=IFCSURFACESTYLE('Grass',.BOTH.,(#61));\n#63=IFCSTYLEDITEM(#50,(#62),$);\n");
        QVERIFY(c.parsed);
        Surface* target = c.surfaceFor(53, QStringLiteral("0site"), QStringLiteral("Site"));
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));
        QCOMPARE(target->getMaterial()->getName(), QStringLiteral("Grass"));
    }

    // Where the mesh goes when the entity map names a container, nothing usable, or nothing.
    void hierarchyObjects()
    {
        // Three products with three kinds of link: #53 names a container, #63 has no entry, and
        // #73 names an id that no object has.
        Conversion c(boxProduct(50, "IFCSTAIR('0stair',$,'Stair',$,$,#9,%1,$,$)")
                     + boxProduct(60, "IFCBEAM('0beam',$,'Beam',$,$,#9,%1,$,$)")
                     + boxProduct(70, "IFCCOLUMN('0col',$,'Column',$,$,#9,%1,$,$)"));
        QVERIFY(c.parsed);
        // Tag is $ in all three products, so with this option on the beam is still expected under
        // its GlobalId.
        c.factory.options.ifcUseTag = true;
        GeometricContainer* stair = c.factory.createContainer(nullptr, QStringLiteral("0stair"), QStringLiteral("Stair"), false);
        // Gives the container a child of its own, so the stair's mesh has to join existing content
        // as a further part.
        c.factory.createSurface(stair, QStringLiteral("flight"), QStringLiteral("Flight"), false);
        c.importer.importedEntities.insert(53, QStringLiteral("0stair"));
        c.importer.importedEntities.insert(73, QStringLiteral("gone"));
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));

        // A container holds no triangles itself, so the mesh goes into a new surface below it,
        // with the container's id plus ":1".
        auto* stairGeometry = dynamic_cast<Surface*>(c.object(QStringLiteral("0stair:1")));
        QVERIFY(stairGeometry);
        QVERIFY(stairGeometry->getParent() == stair);
        QCOMPARE(stairGeometry->getName(), QStringLiteral("Stair (Geometry)"));
        QCOMPARE(stairGeometry->getVertexCount(), 8);

        // The beam was missed by the hierarchy: it joins the unreferenced objects.
        auto* beam = dynamic_cast<Surface*>(c.object(QStringLiteral("0beam")));
        QVERIFY(beam);
        // The pass adds the link it found missing, so later lookups of #63 lead to the new
        // surface.
        QCOMPARE(c.importer.importedEntities.value(63), QStringLiteral("0beam"));
        QCOMPARE(dynamic_cast<GeometricContainer*>(beam->getParent())->getName(),
            QStringLiteral("Unreferenced Objects"));
        QCOMPARE(beam->getVertexCount(), 8);

        // An entry that leads nowhere is treated differently from a missing one: the column gets a
        // warning, while the beam gets a new object.
        QVERIFY(c.progress.messages.contains(
            QStringLiteral("WARNING: no matching object found in hierarchy for entity #73 IfcColumn('Column')")));
        // The property is set both on an object made by the pass and, below, on the stair that was
        // there before; for the stair it sits on the container, not on the geometry part.
        const model::IProperty* guid = c.factory.model->getRepository()->getProperty(
            QStringLiteral("0beam"), QStringLiteral("ifcGlobalID"), model::DataTypeString);
        QVERIFY(guid);
        QCOMPARE(guid->getValue().toString(), QStringLiteral("0beam"));
        QVERIFY(c.factory.model->getRepository()->getProperty(
            QStringLiteral("0stair"), QStringLiteral("ifcGlobalID"), model::DataTypeString));
    }

    // Parts of one element straight from a hand-made triangulation.
    void partsFromATriangulation()
    {
        // The column has no representation, so the kernel would deliver nothing for it; the mesh
        // comes only from the calls below.
        Conversion c(QByteArray("#50=IFCCOLUMN('0col',$,'Column',$,$,#9,$,$,$);\n"));
        QVERIFY(c.parsed);
        IfcGeom::ElementInfo info;
        info.id = 50;
        info.name = "Column";
        info.type = "IfcColumn";
        // Translated by (1, 2, 3).
        const std::array<double, 12> matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}};

        // No triangles means an empty list and a warning that names the entity, not a surface
        // without content.
        IfcGeom::Triangulation<double> empty;
        QVERIFY(c.importer.createSurfacesFromElement(IfcGeom::TriangulationElement<double>(info, matrix, empty))
                    .isEmpty());
        QCOMPARE(c.progress.messages.last(),
            QStringLiteral("WARNING: No geometric data for entity #50 IfcColumn('Column')"));

        IfcGeom::Triangulation<double> mesh;
        // Four vertices, so valid indices run from 0 to 3 and the 9 in the third face is out of
        // range.
        mesh.verts = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        // The third face refers to a vertex the mesh lacks; the last has no material index.
        mesh.faces = {0, 1, 2, 0, 1, 3, 0, 2, 9, 0, 2, 3};
        // Three indices for four faces. The face without one is grouped under -1 instead of being
        // dropped.
        mesh.materialIds = {0, 0, 0};
        IfcGeom::SurfaceStyle style;
        style.name = "Concrete";
        mesh.materials = {style};
        const QList<Surface*> parts =
            c.importer.createSurfacesFromElement(IfcGeom::TriangulationElement<double>(info, matrix, mesh));
        QCOMPARE(parts.size(), 2);
        // Index -1 first: the default material; then the style's.
        QCOMPARE(parts[0]->getMaterial()->getName(), QStringLiteral("ifc-default-mat"));
        // The last face (0, 2, 3) alone.
        QCOMPARE(parts[0]->getTriangleCount(), 1);
        QCOMPARE(parts[1]->getMaterial()->getName(), QStringLiteral("Concrete"));
        // Three faces carry index 0, but the one with vertex 9 is left out; the remaining (0, 1,
        // 2) and (0, 1, 3) use all four vertices.
        QCOMPARE(parts[1]->getTriangleCount(), 2);
        QCOMPARE(parts[1]->getVertexCount(), 4);
        QVERIFY(parts[0]->getID() != parts[1]->getID());
        QVERIFY(parts[1]->getID().endsWith(QStringLiteral(":concrete")));
        // The parts are not yet in the hierarchy, so placing them, or freeing them, is up to the
        // caller.
        QVERIFY(!parts[0]->getParent());
        // The matrix is already applied: the lowest corner (0, 0, 0) ends up at the translation.
        QVERIFY(near(extent(parts[1]).first, 1, 2, 3));
        for (Surface* part : parts) {
            // Taken out of the factory before the delete, so that it does not go on listing an
            // object that no longer exists.
            c.factory.removeElement(part);
            delete part;
        }
    }

    // The parts hold the vertices and triangles that placing every corner and merging them
    // with Surface::setTriangles gives, bit for bit: near corners become one vertex, faces that
    // then fold into a line go, and faces of a corner outside the mesh are left out.
    void partsAreThoseOfAMergeOfThePlacedCorners()
    {
        Conversion c(QByteArray("#50=IFCCOLUMN('0col',$,'Column',$,$,#9,$,$,$);\n"));
        QVERIFY(c.parsed);
        IfcGeom::ElementInfo info;
        info.id = 50;
        info.type = "IfcColumn";
        // Turned by 30 degrees about z, then moved by (1/3, 2/7, -5/11).
        const double cosine = std::cos(M_PI / 6);
        const double sine = std::sin(M_PI / 6);
        // Twelve numbers: the x, y and z axes one after the other, then the origin. The sine of
        // the first axis therefore comes second, before the second axis begins.
        const std::array<double, 12> matrix{
            {cosine, sine, 0, -sine, cosine, 0, 0, 0, 1, 1.0 / 3, 2.0 / 7, -5.0 / 11}};
        IfcGeom::Triangulation<double> mesh;
        // Vertex 4 lies 1e-6 from vertex 0, vertex 5 2e-5 from vertex 1.
        mesh.verts = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1e-6, 0, 0, 1, 2e-5, 0, 1, 1, 1.5};
        mesh.faces = {0, 1, 2, 4, 1, 3, 0, 4, 2, 5, 2, 3, 0, 2, 9, 4, 6, 5, 1, 6, 2, 3, 5, 6};
        // Seven indices for eight faces: face 7 falls under -1, faces 1, 3 and 4 under 0, and
        // faces 0, 2, 5 and 6 under 1.
        mesh.materialIds = {1, 0, 1, 0, 0, 1, 1};
        IfcGeom::SurfaceStyle first;
        first.name = "Brick";
        IfcGeom::SurfaceStyle second;
        second.name = "Glass";
        mesh.materials = {first, second};

        const QList<Surface*> parts =
            c.importer.createSurfacesFromElement(IfcGeom::TriangulationElement<double>(info, matrix, mesh));
        // Three groups although only two styles are given; the third comes from the face without
        // an index.
        QCOMPARE(parts.size(), 3);

        // The faces of each material index, ascending, each from the last to the first.
        vmp::aMatrix placement(4);
        for (int r = 0; r < 3; ++r) {
            // Turns the list of columns into rows: row 0, column 3 reads matrix[9], the x
            // translation of 1/3.
            for (int col = 0; col < 4; ++col)
                placement[r][col] = matrix[size_t(col * 3 + r)];
        }
        // The list has no bottom row, so the homogeneous 1 is added by hand; without it the
        // placement would not be a proper 4 x 4 transformation.
        placement[3][3] = 1.0;
        // Written out by hand, so the expected grouping does not depend on the code under test.
        // The order inside a group matters, since vertices are numbered in the order in which
        // corners first appear.
        const QVector<QVector<int>> groups{{7}, {4, 3, 1}, {6, 5, 2, 0}};
        for (int g = 0; g < groups.size(); ++g) {
            QVector<geometry3D::Point> points;
            QVector<quint32> indices;
            for (int f : groups[g]) {
                const int* corners = &mesh.faces[size_t(f) * 3];
                // One bad corner drops the whole face. The mesh has vertices 0 to 6, so this hits
                // only face 4 with its 9.
                if (std::any_of(corners, corners + 3, [](int v) { return v > 6; }))
                    continue;
                for (int k = 0; k < 3; ++k) {
                    const size_t v = size_t(corners[k]) * 3;
                    geometry3D::Point point(mesh.verts[v], mesh.verts[v + 1], mesh.verts[v + 2]);
                    datamodelIFC::transformPoint(point, placement);
                    // The index is taken before the point is appended, so it is the point's own
                    // position. Each corner gets a point of its own here; joining equal ones is
                    // left to setTriangles.
                    indices << quint32(points.size());
                    points << point;
                }
            }
            Surface merged(nullptr, QStringLiteral("merged"), QString());
            // The tolerance of 1e-5 lies between the two test distances: 1e-6 is merged, 2e-5 is
            // not.
            merged.setTriangles(points, indices, {}, 0.00001);

            const Surface* part = parts[g];
            QCOMPARE(part->getVertexCount(), merged.getVertexCount());
            for (int v = 0; v < merged.getVertexCount(); ++v) {
                const geometry3D::Point& mine = *part->getVertex(v);
                const geometry3D::Point& theirs = *merged.getVertex(v);
                // Exact comparison on purpose: a tolerance would hide a different order of
                // operations or another choice among merged corners.
                QVERIFY2(mine.x == theirs.x && mine.y == theirs.y && mine.z == theirs.z,
                    qPrintable(QStringLiteral("part %1, vertex %2").arg(g).arg(v)));
            }
            QCOMPARE(part->getTriangleCount(), merged.getTriangleCount());
            for (int t = 0; t < merged.getTriangleCount(); ++t) {
                const auto& mine = part->getTriangles().at(t);
                const auto& theirs = merged.getTriangles().at(t);
                QVERIFY(mine.a == theirs.a && mine.b == theirs.b && mine.c == theirs.c);
            }
        }
        // The merge did work here: vertices 1 and 5 stayed apart, 0 and 4 met, and the face
        // between them went.
        QCOMPARE(parts[1]->getVertexCount(), 5);
        // Of faces 4, 3 and 1 the first is out of range. The other two use vertices 5, 2, 3 and 4,
        // 1, five in all, which merging would reduce if 1 and 5 met.
        QCOMPARE(parts[1]->getTriangleCount(), 2);
        QCOMPARE(parts[2]->getVertexCount(), 5);
        // Four faces less (0, 4, 2), which becomes a line once 0 and 4 are one vertex.
        QCOMPARE(parts[2]->getTriangleCount(), 3);
        for (Surface* part : parts) {
            c.factory.removeElement(part);
            delete part;
        }
    }

    // The kernel's log goes to a file of the user's data folder, never to the working folder,
    // holds only the kernel's lines and is rewritten by each pass.
    void logFileLiesInTheDataFolder()
    {
        testSupport::TempFolder working;
        const QString before = QDir::currentPath();
        // Makes the working folder an empty one, so a log written there by a relative path would
        // be noticed.
        QVERIFY(QDir::setCurrent(working.path()));
        const QString path = DataIFC::importLogPath();
        // Two passes write the same lines; the count of one further down holds only if the second
        // pass replaces the file.
        for (int pass = 0; pass < 2; ++pass) {
            // The wall yields an element and the slab fails, so the log has something to record
            // while the pass as a whole still succeeds.
            Conversion c(wall + brokenSlab);
            QVERIFY(c.parsed);
            c.surfaceFor(16, QStringLiteral("0wall"), QStringLiteral("Wall"));
            QVERIFY(c.importer.createGeometryWithIfcGeom(true));
            QVERIFY(QFileInfo::exists(path));
            // The logger must not keep a stream after the pass, or later kernel messages would go
            // to one that is already finished with.
            QVERIFY(!Logger::output());
        }
        // Restored before the remaining checks, because a failing one returns from the function at
        // once.
        QDir::setCurrent(before);
        QVERIFY(!QFileInfo::exists(working.filePath(QStringLiteral("ifc_import.log"))));
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        const QString text = readAll(path);
        QCOMPARE(text.count(QStringLiteral("[Notice] No element created, go to next shape.")), 1);
        // MultilineOption lets ^ match at the start of each line. The error has to name both the
        // product's GlobalId and the missing entity.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\[Error\\] \\{0slab\\} .*#999"),
                     QRegularExpression::MultilineOption)),
            qPrintable(text));
        // Accepts only lines that begin like the kernel's messages, with a bracketed level or an
        // entity number.
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char('#')), qPrintable(line));
    }

    void cancelInTheMiddleOfAProduct()
    {
        Conversion c(wall + brokenSlab);
        QVERIFY(c.parsed);
        Surface* target = c.surfaceFor(16, QStringLiteral("0wall"), QStringLiteral("Wall"));
        // The first query is the loop's; the second, after the status line, cancels.
        c.progress.cancelFromQuery = 1;
        // A cancelled pass returns false, unlike one that merely meets a broken product, and
        // leaves the target without a mesh.
        QVERIFY(!c.importer.createGeometryWithIfcGeom(true));
        QCOMPARE(target->getVertexCount(), 0);
        // The early exit has to detach the log as well, not only the normal end.
        QVERIFY(!Logger::output());
    }

    void noShapesAtAll()
    {
        Conversion c(QByteArray("#50=IFCCOLUMN('0col',$,'Column',$,$,#9,$,$,$);\n"));
        QVERIFY(c.parsed);
        // Having nothing to convert is a success with a warning, not a failure.
        QVERIFY(c.importer.createGeometryWithIfcGeom(false));
        QVERIFY(c.progress.messages.contains(QStringLiteral("WARNING: No 3D objects found.")));
        QVERIFY(c.progress.messages.last().startsWith(QStringLiteral("0 objects processed (")));
    }
};

// The moc output included below is needed because a class with Q_OBJECT is defined in a .cpp file;
// it has to follow the complete class.
VELMAR_TEST(TestIfcGeometryConversion)

#include "tst_ifcgeometryconversion.moc"
