/*
 * Reads a DWF file through a factory, by dialog or directly, and hands the resulting model,
 * options and status to the project.
 */
#include "dwfformats.h"

#include "projectbase.h"

#include <datamodelDWF/datadwf.h>
#include <datamodelDWF/factory.h>
#include <datamodelDWFGui/importdwfdialog.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/postprocessor.h>

#include <domainGeometry3D/geometrymodel.h>

#include <algorithm>

namespace velmarCore {

namespace {

ModelImport importDwf(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    // Declared before the factory that keeps a pointer to it, so it is destroyed after the
    // factory.
    domainBim::PostProcessor postProcessor(
        project.getDomainGeometry()->getProject(), QStringLiteral("dwf"));
    datamodelDWF::Factory factory;
    factory.options = options;
    factory.setPostProcessor(&postProcessor);
    int status = 0;
    // On a rejection a status of 1 becomes 0 while -2 stays -2; takeFactoryResult then drops any
    // model already built. The progress is used only by the direct reader.
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelDWFGui::execImportDialog(&factory, path, status) != 1)
            status = std::min(status, 0);
    } else {
        postProcessor.setProgress(progress);
        datamodelDWF::DataDWF reader;
        reader.importFile(&factory, path, status, progress);
    }
    return takeFactoryResult(factory, status);
}

} // namespace

void connectDwfFormats(ProjectBase& project)
{
    project.getImporters().add(QStringLiteral("dwf"), &importDwf);
}

} // namespace velmarCore
