/*
 * Keeps one process-wide hash of unit records, keyed by code, and lists selections of those codes
 * as table models. A catalogue stores codes only and asks the registry for a cell when a view
 * reads it, so registering a code again changes what each catalogue shows for it. The built-in
 * units enter the registry when instance() first runs; until then the static lookups find only
 * what registerUnit and ensureUnit put in. A reset drops the default catalogue and all records,
 * and the next instance() call builds the built-in ones again.
 */
#include "unitcatalog.h"

#include <basic/singletons.h>

#include <QCoreApplication>
#include <QHash>

#include <iterator>
#include <memory>

namespace basic {
namespace {

// Must equal the context literal in the QT_TRANSLATE_NOOP entries below: translate() finds a text
// by context and source together, and gives the English source back when the pair is unknown.
const char* const translationContext = "basic::UnitCatalog";

struct BuiltInUnit
{
    const char* name;
    bool translated;
    const char* code;
    int dimension;
    int roundingDigits;
    const char* baseUnit;
    double scaleFactor;
};

// The built-in units in catalogue order. Stored files carry these codes, including the
// degree sign, the ohm sign U+2126 and the currency code U+0080.
const BuiltInUnit builtInUnits[] = {
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Meter"), true, "m", 1, 6, "m", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Decimeter"), true, "dm", 1, 4, "m", 0.1},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Centimeter"), true, "cm", 1, 3, "m", 0.01},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Millimeter"), true, "mm", 1, 2, "m", 0.001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Kilometer"), true, "km", 1, 2, "m", 1000.0},
    {"Inch", false, "in", 1, 3, "m", 0.0254},
    {"Foot", false, "ft", 1, 5, "m", 0.3048},
    {"Mile", false, "mi", 1, 2, "m", 1609.344},
    {"Yard", false, "yd", 1, 6, "m", 0.9144},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Square meter"), true, "m2", 2, 6, "m2", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Square millimeter"), true, "mm2", 2, 3, "m2",
        0.000001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Square centimeter"), true, "cm2", 2, 2, "m2", 0.0001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Square kilometer"), true, "km2", 2, 2, "m2",
        1000000.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Cubic meter"), true, "m3", 3, 3, "m3", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Cubic millimeter"), true, "mm3", 3, 3, "m3",
        0.000000001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Cubic centimeter"), true, "cm3", 3, 2, "m3",
        0.000001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Liter"), true, "l", 3, 2, "m3", 0.001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Cubic kilometer"), true, "km3", 3, 2, "m3",
        1000000000.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Kilogram"), true, "kg", 0, 2, "kg", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Gram"), true, "g", 0, 2, "kg", 0.001},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Ton"), true, "t", 0, 2, "kg", 1000.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Radian"), true, "rad", 0, 4, "rad", 1.0},
    // pi/180 and pi/200 in double precision.
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Grad"), true, "\u00B0", 0, 2, "rad",
        0.017453292519943295},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Gon"), true, "gon", 0, 2, "rad",
        0.015707963267948967},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Steradian"), true, "sr", 0, 2, "sr", 1.0},
    {"St\u00FCck", false, "Stk", 0, 1, "Stk", 1.0},
    {"Pieces", false, "psc", 0, 1, "Stk", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Second"), true, "s", 0, 2, "s", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Minute"), true, "min", 0, 2, "s", 60.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Hour"), true, "h", 0, 3, "s", 3600.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Day"), true, "d", 0, 3, "s", 86400.0},
    {"Euro", false, "\u0080", 0, 2, "\u0080", 1.0},
    {"Cent", false, "ct", 0, 1, "\u0080", 0.01},
    {"Newton", false, "N", 0, 2, "N", 1.0},
    {"Kilonewton", false, "kN", 0, 2, "N", 1000.0},
    {"Pascal", false, "Pa", 0, 2, "Pa", 1.0},
    {"Kilopascal", false, "kPa", 0, 2, "Pa", 1000.0},
    {"Megapascal", false, "MPa", 0, 2, "Pa", 1000000.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Kelvin"), true, "K", 0, 2, "K", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Degree Celsius"), true, "\u00B0C", 0, 2, "\u00B0C",
        1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Meter per Second"), true, "m/s", 0, 2, "m/s", 1.0},
    // One kilometre per hour is 1/3.6 metre per second.
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Kilometer per hour"), true, "km/h", 0, 2, "m/s",
        1.0 / 3.6},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Cubic meter per second"), true, "m3/s", 0, 2, "m3/s",
        1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Liter per second"), true, "l/s", 0, 2, "m3/s", 0.001},
    {"Ampere", false, "A", 0, 2, "A", 1.0},
    {QT_TRANSLATE_NOOP("basic::UnitCatalog", "Mole"), true, "mol", 0, 2, "mol", 1.0},
    {"Candela", false, "cd", 0, 2, "cd", 1.0},
    {"Lumen", false, "lm", 0, 2, "lm", 1.0},
    {"Lux", false, "lx", 0, 2, "lx", 1.0},
    {"Joule", false, "J", 0, 2, "J", 1.0},
    {"Volt", false, "V", 0, 2, "V", 1.0},
    {"Watt", false, "W", 0, 2, "W", 1.0},
    {"Hertz", false, "Hz", 0, 2, "Hz", 1.0},
    {"Coulomb", false, "C", 0, 2, "C", 1.0},
    {"Farad", false, "F", 0, 2, "F", 1.0},
    {"Ohm", false, "\u2126", 0, 2, "\u2126", 1.0},
    {"Siemens", false, "S", 0, 2, "S", 1.0},
    {"Weber", false, "Wb", 0, 2, "Wb", 1.0},
    {"Tesla", false, "T", 0, 2, "T", 1.0},
    {"Henry", false, "H", 0, 2, "H", 1.0},
    {"Bequerel", false, "Bq", 0, 2, "Bq", 1.0},
    {"Gray", false, "Gy", 0, 2, "Gy", 1.0},
    {"Sievert", false, "Sv", 0, 2, "Sv", 1.0},
};

