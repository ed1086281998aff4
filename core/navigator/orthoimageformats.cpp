#include "orthoimageformats.h"

#include "projectbase.h"

#include <datamodelOrthoImage/dataorthoimage.h>
#include <datamodelOrthoImage/factory.h>

#include <domainGeometry3D/geometrymodel.h>

#include <utility>

namespace velmarCore {

namespace {

ModelImport importOrthoImage(ProjectBase&, const QString& path,
    const domainBim::ImportOptions& options, bool, basic::IProgress* progress)
{
    datamodelOrthoImage::Factory factory;
    factory.options = options;
    basic::ErrorCode code;
    datamodelOrthoImage::DataOrthoImage reader;
    reader.importFile(path, &factory, code, progress);
    ModelImport result;
    result.options = factory.options;
    result.status = code.code;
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
