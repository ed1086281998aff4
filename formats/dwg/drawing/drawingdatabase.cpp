/*
 * Answers questions about a loaded drawing: what RGB a colour has, where a curve parameter lies in
 * world coordinates, what class an entity belongs to, and how large entities and blocks are.
 * Extents are the involved part: an entity adds its own shape to a box, then walks into the arrow
 * block or placed block it refers to, passing down a combined transform, a nesting depth and a
 * shared visit budget. The database resolves those references through lookup tables and remembers
 * visit counts and boxes per block name. Database::index() has to run after layers or blocks are
 * filled or changed, since lookups and remembered results depend on it. BlockExtents gathers many
 * entities into one box under one budget, either by walking them or by reusing earlier
 * measurements.
 */
#include "drawingdatabase.h"

#include <QAtomicInt>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace drawing {

namespace {

// The standard palette of the indexed colours, 0xRRGGBB; entry 0 is unused.
const quint32 palette[256] = {
    0x000000,
    0xff0000,
    0xffff00,
    0x00ff00,
    0x00ffff,
    0x0000ff,
    0xff00ff,
    0xffffff,
    0x808080,
    0xc0c0c0,
    0xff0000,
    0xff7f7f,
    0xa50000,
    0xa55252,
    0x7f0000,
    0x7f3f3f,
    0x4c0000,
    0x4c2626,
    0x260000,
    0x261313,
    0xff3f00,
    0xff9f7f,
    0xa52900,
    0xa56752,
    0x7f1f00,
    0x7f4f3f,
    0x4c1300,
    0x4c2f26,
    0x260900,
    0x261713,
    0xff7f00,
    0xffbf7f,
    0xa55200,
    0xa57c52,
    0x7f3f00,
    0x7f5f3f,
    0x4c2600,
    0x4c3926,
    0x261300,
    0x261c13,
    0xffbf00,
    0xffdf7f,
    0xa57c00,
    0xa59152,
    0x7f5f00,
    0x7f6f3f,
    0x4c3900,
    0x4c4226,
    0x261c00,
    0x262113,
    0xffff00,
    0xffff7f,
    0xa5a500,
    0xa5a552,
    0x7f7f00,
    0x7f7f3f,
    0x4c4c00,
    0x4c4c26,
    0x262600,
    0x262613,
    0xbfff00,
    0xdfff7f,
    0x7ca500,
    0x91a552,
    0x5f7f00,
    0x6f7f3f,
    0x394c00,
    0x424c26,
    0x1c2600,
    0x212613,
    0x7fff00,
    0xbfff7f,
    0x52a500,
    0x7ca552,
    0x3f7f00,
    0x5f7f3f,
    0x264c00,
    0x394c26,
    0x132600,
    0x1c2613,
    0x3fff00,
    0x9fff7f,
    0x29a500,
    0x67a552,
    0x1f7f00,
    0x4f7f3f,
    0x134c00,
    0x2f4c26,
    0x092600,
    0x172613,
    0x00ff00,
    0x7fff7f,
    0x00a500,
    0x52a552,
    0x007f00,
    0x3f7f3f,
    0x004c00,
    0x264c26,
    0x002600,
    0x132613,
    0x00ff3f,
    0x7fff9f,
    0x00a529,
    0x52a567,
    0x007f1f,
    0x3f7f4f,
    0x004c13,
    0x264c2f,
    0x002609,
    0x135817,
    0x00ff7f,
    0x7fffbf,
    0x00a552,
    0x52a57c,
    0x007f3f,
    0x3f7f5f,
    0x004c26,
    0x264c39,
    0x002613,
    0x13581c,
    0x00ffbf,
    0x7fffdf,
    0x00a57c,
    0x52a591,
    0x007f5f,
    0x3f7f6f,
    0x004c39,
    0x264c42,
    0x00261c,
    0x135858,
    0x00ffff,
    0x7fffff,
    0x00a5a5,
    0x52a5a5,
    0x007f7f,
    0x3f7f7f,
    0x004c4c,
    0x264c4c,
    0x002626,
    0x135858,
    0x00bfff,
    0x7fdfff,
    0x007ca5,
    0x5291a5,
    0x005f7f,
    0x3f6f7f,
    0x00394c,
    0x26427e,
    0x001c26,
    0x135858,
    0x007fff,
    0x7fbfff,
    0x0052a5,
    0x527ca5,
    0x003f7f,
    0x3f5f7f,
    0x00264c,
    0x26397e,
    0x001326,
    0x131c58,
    0x003fff,
    0x7f9fff,
    0x0029a5,
    0x5267a5,
    0x001f7f,
    0x3f4f7f,
    0x00134c,
    0x262f7e,
    0x000926,
    0x131758,
    0x0000ff,
    0x7f7fff,
    0x0000a5,
    0x5252a5,
    0x00007f,
    0x3f3f7f,
    0x00004c,
    0x26267e,
    0x000026,
    0x131358,
    0x3f00ff,
    0x9f7fff,
    0x2900a5,
    0x6752a5,
    0x1f007f,
    0x4f3f7f,
    0x13004c,
    0x2f267e,
    0x090026,
    0x171358,
    0x7f00ff,
    0xbf7fff,
    0x5200a5,
    0x7c52a5,
    0x3f007f,
    0x5f3f7f,
    0x26004c,
    0x39267e,
    0x130026,
    0x1c1358,
    0xbf00ff,
    0xdf7fff,
    0x7c00a5,
    0x9152a5,
    0x5f007f,
    0x6f3f7f,
    0x39004c,
    0x42264c,
    0x1c0026,
    0x581358,
    0xff00ff,
    0xff7fff,
    0xa500a5,
    0xa552a5,
    0x7f007f,
    0x7f3f7f,
    0x4c004c,
    0x4c264c,
    0x260026,
    0x581358,
    0xff00bf,
    0xff7fdf,
    0xa5007c,
    0xa55291,
    0x7f005f,
    0x7f3f6f,
    0x4c0039,
    0x4c2642,
    0x26001c,
    0x581358,
    0xff007f,
    0xff7fbf,
    0xa50052,
    0xa5527c,
    0x7f003f,
    0x7f3f5f,
    0x4c0026,
    0x4c2639,
    0x260013,
    0x58131c,
    0xff003f,
    0xff7f9f,
    0xa50029,
    0xa55267,
    0x7f001f,
    0x7f3f4f,
    0x4c0013,
    0x4c262f,
    0x260009,
    0x581317,
    0x000000,
    0x656565,
    0x666666,
    0x999999,
    0xcccccc,
    0xffffff,
};

// How deep block references nest and how many array cells one reference expands at most
// when extents are computed: a drawing that nests deeper or asks for more is damaged.
const int maxNesting = 32;
// A reference asking for more cells than this is skipped whole, not cut down to the limit: 64 by
// 64 is still expanded, 64 by 65 adds nothing beyond its own shape.
const int maxArrayCells = 4096;
// How many entities one extents computation visits at most.
const qint64 maxVisits = 4000000;
// How many entities a turned placement visits at most for its exact extents.
const qint64 maxExactVisits = 4096;

// Whether the map takes the drawing's axes onto axes: each coordinate of the image depends on
// one coordinate of the point, so that the image of a box is the box of its mapped corners.
bool keepsAxes(const Affine& map)
{
    // The threshold is relative to the largest coefficient of the row, so rounding left by a 90
    // degree turn, about 6e-17 beside 1, doesn't count as a second axis. A row of zeros counts
    // none and passes.
    for (const auto& row : map.m) {
        const double largest
            = std::max({std::fabs(row[0]), std::fabs(row[1]), std::fabs(row[2])});
        const auto counted = std::count_if(std::begin(row), std::end(row),
            [largest](double value) { return std::fabs(value) > 1e-12 * largest; });
        if (counted > 1)
            return false;
    }
    return true;
}

// Extends the box by the corners of the other box after the map.
void addMappedBox(const Affine& map, const BoundingBox& from, BoundingBox& box)
{
    // The three bits of the counter choose minimum or maximum for x, y and z: corner 5, binary
    // 101, is maxX, minY, maxZ. All eight are needed because a turn can make any of them the
    // extreme one.
    for (int corner = 0; corner < 8; ++corner) {
        box.extend(map.apply(Point(corner & 1 ? from.maxX : from.minX,
            corner & 2 ? from.maxY : from.minY, corner & 4 ? from.maxZ : from.minZ)));
    }
}

// Counted by the Database constructor and destructor; atomic, so databases may be created and
// destroyed on different threads without losing a count.
QAtomicInt liveDatabases;
bool kitInitialized = false;

} // namespace

