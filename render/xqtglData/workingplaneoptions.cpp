/*
 * Supplies the constructor, which leaves the options at their in-class defaults.
 */
#include "workingplaneoptions.h"

namespace xqtgl {

WorkingPlaneOptions::WorkingPlaneOptions() = default;

} // namespace xqtgl
