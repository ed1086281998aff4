/*
 * Stores elements and their property values by identifier and tells observers about changes. An
 * identifier gets a dense index on first use, and m_indexId, m_objects and m_values run in
 * parallel over it, so values can exist without an element. An object's values are slots sorted by
 * property-type index, held either plainly or as an IProperty object, which is made when a caller
 * first asks for one. m_plainTypes counts the plain slots per type, and code that fills, converts
 * or releases such a slot must keep the count in step. During a hold, added and removed objects
 * and types are gathered and told together at its end.
 */
#include "repository.h"

#include "property.h"

#include <basic/progress.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace model {

namespace {

// QHash::keys() comes in no set order; sorting lets collectDistinct() visit the objects by
// ascending index.
QList<int> sortedKeys(const QList<int>& keys)
{
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Scales, cuts toward zero and clamps to the int range; false for what is no number. With scale
// 100, 1.239 gives 123 and -1.239 gives -123, while 3e9 with scale 1 gives the largest int. The
// limits are compared as doubles before the cast, because casting a double outside the int range
// is undefined.
bool scaledValue(const QVariant& value, int scale, int& result)
{
    bool ok = false;
    const double scaled = basic::plainNumber(value, &ok) * scale;
    if (!ok || std::isnan(scaled))
        return false;
    const double truncated = std::trunc(scaled);
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        result = std::numeric_limits<int>::min();
    else if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        result = std::numeric_limits<int>::max();
    else
        result = static_cast<int>(truncated);
    return true;
}

// Has the shape of the converters that collectDistinct() takes; it accepts every value, also one
// whose text is empty.
bool valueText(const QVariant& value, QString& text)
{
    text = value.toString();
    return true;
}

// A type that is not registered counts as not inheritable.
bool isInheritableType(const QString& name, int dataType)
{
    const PropertyType* type = PropertyType::lookupByName(name, dataType);
    return type && type->isInheritable();
}

} // namespace

IRepositoryObserver::~IRepositoryObserver() = default;

// --- Repository: objects -------------------------------------------------------------------

Repository::~Repository()
{
    // Has to run in the destructor body, while m_plainTypes still exists: release() reads the type
    // of a plain value from it.
    deleteAllValues();
}

int Repository::indexOf(const QString& id) const
{
    // The table has no slots before the first identifier and after clear(); slotOf() could not
    // form a mask from size 0.
    if (m_idSlots.empty())
        return -1;
    const IdSlot& slot = m_idSlots[slotOf(id, qHash(id, uint(qGlobalQHashSeed())))];
    return slot.index;
}

// Linear probing: answers the slot that holds the identifier or, for an unknown one, the free slot
// (index below 0) where it belongs. The mask needs a table size that is a power of two, and the
// loop ends only if a slot is free; growIdSlots() provides for both. The stored hash is compared
// first, which spares a string comparison when it differs.
size_t Repository::slotOf(const QString& id, uint hash) const
{
    const size_t mask = m_idSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const IdSlot& slot = m_idSlots[at];
        if (slot.index < 0 || (slot.hash == hash && m_indexId[size_t(slot.index)] == id))
            return at;
    }
}

void Repository::growIdSlots(size_t entries)
{
    // Twice the entries at least; a larger table takes the entries over by their hashes.
    size_t size = std::max<size_t>(16, m_idSlots.size());
    // Doubling from 16 keeps the size a power of two. Eight entries fit into 16 slots; the ninth
    // asks for 18 and takes the table to 32.
    while (2 * entries > size)
        size *= 2;
    if (size == m_idSlots.size())
        return;
    std::vector<IdSlot> old;
    old.swap(m_idSlots);
    m_idSlots.assign(size, IdSlot {0, -1});
    const size_t mask = m_idSlots.size() - 1;
    for (const IdSlot& slot : old) {
        if (slot.index < 0)
            continue;
        // The old entries are distinct, so no identifiers need comparing: each goes to the first
        // free slot from its hash on.
        size_t at = slot.hash & mask;
        while (m_idSlots[at].index >= 0)
            at = (at + 1) & mask;
        m_idSlots[at] = slot;
    }
}

// Makes room for `more` further identifiers in one go, so that a bulk load does not rehash the
// table and move the lists again and again. No index is given out here.
void Repository::reserveObjects(int more)
{
    if (more <= 0)
        return;
    const size_t entries = m_indexId.size() + size_t(more);
    growIdSlots(entries);
    m_indexId.reserve(entries);
    m_objects.reserve(entries);
    m_values.reserve(entries);
}

// Answers the index of an identifier. An unknown one gets the next free index when `create` is set
// and -1 otherwise. An index stays with its identifier until clear(), even when the object is
// removed, so the table needs no marks for deleted entries.
int Repository::getObjectIndex(const QString& id, bool create)
{
    // Readers give an object's values one after the other.
    if (m_lastObjectIndex >= 0 && id == m_lastObjectId)
        return m_lastObjectIndex;
    if (!create && m_idSlots.empty())
        return -1;
    // One probe finds the identifier or the slot it takes, in a table with room for it.
    if (create && 2 * (m_indexId.size() + 1) > m_idSlots.size())
        growIdSlots(m_indexId.size() + 1);
    const uint hash = qHash(id, uint(qGlobalQHashSeed()));
    // Growth has to be finished by now: growIdSlots() replaces the table, which would leave this
    // reference dangling.
    IdSlot& slot = m_idSlots[slotOf(id, hash)];
    if (slot.index < 0) {
        if (!create)
            return -1;
        // The new index is the present length of m_indexId, so the identifier must be appended
        // right after; slotOf() compares against that list.
        slot = IdSlot {hash, int(m_indexId.size())};
        m_indexId.push_back(id);
    }
    rememberObjectIndex(id, slot.index);
    return slot.index;
}

