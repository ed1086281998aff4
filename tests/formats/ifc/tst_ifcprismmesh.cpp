#include <ifcgeom/iterator.h>
#include <ifcgeom/prismmesh.h>
#include <ifcgeom/settings.h>
#include <ifcgeom/triangulation.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax2.hxx>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using IfcGeom::IteratorSettings;
using Element = IfcGeom::TriangulationElement<double>;

namespace {

// What the comparison of two meshes of one product looks at.
struct Measure
{
    std::array<double, 6> box {}; // xmin, ymin, zmin, xmax, ymax, zmax in the product's coordinates
    double volume = 0.0;
    double area = 0.0;
    bool closed = false; // every edge, its corners joined by place, met once each way
    size_t points = 0;
    size_t places = 0; // points at different places
};

Measure measure(const std::vector<double>& points, const std::vector<int>& triangles)
{
    Measure m;
    m.points = points.size() / 3;
    for (int a = 0; a < 3; ++a) {
        m.box[a] = points.empty() ? 0.0 : points[a];
        m.box[a + 3] = m.box[a];
    }
    for (size_t i = 0; i < points.size(); i += 3) {
        for (int a = 0; a < 3; ++a) {
            m.box[a] = std::min(m.box[a], points[i + a]);
            m.box[a + 3] = std::max(m.box[a + 3], points[i + a]);
        }
    }
    std::map<std::tuple<long long, long long, long long>, int> places;
    std::vector<int> place(points.size() / 3);
    for (size_t i = 0; i < place.size(); ++i) {
        const auto key = std::make_tuple(std::llround(points[i * 3] * 1e7),
            std::llround(points[i * 3 + 1] * 1e7), std::llround(points[i * 3 + 2] * 1e7));
        place[i] = places.emplace(key, int(places.size())).first->second;
    }
    m.places = places.size();
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const double* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &points[size_t(triangles[t + k]) * 3];
        m.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1])
                        - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0])
                        + p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]))
            / 6.0;
        double u[3];
        double v[3];
        for (int a = 0; a < 3; ++a) {
            u[a] = p[1][a] - p[0][a];
            v[a] = p[2][a] - p[0][a];
        }
        m.area += std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2)
                      + std::pow(u[2] * v[0] - u[0] * v[2], 2)
                      + std::pow(u[0] * v[1] - u[1] * v[0], 2))
            / 2.0;
        for (int k = 0; k < 3; ++k) {
            const int a = place[size_t(triangles[t + k])];
            const int b = place[size_t(triangles[t + (k + 1) % 3])];
            if (a != b)
                edges[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
        }
    }
    m.closed = !triangles.empty();
    for (const auto& edge : edges)
        m.closed = m.closed && edge.second == 0;
    return m;
}

// Every product's mesh, by GlobalId, with the kernel's own meshes or with shapes only.
std::map<std::string, Measure> convertAll(const QString& path, bool ownMeshes)
{
    std::map<std::string, Measure> result;
    IfcParse::IfcFile file;
    if (!file.init(QFile::encodeName(path).toStdString()))
        return result;
    IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::NoNormals), &file, 1);
    iterator.kernel().setPrismMeshes(ownMeshes);
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        const Element& e = *iterator.get();
        result[e.guid()] = measure(e.geometry().verts, e.geometry().faces);
    }
    return result;
}

// A file of walls with openings and of extrusions, written instance by instance.
class Fixture
{
public:
    Fixture()
    {
        text_ = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('p.ifc','',(''),("
                "''),'','','');\n"
                "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#4="
                "IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
                "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n";
    }

    QByteArray add(const QByteArray& body)
    {
        const QByteArray id = "#" + QByteArray::number(next_++);
        text_ += id + "=" + body + ";\n";
        return id;
    }
    static QByteArray n(double v) { return QByteArray::number(v, 'g', 12); }

    // A placement at the point, turned by the angle (degrees) about z, relative to another.
    QByteArray placement(
        const QByteArray& relativeTo, double x, double y, double z, double degrees = 0.0)
    {
        const double a = degrees * M_PI / 180.0;
        const QByteArray point = add("IFCCARTESIANPOINT((" + n(x) + "," + n(y) + "," + n(z) + "))");
        const QByteArray ref
            = add("IFCDIRECTION((" + n(std::cos(a)) + "," + n(std::sin(a)) + ",0.))");
        return add("IFCLOCALPLACEMENT(" + relativeTo + ","
            + add("IFCAXIS2PLACEMENT3D(" + point + ",#2," + ref + ")") + ")");
    }
    // A product shape of one extrusion of the profile.
    QByteArray extrusion(
        const QByteArray& profile, double depth, const QByteArray& direction = "#2")
    {
        const QByteArray item
            = add("IFCEXTRUDEDAREASOLID(" + profile + ",$," + direction + "," + n(depth) + ")");
        return add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + add("IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(" + item + "))") + "))");
    }
    // A rectangle of the size whose corner lies at the origin.
    QByteArray rectangle(double dx, double dy)
    {
        const QByteArray centre = add("IFCAXIS2PLACEMENT2D("
            + add("IFCCARTESIANPOINT((" + n(dx / 2) + "," + n(dy / 2) + "))") + ",$)");
        return add("IFCRECTANGLEPROFILEDEF(.AREA.,$," + centre + "," + n(dx) + "," + n(dy) + ")");
    }
    QByteArray polygon(const std::vector<std::pair<double, double>>& corners)
    {
        QByteArray points;
        for (const auto& c : corners)
            points += (points.isEmpty() ? "" : ",")
                + add("IFCCARTESIANPOINT((" + n(c.first) + "," + n(c.second) + "))");
        const QByteArray line = add("IFCPOLYLINE((" + points + "))");
        return add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + line + ")");
    }
    // The half-space on the normal's side of the plane through the point (the plane's normal
    // pointing into the material), bounded by the boundary's prism along z when one is given.
    QByteArray halfSpace(const std::array<double, 3>& at, const std::array<double, 3>& normal,
        const QByteArray& boundary = QByteArray())
    {
        const QByteArray plane = add("IFCPLANE("
            + add("IFCAXIS2PLACEMENT3D("
                + add("IFCCARTESIANPOINT((" + n(at[0]) + "," + n(at[1]) + "," + n(at[2]) + "))")
                + ","
                + add("IFCDIRECTION((" + n(normal[0]) + "," + n(normal[1]) + "," + n(normal[2])
                    + "))")
                + ",$)")
            + ")");
        if (boundary.isEmpty())
            return add("IFCHALFSPACESOLID(" + plane + ",.F.)");
        return add("IFCPOLYGONALBOUNDEDHALFSPACE(" + plane + ",.F.,#4," + boundary + ")");
    }
    // The extrusion of the profile less the half-spaces, one after the other.
    QByteArray clippedItem(
        const QByteArray& profile, double depth, const std::vector<QByteArray>& halfSpaces)
    {
        QByteArray item = add("IFCEXTRUDEDAREASOLID(" + profile + ",$,#2," + n(depth) + ")");
        for (const QByteArray& h : halfSpaces)
            item = add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + item + "," + h + ")");
        return item;
    }
    QByteArray clippedExtrusion(
        const QByteArray& profile, double depth, const std::vector<QByteArray>& halfSpaces)
    {
        return add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + add("IFCSHAPEREPRESENTATION(#5,'Body','Clipping',("
                + clippedItem(profile, depth, halfSpaces) + "))")
            + "))");
    }
    QByteArray polyline(const std::vector<std::pair<double, double>>& corners)
    {
        QByteArray points;
        for (const auto& c : corners)
            points += (points.isEmpty() ? "" : ",")
                + add("IFCCARTESIANPOINT((" + n(c.first) + "," + n(c.second) + "))");
        return add("IFCPOLYLINE((" + points + "))");
    }
    QByteArray polyline3(const std::vector<std::array<double, 3>>& corners)
    {
        QByteArray points;
        for (const auto& c : corners)
            points += (points.isEmpty() ? "" : ",")
                + add("IFCCARTESIANPOINT((" + n(c[0]) + "," + n(c[1]) + "," + n(c[2]) + "))");
        return add("IFCPOLYLINE((" + points + "))");
    }
    // A profile of the polygon less the holes, each polygon a polyline closed by its first point.
    QByteArray polygonWithHoles(const std::vector<std::pair<double, double>>& outline,
        const std::vector<std::vector<std::pair<double, double>>>& holes)
    {
        const auto closedLine = [&](std::vector<std::pair<double, double>> corners) {
            corners.push_back(corners.front());
            return polyline(corners);
        };
        QByteArray inner;
        for (const auto& hole : holes)
            inner += (inner.isEmpty() ? "" : ",") + closedLine(hole);
        return add("IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + closedLine(outline) + ",(" + inner
            + "))");
    }
    // A product shape of the one item.
    QByteArray shape(const QByteArray& item, const QByteArray& kind = "SweptSolid")
    {
        return add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + add("IFCSHAPEREPRESENTATION(#5,'Body','" + kind + "',(" + item + "))") + "))");
    }
    QByteArray product(const QByteArray& type, const QByteArray& guid, const QByteArray& placement,
        const QByteArray& shape)
    {
        return add(
            type + "('" + guid + "',$,'" + guid + "',$,$," + placement + "," + shape + ",$,$)");
    }
    // An opening of the box's size with its corner at the point of the wall's placement, turned
    // by the angle about z.
    void opening(const QByteArray& wall, const QByteArray& wallPlacement, double x, double y,
        double z, double dx, double dy, double dz, double degrees = 0.0)
    {
        const QByteArray guid = "open" + QByteArray::number(next_);
        const QByteArray o = product("IFCOPENINGELEMENT", guid,
            placement(wallPlacement, x, y, z, degrees), extrusion(rectangle(dx, dy), dz));
        add("IFCRELVOIDSELEMENT('" + guid + "v',$,$,$," + wall + "," + o + ")");
    }

    QByteArray text() const { return text_ + "ENDSEC;\nEND-ISO-10303-21;\n"; }

private:
    QByteArray text_;
    int next_ = 100;
};

