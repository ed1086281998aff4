/*
 * Feeds small hand-written IFC texts to the importer and checks the resulting triangles by count,
 * area, facing and reported errors. Half of the tests call a tessellation function directly on one
 * entity, with an identity matrix, and inspect the raw point and index lists. The others enter
 * surfaces in a model, run the faceted pass and read the triangles back from those surfaces. Both
 * go through a probe that ties parsed text, factory and progress recorder together, while the
 * sample-file test builds the same set by hand and lets the pass create the objects itself.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFC/materialmesh.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <ifcparse/entity.h>

#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

// Needed for the Point column that mappedItems fetches. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Passed as the placement to the direct tessellation calls, so that the resulting points keep the
// coordinates written in the test's text and can be compared with them as they stand.
vmp::aMatrix identity()
{
    vmp::aMatrix m(4);
    m.setIdentity();
    return m;
}

// A parsed probe file with an importer, its factory and a model with a project container.
struct Probe
{
    explicit Probe(const QByteArray& data)
    {
        // The result is kept instead of verified here: a failing QVERIFY would just return from
        // the constructor and the test would carry on with an unparsed reader. Tests therefore
        // verify ok right after building a probe.
        ok = testSupport::parseIfcData(reader, dir, data);
        reader.factory = &factory;
        reader.setProgress(&progress);
        factory.initModel(QStringLiteral("probe"));
        factory.projectContainer = factory.createContainer(
            nullptr, QStringLiteral("0project"), QStringLiteral("P"), false);
    }
    // The probe owns the model, and with it the surfaces handed out by addSurface, so those
    // pointers must not be used after the probe is gone.
    ~Probe() { delete factory.model; }

    const IfcParse::IfcEntity* entity(unsigned int id) const { return reader.getEntity(id); }

    // A surface for the product in the project container, entered in the entity map.
    Surface* addSurface(
        unsigned int number, model::IContainer* parent = nullptr, bool opening = false)
    {
        // The entity's global id doubles as the object's id. That links the three places a product
        // is known by: the file number, the entry in importedEntities and the repository object
        // that object() looks up.
        const QString id = reader.getGlobalId(entity(number));
        Surface* surface = factory.createSurface(parent ? parent : factory.projectContainer, id,
            QStringLiteral("S%1").arg(number), opening);
        // Has to be entered before createFacetedGeometry runs. The tests keep the returned pointer
        // and expect the pass to fill this very surface, not to make a second one for the product.
        reader.importedEntities.insert(number, id);
        return surface;
    }
    model::Element* object(const QString& id) const
    {
        return factory.model->getRepository()->getObject(id);
    }

    // Declaration order matters: members are destroyed in reverse, so the reader goes before the
    // factory and the progress recorder it points to, and the temporary directory goes last.
    QTemporaryDir dir;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC reader;
    bool ok = false;
    QVector<Point> points;
    QVector<quint32> indices;
};

bool allFinite(const QVector<Point>& points)
{
    return std::all_of(points.cbegin(), points.cend(), [](const Point& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

// The area of the triangles and the sum of their (unnormalised) normals' z components.
double area(
    const QVector<Point>& points, const QVector<quint32>& indices, double* normalZ = nullptr)
{
    // The cross product of two edges is twice a triangle's area, hence the halving of its length.
    // The z sum is not halved, as callers look at its sign alone: the 3 x 3 square gives an area
    // of 9 and a z of 18, or -18 when turned over. Triangles of opposite winding cancel in z but
    // still add up in the area, so overlaps show there.
    double sum = 0.0;
    double z = 0.0;
    // The bound ignores an incomplete triple at the end, and an empty index list yields 0 for both
    // results.
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        const Point& a = points.at(int(indices.at(t)));
        const Point n
            = (points.at(int(indices.at(t + 1))) - a).cross(points.at(int(indices.at(t + 2))) - a);
        sum += n.length() / 2;
        z += n.z;
    }
    if (normalZ)
        *normalZ = z;
    return sum;
}

// Every triangle of the surface faces away from the centre.
bool facesOutwards(Surface* surface, const Point& centre)
{
    // Compares each normal with the direction from the centre to the triangle's middle, which is
    // valid for convex bodies with the centre inside. For the cube moved to (1, 2, 3), a top
    // triangle has normal (0, 0, 1) and its middle lies 0.5 above the centre, so the product is
    // 0.5. A cube displaced by a full unit leaves the centre outside or on its boundary and fails
    // too, so position is checked as well as winding.
    for (int t = 0; t < surface->getTriangleCount(); ++t) {
        const Surface::Triangle* triangle = surface->getTriangle(t);
        const Point& a = *surface->getVertex(int(triangle->a));
        const Point& b = *surface->getVertex(int(triangle->b));
        const Point& c = *surface->getVertex(int(triangle->c));
        const Point normal = (b - a).cross(c - a);
        const Point middle = (a + b + c) * (1.0 / 3.0);
        // Zero counts as failure, which also rejects triangles without area, whose normal is the
        // null vector.
        if (normal.dot(middle - centre) <= 0.0)
            return false;
    }
    // Without this an empty surface would pass, as the loop would find nothing to object to.
    return surface->getTriangleCount() > 0;
}

// The unit cube: points #101..#108, six faces of outward turning loops, the closed shell #130
// and its brep #131; #132 the same brep styled red (#73); #140 a face set of one triangle.
QByteArray unitCube()
{
    // Callers append their own entities to this text, so their numbers must avoid #1 to #3, #71 to
    // #73 and the range #101 to #140; the tests start at #200. The order of the pieces is free,
    // because STEP lets an instance refer to one defined later.
    QByteArray text;
    // The bits of i are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z. Thus i = 5 gives #106
    // at (1, 0, 1). The added points make the numbers STEP reals.
    for (int i = 0; i < 8; ++i) {
        text += "#" + QByteArray::number(101 + i) + "=IFCCARTESIANPOINT(("
            + QByteArray::number(i & 1) + ".," + QByteArray::number((i >> 1) & 1) + ".,"
            + QByteArray::number((i >> 2) & 1) + ".));\n";
    }
    // Corner numbers in the order that turns outwards. The first face, 0, 2, 3, 1, runs (0,0),
    // (0,1), (1,1), (1,0) at z = 0, clockwise seen from above, so its normal points down. Changing
    // an order here breaks facesOutwards in mappedItems.
    static const int faces[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    QByteArray list;
    for (int f = 0; f < 6; ++f) {
        // Three numbers per face: loop, bound and face. Face 0 takes #110 to #112 and face 5 takes
        // #125 to #127, which stays below the shell at #130.
        const int loop = 110 + 3 * f;
        text += "#" + QByteArray::number(loop) + "=IFCPOLYLOOP((";
        for (int k = 0; k < 4; ++k)
            text += QByteArray(k ? "," : "") + "#" + QByteArray::number(101 + faces[f][k]);
        text += "));\n#" + QByteArray::number(loop + 1) + "=IFCFACEOUTERBOUND(#"
            + QByteArray::number(loop) + ",.T.);\n#" + QByteArray::number(loop + 2) + "=IFCFACE((#"
            + QByteArray::number(loop + 1) + "));\n";
        list += QByteArray(f ? "," : "") + "#" + QByteArray::number(loop + 2);
    }
    return text + "#130=IFCCLOSEDSHELL((" + list
        + "));\n#131=IFCFACETEDBREP(#130);\n"
          "#71=IFCCOLOURRGB($,1.,0.,0.);\n#72=IFCSURFACESTYLESHADING(#71,0.);\n"
          "#73=IFCSURFACESTYLE('red',.BOTH.,(#72));\n"
          "#132=IFCFACETEDBREP(#130);\n#133=IFCSTYLEDITEM(#132,(#73),$);\n"
          "#139=IFCCARTESIANPOINTLIST3D(((5.,0.,0.),(6.,0.,0.),(5.,1.,0.)));\n"
          "#140=IFCTRIANGULATEDFACESET(#139,$,$,((1,2,3)),$);\n"
          "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
          "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#2,$);\n";
}

} // namespace

// The importer's own tessellation and the faceted geometry pass on small files of the shapes
// that are easy to get wrong: swept disks, faces with holes, face-set indices, mapped items,
// openings of several materials and unreadable representations.
class TestIfcGeometryShapes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, not just each function, so no row sees
    // singleton state left by the one before it.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void sweptDiskPaths_data();
    void sweptDiskPaths();
    void facesWithHoles_data();
    void facesWithHoles();
    void faceSetIndices_data();
    void faceSetIndices();
    void mappedItems_data();
    void mappedItems();
    void openingOfSeveralMaterials();
    void unreadableRepresentations();
    void sampleFiles_data();
    void sampleFiles();
};

void TestIfcGeometryShapes::sweptDiskPaths_data()
{
    QTest::addColumn<QByteArray>("path"); // of the points #1 (0,0,0), #2 (1000,0,0), #3 (0,0,0)
    QTest::addColumn<int>("rings");
    QTest::addColumn<double>("lastX"); // centre of the last ring
    // Two rings make 16 points and 84 indices in the check, and the rows with repeated points
    // below must give exactly the same, as a repeated point adds no ring.
    QTest::newRow("straight") << QByteArray("#1,#2") << 2 << 1000.0;
    QTest::newRow("repeated first point") << QByteArray("#1,#1,#2") << 2 << 1000.0;
    // The bar must still end at its last point, not shrink to a disk at its start.
    QTest::newRow("repeated last point") << QByteArray("#1,#2,#2") << 2 << 1000.0;
    QTest::newRow("last point three times") << QByteArray("#1,#2,#2,#2") << 2 << 1000.0;
    // Turning back on itself: the ring at the turn collapses but stays finite.
    QTest::newRow("turn of 180 degrees") << QByteArray("#1,#2,#3") << 3 << 0.0;
    // #3 is an entity of its own with the coordinates of #1, so equal points have to be recognised
    // by position and not by entity number. With no length left, neither points nor indices may be
    // produced.
    QTest::newRow("all points equal") << QByteArray("#1,#1,#3") << 0 << 0.0;
}

void TestIfcGeometryShapes::sweptDiskPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(int, rings);
    QFETCH(double, lastX);
    Probe probe("#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1000.,0.,0.));\n"
                "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#10=IFCPOLYLINE(("
        + path + "));\n#11=IFCSWEPTDISKSOLID(#10,10.,$,$,$);\n");
    QVERIFY(probe.ok);
    // Set explicitly so that the ring counts below do not depend on the option's default.
    probe.factory.options.ifcSimpleRebar = false;
    probe.reader.getTessellationFromIfcSweptDiskSolid(
        probe.entity(11), probe.points, probe.indices, identity());
    // A ring has 8 points.
    QCOMPARE(probe.points.size(), 8 * rings);
    // Each of the two end caps is an octagon of 6 triangles, and each stretch between neighbouring
    // rings has 8 quads of 2 triangles. Three rings give 3 * (12 + 32) = 132 indices.
    QCOMPARE(probe.indices.size(), rings ? 3 * (2 * 6 + 2 * 8 * (rings - 1)) : 0);
    QVERIFY(allFinite(probe.points));
    for (const quint32 index : qAsConst(probe.indices))
        QVERIFY(int(index) < probe.points.size());
    // The path runs along x, so a ring square to it has one x for all its points and any point of
    // the last ring will do. This relies on rings being appended in path order.
    if (rings)
        QCOMPARE(probe.points.last().x, lastX);
}

void TestIfcGeometryShapes::facesWithHoles_data()
{
    // Points: #1..#4 a square of side 3, #5..#8 a unit square inside it, #9 a copy of #5.
    QTest::addColumn<QByteArray>("bounds");
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("normalSign"); // of the triangles' normals along z
    // Loops #11 and #12 both turn counter-clockwise, and the hole must still be cut out: 9 - 1 =
    // 8.
    QTest::newRow("hole turning like the outer bound")
        << QByteArray("#21=IFCFACEOUTERBOUND(#11,.T.);\n#22=IFCFACEBOUND(#12,.T.);\n") << 8.0 << 1;
    // The .F. flag reverses the outer loop, which flips the normals while the area stays 8.
    QTest::newRow("outer bound reversed")
        << QByteArray("#21=IFCFACEOUTERBOUND(#11,.F.);\n#22=IFCFACEBOUND(#12,.T.);\n") << 8.0 << -1;
    // The hole's own direction must affect neither the area nor the side the face looks to; the
    // outer bound decides that.
    QTest::newRow("hole reversed")
        << QByteArray("#21=IFCFACEOUTERBOUND(#11,.T.);\n#22=IFCFACEBOUND(#12,.F.);\n") << 8.0 << 1;
    // A hole whose loop collapses to two points is no hole.
    QTest::newRow("hole collapsing to an edge")
        << QByteArray("#21=IFCFACEOUTERBOUND(#11,.T.);\n#22=IFCFACEBOUND(#13,.T.);\n") << 9.0 << 1;
    QTest::newRow("outer bound after the hole")
        << QByteArray("#22=IFCFACEBOUND(#12,.T.);\n#21=IFCFACEOUTERBOUND(#11,.T.);\n") << 8.0 << 1;
    QTest::newRow("collinear outer bound")
        << QByteArray("#21=IFCFACEOUTERBOUND(#14,.T.);\n#22=IFCFACEBOUND(#12,.T.);\n") << 0.0 << 0;
}

void TestIfcGeometryShapes::facesWithHoles()
{
    QFETCH(QByteArray, bounds);
    QFETCH(double, area);
    QFETCH(int, normalSign);
    // Loop #13 visits (1,1), (2,1), (1,1), (2,1). Since #9 is a separate entity at the position of
    // #5, the loop names three different entities, and its collapse shows in the coordinates
    // alone.
    Probe probe("#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((3.,0.,0.));\n"
                "#3=IFCCARTESIANPOINT((3.,3.,0.));\n#4=IFCCARTESIANPOINT((0.,3.,0.));\n"
                "#5=IFCCARTESIANPOINT((1.,1.,0.));\n#6=IFCCARTESIANPOINT((2.,1.,0.));\n"
                "#7=IFCCARTESIANPOINT((2.,2.,0.));\n#8=IFCCARTESIANPOINT((1.,2.,0.));\n"
                "#9=IFCCARTESIANPOINT((1.,1.,0.));\n"
                "#11=IFCPOLYLOOP((#1,#2,#3,#4));\n#12=IFCPOLYLOOP((#5,#6,#7,#8));\n"
                "#13=IFCPOLYLOOP((#5,#6,#9,#6));\n#14=IFCPOLYLOOP((#1,#2,#6,#5));\n"
        + bounds + "#30=IFCFACE((#21,#22));\n");
    QVERIFY(probe.ok);
    probe.reader.getTessellationFromIfcFace(
        probe.entity(30), probe.points, probe.indices, identity());
    double normalZ = 0.0;
    // The :: is needed because the fetched variable area hides the function. QCOMPARE compares
    // doubles relative to their size, which leaves no tolerance around 0, so 1 is added to both
    // sides for the rows that expect no area.
    QCOMPARE(::area(probe.points, probe.indices, &normalZ) + 1.0, area + 1.0);
    QCOMPARE(normalZ > 0 ? 1 : (normalZ < 0 ? -1 : 0), normalSign);
    QVERIFY(probe.progress.errors.isEmpty());
}

void TestIfcGeometryShapes::faceSetIndices_data()
{
    // Coordinates #1: a unit square and a far point; faces over them.
    QTest::addColumn<QByteArray>("faceSet");
    QTest::addColumn<double>("area");
    QTest::addColumn<QStringList>("errors");
    // Indices count from 1 and there are 5 points, so 0 and 6 are out of range. The two triangles
    // using them are dropped whole and reported, and the other two still cover the unit square.
    QTest::newRow("triangles, index 0 and past the end")
        << QByteArray("#10=IFCTRIANGULATEDFACESET(#1,$,$,((1,2,3),(0,1,2),(1,2,6),(1,3,4)),$);")
        << 1.0
        << QStringList {"IfcTriangulatedFaceSet #10 with illegal point index 0 detected!",
               "IfcTriangulatedFaceSet #10 with illegal point index 6 detected!"};
    // An empty list is valid input: no triangles and no error.
    QTest::newRow("triangles, no index")
        << QByteArray("#10=IFCTRIANGULATEDFACESET(#1,$,$,(),$);") << 0.0 << QStringList();
    // PnIndex (5, 1, 2, 3, 4) shifts the coordinates by one.
    QTest::newRow("triangles through PnIndex")
        << QByteArray("#10=IFCTRIANGULATEDFACESET(#1,$,$,((2,3,4),(2,3,9)),(5,1,2,3,4));") << 0.5
        << QStringList {"IfcTriangulatedFaceSet #10 with illegal point index 9 detected!"};
    // Unlike a triangle, a polygon loses just the bad corner: without 99 the loop is 1, 2, 3, 4,
    // the full square.
    QTest::newRow("polygon with a bad index")
        << QByteArray("#11=IFCINDEXEDPOLYGONALFACE((1,2,99,3,4));\n"
                      "#10=IFCPOLYGONALFACESET(#1,$,(#11),$);")
        << 1.0 << QStringList {"IfcIndexedPolygonalFace #11 with illegal point index 99 detected!"};
    QTest::newRow("polygon, all indices bad")
        << QByteArray("#11=IFCINDEXEDPOLYGONALFACE((7,8,9));\n"
                      "#10=IFCPOLYGONALFACESET(#1,$,(#11),$);")
        << 0.0
        << QStringList {"IfcIndexedPolygonalFace #11 with illegal point index 7 detected!",
               "IfcIndexedPolygonalFace #11 with illegal point index 8 detected!",
               "IfcIndexedPolygonalFace #11 with illegal point index 9 detected!"};
    // With all its indices rejected the void disappears and the face keeps its full area of 1. The
    // messages name the entity type with voids.
    QTest::newRow("polygon with a void of bad indices")
        << QByteArray("#11=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3,4),((0,-1,7)));\n"
                      "#10=IFCPOLYGONALFACESET(#1,$,(#11),$);")
        << 1.0
        << QStringList {"IfcIndexedPolygonalFaceWithVoids #11 with illegal point index 0 detected!",
               "IfcIndexedPolygonalFaceWithVoids #11 with illegal point index -1 detected!",
               "IfcIndexedPolygonalFaceWithVoids #11 with illegal point index 7 detected!"};
    QTest::newRow("polygons, none")
        << QByteArray("#10=IFCPOLYGONALFACESET(#1,$,(),$);") << 0.0 << QStringList();
}

void TestIfcGeometryShapes::faceSetIndices()
{
    QFETCH(QByteArray, faceSet);
    QFETCH(double, area);
    QFETCH(QStringList, errors);
    Probe probe("#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.),"
                "(50.,50.,50.)));\n"
        + faceSet + "\n");
    QVERIFY(probe.ok);
    // A point already in the list stands for geometry collected earlier. New indices must be
    // offset past it, so 0 would be wrong in the check below; it would also pull a corner to (7,
    // 7, 7) and spoil the area.
    probe.points << Point(7, 7, 7);
    if (probe.entity(10)->typeName() == "IfcTriangulatedFaceSet")
        probe.reader.getTessellationFromIfcTriangulatedFaceSet(
            probe.entity(10), probe.points, probe.indices, identity());
    else
        probe.reader.getTessellationFromIfcPolygonalFaceSet(
            probe.entity(10), probe.points, probe.indices, identity());
    for (const quint32 index : qAsConst(probe.indices))
        QVERIFY(index >= 1 && int(index) < probe.points.size());
    QCOMPARE(::area(probe.points, probe.indices) + 1.0, area + 1.0);
    // Compares the whole list, so the order of the messages counts and a bad index may be reported
    // just once.
    QCOMPARE(probe.progress.errors, errors);
}

void TestIfcGeometryShapes::mappedItems_data()
{
    // The cube mapped by the operator #203 of the given axes and origin (1, 2, 3).
    QTest::addColumn<QByteArray>("axes"); // Axis1, Axis2 and Axis3 of the operator
    QTest::addColumn<Point>("centre");
    QTest::addColumn<int>("triangles");
    // The cube's centre (0.5, 0.5, 0.5) plus the origin (1, 2, 3).
    QTest::newRow("moved") << QByteArray("$,$") << Point(1.5, 2.5, 3.5) << 12;
    // Axis1 #210 is (-1, 0, 0). With Axis2 left out, y turns along with x, so the centre goes to
    // (-0.5, -0.5, 0.5) before the origin is added.
    QTest::newRow("turned half round") << QByteArray("#210,$") << Point(0.5, 1.5, 3.5) << 12;
    // A mirror image is still a solid seen from outside.
    QTest::newRow("mirrored") << QByteArray("#211,#212") << Point(1.5, 1.5, 3.5) << 12;
    // The map's origin (0, 0, 10) places the representation before the target moves it, as
    // the geometry kernel places the mapped items it converts.
    QTest::newRow("map origin raised") << QByteArray("$,$,raised") << Point(1.5, 2.5, 13.5) << 12;
    // A mapped item inside the mapped representation is not followed.
    QTest::newRow("nested") << QByteArray("$,$,nested") << Point() << 0;
}

void TestIfcGeometryShapes::mappedItems()
{
    QFETCH(QByteArray, axes);
    QFETCH(Point, centre);
    QFETCH(int, triangles);
    const bool nested = axes.endsWith(",nested");
    const bool raised = axes.endsWith(",raised");
    // Both suffixes are 7 characters long with their comma. They select entities in the text below
    // and must be removed before the axes are split, or they would end up in Axis2.
    if (nested || raised)
        axes.chop(7);
    const QByteArray axis1 = axes.left(axes.indexOf(','));
    const QByteArray axis2 = axes.mid(axes.indexOf(',') + 1);
    Probe probe(unitCube()
        + "#200=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#131));\n"
          "#201=IFCREPRESENTATIONMAP("
        + (raised ? "#214" : "#2")
        + ",#200);\n#202=IFCCARTESIANPOINT((1.,2.,3.));\n"
          "#213=IFCCARTESIANPOINT((0.,0.,10.));\n#214=IFCAXIS2PLACEMENT3D(#213,$,$);\n"
          "#210=IFCDIRECTION((-1.,0.,0.));\n#211=IFCDIRECTION((1.,0.,0.));\n"
          "#212=IFCDIRECTION((0.,-1.,0.));\n"
          "#203=IFCCARTESIANTRANSFORMATIONOPERATOR3D("
        + axis1 + "," + axis2
        + ",#202,$,$);\n#204=IFCMAPPEDITEM(#201,#203);\n"
          "#205=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#204));\n"
          "#206=IFCREPRESENTATIONMAP(#2,#205);\n#207=IFCMAPPEDITEM(#206,#203);\n"
          "#208=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',("
        + (nested ? "#207" : "#204")
        + "));\n#209=IFCPRODUCTDEFINITIONSHAPE($,$,(#208));\n"
          "#300=IFCBUILDINGELEMENTPROXY('0proxy',$,'Proxy',$,$,$,#209,$,$);\n");
    QVERIFY(probe.ok);
    Surface* surface = probe.addSurface(300);
    QVERIFY(probe.reader.createFacetedGeometry());
    QCOMPARE(surface->getTriangleCount(), triangles);
    // The nested row has no triangles, for which facesOutwards returns false, so its centre is a
    // mere placeholder. In the mirrored row this check demands that the winding be swapped along
    // with the reflection.
    if (triangles)
        QVERIFY(facesOutwards(surface, centre));
}

void TestIfcGeometryShapes::openingOfSeveralMaterials()
{
    // An opening whose items have two materials, made in its wall as the hierarchy does.
    Probe probe(unitCube()
        + "#200=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#132,#140));\n"
          "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#200));\n"
          "#300=IFCWALL('0wall',$,'Wall',$,$,$,$,$,$);\n"
          "#310=IFCOPENINGSTANDARDCASE('0hole',$,'Hole',$,$,$,#201,$,$);\n");
    QVERIFY(probe.ok);
    Surface* wall = probe.addSurface(300);
    probe.addSurface(310, wall, true);
    QVERIFY(probe.reader.createFacetedGeometry());

    // The opening stays one opening of the wall, with all its triangles; it does not turn
    // into a part of the wall.
    QList<Surface*> openings;
    wall->getOpenings(openings);
    QCOMPARE(openings.size(), 1);
    QCOMPARE(openings.first()->getID(), QStringLiteral("0hole"));
    // 12 triangles from the red brep #132 and 1 from the unstyled face set #140, so neither
    // material's share may be lost.
    QCOMPARE(openings.first()->getTriangleCount(), 13);
    QVERIFY(!wall->hasCompositeParts());
    // The id must still lead to the surface made before the pass, not to a replacement registered
    // under the same id.
    QCOMPARE(probe.object(QStringLiteral("0hole")), static_cast<model::Element*>(openings.first()));
}

void TestIfcGeometryShapes::unreadableRepresentations()
{
    // #301's representation is no product shape, #302's lists a missing item, #303's items are
    // no representation items, #304's map has no representation; #305 is fine.
    Probe probe(unitCube()
        + "#200=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#131));\n"
          "#201=IFCPRODUCTDEFINITIONSHAPE($,$,(#200));\n"
          "#202=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#999));\n"
          "#203=IFCPRODUCTDEFINITIONSHAPE($,$,(#202,#200));\n"
          "#204=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#3,#1));\n"
          "#205=IFCPRODUCTDEFINITIONSHAPE($,$,(#204));\n"
          "#206=IFCREPRESENTATIONMAP(#2,#3);\n#207=IFCMAPPEDITEM(#206,$);\n"
          "#208=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#207,#131));\n"
          "#209=IFCPRODUCTDEFINITIONSHAPE($,$,(#208));\n"
          "#301=IFCBUILDINGELEMENTPROXY('0a',$,'A',$,$,$,#3,$,$);\n"
          "#302=IFCBUILDINGELEMENTPROXY('0b',$,'B',$,$,$,#203,$,$);\n"
          "#303=IFCBUILDINGELEMENTPROXY('0c',$,'C',$,$,$,#205,$,$);\n"
          "#304=IFCBUILDINGELEMENTPROXY('0d',$,'D',$,$,$,#209,$,$);\n"
          "#305=IFCBUILDINGELEMENTPROXY('0e',$,'E',$,$,$,#201,$,$);\n");
    QVERIFY(probe.ok);
    QList<Surface*> surfaces;
    // Entered in ascending order, so index i of the list belongs to entity 301 + i in the checks
    // below.
    for (unsigned int number : {301u, 302u, 303u, 304u, 305u})
        surfaces << probe.addSurface(number);
    QVERIFY(probe.reader.createFacetedGeometry());
    QCOMPARE(surfaces.at(0)->getTriangleCount(), 0);
    // A failing part does not cost the product the rest: #302 keeps the cube of its second
    // representation, and #304 the brep listed after the unusable mapped item.
    QCOMPARE(surfaces.at(1)->getTriangleCount(), 12);
    QCOMPARE(surfaces.at(2)->getTriangleCount(), 0);
    QCOMPARE(surfaces.at(3)->getTriangleCount(), 12);
    QCOMPARE(surfaces.at(4)->getTriangleCount(), 12);
    QVERIFY(probe.progress.errors.contains(QStringLiteral(
        "Failed to get representation items from #302 IfcBuildingElementProxy (S302).")));
    QVERIFY(probe.progress.errors.contains(QStringLiteral(
        "Failed to get geometric data from #304 IfcBuildingElementProxy, item 207.")));
    // The three are #302, #304 and #305, the products that ended up with triangles.
    QVERIFY(probe.progress.messages.last().startsWith(QStringLiteral("3 objects processed (")));
}

void TestIfcGeometryShapes::sampleFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("meshed"); // some product has faceted items
    QTest::newRow("house") << testSupport::dataPath(
        QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc"))
                           << true;
    QTest::newRow("entities") << testSupport::dataPath(
        QStringLiteral("formats/ifc/Sample_entities.ifc"))
                              << false;
}

void TestIfcGeometryShapes::sampleFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, meshed);
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC reader;
    QCOMPARE(reader.parse(path, nullptr).code, 1);
    reader.factory = &factory;
    reader.setProgress(&progress);
    factory.initModel(QStringLiteral("sample"));
    factory.projectContainer
        = factory.createContainer(nullptr, QStringLiteral("0project"), QStringLiteral("P"), false);
    // Every product is left to the pass: the first half makes its objects, the second
    // tessellates what it can.
    QVERIFY(reader.createFacetedGeometry());
    QVERIFY(progress.messages.last().contains(QStringLiteral("objects processed")));
    int withTriangles = 0;
    for (auto it = reader.importedEntities.cbegin(); it != reader.importedEntities.cend(); ++it) {
        // The cast gives null for objects of other kinds as well as for an id without an object,
        // and both are passed over.
        auto* surface
            = dynamic_cast<Surface*>(factory.model->getRepository()->getObject(it.value()));
        if (!surface)
            continue;
        if (surface->getTriangleCount() > 0)
            ++withTriangles;
        for (int i = 0; i < surface->getVertexCount(); ++i) {
            const Point& p = *surface->getVertex(i);
            QVERIFY(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    // Compares presence and not a count: for the file expected to have no faceted items, a single
    // surface with triangles is enough to fail.
    QCOMPARE(withTriangles > 0, meshed);
    delete factory.model;
}

VELMAR_TEST(TestIfcGeometryShapes)
#include "tst_ifcgeometryshapes.moc"
