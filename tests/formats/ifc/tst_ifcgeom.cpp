/*
 * Checks the conversion of IFC geometry to Open CASCADE shapes and triangle meshes against
 * volumes, areas, boxes and log texts worked out by hand. Most tests glue a few STEP instances
 * onto a shared frame, write them to a temporary file, parse it, and ask either the kernel for one
 * item or the iterator for one product after another. Results are measured by small helpers that
 * apply each item's placement first, so a wrong placement shows up as well as a wrong shape. The
 * instance numbers in the text form the contract between a data row and its test: the row has to
 * define the number that the test looks up. The log is state shared by all tests, so it is cleared
 * before each one and then read for the expected messages.
 */
#include <datamodelIFC/factory.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <ifcgeom/iterator.h>
#include <ifcgeom/kernel.h>
#include <ifcgeom/settings.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_CompSolid.hxx>

#include <QtTest>

#include <cmath>
#include <memory>

using IfcGeom::IteratorSettings;
using IfcGeom::Kernel;
using IfcGeom::ShapeItems;
using IfcParse::IfcFile;
using IfcParse::Logger;

namespace {

// The frame every fixture shares: origin, axes, a model context, the length unit (SI prefix or
// $) and the project. Fixture instances start at #10.
QByteArray ifcText(const QByteArray& data, const QByteArray& prefix = "$", const QByteArray& precision = "1.E-05",
                   const QByteArray& moreUnits = QByteArray())
{
    // The extra units are pasted inside the parentheses after #6, so they have to begin with a
    // comma, as ",#73" does. The data goes in just before ENDSEC, so every instance in it has to
    // end with its own semicolon. Numbers #1 to #9 are taken; the instances that fixtures use most
    // are #1 (origin), #2 (z direction), #3 (y direction), #4 (placement at the origin) and #5
    // (context).
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t.ifc','',(''),(''),'','','');\n"
           "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
           "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#3=IFCDIRECTION((0.,1.,0.));\n"
           "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
           "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3," + precision + ",#4,$);\n"
           "#6=IFCSIUNIT(*,.LENGTHUNIT.," + prefix + ",.METRE.);\n#7=IFCUNITASSIGNMENT((#6" + moreUnits + "));\n"
           "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n"
           + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Turns instance text into a parsed file that lives as long as the test's local variable. The
// folder is declared before the file, so on destruction the parsed file goes first and the folder
// it was read from goes last; keep that order when adding members.
class Fixture
{
public:
    // The defaults give a file in metres with a precision of 1.E-05 and no unit besides the
    // length. A prefix of ".MILLI." makes the same numbers millimetres.
    explicit Fixture(const QByteArray& data, const QByteArray& prefix = "$", const QByteArray& precision = "1.E-05",
                     const QByteArray& moreUnits = QByteArray())
    {
        // The parser is given a path here, so the text has to reach the disk before init() can
        // run.
        const QString path = folder_.writeFile(QStringLiteral("fixture.ifc"), ifcText(data, prefix, precision, moreUnits));
        // The outcome is stored instead of asserted, because a failing QVERIFY would only leave
        // this constructor and the test would carry on. That is why a test asks ok() before it
        // looks up an instance.
        ok_ = file_.init(QFile::encodeName(path).toStdString());
    }
    bool ok() const { return ok_; }
    IfcFile& file() { return file_; }
    // Looks an instance up by the number it has in the text, so 20 means #20. The tests use the
    // pointer while the fixture is alive and do not delete it.
    IfcParse::IfcEntity* entity(unsigned int id) { return file_.findEntity(id); }

private:
    testSupport::TempFolder folder_;
    IfcFile file_;
    bool ok_ = false;
};

// An item keeps its shape and its placement apart. Anything that measures position or size has to
// go through here, or a mapped or placed item would be measured in its own local coordinates.
TopoDS_Shape placed(const IfcGeom::ShapeItem& item)
{
    return IfcGeom::transformed(item.shape, item.placement);
}

// Adds up the items one by one, so overlapping items count twice and an empty list gives 0. The
// result is signed: a solid whose faces point inwards gives a negative volume, so comparing with a
// positive expected value checks the orientation too.
double volume(const ShapeItems& items)
{
    double sum = 0.0;
    for (const IfcGeom::ShapeItem& item : items) {
        GProp_GProps properties;
        BRepGProp::VolumeProperties(placed(item), properties);
        // Mass() is the volume here, because the properties were filled by VolumeProperties with
        // its implied density of 1.
        sum += properties.Mass();
    }
    return sum;
}

// The two false arguments keep triangulations and shape tolerances out of the result, so the box
// fits the exact geometry and can be compared to within 1e-6. Without them it could be wider than
// the shape.
Bnd_Box boxOf(const ShapeItems& items)
{
    // The box starts void and grows with each item. Asking a void box for its corners raises an
    // Open CASCADE exception, so the list must hold some geometry before a caller reads
    // CornerMin() or CornerMax().
    Bnd_Box box;
    for (const IfcGeom::ShapeItem& item : items)
        BRepBndLib::AddOptimal(placed(item), box, false, false);
    return box;
}

// Counts occurrences and not distinct parts. A cube has 6 faces here, but its edges would count as
// 24, since each is reached through two faces. Shells inside solids are found as well, so two
// closed cubes give 2 solids and 2 shells. Placements do not change topology and are left out.
int count(const ShapeItems& items, TopAbs_ShapeEnum type)
{
    int n = 0;
    for (const IfcGeom::ShapeItem& item : items) {
        for (TopExp_Explorer e(item.shape, type); e.More(); e.Next())
            ++n;
    }
    return n;
}

// The six faces of an axis-aligned cube of edge 1 whose corner indices (1-based) start at base.
QByteArray cubePoints(double x)
{
    QByteArray text;
    // The bits of i are the corner's offsets: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101, so for x = 3 it is written (4.,0.,1.). The same numbering is used by cubeFaces
    // and by the other cube builders.
    for (int i = 0; i < 8; ++i) {
        // The decimal point is appended by hand because STEP reals need one. This works for whole
        // coordinates only: 3 becomes "3.", while 0.5 would become "0.5.", which is no number.
        text += QByteArray(text.isEmpty() ? "" : ",") + "(" + QByteArray::number(x + (i & 1)) + ".,"
                + QByteArray::number((i >> 1) & 1) + ".," + QByteArray::number((i >> 2) & 1) + ".)";
    }
    return text;
}

// Corner numbers from 0, listed counter-clockwise as seen from outside, so the normals point out
// of the cube. The faces come in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1.
// advancedCube() depends on that order: its normals are listed alike, and it picks the top as face
// 1 and the side x = 1 as face 5.
const int cubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Writes six faces that index into one shared point list and appends their references to ids,
// which is not cleared. Two calls with the same ids therefore list the faces of two cubes for one
// face set.
QByteArray polygonalFaces(int base, int firstId, QByteArray& ids)
{
    QByteArray text;
    for (int f = 0; f < 6; ++f) {
        // One call uses six consecutive numbers, firstId to firstId + 5, so 20 takes #20 to #25.
        // The caller has to keep that range free.
        const int id = firstId + f;
        text += "#" + QByteArray::number(id) + "=IFCINDEXEDPOLYGONALFACE((";
        // The indices in the file count from 1, the table from 0. With base 8, the second cube in
        // the list, the corners 0, 2, 3, 1 become 9, 11, 12, 10.
        for (int k = 0; k < 4; ++k)
            text += QByteArray(k ? "," : "") + QByteArray::number(base + cubeFaces[f][k] + 1);
        text += "));\n";
        ids += QByteArray(ids.isEmpty() ? "" : ",") + "#" + QByteArray::number(id);
    }
    return text;
}

// A closed shell of six IfcFaces around the cube at x, instances from firstId on; returns the
// shell's id.
QByteArray closedShell(double x, int firstId, int& shellId)
{
    // Uses 27 consecutive numbers: 8 points, 6 times loop, bound and face, then the shell. From
    // 200 on, the points are #200 to #207, the faces' instances #208 to #225 and the shell #226.
    // As in cubePoints(), x has to be a whole number.
    QByteArray text;
    int id = firstId;
    QByteArray points[8];
    for (int i = 0; i < 8; ++i) {
        points[i] = "#" + QByteArray::number(id);
        text += points[i] + "=IFCCARTESIANPOINT((" + QByteArray::number(x + (i & 1)) + ".,"
                + QByteArray::number((i >> 1) & 1) + ".," + QByteArray::number((i >> 2) & 1) + ".));\n";
        ++id;
    }
    QByteArray faces;
    // The eight points are shared by all six loops, so neighbouring faces refer to the same
    // instances along their common edge. The numbers rise within a face: the loop first, then the
    // bound that names it, then the face that names the bound.
    for (const auto& f : cubeFaces) {
        const QByteArray loop = "#" + QByteArray::number(id++);
        text += loop + "=IFCPOLYLOOP((" + points[f[0]] + "," + points[f[1]] + "," + points[f[2]] + "," + points[f[3]] + "));\n";
        const QByteArray bound = "#" + QByteArray::number(id++);
        text += bound + "=IFCFACEOUTERBOUND(" + loop + ",.T.);\n";
        const QByteArray face = "#" + QByteArray::number(id++);
        text += face + "=IFCFACE((" + bound + "));\n";
        faces += QByteArray(faces.isEmpty() ? "" : ",") + face;
    }
    // The shell's number is reported through the reference. A caller that pastes it into further
    // text has to make sure this call has finished first.
    shellId = id;
    text += "#" + QByteArray::number(id) + "=IFCCLOSEDSHELL((" + faces + "));\n";
    return text;
}

// An IfcAdvancedBrep (the last instance, brepId) of the unit cube from instance firstId on. Its faces lie
// on planes, its edges on lines and polylines (one of three points); with a B-spline top the top face is a
// quadratic B-spline surface through z = 1 at x = 0 and x = 1 that rises to 1.5 at x = 0.5
// (control height 2), its edges along x quadratic B-spline curves, and the cube holds
// 1 + 2 (1/2 - 1/3) = 4/3. weights: $ for a non-rational surface. With extrudedSide the face at
// x = 1 lies on the extrusion of a line along z instead of a plane.
QByteArray advancedCube(int firstId, bool splineTop, const QByteArray& weights, bool extrudedSide, unsigned int& brepId)
{
    QByteArray text;
    int id = firstId;
    // Writes one instance and returns its reference, so calls can be nested. The argument of the
    // outer call is built first, which means an inner instance is written earlier and gets the
    // lower number; every reference made this way points backwards in the file.
    const auto add = [&](const QByteArray& body) {
        text += "#" + QByteArray::number(id) + "=" + body + ";\n";
        return "#" + QByteArray::number(id++);
    };
    // Three fixed decimals guarantee the decimal point that STEP asks of a real: 1 is written as
    // 1.000 and 0.5 as 0.500.
    const auto number = [](double v) { return QByteArray::number(v, 'f', 3); };
    const auto pointAt = [&](double x, double y, double z) {
        return add("IFCCARTESIANPOINT((" + number(x) + "," + number(y) + "," + number(z) + "))");
    };
    QByteArray points[8];
    QByteArray vertices[8];
    for (int i = 0; i < 8; ++i) {
        // Numbers the corners by the same bits as cubePoints(), so cubeFaces can be used
        // unchanged. Each corner gets one vertex, which all edges meeting there share.
        points[i] = pointAt(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        vertices[i] = add("IFCVERTEXPOINT(" + points[i] + ")");
    }
    // Holds one edge curve for each pair of corners, with the smaller corner first in the key.
    // Both faces at an edge thus refer to the same curve, 12 for the whole cube, which is what
    // joins the faces into a closed shell.
    QMap<QPair<int, int>, QByteArray> edges;
    const auto edge = [&](int a, int b) {
        const QPair<int, int> key(std::min(a, b), std::max(a, b));
        if (!edges.contains(key)) {
            const int from = key.first;
            const int to = key.second;
            QByteArray curve;
            // Corners 4 to 5 and 6 to 7 are the two top edges that run along x, at y = 0 and y =
            // 1. Their control heights 1, 2, 1 give z = 1 + 2u(1 - u), which is 1.5 in the middle.
            // The curves have to match the border of the top surface built further down, which
            // uses the same heights.
            if (splineTop && (from == 4 || from == 6) && to == from + 1) {
                const double y = from == 4 ? 0.0 : 1.0;
                curve = add("IFCBSPLINECURVEWITHKNOTS(2,(" + points[from] + "," + pointAt(0.5, y, 2.0) + "," + points[to]
                            + "),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)");
            } else if (from == 0 && to == 1) {
                // The middle point lies on the straight line between the corners, so the edge
                // keeps its form while being a polyline of two segments.
                curve = add("IFCPOLYLINE((" + points[0] + "," + pointAt(0.5, 0, 0) + "," + points[1] + "))");
            } else if (to - from == 4) {
                // A difference of 4 flips only the z bit, so this is a vertical edge. Its lower
                // corner is the first one, and #2 points up, so the line runs from the first
                // vertex towards the second. The line itself has no ends; the vertices of the edge
                // supply them.
                curve = add("IFCLINE(" + points[from] + "," + add("IFCVECTOR(#2,1.)") + ")");
            } else {
                curve = add("IFCPOLYLINE((" + points[from] + "," + points[to] + "))");
            }
            // Each curve above was built from the lower corner number to the higher one, which is
            // why the sense is always .T. here.
            edges[key] = add("IFCEDGECURVE(" + vertices[from] + "," + vertices[to] + "," + curve + ",.T.)");
        }
        // The direction of travel goes into the oriented edge. Asked for 3 to 1, it returns the
        // stored edge 1 to 3 with .F., while the neighbouring face that walks 1 to 3 gets .T. for
        // the same edge.
        return add("IFCORIENTEDEDGE(*,*," + edges[key] + (a < b ? ",.T.)" : ",.F.)"));
    };
    // Outward normals, in the order of the faces in cubeFaces. Changing one table without the
    // other would put faces on planes that point the wrong way.
    const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    QByteArray faces;
    for (int f = 0; f < 6; ++f) {
        QByteArray loop;
        // The modulo closes the loop: the fourth edge of the bottom face runs from corner 1 back
        // to corner 0.
        for (int k = 0; k < 4; ++k)
            loop += QByteArray(k ? "," : "") + edge(cubeFaces[f][k], cubeFaces[f][(k + 1) % 4]);
        const QByteArray bound = add("IFCFACEOUTERBOUND(" + add("IFCEDGELOOP((" + loop + "))") + ",.T.)");
        QByteArray surface;
        if (f == 1 && splineTop) {
            // Three rows along x with two points each along y. The first surface direction is x
            // and the second y, so the normal points up and out of the cube, which agrees with the
            // .T. on the face.
            QByteArray rows;
            for (int i = 0; i < 3; ++i) {
                const double z = i == 1 ? 2.0 : 1.0;
                rows += QByteArray(i ? "," : "") + "(" + pointAt(0.5 * i, 0, z) + "," + pointAt(0.5 * i, 1, z) + ")";
            }
            // The multiplicities have to add up to the number of control points plus the degree
            // plus 1: 3 + 3 = 3 + 2 + 1 along x and 2 + 2 = 2 + 1 + 1 along y.
            const QByteArray common = "2,1,(" + rows + "),.UNSPECIFIED.,.F.,.F.,.F.,(3,3),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.";
            // Both surface types share their leading arguments; the rational one only takes the
            // weights behind them, so the same control points serve for both.
            surface = add(weights == "$" ? "IFCBSPLINESURFACEWITHKNOTS(" + common + ")"
                                         : "IFCRATIONALBSPLINESURFACEWITHKNOTS(" + common + "," + weights + ")");
        } else if (f == 5 && extrudedSide) {
            // The profile line runs from (1, 0) to (1, 1) in the x y plane and is extruded by 1
            // along z. The result is the plane x = 1 in another form, so the cube's volume stays
            // 1.
            const QByteArray line = add("IFCPOLYLINE((" + add("IFCCARTESIANPOINT((1.,0.))") + ","
                                        + add("IFCCARTESIANPOINT((1.,1.))") + "))");
            surface = add("IFCSURFACEOFLINEAREXTRUSION(" + add("IFCARBITRARYOPENPROFILEDEF(.CURVE.,$," + line + ")")
                          + ",#4,#2,1.)");
        } else {
            const double* n = normals[f];
            const QByteArray axis = add("IFCDIRECTION((" + number(n[0]) + "," + number(n[1]) + "," + number(n[2]) + "))");
            // The plane passes through the first corner of the face. Any corner would do, since
            // only the location and the outward axis matter.
            surface = add("IFCPLANE(" + add("IFCAXIS2PLACEMENT3D(" + points[cubeFaces[f][0]] + "," + axis + ",$)") + ")");
        }
        faces += QByteArray(f ? "," : "") + add("IFCADVANCEDFACE((" + bound + ")," + surface + ",.T.)");
    }
    const QByteArray shell = add("IFCCLOSEDSHELL((" + faces + "))");
    // Taken before the last add(), because that call raises the counter. At this point id is
    // exactly the number the brep is about to get.
    brepId = static_cast<unsigned int>(id);
    add("IFCADVANCEDBREP(" + shell + ")");
    return text;
}

// A wall 5 x 0.2 x 3 placed at (100, 0, 0) with two openings 1 x 2 through it, each placed
// relative to the wall; #40 is a part aggregated into the wall with the wall's own shape; #50 the
// same wall with an opening that has no shape. #70 the wall with a round opening of radius 0.5
// whose shape has a 'Box' representation beside its body; #80 the wall with a 1 x 1 opening
// whose 'Box' is 2 x 2.
const QByteArray wallWithOpenings =
    "#10=IFCCARTESIANPOINT((2.5,0.1));\n#11=IFCAXIS2PLACEMENT2D(#10,$);\n"
    "#12=IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,5.,0.2);\n#13=IFCEXTRUDEDAREASOLID(#12,$,#2,3.);\n"
    "#14=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#13));\n#15=IFCPRODUCTDEFINITIONSHAPE($,$,(#14));\n"
    "#16=IFCCARTESIANPOINT((100.,0.,0.));\n#17=IFCAXIS2PLACEMENT3D(#16,$,$);\n#18=IFCLOCALPLACEMENT(#9,#17);\n"
    "#19=IFCWALL('0wall',$,'Wall',$,$,#18,#15,$,$);\n"
    "#20=IFCCARTESIANPOINT((0.,-0.1,0.));\n#21=IFCAXIS2PLACEMENT3D(#20,$,$);\n#22=IFCBLOCK(#21,1.,0.4,2.);\n"
    "#23=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#22));\n#24=IFCPRODUCTDEFINITIONSHAPE($,$,(#23));\n"
    "#25=IFCCARTESIANPOINT((1.,0.,0.5));\n#26=IFCAXIS2PLACEMENT3D(#25,$,$);\n#27=IFCLOCALPLACEMENT(#18,#26);\n"
    "#28=IFCOPENINGELEMENT('0op1',$,'O1',$,$,#27,#24,$,$);\n#29=IFCRELVOIDSELEMENT('0rv1',$,$,$,#19,#28);\n"
    "#30=IFCCARTESIANPOINT((3.,0.,0.5));\n#31=IFCAXIS2PLACEMENT3D(#30,$,$);\n#32=IFCLOCALPLACEMENT(#18,#31);\n"
    "#33=IFCOPENINGELEMENT('0op2',$,'O2',$,$,#32,#24,$,$);\n#34=IFCRELVOIDSELEMENT('0rv2',$,$,$,#19,#33);\n"
    "#40=IFCWALL('0part',$,'Part',$,$,#18,#15,$,$);\n#41=IFCRELAGGREGATES('0agg',$,$,$,#19,(#40));\n"
    "#50=IFCWALL('0bare',$,'Bare',$,$,#18,#15,$,$);\n#51=IFCOPENINGELEMENT('0op3',$,'O3',$,$,#27,$,$,$);\n"
    "#52=IFCRELVOIDSELEMENT('0rv3',$,$,$,#50,#51);\n"
    "#60=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.5);\n#61=IFCCARTESIANPOINT((2.5,-0.1,1.5));\n"
    "#62=IFCAXIS2PLACEMENT3D(#61,#3,$);\n#63=IFCEXTRUDEDAREASOLID(#60,#62,#2,0.4);\n"
    "#64=IFCCARTESIANPOINT((2.,-0.1,1.));\n#65=IFCBOUNDINGBOX(#64,1.,0.4,1.);\n"
    "#66=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#63));\n#67=IFCSHAPEREPRESENTATION(#5,'Box','BoundingBox',(#65));\n"
    "#68=IFCPRODUCTDEFINITIONSHAPE($,$,(#66,#67));\n#69=IFCOPENINGELEMENT('0op4',$,'O4',$,$,#18,#68,$,$);\n"
    "#70=IFCWALL('0round',$,'Round',$,$,#18,#15,$,$);\n#71=IFCRELVOIDSELEMENT('0rv4',$,$,$,#70,#69);\n"
    "#72=IFCCARTESIANPOINT((1.5,-0.1,0.5));\n#73=IFCBOUNDINGBOX(#72,2.,0.4,2.);\n"
    "#74=IFCSHAPEREPRESENTATION(#5,'Box','BoundingBox',(#73));\n#75=IFCCARTESIANPOINT((2.,-0.1,1.));\n"
    "#76=IFCAXIS2PLACEMENT3D(#75,$,$);\n#77=IFCBLOCK(#76,1.,0.4,1.);\n"
    "#78=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#77));\n#79=IFCPRODUCTDEFINITIONSHAPE($,$,(#74,#78));\n"
    "#81=IFCOPENINGELEMENT('0op5',$,'O5',$,$,#18,#79,$,$);\n#80=IFCWALL('0square',$,'Square',$,$,#18,#15,$,$);\n"
    "#82=IFCRELVOIDSELEMENT('0rv5',$,$,$,#80,#81);\n";

} // namespace

// Drives the kernel directly, without an iterator. A slot with a matching _data slot runs once for
// each row, and QFETCH finds a value by the column's name, so renaming a column means renaming the
// local variable as well.
class TestIfcGeomKernel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before each data row. Without it, a
    // message logged by one row could satisfy, or spoil, the log checks of the next.
    void init() { Logger::clear(); }

    void extrudedProfiles_data();
    void extrudedProfiles();
    void taperedExtrusion();
    void sweptAlongDirectrix_data();
    void sweptAlongDirectrix();
    void revolvedSolid_data();
    void revolvedSolid();
    void mappedItems_data();
    void mappedItems();
    void clippingHalfSpaces_data();
    void clippingHalfSpaces();
    void advancedBreps_data();
    void advancedBreps();
    void advancedBrepOnACylinder();
    void boundedSurfaces_data();
    void boundedSurfaces();
    void csgPrimitives_data();
    void csgPrimitives();
    void booleanResults_data();
    void booleanResults();
    void faceSetsAreSewn_data();
    void faceSetsAreSewn();
    void openings_data();
    void openings();
    void representationBypass_data();
    void representationBypass();
    void sweptDisks_data();
    void sweptDisks();
    void booleanFailures_data();
    void booleanFailures();
    void booleanOperationCodes();
    void openingsOfCompSolids();
    void solidsFromFaces();
    void placements();
    void unconvertibleItems_data();
    void unconvertibleItems();
    void openOutlinesOfClosedProfiles_data();
    void openOutlinesOfClosedProfiles();
};

// Areas are worked out from the profile's dimensions. The rows may use numbers from #40 to #50;
// the test itself supplies #10 and #11 in front of them and the extrusion #60 behind.
void TestIfcGeomKernel::extrudedProfiles_data()
{
    QTest::addColumn<QByteArray>("profile"); // #50 is the profile
    QTest::addColumn<double>("area");

    const QByteArray circle = "#45=IFCCIRCLE(#11,1.);\n";
    QTest::newRow("rectangle") << QByteArray("#50=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,3.,2.);\n") << 6.0;
    // Each rounded corner loses r^2 (1 - pi / 4). With a radius of 0.5 the four together take
    // 0.215 off the 6.0 of the full rectangle.
    QTest::newRow("rounded rectangle") << QByteArray("#50=IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,3.,2.,0.5);\n")
                                       << 6.0 - (4.0 - M_PI) * 0.25;
    // A wall of 0.25 on each side leaves an inner rectangle of 2.5 x 1.5 = 3.75, and 6 - 3.75 =
    // 2.25.
    QTest::newRow("hollow rectangle") << QByteArray("#50=IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,3.,2.,0.25,$,$);\n") << 2.25;
    QTest::newRow("circle") << QByteArray("#50=IFCCIRCLEPROFILEDEF(.AREA.,$,$,1.);\n") << M_PI;
    // A wall thickness of 0.5 leaves a hole of radius 0.5, which takes a quarter of the disk's
    // area.
    QTest::newRow("hollow circle") << QByteArray("#50=IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,1.,0.5);\n") << 0.75 * M_PI;
    QTest::newRow("ellipse") << QByteArray("#50=IFCELLIPSEPROFILEDEF(.AREA.,$,$,2.,1.);\n") << 2.0 * M_PI;
    // An Open CASCADE ellipse needs a major radius no smaller than its minor one. Here the second
    // semi-axis is the longer one, so the radii cannot simply be passed on in the order in which
    // the file gives them.
    QTest::newRow("ellipse taller than wide") << QByteArray("#50=IFCELLIPSEPROFILEDEF(.AREA.,$,$,1.,2.);\n") << 2.0 * M_PI;
    // Two flanges of 0.2 x 0.02 give 0.008, and the web of 0.01 x 0.26 between them gives 0.0026.
    QTest::newRow("I") << QByteArray("#50=IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.3,0.01,0.02,$,$,$);\n") << 0.0106;
    // The web's height is what the two flanges leave of the depth: 0.4 - 0.03 - 0.02 = 0.35. The
    // total is 0.009 + 0.004 + 0.0035 = 0.0165.
    QTest::newRow("asymmetric I")
        << QByteArray("#50=IFCASYMMETRICISHAPEPROFILEDEF(.AREA.,$,$,0.3,0.4,0.01,0.03,$,0.2,0.02,$,$,$,$,$);\n")
        << 0.3 * 0.03 + 0.2 * 0.02 + 0.01 * 0.35;
    // The mean width (4 + 2) / 2 times the height 1.5. The offset of the top side slants the
    // outline but does not change the area.
    QTest::newRow("trapezium") << QByteArray("#50=IFCTRAPEZIUMPROFILEDEF(.AREA.,$,$,4.,2.,1.5,-1.);\n") << 4.5;
    // A leg of 0.1 x 0.01 plus the rest of the other leg, 0.07 x 0.01. Counting the corner twice
    // would give 0.0018.
    QTest::newRow("L") << QByteArray("#50=IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,0.08,0.01,$,$,$);\n") << 0.0017;
    // The flange holds 0.2 x 0.02 = 0.004 and the web below it 0.28 x 0.01 = 0.0028.
    QTest::newRow("T") << QByteArray("#50=IFCTSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.2,0.01,0.02,$,$,$,$,$);\n") << 0.0068;
    // The web holds 0.3 x 0.01 = 0.003 and the two flanges beyond it 0.09 x 0.02 each, 0.0036
    // together.
    QTest::newRow("U") << QByteArray("#50=IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.1,0.01,0.02,$,$,$);\n") << 0.0066;
    // Fillets fill a concave corner by r^2 (1 - pi / 4), edge radii take as much off a convex one.
    const double corner = 1.0 - M_PI / 4.0;
    // Four fillets of radius 0.01 add 4e-4 and four edge radii of 0.005 take 1e-4, each times
    // 0.2146. The area grows by about 6.4e-5, well above what the comparison tolerates, so a
    // radius that is ignored is noticed.
    QTest::newRow("I with fillet and flange edge radii")
        << QByteArray("#50=IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.3,0.01,0.02,0.01,0.005,$);\n")
        << 0.0106 + (4 * 1e-4 - 4 * 2.5e-5) * corner;
    // An L has one concave corner to fill and two edges to round: 6.4e-5 - 3.2e-5 leaves 3.2e-5,
    // times 0.2146, or about 6.9e-6 more area.
    QTest::newRow("L with fillet and edge radii")
        << QByteArray("#50=IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.1,0.08,0.01,0.008,0.004,$);\n")
        << 0.0017 + (6.4e-5 - 2 * 1.6e-5) * corner;
    QTest::newRow("U with fillet and edge radii")
        << QByteArray("#50=IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.1,0.01,0.02,0.01,0.005,$);\n")
        << 0.0066 + (2 * 1e-4 - 2 * 2.5e-5) * corner;
    // The web 0.2 x 0.005, two flanges of 0.095 x 0.005 and two lips of 0.025 x 0.005 add up to
    // 0.0022. The four inner fillets of radius 0.004 then add to it.
    QTest::newRow("C with internal fillets")
        << QByteArray("#50=IFCCSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.1,0.005,0.03,0.004);\n") << 0.0022 + 4 * 1.6e-5 * corner;
    // The outline runs clockwise, so a face built from it as it stands would point down. The
    // volume comparison is signed, so the extruded solid still has to come out with its faces
    // outwards.
    QTest::newRow("arbitrary, clockwise polyline")
        << QByteArray("#40=IFCCARTESIANPOINT((0.,0.));\n#41=IFCCARTESIANPOINT((0.,1.));\n#42=IFCCARTESIANPOINT((4.,1.));\n"
                      "#43=IFCCARTESIANPOINT((4.,0.));\n#44=IFCPOLYLINE((#40,#41,#42,#43,#40));\n"
                      "#50=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#44);\n")
        << 4.0;
    // The 4 x 4 square holds 16 and the 1 x 1 void takes 1. Both curves run counter-clockwise
    // here, so the void has to be turned before it can bound a hole.
    QTest::newRow("arbitrary with a void")
        << QByteArray("#40=IFCCARTESIANPOINTLIST2D(((0.,0.),(4.,0.),(4.,4.),(0.,4.),(0.,0.)));\n"
                      "#41=IFCINDEXEDPOLYCURVE(#40,$,$);\n"
                      "#42=IFCCARTESIANPOINTLIST2D(((1.,1.),(2.,1.),(2.,2.),(1.,2.),(1.,1.)));\n"
                      "#43=IFCINDEXEDPOLYCURVE(#42,$,$);\n#50=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#41,(#43));\n")
        << 15.0;
    // Voids usually run clockwise, against the outer curve.
    QTest::newRow("arbitrary with a clockwise void")
        << QByteArray("#40=IFCCARTESIANPOINTLIST2D(((0.,0.),(4.,0.),(4.,4.),(0.,4.),(0.,0.)));\n"
                      "#41=IFCINDEXEDPOLYCURVE(#40,$,$);\n"
                      "#42=IFCCARTESIANPOINTLIST2D(((1.,1.),(1.,2.),(2.,2.),(2.,1.),(1.,1.)));\n"
                      "#43=IFCINDEXEDPOLYCURVE(#42,$,$);\n#50=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#41,(#43));\n")
        << 15.0;
    // Both curves run clockwise, which is the mirror case of the first row with a void. The
    // expected area is the same in all three.
    QTest::newRow("clockwise outer curve and void")
        << QByteArray("#40=IFCCARTESIANPOINTLIST2D(((0.,0.),(0.,4.),(4.,4.),(4.,0.),(0.,0.)));\n"
                      "#41=IFCINDEXEDPOLYCURVE(#40,$,$);\n"
                      "#42=IFCCARTESIANPOINTLIST2D(((1.,1.),(1.,2.),(2.,2.),(2.,1.),(1.,1.)));\n"
                      "#43=IFCINDEXEDPOLYCURVE(#42,$,$);\n#50=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#41,(#43));\n")
        << 15.0;
    // The line goes from point 1 to point 2, and the arc returns from 2 through 3 to 1. Together
    // they bound the upper half of the unit disk, pi / 2.
    QTest::newRow("indexed poly curve with an arc")
        << QByteArray("#40=IFCCARTESIANPOINTLIST2D(((-1.,0.),(1.,0.),(0.,1.)));\n"
                      "#41=IFCINDEXEDPOLYCURVE(#40,(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,1))),$);\n"
                      "#50=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#41);\n")
        << M_PI / 2.0;
    // The fixture declares no angle unit, and the trim parameters are radians: 0 to pi runs from
    // (1, 0) over the top to (-1, 0). The polyline then leads back to (1, 0), so the segments join
    // head to tail.
    QTest::newRow("composite curve, trimmed by parameters")
        << circle + "#40=IFCCARTESIANPOINT((-1.,0.));\n#41=IFCCARTESIANPOINT((1.,0.));\n#42=IFCPOLYLINE((#40,#41));\n"
                    "#43=IFCTRIMMEDCURVE(#45,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(3.14159265358979)),.T.,.PARAMETER.);\n"
                    "#46=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#43);\n#47=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#42);\n"
                    "#48=IFCCOMPOSITECURVE((#46,#47),.F.);\n#50=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#48);\n"
        << M_PI / 2.0;
    // Against the sense of the circle, the arc runs from (-1, 0) over the top to (1, 0). The
    // polyline also starts at (-1, 0) and ends at (1, 0), so the two only form an outline if one
    // of them is walked backwards.
    QTest::newRow("composite curve, trimmed by points against the sense")
        << circle + "#40=IFCCARTESIANPOINT((-1.,0.));\n#41=IFCCARTESIANPOINT((1.,0.));\n#42=IFCPOLYLINE((#40,#41));\n"
                    "#43=IFCTRIMMEDCURVE(#45,(#40),(#41),.F.,.CARTESIAN.);\n"
                    "#46=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#43);\n#47=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#42);\n"
                    "#48=IFCCOMPOSITECURVE((#46,#47),.F.);\n#50=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#48);\n"
        << M_PI / 2.0;
    // The circle's centre is 5 away from the unit square, so the parts do not touch and the
    // profile becomes two separate areas. The test adds up the volumes of whatever shapes come
    // out.
    QTest::newRow("composite profile")
        << QByteArray("#40=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#41=IFCCARTESIANPOINT((5.,0.));\n"
                      "#42=IFCAXIS2PLACEMENT2D(#41,$);\n#43=IFCCIRCLEPROFILEDEF(.AREA.,$,#42,1.);\n"
                      "#50=IFCCOMPOSITEPROFILEDEF(.AREA.,$,(#40,#43),$);\n")
        << 1.0 + M_PI;
    // Scaling by 2 doubles both sides, so the area grows by 4. The operator's origin #10 comes
    // from the text that the test puts in front of the row.
    QTest::newRow("derived profile, scaled")
        << QByteArray("#40=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
                      "#41=IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$,#10,2.);\n#50=IFCDERIVEDPROFILEDEF(.AREA.,$,#40,#41,$);\n")
        << 4.0;
    // The two factors apply to x and y separately: 1 x 1 becomes 2 x 3.
    QTest::newRow("derived profile, non-uniform")
        << QByteArray("#40=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
                      "#41=IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$,#10,2.,3.);\n"
                      "#50=IFCDERIVEDPROFILEDEF(.AREA.,$,#40,#41,$);\n")
        << 6.0;
}

void TestIfcGeomKernel::taperedExtrusion()
{
    // A frustum from 2 x 2 to 1 x 1 over 3: h / 3 (A1 + A2 + sqrt(A1 A2)) = 7.
    Fixture fixture("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,2.);\n#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
                    "#12=IFCEXTRUDEDAREASOLIDTAPERED(#10,$,#2,3.,#11);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    // The log is the failure message, so a failed conversion prints the kernel's own reasons. The
    // other conversion tests do the same.
    QVERIFY2(kernel.convertItem(fixture.entity(12), items), Logger::log().c_str());
    QVERIFY2(std::abs(volume(items) - 7.0) < 1e-6, qPrintable(QString::number(volume(items))));
}

void TestIfcGeomKernel::sweptAlongDirectrix_data()
{
    QTest::addColumn<QByteArray>("data"); // #20 is the solid
    QTest::addColumn<double>("volume");
    // The names of the box columns follow the order in which the test reads the corners: first the
    // three minima, then the three maxima.
    QTest::addColumn<QVector<double>>("box"); // min x, y, z, max x, y, z
    // The profile's x axis follows the fixed reference: the 1 x 2 rectangle stands 1 wide in x.
    QTest::newRow("straight")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((0.,0.,5.));\n"
                      "#12=IFCPOLYLINE((#1,#11));\n#13=IFCDIRECTION((1.,0.,0.));\n"
                      "#20=IFCFIXEDREFERENCESWEPTAREASOLID(#10,$,#12,$,$,#13);\n")
        << 10.0 << QVector<double>{-0.5, -1, 0, 0.5, 1, 5};
    // Mitred at the corner, the volume is the area times the length of the centre line.
    QTest::newRow("round the corner")
        << QByteArray("#10=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.5);\n#11=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((4.,3.,0.));\n#13=IFCPOLYLINE((#1,#11,#12));\n"
                      "#20=IFCFIXEDREFERENCESWEPTAREASOLID(#10,$,#13,$,$,#2);\n")
        << M_PI * 0.25 * 7.0 << QVector<double>{0, -0.5, -0.5, 4.5, 3, 0.5};
    // Parameters count segments of a polyline: 0.5 to 1.5 runs from the middle of the first
    // segment to the middle of the second.
    QTest::newRow("between parameters")
        << QByteArray("#10=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.5);\n#11=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((4.,3.,0.));\n#13=IFCPOLYLINE((#1,#11,#12));\n"
                      "#20=IFCFIXEDREFERENCESWEPTAREASOLID(#10,$,#13,0.5,1.5,#2);\n")
        << M_PI * 0.25 * 3.5 << QVector<double>{2, -0.5, -0.5, 4.5, 1.5, 0.5};
    // A quarter of a circle of radius 3 is 4.712 long, and the disk's area of pi / 4 makes that
    // 3.70. The ends lie in the planes y = 0 and x = 0, so the box starts at 0 and reaches 3 + 0.5
    // outwards.
    QTest::newRow("between parameters of a circle")
        << QByteArray("#10=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.5);\n#11=IFCCIRCLE(#4,3.);\n"
                      "#20=IFCFIXEDREFERENCESWEPTAREASOLID(#10,$,#11,0.,1.5707963267949,#2);\n")
        << M_PI * 0.25 * 3.0 * M_PI / 2.0 << QVector<double>{0, 0, -0.5, 3.5, 3.5, 0.5};
    // On a plane the profile's x axis is the plane's normal: the 1 x 2 rectangle stands 1 high.
    QTest::newRow("along a curve on a plane")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((5.,0.,0.));\n"
                      "#12=IFCPOLYLINE((#1,#11));\n#13=IFCPLANE(#4);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#12,$,$,#13);\n")
        << 10.0 << QVector<double>{0, -1, -0.5, 5, 1, 0.5};
    // The position #15 lifts the swept result by 10. Curve and reference plane are both given in
    // the solid's own coordinates, so they still fit each other, and only the box moves, from
    // -0.5..0.5 to 9.5..10.5.
    QTest::newRow("along a curve on a plane, placed")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((5.,0.,0.));\n"
                      "#12=IFCPOLYLINE((#1,#11));\n#13=IFCPLANE(#4);\n#14=IFCCARTESIANPOINT((0.,0.,10.));\n"
                      "#15=IFCAXIS2PLACEMENT3D(#14,$,$);\n#20=IFCSURFACECURVESWEPTAREASOLID(#10,#15,#12,0.,1.,#13);\n")
        << 10.0 << QVector<double>{0, -1, 9.5, 5, 1, 10.5};
    // Parameters 0 to 1 on a closed polyline mean the whole loop, as writers of ground beams
    // have it: the 2 x 1 section round a 4 x 3 rectangle holds 2 x 14.
    QTest::newRow("round a closed polyline on a plane, parameters 0 to 1")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((4.,3.,0.));\n#14=IFCCARTESIANPOINT((0.,3.,0.));\n"
                      "#15=IFCPOLYLINE((#1,#11,#12,#14,#1));\n#13=IFCPLANE(#4);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#15,0.,1.,#13);\n")
        << 28.0 << QVector<double>{-1, -1, -0.5, 5, 4, 0.5};
    // On an open polyline the same parameters mean the whole curve as well: the 2 x 1 section
    // along the 11 of three sides holds 2 x 11 (web-ifc gives this box and volume).
    QTest::newRow("along an open polyline on a plane, parameters 0 to 1")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((4.,3.,0.));\n#14=IFCCARTESIANPOINT((0.,3.,0.));\n"
                      "#15=IFCPOLYLINE((#1,#11,#12,#14));\n#13=IFCPLANE(#4);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#15,0.,1.,#13);\n")
        << 22.0 << QVector<double>{0, -1, -0.5, 5, 4, 0.5};
    // Parameters beyond 0 to 1 still count segments: 0 to 2 keeps the first two sides.
    QTest::newRow("along an open polyline on a plane, parameters 0 to 2")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCARTESIANPOINT((4.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((4.,3.,0.));\n#14=IFCCARTESIANPOINT((0.,3.,0.));\n"
                      "#15=IFCPOLYLINE((#1,#11,#12,#14));\n#13=IFCPLANE(#4);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#15,0.,2.,#13);\n")
        << 14.0 << QVector<double>{0, -1, -0.5, 5, 3, 0.5};
    // On a vertical surface, the extrusion of a circle of radius 3, the profile's x axis is
    // the radial normal: a quarter of a ring 2.5 to 3.5 from the axis, 2 high, holding
    // 2 x 3 pi / 2.
    QTest::newRow("along a curve on a surface of linear extrusion")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCIRCLE(#4,3.);\n"
                      "#12=IFCTRIMMEDCURVE(#11,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.5707963267949)),.T.,.PARAMETER.);\n"
                      "#13=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#11);\n#14=IFCSURFACEOFLINEAREXTRUSION(#13,#4,#2,1.);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#12,$,$,#14);\n")
        << 3.0 * M_PI << QVector<double>{0, 0, -1, 3.5, 3.5, 1};
    // The same on the revolution of the line x = 3 about the z axis, both given in a position
    // whose x y plane is the global x z plane.
    QTest::newRow("along a curve on a surface of revolution")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,2.);\n#11=IFCCIRCLE(#4,3.);\n"
                      "#12=IFCTRIMMEDCURVE(#11,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.5707963267949)),.T.,.PARAMETER.);\n"
                      "#13=IFCCARTESIANPOINT((3.,-5.));\n#14=IFCCARTESIANPOINT((3.,5.));\n#15=IFCPOLYLINE((#13,#14));\n"
                      "#16=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#15);\n#17=IFCDIRECTION((0.,-1.,0.));\n"
                      "#18=IFCDIRECTION((1.,0.,0.));\n#19=IFCAXIS2PLACEMENT3D(#1,#17,#18);\n"
                      "#21=IFCAXIS1PLACEMENT(#1,#3);\n#22=IFCSURFACEOFREVOLUTION(#16,#19,#21);\n"
                      "#20=IFCSURFACECURVESWEPTAREASOLID(#10,$,#12,$,$,#22);\n")
        << 3.0 * M_PI << QVector<double>{0, 0, -1, 3.5, 3.5, 1};
    // Ruled between a 2 x 2 section at the bottom and a 1 x 1 section 3 higher: a frustum of 7.
    QTest::newRow("sectioned spine")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,2.);\n#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
                      "#12=IFCCARTESIANPOINT((0.,0.,3.));\n#13=IFCAXIS2PLACEMENT3D(#12,$,$);\n"
                      "#14=IFCPOLYLINE((#1,#12));\n#15=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#14);\n"
                      "#16=IFCCOMPOSITECURVE((#15),.F.);\n#20=IFCSECTIONEDSPINE(#16,(#10,#11),(#4,#13));\n")
        << 7.0 << QVector<double>{-1, -1, 0, 1, 1, 3};
}