// Walls of 4 x 0.2 x 3 with openings of every kind the own cut takes, one it leaves to the
// shapes, and extrusions of polygons.
QByteArray wallsAndPrisms()
{
    Fixture f;
    const auto wall = [&](const QByteArray& guid, double x, double degrees) {
        const QByteArray at = f.placement("#9", x, 0.0, 0.0, degrees);
        return std::make_pair(
            f.product("IFCWALL", guid, at, f.extrusion(f.rectangle(4.0, 0.2), 3.0)), at);
    };
    // A door and a window through the wall, as planning programs place them.
    auto w = wall("doorAndWindow", 0.0, 0.0);
    f.opening(w.first, w.second, 0.5, -0.1, 0.0, 1.0, 0.4, 2.1);
    f.opening(w.first, w.second, 2.5, -0.1, 1.0, 1.2, 0.4, 1.2);
    // The wall turned, its opening turned a quarter the other way and given in its turned axes.
    w = wall("quarterTurn", 10.0, 30.0);
    f.opening(w.first, w.second, 1.5, 0.3, 0.5, 0.4, 1.0, 1.0, -90.0);
    // An opening from floor to ceiling that cuts the wall in two, one flush with the top, one
    // over the end, one that misses the wall and one in its inside only.
    w = wall("cutInTwo", 20.0, 0.0);
    f.opening(w.first, w.second, 1.0, -0.1, 0.0, 0.5, 0.4, 3.0);
    f.opening(w.first, w.second, 2.0, -0.1, 2.5, 0.5, 0.4, 0.5);
    f.opening(w.first, w.second, 3.5, -0.1, 1.0, 1.0, 0.4, 1.0);
    f.opening(w.first, w.second, 0.0, 5.0, 0.0, 1.0, 1.0, 1.0);
    f.opening(w.first, w.second, 0.2, 0.05, 1.0, 0.3, 0.1, 0.3);
    // A niche from one side only, and an opening turned by 30 degrees.
    w = wall("nicheAndSlant", 30.0, 0.0);
    f.opening(w.first, w.second, 0.5, 0.1, 1.0, 0.5, 0.2, 0.5);
    f.opening(w.first, w.second, 2.5, -0.3, 1.0, 0.4, 0.8, 0.5, 30.0);
    // Prisms: an L running clockwise, extruded at a slant; a rectangle extruded downwards; a
    // polyline with a corner on a straight side and its closing point repeated.
    const QByteArray slant = f.add("IFCDIRECTION((0.,0.3,1.))");
    f.product("IFCCOLUMN", "slantedL", f.placement("#9", 40.0, 0.0, 0.0),
        f.extrusion(f.polygon({{0, 0}, {0, 2}, {0.5, 2}, {0.5, 0.5}, {1.5, 0.5}, {1.5, 0}, {0, 0}}),
            2.5, slant));
    f.product("IFCSLAB", "downwards", f.placement("#9", 45.0, 0.0, 0.0),
        f.extrusion(f.rectangle(3.0, 2.0), 0.25, f.add("IFCDIRECTION((0.,0.,-1.))")));
    f.product("IFCBEAM", "straightCorner", f.placement("#9", 50.0, 0.0, 0.0, 45.0),
        f.extrusion(f.polygon({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}), 1.0));
    // Walls less half-spaces: a gable of two planes; an L cut at a slant through its inner
    // corner; a plane that cuts nothing, a corner on the plane; half-spaces bounded by polygons
    // that take in the whole cut, that miss the wall, and that take in half of it.
    f.product("IFCWALL", "gable", f.placement("#9", 70.0, 0.0, 0.0),
        f.clippedExtrusion(f.rectangle(4.0, 0.2), 3.0,
            {f.halfSpace({0, 0, 2}, {-1, 0, 1}), f.halfSpace({4, 0, 2}, {1, 0, 1})}));
    f.product("IFCCOLUMN", "clippedL", f.placement("#9", 80.0, 0.0, 0.0),
        f.clippedExtrusion(
            f.polygon({{0, 0}, {0, 2}, {0.5, 2}, {0.5, 0.5}, {1.5, 0.5}, {1.5, 0}, {0, 0}}), 2.5,
            {f.halfSpace({0.5, 0.5, 1.2}, {0.3, 0.2, -1})}));
    f.product("IFCSLAB", "untouched", f.placement("#9", 85.0, 0.0, 0.0),
        f.clippedExtrusion(f.rectangle(3.0, 2.0), 0.25,
            {f.halfSpace({0, 0, 0.25}, {0, 0, 1}), f.halfSpace({3, 2, 0.25}, {1, 1, 1})}));
    const QByteArray around = f.polyline({{-1, -1}, {5, -1}, {5, 1}, {-1, 1}, {-1, -1}});
    const QByteArray away = f.polyline({{10, -1}, {12, -1}, {12, 1}, {10, 1}, {10, -1}});
    const QByteArray half = f.polyline({{-1, -1}, {2, -1}, {2, 1}, {-1, 1}, {-1, -1}});
    f.product("IFCWALL", "boundedAround", f.placement("#9", 90.0, 0.0, 0.0),
        f.clippedExtrusion(f.rectangle(4.0, 0.2), 3.0,
            {f.halfSpace({0, 0, 2}, {0.2, 0, 1}, around),
                f.halfSpace({0, 0, 2.5}, {0, 0, 1}, away)}));
    f.product("IFCWALL", "boundedHalf", f.placement("#9", 100.0, 0.0, 0.0),
        f.clippedExtrusion(
            f.rectangle(4.0, 0.2), 3.0, {f.halfSpace({0, 0, 2}, {0.2, 0, 1}, half)}));
    // A beam less a box turned a quarter about z, and that less a half-space.
    const QByteArray beam = f.add("IFCEXTRUDEDAREASOLID(" + f.rectangle(3.0, 0.3) + ",$,#2,0.4)");
    const QByteArray endCut = f.add("IFCEXTRUDEDAREASOLID(" + f.rectangle(1.0, 0.5) + ","
        + f.add("IFCAXIS2PLACEMENT3D(" + f.add("IFCCARTESIANPOINT((3.2,-0.2,0.2))") + ",#2,"
            + f.add("IFCDIRECTION((0.,1.,0.))") + ")")
        + ",#2,1.)");
    const QByteArray shortened
        = f.add("IFCBOOLEANRESULT(.DIFFERENCE.," + beam + "," + endCut + ")");
    f.product("IFCBEAM", "shortened", f.placement("#9", 120.0, 0.0, 0.0),
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','CSG',(" + shortened + "))") + "))"));
    f.product("IFCBEAM", "shortenedAndClipped", f.placement("#9", 125.0, 0.0, 0.0),
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','Clipping',("
                + f.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + shortened + ","
                    + f.halfSpace({0, 0, 0.3}, {-0.5, 0, 1}) + ")")
                + "))")
            + "))"));
    // The gable as a mapped item turned a quarter about z, with a door and a window across one
    // of its planes.
    const QByteArray gable = f.clippedItem(f.rectangle(4.0, 0.2), 3.0,
        {f.halfSpace({0, 0, 2}, {-1, 0, 1}), f.halfSpace({4, 0, 2}, {1, 0, 1})});
    const QByteArray gableMap = f.add("IFCREPRESENTATIONMAP(#4,"
        + f.add("IFCSHAPEREPRESENTATION(#5,'Body','Clipping',(" + gable + "))") + ")");
    const QByteArray quarter
        = f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D(" + f.add("IFCDIRECTION((0.,1.,0.))") + ","
            + f.add("IFCDIRECTION((-1.,0.,0.))") + ",#1,$,$)");
    const QByteArray mappedAt = f.placement("#9", 110.0, 0.0, 0.0);
    const QByteArray mappedGable = f.product("IFCWALL", "mappedGable", mappedAt,
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',("
                + f.add("IFCMAPPEDITEM(" + gableMap + "," + quarter + ")") + "))")
            + "))"));
    f.opening(mappedGable, mappedAt, -0.3, 1.5, 0.0, 0.4, 1.0, 2.1);
    f.opening(mappedGable, mappedAt, -0.3, 0.2, 1.5, 0.4, 0.4, 1.0);
    // Columns of one circle profile, one of them turned and one a mapped item scaled by two,
    // meshed once for the shared profile.
    const QByteArray circle = f.add("IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.15)");
    const QByteArray column = f.extrusion(circle, 3.0);
    f.product("IFCCOLUMN", "columnA", f.placement("#9", 60.0, 0.0, 0.0), column);
    f.product(
        "IFCCOLUMN", "columnB", f.placement("#9", 62.0, 1.0, 0.0, 33.0), f.extrusion(circle, 3.0));
    const QByteArray item = f.add("IFCEXTRUDEDAREASOLID(" + circle + ",$,#2,3.)");
    const QByteArray source
        = f.add("IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(" + item + "))");
    const QByteArray map = f.add("IFCREPRESENTATIONMAP(#4," + source + ")");
    const QByteArray scaled = f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,2.,$)");
    const QByteArray mapped = f.add("IFCMAPPEDITEM(" + map + "," + scaled + ")");
    f.product("IFCCOLUMN", "columnScaled", f.placement("#9", 64.0, 0.0, 0.0),
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(" + mapped + "))")
            + "))"));
    return f.text();
}