// The column order that data() answers in; headerLabels() lists its texts in the same order, so a
// new column needs a change in both.
enum Column { NameColumn, CodeColumn, DimensionColumn, ScaleColumn, BaseColumn, RoundingColumn };

QHash<QString, UnitRecord>& registry()
{
    static QHash<QString, UnitRecord> records;
    return records;
}

std::unique_ptr<UnitCatalog>& defaultCatalog()
{
    static std::unique_ptr<UnitCatalog> catalog;
    return catalog;
}

// The pointer goes stale when the registry gains a code or is cleared, so the callers read one
// field and let go of it. constFind keeps a lookup from adding the code it asks for.
const UnitRecord* findRecord(const QString& code)
{
    const auto it = registry().constFind(code);
    return it == registry().constEnd() ? nullptr : &it.value();
}

// Units registered by other code go as well, and a pointer got from instance() earlier is dangling
// afterwards. Other catalogues keep their codes, but look up empty names and zeros until the codes
// are registered again.
void resetUnits()
{
    defaultCatalog().reset();
    registry().clear();
}

const SingletonResetRegistrar resetRegistrar(&resetUnits);

} // namespace

UnitCatalog::UnitCatalog(QObject* parent)
    : TableModel(parent)
{
}

QString UnitCatalog::registerUnit(const QString& name, const QString& code, int dimension,
    int roundingDigits, const QString& baseUnit, double scaleFactor, void* userData)
{
    if (code.isEmpty())
        return QString();
    // operator[] makes the entry or finds the old one. Every field is then set, so nothing of an
    // earlier registration survives: leaving out userData on a second call clears the pointer. No
    // catalogue lists the code until addUnit does.
    UnitRecord& record = registry()[code];
    record.name = name;
    record.code = code;
    record.dimension = dimension;
    record.baseUnit = baseUnit;
    record.scaleFactor = scaleFactor;
    record.userData = userData;
    record.roundingDigits = roundingDigits;
    return code;
}

QString UnitCatalog::ensureUnit(const QString& code)
{
    // Only the code is filled in: the name stays empty and the factor 0.0, which conversionFactor
    // takes as no conversion. A built-in code entered this way before the first instance() call
    // gets its full record there.
    if (!code.isEmpty() && !registry().contains(code))
        registry()[code].code = code;
    return code;
}

QString UnitCatalog::unitName(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    return record ? record->name : QString();
}

int UnitCatalog::unitDimension(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    // 0 is also the dimension of registered units such as kg, so it does not tell an unknown code.
    return record ? record->dimension : 0;
}

int UnitCatalog::roundingDigits(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    return record ? record->roundingDigits : 0;
}

