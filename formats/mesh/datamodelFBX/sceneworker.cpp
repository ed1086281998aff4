#include "sceneworker.h"

#include <basic/pipeframe.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>

#include <string>

namespace datamodelFBX {
namespace {

class SceneWorker
{
    Q_DECLARE_TR_FUNCTIONS(DataFBX)

public:
    // In the worker: reads the file and writes whether assimp made a scene, then the scene or
    // assimp's reason.
    static void read(const std::string& path, basic::Frame& frame)
    {
        Assimp::Importer importer;
        const aiScene* scene = readWithAssimp(importer, path);
        frame.number(scene ? 1 : 0);
        if (scene)
            writeScene(*scene, frame);
        else
            frame.text(importer.GetErrorString());
    }

    static SceneRead answer(const basic::WorkerResult& worker)
    {
        SceneRead read;
        if (!worker.delivered()) {
            read.error = tr("the reader stopped %1").arg(worker.stopText());
            return read;
        }
        basic::FrameReader frame(worker.frame);
        uint64_t made = 0;
        std::string reason;
        if (frame.number(made) && made == 0 && frame.text(reason) && frame.left() == 0) {
            read.error = QString::fromStdString(reason);
            return read;
        }
        if (made == 1)
            read.scene = readScene(frame);
        read.workerEnd = worker.end;
        if (!read.scene)
            read.error = tr("the reader handed back no whole scene");
        return read;
    }
};

} // namespace

const aiScene* readWithAssimp(Assimp::Importer& importer, const std::string& path)
{
    // The primitive split leaves meshes of one kind each: the import reads those of triangles
    // and counts the points and lines of the others.
    // The unit is applied once, by the import: no conversion to metres by the library.
    importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ANIMATIONS, false);
    return importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType);
}

SceneRead readSceneInWorker(const QString& path, const basic::WorkerLimits& limits)
{
    const std::string file = path.toStdString();
    return SceneWorker::answer(basic::runInWorker(
        [&file](basic::Frame& frame) { SceneWorker::read(file, frame); }, limits));
}

} // namespace datamodelFBX
