/*
 * Puts a live view over a geometry project so that a test can drive a view tool with mouse and key
 * events sent straight to the widget. The constructor shows the view and makes an empty model,
 * addBox() fills that model, and load() hands it to the project and draws it. After that, click()
 * and key() act on the drawn scene. If the view can't be shown, view and model stay null, so a
 * test checks view before it calls anything else.
 */
#pragma once

#include "../../scene/meshfixtures.h"
#include "../../scene/projectfixtures.h"
#include "overlayview.h"
#include "viewtestsupport.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <memory>

// A shown view of size pixels attached to a geometry project whose model "m" holds the boxes
// added before load(), looking from the eye at the origin. The depth that the tools read is that
// of the frame drawn last, in the view's context, which redraw() gives.
struct ToolSite : overlayViews::Backend
{
    projectFixtures::Site site;
    std::unique_ptr<xqtgl::xQGLWidget> view;
    domainGeometry3D::Model* model = nullptr;
    bool loaded = false;

    ToolSite(int size, const geometry3D::Point& eye)
    {
        view = showTestView(size, eye, site.scene.get());
        if (!view)
            return;
        site.project->setView(view.get(), &view->getOptions());
        model = site.makeModel(QStringLiteral("m"), 0);
    }
    ~ToolSite()
    {
        if (!view)
            return;
        // The handler goes first, while the view and the project still exist; then the project
        // lets go of the view before the view is deleted.
        view->setWidgetHandler(nullptr);
        site.project->setView(nullptr, nullptr);
        view.reset();
        // A model never loaded is the site's own.
        if (!loaded)
            delete model;
    }

    domainGeometry3D::Surface* addBox(const QString& id, const geometry3D::Point& min,
        const geometry3D::Point& max, model::IContainer* parent = nullptr)
    {
        auto* surface = new domainGeometry3D::Surface(parent ? parent : model->getRoot(), id, id);
        meshFixtures::makeBox(*surface, min, max);
        surface->computeFaces(15);
        surface->computeEdges();
        surface->setMaterial(
            model->getOrCreateMaterial(QStringLiteral("Grey"), QColor(150, 150, 150), 0.0));
        surface->rebuildRenderData();
        model->getRepository()->addObject(surface);
        return surface;
    }
    void load()
    {
        loaded = true;
        // From here site.models owns the model, which is why loaded keeps the destructor from
        // deleting it a second time.
        site.models.emplace_back(model);
        site.project->addModel(model);
        redraw();
    }
    void redraw()
    {
        view->repaint();
        view->makeCurrent();
    }
    QPoint pixelOf(const geometry3D::Point& p) const { return view->worldToScreen(p); }
    void move(const QPoint& pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouseEvent(view.get(), QEvent::MouseMove, Qt::NoButton, pixel, modifiers);
    }
    void click(const QPoint& pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The tool gets a hover at the pixel before the press, as from a real mouse.
        move(pixel, modifiers);
        sendMouseEvent(view.get(), QEvent::MouseButtonPress, Qt::LeftButton, pixel, modifiers);
        sendMouseEvent(view.get(), QEvent::MouseButtonRelease, Qt::LeftButton, pixel, modifiers);
        redraw();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(view.get(), &release);
    }
};
