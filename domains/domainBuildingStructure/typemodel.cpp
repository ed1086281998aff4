/*
 * Keeps one tree of type items and presents their comment, prefix and ordinal number as properties
 * beside those stored in the repository. Reads and writes of these built-in properties go to the
 * TypeItem itself, and other reads fall through to the repository. The root must stay registered
 * in the repository for as long as it is the root, so construction, clear() and a change of root
 * each see to that.
 */
#include "typemodel.h"

#include "projectsupport.h"
#include "typeitem.h"

#include <model/fileobjectids.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/identifiers.h>

#include <QColor>

#include <iterator>

namespace domainTypes {

namespace {

const domainBuildingStructure::BuiltInType BuiltInTypes[] = {
    {"Comment", model::DataTypeString, false, ""},
    {"Prefix", model::DataTypeString, true, ""},
    {"OrdinalNumber", model::DataTypeString, false, ""},
};

} // namespace

TypeModel::TypeModel(const QString& id)
    : TypeModel(QLatin1String("model-") + id, QStringLiteral("newModel"),
        id.isEmpty() ? basic::createGuid() : id)
{
}

TypeModel::TypeModel(const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new TypeItem(nullptr, rootId, name))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

TypeModel::~TypeModel()
{
    // The root is unregistered first, while its identifier can still be read, and its children are
    // deleted before the root itself.
    getRepository()->removeObjectById(m_root->getID());
    m_root->deleteChildren();
    delete m_root;
}

const QString& TypeModel::getName() const
{
    return m_root->getName();
}

void TypeModel::setName(const QString& name)
{
    m_root->setName(name);
}

void TypeModel::registerDefaultPropertyTypes()
{
    domainBuildingStructure::registerBuiltInTypes(
        BuiltInTypes, int(std::size(BuiltInTypes)), DomainBit);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString), 4);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Prefix"), model::DataTypeString), 4);
    setAccessRights(
        model::PropertyTypeKey(QStringLiteral("OrdinalNumber"), model::DataTypeString), 2);
}

int TypeModel::getDomainMask() const
{
    return getProject() ? DomainBit : 0;
}

// The built-in names count only with the string type; the same name with another data type is
// looked up in the repository. An object that is no type item, or a type that is not registered,
// gives null. Only the prefix and the repository lookup heed inherit.
model::IProperty* TypeModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    if (inherited)
        *inherited = false;
    auto* item = node ? dynamic_cast<TypeItem*>(node->getObject()) : nullptr;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!item || !type)
        return nullptr;
    if (dataType == model::DataTypeString) {
        if (name == QLatin1String("Comment"))
            return m_computed.value(item->getID(), type, item->getComment());
        if (name == QLatin1String("Prefix")) {
            const QString prefix = item->getEffectivePrefix(inherit, inherited);
            // An empty prefix counts as no property, whereas an empty comment is still returned as
            // one.
            return prefix.isEmpty() ? nullptr : m_computed.value(item->getID(), type, prefix);
        }
        if (name == QLatin1String("OrdinalNumber"))
            return m_computed.colorValue(item->getID(), type, item->getOrdinalNumber(),
                QColor(QStringLiteral("#eee")), QColor(QStringLiteral("#000")));
    }
    return getRepository()->getProperty(node, name, dataType, inherit, inherited);
}

int TypeModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // The base goes first, and only what it leaves unhandled is tried here.
    const int renamed = model::IModel::setPropertyValue(objectId, name, dataType, value);
    if (renamed != ValueNotHandled)
        return renamed;
    auto* item = dynamic_cast<TypeItem*>(getRepository()->getObject(objectId));
    if (!item || dataType != model::DataTypeString)
        return ValueNotHandled;
    const QString text = value.toString();
    if (name == QLatin1String("Comment")) {
        if (text == item->getComment())
            return ValueReadOnly;
        item->setComment(text);
        getMetaData().addModification();
        return ValueSet;
    }
    if (name == QLatin1String("Prefix")) {
        // Compares with the item's own prefix, not the inherited one. If the parent has "A" and
        // the item none, writing "A" stores it, and later changes of the parent's prefix no longer
        // reach this item. Writing an empty text brings inheritance back.
        if (text == item->getPrefix())
            return ValueReadOnly;
        item->setPrefix(text);
        getMetaData().addModification();
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
        return ValueSet;
    }
    return ValueNotHandled;
}

void TypeModel::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // Tests the single bit, so a mask that combines several domains also passes.
    if (!(domainMask & DomainBit))
        return;
    getRepository()->getPropertyTypes(types);
    for (const domainBuildingStructure::BuiltInType& builtIn : BuiltInTypes) {
        const model::PropertyTypeKey key(QString::fromLatin1(builtIn.name), builtIn.dataType);
        // Inserting replaces an entry with the same key text, so the built-in types never appear
        // twice.
        types.insert(key.toString(), key);
    }
}

void TypeModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // The object's identifier is not used: every object of the model is offered the same types.
    getPropertyTypes(domainMask, types);
}

model::IContainer* TypeModel::getRootContainer() const
{
    return m_root;
}

void TypeModel::clear()
{
    model::IModel::clear();
    // Must come after the base clear, which empties the repository and would remove the root
    // again.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* TypeModel::setRootContainer(model::IContainer* root)
{
    // The result has to be stored, since a replaced root is deleted. If the container is ignored,
    // the former root comes back, so callers can tell by comparing.
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainTypes
