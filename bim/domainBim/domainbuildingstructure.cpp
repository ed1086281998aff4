/*
 * Connects the building-structure project to the 3D view and creates its models and elements. Two
 * painters, one for the elements and one for the plan underlay, are made on first use and then
 * added to or removed from the view. Whether a painter is on is read from the view's painter list,
 * not from a separate flag. Visibility and selection changes repaint the view only while one of
 * them is in it.
 */
#include "domainbuildingstructure.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/modelcreation.h>

#include <basic/identifiers.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <xqtgl/xqglwidget.h>

namespace domainBim {

DomainBuildingStructure::DomainBuildingStructure(
    BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    // Done in the body because it links the project and the provider, which both have to be
    // constructed first.
    connectProvider();
    connect(&m_project, &model::IProject::visibilityChangeFinished, this,
        &DomainBuildingStructure::repaint3DView);
    connect(&m_project, &model::IProject::selectionChangeFinished, this,
        &DomainBuildingStructure::repaint3DView);
    // Every opened project draws its structure elements; closing it switches the painter off.
    connect(owner, &BimProject::projectOpened, this, [this]() { setPainterEnabled(true); });
}

DomainBuildingStructure::~DomainBuildingStructure()
{
    // A painter still in a view leaves the view's list as it goes.
    delete m_painter;
    delete m_painterUnderlay;
}

domainBuildingStructureGL::Painter* DomainBuildingStructure::painter()
{
    if (!m_painter) {
        m_painter = new domainBuildingStructureGL::Painter;
        m_painter->setProject(&m_project);
    }
    return m_painter;
}

domainBuildingStructureGL::PainterUnderlay* DomainBuildingStructure::painterUnderlay()
{
    if (!m_painterUnderlay) {
        m_painterUnderlay = new domainBuildingStructureGL::PainterUnderlay;
        m_painterUnderlay->setProject(&m_project);
    }
    return m_painterUnderlay;
}

void DomainBuildingStructure::clear()
{
    // The painter leaves the view before the project is reset, so the view does not draw elements
    // that are being removed.
    setPainterEnabled(false);
    DomainOf::clear();
}

xqtgl::xQGLWidget* DomainBuildingStructure::view() const
{
    // Null without a geometry domain or without its widget, so callers check the result before
    // using it.
    return owner->getDomainGeometry() ? owner->getDomainGeometry()->getGLWidget() : nullptr;
}

void DomainBuildingStructure::setPainterEnabled(bool on)
{
    if (xqtgl::xQGLWidget* widget = view()) {
        if (on)
            widget->addPainter(painter());
        else
            widget->removePainter(m_painter);
    }
    // Sent even when there is no view and no painter was added.
    emit painterEnabled(on);
}

void DomainBuildingStructure::setPlanUnderlayActive(bool on)
{
    if (xqtgl::xQGLWidget* widget = view()) {
        if (on)
            widget->addPainter(painterUnderlay());
        else
            widget->removePainter(m_painterUnderlay);
    }
    emit painterUnderlayEnabled(on);
}

bool DomainBuildingStructure::isPainterEnabled() const
{
    const xqtgl::xQGLWidget* widget = view();
    return widget && m_painter && widget->getPainters().contains(m_painter.data());
}

bool DomainBuildingStructure::isPlanUnderlayActive() const
{
    const xqtgl::xQGLWidget* widget = view();
    return widget && m_painterUnderlay
        && widget->getPainters().contains(m_painterUnderlay.data());
}

void DomainBuildingStructure::repaint3DView()
{
    // Both checks are false without a view, so the pointer is not null here.
    if (isPainterEnabled() || isPlanUnderlayActive())
        view()->update();
}

domainBuildingStructure::BuildingStructureModel* DomainBuildingStructure::createModel(
    const QString& name)
{
    auto* created = new domainBuildingStructure::BuildingStructureModel();
    if (!name.isEmpty())
        created->setName(name);
    // The model's identifier makes the name: a hash of "ab12" gives "ab12.modBS.xml".
    const QString projectFileName = QStringLiteral("%1.modBS.%2")
                                        .arg(basic::shortHash(created->getID()))
                                        .arg(QStringLiteral("xml"));
    // The file name is in the metadata before the model joins the project, so whatever reacts to
    // the addition can already read it.
    stampCreatedModel(created->getMetaData(), projectFileName, QString());
    m_project.addModel(created);
    recordCreatedModel(owner, "DomainBuildingStructure", projectFileName);
    return created;
}

domainBuildingStructure::BuildingStructureElement* DomainBuildingStructure::createElement(
    model::IObject* parent, const QString& name, const QString& id)
{
    // A null parent or one of another type fails the cast, and nothing is created.
    auto* element = dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(parent);
    if (!element)
        return nullptr;
    return m_project.createElement(0, element, id.isEmpty() ? basic::createId() : id, name);
}

} // namespace domainBim
