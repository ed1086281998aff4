#pragma once

#include "projectfixtures.h"

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

namespace materialFixtures {

using domainGeometry3D::ColorSchemeModel;
using domainGeometry3D::Material;
using domainGeometry3D::MaterialModel;

// A project with a default model, its material table and colour schemes, and one model "house"
// whose cubes a, b and c show their original material "grey"; "red" and "blue" are further
// materials of the model.
struct MaterialSite : projectFixtures::Site
{
    MaterialSite()
        : materials(project.get())
        , schemes(project.get(), &materials)
    {
        materials.setColorSchemeModel(&schemes);
        project->setDefaultModel(new domainGeometry3D::Model);
        house = addModel(QStringLiteral("house"), 0);
        grey = addMaterial(house, QStringLiteral("grey"), 0.5f);
        red = addMaterial(house, QStringLiteral("red"), 0.9f);
        blue = addMaterial(house, QStringLiteral("blue"), 0.1f);
        for (const char* id : {"a", "b", "c"}) {
            auto* cube = addCube(house, house->getRoot(), QString::fromLatin1(id));
            cube->setInitialMaterial(grey);
            cubes.append(cube);
        }
        materials.addMaterials(house->getMaterials());
    }

    static Material* addMaterial(domainGeometry3D::Model* model, const QString& name, float grey)
    {
        auto* material = new Material(nullptr, QStringLiteral("m-") + name, name);
        material->setAmbient(basic::Color4(grey, grey, grey, 1.0f));
        material->setDiffuse(basic::Color4(grey, grey, grey, 1.0f));
        model->addMaterial(material);
        return material;
    }

    // Locking needs an attached view.
    void lock(domainGeometry3D::GeometricElement* element)
    {
        project->setView(projectFixtures::someView(), nullptr);
        project->setLocked(element, true);
    }

    MaterialModel materials;
    ColorSchemeModel schemes;
    domainGeometry3D::Model* house = nullptr;
    Material* grey = nullptr;
    Material* red = nullptr;
    Material* blue = nullptr;
    QList<domainGeometry3D::Surface*> cubes;
};

} // namespace materialFixtures