void Repository::rememberObjectIndex(const QString& id, int index)
{
    m_lastObjectId = id;
    m_lastObjectIndex = index;
}

// An index outside the list gives a null string.
QString Repository::getIdOfIndex(int index) const
{
    return index >= 0 && size_t(index) < m_indexId.size() ? m_indexId[size_t(index)] : QString();
}

// Registers the object under its identifier in place of one held there before; the count rises
// only when the place was empty. Outside a hold the observers hear of it at once, inside one the
// object waits in m_pendingAdded. The hook runs at once in both cases.
void Repository::addObject(Element* object)
{
    if (!object)
        return;
    const size_t index = size_t(getObjectIndex(object->getID(), true));
    // Identifiers that have only values take indices too, so m_objects can be shorter than the
    // index; the gap is filled with null.
    if (m_objects.size() <= index)
        m_objects.resize(index + 1, nullptr);
    if (!m_objects[index])
        ++m_objectCount;
    m_objects[index] = object;
    if (holdCount() < 1)
        tellObservers([this, object](IRepositoryObserver* o) { o->objectAdded(this, object); });
    else
        m_pendingAdded.insert(object);
    if (m_objectAddedHook)
        m_objectAddedHook(object);
}

Element* Repository::getObject(const QString& id) const
{
    const int index = indexOf(id);
    return index < 0 || size_t(index) >= m_objects.size() ? nullptr : m_objects[size_t(index)];
}

// The objects come in index order, which is the order in which their identifiers were first given
// an index.
QList<Element*> Repository::getObjects() const
{
    QList<Element*> objects;
    objects.reserve(m_objectCount);
    for (Element* object : m_objects) {
        if (object)
            objects.append(object);
    }
    return objects;
}

void Repository::removeObject(Element* object)
{
    // Another object may have taken the identifier's place since; it stays registered.
    if (object && getObject(object->getID()) == object)
        removeObjectById(object->getID());
}

// Empties the object's place but keeps its index and its values, which from then on count as
// values without an object. The object is not deleted here; observers and the hook receive its
// pointer.
void Repository::removeObjectById(const QString& id)
{
    const int index = indexOf(id);
    if (index < 0 || size_t(index) >= m_objects.size() || !m_objects[size_t(index)])
        return;
    Element* object = std::exchange(m_objects[size_t(index)], nullptr);
    --m_objectCount;
    if (holdCount() < 1)
        tellObservers([this, object](IRepositoryObserver* o) { o->objectRemoved(this, object); });
    else
        m_pendingRemoved.insert(object);
    if (m_objectRemovedHook)
        m_objectRemovedHook(object);
}

// Forgets objects, identifiers, types and values, and tells the observers at once, even during a
// hold. With `deleteValues` false the IProperty objects are not released, for callers that hold
// them.
void Repository::clear(bool deleteValues)
{
    m_typeIndex.clear();
    m_usedTypeIndexes.clear();
    m_typeIndexSearchStart = 0;
    // Swapping gives the table's memory back, and a table without slots is what indexOf() tests
    // for.
    std::vector<IdSlot>().swap(m_idSlots);
    m_indexId.clear();
    m_lastObjectId.clear();
    m_lastObjectIndex = -1;
    m_objects.clear();
    m_objectCount = 0;
    if (deleteValues) {
        deleteAllValues();
    } else {
        // A plain value has no object that a caller could have taken.
        for (Values& values : m_values) {
            for (ValueSlot& slot : values.entries()) {
                if (slot.isPlain())
                    release(slot);
            }
        }
    }
    m_values.clear();
    // Has to follow the releases above, which still look up types and counts here.
    m_plainTypes.clear();
    tellObservers([this](IRepositoryObserver* o) { o->repositoryCleared(this); });
}

// --- Repository: values --------------------------------------------------------------------

// The texts of one type's plain values, so that equal texts (a material, a layer, a type name
// repeated on every element) are held once. A type whose texts are mostly new (identifiers)
// stops looking them up and lets its pool go.
class Repository::SharedTexts
{
public:
    // Replaces the text by an equal one held already, or keeps it for the next.
    void share(QString& text)
    {
        if (m_off)
            return;
        const auto held = m_texts.constFind(text);
        if (held != m_texts.cend()) {
            // QString shares its buffer on assignment, so the new text lets go of its own copy and
            // uses the one in the pool.
            text = *held;
            ++m_found;
        } else if (m_texts.size() < maxTexts) {
            // A full pool goes on serving the texts it has but takes no new ones.
            m_texts.insert(text);
        }
        // Judged once, at the 1024th lookup: with fewer than 512 hits the pool is dropped and
        // stays off, with 512 or more it is kept. A PlainType that was reset starts with a new
        // pool and a new trial.
        if (++m_lookups == trialLookups && m_found * 2 < m_lookups) {
            m_off = true;
            m_texts = QSet<QString>();
        }
    }

private:
    static constexpr int trialLookups = 1024;
    static constexpr int maxTexts = 4096;

    QSet<QString> m_texts;
    int m_lookups = 0;
    int m_found = 0;
    bool m_off = false;
};

// Defined here, behind SharedTexts, because the owning pointer needs the complete type wherever it
// may have to destroy the pool.
Repository::PlainType::PlainType() = default;
Repository::PlainType::PlainType(PlainType&& other) noexcept = default;
Repository::PlainType& Repository::PlainType::operator=(PlainType&& other) noexcept = default;
Repository::PlainType::~PlainType() = default;

