/*
 * Turns property records into IFC property sets and element quantities and relates them to
 * products. Each value is converted to the file's units where its measure calls for that;
 * otherwise it keeps its number and names its own unit. Units are shared through a map from unit
 * code to entity id, and must exist before the properties that name them. addPropertyDefinitions
 * either writes the definitions directly or reserves an exact block of ids and hands over a
 * closure, which a second builder uses to produce the text. The instance count, the GlobalIds and
 * the units for such a run are therefore settled beforehand.
 */
#include "ifcfilebuilder.h"

#include <basic/unitcatalog.h>
#include <ifcShared/propertynames.h>
#include <ifcparse/schema.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace datamodelIFC {

using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

// The entity, the value attribute and the value's kind of each element quantity.
struct QuantityKind
{
    const char* name;
    int type;
    const char* attribute;
};

// The order matters: nominalValue uses a row's position here as the index into its own list of
// measures, so a row added or moved here has to be matched there.
const QuantityKind quantityKinds[] = {
    {"IfcQuantityLength", Type::IfcQuantityLength, "LengthValue"},
    {"IfcQuantityArea", Type::IfcQuantityArea, "AreaValue"},
    {"IfcQuantityVolume", Type::IfcQuantityVolume, "VolumeValue"},
    {"IfcQuantityCount", Type::IfcQuantityCount, "CountValue"},
    {"IfcQuantityWeight", Type::IfcQuantityWeight, "WeightValue"},
    {"IfcQuantityTime", Type::IfcQuantityTime, "TimeValue"},
};

// The match is case-sensitive. The pointer returned points into quantityKinds, which lets callers
// work out the row's index; null means that the name is no quantity type.
const QuantityKind* quantityKind(const QByteArray& typeName)
{
    if (!typeName.startsWith("IfcQuantity"))
        return nullptr;
    for (const QuantityKind& kind : quantityKinds) {
        if (typeName == kind.name)
            return &kind;
    }
    return nullptr;
}

// The number in the file's units: metres, square and cubic metres for the units of the length
// dimensions, and with `measured` (a value of a measure or quantity type) kilograms, seconds
// and degrees Celsius for masses, times and temperatures.
double fileNumber(const model::zriPropertyData& record, bool measured)
{
    const double value = basic::plainNumber(record.value);
    const int dimension = basic::UnitCatalog::unitDimension(record.unit);
    const double factor = basic::UnitCatalog::scaleFactor(record.unit);
    // Lengths, areas and volumes are converted whether measured or not: 2500 with unit mm and
    // factor 0.001 becomes 2.5. A factor that is not positive leaves the number as it was.
    if (dimension >= 1 && dimension <= 3)
        return factor > 0.0 ? value * factor : value;
    // A number that is not measured stays in its own unit, because ownUnit then has that unit
    // written beside it.
    if (!measured || record.unit.isEmpty())
        return value;
    const QString base = basic::UnitCatalog::baseUnit(record.unit);
    // For a measured mass, 500 g becomes 0.5, the file's unit being the kilogram.
    if ((base == QLatin1String("kg") || base == QLatin1String("s")) && factor > 0.0)
        return value * factor;
    // The kelvin scale has an offset, so a factor cannot convert it: 300 K becomes 26.85 degrees
    // Celsius.
    if (record.unit == QLatin1String("K"))
        return value - 273.15;
    return value;
}

// Unknown, void and undefined datatypes count as text, so a record without a usable datatype can
// still fill a string type.
bool isTextual(int dataType)
{
    return dataType == model::DataTypeString || dataType == model::DataTypeID
        || dataType == model::DataTypeIDREF || dataType == model::DataTypeAnyURI
        || dataType == model::DataTypeUnknown || dataType == model::DataTypeVoid
        || dataType == model::DataTypeUndefined;
}

