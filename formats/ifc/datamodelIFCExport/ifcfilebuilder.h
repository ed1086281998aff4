#pragma once

#include "globalidset.h"
#include "ifcmodelfile.h"

#include <basic/identifiers.h>
#include <geometry/point3d.h>
#include <model/propertydata.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <string>
#include <vector>

namespace IfcParse {
struct TypeDef;
}
namespace geometry3D {
class Line;
}
namespace domainGeometry3D {
class Material;
class Surface;
} // namespace domainGeometry3D

namespace datamodelIFC {

// The IFC file of one export under construction: the instance graph of IfcModelFile with the
// operations the export writes its entities through. Every entity is added to the file when it
// is made; the file owns it. Geometry is written in model metres.
//
// GlobalIds: every GlobalId goes through uniqueGlobalId, so that the file never holds an empty
// or a repeated one: a candidate that is empty or already used in the file is replaced by a
// new one.
//
// Relationships: containment (IfcRelContainedInSpatialStructure) and aggregation
// (IfcRelAggregates) are kept as one relationship per relating object, written once with all
// its related objects when the file is finished (finishRelations), in the order they were
// related. The relationship instances themselves are made when the first object is related.
class IfcFileBuilder : public IfcModelFile
{
public:
    IfcFileBuilder();
    ~IfcFileBuilder() override;

    // --- identifiers
    // The candidate itself when it is not empty and not yet used in the file, else a new one;
    // the answer is marked as used.
    std::string uniqueGlobalId(const std::string& candidate);
    std::string newGlobalId() { return uniqueGlobalId(std::string()); }

    // --- header, owner history, project
    Instance* createOwnerHistory(const QString& userName, const QString& organisation,
        const QString& applicationName, const QString& applicationVersion, qint64 timestamp);
    // The file's single IfcOwnerHistory, else a new one with the default values.
    Instance* getOwnerHistory();
    // The metre, square metre, cubic metre and radian units (and the "Degrees" unit, which the
    // assignment leaves out) and the project.
    Instance* createProject(const std::string& globalId, const QString& name);
    // The file's single IfcProject, else a new one named "Project".
    Instance* getProject();
    // The file's "Model" context of three dimensions, made once and attached to the project.
    Instance* getRepresentationContext();

    // --- relationships
    void relateContained(Instance* structure, Instance* product);
    void relateAggregated(Instance* relating, Instance* related);
    // Contained in a spatial structure element, aggregated under any other product; nothing
    // without a parent.
    void relateToParent(Instance* parent, Instance* product);
    // The objects aggregated under the relating object, in the order related.
    std::vector<Instance*> aggregatedUnder(const Instance* relating);
    // Writes the related lists into the relationship instances; called before writing.
    void finishRelations();

    // --- placements and styles
    Instance* addCartesianPoint(double x, double y, double z);
    // An IfcLocalPlacement with an IfcAxis2Placement3D at (x, y, z) with the default axes,
    // relative to the parent placement (none when null), as given: nothing is subtracted.
    Instance* addLocalPlacement(Instance* parentPlacement, double x, double y, double z);
    // The same at the absolute point (x, y, z): the offsets of the parent chain (the Location
    // of each IfcLocalPlacement up the PlacementRelTo chain; a 2D placement counts x and y)
    // are subtracted. The walk ends at a placement of another kind.
    Instance* addRelativePlacement(Instance* parentPlacement, double x, double y, double z);
    void addStyledItem(Instance* item, Instance* styleAssignment);
    // A surface style of the colour; alpha below 1 gives the transparency 1 - alpha.
    Instance* addSurfaceStyle(
        const QString& name, double red, double green, double blue, double alpha);
    Instance* addCurveStyle(
        Instance* item, const QString& name, double red, double green, double blue);