// Compares the volume and all six sides of the box. The volume alone would miss a profile that is
// turned about the curve, since turning it keeps the product of area and length.
void TestIfcGeomKernel::sweptAlongDirectrix()
{
    QFETCH(QByteArray, data);
    QFETCH(double, volume);
    QFETCH(QVector<double>, box);
    Fixture fixture(data);
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(20), items), Logger::log().c_str());
    // The fetched value is named volume and hides the helper, so the helper has to be called with
    // the global scope operator. The tolerance is relative, one part in ten thousand.
    QVERIFY2(std::abs(::volume(items) - volume) < 1e-4 * volume, qPrintable(QString::number(::volume(items))));
    const Bnd_Box b = boxOf(items);
    const double got[6] = {b.CornerMin().X(), b.CornerMin().Y(), b.CornerMin().Z(),
                           b.CornerMax().X(), b.CornerMax().Y(), b.CornerMax().Z()};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(std::abs(got[i] - box[i]) < 1e-4, qPrintable(QStringLiteral("%1: %2").arg(i).arg(got[i])));
}

// Extrudes the row's profile by 2 along z, so the volume is twice the area: 12 for the 3 x 2
// rectangle.
void TestIfcGeomKernel::extrudedProfiles()
{
    QFETCH(QByteArray, profile);
    QFETCH(double, area);
    Fixture fixture("#10=IFCCARTESIANPOINT((0.,0.));\n#11=IFCAXIS2PLACEMENT2D(#10,$);\n" + profile
                    + "#60=IFCEXTRUDEDAREASOLID(#50,$,#2,2.);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(60), items), Logger::log().c_str());
    // For areas below 1 the tolerance is an absolute 1e-6. The smallest effect of the radii,
    // 6.9e-6 of area in the L section, changes the volume by 1.4e-5 and so cannot hide in it.
    QVERIFY(std::abs(volume(items) - 2.0 * area) < 1e-6 * std::max(1.0, area));
    // The height range shows that the extrusion starts at the profile's plane and goes up, which
    // the volume cannot tell.
    const Bnd_Box box = boxOf(items);
    QVERIFY(std::abs(box.CornerMin().Z()) < 1e-6);
    QVERIFY(std::abs(box.CornerMax().Z() - 2.0) < 1e-6);
}

// Rows for a square turned about an axis. The angle is passed on as text, so that one row can give
// it in degrees without the test knowing.
void TestIfcGeomKernel::revolvedSolid_data()
{
    QTest::addColumn<QByteArray>("angle");
    QTest::addColumn<QByteArray>("angleUnit");
    QTest::addColumn<QByteArray>("endProfile"); // empty: not tapered
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("tolerance");
    // A unit square 2 to 3 away from the y axis: volume = angle x 2.5 (the centroid's radius) x 1.
    QTest::newRow("full turn") << QByteArray("6.28318530717959") << QByteArray() << QByteArray() << 2.0 * M_PI * 2.5 << 1e-6;
    // Half of the full turn, pi x 2.5 = 7.85, so the angle is really used and the solid needs two
    // end faces.
    QTest::newRow("half turn") << QByteArray("3.14159265358979") << QByteArray() << QByteArray() << M_PI * 2.5 << 1e-6;
    // The side shrinks evenly from 1 to 0.5, the centroid stays 2.5 away:
    // 2.5 x pi x (1 + 0.5 + 0.25) / 3.
    QTest::newRow("half turn, tapered") << QByteArray("3.14159265358979") << QByteArray()
                                        << QByteArray("#15=IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,0.5,0.5);\n")
                                        << 2.5 * M_PI * 1.75 / 3.0 << 5e-3;
    // 90 degrees are 90 x 0.01745 = pi / 2 radians, which gives 3.93. Read as radians, the 90
    // would mean more than fourteen turns. The instance #73 has to be listed in the unit
    // assignment too, which the test does when this column is filled.
    QTest::newRow("quarter turn in degrees")
        << QByteArray("90.") << QByteArray("#70=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
                                          "#71=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174532925199433),#70);\n"
                                          "#72=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
                                          "#73=IFCCONVERSIONBASEDUNIT(#72,.PLANEANGLEUNIT.,'DEGREE',#71);\n")
        << QByteArray() << M_PI / 2.0 * 2.5 << 1e-6;
}

void TestIfcGeomKernel::revolvedSolid()
{
    QFETCH(QByteArray, angle);
    QFETCH(QByteArray, angleUnit);
    QFETCH(QByteArray, endProfile);
    QFETCH(double, volume);
    QFETCH(double, tolerance);
    // The square's centre is at (2.5, 0), and #13 is the y axis through the origin. A tapered row
    // puts its end profile #15 in front of the solid that refers to it.
    QByteArray data = "#10=IFCCARTESIANPOINT((2.5,0.));\n#11=IFCAXIS2PLACEMENT2D(#10,$);\n"
                      "#12=IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,1.,1.);\n#13=IFCAXIS1PLACEMENT(#1,#3);\n"
                      + (endProfile.isEmpty() ? "#14=IFCREVOLVEDAREASOLID(#12,$,#13," + angle + ");\n"
                                              : endProfile + "#14=IFCREVOLVEDAREASOLIDTAPERED(#12,$,#13," + angle + ",#15);\n");
    // The leading comma continues the list that already holds #6. Only a row that defines #73 may
    // add it, since otherwise the assignment would name an instance that does not exist.
    Fixture fixture(data + angleUnit, "$", "1.E-05", angleUnit.isEmpty() ? QByteArray() : QByteArray(",#73"));
    QVERIFY(fixture.ok());
    Kernel kernel;
    // Has to come before the conversion, because this is where the kernel learns what unit the
    // file's angles are in.
    kernel.setUnitsFromFile(fixture.file());
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(14), items), Logger::log().c_str());
    QVERIFY2(std::abs(::volume(items) - volume) < tolerance, qPrintable(QString::number(::volume(items))));
}

