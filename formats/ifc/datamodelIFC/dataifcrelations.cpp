// The property steps of the IFC import that read the relations of objects to presentation
// layers, materials, classifications, groups and other objects.

#include "dataifc.h"

#include "elementproperties.h"
#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QSet>
#include <QtDebug>

#include <map>

namespace datamodelIFC {

using IfcParse::IfcEntity;
using IfcParse::IfcException;
namespace Type = Ifc4x1::Type;

namespace {

// Gives a null string for an attribute that is not set. An IfcException from the read goes to the
// caller, whose try decides how much is skipped.
QString optionalText(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? IfcHelper::decodeStepString(entity->getString(attribute))
                                    : QString();
}

// Turns an attribute that is not set into an empty list, so that callers need only one test for
// "no objects".
std::vector<IfcEntity*> optionalEntities(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? entity->getEntities(attribute) : std::vector<IfcEntity*>();
}

// The products whose shape holds one of the assigned representations, each once, in order of
// discovery. Representation items assigned directly name no product.
std::vector<IfcEntity*> productsOfLayer(const IfcEntity* layer)
{
    std::vector<IfcEntity*> products;
    // A product can be reached more than once, for instance when both its axis and its body
    // representation lie on the layer. The set keeps it from being listed twice, and the vector
    // keeps the order.
    QSet<unsigned int> seen;
    for (const IfcEntity* item : layer->getEntities("AssignedItems")) {
        if (!item->is(Type::IfcRepresentation))
            continue;
        // Two inverse steps lead from the representation to the product: OfProductRepresentation
        // gives the shape, ShapeOfProduct the products that use it.
        for (const IfcEntity* shape : item->getInverse("OfProductRepresentation")) {
            // ShapeOfProduct exists only on IfcProductDefinitionShape, so the other product
            // representations, such as those of materials, are passed over.
            if (!shape->is(Type::IfcProductDefinitionShape))
                continue;
            for (IfcEntity* product : shape->getInverse("ShapeOfProduct")) {
                if (!seen.contains(product->id())) {
                    seen.insert(product->id());
                    products.push_back(product);
                }
            }
        }
    }
    return products;
}

// "Source (Edition): Identification - Name" of a classification reference, the parts that
// are not there left out with their separators; the Name of a classification; else empty.
QString classificationText(const IfcEntity* classification)
{
    if (classification->is(Type::IfcClassification))
        return optionalText(classification, "Name");
    if (!classification->is(Type::IfcClassificationReference))
        return QString();
    // The text grows from back to front, each part being put before what is already there. Name
    // "Outer wall", identification "21.1", edition "2015" and source "Source" give in turn "Outer
    // wall", "21.1 - Outer wall", "(2015): 21.1 - Outer wall" and "Source (2015): 21.1 - Outer
    // wall".
    QString text = optionalText(classification, "Name");
    const QString identification = optionalText(classification, "Identification");
    if (!identification.isEmpty())
        text = text.isEmpty() ? identification : identification + QLatin1String(" - ") + text;
    if (classification->isSet("ReferencedSource")) {
        const IfcEntity* source = classification->getEntity("ReferencedSource");
        // A reference can also point to a parent reference. Such a chain is not followed, and the
        // text then stays without source and edition.
        if (source->is(Type::IfcClassification)) {
            const QString edition = optionalText(source, "Edition");
            if (!edition.isEmpty())
                text = QLatin1Char('(') + edition + QLatin1String("): ") + text;
            text = optionalText(source, "Name") + QLatin1Char(' ') + text;
        }
    }
    return text;
}

model::IProperty* textProperty(const QString& name, const QString& value)
{
    return model::PropertyType::createTypedProperty(
        name, model::DataTypeString, model::DomainGeometry, QString(), true, value);
}

// The two sides of a connection and the property that names the other side; nulls for a
// relation of another kind or a side that is not set.
struct Connection
{
    const IfcEntity* a = nullptr;
    const IfcEntity* b = nullptr;
    // Points to a string literal, so it needs no owner. Null is the sign that there is nothing to
    // write, and callers test this field before they use the two sides.
    const char* property = nullptr;
};

Connection connectionOf(const IfcEntity* relation)
{
    // Fills the connection only when both sides are set; otherwise all three fields stay null. An
    // exception while a side is read passes through to the caller.
    const auto sides = [relation](const char* first, const char* second, const char* property) {
        Connection connection;
        if (relation->isSet(first) && relation->isSet(second))
            connection = {relation->getEntity(first), relation->getEntity(second), property};
        return connection;
    };
    // The check also holds for subtypes: an IfcRelConnectsPathElements between two walls is an
    // IfcRelConnectsElements and gets the same property.
    if (relation->is(Type::IfcRelConnectsElements))
        return sides("RelatingElement", "RelatedElement", "ifcRelConnectElements");
    if (relation->is(Type::IfcRelConnectsPortToElement))
        return sides("RelatingPort", "RelatedElement", "ifcRelConnectsPortToElement");
    if (relation->is(Type::IfcRelConnectsPorts))
        return sides("RelatingPort", "RelatedPort", "ifcRelConnectsPorts");
    return Connection();
}

} // namespace

// Writes the name of each layer as ifcLayer to the products found by productsOfLayer. The name is
// written as it is, not joined to an earlier value as the classifications are.
void DataIFC::createPropertiesFromPresentationLayerAssignments()
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    const std::vector<IfcEntity*> layers
        = file()->instancesByType(Type::IfcPresentationLayerAssignment);
    const double n = static_cast<double>(layers.size());
    int i = 0;
    for (const IfcEntity* layer : layers) {
        // Counted before any of the checks, so that skipped layers move the progress on too.
        progressValue(++i / n);
        if (progressCanceled())
            return;
        // The try covers the name, the items and the inverse steps of one layer: an unreadable
        // layer is logged and the next one follows.
        try {
            const QString name = optionalText(layer, "Name");
            if (name.isEmpty()) {
                qDebug("<%s> NO NAME FOUND FOR PRESENTATION LAYER ASSIGNMENT #%u.", Q_FUNC_INFO,
                    layer->id());
                continue;
            }
            if (!layer->isSet("AssignedItems") || layer->getEntities("AssignedItems").empty()) {
                qDebug("<%s> NO ASSIGNED ITEMS FOUND FOR PRESENTATION LAYER ASSIGNMENT #%u.",
                    Q_FUNC_INFO, layer->id());
                continue;
            }
            const std::vector<IfcEntity*> products = productsOfLayer(layer);
            if (products.empty()) {
                qDebug("<%s> NO ASSIGNED PRODUCTS FOUND FOR PRESENTATION LAYER ASSIGNMENT #%u.",
                    Q_FUNC_INFO, layer->id());
                continue;
            }
            for (const IfcEntity* product : products) {
                // Products for which the writer gives no id are passed over without a message.
                const QString id = writer.elementId(product);
                if (!id.isEmpty())
                    factory->createProperty(id, QStringLiteral("ifcLayer"),
                        model::DataTypeString, name, QString(), QString());
            }
        } catch (const IfcException& e) {
            qDebug("<%s> ERROR, CANNOT READ PRESENTATION LAYER ASSIGNMENT #%u: %s", Q_FUNC_INFO,
                layer->id(), e.what());
        }
    }
}

