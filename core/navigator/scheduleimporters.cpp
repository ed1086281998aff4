// The schedule file readers on the add-file route: MS Project XML, Tilos exchange files and
// pro-Plan archives, and the files that MS Project and Asta Powerproject open for us through
// their automation.

#include "projectbase.h"

#include <datamodelAstaPP/dataastapp.h>
#include <datamodelMpp/datampp.h>
#include <datamodelMpx/datampx.h>
#include <datamodelPPL/datappl.h>
#include <datamodelTilos/datatilos.h>

#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <basic/errorcode.h>

namespace velmarCore {

namespace {

// Runs one reader: a result of 0 or more hands its model and options over; a negative one
// takes back everything the reader put into the activity project, so that a failed import
// adds nothing.
template <typename Reader> ModelImporter scheduleImporter()
{
    return [](ProjectBase& project, const QString& path, const domainBim::ImportOptions& options,
               bool, basic::IProgress* progress) {
        Reader reader(project.getDomainActivities()->getProject());
        reader.options = options;
        ModelImport result;
        const int status = reader.importFile(path, progress);
        result.options = reader.options;
        if (status < 0) {
            reader.discardImport();
            result.status = status;
            return result;
        }
        result.model.reset(reader.model);
        reader.model = nullptr;
        // The caller counts a result above 0 as success.
        result.status = status > 0 ? status : 1;
        return result;
    };
}

// The model of a reader that works on a factory, or nothing, taken back, when it failed.
template <typename Factory> ModelImport takeScheduleResult(Factory& factory, int status)
{
    ModelImport result;
    result.options = factory.options;
    result.status = status;
    if (status > 0) {
        result.model.reset(factory.model);
        factory.model = nullptr;
    } else {
        factory.discardImport();
    }
    return result;
}

ModelImport importMpp(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool, basic::IProgress* progress)
{
    datamodelMpp::Factory factory(project.getDomainActivities()->getProject());
    factory.options = options;
    datamodelMpp::DataMpp reader(&project);
    basic::ErrorCode result;
    reader.importFile(&factory, path, progress, &result);
    return takeScheduleResult(factory, result.code);
}

ModelImport importAstaPowerproject(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool, basic::IProgress* progress)
{
    datamodelAstaPP::Factory factory(project.getDomainActivities()->getProject());
    factory.options = options;
    datamodelAstaPP::DataAstaPP reader;
    const int status = reader.importFile(&factory, path, progress, {});
    return takeScheduleResult(factory, status);
}

} // namespace

void ProjectBase::registerScheduleImporters()
{
    m_importers.add(QStringLiteral("mpx"), scheduleImporter<datamodelMpx::DataMpx>());
    m_importers.add(QStringLiteral("tilos"), scheduleImporter<datamodelTilos::DataTilos>());
    m_importers.add(QStringLiteral("ppl"), scheduleImporter<datamodelPPL::DataPPL>());
    m_importers.add(QStringLiteral("mpp"), &importMpp);
    m_importers.add(QStringLiteral("astapp"), &importAstaPowerproject);
}

} // namespace velmarCore