// The value as a value of the defined type it was read with; false when the schema lacks the
// type or the record's datatype does not fit it.
bool measuredValue(
    const model::zriPropertyData& record, const IfcParse::TypeDef* type, Argument& out)
{
    if (!type || type->kind != IfcParse::TypeKind::Simple)
        return false;
    const int dataType = record.dataType;
    const bool integral = dataType == model::DataTypeInt || dataType == model::DataTypeLong;
    const bool real = dataType == model::DataTypeDouble || dataType == model::DataTypeFloat;
    // The schema's kind decides which datatypes are acceptable. Where the two disagree, out is
    // left untouched and nominalValue chooses a type from the datatype instead.
    switch (type->valueKind) {
    case IfcParse::ValueKind::Real:
    case IfcParse::ValueKind::Number:
        // Integers are accepted for real measures, so a whole 3 read as a length is still written
        // as a length.
        if (!real && !integral)
            return false;
        out = IfcModelFile::typed(type->upperName, Argument::real(fileNumber(record, true)));
        return true;
    case IfcParse::ValueKind::Integer:
        // A real number is refused and not truncated; it then goes out under a real measure type.
        if (!integral)
            return false;
        out = IfcModelFile::typed(
            type->upperName, Argument::integer(basic::plainLong(record.value)));
        return true;
    case IfcParse::ValueKind::Boolean:
    case IfcParse::ValueKind::Logical:
        if (dataType == model::DataTypeBoolean) {
            out = IfcModelFile::typed(type->upperName, Argument::boolean(record.value.toBool()));
            return true;
        }
        // A logical that is neither true nor false came without a value.
        if (type->valueKind != IfcParse::ValueKind::Logical || !record.value.toString().isEmpty())
            return false;
        out = IfcModelFile::typed(type->upperName, Argument::enumeration("U"));
        return true;
    case IfcParse::ValueKind::String:
        // Dates are turned down here so that nominalValue formats them as IFCDATE or IFCDATETIME.
        if (dataType == model::DataTypeDate || dataType == model::DataTypeDateTime
            || !isTextual(dataType))
            return false;
        out = IfcModelFile::typed(type->upperName, IfcModelFile::text(record.value.toString()));
        return true;
    default:
        return false;
    }
}

} // namespace

bool IfcFileBuilder::isQuantityType(const QByteArray& typeName)
{
    return quantityKind(typeName) != nullptr;
}

const IfcParse::TypeDef* IfcFileBuilder::valueTypeDefinition(const QByteArray& typeName)
{
    if (typeName.isEmpty())
        return nullptr;
    // Null results are cached too, so a name the schema does not know is searched for once and not
    // again for each record.
    auto found = m_valueTypeDefinitions.constFind(typeName);
    if (found == m_valueTypeDefinitions.cend())
        found = m_valueTypeDefinitions.insert(
            typeName, IfcParse::Schema::findType(typeName.toStdString()));
    return found.value();
}

namespace {

// The measures whose numbers are written in the file's units (its unit assignment names them).
bool inFileUnits(const std::string& typeName)
{
    static const char* const measures[]
        = {"IFCLENGTHMEASURE", "IFCPOSITIVELENGTHMEASURE", "IFCAREAMEASURE", "IFCVOLUMEMEASURE",
            "IFCMASSMEASURE", "IFCTIMEMEASURE", "IFCTHERMODYNAMICTEMPERATUREMEASURE"};
    const QByteArray upper = QByteArray::fromStdString(typeName).toUpper();
    return std::any_of(std::begin(measures), std::end(measures),
        [&upper](const char* measure) { return upper == measure; });
}

// The SI units a value's own unit code stands for: the unit type, the prefix and the name.
struct SiUnit
{
    const char* code;
    const char* unitType;
    const char* prefix;
    const char* name;
};

// IFC names the gram and not the kilogram, so "kg" is GRAM with the prefix KILO. Codes are
// compared exactly, including case, and a null prefix leaves the attribute unset.
const SiUnit siUnits[] = {
    {"m", "LENGTHUNIT", nullptr, "METRE"},
    {"mm", "LENGTHUNIT", "MILLI", "METRE"},
    {"cm", "LENGTHUNIT", "CENTI", "METRE"},
    {"dm", "LENGTHUNIT", "DECI", "METRE"},
    {"km", "LENGTHUNIT", "KILO", "METRE"},
    {"m2", "AREAUNIT", nullptr, "SQUARE_METRE"},
    {"m3", "VOLUMEUNIT", nullptr, "CUBIC_METRE"},
    {"g", "MASSUNIT", nullptr, "GRAM"},
    {"kg", "MASSUNIT", "KILO", "GRAM"},
    {"s", "TIMEUNIT", nullptr, "SECOND"},
    {"rad", "PLANEANGLEUNIT", nullptr, "RADIAN"},
    {"K", "THERMODYNAMICTEMPERATUREUNIT", nullptr, "KELVIN"},
    {"\u00B0C", "THERMODYNAMICTEMPERATUREUNIT", nullptr, "DEGREE_CELSIUS"},
    {"N", "FORCEUNIT", nullptr, "NEWTON"},
    {"kN", "FORCEUNIT", "KILO", "NEWTON"},
    {"Pa", "PRESSUREUNIT", nullptr, "PASCAL"},
    {"W", "POWERUNIT", nullptr, "WATT"},
    {"kW", "POWERUNIT", "KILO", "WATT"},
    {"V", "ELECTRICVOLTAGEUNIT", nullptr, "VOLT"},
    {"A", "ELECTRICCURRENTUNIT", nullptr, "AMPERE"},
    {"Hz", "FREQUENCYUNIT", nullptr, "HERTZ"},
    {"J", "ENERGYUNIT", nullptr, "JOULE"},
    {"lm", "LUMINOUSFLUXUNIT", nullptr, "LUMEN"},
    {"lx", "ILLUMINANCEUNIT", nullptr, "LUX"},
};

} // namespace

