#include "dataprovidergeometry.h"

#include "geometricvaluecaches.h"

#include <basic/unitcatalog.h>
#include <domainGeometry3D/geometryproject.h>

namespace domainBim {

namespace {

enum Unit { UnitNone, UnitMetre, UnitSquareMetre, UnitCubicMetre, UnitPieces };

struct GeometricType
{
    const char* name;
    int dataType;
    const char* displayName;
    Unit unit;
    bool inheritable;
};

// clang-format off
const GeometricType GeometricTypes[] = {
        { "zrVolumeInterval", model::DataTypeString, "zr:VolumeInterval", UnitCubicMetre, true },
        { "zrVolume", model::DataTypeDouble, "zr:Volume", UnitCubicMetre, true },
        { "zrVolumeUnchecked", model::DataTypeDouble, "zr:VolumeUnchecked", UnitCubicMetre, true },
        { "zrCompositeID", model::DataTypeID, "zr:CompositeID", UnitNone, false },
        { "zrCompositeIndex", model::DataTypeString, "zr:CompositeIndex", UnitNone, false },
        { "zrCountTriangles", model::DataTypeLong, "zr:CountTriangles", UnitPieces, true },
        { "zrCountLines", model::DataTypeLong, "zr:CountLines", UnitPieces, true },
        { "zrCountVertices", model::DataTypeLong, "zr:CountVertices", UnitPieces, true },
        { "zrSurfaceArea", model::DataTypeDouble, "zr:SurfaceArea", UnitSquareMetre, true },
        { "zrTopArea", model::DataTypeDouble, "zr:TopArea", UnitSquareMetre, true },
        { "zrTopAreaContact", model::DataTypeDouble, "zr:TopAreaContact", UnitSquareMetre, true },
        { "zrTopAreaPartMin", model::DataTypeDouble, "zr:TopAreaPartMin", UnitSquareMetre, true },
        { "zrTopAreaPartMax", model::DataTypeDouble, "zr:TopAreaPartMax", UnitSquareMetre, true },
        { "zrBaseArea", model::DataTypeDouble, "zr:BaseArea", UnitSquareMetre, true },
        { "zrBaseAreaContact", model::DataTypeDouble, "zr:BaseAreaContact", UnitSquareMetre, true },
        { "zrBaseAreaPartMin", model::DataTypeDouble, "zr:BaseAreaPartMin", UnitSquareMetre, true },
        { "zrBaseAreaPartMax", model::DataTypeDouble, "zr:BaseAreaPartMax", UnitSquareMetre, true },
        { "zrLateralArea", model::DataTypeDouble, "zr:LateralArea", UnitSquareMetre, true },
        { "zrLateralArea2", model::DataTypeDouble, "zr:LateralArea/2", UnitSquareMetre, true },
        { "zrSurfacePartAreaMax", model::DataTypeDouble, "zr:SurfacePartAreaMax", UnitSquareMetre, true },
        { "zrSurfacePartAreaMin", model::DataTypeDouble, "zr:SurfacePartAreaMin", UnitSquareMetre, true },
        { "zrSurfacePartAreaList", model::DataTypeString, "zr:SurfacePartAreaList", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LH_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LH_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_HW_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_HW_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LW_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LW_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrCircumference", model::DataTypeDouble, "zr:Circumference", UnitMetre, true },
        { "zrNegRefID", model::DataTypeIDREF, "zr:NegRefID", UnitNone, false },
        { "zrBBoxDX", model::DataTypeDouble, "zr:BBoxDX", UnitMetre, true },
        { "zrBBoxDY", model::DataTypeDouble, "zr:BBoxDY", UnitMetre, true },
        { "zrBBoxDZ", model::DataTypeDouble, "zr:BBoxDZ", UnitMetre, true },
        { "zrBBoxMinX", model::DataTypeDouble, "zr:BBoxMinX", UnitMetre, true },
        { "zrBBoxMinY", model::DataTypeDouble, "zr:BBoxMinY", UnitMetre, true },
        { "zrBBoxMinZ", model::DataTypeDouble, "zr:BBoxMinZ", UnitMetre, true },
        { "zrBBoxMaxX", model::DataTypeDouble, "zr:BBoxMaxX", UnitMetre, true },
        { "zrBBoxMaxY", model::DataTypeDouble, "zr:BBoxMaxY", UnitMetre, true },
        { "zrBBoxMaxZ", model::DataTypeDouble, "zr:BBoxMaxZ", UnitMetre, true },
        { "zrOOBBVolume", model::DataTypeDouble, "zr:OOBBVolume", UnitCubicMetre, true },
        { "zrOOBBHeight", model::DataTypeDouble, "zr:OOBBHeight", UnitMetre, true },
        { "zrOOBBLength", model::DataTypeDouble, "zr:OOBBLength", UnitMetre, true },
        { "zrOOBBWidth", model::DataTypeDouble, "zr:OOBBWidth", UnitMetre, true },
        { "zrOOBBArea-HW", model::DataTypeDouble, "zr:OOBBArea-HW", UnitSquareMetre, true },
        { "zrOOBBArea-LH", model::DataTypeDouble, "zr:OOBBArea-LH", UnitSquareMetre, true },
        { "zrOOBBArea-LW", model::DataTypeDouble, "zr:OOBBArea-LW", UnitSquareMetre, true },
        { "zrOOBBMaxLength", model::DataTypeDouble, "zr:OOBBMaxLength", UnitMetre, true },
        { "zrOOBBMinLength", model::DataTypeDouble, "zr:OOBBMinLength", UnitMetre, true },
        { "zrOOBBMidLength", model::DataTypeDouble, "zr:OOBBMidLength", UnitMetre, true },
        { "zrOOBBMaxArea", model::DataTypeDouble, "zr:OOBBMaxArea", UnitSquareMetre, true },
        { "zrOOBBMinArea", model::DataTypeDouble, "zr:OOBBMinArea", UnitSquareMetre, true },
        { "zrOOBBMidArea", model::DataTypeDouble, "zr:OOBBMidArea", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LH_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LH_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_HW_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_HW_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LW_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LW_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LH_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LH_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_HW_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_HW_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LW_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LW_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrOOBBxyArea", model::DataTypeDouble, "zr:OOBBxy-Area", UnitSquareMetre, true },
        { "zrOOBBxyLength", model::DataTypeDouble, "zr:OOBBxy-Length", UnitMetre, true },
        { "zrOOBBxyWidth", model::DataTypeDouble, "zr:OOBBxy-Width", UnitMetre, true },
        { "zrCOGx", model::DataTypeDouble, "zr:COGx", UnitMetre, false },
        { "zrCOGy", model::DataTypeDouble, "zr:COGy", UnitMetre, false },
        { "zrCOGz", model::DataTypeDouble, "zr:COGz", UnitMetre, false },
        { "zrIsComposite", model::DataTypeBoolean, "zr:IsComposite", UnitNone, false },
        { "zrIsPartOfComposite", model::DataTypeBoolean, "zr:IsPartOfComposite", UnitNone, false },
        { "zrIsProxy", model::DataTypeBoolean, "zr:IsProxy", UnitNone, false },
        { "zrIsContainer", model::DataTypeBoolean, "zr:IsContainer", UnitNone, false },
        { "zrRefID", model::DataTypeIDREF, "zr:RefID", UnitNone, false },
        { "zrHasOOBB", model::DataTypeBoolean, "zr:HasOOBB", UnitNone, false },
        { "zrHasOOBBxy", model::DataTypeBoolean, "zr:HasOOBBxy", UnitNone, false },
        { "zrIsOpening", model::DataTypeBoolean, "zr:IsOpening", UnitNone, false },
        { "zrIsPart", model::DataTypeBoolean, "zr:IsPart", UnitNone, false },
        { "zrLinesLength", model::DataTypeDouble, "zr:LinesLength", UnitMetre, true },
        { "zrHasCurvedSurfacePart", model::DataTypeBoolean, "zr:HasCurvedSurfacePart", UnitNone, false },};
// clang-format on

// The unit codes as the default catalogue knows them, looked up once; empty when unknown.
QString unitCode(Unit unit)
{
    static const QStringList codes {QString(), basic::UnitCatalog::findUnit(QStringLiteral("m")),
        basic::UnitCatalog::findUnit(QStringLiteral("m2")),
        basic::UnitCatalog::findUnit(QStringLiteral("m3")),
        basic::UnitCatalog::findUnit(QStringLiteral("psc"))};
    return codes.at(unit);
}

} // namespace

DataProviderGeometry::DataProviderGeometry()
{
    DataProviderGeometry::registerDefaultPropertyTypes();
}

DataProviderGeometry::~DataProviderGeometry() = default;

QString DataProviderGeometry::getProviderName() const
{
    return QStringLiteral("Geometry (DataProvider, Scripts)");
}

void DataProviderGeometry::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    DataProviderBase::getPropertyTypes(domainMask, types);
    for (const model::PropertyTypeKey& key : geometricKeys())
        types.insert(key.toString(), key);
}

void DataProviderGeometry::registerDefaultPropertyTypes()
{
    for (const GeometricType& row : GeometricTypes) {
        model::PropertyType type(row.dataType, QString::fromLatin1(row.name), GeometryDomain,
            unitCode(row.unit), row.inheritable, false);
        type.setDisplayName(QString::fromLatin1(row.displayName));
    }
}

void DataProviderGeometry::onUpdateFinished()
{
    DataProviderBase::onUpdateFinished();
    GeometricValueCaches::clearAll();
}

model::IProject* DataProviderGeometry::getProject() const
{
    return projectOfDomain(GeometryDomain);
}

void DataProviderGeometry::getAllPropertyTypes(QHash<QString, model::PropertyTypeKey>& types)
{
    getPropertyTypes(getSupportedDomainMask(), types);
}

domainGeometry3D::Project* DataProviderGeometry::getGeometryProject() const
{
    return dynamic_cast<domainGeometry3D::Project*>(getProject());
}

QList<model::PropertyTypeKey> DataProviderGeometry::geometricKeys()
{
    QList<model::PropertyTypeKey> keys;
    for (const GeometricType& row : GeometricTypes)
        keys.append(model::PropertyTypeKey(QString::fromLatin1(row.name), row.dataType));
    return keys;
}

} // namespace domainBim
