/*
 * Compares the properties of several nodes and reports, per property type, either a common value
 * or a short text for the range found. The project's entry points wrap the project in a
 * CommonProperties object; its collect method looks up each type on each node and feeds the values
 * into one accumulator per type. When the last node is done, each accumulator is turned into an
 * entry of the equal or the differing hash. The hashes are added to and not cleared, and a type
 * that no node has appears in neither.
 */
#include "commonproperties.h"

#include "project.h"
#include "property.h"

#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QDate>

#include <cmath>
#include <limits>

namespace model {

namespace {

enum class Representation { Number, Date, Text };

// Chooses the pair of bounds an accumulator uses. Dates with a time are compared by day alone, and
// a type that is neither numeric nor a date is compared as text.
Representation representationOf(int dataType)
{
    if (isNumericDataType(dataType))
        return Representation::Number;
    if (dataType == DataTypeDate || dataType == DataTypeDateTime)
        return Representation::Date;
    return Representation::Text;
}

// What the nodes compared so far have of one property type. Values are ordered by value, then
// by unit, so that values in different units never count as one.
struct Accumulator
{
    // The state moves from Equal to Differing or Missing, and nothing leads out of Missing, so one
    // node without the property decides the outcome whatever the others hold.
    enum State {
        // Every node so far has the property with one value.
        Equal = 0,
        // Every node has it, with different values.
        Differing = 1,
        // At least one node lacks it.
        Missing = 2
    };

    Accumulator() = default;
    // The first value is both ends of the range, and its unit belongs to both. Only the bounds
    // that fit the data type are set; the others keep their defaults.
    Accumulator(int dataType, const QVariant& value, const QString& unit, State state)
        : dataType(dataType)
        , minUnit(unit)
        , maxUnit(unit)
        , unit(unit)
        , first(value)
        , state(state)
    {
        switch (representationOf(dataType)) {
        case Representation::Number:
            minNumber = maxNumber = basic::plainNumber(value);
            break;
        case Representation::Date:
            minDate = maxDate = value.toDate();
            break;
        case Representation::Text:
            minText = maxText = value.toString();
            break;
        }
    }

    // Expects a value of the accumulator's own data type. The range goes on widening after the
    // state is Missing, because the report still shows the largest value.
    void merge(const QVariant& value, const QString& valueUnit)
    {
        bool widened = false;
        switch (representationOf(dataType)) {
        case Representation::Number:
            widened = widen(minNumber, maxNumber, basic::plainNumber(value), valueUnit);
            break;
        case Representation::Date:
            widened = widen(minDate, maxDate, value.toDate(), valueUnit);
            break;
        case Representation::Text:
            widened = widen(minText, maxText, value.toString(), valueUnit);
            break;
        }
        // Set even when the range stays as it is: after 1 m and 5 m, a value of 3 kg lies inside
        // the bounds, yet the ends must now be shown with their units.
        if (valueUnit != unit)
            mixedUnits = true;
        if ((widened || mixedUnits) && state == Equal)
            state = Differing;
    }

    // With 5 m as both ends, 5 cm has the same value but the smaller unit text, so it becomes the
    // lower end and 5 m stays the upper. No conversion takes place; units are compared as plain
    // text.
    template <typename T> bool widen(T& min, T& max, const T& value, const QString& valueUnit)
    {
        bool widened = false;
        if (value < min || (value == min && valueUnit < minUnit)) {
            min = value;
            minUnit = valueUnit;
            widened = true;
        }
        if (max < value || (value == max && maxUnit < valueUnit)) {
            max = value;
            maxUnit = valueUnit;
            widened = true;
        }
        return widened;
    }

    // The text of one end of the range, with its unit where the values differ in unit.
    QString withUnit(const QString& text, const QString& endUnit) const
    {
        return mixedUnits && !endUnit.isEmpty() ? text + QLatin1Char(' ') + endUnit : text;
    }

