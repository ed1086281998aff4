/*
 * Feeds small hand-written IFC texts to the importer's tessellation functions and checks the
 * triangles that come back. A Probe parses the text and holds the point and index arrays, to which
 * the functions append. The tests then compare array sizes, index values, winding, single vertices
 * and the texts reported as errors, messages or debug lines. Several tests put points or indices
 * into the arrays beforehand, because new indices must be offset by what is already there. The
 * last test covers the axis helper alone and needs no parsed text.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFC/materialmesh.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using datamodelIFC::MaterialMesh;
using geometry3D::Point;

// Lets a Point travel through QVariant, which QTest::addColumn and QFETCH need for the Point
// columns of the swept disk and axis tables.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Tests alter the copy they get: entry [r][3] shifts coordinate r, so shift[2][3] = 5 lifts every
// point by 5 in z, and the first three diagonal entries scale.
vmp::aMatrix identity()
{
    vmp::aMatrix m(4);
    m.setIdentity();
    return m;
}

// A parsed probe file with an importer and its factory (unit metre unless told).
struct Probe
{
    // The outcome of the parse is only stored in ok, so a test has to check ok before it asks for
    // an entity.
    explicit Probe(const QByteArray& data)
    {
        ok = testSupport::parseIfcData(reader, dir, data);
        // The reader is given the addresses of two sibling members, so a Probe has to stay where
        // it was built.
        reader.factory = &factory;
        reader.setProgress(&progress);
        factory.initModel(QStringLiteral("probe"));
    }
    // The probe owns the model of its factory; nothing taken from the model may be used once the
    // probe is gone.
    ~Probe() { delete factory.model; }

    // The id is the number after # in the text, so entity(100) is the row that starts with #100=.
    const IfcParse::IfcEntity* entity(unsigned int id) const { return reader.getEntity(id); }

    // Members are destroyed in reverse order: the reader goes first, while the factory, the
    // progress object and the directory it worked with still exist.
    QTemporaryDir dir;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC reader;
    bool ok = false;
    // Both arrays are filled by the calls under test. Three entries of indices make a triangle,
    // and each is a position in points counted from 0.
    QVector<Point> points;
    QVector<quint32> indices;
};

bool near(const Point& a, const Point& b)
{
    // Exact comparison would fail on rounded results, for example on corners given with 14
    // decimals such as 8.86226925452758.
    return a.distance(b) < 1e-9;
}

// The z component of the first triangle's normal.
double firstNormalZ(const QVector<Point>& points, const QVector<quint32>& indices)
{
    // At least three indices must be present. They are absolute positions, so the whole point
    // array is passed even when the index array has been cut with mid().
    const Point& a = points.at(int(indices.at(0)));
    const Point& b = points.at(int(indices.at(1)));
    const Point& c = points.at(int(indices.at(2)));
    // For A(0,0,0), B(1,0,0), C(1,1,0) the edges are (1,0,0) and (1,1,0), which gives z = 1*1 -
    // 0*1 = 1; the order A, C, B gives -1.
    return (b - a).cross(c - a).z;
}

// Every directed edge of the triangles is met by its reverse: a closed, consistently wound
// mesh.
bool isClosed(const QVector<quint32>& indices)
{
    // Maps a directed edge to the number of triangles that use it. Edges are compared by index,
    // not by position, so this suits meshes whose triangles share vertices; triangles with three
    // points of their own would count as open.
    QHash<QPair<quint32, quint32>, int> edges;
    for (int t = 0; t + 2 < indices.size(); t += 3) {
        // Triangle (0, 1, 2) adds the edges 0-1, 1-2 and 2-0; the modulo closes the ring.
        for (int k = 0; k < 3; ++k)
            ++edges[qMakePair(indices.at(t + k), indices.at(t + (k + 1) % 3))];
    }
    // A missing reverse edge counts as 0 and fails. A single triangle fails at once: 0-1 is there
    // once, 1-0 not at all. An empty array passes, so the number of triangles has to be checked
    // separately.
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        if (edges.value(qMakePair(it.key().second, it.key().first)) != it.value())
            return false;
    }
    return true;
}

// Points shared by the face rows: A..D the unit square, #5 a copy of A, #6..#8 with A a
// square of side 3, #10..#13 a unit square inside it.
const QByteArray facePoints
    = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.,0.));\n"
      "#3=IFCCARTESIANPOINT((1.,1.,0.));\n#4=IFCCARTESIANPOINT((0.,1.,0.));\n"
      "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCCARTESIANPOINT((3.,0.,0.));\n"
      "#7=IFCCARTESIANPOINT((3.,3.,0.));\n#8=IFCCARTESIANPOINT((0.,3.,0.));\n"
      "#10=IFCCARTESIANPOINT((1.,1.,0.));\n#11=IFCCARTESIANPOINT((2.,1.,0.));\n"
      "#12=IFCCARTESIANPOINT((2.,2.,0.));\n#13=IFCCARTESIANPOINT((1.,2.,0.));\n";

// A face #100 of one outer bound #101 over the loop #102.
QByteArray oneBoundFace(const QByteArray& loopPoints, bool forward = true)
{
    // The flag .T. keeps the direction of the loop and .F. reverses it. The points are given as a
    // bare list such as #1,#2,#3, since the double parentheses are added here.
    return "#102=IFCPOLYLOOP((" + loopPoints + "));\n#101=IFCFACEOUTERBOUND(#102,"
        + (forward ? ".T." : ".F.") + ");\n#100=IFCFACE((#101));\n";
}

// A red surface style #73.
const QByteArray redStyle = "#71=IFCCOLOURRGB($,1.,0.,0.);\n#72=IFCSURFACESTYLESHADING(#71,0.);\n"
                            "#73=IFCSURFACESTYLE('red',.BOTH.,(#72));\n";

} // namespace

// The importer's own tessellation of faces, face sets and swept disks.
class TestIfcTessellation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row too, so state left in the singletons by
    // one row does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void faces_data();
    void faces();
    void threePointOrientation();
    void facetedBrepsAndFaceModels();
    void shellsFillTheMeshOfTheirMaterial();
    void triangulatedFaceSets_data();
    void triangulatedFaceSets();
    void polygonalFaceSets_data();
    void polygonalFaceSets();
    void sweptDisks_data();
    void sweptDisks();
    void perpendicularAxes_data();
    void perpendicularAxes();
};

// The expected counts follow from the corners: a polygon of n corners in total with h holes splits
// into n + 2h - 2 triangles. Texts arrive on three separate channels, which is why error, message
// and debug are separate columns.
void TestIfcTessellation::faces_data()
{
    QTest::addColumn<QByteArray>("face"); // #100
    QTest::addColumn<int>("triangles");
    QTest::addColumn<double>("normalZ"); // sign of the first triangle's normal; 0 unchecked
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("debug");

    // The fifth point lies on the first. Once it is dropped as a closing point, four corners
    // remain and give 4 - 2 = 2 triangles; no developer line is expected for this.
    QTest::newRow("square repeating its first point")
        << oneBoundFace("#1,#2,#3,#4,#5") << 2 << 1.0 << QString() << QString() << QStringList();
    // Same four corners, but the bound's flag .F. turns the normal to -z.
    QTest::newRow("square backwards") << oneBoundFace("#1,#2,#3,#4", false) << 2 << -1.0
                                      << QString() << QString() << QStringList();
    // The second #2 in a row is skipped with a developer line, which leaves the four corners of
    // the square.
    QTest::newRow("equal consecutive points")
        << oneBoundFace("#1,#2,#2,#3,#4") << 2 << 1.0 << QString() << QString()
        << QStringList {"Warning, equal IfcCartesianPoint #2 skipped!"};
    // A, B, C, B: the spike to C collapses, leaving A, B, D.
    QTest::newRow("spike collapses")
        << oneBoundFace("#1,#2,#3,#2,#4") << 1 << 1.0 << QString() << QString()
        << QStringList {"Warning, equal edge constructed by IfcCartesianPoint #2, removed!"};
    // The spike is removed in the reversed direction as well: A, B, D remain as one triangle, now
    // facing -z.
    QTest::newRow("spike backwards")
        << oneBoundFace("#1,#2,#3,#2,#4", false) << 1 << -1.0 << QString() << QString()
        << QStringList {"Warning, equal edge constructed by IfcCartesianPoint #2, removed!"};
    // A, B, A, D keeps A, D: nothing left to mesh either way round.
    QTest::newRow("collapse to two points")
        << oneBoundFace("#1,#2,#5,#4") << 0 << 0.0 << QString() << QString()
        << QStringList {"Warning, equal edge constructed by IfcCartesianPoint #5, removed!",
               "*** Failed to tesselate face #100 (with 4 points)! ***"};
    // Three points give one triangle even when two of them coincide. Its area is zero, so there is
    // no sign of the normal to check and normalZ stays 0.
    QTest::newRow("three points, two equal")
        << oneBoundFace("#1,#5,#2") << 1 << 0.0 << QString() << QString() << QStringList();
    // A loop that already has fewer than three points in the text is reported as an error, unlike
    // a loop that shrinks to two points, which leaves a developer line.
    QTest::newRow("two points") << oneBoundFace("#1,#2") << 0 << 0.0
                                << "Warning, found IfcPolyLoop #102 with too few points."
                                << QString() << QStringList();
    // An unsupported kind of loop is told as a message, not as an error, and the face stays empty.
    QTest::newRow("vertex loop") << QByteArray(
        "#103=IFCVERTEXPOINT(#1);\n#102=IFCVERTEXLOOP(#103);\n"
        "#101=IFCFACEOUTERBOUND(#102,.T.);\n#100=IFCFACE((#101));\n")
                                 << 0 << 0.0 << QString()
                                 << "Warning, unsupported face bound (IfcVertexLoop) for face #100."
                                 << QStringList();
    // An unsupported inner bound is reported but does not cost the face its outer bound: the
    // square of side 3 still gives two triangles.
    QTest::newRow("edge loop among several bounds")
        << QByteArray("#102=IFCPOLYLOOP((#1,#6,#7,#8));\n#101=IFCFACEOUTERBOUND(#102,.T.);\n"
                      "#104=IFCEDGELOOP(());\n#103=IFCFACEBOUND(#104,.T.);\n"
                      "#100=IFCFACE((#101,#103));\n")
        << 2 << 1.0 << QString() << "Warning, unsupported face bound (IfcEdgeLoop) for face #100."
        << QStringList();
    // Eight corners and one hole give 8 + 2 - 2 = 8 triangles.
    QTest::newRow("outer bound with a hole")
        << QByteArray("#102=IFCPOLYLOOP((#1,#6,#7,#8));\n#101=IFCFACEOUTERBOUND(#102,.T.);\n"
                      "#104=IFCPOLYLOOP((#10,#11,#12,#13));\n#103=IFCFACEBOUND(#104,.F.);\n"
                      "#100=IFCFACE((#101,#103));\n")
        << 8 << 1.0 << QString() << QString() << QStringList();
    // A hole with two points encloses nothing; it is left out without an error or message, and the
    // outer square is meshed as if it had no hole.
    QTest::newRow("hole of two points left out")
        << QByteArray("#102=IFCPOLYLOOP((#1,#6,#7,#8));\n#101=IFCFACEOUTERBOUND(#102,.T.);\n"
                      "#104=IFCPOLYLOOP((#10,#11));\n#103=IFCFACEBOUND(#104,.T.);\n"
                      "#100=IFCFACE((#101,#103));\n")
        << 2 << 1.0 << QString() << QString() << QStringList();
    // Both bounds are plain IfcFaceBound. Neither is taken as the outer one, so nothing is meshed
    // and nothing is reported.
    QTest::newRow("no outer bound")
        << QByteArray("#102=IFCPOLYLOOP((#1,#6,#7,#8));\n#101=IFCFACEBOUND(#102,.T.);\n"
                      "#104=IFCPOLYLOOP((#10,#11,#12,#13));\n#103=IFCFACEBOUND(#104,.T.);\n"
                      "#100=IFCFACE((#101,#103));\n")
        << 0 << 0.0 << QString() << QString() << QStringList();
    QTest::newRow("no bound") << QByteArray("#100=IFCFACE(());\n") << 0 << 0.0 << QString()
                              << QString() << QStringList();
}

void TestIfcTessellation::faces()
{
    QFETCH(QByteArray, face);
    QFETCH(int, triangles);
    QFETCH(double, normalZ);
    QFETCH(QString, error);
    QFETCH(QString, message);
    QFETCH(QStringList, debug);
    Probe probe(facePoints + face);
    QVERIFY(probe.ok);
    // ignoreMessage also works as a check: the test fails if an announced line never arrives. It
    // has to be called before the code that writes the line.
    for (const QString& line : qAsConst(debug))
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
    // What the arrays held before stays, and new indices start after it.
    probe.points << Point(9, 9, 9);
    probe.indices << 0 << 0 << 0;
    probe.reader.getTessellationFromIfcFace(
        probe.entity(100), probe.points, probe.indices, identity());

    // Triangles do not share points here, so points and indices grow by the same amount: two
    // triangles add six of each to the 1 point and 3 indices present.
    QCOMPARE(probe.indices.size(), 3 + 3 * triangles);
    QCOMPARE(probe.points.size(), 1 + 3 * triangles);
    QCOMPARE(probe.points.first(), Point(9, 9, 9));
    // The new points start at position 1, hence index entry 3 is 1, entry 4 is 2 and so on. The
    // order is also the same for reversed faces of more than three points, where the points
    // themselves come in reversed order.
    for (int i = 3; i < probe.indices.size(); ++i)
        QCOMPARE(probe.indices.at(i), quint32(i - 2));
    // mid(3) skips the three indices put in beforehand. The product is positive when the normal
    // has the expected sign, whatever its length.
    if (normalZ != 0.0)
        QVERIFY(firstNormalZ(probe.points, probe.indices.mid(3)) * normalZ > 0.0);
    // An empty column means that nothing at all may have been reported, not that the text is
    // unchecked.
    QCOMPARE(probe.progress.errors, error.isEmpty() ? QStringList() : QStringList {error});
    QCOMPARE(probe.progress.messages, message.isEmpty() ? QStringList() : QStringList {message});
}

// A face of exactly three points is reversed through its indices: the points keep the order of the
// loop and the last two indices change places.
void TestIfcTessellation::threePointOrientation()
{
    Probe probe(facePoints + oneBoundFace("#1,#2,#3", false));
    QVERIFY(probe.ok);
    vmp::aMatrix shift = identity();
    shift[2][3] = 5.0;
    // Two points are present, so the loop's points land at 2, 3 and 4. The reversed triangle is
    // (2, 4, 3), with edges (1,1,0) and (1,0,0) and a normal z of 1*0 - 1*1 = -1.
    probe.points << Point() << Point();
    probe.reader.getTessellationFromIfcFace(probe.entity(100), probe.points, probe.indices, shift);
    QCOMPARE(probe.indices, (QVector<quint32> {2, 4, 3}));
    QCOMPARE(
        probe.points.mid(2), (QVector<Point> {Point(0, 0, 5), Point(1, 0, 5), Point(1, 1, 5)}));
}

void TestIfcTessellation::facetedBrepsAndFaceModels()
{
    // A closed shell #60 of the unit cube's six faces; #61 a brep of it, #62 a brep with a
    // void that is not read, #63 a face-based model of two face sets (the cube and one face).
    QByteArray data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.,0.));\n"
                      "#3=IFCCARTESIANPOINT((1.,1.,0.));\n#4=IFCCARTESIANPOINT((0.,1.,0.));\n"
                      "#5=IFCCARTESIANPOINT((0.,0.,1.));\n#6=IFCCARTESIANPOINT((1.,0.,1.));\n"
                      "#7=IFCCARTESIANPOINT((1.,1.,1.));\n#8=IFCCARTESIANPOINT((0.,1.,1.));\n";
    // Each loop runs counter-clockwise when seen from outside. The bottom #1,#4,#3,#2 starts with
    // the edges (0,1,0) and (1,0,0), so its normal points to -z.
    const char* const loops[6] = {
        "#1,#4,#3,#2", "#5,#6,#7,#8", "#1,#2,#6,#5", "#2,#3,#7,#6", "#3,#4,#8,#7", "#4,#1,#5,#8"};
    QByteArray faces;
    for (int f = 0; f < 6; ++f) {
        // Face f takes three ids in a row: 10 + 3f for the loop, 11 + 3f for the bound and 12 + 3f
        // for the face. The first face is #12, the second #15 and the last #27, which stays clear
        // of the ids from #60 on.
        const QByteArray n = QByteArray::number(10 + 3 * f);
        data += "#" + n + "=IFCPOLYLOOP((" + loops[f] + "));\n#" + QByteArray::number(11 + 3 * f)
            + "=IFCFACEOUTERBOUND(#" + n + ",.T.);\n#" + QByteArray::number(12 + 3 * f)
            + "=IFCFACE((#" + QByteArray::number(11 + 3 * f) + "));\n";
        faces += QByteArray(f ? "," : "") + "#" + QByteArray::number(12 + 3 * f);
    }
    data += "#60=IFCCLOSEDSHELL((" + faces
        + "));\n#61=IFCFACETEDBREP(#60);\n"
          "#64=IFCCLOSEDSHELL((#12));\n#62=IFCFACETEDBREPWITHVOIDS(#60,(#64));\n"
          "#65=IFCOPENSHELL((#15));\n#63=IFCFACEBASEDSURFACEMODEL((#60,#65));\n";
    Probe probe(data);
    QVERIFY(probe.ok);

    probe.reader.getTessellationFromIfcFacetedBrep(
        probe.entity(61), probe.points, probe.indices, identity());
    // Six squares of two triangles give 6 * 2 * 3 = 36 indices, and as many points because none
    // are shared.
    QCOMPARE(probe.indices.size(), 36);
    QCOMPARE(probe.points.size(), 36);

    probe.reader.getTessellationFromIfcFacetedBrep(
        probe.entity(62), probe.points, probe.indices, identity());
    // The arrays are not emptied between the calls, so the counts add up: 36 + 36 = 72. Reading
    // the one-face void #64 would have made it 78.
    QCOMPARE(probe.indices.size(), 72);

    probe.reader.getTessellationFromIfcFaceBasedSurfaceModel(
        probe.entity(63), probe.points, probe.indices, identity());
    // Both face sets of the model are read, 36 entries for the cube and 6 for the single square.
    QCOMPARE(probe.indices.size(), 72 + 36 + 6);
    QCOMPARE(probe.points.size(), 72 + 36 + 6);
    QVERIFY(probe.progress.errors.isEmpty());
}

void TestIfcTessellation::shellsFillTheMeshOfTheirMaterial()
{
    // #60 a closed shell styled red, #61 an open shell without style, #62 a closed shell styled
    // red again; #63 the model of all three.
    const QByteArray data = facePoints + oneBoundFace("#1,#2,#3,#4") + redStyle
        + "#60=IFCCLOSEDSHELL((#100));\n#61=IFCOPENSHELL((#100));\n"
          "#62=IFCCLOSEDSHELL((#100));\n"
          "#74=IFCSTYLEDITEM(#60,(#73),$);\n#75=IFCSTYLEDITEM(#62,(#73),$);\n"
          "#63=IFCSHELLBASEDSURFACEMODEL((#60,#61,#62));\n";
    Probe probe(data);
    QVERIFY(probe.ok);
    // Used for shells that carry no style, here #61.
    domainGeometry3D::Material* fallback = probe.factory.getDefaultMaterial();
    // The call fills this hash with meshes allocated by the importer, one per material and keyed
    // by it.
    QHash<quint64, MaterialMesh*> meshes;
    probe.reader.getTessellationFromIfcShellBasedSurfaceModel(
        probe.entity(63), fallback, meshes, identity());

    // Three shells end in two meshes, since #60 and #62 carry the same style and share one.
    QCOMPARE(meshes.size(), 2);
    const MaterialMesh* plain = meshes.value(datamodelIFC::materialKey(fallback));
    QVERIFY(plain);
    QCOMPARE(plain->indices.size(), 6);
    MaterialMesh* red = nullptr;
    // The red material is created during the call, so its key is not known beforehand; the red
    // mesh is found as the one that is not the fallback's.
    for (auto it = meshes.cbegin(); it != meshes.cend(); ++it) {
        if (it.value() != plain)
            red = it.value();
    }
    QVERIFY(red);
    QCOMPARE(red->indices.size(), 12);
    // Meshes are numbered in the order in which their material first turns up: red with #60, the
    // fallback with #61. The second red shell #62 gets no new number.
    QCOMPARE(red->number, 0);
    QCOMPARE(plain->number, 1);
    QVERIFY(datamodelIFC::materialOfKey(meshes.key(red)) != fallback);
    // The hash holds plain pointers and does not delete them itself. Neither red nor plain may be
    // used after this call.
    DataIFC::deleteMaterialMeshes(meshes);
}

void TestIfcTessellation::triangulatedFaceSets_data()
{
    QTest::addColumn<QByteArray>("faceSet"); // #21 over the coordinates #20
    QTest::addColumn<QVector<quint32>>("indices"); // after 10 vertices present
    QTest::addColumn<QString>("error");
    const QByteArray coordinates
        = "#20=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.)));\n";
    // File indices count from 1 and ten vertices are present, so file index k becomes 10 + k - 1:
    // the triangle (1,3,4) turns into 10, 12, 13.
    QTest::newRow("indices count from the vertices present")
        << coordinates + "#21=IFCTRIANGULATEDFACESET(#20,$,$,((1,2,3),(1,3,4)),$);\n"
        << QVector<quint32> {10, 11, 12, 10, 12, 13} << QString();
    // PnIndex adds a step: 1 picks the first entry, 4, which becomes 10 + 4 - 1 = 13. In the same
    // way 2 leads to 3 and 12, and 3 leads to 2 and 11.
    QTest::newRow("through PnIndex")
        << coordinates + "#21=IFCTRIANGULATEDFACESET(#20,$,$,((1,2,3)),(4,3,2));\n"
        << QVector<quint32> {13, 12, 11} << QString();
    // Only the triangle with the bad index is dropped; the next one is kept.
    QTest::newRow("index beyond the coordinates")
        << coordinates + "#21=IFCTRIANGULATEDFACESET(#20,$,$,((1,2,5),(1,3,4)),$);\n"
        << QVector<quint32> {10, 12, 13}
        << "IfcTriangulatedFaceSet #21 with illegal point index 5 detected!";
    // Index 4 would fit the four coordinates, but PnIndex has three entries. With PnIndex given,
    // the index is checked against its length.
    QTest::newRow("index beyond PnIndex")
        << coordinates + "#21=IFCTRIANGULATEDFACESET(#20,$,$,((1,2,4)),(4,3,2));\n"
        << QVector<quint32>() << "IfcTriangulatedFaceSet #21 with illegal point index 4 detected!";
    // Counting starts at 1, so 0 is as illegal as an index past the end.
    QTest::newRow("index zero")
        << coordinates + "#21=IFCTRIANGULATEDFACESET(#20,$,$,((0,2,3)),$);\n"
        << QVector<quint32>() << "IfcTriangulatedFaceSet #21 with illegal point index 0 detected!";
}

void TestIfcTessellation::triangulatedFaceSets()
{
    QFETCH(QByteArray, faceSet);
    QFETCH(QVector<quint32>, indices);
    QFETCH(QString, error);
    Probe probe(faceSet);
    QVERIFY(probe.ok);
    probe.points.resize(10);
    vmp::aMatrix shift = identity();
    shift[0][3] = 5.0;
    probe.reader.getTessellationFromIfcTriangulatedFaceSet(
        probe.entity(21), probe.points, probe.indices, shift);
    // Dropped triangles must leave no partial entries behind, which comparing the whole array
    // would reveal.
    QCOMPARE(probe.indices, indices);
    // All coordinates are appended, moved by the item matrix.
    QCOMPARE(probe.points.size(), 14);
    // Position 12 is the third coordinate, (1,1,0), moved by 5 in x.
    QCOMPARE(probe.points.at(12), Point(6, 1, 0));
    QCOMPARE(probe.progress.errors, error.isEmpty() ? QStringList() : QStringList {error});
}

void TestIfcTessellation::polygonalFaceSets_data()
{
    QTest::addColumn<QByteArray>("faces"); // #30.., the set #21 over #20 of four coordinates
    QTest::addColumn<QByteArray>("pnIndex");
    QTest::addColumn<int>("triangles");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("square") << QByteArray("#30=IFCINDEXEDPOLYGONALFACE((1,2,3,4));\n")
                            << QByteArray("$") << 2 << QStringList();
    // Index 99 is dropped on its own; the corners 1, 2, 3 remain and give one triangle instead of
    // the face being lost.
    QTest::newRow("illegal index dropped")
        << QByteArray("#30=IFCINDEXEDPOLYGONALFACE((1,2,99,3));\n") << QByteArray("$") << 1
        << QStringList {"IfcIndexedPolygonalFace #30 with illegal point index 99 detected!"};
    // Face #30 is reported and skipped, and the set goes on with #31.
    QTest::newRow("too few indices")
        << QByteArray(
               "#30=IFCINDEXEDPOLYGONALFACE((1,2));\n#31=IFCINDEXEDPOLYGONALFACE((1,2,3));\n")
        << QByteArray("$") << 1
        << QStringList {"IfcPolygonFace #30 with too few point indices detected!"};
    QTest::newRow("through PnIndex") << QByteArray("#30=IFCINDEXEDPOLYGONALFACE((1,2,3));\n")
                                     << QByteArray("(5,6,7)") << 1 << QStringList();
    // PnIndex has three entries, so index 4 is illegal although the coordinate list is longer.
    // Three corners remain, hence one triangle.
    QTest::newRow("beyond PnIndex")
        << QByteArray("#30=IFCINDEXEDPOLYGONALFACE((1,2,3,4));\n") << QByteArray("(5,6,7)") << 1
        << QStringList {"IfcIndexedPolygonalFace #30 with illegal point index 4 detected!"};
    // Corners 5 to 8 with the hole 9 to 12 give 8 + 2 - 2 = 8 triangles.
    QTest::newRow("with a void") << QByteArray(
        "#30=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((9,10,11,12)));\n")
                                 << QByteArray("$") << 8 << QStringList();
    // The list has twelve coordinates, so 13 is dropped from the hole. With 4 + 3 corners and one
    // hole, 7 + 2 - 2 = 7 triangles are left.
    QTest::newRow("illegal index of a void")
        << QByteArray("#30=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((9,10,11,13)));\n")
        << QByteArray("$") << 7
        << QStringList {
               "IfcIndexedPolygonalFaceWithVoids #30 with illegal point index 13 detected!"};
}

void TestIfcTessellation::polygonalFaceSets()
{
    QFETCH(QByteArray, faces);
    QFETCH(QByteArray, pnIndex);
    QFETCH(int, triangles);
    QFETCH(QStringList, errors);
    // 1..4 the unit square, 5..8 a square of side 3, 9..12 a unit square inside it.
    const QByteArray data
        = "#20=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.),"
          "(0.,0.,0.),(3.,0.,0.),(3.,3.,0.),(0.,3.,0.),(1.,1.,0.),(2.,1.,0.),(2.,2.,0.),(1.,2.,0.))"
          ");\n"
        + faces + "#21=IFCPOLYGONALFACESET(#20,$,(#30" + (faces.contains("#31") ? ",#31" : "")
        + ")," + pnIndex + ");\n";
    Probe probe(data);
    QVERIFY(probe.ok);
    probe.reader.getTessellationFromIfcPolygonalFaceSet(
        probe.entity(21), probe.points, probe.indices, identity());
    QCOMPARE(probe.indices.size(), 3 * triangles);
    // Unlike the triangulated set, which appends its whole coordinate list, this one adds three
    // points per triangle.
    QCOMPARE(probe.points.size(), 3 * triangles);
    QCOMPARE(probe.progress.errors, errors);
    // Taking the face's indices directly would pick corners of the unit square, where x = 1
    // occurs; through PnIndex only x = 0 and x = 3 are possible.
    if (pnIndex != "$") {
        // PnIndex (5, 6, 7) picks the large square's corners.
        for (const Point& p : qAsConst(probe.points))
            QVERIFY(p.x == 0.0 || p.x == 3.0);
    }
}

// A ring has 8 vertices, or 4 for the square section, and stands at each point of the path that is
// kept. With r vertices per ring and s legs there are r(s + 1) vertices and 2rs + 2(r - 2)
// triangles, sides plus caps. One leg gives 16 and 16 + 12 = 28, two give 24 and 44, three give 32
// and 60.
void TestIfcTessellation::sweptDisks_data()
{
    QTest::addColumn<QByteArray>("directrix"); // #11
    QTest::addColumn<QByteArray>("radius");
    QTest::addColumn<bool>("square");
    QTest::addColumn<double>("scale"); // of the item matrix
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("triangles");
    QTest::addColumn<int>("checked"); // vertex index
    QTest::addColumn<Point>("expected");
    QTest::addColumn<QString>("debug"); // ends a developer line

    const QByteArray straight
        = "#10=IFCCARTESIANPOINT((1000.,0.,0.));\n#11=IFCPOLYLINE((#1,#10));\n";
    const QByteArray lShape
        = "#10=IFCCARTESIANPOINT((4.,0.,0.));\n#12=IFCCARTESIANPOINT((4.,3.,0.));\n"
          "#11=IFCPOLYLINE((#1,#10,#12));\n";
    const QByteArray fourPoints
        = "#10=IFCCARTESIANPOINT((4.,0.,0.));\n#12=IFCCARTESIANPOINT((4.,3.,0.));\n"
          "#13=IFCCARTESIANPOINT((4.,3.,2.));\n#11=IFCPOLYLINE((#1,#10,#12,#13));\n";
    // Half the side of a square with the area of the circle of radius 10: (2 * 8.86226925)^2 is
    // about 314.159, which is pi * 10^2.
    const double m = 8.86226925452758;
    // For a path along x the ring starts at u = (0,1,0) and turns towards v = (0,0,1) in steps of
    // 45 degrees, so vertex 2 lies a quarter turn on, at (0,0,10).
    QTest::newRow("straight") << straight << QByteArray("10.") << false << 1.0 << 16 << 28 << 2
                              << Point(0, 0, 10) << QString();
    QTest::newRow("straight, first point") << straight << QByteArray("10.") << false << 1.0 << 16
                                           << 28 << 0 << Point(0, 10, 0) << QString();
    // The square section starts at the corner -u - v. Four corners per ring give 8 vertices, 8
    // side triangles and 4 cap triangles.
    QTest::newRow("straight, square") << straight << QByteArray("10.") << true << 1.0 << 8 << 12
                                      << 0 << Point(0, -m, -m) << QString();
    // Vertex 6 is the third corner of the end ring 4 to 7, where both u and v are positive.
    QTest::newRow("straight, square, third corner")
        << straight << QByteArray("10.") << true << 1.0 << 8 << 12 << 6 << Point(1000, m, m)
        << QString();
    // Along z the frame is u = (1,0,0) and v = (0,1,0), so vertex 2 is found at (0,1,0).
    QTest::newRow("vertical") << QByteArray(
        "#10=IFCCARTESIANPOINT((0.,0.,5.));\n#11=IFCPOLYLINE((#1,#10));\n")
                              << QByteArray("1.") << false << 1.0 << 16 << 28 << 2 << Point(0, 1, 0)
                              << QString();
    // The corner ring stands across the second leg: u = (1, 0, 0), v = (0, 0, -1).
    QTest::newRow("L-shaped") << lShape << QByteArray("0.5") << false << 1.0 << 24 << 44 << 10
                              << Point(4, 0, -0.5) << QString();
    // The ring at P1 takes the mean of the frames of P1-P2 and P2-P3.
    QTest::newRow("four points") << fourPoints << QByteArray("0.5") << false << 1.0 << 32 << 60
                                 << 10 << Point(4, 0.25, -0.25) << QString();
    // Four path points give three rings, because the repeated one adds none. Vertex 8 is the first
    // of the middle ring, at x = 4.
    QTest::newRow("repeated point")
        << QByteArray("#10=IFCCARTESIANPOINT((4.,0.,0.));\n#12=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#13=IFCCARTESIANPOINT((8.,0.,0.));\n#11=IFCPOLYLINE((#1,#10,#12,#13));\n")
        << QByteArray("0.5") << false << 1.0 << 24 << 44 << 8 << Point(4, 0.5, 0)
        << "axis has zero length!";
    // No leg has a length, so nothing is made. The index -1 is never used, since the test returns
    // before it looks at a vertex.
    QTest::newRow("all points equal")
        << QByteArray("#11=IFCPOLYLINE((#1,#1));\n") << QByteArray("0.5") << false << 1.0 << 0 << 0
        << -1 << Point() << "axis has zero length!";
    QTest::newRow("radius 0") << straight << QByteArray("0.") << false << 1.0 << 0 << 0 << -1
                              << Point() << "radius has zero size!";
    // A tiny radius is treated like 0, so the limit lies above 1e-9.
    QTest::newRow("radius 1e-9") << straight << QByteArray("1.E-09") << false << 1.0 << 0 << 0 << -1
                                 << Point() << "radius has zero size!";
    QTest::newRow("one point") << QByteArray("#11=IFCPOLYLINE((#1));\n") << QByteArray("0.5")
                               << false << 1.0 << 0 << 0 << -1 << Point() << QString();
    // This kind of directrix yields no mesh, even though its two points would describe a straight
    // leg.
    QTest::newRow("indexed poly curve")
        << QByteArray("#12=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(0.,0.,5.)));\n"
                      "#11=IFCINDEXEDPOLYCURVE(#12,$,$);\n")
        << QByteArray("0.5") << false << 1.0 << 0 << 0 << -1 << Point() << QString();
    // The matrix doubles the path, whose end moves from x = 1 to x = 2, but not the section:
    // vertex 8, the first of the end ring, is still 0.5 from the axis.
    QTest::newRow("scaled item matrix keeps the radius")
        << QByteArray("#10=IFCCARTESIANPOINT((1.,0.,0.));\n#11=IFCPOLYLINE((#1,#10));\n")
        << QByteArray("0.5") << false << 2.0 << 16 << 28 << 8 << Point(2, 0.5, 0) << QString();
}

void TestIfcTessellation::sweptDisks()
{
    QFETCH(QByteArray, directrix);
    QFETCH(QByteArray, radius);
    QFETCH(bool, square);
    QFETCH(double, scale);
    QFETCH(int, vertices);
    QFETCH(int, triangles);
    QFETCH(int, checked);
    QFETCH(Point, expected);
    QFETCH(QString, debug);
    // Point #1 is the origin for every directrix, which is why the rows leave it out.
    Probe probe("#1=IFCCARTESIANPOINT((0.,0.,0.));\n" + directrix + "#20=IFCSWEPTDISKSOLID(#11,"
        + radius + ",$,$,$);\n");
    QVERIFY(probe.ok);
    // Switches the section from the ring of eight to the square; it must be set before the call.
    probe.factory.options.ifcSimpleRebar = square;
    // The row holds just the end of the line, so the text is escaped and anchored at the end while
    // its beginning stays open.
    if (!debug.isEmpty())
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QRegularExpression::escape(debug) + "$"));
    vmp::aMatrix matrix = identity();
    for (int i = 0; i < 3; ++i)
        matrix[i][i] = scale;
    // 100 vertices present: the first start-cap triangle is (100, 101, 102).
    probe.points.resize(100);
    probe.reader.getTessellationFromIfcSweptDiskSolid(
        probe.entity(20), probe.points, probe.indices, matrix);

    QCOMPARE(probe.points.size(), 100 + vertices);
    QCOMPARE(probe.indices.size(), 3 * triangles);
    // Rows without a mesh stop here: there are no indices to look at and checked is -1.
    if (triangles == 0)
        return;
    QCOMPARE(probe.indices.mid(0, 3), (QVector<quint32> {100, 101, 102}));
    // An index below 100 would point at one of the vertices that were there before the call.
    for (quint32 index : qAsConst(probe.indices))
        QVERIFY(index >= 100 && int(index) < probe.points.size());
    // Covers caps and sides together: a cap wound the wrong way or a gap at a corner ring would
    // leave an edge without its reverse.
    QVERIFY(isClosed(probe.indices));
    QVERIFY2(near(probe.points.at(100 + checked), expected),
        qPrintable(probe.points.at(100 + checked).toString(6, ';')));
}

void TestIfcTessellation::perpendicularAxes_data()
{
    QTest::addColumn<Point>("axis");
    QTest::addColumn<Point>("u"); // unchecked when zero
    QTest::newRow("x axis") << Point(1, 0, 0) << Point(0, 1, 0);
    // The path along z is a separate case because a helper direction of z would be parallel to the
    // axis and give no perpendicular.
    QTest::newRow("z axis") << Point(0, 0, 1) << Point(1, 0, 0);
    // The axes are normalized since the test compares the cross product of two unit vectors with
    // the axis itself.
    QTest::newRow("near +z") << Point(0.1, 0.1, 1).normalized() << Point();
    QTest::newRow("near -z") << Point(0.1, 0.1, -1).normalized() << Point();
    QTest::newRow("oblique") << Point(1, 2, 3).normalized() << Point();
}

void TestIfcTessellation::perpendicularAxes()
{
    QFETCH(Point, axis);
    QFETCH(Point, u);
    vmp::Vector a(axis.x, axis.y, axis.z);
    vmp::Vector uu;
    vmp::Vector vv;
    DataIFC::getPerpendicularAxes(a, uu, vv);
    const Point pu = vmp::toPoint(uu);
    const Point pv = vmp::toPoint(vv);
    // Where no u is given any perpendicular pair will do, as long as it meets the conditions
    // below.
    if (u != Point())
        QVERIFY(near(pu, u));
    QVERIFY(std::abs(pu.length() - 1.0) < 1e-12);
    QVERIFY(std::abs(pv.length() - 1.0) < 1e-12);
    // Two unit vectors whose cross product is a unit axis must be perpendicular to each other and
    // to that axis, so this also fixes the right-handed order: for the x axis and u = (0,1,0), v
    // can only be (0,0,1).
    QVERIFY(near(pu.cross(pv), axis));
}

VELMAR_TEST(TestIfcTessellation)
#include "tst_ifctessellation.moc"
