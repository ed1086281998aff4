#pragma once

namespace basic {

// Keeps the graphics drivers that the process has loaded (Mesa's "*_dri.so" and what they
// brought along) in memory until the process ends. They are otherwise unloaded with the last
// display connection, before the leak check at exit, which then reports the blocks they keep
// without a module that a suppression could name. Only in builds with the address sanitizer;
// elsewhere it does nothing. Called after the last window went and before the application
// object closes the display.
void keepGraphicsDriversForLeakReports();

} // namespace basic
