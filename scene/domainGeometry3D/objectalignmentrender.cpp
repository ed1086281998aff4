/*
 * Builds and releases the meshes that show an alignment: its line, the markers and station labels
 * of its segments, and the bands and labels of its regions. The build methods release the old
 * mesh, store the new id in the object, segment or region, and do not report anything. The rebuild
 * methods wrap them and call notifyGeometryChanged once at the end, however many meshes were
 * replaced. An id of 0 means no mesh throughout, which lets release be called at any time.
 */
#include "material.h"
#include "objectalignment.h"
#include "scenegraph.h"

#include <basic/color.h>
#include <basic/mathutils.h>
#include <basic/textutils.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <vector>

namespace domainGeometry3D {

namespace {

using geometry3D::Point;

// The kinds under which the meshes hang in the render object; the scene's display rules read
// them.
constexpr int polylineKind = 2;
constexpr int stationLabelKind = 3;
constexpr int markerKind = 4;
constexpr int regionBandKind = 10;
constexpr int regionLabelKind = 11;
// Markers, labels and bands stay out of the render object's box.
constexpr quint32 auxiliaryMesh = xqtgl::RenderMesh::Auxiliary;
// Standard materials: the grey marker line and the white and black text.
constexpr int markerLineSlot = 17;
constexpr int whiteTextSlot = 18;
constexpr int blackTextSlot = 19;
// Region colours darker than this (QColor::black, 0 to 255) get white labels.
constexpr int darkColorBlack = 160;
// Vectors shorter than about this count as having no direction, which decides whether a label can
// be placed and turned.
constexpr double zeroTolerance = 0.00001;
// Labels float this far (metres) above what they name.
constexpr double stationLabelLift = 0.001;
constexpr double regionLabelLift = 0.01;
constexpr float regionLabelScale = 0.5f;

void appendPosition(std::vector<float>& target, const Point& p)
{
    // Narrows to float, the form in which the meshes take their positions.
    target.push_back(float(p.x));
    target.push_back(float(p.y));
    target.push_back(float(p.z));
}

Point unit(const Point& p)
{
    const double length = p.length();
    // A vector of length 0 is returned unchanged, which avoids a division by zero when two points
    // of a run coincide.
    return length > 0.0 ? p / length : p;
}

xqtgl::Vec3f toVec3f(const Point& p)
{
    return {float(p.x), float(p.y), float(p.z)};
}

// A line mesh of the segments between consecutive pairs of the points.
quint32 createLineMesh(
    quint32 object, const std::vector<float>& vertices, int material, int kind, quint32 flags)
{
    const quint32 count = quint32(vertices.size() / 3);
    // Each vertex is used once, in order, so inner points have to be passed twice: a line through
    // 3 points needs 4 vertices for its 2 segments.
    std::vector<quint32> indices(count);
    for (quint32 i = 0; i < count; ++i)
        indices[i] = i;
    return xqtgl::RenderObjects::instance().createMesh(object, xqtgl::Lines, vertices.data(),
        nullptr, nullptr, count, indices.data(), count, material, kind, flags);
}

int polylineMaterial(const Material* material)
{
    return material ? material->getAlignmentRenderMaterial() : 0;
}

int stationLabelMaterial(const Material* material)
{
    return material ? material->getLineRenderMaterial() : 0;
}

} // namespace

double ObjectAlignment::labelScale()
{
    const SceneGraph* scene = SceneGraph::instance();
    // Without a scene the default of freshly made options applies, so labels can be built before a
    // scene exists.
    return scene ? scene->options().alignmentsLabelScaleFactor
                 : domainGeometry3DGL::PainterOptions().alignmentsLabelScaleFactor;
}

// Needed after the geometry has been replaced. Each step releases its own old meshes first, so it
// can also be called repeatedly.
void ObjectAlignment::rebuildRenderData()
{
    buildPolylineMesh();
    for (geometry3D::Segment& segment : m_segments)
        buildSegmentMarkers(segment);
    for (AlignmentRegion& region : m_regions)
        buildRegionMesh(region);
    notifyGeometryChanged();
}

void ObjectAlignment::rebuildPolylineMesh()
{
    buildPolylineMesh();
    notifyGeometryChanged();
}

void ObjectAlignment::rebuildSegmentMarkers(geometry3D::Segment& segment)
{
    // This renews the station label as well, at the scale from labelScale.
    buildSegmentMarkers(segment);
    notifyGeometryChanged();
}

void ObjectAlignment::rebuildStationLabel(geometry3D::Segment& segment, double scale)
{
    buildStationLabel(segment, scale);
    notifyGeometryChanged();
}

void ObjectAlignment::rebuildStationLabels(double scale)
{
    for (geometry3D::Segment& segment : m_segments)
        buildStationLabel(segment, scale);
    notifyGeometryChanged();
}

void ObjectAlignment::rebuildRegionMesh(AlignmentRegion& region)
{
    buildRegionMesh(region);
    notifyGeometryChanged();
}

// Releases without reporting, so that a rebuild after it reports once. Labels of 0, left by ranges
// without a band, are passed over by releaseMesh.
void ObjectAlignment::clearRegionMeshes(AlignmentRegion& region)
{
    releaseMesh(region.bandMesh);
    for (quint32& label : region.labelMeshes)
        releaseMesh(label);
    region.labelMeshes.clear();
}

// Swaps the material on the existing meshes instead of rebuilding them. Markers use a standard
// material and regions their own colours, so neither is touched.
void ObjectAlignment::onMaterialChanged(Material* material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if (m_polylineMesh)
        objects.setBaseMaterial(m_polylineMesh, polylineMaterial(material));
    for (const geometry3D::Segment& segment : qAsConst(m_segments)) {
        if (segment.stationLabelMesh)
            objects.setBaseMaterial(
                quint32(segment.stationLabelMesh), stationLabelMaterial(material));
    }
}

// Governs the line, the markers and the station labels; region bands are built without asking it.
bool ObjectAlignment::drawsItself() const
{
    return m_version == 1 || isAlignmentChild(this);
}

void ObjectAlignment::buildPolylineMesh()
{
    // Released before the checks, so a polyline that has shrunk below two points, or an object
    // that no longer draws itself, does not keep its old line.
    releaseMesh(m_polylineMesh);
    const int n = m_polyline.size();
    if (!drawsItself() || n < 2)
        return;
    std::vector<float> vertices;
    // Two points of three floats per stretch: 4 points make 3 stretches and 18 floats.
    vertices.reserve(size_t(n - 1) * 6);
    for (int i = 1; i < n; ++i) {
        appendPosition(vertices, polylineVertex(i - 1));
        appendPosition(vertices, polylineVertex(i));
    }
    m_polylineMesh = createLineMesh(
        getRenderObjectId(), vertices, polylineMaterial(getMaterial()), polylineKind, 0);
}

void ObjectAlignment::buildSegmentMarkers(geometry3D::Segment& segment)
{
    releaseMesh(segment.radiusMarkerMesh);
    releaseMesh(segment.tangentMarkerMesh);
    if (drawsItself() && segment.start && segment.end) {
        const int marker = xqtgl::RenderMaterials::instance().defaultSlot(markerLineSlot);
        // Draws start to corner to end as two lines. With the centre as corner these are the two
        // radii, with the intersection as corner the two tangents; a segment gets one marker for
        // each corner it has.
        const auto markerMesh = [&](const Point& corner) {
            std::vector<float> vertices;
            appendPosition(vertices, *segment.start);
            appendPosition(vertices, corner);
            appendPosition(vertices, corner);
            appendPosition(vertices, *segment.end);
            return int(
                createLineMesh(getRenderObjectId(), vertices, marker, markerKind, auxiliaryMesh));
        };
        if (segment.center)
            segment.radiusMarkerMesh = markerMesh(*segment.center);
        if (segment.intersection)
            segment.tangentMarkerMesh = markerMesh(*segment.intersection);
    }
    // Outside the condition on purpose of order: the label's own checks need only the start, and
    // its old mesh must go even when no markers are drawn.
    buildStationLabel(segment, labelScale());
}

void ObjectAlignment::buildStationLabel(geometry3D::Segment& segment, double scale)
{
    releaseMesh(segment.stationLabelMesh);
    if (!drawsItself() || !segment.start)
        return;
    const Point& start = *segment.start;
    const double station = getStationOfVertex(segment.start, true);
    const Point normal = getNormalAtStation(station);
    // Without a normal there is neither a side to place the label on nor an angle to turn it by,
    // so the segment stays without one.
    if (normal.isNear(Point(), zeroTolerance))
        return;
    const QByteArray text = basic::stationToString(station, 2).toLatin1();
    const float size = float(scale);
    segment.stationLabelMesh
        = int(xqtgl::RenderObjects::instance().createTextMesh(getRenderObjectId(), text.constData(),
            toVec3f(Point(start.x + normal.x, start.y + normal.y, start.z + stationLabelLift)),
            {0.0f, 0.0f, float(basic::angleFromSinCos(normal.x, normal.y))}, {size, size, size},
            stationLabelMaterial(getMaterial()), stationLabelKind, auxiliaryMesh));
}

void ObjectAlignment::buildRegionMesh(AlignmentRegion& region)
{
    clearRegionMeshes(region);
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const double halfWidth = region.width / 2;
    const Point lift(0.0, 0.0, region.offsetZ);
    const QByteArray name = region.getName().toLatin1();
    // black() is 255 less the strongest of red, green and blue. A strongest channel of 90 gives
    // 165 and white text; 95 gives exactly 160 and still black text.
    const int labelMaterial = xqtgl::RenderMaterials::instance().defaultSlot(
        region.color.black() > darkColorBlack ? whiteTextSlot : blackTextSlot);
    // The ranges share these lists, so a region has one band mesh however many ranges it has, but
    // one label per range.
    std::vector<float> vertices;
    std::vector<quint32> indices;
    for (const basic::RangeD& range : region.getRanges()) {
        quint32 label = 0;
        const QVector<Point> run = getPolylineBetweenStations(range.min, range.max, region.offset);
        if (run.size() >= 2) {
            Point previousSide;
            for (int j = 1; j < run.size(); ++j) {
                Point direction = unit(run.at(j) - run.at(j - 1));
                // At the start of a run there is no earlier piece to average with, so the band
                // begins square to its first piece.
                if (j == 1)
                    previousSide = Point(direction.y, -direction.x, 0.0);
                // At an inner point the edge follows the mean of both directions, and the next
                // piece starts from the same side, so the pieces join without a gap. For (0, 0),
                // (10, 0), (10, 10) and a width of 2, the mean direction is about (0.707, 0.707)
                // and the edge points are about (10.707, -0.707) and (9.293, 0.707).
                if (j < run.size() - 1)
                    direction = unit(direction + unit(run.at(j + 1) - run.at(j)));
                const Point side(direction.y, -direction.x, 0.0);
                // Every piece adds four vertices of its own. The second piece has first = 4, and
                // its two triangles are 4, 6, 5 and 5, 6, 7.
                const quint32 first = quint32(vertices.size() / 3);
                appendPosition(vertices, run.at(j - 1) + lift + previousSide * halfWidth);
                appendPosition(vertices, run.at(j - 1) + lift - previousSide * halfWidth);
                appendPosition(vertices, run.at(j) + lift + side * halfWidth);
                appendPosition(vertices, run.at(j) + lift - side * halfWidth);
                indices.insert(
                    indices.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
                previousSide = side;
            }

            const Point start = getPointAtStation(range.min);
            const Point direction = getDirectionAtStation(range.min);
            const Point side = direction.isNear(Point(), zeroTolerance)
                ? Point()
                : Point(direction.y, -direction.x, 0.0);
            // The label sits at one edge of the band at the start of the range: an offset of 3 and
            // a width of 2 put it 2 along the side vector.
            const double u = double(float(region.offset - region.width * 0.5));
            label = objects.createTextMesh(getRenderObjectId(), name.constData(),
                toVec3f(Point(start.x + u * side.x, start.y + u * side.y,
                    start.z + regionLabelLift + region.offsetZ)),
                {0.0f, 0.0f, float(basic::angleFromSinCos(side.x, side.y))},
                {regionLabelScale, regionLabelScale, regionLabelScale}, labelMaterial,
                regionLabelKind, auxiliaryMesh);
        }
        // Added even when it is 0, so the labels keep the same order and number as the ranges.
        region.labelMeshes.append(label);
    }
    // No range gave a run of two points; the band id is already 0 from the release at the top.
    if (vertices.empty() || indices.empty())
        return;
    region.bandMesh = objects.createMesh(getRenderObjectId(), xqtgl::Triangles, vertices.data(),
        nullptr, nullptr, quint32(vertices.size() / 3), indices.data(), quint32(indices.size()),
        regionMaterial(region.color), regionBandKind, auxiliaryMesh);
}

int ObjectAlignment::regionMaterial(const QColor& color)
{
    // Materials are kept in m_regionMaterials, so rebuilding a region again and again in the same
    // colour does not create a new one each time.
    const QRgb key = color.rgb();
    auto found = m_regionMaterials.find(key);
    if (found == m_regionMaterials.end()) {
        found = m_regionMaterials.insert(key,
            xqtgl::RenderMaterials::instance().createFlatMaterial(basic::Color4(float(color.redF()),
                float(color.greenF()), float(color.blueF()), float(color.alphaF()))));
    }
    return found.value();
}

void ObjectAlignment::releaseMesh(quint32& mesh)
{
    if (mesh)
        xqtgl::RenderObjects::instance().deleteMesh(getRenderObjectId(), mesh);
    // Clearing the caller's id makes a second release harmless and keeps a deleted id from being
    // used again.
    mesh = 0;
}

void ObjectAlignment::releaseMesh(int& mesh)
{
    // Segments store their ids as int, so the release works on a copy; the original has to be
    // cleared separately.
    quint32 id = quint32(mesh);
    releaseMesh(id);
    mesh = 0;
}

} // namespace domainGeometry3D
