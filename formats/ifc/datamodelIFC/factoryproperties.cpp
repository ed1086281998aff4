/*
 * Converts IFC property sets and element quantities into typed properties of the model. A set is
 * reduced to the last member of each name, complex members are flattened, and each simple member
 * is converted into a value, a data type and a unit. newProperty then joins set and member names
 * into one property name and records on the property type what that name cannot tell. Parser
 * exceptions are caught close to where they arise, so an unreadable member is skipped or kept
 * without its unreadable part while the rest of the set is still converted.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>
#include <ifcShared/propertynames.h>

#include <basic/unitcatalog.h>

#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/schema.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace datamodelIFC {

using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::ValueKind;
namespace Type = Ifc4x1::Type;

namespace {

// Counted in QString characters and applied after the STEP text has been decoded.
const int maxTextLength = 1024;
// The colon belongs to it because it is compared with the finished prefix, not with the bare set
// name.
const char* const velmarSetPrefix = "Pset_Velmar:";

// What a value holds: the underlying kind of its defined type when the schema knows the type,
// else the kind the file writes.
ValueKind contentKind(const Argument& value)
{
    // The schema goes first because a file may write a measure without decimals: an
    // IfcLengthMeasure written as 3 is then still read as a real number. A type that is unknown or
    // not simple falls back to the written form.
    const std::string type = value.typeName();
    if (!type.empty()) {
        const IfcParse::TypeDef* definition = IfcParse::Schema::findType(type);
        if (definition && definition->kind == IfcParse::TypeKind::Simple)
            return definition->valueKind;
    }
    switch (value.untyped().kind()) {
    case Argument::Kind::Real:
        return ValueKind::Real;
    case Argument::Kind::Integer:
        return ValueKind::Integer;
    case Argument::Kind::String:
        return ValueKind::String;
    case Argument::Kind::Enumeration:
        return ValueKind::Logical;
    default:
        return ValueKind::Binary;
    }
}

// A text of 1030 characters keeps its first 1024 and ends with " ... (6 more characters)".
QString cutText(const QString& text)
{
    if (text.size() <= maxTextLength)
        return text;
    return text.left(maxTextLength)
        + QStringLiteral(" ... (%1 more characters)").arg(text.size() - maxTextLength);
}

// The text of a value as the list forms show it: "240", "true", "A".
QString valueText(const Argument& value)
{
    // A value that is null or cannot be read leaves the variant empty, so the result is an empty
    // text and no exception reaches the callers.
    int dataType = model::DataTypeUnknown;
    QVariant result;
    Factory::convertIfcValue(value, dataType, result);
    return result.toString();
}

// "(A;B)" of the values; empty for none.
QString listText(const Argument& list)
{
    // The null test must come before items() is used. An unreadable item keeps its place as an
    // empty text, as in "(A;;C)", so the positions of the others do not shift.
    if (list.isNull() || list.items().empty())
        return QString();
    QStringList texts;
    for (const Argument& item : list.items())
        texts << valueText(item);
    return QLatin1Char('(') + texts.join(QLatin1Char(';')) + QLatin1Char(')');
}

QString optionalName(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? IfcHelper::decodeStepString(entity->getString(attribute))
                                    : QString();
}

// The prefix and the name joined; an empty name leaves out the prefix's colon.
QString propertyName(const QString& prefix, const QString& name)
{
    // "Pset_WallCommon:" and "IsExternal" give "Pset_WallCommon:IsExternal"; with an empty name
    // the result is "Pset_WallCommon".
    if (name.isEmpty() && prefix.endsWith(QLatin1Char(':')))
        return prefix.chopped(1);
    return prefix + name;
}

// The set a type of the name stands for: the one it records, else the name up to its first
// colon (the export splits the same way).
QString setOfType(const model::PropertyType& type, const QString& name)
{
    if (!type.getIfcSet().isEmpty())
        return type.getIfcSet();
    // "Pset_A:Width" stands for the set "Pset_A". A name without a colon, or one that begins with
    // it, belongs to no set.
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon > 0 ? name.left(colon) : QString();
}

// The property, with the IFC type its value was read with and its set (the set's own name,
// empty for none) recorded on its type where the name alone cannot tell it. A joined name that
// a type of another set already has takes a mark, so that each set keeps its own value.
model::IProperty* newProperty(const QString& name, int dataType, const QString& unit,
    const QVariant& value, const QByteArray& ifcType, const QString& setName)
{
    QString own = name;
    // Set "A" with the complex property "B" and set "A:B" both join a member "C" to "A:B:C".
    // Whichever comes second finds a type of another set and gets the name marked with 2, then 3,
    // until a name is free or already belongs to its set. Each mark is put on the original name,
    // so marks do not pile up. Without a set name the loop does not run.
    for (int number = 2; !setName.isEmpty(); ++number) {
        const model::PropertyType* type
            = model::PropertyType::lookupByKey(model::PropertyTypeKey(own, dataType));
        if (!type || setOfType(*type, own) == setName)
            break;
        own = markedPropertyName(name, number);
    }
    model::IProperty* property = model::PropertyType::createTypedProperty(
        own, dataType, model::DomainGeometry, unit, true, value);
    if (property && !ifcType.isEmpty())
        property->getPropertyType()->setIfcType(QString::fromLatin1(ifcType));
    // An unmarked name tells its set by the part before the first colon, so the set is recorded
    // only if it contains a colon itself. A marked name has the set recorded in any case, which
    // lets the loop above recognise it when the next element brings the same property.
    const QString recorded = own == name ? Factory::recordedSetName(setName) : setName;
    if (property && !recorded.isEmpty())
        property->getPropertyType()->setIfcSet(recorded);
    return property;
}

// The defined type of a single value's NominalValue ("IfcLabel"); empty for other properties
// and for a value without a type.
QByteArray nominalType(const IfcEntity* property)
{
    if (!property->is(Type::IfcPropertySingleValue) || !property->isSet("NominalValue"))
        return QByteArray();
    return QByteArray::fromStdString(property->get("NominalValue").typeName());
}

// A single value that holds nothing: no NominalValue, or one without content.
bool isEmptySingleValue(const IfcEntity* property)
{
    // Separates a value the file leaves out from one that cannot be read: the first is kept as an
    // empty property, the second is dropped.
    if (!property->is(Type::IfcPropertySingleValue))
        return false;
    return !property->isSet("NominalValue") || property->get("NominalValue").untyped().isNull();
}

// The simple members below a complex property or quantity, depth first and in order; each
// complex member is visited once, so that a cycle in the file ends.
std::vector<const IfcEntity*> simpleMembers(
    const IfcEntity* complex, const char* members, int simpleType, int complexType)
{
    // Walks with its own stack instead of recursion, so deep nesting in a file cannot exhaust the
    // call stack. The starting entity counts as visited from the outset, in case it contains
    // itself. A complex member reached by two ways adds its members once.
    std::vector<const IfcEntity*> result;
    QSet<unsigned int> visited {complex->id()};
    std::vector<std::pair<std::vector<IfcEntity*>, size_t>> stack;
    stack.emplace_back(complex->getEntities(members), 0);
    while (!stack.empty()) {
        // These are references into the top of the stack. A later emplace_back may move the
        // stack's storage, so list and next must not be used after it.
        auto& [list, next] = stack.back();
        if (next == list.size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before the walk goes down, so that on the way back it continues
        // with the following member.
        const IfcEntity* member = list[next++];
        if (!member)
            continue;
        if (member->is(simpleType)) {
            result.push_back(member);
        } else if (member->is(complexType) && !visited.contains(member->id())) {
            visited.insert(member->id());
            stack.emplace_back(member->getEntities(members), 0);
        }
    }
    return result;
}

// The conversion of convertIfcValue; throws IfcException for content that does not read as
// its type, leaving what was set before.
void readValue(const Argument& value, int& dataType, QVariant& result)
{
    // A null value leaves both outputs untouched. In the cases below the content is converted
    // before the outputs are assigned, so an exception does not leave a half-changed pair.
    if (value.isNull())
        return;
    const Argument& content = value.untyped();
    switch (contentKind(value)) {
    case ValueKind::Real:
    case ValueKind::Number:
        result = content.toDouble();
        dataType = model::DataTypeDouble;
        return;
    case ValueKind::Integer: {
        const long long number = content.toInt();
        // A count beyond the int range keeps its value as a long.
        if (number < INT_MIN || number > INT_MAX) {
            result = number;
            dataType = model::DataTypeLong;
        } else {
            result = static_cast<int>(number);
            dataType = model::DataTypeInt;
        }
        return;
    }
    case ValueKind::Boolean:
    case ValueKind::Logical: {
        if (content.kind() != Argument::Kind::Enumeration)
            return;
        // An IfcLogical may also be U for unknown. It has no boolean counterpart, so the outputs
        // stay as they are.
        const std::string literal = content.toEnum();
        if (literal != "T" && literal != "F")
            return;
        result = literal == "T";
        dataType = model::DataTypeBoolean;
        return;
    }
    case ValueKind::String: {
        const std::string type = value.typeName();
        const QString text = cutText(IfcHelper::decodeStepString(content.toString()));
        dataType = type == "IfcIdentifier" ? model::DataTypeIDREF : model::DataTypeString;
        result = text;
        if (type == "IfcDateTime") {
            // The data type is set even if the text does not parse, and the result then remains a
            // string. createPropertyFromIfcSimpleProperty recognises that combination and turns
            // the type back into a string.
            dataType = model::DataTypeDateTime;
            const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
            if (dateTime.isValid())
                result = dateTime;
        } else if (type == "IfcDate") {
            dataType = model::DataTypeDate;
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                result = date;
        } else if (type == "IfcURIReference") {
            dataType = model::DataTypeAnyURI;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace

// Form of readValue for callers that do not handle exceptions. Both outputs should hold their
// fallback beforehand, as an unreadable value leaves them unchanged.
void Factory::convertIfcValue(const Argument& value, int& dataType, QVariant& result)
{
    try {
        readValue(value, dataType, result);
    } catch (const IfcParse::IfcException&) {
        // What was set before the unreadable part stands.
    }
}

// Gives the unit this factory holds for a measure type. Other types, such as labels or ratios,
// give an empty text, which the caller takes as having no unit.
QString Factory::measureUnit(const std::string& typeName) const
{
    if (typeName == "IfcLengthMeasure" || typeName == "IfcPositiveLengthMeasure")
        return lengthUnit;
    if (typeName == "IfcAreaMeasure")
        return areaUnit;
    if (typeName == "IfcVolumeMeasure")
        return volumeUnit;
    if (typeName == "IfcMassMeasure")
        return massUnit;
    if (typeName == "IfcPlaneAngleMeasure" || typeName == "IfcPositivePlaneAngleMeasure")
        return planeAngleUnit;
    if (typeName == "IfcTimeMeasure")
        return timeUnit;
    if (typeName == "IfcThermodynamicTemperatureMeasure")
        return temperatureUnit;
    return QString();
}

// Returns false when there is no value to take over: a null or other entity, an unset value, an
// empty list or a parser exception. The name is read first because the caller still needs it when
// a single value is empty and the result is false.
bool Factory::convertIfcSimpleProperty(const IfcEntity* property, model::eDataType& dataType,
    QString& name, QVariant& value, basic::Unit& unit)
{
    if (!property || !property->is(Type::IfcSimpleProperty))
        return false;
    try {
        name = property->isSet("Name") ? IfcHelper::decodeStepString(property->getString("Name"))
                                       : QString();
        // readValue takes an int reference, so the enum value goes through a local variable and is
        // cast back after a successful read.
        int type = dataType;
        if (property->is(Type::IfcPropertySingleValue)) {
            if (!property->isSet("NominalValue"))
                return false;
            std::string measure;
            // A try block of its own, so that the message can give the property's name, which is
            // already known here.
            try {
                const Argument& nominal = property->get("NominalValue");
                if (nominal.untyped().isNull())
                    return false;
                measure = nominal.typeName();
                readValue(nominal, type, value);
            } catch (const IfcParse::IfcException&) {
                qDebug("<%s> ERROR, CANNOT GET NOMINAL VALUE OF PROPERTY #%u '%s'.", Q_FUNC_INFO,
                    property->id(), qPrintable(name));
                return false;
            }
            dataType = static_cast<model::eDataType>(type);
            // A unit stated at the property takes precedence. Without one the factory's unit for
            // the measure type applies, and for other types the caller's unit is not changed.
            if (property->isSet("Unit")) {
                unit = convertIfcUnit(property->getEntity("Unit"));
            } else {
                const QString measured = measureUnit(measure);
                if (!measured.isEmpty())
                    unit = measured;
            }
            return true;
        }
        if (property->is(Type::IfcPropertyEnumeratedValue)
            || property->is(Type::IfcPropertyListValue)) {
            const char* values
                = property->is(Type::IfcPropertyListValue) ? "ListValues" : "EnumerationValues";
            // Both kinds become one text, for example "(A;B)". An empty text means that the list
            // was null or had no items.
            const QString text = listText(property->get(values));
            if (text.isEmpty())
                return false;
            dataType = model::DataTypeString;
            value = text;
            return true;
        }
        // A missing bound leaves its place empty: "[1,5]" with both, "[1,]" with only the lower
        // and "[,5]" with only the upper one. Both texts go into a single arg call, so a "%2"
        // inside the first is not replaced by the second.
        if (property->is(Type::IfcPropertyBoundedValue)) {
            const bool upper = property->isSet("UpperBoundValue");
            const bool lower = property->isSet("LowerBoundValue");
            if (!upper && !lower)
                return false;
            value = QStringLiteral("[%1,%2]").arg(
                lower ? valueText(property->get("LowerBoundValue")) : QString(),
                upper ? valueText(property->get("UpperBoundValue")) : QString());
            dataType = model::DataTypeString;
            return true;
        }
        qDebug("%s",
            qPrintable(QCoreApplication::translate(
                "Factory", "%1 IfcSimpleProperty Type: '%2' is not supported yet!")
                           .arg(QLatin1String(Q_FUNC_INFO),
                               QString::fromStdString(property->typeName()))));
        return true;
    } catch (const IfcParse::IfcException& e) {
        qDebug("<%s> ERROR, CANNOT READ PROPERTY #%u: %s", Q_FUNC_INFO, property->id(), e.what());
        return false;
    }
}

// Width = 1, Height, Width = 2 becomes Height, Width = 2. Walking backwards meets the last member
// of a name first, and the final reversal restores the file's order. Complex members and members
// without a name are all kept; null entries are dropped.
std::vector<IfcEntity*> Factory::lastOfEachName(const std::vector<IfcEntity*>& members)
{
    QSet<QString> names;
    std::vector<IfcEntity*> kept;
    kept.reserve(members.size());
    for (auto member = members.crbegin(); member != members.crend(); ++member) {
        if (!*member)
            continue;
        if (!(*member)->is(Type::IfcComplexProperty)
            && !(*member)->is(Type::IfcPhysicalComplexQuantity)) {
            QString name;
            // A name that cannot be read counts as empty, so the member stays in the list and is
            // left to the conversion.
            try {
                name = optionalName(*member, "Name");
            } catch (const IfcParse::IfcException&) {
            }
            if (!name.isEmpty() && names.contains(name))
                continue;
            names.insert(name);
        }
        kept.push_back(*member);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// Returns nullptr for a null or non-simple entity and for one whose value cannot be read.
model::IProperty* Factory::createPropertyFromIfcSimpleProperty(
    const IfcEntity* property, const QString& prefix, const QString& setName)
{
    model::eDataType dataType = model::DataTypeUnknown;
    QString name;
    QVariant value;
    basic::Unit unit;
    QByteArray ifcType;
    // The block covers more than the conversion: isEmptySingleValue and nominalType read the
    // entity again and may throw themselves.
    try {
        if (!convertIfcSimpleProperty(property, dataType, name, value, unit)) {
            // A property without a value is kept as an empty text: the file states that the
            // element has it, and an export writes it again.
            if (!property || !isEmptySingleValue(property))
                return nullptr;
            dataType = model::DataTypeString;
            value = QStringLiteral("");
        }
        ifcType = nominalType(property);
    } catch (const IfcParse::IfcException&) {
        return nullptr;
    }
    // A date or date-time text that reads as none stays text rather than an invalid date.
    if ((dataType == model::DataTypeDateTime || dataType == model::DataTypeDate)
        && value.type() == QVariant::String)
        dataType = model::DataTypeString;
    return newProperty(
        propertyName(prefix, name), dataType, unit, m_valueTexts.shared(value), ifcType, setName);
}

// The data type follows from the kind of quantity: lengths, areas, volumes, weights and times
// become doubles, counts become longs. Returns nullptr for other entities and for values that
// cannot be read.
model::IProperty* Factory::convertFromIfcPhysicalSimpleQuantity(
    const IfcEntity* quantity, const QString& prefix, const QString& setName)
{
    if (!quantity || !quantity->is(Type::IfcPhysicalSimpleQuantity))
        return nullptr;
    try {
        const QString name = optionalName(quantity, "Name");
        static const struct
        {
            int type;
            const char* attribute;
            // A pointer to member rather than a unit, because the static table is shared by all
            // factories while the units belong to each one.
            QString Factory::*unit;
        } measured[] = {
            {Type::IfcQuantityLength, "LengthValue", &Factory::lengthUnit},
            {Type::IfcQuantityArea, "AreaValue", &Factory::areaUnit},
            {Type::IfcQuantityVolume, "VolumeValue", &Factory::volumeUnit},
            {Type::IfcQuantityWeight, "WeightValue", &Factory::massUnit},
            {Type::IfcQuantityTime, "TimeValue", &Factory::timeUnit},
        };
        int dataType = model::DataTypeUnknown;
        QVariant value;
        QString unit;
        for (const auto& kind : measured) {
            if (quantity->is(kind.type)) {
                dataType = model::DataTypeDouble;
                value = quantity->get(kind.attribute).untyped().toDouble();
                unit = this->*kind.unit;
            }
        }
        if (quantity->is(Type::IfcQuantityCount)) {
            const double count = quantity->get("CountValue").untyped().toDouble();
            dataType = model::DataTypeLong;
            // The count is read as a real number and cut to a whole one, so 12.9 becomes 12.
            // Infinite or undefined numbers and those from 9.2e18 on give 0, since casting a value
            // beyond the 64-bit limit of about 9.22e18 is undefined in C++.
            value = std::isfinite(count) && std::fabs(count) < 9.2e18
                ? static_cast<qlonglong>(std::trunc(count))
                : qlonglong(0);
            unit = basic::UnitCatalog::ensureUnit(QStringLiteral("Stk"));
        }
        // Comes after the kinds above so that a unit stated in the file replaces the default, also
        // for counts.
        if (quantity->isSet("Unit"))
            unit = convertIfcUnit(quantity->getEntity("Unit"));
        // The recorded IFC type is that of the quantity entity itself, not of a measure as with
        // single values.
        return newProperty(propertyName(prefix, name), dataType, unit, value,
            QByteArray::fromStdString(quantity->typeName()), setName);
    } catch (const IfcParse::IfcException& e) {
        qDebug("<%s> ERROR, CANNOT READ QUANTITY #%u: %s", Q_FUNC_INFO, quantity->id(), e.what());
        return nullptr;
    }
}

// Serves both families: quantities selects the entity types and the converter, and members has to
// name the matching attribute. Nested complex members are flattened without adding their own
// names, so all properties found get the same prefix.
void Factory::appendComplexMembers(const IfcEntity* complex, const char* members,
    const QString& prefix, const QString& setName, QVector<model::IProperty*>& properties,
    bool quantities)
{
    const int simpleType = quantities ? Type::IfcPhysicalSimpleQuantity : Type::IfcSimpleProperty;
    const int complexType
        = quantities ? Type::IfcPhysicalComplexQuantity : Type::IfcComplexProperty;
    std::vector<const IfcEntity*> found;
    try {
        // The members are collected completely before the first is converted, so a failure here
        // adds nothing to the list.
        found = simpleMembers(complex, members, simpleType, complexType);
    } catch (const IfcParse::IfcException& e) {
        qDebug("<%s> CAUGHT EXECPTION, FAILED TO GET MEMBERS OF #%u: %s", Q_FUNC_INFO,
            complex->id(), e.what());
        return;
    }
    for (const IfcEntity* member : found) {
        model::IProperty* property = quantities
            ? convertFromIfcPhysicalSimpleQuantity(member, prefix, setName)
            : createPropertyFromIfcSimpleProperty(member, prefix, setName);
        if (property)
            properties.append(property);
    }
}

// "Pset_WallCommon" gives an empty text, because the name up to its first colon already tells the
// set. "A:B" is returned as it is, since cutting at the first colon would yield only "A".
QString Factory::recordedSetName(const QString& setName)
{
    return setName.contains(QLatin1Char(':')) ? setName : QString();
}

// In contrast to property sets, a set name that is present goes into the prefix whatever the
// caller passes. A set that is null, has no quantities or cannot be read leaves the list
// unchanged.
void Factory::createPropertiesFromIfcElementQuantity(
    const IfcEntity* set, QVector<model::IProperty*>& properties, bool)
{
    if (!set)
        return;
    std::vector<IfcEntity*> quantities;
    QString setName;
    QString prefix;
    try {
        if (!set->isSet("Quantities"))
            return;
        quantities = set->getEntities("Quantities");
        const QString name = optionalName(set, "Name");
        setName = name;
        if (!name.isEmpty())
            prefix = name + QLatin1Char(':');
    } catch (const IfcParse::IfcException& e) {
        qDebug("<%s> CAUGHT EXECPTION, FAILED TO GET QUANTITIES FROM SET #%u: %s", Q_FUNC_INFO,
            set->id(), e.what());
        return;
    }
    for (const IfcEntity* quantity : lastOfEachName(quantities)) {
        if (!quantity)
            continue;
        if (quantity->is(Type::IfcPhysicalSimpleQuantity)) {
            if (model::IProperty* property
                = convertFromIfcPhysicalSimpleQuantity(quantity, prefix, setName))
                properties.append(property);
        } else if (quantity->is(Type::IfcPhysicalComplexQuantity)) {
            QString extended = prefix;
            try {
                // A complex quantity is told apart by its Discrimination, not by its Name: set "Q"
                // and discrimination "layer" give the prefix "Q:layer:". If it cannot be read, the
                // members are still converted under the set's own prefix.
                const QString discrimination = optionalName(quantity, "Discrimination");
                if (!discrimination.isEmpty())
                    extended += discrimination + QLatin1Char(':');
            } catch (const IfcParse::IfcException& e) {
                qDebug("<%s> %s", Q_FUNC_INFO, e.what());
            }
            appendComplexMembers(quantity, "HasQuantities", extended, setName, properties, true);
        }
    }
}

// With withSetName false the prefix and the set name stay empty, so the properties carry their
// bare names and newProperty neither marks them nor records a set.
void Factory::createPropertiesFromIfcPropertySet(
    const IfcEntity* set, QVector<model::IProperty*>& properties, bool withSetName)
{
    if (!set)
        return;
    std::vector<IfcEntity*> members;
    QString prefix;
    try {
        members = set->getEntities("HasProperties");
        if (members.empty())
            return;
        if (withSetName && set->isSet("Name"))
            prefix = IfcHelper::decodeStepString(set->getString("Name")) + QLatin1Char(':');
    } catch (const IfcParse::IfcException&) {
        qDebug("<%s> CAUGHT EXECPTION, FAILED TO GET PROPERTIES FROM SET #%u.", Q_FUNC_INFO,
            set->id());
        return;
    }
    // The members of this one set are named without it, just as if the caller had asked for no set
    // name.
    if (prefix == QLatin1String(velmarSetPrefix))
        prefix.clear();
    // Taken from the prefix after that exception, so both agree: "Pset_WallCommon:" gives
    // "Pset_WallCommon". It has to be fixed before the loop, where complex members extend a copy
    // of the prefix.
    const QString setName = prefix.isEmpty() ? QString() : prefix.chopped(1);
    for (const IfcEntity* member : lastOfEachName(members)) {
        if (!member)
            continue;
        if (member->is(Type::IfcSimpleProperty)) {
            if (model::IProperty* property
                = createPropertyFromIfcSimpleProperty(member, prefix, setName))
                properties.append(property);
        } else if (member->is(Type::IfcComplexProperty)) {
            QString extended = prefix;
            try {
                const QString name = optionalName(member, "Name");
                if (!name.isEmpty())
                    extended += name + QLatin1Char(':');
            } catch (const IfcParse::IfcException&) {
                qDebug("<%s> CAUGHT EXECPTION, FAILED TO GET NAME FORM COMPLEX PROPERTY #%u.",
                    Q_FUNC_INFO, member->id());
            }
            // The prefix now holds the name of the complex property, while setName remains that of
            // the set. Set "A" and complex property "B" pass "A:B:" together with "A", which
            // newProperty needs to tell this case from a set named "A:B".
            appendComplexMembers(member, "HasProperties", extended, setName, properties, false);
        }
    }
}

} // namespace datamodelIFC
