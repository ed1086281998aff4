/*
 * Writes IFC models as STEP text: a generated building of storeys, copies of a house full of cuts,
 * walls with windows of shared types, and an existing file tiled over a grid. Writer collects the
 * instances of the first three: add() appends one and answers its reference, which the caller
 * splices into the next, so models grow from points up to relations. These models refer to the
 * fixed instances of the header, numbered below #100. Tiling works on text instead, shifting the
 * numbers of a sample's instances for each copy. The public functions answer false when a file
 * cannot be opened or a write falls short, and a failure midway leaves a partial file.
 */
#include "benchfiles.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace benchFiles {

namespace {

// The generated building: storeys of bays, each bay a wall with two openings that a door and a
// window fill, a column and a slab, as a planning program exports them. Walls, openings,
// columns and slabs are extrusions (the kernel's work), doors faceted breps and windows
// triangulated face sets (the importer's own tessellation). Every element has its own property
// set of 5 to 10 values, every other one a second set of 5, and an element quantity of three.

const int productsPerBay = 7;
// The seven products are wall, two openings, door, window, column and slab. The division drops the
// remainder, so one bay is added to reach the total: 50000 / 7 = 7142, plus 1 gives 7143 bays and
// 50001 products.
const int bayCount = 50000 / productsPerBay + 1;
const int storeyCount = 10;

// A GlobalId of 22 characters of the IFC alphabet, unique per number.
QByteArray globalId(long number)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    QByteArray id(22, '0');
    // Fills base 64 digits from the right and leaves the rest at '0': 65 gives a remainder of 1
    // and then 1 again, so the id ends in "11".
    for (int at = 21; at >= 0 && number > 0; --at, number /= 64)
        id[at] = alphabet[number % 64];
    return id;
}

// Holds the text not yet written and the two counters. A caller that writes the text in portions
// clears only the text and keeps the counters, so numbers and GlobalIds stay unique over the whole
// file and later portions can refer to earlier ones.
class Writer
{
public:
    QByteArray text;
    // Must stay above the highest number in the header, #32, or two instances would share a
    // number.
    long next = 100;
    long guids = 1;

    static QByteArray ref(long id) { return "#" + QByteArray::number(qlonglong(id)); }
    // The fixed format keeps a decimal point in whole values, which STEP requires of a real.
    // Anything finer than 0.001 is rounded away.
    static QByteArray num(double value) { return QByteArray::number(value, 'f', 3); }

    // Writes one instance and answers its reference.
    QByteArray add(const QByteArray& body)
    {
        // The body is complete before the number is taken, so nested add() calls get lower numbers
        // and stand earlier in the text. Where several calls are arguments of one function, C++
        // leaves their order open; the numbering may then differ between compilers, but the
        // references still agree.
        const QByteArray id = ref(next++);
        text += id + "=" + body + ";\n";
        return id;
    }
    QByteArray guid() { return "'" + globalId(guids++) + "'"; }