// Openings the boxes do not take: walls of other outlines than rectangles, openings turned
// against their walls or of other convex outlines, slabs with shafts, walls clipped under roofs
// and by bounded half-spaces, mapped walls; items less convex prisms and less half-spaces
// bounded on several sides; and a round window, which only shapes cut.
QByteArray prismsWithOpenings()
{
    Fixture f;
    // Openings of any convex outline, extruded upwards, placed and turned about z against their
    // product's placement.
    int openings = 0;
    const auto cut = [&](const QByteArray& product, const QByteArray& at, const QByteArray& profile,
                         double x, double y, double z, double height, double degrees = 0.0) {
        const QByteArray guid = "opening" + QByteArray::number(++openings);
        const QByteArray o = f.product("IFCOPENINGELEMENT", guid, f.placement(at, x, y, z, degrees),
            f.extrusion(profile, height));
        f.add("IFCRELVOIDSELEMENT('" + guid + "v',$,$,$," + product + "," + o + ")");
    };
    // An opening through the thickness of a wall along y, its profile in the x z plane, at the
    // point of the wall's placement.
    const auto across = [&](const QByteArray& product, const QByteArray& at, const QByteArray& profile,
                            double x, double y, double z, double depth) {
        const QByteArray guid = "opening" + QByteArray::number(++openings);
        const QByteArray o = f.product("IFCOPENINGELEMENT", guid,
            f.add("IFCLOCALPLACEMENT(" + at + ","
                + f.add("IFCAXIS2PLACEMENT3D("
                    + f.add("IFCCARTESIANPOINT((" + f.n(x) + "," + f.n(y) + "," + f.n(z) + "))") + ","
                    + f.add("IFCDIRECTION((0.,-1.,0.))") + "," + f.add("IFCDIRECTION((1.,0.,0.))") + ")")
                + ")"),
            f.extrusion(profile, depth));
        f.add("IFCRELVOIDSELEMENT('" + guid + "v',$,$,$," + product + "," + o + ")");
    };
    const std::vector<std::pair<double, double>> mitredOutline {
        {0, 0}, {5, 0}, {4.8, 0.2}, {0.2, 0.2}, {0, 0}};
    // A wall mitred at both ends with a door from the floor, a window, a niche from one side, and
    // an opening over its end.
    const QByteArray mitredAt = f.placement("#9", 0.0, 0.0, 0.0, 10.0);
    const QByteArray mitred = f.product(
        "IFCWALL", "mitred", mitredAt, f.extrusion(f.polygon(mitredOutline), 3.0));
    cut(mitred, mitredAt, f.rectangle(1.0, 0.4), 0.8, -0.1, 0.0, 2.1);
    cut(mitred, mitredAt, f.rectangle(1.2, 0.4), 2.5, -0.1, 1.0, 1.2);
    cut(mitred, mitredAt, f.rectangle(0.5, 0.2), 3.9, 0.1, 1.0, 0.5);
    cut(mitred, mitredAt, f.rectangle(0.6, 0.4), 4.7, -0.1, 2.0, 0.5);
    // A wall with a straight end and a mitred one: an opening flush with the straight end, one
    // from floor to ceiling that cuts the wall in two, and one that misses it.
    const QByteArray flushAt = f.placement("#9", 90.0, 0.0, 0.0);
    const QByteArray flush = f.product("IFCWALL", "flushAndSplit", flushAt,
        f.extrusion(f.polygon({{0, 0}, {4, 0}, {4, 0.2}, {0.2, 0.2}, {0, 0}}), 3.0));
    cut(flush, flushAt, f.rectangle(0.5, 0.4), 3.5, -0.1, 1.0, 1.0);
    cut(flush, flushAt, f.rectangle(0.4, 0.4), 1.5, -0.1, 0.0, 3.0);
    cut(flush, flushAt, f.rectangle(0.4, 0.4), 6.0, -0.1, 1.0, 1.0);
    // A wall with an opening turned by 30 degrees, one whose outline is a hexagon, and a window
    // whose profile stands in the wall's plane, extruded across it.
    const QByteArray slantAt = f.placement("#9", 10.0, 0.0, 0.0);
    const QByteArray slant = f.product(
        "IFCWALL", "slanted", slantAt, f.extrusion(f.rectangle(4.0, 0.3), 3.0));
    cut(slant, slantAt, f.rectangle(0.4, 0.8), 0.8, -0.4, 1.0, 1.0, 30.0);
    cut(slant, slantAt,
        f.polygon({{0.3, 0}, {0.6, 0.2}, {0.6, 0.5}, {0.3, 0.7}, {0, 0.5}, {0, 0.2}, {0.3, 0}}), 2.0,
        -0.1, 1.2, 0.6);
    across(slant, slantAt, f.rectangle(0.6, 1.0), 3.0, 0.5, 0.8, 0.7);
    // An L-shaped slab with a square shaft, an octagonal one and one over its edge.
    const QByteArray slabAt = f.placement("#9", 20.0, 0.0, 0.0);
    const QByteArray slab = f.product("IFCSLAB", "shafts", slabAt,
        f.extrusion(f.polygon({{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 6}, {0, 6}, {0, 0}}), 0.25));
    cut(slab, slabAt, f.rectangle(0.8, 0.8), 1.0, 1.0, -0.1, 0.5);
    cut(slab, slabAt,
        f.polygon({{0.2, 0}, {0.4, 0}, {0.6, 0.2}, {0.6, 0.4}, {0.4, 0.6}, {0.2, 0.6}, {0, 0.4},
            {0, 0.2}, {0.2, 0}}),
        1.0, 4.0, -0.1, 0.5, 15.0);
    cut(slab, slabAt, f.rectangle(1.0, 1.0), 5.5, 1.0, -0.1, 0.5);
    // A wall clipped under a sloped roof with a window across the roof's plane, and one clipped by
    // a half-space bounded by a polygon that takes in half of it, with a door.
    const QByteArray roofAt = f.placement("#9", 30.0, 0.0, 0.0);
    const QByteArray roof = f.product("IFCWALL", "underRoof", roofAt,
        f.clippedExtrusion(f.polygon({{0, 0}, {4, 0}, {3.8, 0.2}, {0, 0.2}, {0, 0}}), 3.5,
            {f.halfSpace({0, 0, 2.5}, {-0.3, 0, 1})}));
    cut(roof, roofAt, f.rectangle(1.0, 0.4), 0.5, -0.1, 1.5, 1.5);
    const QByteArray boundedAt = f.placement("#9", 40.0, 0.0, 0.0);
    const QByteArray half = f.polyline({{-1, -1}, {2, -1}, {2, 1}, {-1, 1}, {-1, -1}});
    const QByteArray bounded = f.product("IFCWALL", "boundedClip", boundedAt,
        f.clippedExtrusion(f.polygon({{0, 0}, {4, 0}, {4, 0.2}, {0.2, 0.2}, {0, 0}}), 3.0,
            {f.halfSpace({0, 0, 2}, {0.2, 0, 1}, half)}));
    cut(bounded, boundedAt, f.rectangle(0.9, 0.4), 2.5, -0.1, 0.0, 2.0);
    // A beam less a hexagonal prism turned against it, and a wall clipped by a half-space
    // bounded by a square about one of its corners.
    const QByteArray beam = f.add("IFCEXTRUDEDAREASOLID(" + f.polygon(mitredOutline) + ",$,#2,0.6)");
    const QByteArray hexagon = f.add("IFCEXTRUDEDAREASOLID("
        + f.polygon({{0.3, 0}, {0.6, 0.2}, {0.6, 0.5}, {0.3, 0.7}, {0, 0.5}, {0, 0.2}, {0.3, 0}}) + ","
        + f.add("IFCAXIS2PLACEMENT3D(" + f.add("IFCCARTESIANPOINT((2.,-0.3,0.2))") + ",#2,"
            + f.add("IFCDIRECTION((0.8,0.6,0.))") + ")")
        + ",#2,1.)");
    f.product("IFCBEAM", "notched", f.placement("#9", 70.0, 0.0, 0.0),
        f.shape(f.add("IFCBOOLEANRESULT(.DIFFERENCE.," + beam + "," + hexagon + ")"), "CSG"));
    const QByteArray corner = f.polyline({{3, 0.1}, {5, 0.1}, {5, 1}, {3, 1}, {3, 0.1}});
    f.product("IFCWALL", "cornerClip", f.placement("#9", 80.0, 0.0, 0.0),
        f.clippedExtrusion(f.rectangle(4.0, 0.2), 3.0, {f.halfSpace({0, 0, 2}, {0.3, 0.1, 1}, corner)}));
    // The mitred wall as a mapped item turned a quarter, with a window.
    const QByteArray source = f.add("IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',("
        + f.add("IFCEXTRUDEDAREASOLID(" + f.polygon(mitredOutline) + ",$,#2,3.)") + "))");
    const QByteArray map = f.add("IFCREPRESENTATIONMAP(#4," + source + ")");
    const QByteArray quarter
        = f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D(" + f.add("IFCDIRECTION((0.,1.,0.))") + ","
            + f.add("IFCDIRECTION((-1.,0.,0.))") + ",#1,$,$)");
    const QByteArray mappedAt = f.placement("#9", 50.0, 0.0, 0.0);
    const QByteArray mapped = f.product("IFCWALL", "mappedMitred", mappedAt,
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',("
                + f.add("IFCMAPPEDITEM(" + map + "," + quarter + ")") + "))")
            + "))"));
    cut(mapped, mappedAt, f.rectangle(0.4, 1.2), -0.3, 2.0, 1.0, 1.2);
    // A round window, left to the shapes.
    const QByteArray roundAt = f.placement("#9", 60.0, 0.0, 0.0);
    const QByteArray round = f.product("IFCWALL", "roundWindow", roundAt,
        f.extrusion(f.polygon(mitredOutline), 3.0));
    across(round, roundAt, f.add("IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.4)"), 2.0, 0.5, 1.5, 0.7);
    return f.text();
}

// Extrusions of profiles with holes running either way, sweeps of polygons along open and
// closed polylines, on a plane and along a fixed reference, a block and a face set.
QByteArray voidsAndSweeps()
{
    Fixture f;
    const std::vector<std::pair<double, double>> square {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::pair<double, double>> hole {
        {0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}};
    const std::vector<std::pair<double, double>> clockwise(hole.rbegin(), hole.rend());
    f.product("IFCSLAB", "holeClockwise", f.placement("#9", 0.0, 0.0, 0.0),
        f.extrusion(f.polygonWithHoles(square, {clockwise}), 0.1));
    f.product("IFCSLAB", "holeCounterClockwise", f.placement("#9", 2.0, 0.0, 0.0),
        f.extrusion(f.polygonWithHoles({square.rbegin(), square.rend()}, {hole}), 0.1));
    // Two holes, one of them a triangle, beside each other and a corner of the outline that
    // reaches in between them; extruded at a slant.
    f.product("IFCPLATE", "twoHoles", f.placement("#9", 4.0, 0.0, 0.0, 20.0),
        f.extrusion(
            f.polygonWithHoles({{0, 0}, {3, 0}, {3, 1}, {1.6, 1}, {1.5, 0.5}, {1.4, 1}, {0, 1}},
                {{{0.2, 0.2}, {0.2, 0.8}, {1.2, 0.8}, {1.2, 0.2}},
                    {{2, 0.2}, {2.8, 0.2}, {2.4, 0.8}}}),
            0.3, f.add("IFCDIRECTION((0.,0.3,1.))")));
    // A ground beam round a closed 4 x 3 polyline on a plane, swept from parameter 0 to 1, and a
    // beam along an open polyline turning both ways, its position moved and turned.
    const QByteArray plane = f.add("IFCPLANE(#4)");
    const QByteArray section = f.rectangle(0.5, 0.3);
    const QByteArray centred = f.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,"
        + f.add("IFCAXIS2PLACEMENT2D(" + f.add("IFCCARTESIANPOINT((0.,0.))") + ",$)")
        + ",0.5,0.3)");
    f.product("IFCBEAM", "groundBeam", f.placement("#9", 10.0, 0.0, 0.0),
        f.shape(
            f.add("IFCSURFACECURVESWEPTAREASOLID(" + centred + ",#4,"
                + f.polyline({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}) + ",0.,1.," + plane + ")"),
            "AdvancedSweptSolid"));
    const QByteArray turned = f.add("IFCAXIS2PLACEMENT3D(" + f.add("IFCCARTESIANPOINT((1.,2.,0.5))")
        + ",#2," + f.add("IFCDIRECTION((0.,1.,0.))") + ")");
    f.product("IFCBEAM", "openSweep", f.placement("#9", 20.0, 0.0, 0.0),
        f.shape(f.add("IFCSURFACECURVESWEPTAREASOLID(" + section + "," + turned + ","
                    + f.polyline({{0, 0}, {3, 0}, {3, 2}, {1, 4}, {2, 5}}) + ",$,$," + plane + ")"),
            "AdvancedSweptSolid"));
    // A member of a profile with a hole along a polyline in the x z plane, its x axis along y.
    const QByteArray frame
        = f.polygonWithHoles({{-0.2, -0.15}, {0.2, -0.15}, {0.2, 0.15}, {-0.2, 0.15}},
            {{{-0.1, -0.05}, {-0.1, 0.05}, {0.1, 0.05}, {0.1, -0.05}}});
    f.product("IFCMEMBER", "fixedReference", f.placement("#9", 30.0, 0.0, 0.0),
        f.shape(f.add("IFCFIXEDREFERENCESWEPTAREASOLID(" + frame + ",$,"
                    + f.polyline3({{0, 0, 0}, {2, 0, 0}, {2, 0, 1.5}, {3, 0, 2.5}}) + ",$,$,"
                    + f.add("IFCDIRECTION((0.,1.,0.))") + ")"),
            "AdvancedSweptSolid"));
    // A block turned about z.
    const QByteArray blockAt
        = f.add("IFCAXIS2PLACEMENT3D(" + f.add("IFCCARTESIANPOINT((0.5,0.5,0.))") + ",#2,"
            + f.add("IFCDIRECTION((0.6,0.8,0.))") + ")");
    f.product("IFCBUILDINGELEMENTPROXY", "block", f.placement("#9", 40.0, 0.0, 0.0),
        f.shape(
            f.add("IFCCSGSOLID(" + f.add("IFCBLOCK(" + blockAt + ",1.,0.5,0.25)") + ")"), "CSG"));
    // A closed face set whose triangles face inwards beside a block, in one representation.
    const QByteArray corners
        = f.add("IFCCARTESIANPOINTLIST3D(((2.,0.,0.),(3.,0.,0.),(2.,1.,0.),(2.,0.,1.)))");
    const QByteArray inwards = f.add(
        "IFCTRIANGULATEDFACESET(" + corners + ",$,.T.,((1,2,3),(1,4,2),(2,4,3),(3,4,1)),$)");
    const QByteArray cube = f.add("IFCBLOCK(#4,1.,1.,1.)");
    f.product("IFCBUILDINGELEMENTPROXY", "faceSetAndBlock", f.placement("#9", 50.0, 0.0, 0.0),
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add(
                "IFCSHAPEREPRESENTATION(#5,'Body','Tessellation',(" + inwards + "," + cube + "))")
            + "))"));
    return f.text();
}

