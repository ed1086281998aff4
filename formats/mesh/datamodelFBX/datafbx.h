#pragma once

#include <basic/progress.h>
#include <basic/workerprocess.h>

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace datamodelFBX {

class Factory;

// Reads one FBX file (ASCII or binary) or one Collada file (".dae", any case) through the
// assimp library into the factory's geometry model: model "FBX Model [<file name>]" or "DAE
// Model [...]", an import root container (a new identifier, the file name, "ImportFileName")
// and below it one surface per mesh of every node, the node hierarchy itself not kept. Polygons
// are triangulated; points and lines are not imported.
//
// Placement of a point: the node's world matrix (the product of the node transforms from the
// root), the file unit to metres, the file's axis system to the model's (Z up), then the import
// options as every mesh reader applies them (datamodelMesh::transformPoint). Unit and axes are
// applied once: an FBX file's unit and axis system are read from the scene's metadata
// ("UnitScaleFactor", centimetres per unit; "UpAxis", "FrontAxis", "CoordAxis" with their
// signs) while assimp leaves the points in file units and axes (no global scale step, no
// conversion to metres); for a Collada file assimp itself puts the file's unit and the turn to
// Y up into the root node's transform, so the reader takes the scene as metres, right-handed
// with Y up.
//
// Each surface takes its mesh's material (the same material of the file is one material of the
// model; a material named after its diffuse texture file when it has one) or the fallback
// "fbx-default-mat-faces". importFile answers 1 when read, -1 when the scene has no root node,
// -2 when the file cannot be read (the library's reason goes to the log; nothing is made).
//
// assimp reads the file in a worker process (readSceneInWorker), so that a file that makes it
// crash, abort or take all memory leaves the program standing: such a read answers -2 with "The
// file cannot be read: the reader stopped with signal 11 (Segmentation fault)", "... at its time
// limit of 60 s", "... at its memory limit of 8000 MB" and the like. The limits are those of
// basic::WorkerLimits::forInput for the file's size unless setReaderLimits set others.
class DataFBX : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataFBX)

public:
    DataFBX();
    ~DataFBX() override;

    int importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);
    void setReaderLimits(const basic::WorkerLimits& limits);

private:
    std::optional<basic::WorkerLimits> m_readerLimits;
};

} // namespace datamodelFBX
