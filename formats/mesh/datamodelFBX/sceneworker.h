#pragma once

#include "scenetransfer.h"

#include <basic/workerprocess.h>

#include <QCoreApplication>
#include <QString>

namespace datamodelFBX {

// A file read by assimp: its scene, or why there is none.
struct SceneRead
{
    ScenePointer scene;
    QString error;
};

// Reads an FBX or Collada file with assimp in a worker process under the limits: triangulated,
// points and lines left out, no conversion of its own to metres, no animations. The scene comes
// back through a pipe (see writeScene). A reader that crashes, raises a signal, reaches a limit
// or hands back no whole scene leaves an error "the reader stopped ..." and no scene, as does
// a file that assimp refuses (its reason the error).
SceneRead readSceneInWorker(const QString& path, const basic::WorkerLimits& limits);

} // namespace datamodelFBX
