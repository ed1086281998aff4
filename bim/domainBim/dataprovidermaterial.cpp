/*
 * Serves the material of a geometric element as read-only properties, computed from the element on
 * demand and never stored per object. One static table of names and data types drives
 * registration, listing, key checks and prepared reads, while a chain of name tests fetches the
 * value itself. Single reads go through getProperty, which parks its result in one shared slot;
 * bulk reads first turn keys into table rows and then fill plain variants without touching that
 * slot. Writes and deletions of the table's keys are refused.
 */
#include "dataprovidermaterial.h"

#include <domainBim/bimproject.h>

#include "bimproject.h"
#include "dataproviderbase.h"

#include <basicGui/colors.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/property.h>

#include <memory>

namespace domainBim {

namespace {

// One row describes a key: name and dataType together identify it, displayName is only passed on
// at registration.
struct MaterialType
{
    QString name;
    QString displayName;
    int dataType;
};

// The row order matters within a run, because prepareValueReads hands out row numbers as handles.
// Each name here needs its branch in materialValue; a row without one would be registered and
// listed, yet read as an invalid variant.
const QList<MaterialType>& materialTypes()
{
    static const QList<MaterialType> types {
        {QStringLiteral("zrMaterialTransparency"), QStringLiteral("zrMaterial:Transparency"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialAmbient"), QStringLiteral("zrMaterial:Ambient"),
            model::DataTypeString},
        {QStringLiteral("zrMaterialAmbientRed"), QStringLiteral("zrMaterial:AmbientRed"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialAmbientGreen"), QStringLiteral("zrMaterial:AmbientGreen"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialAmbientBlue"), QStringLiteral("zrMaterial:AmbientBlue"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialDiffuse"), QStringLiteral("zrMaterial:Diffuse"),
            model::DataTypeString},
        {QStringLiteral("zrMaterialDiffuseRed"), QStringLiteral("zrMaterial:DiffuseRed"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialDiffuseGreen"), QStringLiteral("zrMaterial:DiffuseGreen"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialDiffuseBlue"), QStringLiteral("zrMaterial:DiffuseBlue"),
            model::DataTypeDouble},
        {QStringLiteral("zrMaterialName"), QStringLiteral("zrMaterial:Name"),
            model::DataTypeString},
        {QStringLiteral("zrMaterialID"), QStringLiteral("zrMaterial:ID"), model::DataTypeIDREF},
    };
    return types;
}

// The row of a material key in materialTypes, else -1.
int materialRow(const QString& name, int dataType)
{
    // Both parts must match: zrMaterialTransparency as a double gives row 0 and zrMaterialID as an
    // IDREF row 10, but zrMaterialAmbient asked for as a double gives -1, since its row holds a
    // string.
    for (int row = 0; row < materialTypes().size(); ++row) {
        const MaterialType& type = materialTypes().at(row);
        if (type.name == name && type.dataType == dataType)
            return row;
    }
    return -1;
}

bool isMaterialKey(const QString& name, int dataType)
{
    return materialRow(name, dataType) >= 0;
}

// Red, green and blue with three decimals each, in the number format of the default locale: 0.5,
// 0.25 and 1 become "0.500/0.250/1.000", or "0,500/0,250/1,000" where the decimal sign is a comma.
// The slash keeps the parts apart in both cases.
QString colorText(const basic::Color4& color)
{
    return QStringLiteral("%L1/%L2/%L3")
        .arg(double(color.r), 0, 'f', 3)
        .arg(double(color.g), 0, 'f', 3)
        .arg(double(color.b), 0, 'f', 3);
}

// The value of a material key, invalid for any other name; only the asked value is made, as
// every value read of an export asks for one key.
QVariant materialValue(const domainGeometry3D::Material& material, const QString& name)
{
    const basic::Color4& ambient = material.getAmbient();
    const basic::Color4& diffuse = material.getDiffuse();
    // The casts in the numeric branches make the variant hold a double, in line with the
    // DataTypeDouble of their table rows.
    if (name == QLatin1String("zrMaterialTransparency"))
        return double(material.getTransparency());
    if (name == QLatin1String("zrMaterialAmbient"))
        return colorText(ambient);
    if (name == QLatin1String("zrMaterialAmbientRed"))
        return double(ambient.r);
    if (name == QLatin1String("zrMaterialAmbientGreen"))
        return double(ambient.g);
    if (name == QLatin1String("zrMaterialAmbientBlue"))
        return double(ambient.b);
    if (name == QLatin1String("zrMaterialDiffuse"))
        return colorText(diffuse);
    if (name == QLatin1String("zrMaterialDiffuseRed"))
        return double(diffuse.r);
    if (name == QLatin1String("zrMaterialDiffuseGreen"))
        return double(diffuse.g);
    if (name == QLatin1String("zrMaterialDiffuseBlue"))
        return double(diffuse.b);
    if (name == QLatin1String("zrMaterialName"))
        return material.getName();
    if (name == QLatin1String("zrMaterialID"))
        return material.getID();
    return QVariant();
}

// The value object of a material key, as getProperty gives it.
model::IProperty* valueObject(model::PropertyType& registered,
    const domainGeometry3D::Material& material, const QString& name)
{
    // The two colour texts become colour properties, and only the diffuse one carries a real
    // QColor beside its text; the ambient one gets invalid colours. The caller owns the returned
    // object, and both callers put it into a unique_ptr.
    const QVariant value = materialValue(material, name);
    if (name == QLatin1String("zrMaterialAmbient"))
        return registered.createColorProperty(value, QColor(), QColor());
    if (name == QLatin1String("zrMaterialDiffuse"))
        return registered.createColorProperty(
            value, basicGui::toQColor(material.getDiffuse()), QColor());
    return registered.createProperty(value);
}

// The single slot that owns the last result of getProperty. It has no lock, so calls that use it
// must not overlap.
std::unique_ptr<model::IProperty>& sharedValue()
{
    static std::unique_ptr<model::IProperty> value;
    return value;
}

} // namespace

DataProviderMaterial::DataProviderMaterial(BimProject* project)
    : m_project(project)
{
    // The class name is spelled out because a virtual call in a constructor does not reach an
    // override of a derived class anyway.
    DataProviderMaterial::registerDefaultPropertyTypes();
}

DataProviderMaterial::~DataProviderMaterial() = default;

QString DataProviderMaterial::getProviderName() const
{
    return QStringLiteral("Materials (DataProvider)");
}

model::IProperty* DataProviderMaterial::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool, bool*)
{
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object || object->getType() != GeometryDomain)
        return nullptr;
    // The previous result dies here, before the key is checked, so even a request that ends in
    // null invalidates the pointer handed out earlier. A node without an object of the geometry
    // domain returns above and leaves that pointer alive.
    sharedValue().reset();
    model::PropertyType* registered = model::PropertyType::lookupByName(name, dataType);
    if (!registered || !isMaterialKey(name, dataType))
        return nullptr;
    // Not every object of the domain has to be a geometric element; the cast gives null for the
    // others, and they are answered like an element without a material.
    auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
    const domainGeometry3D::Material* material = element ? element->getMaterial() : nullptr;
    if (!material)
        return nullptr;
    sharedValue().reset(valueObject(*registered, *material, name));
    return sharedValue().get();
}

void DataProviderMaterial::prepareValueReads(
    const QList<model::PropertyTypeKey>& keys, QVector<int>& handles)
{
    // The handles stay parallel to the keys, one per key in the same order; a key outside the
    // table gets -1.
    handles.clear();
    handles.reserve(keys.size());
    for (const model::PropertyTypeKey& key : keys)
        handles.append(materialRow(key.getName(), key.getDataType()));
}

void DataProviderMaterial::readPreparedValues(
    model::IContainerObject* node, const int* handles, int count, QVariant* values)
{
    model::IObject* object = node ? node->getObject() : nullptr;
    auto* element = object && object->getType() == GeometryDomain
        ? dynamic_cast<domainGeometry3D::GeometricElement*>(object)
        : nullptr;
    const domainGeometry3D::Material* material = element ? element->getMaterial() : nullptr;
    for (int i = 0; i < count; ++i) {
        // A handle is used directly as a table index, so it must be a valid row.
        const MaterialType& type = materialTypes().at(handles[i]);
        model::PropertyType* registered
            = material ? model::PropertyType::lookupByName(type.name, type.dataType) : nullptr;
        // The value takes the detour through a temporary value object so that it equals what
        // getProperty would deliver for the same key. Without a material, or for an unregistered
        // type, the entry becomes an invalid variant, so all count entries are always written.
        const std::unique_ptr<model::IProperty> value(
            registered ? valueObject(*registered, *material, type.name) : nullptr);
        values[i] = value ? value->getValue() : QVariant();
    }
}

int DataProviderMaterial::setPropertyValue(
    const QString&, const QString& name, int dataType, const QVariant&)
{
    return isMaterialKey(name, dataType) ? ValueReadOnly : ValueNotHandled;
}

void DataProviderMaterial::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!model::anyDomainInMask(domainMask, GeometryDomain))
        return;
    for (const MaterialType& type : materialTypes()) {
        const model::PropertyTypeKey key(type.name, type.dataType);
        types.insert(key.toString(), key);
    }
}