QString UnitCatalog::baseUnit(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    return record ? record->baseUnit : QString();
}

double UnitCatalog::scaleFactor(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    return record ? record->scaleFactor : 0.0;
}

void* UnitCatalog::userData(const QString& code)
{
    const UnitRecord* record = findRecord(code);
    return record ? record->userData : nullptr;
}

// Looks one step along the base units, never through a shared one: km to m gives 1000.0, m to km
// gives 1 / 1000.0 = 0.001, km to cm gives 0.0. Kelvin and degree Celsius are each their own base,
// so they give 0.0 too.
double UnitCatalog::conversionFactor(const QString& from, const QString& to)
{
    // Equal codes need no record, so two unregistered or two empty codes give 1.0 as well.
    if (from == to)
        return 1.0;
    // An unregistered code has an empty base, which matches an empty `to`; its factor is 0.0, so
    // the answer is still no conversion.
    if (baseUnit(from) == to)
        return scaleFactor(from);
    if (baseUnit(to) == from) {
        // A unit registered without a factor gives no conversion rather than infinity.
        const double factor = scaleFactor(to);
        return factor == 0.0 ? 0.0 : 1.0 / factor;
    }
    return 0.0;
}

// The catalogue has no parent and belongs to defaultCatalog(), so callers must not delete it.
// Built-in names are translated during this one build; a language installed later shows in them
// only after a reset.
UnitCatalog* UnitCatalog::instance()
{
    std::unique_ptr<UnitCatalog>& catalog = defaultCatalog();
    if (!catalog) {
        catalog = std::make_unique<UnitCatalog>();
        catalog->setName(QStringLiteral("DefaultUnitCatalog"));
        for (const BuiltInUnit& unit : builtInUnits) {
            const QString name = unit.translated
                ? QCoreApplication::translate(translationContext, unit.name)
                : QString::fromUtf8(unit.name);
            catalog->addUnit(registerUnit(name, QString::fromUtf8(unit.code), unit.dimension,
                unit.roundingDigits, QString::fromUtf8(unit.baseUnit), unit.scaleFactor));
        }
    }
    return catalog.get();
}

QString UnitCatalog::findUnit(const QString& code)
{
    return instance()->m_codeMap.value(code);
}

bool UnitCatalog::addUnit(const QString& code)
{
    if (code.isEmpty() || m_codeMap.contains(code))
        return false;
    // The map answers whether a code is listed and the list holds the row order, so both change
    // together. The registry is not asked: an unregistered code gets a row with an empty name.
    m_codeMap.insert(code, code);
    m_codes.append(code);
    setCachedRowCount(m_codes.size());
    return true;
}

QString UnitCatalog::codeOfName(const QString& name) const
{
    // Compares exactly, in row order. Translated names make the answer depend on the language, and
    // an empty name finds the first code without one, such as a bare record of ensureUnit.
    for (const QString& code : m_codes) {
        if (unitName(code) == name)
            return code;
    }
    return QString();
}

QVariant UnitCatalog::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_codes.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QString& code = m_codes.at(index.row());
    switch (index.column()) {
    case NameColumn:
        return unitName(code);
    case CodeColumn:
        return code;
    case DimensionColumn:
        return unitDimension(code);
    case ScaleColumn:
        return scaleFactor(code);
    case BaseColumn:
        return baseUnit(code);
    case RoundingColumn:
        return roundingDigits(code);
    default:
        return QVariant();
    }
}

bool UnitCatalog::setData(const QModelIndex&, const QVariant&, int)
{
    return true;
}

Qt::ItemFlags UnitCatalog::flags(const QModelIndex& index) const
{
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

const QStringList& UnitCatalog::headerLabels() const
{
    // Translated once, for all catalogues, when first asked for.
    static const QStringList labels {
        tr("Name"),
        tr("Code"),
        tr("Dimension"),
        tr("Scale factor"),
        tr("Scales to unit"),
        tr("Rounding digits"),
    };
    return labels;
}

// Only the row order changes; m_codeMap has no order to keep in step. Both indices must be valid
// rows.
void UnitCatalog::swapItems(int i, int j)
{
    m_codes.swapItemsAt(i, j);
}

int UnitCatalog::itemCount() const
{
    return m_codes.size();
}

QString UnitCatalog::itemText(int) const
{
    return QString();
}

} // namespace basic
