/*
 * Defines the options' virtual destructor out of line; copying stays defaulted inline.
 */
#include <datamodelZri/exportoptions.h>

namespace datamodelZri {

ExportOptions::~ExportOptions() = default;

} // namespace datamodelZri
