/*
 * Answers a scan model's bounding box by asking its point cloud directly; creation and destruction
 * stay with the geometry model.
 */
#include "laserscanmodel.h"

#include "pointcloud.h"

namespace domainLaserScan {

Model::Model(const QString& id)
    : domainGeometry3D::Model(id)
{
}

Model::~Model() = default;

geometry3D::BoundingBox Model::getBoundingBox() const
{
    if (m_pointCloud)
        return m_pointCloud->getBoundingBox();
    return domainGeometry3D::Model::getBoundingBox();
}

} // namespace domainLaserScan
