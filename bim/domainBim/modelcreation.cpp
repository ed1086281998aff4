/*
 * Fills the metadata of a model made in the project as if it had just been exported and imported,
 * and separately appends the change record of its creation.
 */
#include "modelcreation.h"

#include <basic/platform.h>
#include <model/globalproject.h>
#include <model/metadata.h>

#include <QCoreApplication>
#include <QDateTime>

namespace domainBim {

void stampCreatedModel(
    model::MetaData& metaData, const QString& projectFileName, const QString& exportFileName)
{
    // The clock and user are read once, so that the creation and import entries agree exactly; two
    // readings could differ.
    const QDateTime now = QDateTime::currentDateTime();
    const QString user = basic::currentUserName();
    metaData.setProjectFileName(projectFileName);
    metaData.setExportFileName(exportFileName);
    metaData.setExportCreated(now);
    metaData.setExportCreatedBy(user);
    metaData.setImported(now);
    metaData.setImportedBy(user);
    metaData.setModified();
}

void recordCreatedModel(
    model::IGlobalProject* project, const char* context, const QString& projectFileName)
{
    model::appendChangeRecord(project,
        QCoreApplication::translate(context, "Model/Document [%1] created.").arg(projectFileName));
}

} // namespace domainBim
