/*
 * Reads steel-parts projects from JSON into plain structs and lists a part's properties again with
 * key and datatype. SteelPartsProject::fromJson reads the project's own values and then has
 * SteelPart::fromJson read each array entry, filing the parts by main_part and bar code. Reading
 * does not fail: a value that is missing, of another type or in another format becomes an empty
 * string, 0 or an invalid date.
 */
#include "steelcomponents.h"

#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QJsonArray>

#include <cmath>
#include <limits>

namespace velmarCore {

namespace {

QString text(const QJsonObject& object, const char* key)
{
    // Only JSON strings count. A number is not converted, so a weight written as 12.5 without
    // quotes gives an empty string.
    return object.value(QLatin1String(key)).toString();
}

// Accepts only JSON numbers that are whole and fit an int: 12 gives 12, while 12.5, 3000000000 and
// the string "12" give 0. Callers cannot tell such a 0 from a written one.
int integer(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = basic::plainNumber(value);
    // The range has to be checked before the cast, since converting a double outside the int range
    // is undefined behaviour. NaN is caught as well, because it is unequal to itself.
    if (std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

QDate date(const QJsonObject& object, const char* key)
{
    // The text must match this pattern completely; one with a time appended gives an invalid date.
    return QDate::fromString(text(object, key), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The JSON keys equal the member names. A new property needs the member, a line here and, if it is
// to be written, an entry in fields().
SteelPart SteelPart::fromJson(const QJsonObject& object)
{
    SteelPart part;
    part.main_part = text(object, "main_part");
    part.main_part_bar_code = integer(object, "main_part_bar_code");
    part.construction_type = text(object, "construction_type");
    part.phase = text(object, "phase");
    part.composite_assembly = text(object, "composite_assembly");
    part.component_description = text(object, "component_description");
    part.material = text(object, "material");
    part.erection_call = integer(object, "erection_call");
    part.main_part_number = integer(object, "main_part_number");
    part.erection_call_number = integer(object, "erection_call_number");
    part.shipping_dimensions = text(object, "shipping_dimensions");
    part.main_part_measure = text(object, "main_part_measure");
    part.main_part_part_weight = text(object, "main_part_part_weight");
    part.main_part_total_weight = text(object, "main_part_total_weight");
    part.erection_call_total_weight = text(object, "erection_call_total_weight");
    part.phase_created_name = text(object, "phase_created_name");
    part.production_planning_name = text(object, "production_planning_name");
    part.phase_created_date = date(object, "phase_created_date");
    part.phase_authorisation_date_in = date(object, "phase_authorisation_date_in");
    part.phase_authorisation_date_back = date(object, "phase_authorisation_date_back");
    part.release_to_workshop_date_set = date(object, "release_to_workshop_date_set");
    part.release_to_workshop_date_actual = date(object, "release_to_workshop_date_actual");
    part.production_planning_date = date(object, "production_planning_date");
    part.material_supply_phase_date = date(object, "material_supply_phase_date");
    part.erection_call_date = date(object, "erection_call_date");
    return part;
}

// Gives the same keys in the same order for every part, with empty values included: an unset date
// stands as an invalid QDate and an unset number as 0. main_part is not among them, so a caller
// that needs it must take it from the member.
QList<SteelPart::Field> SteelPart::fields() const
{
    const int s = model::DataTypeString;
    const int l = model::DataTypeLong;
    const int d = model::DataTypeDate;
    // The datatype is only a label next to the value: entries marked as long hold an int in their
    // QVariant, so the two have to be kept in step by hand.
    return {{QStringLiteral("main_part_bar_code"), l, main_part_bar_code},
        {QStringLiteral("construction_type"), s, construction_type},
        {QStringLiteral("phase"), s, phase},
        {QStringLiteral("composite_assembly"), s, composite_assembly},
        {QStringLiteral("component_description"), s, component_description},
        {QStringLiteral("material"), s, material},
        {QStringLiteral("erection_call"), l, erection_call},
        {QStringLiteral("main_part_number"), l, main_part_number},
        {QStringLiteral("erection_call_number"), l, erection_call_number},
        {QStringLiteral("shipping_dimensions"), s, shipping_dimensions},
        {QStringLiteral("main_part_measure"), s, main_part_measure},
        {QStringLiteral("main_part_part_weight"), s, main_part_part_weight},
        {QStringLiteral("main_part_total_weight"), s, main_part_total_weight},
        {QStringLiteral("erection_call_total_weight"), s, erection_call_total_weight},
        {QStringLiteral("phase_created_name"), s, phase_created_name},
        {QStringLiteral("production_planning_name"), s, production_planning_name},
        {QStringLiteral("phase_created_date"), d, phase_created_date},
        {QStringLiteral("phase_authorisation_date_in"), d, phase_authorisation_date_in},
        {QStringLiteral("phase_authorisation_date_back"), d, phase_authorisation_date_back},
        {QStringLiteral("release_to_workshop_date_set"), d, release_to_workshop_date_set},
        {QStringLiteral("release_to_workshop_date_actual"), d, release_to_workshop_date_actual},
        {QStringLiteral("production_planning_date"), d, production_planning_date},
        {QStringLiteral("material_supply_phase_date"), d, material_supply_phase_date},
        {QStringLiteral("erection_call_date"), d, erection_call_date}};
}

SteelPartsProject SteelPartsProject::fromJson(const QJsonObject& object)
{
    SteelPartsProject project;
    project.project_def = text(object, "project_def");
    project.project_name = text(object, "project_name");
    // Unlike the dates of the parts this needs hours and minutes. A text with seconds, or with the
    // date alone, leaves creation_date invalid.
    project.creation_date
        = QDateTime::fromString(text(object, "creation_date"), QStringLiteral("yyyy-MM-dd HH:mm"));
    project.steeloffice_contract_number = text(object, "steeloffice_contract_number");
    project.customer_name = text(object, "customer_name");
    // A missing "steel_parts", or one that is no array, gives no passes and a project without
    // parts. An entry that is no object is read as an empty one and lands under an empty main_part
    // with bar code 0.
    for (const QJsonValue& value : object.value(QStringLiteral("steel_parts")).toArray()) {
        const SteelPart part = SteelPart::fromJson(value.toObject());
        // The outer lookup creates the group at its first part. Within a group a repeated bar code
        // replaces the earlier part, and parts without a readable bar code share the key 0, so the
        // last of them remains.
        project.parts[part.main_part].insert(part.main_part_bar_code, part);
        // Keeps the application responsive during long lists. Other event handlers can run between
        // two parts, so callers must expect their own state to change during this call; the
        // project being built is local and out of their reach.
        QCoreApplication::processEvents();
    }
    return project;
}

} // namespace velmarCore