// Called when the last plain value of a type index goes. The null type leaves the index open to
// another PropertyType instance, and the text pool is freed.
void Repository::PlainType::reset()
{
    type = nullptr;
    count = 0;
    texts.reset();
}

// Takes over the block and leaves the other list empty, so that the two do not free the same
// memory.
Repository::SlotList::SlotList(SlotList&& other) noexcept
    : m_block(other.m_block)
{
    other.m_block = nullptr;
}

Repository::SlotList& Repository::SlotList::operator=(SlotList&& other) noexcept
{
    if (this != &other) {
        clear();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

// Moves the slots into a new block with `room` places, header and slots in one allocation; `room`
// must not be less than size(). Room 0 leaves no block at all. Pointers and iterators into the
// list become invalid.
void Repository::SlotList::reallocate(size_t room)
{
    const size_t count = size();
    Block* block = nullptr;
    if (room > 0) {
        void* storage = ::operator new(sizeof(Block) + room * sizeof(ValueSlot));
        block = new (storage) Block {quint32(count), quint32(room)};
        ValueSlot* target = block->data();
        for (ValueSlot& slot : *this)
            new (target++) ValueSlot(std::move(slot));
    }
    // The old slots have been moved from, but they still have to be destroyed before their memory
    // is freed.
    clear();
    m_block = block;
}

void Repository::SlotList::reserve(size_t count)
{
    if (count > capacity())
        reallocate(count);
}

// `position` may run from 0 to size(). A full list doubles its room, starting with one place.
void Repository::SlotList::insert(size_t position, ValueSlot&& slot)
{
    const size_t count = size();
    if (count == capacity())
        reallocate(count == 0 ? 1 : 2 * count);
    ValueSlot* held = m_block->data();
    if (position == count) {
        new (held + count) ValueSlot(std::move(slot));
    } else {
        // The place behind the last slot is raw memory, so a slot has to be constructed there,
        // while the others can be assigned. Inserting 4 at position 1 of 2, 5, 9 constructs 9 at
        // place 3, moves 5 to place 2 and puts 4 at place 1.
        new (held + count) ValueSlot(std::move(held[count - 1]));
        for (size_t i = count - 1; i > position; --i)
            held[i] = std::move(held[i - 1]);
        held[position] = std::move(slot);
    }
    ++m_block->size;
}

// `at` must point into the list. Moving the later slots one place forward keeps the order; the
// room stays until shrink_to_fit().
void Repository::SlotList::erase(ValueSlot* at)
{
    ValueSlot* last = end() - 1;
    for (ValueSlot* slot = at; slot != last; ++slot)
        *slot = std::move(*(slot + 1));
    last->~ValueSlot();
    --m_block->size;
}

// Destroys the slots and frees the block without touching the counts in m_plainTypes, so plain
// values must have been released, taken or moved out before.
void Repository::SlotList::clear()
{
    if (!m_block)
        return;
    for (ValueSlot& slot : *this)
        slot.~ValueSlot();
    ::operator delete(m_block);
    m_block = nullptr;
}

// An empty list that still has room goes through reallocate(0) and gives its block back.
void Repository::SlotList::shrink_to_fit()
{
    if (size() < capacity())
        reallocate(size());
}

// A binary search, which relies on the entries being sorted by type index with one slot per index.
// The pointer holds until the list is changed.
ValueSlot* Repository::Values::find(int typeIndex)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), typeIndex,
        [](const ValueSlot& slot, int index) { return slot.typeIndex() < index; });
    return at != m_entries.end() && at->typeIndex() == typeIndex ? &*at : nullptr;
}

const ValueSlot* Repository::Values::find(int typeIndex) const
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), typeIndex,
        [](const ValueSlot& slot, int index) { return slot.typeIndex() < index; });
    return at != m_entries.end() && at->typeIndex() == typeIndex ? &*at : nullptr;
}

// Keeps the order that find() needs. A slot already stored for the type is overwritten without
// being released, so callers release it first, as setPropertyAt() and storePlain() do.
void Repository::Values::insert(ValueSlot&& slot)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), slot.typeIndex(),
        [](const ValueSlot& entry, int index) { return entry.typeIndex() < index; });
    if (at != m_entries.end() && at->typeIndex() == slot.typeIndex()) {
        *at = std::move(slot);
        return;
    }
    // Most objects hold a handful of values: up to a few, the list takes room for one more at
    // a time instead of doubling, so that seven values do not keep room for eight.
    constexpr size_t exactUpTo = 8;
    // Taken as a number before reserve(), which may move the slots and leave `at` invalid.
    const size_t position = size_t(at - m_entries.begin());
    // Without a reservation the room thus grows 1, 2, 3 and so on up to 8; the ninth value makes
    // SlotList::insert() double it to 16.
    if (m_entries.size() == m_entries.capacity() && m_entries.size() < exactUpTo)
        m_entries.reserve(m_entries.size() + 1);
    m_entries.insert(position, std::move(slot));
}

// Moves the slot out without releasing what it holds: the caller has to release it or take its
// object. On false `taken` is unchanged.
bool Repository::Values::take(int typeIndex, ValueSlot& taken)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), typeIndex,
        [](const ValueSlot& slot, int index) { return slot.typeIndex() < index; });
    if (at == m_entries.end() || at->typeIndex() != typeIndex)
        return false;
    taken = std::move(*at);
    m_entries.erase(at);
    return true;
}

// Null for the index -1 of an unknown identifier and for an object without a list, since m_values
// grows on demand. Const methods get a writable list as well, because reading a plain value as an
// object converts its slot in place.
Repository::Values* Repository::valuesAt(int objectIndex) const
{
    return objectIndex >= 0 && size_t(objectIndex) < m_values.size()
        ? &m_values[size_t(objectIndex)]
        : nullptr;
}