// An empty result means that no unit has to be written. A double of 2500 mm becomes an
// IFCLENGTHMEASURE of 2.5 and needs none; a double of 12 kN stays an IFCREAL of 12 and returns
// "kN", without which the number would have no meaning.
QString IfcFileBuilder::ownUnit(const model::zriPropertyData& record, const Argument& nominal)
{
    if (record.unit.isEmpty() || nominal.isNull() || inFileUnits(nominal.typeName()))
        return QString();
    return record.unit;
}

// Returns the id of the unit entity for a code, creating it on first use, or 0 when there is no
// unit to name.
unsigned int IfcFileBuilder::propertyUnit(const QString& code)
{
    const auto found = m_propertyUnits.constFind(code);
    if (found != m_propertyUnits.cend())
        return found.value();
    // A run must not add units: its block of ids is counted without them, so an extra entity would
    // push later ones beyond the block. Units it needs have to be in the map already.
    if (m_run || code.isEmpty())
        return 0;
    Instance* unit = nullptr;
    const auto si = std::find_if(std::begin(siUnits), std::end(siUnits),
        [&code](const SiUnit& known) { return code == QString::fromUtf8(known.code); });
    if (si != std::end(siUnits)) {
        // The dimensions of an SI unit follow from its name, so the attribute is written as
        // derived.
        unit = add(Type::IfcSIUnit);
        set(unit, "Dimensions", Argument::derived());
        set(unit, "UnitType", Argument::enumeration(si->unitType));
        if (si->prefix)
            set(unit, "Prefix", Argument::enumeration(si->prefix));
        set(unit, "Name", Argument::enumeration(si->name));
    } else {
        // A unit of the catalogue that IFC has no name for ("Stk") stands by its code.
        if (!m_noDimensions) {
            // One entity with seven zero exponents serves all the context dependent units. It is
            // added before the first unit that refers to it.
            m_noDimensions = add(Type::IfcDimensionalExponents);
            for (const char* exponent : {"LengthExponent", "MassExponent", "TimeExponent",
                     "ElectricCurrentExponent", "ThermodynamicTemperatureExponent",
                     "AmountOfSubstanceExponent", "LuminousIntensityExponent"})
                set(m_noDimensions, exponent, Argument::integer(0));
        }
        unit = add(Type::IfcContextDependentUnit);
        set(unit, "Dimensions", ref(m_noDimensions));
        set(unit, "UnitType", Argument::enumeration("USERDEFINED"));
        set(unit, "Name", text(code));
    }
    // The id is stored and not the pointer, so that a copy of the map is enough for a run to refer
    // to units held by another builder.
    m_propertyUnits.insert(code, unit->id);
    return unit->id;
}