int DataProviderMaterial::deletePropertyType(
    basic::ErrorCode&, const model::PropertyTypeKey& key, int, int& deletedCount)
{
    deletedCount = 0;
    return isMaterialKey(key.getName(), key.getDataType()) ? ValueReadOnly : ValueNotHandled;
}

void DataProviderMaterial::registerDefaultPropertyTypes()
{
    // The local object is there for its construction, which makes the type known to the
    // lookupByName calls of the read methods; without it they would find no type and give no
    // value.
    for (const MaterialType& row : materialTypes()) {
        model::PropertyType type(row.dataType, row.name, GeometryDomain, QString(), false, false);
        type.setDisplayName(row.displayName);
    }
}

void DataProviderMaterial::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // The object id plays no part: an element without a material lists the same keys, and
    // getProperty then returns null for them.
    getPropertyTypes(domainMask, types);
}

bool DataProviderMaterial::isPropertyTypeActive(const QString& keyText) const
{
    domainGeometry3D::Project* project = getProject();
    return project && project->getPropertyTypeModel()->isActive(keyText);
}

domainGeometry3D::Project* DataProviderMaterial::getProject() const
{
    if (!m_project)
        return nullptr;
    // The first geometry project counts. For an empty list value(0) yields null, which the cast
    // passes through.
    return dynamic_cast<domainGeometry3D::Project*>(
        m_project->getProjects(GeometryDomain).value(0));
}

} // namespace domainBim
