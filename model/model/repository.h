#pragma once

#include <model/element.h>
#include <model/propertyprovider.h>
#include <model/valueslot.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace basic {
class IProgress;
}

namespace model {

class Repository;

// Hears of the objects and property types of a repository. While the repository holds its
// notifications, additions and removals are collected and arrive as one set each when the
// outermost hold ends.
class IRepositoryObserver
{
public:
    virtual ~IRepositoryObserver();
    virtual void objectAdded(Repository* repository, Element* object) = 0;
    virtual void objectRemoved(Repository* repository, Element* object) = 0;
    virtual void repositoryCleared(Repository* repository) = 0;
    // Property types were added or removed.
    virtual void propertyTypesChanged(Repository* repository) = 0;
    virtual void objectsAdded(Repository* repository, const QSet<Element*>& objects) = 0;
    virtual void objectsRemoved(Repository* repository, const QSet<Element*>& objects) = 0;
};

// The registry of a model's (or project's) objects and the store of their property values.
// Every identifier gets a dense index that it keeps until clear(), also when its object is
// removed; values are kept per object index under a dense property-type index. The repository
// owns every value stored in it, never the objects. As a provider it has rank 1.
class Repository : public IObservable, public IPropertyProvider
{
public:
    using ObjectHook = std::function<void(Element* object)>;

    Repository() = default;
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;
    // Deletes the values still stored; the objects stay with their owners.
    ~Repository() override;

    // --- Objects ---
    // -1 for an unknown identifier unless `create` enters it with the next index.
    int getObjectIndex(const QString& id, bool create);
    // Makes room at once for `more` identifiers than it holds, with their objects and values,
    // for a reader that knows how many objects it makes.
    void reserveObjects(int more);
    // Empty when no identifier holds the index.
    QString getIdOfIndex(int index) const;
    // Stores the object under its identifier's index, replacing an earlier object there.
    void addObject(Element* object);
    // Null for an unknown identifier or a removed object.
    Element* getObject(const QString& id) const;
    // Nothing unless the object is the one stored under its identifier's index. The index and
    // the values stay.
    void removeObject(Element* object);
    void removeObjectById(const QString& id);
    int objectCount() const { return m_objectCount; }
    // The objects held, in index order.
    QList<Element*> getObjects() const;
    // Forgets the identifiers, objects and type keys. With `deleteValues` the values are
    // deleted; without, the caller must have taken them. Observers hear repositoryCleared even
    // inside a hold.
    void clear(bool deleteValues);
    // Called after every addition and removal of an object.
    void setObjectAddedHook(const ObjectHook& hook) { m_objectAddedHook = hook; }
    void setObjectRemovedHook(const ObjectHook& hook) { m_objectRemovedHook = hook; }

