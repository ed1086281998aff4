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

    // Whether the options' unit and axis selectors stand for the file's own frame (as its
    // import dialog proposed them from the file's settings): the reader then turns nothing
    // itself. Without it the reader turns the file's unit and axes into the model's before the
    // options apply.
    bool frameInOptions = false;
};

} // namespace datamodelFBX