    // Axis and reference direction are left out ($), so the axes stay parallel to those of
    // relativeTo and only the origin moves.
    QByteArray placement(const QByteArray& relativeTo, double x, double y, double z)
    {
        const QByteArray point = add("IFCCARTESIANPOINT((" + num(x) + "," + num(y) + "," + num(z) + "))");
        const QByteArray axes = add("IFCAXIS2PLACEMENT3D(" + point + ",$,$)");
        return add("IFCLOCALPLACEMENT(" + relativeTo + "," + axes + ")");
    }
    // Refers to the representation context #5 of the header. The kind must name the sort of item
    // passed, such as 'SweptSolid' for an extrusion.
    QByteArray shape(const QByteArray& kind, const QByteArray& item)
    {
        const QByteArray representation = add("IFCSHAPEREPRESENTATION(#5,'Body','" + kind + "',(" + item + "))");
        return add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + representation + "))");
    }
    QByteArray extrusion(const QByteArray& profile, double depth)
    {
        // #2 is the header's direction (0, 0, 1), so profiles are extruded upwards from the plane
        // z = 0 of the product's placement.
        return shape("SweptSolid", add("IFCEXTRUDEDAREASOLID(" + profile + ",$,#2," + num(depth) + ")"));
    }

    // A box of the given size as a faceted brep: eight points, six quadrilateral faces.
    QByteArray brepBox(double dx, double dy, double dz)
    {
        std::array<QByteArray, 8> points;
        // The bits of c choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 = 4 + 1 is
        // therefore (dx, 0, dz).
        for (int c = 0; c < 8; ++c) {
            points[c] = add("IFCCARTESIANPOINT((" + num(c & 1 ? dx : 0.0) + "," + num(c & 2 ? dy : 0.0) + ","
                + num(c & 4 ? dz : 0.0) + "))");
        }
        // Each face runs counterclockwise seen from outside, so the normals point outwards. The
        // bottom {0, 2, 3, 1} goes along y first and then along x, which turns its normal down.
        static const int quads[6][4] = {
            {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        QByteArray faces;
        for (const auto& quad : quads) {
            const QByteArray loop = add("IFCPOLYLOOP((" + points[quad[0]] + "," + points[quad[1]] + ","
                + points[quad[2]] + "," + points[quad[3]] + "))");
            const QByteArray bound = add("IFCFACEOUTERBOUND(" + loop + ",.T.)");
            faces += (faces.isEmpty() ? "" : ",") + add("IFCFACE((" + bound + "))");
        }
        const QByteArray shell = add("IFCCLOSEDSHELL((" + faces + "))");
        return shape("Brep", add("IFCFACETEDBREP(" + shell + ")"));
    }

    // A box of the given size as a closed triangulated face set of twelve triangles.
    QByteArray meshBox(double dx, double dy, double dz)
    {
        // The corners come in the same bit order as in brepBox(), but as one list inside a single
        // instance. The order matters because the triangles address them by position.
        QByteArray points;
        for (int c = 0; c < 8; ++c) {
            points += QByteArray(c ? "," : "") + "(" + num(c & 1 ? dx : 0.0) + "," + num(c & 2 ? dy : 0.0) + ","
                + num(c & 4 ? dz : 0.0) + ")";
        }
        const QByteArray list = add("IFCCARTESIANPOINTLIST3D((" + points + "))");
        // The indices count from 1, so index n is corner n - 1. Each pair of triangles halves one
        // quad of brepBox(): (1,3,4) and (1,4,2) are corners 0, 2, 3 and 0, 3, 1 of the bottom,
        // with the same outward turn. The .T. declares the set closed.
        return shape("Tessellation",
            add("IFCTRIANGULATEDFACESET(" + list
                + ",$,.T.,((1,3,4),(1,4,2),(5,6,8),(5,8,7),(1,2,6),(1,6,5),(3,7,8),(3,8,4),(1,5,7),(1,7,3),"
                  "(2,4,8),(2,8,6)),$)"));
    }

    // Writes the attributes that the element types have in common; tail holds those after the tag,
    // which differ by type, such as height, width and kinds for a door. The name goes into quoted
    // strings as it is, so it must not contain an apostrophe.
    QByteArray product(const QByteArray& type, const QByteArray& name, const QByteArray& placement,
        const QByteArray& shape, const QByteArray& tail)
    {
        return add(type + "(" + guid() + ",$,'" + name + "','" + name + " of the generated building',$," + placement
            + "," + shape + ",'" + name + "'," + tail + ")");
    }

    // The element's property sets and quantities, each through its own relation.
    void properties(const QByteArray& element, const QByteArray& kind, long index)
    {
        // The index decides everything here, so repeated runs give the same data; it must not be
        // negative, as the remainders would be too. Index 7 gives 5 + 7 % 6 = 6 values, no second
        // set because it is odd, and the quantities 3, 2 and 1.5, which are not measured from the
        // geometry.
        const int valueCount = 5 + int(index % 6);
        QByteArray values;
        for (int v = 0; v < valueCount; ++v) {
            QByteArray value;
            // From the sixth value on the kinds repeat with the same content, and only the name
            // 'Value5' and onwards tells them apart.
            switch (v % 5) {
            case 0: value = "IFCLABEL('" + kind + " type " + QByteArray::number(int(index % 17)) + "')"; break;
            case 1: value = QByteArray("IFCBOOLEAN(") + (index % 2 ? ".T." : ".F.") + ")"; break;
            case 2: value = "IFCTHERMALTRANSMITTANCEMEASURE(" + num(0.2 + (index % 9) * 0.05) + ")"; break;
            case 3: value = "IFCIDENTIFIER('F" + QByteArray::number(int(index % 90)) + "')"; break;
            default: value = "IFCREAL(" + num(index * 0.5) + ")"; break;
            }
            values += (values.isEmpty() ? "" : ",")
                + add("IFCPROPERTYSINGLEVALUE('Value" + QByteArray::number(v) + "',$," + value + ",$)");
        }
        define(element, add("IFCPROPERTYSET(" + guid() + ",$,'Pset_" + kind + "Common',$,(" + values + "))"));
        if (index % 2 == 0) {
            QByteArray extra;
            for (int v = 0; v < 5; ++v) {
                extra += (extra.isEmpty() ? "" : ",")
                    + add("IFCPROPERTYSINGLEVALUE('Data" + QByteArray::number(v) + "',$,IFCTEXT('entry "
                        + QByteArray::number(qlonglong(index)) + "'),$)");
            }
            define(element, add("IFCPROPERTYSET(" + guid() + ",$,'Planning data',$,(" + extra + "))"));
        }
        const QByteArray length = add("IFCQUANTITYLENGTH('Length',$,$," + num(1.0 + index % 5) + ",$)");
        const QByteArray area = add("IFCQUANTITYAREA('Area',$,$," + num(2.0 + index % 7) + ",$)");
        const QByteArray volume = add("IFCQUANTITYVOLUME('Volume',$,$," + num(0.5 + index % 3) + ",$)");
        define(element, add("IFCELEMENTQUANTITY(" + guid() + ",$,'Qto_" + kind + "BaseQuantities',$,$,(" + length
                            + "," + area + "," + volume + "))"));
    }
    // Serves property sets and quantities alike. A relation could list many elements, but here it
    // holds one, so the number of relations grows with the number of sets.
    void define(const QByteArray& element, const QByteArray& definition)
    {
        add("IFCRELDEFINESBYPROPERTIES(" + guid() + ",$,$,$,(" + element + ")," + definition + ")");
    }
};

// Ends inside the open data section, so each function that writes it must close the section
// itself. The profiles are centred at half their size, which puts their lower left corner at the
// origin: #22 is 4 by 0.2 around (2, 0.1) and covers x 0 to 4 and y 0 to 0.2. The column's circle
// alone is centred on its placement.
const QByteArray header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
                          "FILE_NAME('building.ifc','2026-01-01T00:00:00',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                          "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n"
                          "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                          "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                          "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
                          "#8=IFCPROJECT('0project0000000000000a',$,'Building',$,$,$,$,(#5),#7);\n"
                          "#9=IFCLOCALPLACEMENT($,#4);\n"
                          "#10=IFCSITE('0site000000000000000a',$,'Site',$,$,#9,$,$,.ELEMENT.,$,$,$,$,$);\n"
                          "#11=IFCLOCALPLACEMENT(#9,#4);\n"
                          "#12=IFCBUILDING('0building00000000000a',$,'Building',$,$,#11,$,$,.ELEMENT.,$,$,$);\n"
                          "#13=IFCRELAGGREGATES('0aggregate0000000000a',$,$,$,#8,(#10));\n"
                          "#14=IFCRELAGGREGATES('0aggregate0000000000b',$,$,$,#10,(#12));\n"
                          "#20=IFCCARTESIANPOINT((2.,0.1));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                          "#22=IFCRECTANGLEPROFILEDEF(.AREA.,'Wall',#21,4.,0.2);\n"
                          "#23=IFCCARTESIANPOINT((2.,2.5));\n#24=IFCAXIS2PLACEMENT2D(#23,$);\n"
                          "#25=IFCRECTANGLEPROFILEDEF(.AREA.,'Slab',#24,4.,5.);\n"
                          "#26=IFCCIRCLEPROFILEDEF(.AREA.,'Column',$,0.15);\n"
                          "#27=IFCCARTESIANPOINT((0.5,0.2));\n#28=IFCAXIS2PLACEMENT2D(#27,$);\n"
                          "#29=IFCRECTANGLEPROFILEDEF(.AREA.,'Door opening',#28,1.,0.4);\n"
                          "#30=IFCCARTESIANPOINT((0.6,0.2));\n#31=IFCAXIS2PLACEMENT2D(#30,$);\n"
                          "#32=IFCRECTANGLEPROFILEDEF(.AREA.,'Window opening',#31,1.2,0.4);\n";

// Writes one bay and appends the references of its five contained elements to the list. All
// placements in it are relative to the bay's own, so moving that one moves the whole bay.
void writeBay(Writer& w, const QByteArray& storeyPlacement, long index, QByteArray& contained)
{
    // The divisor is the number of bays per storey, rounded up: 7152 / 10 = 715. It must match
    // baysPerStorey in writeGeneratedBuilding(), or the grid would not start afresh on each
    // storey.
    const long inStorey = index % ((bayCount + storeyCount - 1) / storeyCount);
    // Thirty bays to a row, 6 m apart, with rows 7 m apart. Index 745 is bay 30 of the second
    // storey and stands at (0, 7).
    const QByteArray at = w.placement(storeyPlacement, (inStorey % 30) * 6.0, (inStorey / 30) * 7.0, 0.0);
    const QByteArray number = QByteArray::number(qlonglong(index));

    const QByteArray wall = w.product("IFCWALL", "Wall " + number, at, w.extrusion("#22", 3.0), ".STANDARD.");
    const char* const openingProfiles[2] = {"#29", "#32"};
    // The openings start 0.1 before the wall and are 0.4 deep, so they reach from -0.1 to 0.3
    // through a wall of 0 to 0.2. The overlap on both sides keeps the faces of the cut from
    // coinciding with those of the wall.
    const double openingAt[2][3] = {{0.5, -0.1, 0.0}, {2.5, -0.1, 1.0}};
    const double openingDepth[2] = {2.1, 1.2};
    QByteArray openings[2];
    for (int k = 0; k < 2; ++k) {
        const QByteArray placement = w.placement(at, openingAt[k][0], openingAt[k][1], openingAt[k][2]);
        openings[k] = w.product("IFCOPENINGELEMENT", "Opening " + number + "." + QByteArray::number(k), placement,
            w.extrusion(openingProfiles[k], openingDepth[k]), ".OPENING.");
        w.add("IFCRELVOIDSELEMENT(" + w.guid() + ",$,$,$," + wall + "," + openings[k] + ")");
    }
    // The door is 0.05 thick and starts at 0.075, which centres it in the wall of 0.2. Its x and z
    // are those of openings[0], since it is placed from the bay and not from the opening.
    const QByteArray door = w.product("IFCDOOR", "Door " + number, w.placement(at, 0.5, 0.075, 0.0),
        w.brepBox(1.0, 0.05, 2.1), "2.1,1.,.DOOR.,.SINGLE_SWING_LEFT.,$");
    w.add("IFCRELFILLSELEMENT(" + w.guid() + ",$,$,$," + openings[0] + "," + door + ")");
    const QByteArray window = w.product("IFCWINDOW", "Window " + number, w.placement(at, 2.5, 0.075, 1.0),
        w.meshBox(1.2, 0.05, 1.2), "1.2,1.2,.WINDOW.,.SINGLE_PANEL.,$");
    w.add("IFCRELFILLSELEMENT(" + w.guid() + ",$,$,$," + openings[1] + "," + window + ")");
    const QByteArray column = w.product("IFCCOLUMN", "Column " + number, w.placement(at, 5.0, 0.0, 0.0),
        w.extrusion("#26", 3.0), ".COLUMN.");
    // Lowered by its own thickness, so its top lies level with the storey's floor.
    const QByteArray slab = w.product("IFCSLAB", "Slab " + number, w.placement(at, 0.0, 0.2, -0.2),
        w.extrusion("#25", 0.2), ".FLOOR.");

    // The shifted indices give the elements of one bay different sets: in bay 0 they have 5, 6, 7,
    // 8 and 9 values, and wall, window and slab get the second set.
    w.properties(wall, "Wall", index);
    w.properties(door, "Door", index + 1);
    w.properties(window, "Window", index + 2);
    w.properties(column, "Column", index + 3);
    w.properties(slab, "Slab", index + 4);
    // The openings are left out; they belong to the model through the relation that cuts them from
    // the wall.
    for (const QByteArray& element : {wall, door, window, column, slab})
        contained += (contained.isEmpty() ? "" : ",") + element;
}

} // namespace

