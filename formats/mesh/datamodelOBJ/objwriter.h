#pragma once

#include "exportoptions.h"

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

class QIODevice;

namespace domainGeometry3D {
class Material;
class Model;
} // namespace domainGeometry3D

namespace datamodelOBJ {

// Writes the surfaces (and with exportLines the line objects) of one model or of several as one
// Wavefront OBJ file, with an MTL library of the materials used beside it (the OBJ file's base
// name + ".mtl", named by the "mtllib" line). Per object an "o" line with its identifier, its
// vertices ("v %.6f %.6f %.6f", metres), "usemtl" with its material's identifier, per triangle
// its normal ("vn") and a face "f a//n b//n c//n"; per line object "l a b". The OBJ reader reads
// this dialect back.
//
// result() tells how the last export ended: 1 written; 0 with the message "Aborted" when the
// user cancelled (tested every 25 objects); -1 when a file could not be written (the message
// names it); -2 with "No model" or "No models" when there was nothing to write.
class ObjWriter : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(ObjWriter)

public:
    ObjWriter();
    ~ObjWriter() override;

    // Write the OBJ text to the device (open for writing); the MTL library is written whole
    // next to fileName, after the OBJ text, and only when nothing failed before. True when all
    // was written; a failed write of the device or of the MTL file answers false.
    bool exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
        QIODevice& device, const QString& fileName, basic::IProgress* progress);
    bool exportProject(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
        QIODevice& device, const QString& fileName, basic::IProgress* progress);

    // The whole export to a file: the OBJ file and its MTL library take their places together
    // (through a basic::SaveJournal beside the file) and only when both were written to the end,
    // so that a cancelled or failed export leaves the files that were there as they were and no
    // cut-off file. Beside a staging name that the journal refuses (a link, another user's
    // folder) nothing is written and the export fails with the journal's reason.
    basic::ErrorCode exportToFile(const QList<domainGeometry3D::Model*>& models,
        const ExportOptions& options, const QString& fileName, basic::IProgress* progress);

    const basic::ErrorCode& result() const { return m_result; }

    // The MTL library: one "newmtl" block per material (identifier, "Ns 0", "Ka", "Kd", "Ks",
    // "Tr" with the transparency and "d" with the opacity, "illum 2 "). Written whole; false when
    // it cannot be.
    bool writeMaterialLibrary(
        const QString& path, const QList<const domainGeometry3D::Material*>& materials);

private:
    bool write(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
        QIODevice& device, const QString& fileName, basic::IProgress* progress, bool project);

    basic::ErrorCode m_result;
};

} // namespace datamodelOBJ
