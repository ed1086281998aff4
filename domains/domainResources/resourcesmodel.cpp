/*
 * Holds one tree of resources and offers the fields of its items as properties. Reading asks the
 * repository for a stored value first and otherwise builds one from the item's fields; writing
 * goes the other way, into those fields, and records a modification in the metadata. The root
 * group stands for the model itself: it carries the model's name and has to stay registered in the
 * repository, also after a clear.
 */
#include "resourcesmodel.h"

#include "builtintypes.h"
#include "resourceitems.h"
#include "resourcesproject.h"

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/geovalues.h>

#include <basic/identifiers.h>

#include <basic/filenumbers.h>

#include <QColor>
#include <QLocale>
#include <QStringList>

namespace domainResources {

namespace {

// The properties of resource items, in the order of registration.
const BuiltInType ModelTypes[] = {
    {"Prefix", model::DataTypeString, true, "", model::PropertyAccessRights::AccessChangeValues},
    {"Comment", model::DataTypeString, false, "", 0},
    {"OrdinalNumber", model::DataTypeString, false, "#", 2},
    {"GpsLocationJSON", model::DataTypeString, false, "", 0},
    {"GpsLocation", model::DataTypeString, false, "", 0},
    {"RefLocationID", model::DataTypeIDREF, false, "", 0},
    {"RefLocationFrom", model::DataTypeDouble, false, "", 0},
    {"RefLocationTo", model::DataTypeDouble, false, "", 0},
    {"ModelLocation", model::DataTypeString, false, "", 0},
};

// The numbers use a decimal point whatever the user's locale, so readPoint can take the text back:
// 1.5, 0 and 2 become "1.500000;0.000000;2.000000".
QString pointText(const geometry3D::Point& point)
{
    return QStringLiteral("%1;%2;%3")
        .arg(point.x, 0, 'f', 6)
        .arg(point.y, 0, 'f', 6)
        .arg(point.z, 0, 'f', 6);
}

// German notation is tried only after the C locale has failed, so a text that both accept gets the
// C reading. `number` is overwritten even on failure.
bool readNumber(const QString& text, double& number)
{
    bool ok = false;
    number = basic::plainLocaleNumber(QLocale::c(), text, &ok);
    if (!ok)
        number = basic::plainLocaleNumber(QLocale(QLocale::German), text, &ok);
    return ok;
}

// "x;y;z": empty parts skipped, at least three numbers.
bool readPoint(const QString& text, geometry3D::Point& point)
{
    // "1;;2;3" therefore reads as 1, 2, 3, and a fourth number is ignored. `point` stays untouched
    // unless all three parts can be read.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return false;
    double xyz[3];
    for (int i = 0; i < 3; ++i) {
        if (!readNumber(parts.at(i).trimmed(), xyz[i]))
            return false;
    }
    point = geometry3D::Point(xyz[0], xyz[1], xyz[2]);
    return true;
}

// The altitude is a third part that appears only when known: 50.5 and 8.25 with altitude 120 give
// "50.500000000000;8.250000000000;120".
QString gpsText(const basic::GeoLocation& location)
{
    QString text = QStringLiteral("%1;%2")
                       .arg(location.latitude, 0, 'f', 12)
                       .arg(location.longitude, 0, 'f', 12);
    if (location.hasAltitude)
        text += QLatin1Char(';') + QString::number(location.altitude, 'g', 15);
    return text;
}

} // namespace

// The base class is constructed before m_root, so the model's identifier is already there to
// derive the root's from.
ResourcesModel::ResourcesModel()
    : m_root(new ResourceType(
        nullptr, getID() + QStringLiteral("-oh"), QStringLiteral("newResourcesModel")))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

ResourcesModel::ResourcesModel(const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new ResourceType(nullptr, rootId, name))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

// clear() still works on the root, so it must run before the tree is deleted. The children have to
// be deleted explicitly, because a ResourceType does not do that itself.
ResourcesModel::~ResourcesModel()
{
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& ResourcesModel::getName() const
{
    return m_root->getName();
}

void ResourcesModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ResourcesModel::getProviderName() const
{
    return QStringLiteral("ResourcesModel");
}

void ResourcesModel::registerDefaultPropertyTypes()
{
    registerBuiltInTypes(ModelTypes, DomainBit, *this);
}

// The root object survives, with its name and identifier; only its children are deleted. It is
// registered again last, after the base has cleared its own content.
void ResourcesModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* ResourcesModel::getRootContainer() const
{
    return m_root;
}

// The member follows whatever replaceModelRoot returns, so callers should go on with the returned
// container and not with their argument.
model::IContainer* ResourcesModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainResources

namespace domainResources {

// Gives null when the item has no such value or when name and data type together match no
// registered property type. Computed values are kept in m_computed under the item's identifier and
// the type.
model::IProperty* ResourcesModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    if (!node)
        return nullptr;
    // A stored value takes precedence over one computed from the item's fields.
    if (model::IProperty* stored
        = getRepository()->getProperty(node, name, dataType, inherit, inherited))
        return stored;
    // The lookup above may have touched the flag. From here on only an inherited prefix sets it
    // again.
    if (inherited)
        *inherited = false;
    auto* item = dynamic_cast<ResourceItem*>(node->getObject());
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!item || !type)
        return nullptr;
    const QString& id = item->getID();
    if (dataType == model::DataTypeString) {
        if (name == QLatin1String("Comment"))
            return m_computed.value(id, type, item->getComment());
        // An empty prefix counts as no property at all, unlike an empty comment, which still
        // yields a value.
        if (name == QLatin1String("Prefix")) {
            bool fromAncestor = false;
            const QString prefix = item->getInheritedPrefix(inherit, fromAncestor);
            if (prefix.isEmpty())
                return nullptr;
            if (inherited)
                *inherited = fromAncestor;
            return m_computed.value(id, type, prefix);
        }
        if (name == QLatin1String("OrdinalNumber")) {
            return m_computed.colorValue(id, type, item->getOrdinalNumber(),
                QColor(QStringLiteral("#eee")), QColor(QStringLiteral("#000")));
        }
    }
    // The remaining properties all come from the location record, which plain items and groups do
    // not have.
    const auto* instance = dynamic_cast<const ResourceInstance*>(item);
    if (!instance)
        return nullptr;
    const model::LocationMetaData& location = instance->getLocation();
    if (dataType == model::DataTypeString) {
        // The project's position falls back on the building structure.
        const auto* resources = dynamic_cast<const ResourcesProject*>(getProject());
        const basic::GeoLocation gps
            = resources ? resources->getGpsLocation(instance) : location.getGeoLocation();
        if (name == QLatin1String("GpsLocation"))
            return gps.isValid() ? m_computed.value(id, type, gpsText(gps)) : nullptr;
        if (name == QLatin1String("GpsLocationJSON"))
            return gps.isValid() ? m_computed.value(id, type, gps.toJson(false)) : nullptr;
        if (name == QLatin1String("ModelLocation")) {
            return location.hasModelRefPoint()
                ? m_computed.value(id, type, pointText(location.getModelRefPoint()))
                : nullptr;
        }
    }
    if (dataType == model::DataTypeIDREF && name == QLatin1String("RefLocationID"))
        return m_computed.value(id, type, location.getBuildingStructureId());
    // The two ends of the range share one point: x is the start and y the end.
    if (dataType == model::DataTypeDouble && name == QLatin1String("RefLocationFrom"))
        return m_computed.value(id, type, location.getBuildingStructureRefPosition().x);
    if (dataType == model::DataTypeDouble && name == QLatin1String("RefLocationTo"))
        return m_computed.value(id, type, location.getBuildingStructureRefPosition().y);
    return nullptr;
}

// Text properties are tried first, then the reference location of an instance. Whatever neither
// takes, such as "OrdinalNumber", ends at the base class.
int ResourcesModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    auto* item = dynamic_cast<ResourceItem*>(getRepository()->getObject(objectId));
    if (item && dataType == model::DataTypeString) {
        bool handled = false;
        const int result = setStringValue(item, name, value.toString(), handled);
        if (handled)
            return result;
    }
    auto* instance = dynamic_cast<ResourceInstance*>(item);
    if (instance && dataType == model::DataTypeIDREF && name == QLatin1String("RefLocationID")) {
        instance->location().setBuildingStructureId(value.toString());
        getMetaData().addModification();
        return ValueSet;
    }
    if (instance && dataType == model::DataTypeDouble
        && (name == QLatin1String("RefLocationFrom") || name == QLatin1String("RefLocationTo"))) {
        // The range is read, changed at one end and written back whole, so the other end is kept:
        // setting "RefLocationTo" to 8 on (2, 5) gives (2, 8).
        geometry2D::Point range = instance->getLocation().getBuildingStructureRefPosition();
        (name == QLatin1String("RefLocationFrom") ? range.x : range.y) = basic::plainNumber(value);
        instance->location().setBuildingStructureRefPosition(range);
        getMetaData().addModification();
        return ValueSet;
    }
    return model::IModel::setPropertyValue(objectId, name, dataType, value);
}

