#pragma once

#include <assimp/scene.h>

#include <memory>

namespace basic {
class Frame;
class FrameReader;
} // namespace basic

namespace datamodelFBX {

// Deletes a scene, its node tree without recursion (assimp's own node destructor recurses once
// per level).
struct SceneDeleter
{
    void operator()(aiScene* scene) const;
};
using ScenePointer = std::unique_ptr<aiScene, SceneDeleter>;

// The part of an assimp scene that the import reads, as a worker process hands it back: the
// scene's flags and metadata (numbers, flags, texts and vectors); every mesh with its name,
// primitive types, material index, vertices, first texture coordinate set, first colour set and
// faces; every
// material with all of its properties; the embedded textures; the node tree with names,
// transforms and mesh indices. Lines and points come as the reading left them, as meshes
// of their own.
void writeScene(const aiScene& scene, basic::Frame& frame);

// The scene back from the frame; nullptr when the frame is not one of writeScene, runs short,
// or holds counts that do not fit in its bytes (nothing is made for a count before its bytes
// are known to be there). The node tree is rebuilt without recursion.
ScenePointer readScene(basic::FrameReader& frame);

} // namespace datamodelFBX