// A true colour wins over the index. Otherwise the palette entry is split into its bytes: index 30
// holds 0xff7f00 and gives 255, 127, 0.
void Color::rgb(quint8& r, quint8& g, quint8& b) const
{
    if (hasTrueColor) {
        r = red;
        g = green;
        b = blue;
        return;
    }
    // The range check keeps the read inside the palette and away from its unused entry 0; index 0
    // and anything outside 1 to 255 come out white.
    const quint32 value = index >= 1 && index <= 255 ? palette[index] : 0xffffffu;
    r = quint8((value >> 16) & 0xff);
    g = quint8((value >> 8) & 0xff);
    b = quint8(value & 0xff);
}

// Polylines are not counted here although they have parameters and points along them; isPolyline()
// tests for those.
bool Entity::isKindOfCurve() const
{
    switch (type) {
    case EntityType::Line:
    case EntityType::Circle:
    case EntityType::Arc:
    case EntityType::Ellipse:
    case EntityType::Spline:
        return true;
    default:
        return false;
    }
}

// The unit of the parameter depends on the type: an angle for arcs, distance for lines, vertex
// number plus fraction for polylines. Polylines reach the default branch and start at 0.
double Entity::getStartParam() const
{
    switch (type) {
    case EntityType::Arc:
        return startAngle;
    case EntityType::Ellipse:
        return startParameter;
    case EntityType::Spline:
        return spline.isValid() ? spline.startParam() : 0.0;
    case EntityType::Line:
    case EntityType::Circle:
    default:
        return 0.0;
    }
}

