#pragma once

#include "textrecorder.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/scenegraph.h>

#include <modelTestSupport/testglobalproject.h>

#include <QPainter>
#include <QTest>

#include <memory>

// The shown views that the overlay painters are tried on: viewSize pixels square, looking from
// (10, 0, 0) at the origin, so that world y runs to the right and z upwards on the screen.
namespace overlayViews {

constexpr int viewSize = 256;

// The render back end, made before the view that takes it at its construction.
struct Backend
{
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> backend
        = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
};

// Gives the view its size, camera and scene, without grid or origin axes, and shows it.
inline void showView(xqtgl::xQGLWidget& view, xqtgl::ISceneGraph* scene)
{
    view.resize(viewSize, viewSize);
    view.getCamera().setEye(geometry3D::Point(10, 0, 0));
    view.getCamera().setPointOfInterest(geometry3D::Point(0, 0, 0));
    view.getOptions().setDrawGrid(false);
    view.getOptions().setDrawOrigin(false);
    view.setSceneGraph(scene);
    view.show();
}

// The texts the painter draws on a device of the view's size, with their positions.
template <typename Painter> RecordedTexts paintedTexts(Painter& painter, xqtgl::xQGLWidget* view)
{
    TextRecorder recorder(viewSize);
    QPainter qpainter(&recorder);
    painter.paint(view, &qpainter);
    qpainter.end();
    return {recorder.texts, recorder.positions};
}

// An application-wide project with a geometry project in it and a shown view of an empty
// scene; the project of a domain joins after the geometry project.
struct GeometryViewSite : Backend
{
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry
        = std::make_unique<domainGeometry3D::Project>(&global);
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>();

    GeometryViewSite()
    {
        global.addProject(geometry.get());
        showView(*view, scene.get());
    }

    // Whether the view came up on the X server; it is drawn once then.
    bool shown()
    {
        const bool exposed = QTest::qWaitForWindowExposed(view.get());
        view->repaint();
        return exposed;
    }
};

} // namespace overlayViews
