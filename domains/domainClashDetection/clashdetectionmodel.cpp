/*
 * Holds one tree of clash elements as a model and answers property queries on them, partly from
 * stored values and partly from the fields of the elements themselves. A single table of names and
 * data types drives registration, listing and the check that a name may be computed, so these
 * three stay in step. Reads try the repository first and then build a value, which is kept in the
 * model's store of computed values. Writes go to the base class first and then to the element's
 * own fields, counting a modification only on a real change. The root container has to be
 * registered in the repository whenever the model is usable, so construction and clearing both end
 * up registering it.
 */
#include "clashdetectionmodel.h"

#include "clashdetectionelements.h"

#include <domainQA/resultstatus.h>

#include <basic/serializable.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>

namespace domainClashDetection {

namespace {

// One table row; name and data type together identify a property, so a lookup has to match both. A
// row added here is registered and listed at once, but reads as null until computedProperty gets a
// branch for its name.
struct ModelPropertyType
{
    // Untranslated key: QT_TRANSLATE_NOOP only marks the literal for translation and leaves the
    // text as it is, so comparisons by name don't depend on the user's language.
    const char* name;
    int dataType;
};

// The properties of clash elements, in the order of registration.
const ModelPropertyType ModelPropertyTypes[] = {
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Comment"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Status"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Priority"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Type"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:CountLines"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:LinesLength"), model::DataTypeDouble},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:LeftElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:RightElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:GeoElement"), model::DataTypeIDREF},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Created"), model::DataTypeDateTime},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:CreatedBy"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Updated"), model::DataTypeDateTime},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:UpdatedBy"), model::DataTypeString},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:Number"), model::DataTypeInt},
    {QT_TRANSLATE_NOOP("ClashDetectionModel", "Result:BBox"), model::DataTypeString},
};

// The box with its centre and its extent per axis, as compact JSON.
QString boxText(const geometry3D::BoundingBox& box)
{
    // Starts from the box's own map and adds the derived entries. With minX 2 and maxX 6, cogX is
    // 4 and dX is 4; the absolute value keeps the extent non-negative even if the minimum lies
    // above the maximum.
    QVariantMap map = box.toVariantMap();
    map.insert(QStringLiteral("cogX"), (box.minX + box.maxX) / 2);
    map.insert(QStringLiteral("cogY"), (box.minY + box.maxY) / 2);
    map.insert(QStringLiteral("cogZ"), (box.minZ + box.maxZ) / 2);
    map.insert(QStringLiteral("dX"), qAbs(box.minX - box.maxX));
    map.insert(QStringLiteral("dY"), qAbs(box.minY - box.maxY));
    map.insert(QStringLiteral("dZ"), qAbs(box.minZ - box.maxZ));
    return basic::toJsonString(map);
}

} // namespace