// The expected boxes follow from the cube at x = 10..11, y = 0..1, z = 0..1 after the map's
// origin. Every target then moves it by 5 along y, after turning or scaling it about the origin.
void TestIfcGeomKernel::mappedItems_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QVector<double>>("box"); // min x, y, z, max x, y, z
    // The unit cube of the source is placed at x = 10 by the map's origin, then by the target.
    QTest::newRow("translated") << QByteArray("#25=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#24,$,$);\n")
                                << QVector<double>{10, 5, 0, 11, 6, 1};
    // The first axis is y, so x turns into y and y into -x. The range x = 10..11 becomes y =
    // 15..16 after the shift, and y = 0..1 becomes x = -1..0.
    QTest::newRow("rotated") << QByteArray("#25=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#3,$,#24,$,$);\n")
                             << QVector<double>{-1, 15, 0, 0, 16, 1};
    // The second axis is -y while x and z keep their directions, so this is a true mirroring. It
    // would turn a solid inside out; the signed volume has to stay +1.
    QTest::newRow("mirrored") << QByteArray("#27=IFCDIRECTION((0.,-1.,0.));\n#25=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,#27,#24,$,$);\n")
                              << QVector<double>{10, 4, 0, 11, 5, 1};
    // With z pointing along y and x unchanged, y has to point along -z. The cube therefore hangs
    // below the plane, at z = -1..0.
    QTest::newRow("turned about x by Axis3")
        << QByteArray("#27=IFCDIRECTION((0.,1.,0.));\n#25=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#24,$,#27);\n")
        << QVector<double>{10, 5, -1, 11, 6, 0};
    // The factor also applies to the offset of the map's origin, so x = 10 becomes 20. The
    // target's own origin is not scaled, and y still starts at 5.
    QTest::newRow("scaled") << QByteArray("#25=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#24,2.,$);\n")
                            << QVector<double>{20, 5, 0, 22, 7, 2};
    // The factors are 2 for x, 3 for y and 4 for z: the cube grows to 2 x 3 x 4 with its corner at
    // (20, 5, 0).
    QTest::newRow("non-uniform")
        << QByteArray("#25=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#24,2.,$,3.,4.);\n")
        << QVector<double>{20, 5, 0, 22, 8, 4};
}

