// The property steps of the IFC import that read property sets, element quantities and type
// objects.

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

#include <QtDebug>

namespace datamodelIFC {

using IfcParse::IfcEntity;
using IfcParse::IfcException;
namespace Type = Ifc4x1::Type;

namespace {

// Selects three things in definedProperties: the entity type that is let through, the factory call
// that converts it and the attribute that lists its members.
enum class Definitions { Quantities, PropertySets };

// An attribute that is not set gives a null string, which the callers treat like empty text. An
// IfcException from the read is left to the caller.
QString optionalText(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? IfcHelper::decodeStepString(entity->getString(attribute))
                                    : QString();
}

void appendText(QVector<model::IProperty*>& properties, const char* name, const QString& value)
{
    // A null result is not appended, so this adds no null entry. The property belongs to whoever
    // deletes the list.
    if (model::IProperty* property = model::PropertyType::createTypedProperty(
            QLatin1String(name), model::DataTypeString, model::DomainGeometry, QString(), true,
            value))
        properties.append(property);
}

// Frees the typed attributes of a definition and of its members once they are converted: most
// are read by one relation only. A later reader types them again.
void releaseDefinition(IfcEntity* definition, const char* members)
{
    // The members come first because their list is read from the definition's own attributes,
    // which the last line frees. When the list cannot be read, the definition is still released.
    try {
        if (definition->isSet(members)) {
            for (IfcEntity* member : definition->getEntities(members))
                member->releaseArguments();
        }
    } catch (const IfcException&) {
    }
    definition->releaseArguments();
}

// The IfcRelDefinesByProperties of the file whose definitions are of one kind, converted once
// per relation and copied to its related elements; the attributes read go with each relation.
void definedProperties(DataIFC& importer, Definitions kind, bool useSetName, const char* operation)
{
    // The operation is the Q_FUNC_INFO of the public method, so the messages name that method and
    // not this helper.
    const ElementProperties writer(importer, operation);
    if (!importer.file() || !writer.isValid())
        return;
    const std::vector<IfcEntity*> relations
        = importer.file()->instancesByType(Type::IfcRelDefinesByProperties);
    const int wanted = kind == Definitions::Quantities ? Type::IfcElementQuantity
                                                       : Type::IfcPropertySet;
    // A double, so that ++i / n is a fraction: relation 3 of 12 reports 0.25. Without relations
    // the loop is not entered and nothing is divided by 0.
    const double n = static_cast<double>(relations.size());
    int i = 0;
    for (IfcEntity* relation : relations) {
        importer.progressValue(++i / n);
        if (importer.progressCanceled())
            return;
        // Each relation's attributes go with it; only the text is given back here.
        importer.releaseDuringPass(i, false);
        std::vector<IfcEntity*> definitions;
        try {
            // One relation may yield several definitions, so the conversion below runs for each of
            // them.
            definitions = IfcHelper::propertyDefinitions(relation);
        } catch (const IfcException&) {
            qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingPropertyDefinition found for "
                   "IfcPropertySetDefinition!",
                operation);
            continue;
        }
        for (IfcEntity* definition : definitions) {
            // Definitions of the other kind are left to the other of the two public calls, which
            // goes through the relations again.
            if (!definition->is(wanted))
                continue;
            // Read after the check of the kind, so that a relation without a wanted definition
            // does not have its object list read.
            std::vector<IfcEntity*> related;
            try {
                if (relation->isSet("RelatedObjects"))
                    related = relation->getEntities("RelatedObjects");
            } catch (const IfcException&) {
                // A list that cannot be read is treated like an empty one: it is logged below and
                // the definition is skipped.
                related.clear();
            }
            if (related.empty()) {
                qDebug(kind == Definitions::Quantities
                        ? "<%s> NO RELATED OBJECTS FOUND FOR QUANTITY #%u."
                        : "<%s> NO RELATED OBJECTS FOUND FOR PROPERTY SET #%u.",
                    operation, definition->id());
                continue;
            }
            // The properties stay owned by this step: they are filled by the factory, handed to
            // distribute for all related elements and then deleted.
            QVector<model::IProperty*> properties;
            if (kind == Definitions::Quantities)
                importer.factory->createPropertiesFromIfcElementQuantity(
                    definition, properties, useSetName);
            else
                importer.factory->createPropertiesFromIfcPropertySet(
                    definition, properties, useSetName);
            writer.distribute(properties, related);
            qDeleteAll(properties);
            releaseDefinition(
                definition, kind == Definitions::Quantities ? "Quantities" : "HasProperties");
        }
        // Only done once all definitions are through, because RelatedObjects is read from the
        // relation anew for each of them.
        relation->releaseArguments();
    }
}

// The four properties of a type object and those of its property sets, and apart from them
// the type's quantities.
QVector<model::IProperty*> typeObjectProperties(Factory& factory, const IfcEntity* type,
    bool useSetName, QVector<model::IProperty*>& quantities, const char* operation)
{
    QVector<model::IProperty*> properties;
    // Added before anything that may throw, so that a type with unreadable attributes is still
    // named on its elements.
    appendText(properties, "ifcTypeObject", QString::fromStdString(type->typeName()));
    // Name and Description share one try: if the name cannot be read, the description is skipped
    // too, and the method goes on with the predefined type.
    try {
        const QString name = optionalText(type, "Name");
        if (!name.isEmpty())
            appendText(properties, "ifcTypeObjectName", name);
        const QString description = optionalText(type, "Description");
        if (!description.isEmpty())
            appendText(properties, "ifcTypeObjectDescription", description);
    } catch (const IfcException& e) {
        qDebug("<%s> ERROR, CANNOT READ TYPE OBJECT #%u: %s", operation, type->id(), e.what());
    }
    const QString predefined = factory.getPredefinedType(type);
    // NOTDEFINED says no more than a missing value, so it is treated like one.
    if (!predefined.isEmpty() && predefined != QLatin1String("NOTDEFINED"))
        appendText(properties, "ifcTypeObjectPredefinedType", predefined);
    std::vector<IfcEntity*> definitions;
    try {
        // HasPropertySets is an attribute of IfcTypeObject; the check of the type keeps it from
        // being asked of another entity.
        if (type->is(Type::IfcTypeObject) && type->isSet("HasPropertySets"))
            definitions = type->getEntities("HasPropertySets");
    } catch (const IfcException& e) {
        qDebug("<%s> ERROR, CANNOT READ PROPERTY SETS OF TYPE #%u: %s", operation, type->id(),
            e.what());
    }
    // Sets and quantities go into separate lists because the caller distributes them under
    // different rules. Definitions of other types are passed over.
    for (const IfcEntity* definition : definitions) {
        if (definition->is(Type::IfcPropertySet))
            factory.createPropertiesFromIfcPropertySet(definition, properties, useSetName);
        else if (definition->is(Type::IfcElementQuantity))
            factory.createPropertiesFromIfcElementQuantity(definition, quantities, useSetName);
    }
    return properties;
}

} // namespace

