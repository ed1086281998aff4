/*
 * Carries changed painter options into the state that drawing reads. It compares the previous and
 * current records field by field, rewrites the matching entries of the shared render-material
 * table, rebuilds labels and normals where their factors changed, and refreshes the scene last so
 * that the redraw follows all the updates. Two smaller functions forward view state to the scene.
 * The back end and the scene may both be absent, and their steps are then skipped.
 */
#include "projectpainteroptions.h"

#include "geometricelement.h"
#include "geometryproject.h"
#include "material.h"
#include "objectalignment.h"
#include "scenegraph.h"
#include "surface.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <array>

namespace domainGeometry3D {

namespace {

// Default slots of the render-material table that follow an option.
constexpr std::array<int, 4> selectionSlots {0, 5, 20, 23}; // flat, lines 2, 8 and 4 wide
// These are default slot numbers, not table indices; standardMaterial translates them through
// defaultSlot.
constexpr std::array<int, 4> lockSlots {2, 6, 21, 24}; // flat, lines 1, 5 and 4 wide
constexpr int edgeSlot = 9;
// The edge width goes to all three slots but the edge colour only to edgeSlot, so the black and
// red lines keep their colours.
constexpr std::array<int, 3> edgeWidthSlots {edgeSlot, 10, 11}; // grey, black and red lines

// May return null, so callers must check the result.
xqtgl::RenderMaterial* standardMaterial(int slot)
{
    xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
    return table.getMaterial(table.defaultSlot(slot));
}

void setColour(int slot, const basic::Color3& colour)
{
    if (xqtgl::RenderMaterial* material = standardMaterial(slot)) {
        material->colour[0] = colour.r;
        material->colour[1] = colour.g;
        material->colour[2] = colour.b;
    }
}

// Takes a table index, unlike setColour, which takes a default slot; a caller with a slot must
// translate it first. The width lives in secondColour[0] for Line materials only, so other kinds
// are left untouched.
void setLineWidth(int index, float width)
{
    xqtgl::RenderMaterial* material = xqtgl::RenderMaterials::instance().getMaterial(index);
    if (material && material->kind == xqtgl::RenderMaterial::Line)
        material->secondColour[0] = width;
}

} // namespace

void pushPainterOptions(const domainGeometry3DGL::PainterOptions& previous,
    const domainGeometry3DGL::PainterOptions& current, const Project& project,
    const QList<Material*>& materials)
{
    if (xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance()) {
        // Both switches are set on each call without comparing them with the previous options.
        backend->setCullBackFaces(current.backfaceCulling);
        backend->setTextures(current.drawTextures);
    }
    if (current.selectionColor != previous.selectionColor) {
        for (int slot : selectionSlots)
            setColour(slot, current.selectionColor);
    }
    if (current.lockColor != previous.lockColor) {
        for (int slot : lockSlots)
            setColour(slot, current.lockColor);
    }
    if (current.edgesColor != previous.edgesColor)
        setColour(edgeSlot, current.edgesColor);
    if (current.edgesWidth != previous.edgesWidth) {
        // Widths of 0 or less become 1, so 0 and -3 both give 1.0 while 4 gives 4.0.
        const float width = current.edgesWidth > 0 ? float(current.edgesWidth) : 1.0f;
        for (int slot : edgeWidthSlots)
            setLineWidth(xqtgl::RenderMaterials::instance().defaultSlot(slot), width);
    }

    // Not != : a NaN factor counts as a change.
    const bool labelScaleChanged
        = !(current.alignmentsLabelScaleFactor == previous.alignmentsLabelScaleFactor);
    const bool normalScaleChanged = !(current.scaleFactorNormals == previous.scaleFactorNormals);
    if (labelScaleChanged || normalScaleChanged) {
        // The length is static, shared by all surfaces, so it is set once and before the loop
        // recomputes their normals.
        if (normalScaleChanged)
            Surface::setNormalDisplayLength(current.scaleFactorNormals);
        // One pass serves both changes, and the elements are gathered only when at least one
        // factor changed, since rebuilding touches the whole project.
        QList<GeometricElement*> elements;
        project.getAllGeometricElements(elements);
        for (GeometricElement* element : qAsConst(elements)) {
            if (labelScaleChanged) {
                if (auto* alignment = dynamic_cast<ObjectAlignment*>(element))
                    alignment->rebuildStationLabels(current.alignmentsLabelScaleFactor);
            }
            if (normalScaleChanged) {
                if (auto* surface = dynamic_cast<Surface*>(element))
                    surface->computeTriangleNormals();
            }
        }
    }

    if (current.alignmentsWidth != previous.alignmentsWidth) {
        // The material supplies a table index, so no defaultSlot is needed. The list must hold no
        // null pointers.
        for (const Material* material : materials)
            setLineWidth(material->getAlignmentRenderMaterial(), float(current.alignmentsWidth));
    }

    if (SceneGraph* scene = SceneGraph::instance())
        scene->updateAllItems();
}

// Fast paint is on only if both the caller and the view options say so; the line step is passed on
// even when it is off.
void applyFastPaint(bool active, const xqtgl::xQGLWidgetOptions& viewOptions)
{
    if (SceneGraph* scene = SceneGraph::instance())
        scene->setFastPaint(
            active && viewOptions.enableFastPaint(), viewOptions.lineStepFastPaint());
}

// Without a scene the mode is dropped; nothing here keeps it for a scene made later.
void applyVisualisationMode(int mode)
{
    if (SceneGraph* scene = SceneGraph::instance())
        scene->setVisualisationMode(mode);
}

} // namespace domainGeometry3D
