#pragma once

#include <meshImport/meshfactory.h>

namespace datamodelOBJ {

// The factory of one OBJ import (see datamodelMesh::MeshFactory); its messages are translated
// in the context "DataOBJ".
class Factory : public datamodelMesh::MeshFactory
{
public:
    Factory();
    ~Factory() override;
};

} // namespace datamodelOBJ