// Swept disks: along an open polyline, hollow along a closed one, along a quarter circle and
// along a line followed by an arc.
QByteArray sweptDisks()
{
    Fixture f;
    f.product("IFCMEMBER", "rail", f.placement("#9", 0.0, 0.0, 0.0),
        f.shape(f.add("IFCSWEPTDISKSOLID("
                    + f.polyline3({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {3, 1, 2}}) + ",0.05,$,$,$)"),
            "AdvancedSweptSolid"));
    f.product("IFCPIPESEGMENT", "hollowLoop", f.placement("#9", 10.0, 0.0, 0.0),
        f.shape(f.add("IFCSWEPTDISKSOLID("
                    + f.polyline3({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}, {0, 0, 0}})
                    + ",0.1,0.08,$,$)"),
            "AdvancedSweptSolid"));
    const QByteArray circle = f.add("IFCCIRCLE(#4,2.)");
    const QByteArray quarter = f.add("IFCTRIMMEDCURVE(" + circle + ",(IFCPARAMETERVALUE(0.)),"
        + "(IFCPARAMETERVALUE(1.5707963267949)),.T.,.PARAMETER.)");
    f.product("IFCMEMBER", "arc", f.placement("#9", 20.0, 0.0, 0.0),
        f.shape(f.add("IFCSWEPTDISKSOLID(" + quarter + ",0.04,$,$,$)"), "AdvancedSweptSolid"));
    const QByteArray line = f.add(
        "IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + f.polyline3({{2, -3, 0}, {2, 0, 0}}) + ")");
    const QByteArray arc = f.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + quarter + ")");
    const QByteArray bend = f.add("IFCCOMPOSITECURVE((" + line + "," + arc + "),.F.)");
    f.product("IFCMEMBER", "lineAndArc", f.placement("#9", 30.0, 0.0, 0.0),
        f.shape(f.add("IFCSWEPTDISKSOLID(" + bend + ",0.04,$,$,$)"), "AdvancedSweptSolid"));
    return f.text();
}

double polygonArea(
    const std::vector<gp_XY>& polygon, const std::vector<int>& triangles, bool& oriented)
{
    // Relative to the first corner, so that far from the origin the sums keep their digits.
    const gp_XY o = polygon.front();
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += (polygon[j] - o).Crossed(polygon[i] - o);
    double sum = 0.0;
    oriented = true;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const gp_XY& a = polygon[size_t(triangles[t])];
        const double turn = (polygon[size_t(triangles[t + 1])] - a)
                                .Crossed(polygon[size_t(triangles[t + 2])] - a);
        oriented = oriented && turn * twice > 0.0;
        sum += std::abs(turn) / 2.0;
    }
    return std::abs(twice / 2.0) - sum;
}

// A row of count windows 0.05 wide and 1 high through the wall, 0.1 apart.
// How far the meshes of curved products may differ between the kernel's own tessellation and
// OpenCascade's: a relative 0.5 % of area and volume, and of the box's diagonal.
const double curvedDifference = 0.005;

// A polyhedron's faces, each its outline and holes of corners.
using Corner = std::array<double, 3>;
using Face = std::vector<std::vector<Corner>>;

// The faces of the box between the corners, facing outwards, or inwards where turned.
std::vector<Face> boxFaces(const Corner& low, const Corner& high, bool turned = false)
{
    const auto at = [&](int x, int y, int z) {
        return Corner {{x ? high[0] : low[0], y ? high[1] : low[1], z ? high[2] : low[2]}};
    };
    std::vector<Face> faces {{{at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}},
        {{at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)}},
        {{at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}},
        {{at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}},
        {{at(1, 1, 0), at(0, 1, 0), at(0, 1, 1), at(1, 1, 1)}},
        {{at(0, 1, 0), at(0, 0, 0), at(0, 0, 1), at(0, 1, 1)}}};
    if (turned) {
        for (Face& face : faces)
            std::reverse(face.front().begin(), face.front().end());
    }
    return faces;
}

// A square ring of side 2 with a square hole of side 1, 0.5 high: its top and bottom faces with
// holes.
std::vector<Face> ringFaces()
{
    const std::vector<std::pair<double, double>> outer {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<std::pair<double, double>> inner {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
    const auto ring = [](const std::vector<std::pair<double, double>>& loop, double z, bool reversed) {
        std::vector<Corner> corners;
        for (const auto& c : loop)
            corners.push_back({{c.first, c.second, z}});
        if (reversed)
            std::reverse(corners.begin(), corners.end());
        return corners;
    };
    std::vector<Face> faces {{ring(outer, 0.5, false), ring(inner, 0.5, true)},
        {ring(outer, 0.0, true), ring(inner, 0.0, false)}};
    // The sides, outwards around the outline and into the hole around the inner loop.
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = outer[i];
        const auto& b = outer[(i + 1) % 4];
        faces.push_back({{{{a.first, a.second, 0}}, {{b.first, b.second, 0}}, {{b.first, b.second, 0.5}},
            {{a.first, a.second, 0.5}}}});
        const auto& c = inner[i];
        const auto& d = inner[(i + 1) % 4];
        faces.push_back({{{{d.first, d.second, 0}}, {{c.first, c.second, 0}}, {{c.first, c.second, 0.5}},
            {{d.first, d.second, 0.5}}}});
    }
    return faces;
}

// A product of a faceted brep of the faces beside a small extrusion (so that its representation
// is not meshed by the importer alone), its corners one instance each where shared.
// An IfcFacetedBrep of the faces, its corners shared between them.
QByteArray facetedBrep(Fixture& f, const std::vector<Face>& faces)
{
    std::map<Corner, QByteArray> points;
    QByteArray faceList;
    for (const Face& face : faces) {
        QByteArray bounds;
        for (size_t l = 0; l < face.size(); ++l) {
            QByteArray loop;
            for (const Corner& c : face[l]) {
                auto found = points.find(c);
                if (found == points.end()) {
                    found = points.emplace(c, f.add("IFCCARTESIANPOINT((" + Fixture::n(c[0]) + ","
                        + Fixture::n(c[1]) + "," + Fixture::n(c[2]) + "))")).first;
                }
                loop += (loop.isEmpty() ? "" : ",") + found->second;
            }
            const QByteArray polyLoop = f.add("IFCPOLYLOOP((" + loop + "))");
            bounds += (bounds.isEmpty() ? "" : ",")
                + f.add((l == 0 ? "IFCFACEOUTERBOUND(" : "IFCFACEBOUND(") + polyLoop + ",.T.)");
        }
        faceList += (faceList.isEmpty() ? "" : ",") + f.add("IFCFACE((" + bounds + "))");
    }
    return f.add("IFCFACETEDBREP(" + f.add("IFCCLOSEDSHELL((" + faceList + "))") + ")");
}

// A box whose first face has a side split by a corner that the face beside it lacks: a brep that
// only sewing closes.
std::vector<Face> splitBoxFaces(const Corner& low, const Corner& high)
{
    std::vector<Face> faces = boxFaces(low, high);
    std::vector<Corner>& outline = faces.front().front();
    const Corner& a = outline[0];
    const Corner& b = outline[1];
    outline.insert(
        outline.begin() + 1, Corner {{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}});
    return faces;
}

QByteArray facetedProduct(const std::vector<Face>& faces)
{
    Fixture f;
    const QByteArray brep = facetedBrep(f, faces);
    const QByteArray post = f.add("IFCEXTRUDEDAREASOLID(" + f.rectangle(0.1, 0.1) + ",$,#2,0.1)");
    f.product("IFCBUILDINGELEMENTPROXY", "faceted", f.placement("#9", 3.0, 1.0, 0.0, 30.0),
        f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
            + f.add("IFCSHAPEREPRESENTATION(#5,'Body','Brep',(" + brep + "," + post + "))") + "))"));
    return f.text();
}

std::vector<IfcGeom::AlignedBox> windows(int count)
{
    std::vector<IfcGeom::AlignedBox> holes;
    for (int i = 0; i < count; ++i)
        holes.push_back({{{0.1 + 0.1 * i, -1, 1}}, {{0.15 + 0.1 * i, 1, 2}}});
    return holes;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<gp_XY>)
Q_DECLARE_METATYPE(std::vector<std::vector<gp_XY>>)
Q_DECLARE_METATYPE(std::vector<gp_XYZ>)
Q_DECLARE_METATYPE(gp_XYZ)

// The kernel's own meshes of extruded polygons and of boxes less box-shaped openings, against
// the meshes of OpenCascade's shapes.
class TestIfcPrismMesh : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void ownMeshesMatchShapes_data();
    void ownMeshesMatchShapes();
    void polygonTriangles_data();
    void polygonTriangles();
    void loopTriangles_data();
    void loopTriangles();
    void sweptMeshes_data();
    void sweptMeshes();
    void boxLessBoxes();
    void boxLessRandomBoxes();
    void clippedMeshes_data();
    void clippedMeshes();
    void wedgeClips_data();
    void wedgeClips();
    void convexCuts_data();
    void convexCuts();
    void mappedItemsMeshedOnce();
    void mappedBrepsSewnOnce();
    void shapeCacheKeepsItsBound();
    void facetedBrepsMatchShapes_data();
    void facetedBrepsMatchShapes();
    void randomOpeningsMatchShapes();
};

