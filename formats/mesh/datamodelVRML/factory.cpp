/*
 * Builds on MeshFactory and adds no state of its own.
 */
#include "factory.h"

namespace datamodelVRML {

Factory::Factory()
    : MeshFactory("DataVRML")
{
}

Factory::~Factory() = default;

} // namespace datamodelVRML
