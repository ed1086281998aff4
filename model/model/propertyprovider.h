#pragma once

#include <model/propertytype.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace basic {
class ErrorCode;
}

namespace model {

class IContainerObject;
class IObject;
class IProperty;
class IPropertyConsumer;

// Process-wide numbers of change announcements. Whoever announces a change draws the next
// number and every forwarder passes it on unchanged, so a receiver can drop a number it has
// seen already and notifications never run in circles. Both start at 0 and only grow.
int availablePropertiesChangeNumber();
int nextAvailablePropertiesChangeNumber();
int propertyValuesChangeNumber();
int nextPropertyValuesChangeNumber();

// Access rights of a provider: a default and narrower rights per property type.
class PropertyAccessRights
{
public:
    enum : int {
        // Values of the property type may be read: alone, the type is read-only.
        AccessReadValues = 0x2,
        // Values of the property type may be changed; views make a cell editable by it.
        AccessChangeValues = 0x4,
        DefaultAccessRights = 6
    };

    PropertyAccessRights() = default;
    PropertyAccessRights(const PropertyAccessRights&) = delete;
    PropertyAccessRights& operator=(const PropertyAccessRights&) = delete;
    virtual ~PropertyAccessRights();

    virtual int getDefaultAccessRights() const { return m_defaultRights; }
    virtual void setDefaultAccessRights(int rights) { m_defaultRights = rights; }
    // Overwrites an earlier entry of the type.
    virtual void setAccessRights(const PropertyTypeKey& key, int rights);
    // Back to the default 6 without per-type entries.
    virtual void resetAccessRights();
    // The rights for one node's object. Here the node plays no part; providers with rights
    // per object override it.
    virtual int getObjectAccessRights(IContainerObject* node, const PropertyTypeKey& key) const;
    // The default, or the smaller of the type's entry and the default: an entry narrows the
    // default and never widens it.
    virtual int getAccessRights(const PropertyTypeKey& key) const;

private:
    int m_defaultRights = DefaultAccessRights;
    QHash<QString, int> m_rights;
};

// Answers and stores property values of objects. Consumers ask their providers in ascending
// rank; the first value that is not null wins, and a write goes to the first provider that
// takes it.
class IPropertyProvider : public PropertyAccessRights
{
public:
    // The ranks in use: lower ranks are asked first.
    enum ProviderRank : int {
        RankRepository = 1,
        RankDatabase = 5,
        RankLinkRules = 10,
        RankComputedProperties = 20,
        RankProject = 30,
        RankModel = 50
    };

    // Answers of setPropertyValue.
    enum SetValueResult : int { ValueReadOnly = -1, ValueNotHandled = 0, ValueSet = 1 };

    IPropertyProvider() = default;
    // Leaves every consumer that lists the provider.
    ~IPropertyProvider() override;

    // Update brackets nest; closing the outermost one runs onUpdateFinished(). A close without
    // an open bracket is ignored. endUpdate answers the brackets still open.
    virtual void beginUpdate();
    virtual int endUpdate();
    virtual int updateHoldCount() const { return m_holdCount; }

