#pragma once

#include "ifcparsewrapper.h"

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <domainBim/propertylistoptions.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class QTextStream;

namespace IfcParse {
class IfcEntity;
}

namespace model {
class IContainer;
}

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class Surface;
}

namespace domainBim {
class BimProject;
}

namespace datamodelIFC {

class Factory;
class IfcHelper;

// The IFC importer of one import job: the owner of the parsed file with the look-ups every
// import step makes for an entity (its element identifier, the matrices of its placements and
// transformation operators, the display materials of its styles). It reports through the
// current progress, which may be none.
//
// Nothing here throws: an entity that cannot be read gives the empty or identity answer its
// comment names, after a developer trace or a log line. GUI thread only.
class DataIFC : public IfcParseWrapper, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataIFC)

public:
    DataIFC();
    ~DataIFC() override;

    // The identifier of the element made from an IfcRoot: its GlobalId, or with the factory's
    // option ifcUseTag the Tag of an IfcElement or IfcProxy that has one; a new IFC GUID (with
    // an error line) when that is empty. The options' namespace goes in front ("ns::id"), only
    // for the project and spatial structure elements with namespaceForContainersOnly. An
    // identifier the factory has created already gets ":" and the instance number appended,
    // with an error line. Empty for null; nothing is registered.
    QString getGlobalId(const IfcParse::IfcEntity* entity) const;

    // 4 x 4 matrices in the file's units: the axes in columns 0 to 2, the origin in column 3.
    //
    // An IfcAxis2Placement3D (with the kernel's normalised, orthogonal axes); the identity for
    // any other entity or one that cannot be converted.
    vmp::aMatrix getMatrixFromIfcAxis2Placement(const IfcParse::IfcEntity* placement) const;
    // z = 0 for two coordinates; the origin when it cannot be read.
    geometry3D::Point getPointFromIfcCartesianPoint(const IfcParse::IfcEntity* point) const;
    // A 3D operator with its unit axes scaled per axis (Scale2 and Scale3 of a non-uniform one);
    // a 2D operator gives its translation only. The identity when it cannot be converted.
    vmp::aMatrix getMatrixFromIfcCartesianTransformationOperator(
        const IfcParse::IfcEntity* transformation) const;
    // An IfcLocalPlacement in world coordinates of the file: the product of its relative
    // placements from the outermost one. The chain ends at a placement of another kind and
    // before a placement it has visited already. The identity for anything else.
    vmp::aMatrix getMatrixFromIfcObjectPlacement(const IfcParse::IfcEntity* placement) const;

    // Orders the counted children by the names of their objects (by character codes, stable).
    static void sortChildrenByName(model::IContainer* container);

    // Display materials through the factory's style conversion; null (or empty) when no fitting
    // style is found, the entity cannot be read or there is no factory.
    //
    // The first surface style of an IfcStyledItem's Styles, also inside a style assignment.
    domainGeometry3D::Material* getMaterialFromIfcStyles(
        const IfcParse::IfcEntity* styledItem) const;
    // The first surface style of the styled representation of an IfcMaterial associated with
    // the product of that instance number.
    domainGeometry3D::Material* getMaterialFromAssociatedIfcMaterial(unsigned int id) const;
    // The curve styles of the styled items of the product's representations, in order of
    // discovery (the same material may occur more than once).
    QList<domainGeometry3D::Material*> getCurveMaterialsFromProduct(unsigned int id) const;

    // Import of one file into a new model of the factory (which the caller keeps, whatever
    // happened): parse, project and units, model data, the spatial hierarchy, the later passes
    // and the post processing, reported through the progress (may be null: nothing reported,
    // nothing cancelled). result: 1 when every step ran; 0 cancelled or a geometry step failed;
    // -3 the file has no IfcProject; -4 the hierarchy walk failed; -5 another step threw (the
    // error is logged, nothing escapes); the parser's code and message (below 1) when the
    // parse failed, shown in a message box too.
    void importFile(basic::ErrorCode& result, Factory* factory, const QString& fileName,
        basic::IProgress* progress);

    // Object hierarchy.
    //
    // Builds the objects of the entity and of everything below it through the factory:
    // containers for the project and the spatial structure (a ":c" container beside the
    // surface when it has a body too), surfaces for products with a body, containers for
    // products with parts, generic elements (option "rg"), opening surfaces (option "ro"),
    // grids, annotations (option "ifcAnnotations") and alignments; each recorded in
    // importedEntities. Only the project (level 0) is visited without a parent. An entity that
    // is its own decomposition ancestor is not visited again; a product that shares the
    // project's identifier gets ":" and its instance number, as getGlobalId does for others.
    void createObjectHierarchyFromEntity(unsigned int id, model::IContainer* parent, int level);
    // Appends the RelatedElements of the spatial structure element's containment relations.
    void getContainedInSpatialStructure(unsigned int id, QList<unsigned int>& elements);
    // Appends the RelatedObjects of the aggregations, then the nestings, of the entity, each
    // number once per call.
    void getDecompositionChildren(unsigned int id, QList<unsigned int>& children);
    // Whether the entity is a part of another one (aggregated, else nested).
    bool isDecompositionPart(unsigned int id);
    // Whether the product has a representation labelled "Body" or "Facetation" (identifier,
    // else type) with at least one item.
    bool checkForSolidRepresentations(const IfcParse::IfcEntity* product) const;
    // The container for a product the hierarchy walk never reached: a door or window goes where
    // its opening went, a port beside the element it belongs to; anything else, with a warning
    // line, into the project's "Unreferenced Objects" container (made on first use). Null
    // without a factory or product.
    domainGeometry3D::GeometricContainer* getContainerOfUnreferencedEntity(
        const IfcParse::IfcEntity* product);

    // The STEP instance number of every entity an element was made for, with that element's
    // identifier: the hierarchy and geometry steps fill it, the property steps walk it.
    QHash<unsigned int, QString> importedEntities;
    // The factory that builds the model; not owned.
    Factory* factory = nullptr;
    // Bound to the parsed file once a parse succeeded.
    std::unique_ptr<IfcHelper> ifcHelper;
    // The IfcProduct instances of the parsed file, and the entities the hierarchy step has
    // visited; the step reports their fraction.
    int productCount = 1;
    int processedCount = 0;
    // The project, the options and the optional log of a property import; not owned.
    domainBim::BimProject* project = nullptr;
    domainBim::ImportOptionsProperties propertyOptions;
    QTextStream* logStream = nullptr;