// Has to use the same units as getPointAtParam(), which receives this value from getEndPoint().
// Malformed lines and invalid splines give 0, the same as their start, so their range is empty.
double Entity::getEndParam() const
{
    switch (type) {
    case EntityType::Line:
        return points.size() == 2 ? (points[1] - points[0]).length() : 0.0;
    case EntityType::Circle:
        return 2.0 * M_PI;
    case EntityType::Arc:
        return endAngle;
    case EntityType::Ellipse:
        return endParameter;
    case EntityType::Spline:
        return spline.isValid() ? spline.endParam() : 0.0;
    case EntityType::LwPolyline:
    case EntityType::Polyline2d:
    case EntityType::Polyline3d:
        if (points.empty())
            return 0.0;
        // One unit per segment, and closing adds a segment: four vertices end at 3 when open and
        // at 4 when closed. A single vertex ends at 0 either way.
        return double(points.size()) - (closed && points.size() > 1 ? 0.0 : 1.0);
    default:
        return 0.0;
    }
}

Point Entity::getStartPoint() const
{
    return getPointAtParam(getStartParam());
}

Point Entity::getEndPoint() const
{
    // The stored point is returned directly, since computing it from start, direction and length
    // could differ from it by rounding.
    if (type == EntityType::Line && points.size() == 2)
        return points[1];
    return getPointAtParam(getEndParam());
}

// Returns world coordinates. Only polylines clamp the parameter here; a line or ellipse simply
// continues past its ends. Types without a parameter fall back to their first point, or to a
// default Point when they have none.
Point Entity::getPointAtParam(double param) const
{
    switch (type) {
    case EntityType::Line: {
        if (points.size() != 2)
            return Point();
        const Point direction = points[1] - points[0];
        const double length = direction.length();
        return length > 0.0 ? points[0] + direction * (param / length) : points[0];
    }
    case EntityType::Circle:
    case EntityType::Arc:
        // Circle and arc centres are kept in object coordinates, so the point is built there in
        // the xy plane and then converted by the normal.
        return ocsToWcs(center + Point(std::cos(param), std::sin(param), 0.0) * radius, normal);
    case EntityType::Ellipse: {
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        // An ellipse keeps its centre and major axis in world coordinates. The normal serves only
        // to find the direction of the minor axis, whose length is the major one times the ratio.
        const Point minor = az.cross(majorAxis) * ratio;
        return center + majorAxis * std::cos(param) + minor * std::sin(param);
    }
    case EntityType::Spline:
        return spline.isValid() ? spline.pointAt(param) : Point();
    case EntityType::LwPolyline:
    case EntityType::Polyline2d:
    case EntityType::Polyline3d:
        return polylinePointAt(param);
    default:
        return points.empty() ? Point() : points.front();
    }
}

