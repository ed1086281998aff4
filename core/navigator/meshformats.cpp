/*
 * Connects mesh readers and writers to the project's importer and exporter registries under format
 * keys. An import fills a factory, or for FBX receives a model from a loaded module, and returns a
 * ModelImport with a status; an export returns an ErrorCode. In an interactive import the format's
 * dialog takes the place of the direct reader call and is not given the caller's progress, except
 * for FBX, whose module gets both the interactive flag and the progress.
 */
#include "meshformats.h"

#include "projectbase.h"

#include <datamodel3DS/data3ds.h>
#include <datamodel3DS/factorybase.h>
#include <datamodelMeshGui/import3dsdialog.h>
#include <datamodelMeshGui/fbximportmodule.h>
#include <datamodelMeshGui/importobjdialog.h>
#include <datamodelMeshGui/importskpdialog.h>
#include <datamodelMeshGui/importvrmldialog.h>
#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/objwriter.h>
#include <datamodelSKP/dataskp.h>
#include <datamodelSKP/factory.h>
#include <datamodelSKP/skpwriter.h>
#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>

#include <domainGeometry3D/geometrymodel.h>

#include <basic/modules.h>
#include <basic/progress.h>

#include <utility>

namespace velmarCore {

namespace {

// A mesh format whose reader answers its status: the format's dialog when the import is
// interactive, else the reader with the caller's progress.
template <typename Factory, typename Reader>
ModelImport importWithDialog(const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress, int (*dialog)(Factory*, const QString&, int&))
{
    Factory factory;
    // Set before the dialog or reader runs, as both get the options only through the factory.
    factory.options = options;
    int status = 0;
    if (interactive) {
        // The dialog's return value is not used; its outcome comes back through status, which
        // stays 0 when the dialog leaves it untouched.
        dialog(&factory, path, status);
    } else {
        Reader reader;
        status = reader.importFile(&factory, path, progress);
    }
    return takeFactoryResult(factory, status);
}

ModelImport importObj(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    return importWithDialog<datamodelOBJ::Factory, datamodelOBJ::DataOBJ>(
        path, options, interactive, progress, &datamodelOBJGui::execImportDialog);
}

ModelImport import3ds(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    // Not done by importWithDialog because this reader fills a status argument, while the template
    // takes the reader's return value as the status.
    datamodel3DS::FactoryBase factory;
    factory.options = options;
    int status = 0;
    if (interactive) {
        datamodel3DSGui::execImportDialog(&factory, path, status);
    } else {
        datamodel3DS::Data3ds reader;
        reader.importFile(&factory, path, status, progress);
    }
    return takeFactoryResult(factory, status);
}

// The FBX and Collada import is the module fbxImport, loaded with assimp at the first file.
ModelImport importFbx(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    // Looked up once; a failed lookup is kept as null, so each later FBX import ends with status
    // -1 as well.
    static const auto read = reinterpret_cast<decltype(&velmarImportFbx)>(
        basic::moduleEntry(QStringLiteral("fbxImport"), "velmarImportFbx"));
    ModelImport result;
    result.options = options;
    if (!read) {
        result.status = -1;
        if (progress)
            progress->message(ProjectBase::tr("The FBX reader could not be loaded."));
        return result;
    }
    domainGeometry3D::Model* model = nullptr;
    result.status = read(path, result.options, interactive, progress, model);
    // Takes ownership before the status is checked, so a model handed out with a status of 0 or
    // below is deleted on return.
    std::unique_ptr<model::IModel> made(model);
    if (result.status > 0)
        result.model = std::move(made);
    return result;
}

ModelImport importVrml(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    return importWithDialog<datamodelVRML::Factory, datamodelVRML::DataVRML>(
        path, options, interactive, progress, &datamodelVRMLGui::execImportDialog);
}

ModelImport importSkp(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    return importWithDialog<datamodelSKP::Factory, datamodelSKP::DataSKP>(
        path, options, interactive, progress, &datamodelSKPGui::execImportDialog);
}

basic::ErrorCode exportObj(ProjectBase&, const QList<domainGeometry3D::Model*>& models,
    const QString& path, const domainBim::ExportOptions& options, basic::IProgress* progress)
{
    datamodelOBJ::ObjWriter writer;
    return writer.exportToFile(models, datamodelOBJ::ExportOptions(options), path, progress);
}

basic::ErrorCode exportSkp(ProjectBase& project, const QList<domainGeometry3D::Model*>& models,
    const QString& path, const domainBim::ExportOptions& options, basic::IProgress* progress)
{
    datamodelSKP::SkpWriter writer(&project);
    const datamodelSKP::ExportOptions skpOptions(options);
    // One model goes out as a document; an empty list takes the project branch, so first() is
    // never called on it.
    if (models.size() == 1)
        writer.exportDocument(models.first(), skpOptions, path, progress);
    else
        writer.exportProject(models, skpOptions, path, progress);
    // The outcome of either call is read from the writer, so this must come after the export.
    return writer.status();
}

} // namespace

void connectMeshFormats(ProjectBase& project)
{
    project.getImporters().add(QStringLiteral("obj"), &importObj);
    project.getImporters().add(QStringLiteral("3ds"), &import3ds);
    // The key names an importer, not a suffix: the route table behind addDocuments sends both .fbx
    // and .dae files to "fbx".
    project.getImporters().add(QStringLiteral("fbx"), &importFbx);
    project.getImporters().add(QStringLiteral("wrl"), &importVrml);
    project.getImporters().add(QStringLiteral("skp"), &importSkp);
    project.getExporters().add(QStringLiteral("obj"), &exportObj);
    project.getExporters().add(QStringLiteral("skp"), &exportSkp);
}

} // namespace velmarCore
