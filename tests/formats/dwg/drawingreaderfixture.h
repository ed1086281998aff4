/*
 * Sets up an importer by hand, without reading a drawing, so that tests can pass single entities
 * straight to the readers. The constructor ties the reader to the factory, starts a model and
 * registers a layer and a block; the static makers return entities whose layer and owner handles
 * name those two. The destructor adds the materials and then deletes the model.
 */
#pragma once

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometrymodel.h>

#include <memory>

namespace dxfTest {

// An importer with a factory that has a model, one layer "Walls" (handle 2A, colour 1) and a
// block, for calling the readers and the model building on entities made by hand.
struct ReaderFixture
{
    ReaderFixture()
    {
        // The reader holds the address of this object's own member, so the fixture must stay in
        // place while the reader is used.
        reader.factory = &factory;
        reader.modelName = QStringLiteral("plan");
        factory.initModel(QStringLiteral("plan"));
        auto* walls = new datamodelDWG::Layer;
        walls->handle = QStringLiteral("2A");
        walls->name = QStringLiteral("Walls");
        walls->colorIndex = 1;
        factory.addLayer(walls->handle, walls);
        block = new datamodelDWG::Block;
        block->handle = QStringLiteral("1F");
        factory.addBlock(block->handle, block);
    }
    ~ReaderFixture()
    {
        factory.addMaterials();
        factory.deleteModel();
    }

    // A container of the model for the elements a test makes.
    domainGeometry3D::GeometricContainer* parent()
    {
        // Created on the first call and returned again afterwards, so elements of one test share a
        // container.
        if (!m_parent)
            m_parent = factory.createContainer(nullptr, QStringLiteral("R"), QStringLiteral("R"));
        return m_parent;
    }

    // Every entity gets the same handle, 3B; a test that needs to tell two apart has to change
    // one.
    static drawing::Entity entity(drawing::EntityType type)
    {
        drawing::Entity result;
        result.type = type;
        result.layerHandle = QStringLiteral("2A");
        result.ownerHandle = QStringLiteral("1F");
        result.handle = QStringLiteral("3B");
        return result;
    }
    static drawing::Entity line(const geometry3D::Point& a, const geometry3D::Point& b)
    {
        drawing::Entity result = entity(drawing::EntityType::Line);
        result.className = QStringLiteral("AcDbLine");
        result.points = {a, b};
        return result;
    }
    static drawing::Entity arc(double start, double end, double radius = 1.0)
    {
        drawing::Entity result = entity(drawing::EntityType::Arc);
        result.className = QStringLiteral("AcDbArc");
        result.radius = radius;
        result.startAngle = start;
        result.endAngle = end;
        return result;
    }
    static drawing::Entity circle(double radius, double thickness = 0.0)
    {
        drawing::Entity result = entity(drawing::EntityType::Circle);
        result.className = QStringLiteral("AcDbCircle");
        result.radius = radius;
        result.thickness = thickness;
        return result;
    }

    // Declared before the reader, so it is destroyed after it and the reader's pointer stays valid
    // until then.
    datamodelDWG::FactoryBase factory;
    datamodelDWG::DataDWG reader;
    datamodelDWG::Block* block = nullptr;

private:
    domainGeometry3D::GeometricContainer* m_parent = nullptr;
};

} // namespace dxfTest
