#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace domainGeometry3D {
class Model;
} // namespace domainGeometry3D

namespace datamodelZr2 {

class Zr2Writer;

// Writes zr2 files whole: the writer's stream, compressed when the level is not 0 (the level
// goes to the compression unchanged), into a temporary file that replaces the target only
// when everything was written. A failed or cancelled write leaves the old file in place.
class Zr2File
{
    Q_DECLARE_TR_FUNCTIONS(Zr2File)

public:
    // Code 1 on success; -1 when a model holds elements the format has no record for
    // (domainGeometry3D::LeftOutElements; the file is then not touched) or when the writer failed
    // or was cancelled (its result text), -2 when the file could not be written.
    static basic::ErrorCode saveModel(Zr2Writer& writer, domainGeometry3D::Model* model,
        const QString& fileName, int compressionLevel, basic::IProgress* progress);
    static basic::ErrorCode saveConsolidatedModel(Zr2Writer& writer,
        const QList<domainGeometry3D::Model*>& models, const QString& fileName,
        int compressionLevel, basic::IProgress* progress);
};

} // namespace datamodelZr2
