/*
 * Gives access to the IFC writer through the ExportModule interface, obtained from one exported C
 * function. Each call builds its own IfcWriter for the project, so no state passes from one export
 * to the next.
 */
#include <datamodelIFCExport/exportmodule.h>
#include <datamodelIFCExport/ifcwriter.h>

#include <domainGeometry3D/geometrymodel.h>

namespace datamodelIFC {

namespace {

class WriterModule : public ExportModule
{
public:
    basic::ErrorCode exportModels(domainBim::BimProject* project,
        const QList<domainGeometry3D::Model*>& models, const QString& path,
        const ExportOptions& options, basic::IProgress* progress) override
    {
        IfcWriter writer(project);
        // Exactly one model is written as a document; several models, and also an empty list, take
        // the project path.
        if (models.size() == 1)
            writer.exportDocument(models.first(), options, path, progress);
        else
            writer.exportProject(models, options, path, progress);
        return writer.getErrorCode();
    }

    // Returns 1 on success, otherwise the code of the writer's error.
    int exportProperties(domainBim::BimProject* project,
        const QMap<int, QSet<model::Element*>>& elements, const model::KeysPerDomain& propertyTypes,
        const domainBim::ExportOptionsProperties& options, basic::IProgress* progress) override
    {
        IfcWriter writer(project);
        if (writer.exportProperties(elements, propertyTypes, options, progress))
            return 1;
        return writer.getErrorCode().code;
    }
};

} // namespace

} // namespace datamodelIFC

// C linkage keeps the symbol name unmangled for lookup by name. The module is a static object:
// callers must not delete it.
extern "C" Q_DECL_EXPORT datamodelIFC::ExportModule* velmarIfcExportModule()
{
    static datamodelIFC::WriterModule module;
    return &module;
}
