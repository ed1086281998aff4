/*
 * Runs one FBX import, with or without the dialog, and hands status, options and model back
 * through plain references.
 */
#include <datamodelMeshGui/fbximportmodule.h>

#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelFBXGui/importfbxdialog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <utility>

extern "C" Q_DECL_EXPORT int velmarImportFbx(const QString& path,
    domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress,
    domainGeometry3D::Model*& model)
{
    datamodelFBX::Factory factory;
    factory.options = options;
    int status = 0;
    try {
        if (interactive) {
            datamodelFBXGui::execImportDialog(&factory, path, status);
        } else {
            datamodelFBX::DataFBX reader;
            status = reader.importFile(&factory, path, progress);
        }
    } catch (...) {
        // No exception may leave a function with C linkage; options and model are still handed
        // back below.
        status = -1;
    }
    options = factory.options;
    // The factory gives up its pointer, so the caller alone holds the model.
    model = std::exchange(factory.model, nullptr);
    return status;
}
