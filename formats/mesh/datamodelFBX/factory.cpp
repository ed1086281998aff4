/*
 * Ties the shared mesh factory to this reader's message context.
 */
#include "factory.h"

namespace datamodelFBX {

// Must equal the context in DataFBX's Q_DECLARE_TR_FUNCTIONS.
Factory::Factory()
    : MeshFactory("DataFBX")
{
}

Factory::~Factory() = default;

} // namespace datamodelFBX
