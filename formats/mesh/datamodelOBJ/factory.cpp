/*
 * Gives the shared mesh factory the name its messages are translated under.
 */
#include "factory.h"

namespace datamodelOBJ {

Factory::Factory()
    : MeshFactory("DataOBJ")
{
}

Factory::~Factory() = default;

} // namespace datamodelOBJ