// Writes the text storey by storey, so that memory holds one storey at a time. The references of
// the storeys are kept until the end, where a single relation hangs them all on the building #12.
bool writeGeneratedBuilding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = file.write(header) == header.size();
    Writer w;
    QByteArray storeys;
    const int baysPerStorey = (bayCount + storeyCount - 1) / storeyCount;
    for (int s = 0; s < storeyCount && written; ++s) {
        // The height of 3.2 is a wall of 3.0 plus a slab of 0.2: the slabs of a storey begin where
        // the walls below end.
        const QByteArray placement = w.placement("#11", 0.0, 0.0, 3.2 * s);
        const QByteArray storey = w.add("IFCBUILDINGSTOREY(" + w.guid() + ",$,'Level " + QByteArray::number(s)
            + "',$,$," + placement + ",$,$,.ELEMENT.," + Writer::num(3.2 * s) + ")");
        storeys += (storeys.isEmpty() ? "" : ",") + storey;
        QByteArray contained;
        // The upper limit is cut to bayCount because the rounded share overshoots: the last storey
        // runs from 6435 to 7142 and has 708 bays instead of 715.
        for (int b = s * baysPerStorey; b < qMin(bayCount, (s + 1) * baysPerStorey); ++b)
            writeBay(w, placement, b, contained);
        w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.guid() + ",$,$,$,(" + contained + ")," + storey + ")");
        written = file.write(w.text) == w.text.size();
        w.text.clear();
    }
    w.add("IFCRELAGGREGATES(" + w.guid() + ",$,$,$,#12,(" + storeys + "))");
    w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
    // QFile buffers what it is given, so an error such as a full disk may show up only in flush();
    // without it the function could report success too early.
    return written && file.write(w.text) == w.text.size() && file.flush();
}

