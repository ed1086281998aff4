#include "pointcloud.h"

#include <domainGeometry3D/rendermeshtags.h>

#include <xqtglData/rendercommands.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <geometry/str.h>

#include <QVariantList>

#include <cmath>
#include <numeric>

namespace domainLaserScan {

namespace {

quint32 channelByte(float c)
{
    return quint32(qint64(std::floor(c * 255.0f + 0.5f))) & 0xffu;
}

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
    const int index = int(m_points.size());
    m_points.push_back(ScanPoint {position, colour.r, colour.g, colour.b});
    const quint32 key = colorKey(colour.r, colour.g, colour.b);
    auto found = m_groups.find(key);
    if (found == m_groups.end()) {
        ColorGroup group;
        group.renderMaterial = xqtgl::RenderMaterials::instance().createLineMaterial(
            basic::Color4(colour.r, colour.g, colour.b, 1.0f), 2.0f);
        found = m_groups.emplace(key, std::move(group)).first;
    }
    found->second.pointIndices.push_back(index);
}

void PointCloud::reservePoints(int count)
{
    if (count > 0)
        m_points.reserve(size_t(count));
}

void PointCloud::createRenderMeshes()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    objects.clearObject(getRenderObjectId());
    for (auto& entry : m_groups) {
        ColorGroup& group = entry.second;
        const size_t n = group.pointIndices.size();
        std::vector<float> positions(n * 3);
        for (size_t i = 0; i < n; ++i) {
            const geometry3D::Point& p = m_points[size_t(group.pointIndices[i])].position;
            positions[i * 3] = float(p.x);
            positions[i * 3 + 1] = float(p.y);
            positions[i * 3 + 2] = float(p.z);
        }
        std::vector<quint32> indices(n);
        std::iota(indices.begin(), indices.end(), 0u);
        group.renderMesh = objects.createMesh(getRenderObjectId(), xqtgl::Points, positions.data(),
            nullptr, nullptr, quint32(n), indices.data(), quint32(n), group.renderMaterial,
            domainGeometry3D::PointCloudMeshTag, 0);
    }
    notifyGeometryChanged();
}

void PointCloud::clear()
{
    xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
    for (const auto& entry : m_groups)
        materials.releaseMaterial(entry.second.renderMaterial);
    m_groups.clear();
    m_points.clear();
    m_points.shrink_to_fit();
    xqtgl::RenderObjects::instance().clearObject(getRenderObjectId());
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
    GeometryBoundedElement::transform(str);
    createRenderMeshes();
}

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
    clear();
    geometry3D::BoundingBox box;
    for (int i = 0; i + 2 < vertices.size(); i += 3) {
        const geometry3D::Point position(vertices.at(i).toDouble(), vertices.at(i + 1).toDouble(),
            vertices.at(i + 2).toDouble());
        addPoint(position,
            basic::Color3(
                colours.at(i).toInt(), colours.at(i + 1).toInt(), colours.at(i + 2).toInt()));
        box.extend(position);
    }
    createRenderMeshes();
    setBoundingBox(box);
    return true;
}

} // namespace domainLaserScan
