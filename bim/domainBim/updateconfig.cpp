/*
 * Defines the virtual destructors of the three classes out of line.
 */
#include "updateconfig.h"

namespace domainBim {

UpdateConfig::~UpdateConfig() = default;

UpdateConfigEditor::~UpdateConfigEditor() = default;

Tools4DView::~Tools4DView() = default;

} // namespace domainBim
