#pragma once

#include <xqtgl/xqglpainter.h>

#include <geometry/boundingbox.h>
#include <geometry/obb.h>
#include <geometry/point3d.h>

#include <QList>
#include <QObject>
#include <QString>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainGeometry3DGL {

// An overlay of the 3D view that dimensions the current selection of the geometry project:
// the three edge lengths of the axis-aligned box of the selected geometry, of its oriented box
// of least volume, or of both (the axis-aligned ones first), each as a black dimension line
// with end ticks and its length in model units above the line. The boxes follow the view's
// selectionFinished(); an empty selection keeps the last dimensions. Nothing is drawn before
// a selection was measured. The project and its view are not owned; the flags never change.
class DimensionsPainter : public QObject, public xqtgl::IPainter
{
    Q_OBJECT

public:
    // One dimension in model coordinates, pushed one unit off the box on each of the two
    // sides it is measured against.
    struct Dimension
    {
        // The dimension line, overshooting the ticks by 5 % of its length at each end.
        geometry3D::Point from;
        geometry3D::Point to;
        // Four ticks of length 0.4, as pairs of end points: two at each end of the measured
        // edge.
        QList<QPair<geometry3D::Point, geometry3D::Point>> ticks;
        // The measured edge length.
        double length = 0.0;
    };

    // Measures the project's current selection at once.
    DimensionsPainter(domainGeometry3D::Project* project, bool showBox, bool showOrientedBox,
        QObject* parent = nullptr);
    ~DimensionsPainter() override;

    bool showsBox() const { return m_showBox; }
    bool showsOrientedBox() const { return m_showOrientedBox; }
    // The last boxes measured; empty (or all zero) before anything was.
    const geometry3D::BoundingBox& box() const { return m_box; }
    const geometry3D::OBB& orientedBox() const { return m_orientedBox; }

    // The dimensions paint draws, in drawing order: x, y and z of the axis-aligned box, then
    // of the oriented box, each only with its flag and once its box was measured.
    QList<Dimension> dimensions() const;
    // The label of a length: fixed notation with the decimals, no unit.
    static QString labelText(double length, int decimals);

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;

private slots:
    void onSelectionChanged();

private:
    domainGeometry3D::Project* m_project;
    geometry3D::OBB m_orientedBox;
    geometry3D::BoundingBox m_box;
    bool m_showBox;
    bool m_showOrientedBox;
    // The angle tolerance of the oriented-box search, in radians.
    double m_tolerance = 0.01;
};

} // namespace domainGeometry3DGL
