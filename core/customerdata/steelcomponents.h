#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace velmarCore {

// One steel part of an assembly as the steel-parts files describe it.
struct SteelPart
{
    QString main_part;
    int main_part_bar_code = 0;
    QString construction_type;
    QString phase;
    QString composite_assembly;
    QString component_description;
    QString material;
    int erection_call = 0;
    int main_part_number = 0;
    int erection_call_number = 0;
    QString shipping_dimensions;
    QString main_part_measure;
    QString main_part_part_weight;
    QString main_part_total_weight;
    QString erection_call_total_weight;
    QString phase_created_name;
    QString production_planning_name;
    QDate phase_created_date;
    QDate phase_authorisation_date_in;
    QDate phase_authorisation_date_back;
    QDate release_to_workshop_date_set;
    QDate release_to_workshop_date_actual;
    QDate production_planning_date;
    QDate material_supply_phase_date;
    QDate erection_call_date;

    static SteelPart fromJson(const QJsonObject& object);
    // The written properties in their order: the key after "TF_SO:", datatype and value.
    struct Field
    {
        QString key;
        int dataType;
        QVariant value;
    };
    QList<Field> fields() const;
};

// One project of a steel-parts file: its parts by position number and bar code.
struct SteelPartsProject
{
    QString project_def;
    QString project_name;
    QDateTime creation_date;
    QString steeloffice_contract_number;
    QString customer_name;
    QMap<QString, QMap<int, SteelPart>> parts;

    static SteelPartsProject fromJson(const QJsonObject& object);
};

} // namespace velmarCore
