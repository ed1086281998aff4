#pragma once

#include <xqtgl/xqglpainter.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QList>
#include <QObject>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace model {
class Element;
} // namespace model

namespace domainGeometry3DGL {

// An overlay of the 3D view that writes an information label at the centre of each selected
// object and of each object listed under the active tooltip template of the geometry
// project: the template filled with the object's values, styled with the template's style
// sheet. Only visible objects whose centre lies in the view (clip planes included) and that
// are not too small on screen get one; overlapping labels are pushed apart. Beyond the
// overlay options' maxItems only the line "More than %1 elements !" is drawn. The project
// and its view are not owned.
class ObjectInfoTooltipPainter : public QObject, public xqtgl::IPainter
{
    Q_OBJECT

public:
    // An object that gets a label, and the centre of its box where the label starts.
    struct Candidate
    {
        model::Element* object = nullptr;
        geometry3D::Point centre;
    };

    // Takes the project's current selection.
    explicit ObjectInfoTooltipPainter(
        domainGeometry3D::Project* project, QObject* parent = nullptr);
    ~ObjectInfoTooltipPainter() override;

    // The selection as last taken, ordered by identifier.
    const QList<model::Element*>& selectedObjects() const { return m_selectedObjects; }
    // The objects that qualify for a label in the widget: the selected ones (those of the
    // selection as last taken that the project still selects), then those of the
    // active template's list that are not selected (each by identifier), each kept when the
    // project shows it, it is a geometric element or a composite container, its box centre
    // lies in the view and, in a perspective view, its box diagonal exceeds 1 % of the
    // distance from the centre to the eye.
    QList<Candidate> candidates(const xqtgl::xQGLWidget* widget) const;

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;

private slots:
    void onSelectionChanged();

private:
    domainGeometry3D::Project* m_project;
    QList<model::Element*> m_selectedObjects;
};

} // namespace domainGeometry3DGL