namespace {

// The houses: walls round a floor of 10 x 8 m, mitred at the corners (outlines of four corners
// that are not rectangles), with a door and windows; an inner wall clipped under the roof with
// a window across the roof's plane; a floor slab of an L with a shaft; and a wall turned by 23
// degrees with a window. Every cut is an opening of a box, as planning programs export them.
QByteArray turnedPlacement(Writer& w, const QByteArray& relativeTo, double x, double y, double z, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const QByteArray point = w.add("IFCCARTESIANPOINT((" + Writer::num(x) + "," + Writer::num(y) + "," + Writer::num(z) + "))");
    // The direction is the local x axis seen from relativeTo. With #2 as the z axis, the element
    // turns counterclockwise in plan.
    const QByteArray ref = w.add("IFCDIRECTION((" + QByteArray::number(std::cos(a), 'g', 15) + ","
        + QByteArray::number(std::sin(a), 'g', 15) + ",0.))");
    return w.add("IFCLOCALPLACEMENT(" + relativeTo + "," + w.add("IFCAXIS2PLACEMENT3D(" + point + ",#2," + ref + ")") + ")");
}

QByteArray polygonProfile(Writer& w, const std::vector<std::array<double, 2>>& corners)
{
    QByteArray points;
    // Runs one step past the last corner, and the remainder brings it back to the first, because
    // the polyline of a closed profile must end where it began. Four corners give five points. The
    // list must not be empty, as the remainder would then divide by zero.
    for (size_t i = 0; i <= corners.size(); ++i) {
        const std::array<double, 2>& c = corners[i % corners.size()];
        points += (points.isEmpty() ? "" : ",")
            + w.add("IFCCARTESIANPOINT((" + Writer::num(c[0]) + "," + Writer::num(c[1]) + "))");
    }
    return w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + w.add("IFCPOLYLINE((" + points + "))") + ")");
}

// Places the centre at half the size, so the rectangle starts at the origin and callers can
// position it by its corner.
QByteArray rectangleProfile(Writer& w, double dx, double dy)
{
    const QByteArray centre = w.add("IFCAXIS2PLACEMENT2D("
        + w.add("IFCCARTESIANPOINT((" + Writer::num(dx / 2) + "," + Writer::num(dy / 2) + "))") + ",$)");
    return w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + centre + "," + Writer::num(dx) + "," + Writer::num(dy) + ")");
}

// The corner is measured in the placement passed as at, which should be the element's own. The
// caller chooses a box that sticks out on both sides of the element. Nothing fills these openings.
void boxOpening(Writer& w, const QByteArray& element, const QByteArray& at, const std::array<double, 3>& corner,
    const std::array<double, 3>& size)
{
    const QByteArray opening = w.product("IFCOPENINGELEMENT", "Opening",
        w.placement(at, corner[0], corner[1], corner[2]), w.extrusion(rectangleProfile(w, size[0], size[1]), size[2]),
        ".OPENING.");
    w.add("IFCRELVOIDSELEMENT(" + w.guid() + ",$,$,$," + element + "," + opening + ")");
}