void TestIfcPrismMesh::ownMeshesMatchShapes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("fixture"); // written to a file where path is empty
    QTest::addColumn<QStringList>("own"); // products that must come as the kernel's own meshes
    // Curved products, whose meshes differ as their tessellations do (curvedDifference).
    QTest::addColumn<QStringList>("curved");
    QTest::addColumn<QStringList>("cutByShapes"); // products that must come as OpenCascade's meshes

    QTest::newRow("walls and prisms")
        << QString() << wallsAndPrisms()
        << QStringList {"doorAndWindow", "quarterTurn", "cutInTwo", "slantedL", "downwards",
               "straightCorner", "gable", "clippedL", "untouched", "boundedAround", "boundedHalf",
               "mappedGable", "shortened", "shortenedAndClipped", "nicheAndSlant"}
        << QStringList() << QStringList();
    QTest::newRow("prisms with openings")
        << QString() << prismsWithOpenings()
        << QStringList {"mitred", "slanted", "shafts", "underRoof", "boundedClip", "mappedMitred",
               "notched", "cornerClip", "flushAndSplit"}
        << QStringList() << QStringList {"roundWindow"};
    QTest::newRow("voids and sweeps")
        << QString() << voidsAndSweeps()
        << QStringList {"holeClockwise", "holeCounterClockwise", "twoHoles", "groundBeam",
               "openSweep", "fixedReference", "block", "faceSetAndBlock"}
        << QStringList() << QStringList();
    QTest::newRow("swept disks") << QString() << sweptDisks()
                                 << QStringList {"rail", "hollowLoop", "arc", "lineAndArc"}
                                 << QStringList {"rail", "hollowLoop", "arc", "lineAndArc"} << QStringList();
    // The south wall: a rectangle of a polyline in millimetres, openings extruded across it; the
    // north, east and west walls: mapped gables, the east and west ones with openings.
    QTest::newRow("house") << testSupport::dataPath(
        QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc"))
                           << QByteArray()
                           << QStringList {"3g46_woBL6sugXeY5_WP6n", "3xUPAVO39FGgNkCUQqf4JV",
                                  "3hw7qrktPAl8j6w3qKhwKm", "1hwEPyGUD1vwPpm508N9dQ"}
                           << QStringList() << QStringList();
    // Parts of walls, one of them an extrusion of a composite profile of two polylines.
    QTest::newRow("composite profile")
        << testSupport::dataPath(
               QStringLiteral("formats/ifc/ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc"))
        << QByteArray() << QStringList {"1ig4ygdRRX2o0hFa$xy3id"} << QStringList() << QStringList();
    // Of the representation items: the slab less a half-space, the beam less a box, the slabs
    // with holes and the ground beam; with the curved ones, the slab with a round hole and the
    // swept disk rail.
    for (const char* name : {"items_m.ifc", "items_mm.ifc", "items_ft.ifc"}) {
        QTest::newRow(name) << testSupport::dataPath(
            QStringLiteral("formats/ifc/reference/") + QLatin1String(name))
                            << QByteArray()
                            << QStringList {"2ref00000000000000Slb2", "2ref00000000000000Bem2",
                                   "2ref00000000000000Slb3", "2ref00000000000000Slb4",
                                   "2ref00000000000000Slb5", "2ref00000000000000Bem3",
                                   "2ref00000000000000Mem2", "2ref00000000000000Wal2"}
                            << QStringList {"2ref00000000000000Slb3", "2ref00000000000000Mem2"} << QStringList();
    }
}

// Every product keeps its box, volume and area within a millionth and its closed mesh whether
// the kernel meshes extrusions itself or OpenCascade meshes their shapes.
void TestIfcPrismMesh::ownMeshesMatchShapes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, fixture);
    QFETCH(QStringList, own);
    QFETCH(QStringList, curved);
    QFETCH(QStringList, cutByShapes);
    testSupport::TempFolder folder;
    if (path.isEmpty())
        path = folder.writeFile(QStringLiteral("fixture.ifc"), fixture);

    const std::map<std::string, Measure> shapes = convertAll(path, false);
    const std::map<std::string, Measure> meshes = convertAll(path, true);
    QVERIFY(!shapes.empty());
    QCOMPARE(meshes.size(), shapes.size());
    for (const auto& entry : shapes) {
        const QString guid = QString::fromStdString(entry.first);
        QVERIFY2(meshes.count(entry.first), qPrintable(guid));
        const Measure& old = entry.second;
        const Measure& now = meshes.at(entry.first);
        // Straight products keep their meshes to a millionth, curved ones as far as their
        // tessellations agree.
        const double relative = curved.contains(guid) ? curvedDifference : 1e-6;
        const double diagonal = std::sqrt(std::pow(old.box[3] - old.box[0], 2)
            + std::pow(old.box[4] - old.box[1], 2) + std::pow(old.box[5] - old.box[2], 2));
        for (int a = 0; a < 6; ++a)
            QVERIFY2(
                std::abs(now.box[a] - old.box[a]) < std::max(1e-6, (relative - 1e-6) * diagonal),
                qPrintable(guid));
        QVERIFY2(std::abs(now.volume - old.volume) <= relative * std::abs(old.volume),
            qPrintable(guid + QStringLiteral(": %1 against %2").arg(now.volume).arg(old.volume)));
        QVERIFY2(std::abs(now.area - old.area) <= relative * old.area,
            qPrintable(guid + QStringLiteral(": %1 against %2").arg(now.area).arg(old.area)));
        QVERIFY2(now.closed || !old.closed, qPrintable(guid));
    }
    // The kernel's own meshes share their corners; OpenCascade's repeat them on every face.
    for (const auto& entry : shapes)
        QVERIFY(entry.second.places < entry.second.points);
    for (const QString& guid : own) {
        const Measure& now = meshes.at(guid.toStdString());
        QVERIFY2(now.closed && now.places == now.points, qPrintable(guid));
    }
    for (const QString& guid : cutByShapes)
        QVERIFY2(meshes.at(guid.toStdString()).places < meshes.at(guid.toStdString()).points, qPrintable(guid));
}

void TestIfcPrismMesh::polygonTriangles_data()
{
    QTest::addColumn<std::vector<gp_XY>>("polygon");
    QTest::addColumn<bool>("meshed");

    QTest::newRow("square") << std::vector<gp_XY> {{0, 0}, {1, 0}, {1, 1}, {0, 1}} << true;
    QTest::newRow("clockwise comb") << std::vector<gp_XY> {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1},
        {2, 3}, {3, 3}, {3, 1}, {4, 1}, {4, 3}, {5, 3}, {5, 0}}
                                    << true;
    QTest::newRow("corners on straight sides") << std::vector<gp_XY> {{0, 0}, {1, 0}, {2, 0},
        {3, 0}, {3, 1}, {3, 2}, {1.5, 2}, {0, 2}, {0, 1}}
                                               << true;
    QTest::newRow("far from the origin") << std::vector<gp_XY> {{1e5, 1e5}, {1e5 + 0.3, 1e5},
        {1e5 + 0.3, 1e5 + 0.001}, {1e5, 1e5 + 0.001}}
                                         << true;
    QTest::newRow("crossing sides") << std::vector<gp_XY> {{0, 0}, {1, 1}, {1, 0}, {0, 1}} << false;
    QTest::newRow("corner repeated")
        << std::vector<gp_XY> {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}} << false;
    QTest::newRow("no area") << std::vector<gp_XY> {{0, 0}, {1, 0}, {2, 0}} << false;
    QTest::newRow("two corners") << std::vector<gp_XY> {{0, 0}, {1, 0}} << false;
}

// n - 2 triangles that cover the polygon and run as it runs, or false for what has no simple
// outline.
void TestIfcPrismMesh::polygonTriangles()
{
    QFETCH(std::vector<gp_XY>, polygon);
    QFETCH(bool, meshed);
    std::vector<int> triangles;
    QCOMPARE(IfcGeom::triangulatePolygon(polygon, triangles), meshed);
    if (!meshed)
        return;
    QCOMPARE(triangles.size(), (polygon.size() - 2) * 3);
    bool oriented = false;
    QVERIFY(std::abs(polygonArea(polygon, triangles, oriented)) < 1e-9);
    QVERIFY(oriented);
}

void TestIfcPrismMesh::loopTriangles_data()
{
    using Loops = std::vector<std::vector<gp_XY>>;
    QTest::addColumn<Loops>("loops");
    QTest::addColumn<bool>("meshed");

    const std::vector<gp_XY> square {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<gp_XY> hole {{0.1, 0.1}, {0.1, 0.9}, {0.9, 0.9}, {0.9, 0.1}};
    const std::vector<gp_XY> squareClockwise(square.rbegin(), square.rend());
    const std::vector<gp_XY> holeCounterClockwise(hole.rbegin(), hole.rend());
    QTest::newRow("clockwise hole") << Loops {square, hole} << true;
    QTest::newRow("counter-clockwise hole") << Loops {square, holeCounterClockwise} << true;
    QTest::newRow("clockwise outline and hole") << Loops {squareClockwise, hole} << true;
    // Holes whose furthest corners share an x, one hiding another from the outline's corners.
    Loops grid {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            grid.push_back(
                {{0.6 + i, 0.6 + j}, {0.6 + i, 1.4 + j}, {1.4 + i, 1.4 + j}, {1.4 + i, 0.6 + j}});
    }
    QTest::newRow("sixteen holes") << grid << true;
    QTest::newRow("comb round a hole")
        << Loops {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1},
                      {1, 3}, {0, 3}},
               {{0.2, 0.2}, {0.2, 0.6}, {4.8, 0.6}, {4.8, 0.2}}}
        << true;
    QTest::newRow("hole touching the outline")
        << Loops {square, {{0, 0.2}, {0.5, 0.5}, {0.5, 0.2}}} << false;
    QTest::newRow("hole outside") << Loops {square, {{2, 2}, {3, 2}, {3, 3}}} << false;
    QTest::newRow("holes crossing") << Loops {square, {{0.1, 0.1}, {0.6, 0.1}, {0.6, 0.6}},
        {{0.4, 0.2}, {0.9, 0.2}, {0.9, 0.9}}}
                                    << false;
    QTest::newRow("hole within a hole")
        << Loops {square, hole, {{0.3, 0.3}, {0.6, 0.3}, {0.6, 0.6}}} << false;
}

// The triangles cover the outline less the holes exactly, all turning as the outline does, and
// use every corner; loops that do not bound a polygon with holes are refused.
void TestIfcPrismMesh::loopTriangles()
{
    QFETCH(std::vector<std::vector<gp_XY>>, loops);
    QFETCH(bool, meshed);
    std::vector<int> triangles;
    QCOMPARE(IfcGeom::triangulateLoops(loops, triangles), meshed);
    if (!meshed)
        return;
    std::vector<gp_XY> corners;
    double area = 0.0;
    for (const std::vector<gp_XY>& loop : loops) {
        corners.insert(corners.end(), loop.begin(), loop.end());
        double twice = 0.0;
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
            twice += loop[j].Crossed(loop[i]);
        area += (&loop == &loops.front() ? 1.0 : -1.0) * std::abs(twice / 2.0);
    }
    const double outline = [&] {
        double twice = 0.0;
        for (size_t i = 0, j = loops[0].size() - 1; i < loops[0].size(); j = i++)
            twice += loops[0][j].Crossed(loops[0][i]);
        return twice;
    }();
    // A polygon with h holes and n corners in all has n + 2 h - 2 triangles.
    QCOMPARE(triangles.size(), (corners.size() + 2 * (loops.size() - 1) - 2) * 3);
    double covered = 0.0;
    std::vector<bool> used(corners.size(), false);
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const gp_XY& a = corners[size_t(triangles[t])];
        const double turn = (corners[size_t(triangles[t + 1])] - a)
                                .Crossed(corners[size_t(triangles[t + 2])] - a);
        QVERIFY(turn * outline > 0.0);
        covered += std::abs(turn) / 2.0;
        for (size_t k = 0; k < 3; ++k)
            used[size_t(triangles[t + k])] = true;
    }
    QVERIFY2(std::abs(covered - area) < 1e-9, qPrintable(QString::number(covered - area)));
    QVERIFY(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
}

