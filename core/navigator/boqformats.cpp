/*
 * Adds importers for two bill-of-quantities formats to a project's registry under the keys "gaeb"
 * and "reb". Each importer fills a factory, either through a dialog or directly through a reader,
 * and returns a ModelImport in which only a positive status comes with a work-scope model in the
 * GAEB case. The GAEB path also turns the quantities gathered by the factory into item properties
 * before it hands the model over; the REB path leaves the result to takeFactoryResult.
 */
#include "boqformats.h"

#include "projectbase.h"

#include <datamodelBoqGui/importgaebdialog.h>
#include <datamodelBoqGui/importrebdialog.h>
#include <datamodelGAEB/datagaeb.h>
#include <datamodelREB/datareb.h>
#include <datamodelREB/factory.h>
#include <domainBim/domains.h>
#include <domainBim/factoryworkscope.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainWorkScope/workscopemodel.h>
#include <model/propertytype.h>

#include <QStringList>

#include <algorithm>
#include <utility>

namespace velmarCore {

namespace {

constexpr int boqDomainMask = 32;

// The quantities of the import as the items' "Quantity" values, in the order of the
// identifiers so that the repository's keys do not depend on hash order.
void storeQuantities(domainBim::FactoryWorkScope& factory)
{
    // The model is used unchecked, so the caller must make sure that the factory holds one.
    domainWorkScope::WorkScopeModel* model = factory.getModel();
    QStringList ids = factory.getQuantities().keys();
    std::sort(ids.begin(), ids.end());
    for (const QString& id : ids) {
        model->getRepository()->setProperty(id,
            model::PropertyType::createTypedProperty(QStringLiteral("Quantity"),
                model::DataTypeDouble, boqDomainMask, QString(), true,
                factory.getQuantities().value(id)));
    }
}

ModelImport importGaeb(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)
{
    domainBim::FactoryWorkScope factory(project.getDomainBoq()->getProject());
    factory.setOptions(options);
    ModelImport result;
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelGAEBGui::execImportDialog(&factory, path, result.status) != 1)
            result.status = std::min(result.status, 0);
    } else {
        datamodelGAEB::DataGAEB reader;
        result.status = reader.importFile(&factory, path, progress);
    }
    // Taken from the factory and not from the parameter, so that options altered there during the
    // import reach the caller.
    result.options = factory.getOptions();
    // Takes ownership whatever the status, so the model of a failed import is deleted on return.
    std::unique_ptr<domainWorkScope::WorkScopeModel> model(factory.getModel());
    if (result.status > 0 && model) {
        storeQuantities(factory);
        result.model = std::move(model);
    }
    return result;
}

// The project is not needed here, but the parameter keeps the signature equal to that of
// importGaeb, as both go into the same registry.
ModelImport importReb(ProjectBase&, const QString& path, const domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress)
{
    datamodelREB::Factory factory;
    factory.options = options;
    int status = 0;
    if (interactive) {
        // A rejected dialog (also after an abort) adds nothing.
        if (datamodelREBGui::execImportDialog(&factory, path, status) != 1)
            status = std::min(status, 0);
    } else {
        datamodelREB::DataREB reader;
        status = reader.importFile(&factory, path, progress);
    }
    return takeFactoryResult(factory, status);
}

} // namespace

bool isGaebSuffix(const QString& suffix)
{
    // Compares as text and with regard to case: "x83" lies between "x81" and "x86", whereas "X83"
    // and "x87" do not. That is why the suffix has to arrive in lower case.
    const auto between = [&suffix](const char* low, const char* high) {
        return suffix >= QLatin1String(low) && suffix <= QLatin1String(high);
    };
    return between("x81", "x86") || between("d81", "d86") || suffix == QLatin1String("x89");
}

void connectBoqFormats(ProjectBase& project)
{
    project.getImporters().add(QStringLiteral("gaeb"), &importGaeb);
    project.getImporters().add(QStringLiteral("reb"), &importReb);
}

} // namespace velmarCore
