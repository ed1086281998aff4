#pragma once

namespace velmarCore {

class ProjectBase;

// Connects every file format whose library lives outside the project navigator to the project's
// registries: the mesh, city and terrain, DWF, IFC export, bill-of-quantities, point-cloud and
// ortho-image formats. The program calls it once at start-up; the schedule readers the project
// registers itself.
void connectFileFormats(ProjectBase& project);

} // namespace velmarCore
