/*
 * Converts the units of an IFC file to unit codes and keeps the codes the Factory uses for length,
 * area, mass and other quantities. setUnitAssignment sends the assigned units through
 * convertIfcUnit, which picks a conversion by entity type; a conversion-based unit leads back into
 * convertIfcUnit for the unit it is defined over. New codes are registered through static
 * functions of UnitCatalog and, where a catalogue is set, added to its list. lengthUnitFactor then
 * gives the metres per length unit, so setUnitAssignment has to run first for a factor stated in
 * the file to count.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>

#include <basic/nesting.h>
#include <basic/unitcatalog.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <QCoreApplication>
#include <QtDebug>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace datamodelIFC {

using basic::UnitCatalog;
using IfcParse::IfcEntity;
namespace Type = Ifc4x1::Type;

namespace {

// The word must be in capitals, since findPrefix compares it with upper-cased text. The symbol is
// read as UTF-8 and goes in front of the unit symbol: k and m give km.
struct Prefix
{
    const char* word;
    double factor;
    const char* symbol;
};

const Prefix prefixes[] = {
    {"EXA", 1e18, "E"},
    {"PETA", 1e15, "P"},
    {"TERA", 1e12, "T"},
    {"GIGA", 1e9, "G"},
    {"MEGA", 1e6, "M"},
    {"KILO", 1e3, "k"},
    {"HECTO", 1e2, "h"},
    {"DECA", 1e1, "da"},
    {"DECI", 1e-1, "d"},
    {"CENTI", 1e-2, "c"},
    {"MILLI", 1e-3, "m"},
    {"MICRO", 1e-6, "\u00B5"},
    {"NANO", 1e-9, "n"},
    {"PICO", 1e-12, "p"},
    {"FEMTO", 1e-15, "f"},
    {"ATTO", 1e-18, "a"},
};

// Marks a unit as being converted while it lives.
class InConversion
{
public:
    // The set is held by reference, so it must outlive this object.
    InConversion(QSet<unsigned int>& units, unsigned int id)
        : m_units(units)
        , m_id(id)
    {
        m_units.insert(m_id);
    }
    // Runs when an exception unwinds the conversion as well, so a unit that failed does not stay
    // marked and pass for a loop the next time.
    ~InConversion() { m_units.remove(m_id); }
    // A copy would remove the id when it dies, while the first object still needs the mark.
    InConversion(const InConversion&) = delete;
    InConversion& operator=(const InConversion&) = delete;

private:
    QSet<unsigned int>& m_units;
    unsigned int m_id;
};

// Matches the whole word in any letter case. An empty or unknown prefix gives null, which
// getSIPrefixFactor turns into 1 and getSIPrefixSymbol into an empty string.
const Prefix* findPrefix(const QString& text)
{
    const QString word = text.toUpper();
    for (const Prefix& prefix : prefixes) {
        if (word == QLatin1String(prefix.word))
            return &prefix;
    }
    return nullptr;
}

const struct
{
    const char* name;
    const char* symbol;
} siUnits[] = {
    {"AMPERE", "A"},
    {"BECQUEREL", "Bq"},
    {"CANDELA", "cd"},
    {"COULOMB", "C"},
    {"CUBIC_METRE", "m3"},
    {"DEGREE_CELSIUS", "\u00B0C"},
    {"FARAD", "F"},
    {"GRAM", "g"},
    {"GRAY", "Gy"},
    {"HENRY", "H"},
    {"HERTZ", "Hz"},
    {"JOULE", "J"},
    {"KELVIN", "K"},
    {"LUMEN", "lm"},
    {"LUX", "lx"},
    {"METRE", "m"},
    {"MOLE", "mol"},
    {"NEWTON", "N"},
    {"OHM", "\u2126"},
    {"PASCAL", "Pa"},
    {"RADIAN", "rad"},
    {"SECOND", "s"},
    {"SIEMENS", "S"},
    {"SIEVERT", "Sv"},
    {"SQUARE_METRE", "m2"},
    {"STERADIAN", "sr"},
    {"TESLA", "T"},
    {"VOLT", "V"},
    {"WATT", "W"},
    {"WEBER", "Wb"},
};

// Conversion-based units the catalogue knows by a code of its own.
const struct
{
    // In lower case, because namedUnitCode lowers the name from the file before it compares.
    const char* name;
    const char* code;
} conversionCodes[] = {
    {"foot", "ft"},
    {"inch", "in"},
    {"degree", "\u00B0"},
    {"litre", "l"},
    {"minute", "min"},
    {"hour", "h"},
    {"day", "d"},
};

QString enumText(const IfcEntity* entity, const char* attribute)
{
    return QString::fromStdString(entity->getEnum(attribute));
}

QString labelText(const IfcEntity* entity, const char* attribute)
{
    return IfcHelper::decodeStepString(entity->getString(attribute));
}

// Metres per unit of the code, following the registry from unit to base unit; 0 when the
// chain does not end in metres (another quantity, a unit without factor).
double metresPer(const QString& code)
{
    QString unit = code;
    double factor = 1.0;
    // The limit on the rounds ends a walk through bases that lead back to each other. A code with
    // base m and scale 0.01 returns 0.01 in the second round.
    for (int step = 0; step < 8; ++step) {
        if (unit == QLatin1String("m"))
            return factor;
        const QString base = UnitCatalog::baseUnit(unit);
        const double scale = UnitCatalog::scaleFactor(unit);
        // The negated comparison turns away a NaN scale along with zero and negative ones. A unit
        // that is its own base would otherwise go round until the limit.
        if (base.isEmpty() || base == unit || !(scale > 0.0) || !std::isfinite(scale))
            return 0.0;
        factor *= scale;
        unit = base;
    }
    return 0.0;
}

} // namespace

double Factory::getSIPrefixFactor(const QString& prefix)
{
    const Prefix* found = findPrefix(prefix);
    return found ? found->factor : 1.0;
}

QString Factory::getSIPrefixSymbol(const QString& prefix)
{
    const Prefix* found = findPrefix(prefix);
    return found ? QString::fromUtf8(found->symbol) : QString();
}

QString Factory::getSIUnitSymbol(const QString& name)
{
    const QString word = name.toUpper();
    for (const auto& unit : siUnits) {
        if (word == QLatin1String(unit.name))
            return QString::fromUtf8(unit.symbol);
    }
    return QString();
}

// Empty both when the code is not listed and when there is no catalogue, so callers that go on to
// add a unit test unitCatalog themselves.
QString Factory::listed(const QString& code) const
{
    return unitCatalog ? unitCatalog->listedCode(code) : QString();
}

// Runs one of the conversion methods and turns a null entity or a parser exception into an empty
// code. The conversion methods can therefore let such exceptions through.
QString Factory::guarded(const IfcEntity* entity, UnitConversion convert, const char* operation)
{
    if (!entity)
        return QString();
    try {
        return (this->*convert)(entity);
    } catch (const IfcParse::IfcException&) {
        qDebug("<%s> ERROR, CAUGHT EXCEPTION CONVERTING UNIT #%u", operation, entity->id());
        return QString();
    }
}

basic::Unit Factory::convertIfcUnit(const IfcEntity* entity)
{
    const QString code = guarded(entity, &Factory::unitCode, Q_FUNC_INFO);
    // A new SI code comes back registered but not yet listed. It is added here because
    // namedUnitCode keeps the factor of a conversion-based unit just when its base is listed.
    if (!code.isEmpty() && unitCatalog && listed(code).isEmpty())
        unitCatalog->addUnit(code);
    return code;
}

basic::Unit Factory::convertIfcNamedUnit(const IfcEntity* entity)
{
    return guarded(entity, &Factory::namedUnitCode, Q_FUNC_INFO);
}

basic::Unit Factory::convertIfcDerivedUnit(const IfcEntity* entity)
{
    return guarded(entity, &Factory::derivedUnitCode, Q_FUNC_INFO);
}

basic::Unit Factory::convertIfcMonetaryUnit(const IfcEntity* entity)
{
    return guarded(entity, &Factory::monetaryUnitCode, Q_FUNC_INFO);
}

QString Factory::unitCode(const IfcEntity* entity)
{
    if (entity->is(Type::IfcNamedUnit))
        return namedUnitCode(entity);
    if (entity->is(Type::IfcMonetaryUnit))
        return monetaryUnitCode(entity);
    if (entity->is(Type::IfcDerivedUnit))
        return derivedUnitCode(entity);
    return QString();
}

QString Factory::namedUnitCode(const IfcEntity* entity)
{
    if (entity->is(Type::IfcSIUnit)) {
        const QString name = enumText(entity, "Name");
        const QString symbol = getSIUnitSymbol(name);
        const QString prefix = entity->isSet("Prefix") ? enumText(entity, "Prefix") : QString();
        const double factor = getSIPrefixFactor(prefix);
        if (symbol.isEmpty())
            return QString();
        const QString code = getSIPrefixSymbol(prefix) + symbol;
        // The longer names are tested first because they contain METRE too. MILLI with
        // SQUARE_METRE gives the code mm2, dimension 2 and a factor of 0.001 squared, which is
        // 0.000001.
        const int dimension = name.contains(QLatin1String("SQUARE_METRE")) ? 2
            : name.contains(QLatin1String("CUBIC_METRE"))                  ? 3
            : name.contains(QLatin1String("METRE"))                        ? 1
                                                                           : 0;
        if (!listed(code).isEmpty())
            return code;
        // Lengths, areas and volumes scale to the unprefixed SI unit, so that they convert;
        // any other unit stands for itself.
        UnitCatalog::registerUnit(prefix + name, code, dimension, 2,
            dimension > 0 ? symbol : code, dimension > 0 ? std::pow(factor, dimension) : 1.0);
        return code;
    }
    if (entity->is(Type::IfcConversionBasedUnit)) {
        const QString name = labelText(entity, "Name").toLower();
        // These names resolve before the ConversionFactor of the file is looked at. For lengths,
        // statedLengthFactor reads that factor separately.
        for (const auto& known : conversionCodes) {
            if (name == QLatin1String(known.name))
                return UnitCatalog::findUnit(QString::fromUtf8(known.code));
        }
        if (name.isEmpty())
            return QString();
        if (!listed(name).isEmpty())
            return name;
        // A unit defined over a chain of others deeper than the readers follow has no factor:
        // each unit of the chain is one level of the conversion.
        if (m_unitsInConversion.size() >= basic::maximumNestingDepth) {
            IfcParse::Logger::message(
                IfcParse::Logger::Warning, basic::nestingDepthError().toStdString(), entity);
            return QString();
        }
        // A unit defined through itself, directly or over others, has no factor: its
        // conversion stops where the loop closes.
        if (m_unitsInConversion.contains(entity->id())) {
            IfcParse::Logger::message(IfcParse::Logger::Warning,
                QCoreApplication::translate(
                    "DataIFC", "The unit \"%1\" is defined through itself: it is taken as 1.")
                    .arg(name)
                    .toStdString(),
                entity);
            return QString();
        }
        QString base;
        double value = 0.0;
        if (entity->isSet("ConversionFactor")) {
            // The mark covers the recursive conversion below and ends with this block. With A
            // defined over B and B over A, neither listed yet, the second call for A finds the
            // mark and returns an empty code, so B is registered without a factor.
            const InConversion inConversion(m_unitsInConversion, entity->id());
            const IfcEntity* conversion = entity->getEntity("ConversionFactor");
            value = conversion->get("ValueComponent").untyped().toDouble();
            base = convertIfcUnit(conversion->getEntity("UnitComponent"));
        }
        // A unit whose factor the file does not state, or states over a unit the catalogue
        // does not know, is registered without a factor.
        if (base.isEmpty() || listed(base).isEmpty())
            UnitCatalog::registerUnit(name, name, 0, 0, QString(), 0.0);
        else
            UnitCatalog::registerUnit(name, name, 0, 0, base, value);
        if (unitCatalog)
            unitCatalog->addUnit(name);
        return name;
    }
    if (entity->is(Type::IfcContextDependentUnit)) {
        // The name keeps its letter case here, unlike that of a conversion-based unit. The unit is
        // registered with factor 0, which metresPer does not accept as a way to metres.
        const QString name = labelText(entity, "Name");
        if (name.isEmpty() || !listed(name).isEmpty())
            return name;
        UnitCatalog::registerUnit(name, name, 0, 0, QString(), 0.0);
        if (unitCatalog)
            unitCatalog->addUnit(name);
        return name;
    }
    return QString();
}

QString Factory::monetaryUnitCode(const IfcEntity* entity)
{
    // A label from IFC4 on, an enumeration in IFC2X3.
    const IfcParse::Argument& value = entity->get("Currency");
    const QString currency = value.untyped().kind() == IfcParse::Argument::Kind::Enumeration
        ? QString::fromStdString(value.untyped().toEnum())
        : labelText(entity, "Currency");
    // The euro takes the code that the catalogue has under the name Euro, and stays empty if that
    // is not listed. Other currencies are registered under their own text.
    if (currency == QLatin1String("EUR"))
        return unitCatalog ? listed(unitCatalog->codeOfName(QStringLiteral("Euro"))) : QString();
    return UnitCatalog::registerUnit(currency, currency, 0, 0, QString(), 0.0);
}

// Sorts the elements into numerator and denominator by the sign of their exponents. W with 1, m
// with -2 and K with -1 build W and m2*K; two units below the line need brackets, so the code is
// W/(m2*K).
QString Factory::derivedUnitCode(const IfcEntity* entity)
{
    QString numerator;
    QString denominator;
    int denominatorUnits = 0;
    int largestExponent = 0;
    for (const IfcEntity* element : entity->getEntities("Elements")) {
        const long long exponent = element->getInt("Exponent");
        const QString unit = namedUnitCode(element->getEntity("Unit"));
        const long long magnitude = std::llabs(exponent);
        // The exponent is read as a long long, so its size is capped at the int maximum before it
        // is narrowed.
        if (magnitude > largestExponent)
            largestExponent = static_cast<int>(
                std::min<long long>(magnitude, std::numeric_limits<int>::max()));
        if (exponent == 0)
            continue;
        QString& side = exponent > 0 ? numerator : denominator;
        if (!side.isEmpty())
            side += QLatin1Char('*');
        side += unit;
        if (magnitude > 1)
            side += QString::number(magnitude);
        if (exponent < 0)
            ++denominatorUnits;
    }
    const QString code = numerator + QLatin1Char('/')
        + (denominatorUnits >= 2 ? QLatin1Char('(') + denominator + QLatin1Char(')') : denominator);
    const QString userType
        = entity->isSet("UserDefinedType") ? labelText(entity, "UserDefinedType") : QString();
    const QString name = userType.isEmpty() ? enumText(entity, "UnitType") : userType;
    if (!listed(code).isEmpty())
        return code;
    return UnitCatalog::registerUnit(name, code, largestExponent, 2, code, 1.0);
}

// Gives the metres per unit as the file states them, or 0 if it states none that can be used. A
// foot stated as 304.8 over millimetres gives 304.8 * 0.001 = 0.3048.
double Factory::statedLengthFactor(const IfcEntity* unit)
{
    try {
        if (!unit->is(Type::IfcConversionBasedUnit) || !unit->isSet("ConversionFactor"))
            return 0.0;
        const IfcEntity* conversion = unit->getEntity("ConversionFactor");
        const double value = conversion->get("ValueComponent").untyped().toDouble();
        const double base = metresPer(convertIfcUnit(conversion->getEntity("UnitComponent")));
        const double factor = value * base;
        // Negative, NaN and infinite products become 0 too, so lengthUnitFactor can tell a usable
        // factor by testing for more than 0.
        return factor > 0.0 && std::isfinite(factor) ? factor : 0.0;
    } catch (const IfcParse::IfcException& e) {
        IfcParse::Logger::message(IfcParse::Logger::Warning, e.what(), unit);
        return 0.0;
    }
}

// A later unit of the same type replaces an earlier one. Null entries and unit types that are not
// compared here leave the fields as they are.
void Factory::setUnitAssignment(const QList<IfcEntity*>& units)
{
    for (const IfcEntity* unit : units) {
        if (!unit)
            continue;
        if (unit->is(Type::IfcNamedUnit)) {
            QString unitType;
            // This read happens outside guarded. Without its own try, one unreadable UnitType
            // would end the loop and lose the units after it.
            try {
                unitType = enumText(unit, "UnitType");
            } catch (const IfcParse::IfcException& e) {
                IfcParse::Logger::message(IfcParse::Logger::Warning, e.what(), unit);
                continue;
            }
            const QString code = convertIfcUnit(unit);
            if (unitType == QLatin1String("AREAUNIT")) {
                areaUnit = code;
            } else if (unitType == QLatin1String("LENGTHUNIT")) {
                lengthUnit = code;
                // Factor and code are stored as a pair, so that lengthUnitFactor uses the factor
                // just while lengthUnit is still the unit it was stated for.
                m_statedLengthFactor = statedLengthFactor(unit);
                m_statedLengthUnit = code;
            } else if (unitType == QLatin1String("MASSUNIT")) {
                massUnit = code;
            } else if (unitType == QLatin1String("PLANEANGLEUNIT")) {
                planeAngleUnit = code;
            } else if (unitType == QLatin1String("THERMODYNAMICTEMPERATUREUNIT")) {
                temperatureUnit = code;
            } else if (unitType == QLatin1String("TIMEUNIT")) {
                timeUnit = code;
            } else if (unitType == QLatin1String("VOLUMEUNIT")) {
                volumeUnit = code;
            }
        } else if (unit->is(Type::IfcMonetaryUnit)) {
            monetaryUnit = convertIfcUnit(unit);
        }
    }
}

// Tries the fixed codes, the factor from the file, the registry and a prefix in this order, and
// falls back to 1 with a warning. The file comes before the registry so that a foot counts as the
// file defines it, even where the catalogue has a factor of its own.
double Factory::lengthUnitFactor() const
{
    static const struct
    {
        const char* code;
        double factor;
    } fixed[] = {{"m", 1.0}, {"mm", 0.001}, {"cm", 0.01}, {"dm", 0.1}, {"km", 1000.0}};
    for (const auto& unit : fixed) {
        if (lengthUnit == QLatin1String(unit.code))
            return unit.factor;
    }
    if (m_statedLengthFactor > 0.0 && lengthUnit == m_statedLengthUnit)
        return m_statedLengthFactor;
    const double known = metresPer(lengthUnit);
    if (known > 0.0)
        return known;
    if (const Prefix* prefix = findPrefix(UnitCatalog::unitName(lengthUnit)))
        return prefix->factor;
    // Warns again when the unit changes, but not on repeated calls for the same one. The flag is
    // needed for the first call, when the length unit could equal the remembered text, for example
    // if both are empty.
    if (m_warnedLengthUnit != lengthUnit || !m_warnedOnce) {
        m_warnedLengthUnit = lengthUnit;
        m_warnedOnce = true;
        IfcParse::Logger::message(IfcParse::Logger::Warning,
            QCoreApplication::translate("DataIFC",
                "The length unit \"%1\" has no known factor to metres: lengths are taken as metres.")
                .arg(lengthUnit)
                .toStdString());
    }
    return 1.0;
}

} // namespace datamodelIFC
