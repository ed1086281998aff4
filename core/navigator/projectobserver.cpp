/*
 * Passes each model event on to the automation project while the observer is enabled; the handlers
 * for sets sort their models and go through the single-model handlers, so the check for enabled
 * sits in one place per event.
 */
#include "projectobserver.h"

#include "navigatorproject.h"

#include <domainBim/automationproject.h>

#include <model/model.h>

#include <algorithm>

namespace velmarCore {

namespace {

QList<model::IModel*> byName(const QSet<model::IModel*>& models)
{
    QList<model::IModel*> ordered(models.begin(), models.end());
    // A set has no fixed order, so the identifier settles equal names: two models named A with
    // identifiers 1 and 2 come out as 1, 2.
    std::sort(ordered.begin(), ordered.end(), [](model::IModel* a, model::IModel* b) {
        const int names = QString::compare(a->getName(), b->getName());
        return names != 0 ? names < 0 : a->getID() < b->getID();
    });
    return ordered;
}

} // namespace

void ProjectObserver::onModelAdded(model::IProject*, model::IModel* model)
{
    if (isEnabled())
        m_navigator.getAutomationProject()->onModelAdded(model);
}

void ProjectObserver::onModelRemoved(model::IProject*, model::IModel* model)
{
    if (isEnabled())
        m_navigator.getAutomationProject()->onModelRemoved(model);
}

void ProjectObserver::onModelsAdded(model::IProject* project, const QSet<model::IModel*>& models)
{
    for (model::IModel* model : byName(models))
        onModelAdded(project, model);
}

void ProjectObserver::onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models)
{
    for (model::IModel* model : byName(models))
        onModelRemoved(project, model);
}

} // namespace velmarCore
