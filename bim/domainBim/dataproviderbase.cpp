/*
 * Supplies property values for model objects from two sources: a few built-in keys computed
 * directly, and property codes run as scripts. getProperty() looks up the type, picks the source
 * and returns a property that the provider owns until the next lookup. Script values climb to the
 * parent when a script returns undefined and the type is inheritable; values and colours are
 * cached per object in the property code until onUpdateFinished() empties the caches.
 * setBimProject() has to run before scripts can use velmarAPI, because it creates the object
 * behind that name.
 */
#include "dataproviderbase.h"

#include <domainBim/bimproject.h>

#include "bimproject.h"
#include "coreapi.h"
#include "propertycode.h"

#include <basic/unitcatalog.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/model.h>
#include <model/project.h>
#include <model/projectservices.h>
#include <model/property.h>
#include <model/scripttimelimit.h>

#include <QScriptEngine>

namespace domainBim {

namespace {

const int AllDomains = 0xffffff;

const QString NameKey = QStringLiteral("zrName");
const QString IdKey = QStringLiteral("zrID");
const QString CountKey = QStringLiteral("zrCount");
const QString CopiedFromKey = QStringLiteral("zrCopiedFrom");

// One row of the table from which registerDefaultPropertyTypes() sets up the built-in types;
// `readOnly` leads to restricted access rights.
struct BuiltInType
{
    QString name;
    int dataType;
    QString displayName;
    bool readOnly;
};

const QList<model::PropertyTypeKey>& builtInKeys()
{
    // Built on the first call and shared from then on. A key consists of name and data type, so a
    // type named zrName with a different data type is not built in and goes to the scripts.
    static const QList<model::PropertyTypeKey> keys {{IdKey, model::DataTypeID},
        {NameKey, model::DataTypeString}, {CountKey, model::DataTypeLong},
        {CopiedFromKey, model::DataTypeIDREF}};
    return keys;
}

// zrCount: leaves and composites count once, so that a sum over a hierarchy counts each
// object once.
bool isCounted(model::IObject* object)
{
    // Geometric containers are tested first and count only when composite: a plain container with
    // three elements adds 0 itself and 3 through them.
    if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object))
        return container->isComposite();
    if (dynamic_cast<domainGeometry3D::GeometricElement*>(object))
        return true;
    // Other objects count unless they are containers with children, so an empty container counts
    // as a leaf.
    auto* container = dynamic_cast<model::IContainer*>(object);
    return !container || container->childCount() == 0;
}

} // namespace

DataProviderBase::DataProviderBase()
{
    // The qualified name makes plain that this class's own version runs; during construction a
    // virtual call would not reach a derived override anyway.
    DataProviderBase::registerDefaultPropertyTypes();
    m_propertyCodes.setProvider(this);
}

DataProviderBase::~DataProviderBase()
{
    m_propertyCodes.clear();
    delete m_apiObject;
    delete m_scriptEngine;
    delete m_lastProperty;
}

void DataProviderBase::setBimProject(BimProject* project)
{
    // The API object is tied to the project it was built with, so a change of project needs a new
    // one. Pointers obtained earlier from getApiObject() become invalid here.
    delete m_apiObject;
    m_project = project;
    m_apiObject = new CoreAPI(project);
}

QScriptEngine* DataProviderBase::getScriptEngine()
{
    // Created on first use and then shared by all scripts of this provider, so a global variable
    // set by one script is still there for the next.
    if (!m_scriptEngine)
        m_scriptEngine = new QScriptEngine;
    return m_scriptEngine;
}

QObject* DataProviderBase::getApiObject() const
{
    return m_apiObject;
}

void DataProviderBase::close()
{
    beginUpdate();
    endUpdate();
    m_propertyCodes.clear();
}

model::IProperty* DataProviderBase::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    model::IObject* object = node ? node->getObject() : nullptr;
    const model::IProject* project = getProject();
    // A provider answers only for objects of its own project's type; others get null, and the
    // previously returned property stays alive.
    if (!object || !project || object->getType() != project->getType())
        return nullptr;
    // This ends the life of the property returned by the previous call, so a caller must copy what
    // it needs before asking again. The pointer is reset because the lookup below may return early
    // and the destructor deletes it once more.
    delete m_lastProperty;
    m_lastProperty = nullptr;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    const model::PropertyTypeKey& key = type->getKey();
    if (builtInKeys().contains(key))
        m_lastProperty = builtInProperty(node, object, *type, foundInherited);
    else
        m_lastProperty = scriptProperty(object, *type, inherited, foundInherited);
    return m_lastProperty;
}