void TestIfcGeomKernel::mappedItems()
{
    QFETCH(QByteArray, target);
    QFETCH(QVector<double>, box);
    Fixture fixture("#10=IFCBLOCK(#4,1.,1.,1.);\n#11=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#10));\n"
                    "#20=IFCCARTESIANPOINT((10.,0.,0.));\n#21=IFCAXIS2PLACEMENT3D(#20,$,$);\n"
                    "#22=IFCREPRESENTATIONMAP(#21,#11);\n#24=IFCCARTESIANPOINT((0.,5.,0.));\n"
                    + target + "#26=IFCMAPPEDITEM(#22,#25);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(26), items), Logger::log().c_str());
    // One mapped item with one block behind it has to stay one item, not be split or repeated.
    QCOMPARE(items.size(), size_t(1));
    const Bnd_Box b = boxOf(items);
    const double got[6] = {b.CornerMin().X(), b.CornerMin().Y(), b.CornerMin().Z(),
                           b.CornerMax().X(), b.CornerMax().Y(), b.CornerMax().Z()};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(std::abs(got[i] - box[i]) < 1e-6, qPrintable(QStringLiteral("%1: %2").arg(i).arg(got[i])));
    // The cube stays parallel to the axes in every row, so its volume is that of the box: 1 for
    // the moves, 8 for the uniform scale and 24 for the non-uniform one.
    const double expected = (box[3] - box[0]) * (box[4] - box[1]) * (box[5] - box[2]);
    QVERIFY(std::abs(volume(items) - expected) < 1e-6);
}

// The plane's normal points up in all rows. With .F. the half-space is filled on the side of the
// normal, with .T. on the side away from it, and the filled part is what gets cut off.
void TestIfcGeomKernel::clippingHalfSpaces_data()
{
    QTest::addColumn<QByteArray>("halfSpace"); // #14, cut from the 10 x 10 x 10 block
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("unchanged"); // the half-space misses the block: no boolean at all
    const QByteArray plane3 = "#11=IFCCARTESIANPOINT((0.,0.,3.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n#13=IFCPLANE(#12);\n";
    const QByteArray plane20 = "#11=IFCCARTESIANPOINT((0.,0.,20.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n#13=IFCPLANE(#12);\n";
    // The part above z = 3 goes, so 10 x 10 x 3 is left.
    QTest::newRow("through, material above") << plane3 + "#14=IFCHALFSPACESOLID(#13,.F.);\n" << 300.0 << false;
    // The same plane with the other flag takes the part below z = 3 and leaves 10 x 10 x 7.
    QTest::newRow("through, material below") << plane3 + "#14=IFCHALFSPACESOLID(#13,.T.);\n" << 700.0 << false;
    // The material starts at z = 20, above the block's top at 10. The block comes back whole, and
    // the log has to say so.
    QTest::newRow("beside") << plane20 + "#14=IFCHALFSPACESOLID(#13,.F.);\n" << 1000.0 << true;
    // Here the material reaches down through the whole block, so nothing is left. That counts as a
    // successful conversion with volume 0 and not as the unchanged case, although the plane lies
    // outside the block just as in the row before.
    QTest::newRow("beside, all of the block in the material") << plane20 + "#14=IFCHALFSPACESOLID(#13,.T.);\n" << 0.0 << false;
    // The 2 x 2 polygon limits the cut to a column from z = 3 to the block's top at 10: 28 out of
    // 1000.
    QTest::newRow("polygonal bounded")
        << plane3 + "#15=IFCCARTESIANPOINT((0.,0.));\n#16=IFCCARTESIANPOINT((2.,0.));\n#17=IFCCARTESIANPOINT((2.,2.));\n"
                    "#18=IFCCARTESIANPOINT((0.,2.));\n#19=IFCPOLYLINE((#15,#16,#17,#18,#15));\n"
                    "#14=IFCPOLYGONALBOUNDEDHALFSPACE(#13,.F.,#4,#19);\n"
        << 1000.0 - 2.0 * 2.0 * 7.0 << false;
}

void TestIfcGeomKernel::clippingHalfSpaces()
{
    QFETCH(QByteArray, halfSpace);
    QFETCH(double, volume);
    QFETCH(bool, unchanged);
    Fixture fixture("#10=IFCBLOCK(#4,10.,10.,10.);\n" + halfSpace + "#20=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#10,#14);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(20), items), Logger::log().c_str());
    QVERIFY2(std::abs(::volume(items) - volume) < 1e-5, qPrintable(QString::number(::volume(items))));
    const QString log = QString::fromStdString(Logger::log());
    // The two log lines exclude each other: either the kernel finds that the half-space misses the
    // block and warns, or a boolean operation runs and reports its result. The warning ends with
    // the instance it concerns, which is the clipping result #20.
    QCOMPARE(log.contains(QStringLiteral("[Warning] Subtraction yields unchanged volume:\n#20=")), unchanged);
    QCOMPARE(log.contains(QStringLiteral("boolean_operation() finished with result: true")), !unchanged);
}

void TestIfcGeomKernel::advancedBreps_data()
{
    QTest::addColumn<bool>("splineTop");
    QTest::addColumn<QByteArray>("weights");
    QTest::addColumn<bool>("extrudedSide");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("top");
    // The columns after the flags are the expected volume and the highest z of the solid.
    QTest::newRow("planar faces") << false << QByteArray("$") << false << 1.0 << 1.0;
    QTest::newRow("a face on a surface of linear extrusion") << false << QByteArray("$") << true << 1.0 << 1.0;
    // The top is 1.5 and not the 2.0 of the middle control points, because the surface only
    // approaches those. A box drawn around the control points would fail here.
    QTest::newRow("B-spline surface and curves") << true << QByteArray("$") << false << 4.0 / 3.0 << 1.5;
    // Equal weights leave the shape of the non-rational surface.
    QTest::newRow("rational B-spline surface") << true << QByteArray("((2.,2.),(2.,2.),(2.,2.))") << false
                                               << 4.0 / 3.0 << 1.5;
}

void TestIfcGeomKernel::advancedBreps()
{
    QFETCH(bool, splineTop);
    QFETCH(QByteArray, weights);
    QFETCH(bool, extrudedSide);
    QFETCH(double, volume);
    QFETCH(double, top);
    unsigned int brep = 0;
    // The builder sets the brep's number while it makes the text, so brep is valid once this line
    // is done and not before.
    Fixture fixture(advancedCube(10, splineTop, weights, extrudedSide, brep));
    QVERIFY(fixture.ok() && fixture.entity(brep));
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(brep), items), Logger::log().c_str());
    // Six separate faces have to end up as a single closed solid. This fails if the faces do not
    // join along their shared edges.
    QCOMPARE(count(items, TopAbs_SOLID), 1);
    QVERIFY2(std::abs(::volume(items) - volume) < 1e-4, qPrintable(QString::number(::volume(items))));
    const Bnd_Box box = boxOf(items);
    QVERIFY(std::abs(box.CornerMin().X()) < 1e-4 && std::abs(box.CornerMin().Z()) < 1e-4);
    QVERIFY(std::abs(box.CornerMax().Y() - 1.0) < 1e-4);
    // A curved top gets a wider tolerance, 1e-3, than the flat sides of the box.
    QVERIFY2(std::abs(box.CornerMax().Z() - top) < 1e-3, qPrintable(QString::number(box.CornerMax().Z())));
}

void TestIfcGeomKernel::advancedBrepOnACylinder()
{
    // Half of a cylinder of radius 1 and height 1 on y >= 0: its curved face on the cylinder,
    // bounded by two half circles (edges on full IfcCircles between their vertices) and two
    // lines; it holds pi / 2.
    Fixture fixture(
        "#10=IFCCARTESIANPOINT((1.,0.,0.));\n#11=IFCCARTESIANPOINT((-1.,0.,0.));\n"
        "#12=IFCCARTESIANPOINT((1.,0.,1.));\n#13=IFCCARTESIANPOINT((-1.,0.,1.));\n"
        "#14=IFCVERTEXPOINT(#10);\n#15=IFCVERTEXPOINT(#11);\n#16=IFCVERTEXPOINT(#12);\n#17=IFCVERTEXPOINT(#13);\n"
        "#18=IFCCARTESIANPOINT((0.,0.,1.));\n#19=IFCAXIS2PLACEMENT3D(#18,$,$);\n"
        "#20=IFCCIRCLE(#4,1.);\n#21=IFCCIRCLE(#19,1.);\n#22=IFCPOLYLINE((#10,#12));\n#23=IFCPOLYLINE((#11,#13));\n"
        "#24=IFCPOLYLINE((#11,#10));\n#25=IFCPOLYLINE((#13,#12));\n"
        "#31=IFCEDGECURVE(#14,#15,#20,.T.);\n#32=IFCEDGECURVE(#16,#17,#21,.T.);\n"
        "#33=IFCEDGECURVE(#14,#16,#22,.T.);\n#34=IFCEDGECURVE(#15,#17,#23,.T.);\n"
        "#35=IFCEDGECURVE(#15,#14,#24,.T.);\n#36=IFCEDGECURVE(#17,#16,#25,.T.);\n"
        "#40=IFCDIRECTION((0.,0.,-1.));\n#41=IFCAXIS2PLACEMENT3D(#1,#40,$);\n#42=IFCPLANE(#41);\n"
        "#43=IFCEDGELOOP((#60,#61));\n"
        "#44=IFCADVANCEDFACE((#72),#42,.T.);\n"
        "#45=IFCPLANE(#19);\n"
        "#46=IFCEDGELOOP((#62,#63));\n"
        "#47=IFCADVANCEDFACE((#73),#45,.T.);\n"
        "#48=IFCCYLINDRICALSURFACE(#4,1.);\n"
        "#49=IFCEDGELOOP((#64,#65,#66,"
        "#67));\n"
        "#50=IFCADVANCEDFACE((#74),#48,.T.);\n"
        "#51=IFCDIRECTION((0.,-1.,0.));\n#52=IFCAXIS2PLACEMENT3D(#1,#51,$);\n#53=IFCPLANE(#52);\n"
        "#54=IFCEDGELOOP((#68,#69,#70,"
        "#71));\n"
        "#55=IFCADVANCEDFACE((#75),#53,.T.);\n"
        "#56=IFCCLOSEDSHELL((#44,#47,#50,#55));\n#57=IFCADVANCEDBREP(#56);\n"
        "#60=IFCORIENTEDEDGE(*,*,#35,.F.);\n"
        "#61=IFCORIENTEDEDGE(*,*,#31,.F.);\n"
        "#62=IFCORIENTEDEDGE(*,*,#32,.T.);\n"
        "#63=IFCORIENTEDEDGE(*,*,#36,.T.);\n"
        "#64=IFCORIENTEDEDGE(*,*,#31,.T.);\n"
        "#65=IFCORIENTEDEDGE(*,*,#34,.T.);\n"
        "#66=IFCORIENTEDEDGE(*,*,#32,.F.);\n"
        "#67=IFCORIENTEDEDGE(*,*,#33,.F.);\n"
        "#68=IFCORIENTEDEDGE(*,*,#33,.T.);\n"
        "#69=IFCORIENTEDEDGE(*,*,#36,.F.);\n"
        "#70=IFCORIENTEDEDGE(*,*,#34,.F.);\n"
        "#71=IFCORIENTEDEDGE(*,*,#35,.T.);\n"
        "#72=IFCFACEOUTERBOUND(#43,.T.);\n"
        "#73=IFCFACEOUTERBOUND(#46,.T.);\n"
        "#74=IFCFACEOUTERBOUND(#49,.T.);\n"
        "#75=IFCFACEOUTERBOUND(#54,.T.);\n");
    // The oriented edges and bounds #60 to #75 stand after the faces that use them, which STEP
    // allows. Each of the six edge curves is used twice, once with .T. and once with .F.: #31, for
    // example, by #61 and #64. Breaking such a pair would leave the shell open.
    QVERIFY(fixture.ok() && fixture.entity(57));
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(57), items), Logger::log().c_str());
    QCOMPARE(count(items, TopAbs_SOLID), 1);
    QVERIFY2(std::abs(::volume(items) - M_PI / 2.0) < 1e-4, qPrintable(QString::number(::volume(items))));
    const Bnd_Box box = boxOf(items);
    // The smallest y has to be 0. The other half of each circle joins the same two vertices and
    // encloses the same volume, so only the box shows that the edges follow the half with y >= 0.
    QVERIFY(std::abs(box.CornerMin().X() + 1.0) < 1e-4 && std::abs(box.CornerMin().Y()) < 1e-4);
    QVERIFY(std::abs(box.CornerMax().Y() - 1.0) < 1e-4 && std::abs(box.CornerMax().Z() - 1.0) < 1e-4);
}

// These items are surfaces without an inside, so the rows give an area instead of a volume. The
// highest z shows that the surface lies where its plane or placement puts it.
void TestIfcGeomKernel::boundedSurfaces_data()
{
    QTest::addColumn<QByteArray>("data"); // #20 is the item
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("top"); // the highest z
    // A 4 x 3 rectangle with a 1 x 1 hole on a plane 2 up.
    QTest::newRow("plane bounded by curves")
        << QByteArray("#10=IFCCARTESIANPOINTLIST2D(((0.,0.),(4.,0.),(4.,3.),(0.,3.),(0.,0.)));\n#11=IFCINDEXEDPOLYCURVE(#10,$,$);\n"
                      "#12=IFCCARTESIANPOINTLIST2D(((1.,1.),(2.,1.),(2.,2.),(1.,2.),(1.,1.)));\n#13=IFCINDEXEDPOLYCURVE(#12,$,$);\n"
                      "#14=IFCCARTESIANPOINT((0.,0.,2.));\n#15=IFCAXIS2PLACEMENT3D(#14,$,$);\n#16=IFCPLANE(#15);\n"
                      "#20=IFCCURVEBOUNDEDPLANE(#16,#11,(#13));\n")
        << 11.0 << 2.0;
    QTest::newRow("plane bounded by curves, the hole clockwise")
        << QByteArray("#10=IFCCARTESIANPOINTLIST2D(((0.,0.),(4.,0.),(4.,3.),(0.,3.),(0.,0.)));\n#11=IFCINDEXEDPOLYCURVE(#10,$,$);\n"
                      "#12=IFCCARTESIANPOINTLIST2D(((1.,1.),(1.,2.),(2.,2.),(2.,1.),(1.,1.)));\n#13=IFCINDEXEDPOLYCURVE(#12,$,$);\n"
                      "#14=IFCCARTESIANPOINT((0.,0.,2.));\n#15=IFCAXIS2PLACEMENT3D(#14,$,$);\n#16=IFCPLANE(#15);\n"
                      "#20=IFCCURVEBOUNDEDPLANE(#16,#11,(#13));\n")
        << 11.0 << 2.0;
    // The face of a surface model with an inner bound, its loop running either way.
    const QByteArray faceCorners = "#10=IFCCARTESIANPOINT((0.,0.,1.));\n#11=IFCCARTESIANPOINT((4.,0.,1.));\n"
                                   "#12=IFCCARTESIANPOINT((4.,3.,1.));\n#13=IFCCARTESIANPOINT((0.,3.,1.));\n"
                                   "#14=IFCCARTESIANPOINT((1.,1.,1.));\n#15=IFCCARTESIANPOINT((2.,1.,1.));\n"
                                   "#16=IFCCARTESIANPOINT((2.,2.,1.));\n#17=IFCCARTESIANPOINT((1.,2.,1.));\n"
                                   "#18=IFCPOLYLOOP((#10,#11,#12,#13));\n#21=IFCFACEOUTERBOUND(#18,.T.);\n";
    // Outer bound #21 and inner bound #22 go into the one face. A row only supplies #19 and #22,
    // in between the corners and this text.
    const QByteArray surfaceModel = "#23=IFCFACE((#21,#22));\n#24=IFCCONNECTEDFACESET((#23));\n"
                                    "#20=IFCFACEBASEDSURFACEMODEL((#24));\n";
    // 4 x 3 less the 1 x 1 hole is 11 whichever way the loop runs. If the inner bound were taken
    // with the wrong direction, the hole would not be subtracted.
    QTest::newRow("surface model face, the inner bound clockwise")
        << faceCorners + "#19=IFCPOLYLOOP((#14,#17,#16,#15));\n#22=IFCFACEBOUND(#19,.T.);\n" + surfaceModel << 11.0 << 1.0;
    QTest::newRow("surface model face, the inner bound counter-clockwise")
        << faceCorners + "#19=IFCPOLYLOOP((#14,#15,#16,#17));\n#22=IFCFACEBOUND(#19,.T.);\n" + surfaceModel << 11.0 << 1.0;
    // The points run counter-clockwise but the flag .F. reverses them, so the bound runs clockwise
    // in effect, like the first of these rows.
    QTest::newRow("surface model face, the inner bound reversed by its flag")
        << faceCorners + "#19=IFCPOLYLOOP((#14,#15,#16,#17));\n#22=IFCFACEBOUND(#19,.F.);\n" + surfaceModel << 11.0 << 1.0;
    // The trimming values on a plane are lengths: 0 to 2 in the first direction and 0 to 3 in the
    // second give 6.
    QTest::newRow("trimmed plane") << QByteArray("#16=IFCPLANE(#4);\n#20=IFCRECTANGULARTRIMMEDSURFACE(#16,0.,0.,2.,3.,.T.,.T.);\n")
                                   << 6.0 << 0.0;
    // A quarter of the mantle of a cylinder of radius 2, 3 high.
    QTest::newRow("trimmed cylinder")
        << QByteArray("#16=IFCCYLINDRICALSURFACE(#4,2.);\n#20=IFCRECTANGULARTRIMMEDSURFACE(#16,0.,0.,1.5707963267949,3.,.T.,.T.);\n")
        << M_PI * 3.0 << 3.0;
}