// The value is built here just to learn its type, which decides whether a unit is needed. The id
// returned is ignored, since the aim is to have the unit in the map before the property asks for
// it.
void IfcFileBuilder::makeOwnUnit(const model::zriPropertyData& record, const QByteArray& valueType)
{
    if (!record.unit.isEmpty())
        propertyUnit(ownUnit(record, nominalValue(record, valueType)));
}

IfcFileBuilder::Instance* IfcFileBuilder::createPropertySingleValue(
    const model::zriPropertyData& record, const QString& name, const QByteArray& valueType)
{
    Argument nominal = nominalValue(record, valueType);
    Instance* single = add(Type::IfcPropertySingleValue);
    set(single, "Name", text(name.isEmpty() ? record.name : name));
    // This has to come before nominal is moved from, since ownUnit reads its type. The property is
    // already added at this point, so a unit created now would follow it in the file;
    // createPropertySet avoids that by calling makeOwnUnit first.
    const unsigned int unit = propertyUnit(ownUnit(record, nominal));
    set(single, "NominalValue", std::move(nominal));
    if (unit != 0)
        set(single, "Unit", Argument::reference(unit));
    return single;
}

// Three sources are tried in order: the type the value was read with, the measure matching a
// quantity type, and last a type chosen by the record's datatype. The last has a default, so a
// value of unexpected datatype is written as text.
Argument IfcFileBuilder::nominalValue(
    const model::zriPropertyData& record, const QByteArray& valueType)
{
    const QVariant& value = record.value;
    Argument nominal;
    const QuantityKind* quantity = quantityKind(valueType);
    if (measuredValue(record, valueTypeDefinition(valueType), nominal)) {
        // As it was read.
    } else if (quantity) {
        // A quantity in a property set holds the measure of its kind.
        static const char* const measures[] = {"IFCLENGTHMEASURE", "IFCAREAMEASURE",
            "IFCVOLUMEMEASURE", "IFCCOUNTMEASURE", "IFCMASSMEASURE", "IFCTIMEMEASURE"};
        // The row's index selects the measure: IfcQuantityWeight is row 4 and gives
        // IFCMASSMEASURE.
        nominal
            = typed(measures[quantity - quantityKinds], Argument::real(fileNumber(record, true)));
    } else {
        switch (record.dataType) {
        case model::DataTypeLong:
        case model::DataTypeInt:
            nominal = typed("IFCINTEGER", Argument::integer(basic::plainLong(value)));
            break;
        case model::DataTypeDouble:
        case model::DataTypeFloat: {
            // The unit's dimension picks the measure, so an area in cm2 becomes an IFCAREAMEASURE
            // in square metres. A mass or a force has no such dimension and stays a plain IFCREAL.
            const int dimension = basic::UnitCatalog::unitDimension(record.unit);
            const char* measure = dimension == 1 ? "IFCLENGTHMEASURE"
                : dimension == 2                 ? "IFCAREAMEASURE"
                : dimension == 3                 ? "IFCVOLUMEMEASURE"
                                                 : "IFCREAL";
            // Passing false keeps the number in its own unit, which fits IFCREAL being absent from
            // inFileUnits: 500 g is written as 500 with the unit gram.
            nominal = typed(measure, Argument::real(fileNumber(record, false)));
            break;
        }
        case model::DataTypeBoolean:
            nominal = typed("IFCBOOLEAN", Argument::boolean(value.toBool()));
            break;
        case model::DataTypeDate:
            nominal = typed("IFCDATE", text(value.toDate().toString(QStringLiteral("yyyy-MM-dd"))));
            break;
        case model::DataTypeDateTime:
            nominal = typed("IFCDATETIME",
                text(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))));
            break;
        case model::DataTypeID:
        case model::DataTypeIDREF:
            nominal = typed("IFCIDENTIFIER", text(value.toString()));
            break;
        case model::DataTypeAnyURI:
            nominal = typed("IFCURIREFERENCE", text(value.toString()));
            break;
        default: {
            const QString content = value.toString();
            // IFC limits a label to 255 characters, so a text of length 256 or more goes out as
            // IFCTEXT.
            nominal = typed(textLength(content) < 256 ? "IFCLABEL" : "IFCTEXT", text(content));
            break;
        }
        }
    }
    return nominal;
}

