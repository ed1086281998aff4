#pragma once

#include <meshImport/meshfactory.h>

namespace datamodelVRML {

// The factory of one VRML import (see datamodelMesh::MeshFactory): the model, its import root
// and the material table by name, which the reader shares between the Shapes of one file.
// Messages are translated in the context "DataVRML".
class Factory : public datamodelMesh::MeshFactory
{
public:
    Factory();
    ~Factory() override;

    // The material of the name when the table holds one; else a new one with the identifier
    // and name (see MeshFactory::startMaterial).
    domainGeometry3D::Material* createMaterial(const QString& id, const QString& name)
    {
        return startMaterial(id, name);
    }
    // Null before createRootContainer.
    domainGeometry3D::GeometricContainer* getRootContainer() const { return importRoot(); }
};

} // namespace datamodelVRML