KitClass kitClassOf(const QString& className)
{
    // Built on the first call and shared afterwards; initialization of a local static is
    // thread-safe. Several surface names map to the general OdDbSurface, so they cannot be told
    // apart by their class later. Lookup is case-sensitive, and an unknown name yields None.
    static const QHash<QString, KitClass> classes = [] {
        const std::pair<const char*, KitClass> names[] = {{"AcDbPoint", KitClass::OdDbPoint},
            {"AcDbLine", KitClass::OdDbLine}, {"AcDbMline", KitClass::OdDbMline},
            {"AcDbCircle", KitClass::OdDbCircle}, {"AcDbArc", KitClass::OdDbArc},
            {"AcDbEllipse", KitClass::OdDbEllipse}, {"AcDbSpline", KitClass::OdDbSpline},
            {"AcDbPolyline", KitClass::OdDbPolyline}, {"AcDb2dPolyline", KitClass::OdDb2dPolyline},
            {"AcDb3dPolyline", KitClass::OdDb3dPolyline},
            {"AcDbPolyFaceMesh", KitClass::OdDbPolyFaceMesh},
            {"AcDbPolygonMesh", KitClass::OdDbPolygonMesh}, {"AcDbFace", KitClass::OdDbFace},
            {"AcDbSolid", KitClass::OdDbSolid}, {"AcDbTrace", KitClass::OdDbTrace},
            {"AcDbText", KitClass::OdDbText}, {"AcDbAttribute", KitClass::OdDbAttribute},
            {"AcDbAttributeDefinition", KitClass::OdDbAttributeDefinition},
            {"AcDbMText", KitClass::OdDbMText},
            {"AcDbBlockReference", KitClass::OdDbBlockReference},
            {"AcDbProxyEntity", KitClass::OdDbProxyEntity},
            {"AcDbDimension", KitClass::OdDbDimension},
            {"AcDbRotatedDimension", KitClass::OdDbRotatedDimension},
            {"AcDbAlignedDimension", KitClass::OdDbAlignedDimension},
            {"AcDb2LineAngularDimension", KitClass::OdDb2LineAngularDimension},
            {"AcDb3PointAngularDimension", KitClass::OdDb3PointAngularDimension},
            {"AcDbArcDimension", KitClass::OdDbArcDimension},
            {"AcDbDiametricDimension", KitClass::OdDbDiametricDimension},
            {"AcDbOrdinateDimension", KitClass::OdDbOrdinateDimension},
            {"AcDbRadialDimension", KitClass::OdDbRadialDimension},
            {"AcDbRadialDimensionLarge", KitClass::OdDbRadialDimensionLarge},
            {"AcDbLeader", KitClass::OdDbLeader}, {"AcDbMLeader", KitClass::OdDbMLeader},
            {"AcDbHatch", KitClass::OdDbHatch}, {"AcDbMPolygon", KitClass::OdDbMPolygon},
            {"AcDbSurface", KitClass::OdDbSurface},
            {"AcDbPlaneSurface", KitClass::OdDbPlaneSurface},
            {"AcDbExtrudedSurface", KitClass::OdDbSurface},
            {"AcDbLoftedSurface", KitClass::OdDbSurface},
            {"AcDbRevolvedSurface", KitClass::OdDbSurface},
            {"AcDbSweptSurface", KitClass::OdDbSurface}, {"AcDbNurbSurface", KitClass::OdDbSurface},
            {"AcDb3dSolid", KitClass::OdDb3dSolid}, {"AcDbBody", KitClass::OdDbBody},
            {"AcDbRegion", KitClass::OdDbRegion}, {"AcDbSubDMesh", KitClass::OdDbSubDMesh},
            {"AcDbRasterImage", KitClass::OdDbRasterImage}, {"AcDbWipeout", KitClass::OdDbWipeout}};
        QHash<QString, KitClass> result;
        for (const auto& [name, kitClass] : names)
            result.insert(QLatin1String(name), kitClass);
        return result;
    }();
    return classes.value(className, KitClass::None);
}

// One step up the class hierarchy. The chain must end in None and never loop, because isKindOf()
// follows it until None.
KitClass parentClass(KitClass kitClass)
{
    switch (kitClass) {
    case KitClass::OdDbAttribute:
    case KitClass::OdDbAttributeDefinition:
        return KitClass::OdDbText;
    case KitClass::OdDbRotatedDimension:
    case KitClass::OdDbAlignedDimension:
    case KitClass::OdDb2LineAngularDimension:
    case KitClass::OdDb3PointAngularDimension:
    case KitClass::OdDbArcDimension:
    case KitClass::OdDbDiametricDimension:
    case KitClass::OdDbOrdinateDimension:
    case KitClass::OdDbRadialDimension:
    case KitClass::OdDbRadialDimensionLarge:
        return KitClass::OdDbDimension;
    case KitClass::OdDbPlaneSurface:
        return KitClass::OdDbSurface;
    case KitClass::OdDbWipeout:
        return KitClass::OdDbRasterImage;
    case KitClass::OdDbTrace:
        return KitClass::OdDbSolid;
    default:
        return KitClass::None;
    }
}

// Walks from the entity's own class upwards: an OdDbRotatedDimension matches itself, then
// OdDbDimension, then the walk ends. Asking for None is false for every entity.
bool Entity::isKindOf(KitClass wanted) const
{
    for (KitClass c = kitClass(); c != KitClass::None; c = parentClass(c)) {
        if (c == wanted)
            return true;
    }
    return false;
}

bool Entity::isPolyline() const
{
    return type == EntityType::LwPolyline || type == EntityType::Polyline2d
        || type == EntityType::Polyline3d;
}

// The whole part of the parameter picks the segment and the rest is the position on it: 2.25 is a
// quarter of the way from vertex 2 to vertex 3. Values outside the range are clamped to the ends.
Point Entity::polylinePointAt(double param) const
{
    if (points.empty())
        return Point();
    const double end = getEndParam();
    const double t = std::min(std::max(param, 0.0), end);
    const size_t count = points.size();
    size_t index = size_t(std::floor(t));
    // An open polyline has no segment after its last vertex, so its end parameter must return
    // here; going on would wrap round to the first vertex.
    if (!closed && index + 1 >= count)
        return type == EntityType::Polyline3d ? points.back() : ocsToWcs(points.back(), normal);
    // At the end of a closed polyline the index equals the vertex count. With four vertices,
    // parameter 4 becomes index 3 with fraction 1, which is the first vertex again.
    index = std::min(index, count - 1);
    double fraction = t - double(index);
    const Point& a = points[index];
    const Point& b = points[(index + 1) % count];
    fraction = std::min(std::max(fraction, 0.0), 1.0);
    // Vertices of a 3D polyline are already in world coordinates and their segments are straight,
    // so neither bulges nor the normal apply.
    if (type == EntityType::Polyline3d)
        return a + (b - a) * fraction;
    // The bulge list may be shorter than the vertex list; segments without an entry are straight.
    const double bulge = index < bulges.size() ? bulges[index] : 0.0;
    Point local = a + (b - a) * fraction;
    // A segment whose ends coincide in x and y has no chord to span an arc on, and a bulge that is
    // not finite gives no usable arc. Both keep the straight interpolation.
    if (bulge != 0.0 && std::isfinite(bulge) && (a.x != b.x || a.y != b.y)) {
        const EllipseArc arc = bulgeArc(a, b, bulge);
        const double sweep = arc.end - arc.start;
        // A negative bulge runs through the arc backwards, from its end angle to its start angle,
        // so that fraction 0 still lies at vertex a and fraction 1 at vertex b.
        const double angle
            = bulge > 0.0 ? arc.start + fraction * sweep : arc.end - fraction * sweep;
        local = arc.pointAt(angle);
        local.z = a.z;
    }
    return ocsToWcs(local, normal);
}

// Only circles and arcs keep the centre in object coordinates; converting the others would turn a
// centre that is used as a world point elsewhere.
Point Entity::centerWcs() const
{
    if (type == EntityType::Circle || type == EntityType::Arc)
        return ocsToWcs(center, normal);
    return center;
}

// Tests the defining points instead of sampled curves: an arc lies in the plane of its centre and
// two axis ends, and a spline in any plane that holds its control points. Up to three points
// always share a plane.
bool Entity::isPlanar() const
{
    std::vector<Point> all = shape.points;
    for (const EllipseArc& arc : shape.arcs) {
        all.push_back(arc.center);
        all.push_back(arc.center + arc.major);
        all.push_back(arc.center + arc.minor);
    }
    for (const SplineCurve& curve : shape.splines)
        all.insert(all.end(), curve.controlPoints.begin(), curve.controlPoints.end());
    if (all.size() < 4)
        return true;
    // The plane through the first point and the two directions that span the widest triangle.
    const Point& origin = all.front();
    // The point farthest from the origin gives the longest base direction, which makes the normal
    // found below less sensitive to rounding.
    size_t far = 0;
    double farthest = 0.0;
    for (size_t i = 1; i < all.size(); ++i) {
        const double d = (all[i] - origin).squaredLength();
        if (d > farthest) {
            farthest = d;
            far = i;
        }
    }
    // All points coincide, so there is no direction to build a plane from.
    if (farthest == 0.0)
        return true;
    const Point u = all[far] - origin;
    Point n;
    double widest = 0.0;
    for (const Point& p : all) {
        const Point c = u.cross(p - origin);
        const double area = c.squaredLength();
        if (area > widest) {
            widest = area;
            n = c;
        }
    }
    // No point lies off the line through the first two directions, so everything is collinear and
    // fits in some plane. Returning here also avoids dividing by a zero length.
    if (widest == 0.0)
        return true;
    n = n / n.length();
    // The tolerance grows with the size of the shape: with the farthest point 1000 units away,
    // points may lie 1e-7 off the plane.
    const double tolerance = 1e-10 * std::sqrt(farthest);
    return std::all_of(all.begin(), all.end(),
        [&](const Point& p) { return std::fabs(n.dot(p - origin)) <= tolerance; });
}

