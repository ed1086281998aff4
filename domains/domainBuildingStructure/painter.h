#pragma once

#include <xqtgl/xqglpainter.h>

namespace domainBuildingStructure {
class BuildingStructureProject;
} // namespace domainBuildingStructure

namespace domainBuildingStructureGL {

// A painter of the building structure: it draws from the project it is given (not owned; none
// at first, and then it draws nothing), the same in fast frames as in normal ones.
class ProjectPainter : public xqtgl::xQGLPainter
{
    Q_OBJECT

public:
    ProjectPainter() = default;
    ~ProjectPainter() override;

    domainBuildingStructure::BuildingStructureProject* getProject() const { return m_project; }
    void setProject(domainBuildingStructure::BuildingStructureProject* project)
    {
        m_project = project;
    }

    void paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;

private:
    domainBuildingStructure::BuildingStructureProject* m_project = nullptr;
};

// Draws the geometry of the visible elements into the 3D view: each kind of geometry in its
// own colour, everything of selected elements in yellow.
class Painter : public ProjectPainter
{
    Q_OBJECT

public:
    Painter() = default;
    ~Painter() override;

    void paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;
};

// Draws the plan-underlay lines of the visible elements as thin lines: the bounding lines of
// every element first, then its plan lines.
class PainterUnderlay : public ProjectPainter
{
    Q_OBJECT

public:
    PainterUnderlay() = default;
    ~PainterUnderlay() override;

    void paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;
};

} // namespace domainBuildingStructureGL