private:
    // Steps of importFile, which runs them inside its exception boundary.
    void runImportSteps(basic::ErrorCode& result, const QString& fileName);
    void reportParseFailure(const basic::ErrorCode& parsed, const QString& fileName);
    int repairZeroExtrusionDepths();
    void setModelMetaData(const QString& modelName, const QString& fileName, const QString& schema);
    // False when cancelled.
    bool createProperties();
    void cleanUp();
    // Steps of the hierarchy walk.
    void createContainedElements(
        const QList<unsigned int>& contained, model::IContainer* container, int level);
    // The identifier without the namespace, for the surface of a space when the namespace
    // belongs to the containers only.
    QString spaceSurfaceId(const QString& objectId) const;
    // A container for a grid or annotation met the first time; null when met before.
    model::IContainer* createUniqueContainer(unsigned int id, model::IContainer* parent,
        const QString& objectId, const QString& name, const char* kind);
    void createOpenings(const IfcParse::IfcEntity* element, model::IContainer* container,
        domainGeometry3D::Surface* surface);
    // The entities on the path of the running hierarchy walk.
    QSet<unsigned int> m_walkPath;

    domainGeometry3D::Material* materialFromStyles(const IfcParse::IfcEntity* styledItem) const;
};

// Multiplies (x, y, z, 1) by the 4 x 4 matrix and keeps the first three components; the
// fourth is not divided by.
void transformPoint(geometry3D::Point& point, const vmp::Matrix& matrix);

} // namespace datamodelIFC
