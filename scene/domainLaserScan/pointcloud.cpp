/*
 * Keeps a scan's points in one vector and turns them into the point meshes that the renderer
 * draws. Points come in singly through addPoint or as a whole through fromVariantMap;
 * createRenderMeshes then gets their colour bytes from drawnColours and hands both to the shared
 * render objects under the element's render object id. Meshes and box are derived from m_points,
 * so after addPoint they are out of date until createRenderMeshes and computeBoundingBox run. The
 * material lasts across rebuilds and goes with the points in clear.
 */
#include "pointcloud.h"

#include <domainGeometry3D/rendermeshtags.h>

#include <xqtglData/rendercommands.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <geometry/str.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace domainLaserScan {

namespace {

// Wraps instead of clamping: 0.5 gives floor(127.5 + 0.5) = 128, while 1.01 gives 258, whose low
// byte is 2. The step through qint64 keeps a negative value well defined before it is cut to 32
// bits.
quint32 channelByte(float c)
{
    return quint32(qint64(std::floor(c * 255.0f + 0.5f))) & 0xffu;
}

// A channel as the display shows it: below 0 (or not a number) black, beyond 1 full.
quint32 clampedByte(float c)
{
    // The negated comparison also catches not-a-number, for which c > 0 is false.
    if (!(c > 0.0f))
        return 0;
    return c >= 1.0f ? 255u : quint32(std::floor(c * 255.0f + 0.5f));
}

constexpr size_t MeshPoints = size_t(1) << 20;

// Truncates where channelByte rounds: 0.5 gives 127 here and 128 there.
int channelInt(float c)
{
    return int(c * 255.0f);
}

} // namespace

PointCloud::PointCloud(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

PointCloud::~PointCloud()
{
    clear();
}

quint32 PointCloud::colorKey(float r, float g, float b)
{
    return channelByte(r) | channelByte(g) << 8 | channelByte(b) << 16;
}

void PointCloud::addPoint(const geometry3D::Point& position, const basic::Color3& colour)
{
    m_points.push_back(ScanPoint {position, colour.r, colour.g, colour.b});
}

void PointCloud::reservePoints(int count)
{
    if (count > 0)
        m_points.reserve(size_t(count));
}

std::vector<quint8> PointCloud::drawnColours() const
{
    std::vector<quint8> colours(m_points.size() * 3);
    const auto inRange = [](float c) { return c >= 0.0f && c <= 1.0f; };
    // An empty cloud passes too, since all_of is true for no elements, and yields an empty array.
    const bool allInRange = std::all_of(m_points.begin(), m_points.end(),
        [&](const ScanPoint& p) { return inRange(p.r) && inRange(p.g) && inRange(p.b); });
    if (allInRange) {
        // In range the key's bytes are the colour itself, the same for every point of a key.
        for (size_t i = 0; i < m_points.size(); ++i) {
            const ScanPoint& p = m_points[i];
            colours[i * 3] = quint8(channelByte(p.r));
            colours[i * 3 + 1] = quint8(channelByte(p.g));
            colours[i * 3 + 2] = quint8(channelByte(p.b));
        }
        return colours;
    }
    // Colours beyond 0 to 1 fold into the key of another colour: every point of a key shows the
    // colour of the first point of that key, as the display clamps it.
    std::unordered_map<quint32, quint32> firstOfKey;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const ScanPoint& p = m_points[i];
        const quint32 shown = clampedByte(p.r) | clampedByte(p.g) << 8 | clampedByte(p.b) << 16;
        // emplace leaves an existing entry alone, so the first point of a key decides. If that
        // point has red 1.01, its key byte is 2 and its shown byte 255; a later point with red
        // 2/255 and the same green and blue is then drawn with red 255.
        const quint32 drawn = firstOfKey.emplace(colorKey(p.r, p.g, p.b), shown).first->second;
        colours[i * 3] = quint8(drawn);
        colours[i * 3 + 1] = quint8(drawn >> 8);
        colours[i * 3 + 2] = quint8(drawn >> 16);
    }
    return colours;
}

