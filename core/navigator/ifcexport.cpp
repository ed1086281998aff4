/*
 * Turns the shared export options into IFC options and hands the models to the IFC export module.
 * A registered export enters through the overload with shared options, which fills an IFC option
 * set and calls the overload that takes one; there the module is fetched and its answer returned
 * unchanged.
 */
#include "ifcexport.h"

#include "ifcmodules.h"
#include "projectbase.h"

#include <datamodelIFCExport/exportmodule.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>

#include <model/repository.h>

namespace velmarCore {

bool hasAlignment(const domainGeometry3D::Model* model)
{
    if (!model)
        return false;
    for (const model::Element* element : model->getRepository()->getObjects()) {
        const auto* alignment = dynamic_cast<const domainGeometry3D::ObjectAlignment*>(element);
        if (alignment && alignment->getAlignmentType() == 1)
            return true;
    }
    return false;
}

basic::ErrorCode exportModelsToIfc(ProjectBase& project,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const domainBim::ExportOptions& options, basic::IProgress* progress)
{
    datamodelIFC::ExportOptions ifcOptions;
    // The cast assigns the shared base part alone, so the IFC members keep their own values until
    // the lines below set them.
    static_cast<domainBim::ExportOptions&>(ifcOptions) = options;
    const QVariantMap& own = options.formatOptions;
    const auto flag = [&own](const char* name, bool fallback) {
        return own.value(QLatin1String(name), fallback).toBool();
    };
    ifcOptions.applyGlobalCoordinates = flag("applyGlobalCoordinates", false);
    ifcOptions.exportOpenings = flag("exportOpenings", false);
    ifcOptions.groupPropertySets = flag("groupPropertySets", true);
    // The models are scanned for the fallback even when the option is given, and a given value
    // wins: false with an alignment present stays false.
    ifcOptions.ifc4x1 = flag("ifc4x1", std::any_of(models.cbegin(), models.cend(), hasAlignment));
    ifcOptions.typeMappingFile = own.value(QStringLiteral("typeMappingFile")).toString();
    // The type of ifcOptions selects the other overload; passing options here would call this
    // function again without end.
    return exportModelsToIfc(project, models, path, ifcOptions, progress);
}

void connectIfcFormat(ProjectBase& project)
{
    project.getExporters().add(QStringLiteral("ifc"),
        [](ProjectBase& owner, const QList<domainGeometry3D::Model*>& models, const QString& path,
            const domainBim::ExportOptions& options, basic::IProgress* progress) {
            return exportModelsToIfc(owner, models, path, options, progress);
        });
}

basic::ErrorCode exportModelsToIfc(ProjectBase& project,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const datamodelIFC::ExportOptions& options, basic::IProgress* progress)
{
    datamodelIFC::ExportModule* module = ifcExportModule();
    if (!module)
        return basic::ErrorCode(-1, ProjectBase::tr("The IFC writer could not be loaded."));
    return module->exportModels(&project, models, path, options, progress);
}

} // namespace velmarCore
