#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the ortho-image import to the project's registry as the importer "orthoimage":
// JPEG, TIFF, BMP and PNG images placed by their world files. The program calls it once at
// start-up.
void connectOrthoImageFormats(ProjectBase& project);

} // namespace velmarCore
