#pragma once

#include <domainGeometry3D/geometrymodel.h>

namespace domainGeometry3D {
class GeometricContainer;
}

namespace domainLaserScan {

class PointCloud;

// A geometry model that holds one point cloud in its scan container "Scan Data". Cloud and
// container belong to the model's tree, which the geometry model deletes with itself.
class Model : public domainGeometry3D::Model
{
public:
    explicit Model(const QString& id);
    ~Model() override;

    PointCloud* getPointCloud() const { return m_pointCloud; }
    void setPointCloud(PointCloud* cloud) { m_pointCloud = cloud; }
    domainGeometry3D::GeometricContainer* getScanContainer() const { return m_scanContainer; }
    void setScanContainer(domainGeometry3D::GeometricContainer* container)
    {
        m_scanContainer = container;
    }

    // The cloud's box when there is a cloud, else the geometry model's.
    geometry3D::BoundingBox getBoundingBox() const override;

private:
    PointCloud* m_pointCloud = nullptr;
    domainGeometry3D::GeometricContainer* m_scanContainer = nullptr;
};

} // namespace domainLaserScan
