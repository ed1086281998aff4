#include "objecthierarchy.h"

#include "model.h"
#include "project.h"

namespace model {

IObjectHierarchy::IObjectHierarchy(
    IContainer* root, const QString& name, IProject* project, QObject* parent)
    : ContainerModel(root, name, project, parent)
{
    if (project) {
        connect(project, &IProject::visibilityChangeFinished, this,
            &ContainerModel::onVisibilityChanged);
        connect(
            project, &IProject::selectionChangeFinished, this, &ContainerModel::onSelectionChanged);
    }
}

IObjectHierarchy::~IObjectHierarchy() = default;

void IObjectHierarchy::startReset()
{
    if (++m_resetDepth == 1)
        beginResetModel();
}

void IObjectHierarchy::finishReset()
{
    if (m_resetDepth < 1 || --m_resetDepth > 0)
        return;
    if (IProject* project = getProject()) {
        project->beginUpdate();
        project->endUpdate();
    }
    endResetModel();
    emit modelResetFinished();
}

void IObjectHierarchy::clear()
{
    startReset();
    ContainerModel::clear();
    m_evaluateFormulas = false;
    finishReset();
}

void IObjectHierarchy::setEvaluateFormulas(bool on, bool announce)
{
    if (on == m_evaluateFormulas)
        return;
    m_evaluateFormulas = on;
    emit dataChanged(QModelIndex(), QModelIndex());
    if (announce)
        emit evaluateFormulasChanged(on);
}

void IObjectHierarchy::setObjectModified(IContainerObject* item)
{
    auto* element = item ? dynamic_cast<Element*>(item->getObject()) : nullptr;
    IProject* project = getProject();
    if (!element || !project)
        return;
    if (IModel* model = project->getModelOfObject(element))
        model->getMetaData().addModification();
}

} // namespace model