bool Entity::getGeomExtents(const Database& database, BoundingBox& box) const
{
    qint64 visits = 0;
    return getGeomExtents(database, box, visits);
}

// Reports the visits along with the box, so that BlockExtents::addMeasured() can later charge them
// without another walk. The result is false when nothing extended the box.
bool Entity::getGeomExtents(const Database& database, BoundingBox& box, qint64& visits) const
{
    box.reset();
    qint64 budget = maxVisits;
    addExtents(database, Affine(), box, 0, budget);
    // The budget stops at -1 when it runs out, so a count of maxVisits + 1 means the walk was cut
    // short.
    visits = maxVisits - budget;
    return box.isValid();
}

// True when addExtents() would add the shape and follow no reference, which costs a single visit.
// The conditions must stay in step with that method, as addMeasured() relies on them.
bool Entity::extentsAreOwnShape() const
{
    // As addExtents walks: an arrow block first, then a placed block.
    return arrowBlockHandle.isEmpty()
        && ((type != EntityType::BlockReference && type != EntityType::Dimension)
            || blockName.isEmpty());
}

Affine Entity::blockTransform(const Point& basePoint, int column, int row) const
{
    // Block coordinates: less the base point, scaled, turned about the normal, moved to the
    // array cell and the insertion point, then from object to world coordinates.
    const Point cell(column * columnSpacing, row * rowSpacing, 0.0);
    // The rightmost factor acts first. The cell offset comes after the scaling but before the
    // turn: with a column spacing of 10, scale 2 and a rotation of 90 degrees, column 1 is shifted
    // by 10, not 20, along the local y axis.
    return Affine::fromOcs(normal) * Affine::translation(insertion) * Affine::rotationZ(rotation)
        * Affine::translation(cell) * Affine::scaling(scale.x, scale.y, scale.z)
        * Affine::translation(Point() - basePoint);
}

Affine Entity::arrowBlockTransform(
    const Point& basePoint, const Point& tip, const Point& from) const
{
    // The angle points from the second point towards the tip, so the block's x axis faces
    // outwards: a tip at (0, 5) reached from (0, 0) gives 90 degrees.
    const double angle = std::atan2(tip.y - from.y, tip.x - from.x);
    return Affine::translation(tip) * Affine::rotationZ(angle)
        * Affine::scaling(arrowSize, arrowSize, arrowSize)
        * Affine::translation(Point() - basePoint);
}

// Each pair is the tip followed by the next point of the line, which fixes the direction. Lines
// with fewer than two points have no direction and get no arrow; other entity types yield an empty
// list.
std::vector<std::pair<Point, Point>> Entity::arrowTips() const
{
    std::vector<std::pair<Point, Point>> tips;
    if (type == EntityType::Leader && points.size() >= 2)
        tips.emplace_back(points[0], points[1]);
    if (type == EntityType::MLeader) {
        for (const std::vector<Point>& line : leaderLines) {
            if (line.size() >= 2)
                tips.emplace_back(line[0], line[1]);
        }
    }
    return tips;
}

// Adds to the box without resetting it. The entity's own visibility is not looked at here: callers
// filter invisible entities and attribute definitions before calling.
void Entity::addExtents(
    const Database& database, const Affine& map, BoundingBox& box, int depth, qint64& budget) const
{
    // The budget is shared by reference through the whole recursion, so once it is negative, the
    // loops at all levels stop.
    if (--budget < 0)
        return;
    shape.addExtents(map, box);
    if (!arrowBlockHandle.isEmpty() && depth < maxNesting) {
        const BlockRecord* arrow = database.findBlock(arrowBlockHandle);
        if (!arrow)
            return;
        for (const auto& [tip, from] : arrowTips()) {
            const Affine placed = map * arrowBlockTransform(arrow->origin, tip, from);
            for (const auto& entity : arrow->entities) {
                if (budget < 0)
                    return;
                if (entity->visible && entity->type != EntityType::AttributeDefinition)
                    entity->addExtents(database, placed, box, depth + 1, budget);
            }
        }
        // An entity with an arrow block never goes on to the block placement below; the depth
        // check there also stops one that was nested too deep for its arrows.
        return;
    }
    if ((type != EntityType::BlockReference && type != EntityType::Dimension) || blockName.isEmpty()
        || depth >= maxNesting)
        return;
    const BlockRecord* block = database.findBlockByName(blockName);
    if (!block)
        return;
    // Zero or negative counts stand for a single column or row. The product below is formed in 64
    // bits, because two large int counts could overflow.
    const int columnCount = std::max(1, columns);
    const int rowCount = std::max(1, rows);
    const qint64 cells = qint64(columnCount) * rowCount;
    if (cells > maxArrayCells)
        return;
    // A placement that keeps the axes of the drawing has the box of its block's box exactly;
    // so has, nearly, one too large to walk, whose box then grows by its turn.
    const qint64 visits = database.placementVisits(*block, depth + 1, maxVisits);
    // The comparison divides instead of multiplying, so it cannot overflow. For a turned block of
    // 100 visits, 4096 / 100 is 40: an array of 40 cells is walked exactly, one of 41 uses the
    // box. A block of more than 4096 visits uses the box even for a single cell.
    if (keepsAxes(map * blockTransform(block->origin, 0, 0))
        || (visits > 0 && cells > maxExactVisits / visits)) {
        BoundingBox blockBox;
        if (!database.blockBox(*block, depth + 1, blockBox))
            return;
        // Cells are offset evenly along two directions, so the outermost boxes are those of the
        // four corner cells. With one row or column the corners repeat, which leaves the box
        // unchanged.
        for (const int row : {0, rowCount - 1}) {
            for (const int column : {0, columnCount - 1})
                addMappedBox(map * blockTransform(block->origin, column, row), blockBox, box);
        }
        return;
    }
    // Refuses the array before starting when it cannot be finished within the budget. Setting -1
    // also ends the callers' loops and shows up as an exhausted count in getGeomExtents().
    if (visits > 0 && cells > budget / visits) {
        budget = -1;
        return;
    }
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const Affine placed = map * blockTransform(block->origin, column, row);
            for (const auto& entity : block->entities) {
                if (budget < 0)
                    return;
                if (entity->visible && entity->type != EntityType::AttributeDefinition)
                    entity->addExtents(database, placed, box, depth + 1, budget);
            }
        }
    }
}

// Estimates how many entities one placement of the block would visit, nested arrays included,
// without computing geometry. A result of limit + 1 means more than the limit. Answers are
// remembered by block name until index() clears them.
qint64 Database::placementVisits(const BlockRecord& block, int depth, qint64 limit) const
{
    const auto known = m_placementVisits.constFind(block.name);
    if (known != m_placementVisits.constEnd())
        return known.value();
    // A block placed inside itself ends the walk there: its own placement adds nothing.
    m_placementVisits.insert(block.name, 0);
    qint64 visits = 0;
    for (const auto& entity : block.entities) {
        if (visits > limit)
            break;
        if (!entity->visible || entity->type == EntityType::AttributeDefinition)
            continue;
        ++visits;
        if ((entity->type != EntityType::BlockReference && entity->type != EntityType::Dimension)
            || entity->blockName.isEmpty() || depth + 1 >= maxNesting)
            continue;
        const BlockRecord* inner = findBlockByName(entity->blockName);
        const qint64 cells = qint64(std::max(1, entity->columns)) * std::max(1, entity->rows);
        if (!inner || cells > maxArrayCells)
            continue;
        const qint64 each = placementVisits(*inner, depth + 1, limit);
        // Checks by division before multiplying. With a limit of 4000000, 1 visit so far and 2000
        // per cell, at most 2000 cells still fit; 3000 cells therefore set the count to limit + 1,
        // which ends the loop.
        visits = each > 0 && cells > (limit + 1 - visits) / each ? limit + 1 : visits + cells * each;
    }
    visits = std::min(visits, limit + 1);
    m_placementVisits.insert(block.name, visits);
    return visits;
}

// The box is in the block's own coordinates, so one result serves all placements, each mapping it
// by its own transform. An empty result is remembered too, and comes back as false.
bool Database::blockBox(const BlockRecord& block, int depth, BoundingBox& box) const
{
    const auto known = m_blockBoxes.constFind(block.name);
    if (known != m_blockBoxes.constEnd()) {
        box = known.value();
        return box.isValid();
    }
    // A block placed inside itself ends the walk there: its own placement adds nothing.
    box.reset();
    m_blockBoxes.insert(block.name, box);
    // A budget of its own keeps the remembered box independent of how much the caller that
    // happened to ask first had left.
    qint64 budget = maxVisits;
    for (const auto& entity : block.entities) {
        if (entity->visible && entity->type != EntityType::AttributeDefinition)
            entity->addExtents(*this, Affine(), box, depth, budget);
    }
    m_blockBoxes.insert(block.name, box);
    return box.isValid();
}