// May resize m_values, which invalidates pointers and references to value lists that were obtained
// before.
Repository::Values& Repository::valuesFor(int objectIndex)
{
    if (m_values.size() <= size_t(objectIndex))
        m_values.resize(size_t(objectIndex) + 1);
    return m_values[size_t(objectIndex)];
}

// Unlike valueAt() this makes no object, so that collecting values over many objects leaves plain
// slots plain.
const ValueSlot* Repository::slotAt(int objectIndex, int typeIndex) const
{
    Values* values = valuesAt(objectIndex);
    ValueSlot* slot = values ? values->find(typeIndex) : nullptr;
    // A null value stored counts as none.
    return slot && (slot->isPlain() || slot->object(nullptr)) ? slot : nullptr;
}

IProperty* Repository::valueAt(int objectIndex, int typeIndex) const
{
    Values* values = valuesAt(objectIndex);
    ValueSlot* slot = values ? values->find(typeIndex) : nullptr;
    return slot ? objectOf(*slot) : nullptr;
}

// Null for a slot that holds an object; callers then ask that object for its type.
PropertyType* Repository::plainTypeOf(const ValueSlot& slot) const
{
    return slot.isPlain() ? m_plainTypes[size_t(slot.typeIndex())].type : nullptr;
}

// Gives the slot's object and makes it first when the value is plain. The slot then no longer
// counts as plain, hence the lower count, and later calls answer the object it holds.
IProperty* Repository::objectOf(ValueSlot& slot) const
{
    if (!slot.isPlain())
        return slot.object(nullptr);
    PlainType& plain = m_plainTypes[size_t(slot.typeIndex())];
    // Copied first: for the last plain value reset() clears plain.type, which the slot still needs
    // to make its object.
    PropertyType* type = plain.type;
    if (--plain.count == 0)
        plain.reset();
    return slot.object(type);
}

// Hands the object over to the caller. After objectOf() the slot is not plain any more, so take()
// needs no type.
IProperty* Repository::takeObjectOf(ValueSlot& slot)
{
    IProperty* object = objectOf(slot);
    slot.take(nullptr);
    return object;
}

// Gives up the slot's value and, for a plain one, its share in the type's count. The slot itself
// stays in the list for the caller to erase or overwrite.
void Repository::release(ValueSlot& slot)
{
    if (!slot.isPlain()) {
        slot.release(nullptr);
        return;
    }
    PlainType& plain = m_plainTypes[size_t(slot.typeIndex())];
    PropertyType* type = plain.type;
    if (--plain.count == 0)
        plain.reset();
    slot.release(type);
}

void Repository::releaseAll(Values& values)
{
    for (ValueSlot& slot : values.entries())
        release(slot);
    values.entries().clear();
}

void Repository::deleteAllValues()
{
    for (Values& values : m_values)
        releaseAll(values);
    m_values.clear();
}

// The entries are already in type-index order, so nothing is sorted here. Each plain value gets an
// object, which costs memory when many are asked for.
QVector<IProperty*> Repository::sortedValues(Values& values) const
{
    QVector<IProperty*> sorted;
    sorted.reserve(values.size());
    for (ValueSlot& slot : values.entries())
        sorted.append(objectOf(slot));
    return sorted;
}

// Needs no registered element: an identifier without an index gets one here, so values may come
// before their object. A null value is ignored and takes no index.
void Repository::setProperty(const QString& id, IProperty* value)
{
    if (!value)
        return;
    const int objectIndex = getObjectIndex(id, true);
    setPropertyAt(objectIndex, getPropertyTypeIndex(value->getKeyString()), value);
}

void Repository::setPropertyAt(int objectIndex, int typeIndex, IProperty* value)
{
    Values& values = valuesFor(objectIndex);
    if (ValueSlot* previous = values.find(typeIndex)) {
        // Storing the same object again must change nothing: releasing the previous value would
        // give up the very object that is to be stored.
        if (!previous->isPlain() && previous->object(nullptr) == value)
            return;
        release(*previous);
    }
    values.insert(ValueSlot(typeIndex, value));
}

// Stores the value plainly where the type allows it and otherwise as an object from
// createProperty(). `type` must not be null. When no object comes back, the value stored before
// stays.
void Repository::setValueAt(
    int objectIndex, int typeIndex, PropertyType* type, const QVariant& value)
{
    if (m_plainTypes.size() <= size_t(typeIndex))
        m_plainTypes.resize(size_t(typeIndex) + 1);
    PlainType& plain = m_plainTypes[size_t(typeIndex)];
    // Plain values of an index all count on one type; a value of another instance of it
    // keeps its object.
    if (!ValueSlot::holdsPlainly(*type, value) || (plain.type && plain.type != type)) {
        if (IProperty* object = type->createProperty(value))
            setPropertyAt(objectIndex, typeIndex, object);
        return;
    }
    storePlain(objectIndex, typeIndex, type, plain,
        [typeIndex, type, &value] { return ValueSlot::plain(typeIndex, type, value); });
}

// Stores a decoded value without a detour through QVariant when it can be held plainly. Otherwise
// it goes on as a variant to setValueAt(), which decides anew.
void Repository::setDecodedValueAt(
    int objectIndex, int typeIndex, PropertyType* type, ValueSlot::Decoded&& value)
{
    if (m_plainTypes.size() <= size_t(typeIndex))
        m_plainTypes.resize(size_t(typeIndex) + 1);
    PlainType& plain = m_plainTypes[size_t(typeIndex)];
    if (!ValueSlot::holdsDecoded(*type, value) || (plain.type && plain.type != type)) {
        setValueAt(objectIndex, typeIndex, type, value.toVariant());
        return;
    }
    storePlain(objectIndex, typeIndex, type, plain, [typeIndex, type, &value] {
        return ValueSlot::plainDecoded(typeIndex, type, std::move(value));
    });
}