// Converts the material of each relation once and distributes the properties to all its related
// objects, instead of converting it anew for each object.
void DataIFC::createPropertiesFromAssociatedMaterials()
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    const std::vector<IfcEntity*> relations
        = file()->instancesByType(Type::IfcRelAssociatesMaterial);
    const double n = static_cast<double>(relations.size());
    int i = 0;
    for (const IfcEntity* relation : relations) {
        progressValue(++i / n);
        if (progressCanceled())
            return;
        const IfcEntity* material = nullptr;
        std::vector<IfcEntity*> related;
        try {
            // The material is read without asking isSet, so a missing one is handled by the catch.
            // Missing related objects give an empty list instead and are reported separately
            // below.
            material = relation->getEntity("RelatingMaterial");
            related = optionalEntities(relation, "RelatedObjects");
        } catch (const IfcException&) {
            qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingMaterial/RelatedObjects found for "
                   "IfcRelAssociatesMaterial!",
                Q_FUNC_INFO);
            continue;
        }
        if (related.empty()) {
            qDebug("<%s> NO RELATED OBJECTS FOUND FOR ASSOCIATED MATERIAL #%u.", Q_FUNC_INFO,
                material->id());
            continue;
        }
        QVector<model::IProperty*> properties;
        // The relating material may be a single material or a set, list or usage of materials; the
        // factory deals with the difference.
        factory->createPropertiesFromIfcMaterialSelect(material, properties);
        if (!properties.isEmpty())
            writer.distribute(properties, related);
        // Outside the condition, so that the properties are released on both paths; deleting an
        // empty list does nothing.
        qDeleteAll(properties);
    }
}

// Collects the classifications of an object in one property. As an object may appear in several
// relations, each one reads the stored text and appends its own: "A" followed by "B" ends as
// "A;B".
void DataIFC::createPropertiesFromClassifications()
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    const QString property = QStringLiteral("ifcClassification");
    for (const IfcEntity* relation :
        file()->instancesByType(Type::IfcRelAssociatesClassification)) {
        // One try per relation: when a later object of the list fails, the objects before it keep
        // the text they were given.
        try {
            const QString text
                = classificationText(relation->getEntity("RelatingClassification"));
            if (text.isEmpty())
                continue;
            for (const IfcEntity* object : optionalEntities(relation, "RelatedObjects")) {
                // The related objects may also be property definitions, which are not objects of
                // the model.
                if (!object->is(Type::IfcObjectDefinition))
                    continue;
                const QString id = writer.elementId(object);
                if (id.isEmpty())
                    continue;
                // Has to be read before createProperty is called, because that call is given the
                // complete new value and not just the addition.
                const QString earlier = writer.text(id, property, model::DataTypeString);
                factory->createProperty(id, property, model::DataTypeString,
                    earlier.isEmpty() ? text : earlier + QLatin1Char(';') + text, QString(),
                    QString());
            }
        } catch (const IfcException&) {
            qDebug("Error getting classification data.");
        }
    }
}