// Writes one house with its corner at (x0, y0) and adds its six walls and its slab to the list of
// contained elements.
void writeHouse(Writer& w, double x0, double y0, QByteArray& contained)
{
    const auto keep = [&](const QByteArray& element) {
        contained += (contained.isEmpty() ? "" : ",") + element;
        return element;
    };
    struct Side
    {
        double x, y, degrees, length;
    };
    // The sides go round counterclockwise, each starting where the last one ended, so the local y
    // of each wall points into the house.
    const Side sides[4] = {{0, 0, 0, 10}, {10, 0, 90, 8}, {10, 8, 180, 10}, {0, 8, 270, 8}};
    for (int k = 0; k < 4; ++k) {
        const Side& side = sides[k];
        const QByteArray at = turnedPlacement(w, "#11", x0 + side.x, y0 + side.y, 0.0, side.degrees);
        // Each end is cut back by 0.25 over a thickness of 0.25, a mitre of 45 degrees, so
        // neighbouring walls meet along a plane without overlapping.
        const QByteArray outline = polygonProfile(
            w, {{0, 0}, {side.length, 0}, {side.length - 0.25, 0.25}, {0.25, 0.25}});
        const QByteArray wall = keep(w.product("IFCWALL", "Wall", at, w.extrusion(outline, 3.0), ".STANDARD."));
        if (k == 0)
            boxOpening(w, wall, at, {1.0, -0.1, 0.0}, {1.0, 0.45, 2.1});
        // The openings start at 2.5, 5.1 and 7.7 and are 1.2 wide. The third would end at 8.9,
        // which fits the sides of 10 m but not those of 8 m, so the odd sides get two.
        for (int i = 0; i < (k % 2 ? 2 : 3); ++i)
            boxOpening(w, wall, at, {2.5 + i * 2.6, -0.1, 0.9}, {1.2, 0.45, 1.3});
    }
    // Starts at the inner face of the first wall; a length of 7.5 takes it to the inner face of
    // the opposite one, at 7.75.
    const QByteArray innerAt = turnedPlacement(w, "#11", x0 + 5.0, y0 + 0.25, 0.0, 90.0);
    // The plane rises with the wall's local x as z = 3 + 0.25 x. The normal points up, and .F.
    // puts the half space on the side it points to, so the difference removes what lies above the
    // plane. The wall is extruded to 4.5, which the plane reaches at x = 6; beyond that its top
    // stays flat.
    const QByteArray plane = w.add("IFCPLANE(" + w.add("IFCAXIS2PLACEMENT3D(" + w.add("IFCCARTESIANPOINT((0.,0.,3.))")
        + "," + w.add("IFCDIRECTION((-0.25,0.,1.))") + ",$)") + ")");
    const QByteArray clipped = w.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,"
        + w.add("IFCEXTRUDEDAREASOLID(" + polygonProfile(w, {{0, 0}, {7.5, 0}, {7.5, 0.15}, {0, 0.15}}) + ",$,#2,4.5)")
        + "," + w.add("IFCHALFSPACESOLID(" + plane + ",.F.)") + ")");
    const QByteArray inner = keep(w.product("IFCWALL", "Inner wall", innerAt, w.shape("Clipping", clipped), ".STANDARD."));
    // Spans x 1 to 2 and z 2 to 3.5, while the plane stands at 3.25 and 3.5 there. The box thus
    // reaches above the clipped wall and cuts its sloping edge.
    boxOpening(w, inner, innerAt, {1.0, -0.1, 2.0}, {1.0, 0.35, 1.5});
    const QByteArray slabAt = w.placement("#11", x0, y0, -0.25);
    const QByteArray slab = keep(w.product("IFCSLAB", "Floor", slabAt,
        w.extrusion(polygonProfile(w, {{0, 0}, {10, 0}, {10, 8}, {6, 8}, {6, 5}, {0, 5}}), 0.25), ".FLOOR."));
    boxOpening(w, slab, slabAt, {2.0, 2.0, -0.1}, {0.8, 0.8, 0.5});
    const QByteArray turnedAt = turnedPlacement(w, "#11", x0 + 2.0, y0 + 5.5, 0.0, 23.0);
    const QByteArray turned = keep(w.product("IFCWALL", "Turned wall", turnedAt,
        w.extrusion(rectangleProfile(w, 3.0, 0.2), 3.0), ".STANDARD."));
    boxOpening(w, turned, turnedAt, {1.0, -0.1, 0.9}, {0.9, 0.4, 1.2});
}

} // namespace

bool writeGeneratedHouses(const QString& path, int copies)
{
    QFile file(path);
    // The count is tested first, because opening for writing would already empty an existing file.
    if (copies < 1 || !file.open(QIODevice::WriteOnly))
        return false;
    bool written = file.write(header) == header.size();
    Writer w;
    const QByteArray storey = w.add("IFCBUILDINGSTOREY(" + w.guid() + ",$,'Ground',$,$,#11,$,$,.ELEMENT.,0.)");
    w.add("IFCRELAGGREGATES(" + w.guid() + ",$,$,$,#12,(" + storey + "))");
    // Each portion of up to 100 houses has a relation of its own, which limits both the buffer and
    // the length of the list: 250 copies give 100, 100 and 50.
    for (int c = 0; c < copies && written; c += 100) {
        QByteArray contained;
        // Twenty houses to a row, 30 m apart both ways: house 45 stands at (150, 60).
        for (int h = c; h < std::min(copies, c + 100); ++h)
            writeHouse(w, (h % 20) * 30.0, (h / 20) * 30.0, contained);
        w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.guid() + ",$,$,$,(" + contained + ")," + storey + ")");
        written = file.write(w.text) == w.text.size();
        w.text.clear();
    }
    w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
    return written && file.write(w.text) == w.text.size() && file.flush();
}