// `handled` tells whether the name belongs here at all. With it true, ValueReadOnly means that the
// text was unchanged, unreadable or not applicable to the item, and that nothing was modified.
int ResourcesModel::setStringValue(
    ResourceItem* item, const QString& name, const QString& text, bool& handled)
{
    handled = true;
    if (name == QLatin1String("Comment")) {
        if (text == item->getComment())
            return ValueReadOnly;
        item->setComment(text);
        getMetaData().addModification();
        return ValueSet;
    }
    if (name == QLatin1String("Prefix")) {
        if (text == item->getPrefix())
            return ValueReadOnly;
        item->setPrefix(text);
        getMetaData().addModification();
        // Items below may inherit this prefix, and an empty one makes the property vanish, so a
        // change can affect which properties other items offer. A new comment concerns its own
        // item only and needs no such notice.
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
        return ValueSet;
    }
    const bool gps = name == QLatin1String("GpsLocation");
    const bool json = name == QLatin1String("GpsLocationJSON");
    const bool modelLocation = name == QLatin1String("ModelLocation");
    if (!gps && !json && !modelLocation) {
        handled = false;
        return ValueNotHandled;
    }
    auto* instance = dynamic_cast<ResourceInstance*>(item);
    if (!instance)
        return ValueReadOnly;
    model::LocationMetaData& location = instance->location();
    if (modelLocation) {
        // An empty text removes the reference point, while an unreadable one leaves the old point
        // in place.
        geometry3D::Point point;
        if (text.isEmpty())
            location.clearModelRefPoint();
        else if (readPoint(text, point))
            location.setModelRefPoint(point);
        else
            return ValueReadOnly;
        getMetaData().addModification();
        return ValueSet;
    }
    // An empty text replaces the stored position with a default-constructed one. Other text must
    // parse to a valid position before the location is touched, as JSON or as plain text depending
    // on the property.
    basic::GeoLocation position;
    if (!text.isEmpty()) {
        position = json ? basic::GeoLocation::fromJson(text) : basic::GeoLocation::fromString(text);
        if (!position.isValid())
            return ValueReadOnly;
    }
    location.setGeoLocation(position);
    getMetaData().addModification();
    return ValueSet;
}

} // namespace domainResources
