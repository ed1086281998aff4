#pragma once

namespace xqtgl {

// The process-wide visualisation mode of the 3D views: 0 draws shaded, the others the modes
// that the views offer. The view sets it; the scene follows it when a project asks.
int visualisationMode();
// Stores a new mode and announces it with "visModeChanged" on viewMessages(); the current mode
// changes nothing.
void setVisualisationMode(int mode);

} // namespace xqtgl
