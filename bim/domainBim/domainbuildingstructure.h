#pragma once

#include <domainBim/dataproviderdomains.h>
#include <domainBim/domainbase.h>

#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/painter.h>

#include <QObject>
#include <QPointer>

namespace domainBim {

// The building structure with its two painters in the geometry domain's 3D view: the
// structure itself and the plan underlay.
class DomainBuildingStructure : public QObject,
                                public DomainOf<domainBuildingStructure::BuildingStructureProject,
                                    DataProviderBuildingStructure, 8>
{
    Q_OBJECT
    Q_INTERFACES(domainBim::DomainBase)

public:
    DomainBuildingStructure(BimProject* owner, domainGeometry3D::Project* geometry);
    ~DomainBuildingStructure() override;

    // Switches the painter off first; the next opened project switches it on again.
    void clear() override;

    // Without a 3D view only the signal goes out.
    void setPainterEnabled(bool on);
    void setPlanUnderlayActive(bool on);
    bool isPainterEnabled() const;
    bool isPlanUnderlayActive() const;

    // A new model listed in the project, its metadata filled.
    domainBuildingStructure::BuildingStructureModel* createModel(const QString& name);
    // A plain element below a building-structure element; null for any other parent.
    domainBuildingStructure::BuildingStructureElement* createElement(
        model::IObject* parent, const QString& name, const QString& id);

signals:
    void painterEnabled(bool on);
    void painterUnderlayEnabled(bool on);

private slots:
    void repaint3DView();

private:
    xqtgl::xQGLWidget* view() const;
    domainBuildingStructureGL::Painter* painter();
    domainBuildingStructureGL::PainterUnderlay* painterUnderlay();

    // The 3D view owns the painters it holds and deletes them with itself: a painter that went
    // with its view is made anew when it is asked for again.
    QPointer<domainBuildingStructureGL::Painter> m_painter;
    QPointer<domainBuildingStructureGL::PainterUnderlay> m_painterUnderlay;
};

} // namespace domainBim