namespace {

// A faceted brep of a box whose front face (y = 0) is split into strips along x: its top,
// bottom and back faces meet the strips' corners nowhere, so that only sewing closes it, as
// authoring programs write the panels of their types.
QByteArray stripPanel(Writer& w, double dx, double dy, double dz, double z0, int strips)
{
    std::vector<QByteArray> front[2]; // the corners along the front's bottom and top
    // One more corner than strips, so strips must be at least 1. A panel 0.8 wide in 3 strips has
    // its corners at 0, 0.267, 0.533 and 0.8.
    for (int i = 0; i <= strips; ++i) {
        for (int level = 0; level < 2; ++level) {
            front[level].push_back(w.add("IFCCARTESIANPOINT((" + Writer::num(dx * i / strips)
                + ",0.," + Writer::num(z0 + level * dz) + "))"));
        }
    }
    std::array<QByteArray, 4> back; // bottom left, bottom right, top right, top left
    const double corners[4][2] = {{0, 0}, {dx, 0}, {dx, dz}, {0, dz}};
    for (int c = 0; c < 4; ++c) {
        back[c] = w.add("IFCCARTESIANPOINT((" + Writer::num(corners[c][0]) + "," + Writer::num(dy)
            + "," + Writer::num(z0 + corners[c][1]) + "))");
    }
    // Taken once both vectors are full, since a later push_back could move the elements and leave
    // the references dangling.
    const QByteArray& bottomLeft = front[0].front();
    const QByteArray& bottomRight = front[0].back();
    const QByteArray& topLeft = front[1].front();
    const QByteArray& topRight = front[1].back();
    std::vector<std::vector<QByteArray>> loops;
    // The strips use every front corner, while the top and bottom faces below use the two
    // outermost alone. Along the front, one long edge therefore faces several short ones. All the
    // loops turn counterclockwise seen from outside.
    for (int i = 0; i < strips; ++i)
        loops.push_back({front[0][i], front[0][i + 1], front[1][i + 1], front[1][i]});
    loops.push_back({back[0], back[3], back[2], back[1]});
    loops.push_back({bottomLeft, back[0], back[1], bottomRight});
    loops.push_back({topLeft, topRight, back[2], back[3]});
    loops.push_back({bottomLeft, topLeft, back[3], back[0]});
    loops.push_back({bottomRight, back[1], back[2], topRight});
    QByteArray faces;
    for (const std::vector<QByteArray>& loop : loops) {
        QByteArray points;
        for (const QByteArray& point : loop)
            points += (points.isEmpty() ? "" : ",") + point;
        const QByteArray bound
            = w.add("IFCFACEOUTERBOUND(" + w.add("IFCPOLYLOOP((" + points + "))") + ",.T.)");
        faces += (faces.isEmpty() ? "" : ",") + w.add("IFCFACE((" + bound + "))");
    }
    return w.add("IFCFACETEDBREP(" + w.add("IFCCLOSEDSHELL((" + faces + "))") + ")");
}

} // namespace

// Writes twelve walls with three windows each, whose 36 windows draw on only three shapes through
// mapped items. The whole text is built in memory and written at the end.
bool writeTypedHouse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Writer w;
    const QByteArray storey
        = w.add("IFCBUILDINGSTOREY(" + w.guid() + ",$,'Ground',$,$,#11,$,$,.ELEMENT.,0.)");
    w.add("IFCRELAGGREGATES(" + w.guid() + ",$,$,$,#12,(" + storey + "))");
    std::array<QByteArray, 3> types;
    std::array<double, 3> widths {};
    // The types are 0.9, 1.2 and 1.5 wide. Frame, panel and sill are stacked to 0.06 + 1.1 + 0.04
    // = 1.2, the height of the openings, and the panels have 3, 4 and 5 strips.
    for (size_t k = 0; k < types.size(); ++k) {
        widths[k] = 0.9 + 0.3 * double(k);
        const QByteArray frame
            = w.add("IFCEXTRUDEDAREASOLID(" + rectangleProfile(w, widths[k], 0.08) + ",$,#2,0.06)");
        const QByteArray panel = stripPanel(w, widths[k] - 0.1, 0.02, 1.1, 0.06, 3 + int(k));
        const QByteArray sill = stripPanel(w, widths[k], 0.1, 0.04, 1.16, 2);
        const QByteArray source = w.add(
            "IFCSHAPEREPRESENTATION(#5,'Body','Brep',(" + frame + "," + panel + "," + sill + "))");
        types[k] = w.add("IFCREPRESENTATIONMAP(#4," + source + ")");
    }
    // Moves to the origin #1 and leaves axes and scale at their defaults, so it changes nothing
    // and all windows can share it. Their own placements put them in position.
    const QByteArray origin = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$)");
    QByteArray contained;
    for (int wall = 0; wall < 12; ++wall) {
        const QByteArray at = w.placement("#11", (wall % 4) * 7.0, (wall / 4) * 7.0, 0.0);
        const QByteArray element = w.product(
            "IFCWALL", "Wall", at, w.extrusion(rectangleProfile(w, 6.5, 0.3), 2.8), ".STANDARD.");
        contained += (contained.isEmpty() ? "" : ",") + element;
        for (int o = 0; o < 3; ++o) {
            // Shifts the types by one from wall to wall: wall 0 has 0, 1, 2 and wall 1 has 1, 2,
            // 0. The widest, at 4.5, ends at 6.0 and still fits the wall of 6.5.
            const size_t k = size_t(wall + o) % types.size();
            const double x = 0.5 + o * 2.0;
            const QByteArray opening
                = w.product("IFCOPENINGELEMENT", "Opening", w.placement(at, x, -0.1, 0.9),
                    w.extrusion(rectangleProfile(w, widths[k], 0.5), 1.2), ".OPENING.");
            w.add("IFCRELVOIDSELEMENT(" + w.guid() + ",$,$,$," + element + "," + opening + ")");
            const QByteArray mapped = w.add("IFCMAPPEDITEM(" + types[k] + "," + origin + ")");
            const QByteArray window = w.product("IFCWINDOW", "Window", w.placement(at, x, 0.1, 0.9),
                w.shape("MappedRepresentation", mapped),
                "1.2," + Writer::num(widths[k]) + ",.WINDOW.,.SINGLE_PANEL.,$");
            w.add("IFCRELFILLSELEMENT(" + w.guid() + ",$,$,$," + opening + "," + window + ")");
            contained += "," + window;
        }
    }
    w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.guid() + ",$,$,$,(" + contained + ")," + storey
        + ")");
    w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
    // The order counts: && evaluates from left to right, so the header lands before the instances
    // and the first failure stops the rest.
    return file.write(header) == header.size() && file.write(w.text) == w.text.size()
        && file.flush();
}

