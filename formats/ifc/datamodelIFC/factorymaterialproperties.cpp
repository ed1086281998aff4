/*
 * Turns an IFC material selection into properties with the material names, layer thicknesses,
 * their total and the layer set name, and reads the PredefinedType of a type object.
 * materialEntries reduces the different material entities to one flat list of labels and optional
 * thicknesses, from which createPropertiesFromIfcMaterialSelect builds the texts. The helpers
 * mostly let parser exceptions through; the two Factory methods catch them, log the entity and
 * leave the result empty.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>

#include <basic/unitcatalog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QStringList>
#include <QtDebug>

#include <optional>
#include <vector>

namespace datamodelIFC {

using IfcParse::IfcEntity;
namespace Type = Ifc4x1::Type;

namespace {

// One material of the select: its label and, for a layer, its thickness in file units.
struct MaterialEntry
{
    // An empty label is allowed and later shown as "(undefined)".
    QString label;
    // Unset is not the same as 0: an entry without thickness adds nothing to the thickness list,
    // while a layer of thickness 0 appears there as "0".
    std::optional<double> thickness;
};

// An attribute that is not set gives an empty text. One that is set but cannot be read throws,
// which the callers have to expect.
QString text(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? IfcHelper::decodeStepString(entity->getString(attribute))
                                    : QString();
}

// The Name, empty when it is not set or cannot be read.
QString readableName(const IfcEntity* entity)
{
    // Needed because the name is read inside a catch handler of getPredefinedType, where a second
    // exception would leave that method.
    try {
        return text(entity, "Name");
    } catch (const IfcParse::IfcException&) {
        return QString();
    }
}

// "Category:Name" when both are there, else the Name.
QString materialLabel(const IfcEntity* material)
{
    // Category "Concrete" and name "C30" give "Concrete:C30". A category without a name is not
    // shown, so the label is then empty.
    const QString name = text(material, "Name");
    const QString category = text(material, "Category");
    if (!category.isEmpty() && !name.isEmpty())
        return category + QLatin1Char(':') + name;
    return name;
}

// The material's label when it has a name; nothing otherwise.
void addNamedMaterial(const IfcEntity* material, std::vector<MaterialEntry>& entries)
{
    if (material && material->is(Type::IfcMaterial) && !text(material, "Name").isEmpty())
        entries.push_back({materialLabel(material), std::nullopt});
}

// A layer without a material is kept with an empty label, so that labels and thicknesses stay in
// step. Rounding to six digits turns a thickness of 0.123456789 into 0.123457. The value is still
// in the file's length unit here.
void addLayer(const IfcEntity* layer, std::vector<MaterialEntry>& entries)
{
    const IfcEntity* material = layer->isSet("Material") ? layer->getEntity("Material") : nullptr;
    // The thickness counts as written with six significant digits.
    const double thickness = basic::plainNumber(
        QString::number(layer->get("LayerThickness").untyped().toDouble(), 'g', 6));
    entries.push_back({material ? materialLabel(material) : QString(), thickness});
}

// setName stays as it was when the set has no name. The layers keep the order of the file, which
// the joined texts later show.
void addLayerSet(const IfcEntity* set, std::vector<MaterialEntry>& entries, QString& setName)
{
    if (set->isSet("LayerSetName"))
        setName = text(set, "LayerSetName");
    for (const IfcEntity* layer : set->getEntities("MaterialLayers")) {
        if (layer)
            addLayer(layer, entries);
    }
}

// Unlike a layer, a profile without a named material leaves no entry, since it has no thickness
// that would be lost.
void addProfileSet(const IfcEntity* set, std::vector<MaterialEntry>& entries)
{
    for (const IfcEntity* profile : set->getEntities("MaterialProfiles")) {
        if (profile && profile->isSet("Material"))
            addNamedMaterial(profile->getEntity("Material"), entries);
    }
}

void addConstituentSet(const IfcEntity* set, std::vector<MaterialEntry>& entries)
{
    for (const IfcEntity* constituent : set->getEntities("MaterialConstituents")) {
        if (constituent && constituent->isSet("Material"))
            addNamedMaterial(constituent->getEntity("Material"), entries);
    }
}

// Catches its own exceptions, so the materials read before a failure are kept. In the other kinds
// a failure reaches the caller and drops the whole selection. Unnamed materials stay in the list
// with an empty label.
void addMaterialList(const IfcEntity* list, std::vector<MaterialEntry>& entries)
{
    try {
        for (const IfcEntity* material : list->getEntities("Materials")) {
            if (material)
                entries.push_back({text(material, "Name"), std::nullopt});
        }
    } catch (const IfcParse::IfcException&) {
        qDebug("*** Error getting materials from list ***");
    }
}

// Usages are followed to the set they refer to, and single layers, profiles and constituents are
// treated like sets of one. A kind that is not listed gives an empty result, and the caller then
// creates no property.
std::vector<MaterialEntry> materialEntries(const IfcEntity* material, QString& setName)
{
    std::vector<MaterialEntry> entries;
    if (material->is(Type::IfcMaterial)) {
        addNamedMaterial(material, entries);
    } else if (material->is(Type::IfcMaterialLayer)) {
        addLayer(material, entries);
    } else if (material->is(Type::IfcMaterialLayerSet)) {
        addLayerSet(material, entries, setName);
    } else if (material->is(Type::IfcMaterialLayerSetUsage)) {
        addLayerSet(material->getEntity("ForLayerSet"), entries, setName);
    } else if (material->is(Type::IfcMaterialProfile)) {
        if (material->isSet("Material"))
            addNamedMaterial(material->getEntity("Material"), entries);
    } else if (material->is(Type::IfcMaterialProfileSet)) {
        addProfileSet(material, entries);
    } else if (material->is(Type::IfcMaterialProfileSetUsage)) {
        addProfileSet(material->getEntity("ForProfileSet"), entries);
    } else if (material->is(Type::IfcMaterialConstituent)) {
        if (material->isSet("Material"))
            addNamedMaterial(material->getEntity("Material"), entries);
    } else if (material->is(Type::IfcMaterialConstituentSet)) {
        addConstituentSet(material, entries);
    } else if (material->is(Type::IfcMaterialList)) {
        addMaterialList(material, entries);
    }
    return entries;
}

// Nothing is appended when no property could be created, so the list receives no null pointers
// from here.
void appendProperty(QVector<model::IProperty*>& properties, const char* name, int dataType,
    const QString& unit, const QVariant& value)
{
    if (model::IProperty* property = model::PropertyType::createTypedProperty(
            QLatin1String(name), dataType, model::DomainGeometry, unit, true, value))
        properties.append(property);
}

// Whether the type object carries its PredefinedType in a file of that schema.
bool hasPredefinedType(const IfcEntity* typeObject, bool ifc4)
{
    // These types count as carrying the attribute whatever the schema, so the caller reads it
    // without asking whether it is set.
    static const int always[]
        = {Type::IfcCoveringType, Type::IfcBeamType, Type::IfcMemberType, Type::IfcColumnType,
            Type::IfcWallType, Type::IfcSlabType, Type::IfcStairFlightType, Type::IfcRampFlightType,
            Type::IfcCurtainWallType, Type::IfcRailingType, Type::IfcBuildingElementProxyType,
            Type::IfcPlateType, Type::IfcSpaceType, Type::IfcSpatialZoneType, Type::IfcChimneyType,
            Type::IfcDoorType, Type::IfcFootingType, Type::IfcPileType, Type::IfcRampType,
            Type::IfcRoofType, Type::IfcShadingDeviceType, Type::IfcStairType, Type::IfcWindowType,
            Type::IfcElementAssemblyType, Type::IfcBuildingElementPartType,
            Type::IfcReinforcingBarType, Type::IfcReinforcingMeshType, Type::IfcTendonAnchorType,
            Type::IfcTendonType, Type::IfcVibrationIsolatorType, Type::IfcGeographicElementType};
    static const int fromIfc4[] = {Type::IfcTransportElementType, Type::IfcDiscreteAccessoryType,
        Type::IfcFastenerType, Type::IfcMechanicalFastenerType};
    const int type = typeObject->type();
    for (int listed : always) {
        if (type == listed)
            return true;
    }
    for (int listed : fromIfc4) {
        if (type == listed)
            return ifc4;
    }
    // For furniture the answer depends on the single object: the attribute is read only where the
    // file has set it.
    if (type == Type::IfcFurnitureType || type == Type::IfcSystemFurnitureElementType)
        return typeObject->isSet("PredefinedType");
    return false;
}

} // namespace

// Appends up to four properties. A null material, one without entries or one that cannot be read
// leaves the list unchanged, because all reading is done before the first property is added.
void Factory::createPropertiesFromIfcMaterialSelect(
    const IfcEntity* material, QVector<model::IProperty*>& properties)
{
    if (!material)
        return;
    QString setName;
    std::vector<MaterialEntry> entries;
    try {
        entries = materialEntries(material, setName);
    } catch (const IfcParse::IfcException& e) {
        qDebug("<%s> ERROR, CANNOT READ MATERIAL #%u: %s", Q_FUNC_INFO, material->id(), e.what());
        return;
    }
    if (entries.empty())
        return;
    // Never 0: a length unit of unknown size keeps the file's numbers (with a warning in the
    // log) rather than turning every thickness into 0.
    const double factor = lengthUnitFactor();
    QStringList materials;
    QStringList thicknesses;
    double sum = 0.0;
    for (const MaterialEntry& entry : entries) {
        materials << (entry.label.isEmpty() ? QCoreApplication::translate("DataIFC", "(undefined)")
                                            : entry.label);
        if (entry.thickness) {
            // The text is rounded to three significant digits while the sum takes the full value:
            // 0.12345 is shown as "0.123" but adds 0.12345. With millimetres in the file, 240 and
            // 100 at a factor of 0.001 give "0.24;0.1" and a total of 0.34.
            const double width = *entry.thickness * factor;
            thicknesses << QString::number(width, 'g', 3);
            sum += width;
        }
    }
    const QString materialText = materials.join(QLatin1Char(';'));
    const QString thicknessText = thicknesses.join(QLatin1Char(';'));
    // The layer thicknesses were scaled to metres above, like their sum.
    const QString metre = basic::UnitCatalog::findUnit(QStringLiteral("m"));
    if (!materialText.isEmpty())
        appendProperty(properties, "ifcMaterial", model::DataTypeString, QString(), materialText);
    if (!thicknessText.isEmpty())
        appendProperty(
            properties, "ifcMaterialLayerThickness", model::DataTypeString, metre, thicknessText);
    // Without layers, or with layers of thickness 0, there is no total to show.
    if (sum > 0.0)
        appendProperty(
            properties, "ifcMaterialLayerTotalThickness", model::DataTypeDouble, metre, sum);
    if (!setName.isEmpty())
        appendProperty(
            properties, "ifcMaterialLayerSetName", model::DataTypeString, QString(), setName);
}

// An empty result stands for a null object, a type that is not listed, or an attribute that cannot
// be read.
QString Factory::getPredefinedType(const IfcEntity* typeObject)
{
    if (!typeObject)
        return QString();
    const QString schema
        = model ? model->getMetaData().getExportFormatVersion().toLower() : QString();
    try {
        // Without a model the schema text is empty and counts as older than IFC4, so the types in
        // fromIfc4 then give an empty result. A version text such as "4x1" counts as IFC4.
        if (!hasPredefinedType(typeObject, schema.startsWith(QLatin1Char('4'))))
            return QString();
        return QString::fromStdString(typeObject->getEnum("PredefinedType"));
    } catch (const IfcParse::IfcException&) {
        qDebug("<%s> ERROR, CANNOT GET PREDEFINED TYPE OF TYPEOBJECT #%u '%s'.", Q_FUNC_INFO,
            typeObject->id(), qPrintable(readableName(typeObject)));
        return QString();
    }
}

} // namespace datamodelIFC