void TestIfcPrismMesh::sweptMeshes_data()
{
    QTest::addColumn<std::vector<gp_XYZ>>("path");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("fixed"); // the x axis along z rather than handed on
    QTest::addColumn<double>("volume"); // 0: not meshed

    // A 0.2 x 0.1 rectangle with a 0.1 x 0.05 hole, 0.015 of area, its x axis along z.
    QTest::newRow("open, turning both ways")
        << std::vector<gp_XYZ> {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1, 4, 0}} << false << true
        << 0.015 * (3 + 2 + std::sqrt(8.0));
    QTest::newRow("closed square") << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0}, {2, 2, 0},
        {0, 2, 0}} << true << false << 0.015 * 8;
    QTest::newRow("out of the plane, handed on") << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0},
        {2, 0, 1}, {3, 1, 2}} << false << false << 0.015 * (3 + std::sqrt(3.0));
    QTest::newRow("fixed axis turning with the path")
        << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}} << false << true << 0.0;
    QTest::newRow("turning back") << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0}, {0, 0.001, 0}}
                                  << false << true << 0.0;
    QTest::newRow("mitres overlapping") << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0}, {2, 0.05, 0},
        {0, 0.05, 0}} << false << true << 0.0;
    QTest::newRow("repeated point")
        << std::vector<gp_XYZ> {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}} << false << true << 0.0;
}

// Mitred sweeps keep the profile's area times the path's length, close, share their corners and
// face outwards; paths they cannot follow are refused.
void TestIfcPrismMesh::sweptMeshes()
{
    QFETCH(std::vector<gp_XYZ>, path);
    QFETCH(bool, closed);
    QFETCH(bool, fixed);
    QFETCH(double, volume);
    const std::vector<std::vector<gp_XY>> profile {
        {{-0.1, -0.05}, {0.1, -0.05}, {0.1, 0.05}, {-0.1, 0.05}},
        {{-0.05, -0.025}, {-0.05, 0.025}, {0.05, 0.025}, {0.05, -0.025}}};
    IfcGeom::ItemMesh mesh;
    const bool meshed
        = IfcGeom::sweptMesh(profile, path, closed, {fixed, gp_XYZ(0, 0, 1)}, 1e-9, mesh);
    QCOMPARE(meshed, volume > 0.0);
    if (!meshed)
        return;
    const Measure m = measure(mesh.points, mesh.triangles);
    QVERIFY2(std::abs(m.volume - volume) < 1e-9, qPrintable(QString::number(m.volume - volume)));
    QVERIFY(m.closed);
    QCOMPARE(m.places, m.points);
}

// Boxes less holes: exact volume, closed, outwards; a box without volume or with too fine a grid
// is left to the shapes.
void TestIfcPrismMesh::boxLessBoxes()
{
    using IfcGeom::AlignedBox;
    const AlignedBox solid {{{0, 0, 0}}, {{4, 0.2, 3}}};
    struct Case
    {
        const char* name;
        std::vector<AlignedBox> holes;
        double volume;
        size_t triangles;
    };
    const std::vector<Case> cases = {
        {"no hole", {}, 2.4, 12},
        {"hole outside", {{{{5, 0, 0}}, {{6, 1, 1}}}}, 2.4, 12},
        {"hole within the tolerance of a side", {{{{-1, -1, -1}}, {{5, 1, 1e-9}}}}, 2.4, 12},
        {"through hole", {{{{1, -1, 1}}, {{2, 1, 2}}}}, 2.2, 48},
        {"two holes that overlap",
            {{{{1, -1, 1}}, {{2, 1, 2}}}, {{{1.5, -1, 1.5}}, {{2.5, 1, 2.5}}}}, 2.4 - 0.2 * 1.75,
            0},
        {"everything", {{{{-1, -1, -1}}, {{5, 1, 4}}}}, 0.0, 0},
        {"niche", {{{{1, -1, 1}}, {{2, 0.1, 2}}}}, 2.3, 0},
        {"door on the bottom side", {{{{1, -1, -1}}, {{2, 1, 2}}}}, 2.0, 0},
        {"hole that cuts the box in two", {{{{1.5, -1, -1}}, {{2, 1, 4}}}}, 2.1, 0},
        {"holes side by side", {{{{1, -1, 1}}, {{2, 1, 2}}}, {{{2, -1, 1}}, {{3, 1, 2}}}}, 2.0, 0},
        {"holes meeting at an edge", {{{{1, -1, 1}}, {{2, 1, 2}}}, {{{2, -1, 2}}, {{3, 1, 2.5}}}},
            2.1, 0},
        {"niches from both sides",
            {{{{1, -1, 1}}, {{2, 0.05, 2}}}, {{{1.5, 0.15, 1.5}}, {{2.5, 1, 2.5}}}}, 2.3, 0},
        {"row of windows", windows(30), 2.4 - 30 * 0.05 * 1.0 * 0.2, 0},
    };
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(), gp_Dir(0, 0, 1)), 0.3);
    turned.SetTranslationPart(gp_Vec(10, 20, 30));
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(1, 0, 0)));
    for (const gp_Trsf& placement : {turned, mirrored}) {
        for (const Case& c : cases) {
            IfcGeom::ItemMesh mesh;
            QVERIFY2(IfcGeom::boxWithoutBoxes(solid, c.holes, 1e-6, placement, mesh), c.name);
            const Measure m = measure(mesh.points, mesh.triangles);
            QVERIFY2(std::abs(m.volume - c.volume) < 1e-9,
                qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(m.volume)));
            QVERIFY2(m.closed || c.volume == 0.0, c.name);
            QVERIFY2(m.places == m.points, c.name);
            if (c.triangles > 0)
                QVERIFY2(mesh.triangles.size() == c.triangles * 3, c.name);
        }
    }
    const gp_Trsf& frame = turned;
    IfcGeom::ItemMesh mesh;
    QVERIFY(!IfcGeom::boxWithoutBoxes({{{0, 0, 0}}, {{4, 0, 3}}}, {}, 1e-6, frame, mesh));
    std::vector<AlignedBox> fine;
    for (int i = 0; i < 100; ++i)
        fine.push_back({{{0.01 + i * 0.03, 0.001 * i, 0.02 * i}},
            {{0.02 + i * 0.03, 0.1 + 0.001 * i, 0.02 * i + 0.01}}});
    QVERIFY(!IfcGeom::boxWithoutBoxes(solid, fine, 1e-6, frame, mesh));
}

// Holes on a lattice, so that they touch each other and the sides in every way: the mesh is
// closed, shares its corners and holds the volume the lattice's cells give.
void TestIfcPrismMesh::boxLessRandomBoxes()
{
    using IfcGeom::AlignedBox;
    const std::array<double, 3> step {0.25, 0.05, 0.25};
    const std::array<int, 3> count {16, 4, 12};
    const AlignedBox solid {{{0, 0, 0}}, {{4, 0.2, 3}}};
    gp_Trsf turned;
    turned.SetRotation(gp_Ax1(gp_Pnt(), gp_Dir(0, 0, 1)), 0.3);
    gp_Trsf mirrored;
    mirrored.SetMirror(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(1, 0, 0)));
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<AlignedBox> holes(size_t(1 + round % 6));
        std::vector<char> cut(size_t(count[0] * count[1] * count[2]), 0);
        for (AlignedBox& hole : holes) {
            std::array<int, 3> low {};
            std::array<int, 3> high {};
            for (size_t a = 0; a < 3; ++a) {
                std::uniform_int_distribution<int> at(-1, count[a] + 1);
                low[a] = at(random);
                high[a] = at(random);
                if (low[a] > high[a])
                    std::swap(low[a], high[a]);
                if (low[a] == high[a])
                    ++high[a];
                hole.lo[a] = low[a] * step[a];
                hole.hi[a] = high[a] * step[a];
            }
            for (int k = std::max(low[2], 0); k < std::min(high[2], count[2]); ++k)
                for (int j = std::max(low[1], 0); j < std::min(high[1], count[1]); ++j)
                    for (int i = std::max(low[0], 0); i < std::min(high[0], count[0]); ++i)
                        cut[size_t((k * count[1] + j) * count[0] + i)] = 1;
        }
        const double volume
            = double(std::count(cut.begin(), cut.end(), 0)) * step[0] * step[1] * step[2];
        for (const gp_Trsf& placement : {turned, mirrored}) {
            IfcGeom::ItemMesh mesh;
            const QByteArray name = QByteArray::number(round);
            QVERIFY2(
                IfcGeom::boxWithoutBoxes(solid, holes, 1e-6, placement, mesh), name.constData());
            const Measure m = measure(mesh.points, mesh.triangles);
            QVERIFY2(std::abs(m.volume - volume) < 1e-9,
                (name + ": " + QByteArray::number(m.volume) + " against "
                    + QByteArray::number(volume))
                    .constData());
            QVERIFY2(m.closed || volume == 0.0, name.constData());
            QVERIFY2(m.places == m.points, name.constData());
        }
    }
}

void TestIfcPrismMesh::clippedMeshes_data()
{
    QTest::addColumn<gp_XYZ>("normal");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<double>("volume"); // of what is left

    // The wall 4 x 0.2 x 3 with a window 1 x 1 through it, from x 1 and z 1.
    const double wall = 2.4 - 0.2;
    QTest::newRow("beyond the wall") << gp_XYZ(0, 0, 1) << 3.5 << true << wall;
    QTest::newRow("on the top") << gp_XYZ(0, 0, 1) << 3.0 << true << wall;
    QTest::newRow("across the window") << gp_XYZ(0, 0, 1) << 1.5 << true << 0.8 * 1.5 - 0.2 * 0.5;
    QTest::newRow("on the window's sill, downwards")
        << gp_XYZ(0, 0, -1) << -1.0 << true << 2.0 * 0.8 - 0.2;
    const double r = std::sqrt(0.5);
    // Through the corner (0, 0, 3) and the window's (1, 0.2, 2): what is left lies under the
    // slant x + z = 3.
    QTest::newRow("slant") << gp_XYZ(r, 0, r) << 3.0 * r << true
                           << 0.2 * (4.5 - 1.0 * 1.0 + 0.5 * 1.0 * 1.0);
    QTest::newRow("everything") << gp_XYZ(0, 0, 1) << -1.0 << false << wall;
    // Along the middle of the wall's thickness: the window is a hole in the cut.
    QTest::newRow("through the hole") << gp_XYZ(0, 1, 0) << 0.1 << false << wall;
}

