#pragma once

#include <domainGeometry3D/painteroptions.h>

#include <QList>

namespace xqtgl {
class xQGLWidgetOptions;
} // namespace xqtgl

namespace domainGeometry3D {

class Material;
class Project;

// Pushes a change of the geometry project's painter options into everything that draws with
// them: the render back end's culling and texture switches, the standard selection, lock and
// edge materials of the render-material table, the alignment labels and surface normals of
// the project's models (not the default model), the alignment line width of the materials,
// and finally a refresh of all scene items. Only what differs from the previous options is
// pushed; the scene is refreshed always.
void pushPainterOptions(const domainGeometry3DGL::PainterOptions& previous,
    const domainGeometry3DGL::PainterOptions& current, const Project& project,
    const QList<Material*>& materials);

// The view's fast-paint state for the scene: on only while the view options allow it.
void applyFastPaint(bool active, const xqtgl::xQGLWidgetOptions& viewOptions);

// The process-wide visualisation mode for the scene.
void applyVisualisationMode(int mode);

} // namespace domainGeometry3D
