#pragma once

#include "zribinary.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

namespace domainBim {
class FactoryGeometry;
} // namespace domainBim

namespace model {
class PropertyType;
class Repository;
} // namespace model

namespace datamodelZri {

// The places in the repository of the objects a read has made, by their index in the file's
// identifier table, noted as each is made, when the repository has just filed it: the values
// of an object then find its place without looking its identifier up.
class ObjectPlaces
{
public:
    // Objects of indices above maxIndex are not noted.
    explicit ObjectPlaces(qint32 maxIndex)
        : m_maxIndex(maxIndex)
    {
    }

    // Notes the place of the identifier, when the repository has one for it.
    void made(qint32 objectIndex, const QString& id, model::Repository& repository);
    // The place noted for the index; -1 when none is.
    int place(qint32 objectIndex) const
    {
        return objectIndex >= 0 && size_t(objectIndex) < m_places.size()
            ? m_places[size_t(objectIndex)]
            : -1;
    }

private:
    qint32 m_maxIndex;
    std::vector<int> m_places;
};

// Takes the values of a binary property value list into the factory's model in their order,
// with the outcome of handing each value's record (PropertyTypeRecord::propertyData) to
// FactoryGeometry::createProperty: the type of a record is registered again only when a value
// of another record of that type came between, and the type's place among the repository's
// types and the object's place among its objects are found once. Values of the unknown
// datatype, and all values while the factory holds no model, go through the factory. Given the
// list the values come from, the taker makes room for an object's values that follow in a row
// when it takes the first of them.
class PropertyValueTaker
{
public:
    // The records, and the places and the list when given, must stay as they are while values
    // are taken.
    PropertyValueTaker(domainBim::FactoryGeometry& factory,
        const QVector<PropertyTypeRecord>& types, const ObjectPlaces* places = nullptr,
        const PropertyValueRecords* list = nullptr);

    // The value of the type record at the position for the object, whose index in the file is
    // objectIndex.
    void take(int position, qint32 objectIndex, const QString& objectId, const QVariant& value);
    // The same for the value of PropertyValueRecords::next: in `decoded` unless its kind is
    // None, else in `read`. A decoded value may be moved from.
    void take(int position, qint32 objectIndex, const QString& objectId, const QVariant& read,
        model::ValueSlot::Decoded& decoded);

private:
    struct Kind
    {
        model::PropertyType* type = nullptr;
        // The type's place among the repository's types; -1 before its first value.
        int typeIndex = -1;
        // The type's entry in m_registeredBy.
        int registration = -1;
    };
    // Registers the kind's type, as the record at the position gives it.
    void registerKind(Kind& kind, int position);

    domainBim::FactoryGeometry& m_factory;
    const QVector<PropertyTypeRecord>& m_types;
    const ObjectPlaces* m_places;
    const PropertyValueRecords* m_list;
    QVector<Kind> m_kinds;
    // Per registered type, the position of the record that registered it last (-1: none since
    // the factory took a value), and the entry of each type there.
    std::vector<int> m_registeredBy;
    QHash<const model::PropertyType*, int> m_registrations;
    // The file's index of the object of the last value, and its place in the repository.
    qint32 m_lastObject = -1;
    int m_lastObjectIndex = -1;
};

} // namespace datamodelZri