// A closed mesh cut by a plane stays closed, shares its corners, and holds the volume under the
// plane; a cut that would leave nothing or run through a hole leaves the mesh as it was.
void TestIfcPrismMesh::clippedMeshes()
{
    QFETCH(gp_XYZ, normal);
    QFETCH(double, offset);
    QFETCH(bool, clipped);
    QFETCH(double, volume);
    IfcGeom::ItemMesh mesh;
    QVERIFY(IfcGeom::boxWithoutBoxes(
        {{{0, 0, 0}}, {{4, 0.2, 3}}}, {{{{1, -1, 1}}, {{2, 1, 2}}}}, 1e-6, gp_Trsf(), mesh));
    const IfcGeom::ItemMesh before = mesh;
    QCOMPARE(IfcGeom::clipMesh(mesh, normal, offset, 1e-9), clipped);
    if (!clipped)
        QVERIFY(mesh.points == before.points && mesh.triangles == before.triangles);
    const Measure m = measure(mesh.points, mesh.triangles);
    QVERIFY2(std::abs(m.volume - volume) < 1e-9, qPrintable(QString::number(m.volume)));
    QVERIFY(m.closed);
    QCOMPARE(m.places, m.points);
    for (size_t i = 0; i < mesh.points.size(); i += 3) {
        const gp_XYZ p(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
        QVERIFY(!clipped || normal.Dot(p) - offset <= 1e-9);
    }
}

void TestIfcPrismMesh::wedgeClips_data()
{
    QTest::addColumn<gp_XYZ>("normal");
    QTest::addColumn<double>("offset");
    QTest::addColumn<gp_XYZ>("side");
    QTest::addColumn<double>("sideOffset");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<double>("volume"); // of what is left

    // The wall 4 x 0.2 x 3 with a window 1 x 1 through it, from x 1 and z 1.
    const double wall = 2.4 - 0.2;
    QTest::newRow("corner off the top")
        << gp_XYZ(0, 0, 1) << 2.5 << gp_XYZ(-1, 0, 0) << -0.5 << true << wall - 0.5 * 0.5 * 0.2;
    // Beside and over the window: the cut in each plane is a loop of its own.
    QTest::newRow("beside and over the window")
        << gp_XYZ(0, 0, 1) << 1.5 << gp_XYZ(-1, 0, 0) << -1.5 << true
        << wall - (1.5 * 1.5 - 0.5 * 0.5) * 0.2;
    const double r = std::sqrt(0.5);
    // A slanting top x + z = 4.5 over the wall's right end, bounded by a side 0.8 x + 0.6 y = 2.5
    // turned off the wall's axes: at y the wedge holds (2.5^2 - (1.625 - 0.75 y)^2) / 2 of the
    // x z plane.
    QTest::newRow("slanting, the side turned")
        << gp_XYZ(r, 0, r) << 4.5 * r << gp_XYZ(0.8, 0.6, 0) << 2.5 << true
        << wall - (6.25 * 0.2 - (std::pow(1.625, 3) - std::pow(1.475, 3)) / 2.25) / 2.0;
    QTest::newRow("nothing in the wedge")
        << gp_XYZ(0, 0, 1) << 3.5 << gp_XYZ(-1, 0, 0) << -1.5 << true << wall;
    // Along the middle of the wall's thickness: the cut runs round the window and meets the
    // side's plane four times.
    QTest::newRow("through the window")
        << gp_XYZ(0, 1, 0) << 0.1 << gp_XYZ(-1, 0, 0) << -1.5 << false << wall;
}

// The part of a closed mesh in a wedge of two planes goes; what is left is closed, shares its
// corners and keeps its volume; cuts it cannot close leave the mesh as it was.
void TestIfcPrismMesh::wedgeClips()
{
    QFETCH(gp_XYZ, normal);
    QFETCH(double, offset);
    QFETCH(gp_XYZ, side);
    QFETCH(double, sideOffset);
    QFETCH(bool, clipped);
    QFETCH(double, volume);
    IfcGeom::ItemMesh mesh;
    QVERIFY(IfcGeom::boxWithoutBoxes(
        {{{0, 0, 0}}, {{4, 0.2, 3}}}, {{{{1, -1, 1}}, {{2, 1, 2}}}}, 1e-6, gp_Trsf(), mesh));
    const IfcGeom::ItemMesh before = mesh;
    QCOMPARE(
        IfcGeom::clipMeshWedge(mesh, normal, offset, side.Normalized(), sideOffset, 1e-9), clipped);
    if (!clipped)
        QVERIFY(mesh.points == before.points && mesh.triangles == before.triangles);
    const Measure m = measure(mesh.points, mesh.triangles);
    QVERIFY2(std::abs(m.volume - volume) < 1e-9, qPrintable(QString::number(m.volume - volume)));
    QVERIFY(m.closed);
    QCOMPARE(m.places, m.points);
}

void TestIfcPrismMesh::convexCuts_data()
{
    QTest::addColumn<std::vector<gp_XY>>("outline"); // of the prism, extruded along z
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<double>("volume"); // of the unit cube after the cut

    const auto box = [](double x0, double y0, double x1, double y1) {
        return std::vector<gp_XY> {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    QTest::newRow("through") << box(0.25, -1, 0.75, 2) << 0.25 << 0.5 << true << 0.75;
    QTest::newRow("niche from one side") << box(0.25, 0.5, 0.75, 2) << 0.25 << 0.5 << true << 0.875;
    QTest::newRow("void inside") << box(0.25, 0.25, 0.75, 0.75) << 0.25 << 0.5 << true << 0.875;
    QTest::newRow("flush with the bottom") << box(0.25, -1, 0.75, 2) << 0.0 << 0.5 << true << 0.75;
    QTest::newRow("corner") << box(0.5, 0.5, 2, 2) << 0.5 << 1.5 << true << 0.875;
    QTest::newRow("in two") << box(0.4, -1, 0.6, 2) << -1.0 << 3.0 << true << 0.8;
    QTest::newRow("turned") << std::vector<gp_XY> {{0.5, 0.25}, {0.75, 0.5}, {0.5, 0.75}, {0.25, 0.5}}
                            << -1.0 << 3.0 << true << 0.875;
    QTest::newRow("clear") << box(2, 0, 3, 1) << 0.0 << 1.0 << true << 1.0;
    QTest::newRow("touching a side") << box(1, 0, 2, 1) << 0.0 << 1.0 << true << 1.0;
    // Thinner than the tolerance across the cube or along the extrusion: nothing goes, and no
    // sheet of the prism's faces stays behind.
    QTest::newRow("thinner than the tolerance") << box(0.5, -1, 0.5 + 1e-10, 2) << 0.25 << 0.5 << true << 1.0;
    QTest::newRow("extruded less than the tolerance") << box(0.25, -1, 0.75, 2) << 0.5 << 1e-10 << true << 1.0;
    QTest::newRow("all of it") << box(-1, -1, 2, 2) << -1.0 << 3.0 << false << 1.0;
    QTest::newRow("not convex") << std::vector<gp_XY> {{0, 0}, {2, 0}, {1, 0.5}, {2, 2}, {0, 2}} << 0.25
                                << 0.5 << false << 1.0;
}

// A unit cube less a convex prism keeps a closed mesh of the volume left; what cannot be cut
// leaves it as it was.
void TestIfcPrismMesh::convexCuts()
{
    QFETCH(std::vector<gp_XY>, outline);
    QFETCH(double, bottom);
    QFETCH(double, height);
    QFETCH(bool, cut);
    QFETCH(double, volume);

    IfcGeom::ItemMesh cube;
    QVERIFY(IfcGeom::prismMesh({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, gp_Vec(0, 0, 1), gp_Trsf(), cube));
    gp_Trsf lift;
    lift.SetTranslation(gp_Vec(0, 0, bottom));
    std::vector<IfcGeom::SolidPlane> planes;
    const bool convex = IfcGeom::convexPrismPlanes(outline, gp_Vec(0, 0, height), gp_GTrsf(lift), planes);
    QCOMPARE(convex && IfcGeom::subtractConvex(cube, planes, 1e-9), cut);
    const Measure m = measure(cube.points, cube.triangles);
    QVERIFY2(std::abs(m.volume - volume) < 1e-12, qPrintable(QString::number(m.volume, 'g', 15)));
    QVERIFY(m.closed);
    QCOMPARE(m.places, m.points);
    for (int a = 0; a < 3; ++a)
        QCOMPARE(m.box[a] == 0.0 && m.box[a + 3] == 1.0, true);
}

// The products that map one representation share the mesh of its items, with openings cut
// from them or without.
void TestIfcPrismMesh::mappedItemsMeshedOnce()
{
    Fixture f;
    const QByteArray source = f.add("IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',("
        + f.add("IFCEXTRUDEDAREASOLID(" + f.polygon({{0, 0}, {5, 0}, {4.8, 0.2}, {0.2, 0.2}, {0, 0}})
            + ",$,#2,3.)")
        + "))");
    const QByteArray map = f.add("IFCREPRESENTATIONMAP(#4," + source + ")");
    const QByteArray identity = f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$)");
    std::vector<QByteArray> walls;
    std::vector<QByteArray> placements;
    for (int w = 0; w < 4; ++w) {
        placements.push_back(f.placement("#9", 10.0 * w, 0.0, 0.0, 15.0 * w));
        walls.push_back(f.product("IFCWALL", "wall" + QByteArray::number(w), placements.back(),
            f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
                + f.add("IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',("
                    + f.add("IFCMAPPEDITEM(" + map + "," + identity + ")") + "))")
                + "))")));
    }
    for (int w = 2; w < 4; ++w)
        f.opening(walls[size_t(w)], placements[size_t(w)], 1.0, -0.1, 0.0, 1.0, 0.4, 2.1);
    testSupport::TempFolder folder;
    IfcParse::IfcFile file;
    QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("mapped.ifc"), f.text())).toStdString()));

    IfcGeom::Kernel kernel;
    kernel.setPrismMeshes(true);
    kernel.setMeshCache(std::make_shared<IfcGeom::MeshCache>());
    std::map<std::string, std::unique_ptr<IfcGeom::BRepElement>> elements;
    for (IfcParse::IfcEntity* product : file.instancesByTypeName("IfcWall"))
        elements[product->getString("GlobalId")] = kernel.create_brep_for_representation_and_product(
            IteratorSettings(IteratorSettings::NoNormals), IfcGeom::Kernel::bodyRepresentation(product), product);
    QCOMPARE(elements.size(), size_t(4));
    for (const auto& element : elements) {
        QVERIFY(element.second);
        QCOMPARE(element.second->items.size(), size_t(1));
        QVERIFY(element.second->items.front().mesh);
    }
    // The walls without openings share the mapped item's mesh; the cut ones have their own.
    QCOMPARE(elements["wall0"]->items.front().mesh.get(), elements["wall1"]->items.front().mesh.get());
    QVERIFY(elements["wall2"]->items.front().mesh.get() != elements["wall0"]->items.front().mesh.get());
    QCOMPARE(elements["wall2"]->items.front().mesh->triangles.size(),
        elements["wall3"]->items.front().mesh->triangles.size());
}

