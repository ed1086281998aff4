#include "testbimproject.h"

#include <model/domainmask.h>
#include <model/project.h>

namespace bimTestSupport {

basic::ErrorCode TestBimProject::readProjectFile(const QString&, model::OpenProjectOptions)
{
    return basic::ErrorCode();
}

QList<model::IProject*> TestBimProject::getProjects(int domainMask) const
{
    QList<model::IProject*> selected;
    for (model::IProject* project : projects) {
        if (model::maskContains(project->getType(), domainMask))
            selected.append(project);
    }
    return selected;
}

void TestBimProject::deleteDocument(domainBim::Document* document)
{
    deletedDocuments.append(document);
}

} // namespace bimTestSupport
