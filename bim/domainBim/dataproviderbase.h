#pragma once

#include <domainBim/propertycodemodel.h>

#include <basic/progress.h>
#include <model/propertyprovider.h>

#include <QColor>
#include <QVariant>

class QObject;
class QScriptEngine;
class QScriptProgram;
class QScriptValue;

namespace model {
class IGlobalProject;
class IProject;
} // namespace model

namespace domainBim {

class BimProject;
class CoreAPI;
class PropertyCode;

// The computed-property provider of a domain: the four identity properties of every object
// (name, identifier, count and copy origin) and the values of the domain's property scripts.
// It is also a consumer of other providers and passes their announcements on, dropping the
// script caches whenever values may have changed.
//
// The value that getProperty returns stays owned by the provider and lives until the next
// getProperty call on it; callers copy what they need at once.
class DataProviderBase : public model::IPropertyProvider,
                         public model::IPropertyConsumer,
                         public basic::IProgressDelegate
{
public:
    DataProviderBase();
    DataProviderBase(const DataProviderBase&) = delete;
    DataProviderBase& operator=(const DataProviderBase&) = delete;
    ~DataProviderBase() override;

    // Stores the project and gives the scripts a new API object built on it.
    void setBimProject(BimProject* project);
    BimProject* getBimProject() const { return m_project; }

    // The provider's own engine, created on first use; every script of the provider runs in it.
    QScriptEngine* getScriptEngine();
    // Published to the scripts as "velmarAPI"; null before the project is set.
    QObject* getApiObject() const;
    PropertyCodeModel* getPropertyCodeModel() { return &m_propertyCodes; }

    // Drops every cache in an update bracket, then deletes all property scripts.
    void close() override;
    int getProviderRank() const override { return RankComputedProperties; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    // Computed types cannot be deleted: refused for the provider's own types, not handled for
    // the others; nothing is deleted.
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override;
    void onUpdateFinished() override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    // The domain project whose objects the provider serves.
    virtual model::IProject* getProject() const = 0;
    // False without a project; else whether the project's property-type table keeps the type
    // active.
    virtual bool isPropertyTypeActive(const QString& keyText) const;

    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override;
    void onPropertyValuesChanged(int changeNumber, const QList<model::IObject*>& objects,
        const QString& providerName) override;

    // The value of the script for the object, from the cache when it holds one; an invalid
    // variant when the script gives none. A value taken from an ancestor sets `inherited`.
    // A script that runs out of time gives "<property name>: timed out".
    QVariant evaluatePropertyScript(model::IObject* object, PropertyCode* script, bool& inherited);
    // Invalid colours mean no colour.
    QColor evaluateForegroundColorScript(model::IObject* object, PropertyCode* script);
    QColor evaluateBackgroundColorScript(model::IObject* object, PropertyCode* script);

protected:
    // The global project's view of the project; null before it is set.
    model::IGlobalProject* getGlobalProject() const;
    // The global project's first project of the domain bit; null when there is none.
    model::IProject* projectOfDomain(int domainBit) const;

private:
    model::IProperty* builtInProperty(model::IContainerObject* node, model::IObject* object,
        model::PropertyType& type, bool* foundInherited);
    model::IProperty* scriptProperty(model::IObject* object, model::PropertyType& type,
        bool includeInherited, bool* foundInherited);
    // Evaluates within the script time limit; `timedOut` tells whether the limit stopped it.
    QScriptValue evaluate(model::IObject* object, const QScriptProgram& program, bool& timedOut);
    // Null and undefined results give the two colours uncached.
    QColor evaluateColorScript(model::IObject* object, PropertyCode* script, bool foreground,
        const QColor& whenNull, const QColor& whenUndefined);

    BimProject* m_project = nullptr;
    QScriptEngine* m_scriptEngine = nullptr;
    CoreAPI* m_apiObject = nullptr;
    PropertyCodeModel m_propertyCodes;
    model::IProperty* m_lastProperty = nullptr;
};

} // namespace domainBim
