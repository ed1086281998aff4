/*
 * Adds the IFC entities for building elements, alignments, openings and the spatial levels from
 * site down to space, and links them to the model. A product passes through three steps: its type
 * name is looked up, the entity is added and related to its parent, then its GlobalId and name are
 * filled in. The spatial creators write their identity themselves and aggregate the new entity
 * under the given parent or, without one, under the project. The owner history is obtained before
 * the entity that refers to it is added.
 */
#include "ifcfilebuilder.h"

#include <ifcShared/ifchelper.h>

#include <ifcparse/schema.h>

#include <QHash>

namespace datamodelIFC {

using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

// The IFC type names that create the entity of the same name, in the order compared.
const char* const productTypeNames[] = {"IfcElementAssembly", "IfcBeam", "IfcBeamStandardCase",
    "IfcBuildingElementPart", "IfcReinforcingBar", "IfcReinforcingMesh", "IfcTendon",
    "IfcTendonAnchor", "IfcDiscreteAccessory", "IfcFastener", "IfcMechanicalFastener",
    "IfcVibrationIsolator", "IfcChimney", "IfcColumn", "IfcColumnStandardCase", "IfcCovering",
    "IfcCurtainWall", "IfcDoor", "IfcDoorStandardCase", "IfcFooting", "IfcMember",
    "IfcMemberStandardCase", "IfcPile", "IfcPlate", "IfcPlateStandardCase", "IfcRailing", "IfcRamp",
    "IfcRampFlight", "IfcRoof", "IfcShadingDevice", "IfcSlab", "IfcSlabStandardCase",
    "IfcSlabElementedCase", "IfcStair", "IfcStairFlight", "IfcWall", "IfcWallStandardCase",
    "IfcWallElementedCase", "IfcWindow", "IfcWindowStandardCase", "IfcCivilElement",
    "IfcDistributionElement", "IfcDistributionControlElement", "IfcActuator", "IfcAlarm",
    "IfcController", "IfcFlowInstrument", "IfcProtectiveDeviceTrippingUnit", "IfcSensor",
    "IfcUnitaryControlElement", "IfcDistributionFlowElement", "IfcDistributionChamberElement",
    "IfcEnergyConversionDevice", "IfcFlowController", "IfcFlowFitting", "IfcFlowMovingDevice",
    "IfcFlowSegment", "IfcFlowStorageDevice", "IfcFlowTerminal", "IfcFlowTreatmentDevice",
    "IfcFurnishingElement", "IfcFurniture", "IfcSystemFurnitureElement", "IfcGeographicElement",
    "IfcTransportElement", "IfcVirtualElement"};

// The table is built on the first call and shared by later ones, so the schema is searched once
// per name and not once per product.
const QHash<QString, int>& productTypes()
{
    static const QHash<QString, int> types = [] {
        QHash<QString, int> table;
        for (const char* name : productTypeNames)
            table.insert(QString::fromLatin1(name), IfcParse::Schema::findEntity(name));
        return table;
    }();
    return types;
}

} // namespace

// The comparison is exact and case-sensitive. A name outside the table yields -1 and so a proxy,
// as does a listed name whose schema lookup gave a negative index. "IfcWall" gives the wall
// entity, while "ifcwall" or "IfcBuildingElementProxy" itself, which is not listed, both end as
// IfcBuildingElementProxy.
int IfcFileBuilder::productTypeOf(const QString& ifcType)
{
    const int type = productTypes().value(ifcType, -1);
    return type >= 0 ? type : int(Type::IfcBuildingElementProxy);
}

// The product leaves here with an empty GlobalId and no name. The creators below call setIdentity
// straight afterwards to replace them, and a new caller has to do the same.
IfcFileBuilder::Instance* IfcFileBuilder::createProduct(int type, Instance* parent)
{
    // Asked for first, so that a history which has to be created is added ahead of the product
    // that refers to it.
    Instance* history = getOwnerHistory();
    Instance* product = add(type);
    set(product, "GlobalId", text(std::string_view()));
    set(product, "OwnerHistory", ref(history));
    // These three types get an explicit NOTDEFINED; for other types the attribute is left as add
    // made it.
    if (type == Type::IfcActuator || type == Type::IfcGeographicElement
        || type == Type::IfcTransportElement)
        set(product, "PredefinedType", Argument::enumeration("NOTDEFINED"));
    relateToParent(parent, product);
    return product;
}

// With convertId the id is turned into an IFC GlobalId first; without it the id is taken as it
// stands. Both ways end in uniqueGlobalId, so the GlobalId written can differ from the id passed
// in.
void IfcFileBuilder::setIdentity(
    Instance* product, const QString& id, const QString& name, bool convertId)
{
    const std::string candidate = convertId ? globalIdForIfc(id) : id.toStdString();
    set(product, "GlobalId", text(uniqueGlobalId(candidate)));
    set(product, "Name", text(name));
}

