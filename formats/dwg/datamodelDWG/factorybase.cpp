/*
 * Owns the layers, blocks and colour materials read from a drawing and manages the model built
 * from them. Layers and blocks are registered and found by handle, materials by colour index.
 * Materials belong to the factory until addMaterials hands them to the model; from then on new
 * ones go to the model directly, and a flag records which side has to delete them.
 */
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/fileobjectids.h>
#include <model/repository.h>

#include <basic/color.h>

#include <QDebug>

namespace datamodelDWG {

FactoryBase::~FactoryBase()
{
    // The lists hold the same pointers as the lookup tables, so deleting through the lists alone
    // frees each record once.
    qDeleteAll(m_layerList);
    qDeleteAll(m_blockList);
    if (!m_materialsHandedOver)
        qDeleteAll(materialsByColor);
}

void FactoryBase::initModel(const QString& name)
{
    // An existing model is kept along with its name, so repeated calls change nothing.
    if (model)
        return;
    createModel();
    model->getRoot()->setName(name);
}

void FactoryBase::addMaterials()
{
    if (!model)
        return;
    for (domainGeometry3D::Material* material : qAsConst(materialsByColor))
        model->addMaterial(material);
    m_materialsHandedOver = true;
}

domainGeometry3D::GeometricContainer* FactoryBase::createContainer(
    model::IContainer* parent, const QString& id, const QString& name)
{
    if (!model)
        initModel(QStringLiteral("Container"));
    // A null parent means the model's root. The id asked for passes through uniqueObjectId, so
    // callers should read the final one from the container, as getLayerContainer does.
    auto* container = new domainGeometry3D::GeometricContainer(parent ? parent : model->getRoot(),
        model::uniqueObjectId(*model->getRepository(), id), name);
    model::addFileObject(*model->getRepository(), container);
    return container;
}

void FactoryBase::deleteModel()
{
    // Materials handed to the model go with it; those not yet handed stay the factory's.
    if (m_materialsHandedOver)
        materialsByColor.clear();
    m_materialsHandedOver = false;
    domainBim::FactoryGeometry::deleteModel();
    modelSpaceContainer = nullptr;
}

// Detaches the element from its parent and the repository before deleting it, so that neither
// keeps a dangling pointer.
void FactoryBase::deleteElement(domainGeometry3D::GeometricElement* element)
{
    if (!element)
        return;
    if (model::IContainer* parent = element->getParent())
        parent->removeChild(element);
    if (model) {
        model::Repository* repository = model->getRepository();
        // The id may be registered for a different object, which must stay.
        if (repository->getObject(element->getID()) == element)
            repository->removeObject(element);
    }
    delete element;
}

// Materials are cached by colour index alone, so the first call for an index settles its id, name
// and transparency, and later calls get that same material.
domainGeometry3D::Material* FactoryBase::getMaterialForColor(
    const QString& nameSpace, const drawing::Color& color, float transparency)
{
    const quint16 index = quint16(color.index);
    if (domainGeometry3D::Material* cached = materialsByColor.value(index))
        return cached;
    const QString indexText = QString::number(index);
    const QString id = nameSpace + QStringLiteral("::") + indexText;
    const QString name = color.name.isEmpty() ? indexText : color.name;
    auto* material = new domainGeometry3D::Material(nullptr, id, name);
    const float alpha = 1.0f - transparency;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    color.rgb(red, green, blue);
    // Index 7 gets a fixed mid grey instead of its own colour. Alpha is the complement of
    // transparency: 0.25 gives 0.75.
    const basic::Color4 colour = index == 7 ? basic::Color4(0.5f, 0.5f, 0.5f, alpha)
                                            : basic::Color4(int(red), int(green), int(blue), alpha);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setSpecular(basic::Color4(255, 255, 255, alpha));
    material->setTransparency(transparency);
    materialsByColor.insert(index, material);
    // Once addMaterials has run, nothing else would pass a new material on to the model.
    if (m_materialsHandedOver && model)
        model->addMaterial(material);
    return material;
}

domainGeometry3D::Material* FactoryBase::findMaterialByColorIndex(int index) const
{
    // The key is narrowed to 16 bits just as when the material was stored, so both sides agree for
    // negative indices too: -1 becomes 65535.
    return materialsByColor.value(quint16(index));
}

void FactoryBase::addLayer(const QString& handle, Layer* layer)
{
    if (!layer) {
        qDebug() << "layer is NULL!!";
        return;
    }
    if (handle.isEmpty()) {
        qDebug() << "empty layer handle!";
        return;
    }
    // A layer added under a known handle replaces and deletes the earlier one, so pointers got
    // from findLayer before that are no longer valid.
    if (Layer* earlier = layers.value(handle)) {
        m_layerList.removeOne(earlier);
        delete earlier;
    }
    layers.insert(handle, layer);
    m_layerList.append(layer);
}

Layer* FactoryBase::findLayer(const QString& handle) const
{
    return layers.value(handle);
}

void FactoryBase::addBlock(const QString& handle, Block* block)
{
    if (!block) {
        qDebug() << "block is NULL!";
        return;
    }
    if (handle.isEmpty()) {
        qDebug() << "empty block handle!";
        return;
    }
    if (Block* earlier = blocks.value(handle)) {
        // The model space pointer would otherwise refer to the block deleted just below; it stays
        // null until it is set again.
        if (modelSpaceBlock == earlier)
            modelSpaceBlock = nullptr;
        m_blockList.removeOne(earlier);
        delete earlier;
    }
    blocks.insert(handle, block);
    m_blockList.append(block);
}

Block* FactoryBase::findBlock(const QString& handle) const
{
    return blocks.value(handle);
}

} // namespace datamodelDWG
