/*
 * Answers project queries from the test's own list before the domains' projects, and lets a flag
 * decide whether a removed document is only recorded or also loses its model and changes owner.
 */
#include "testbimproject.h"

#include <domainBim/document.h>

#include <model/domainmask.h>
#include <model/model.h>
#include <model/project.h>

#include <utility>

namespace bimTestSupport {

TestBimProject::TestBimProject() = default;
TestBimProject::~TestBimProject() = default;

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
    return selected + BimProject::getProjects(domainMask);
}

void TestBimProject::deleteDocument(domainBim::Document* document)
{
    deletedDocuments.append(document);
    if (!deletesDocuments)
        return;
    // As the project navigator does: the model leaves its domain and goes with the document.
    if (model::IModel* loaded = std::exchange(document->model, nullptr)) {
        if (model::IProject* project = loaded->getProject())
            project->removeModel(loaded);
        // Runs after removeModel, so the model's project is not left with a pointer to a deleted
        // object.
        delete loaded;
    }
    // Deletion waits for the project's end, so the pointers in deletedDocuments stay valid until
    // then.
    m_deleted.emplace_back(document);
}

} // namespace bimTestSupport
