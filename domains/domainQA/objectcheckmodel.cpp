/*
 * Holds one tree of check elements below a root folder and answers property requests for its
 * nodes. A request is met by a value stored in the repository or, failing that, by one computed
 * from the element's own fields. Edits take a similar path: the general handling first, then the
 * comment and status fields, where a real change is counted as a modification. The root has to
 * stay registered in the repository, so construction and clearing both enter it there.
 */
#include "objectcheckmodel.h"

#include "checkelements.h"
#include "checkrun.h"
#include "checkstate.h"
#include "resultstatus.h"

#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/identifiers.h>

namespace domainQA {

ObjectCheckModel::ObjectCheckModel(QObject* parent)
    : QObject(parent)
    , m_root(new Container(nullptr, basic::createId(), tr("newObjectCheckModel")))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

ObjectCheckModel::ObjectCheckModel(
    const QString& id, const QString& name, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(id)
    , m_root(new Container(nullptr, rootId, name))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

ObjectCheckModel::~ObjectCheckModel()
{
    // clear() registers the root again, so the root has to be taken out of the repository before
    // it is deleted. Listeners still connected get modelCleared() during destruction.
    clear();
    getRepository()->removeObject(m_root);
    model::detachAndDelete(m_root);
}

const QString& ObjectCheckModel::getName() const
{
    return m_root->getName();
}

void ObjectCheckModel::setName(const QString& name)
{
    m_root->setName(name);
}

void ObjectCheckModel::registerDefaultPropertyTypes()
{
    const struct
    {
        const char* name;
        int dataType;
    } types[] = {
        {QT_TR_NOOP("Status"), model::DataTypeString},
        {QT_TR_NOOP("Comment"), model::DataTypeString},
        {QT_TR_NOOP("Result:Message"), model::DataTypeString},
        {QT_TR_NOOP("Result:Created"), model::DataTypeDateTime},
        {QT_TR_NOOP("Result:CreatedBy"), model::DataTypeString},
        {QT_TR_NOOP("Result:Updated"), model::DataTypeDateTime},
        {QT_TR_NOOP("Result:UpdatedBy"), model::DataTypeString},
        {QT_TR_NOOP("Result:CheckedElement"), model::DataTypeIDREF},
    };
    // The untranslated name is the key used for lookups and only the display name follows the
    // language, so the names above must stay equal to the constants that computedProperty compares
    // with.
    for (const auto& type : types) {
        model::PropertyType* registered = model::PropertyType::registerType(
            QLatin1String(type.name), type.dataType, DomainBit, QString(), false, QString());
        registered->setDisplayName(tr(type.name));
    }
}

namespace {

const QString activeName = QStringLiteral("Active");
const QString checkStateName = QStringLiteral("CheckState");
const QString commentName = QStringLiteral("Comment");
const QString statusName = QStringLiteral("Status");
const QString messageName = QStringLiteral("Result:Message");
const QString createdName = QStringLiteral("Result:Created");
const QString createdByName = QStringLiteral("Result:CreatedBy");
const QString updatedName = QStringLiteral("Result:Updated");
const QString updatedByName = QStringLiteral("Result:UpdatedBy");
const QString checkedElementName = QStringLiteral("Result:CheckedElement");

// Built on the first call and shared afterwards. getPropertyTypes adds these keys itself because
// the values come from element fields and not from the repository.
const QList<model::PropertyTypeKey>& computedKeys()
{
    static const QList<model::PropertyTypeKey> keys = {
        {checkStateName, model::DataTypeString},
        {commentName, model::DataTypeString},
        {statusName, model::DataTypeString},
        {checkedElementName, model::DataTypeIDREF},
        {messageName, model::DataTypeString},
        {createdName, model::DataTypeDateTime},
        {createdByName, model::DataTypeString},
        {updatedName, model::DataTypeDateTime},
        {updatedByName, model::DataTypeString},
    };
    return keys;
}

QColor checkStateColor(int state)
{
    // Indexed by check state, so the order must match CheckState: 4 (Failed) gives "#cc0000". The
    // index is not checked here; computedProperty rejects states outside 0 to 4 before calling.
    static const char* const colors[] = {"#a0a0a0", "#66b2ff", "#00cc66", "#ffff00", "#cc0000"};
    return QColor(QLatin1String(colors[state]));
}

} // namespace

model::IProperty* ObjectCheckModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool, bool* inherited)
{
    if (inherited)
        *inherited = false;
    const auto* element = dynamic_cast<const CheckBaseElement*>(node ? node->getObject() : nullptr);
    if (!element)
        return nullptr;
    // Without a type registered for the name and data type there is no answer, even if the element
    // has the field.
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    // A stored value hides the computed one of the same name and data type.
    if (model::IProperty* stored = getRepository()->getProperty(element->getID(), name, dataType))
        return stored;
    return computedProperty(element, name, dataType, type);
}

model::IProperty* ObjectCheckModel::computedProperty(
    const model::Element* element, const QString& name, int dataType, model::PropertyType* type)
{
    // The unchecked cast relies on getProperty having passed a CheckBaseElement; any other caller
    // must make sure of the same.
    const auto* checkElement = static_cast<const CheckBaseElement*>(element);
    const QString& id = element->getID();
    if (name == activeName && dataType == model::DataTypeBoolean) {
        const auto* run = dynamic_cast<const CheckRun*>(element);
        return run ? m_computed.value(id, type, run->isActive()) : nullptr;
    }
    if (dataType == model::DataTypeString && name == checkStateName) {
        const int state = checkElement->getCheckState();
        if (state < Undefined || state > Failed)
            return nullptr;
        // The name stays untranslated, so the value does not change with the language and
        // checkStateFromString can read it back.
        return m_computed.colorValue(
            id, type, checkStateToString(state, false), checkStateColor(state));
    }
    if (dataType == model::DataTypeString && name == commentName)
        return m_computed.value(id, type, checkElement->getComment());
    // The fields below belong to results alone; for runs, folders and other elements the search
    // ends here.
    const auto* result = dynamic_cast<const ObjectCheckResult*>(element);
    if (!result)
        return nullptr;
    if (dataType == model::DataTypeString && name == statusName) {
        return m_computed.colorValue(
            id, type, resultStatusToString(result->status), getResultStatusColor(result->status));
    }
    if (dataType == model::DataTypeString && name == messageName)
        return m_computed.value(id, type, result->getMessageText());
    if (dataType == model::DataTypeDateTime && name == createdName)
        return m_computed.value(id, type, result->created);
    if (dataType == model::DataTypeString && name == createdByName)
        return m_computed.value(id, type, result->createdBy);
    if (dataType == model::DataTypeDateTime && name == updatedName)
        return m_computed.value(id, type, result->updated);
    if (dataType == model::DataTypeString && name == updatedByName)
        return m_computed.value(id, type, result->updatedBy);
    if (dataType == model::DataTypeIDREF && name == checkedElementName)
        return m_computed.value(id, type, result->getCheckedElementId());
    return nullptr;
}

int ObjectCheckModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Any answer but ValueSet from the general handling, a refusal included, goes on to the fields
    // below.
    if (model::IModel::setPropertyValue(objectId, name, dataType, value) == ValueSet)
        return ValueSet;
    auto* element = dynamic_cast<CheckBaseElement*>(getRepository()->getObject(objectId));
    if (!element)
        return ValueNotHandled;
    if (name == commentName && dataType == model::DataTypeString) {
        const QString text = value.toString();
        // An unchanged comment answers ValueReadOnly, while an unchanged status answers ValueSet;
        // neither counts as a modification.
        if (text == element->getComment())
            return ValueReadOnly;
        element->setComment(text);
        getMetaData().addModification();
        return ValueSet;
    }
    if (name == statusName) {
        auto* result = dynamic_cast<ObjectCheckResult*>(element);
        if (!result)
            return ValueReadOnly;
        const int status = resultStatusFromValue(value);
        if (status != result->status) {
            result->status = status;
            getMetaData().addModification();
        }
        return ValueSet;
    }
    return ValueNotHandled;
}

void ObjectCheckModel::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!model::maskContains(DomainBit, domainMask))
        return;
    getRepository()->getPropertyTypes(types);
    // Inserting replaces an entry with the same key text, so a type the repository also lists
    // appears once.
    for (const model::PropertyTypeKey& key : computedKeys())
        types.insert(key.toString(), key);
}

void ObjectCheckModel::clear()
{
    // The computed values go first, as they describe elements about to be deleted; do not keep a
    // computed property across this call. The root is registered again before the signal, so
    // listeners find an empty model that still has its root.
    m_computed.clear();
    m_root->deleteChildren();
    model::IModel::clear();
    model::addOwnObject(*getRepository(), m_root);
    emit modelCleared();
}

model::IContainer* ObjectCheckModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ObjectCheckModel::setRootContainer(model::IContainer* root)
{
    // The answer must be stored: after a replacement the old root is deleted, and naming, clearing
    // and destruction all go through m_root.
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainQA
