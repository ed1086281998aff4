#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the DWF and DWFx packages to the project's importer registry under "dwf": the
// reader with its post-processor of the format key "dwf", through its import dialog when the
// import is interactive. The program calls it once at start-up.
void connectDwfFormats(ProjectBase& project);

} // namespace velmarCore