// This method and the next share one helper and differ only in the kind; each call makes its own
// pass over all IfcRelDefinesByProperties.
void DataIFC::createPropertiesFromElementQuantities(bool useSetName)
{
    definedProperties(*this, Definitions::Quantities, useSetName, Q_FUNC_INFO);
}

void DataIFC::createPropertiesFromPropertySets(bool useSetName)
{
    definedProperties(*this, Definitions::PropertySets, useSetName, Q_FUNC_INFO);
}

// Converts each type once per relation and writes the result to all elements of that relation.
// Type quantities only fill gaps, so the elements' own quantities have to be written before this
// runs. For example, an element with its own NetVolume of 2.5 keeps it when the type says 3.0, but
// takes over a Width that it lacks.
void DataIFC::createTypeProperties(bool useSetName)
{
    const ElementProperties writer(*this, Q_FUNC_INFO);
    if (!file() || !writer.isValid())
        return;
    for (const IfcEntity* relation : file()->instancesByType(Type::IfcRelDefinesByType)) {
        const IfcEntity* type = nullptr;
        try {
            // Read without asking isSet first: a missing type is expected to arrive as an
            // exception, and costs only this relation.
            type = relation->getEntity("RelatingType");
        } catch (const IfcException&) {
            qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingType found for IfcRelDefinesByType!",
                Q_FUNC_INFO);
            continue;
        }
        std::vector<IfcEntity*> related;
        try {
            if (relation->isSet("RelatedObjects"))
                related = relation->getEntities("RelatedObjects");
        } catch (const IfcException&) {
            related.clear();
        }
        if (related.empty()) {
            qDebug("<%s> NO RELATED OBJECTS FOUND FOR TYPE #%u.", Q_FUNC_INFO, type->id());
            continue;
        }
        // Both lists are owned here and deleted after the two distribute calls.
        QVector<model::IProperty*> quantities;
        const QVector<model::IProperty*> properties
            = typeObjectProperties(*factory, type, useSetName, quantities, Q_FUNC_INFO);
        writer.distribute(properties, related);
        // An element's own quantities were measured for it: the type's only fill the gaps.
        writer.distribute(quantities, related, true);
        qDeleteAll(properties);
        qDeleteAll(quantities);
    }
}

} // namespace datamodelIFC
