#pragma once

#include "scenetransfer.h"

#include <basic/workerprocess.h>

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <string>

namespace Assimp {
class Importer;
} // namespace Assimp

namespace datamodelFBX {

// A file read by assimp: its scene, or why there is none.
struct SceneRead
{
    ScenePointer scene;
    QString error;
    // The end of the worker that read it, awaited when the last copy of this goes.
    std::shared_ptr<const void> workerEnd;
};

// Reads a file with the importer as the import asks for it: triangulated, points and lines in
// meshes of their own, no conversion of its own to metres, no animations. The importer's scene,
// nullptr when assimp refuses the file (its reason the importer's error text).
const aiScene* readWithAssimp(Assimp::Importer& importer, const std::string& path);

// Reads an FBX or Collada file with assimp (readWithAssimp) in a worker process under the limits.
// The scene comes back through a pipe (see writeScene). No scene comes of a file that assimp
// refuses (the error is assimp's reason) nor of a reader that crashes, raises a signal, reaches
// a limit or hands back no whole scene (the error is "the reader stopped ..." with how).
SceneRead readSceneInWorker(const QString& path, const basic::WorkerLimits& limits);

} // namespace datamodelFBX
