/*
 * Stands in for the application-wide project and records deletions, removed models and resets in
 * counters and lists that can be read afterwards. Deletions first pass through the projects, then
 * the objects themselves are freed.
 */
#include "testglobalproject.h"

#include "testdomain.h"

#include <model/element.h>
#include <model/property.h>

namespace modelTestSupport {

TestGlobalProject::~TestGlobalProject() = default;

QList<model::IProject*> TestGlobalProject::getProjects(int domainMask) const
{
    QList<model::IProject*> projects;
    for (model::IProject* project : m_projects) {
        // The type is a bit: a project of type 1 matches mask 3 but not mask 2.
        if (project->getType() & domainMask)
            projects.append(project);
    }
    return projects;
}

basic::ErrorCode TestGlobalProject::readProjectFile(const QString&, model::OpenProjectOptions)
{
    return basic::ErrorCode(-1, QStringLiteral("not supported in tests"));
}

void TestGlobalProject::deleteElements(QList<model::Element*>& elements, bool)
{
    QList<model::Element*> kept;
    QList<model::Element*> handled;
    for (model::Element* element : qAsConst(elements))
        (keepNames.contains(element->getName()) ? kept : handled).append(element);
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    // The projects let go of the elements while these still exist; the property values they hand
    // over in taken are freed here.
    for (model::IProject* project : qAsConst(m_projects))
        project->deleteObjects(handled, removed, taken);
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
    for (model::Element* element : qAsConst(handled)) {
        // Detaching comes before the delete so that the parent keeps no dangling child.
        if (model::IContainer* parent = element->getParent())
            parent->removeChild(element);
        deletedNames.append(element->getName());
        delete element;
    }
    // The caller's list ends up with just the elements spared by keepNames.
    elements = kept;
}

void TestGlobalProject::removeModel(model::IModel* model, bool)
{
    // The identifier is noted first, since both paths below delete the model.
    removedModels.append(model->getID());
    if (auto* project = dynamic_cast<TestProject*>(model->getProject())) {
        project->deleteModel(model);
        return;
    }
    if (model::IProject* project = model->getProject())
        project->removeModel(model);
    delete model;
}

void TestGlobalProject::startReset()
{
    ++resetsStarted;
}

void TestGlobalProject::finishReset()
{
    ++resetsFinished;
}

} // namespace modelTestSupport
