#pragma once

#include <xqtgl/xqglpainter.h>

namespace domainBuildingStructure {
class BuildingStructureProject;
} // namespace domainBuildingStructure

namespace domainBuildingStructureGL {

// Draws the geometry of the building structure's visible elements into the 3D view: each
// kind of geometry in its own colour, everything of selected elements in yellow. Nothing
// without a project.
class Painter : public xqtgl::xQGLPainter
{
    Q_OBJECT

public:
    Painter() = default;
    ~Painter() override;

    domainBuildingStructure::BuildingStructureProject* getProject() const { return m_project; }
    // Not owned.
    void setProject(domainBuildingStructure::BuildingStructureProject* project)
    {
        m_project = project;
    }

    void paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;
    // The same as a normal frame.
    void paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;

private:
    domainBuildingStructure::BuildingStructureProject* m_project = nullptr;
};

// Draws the plan-underlay lines of the building structure's visible elements as thin lines:
// the bounding lines of every element first, then its plan lines.
class PainterUnderlay : public xqtgl::xQGLPainter
{
    Q_OBJECT

public:
    PainterUnderlay() = default;
    ~PainterUnderlay() override;

    domainBuildingStructure::BuildingStructureProject* getProject() const { return m_project; }
    // Not owned.
    void setProject(domainBuildingStructure::BuildingStructureProject* project)
    {
        m_project = project;
    }

    void paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;
    // The same as a normal frame.
    void paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override;

private:
    domainBuildingStructure::BuildingStructureProject* m_project = nullptr;
};

} // namespace domainBuildingStructureGL