model::IProperty* DataProviderBase::builtInProperty(model::IContainerObject* node,
    model::IObject* object, model::PropertyType& type, bool* foundInherited)
{
    const QString& name = type.getName();
    if (name == CopiedFromKey) {
        // No node of this program records the object it was copied from.
        return nullptr;
    }
    // The remaining built-in values belong to the object itself, so they are never reported as
    // inherited.
    if (foundInherited)
        *foundInherited = false;
    if (name == IdKey) {
        // A proxy reports its own id, taken from the node, while other nodes report the id of the
        // object behind them.
        auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(node);
        return type.createProperty(proxy ? proxy->getID() : object->getID());
    }
    if (name == NameKey)
        return type.createProperty(object->getName());
    // An object that is not counted gets no property at all rather than the value 0.
    return isCounted(object) ? type.createProperty(qlonglong(1)) : nullptr;
}

model::IProperty* DataProviderBase::scriptProperty(
    model::IObject* object, model::PropertyType& type, bool includeInherited, bool* foundInherited)
{
    int row = -1;
    PropertyCode* script = m_propertyCodes.findPropertyCode(type.getKey(), row);
    if (!script)
        return nullptr;
    bool inherited = false;
    const QVariant value = evaluatePropertyScript(object, script, inherited);
    if (!value.isValid())
        return nullptr;
    // Set before the inherited value is rejected, so a caller that excludes inherited values can
    // still see that one exists.
    if (foundInherited)
        *foundInherited = inherited;
    if (inherited && !includeInherited)
        return nullptr;
    // Colours are evaluated only once a value is certain to be returned, which saves two script
    // runs otherwise.
    const QColor foreground = evaluateForegroundColorScript(object, script);
    const QColor background = evaluateBackgroundColorScript(object, script);
    return type.createColorProperty(value, foreground, background);
}

int DataProviderBase::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    const model::IGlobalProject* global = getGlobalProject();
    // Refused before the object is examined, so the answer is the same for unknown ids.
    if (dataType == model::DataTypeID && name == IdKey)
        return ValueReadOnly;
    model::IProject* project = nullptr;
    model::Element* element = global ? global->findObject(objectId, AllDomains, &project) : nullptr;
    if (dataType == model::DataTypeString && name == NameKey) {
        if (!element)
            return ValueReadOnly;
        const QString text = value.toString();
        // An unchanged name does not mark the model as modified, but the call still returns
        // ValueSet.
        if (text != element->getName()) {
            if (model::IModel* owner = project->getModelOfObject(element))
                owner->getMetaData().setModified();
            element->setName(text);
        }
        return ValueSet;
    }
    if (!element)
        return ValueNotHandled;
    QHash<QString, model::PropertyTypeKey> types;
    // This includes the built-in keys, so writing zrCount to a leaf ends as ValueReadOnly, not as
    // unknown.
    getPropertyTypes(project->getType(), types);
    if (!types.contains(model::PropertyTypeKey::makeKeyString(name, dataType)))
        return ValueNotHandled;
    auto* container = dynamic_cast<model::IContainer*>(element);
    // A known type is read-only on a leaf, while a container with children reports the value as
    // not handled.
    return container && container->childCount() > 0 ? ValueNotHandled : ValueReadOnly;
}

void DataProviderBase::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // Added whatever the mask is; only the script types below depend on the supported domains.
    for (const model::PropertyTypeKey& key : builtInKeys())
        types.insert(key.toString(), key);
    if (!model::anyDomainInMask(domainMask, getSupportedDomainMask()))
        return;
    const int supported = getSupportedDomainMask();
    for (const PropertyCode* script : m_propertyCodes.getPropertyCodes()) {
        const model::PropertyTypeKey& key = script->getPropertyKey();
        // Listing also widens the registered type: it receives every supported domain, not just
        // those asked for.
        if (model::PropertyType* type = model::PropertyType::lookupByKey(key))
            type->addDomains(supported);
        types.insert(key.toString(), key);
    }
}

