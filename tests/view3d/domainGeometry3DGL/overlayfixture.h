#pragma once

#include "../../scene/projectfixtures.h"

#include <xqtgl/xqglwidget.h>

#include <memory>

namespace overlayFixtures {

// A geometry project attached to a 3D view (not shown), with one model to put boxes in; the
// model joins the project with load().
struct ViewSite : projectFixtures::Site
{
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    projectFixtures::Model* model = makeModel(QStringLiteral("m"), 0);

    ViewSite() { project->setView(view.get(), &view->getOptions()); }
    ~ViewSite() { project->setView(nullptr, nullptr); }

    // A box from min to max below the parent (the model's root without one).
    domainGeometry3D::Surface* addBox(const QString& id, const geometry3D::Point& min,
        const geometry3D::Point& max, model::IContainer* parent = nullptr)
    {
        auto* surface = new domainGeometry3D::Surface(parent ? parent : model->getRoot(), id, id);
        meshFixtures::makeBox(*surface, min, max);
        surface->computeFaces(15);
        surface->computeEdges();
        model->getRepository()->addObject(surface);
        return surface;
    }
    domainGeometry3D::GeometricContainer* addContainer(const QString& id)
    {
        return projectFixtures::Site::addContainer(model, model->getRoot(), id);
    }
    void load()
    {
        models.emplace_back(model);
        project->addModel(model);
    }
    void select(const QList<model::Element*>& elements)
    {
        project->setSelectedAll(false);
        project->setSelectedList(elements, true);
        emit view->selectionFinished();
    }
};

} // namespace overlayFixtures
