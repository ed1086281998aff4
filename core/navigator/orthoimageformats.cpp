/*
 * Imports an ortho image through a dialog or straight from the file and hands the outcome over as
 * a ModelImport whose model is set only on success.
 */
#include "orthoimageformats.h"

#include "projectbase.h"

#include <datamodelOrthoImage/dataorthoimage.h>
#include <datamodelOrthoImage/factory.h>
#include <datamodelOrthoImageGui/importorthoimagedialog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <utility>

namespace velmarCore {

namespace {

ModelImport importOrthoImage(ProjectBase&, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    datamodelOrthoImage::Factory factory;
    factory.options = options;
    basic::ErrorCode code;
    // When the dialog is not accepted, the status is capped at 0: an error of -3 stays -3, a
    // leftover 1 becomes 0.
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelOrthoImageGui::execImportDialog(&factory, path, code) != 1)
            code.code = qMin(code.code, 0);
    } else {
        datamodelOrthoImage::DataOrthoImage reader;
        reader.importFile(path, &factory, code, progress);
    }
    ModelImport result;
    result.options = factory.options;
    result.status = code.code;
    // The exchange leaves the factory without the pointer, so the unique_ptr is the one owner and
    // deletes the model on return after a failure.
    std::unique_ptr<domainGeometry3D::Model> model(std::exchange(factory.model, nullptr));
    if (code.succeeded())
        result.model = std::move(model);
    return result;
}

} // namespace

void connectOrthoImageFormats(ProjectBase& project)
{
    project.getImporters().add(QStringLiteral("orthoimage"), &importOrthoImage);
}

} // namespace velmarCore