template <typename MakeSlot>
void Repository::storePlain(
    int objectIndex, int typeIndex, PropertyType* type, PlainType& plain, const MakeSlot& make)
{
    Values& values = valuesFor(objectIndex);
    // Has to come before type and count are set, because release() resets `plain` when it gives up
    // the last plain value. Replacing the only value takes the count from 1 to 0 and back to 1,
    // with the type entered again.
    if (ValueSlot* previous = values.find(typeIndex))
        release(*previous);
    plain.type = type;
    ++plain.count;
    ValueSlot slot = make();
    // Shared before the slot enters the list, so a duplicate text is dropped at once. The pool is
    // made for the first text, so a type without texts has none.
    if (QString* text = slot.plainText()) {
        if (!plain.texts)
            plain.texts = std::make_unique<SharedTexts>();
        plain.texts->share(*text);
    }
    values.insert(std::move(slot));
}

// For callers that know how many values will follow: one allocation of the exact size replaces the
// step-by-step growth in Values::insert().
void Repository::reserveValuesAt(int objectIndex, int count)
{
    if (objectIndex < 0 || count <= 0)
        return;
    Values& values = valuesFor(objectIndex);
    values.reserve(size_t(values.size()) + size_t(count));
}

void Repository::setValue(const QString& id, PropertyType* type, const QVariant& value)
{
    if (!type)
        return;
    const int objectIndex = getObjectIndex(id, true);
    setValueAt(objectIndex, getPropertyTypeIndex(type->getKeyString()), type, value);
}

IProperty* Repository::getProperty(const QString& id, const QString& name, int dataType) const
{
    const int index = indexOf(id);
    const int typeIndex = findPropertyTypeIndex(PropertyTypeKey::lookupKeyString(name, dataType));
    if (index < 0 || typeIndex < 0)
        return nullptr;
    return valueAt(index, typeIndex);
}

// Reads several types of one object with a single identifier lookup and makes no objects. `values`
// must have room for `count` entries, and all of them are written: a negative type index, an
// unknown identifier or a missing value gives an invalid QVariant.
void Repository::readValues(
    const QString& id, const int* typeIndices, int count, QVariant* values) const
{
    const Values* found = valuesAt(indexOf(id));
    for (int i = 0; i < count; ++i) {
        const ValueSlot* slot
            = !found || typeIndices[i] < 0 ? nullptr : found->find(typeIndices[i]);
        values[i] = slot ? slot->value() : QVariant();
    }
}

// Removes the value and passes its object to the caller; a plain value gets its object on the way
// out.
IProperty* Repository::takeProperty(const QString& id, const PropertyTypeKey& key)
{
    Values* values = valuesAt(indexOf(id));
    const int typeIndex = findPropertyTypeIndex(key.toString());
    // Just a holder for take() to move the slot into; for type index -1 the check below returns
    // before it is filled.
    ValueSlot taken(typeIndex, nullptr);
    if (!values || typeIndex < 0 || !values->take(typeIndex, taken))
        return nullptr;
    return takeObjectOf(taken);
}

IProperty* Repository::takeProperty(const QString& id, const IProperty* property)
{
    return property ? takeProperty(id, property->getPropertyTypeKey()) : nullptr;
}

bool Repository::removeProperty(const QString& id, const PropertyTypeKey& key)
{
    Values* values = valuesAt(indexOf(id));
    const int typeIndex = findPropertyTypeIndex(key.toString());
    ValueSlot taken(typeIndex, nullptr);
    if (!values || typeIndex < 0 || !values->take(typeIndex, taken))
        return false;
    // Asked before release(), which gives the value up. A stored null value is removed as well but
    // answers false.
    const bool held = taken.isPlain() || taken.object(nullptr);
    release(taken);
    return held;
}

// Gives back the list's memory too, while the object and its index stay. The result is the number
// of slots that went.
int Repository::removeProperties(const QString& id)
{
    Values* values = valuesAt(indexOf(id));
    if (!values)
        return 0;
    const int count = values->size();
    releaseAll(*values);
    values->squeeze();
    return count;
}

int Repository::removePropertiesOfObjects(const QList<Element*>& objects)
{
    int count = 0;
    for (const Element* object : objects) {
        if (object)
            count += removeProperties(object->getID());
    }
    return count;
}

// The objects are taken out of the slots before these are cleared, so nothing is released here and
// the values belong to the caller.
void Repository::takeProperties(const QString& id, QSet<IProperty*>& values)
{
    Values* stored = valuesAt(indexOf(id));
    if (!stored)
        return;
    for (ValueSlot& slot : stored->entries())
        values.insert(takeObjectOf(slot));
    stored->entries().clear();
    stored->squeeze();
}

void Repository::getProperties(const QString& id, QVector<IProperty*>& values) const
{
    if (Values* stored = valuesAt(indexOf(id)))
        values += sortedValues(*stored);
}

// Turns every plain value in the repository into an object; propertyCount() and readValues() do
// without that.
void Repository::getAllProperties(QHash<QString, QVector<IProperty*>>& values) const
{
    for (size_t index = 0; index < m_values.size(); ++index) {
        if (!m_values[index].isEmpty())
            values.insert(getIdOfIndex(int(index)), sortedValues(m_values[index]));
    }
}

