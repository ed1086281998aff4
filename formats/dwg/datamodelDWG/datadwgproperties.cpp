/*
 * Carries drawing attributes such as handle, type, owner block and layer from the import records
 * into model properties. They are first stored by name on the record, while the drawing entity is
 * at hand; once a model element exists, the record's entries are registered as property types and
 * written to the repository. Layer containers get an AcLayer property of their own, and an element
 * whose parent already gives the same layer leaves its own out. Layers come from the factory, so
 * they need to be added there before records are given their properties.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QDebug>

#include <algorithm>
#include <vector>

namespace datamodelDWG {

namespace {

const int geometryDomain = 1;

// A name set twice is only logged: the later datatype and value still replace the earlier ones.
void putProperty(Entity* record, const QString& name, int dataType, const QVariant& value)
{
    if (record->properties.contains(name))
        qDebug("Property %s already contained in PropertyDict for %s", qPrintable(name),
            qPrintable(record->id));
    record->setProperty(name, dataType, value);
}

} // namespace

void DataDWG::setEntityProperties(const drawing::Entity& entity, Entity* record)
{
    putProperty(record, QStringLiteral("AcHandle"), model::DataTypeString, record->handle);
    putProperty(record, QStringLiteral("AcType"), model::DataTypeString, record->className);
    // Written only for invisible entities, so a record without AcVisibility stands for a visible
    // one.
    if (!record->visible)
        putProperty(record, QStringLiteral("AcVisibility"), model::DataTypeBoolean, false);
    putProperty(
        record, QStringLiteral("AcBlockHandle"), model::DataTypeString, record->ownerBlockHandle);
    putProperty(record, QStringLiteral("AcIsPlanar"), model::DataTypeBoolean, entity.isPlanar());
    const Layer* layer = factory->findLayer(record->layerHandle);
    // An unknown layer ends the method here, and the record keeps the properties set above but
    // gets none of the layer ones.
    if (!layer) {
        qDebug("layer %s could not be found!!!", qPrintable(record->layerHandle));
        return;
    }
    putProperty(record, QStringLiteral("AcLayer"), model::DataTypeString, layer->name);
    if (factory->options.importHiddenLayers) {
        putProperty(
            record, QStringLiteral("AcLayerVisibility"), model::DataTypeBoolean, !layer->off);
        putProperty(record, QStringLiteral("AcLayerFrozen"), model::DataTypeBoolean, layer->frozen);
    }
}

// Returns one container per layer handle, with the table as the cache. The caller keeps one table
// per parent, since the lookup ignores the parent: a table shared by two parents would give back
// the container made under the first.
domainGeometry3D::GeometricContainer* DataDWG::getLayerContainer(
    QHash<QString, domainGeometry3D::GeometricContainer*>& table,
    domainGeometry3D::GeometricContainer* parent, const Entity* record)
{
    if (domainGeometry3D::GeometricContainer* known = table.value(record->layerHandle))
        return known;
    const Layer* layer = factory->findLayer(record->layerHandle);
    // Without a layer record the handle serves as the name, so the container is still made.
    const QString name = layer ? layer->name : record->layerHandle;
    domainGeometry3D::GeometricContainer* container = factory->createContainer(
        parent, parent->getID() + QLatin1Char('-') + record->layerHandle, name);
    // This is the value that setObjectProperties can find through an element's parent when it
    // decides whether to repeat the layer.
    model::zriPropertyData data;
    data.name = QStringLiteral("AcLayer");
    data.value = name;
    data.objectId = container->getID();
    data.dataType = model::DataTypeString;
    factory->createProperty(data);
    table.insert(record->layerHandle, container);
    return container;
}

void DataDWG::setObjectProperties(model::Element* element, const Entity* record)
{
    if (!element || !record || !factory->model)
        return;
    model::Repository* repository = factory->model->getRepository();
    // In name order, so that the types register alike in every run.
    std::vector<const RecordProperties::Entry*> entries;
    entries.reserve(size_t(record->properties.size()));
    for (const RecordProperties::Entry& entry : record->properties)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
        [](const RecordProperties::Entry* a, const RecordProperties::Entry* b) {
            return a->name < b->name;
        });
    for (const RecordProperties::Entry* held : entries) {
        const RecordProperties::Entry& entry = *held;
        const QString& name = entry.name;
        // A handle belongs to one entity, so it must not pass down to the children of an element.
        const bool inheritable = name != QLatin1String("AcHandle");
        if (name == QLatin1String("AcLayer")) {
            model::IContainer* parent = element->getParent();
            model::IProperty* held = parent
                ? repository->getProperty(parent, name, model::DataTypeString, true, nullptr)
                : nullptr;
            if (held) {
                const QString value = held->getValue().toString();
                if (value == entry.value.toString())
                    continue;
                // An entry on layer "0" gives way to the layer found through the parent: with
                // "Walls" there, a line on "0" gets no AcLayer, while a block reference on "0"
                // still gets its own.
                if (entry.value.toString() == QLatin1String("0")
                    && record->getType() != KindBlockRef)
                    continue;
            }
        }
        model::PropertyType* type = model::PropertyType::registerType(
            name, entry.dataType, geometryDomain, QString(), inheritable, QString());
        // Values the slot can hold go in directly; others need a property object, and if none can
        // be created the entry is left out.
        if (model::ValueSlot::holdsPlainly(*type, entry.value)) {
            repository->setValue(element->getID(), type, entry.value);
        } else if (model::IProperty* property = type->createProperty(entry.value)) {
            repository->setProperty(element->getID(), property);
        }
    }
}

} // namespace datamodelDWG