    // --- products
    // A product of the entity type (its IFC type's row of the type table), related to the
    // parent; GlobalId and Name unset.
    Instance* createProduct(int type, Instance* parent);
    // The entity type of an IFC type name: the exact, case-sensitive name of the type table,
    // else IfcBuildingElementProxy.
    static int productTypeOf(const QString& ifcType);
    // With convertId the identifier becomes a GlobalId (globalIdForIfc); either way it passes
    // uniqueGlobalId. Name always set, an empty one as an empty text.
    Instance* createProductByIfcType(Instance* parent, const QString& ifcType, const QString& id,
        const QString& name, bool convertId);
    Instance* createAlignment(
        Instance* parent, const QString& id, const QString& name, bool convertId);
    // An IfcOpeningElement voiding the host when one is given.
    Instance* createOpening(Instance* host);
    // False, with nothing written, when the host is a feature element.
    bool createVoidsRelation(Instance* host, Instance* opening);
    void setIdentity(Instance* product, const QString& id, const QString& name, bool convertId);

    // --- spatial structure
    Instance* createSite(const std::string& globalId, const QString& name);
    Instance* createBuilding(Instance* site, const std::string& globalId, const QString& name);
    Instance* createBuildingStorey(
        Instance* parent, const std::string& globalId, const QString& name);
    Instance* createSpace(Instance* parent, const std::string& globalId, const QString& name);

    // --- shapes
    // The body of the surfaces, the vertices relative to the origin, each surface a styled
    // IfcTriangulatedFaceSet; surfaces without triangles are left out. Null when none is left.
    Instance* createBodyShape(const QList<domainGeometry3D::Surface*>& surfaces,
        const geometry3D::Point& origin, bool useCurrentMaterials);
    Instance* createElementBodyShape(domainGeometry3D::Surface* surface,
        const geometry3D::Point& origin, bool useCurrentMaterials);

    // --- properties
    // The length unit of the file's values, "m": double values of another length unit are
    // converted into it, areas and volumes into square and cubic metres. A value written in a
    // unit of its own (a count in "Stk", a text of lengths in "m") names that unit.
    // With the IFC type the value was read with (valueType, "IfcThermodynamicTemperatureMeasure")
    // the value is written as that type when the schema has it and the datatype fits; a
    // quantity type writes the measure of its kind; else the type follows the datatype. Masses,
    // times and temperatures of a measure type are written in kilograms, seconds and degrees
    // Celsius, the file's units.
    Instance* createPropertySingleValue(const model::zriPropertyData& record, const QString& name,
        const QByteArray& valueType = QByteArray());
    // The records of one product's properties, in one allocation.
    using PropertyRecords = std::vector<model::zriPropertyData>;
    // "Pset_Velmar" for an empty set name; the set's own name is taken off property names that
    // carry it as prefix. Null, with nothing written, for an empty record list: a property set
    // holds one property at least. valueTypes are the records' IFC types, by index. The units
    // its values name are made before them.
    Instance* createPropertySet(const QString& setName, const PropertyRecords& records);
    Instance* createPropertySet(const QString& setName, const PropertyRecords& records,
        const QVector<QByteArray>& valueTypes);
    // An IfcElementQuantity of the records whose quantityTypes (by index) name a quantity
    // entity (isQuantityType), named like a property set ("Qto_Velmar" for an empty name);
    // null, with nothing written, when there is none.
    Instance* createElementQuantity(const QString& setName, const PropertyRecords& records,
        const QVector<QByteArray>& quantityTypes);
    // IfcQuantityLength of the value in metres, and so on for the other kinds; null for a type
    // that is no quantity entity.
    Instance* createPhysicalQuantity(const model::zriPropertyData& record, const QString& name,
        const QByteArray& quantityType);
    // IfcQuantityLength, IfcQuantityArea, IfcQuantityVolume, IfcQuantityCount,
    // IfcQuantityWeight, IfcQuantityTime.
    static bool isQuantityType(const QByteArray& typeName);
    // The name of a property in a set: its own, without the set's name as prefix, and without
    // the mark an import gave it where its set recorded on its type is this set
    // (markedPropertyName).
    static QString memberName(const QString& setName, const model::zriPropertyData& record);
    Instance* createPropertyRelation(Instance* product, Instance* propertySet);