void Repository::getAllPropertiesOf(
    QHash<QString, QVector<IProperty*>>& values, const QSet<QString>& ids) const
{
    for (const QString& id : ids) {
        Values* stored = valuesAt(indexOf(id));
        if (stored && !stored->isEmpty())
            values.insert(id, sortedValues(*stored));
    }
}

int Repository::propertyCount() const
{
    int count = 0;
    for (const Values& values : m_values)
        count += values.size();
    return count;
}

bool Repository::holdsValuesWithoutObject() const
{
    for (size_t index = 0; index < m_values.size(); ++index) {
        // An index beyond m_objects belongs to an identifier that was given values but no object
        // after it made the list longer.
        if (!m_values[index].isEmpty() && (index >= m_objects.size() || !m_objects[index]))
            return true;
    }
    return false;
}

void Repository::getPropertiesWithoutObject(QHash<QString, QVector<IProperty*>>& values) const
{
    for (size_t index = 0; index < m_values.size(); ++index) {
        if (m_values[index].isEmpty())
            continue;
        const QString id = getIdOfIndex(int(index));
        if (!getObject(id))
            values.insert(id, sortedValues(m_values[index]));
    }
}

// Useful after a bulk load: it gives back the room left by doubling and by reservations that were
// larger than needed.
void Repository::squeeze()
{
    for (Values& values : m_values)
        values.squeeze();
}

// Removes the types with all their values and returns how many values that were not null went. The
// hold gathers the news for its end, however many types go; unknown keys are skipped.
int Repository::removePropertyTypes(const QSet<QString>& keyTexts)
{
    beginUpdate();
    int count = 0;
    for (const QString& keyText : keyTexts) {
        const auto entry = m_typeIndex.find(keyText);
        if (entry == m_typeIndex.end())
            continue;
        // No slot may keep the index once it is free, or a type that gets it later would show
        // these values as its own. Releasing the last plain slot also resets the PlainType entry
        // for the next user of the index.
        for (Values& values : m_values) {
            ValueSlot taken(entry.value(), nullptr);
            if (values.take(entry.value(), taken)) {
                if (taken.isPlain() || taken.object(nullptr))
                    ++count;
                release(taken);
            }
        }
        // Indices are unique, so the erased one is free now.
        m_usedTypeIndexes.remove(entry.value());
        m_typeIndexSearchStart = 0;
        // Comes after the uses of entry.value(), because erasing makes `entry` invalid.
        m_typeIndex.erase(entry);
        m_typesRemoved = true;
    }
    endUpdate();
    return count;
}

// Takes registered objects out and hands them over in `removed`, with their values by identifier
// in `taken`. An object whose identifier is now held by another one is skipped, so that the other
// keeps its place and its values.
void Repository::takeObjects(const QList<Element*>& objects, QSet<Element*>& removed,
    QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress)
{
    beginUpdate();
    for (int i = 0; i < objects.size(); ++i) {
        Element* object = objects.at(i);
        if (!object || getObject(object->getID()) != object)
            continue;
        const QString id = object->getID();
        if (Values* values = valuesAt(indexOf(id))) {
            if (!values->isEmpty()) {
                if (progress)
                    progress->message(QCoreApplication::translate(
                        "Model", "Collect properties from model. Object %1/%2")
                                          .arg(i)
                                          .arg(objects.size()));
                QSet<IProperty*>& set = taken[id];
                for (ValueSlot& slot : values->entries())
                    set.insert(takeObjectOf(slot));
            }
            values->entries().clear();
            values->squeeze();
        }
        removeObjectById(id);
    }
    // During the hold removeObjectById() gathers the objects in m_pendingRemoved. They have to be
    // copied before endUpdate(), since finishUpdate() empties that set.
    removed.unite(m_pendingRemoved);
    endUpdate();
    if (progress)
        progress->message(
            QCoreApplication::translate("Model", "Properties removed from repository."));
}

// --- Repository: property-type index -------------------------------------------------------

int Repository::findPropertyTypeIndex(const QString& keyText) const
{
    return m_typeIndex.value(keyText, -1);
}

// Indices must be unique, because a slot stores the number and not the key. The search starts at
// the number of types or behind the last index given, whichever is higher. With 0, 1 and 2 in use
// the next is 3; once index 2 is removed, two types remain, the start is back at 0 and 2 is given
// out again.
int Repository::getPropertyTypeIndex(const QString& keyText)
{
    const int index = findPropertyTypeIndex(keyText);
    if (index >= 0)
        return index;
    int candidate = std::max(int(m_typeIndex.size()), m_typeIndexSearchStart);
    while (m_usedTypeIndexes.contains(candidate))
        ++candidate;
    m_typeIndex.insert(keyText, candidate);
    m_usedTypeIndexes.insert(candidate);
    m_typeIndexSearchStart = candidate + 1;
    return candidate;
}

// Registers a type that may not have values yet. The result is -1 for a key that PropertyType does
// not know and otherwise 1, also when the type was there already; observers hear only of a new
// one.
int Repository::addPropertyType(const PropertyTypeKey& key)
{
    if (!PropertyType::lookupByKey(key))
        return -1;
    const QString keyText = key.toString();
    if (hasPropertyType(keyText))
        return 1;
    getPropertyTypeIndex(keyText);
    if (holdCount() <= 0)
        tellObservers([this](IRepositoryObserver* o) { o->propertyTypesChanged(this); });
    else
        m_pendingKeys.insert(keyText);
    return 1;
}

