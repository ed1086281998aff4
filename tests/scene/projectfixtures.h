/*
 * Builds a geometry project with a scene and gives tests the models, containers and cubes to fill
 * it. The site first wires the project to the scene callbacks and a message recorder; models are
 * then built, registered object by object in their repository and added to the project. The site
 * owns them all until it is torn down.
 */
#pragma once

#include "scenefixtures.h"

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <basic/progress.h>

#include <modelTestSupport/testglobalproject.h>

#include <memory>
#include <vector>

namespace projectFixtures {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;

class Messages : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    QStringList lines;
};

// A stand-in for the attached 3D view: the project only keeps the pointer.
inline xqtgl::xQGLWidget* someView()
{
    // The address of one static byte gives a non-null pointer that is the same on each call.
    // Nothing of the view's type stands behind it, so it must not be dereferenced.
    static char view;
    return reinterpret_cast<xqtgl::xQGLWidget*>(&view);
}

// The scene, an application-wide project and the geometry project in it. Models made here are
// deleted after the project.
struct Site
{
    Site()
        : scene(std::make_unique<SceneGraph>())
        , project(std::make_unique<Project>(&global))
    {
        global.addProject(project.get());
        global.setProgress(&messages);
        project->registerSceneCallbacks();
    }

    ~Site()
    {
        // Resetting the project before the list is cleared keeps each added model alive while the
        // project is destroyed.
        project.reset();
        models.clear();
    }

    // A model named `name` whose root holds `count` cubes, registered in its repository.
    Model* makeModel(const QString& name, int count)
    {
        auto* model = new Model;
        model->setName(name);
        // A count of 2 for "house" gives the ids house0 and house1; 0 leaves the root empty.
        for (int i = 0; i < count; ++i)
            addCube(model, model->getRoot(), name + QString::number(i));
        return model;
    }

    Model* addModel(const QString& name, int count)
    {
        // The list takes ownership, and the returned raw pointer stays valid when the list grows,
        // since only the owning pointers move.
        models.emplace_back(makeModel(name, count));
        project->addModel(models.back().get());
        return models.back().get();
    }

    static Surface* addCube(Model* model, model::IContainer* parent, const QString& id)
    {
        Surface* cube = sceneFixtures::cube(parent, 0, 0, 0, 1, id);
        model->getRepository()->addObject(cube);
        return cube;
    }

    static GeometricContainer* addContainer(
        Model* model, model::IContainer* parent, const QString& id)
    {
        auto* container = new GeometricContainer(parent, id, id);
        model->getRepository()->addObject(container);
        return container;
    }

    quint32 item(const model::Element* element) const { return scene->getItemIndex(element); }

    std::unique_ptr<SceneGraph> scene;
    modelTestSupport::TestGlobalProject global;
    Messages messages;
    // Declared after the global project, whose address it takes while being constructed.
    std::unique_ptr<Project> project;
    std::vector<std::unique_ptr<Model>> models;
};

inline QSet<QString> namesOf(const QSet<model::Element*>& elements)
{
    QSet<QString> names;
    for (const model::Element* element : elements)
        names.insert(element->getName());
    return names;
}

} // namespace projectFixtures
