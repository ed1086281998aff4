#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the mesh formats to the project's registries: the importers "obj" (OBJ with its MTL
// libraries), "3ds", "fbx" (FBX and Collada files) and "wrl" (VRML 2.0), each through its import
// dialog when the import is interactive, and the exporter "obj" (the OBJ file with its MTL library,
// written whole). The program calls it once at start-up.
void connectMeshFormats(ProjectBase& project);

} // namespace velmarCore