    // --- Values ---
    // Takes ownership; an earlier value of the same type is deleted. Registers the identifier
    // and the type key when they are new, without notifications. A null value is ignored.
    void setProperty(const QString& id, IProperty* value);
    // setProperty for the object's index (getObjectIndex) and the value's type index
    // (getPropertyTypeIndex of its key text).
    void setPropertyAt(int objectIndex, int typeIndex, IProperty* value);
    // What setPropertyAt does with type->createProperty(value), for a registered type whose
    // key text has the type index: a text, flag or number (for a numeric type given as a
    // number) is kept without a value object until one is asked for.
    void setValueAt(int objectIndex, int typeIndex, PropertyType* type, const QVariant& value);
    // setValueAt for a value decoded without a variant.
    void setDecodedValueAt(
        int objectIndex, int typeIndex, PropertyType* type, ValueSlot::Decoded&& value);
    // setValueAt for the identifier's index and the type's key text.
    void setValue(const QString& id, PropertyType* type, const QVariant& value);
    // Makes room for `count` values more of the object at the index, for a reader that knows
    // how many of its values follow.
    void reserveValuesAt(int objectIndex, int count);
    // The object's own value, without inheritance.
    IProperty* getProperty(const QString& id, const QString& name, int dataType) const;
    // The object's own values of the types of the indices (findPropertyTypeIndex), each as
    // its getValue gives it; an invalid value where the object has none or an index is -1.
    void readValues(const QString& id, const int* typeIndices, int count, QVariant* values) const;
    // Hands the value over to the caller; null when absent.
    IProperty* takeProperty(const QString& id, const PropertyTypeKey& key);
    // The stored value of the type of `property`.
    IProperty* takeProperty(const QString& id, const IProperty* property);
    bool removeProperty(const QString& id, const PropertyTypeKey& key);
    // Deletes the object's values; answers how many.
    int removeProperties(const QString& id);
    int removePropertiesOfObjects(const QList<Element*>& objects);
    // Hands all the object's values over to the caller.
    void takeProperties(const QString& id, QSet<IProperty*>& values);
    // The following append the values in type-index order; the repository keeps them.
    void getProperties(const QString& id, QVector<IProperty*>& values) const;
    // One entry per object with values, replacing an earlier entry of the identifier.
    void getAllProperties(QHash<QString, QVector<IProperty*>>& values) const;
    void getAllPropertiesOf(
        QHash<QString, QVector<IProperty*>>& values, const QSet<QString>& ids) const;
    int propertyCount() const;
    // Whether values are stored for identifiers that no object of the repository bears, as a
    // property list holds them for the objects of other models.
    bool holdsValuesWithoutObject() const;
    // The values of the identifiers that no object of the repository bears, an entry each as
    // getAllProperties gives it.
    void getPropertiesWithoutObject(QHash<QString, QVector<IProperty*>>& values) const;
    // Gives back the room that additions left in the objects' value lists, once a bulk of
    // values (an import) is in.
    void squeeze();
    // Deletes every value of the types inside one hold and forgets the keys; observers hear
    // propertyTypesChanged when the outermost hold ends. Answers the number of deleted values.
    int removePropertyTypes(const QSet<QString>& keyTexts);
    // Unregisters the listed objects that the repository holds (as these very objects) inside
    // one hold and hands their values over: `taken` gets a set per identifier with values, and
    // `removed` every object whose removal the hold delivers.
    void takeObjects(const QList<Element*>& objects, QSet<Element*>& removed,
        QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress = nullptr);

    // --- Property-type index ---
    // -1 for an unknown key text.
    int findPropertyTypeIndex(const QString& keyText) const;
    bool hasPropertyType(const QString& keyText) const { return m_typeIndex.contains(keyText); }
    // A new key text gets the entry count, or the next number above it that no key holds.
    int getPropertyTypeIndex(const QString& keyText);
    // -1 when the type is not registered; otherwise 1, and a key new here is announced with
    // propertyTypesChanged, at once or when the outermost hold ends.
    int addPropertyType(const PropertyTypeKey& key);
    // Deletes the type and its values: 1 done, 0 when the type is unregistered or unknown
    // here. When values were deleted the provider (if any) announces the changed types.
    int deletePropertyType(
        const PropertyTypeKey& key, int& deletedCount, IPropertyProvider* provider);
    void getPropertyTypes(QHash<QString, PropertyTypeKey>& types) const;
    // The registered types of the values one object has.
    void getPropertyTypesOfObject(const QString& id, QHash<QString, PropertyType*>& types) const;
    // Rebuilds the key index from the stored values; keys without values are lost.
    void rebuildPropertyTypeIndex();

    // --- Observers and holds ---
    // A second registration of an observer is ignored.
    void addObserver(IRepositoryObserver* observer);
    void removeObserver(IRepositoryObserver* observer);
    // Nested holds of the observer notifications; endUpdate answers the levels still open.
    void beginUpdate() override;
    int endUpdate() override;
    int updateHoldCount() const override { return holdCount(); }
    void startUpdate() override;
    void finishUpdate() override;

    // The distinct texts of the values of a textual type on the listed objects (all objects
    // for an empty list), in object-index order until `maxCount` texts are held (0: no
    // limit). With `inherit`, listed objects without a value add their nearest ancestor's,
    // beyond the limit.
    virtual void collectValueTexts(const QString& name, int dataType, QSet<QString>& texts,
        int maxCount, bool inherit, const QList<Element*>& objects) const;
    // The same for numeric types: each value times `scale`, truncated toward zero and kept
    // within the int range (1000 keeps three decimals); a value that is no number is skipped.
    virtual void collectScaledValues(const QString& name, int dataType, QSet<int>& values,
        int scale, int maxCount, bool inherit, const QList<Element*>& objects) const;

