#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the mesh formats to the project's registries: the importers "obj" (OBJ with its MTL
// libraries), "3ds", "fbx" (FBX and Collada files), "wrl" (VRML 2.0) and "skp", each through its
// import dialog when the import is interactive, and the exporters "obj" (the OBJ file with its
// MTL library, written whole) and "skp". This build reads and writes no SketchUp files: their
// import ends with the reader's message, their export with its code. The program calls it once
// at start-up.
void connectMeshFormats(ProjectBase& project);

} // namespace velmarCore
