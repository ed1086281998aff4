/*
 * Builds the scene for one ortho image: a root container first, then a flat textured quad for each
 * image part below it. createModelRoot has to run before createImageSurface, which uses the model
 * and m_orthoRoot unchecked. Both register what they create with the model's repository.
 */
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/repository.h>

#include <geometry/str.h>

#include <basic/identifiers.h>

namespace datamodelOrthoImage {

Factory::~Factory() = default;

void Factory::createModelRoot(const QString& name)
{
    // A model that already exists keeps its root's name; the name given is then unused.
    if (!model) {
        createModel();
        model->getRoot()->setName(name);
    }
    m_orthoRoot = new domainGeometry3D::GeometricContainer(
        model->getRoot(), model->getID() + QStringLiteral("-root"), QStringLiteral("Root"));
    model::addFileObject(*model->getRepository(), m_orthoRoot);
}

domainGeometry3D::Surface* Factory::createImageSurface(const QString& id, const QString& name,
    const QPixmap& pixmap, const WorldFileData& data, const QString& fileName)
{
    auto* surface = new domainGeometry3D::Surface(m_orthoRoot, id, name);
    model::addFileObject(*model->getRepository(), surface);
    geometry3D::STR transformation = options.getTransformation();
    // The size on the ground comes from the world data alone, so a scale in the options must not
    // stretch the quad as well.
    transformation.scale = geometry3D::Point(1, 1, 1);
    const double w = pixmap.width();
    const double h = pixmap.height();
    // The corners run round the image from its top left. With ref (100, 200), scales 0.5 and -0.5,
    // no shear and 10 by 20 pixels they are (100, 200), (105, 200), (105, 190) and (100, 190).
    QVector<geometry3D::Point> corners {geometry3D::Point(data.refX, data.refY, 0),
        geometry3D::Point(data.refX + w * data.scaleX, data.refY + w * data.shearX, 0),
        geometry3D::Point(data.refX + w * data.scaleX + h * data.shearY,
            data.refY + w * data.shearX + h * data.scaleY, 0),
        geometry3D::Point(data.refX + h * data.shearY, data.refY + h * data.scaleY, 0)};
    for (geometry3D::Point& corner : corners)
        transformation.transform(corner);
    surface->setQuad(corners);
    auto* material = new domainGeometry3D::Material(
        nullptr, basic::createGuid(), QStringLiteral("texture-%1").arg(name));
    material->setTextureFile(fileName);
    material->setTexture(pixmap);
    model->addMaterial(material);
    surface->setMaterial(material);
    return surface;
}

} // namespace datamodelOrthoImage
