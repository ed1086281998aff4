/*
 * Files the values of a binary list in the model's repository while looking up types and objects
 * as rarely as it can. Each value names a type record by position and an object by its index in
 * the file; both are turned into repository places, which are remembered for the values that
 * follow. ObjectPlaces supplies the places of objects noted earlier, and the identifier is looked
 * up only where it has none. Values that cannot take this way go through the factory, after which
 * the remembered registrations no longer count.
 */
#include "propertyvaluetaker.h"

#include <basic/filenumbers.h>

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <algorithm>

namespace datamodelZri {

void ObjectPlaces::made(qint32 objectIndex, const QString& id, model::Repository& repository)
{
    const auto slot = basic::fileCount(objectIndex, m_maxIndex);
    if (!slot)
        return;
    // The repository keeps the place of an identifier once given.
    const int place = repository.getObjectIndex(id, false);
    if (place < 0)
        return;
    const auto at = size_t(slot->value());
    // Indices that are skipped read as none: noting index 5 first grows the list to six entries,
    // with 0 to 4 at -1.
    if (at >= m_places.size())
        m_places.resize(at + 1, -1);
    m_places[at] = place;
}

PropertyValueTaker::PropertyValueTaker(domainBim::FactoryGeometry& factory,
    const QVector<PropertyTypeRecord>& types, const ObjectPlaces* places,
    const PropertyValueRecords* list)
    : m_factory(factory)
    , m_types(types)
    , m_places(places)
    , m_list(list)
    , m_kinds(types.size())
{
}

// Records that yield the same type share one entry in m_registeredBy, which names the record that
// registered it last. If records 0 and 3 share a type, taking values of 0, 0, 3, 0 registers at
// the first, third and fourth value, and the second finds its own position still there.
void PropertyValueTaker::registerKind(Kind& kind, int position)
{
    const PropertyTypeRecord& record = m_types.at(position);
    model::PropertyType* type = model::PropertyType::registerType(
        record.name, record.dataType, model::DomainGeometry, record.unit, true, QString());
    if (type != kind.type || kind.registration < 0) {
        kind.type = type;
        const auto known = m_registrations.constFind(type);
        if (known != m_registrations.cend()) {
            kind.registration = *known;
        } else {
            kind.registration = int(m_registeredBy.size());
            m_registrations.insert(type, kind.registration);
            m_registeredBy.push_back(-1);
        }
    }
    m_registeredBy[size_t(kind.registration)] = position;
}

void PropertyValueTaker::take(
    int position, qint32 objectIndex, const QString& objectId, const QVariant& value)
{
    model::ValueSlot::Decoded none;
    take(position, objectIndex, objectId, value, none);
}

void PropertyValueTaker::take(int position, qint32 objectIndex, const QString& objectId,
    const QVariant& read, model::ValueSlot::Decoded& decoded)
{
    using Decoded = model::ValueSlot::Decoded;
    const PropertyTypeRecord& record = m_types.at(position);
    // An unknown datatype is first sought by its text; when the text names none either, the
    // factory gets the value without a registration here.
    if (record.dataType == model::DataTypeUnknown || !m_factory.model) {
        // The record names its type's unit, as the records taken below do.
        const int dataType = record.dataType == model::DataTypeUnknown
            ? model::stringToDataType(record.dataTypeText)
            : record.dataType;
        if (dataType != model::DataTypeUnknown) {
            model::PropertyType::registerType(
                record.name, dataType, model::DomainGeometry, record.unit, true, QString());
        }
        m_factory.createProperty(record.propertyData(
            objectId, decoded.kind == Decoded::None ? read : decoded.toVariant()));
        // The factory may have registered any type anew.
        std::fill(m_registeredBy.begin(), m_registeredBy.end(), -1);
        return;
    }
    Kind& kind = m_kinds[position];
    // The type is tested first because a kind without one still has registration -1, which is no
    // index into the list.
    if (!kind.type || m_registeredBy[size_t(kind.registration)] != position)
        registerKind(kind, position);
    // A decoded value that the type holds as it stands goes in without a variant.
    const bool direct
        = decoded.kind != Decoded::None && model::ValueSlot::holdsDecoded(*kind.type, decoded);
    QVariant converted;
    if (decoded.kind != Decoded::None && !direct)
        converted = decoded.toVariant();
    const QVariant& value = decoded.kind == Decoded::None ? read : converted;
    // A value of another kind is made first: where none comes of it, nothing is registered.
    const bool plain = direct || model::ValueSlot::holdsPlainly(*kind.type, value);
    model::IProperty* property = plain ? nullptr : kind.type->createProperty(value);
    if (!plain && !property)
        return;
    // The places of types and objects are kept without checking which repository they came from,
    // so the factory's model must stay the same while values are taken.
    model::Repository* repository = m_factory.model->getRepository();
    if (kind.typeIndex < 0)
        kind.typeIndex = repository->getPropertyTypeIndex(kind.type->getKeyString());
    // Values of one object in a row share a single lookup: objects 4, 4, 7, 4 are looked up at the
    // first, third and fourth value. The test for a negative place makes the first value look its
    // object up even when its index is -1, the starting value of m_lastObject.
    if (objectIndex != m_lastObject || m_lastObjectIndex < 0) {
        const int place = m_places ? m_places->place(objectIndex) : -1;
        m_lastObjectIndex = place >= 0 ? place : repository->getObjectIndex(objectId, true);
        m_lastObject = objectIndex;
        // An object holds a few dozen values at most: beyond, its list grows as it would.
        constexpr int mostAhead = 63;
        // The 1 stands for the value being taken: with four more to follow, room is made for five.
        if (m_list)
            repository->reserveValuesAt(
                m_lastObjectIndex, 1 + m_list->valuesAhead(objectIndex, mostAhead));
    }
    if (direct) {
        repository->setDecodedValueAt(
            m_lastObjectIndex, kind.typeIndex, kind.type, std::move(decoded));
    } else if (plain) {
        repository->setValueAt(m_lastObjectIndex, kind.typeIndex, kind.type, value);
    } else {
        repository->setPropertyAt(m_lastObjectIndex, kind.typeIndex, property);
    }
}

} // namespace datamodelZri
