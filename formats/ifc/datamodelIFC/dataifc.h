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
#include <QVector>

#include <memory>

class QTextStream;

namespace IfcParse {
class IfcEntity;
}

namespace model {
class IContainer;
}

namespace domainGeometry3D {
class Material;
class ObjectAlignment;
class ObjectLines;
class ObjectText;
struct AlignmentSegment;
} // namespace domainGeometry3D

namespace geometry2D {
class Point;
} // namespace geometry2D

namespace domainBim {
class BimProject;
}

namespace datamodelIFC {

class Factory;
class IfcHelper;

// One IfcAlignment2DVerticalSegment as the alignment pass reads it; lengths in file units.
struct VerticalSegment
{
    enum Kind { None, Line, CircularArc, ParabolicArc };

    Kind kind = None;
    double startDistAlong = 0.0;
    double horizontalLength = 0.0;
    double startHeight = 0.0;
    double startGradient = 0.0;
    double radius = 0.0;
    double parabolaConstant = 0.0;
    // True when the file leaves it out.
    bool isConvex = true;
};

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

    // Alignments -------------------------------------------------------------------------
    //
    // The alignment pass: every IfcAlignment of the file fills the ObjectAlignment of its
    // entity (made under the project container, with a debug line, when the hierarchy made
    // none) with its horizontal layout, placed and, with its lengths, radii, stations and
    // heights, scaled to metres, then the station points "<id>:P1" ... at the segment joints
    // and the segment objects "<id>:L1" ... inside it, and from its vertical profile the
    // gradient "<id>:G" beside it with its own station points and segment objects
    // ("<gradient id>:P0", "<gradient id>:L0" ...). An alignment that
    // gives no horizontal segment is removed from the model and deleted; its entry in
    // importedEntities stays. Reports "Creating %1 Alignments ...", a status line per
    // alignment and "... done."; nothing without a factory or without alignments.
    void createAlignments();
    // False, building nothing, for a null argument or when the axis gives no horizontal
    // segment (with the error line "No horizontal segments found!").
    bool setAlignmentDataToObject(const IfcParse::IfcEntity* alignment,
        domainGeometry3D::ObjectAlignment* object, double lengthFactor);
    // The start distance (0 when unset), the horizontal records and the vertical records of an
    // IfcAlignmentCurve axis, in file order; nothing for any other axis. An axis that cannot
    // be read is reported as an error line.
    void getAlignmentSegments(const IfcParse::IfcEntity* alignment, double& startDistance,
        QVector<domainGeometry3D::AlignmentSegment>& horizontal,
        QList<VerticalSegment>& vertical);
    // Lines, circular arcs, clothoids and transition curves (drawn as clothoids) with their
    // end point and polyline, the start direction in radians; any other curve gives type 0.
    // Always true; what cannot be read stays at its default.
    bool convertHorizontalSegment(
        const IfcParse::IfcEntity* segment, domainGeometry3D::AlignmentSegment& record);
    // Always true; another kind of segment leaves the kind None.
    bool convertVerticalSegment(const IfcParse::IfcEntity* segment, VerticalSegment& record);
    // Appends (distance along, height) points of the segment: the two ends of a line; nine
    // samples of an arc or a parabola with its highest or lowest point inserted where the
    // segment passes it. Nothing for a negative length or a segment without kind.
    static void getVerticalProfilePoints(
        const VerticalSegment& segment, QList<geometry2D::Point>& points);

    // Grids and annotations ------------------------------------------------------------
    //
    // For every IfcGrid (IfcAnnotation) whose entity the hierarchy turned into a geometric
    // container, a line object "<id>:L" ("Lines '<container name>'") and a text object
    // "<id>:T" ("Tags '<name>'" for a grid, "Text '<name>'" for an annotation) inside that
    // container; other entities only give a debug line. Coordinates are placed by the
    // entity's ObjectPlacement, scaled to metres and moved by the import transformation. An
    // annotation's line object that gets no line is removed and deleted. Each reports
    // "Creating %1 Grids ..." ("Annotations"), a status line per entity and "... done.".
    void createGrids();
    void createAnnotations();
    // One line per U, V and W axis with at least two points, from its first to its last point,
    // and its tag (the index and the family letter, "0V", when it has none) at both ends,
    // height 0.5, turned along the axis and half a turn more for an axis of SameSense false.
    // False for a null argument or an entity that is no grid.
    bool createGridGeometry(const IfcParse::IfcEntity* grid, domainGeometry3D::ObjectLines* lines,
        domainGeometry3D::ObjectText* text, double lengthFactor);
    // One text item per representation item (empty, at the placement origin, for an item that
    // is no text literal) and the polylines of its curves and curve sets as lines. False for a
    // null argument or without representation items ("No text literals or lines found!").
    bool createAnnotationGeometry(const IfcParse::IfcEntity* annotation,
        domainGeometry3D::ObjectLines* lines, domainGeometry3D::ObjectText* text,
        double lengthFactor);
    // The first IfcTextStyle among the styled item's Styles (also inside a style assignment):
    // true when there is one; with a font model its first font family and its FontSize in
    // metres, else both left as they were.
    bool getTextStyleFont(const IfcParse::IfcEntity* styledItem, QString& family, double& size);
    // Appends the basis curves of a curve: a polyline, conic or line itself; a trimmed or
    // offset curve its BasisCurve's; a composite curve its segments' parent curves', in
    // order; nothing for a B-spline or any other curve.
    static void collectBasisCurves(
        const IfcParse::IfcEntity* curve, QList<const IfcParse::IfcEntity*>& curves);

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
    domainGeometry3D::Material* materialFromStyles(const IfcParse::IfcEntity* styledItem) const;
};

// Multiplies (x, y, z, 1) by the 4 x 4 matrix and keeps the first three components; the
// fourth is not divided by.
void transformPoint(geometry3D::Point& point, const vmp::Matrix& matrix);

} // namespace datamodelIFC