ClashDetectionModel::ClashDetectionModel(ClashDetectionProject* project, const QString& modelId,
    const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_project(project)
    , m_root(new Container(nullptr, rootId, name))
{
    // Nothing above the root could register it, and setPropertyValue finds elements through the
    // repository, so the root has to be entered here.
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

// The id "7" gives the model "model-7" and a root with the identifier "7". Delegating leaves the
// registration to the other constructor, so it runs once.
ClashDetectionModel::ClashDetectionModel(ClashDetectionProject* project, const QString& id)
    : ClashDetectionModel(project, QStringLiteral("model-") + id, QStringLiteral("newCdModel"), id)
{
}

ClashDetectionModel::~ClashDetectionModel()
{
    // Inside a destructor this call runs this class's own clear, which leaves the root object
    // alive and registered; m_root is therefore still valid for the deletion that follows.
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& ClashDetectionModel::getName() const
{
    return m_root->getName();
}

void ClashDetectionModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ClashDetectionModel::getProviderName() const
{
    return QStringLiteral("ClashDetectionModel");
}

void ClashDetectionModel::registerDefaultPropertyTypes()
{
    for (const ModelPropertyType& entry : ModelPropertyTypes) {
        const QString name = QString::fromLatin1(entry.name);
        model::PropertyType* type = model::PropertyType::registerType(
            name, entry.dataType, DomainBit, QString(), false, QString());
        // Only the display name is translated, at the time of this call; the registered name stays
        // the key. A null type is passed over.
        if (type)
            type->setDisplayName(QCoreApplication::translate("ClashDetectionModel", entry.name));
    }
}

model::IProperty* ClashDetectionModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    if (!node)
        return nullptr;
    // An object that is no clash element gives null here, which skips the stored lookup and ends
    // in a null result below.
    auto* element = dynamic_cast<ClashDetectionBaseElement*>(node->getObject());
    if (element) {
        if (model::IProperty* stored
            = getRepository()->getProperty(element->getID(), name, dataType))
            return stored;
    }
    if (inherited)
        *inherited = false;
    Q_UNUSED(inherit)
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!element || !type)
        return nullptr;
    // Admits only names from the table with their own data type: "Priority" asked for as a string
    // is not computed, even if such a type is registered.
    for (const ModelPropertyType& entry : ModelPropertyTypes) {
        if (entry.dataType == dataType && name == QLatin1String(entry.name))
            return computedProperty(element, name, type);
    }
    return nullptr;
}

model::IProperty* ClashDetectionModel::computedProperty(
    ClashDetectionBaseElement* element, const QString& name, model::PropertyType* type)
{
    const QString& id = element->getID();
    // Answered before the cast because every clash element has a comment; all later names need a
    // result item and give null for containers and runs.
    if (name == QLatin1String("Comment"))
        return m_computed.value(id, type, element->getComment());
    auto* result = dynamic_cast<ClashDetectionResultItem*>(element);
    if (!result)
        return nullptr;
    if (name == QLatin1String("Status")) {
        return m_computed.colorValue(id, type, domainQA::resultStatusToString(result->status),
            domainQA::getResultStatusColor(result->status));
    }
    // The two default-constructed colours are invalid in Qt's sense, so no colour is supplied for
    // the priority.
    if (name == QLatin1String("Priority"))
        return m_computed.colorValue(id, type, result->priority, QColor(), QColor());
    if (name == QLatin1String("Result:Type"))
        return m_computed.value(id, type, domainQA::resultTypeToString(result->resultType));
    if (name == QLatin1String("Result:CountLines"))
        return m_computed.value(id, type, result->getLines().size());
    if (name == QLatin1String("Result:LinesLength"))
        return m_computed.value(id, type, result->getLinesLength());
    if (name == QLatin1String("Result:LeftElement"))
        return m_computed.value(id, type, result->getLeftID());
    if (name == QLatin1String("Result:RightElement"))
        return m_computed.value(id, type, result->getRightID());
    if (name == QLatin1String("Result:GeoElement"))
        return m_computed.value(id, type, result->getGeoElementId());
    if (name == QLatin1String("Result:Created"))
        return m_computed.value(id, type, result->created);
    if (name == QLatin1String("Result:CreatedBy"))
        return m_computed.value(id, type, result->createdBy);
    if (name == QLatin1String("Result:Updated"))
        return m_computed.value(id, type, result->updated);
    if (name == QLatin1String("Result:UpdatedBy"))
        return m_computed.value(id, type, result->updatedBy);
    if (name == QLatin1String("Result:Number"))
        return m_computed.value(id, type, result->number);
    if (name == QLatin1String("Result:BBox"))
        return m_computed.value(id, type, boxText(result->getBoundingBox()));
    return nullptr;
}

// Tries the base class first and goes on only if it reports the name as not handled. An identifier
// that is unknown or belongs to no clash element is also reported as not handled.
int ClashDetectionModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    const int named = model::IModel::setPropertyValue(objectId, name, dataType, value);
    if (named != ValueNotHandled)
        return named;
    auto* element = dynamic_cast<ClashDetectionBaseElement*>(getRepository()->getObject(objectId));
    if (!element)
        return ValueNotHandled;
    auto* result = dynamic_cast<ClashDetectionResultItem*>(element);
    if (name == QLatin1String("Priority")) {
        if (!result)
            return ValueNotHandled;
        const int priority = basic::plainInteger(value);
        // Setting priority 3 on a result that already has 3 still returns ValueSet but counts no
        // modification, so an unchanged model isn't marked as changed. Comment and status follow
        // the same rule.
        if (priority != result->priority) {
            result->priority = priority;
            getMetaData().addModification();
        }
        return ValueSet;
    }
    if (name == QLatin1String("Comment")) {
        const QString text = value.toString();
        if (text != element->getComment()) {
            element->setComment(text);
            getMetaData().addModification();
        }
        return ValueSet;
    }
    if (name == QLatin1String("Status")) {
        // Unlike "Priority", which is left as not handled on other elements, a status on a
        // container or run is refused as read-only.
        if (!result)
            return ValueReadOnly;
        const int status = domainQA::resultStatusFromValue(value);
        if (status != result->status) {
            result->status = status;
            getMetaData().addModification();
        }
        return ValueSet;
    }
    // Other computed names, such as "Result:BBox", fall through to not handled.
    if (name == QLatin1String("Result:Number") || name == QLatin1String("Result:Type"))
        return ValueReadOnly;
    return ValueNotHandled;
}

void ClashDetectionModel::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // Without the clash bit the caller's hash stays untouched.
    if (!model::maskContains(DomainBit, domainMask))
        return;
    getRepository()->getPropertyTypes(types);
    for (const ModelPropertyType& entry : ModelPropertyTypes) {
        const model::PropertyTypeKey key(QString::fromLatin1(entry.name), entry.dataType);
        // The hash is keyed by the key's text, so a property that the repository has already
        // listed appears once.
        types.insert(key.toString(), key);
    }
}

void ClashDetectionModel::clear()
{
    m_computed.clear();
    model::IModel::clear();
    // The root object outlives the emptying, but the repository no longer knows it; without this
    // step a property set by the root's identifier would find no element.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* ClashDetectionModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ClashDetectionModel::setRootContainer(model::IContainer* root)
{
    // The result must be stored, since an accepted replacement deletes the former root and the old
    // pointer would dangle. Callers can compare the returned root with their argument to see
    // whether it was taken.
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainClashDetection
