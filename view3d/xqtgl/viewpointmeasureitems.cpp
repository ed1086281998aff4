/*
 * Converts the measurements of a viewpoint to and from a variant map and copies them into a
 * widget's painter. Writing emits one list per kind of item, with polygons and faces built by
 * helper functions here and lines and dimensions by their own conversions. Reading runs through an
 * ItemsReader, which collects everything in lists of its own and raises a flag on bad input. The
 * object's own lists are touched only at the very end, when that flag is down and something was
 * collected, so a failed read leaves earlier items as they were.
 */
#include "viewpointmeasureitems.h"

#include "measureitemspainter.h"
#include "xqglwidget.h"

#include <geometry/meshgenerator.h>

#include <basic/filenumbers.h>
#include <limits>

namespace xqtgl {

using geometry3D::Point;

namespace {

// Writing and reading share these keys. A key the map lacks reads as an empty list or makes its
// entry be skipped, so renaming one would drop those items from data stored earlier without
// marking it as damaged.
const QString pointListKey = QStringLiteral("miPointList");
const QString lineListKey = QStringLiteral("miLineList");
const QString polygonListKey = QStringLiteral("miPolygonList");
const QString polygonPointListKey = QStringLiteral("miPolygonPointList");
const QString polygonTesselatedKey = QStringLiteral("miPolygonIsTesselated");
const QString faceListKey = QStringLiteral("miFaceList");
const QString facePointListKey = QStringLiteral("miFacePointList");
const QString faceTriangleListKey = QStringLiteral("miFaceTriangleList");
const QString dimensionListKey = QStringLiteral("miDimensionList");
const QString cornerKeys[3] = {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")};

// A ring is triangulated on reading only when it is this close to planar.
constexpr double planarTolerance = 0.02;

QVariantList pointMaps(const QVector<Point>& points)
{
    QVariantList list;
    list.reserve(points.size());
    for (const Point& point : points)
        list.append(point.toVariantMap());
    return list;
}

// Stores only whether there were triangles, not the triangles themselves; readPolygon builds them
// again from the points. A ring that was never triangulated thus comes back without triangles.
QVariantMap polygonMap(const geometry3D::Polygon& polygon)
{
    QVariantMap map;
    map.insert(polygonPointListKey, pointMaps(polygon.points));
    map.insert(polygonTesselatedKey, !polygon.triangles.isEmpty());
    return map;
}

// Unlike a polygon, a face stores its triangles, as indices into its own point list, so the order
// of the points must be kept. Triangle (0, 1, 2) becomes p1 = 0, p2 = 1, p3 = 2. Edges are not
// stored, since readFace builds them anew.
QVariantMap faceMap(const geometry3D::Mesh& face)
{
    QVariantList triangles;
    triangles.reserve(face.triangles.size());
    for (const geometry3D::IndexTriangle& t : face.triangles) {
        QVariantMap triangle;
        triangle.insert(cornerKeys[0], uint(t.a));
        triangle.insert(cornerKeys[1], uint(t.b));
        triangle.insert(cornerKeys[2], uint(t.c));
        triangles.append(triangle);
    }
    QVariantMap map;
    map.insert(facePointListKey, pointMaps(face.points));
    map.insert(faceTriangleListKey, triangles);
    return map;
}

// An index beyond any point list stays out of range instead of wrapping round.
int cornerIndex(const QVariantMap& triangle, const QString& key)
{
    const uint index = basic::plainUnsigned(triangle.value(key));
    // 2147483647 still passes as it is, while 2147483648 becomes -1.
    return index > uint(std::numeric_limits<int>::max()) ? -1 : int(index);
}

// How many of the keys the map holds.
int keysHeld(const QVariantMap& map, std::initializer_list<const char*> keys)
{
    // The callers judge the count differently: for readPoint one key is enough to call a refused
    // map damaged, while readLine asks for all six.
    int held = 0;
    for (const char* key : keys) {
        if (map.contains(QLatin1String(key)))
            ++held;
    }
    return held;
}

// Reads the items of one map into lists of its own, so that a damaged map changes nothing.
class ItemsReader
{
public:
    // Reading goes on after damage was met, and the flag is only ever raised, so a later good
    // entry cannot hide it. The caller has to look at damaged before using items.
    void read(const QVariantMap& map)
    {
        for (const QVariant& entry : map.value(pointListKey).toList())
            items.appendPoint(readPoint(entry));
        for (const QVariant& entry : map.value(lineListKey).toList())
            readLine(entry.toMap());
        for (const QVariant& entry : map.value(polygonListKey).toList())
            readPolygon(entry.toMap());
        for (const QVariant& entry : map.value(faceListKey).toList())
            readFace(entry.toMap());
        for (const QVariant& entry : map.value(dimensionListKey).toList()) {
            const QVariantMap dimensionMap = entry.toMap();
            // The result of the conversion below is not looked at, so damage has to be detected
            // separately. The dimension is appended either way, because the caller discards all
            // items once the flag is up.
            if (MeasureDimension::isDamagedMap(dimensionMap))
                damaged = true;
            MeasureDimension dimension {Point(), Point()};
            dimension.fromVariantMap(dimensionMap);
            items.appendDimension(dimension);
        }
    }

    MeasureItemLists items;
    // A number that is not finite was met.
    bool damaged = false;

private:
    // A map holding a coordinate the point refuses (not finite, or beyond the site limit) is
    // damaged.
    Point readPoint(const QVariant& entry)
    {
        const QVariantMap map = entry.toMap();
        Point point;
        // An entry with none of the three keys is not damage and still yields a point. It
        // therefore keeps its place in the list, and the triangle indices of a face go on meaning
        // the same points.
        if (!point.fromVariantMap(map) && keysHeld(map, {"x", "y", "z"}) > 0)
            damaged = true;
        return point;
    }

    QVector<Point> readPoints(const QVariantList& entries)
    {
        QVector<Point> points;
        points.reserve(entries.size());
        for (const QVariant& entry : entries)
            points.append(readPoint(entry));
        return points;
    }

    // A line is read only from all six coordinates; a map holding them all that the line
    // refuses is damaged.
    void readLine(const QVariantMap& map)
    {
        geometry3D::Line line;
        if (!geometry3D::fromVariantMap(map, line)
            && keysHeld(map, {"x1", "y1", "z1", "x2", "y2", "z2"}) == 6)
            damaged = true;
        items.appendLine(line);
    }

    void readPolygon(const QVariantMap& map)
    {
        // Both keys must be present, even when the flag is false. An entry without one of them, or
        // with no points, is skipped and does not count as damage.
        if (!map.contains(polygonPointListKey) || !map.contains(polygonTesselatedKey))
            return;
        const QVariantList entries = map.value(polygonPointListKey).toList();
        if (entries.isEmpty())
            return;
        geometry3D::Polygon polygon;
        // The points are kept whatever happens to the triangles: a ring that is not planar enough,
        // or that cannot be triangulated, is still appended as a bare outline.
        polygon.points = readPoints(entries);
        // A failed triangulation may leave some triangles behind; they would give a wrong
        // area.
        if (map.value(polygonTesselatedKey).toBool() && polygon.isPlanar(planarTolerance)
            && !m_generator.triangulate(polygon))
            polygon.triangles.clear();
        items.appendPolygon(polygon);
    }

    void readFace(const QVariantMap& map)
    {
        if (!map.contains(facePointListKey) || !map.contains(faceTriangleListKey))
            return;
        const QVariantList pointEntries = map.value(facePointListKey).toList();
        const QVariantList triangleEntries = map.value(faceTriangleListKey).toList();
        if (pointEntries.isEmpty() || triangleEntries.isEmpty())
            return;
        QVector<geometry3D::IndexTriangle> triangles;
        triangles.reserve(triangleEntries.size());
        for (const QVariant& entry : triangleEntries) {
            const QVariantMap triangle = entry.toMap();
            triangles.append({cornerIndex(triangle, cornerKeys[0]),
                cornerIndex(triangle, cornerKeys[1]), cornerIndex(triangle, cornerKeys[2])});
        }
        geometry3D::Mesh face;
        face.setPointsAndTriangles(readPoints(pointEntries), triangles);
        // The edges are derived from the mesh's triangles, so this has to follow
        // setPointsAndTriangles.
        face.buildEdges();
        items.appendFace(face);
    }

    // One generator serves all polygons of a map.
    geometry3D::MeshGenerator m_generator;
};

} // namespace

void ViewpointMeasureItems::copyTo(MeasureItemsPainter* target) const
{
    if (target)
        target->items() = m_items;
}

void ViewpointMeasureItems::applyToWidget(xQGLWidget* widget) const
{
    // A null widget is ignored here, a null painter by copyTo.
    if (widget)
        copyTo(widget->getMeasureItemsPainter());
}

QVariantMap ViewpointMeasureItems::toVariantMap(const QStringList& excludeKeys) const
{
    // Kinds without items leave no key, so an object without items gives an empty map, which
    // fromVariantMap answers with false.
    QVariantMap map;
    if (!m_items.points().isEmpty()) {
        QVariantList points;
        for (const Point& point : m_items.points())
            points.append(point.toVariantMap());
        map.insert(pointListKey, points);
    }
    if (!m_items.lines().isEmpty()) {
        QVariantList lines;
        for (const geometry3D::Line& line : m_items.lines())
            lines.append(geometry3D::toVariantMap(line, excludeKeys));
        map.insert(lineListKey, lines);
    }
    if (!m_items.polygons().isEmpty()) {
        QVariantList polygons;
        for (const geometry3D::Polygon& polygon : m_items.polygons())
            polygons.append(polygonMap(polygon));
        map.insert(polygonListKey, polygons);
    }
    if (m_items.faceCount() > 0) {
        QVariantList faces;
        for (int i = 0; i < m_items.faceCount(); ++i)
            faces.append(faceMap(m_items.face(i)));
        map.insert(faceListKey, faces);
    }
    if (!m_items.dimensions().isEmpty()) {
        QVariantList dimensions;
        for (const MeasureDimension& dimension : m_items.dimensions())
            dimensions.append(dimension.toVariantMap(excludeKeys));
        map.insert(dimensionListKey, dimensions);
    }
    return map;
}

bool ViewpointMeasureItems::fromVariantMap(const QVariantMap& map)
{
    ItemsReader reader;
    reader.read(map);
    if (reader.damaged || reader.items.isEmpty())
        return false;
    // Present items stay, so reading a map of five points twice into the same object leaves ten;
    // call clear first to replace them.
    m_items.append(reader.items);
    return true;
}

} // namespace xqtgl
