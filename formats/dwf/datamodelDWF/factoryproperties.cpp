/*
 * Turns DWF property records, whose values arrive as text, into typed model properties with a
 * unit. createProperties handles the records of one object: it first notes which categories use
 * each name, then converts a copy of each record, settles the final name and hands the result to
 * createProperty. convertPropertyData tries its rules from top to bottom and the first one that
 * returns wins, so their order is part of the behaviour. A number that cannot be read usually lets
 * the record fall through to the later rules, the last of which keeps the text as a string.
 */
#include "dwfpropertydata.h"
#include "factory.h"

#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QHash>
#include <QSet>

#include <cmath>

namespace datamodelDWF {

namespace {

// The euro sign of the display values; the unit catalogue keys the euro by its code-page
// character.
const QChar euro(0x20AC);
const QString degree = QString(QChar(0x00B0));

// Empty pieces are skipped, so several spaces in a row separate like one and the piece counts
// tested by the callers stay reliable.
QStringList parts(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The SI unit of a unit name of the customized attributes; the name itself when it is none
// of them. Lengths are mapped only where the caller asks.
QString mappedUnit(const QString& unit, bool withLengths)
{
    // The flag also decides about case: with it "Square_Meter" becomes "m2", without it only the
    // exact "square_meter" does. An empty unit comes back empty.
    const QString lower = unit.toLower();
    if (withLengths && lower == QLatin1String("meter"))
        return QStringLiteral("m");
    if (withLengths ? lower == QLatin1String("square_meter")
                    : unit == QLatin1String("square_meter"))
        return QStringLiteral("m2");
    if (withLengths ? lower == QLatin1String("cubic_meter") : unit == QLatin1String("cubic_meter"))
        return QStringLiteral("m3");
    if (unit == QLatin1String("megapascal"))
        return QStringLiteral("MPa");
    if (unit == QLatin1String("kilopascal"))
        return QStringLiteral("kPa");
    if (unit == QLatin1String("pascal"))
        return QStringLiteral("Pa");
    if (unit == QLatin1String("watt"))
        return QStringLiteral("W");
    if (lower == QLatin1String("liter_per_second"))
        return QStringLiteral("l/s");
    return unit;
}

} // namespace

// Reads two texts of the record: value, whose ending or wording often decides the case, and
// value2, from which most numbers are parsed.
model::zriPropertyData Factory::convertPropertyData(const DwfPropertyData& p) const
{
    model::zriPropertyData result;
    result.objectId = p.id;
    result.name = p.name;
    // Fills in the result begun above, which already has its ID and name. An empty unit skips the
    // catalogue and stays empty.
    const auto finish = [&result](const QVariant& value, int dataType, const QString& unit) {
        result.value = value;
        result.dataType = dataType;
        result.unit = unit.isEmpty() ? unit : basic::UnitCatalog::ensureUnit(unit);
        return result;
    };
    const QString lowerName = p.name.toLower();
    // Identifiers return before the grouping below, so their name never gets a category prefix and
    // their value stays text even if it looks like a number.
    if (lowerName == QLatin1String("guid") || lowerName == QLatin1String("id"))
        return finish(p.value, model::DataTypeID, QString());
    if (options.groupProperties && !p.category.isEmpty())
        result.name = p.category + QLatin1Char(':') + p.name;
    if (p.name == QLatin1String("Kostenkennwert"))
        qDebug("<%s> KOSTEN", Q_FUNC_INFO);
    bool ok = false;
    // The amount is read from the display text: "12,50 €" loses its sign, the comma becomes a
    // point, the blank is trimmed and 12.5 remains.
    if (p.value.endsWith(euro)) {
        QString number = p.value.left(p.value.size() - 1);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        const double amount = basic::plainNumber(number.trimmed(), &ok);
        if (ok)
            return finish(amount, model::DataTypeDouble,
                basic::UnitCatalog::findUnit(QString(QChar(0x0080))));
        return finish(p.value, model::DataTypeDouble, QString());
    }
    // Here "meter" stays "meter", since lengths are mapped only for the measure types further
    // down.
    if (p.dataType == QLatin1String("double")) {
        const double number = basic::plainNumber(p.value2, &ok);
        if (ok)
            return finish(number, model::DataTypeDouble,
                p.unit2.isEmpty() ? QString() : mappedUnit(p.unit2, false));
    }
    if (p.dataType == QLatin1String("int")) {
        const qlonglong number = basic::plainLong(p.value2, &ok, 10);
        if (ok)
            return finish(number, model::DataTypeLong, p.unit2);
    }
    static const QStringList measures
        = {QStringLiteral("Length"), QStringLiteral("Pressure"), QStringLiteral("Angle"),
            QStringLiteral("Area"), QStringLiteral("Volume"), QStringLiteral("Flow")};
    if (measures.contains(p.dataType)) {
        const double number = basic::plainNumber(p.value2, &ok);
        if (ok) {
            QString unit = mappedUnit(p.unit2, true);
            // An angle without a unit is judged by its size: below a full turn in radians it is
            // taken as radians, otherwise as degrees. So 1.57 becomes rad and 90 becomes degrees.
            if (unit.isEmpty() && p.dataType == QLatin1String("Angle"))
                unit = number < 6.283185307179586 ? QStringLiteral("rad") : degree;
            return finish(number, model::DataTypeDouble, unit);
        }
    }
    // Equal texts mean that the display adds nothing, such as a unit, to the raw value: "12" and
    // "12" give the integer 12. A text like "1.5" is no integer and goes on to the rules below.
    if (!p.value.isEmpty() && p.value == p.value2) {
        const qlonglong number = basic::plainLong(p.value, &ok, 10);
        if (ok)
            return finish(number, model::DataTypeLong, QString());
    }
    // For these types the number comes from value2 and is scaled, while the ending of value only
    // selects the unit. A linear 10 becomes 3.048, in m/s if the text ends so and in m otherwise.
    // This block always returns, so such a type never reaches the rules after it.
    if (p.dataType.startsWith(QLatin1String("_Unit"))) {
        const double x = basic::plainNumber(p.value2, &ok);
        if (ok && p.dataType == QLatin1String("_UnitLinear"))
            return finish(x * 0.3048, model::DataTypeDouble,
                p.value.endsWith(QLatin1String("m/s")) ? QStringLiteral("m/s")
                                                       : QStringLiteral("m"));
        if (ok && p.dataType == QLatin1String("_UnitArea")) {
            if (p.value.endsWith(QLatin1String("kJ/K")))
                return finish(
                    x * 0.09290304 / 1000.0, model::DataTypeDouble, QStringLiteral("kJ/K"));
            return finish(x * 0.09290304, model::DataTypeDouble, QStringLiteral("m2"));
        }
        if (ok && p.dataType == QLatin1String("_UnitVolume")) {
            if (p.value.endsWith(QLatin1String("L/s")))
                return finish(
                    x * 0.028316846592 * 1000.0, model::DataTypeDouble, QStringLiteral("l/s"));
            return finish(x * 0.028316846592, model::DataTypeDouble, QStringLiteral("m3"));
        }
        // Converts radians to degrees: 1.5708 gives about 90.
        if (ok && p.dataType == QLatin1String("_UnitAngular"))
            return finish(x * 180.0 / M_PI, model::DataTypeDouble, degree);
        // Reached by the other "_Unit" types and by numbers that could not be read. A text of two
        // pieces, such as "0.25 W/K", is split into the string "0.25" and its unit.
        const QStringList pieces = parts(p.value);
        if (pieces.size() == 2)
            return finish(pieces.at(0), model::DataTypeString, pieces.at(1));
        return finish(p.value, model::DataTypeString, QString());
    }
    if (p.category == QLatin1String("Analytische Eigenschaften")
        || p.category == QLatin1String("Analytical Properties")) {
        const QStringList pieces = parts(p.value);
        // For an empty text ok is still false, because each successful parse above has already
        // returned; the record then ends as a string.
        const double x = pieces.isEmpty() ? 0.0 : basic::plainNumber(pieces.at(0), &ok);
        static const QStringList plain
            = {QStringLiteral("Absorptionsgrad"), QStringLiteral("Absorptance"),
                QStringLiteral("Rauigkeit"), QStringLiteral("Roughness")};
        if (ok && plain.contains(p.name))
            return finish(x, model::DataTypeDouble, QString());
        // Exactly two pieces are needed, a number and a unit. If the unit itself contains a space
        // there are three, and the whole text is kept as a string.
        if (ok && pieces.size() == 2
            && (p.name.endsWith(QLatin1String("(R)")) || p.name.endsWith(QLatin1String("(U)"))))
            return finish(x, model::DataTypeDouble, pieces.at(1));
        return finish(p.value, model::DataTypeString, QString());
    }
    // Both texts have to agree, "Yes" with "1" or "No" with "0"; any other pairing stays a string.
    if (((p.value == QLatin1String("Ja") || p.value == QLatin1String("Yes"))
            && p.value2 == QLatin1String("1"))
        || ((p.value == QLatin1String("Nein") || p.value == QLatin1String("No"))
            && p.value2 == QLatin1String("0")))
        return finish(basic::toBool(p.value2), model::DataTypeBoolean, QString());
    return finish(p.value, model::DataTypeString, QString());
}

void Factory::createProperties(const QString& objectId, const QList<DwfPropertyData*>& records)
{
    // A name that the records give in more than one category is told apart by the category
    // (as the grouped names are): one value per category, not one replacing the other. A
    // value without a category keeps the plain name.
    QHash<QString, QSet<QString>> categories;
    // All records are gathered before the first is converted, as a later record can show that an
    // earlier name needs its category. An empty category counts as one too.
    for (const DwfPropertyData* record : records)
        categories[record->name].insert(record->category);
    for (const DwfPropertyData* record : records) {
        // The object's ID is set on a copy, so the caller's records stay unchanged.
        DwfPropertyData copy = *record;
        copy.id = objectId;
        model::zriPropertyData data = convertPropertyData(copy);
        // Grouped names carry their category already; identifiers keep theirs plain.
        const bool plain = !options.groupProperties && data.dataType != model::DataTypeID;
        // With "Width" under "Dimensions" and "Other", this gives "Dimensions:Width" and
        // "Other:Width". Under a single category the name stays "Width".
        if (plain && !record->category.isEmpty() && categories.value(record->name).size() > 1)
            data.name = record->category + QLatin1Char(':') + record->name;
        createProperty(data);
    }
}

} // namespace datamodelDWF