int DataProviderBase::deletePropertyType(
    basic::ErrorCode&, const model::PropertyTypeKey& key, int domainMask, int& deletedCount)
{
    // Nothing is deleted here. The result is -1 for a key this provider offers and 0 for one it
    // does not know.
    deletedCount = 0;
    QHash<QString, model::PropertyTypeKey> types;
    getPropertyTypes(domainMask, types);
    return types.contains(key.toString()) ? -1 : 0;
}

void DataProviderBase::registerDefaultPropertyTypes()
{
    const QString pieces = basic::UnitCatalog::findUnit(QStringLiteral("psc"));
    const QList<BuiltInType> builtIns {
        {NameKey, model::DataTypeString, QStringLiteral("zr:Name"), false},
        {IdKey, model::DataTypeID, QStringLiteral("zr:ID"), true},
        {CountKey, model::DataTypeLong, QStringLiteral("zr:Count"), true},
        {CopiedFromKey, model::DataTypeIDREF, QStringLiteral("zr:CopiedFrom"), true},
    };
    for (const BuiltInType& builtIn : builtIns) {
        // Only the count has a unit.
        const QString unit = builtIn.name == CountKey ? pieces : QString();
        model::PropertyType type(builtIn.dataType, builtIn.name, AllDomains, unit, false, false);
        type.setDisplayName(builtIn.displayName);
        if (builtIn.readOnly)
            setAccessRights(type.getKey(), model::PropertyAccessRights::AccessReadValues);
    }
}

void DataProviderBase::onUpdateFinished()
{
    // Cached results may rest on data that the update changed, so all are dropped and computed
    // again on demand.
    m_propertyCodes.clearAllCaches();
}

void DataProviderBase::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    const int served = model::intersectDomainMasks(domainMask, getDomainMask());
    // Visits the set bits from low to high: a mask of 5 leads to calls for 1 and 4. The test for a
    // positive bit ends the loop when the shift reaches the sign bit.
    for (int bit = 1; bit > 0 && bit <= served; bit <<= 1) {
        if (served & bit)
            getPropertyTypes(bit, types);
    }
}

bool DataProviderBase::isPropertyTypeActive(const QString& keyText) const
{
    model::IProject* project = getProject();
    return project && project->getPropertyTypeModel()->isActive(keyText);
}

void DataProviderBase::onAvailablePropertiesChanged(int changeNumber, const QString&)
{
    forwardAvailablePropertiesChanged(changeNumber);
}

void DataProviderBase::onPropertyValuesChanged(
    int changeNumber, const QList<model::IObject*>& objects, const QString&)
{
    forwardPropertyValuesChanged(changeNumber, objects);
}

QScriptValue DataProviderBase::evaluate(
    model::IObject* object, const QScriptProgram& program, bool& timedOut)
{
    // Reset first, so the caller's flag is valid even when there is no program to run.
    timedOut = false;
    if (program.isNull())
        return QScriptValue();
    QScriptEngine* engine = getScriptEngine();
    // Lives on the stack for this one run, which is why velmarThis is reset to null further down.
    model::ObjectWrapper wrapper(nullptr, object);
    QScriptValue global = engine->globalObject();
    // With the default ownership of newQObject() the engine does not delete the API object; this
    // class does.
    global.setProperty(QStringLiteral("velmarAPI"), engine->newQObject(m_apiObject),
        QScriptValue::KeepExistingFlags);
    global.setProperty(QStringLiteral("velmarThis"), engine->newQObject(&wrapper),
        QScriptValue::KeepExistingFlags);
    engine->setGlobalObject(global);
    const QScriptValue result = model::ScriptTimeLimit::evaluate(engine, program, timedOut);
    // Keeps an exception left by one script from still being pending when the next one runs in the
    // shared engine.
    engine->clearExceptions();
    // The wrapper goes now; no later script may reach it through the global.
    global.setProperty(QStringLiteral("velmarThis"), QScriptValue(QScriptValue::NullValue),
        QScriptValue::KeepExistingFlags);
    engine->setGlobalObject(global);
    return result;
}

// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree one level a call
QVariant DataProviderBase::evaluatePropertyScript(
    model::IObject* object, PropertyCode* script, bool& inherited)
{
    // Also ends the climb: the call for a missing parent arrives here with null and yields an
    // invalid value.
    if (!object)
        return QVariant();
    const auto cached = script->valueCache().constFind(object);
    // A hit restores both the value and the inherited flag, so a cached answer behaves like a
    // fresh one.
    if (cached != script->valueCache().constEnd()) {
        inherited = cached->inherited;
        return cached->value;
    }
    inherited = false;
    bool timedOut = false;
    const QScriptValue result = evaluate(object, script->getCodeProgram(), timedOut);
    // The timeout text becomes the value and is cached where allowed, so the same object does not
    // run into the limit again until the caches are cleared.
    if (timedOut) {
        const QVariant value
            = model::ScriptTimeLimit::timedOutText(script->getPropertyKey().getName());
        if (script->isCached())
            script->valueCache().insert(object, {false, value});
        return value;
    }
    // Null means "no value" and stops here, while undefined further down means "ask the parent".
    if (result.isNull())
        return QVariant();
    // A code that was never set gives an invalid result, which counts as a value of its own.
    const bool dateWithoutText = result.isValid()
        && script->getPropertyKey().getDataType() == model::DataTypeDate
        && result.toString().isEmpty();
    // A date property whose script returns empty text is treated like undefined and may inherit.
    // Any other result is the object's own value.
    if (!result.isUndefined() && !dateWithoutText) {
        const QVariant value = result.toVariant();
        if (script->isCached())
            script->valueCache().insert(object, {false, value});
        return value;
    }
    const model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey());
    if (!type)
        return QVariant();
    auto* element = dynamic_cast<model::Element*>(object);
    // Nothing can be inherited in this case. The invalid value is cached as well, which saves
    // running the script again.
    if (!type->isInheritable() || !element) {
        if (script->isCached())
            script->valueCache().insert(object, {false, QVariant()});
        return QVariant();
    }
    model::IContainer* parent = element->getParent();
    // Kept apart from `inherited`: for this object the value is inherited even if the parent owns
    // it.
    bool parentInherited = false;
    const QVariant value
        = evaluatePropertyScript(parent ? parent->getObject() : nullptr, script, parentInherited);
    if (value.isValid())
        inherited = true;
    // Stored at each level on the way back. If a storey's script returns 3.2 and those of a room
    // and its window return undefined, room and window both cache 3.2 as inherited, while the
    // storey caches it as its own.
    if (script->isCached())
        script->valueCache().insert(object, {true, value});
    return value;
}

QColor DataProviderBase::evaluateColorScript(model::IObject* object, PropertyCode* script,
    bool foreground, const QColor& whenNull, const QColor& whenUndefined)
{
    if (!object)
        return QColor();
    // Text and background colours have separate caches, because one object can have both.
    QHash<const model::IObject*, QColor>& cache
        = foreground ? script->fgColorCache() : script->bgColorCache();
    const auto cached = cache.constFind(object);
    if (cached != cache.constEnd())
        return *cached;
    bool timedOut = false;
    const QScriptValue result = evaluate(
        object, foreground ? script->getFgColorProgram() : script->getBgColorProgram(), timedOut);
    // The two substitute colours are returned without being cached, so the script runs again at
    // the next request.
    if (result.isNull())
        return whenNull;
    if (result.isUndefined())
        return whenUndefined;
    // Takes colour names and forms such as "#ff0000"; other text gives an invalid colour. A colour
    // code that was never set also ends here with empty text, so it gives no colour instead of a
    // substitute.
    const QColor color(result.toString());
    if (script->isCached())
        cache.insert(object, color);
    return color;
}

QColor DataProviderBase::evaluateForegroundColorScript(model::IObject* object, PropertyCode* script)
{
    // A null result shows as red and an undefined one as a bluish violet, so both stand out in the
    // text.
    return evaluateColorScript(
        object, script, true, QColor(255, 0, 0, 255), QColor(100, 50, 255, 255));
}

QColor DataProviderBase::evaluateBackgroundColorScript(model::IObject* object, PropertyCode* script)
{
    // For the background both cases give an invalid colour, which means none is set.
    return evaluateColorScript(object, script, false, QColor(), QColor());
}

model::IGlobalProject* DataProviderBase::getGlobalProject() const
{
    return m_project;
}

model::IProject* DataProviderBase::projectOfDomain(int domainBit) const
{
    const model::IGlobalProject* global = getGlobalProject();
    // value(0) returns null for an empty list, where at(0) would be out of range, so a domain
    // without a project is allowed.
    return global ? global->getProjects(domainBit).value(0) : nullptr;
}

} // namespace domainBim