void TestIfcGeomKernel::boundedSurfaces()
{
    QFETCH(QByteArray, data);
    QFETCH(double, area);
    QFETCH(double, top);
    Fixture fixture(data);
    QVERIFY(fixture.ok() && fixture.entity(20));
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(20), items), Logger::log().c_str());
    GProp_GProps properties;
    // Measures the first item alone, so a row has to produce its whole surface as one item. The
    // list cannot be empty here, since the conversion has been checked in the line above.
    BRepGProp::SurfaceProperties(placed(items.front()), properties);
    QVERIFY2(std::abs(properties.Mass() - area) < 1e-6, qPrintable(QString::number(properties.Mass())));
    QVERIFY(std::abs(boxOf(items).CornerMax().Z() - top) < 1e-6);
}

// The position is at z = 3, so the top is 3 plus the height. The sphere is the exception in kind:
// it is centred on its position, so only its radius counts.
void TestIfcGeomKernel::csgPrimitives_data()
{
    QTest::addColumn<QByteArray>("primitive"); // #10, placed at (1, 2, 3)
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("top");
    QTest::newRow("block") << QByteArray("#10=IFCBLOCK(#12,1.,2.,3.);\n") << 6.0 << 6.0;
    QTest::newRow("cylinder") << QByteArray("#10=IFCRIGHTCIRCULARCYLINDER(#12,2.,1.);\n") << 2.0 * M_PI << 5.0;
    // Height 3 and radius 1: a third of pi x 3 is pi, and the tip is at 3 + 3 = 6.
    QTest::newRow("cone") << QByteArray("#10=IFCRIGHTCIRCULARCONE(#12,3.,1.);\n") << M_PI << 6.0;
    QTest::newRow("sphere") << QByteArray("#10=IFCSPHERE(#12,1.);\n") << 4.0 / 3.0 * M_PI << 4.0;
    // A third of base times height, 2 x 3 x 4 / 3 = 8, with the tip at 3 + 4 = 7.
    QTest::newRow("pyramid") << QByteArray("#10=IFCRECTANGULARPYRAMID(#12,2.,3.,4.);\n") << 8.0 << 7.0;
}

void TestIfcGeomKernel::csgPrimitives()
{
    QFETCH(QByteArray, primitive);
    QFETCH(double, volume);
    QFETCH(double, top);
    Fixture fixture("#11=IFCCARTESIANPOINT((1.,2.,3.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n" + primitive);
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(10), items), Logger::log().c_str());
    QVERIFY2(std::abs(::volume(items) - volume) < 1e-6, qPrintable(QString::number(::volume(items))));
    QVERIFY(std::abs(boxOf(items).CornerMax().Z() - top) < 1e-6);
}

// Each block holds 8 and the overlap 2: 8 - 2 = 6 for the difference, 8 + 8 - 2 = 14 for the
// union.
void TestIfcGeomKernel::booleanResults_data()
{
    QTest::addColumn<QByteArray>("op");
    QTest::addColumn<double>("volume");
    QTest::newRow("difference") << QByteArray("DIFFERENCE") << 6.0;
    QTest::newRow("union") << QByteArray("UNION") << 14.0;
    QTest::newRow("intersection") << QByteArray("INTERSECTION") << 2.0;
}

void TestIfcGeomKernel::booleanResults()
{
    QFETCH(QByteArray, op);
    QFETCH(double, volume);
    // Two 2 x 2 x 2 blocks overlapping in a 1 x 1 x 2 column.
    Fixture fixture("#10=IFCBLOCK(#4,2.,2.,2.);\n#11=IFCCARTESIANPOINT((1.,1.,0.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
                    "#13=IFCBLOCK(#12,2.,2.,2.);\n#14=IFCCSGSOLID(#15);\n#15=IFCBOOLEANRESULT(." + op + ".,#10,#13);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    // Converts the CSG solid #14, which only wraps the boolean result #15, so the wrapper is
    // followed as well as the operation.
    QVERIFY2(kernel.convertItem(fixture.entity(14), items), Logger::log().c_str());
    QVERIFY(std::abs(::volume(items) - volume) < 1e-6);
}

void TestIfcGeomKernel::faceSetsAreSewn_data()
{
    QTest::addColumn<QByteArray>("data"); // #100 is the item
    QTest::addColumn<int>("settings");
    QTest::addColumn<int>("solids");
    QTest::addColumn<int>("shells");
    QTest::addColumn<int>("faces");

    QByteArray faceIds;
    // One list of 16 points serves both cubes, so the second call starts at base 8. faceIds is
    // filled while this text is put together and may be used only after the statement.
    const QByteArray polygonal = "#10=IFCCARTESIANPOINTLIST3D((" + cubePoints(0) + "," + cubePoints(3) + "));\n"
                                 + polygonalFaces(0, 20, faceIds) + polygonalFaces(8, 30, faceIds);
    // The flag .T. declares the set closed. The twelve faces fall into two separate cubes, and
    // each becomes a solid of its own with one shell.
    QTest::newRow("closed polygonal face set")
        << polygonal + "#100=IFCPOLYGONALFACESET(#10,.T.,(" + faceIds + "),$);\n" << 0 << 2 << 2 << 12;
    // The geometry is the same as before; only the flag differs. Without the claim of being
    // closed, the faces are joined into two shells but no solid is made.
    QTest::newRow("open polygonal face set") << polygonal + "#100=IFCPOLYGONALFACESET(#10,.F.,(" + faceIds + "),$);\n" << 0 << 0 << 2 << 12;
    int first = 0;
    int second = 0;
    // The two cubes take #200 to #226 and #300 to #326. Starting both at the same number would
    // give two instances one identity.
    const QByteArray shells = closedShell(0, 200, first) + closedShell(3, 300, second);
    const QByteArray model = shells + "#100=IFCSHELLBASEDSURFACEMODEL((#" + QByteArray::number(first) + ",#"
                             + QByteArray::number(second) + "));\n";
    // With the setting on, closed shells become solids. The next row runs the same data without it
    // and has to leave them as shells.
    QTest::newRow("shells, sewn into solids") << model << int(IteratorSettings::SewShells) << 2 << 2 << 12;
    QTest::newRow("shells, left as shells") << model << 0 << 0 << 2 << 12;
    // The third corner is lifted to 0.5, so no plane holds all four points. One face therefore
    // turns into two triangles, which still share an edge and form one shell.
    QTest::newRow("warped quadrilateral, split into triangles")
        << QByteArray("#10=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.5),(0.,1.,0.)));\n"
                      "#11=IFCINDEXEDPOLYGONALFACE((1,2,3,4));\n#100=IFCPOLYGONALFACESET(#10,.F.,(#11),$);\n")
        << 0 << 0 << 1 << 2;
    // The number in first is already 226 from the earlier call with the same arguments, so it does
    // not matter whether this text or the call beside it is evaluated first. That holds only while
    // both calls use the same starting number.
    QTest::newRow("faceted brep") << closedShell(0, 200, first) + "#100=IFCFACETEDBREP(#" + QByteArray::number(first) + ");\n"
                                  << 0 << 1 << 1 << 6;
}

void TestIfcGeomKernel::faceSetsAreSewn()
{
    QFETCH(QByteArray, data);
    QFETCH(int, settings);
    QFETCH(int, solids);
    QFETCH(int, shells);
    QFETCH(int, faces);
    Fixture fixture(data);
    QVERIFY(fixture.ok());
    Kernel kernel;
    // The settings have to be in place before the conversion, because they decide whether shells
    // are made into solids.
    kernel.setSettings(settings);
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(100), items), Logger::log().c_str());
    QCOMPARE(count(items, TopAbs_SOLID), solids);
    QCOMPARE(count(items, TopAbs_SHELL), shells);
    QCOMPARE(count(items, TopAbs_FACE), faces);
    // Every cube in these rows has an edge of 1, so the volume equals the number of solids. A
    // solid turned inside out would count as -1.
    if (solids > 0)
        QVERIFY(std::abs(volume(items) - solids) < 1e-6);
}

void TestIfcGeomKernel::openings_data()
{
    QTest::addColumn<unsigned int>("product");
    QTest::addColumn<int>("settings");
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("prisms");
    // The wall holds 5 x 0.2 x 3 = 3. Each opening is 0.4 deep but cuts only through the wall's
    // 0.2, so it removes 0.4, and 2.2 is left.
    const double cut = 3.0 - 2.0 * (1.0 * 0.2 * 2.0);
    // An opening cuts with its body alone, never with its 'Box'.
    const double round = 3.0 - M_PI * 0.25 * 0.2;
    // The round hole takes pi x 0.25 x 0.2 = 0.157 of the wall. If the bounding box were used as
    // well, the cut would be 1 x 1 and take 0.2.
    QTest::newRow("round opening with a box") << 70u << 0 << round << false;
    QTest::newRow("round opening with a box, all at once") << 70u << int(IteratorSettings::FasterBooleans) << round << false;
    QTest::newRow("round opening with a box, prisms") << 70u << 0 << round << true;
    // The body removes 1 x 1 x 0.2 = 0.2. Its box is 2 x 2 and would remove 0.8, so 2.8 shows that
    // the body alone was used.
    QTest::newRow("opening with a larger box") << 80u << 0 << 3.0 - 0.2 << false;
    QTest::newRow("opening with a larger box, prisms") << 80u << 0 << 3.0 - 0.2 << true;
    QTest::newRow("one at a time") << 19u << 0 << cut << false;
    QTest::newRow("all at once") << 19u << int(IteratorSettings::FasterBooleans) << cut << false;
    QTest::newRow("disabled") << 19u << int(IteratorSettings::DisableOpeningSubtractions) << 3.0 << false;
    // #40 has no opening relation of its own. It is part of the wall #19 and has to receive that
    // wall's two cuts.
    QTest::newRow("openings of the aggregation parent") << 40u << 0 << cut << false;
    // The opening is asked for as a product itself and gives its plain block, 1 x 0.4 x 2 = 0.8,
    // in its full depth.
    QTest::newRow("an opening is not voided") << 28u << 0 << 0.8 << false;
    // There is nothing to subtract, so the wall stays at 3.0. The missing shape must not make the
    // whole product fail, one at a time or all at once.
    QTest::newRow("opening without shape") << 50u << 0 << 3.0 << false;
    QTest::newRow("opening without shape, all at once") << 50u << int(IteratorSettings::FasterBooleans) << 3.0 << false;
}

void TestIfcGeomKernel::openings()
{
    QFETCH(unsigned int, product);
    QFETCH(int, settings);
    QFETCH(double, volume);
    QFETCH(bool, prisms);
    Fixture fixture(wallWithOpenings);
    QVERIFY(fixture.ok());
    Kernel kernel;
    // Switches to the other way of cutting for the rows named "prisms". Rows that differ only in
    // this flag expect the same volume.
    kernel.setPrismMeshes(prisms);
    const IfcParse::IfcEntity* entity = fixture.entity(product);
    // Goes through the call that looks up the product's openings, and not through convertItem(),
    // which is only given the single representation item. A null result means that no element was
    // made.
    const std::unique_ptr<IfcGeom::BRepElement> element =
        kernel.create_brep_for_representation_and_product(IteratorSettings(settings), Kernel::bodyRepresentation(entity), entity);
    QVERIFY2(element, Logger::log().c_str());
    QVERIFY2(std::abs(::volume(element->items) - volume) < 1e-6, qPrintable(QString::number(::volume(element->items))));
    // The cut wall keeps its own coordinates: the openings were placed relative to it.
    const Bnd_Box box = boxOf(element->items);
    // The wall's placement at x = 100 is kept beside the items and not applied to them, so the
    // largest x has to stay at 5.
    QVERIFY(box.CornerMax().X() < 5.0 + 1e-6);
}

namespace {

// Products of one file for the bypass: #65 a faceted cube with a polyline axis, #66 the same cube
// with an opening 0.5 x 0.5 through it, #88 a mapped face set, #94 a mapped face set with an
// axis, #110 and #111 a bar and a pipe swept along a polyline, #117 a bar swept along an indexed
// poly curve, #120 a representation without items whose product has an opening, #123 a block
// whose ObjectPlacement cannot be converted.
QByteArray bypassProducts()
{
    int shell = 0;
    // Uses #200 to #226, above the numbers written out below. It has to be a statement of its own,
    // because the shell's number is needed in the text that follows.
    const QByteArray cube = closedShell(0, 200, shell);
    return cube + "#60=IFCFACETEDBREP(#" + QByteArray::number(shell) + ");\n"
           "#61=IFCCARTESIANPOINT((1.,0.,0.));\n#62=IFCPOLYLINE((#1,#61));\n"
           "#63=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#60,#62));\n#64=IFCPRODUCTDEFINITIONSHAPE($,$,(#63));\n"
           "#65=IFCWALL('0plain',$,'Plain',$,$,#9,#64,$,$);\n#66=IFCWALL('0holed',$,'Holed',$,$,#9,#64,$,$);\n"
           "#68=IFCCARTESIANPOINT((0.25,0.25,-0.5));\n#69=IFCAXIS2PLACEMENT3D(#68,$,$);\n#70=IFCBLOCK(#69,0.5,0.5,2.);\n"
           "#71=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#70));\n#72=IFCPRODUCTDEFINITIONSHAPE($,$,(#71));\n"
           "#73=IFCOPENINGELEMENT('0open',$,'O',$,$,#9,#72,$,$);\n#74=IFCRELVOIDSELEMENT('0rv',$,$,$,#66,#73);\n"
           "#80=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.)));\n"
           "#81=IFCTRIANGULATEDFACESET(#80,$,$,((1,2,3)),$);\n"
           "#82=IFCSHAPEREPRESENTATION(#5,'Body','Tessellation',(#81));\n#83=IFCREPRESENTATIONMAP(#4,#82);\n"
           "#84=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n#85=IFCMAPPEDITEM(#83,#84);\n"
           "#86=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#85));\n#87=IFCPRODUCTDEFINITIONSHAPE($,$,(#86));\n"
           "#88=IFCBUILDINGELEMENTPROXY('0mapped',$,'Mapped',$,$,#9,#87,$,$);\n"
           "#89=IFCSHAPEREPRESENTATION(#5,'Body','Tessellation',(#81,#62));\n#90=IFCREPRESENTATIONMAP(#4,#89);\n"
           "#91=IFCMAPPEDITEM(#90,#84);\n#92=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#91));\n"
           "#93=IFCPRODUCTDEFINITIONSHAPE($,$,(#92));\n#94=IFCBUILDINGELEMENTPROXY('0mappedaxis',$,'Mapped axis',$,$,#9,#93,$,$);\n"
           "#95=IFCCARTESIANPOINT((0.,0.,5.));\n#96=IFCPOLYLINE((#1,#95));\n#97=IFCSWEPTDISKSOLID(#96,0.5,$,$,$);\n"
           "#98=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#97));\n#99=IFCPRODUCTDEFINITIONSHAPE($,$,(#98));\n"
           "#110=IFCREINFORCINGBAR('0bar',$,'Bar',$,$,#9,#99,$,$,$,$,$,$,$);\n"
           "#111=IFCPIPESEGMENT('0pipe',$,'Pipe',$,$,#9,#99,$,$);\n"
           "#112=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(0.,0.,5.)));\n#113=IFCINDEXEDPOLYCURVE(#112,$,$);\n"
           "#114=IFCSWEPTDISKSOLID(#113,0.5,$,$,$);\n#115=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#114));\n"
           "#116=IFCPRODUCTDEFINITIONSHAPE($,$,(#115));\n"
           "#117=IFCREINFORCINGBAR('0curvedbar',$,'Curved bar',$,$,#9,#116,$,$,$,$,$,$,$);\n"
           "#118=IFCSHAPEREPRESENTATION(#5,'Body','Brep',());\n#119=IFCPRODUCTDEFINITIONSHAPE($,$,(#118));\n"
           "#120=IFCWALL('0empty',$,'Empty',$,$,#9,#119,$,$);\n#121=IFCRELVOIDSELEMENT('0rv2',$,$,$,#120,#73);\n"
           "#122=IFCLOCALPLACEMENT($,#3);\n#123=IFCBUILDINGELEMENTPROXY('0misplaced',$,'Misplaced',$,$,#122,#72,$,$);\n";
}

} // namespace