void PointCloud::createRenderMeshes()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    objects.clearObject(getRenderObjectId());
    m_renderMesh = 0;
    const size_t n = m_points.size();
    // The material is made once, when there are first points to draw, and is reused by later
    // rebuilds until clear releases it.
    if (n > 0 && !m_renderMaterial) {
        m_renderMaterial = xqtgl::RenderMaterials::instance().createLineMaterial(
            basic::Color4(1.0f, 1.0f, 1.0f, 1.0f), 2.0f);
    }
    const std::vector<quint8> colours = drawnColours();
    // Meshes of at most a million points: the temporary arrays stay small beside the points.
    const size_t chunk = std::min(n, MeshPoints);
    std::vector<float> positions(chunk * 3);
    std::vector<quint32> indices(chunk);
    std::iota(indices.begin(), indices.end(), 0u);
    // 1500000 points give a mesh of 1048576 and one of 451424. The indices count from 0 within
    // each mesh, so one index array serves them all, while the colours are taken at the offset of
    // the chunk. For an empty cloud chunk is 0, but the loop does not start.
    for (size_t first = 0; first < n; first += chunk) {
        const size_t count = std::min(chunk, n - first);
        for (size_t i = 0; i < count; ++i) {
            const geometry3D::Point& p = m_points[first + i].position;
            positions[i * 3] = float(p.x);
            positions[i * 3 + 1] = float(p.y);
            positions[i * 3 + 2] = float(p.z);
        }
        const quint32 mesh = objects.createMesh(getRenderObjectId(), xqtgl::Points,
            positions.data(), nullptr, nullptr, quint32(count), indices.data(), quint32(count),
            m_renderMaterial, domainGeometry3D::PointCloudMeshTag, 0, colours.data() + first * 3);
        if (!m_renderMesh)
            m_renderMesh = mesh;
    }
    notifyGeometryChanged();
}

void PointCloud::clear()
{
    xqtgl::RenderMaterials::instance().releaseMaterial(m_renderMaterial);
    m_renderMaterial = 0;
    m_points.clear();
    m_points.shrink_to_fit();
    xqtgl::RenderObjects::instance().clearObject(getRenderObjectId());
    m_renderMesh = 0;
}

void PointCloud::computeBoundingBox()
{
    geometry3D::BoundingBox& box = resetBoundingBox();
    for (const ScanPoint& point : m_points)
        box.extend(point.position);
}

void PointCloud::transform(const geometry3D::STR& str)
{
    for (ScanPoint& point : m_points)
        str.transform(point.position);
    // The points are moved before this call because the box is computed from them; the meshes come
    // last as they copy the moved positions.
    GeometryBoundedElement::transform(str);
    createRenderMeshes();
}

// The pointers lead into m_points: they dangle once the vector reallocates or is cleared, and a
// write through them reaches neither meshes nor box.
QList<geometry3D::Point*> PointCloud::getVertexList()
{
    QList<geometry3D::Point*> list;
    list.reserve(int(m_points.size()));
    for (ScanPoint& point : m_points)
        list.append(&point.position);
    return list;
}

QVariantMap PointCloud::toVariantMap() const
{
    QVariantList vertices;
    QVariantList colours;
    vertices.reserve(int(m_points.size() * 3));
    colours.reserve(int(m_points.size() * 3));
    for (const ScanPoint& point : m_points) {
        vertices << point.position.x << point.position.y << point.position.z;
        colours << channelInt(point.r) << channelInt(point.g) << channelInt(point.b);
    }
    QVariantMap map;
    map.insert(QStringLiteral("vertexList"), vertices);
    map.insert(QStringLiteral("colorList"), colours);
    return map;
}

bool PointCloud::fromVariantMap(const QVariantMap& map)
{
    const QString vertexKey = QStringLiteral("vertexList");
    const QString colourKey = QStringLiteral("colorList");
    if (!map.contains(vertexKey) || !map.contains(colourKey))
        return false;
    const QVariantList vertices = map.value(vertexKey).toList();
    const QVariantList colours = map.value(colourKey).toList();
    // A list that ends inside a triple would leave its last point half read.
    if (vertices.size() != colours.size() || vertices.size() % 3 != 0)
        return false;
    // Nothing is dropped until both lists have passed the checks. Two empty lists pass as well and
    // leave an empty cloud.
    clear();
    geometry3D::BoundingBox box;
    for (int i = 0; i + 2 < vertices.size(); i += 3) {
        const geometry3D::Point position(basic::plainNumber(vertices.at(i)),
            basic::plainNumber(vertices.at(i + 1)), basic::plainNumber(vertices.at(i + 2)));
        addPoint(position,
            basic::Color3(basic::plainInteger(colours.at(i)),
                basic::plainInteger(colours.at(i + 1)), basic::plainInteger(colours.at(i + 2))));
        box.extend(position);
    }
    createRenderMeshes();
    setBoundingBox(box);
    return true;
}

} // namespace domainLaserScan