    virtual void close() = 0;
    // Passed with every notification.
    virtual QString getProviderName() const = 0;
    virtual int getProviderRank() const = 0;
    // The value of the node's object, or null. With `inherited` the provider also looks at the
    // node's ancestors for inheritable types and reports such a find in `foundInherited` (which
    // may be null). The provider keeps the value; callers never delete it.
    virtual IProperty* getProperty(IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited)
        = 0;
    // ValueNotHandled when the provider does not know the object, ValueReadOnly when it refuses
    // the property, a positive value when the value was set.
    virtual int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value)
        = 0;
    // Adds the provider's types for the domain bits, keyed by key text.
    virtual void getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types) = 0;
    // The domain bits whose objects the provider answers.
    virtual int getDomainMask() const = 0;
    // The domain bits the provider stores values for; types it registers get this mask.
    virtual int getSupportedDomainMask() const = 0;
    // 1 the type and its `deletedCount` values are gone, -1 refused (the provider may fill
    // `error`), 0 the provider does not hold the type for these domains.
    virtual int deletePropertyType(
        basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask, int& deletedCount)
        = 0;
    // The types whose property name (not the key text) matches the case-sensitive wildcard
    // pattern (`*`, `?`, `[...]`) as a whole.
    virtual void getPropertyTypesMatching(
        const QString& pattern, int domainMask, QHash<QString, PropertyTypeKey>& types);
    // The same over the types present on one object.
    virtual void getPropertyTypesMatching2(const QString& objectId, const QString& pattern,
        int domainMask, QHash<QString, PropertyTypeKey>& types);
    // The two announcements reach the consumers registered when the call starts, in order,
    // except those that left meanwhile: a consumer may leave (or be destroyed) inside its
    // callback without costing the others their call.
    virtual void notifyPropConsumersAvailablePropertiesChanged(int changeNumber);
    // -1 draws the next number. An empty list means any object may be affected.
    virtual void notifyPropConsumersPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects);
    virtual void registerDefaultPropertyTypes() = 0;
    virtual void onUpdateFinished() = 0;
    virtual void getPropertyTypesOfObject(
        const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types)
        = 0;

    // Reads of many objects' values of the same keys, as an export makes them, one object at a
    // time. prepareValueReads gives each key a handle: >= 0 where the provider reads the key
    // faster through readPreparedValues, -1 where it is to be asked through getProperty. The
    // handles hold until the provider's types change. By default no key has one.
    virtual void prepareValueReads(const QList<PropertyTypeKey>& keys, QVector<int>& handles);
    // The values of the node's object for the handles, as getProperty(node, name, dataType,
    // false, nullptr) gives each at this point (its getValue); an invalid value where it gives
    // none. The provider keeps nothing of them for the caller.
    virtual void readPreparedValues(
        IContainerObject* node, const int* handles, int count, QVariant* values);

    // Only IPropertyConsumer::addPropertyProvider and removePropertyProvider call these, so
    // that both sides always list each other.
    void addPropertyConsumer(IPropertyConsumer* consumer);
    void removePropertyConsumer(IPropertyConsumer* consumer);
    const QList<IPropertyConsumer*>& getPropertyConsumers() const { return m_consumers; }

protected:
    // The reaction of an object that consumes other providers and provides to its own
    // consumers: a number seen last time is dropped, any other one is remembered and passed
    // on unchanged. Values changes first run an empty update bracket (so that deferred work
    // of onUpdateFinished happens when nothing else holds the object) unless the caller
    // forwards without it. Both answer whether they forwarded.
    bool forwardAvailablePropertiesChanged(int changeNumber);
    bool forwardPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, bool withUpdateBracket = true);

private:
    QList<IPropertyConsumer*> m_consumers;
    int m_lastValuesChangeNumber = -1;
    int m_lastAvailableTypesChangeNumber = -1;
    int m_holdCount = 0;
};

// Reads values through providers kept in ascending rank. Providers of equal rank keep the
// order in which they were added.
class IPropertyConsumer
{
public:
    IPropertyConsumer() = default;
    IPropertyConsumer(const IPropertyConsumer&) = delete;
    IPropertyConsumer& operator=(const IPropertyConsumer&) = delete;
    // Leaves every provider it was added to.
    virtual ~IPropertyConsumer();

    virtual void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) = 0;
    virtual void onPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, const QString& providerName)
        = 0;
    // Registers both ways. A provider already present stays as it is, so a second call cannot
    // add it to the providers for foreign objects.
    virtual void addPropertyProvider(IPropertyProvider* provider, bool forForeignObjects);
    virtual void removePropertyProvider(IPropertyProvider* provider);

    // The providers asked for objects of the consumer's own domain.
    const QList<IPropertyProvider*>& getPropertyProviders() const { return m_providers; }
    // The only providers asked for objects of other domains.
    const QList<IPropertyProvider*>& getForeignPropertyProviders() const
    {
        return m_foreignProviders;
    }

private:
    QList<IPropertyProvider*> m_providers;
    QList<IPropertyProvider*> m_foreignProviders;
};

// The reading pattern of consumers: the providers in list order, the first value that is not
// null.
IProperty* readFromProviders(const QList<IPropertyProvider*>& providers, IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited);
// The writing pattern: the first provider that refuses ends the attempt with ValueReadOnly, the
// first that takes the value with ValueSet; ValueNotHandled when every provider passes.
int writeToProviders(const QList<IPropertyProvider*>& providers, const QString& objectId,
    const QString& name, int dataType, const QVariant& value);

} // namespace model
