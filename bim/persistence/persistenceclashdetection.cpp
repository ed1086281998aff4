/*
 * Describes the clash-detection domain to the general ModelList, which handles the list file.
 * Reading and writing a project each build a fresh ModelListDomain of names, flags and callbacks,
 * and the callbacks lead back here or into domainClashDetection for the single model files. The
 * class itself holds no state but the project pointer.
 */
#include "persistenceclashdetection.h"

#include "modellist.h"
#include "projectsidefiles.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionfiles.h>
#include <domainClashDetection/clashdetectionmodel.h>

#include <basic/errorcode.h>

namespace domainBim {

using domainClashDetection::ClashDetectionModel;
using domainClashDetection::ClashDetectionProject;

PersistenceClashDetection::PersistenceClashDetection(BimProject* project)
    : m_project(project)
{
}

ModelListDomain PersistenceClashDetection::listDomain()
{
    ClashDetectionProject* project = m_project->getDomainClashDetection()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = domainBim::sideFiles::clashModels;
    domain.rootElement = QStringLiteral("domainCD");
    domain.fileNamePattern = QStringLiteral("%1.modCD.xml");
    domain.readingLine = tr("Reading Clash Detection Model List from [%1] ...");
    domain.repositoryBit = domainClashDetection::DomainBit;
    domain.writeEveryLink = true;
    domain.clearModifiedAfterWrite = true;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const ClashDetectionModel*>(model) != nullptr;
    };
    // The callbacks hold plain pointers to this object and the project, so the domain must not be
    // used after either is gone.
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    domain.writeModelFile = [this](const QString& folder, model::IModel* model, int& status) {
        // Starts empty for each model, so nothing noted as written for one file carries over to
        // the next.
        QSet<model::IObject*> written;
        const basic::ErrorCode result = domainClashDetection::writeModelFile(
            folder, static_cast<ClashDetectionModel*>(model), written);
        // Folds the result into two values: -3 becomes -1 and sends its text to the progress
        // output, while 0 and 2 both become 1.
        status = result.code < 0 ? -1 : 1;
        if (result.code < 0)
            m_project->progressError(result.text);
    };
    // Check items are resolved in this hook and not in readModelFile below, so code that calls
    // readModelFile directly has to see to that step itself.
    domain.modelAdded = [project](model::IModel* model) {
        project->resolveCheckItems(static_cast<ClashDetectionModel*>(model));
    };
    return domain;
}

int PersistenceClashDetection::readProject(const QString& folder)
{
    return ModelList::readProject(listDomain(), folder);
}

int PersistenceClashDetection::writeProject(const QString& folder)
{
    return ModelList::writeProject(listDomain(), folder);
}

ClashDetectionModel* PersistenceClashDetection::readModelFile(
    const QString& path, ClashDetectionProject* project, int& status)
{
    // The cast needs no check: the callback can only return what
    // domainClashDetection::readModelFile gives, and a null pointer stays null.
    return static_cast<ClashDetectionModel*>(readXmlModelFile(
        path, m_project, tr("Read Clash Detection Project"),
        tr("XmlStreamReader has encountered an error:\n%1, line:%2, column:%3, offset:%4 "),
        [project](QXmlStreamReader& reader) -> model::IModel* {
            return domainClashDetection::readModelFile(reader, project);
        },
        status));
}

} // namespace domainBim