// Returns 0 for a type that is not known or not registered here, else 1, even when it had no
// values. The provider's consumers are told only when values went.
int Repository::deletePropertyType(
    const PropertyTypeKey& key, int& deletedCount, IPropertyProvider* provider)
{
    deletedCount = 0;
    const QString keyText = key.toString();
    if (!PropertyType::lookupByKey(key) || !hasPropertyType(keyText))
        return 0;
    deletedCount = removePropertyTypes({keyText});
    if (deletedCount > 0 && provider)
        provider->notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
    return 1;
}

// Lists registered types, also those that have no value at the moment.
void Repository::getPropertyTypes(QHash<QString, PropertyTypeKey>& types) const
{
    for (auto it = m_typeIndex.cbegin(); it != m_typeIndex.cend(); ++it)
        types.insert(it.key(), PropertyTypeKey::fromString(it.key()));
}

// Plain slots are answered from m_plainTypes, so that asking for the types makes no objects.
void Repository::getPropertyTypesOfObject(
    const QString& id, QHash<QString, PropertyType*>& types) const
{
    Values* values = valuesAt(indexOf(id));
    if (!values)
        return;
    for (ValueSlot& slot : values->entries()) {
        if (PropertyType* type = plainTypeOf(slot)) {
            types.insert(type->getKeyString(), type);
        } else {
            const IProperty* value = objectOf(slot);
            types.insert(value->getKeyString(), value->getPropertyType());
        }
    }
}

// Derives the index from the stored values, so types without a value drop out. The numbers stay as
// the slots have them, since the order of the lists and find() depend on them. With the search
// start back at 0, getPropertyTypeIndex() relies on m_usedTypeIndexes to step over those in use.
void Repository::rebuildPropertyTypeIndex()
{
    m_typeIndex.clear();
    for (Values& values : m_values) {
        for (ValueSlot& slot : values.entries()) {
            const PropertyType* type = plainTypeOf(slot);
            m_typeIndex.insert(type ? type->getKeyString() : objectOf(slot)->getKeyString(),
                slot.typeIndex());
        }
    }
    m_usedTypeIndexes.clear();
    m_typeIndexSearchStart = 0;
    for (int typeIndex : qAsConst(m_typeIndex))
        m_usedTypeIndexes.insert(typeIndex);
}

// --- Repository: observers and holds -------------------------------------------------------