    int dataType = DataTypeUndefined;
    double minNumber = 0.0;
    double maxNumber = 0.0;
    QDate minDate;
    QDate maxDate;
    QString minText;
    QString maxText;
    QString minUnit;
    QString maxUnit;
    // The unit of the first value, shared by all when mixedUnits is false.
    QString unit;
    bool mixedUnits = false;
    QVariant first;
    State state = Equal;
};

// Toward zero, kept inside the range of 64-bit integers.
qint64 truncated(double value)
{
    // NaN passes neither range test below, and converting it to an integer is undefined, so it is
    // answered first.
    if (std::isnan(value))
        return 0;
    // As a double this constant rounds up to 2^63, one more than a qint64 can hold. The test must
    // therefore be >= and not >, or the cast below would get a value out of range. Inside the
    // range, -2.7 becomes -2.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString fixedText(double value)
{
    // The L in the place marker formats by the default locale, with its decimal and group
    // separators, so the text is for display and not for reading back.
    return QStringLiteral("%L1").arg(value, 0, 'f', 3);
}

QString integerText(double value)
{
    return QStringLiteral("%L1").arg(truncated(value));
}

// Fills equal or differing with the result of one accumulator.
void report(const QString& keyText, const Accumulator& accumulator,
    const CommonPropertiesOptions& options, QHash<QString, QVariant>& equal,
    QHash<QString, QString>& differing, QHash<QString, QString>* units)
{
    // With mixed units no single unit is true for the type, so it gets no entry here; the range
    // text carries the units instead.
    if (units && !accumulator.mixedUnits)
        units->insert(keyText, accumulator.unit);
    const int dataType = accumulator.dataType;
    const auto shortened = [&options](const QString& text) {
        return options.maxTextLength > 0 ? basic::elideMiddle(text, options.maxTextLength) : text;
    };
    const bool integer = dataType == DataTypeLong || dataType == DataTypeInt;
    const bool floating = dataType == DataTypeDouble || dataType == DataTypeFloat;
    const double min = accumulator.minNumber;
    const double max = accumulator.maxNumber;

    switch (accumulator.state) {
    case Accumulator::Equal:
        // Just strings under a length limit are turned into shortened text. Other values go out as
        // the original variant, keeping their type for the caller.
        if (dataType == DataTypeString && options.maxTextLength > 0)
            equal.insert(keyText, shortened(accumulator.first.toString()));
        else
            equal.insert(keyText, accumulator.first);
        return;
    case Accumulator::Differing: {
        // The test is strict, so a tolerance of 0 never makes a range narrow. A difference across
        // mixed units has no meaning and is left out. For dates and texts the numeric bounds are
        // both 0, but narrow is consulted for integer and floating types alone.
        const bool narrow = !accumulator.mixedUnits && options.tolerance > max - min;
        QString low;
        QString high;
        if (dataType == DataTypeString) {
            low = shortened(accumulator.minText);
            high = shortened(accumulator.maxText);
        } else if (integer) {
            low = integerText(min);
            high = integerText(max);
        } else if (floating) {
            low = fixedText(min);
            high = fixedText(max);
        } else if (dataType == DataTypeDate || dataType == DataTypeDateTime) {
            low = dateText(accumulator.minDate);
            high = dateText(accumulator.maxDate);
        } else {
            low = accumulator.minText;
            high = accumulator.maxText;
        }
        // The two-argument arg() replaces both markers in one pass, so a property text that itself
        // contains "%2" is left as it is.
        const QString text
            = QStringLiteral("[%1/%2]").arg(accumulator.withUnit(low, accumulator.minUnit),
                accumulator.withUnit(high, accumulator.maxUnit));

        // A narrow range counts as common. The integers 10 and 12 with tolerance 5 give 5 > 2, so
        // "[10/12]" goes into equal; with tolerance 2 it goes into differing.
        if (integer && narrow)
            equal.insert(keyText, text);
        else if (floating && narrow)
            equal.insert(keyText, options.tolerance < 0.01 ? accumulator.first : QVariant(text));
        else
            differing.insert(keyText, text);
        return;
    }
    case Accumulator::Missing: {
        // The dot stands for the nodes without the property and just the upper end is shown: the
        // integers 3 and 12 beside a node without one give "[ . /12]". This form is used even when
        // the nodes that have it agree.
        QString largest;
        if (dataType == DataTypeString)
            largest = shortened(accumulator.maxText);
        else if (integer)
            largest = integerText(max);
        else if (floating)
            largest = fixedText(max);
        else if (dataType == DataTypeDate || dataType == DataTypeDateTime)
            largest = dateText(accumulator.maxDate);
        else
            largest = accumulator.maxText;
        differing.insert(keyText,
            QStringLiteral("[ . /%1]").arg(accumulator.withUnit(largest, accumulator.maxUnit)));
        return;
    }
    }
}

} // namespace

CommonPropertiesOptions::~CommonPropertiesOptions() = default;

CommonProperties::CommonProperties(IProject* project)
    : m_project(project)
{
}

// Compares the types the project reports for its own domain mask. Without a project the hashes
// stay untouched.
void CommonProperties::collect(const QList<IContainerObject*>& nodes,
    QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
    const CommonPropertiesOptions& options, QHash<QString, QString>* units)
{
    if (!m_project)
        return;
    QHash<QString, PropertyTypeKey> types;
    m_project->getPropertyTypes(m_project->getDomainMask(), types);
    QStringList keyTexts = types.keys();
    // The keys of a QHash come in no fixed order; sorting makes the types run through the
    // comparison in the same order each time.
    keyTexts.sort();
    QList<PropertyTypeKey> keys;
    keys.reserve(keyTexts.size());
    for (const QString& keyText : qAsConst(keyTexts))
        keys.append(types.value(keyText));
    collect(nodes, keys, equal, differing, options, units);
}

void CommonProperties::collect(const QList<IContainerObject*>& nodes,
    const QList<PropertyTypeKey>& keys, QHash<QString, QVariant>& equal,
    QHash<QString, QString>& differing, const CommonPropertiesOptions& options,
    QHash<QString, QString>* units)
{
    if (!m_project || nodes.isEmpty() || keys.isEmpty())
        return;
    // The tolerance has a second effect: a value other than 0 also passes true for this argument
    // of the property lookup, so it steers which lookup is made as well as how ranges are judged.
    const bool inherited = options.tolerance != 0.0;
    const PropertyTypeModel* marks = m_project->getPropertyTypeModel();

    // The key texts of the compared types, in the order of the keys.
    QStringList keyTexts;
    QList<PropertyTypeKey> compared;
    // Filters the types once and builds two parallel lists, so index k means the same type in both
    // and no key text is built again for each node.
    for (const PropertyTypeKey& key : keys) {
        const QString keyText = key.toString();
        if (options.onlyActiveTypes && !marks->isActive(keyText))
            continue;
        keyTexts.append(keyText);
        compared.append(key);
    }

    QHash<QString, Accumulator> accumulators;
    for (int n = 0; n < nodes.size(); ++n) {
        for (int k = 0; k < compared.size(); ++k) {
            const PropertyTypeKey& key = compared.at(k);
            const QString& keyText = keyTexts.at(k);
            const IProperty* property = m_project->getProperty(
                nodes.at(n), key.getName(), key.getDataType(), inherited, nullptr);
            const auto found = accumulators.find(keyText);
            if (!property) {
                // If no accumulator exists yet, nothing is noted here; the first node that has the
                // property sees from its index that earlier ones lacked it.
                if (found != accumulators.end())
                    found->state = Accumulator::Missing;
                continue;
            }
            const QVariant value = property->getValue();
            if (found == accumulators.end())
                accumulators.insert(keyText,
                    Accumulator(key.getDataType(), value, property->getUnit(),
                        n == 0 ? Accumulator::Equal : Accumulator::Missing));
            else
                found->merge(value, property->getUnit());
        }
    }

    for (auto it = accumulators.cbegin(); it != accumulators.cend(); ++it)
        report(it.key(), it.value(), options, equal, differing, units);
}

QString CommonProperties::getCommonValue(
    const QList<IContainerObject*>& nodes, const QString& name, int dataType, int maxTextLength)
{
    const PropertyTypeKey key(name, dataType);
    CommonPropertiesOptions options;
    // The caller names the type, so it is compared even when it is not active.
    options.onlyActiveTypes = false;
    options.maxTextLength = maxTextLength;
    QHash<QString, QVariant> equal;
    QHash<QString, QString> differing;
    collect(nodes, {key}, equal, differing, options);

    const QString keyText = key.toString();
    // A common integer is written without group separators and a floating value with three
    // significant digits, so 1234.5 gives "1.23e+03".
    if (equal.contains(keyText)) {
        const QVariant value = equal.value(keyText);
        if (dataType == DataTypeLong || dataType == DataTypeInt)
            return QString::number(basic::plainLong(value));
        if (dataType == DataTypeDouble || dataType == DataTypeFloat)
            return QString::number(basic::plainNumber(value), 'g', 3);
        return value.toString();
    }
    // Gives the range text, or an empty string when no node has the property or nothing was
    // compared.
    return differing.value(keyText);
}

// --- The project's entry points --------------------------------------------------------------

void IProject::collectCommonProperties(const QList<IContainerObject*>& nodes,
    QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
    const QList<PropertyTypeKey>& keys, const CommonPropertiesOptions& options)
{
    CommonProperties(this).collect(nodes, keys, equal, differing, options);
}

void IProject::collectAllCommonProperties(const QList<IContainerObject*>& nodes,
    QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
    const CommonPropertiesOptions& options, QHash<QString, QString>* units)
{
    CommonProperties(this).collect(nodes, equal, differing, options, units);
}

QString IProject::getCommonPropertyValue(
    const QList<IContainerObject*>& nodes, const QString& name, int dataType, int maxTextLength)
{
    return CommonProperties(this).getCommonValue(nodes, name, dataType, maxTextLength);
}

} // namespace model