// Returns null, with nothing added, when the type is no quantity type. The number is converted as
// measured and no unit is attached, which is why quantities need no call to makeOwnUnit.
IfcFileBuilder::Instance* IfcFileBuilder::createPhysicalQuantity(
    const model::zriPropertyData& record, const QString& name, const QByteArray& quantityType)
{
    const QuantityKind* kind = quantityKind(quantityType);
    if (!kind)
        return nullptr;
    Instance* quantity = add(kind->type);
    set(quantity, "Name", text(name.isEmpty() ? record.name : name));
    set(quantity, kind->attribute, Argument::real(fileNumber(record, true)));
    return quantity;
}

QString IfcFileBuilder::memberName(const QString& setName, const model::zriPropertyData& record)
{
    // Only the set's own prefix goes: a colon or the set's name further on is the property's.
    const QString prefix = setName + QLatin1Char(':');
    const QString& name = record.name;
    // A name that is nothing but the prefix is kept whole, since cutting it would leave an empty
    // name. In set "Pset_WallCommon", "Pset_WallCommon:IsExternal" becomes "IsExternal", while
    // "Pset_WallCommon:" stays as it is.
    if (setName.isEmpty() || !name.startsWith(prefix) || name.size() <= prefix.size())
        return name;
    const QString member = name.mid(prefix.size());
    // The marking is undone just for records that name this set as their IFC set; elsewhere the
    // member name may contain the same characters in its own right.
    return record.ifcSet == setName ? unmarkedPropertyName(member) : member;
}

IfcFileBuilder::Instance* IfcFileBuilder::createPropertySet(
    const QString& setName, const PropertyRecords& records)
{
    return createPropertySet(setName, records, {});
}

// valueTypes runs parallel to records by index. It may be shorter or empty, as value() then yields
// an empty name and the type is chosen from the datatype.
IfcFileBuilder::Instance* IfcFileBuilder::createPropertySet(
    const QString& setName, const PropertyRecords& records, const QVector<QByteArray>& valueTypes)
{
    if (records.empty())
        return nullptr;
    // A separate pass, so that new units are added before the first property and do not fall
    // between the properties. In a run it adds nothing.
    for (size_t i = 0; i < records.size(); ++i)
        makeOwnUnit(records[i], valueTypes.value(int(i)));
    std::vector<Instance*> properties;
    properties.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const model::zriPropertyData& record = records[i];
        properties.push_back(createPropertySingleValue(
            record, memberName(setName, record), valueTypes.value(int(i))));
    }
    Instance* set = add(Type::IfcPropertySet);
    setRoot(set);
    // The local variable hides the member function of the same name, hence the explicit this.
    this->set(set, "Name", text(setName.isEmpty() ? QStringLiteral("Pset_Velmar") : setName));
    this->set(set, "HasProperties", refs(properties));
    return set;
}

IfcFileBuilder::Instance* IfcFileBuilder::createElementQuantity(const QString& setName,
    const PropertyRecords& records, const QVector<QByteArray>& quantityTypes)
{
    std::vector<Instance*> quantities;
    quantities.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const model::zriPropertyData& record = records[i];
        if (Instance* quantity = createPhysicalQuantity(
                record, memberName(setName, record), quantityTypes.value(int(i))))
            quantities.push_back(quantity);
    }
    // Records without a quantity type were skipped above. If none is left, no set is added, so no
    // empty IfcElementQuantity is written.
    if (quantities.empty())
        return nullptr;
    Instance* set = add(Type::IfcElementQuantity);
    setRoot(set);
    this->set(set, "Name", text(setName.isEmpty() ? QStringLiteral("Qto_Velmar") : setName));
    this->set(set, "Quantities", refs(quantities));
    return set;
}

// Predicts how many entities createDefinition and createPropertyRelation will add, and must change
// whenever they do. Three properties give 3 + 2 = 5, the two being the set and its relation; three
// quantity members of which one has no quantity type give 2 + 2 = 4. Zero means that nothing would
// be written.
unsigned int IfcFileBuilder::instancesOf(
    const PropertyDefinition& definition, const QVector<QByteArray>& valueTypes)
{
    if (definition.members.empty())
        return 0;
    if (!definition.quantities)
        return unsigned(definition.members.size()) + 2u;
    unsigned int quantities = 0;
    for (const int member : definition.members)
        quantities += isQuantityType(valueTypes.value(member)) ? 1u : 0u;
    return quantities == 0 ? 0u : quantities + 2u;
}

