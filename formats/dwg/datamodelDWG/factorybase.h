#pragma once

#include <datamodelDWG/entityrecords.h>

#include <domainBim/factorygeometry.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace drawing {
struct Color;
}

namespace model {
class IContainer;
}

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
} // namespace domainGeometry3D

namespace datamodelDWG {

// The factory of a drawing import: it owns the model being built (through its base), the
// records of layers and blocks that reading fills and model building reads, and the display
// materials by colour index, which all entities of one colour share.
class FactoryBase : public domainBim::FactoryGeometry
{
public:
    FactoryBase() = default;
    // Deletes the layer and block records (and with the blocks their entity records) and the
    // materials not yet handed to the model; the model stays the caller's.
    ~FactoryBase() override;

    // Creates the model under the name when there is none yet, its root container named so.
    virtual void initModel(const QString& name);
    // Hands every material made so far to the model, in ascending colour index.
    virtual void addMaterials();
    // A container below the parent (none: the model's root), registered in the model's
    // repository; without a model, the model is made first under the name "Container".
    virtual domainGeometry3D::GeometricContainer* createContainer(
        model::IContainer* parent, const QString& id, const QString& name);
    void deleteModel() override;

    // Takes the element out of its parent and the repository and deletes it; nothing for none.
    void deleteElement(domainGeometry3D::GeometricElement* element);

    // The material of the colour's index, made on the first request with the identifier
    // namespace + "::" + index, the colour's name (or the index) as name, its colour (grey
    // for index 7) and the transparency; later requests get the first material.
    domainGeometry3D::Material* getMaterialForColor(
        const QString& nameSpace, const drawing::Color& color, float transparency);
    domainGeometry3D::Material* findMaterialByColorIndex(int index) const;

    // Each replaces a record of the same handle; a missing record or handle stores nothing.
    void addLayer(const QString& handle, Layer* layer);
    Layer* findLayer(const QString& handle) const;
    void addBlock(const QString& handle, Block* block);
    Block* findBlock(const QString& handle) const;
    // In the order of adding.
    const QList<Layer*>& layerList() const { return m_layerList; }
    const QList<Block*>& blockList() const { return m_blockList; }

    domainGeometry3D::GeometricContainer* modelSpaceContainer = nullptr;
    Block* modelSpaceBlock = nullptr;
    QHash<QString, Layer*> layers;
    QHash<QString, Block*> blocks;
    QMap<quint16, domainGeometry3D::Material*> materialsByColor;

private:
    QList<Layer*> m_layerList;
    QList<Block*> m_blockList;
    bool m_materialsHandedOver = false;
};

} // namespace datamodelDWG