namespace {

// One instance of the data section: its number, its type in capitals and the text after the
// type, the parentheses of its attributes included.
struct Instance
{
    long number = 0;
    QByteArray type;
    QByteArray attributes;
};

// The instances of the data section, split at the semicolons outside strings and comments;
// empty when the text has no data section.
std::vector<Instance> readInstances(const QByteArray& text)
{
    std::vector<Instance> instances;
    int at = text.indexOf("\nDATA;");
    // Searched from the data marker onwards, because the header section ends with an ENDSEC of its
    // own.
    const int end = text.indexOf("\nENDSEC;", at);
    if (at < 0 || end < 0)
        return instances;
    at += 6;
    QByteArray current;
    bool inString = false;
    for (; at < end; ++at) {
        const char c = text[at];
        if (!inString && c == '/' && at + 1 < end && text[at + 1] == '*') {
            const int close = text.indexOf("*/", at + 2);
            // Stops on the closing slash, which the loop's own step then passes. A comment that is
            // not closed swallows the rest of the section.
            at = close < 0 ? end : close + 1;
            continue;
        }
        // An apostrophe inside a string is written twice in STEP, so it toggles the state twice
        // and leaves it as it was.
        if (c == '\'')
            inString = !inString;
        if (c != ';' || inString) {
            current += c;
            continue;
        }
        const QByteArray statement = current.trimmed();
        current.clear();
        const int equals = statement.indexOf('=');
        const int open = statement.indexOf('(');
        // Drops statements that are not of the form #n=TYPE(...). Where there is no parenthesis,
        // open is -1 and so smaller than equals.
        if (!statement.startsWith('#') || equals < 0 || open < equals)
            continue;
        instances.push_back({statement.mid(1, equals - 1).trimmed().toLong(),
            statement.mid(equals + 1, open - equals - 1).trimmed().toUpper(), statement.mid(open)});
    }
    return instances;
}

// The attribute text with every reference #n outside strings renumbered by number(n).
template<typename Renumber>
QByteArray renumbered(const QByteArray& attributes, Renumber number)
{
    QByteArray result;
    result.reserve(attributes.size() + 16);
    bool inString = false;
    for (int at = 0; at < attributes.size(); ++at) {
        const char c = attributes[at];
        if (c == '\'')
            inString = !inString;
        if (c != '#' || inString) {
            result += c;
            continue;
        }
        int digits = at + 1;
        while (digits < attributes.size() && attributes[digits] >= '0' && attributes[digits] <= '9')
            ++digits;
        result += '#' + QByteArray::number(qlonglong(number(attributes.mid(at + 1, digits - at - 1).toLong())));
        // Steps back by one because the loop advances again. With a shift of 100, "(#12,'No. #3')"
        // becomes "(#112,'No. #3')".
        at = digits - 1;
    }
    return result;
}

// The attributes of the instance split at the commas of the outer list (strings and nested
// lists kept whole), without the outer parentheses.
QList<QByteArray> topLevelAttributes(const QByteArray& attributes)
{
    QList<QByteArray> parts;
    int depth = 0;
    bool inString = false;
    // Begins behind the opening parenthesis. "(#1,(2,3),'a,b')" gives #1, (2,3) and 'a,b': only
    // commas at depth 1 split, and the last part ends where the depth returns to 0.
    int begin = 1;
    for (int at = 0; at < attributes.size(); ++at) {
        const char c = attributes[at];
        if (c == '\'')
            inString = !inString;
        if (inString)
            continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                parts << attributes.mid(begin, at - begin).trimmed();
        } else if (c == ',' && depth == 1) {
            parts << attributes.mid(begin, at - begin).trimmed();
            begin = at + 1;
        }
    }
    return parts;
}

