/*
 * Adds importers for CityGML, LandXML and ShapeXML to a project's registry. The three follow one
 * pattern: take the geometry project, give the options to a fresh factory, let either a dialog or
 * a reader fill it, and pass factory and status to takeFactoryResult. They differ in their format
 * classes and in how the status is carried.
 */
#include "cityformats.h"

#include "projectbase.h"

#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>
#include <datamodelCityGMLGui/importcitygmldialog.h>
#include <datamodelLandXML/datalandxml.h>
#include <datamodelLandXMLGui/importlandxmldialog.h>
#include <datamodelShapeXML/datashapexml.h>
#include <datamodelShapeXMLGui/importshapexmldialog.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometrymodel.h>

#include <utility>

namespace velmarCore {

namespace {

ModelImport importCityGml(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    datamodelCityGML::Factory factory;
    factory.options = options;
    // Unlike the other two importers, this one gets its status as an object; only its numeric code
    // takes part in the capping below and in the result.
    basic::ErrorCode status;
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelCityGMLGui::execImportDialog(geometry, &factory, path, status) != 1)
            status.code = std::min(status.code, 0);
    } else {
        datamodelCityGML::DataCityGML reader(geometry);
        reader.importFile(&factory, path, status, progress);
    }
    return takeFactoryResult(factory, status.code);
}

ModelImport importLandXml(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    // Both the dialog and the reader work against the project's existing geometry, so the project
    // must already have its geometry domain when an import starts.
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    datamodelLandXML::Factory factory;
    factory.options = options;
    int status = 0;
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelLandXMLGui::execImportDialog(geometry, &factory, path, status) != 1)
            status = std::min(status, 0);
    } else {
        datamodelLandXML::DataLandXML reader(geometry);
        reader.importFile(&factory, path, status, progress);
    }
    return takeFactoryResult(factory, status);
}

ModelImport importShapeXml(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    datamodelShapeXML::Factory factory;
    // The options have to be in the factory before the dialog or the reader starts, since neither
    // receives them separately.
    factory.options = options;
    int status = 0;
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelShapeXMLGui::execImportDialog(geometry, &factory, path, status) != 1)
            status = std::min(status, 0);
    } else {
        datamodelShapeXML::DataShapeXML reader(geometry);
        // The status comes back through the reference argument, which starts at 0 and so does not
        // count as a success by itself.
        reader.importFile(&factory, path, status, progress);
    }
    return takeFactoryResult(factory, status);
}

} // namespace

void connectCityFormats(ProjectBase& project)
{
    // The key is what selects the importer, so it must match the text used for the lookup.
    project.getImporters().add(QStringLiteral("citygml"), &importCityGml);
    project.getImporters().add(QStringLiteral("landxml"), &importLandXml);
    project.getImporters().add(QStringLiteral("shapexml"), &importShapeXml);
}

} // namespace velmarCore
