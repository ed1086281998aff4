#pragma once

#include <geometry/point3d.h>
#include <ifcgeom/element.h>

#include <QVector>

#include <memory>
#include <vector>

namespace datamodelIFC {

// The triangles of one converted product as the importer's surfaces take them: one part per
// material index its faces use (ascending, -1 for faces without one), within a part the faces
// from the last to the first. Each corner is placed by the product's placement, and the corners
// are merged as Surface::setTriangles merges them with the tolerance given; faces with a corner
// outside the mesh are left out, and triangles whose corners merge into fewer than three vertices
// dropped. Made ahead of the importer's thread (IfcGeom::Iterator::setPreparation), which then
// only hands the parts to surfaces (Surface::setMergedTriangles).
class ElementParts : public IfcGeom::Prepared
{
public:
    struct Part
    {
        int materialIndex = -1;
        std::unique_ptr<geometry3D::Point[]> vertices;
        int vertexCount = 0;
        QVector<quint32> triangles;
    };

    ElementParts(const IfcGeom::TriangulationElement<double>& element, double tolerance);

    std::vector<Part>& parts() { return m_parts; }

private:
    std::vector<Part> m_parts;
};

} // namespace datamodelIFC
