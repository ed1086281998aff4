#pragma once

#include "zribinary.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace domainBim {
class FactoryGeometry;
} // namespace domainBim

namespace model {
class PropertyType;
} // namespace model

namespace datamodelZri {

// Takes the values of a binary property value list into the factory's model in their order,
// with the outcome of handing each value's record (PropertyTypeRecord::propertyData) to
// FactoryGeometry::createProperty: the type of a record is registered again only when a value
// of another record of that type came between, and the type's place among the repository's
// types and the object's place among its objects are found once. Values of the unknown
// datatype, and all values while the factory holds no model, go through the factory.
class PropertyValueTaker
{
public:
    // The records must stay as they are while values are taken.
    PropertyValueTaker(
        domainBim::FactoryGeometry& factory, const QVector<PropertyTypeRecord>& types);

    // The value of the type record at the position for the object, whose index in the file is
    // objectIndex.
    void take(int position, qint32 objectIndex, const QString& objectId, const QVariant& value);

private:
    struct Kind
    {
        model::PropertyType* type = nullptr;
        // The type's place among the repository's types; -1 before its first value.
        int typeIndex = -1;
    };

    domainBim::FactoryGeometry& m_factory;
    const QVector<PropertyTypeRecord>& m_types;
    QVector<Kind> m_kinds;
    // Per registered type, the position of the record that registered it last.
    QHash<const model::PropertyType*, int> m_registeredBy;
    // The file's index of the object of the last value, and its place in the repository.
    qint32 m_lastObject = -1;
    int m_lastObjectIndex = -1;
};

} // namespace datamodelZri