// Equal faceted breps that only sewing closes, in the maps of many products and in several maps
// (as copies of one type hold them), are sewn once each, and every product keeps the triangles,
// volume, area and box of a conversion of its own.
void TestIfcPrismMesh::mappedBrepsSewnOnce()
{
    Fixture f;
    const std::vector<std::vector<Face>> breps
        = {splitBoxFaces({{0, 0, 0}}, {{1, 2, 3}}), splitBoxFaces({{0, 0, 0}}, {{2, 1, 0.5}})};
    const std::vector<QByteArray> mappings
        = {f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$)"),
            f.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,2.,$)")};
    int products = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (const std::vector<Face>& faces : breps) {
            // The extrusion beside keeps the maps from the importer's own tessellation.
            const QByteArray post
                = f.add("IFCEXTRUDEDAREASOLID(" + f.rectangle(0.1, 0.1) + ",$,#2,0.1)");
            const QByteArray map = f.add("IFCREPRESENTATIONMAP(#4,"
                + f.add("IFCSHAPEREPRESENTATION(#5,'Body','Brep',(" + facetedBrep(f, faces) + ","
                    + post + "))")
                + ")");
            for (const QByteArray& mapping : mappings) {
                f.product("IFCBUILDINGELEMENTPROXY", "mapped" + QByteArray::number(products),
                    f.placement("#9", 10.0 * products, 0.0, 0.0, 35.0 * products),
                    f.add("IFCPRODUCTDEFINITIONSHAPE($,$,("
                        + f.add("IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',("
                            + f.add("IFCMAPPEDITEM(" + map + "," + mapping + ")") + "))")
                        + "))"));
                ++products;
            }
        }
    }
    testSupport::TempFolder folder;
    IfcParse::IfcFile file;
    QVERIFY(file.init(
        QFile::encodeName(folder.writeFile(QStringLiteral("mapped.ifc"), f.text())).toStdString()));

    IfcParse::Logger::clear();
    std::map<std::string, IfcGeom::Triangulation<double>> mapped;
    IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::NoNormals), &file, 1);
    QVERIFY(iterator.initialize());
    do {
        mapped[iterator.get()->info().guid] = iterator.get()->geometry();
    } while (iterator.next());
    const QString log = QString::fromStdString(IfcParse::Logger::log());
    QCOMPARE(log.count(QStringLiteral("Create solid from faces ...")), int(breps.size()));
    QCOMPARE(int(mapped.size()), products);

    for (IfcParse::IfcEntity* product : file.instancesByTypeName("IfcBuildingElementProxy")) {
        const std::string name = product->getString("GlobalId");
        IfcGeom::Kernel own;
        const std::unique_ptr<IfcGeom::BRepElement> element
            = own.create_brep_for_representation_and_product(
                IteratorSettings(IteratorSettings::NoNormals),
                IfcGeom::Kernel::bodyRepresentation(product), product);
        QVERIFY(element);
        const IfcGeom::Triangulation<double> alone
            = IfcGeom::triangulate(*element, IfcGeom::meshDeflection);
        const Measure expected = measure(alone.verts, alone.faces);
        const Measure got = measure(mapped[name].verts, mapped[name].faces);
        QVERIFY2(mapped[name].faces.size() == alone.faces.size(), name.c_str());
        QVERIFY(expected.volume > 0.0);
        QVERIFY2(std::abs(got.volume - expected.volume) <= 1e-9 * expected.volume, name.c_str());
        QVERIFY2(std::abs(got.area - expected.area) <= 1e-9 * expected.area, name.c_str());
        for (int a = 0; a < 6; ++a)
            QVERIFY2(std::abs(got.box[a] - expected.box[a]) < 1e-9, name.c_str());
    }
}

// The cache of shapes holds no more faces than its bound: the shape that would pass it empties
// the cache, and stays.
void TestIfcPrismMesh::shapeCacheKeepsItsBound()
{
    IfcGeom::ShapeCache cache;
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
    const size_t boxes = IfcGeom::ShapeCache::maximumFaces / 6;
    for (size_t b = 0; b < boxes; ++b)
        cache.insert(std::to_string(b), box);
    QVERIFY(cache.find("0"));
    QVERIFY(cache.find(std::to_string(boxes - 1)));
    cache.insert("one more", box);
    QVERIFY(!cache.find("0"));
    QVERIFY(!cache.find(std::to_string(boxes - 1)));
    QVERIFY(cache.find("one more"));
    QVERIFY(cache.find("one more")->IsSame(box));
}

void TestIfcPrismMesh::facetedBrepsMatchShapes_data()
{
    QTest::addColumn<QByteArray>("fixture");
    QTest::addColumn<bool>("own"); // whether the brep comes as the kernel's own mesh

    QTest::newRow("box") << facetedProduct(boxFaces({{0, 0, 0}}, {{1, 2, 3}})) << true;
    QTest::newRow("box facing inwards") << facetedProduct(boxFaces({{0, 0, 0}}, {{1, 2, 3}}, true)) << true;
    QTest::newRow("faces with holes") << facetedProduct(ringFaces()) << true;
    std::vector<Face> twoBoxes = boxFaces({{0, 0, 0}}, {{1, 1, 1}});
    const std::vector<Face> turned = boxFaces({{2, 0, 0}}, {{3, 1, 2}}, true);
    twoBoxes.insert(twoBoxes.end(), turned.begin(), turned.end());
    QTest::newRow("two parts, one facing inwards") << facetedProduct(twoBoxes) << true;
    // What sewing has to mend stays with the shapes.
    std::vector<Face> open = boxFaces({{0, 0, 0}}, {{1, 2, 3}});
    open.pop_back();
    QTest::newRow("a face missing") << facetedProduct(open) << false;
    std::vector<Face> flipped = boxFaces({{0, 0, 0}}, {{1, 2, 3}});
    std::reverse(flipped.front().front().begin(), flipped.front().front().end());
    QTest::newRow("one face turned") << facetedProduct(flipped) << false;
    std::vector<Face> split = boxFaces({{0, 0, 0}}, {{1, 2, 3}});
    split.front().front().insert(split.front().front().begin() + 1, Corner {{0, 1, 0}});
    QTest::newRow("a side split on one face only") << facetedProduct(split) << false;
    std::vector<Face> bent = boxFaces({{0, 0, 0}}, {{1, 2, 3}});
    bent[1].front()[0][2] = 3.01;
    bent[2].front()[3][2] = 3.01;
    bent[5].front()[2][2] = 3.01;
    QTest::newRow("a face not planar") << facetedProduct(bent) << false;
    // Off its plane by less than the tolerance, but more than OpenCascade's planar faces take.
    bent[1].front()[0][2] = 3.000001;
    bent[2].front()[3][2] = 3.000001;
    bent[5].front()[2][2] = 3.000001;
    QTest::newRow("a corner slightly off its face's plane") << facetedProduct(bent) << false;
}

// A faceted brep that needs no sewing comes as the kernel's own mesh, with the triangles, volume,
// area and box that OpenCascade's sewn and meshed shape gives it; one that needs sewing stays a
// shape.
void TestIfcPrismMesh::facetedBrepsMatchShapes()
{
    QFETCH(QByteArray, fixture);
    QFETCH(bool, own);
    testSupport::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("faceted.ifc"), fixture);
    IfcParse::IfcFile file;
    QVERIFY(file.init(QFile::encodeName(path).toStdString()));
    std::vector<IfcGeom::Triangulation<double>> geometries;
    for (const bool ownMeshes : {false, true}) {
        IfcGeom::Iterator<double> iterator(IteratorSettings(IteratorSettings::NoNormals), &file, 1);
        iterator.kernel().setPrismMeshes(ownMeshes);
        QVERIFY(iterator.initialize());
        geometries.push_back(iterator.get()->geometry());
        QVERIFY(!iterator.next());
    }
    const Measure shapes = measure(geometries[0].verts, geometries[0].faces);
    const Measure meshes = measure(geometries[1].verts, geometries[1].faces);
    QCOMPARE(geometries[1].faces.size(), geometries[0].faces.size());
    QVERIFY(shapes.volume > 0.0);
    QVERIFY2(std::abs(meshes.volume - shapes.volume) <= 1e-9 * shapes.volume,
        qPrintable(QStringLiteral("%1 against %2").arg(meshes.volume).arg(shapes.volume)));
    QVERIFY(std::abs(meshes.area - shapes.area) <= 1e-9 * shapes.area);
    for (int a = 0; a < 6; ++a)
        QVERIFY(std::abs(meshes.box[a] - shapes.box[a]) < 1e-9);
    QCOMPARE(meshes.closed, shapes.closed);

    IfcGeom::Kernel kernel;
    kernel.setPrismMeshes(true);
    IfcParse::IfcEntity* product = file.instancesByTypeName("IfcBuildingElementProxy").front();
    const std::unique_ptr<IfcGeom::BRepElement> element = kernel.create_brep_for_representation_and_product(
        IteratorSettings(IteratorSettings::NoNormals), IfcGeom::Kernel::bodyRepresentation(product), product);
    QVERIFY(element);
    QCOMPARE(element->items.size(), size_t(2));
    QCOMPARE(bool(element->items.front().mesh), own);
}

// Walls of random four-cornered outlines with random openings through them or niches in them,
// from the floor, to the ceiling or between, turned about z or not, keep the volume, area and
// box that OpenCascade's cuts give them; nearly all come as the kernel's own meshes (a cut the
// own meshing cannot close is left to the shapes).
void TestIfcPrismMesh::randomOpeningsMatchShapes()
{
    std::mt19937 random(20261228);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Fixture f;
    const int wallCount = 100;
    for (int w = 0; w < wallCount; ++w) {
        const double length = 2.0 + 4.0 * unit(random);
        const double thickness = 0.1 + 0.3 * unit(random);
        const double left = (unit(random) - 0.5) * 0.6;
        const double right = (unit(random) - 0.5) * 0.6;
        const QByteArray at = f.placement("#9", 10.0 * w, 0.0, 0.0, 360.0 * unit(random));
        const QByteArray wall = f.product("IFCWALL", "random" + QByteArray::number(w), at,
            f.extrusion(f.polygon({{0, 0}, {length, 0}, {length + right, thickness}, {left, thickness}, {0, 0}}),
                3.0));
        const int openings = 1 + int(unit(random) * 3.0);
        for (int o = 0; o < openings; ++o) {
            // Through the wall, or a niche from its face; from the floor, to the ceiling or
            // between.
            const double x = 0.3 + (length - 1.5) * unit(random);
            const bool through = unit(random) < 0.7;
            const double y = through ? -0.2 : 0.0;
            const double depth = through ? thickness + 0.4 : thickness * (0.2 + 0.6 * unit(random));
            const double height = 0.5 + 2.0 * unit(random);
            const double place = unit(random);
            const double z = place < 0.3 ? 0.0 : place < 0.45 ? 3.0 - height : 0.4 * unit(random);
            const double degrees = unit(random) < 0.5 ? 0.0 : 60.0 * (unit(random) - 0.5);
            f.opening(wall, at, x, y, z, 0.3 + unit(random), depth, height, degrees);
        }
    }
    testSupport::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("random.ifc"), f.text());
    const std::map<std::string, Measure> shapes = convertAll(path, false);
    const std::map<std::string, Measure> meshes = convertAll(path, true);
    int own = 0;
    for (int w = 0; w < wallCount; ++w) {
        const std::string guid = "random" + std::to_string(w);
        QVERIFY2(shapes.count(guid) && meshes.count(guid), guid.c_str());
        const Measure& old = shapes.at(guid);
        const Measure& now = meshes.at(guid);
        const double diagonal = std::sqrt(std::pow(old.box[3] - old.box[0], 2)
            + std::pow(old.box[4] - old.box[1], 2) + std::pow(old.box[5] - old.box[2], 2));
        for (int a = 0; a < 6; ++a)
            QVERIFY2(std::abs(now.box[a] - old.box[a]) < 1e-6 * diagonal, guid.c_str());
        QVERIFY2(std::abs(now.volume - old.volume) <= 1e-6 * old.volume,
            qPrintable(QString::fromStdString(guid) + QStringLiteral(": %1 against %2").arg(now.volume).arg(old.volume)));
        QVERIFY2(std::abs(now.area - old.area) <= 1e-6 * old.area,
            qPrintable(QString::fromStdString(guid) + QStringLiteral(": %1 against %2").arg(now.area).arg(old.area)));
        QVERIFY2(now.closed || !old.closed, guid.c_str());
        own += now.closed && now.places == now.points ? 1 : 0;
    }
    QVERIFY2(own >= wallCount * 9 / 10, qPrintable(QString::number(own)));
}

VELMAR_TEST(TestIfcPrismMesh)

#include "tst_ifcprismmesh.moc"