    // A property set or an element quantity of a product, as createPropertySet and
    // createElementQuantity take it: its members are the indices of its records.
    struct PropertyDefinition
    {
        QString setName;
        bool quantities = false;
        std::vector<int> members;
    };
    // The definitions in order, each with its relation to the product, as createPropertySet or
    // createElementQuantity of the members' records and types, then createPropertyRelation,
    // write them: the same instances with the same numbers and GlobalIds. The numbers and
    // GlobalIds are given now, the instances made and written as text with the file, on
    // several threads (a reserved run). Definitions that would write nothing are left out.
    void addPropertyDefinitions(Instance* product, PropertyRecords records,
        QVector<QByteArray> valueTypes, std::vector<PropertyDefinition> definitions);

    // --- grids
    Instance* createGrid(Instance* parent, const QString& id, const QString& name,
        const QList<geometry3D::Line>& uLines, const QStringList& uTags,
        const QList<geometry3D::Line>& vLines, const QStringList& vTags,
        const QList<geometry3D::Line>& wLines, const QStringList& wTags,
        const domainGeometry3D::Material* material, bool convertId);

    // The text of a value as the file writes it (a text's characters, not its escapes).
    static int textLength(const QString& text);

private:
    struct Relation
    {
        Instance* relationship = nullptr;
        std::vector<unsigned int> related;
    };

    // The builder of a reserved run: numbered from firstId, relating its definitions to the
    // owner history of the file the run belongs to, and taking the GlobalIds drawn for the run
    // in order.
    IfcFileBuilder(
        unsigned int firstId, unsigned int ownerHistoryId, std::vector<std::string> globalIds);
    // The instances a definition writes, its relation included; 0 for none.
    static unsigned int instancesOf(
        const PropertyDefinition& definition, const QVector<QByteArray>& valueTypes);
    // Makes a definition as addPropertyDefinitions describes; null when it writes nothing.
    Instance* createDefinition(const PropertyDefinition& definition, const PropertyRecords& records,
        const QVector<QByteArray>& valueTypes);
    void setRoot(Instance* instance);
    // The value of a single value as createPropertySingleValue writes it.
    IfcParse::Argument nominalValue(
        const model::zriPropertyData& record, const QByteArray& valueType);
    // The unit a single value written as nominal names: the record's, unless the value is a
    // measure in the file's units; empty for none.
    static QString ownUnit(const model::zriPropertyData& record, const IfcParse::Argument& nominal);
    // The number of the file's instance of a unit code, made on first use; a reserved run only
    // finds those made before it. 0 for none.
    unsigned int propertyUnit(const QString& code);
    // The unit the record's single value names, made now when it is not in the file yet, so
    // that a set's units stand before its values in every route.
    void makeOwnUnit(const model::zriPropertyData& record, const QByteArray& valueType);
    // The schema's defined type of a value type name, looked up once; null when it has none.
    const IfcParse::TypeDef* valueTypeDefinition(const QByteArray& typeName);
    Relation& relation(std::map<unsigned int, Relation>& relations, int type, Instance* relating);

    GlobalIdSet m_globalIds;
    basic::IfcGuidSource m_newGlobalIds;
    std::map<unsigned int, Relation> m_containment;
    std::map<unsigned int, Relation> m_aggregation;
    Instance* m_context = nullptr;
    // The first owner history and project made, and how many were made.
    Instance* m_history = nullptr;
    int m_historyCount = 0;
    Instance* m_project = nullptr;
    int m_projectCount = 0;
    Instance* m_axisZ = nullptr;
    Instance* m_axisX = nullptr;
    QHash<QByteArray, const IfcParse::TypeDef*> m_valueTypeDefinitions;
    // The units that single values name, by code, and the dimensions of the units that are no
    // SI units.
    QHash<QString, unsigned int> m_propertyUnits;
    Instance* m_noDimensions = nullptr;
    bool m_run = false;
    // A reserved run's owner history, which stands in the file the run belongs to, and the
    // GlobalIds drawn for the run, used from the front.
    Instance m_runOwnerHistory;
    std::vector<std::string> m_runGlobalIds;
    size_t m_runGlobalIdsUsed = 0;
};

} // namespace datamodelIFC