// The members are indexes into both records and valueTypes, so the two are picked out together to
// keep them parallel in the lists passed on.
IfcFileBuilder::Instance* IfcFileBuilder::createDefinition(const PropertyDefinition& definition,
    const PropertyRecords& records, const QVector<QByteArray>& valueTypes)
{
    PropertyRecords members;
    QVector<QByteArray> types;
    members.reserve(definition.members.size());
    types.reserve(int(definition.members.size()));
    for (const int member : definition.members) {
        members.push_back(records.at(size_t(member)));
        types.append(valueTypes.value(member));
    }
    return definition.quantities ? createElementQuantity(definition.setName, members, types)
                                 : createPropertySet(definition.setName, members, types);
}

void IfcFileBuilder::addPropertyDefinitions(Instance* product, PropertyRecords records,
    QVector<QByteArray> valueTypes, std::vector<PropertyDefinition> definitions)
{
    unsigned int count = 0;
    for (auto it = definitions.begin(); it != definitions.end();) {
        const unsigned int instances = instancesOf(*it, valueTypes);
        count += instances;
        // Definitions that would write nothing are removed here, so that the ids reserved and the
        // GlobalIds drawn later match what the run produces.
        it = instances == 0 ? definitions.erase(it) : it + 1;
    }
    if (definitions.empty())
        return;
    // The units the values name stand in the file before the definitions.
    for (const PropertyDefinition& definition : definitions) {
        // Quantities are written in the file's units and name no unit.
        if (definition.quantities)
            continue;
        for (const int member : definition.members)
            makeOwnUnit(records.at(size_t(member)), valueTypes.value(member));
    }
    // A run takes the file's one owner history; without one, each definition makes its own as
    // getOwnerHistory does, here.
    if (!product || m_historyCount != 1) {
        for (const PropertyDefinition& definition : definitions) {
            if (Instance* written = createDefinition(definition, records, valueTypes))
                createPropertyRelation(product, written);
        }
        return;
    }
    // The GlobalIds in the order the definitions take them: each set's, then its relation's.
    std::vector<std::string> globalIds;
    // Two for each definition, because the set and its relation are rooted entities; the
    // properties and quantities inside carry no GlobalId.
    globalIds.reserve(definitions.size() * 2);
    for (size_t i = 0; i < definitions.size() * 2; ++i)
        globalIds.push_back(newGlobalId());
    // Plain ids are captured in place of pointers, so the closure does not depend on this
    // builder's instances.
    const unsigned int ownerHistory = m_history->id;
    const unsigned int productId = product->id;
    // The block holds exactly count ids, starting at the firstId passed to the closure. The unit
    // map is copied after the loop above has filled it, so it includes the units the run will look
    // up.
    reserve(count,
        [records = std::move(records), valueTypes = std::move(valueTypes),
            definitions = std::move(definitions), globalIds = std::move(globalIds), ownerHistory,
            productId, units = m_propertyUnits](unsigned int firstId) mutable {
            IfcFileBuilder run(firstId, ownerHistory, std::move(globalIds));
            run.m_propertyUnits = std::move(units);
            // The product belongs to the outer builder, so the run knows it by its id alone.
            Instance related;
            related.id = productId;
            for (const PropertyDefinition& definition : definitions)
                run.createPropertyRelation(
                    &related, run.createDefinition(definition, records, valueTypes));
            return run.instancesText();
        });
}

// A null product gives a relation with an empty list of related objects. The property set must
// have been added already, since the relation refers to it.
IfcFileBuilder::Instance* IfcFileBuilder::createPropertyRelation(
    Instance* product, Instance* propertySet)
{
    Instance* relation = add(Type::IfcRelDefinesByProperties);
    setRoot(relation);
    set(relation, "RelatedObjects", product ? refs({product}) : refs({}));
    set(relation, "RelatingPropertyDefinition", ref(propertySet));
    return relation;
}

} // namespace datamodelIFC