// Rows for deciding which representations are handed over untouched to the importer's own
// tessellation and which the kernel converts. A negative volume stands for the first kind, where
// no element may come back.
void TestIfcGeomKernel::representationBypass_data()
{
    QTest::addColumn<unsigned int>("product");
    QTest::addColumn<int>("settings");
    QTest::addColumn<double>("volume"); // of the element; negative: no element
    QTest::addColumn<QString>("logged");
    // The message carries the product's GUID in braces and then the representation's instance, so
    // the numbers in the rows are those of the representations and not of the products.
    const QString direct = QStringLiteral("[Notice] {%1} Shape Representation can be tesselated directly!\n#%2=");
    // The disk of radius 0.5 along 5 units: pi x 0.25 x 5 = 3.93.
    const double pipe = M_PI * 0.25 * 5.0;
    const int noOpenings = IteratorSettings::DisableOpeningSubtractions;
    QTest::newRow("brep with an axis") << 65u << 0 << -1.0 << direct.arg("0plain").arg(63);
    // An opening can only be cut from a converted solid, so the same representation #63 is
    // converted here although it could be tessellated. The hole of 0.5 x 0.5 through the unit cube
    // leaves 0.75, and the two shapes in the message are the brep and the axis.
    QTest::newRow("brep with an opening") << 66u << 0 << 0.75
                                         << QStringLiteral("Convert representation with 2 shapes ...\n#63=");
    // With the subtraction switched off, the opening no longer matters and the product takes the
    // direct way again.
    QTest::newRow("brep, opening subtraction disabled") << 66u << noOpenings << -1.0 << direct.arg("0holed").arg(63);
    QTest::newRow("mapped face set") << 88u << 0 << -1.0 << direct.arg("0mapped").arg(86);
    // An element is expected here, and its volume is 0 because a single triangle in the plane z =
    // 0 encloses nothing. The axis beside the face set behind the map is what sets this row apart
    // from the one before.
    QTest::newRow("mapped face set with an axis") << 94u << 0 << 0.0 << QStringLiteral("Convert representation with 1 shapes ...");
    // The bar and the pipe in the next row share the representation #98. Only the product's type
    // differs, and only the bar is passed on.
    QTest::newRow("bar along a polyline") << 110u << 0 << -1.0 << direct.arg("0bar").arg(98);
    QTest::newRow("pipe along a polyline") << 111u << 0 << pipe << QString();
    // The same type of product and the same straight run of 5, but along an indexed poly curve,
    // which has to be converted by the kernel.
    QTest::newRow("bar along an indexed poly curve") << 117u << 0 << pipe << QString();
    // Nothing can be cut from an empty representation, so the opening does not force a conversion.
    QTest::newRow("no items, with an opening") << 120u << 0 << -1.0 << direct.arg("0empty").arg(118);
    // The placement #122 names a direction where a placement belongs. The error is logged, but the
    // shape is still converted, with its volume of 0.5 x 0.5 x 2 = 0.5.
    QTest::newRow("unconvertible placement") << 123u << 0 << 0.5 << QStringLiteral("[Error] {0misplaced} Failed to convert ObjectPlacement\n");
}

void TestIfcGeomKernel::representationBypass()
{
    QFETCH(unsigned int, product);
    QFETCH(int, settings);
    QFETCH(double, volume);
    QFETCH(QString, logged);
    Fixture fixture(bypassProducts());
    QVERIFY(fixture.ok());
    Kernel kernel;
    const IfcParse::IfcEntity* entity = fixture.entity(product);
    // Puts the product's GUID into the log lines, which the expected texts contain in braces. It
    // is reset right after the conversion and before the first check, since a failing check leaves
    // the function at once.
    Logger::setCurrentProduct(entity);
    const std::unique_ptr<IfcGeom::BRepElement> element =
        kernel.create_brep_for_representation_and_product(IteratorSettings(settings), Kernel::bodyRepresentation(entity), entity);
    Logger::setCurrentProduct(nullptr);
    const QString log = QString::fromStdString(Logger::log());
    QVERIFY2(log.contains(logged), qPrintable(log));
    // Zero counts as an element, only a negative number as none. Checking this first also protects
    // the lines below from a null pointer.
    QVERIFY2(bool(element) == (volume >= 0.0), qPrintable(log));
    if (!element)
        return;
    QCOMPARE(element->info.id, product);
    QVERIFY2(std::abs(::volume(element->items) - volume) < 1e-4, qPrintable(QString::number(::volume(element->items))));
    // Every product here sits at the origin, the misplaced one by the fallback.
    QVERIFY(element->placement.TranslationPart().Modulus() < 1e-12);
    // A rotation matrix with three ones on its diagonal is the identity, so together with the zero
    // translation this shows that the product is not moved or turned.
    QVERIFY(element->placement.HVectorialPart().Diagonal().IsEqual(gp_XYZ(1, 1, 1), 1e-12));
}

// Pipes and bars as a disk swept along a line. Volumes are in the file's own unit, so rows in
// millimetres have large numbers.
void TestIfcGeomKernel::sweptDisks_data()
{
    QTest::addColumn<QByteArray>("data"); // #20 the item
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("square");
    QTest::addColumn<double>("volume"); // in the file's unit
    QTest::addColumn<double>("halfWidth"); // the largest y; negative: not checked
    QTest::addColumn<QString>("logged");
    const QByteArray straight = "#10=IFCCARTESIANPOINT((10.,0.,0.));\n#11=IFCPOLYLINE((#1,#10));\n";
    const QByteArray straightMm = "#10=IFCCARTESIANPOINT((1000.,0.,0.));\n#11=IFCPOLYLINE((#1,#10));\n";
    // The centre line is 4 + 3 = 7 long, and the one with four points adds 2 for a total of 9. The
    // expected volumes are the disk's area times these lengths.
    const QByteArray bent = "#10=IFCCARTESIANPOINT((4.,0.,0.));\n#12=IFCCARTESIANPOINT((4.,3.,0.));\n#11=IFCPOLYLINE((#1,#10,#12));\n";
    const QByteArray fourPoints = "#10=IFCCARTESIANPOINT((4.,0.,0.));\n#12=IFCCARTESIANPOINT((4.,3.,0.));\n"
                                  "#13=IFCCARTESIANPOINT((4.,3.,2.));\n#11=IFCPOLYLINE((#1,#10,#12,#13));\n";
    const QString skipped = QStringLiteral("[Warning] Skipped inner radius < 0.005m:\n#20=");
    const QString simplified = QStringLiteral("[Notice] IfcSweptDiskSolid simplified.\n#20=");
    const double disk = M_PI * 0.25;
    QTest::newRow("straight") << straight + "#20=IFCSWEPTDISKSOLID(#11,0.5,$,$,$);\n" << QByteArray("$") << false
                              << disk * 10.0 << 0.5 << QString();
    // The inner radius 0.25 takes pi x 0.0625 off the disk's pi x 0.25, which leaves 0.589, or
    // 5.89 over the length of 10.
    QTest::newRow("straight, hollow") << straight + "#20=IFCSWEPTDISKSOLID(#11,0.5,0.25,$,$);\n" << QByteArray("$")
                                      << false << (disk - M_PI * 0.0625) * 10.0 << 0.5 << QString();
    QTest::newRow("L-shaped") << bent + "#20=IFCSWEPTDISKSOLID(#11,0.05,$,$,$);\n" << QByteArray("$") << false
                              << M_PI * 0.0025 * 7.0 << -1.0 << QString();
    QTest::newRow("four points") << fourPoints + "#20=IFCSWEPTDISKSOLID(#11,0.05,$,$,$);\n" << QByteArray("$") << false
                                 << M_PI * 0.0025 * 9.0 << -1.0 << QString();
    // The inner radius of 4 mm lies under the limit of 0.005 m, so the pipe is made solid: pi x
    // 10^2 x 1000 without any hole, plus a warning.
    QTest::newRow("4 mm inner radius skipped") << straightMm + "#20=IFCSWEPTDISKSOLID(#11,10.,4.,$,$);\n"
                                               << QByteArray(".MILLI.") << false << M_PI * 100.0 * 1000.0 << 10.0
                                               << skipped;
    // 5 mm is exactly the limit and is kept: pi x (100 - 25) x 1000. The two rows together pin
    // down the comparison as "less than".
    QTest::newRow("5 mm inner radius kept") << straightMm + "#20=IFCSWEPTDISKSOLID(#11,10.,5.,$,$);\n"
                                            << QByteArray(".MILLI.") << false << M_PI * 75.0 * 1000.0 << 10.0
                                            << QString();
    // A square with the area pi x 100 has sides of 17.72, so its largest y is 8.86 instead of the
    // disk's 10.
    QTest::newRow("square of the disk's area") << straightMm + "#20=IFCSWEPTDISKSOLID(#11,10.,$,$,$);\n"
                                               << QByteArray(".MILLI.") << true << M_PI * 100.0 * 1000.0
                                               << 8.86226925452758 << simplified;
    // The void becomes a square too, with the area pi x 25, so the ring keeps pi x 75. The outer
    // half width is the same as without a void.
    QTest::newRow("square with a square void") << straightMm + "#20=IFCSWEPTDISKSOLID(#11,10.,5.,$,$);\n"
                                               << QByteArray(".MILLI.") << true << M_PI * 75.0 * 1000.0
                                               << 8.86226925452758 << simplified;
    // The whole pipe follows the mapping's scale, its radius included.
    QTest::newRow("scaled by a mapping")
        << straight + "#12=IFCSWEPTDISKSOLID(#11,0.5,$,$,$);\n#13=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#12));\n"
                      "#14=IFCREPRESENTATIONMAP(#4,#13);\n#15=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,2.,$);\n"
                      "#20=IFCMAPPEDITEM(#14,#15);\n"
        << QByteArray("$") << false << disk * 10.0 * 8.0 << 1.0 << QString();
}

void TestIfcGeomKernel::sweptDisks()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, square);
    QFETCH(double, volume);
    QFETCH(double, halfWidth);
    QFETCH(QString, logged);
    Fixture fixture(data, prefix);
    QVERIFY(fixture.ok());
    Kernel kernel;
    // The limit for the inner radius is given in metres, so the kernel has to know the file's unit
    // before it converts. Without it, 4 would not be recognised as 4 mm.
    kernel.setUnitsFromFile(fixture.file());
    // Mode 1 must leave the queried flag off whatever value it is given. It is set first, to the
    // opposite of what the row wants, so that the check after mode 0 proves which of the two
    // settings counts.
    kernel.setSweptDiskSolidMode(1, !square);
    QVERIFY(!kernel.sweptDiskSolidMode());
    kernel.setSweptDiskSolidMode(0, square);
    QCOMPARE(kernel.sweptDiskSolidMode(), square);
    ShapeItems items;
    QVERIFY2(kernel.convertItem(fixture.entity(20), items), Logger::log().c_str());
    // The tolerance is one percent of the volume, so it serves rows of 0.05 and of 314159 alike.
    QVERIFY2(std::abs(::volume(items) - volume) < 1e-2 * volume, qPrintable(QString::number(::volume(items))));
    QCOMPARE(count(items, TopAbs_SOLID), 1);
    // Bent pipes carry a negative half width, because their largest y comes from the course of the
    // line and says nothing about the section.
    if (halfWidth >= 0.0)
        QVERIFY2(std::abs(boxOf(items).CornerMax().Y() - halfWidth) < 1e-4 * halfWidth,
                 qPrintable(QString::number(boxOf(items).CornerMax().Y(), 'g', 12)));
    const QString log = QString::fromStdString(Logger::log());
    // A row without an expected message must log no warning at all. Any other row must log its
    // message exactly once, so a repeated report fails as well.
    QVERIFY2(logged.isEmpty() ? !log.contains(QStringLiteral("[Warning]")) : log.count(logged) == 1, qPrintable(log));
}

// The rows separate the two operands: a failure of the second is survived, a failure of the first
// is not.
void TestIfcGeomKernel::booleanFailures_data()
{
    QTest::addColumn<QByteArray>("data"); // #20 the boolean result; #10 a unit block
    QTest::addColumn<bool>("converted");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QStringList>("logged");
    const QByteArray curve = "#11=IFCCARTESIANPOINT((1.,0.,0.));\n#12=IFCPOLYLINE((#1,#11));\n";
    const QString invalid = QStringLiteral("[Error] Invalid representation item for boolean operation\n#12=");
    const QString second = QStringLiteral("[Error] Failed to convert SecondOperand of:\n#20=");
    // A polyline has no volume to subtract. The first operand comes back unchanged with its volume
    // of 1, and two errors name the curve and the result it belongs to.
    QTest::newRow("difference with a curve") << curve + "#20=IFCBOOLEANRESULT(.DIFFERENCE.,#10,#12);\n" << true << 1.0
                                            << QStringList{invalid, second};
    QTest::newRow("union with a curve") << curve + "#20=IFCBOOLEANRESULT(.UNION.,#10,#12);\n" << true << 1.0
                                       << QStringList{invalid, second};
    // The same operands the other way round. Without a usable first operand there is nothing to
    // fall back on, so the conversion fails.
    QTest::newRow("curve as first operand") << curve + "#20=IFCBOOLEANRESULT(.UNION.,#12,#10);\n" << false << 0.0
                                           << QStringList{invalid};
    // A single triangle gives no solid, which is a warning and not a failure. The operation still
    // runs, and its result is empty. The expected text stops before the outcome, so either outcome
    // is accepted.
    QTest::newRow("empty first operand")
        << QByteArray("#13=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.)));\n"
                      "#14=IFCTRIANGULATEDFACESET(#13,$,$,((1,2,3)),$);\n#20=IFCBOOLEANRESULT(.DIFFERENCE.,#14,#10);\n")
        << true << 0.0
        << QStringList{QStringLiteral("[Warning] Empty solid for:\n#14="),
                       QStringLiteral("boolean_operation() finished with result: ")};
}

void TestIfcGeomKernel::booleanFailures()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, converted);
    QFETCH(double, volume);
    QFETCH(QStringList, logged);
    Fixture fixture("#10=IFCBLOCK(#4,1.,1.,1.);\n" + data);
    QVERIFY(fixture.ok());
    Kernel kernel;
    TopoDS_Shape shape;
    // Calls the boolean conversion itself, so that its return value and the shape it leaves behind
    // can be seen apart.
    QCOMPARE(kernel.convertBooleanResult(fixture.entity(20), shape), converted);
    const QString log = QString::fromStdString(Logger::log());
    for (const QString& line : logged)
        QVERIFY2(log.contains(line), qPrintable(log));
    // The helper wants a list of items, so the bare shape is wrapped with a default
    // transformation, which is the identity. After a failed conversion the shape is not looked at.
    if (converted)
        QVERIFY(std::abs(::volume({{shape, gp_GTrsf(), nullptr}}) - volume) < 1e-9);
}