    // --- Provider ---
    void close() override { }
    QString getProviderName() const override;
    int getProviderRank() const override { return RankRepository; }
    // The value of the node's object, else with `inherit` for an inheritable type that of the
    // nearest ancestor of the object's element that has one.
    IProperty* getProperty(IContainerObject* node, const QString& name, int dataType, bool inherit,
        bool* inherited) override;
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // Every key, whatever the mask.
    void getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types) override;
    int getDomainMask() const override { return 0; }
    int getSupportedDomainMask() const override { return 0; }
    // Deletes the type for all domains and announces it to the repository's own consumers.
    int deletePropertyType(basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask,
        int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    // Every key: the repository does not narrow the list per object.
    void getPropertyTypesOfObject(
        const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types) override;

private:
    // Slots in one block with their count and room, held by one pointer: every object has a
    // list, also one without values.
    class SlotList
    {
    public:
        SlotList() = default;
        SlotList(SlotList&& other) noexcept;
        SlotList& operator=(SlotList&& other) noexcept;
        SlotList(const SlotList&) = delete;
        SlotList& operator=(const SlotList&) = delete;
        ~SlotList() { clear(); }

        ValueSlot* begin() { return m_block ? m_block->data() : nullptr; }
        ValueSlot* end() { return begin() + size(); }
        const ValueSlot* begin() const { return m_block ? m_block->data() : nullptr; }
        const ValueSlot* end() const { return begin() + size(); }
        size_t size() const { return m_block ? m_block->size : 0; }
        size_t capacity() const { return m_block ? m_block->capacity : 0; }
        bool empty() const { return size() == 0; }
        // Room for at least so many slots.
        void reserve(size_t count);
        // The slot at the position (begin() to end()), those behind it moved up one.
        void insert(size_t position, ValueSlot&& slot);
        void erase(ValueSlot* at);
        // Destroys the slots and gives the block back.
        void clear();
        void shrink_to_fit();

    private:
        struct alignas(ValueSlot) Block
        {
            quint32 size;
            quint32 capacity;
            ValueSlot* data() { return reinterpret_cast<ValueSlot*>(this + 1); }
        };
        // Moves the slots into a block of the room given (at least the count).
        void reallocate(size_t room);

        Block* m_block = nullptr;
    };

    // The values of one object, ascending by type index. A model holds hundreds of thousands
    // of values, a few dozen per object: a sorted list costs one allocation per object where
    // a hash costs one per value and its buckets.
    class Values
    {
    public:
        // Null when the type has no value here.
        ValueSlot* find(int typeIndex);
        const ValueSlot* find(int typeIndex) const;
        // Stores the slot in place of the one of its type there (which is not released).
        void insert(ValueSlot&& slot);
        // Removes the type's slot; false when absent.
        bool take(int typeIndex, ValueSlot& taken);
        int size() const { return int(m_entries.size()); }
        bool isEmpty() const { return m_entries.empty(); }
        SlotList& entries() { return m_entries; }
        const SlotList& entries() const { return m_entries; }
        void squeeze() { m_entries.shrink_to_fit(); }
        void reserve(size_t count) { m_entries.reserve(count); }

    private:
        SlotList m_entries;
    };

    class SharedTexts;
    // The type of the plain values stored under a type index, how many there are, and the
    // texts that its values share.
    struct PlainType
    {
        PlainType();
        PlainType(PlainType&& other) noexcept;
        PlainType& operator=(PlainType&& other) noexcept;
        ~PlainType();
        // No type and no texts.
        void reset();

        PropertyType* type = nullptr;
        int count = 0;
        std::unique_ptr<SharedTexts> texts;
    };

    int indexOf(const QString& id) const;
    // Stores the plain value that `make` gives in place of the object's value of the type,
    // counted on the type's entry.
    template <typename MakeSlot>
    void storePlain(
        int objectIndex, int typeIndex, PropertyType* type, PlainType& plain, const MakeSlot& make);
    void rememberObjectIndex(const QString& id, int index);
    Values* valuesAt(int objectIndex) const;
    Values& valuesFor(int objectIndex);
    const ValueSlot* slotAt(int objectIndex, int typeIndex) const;
    IProperty* valueAt(int objectIndex, int typeIndex) const;
    // The type a slot's plain value counts on; null for a value object.
    PropertyType* plainTypeOf(const ValueSlot& slot) const;
    // The slot's value object, made now for a plain value.
    IProperty* objectOf(ValueSlot& slot) const;
    IProperty* takeObjectOf(ValueSlot& slot);
    void release(ValueSlot& slot);
    // Releases every slot of the object's values and forgets them.
    void releaseAll(Values& values);
    // The index of the nearest ancestor of the element that has a value of the type; -1 for
    // none.
    int inheritingIndex(const Element* element, int typeIndex) const;
    QVector<IProperty*> sortedValues(Values& values) const;
    void tellObservers(const std::function<void(IRepositoryObserver*)>& call);
    void deleteAllValues();
    template <typename T, typename Convert>
    void collectDistinct(const QString& keyText, QSet<T>& out, int maxCount, bool inherit,
        const QList<Element*>& objects, const Convert& convert) const;

    ObjectHook m_objectAddedHook;
    ObjectHook m_objectRemovedHook;
    QHash<QString, int> m_typeIndex;
    // The indices that m_typeIndex uses, kept with it so that a new index is found quickly.
    QSet<int> m_usedTypeIndexes;
    // Every index from the entry count up to this one is in use, as long as none was freed
    // since: the search for a new index resumes here instead of passing them again.
    int m_typeIndexSearchStart = 0;
    // The object index of each identifier: a table open to probing, at most half full, of the
    // identifier's hash and index (-1: free), which asks m_indexId for the identifier itself.
    // Objects are never forgotten one by one, only all at once.
    struct IdSlot
    {
        uint hash;
        int index;
    };
    // The slot of the identifier, or the free one where it would go.
    size_t slotOf(const QString& id, uint hash) const;
    // Makes the table large enough for the entries.
    void growIdSlots(size_t entries);
    std::vector<IdSlot> m_idSlots;
    std::vector<QString> m_indexId;
    // The identifier whose index was asked for last, and that index (-1: none).
    QString m_lastObjectId;
    int m_lastObjectIndex = -1;
    // Per object index; a plain value becomes its object when asked for as one, also by a
    // reading (const) call.
    mutable std::vector<Values> m_values;
    mutable std::vector<PlainType> m_plainTypes;
    // Per object index, null where none is held.
    std::vector<Element*> m_objects;
    int m_objectCount = 0;
    QList<IRepositoryObserver*> m_observers;
    QSet<Element*> m_pendingAdded;
    QSet<Element*> m_pendingRemoved;
    QSet<QString> m_pendingKeys;
    bool m_typesRemoved = false;
};

// Watches a repository for a provider: new or removed property types become an announcement of
// changed available types to the provider's consumers, with the next change number. Its owner
// (the provider) deletes it before the repository.
class RepositoryDelegate : public IRepositoryObserver
{
public:
    // Registers with the repository; the provider may be null.
    RepositoryDelegate(Repository* repository, IPropertyProvider* provider);
    RepositoryDelegate(const RepositoryDelegate&) = delete;
    RepositoryDelegate& operator=(const RepositoryDelegate&) = delete;
    ~RepositoryDelegate() override;

    void objectAdded(Repository*, Element*) override { }
    void objectRemoved(Repository*, Element*) override { }
    void repositoryCleared(Repository*) override { }
    void propertyTypesChanged(Repository* repository) override;
    void objectsAdded(Repository*, const QSet<Element*>&) override { }
    void objectsRemoved(Repository*, const QSet<Element*>&) override { }

private:
    Repository* m_repository;
    IPropertyProvider* m_provider;
};

// The element's value from the first provider that has one; otherwise, for an inheritable
// registered type and with `inherit`, that of the nearest parent element, stopping at the first
// parent that is no element.
IProperty* findProperty(const QList<IPropertyProvider*>& providers, Element* element,
    const QString& name, int dataType, bool inherit, bool* inherited);

} // namespace model
