#pragma once

#include <meshImport/meshfactory.h>

namespace datamodelFBX {

// The factory of one FBX or Collada import (see datamodelMesh::MeshFactory); its messages are
// translated in the context "DataFBX".
class Factory : public datamodelMesh::MeshFactory
{
public:
    Factory();
    ~Factory() override;
};

} // namespace datamodelFBX