// Fixes the meaning of the numeric operation codes, which the type system does not check.
void TestIfcGeomKernel::booleanOperationCodes()
{
    Fixture fixture("#10=IFCBLOCK(#4,2.,2.,2.);\n#11=IFCCARTESIANPOINT((1.,1.,1.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
                    "#13=IFCBLOCK(#12,2.,2.,2.);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    TopoDS_Shape a;
    TopoDS_Shape b;
    QVERIFY(kernel.convertShape(fixture.entity(10), a));
    QVERIFY(kernel.convertShape(fixture.entity(13), b));
    // The blocks of 8 overlap in a cube of 1. Code 0 therefore is the intersection (1), code 1 the
    // union (8 + 8 - 1 = 15) and code 2 the difference (8 - 1 = 7).
    const double volumes[3] = {1.0, 15.0, 7.0};
    for (int code = 0; code < 3; ++code) {
        TopoDS_Shape result;
        QVERIFY(kernel.boolean_operation(a, b, code, result));
        QVERIFY2(std::abs(::volume({{result, gp_GTrsf(), nullptr}}) - volumes[code]) < 1e-6, qPrintable(QString::number(code)));
    }
    // Drops what the three valid operations logged, so the check for an empty log below speaks
    // about the unknown code alone.
    Logger::clear();
    // Starts as a copy of the first operand. IsSame() compares the underlying shape, so it detects
    // any assignment of a new result: an unknown code has to return false and leave the output
    // alone, without a message.
    TopoDS_Shape untouched = a;
    QVERIFY(!kernel.boolean_operation(a, b, 3, untouched));
    QVERIFY(untouched.IsSame(a));
    QVERIFY(Logger::log().empty());
}

void TestIfcGeomKernel::solidsFromFaces()
{
    // Two unit cubes apart, the second one's faces turned inwards.
    Fixture fixture("#10=IFCBLOCK(#4,1.,1.,1.);\n#11=IFCCARTESIANPOINT((3.,0.,0.));\n#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
                    "#13=IFCBLOCK(#12,1.,1.,1.);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    TopTools_ListOfShape faces;
    for (unsigned int id : {10u, 13u}) {
        TopoDS_Shape block;
        QVERIFY(kernel.convertShape(fixture.entity(id), block));
        // Hands over loose faces: the second block's are reversed, so its outside would be taken
        // for its inside if they were joined as they are.
        for (TopExp_Explorer face(block, TopAbs_FACE); face.More(); face.Next())
            faces.Append(id == 13u ? face.Current().Reversed() : face.Current());
    }
    TopoDS_Shape result;
    QVERIFY2(kernel.create_solid_from_faces(faces, result), Logger::log().c_str());
    // Two cubes that do not touch cannot form one solid, so the result is a compound that holds
    // both.
    QCOMPARE(result.ShapeType(), TopAbs_COMPOUND);
    int solids = 0;
    for (TopExp_Explorer solid(result, TopAbs_SOLID); solid.More(); solid.Next(), ++solids) {
        BRepClass3d_SolidClassifier classifier(solid.Current());
        // Classifies a point infinitely far away. It has to be outside; for a solid with its faces
        // turned inwards it would count as inside. The signed volume of +1 confirms the same in
        // another way.
        classifier.PerformInfinitePoint(1e-7);
        QCOMPARE(classifier.State(), TopAbs_OUT);
        QVERIFY(std::abs(::volume({{solid.Current(), gp_GTrsf(), nullptr}}) - 1.0) < 1e-9);
    }
    QCOMPARE(solids, 2);
    // Exactly one warning is expected for the whole set, not one for each part.
    QCOMPARE(QString::fromStdString(Logger::log()).count(QStringLiteral("[Warning] Multiple components in IfcConnectedFaceSet")), 1);

    // One face cannot close a volume, so the call has to report failure and leave a warning. The
    // list copies the face from the first block, whose orientation is not in question.
    TopTools_ListOfShape one;
    one.Append(faces.First());
    QVERIFY(!kernel.create_solid_from_faces(one, result));
    QVERIFY(QString::fromStdString(Logger::log()).contains(QStringLiteral("[Warning] Failed to sew faceset")));
}

void TestIfcGeomKernel::openingsOfCompSolids()
{
    Fixture fixture(wallWithOpenings);
    QVERIFY(fixture.ok());
    Kernel kernel;
    const IfcParse::IfcEntity* wall = fixture.entity(19);
    gp_Trsf placement;
    QVERIFY(kernel.convertPlacement(fixture.entity(18), placement));
    // One solid wholly inside the first opening, one beside both, one across the second.
    TopoDS_CompSolid parts;
    BRep_Builder builder;
    // Has to come before the first Add(), because the variable is a null shape until then and
    // nothing can be added to it.
    builder.MakeCompSolid(parts);
    // All three boxes are given in the wall's own coordinates. The openings occupy x = 1 to 2 and
    // x = 3 to 4, both from z = 0.5 to 2.5, so this box of 0.1 lies wholly within the first.
    builder.Add(parts, BRepPrimAPI_MakeBox(gp_Pnt(1.2, 0, 0.8), 0.5, 0.2, 1.0).Solid());
    builder.Add(parts, BRepPrimAPI_MakeBox(gp_Pnt(4.5, 0, 0), 0.5, 0.2, 3.0).Solid());
    builder.Add(parts, BRepPrimAPI_MakeBox(gp_Pnt(3.0, 0, 0), 1.0, 0.2, 3.0).Solid());
    const ShapeItems items{{parts, gp_GTrsf(), nullptr}};
    ShapeItems result;
    // The wall's placement is handed over because the openings are placed in the file's global
    // coordinates after their chain is resolved, while the items are relative to the wall.
    QVERIFY(kernel.convert_openings(wall, kernel.findOpenings(wall), items, placement, result));
    QCOMPARE(result.size(), size_t(1));
    // The first solid keeps its 0.1 although it lies inside an opening, the second its 0.3, and
    // the third loses 0.4 of its 0.6. The sum is 0.6.
    QVERIFY2(std::abs(volume(result) - (0.1 + 0.3 + 0.6 - 0.4)) < 1e-6, qPrintable(QString::number(volume(result))));
    // The second opening splits the third solid into a part below and a part above it.
    QCOMPARE(count(result, TopAbs_SOLID), 4);
    // The inner solid cannot be cut by either opening: the first empties it, the second misses it.
    const QString log = QString::fromStdString(Logger::log());
    QVERIFY2(log.count(QStringLiteral("[Error] convert_openings: Failed to process subtraction:\n#19=")) >= 1, qPrintable(log));
}

void TestIfcGeomKernel::placements()
{
    // A rotation by 90 degrees about z at (10, 0, 0), below it a shift by (1, 0, 0).
    Fixture fixture("#10=IFCCARTESIANPOINT((10.,0.,0.));\n#11=IFCAXIS2PLACEMENT3D(#10,#2,#3);\n#12=IFCLOCALPLACEMENT(#9,#11);\n"
                    "#13=IFCCARTESIANPOINT((1.,0.,0.));\n#14=IFCAXIS2PLACEMENT3D(#13,$,$);\n#15=IFCLOCALPLACEMENT(#12,#14);\n"
                    "#20=IFCLOCALPLACEMENT(#21,#4);\n#21=IFCLOCALPLACEMENT(#20,#4);\n"
                    "#30=IFCDIRECTION((1.,0.,0.));\n#31=IFCAXIS2PLACEMENT3D(#1,#30,$);\n#32=IFCAXIS2PLACEMENT3D(#1,#30,#30);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    gp_Trsf trsf;
    // The lower placement applies first: (1, 0, 0) is shifted to (2, 0, 0), turned to (0, 2, 0)
    // and then moved to (10, 2, 0). Applied in the other order, the point would land elsewhere.
    QVERIFY(kernel.convertPlacement(fixture.entity(15), trsf));
    const gp_Pnt p = gp_Pnt(1, 0, 0).Transformed(trsf);
    QVERIFY(p.Distance(gp_Pnt(10, 2, 0)) < 1e-9);
    // An axis along x without a reference direction takes the y axis as its x.
    QVERIFY(kernel.convertPlacement(fixture.entity(31), trsf));
    QVERIFY(gp_Pnt(1, 0, 0).Transformed(trsf).Distance(gp_Pnt(0, 1, 0)) < 1e-9);
    // In #32 the axis and the reference direction are parallel, so no x axis at right angles to
    // the first can be derived from them. This has to fail, unlike the missing reference above,
    // for which there is a default.
    QVERIFY(!kernel.convertPlacement(fixture.entity(32), trsf));
    // Placements that refer to each other fail instead of recursing without end.
    QVERIFY(!kernel.convertPlacement(fixture.entity(20), trsf));
    QVERIFY(QString::fromStdString(Logger::log()).contains(QStringLiteral("[Error]")));
}

// Every row is broken in one way only, and the message has to contain a word that names that
// fault.
void TestIfcGeomKernel::unconvertibleItems_data()
{
    QTest::addColumn<QByteArray>("data"); // #100 is the item
    QTest::addColumn<QString>("message");
    QTest::newRow("missing instance") << QByteArray("#100=IFCEXTRUDEDAREASOLID(#999,$,#2,1.);\n") << QStringLiteral("#999");
    // The list holds three points and the triangle asks for the fourth.
    QTest::newRow("point index out of range")
        << QByteArray("#10=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.)));\n"
                      "#100=IFCTRIANGULATEDFACESET(#10,$,.T.,((1,2,4)),$);\n")
        << QStringLiteral("out of range");
    // Three control points of degree 2 need multiplicities that add up to 3 + 2 + 1 = 6, but 3 and
    // 2 give 5.
    QTest::newRow("B-spline knots disagree")
        << QByteArray("#10=IFCCARTESIANPOINT((0.,0.));\n#11=IFCCARTESIANPOINT((1.,0.));\n#12=IFCCARTESIANPOINT((1.,1.));\n"
                      "#13=IFCBSPLINECURVEWITHKNOTS(2,(#10,#11,#12),.UNSPECIFIED.,.T.,.F.,(3,2),(0.,1.),.UNSPECIFIED.);\n"
                      "#14=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#13);\n#100=IFCEXTRUDEDAREASOLID(#14,$,#2,1.);\n")
        << QStringLiteral("knots");
    QTest::newRow("no extrusion depth")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#100=IFCEXTRUDEDAREASOLID(#10,$,#2,0.);\n")
        << QStringLiteral("depth");
    // The first operand of #100 is #100 itself. The conversion has to notice this and stop, since
    // following the reference would never end.
    QTest::newRow("boolean result containing itself")
        << QByteArray("#10=IFCBLOCK(#4,1.,1.,1.);\n#100=IFCBOOLEANRESULT(.UNION.,#100,#10);\n") << QStringLiteral("nested");
    // The line runs along x from 0 to 5, while the cylinder of radius 2 stands around z. They meet
    // only at x = 2, so there is no surface normal along the curve to guide the profile.
    QTest::newRow("swept along a curve off its reference surface")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#11=IFCCARTESIANPOINT((5.,0.,0.));\n"
                      "#12=IFCPOLYLINE((#1,#11));\n#13=IFCCYLINDRICALSURFACE(#4,2.);\n"
                      "#100=IFCSURFACECURVESWEPTAREASOLID(#10,$,#12,$,$,#13);\n")
        << QStringLiteral("does not lie on the reference surface");
    // A start and an end parameter inside a B-spline's range are refused with a message and not
    // ignored, as ignoring them would sweep the whole curve.
    QTest::newRow("parameters of a B-spline directrix")
        << QByteArray("#10=IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.1);\n#11=IFCCARTESIANPOINT((1.,0.,0.));\n"
                      "#12=IFCCARTESIANPOINT((2.,1.,0.));\n"
                      "#13=IFCBSPLINECURVEWITHKNOTS(2,(#1,#11,#12),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.);\n"
                      "#100=IFCFIXEDREFERENCESWEPTAREASOLID(#10,$,#13,0.2,0.7,#2);\n")
        << QStringLiteral("StartParam");
    // A direction of length 0 cannot be made a unit vector. The instance stands after the solid
    // that uses it, which the parser accepts, so the failure comes from the value alone.
    QTest::newRow("null direction")
        << QByteArray("#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
                      "#100=IFCEXTRUDEDAREASOLID(#10,$,#11,1.);\n#11=IFCDIRECTION((0.,0.,0.));\n")
        << QStringLiteral("null");
}

void TestIfcGeomKernel::unconvertibleItems()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    Fixture fixture(data);
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    QVERIFY(!kernel.convertItem(fixture.entity(100), items));
    // A failure must not leave half of a result behind, since a caller could take the items for a
    // valid shape.
    QVERIFY(items.empty());
    const QString log = QString::fromStdString(Logger::log());
    QVERIFY2(log.contains(QStringLiteral("[Error]")) && log.contains(message), qPrintable(log));
}

// A closed profile whose outline the file leaves open: a polyline is closed from its last point
// to its first, whether it misses its first point by half a millimetre or leaves out the
// repeated point (web-ifc gives the same 0.3 x 0.3 m section for both); another curve is closed
// within ten times the precision and fails beyond it, naming the gap. Each closing is logged.
void TestIfcGeomKernel::openOutlinesOfClosedProfiles_data()
{
    QTest::addColumn<QByteArray>("curve"); // #49 is the outer curve
    QTest::addColumn<double>("area");      // 0 for a failure
    QTest::addColumn<QString>("message");
    const QByteArray corners = "#40=IFCCARTESIANPOINT((0.,0.));\n#41=IFCCARTESIANPOINT((0.3,0.));\n"
                               "#42=IFCCARTESIANPOINT((0.3,0.3));\n#43=IFCCARTESIANPOINT((0.,0.3));\n";
    // Builds the outline as two polylines that meet at (0.3, 0.3). The argument is the end of the
    // second one, parentheses included, so its distance from (0, 0) is the gap of the outline.
    const auto twoSegments = [&](const char* end) {
        return corners + "#44=IFCCARTESIANPOINT(" + end + ");\n#45=IFCPOLYLINE((#40,#41,#42));\n"
               + "#46=IFCPOLYLINE((#42,#43,#44));\n#47=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#45);\n"
               + "#48=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#46);\n#49=IFCCOMPOSITECURVE((#47,#48),.F.);\n";
    };
    // The last point (0, 0.0005) lies on the left side of the square, so closing the outline adds
    // no corner and the area stays 0.3 x 0.3 = 0.09.
    QTest::newRow("polyline half a millimetre short")
        << corners + "#44=IFCCARTESIANPOINT((0.,0.0005));\n#49=IFCPOLYLINE((#40,#41,#42,#43,#44));\n" << 0.09
        << QStringLiteral("closed from its last point to its first, 0.5 mm apart");
    // The gap is the whole fourth side, 0.3 m, far beyond any precision. For a polyline this is
    // still only a missing repeated point.
    QTest::newRow("polyline of four corners") << corners + "#49=IFCPOLYLINE((#40,#41,#42,#43));\n" << 0.09
                                              << QStringLiteral("closed from its last point to its first, 300 mm apart");
    // The fixture's precision is 1.E-05, so the limit is 0.0001 m. The gap of 0.00005 m is under
    // it.
    QTest::newRow("composite curve within the precision")
        << twoSegments("(0.,0.00005)") << 0.09
        << QStringLiteral("closed from its last point to its first, 0.05 mm apart");
    // A gap of 0.1 m is a thousand times the limit, so the curve is taken for open and the
    // expected area of 0 marks the failure.
    QTest::newRow("composite curve beyond the precision")
        << twoSegments("(0.,0.1)") << 0.0 << QStringLiteral("not closed: its ends lie 100 mm apart");
}

void TestIfcGeomKernel::openOutlinesOfClosedProfiles()
{
    QFETCH(QByteArray, curve);
    QFETCH(double, area);
    QFETCH(QString, message);
    Fixture fixture(curve + "#50=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#49);\n#60=IFCEXTRUDEDAREASOLID(#50,$,#2,3.);\n");
    QVERIFY(fixture.ok());
    Kernel kernel;
    ShapeItems items;
    // The outcome is stored first, because the log has to name the gap in both cases, whether the
    // outline was closed or refused.
    const bool converted = kernel.convertItem(fixture.entity(60), items);
    const QString log = QString::fromStdString(Logger::log());
    QVERIFY2(log.contains(message), qPrintable(log));
    QCOMPARE(converted, area > 0.0);
    if (!converted) {
        QVERIFY(log.contains(QStringLiteral("[Error]")));
        return;
    }
    // The extrusion is 3 high, so 0.27 is expected. The tolerance of 1e-9 also rules out a sliver
    // left over at the closing point.
    QVERIFY2(std::abs(volume(items) - 3.0 * area) < 1e-9, qPrintable(QString::number(volume(items))));
    const Bnd_Box box = boxOf(items);
    QVERIFY(std::abs(box.CornerMax().X() - 0.3) < 1e-6 && std::abs(box.CornerMax().Y() - 0.3) < 1e-6);
}

VELMAR_TEST(TestIfcGeomKernel)

namespace {

using Element = IfcGeom::TriangulationElement<double>;

// The volume the mesh encloses (divergence theorem); positive when every face points outwards.
double meshVolume(const IfcGeom::Triangulation<double>& mesh)
{
    // Adds the signed volumes of the tetrahedra between the origin and each triangle. For a closed
    // mesh the parts outside cancel out, so the position of the origin does not matter.
    double sum = 0.0;
    // Three indices make one triangle. The bound f + 2 keeps the loop from reading past the end
    // and also holds for an empty mesh, which gives 0.
    for (size_t f = 0; f + 2 < mesh.faces.size(); f += 3) {
        const auto v = [&](size_t k) {
            // The coordinates lie in one flat array, so vertex 4 starts at position 12.
            const size_t i = static_cast<size_t>(mesh.faces[f + k]) * 3;
            return gp_Vec(mesh.verts[i], mesh.verts[i + 1], mesh.verts[i + 2]);
        };
        sum += v(0).Dot(v(1).Crossed(v(2))) / 6.0;
    }
    return sum;
}

// In millimetres: a styled wall 5 x 0.2 x 3 m turned by 90 degrees and placed at x = 1 m, a slab
// whose profile is missing, a beam with an axis only and a column cube of 1 m.
const QByteArray threeProducts =
    "#10=IFCCARTESIANPOINT((2500.,100.));\n#11=IFCAXIS2PLACEMENT2D(#10,$);\n"
    "#12=IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,5000.,200.);\n#13=IFCEXTRUDEDAREASOLID(#12,$,#2,3000.);\n"
    "#14=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#13));\n#15=IFCPRODUCTDEFINITIONSHAPE($,$,(#14));\n"
    "#16=IFCCARTESIANPOINT((1000.,0.,0.));\n#17=IFCAXIS2PLACEMENT3D(#16,#2,#3);\n#18=IFCLOCALPLACEMENT(#9,#17);\n"
    "#19=IFCWALL('0wall',$,'Wall',$,$,#18,#15,$,$);\n"
    "#20=IFCCOLOURRGB($,1.,0.,0.);\n#21=IFCSURFACESTYLESHADING(#20,$);\n"
    "#22=IFCSURFACESTYLE('Red',.BOTH.,(#21));\n#23=IFCSTYLEDITEM(#13,(#22),$);\n"
    "#30=IFCEXTRUDEDAREASOLID(#999,$,#2,1.);\n#31=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#30));\n"
    "#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#31));\n#33=IFCSLAB('0slab',$,'Broken',$,$,#9,#32,$,$);\n"
    "#40=IFCCARTESIANPOINT((1000.,0.,0.));\n#41=IFCPOLYLINE((#1,#40));\n"
    "#42=IFCSHAPEREPRESENTATION(#5,'Axis','Curve3D',(#41));\n#43=IFCPRODUCTDEFINITIONSHAPE($,$,(#42));\n"
    "#44=IFCBEAM('0beam',$,'Axis only',$,$,#9,#43,$,$);\n"
    "#50=IFCBLOCK(#4,1000.,1000.,1000.);\n#51=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#50));\n"
    "#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));\n#53=IFCCOLUMN('0col',$,'Column',$,$,#9,#52,$,$);\n";

} // namespace

// Runs whole files through the iterator: initialize() prepares the first element, get() returns
// the current one and next() moves on until nothing is left. Here the meshes, materials and
// matrices are checked and no longer the Open CASCADE shapes.
class TestIfcGeomIterator : public QObject
{
    Q_OBJECT

private slots:
    // As in the kernel tests, the log has to be empty at the start of every row.
    void init() { Logger::clear(); }

    void productsConvertOneByOne();
    void openingsAreCutBeforeMeshing();
    void reinforcingBarsSimplified_data();
    void reinforcingBarsSimplified();
    void precision_data();
    void precision();
    void sampleFiles_data();
    void sampleFiles();
    void specularOfRenderings_data();
    void specularOfRenderings();
};

void TestIfcGeomIterator::productsConvertOneByOne()
{
    Fixture fixture(threeProducts, ".MILLI.");
    QVERIFY(fixture.ok());
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &fixture.file());
    QVERIFY2(iterator.initialize(), Logger::log().c_str());
    // The file has four products, but the beam has an axis and no body, so it is not counted. The
    // broken slab does count, because its representation exists and only its conversion fails.
    QCOMPARE(iterator.total(), size_t(3));

    // The pointer and the mesh taken from it are used only until next() is called; afterwards the
    // current element is fetched again.
    const Element* wall = iterator.get();
    QVERIFY(wall);
    QCOMPARE(wall->id(), 19u);
    QCOMPARE(wall->type(), std::string("IfcWall"));
    QCOMPARE(wall->guid(), std::string("0wall"));
    QCOMPARE(wall->name(), std::string("Wall"));
    QCOMPARE(wall->context(), std::string("Body"));
    // Axis columns, then the translation, in metres.
    const std::array<double, 12> matrix{{0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0}};
    for (size_t i = 0; i < 12; ++i)
        QVERIFY2(std::abs(wall->matrix()[i] - matrix[i]) < 1e-9, qPrintable(QString::number(i)));
    const IfcGeom::Triangulation<double>& mesh = wall->geometry();
    QVERIFY(!mesh.faces.empty());
    QCOMPARE(mesh.faces.size() % 3, size_t(0));
    // There is one material index for each triangle, not for each vertex or each index into the
    // vertices.
    QCOMPARE(mesh.materialIds.size(), mesh.faces.size() / 3);
    // The wall's only style is the first entry in its material list, so all triangles refer to 0.
    QVERIFY(std::all_of(mesh.materialIds.begin(), mesh.materialIds.end(), [](int m) { return m == 0; }));
    QCOMPARE(mesh.materials.size(), size_t(1));
    QCOMPARE(mesh.materials[0].name, std::string("Red"));
    QVERIFY(mesh.materials[0].hasColour && mesh.materials[0].colour[0] == 1.0 && mesh.materials[0].colour[1] == 0.0);
    double low[3] = {1e9, 1e9, 1e9};
    double high[3] = {-1e9, -1e9, -1e9};
    // The remainder picks the axis: positions 0, 3, 6 and so on are x. Starting from far beyond
    // the wall's size makes the first vertex replace every limit.
    for (size_t i = 0; i < mesh.verts.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], mesh.verts[i]);
        high[i % 3] = std::max(high[i % 3], mesh.verts[i]);
    }
    const double expectLow[3] = {0, 0, 0};
    const double expectHigh[3] = {5, 0.2, 3};
    // The vertices are in metres although the file is in millimetres, and in the wall's own
    // coordinates: neither the turn nor the shift of its matrix shows here.
    for (int k = 0; k < 3; ++k)
        QVERIFY2(std::abs(low[k] - expectLow[k]) < 1e-9 && std::abs(high[k] - expectHigh[k]) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2 %3").arg(k).arg(low[k], 0, 'g', 17).arg(high[k], 0, 'g', 17)));
    QVERIFY(std::abs(meshVolume(mesh) - 3.0) < 1e-9);

    // The slab gives no element; the iterator says so and goes on with the column.
    QVERIFY(iterator.next());
    QCOMPARE(iterator.get()->id(), 53u);
    QVERIFY(std::abs(meshVolume(iterator.get()->geometry()) - 1.0) < 1e-9);
    // Without a style the material list stays empty, and every triangle carries -1 so that no
    // index points into it.
    QVERIFY(iterator.get()->geometry().materials.empty());
    QVERIFY(std::all_of(iterator.get()->geometry().materialIds.begin(), iterator.get()->geometry().materialIds.end(),
                        [](int m) { return m == -1; }));
    const QString log = QString::fromStdString(Logger::log());
    // The dot does not match a line break, so the GUID of the slab and the missing instance have
    // to stand in the same message.
    QVERIFY2(log.contains(QRegularExpression(QStringLiteral("\\[Error\\] \\{0slab\\} .*#999"))), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("[Notice] No element created, go to next shape.")));

    // After the last product next() returns false and get() returns null. All three products count
    // as done, including the one that gave no element, so the progress reaches 100.
    QVERIFY(!iterator.next());
    QVERIFY(!iterator.get());
    QCOMPARE(iterator.done(), size_t(3));
    QCOMPARE(iterator.progress(), 100);
}