// Works in two steps: the first loop gathers the groups of every object over all relations, the
// second writes each object once with the joined names. So nothing has to be read back from the
// element, unlike in the classifications.
void DataIFC::createPropertiesFromGroups()
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    const std::vector<IfcEntity*> relations = file()->instancesByType(Type::IfcRelAssignsToGroup);
    // Ordered by instance number, so that the elements are written in the same order each run.
    std::map<unsigned int, std::pair<const IfcEntity*, std::vector<const IfcEntity*>>> groupsOf;
    const double n = static_cast<double>(relations.size());
    int i = 0;
    for (const IfcEntity* relation : relations) {
        progressValue(++i / n);
        // Nothing has been written when a cancel leaves here, since this loop only gathers. The
        // writing loop below has no cancel point.
        if (progressCanceled())
            return;
        const IfcEntity* group = nullptr;
        try {
            group = relation->getEntity("RelatingGroup");
        } catch (const IfcException&) {
            qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingGroup found for "
                   "IfcRelAssignsToGroup!",
                Q_FUNC_INFO);
            continue;
        }
        std::vector<IfcEntity*> related;
        try {
            related = optionalEntities(relation, "RelatedObjects");
        } catch (const IfcException&) {
            // A failed read counts as an empty list, so the relation is logged below and skipped.
            related.clear();
        }
        if (related.empty()) {
            qDebug("<%s> NO RELATED OBJECTS FOUND FOR GROUP #%u.", Q_FUNC_INFO, group->id());
            continue;
        }
        for (const IfcEntity* object : related) {
            // The first relation that names an object creates its entry and later ones add to it,
            // so the groups stand in the order of the relations.
            auto& entry = groupsOf[object->id()];
            entry.first = object;
            entry.second.push_back(group);
        }
    }
    // The number serves only to order the entries; the object itself comes from the entry.
    for (const auto& [number, entry] : groupsOf) {
        const QString id = writer.elementId(entry.first);
        if (id.isEmpty())
            continue;
        QStringList zones;
        QStringList systems;
        for (const IfcEntity* group : entry.second) {
            QString name;
            try {
                name = optionalText(group, "Name");
            } catch (const IfcException&) {
                // A group with an unreadable name is left out alone; the other groups of the
                // object still count.
                continue;
            }
            if (name.isEmpty())
                continue;
            // The order of the tests matters: in IFC4 IfcZone is a subtype of IfcSystem, so asking
            // for the system first would put zones among the systems. Groups that are neither add
            // nothing.
            if (group->is(Type::IfcZone))
                zones << name;
            else if (group->is(Type::IfcSystem))
                systems << name;
        }
        // Names are joined in the order gathered: the zones "East" and "Heated" give
        // "East;Heated". An object without a named zone gets no ifcZone at all rather than an
        // empty one.
        if (!zones.isEmpty())
            writer.store(id, textProperty(QStringLiteral("ifcZone"), zones.join(QLatin1Char(';'))));
        if (!systems.isEmpty())
            writer.store(
                id, textProperty(QStringLiteral("ifcSystem"), systems.join(QLatin1Char(';'))));
    }
}

// Records each connection on both of its sides, every side naming the id of the other.
void DataIFC::createPropertiesFromRelConnects()
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    // IfcRelConnects is the common base of many relations, so this list also holds kinds that
    // connectionOf does not handle, such as the containment in a storey.
    const std::vector<IfcEntity*> relations = file()->instancesByType(Type::IfcRelConnects);
    const double n = static_cast<double>(relations.size());
    int i = 0;
    for (const IfcEntity* relation : relations) {
        progressValue(++i / n);
        if (progressCanceled())
            return;
        Connection connection;
        try {
            connection = connectionOf(relation);
        } catch (const IfcException& e) {
            qDebug("<%s> ERROR, CANNOT READ CONNECTION #%u: %s", Q_FUNC_INFO, relation->id(),
                e.what());
            continue;
        }
        // Relations of another kind and those with a side that is not set end here, without a
        // message.
        if (!connection.property)
            continue;
        // Both ids are fetched before anything is written, so that a connection with only one
        // known side leaves no half link.
        const QString a = writer.elementId(connection.a);
        if (a.isEmpty())
            continue;
        const QString b = writer.elementId(connection.b);
        if (b.isEmpty())
            continue;
        const QString property = QLatin1String(connection.property);
        // Appends to the ids already stored, reading and writing under the same name and data
        // type. If W is connected first to S and then to T, W holds "S" and later "S;T", while S
        // and T each hold "W".
        const auto link = [&](const QString& side, const QString& other) {
            const QString earlier = writer.text(side, property, model::DataTypeIDREF);
            factory->createProperty(side, property, model::DataTypeIDREF,
                earlier.isEmpty() ? other : earlier + QLatin1Char(';') + other, QString(),
                QString());
        };
        link(a, b);
        link(b, a);
    }
}

} // namespace datamodelIFC