IfcFileBuilder::Instance* IfcFileBuilder::createProductByIfcType(Instance* parent,
    const QString& ifcType, const QString& id, const QString& name, bool convertId)
{
    // The type is kept because it is needed again below, where a proxy may still have to record
    // the name it was asked for.
    const int type = productTypeOf(ifcType);
    Instance* product = createProduct(type, parent);
    setIdentity(product, id, name, convertId);
    // A product of IFC4X3 that IFC4 lacks (a kerb, a pavement) keeps its type name.
    if (type == Type::IfcBuildingElementProxy
        && IfcParse::Schema::findForeignProduct("IFC4X3", ifcType.toStdString()))
        set(product, "ObjectType", text(ifcType));
    return product;
}

IfcFileBuilder::Instance* IfcFileBuilder::createAlignment(
    Instance* parent, const QString& id, const QString& name, bool convertId)
{
    Instance* alignment = createProduct(Type::IfcAlignment, parent);
    setIdentity(alignment, id, name, convertId);
    return alignment;
}

// The opening gets neither a name nor a filled GlobalId here. A null host is allowed and gives an
// opening without a voids relation; the opening is also returned when createVoidsRelation declines
// the host.
IfcFileBuilder::Instance* IfcFileBuilder::createOpening(Instance* host)
{
    Instance* history = getOwnerHistory();
    Instance* opening = add(Type::IfcOpeningElement);
    set(opening, "GlobalId", text(std::string_view()));
    set(opening, "OwnerHistory", ref(history));
    if (host)
        createVoidsRelation(host, opening);
    return opening;
}

bool IfcFileBuilder::createVoidsRelation(Instance* host, Instance* opening)
{
    // A feature element, such as another opening, is not accepted as the host. The check comes
    // before add, so a refused call leaves no relation entity behind.
    if (isOf(host, Type::IfcFeatureElement))
        return false;
    Instance* voids = add(Type::IfcRelVoidsElement);
    setRoot(voids);
    set(voids, "RelatingBuildingElement", ref(host));
    set(voids, "RelatedOpeningElement", ref(opening));
    return true;
}

IfcFileBuilder::Instance* IfcFileBuilder::createSite(
    const std::string& globalId, const QString& name)
{
    Instance* history = getOwnerHistory();
    Instance* site = add(Type::IfcSite);
    set(site, "GlobalId", text(uniqueGlobalId(globalId)));
    set(site, "OwnerHistory", ref(history));
    set(site, "Name", text(name));
    // Spatial entities hang on their parent by aggregation, whereas createProduct leaves the
    // choice of relation to relateToParent.
    relateAggregated(getProject(), site);
    return site;
}

IfcFileBuilder::Instance* IfcFileBuilder::createBuilding(
    Instance* site, const std::string& globalId, const QString& name)
{
    Instance* history = getOwnerHistory();
    Instance* building = add(Type::IfcBuilding);
    set(building, "GlobalId", text(uniqueGlobalId(globalId)));
    set(building, "OwnerHistory", ref(history));
    set(building, "Name", text(name));
    // Without a site the building goes directly under the project, so it does not drop out of the
    // spatial tree.
    relateAggregated(site ? site : getProject(), building);
    return building;
}

IfcFileBuilder::Instance* IfcFileBuilder::createBuildingStorey(
    Instance* parent, const std::string& globalId, const QString& name)
{
    Instance* history = getOwnerHistory();
    Instance* storey = add(Type::IfcBuildingStorey);
    set(storey, "GlobalId", text(uniqueGlobalId(globalId)));
    set(storey, "OwnerHistory", ref(history));
    set(storey, "Name", text(name));
    relateAggregated(parent ? parent : getProject(), storey);
    return storey;
}

// Unlike the products above, a space is aggregated into its parent, because IFC treats it as part
// of the spatial structure and not as an element contained in it.
IfcFileBuilder::Instance* IfcFileBuilder::createSpace(
    Instance* parent, const std::string& globalId, const QString& name)
{
    Instance* history = getOwnerHistory();
    Instance* space = add(Type::IfcSpace);
    set(space, "GlobalId", text(uniqueGlobalId(globalId)));
    set(space, "OwnerHistory", ref(history));
    set(space, "Name", text(name));
    set(space, "CompositionType", Argument::enumeration("ELEMENT"));
    relateAggregated(parent ? parent : getProject(), space);
    return space;
}

} // namespace datamodelIFC