void TestIfcGeomIterator::openingsAreCutBeforeMeshing()
{
    Fixture fixture(wallWithOpenings);
    QVERIFY(fixture.ok());
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &fixture.file());
    QVERIFY(iterator.initialize());
    const Element* wall = iterator.get();
    QCOMPARE(wall->id(), 19u);
    // The mesh has to enclose 3 - 2 x 0.4 = 2.2. With the openings left uncut it would enclose 3.
    QVERIFY(std::abs(meshVolume(wall->geometry()) - 2.2) < 1e-9);
    // The twelve values are three axis columns and then the translation, so the shift along x is
    // at index 9.
    QCOMPARE(wall->matrix()[9], 100.0);
    QVERIFY(QString::fromStdString(Logger::log()).contains(QStringLiteral("Subtracting openings for product Wall {0wall} ...")));
}

// Both rows run the same file; only the setting changes, and with it whether the bar's round
// section is replaced by a square.
void TestIfcGeomIterator::reinforcingBarsSimplified_data()
{
    QTest::addColumn<int>("settings");
    QTest::addColumn<int>("simplified");
    QTest::newRow("simplified") << int(IteratorSettings::SimplifyReinforcingBar) << 1;
    QTest::newRow("round") << 0 << 0;
}

void TestIfcGeomIterator::reinforcingBarsSimplified()
{
    QFETCH(int, settings);
    QFETCH(int, simplified);
    // A bar and a pipe along the same indexed poly curve, then a bar along a polyline, which the
    // importer meshes itself.
    Fixture fixture("#10=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(0.,0.,5.)));\n#11=IFCINDEXEDPOLYCURVE(#10,$,$);\n"
                    "#12=IFCSWEPTDISKSOLID(#11,0.5,$,$,$);\n#13=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#12));\n"
                    "#14=IFCPRODUCTDEFINITIONSHAPE($,$,(#13));\n"
                    "#15=IFCREINFORCINGBAR('0bar',$,'Bar',$,$,#9,#14,$,$,$,$,$,$,$);\n"
                    "#16=IFCPIPESEGMENT('0pipe',$,'Pipe',$,$,#9,#14,$,$);\n"
                    "#20=IFCCARTESIANPOINT((0.,0.,5.));\n#21=IFCPOLYLINE((#1,#20));\n#22=IFCSWEPTDISKSOLID(#21,0.5,$,$,$);\n"
                    "#23=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#22));\n#24=IFCPRODUCTDEFINITIONSHAPE($,$,(#23));\n"
                    "#25=IFCREINFORCINGBAR('0straight',$,'Straight bar',$,$,#9,#24,$,$,$,$,$,$,$);\n");
    QVERIFY(fixture.ok());
    IfcGeom::Iterator<double> iterator(IteratorSettings(settings), &fixture.file());
    std::vector<unsigned int> ids;
    // The usual way through a file: initialize() stands for the first step, and its false for a
    // file without any element ends the loop before get() is called.
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        ids.push_back(iterator.get()->id());
        // The square has the disk's area.
        QVERIFY(std::abs(meshVolume(iterator.get()->geometry()) - M_PI * 0.25 * 5.0) < 1e-2);
    }
    // The straight bar #25 is missing from the list, because its polyline makes it a case for the
    // importer, which the last check confirms from the log.
    QCOMPARE(ids, (std::vector<unsigned int>{15u, 16u}));
    const QString log = QString::fromStdString(Logger::log());
    // The setting concerns reinforcing bars only: the pipe has the same shape and must never be
    // simplified, whichever row runs.
    QCOMPARE(log.count(QStringLiteral("[Notice] {0bar} IfcSweptDiskSolid simplified.")), simplified);
    QVERIFY(!log.contains(QStringLiteral("{0pipe} IfcSweptDiskSolid simplified.")));
    QVERIFY(log.contains(QStringLiteral("[Notice] {0straight} Shape Representation can be tesselated directly!")));
}

// The precision in the file is in its length unit, while the expected value is in metres.
void TestIfcGeomIterator::precision_data()
{
    QTest::addColumn<QByteArray>("precision");
    QTest::addColumn<double>("expected"); // metres
    QTest::addColumn<bool>("warned");
    // 1.E-03 mm is 1e-6 m, above the lower limit and therefore taken over as it is.
    QTest::newRow("a micrometre") << QByteArray("1.E-03") << 1e-6 << false;
    // 1.E-12 mm would be 1e-15 m. The kernel stops at 1e-7 m and warns that it does not go lower.
    QTest::newRow("below the smallest") << QByteArray("1.E-12") << 1e-7 << true;
    // Without a value in the file the kernel uses 1e-5 m, and the length unit has no influence on
    // it.
    QTest::newRow("none given") << QByteArray("$") << 1e-5 << false;
}

void TestIfcGeomIterator::precision()
{
    QFETCH(QByteArray, precision);
    QFETCH(double, expected);
    QFETCH(bool, warned);
    Fixture fixture(threeProducts, ".MILLI.", precision);
    QVERIFY(fixture.ok());
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &fixture.file());
    // Called because it hands the file's precision to the kernel. Whether there is an element to
    // return does not matter for this test.
    iterator.initialize();
    // The tolerance is relative, since an absolute one of usual size would accept any of these
    // tiny values.
    QVERIFY(std::abs(iterator.kernel().getValue(Kernel::Precision) - expected) < expected * 1e-9);
    QCOMPARE(QString::fromStdString(Logger::log()).contains(
                 QStringLiteral("[Warning] Precision lower than 0.0000001 meter not enforced")),
             warned);
}

void TestIfcGeomIterator::sampleFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("products");
    QTest::addColumn<int>("elements");
    // The shapes of the IFC2X3 file belong to its two IfcElectricDistributionPoint, a type that
    // IFC4X1 lacks and that the file reads as IfcFlowController; their mapped faceted breps are
    // left to the importer's own tessellation. The IFC4 file holds no shape.
    QTest::newRow("IFC2X3") << QStringLiteral("Sample_entities.ifc") << 2 << 0;
    QTest::newRow("IFC4") << QStringLiteral("small_ifc4.ifc") << 0 << 0;
}

void TestIfcGeomIterator::sampleFiles()
{
    QFETCH(QString, name);
    QFETCH(int, products);
    QFETCH(int, elements);
    IfcFile file;
    QVERIFY(file.init(QFile::encodeName(testSupport::dataPath(QStringLiteral("formats/ifc/") + name)).toStdString()));
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &file);
    int converted = 0;
    // For both files the loop body is expected never to run. Its checks guard against an element
    // without any triangles should one appear.
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        QVERIFY(iterator.get());
        QVERIFY(!iterator.get()->geometry().faces.empty());
        ++converted;
    }
    QCOMPARE(int(iterator.total()), products);
    QCOMPARE(converted, elements);
    // Products that give no element still have to be counted as done, so the iterator must have
    // walked to the end of its list.
    QCOMPARE(iterator.done(), iterator.total());
}

VELMAR_TEST(TestIfcGeomIterator)

// A cube styled by a rendering: its specular colour (an RGB colour or a factor of the surface
// colour) and its highlight (an exponent, or a roughness whose reciprocal is the exponent) reach
// the style and the display material, whose shininess from 0 to 1 stands for exponents to 128.
void TestIfcGeomIterator::specularOfRenderings_data()
{
    QTest::addColumn<QByteArray>("specular");
    QTest::addColumn<QByteArray>("highlight");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<float>("shininess");
    // An exponent of 64 out of 128 gives 0.5. The colour refers to #61, the blue that the test
    // defines, while the surface itself is red.
    QTest::newRow("colour and exponent")
        << QByteArray("#61") << QByteArray("IFCSPECULAREXPONENT(64.)") << QColor(0, 0, 255) << 0.5f;
    // Half of the red surface colour is (0.5, 0, 0). The roughness 0.125 stands for the exponent 1
    // / 0.125 = 8, and 8 / 128 = 0.0625.
    QTest::newRow("factor and roughness") << QByteArray("IFCNORMALISEDRATIOMEASURE(0.5)")
                                          << QByteArray("IFCSPECULARROUGHNESS(0.125)")
                                          << QColor::fromRgbF(0.5, 0, 0) << 8.0f / 128;
    // The exponent 500 is beyond the scale and is held at 1. No specular colour is given, and
    // white is expected in its place.
    QTest::newRow("exponent beyond the sharpest")
        << QByteArray("$") << QByteArray("IFCSPECULAREXPONENT(500.)") << QColor(255, 255, 255) << 1.0f;
    // With neither value in the file, the material has to show the defaults: white and a shininess
    // of 0.5.
    QTest::newRow("none") << QByteArray("$") << QByteArray("$") << QColor(255, 255, 255) << 0.5f;
}

void TestIfcGeomIterator::specularOfRenderings()
{
    QFETCH(QByteArray, specular);
    QFETCH(QByteArray, highlight);
    QFETCH(QColor, colour);
    QFETCH(float, shininess);
    // Done at the start as well as at the end, because a check that fails in between leaves the
    // function before the last line is reached.
    testSupport::resetSingletons();
    Fixture fixture("#50=IFCBLOCK(#4,1.,1.,1.);\n#51=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(#50));\n"
                    "#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));\n#53=IFCCOLUMN('0col',$,'Column',$,$,#9,#52,$,$);\n"
                    "#60=IFCCOLOURRGB($,1.,0.,0.);\n#61=IFCCOLOURRGB($,0.,0.,1.);\n"
                    "#62=IFCSURFACESTYLERENDERING(#60,$,$,$,$,$,"
                    + specular + "," + highlight + ",.PHONG.);\n#63=IFCSURFACESTYLE('Shiny',.BOTH.,(#62));\n"
                                                   "#64=IFCSTYLEDITEM(#50,(#63),$);\n");
    QVERIFY(fixture.ok());
    IfcGeom::Iterator<double> iterator(IteratorSettings(), &fixture.file());
    QVERIFY2(iterator.initialize(), Logger::log().c_str());
    const Element* column = iterator.get();
    QVERIFY(column);
    // The factory below reads the first material, so the list has to be checked before it is
    // indexed.
    QCOMPARE(column->geometry().materials.size(), size_t(1));
    datamodelIFC::Factory factory;
    const domainGeometry3D::Material* material = factory.getStyleMaterial(column->geometry().materials[0]);
    QVERIFY(material);
    const basic::Color4& got = material->getSpecular();
    // Comparing the names rounds each channel to 8 bits, so a 0.5 that was stored as a float on
    // one side and as a double on the other still matches.
    QCOMPARE(QColor::fromRgbF(got.r, got.g, got.b).name(), colour.name());
    QCOMPARE(got.a, 1.0f);
    QCOMPARE(material->getShininess(), shininess);
    // The surface colour has to arrive as the diffuse colour and must not be replaced by the
    // specular one.
    QCOMPARE(material->getDiffuse().r, 1.0f);
    // The test frees the factory's model itself. This comes after the last use of the material and
    // before the singletons are reset.
    delete factory.model;
    testSupport::resetSingletons();
}

#include "tst_ifcgeom.moc"
