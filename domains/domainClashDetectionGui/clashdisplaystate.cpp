/*
 * Takes a snapshot of a geometry project's visibility, locks and materials and later writes it
 * back. hold and rememberMaterial fill the snapshot; restore applies it and ends in forget, so the
 * next hold starts afresh. hold has to run before the caller hides anything, since it records what
 * is visible at that moment.
 */
#include "clashdisplaystate.h"

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <QSet>

namespace domainClashDetectionGui {

namespace {

// Identifiers the project no longer resolves drop out, so the result can be shorter than the list
// of ids.
QList<model::Element*> findAll(domainGeometry3D::Project* project, const QStringList& ids)
{
    QList<model::Element*> elements;
    for (const QString& id : ids) {
        if (model::Element* element = project->findObject(id, nullptr))
            elements.append(element);
    }
    return elements;
}

} // namespace

void ClashDisplayState::hold(domainGeometry3D::Project* project)
{
    if (m_held || !project)
        return;
    m_held = true;
    QSet<model::Element*> visible;
    project->getVisibleObjects(visible);
    for (const model::Element* element : qAsConst(visible))
        m_visible.append(element->getID());
    QSet<domainGeometry3D::GeometricElement*> locked;
    project->getLockedElements(locked);
    QList<model::Element*> unlock;
    for (domainGeometry3D::GeometricElement* element : qAsConst(locked)) {
        m_locked.append(element->getID());
        unlock.append(element);
    }
    project->setLockedList(unlock, false);
}

void ClashDisplayState::rememberMaterial(domainGeometry3D::GeometricElement* element)
{
    // The first material wins: an element recoloured twice still gets back the one it had before
    // the first change.
    if (!element || m_materials.contains(element->getID()))
        return;
    m_materials.insert(element->getID(), element->getMaterialID());
}

void ClashDisplayState::restore(domainGeometry3D::Project* project)
{
    if (project) {
        for (auto it = m_materials.cbegin(); it != m_materials.cend(); ++it) {
            auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
                project->findObject(it.key(), nullptr));
            if (!element)
                continue;
            domainGeometry3D::Material* material
                = project->getMaterialModel().getMaterialById(it.value());
            // The material may have been deleted in the meantime; the element then loses the clash
            // colour by a reset instead.
            if (material)
                element->setMaterial(material);
            else
                element->resetMaterial();
        }
        if (m_held) {
            // Locks come last, because a locked element would refuse the visibility set here.
            project->setVisibleAll(false);
            project->setVisibleList(findAll(project, m_visible), true);
            project->setLockedList(findAll(project, m_locked), true);
        }
    }
    // Also without a project: the snapshot is dropped, not kept for a later call.
    forget();
}

void ClashDisplayState::forget()
{
    m_held = false;
    m_visible.clear();
    m_locked.clear();
    m_materials.clear();
}

} // namespace domainClashDetectionGui
