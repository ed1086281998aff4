#pragma once

#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/obb.h>
#include <geometry/point3d.h>

#include <xqtgl/xqglpainter.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>

namespace domainClashDetection {
class ClashDetectionResultItem;
}

namespace domainClashDetectionGL {

// Draws the geometry of the clash results shown in the 3D view: the intersection lines and a
// box around them in the colour of the result's status, the contact faces and the clearance
// boxes. It holds each result once and does not own the results.
class Painter : public xqtgl::xQGLPainter
{
    Q_OBJECT

public:
    using Triangle = std::array<geometry3D::Point, 3>;

    Painter() = default;
    ~Painter() override;

    // A result held already adds nothing.
    void addResult(domainClashDetection::ClashDetectionResultItem* result);
    // Forgets the geometry, keeps the results.
    void clearGeometry();
    // Forgets the results and their geometry.
    void reset();

    const QSet<domainClashDetection::ClashDetectionResultItem*>& shownResults() const
    {
        return m_results;
    }
    // By colour name ("#rrggbb").
    const QHash<QString, QList<geometry3D::Line>*>& linesByColour() const { return m_lines; }
    const QHash<QString, QList<geometry3D::BoundingBox>*>& boxesByColour() const { return m_boxes; }
    const QList<Triangle>& contactTriangles() const { return m_contactTriangles; }
    const QList<geometry3D::OBB>& clearanceBoxes() const { return m_clearanceBoxes; }

    void paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;
    void paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;

private:
    QSet<domainClashDetection::ClashDetectionResultItem*> m_results;
    QHash<QString, QList<geometry3D::Line>*> m_lines;
    QHash<QString, QList<geometry3D::BoundingBox>*> m_boxes;
    QList<Triangle> m_contactTriangles;
    QList<geometry3D::OBB> m_clearanceBoxes;
};

} // namespace domainClashDetectionGL