void Repository::addObserver(IRepositoryObserver* observer)
{
    // Null is ignored, and an observer already listed is not added again, so that it is not told
    // twice of one change.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void Repository::removeObserver(IRepositoryObserver* observer)
{
    m_observers.removeAll(observer);
}

// Calls the observers in the order in which they were added. One that is added during the calls is
// not in the copy and does not hear of this change.
void Repository::tellObservers(const std::function<void(IRepositoryObserver*)>& call)
{
    if (m_observers.isEmpty())
        return;
    // An observer may leave, or remove another one, inside its call.
    const QList<IRepositoryObserver*> observers = m_observers;
    for (IRepositoryObserver* observer : observers) {
        if (m_observers.contains(observer))
            call(observer);
    }
}

void Repository::beginUpdate()
{
    holdNotifications();
}

int Repository::endUpdate()
{
    return releaseNotifications();
}

// A hold has to start with nothing gathered, or finishUpdate() would tell of changes from before
// it.
void Repository::startUpdate()
{
    m_pendingAdded.clear();
    m_pendingRemoved.clear();
    m_pendingKeys.clear();
    m_typesRemoved = false;
}

void Repository::finishUpdate()
{
    // Taken out first, so that observers may start a new hold while they are told.
    const QSet<Element*> added = std::exchange(m_pendingAdded, {});
    const QSet<Element*> removed = std::exchange(m_pendingRemoved, {});
    const bool keysAdded = !std::exchange(m_pendingKeys, {}).isEmpty();
    const bool typesRemoved = std::exchange(m_typesRemoved, false);
    // One observer gets the added objects, the removed ones and then the type change before the
    // next observer is called. Either set may be empty.
    tellObservers([&](IRepositoryObserver* observer) {
        observer->objectsAdded(this, added);
        observer->objectsRemoved(this, removed);
        if (keysAdded)
            observer->propertyTypesChanged(this);
    });
    // Removed types are told in a round of their own, after the objects. A hold that both added
    // and removed types therefore gives two notices.
    if (typesRemoved)
        tellObservers([this](IRepositoryObserver* o) { o->propertyTypesChanged(this); });
}

// --- Repository: collections ---------------------------------------------------------------

template <typename T, typename Convert>
void Repository::collectDistinct(const QString& keyText, QSet<T>& out, int maxCount, bool inherit,
    const QList<Element*>& objects, const Convert& convert) const
{
    const int typeIndex = findPropertyTypeIndex(keyText);
    if (typeIndex < 0)
        return;
    // The requested objects by index. Those with a value of their own are struck off in the loop
    // below, so what remains are the candidates for an inherited value. An empty `objects` stands
    // for the whole repository; the map is then empty too and nothing is inherited.
    QHash<int, const Element*> listed;
    for (const Element* object : objects) {
        const int index = object ? indexOf(object->getID()) : -1;
        if (index >= 0)
            listed.insert(index, object);
    }
    // Reads through value(), which leaves plain slots without objects; what `convert` refuses is
    // left out.
    const auto insert = [&out, &convert](const ValueSlot& slot) {
        T converted;
        if (convert(slot.value(), converted))
            out.insert(converted);
    };
    for (int index = 0; index < int(m_values.size()); ++index) {
        // The limit counts distinct converted values and not objects; 0 or less means no limit.
        if (maxCount > 0 && out.size() >= maxCount)
            break;
        if (!objects.isEmpty() && !listed.contains(index))
            continue;
        if (const ValueSlot* slot = slotAt(index, typeIndex)) {
            insert(*slot);
            listed.remove(index);
        }
    }
    if (!inherit)
        return;
    // Objects left out by the limit may have values of their own, which hide the inherited one.
    for (int index : sortedKeys(listed.keys())) {
        if (slotAt(index, typeIndex))
            continue;
        const int ancestor = inheritingIndex(listed.value(index), typeIndex);
        // slotAt() cannot be null here, because inheritingIndex() answers an index only after
        // finding a slot there.
        if (ancestor >= 0)
            insert(*slotAt(ancestor, typeIndex));
    }
}

void Repository::collectValueTexts(const QString& name, int dataType, QSet<QString>& texts,
    int maxCount, bool inherit, const QList<Element*>& objects) const
{
    if (isTextualDataType(dataType))
        collectDistinct(PropertyTypeKey::makeKeyString(name, dataType), texts, maxCount, inherit,
            objects, valueText);
}

// With scale 100, 1.231 and 1.239 both become 123 and count as one value, also toward `maxCount`.
// A data type that is not numeric adds nothing.
void Repository::collectScaledValues(const QString& name, int dataType, QSet<int>& values,
    int scale, int maxCount, bool inherit, const QList<Element*>& objects) const
{
    if (isNumericDataType(dataType))
        collectDistinct(PropertyTypeKey::makeKeyString(name, dataType), values, maxCount, inherit,
            objects, [scale](const QVariant& value, int& result) {
                return scaledValue(value, scale, result);
            });
}

// --- Repository: provider ------------------------------------------------------------------

int Repository::inheritingIndex(const Element* element, int typeIndex) const
{
    // The nearest ancestor comes first, so a closer value hides one further up. An ancestor
    // without an object is passed over, and a stored null value does not end the walk either,
    // because slotAt() counts it as none.
    for (IContainer* ancestor = element->getParent(); ancestor; ancestor = ancestor->getParent()) {
        const IObject* object = ancestor->getObject();
        if (!object)
            continue;
        const int index = indexOf(object->getID());
        if (index >= 0 && slotAt(index, typeIndex))
            return index;
    }
    return -1;
}

QString Repository::getProviderName() const
{
    return QStringLiteral("Repository");
}

// The object's own value is answered for any type; only the way up asks whether the type is
// inheritable. `inherited` is written only when a value is found, so callers should preset it.
IProperty* Repository::getProperty(
    IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    IObject* object = node ? node->getObject() : nullptr;
    const int typeIndex = findPropertyTypeIndex(PropertyTypeKey::lookupKeyString(name, dataType));
    if (!object || typeIndex < 0)
        return nullptr;
    const int index = indexOf(object->getID());
    if (IProperty* value = index < 0 ? nullptr : valueAt(index, typeIndex)) {
        if (inherited)
            *inherited = false;
        return value;
    }
    if (!inherit)
        return nullptr;
    const auto* element = dynamic_cast<const Element*>(object);
    if (!element || !isInheritableType(name, dataType))
        return nullptr;
    const int ancestor = inheritingIndex(element, typeIndex);
    IProperty* value = ancestor < 0 ? nullptr : valueAt(ancestor, typeIndex);
    if (value && inherited)
        *inherited = true;
    return value;
}

// Values are not set through the provider interface; setProperty() and setValue() store them.
int Repository::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void Repository::getPropertyTypes(int, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(types);
}

int Repository::deletePropertyType(
    basic::ErrorCode&, const PropertyTypeKey& key, int, int& deletedCount)
{
    return deletePropertyType(key, deletedCount, this);
}

void Repository::getPropertyTypesOfObject(
    const QString&, int, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(types);
}

// --- RepositoryDelegate --------------------------------------------------------------------

RepositoryDelegate::RepositoryDelegate(Repository* repository, IPropertyProvider* provider)
    : m_repository(repository)
    , m_provider(provider)
{
    // The delegate stays registered until its destructor takes it off again, so that the
    // repository does not call a destroyed observer.
    if (m_repository)
        m_repository->addObserver(this);
}

RepositoryDelegate::~RepositoryDelegate()
{
    if (m_repository)
        m_repository->removeObserver(this);
}

// Passes a change of the types on to the provider's consumers, with a new change number for each
// notice.
void RepositoryDelegate::propertyTypesChanged(Repository*)
{
    if (m_provider)
        m_provider->notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
}

// --- Lookup through providers --------------------------------------------------------------

IProperty* findProperty(const QList<IPropertyProvider*>& providers, Element* element,
    const QString& name, int dataType, bool inherit, bool* inherited)
{
    // A null element or a type that is not registered gives null before `inherited` is touched.
    const PropertyType* type = element ? PropertyType::lookupByName(name, dataType) : nullptr;
    if (!type)
        return nullptr;
    if (inherited)
        *inherited = false;
    // The providers are asked with inheritance off, because the way up is walked below. An own
    // value from any of them thus goes before a value inherited through the first.
    if (IProperty* value = readFromProviders(providers, element, name, dataType, false, nullptr))
        return value;
    if (!inherit || !type->isInheritable())
        return nullptr;
    for (IContainer* parent = element->getParent(); parent; parent = parent->getParent()) {
        auto* parentElement = dynamic_cast<Element*>(parent->getObject());
        // Unlike in inheritingIndex(), the walk ends at the first parent whose object is no
        // Element, and also at one that has no object.
        if (!parentElement)
            return nullptr;
        if (IProperty* value
            = readFromProviders(providers, parentElement, name, dataType, false, nullptr)) {
            if (inherited)
                *inherited = true;
            return value;
        }
    }
    return nullptr;
}

} // namespace model