// Written once and shared by every copy.
bool isShared(const QByteArray& type)
{
    // A file has one project, and its units and contexts go with it. Sites are not listed, so each
    // copy brings its own, and the copied relation ties it to the same project.
    static const QSet<QByteArray> shared = {"IFCPROJECT", "IFCOWNERHISTORY", "IFCPERSON", "IFCORGANIZATION",
        "IFCPERSONANDORGANIZATION", "IFCAPPLICATION", "IFCUNITASSIGNMENT", "IFCSIUNIT", "IFCCONVERSIONBASEDUNIT",
        "IFCMEASUREWITHUNIT", "IFCDIMENSIONALEXPONENTS", "IFCDERIVEDUNIT", "IFCDERIVEDUNITELEMENT",
        "IFCMONETARYUNIT", "IFCGEOMETRICREPRESENTATIONCONTEXT", "IFCGEOMETRICREPRESENTATIONSUBCONTEXT"};
    return shared.contains(type);
}

bool isGlobalId(const QByteArray& attribute)
{
    // The 22 characters of a GlobalId plus the two quotes.
    return attribute.size() == 24 && attribute.startsWith('\'') && attribute.endsWith('\'');
}

} // namespace

// Copies the sample as text, without interpreting its geometry. The output is opened only after
// the sample has been read and found to have a placed site, so an unsuitable sample leaves an
// existing file at path untouched.
bool writeTiledCopies(const QString& samplePath, int copies, const QString& path, double pitchX,
    double pitchY)
{
    QFile sample(samplePath);
    if (copies < 1 || !sample.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = sample.readAll();
    const std::vector<Instance> instances = readInstances(text);
    long highest = 0;
    long sitePlacement = 0;
    QSet<long> shared;
    for (const Instance& instance : instances) {
        highest = qMax(highest, instance.number);
        if (isShared(instance.type))
            shared.insert(instance.number);
        // The placement is the sixth attribute of a site, and mid(1) drops its '#'. A missing
        // attribute or a $ converts to 0, which counts as no placement. The first site that has
        // one is used.
        if (instance.type == "IFCSITE" && sitePlacement == 0)
            sitePlacement = topLevelAttributes(instance.attributes).value(5).mid(1).toLong();
    }
    if (instances.empty() || sitePlacement == 0)
        return false;
    // The pitches in the sample's length unit.
    const double unit = text.contains("IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)") ? 1000.0 : 1.0;
    // Leaves room for the three instances that move the site. With a highest number of 32 the
    // stride is 36: copy 1 uses 37 to 68 and then 69 to 71, and copy 2 starts at 73.
    const long stride = highest + 4;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Takes over the sample's own header, with the six characters of the marker and the one after
    // it, normally the line break.
    bool written = file.write(text.left(text.indexOf("\nDATA;") + 7)) > 0;
    Writer ids;
    ids.guids = 1L << 40;
    for (int copy = 0; copy < copies && written; ++copy) {
        const long offset = copy * stride;
        // References to shared instances keep their number, and all others move with the copy.
        // Copy 0 has an offset of 0, so the shared instances, written there alone, still point to
        // the right places.
        const auto number = [&](long n) { return shared.contains(n) ? n : n + offset; };
        QByteArray out;
        for (const Instance& instance : instances) {
            if (copy > 0 && shared.contains(instance.number))
                continue;
            QByteArray attributes = renumbered(instance.attributes, number);
            // The new id replaces the first 25 characters, the parenthesis and the quoted id, as
            // repeated GlobalIds would make the copies indistinguishable. Copy 0 keeps the
            // sample's ids.
            if (copy > 0 && isGlobalId(topLevelAttributes(instance.attributes).value(0)))
                attributes = "(" + ids.guid() + attributes.mid(25);
            if (copy > 0 && instance.number == sitePlacement) {
                // The copy's site placed at its grid position, then as the sample places it.
                const QList<QByteArray> parts = topLevelAttributes(attributes);
                // These three numbers lie just above the copy's shifted ones. The grid has ten
                // copies to a row: copy 23 stands at 3 * pitchX and 2 * pitchY.
                const long point = highest + 1 + offset;
                out += "#" + QByteArray::number(qlonglong(point)) + "=IFCCARTESIANPOINT(("
                    + Writer::num((copy % 10) * pitchX * unit) + "," + Writer::num((copy / 10) * pitchY * unit)
                    + ",0.));\n";
                out += "#" + QByteArray::number(qlonglong(point + 1)) + "=IFCAXIS2PLACEMENT3D(#"
                    + QByteArray::number(qlonglong(point)) + ",$,$);\n";
                out += "#" + QByteArray::number(qlonglong(point + 2)) + "=IFCLOCALPLACEMENT(" + parts.value(0) + ",#"
                    + QByteArray::number(qlonglong(point + 1)) + ");\n";
                // Inserts the new placement between the site and its former parent. The site keeps
                // its own axes, already renumbered, and everything placed relative to it moves
                // along.
                attributes = "(#" + QByteArray::number(qlonglong(point + 2)) + "," + parts.value(1) + ")";
            }
            out += "#" + QByteArray::number(qlonglong(instance.number + (shared.contains(instance.number) ? 0 : offset)))
                + "=" + instance.type + attributes + ";\n";
        }
        written = file.write(out) == out.size();
    }
    const QByteArray end = "ENDSEC;\nEND-ISO-10303-21;\n";
    return written && file.write(end) == end.size() && file.flush();
}

} // namespace benchFiles
