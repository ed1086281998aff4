#pragma once

#include "ifcparsewrapper.h"

#include <basic/progress.h>
#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <domainBim/propertylistoptions.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QTextStream;

namespace IfcGeom {
template <typename P>
class TriangulationElement;
}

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

    // Object hierarchy.
    //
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

    // Geometry conversion (dataifcgeometry.cpp).
    //
    // The triangle meshes of every product the geometry kernel converts, one surface per
    // material, attached to the product's object from the entity map (a product the hierarchy
    // missed gets a surface in getContainerOfUnreferencedEntity's container). With writeLog the
    // kernel's log goes to the file importLogPath() for the pass, and the pass's last line says
    // where it lies. False when cancelled in the middle of a product.
    bool createGeometryWithIfcGeom(bool writeLog);
    // The part surfaces of one converted product, without parent, registered with the factory:
    // one per material index its faces use, placed by the element's placement and the import
    // transformation. Empty, with a warning, when the element has no face.
    QList<domainGeometry3D::Surface*> createSurfacesFromElement(
        const IfcGeom::TriangulationElement<double>& element);
    // The geometry log "ifc_import.log" in the user's data folder (made when missing).
    static QString importLogPath();
    // How many products convert at once; 0 takes one per core.
    int geometryThreads = 0;

private:
    domainGeometry3D::Material* materialFromStyles(const IfcParse::IfcEntity* styledItem) const;
    // Geometry conversion: the object that takes the element's mesh, or null.
    domainGeometry3D::Surface* hierarchySurfaceFor(const IfcGeom::TriangulationElement<double>& element);
    void attachParts(domainGeometry3D::Surface* target, const QList<domainGeometry3D::Surface*>& parts);
};

// Multiplies (x, y, z, 1) by the 4 x 4 matrix and keeps the first three components; the
// fourth is not divided by.
void transformPoint(geometry3D::Point& point, const vmp::Matrix& matrix);

} // namespace datamodelIFC