bool BlockRecord::isModelSpace() const
{
    // The whole name must match, while isPaperSpace() tests a prefix, so names with a suffix such
    // as *Paper_Space0 count as paper space.
    return name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0;
}

bool BlockRecord::isPaperSpace() const
{
    return name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive);
}

Database::Database()
{
    liveDatabases.ref();
}

Database::~Database()
{
    liveDatabases.deref();
}

// The table holds positions in the layers vector, so it is valid only for the contents index()
// last saw. The returned pointer refers into that vector and must not be kept across changes to
// it.
const Layer* Database::findLayer(const QString& handle) const
{
    const auto found = m_layersByHandle.constFind(handle);
    return found == m_layersByHandle.constEnd() ? nullptr : &layers[size_t(*found)];
}

const BlockRecord* Database::findBlock(const QString& handle) const
{
    const auto found = m_blocksByHandle.constFind(handle);
    return found == m_blocksByHandle.constEnd() ? nullptr : &blocks[size_t(*found)];
}

const BlockRecord* Database::findBlockByName(const QString& name) const
{
    // Names are compared without regard to case by upper-casing here and in index(); both must
    // fold the same way or lookups miss.
    const auto found = m_blocksByName.constFind(name.toUpper());
    return found == m_blocksByName.constEnd() ? nullptr : &blocks[size_t(*found)];
}

// All entities of the block draw on one budget, and the result is computed afresh on each call,
// unlike blockBox().
bool Database::blockExtents(const BlockRecord& block, BoundingBox& box) const
{
    BlockExtents extents(*this);
    for (const auto& entity : block.entities)
        extents.add(*entity);
    return extents.get(box);
}

BlockExtents::BlockExtents(const Database& database)
    : m_database(database)
    , m_budget(maxVisits)
{
    m_box.reset();
}

void BlockExtents::add(const Entity& entity)
{
    if (entity.visible && entity.type != EntityType::AttributeDefinition)
        entity.addExtents(m_database, Affine(), m_box, 0, m_budget);
}

// Gives the result add() would give, using the box and visit count from an earlier
// getGeomExtents() call. Pass null extents for an entity that had no valid box; its visits are
// still charged.
void BlockExtents::addMeasured(const Entity& entity, const BoundingBox* extents, qint64 visits)
{
    if (!entity.visible || entity.type == EntityType::AttributeDefinition)
        return;
    // A walk refuses an array of placements only when the budget left is below what the array
    // takes, which is maxExactVisits at most: with that much left after the entity's visits,
    // a walk here passes every placement the whole budget's walk passed.
    if (!entity.extentsAreOwnShape() && m_budget - visits < maxExactVisits) {
        add(entity);
        return;
    }
    m_budget -= visits;
    if (m_budget < 0)
        return;
    if (extents)
        m_box.extend(*extents);
}

bool BlockExtents::get(BoundingBox& box) const
{
    box = m_box;
    return box.isValid();
}

EntityStream::~EntityStream() = default;

// Rebuilds the lookup tables and drops remembered counts and boxes, which would otherwise describe
// the old entities. Call it after any change to layers, blocks or their contents.
void Database::index()
{
    m_layersByHandle.clear();
    m_placementVisits.clear();
    m_blockBoxes.clear();
    m_blocksByHandle.clear();
    m_blocksByName.clear();
    for (size_t i = 0; i < layers.size(); ++i)
        m_layersByHandle.insert(layers[i].handle, int(i));
    for (size_t i = 0; i < blocks.size(); ++i) {
        m_blocksByHandle.insert(blocks[i].handle, int(i));
        // Inserting replaces an existing key, so of two blocks named Door and DOOR the later one
        // is found.
        m_blocksByName.insert(blocks[i].name.toUpper(), int(i));
    }
}

int Database::liveCount()
{
    return liveDatabases.loadAcquire();
}

// A plain flag, not a count: after two calls to initialize(), a single uninitialize() turns it
// off.
void Kit::initialize()
{
    kitInitialized = true;
}

void Kit::uninitialize()
{
    kitInitialized = false;
}

bool Kit::isInitialized()
{
    return kitInitialized;
}

} // namespace drawing
