/*
 * Tiles a sample file into a temporary folder, imports that file with the message handler swapped,
 * and hands the resulting model to the caller.
 */
#include "tiledimport.h"

#include "benchfiles.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/errorcode.h>

#include <QTemporaryDir>

#include <cstdio>

namespace benchFiles {

namespace {

// The import's debug lines would time the terminal, not the import.
void dropDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

} // namespace

std::unique_ptr<domainGeometry3D::Model> importTiledCopies(
    const QString& samplePath, int copies, double pitchX, double pitchY)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("houses.ifc"));
    if (!writeTiledCopies(samplePath, copies, path, pitchX, pitchY))
        return nullptr;
    // The handler is process-wide, so the previous one goes back right after the import, whether
    // it succeeded or failed.
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugLines);
    datamodelIFC::Factory factory;
    datamodelIFC::DataIFC importer;
    basic::ErrorCode result;
    importer.importFile(result, &factory, path, nullptr);
    qInstallMessageHandler(previous);
    // Ownership moves here and the factory's pointer is cleared, so that a failed import's model,
    // if there is one, is deleted on return.
    std::unique_ptr<domainGeometry3D::Model> model(factory.model);
    factory.model = nullptr;
    return result.succeeded() ? std::move(model) : nullptr;
}

} // namespace benchFiles
