/*
 * Turns triangulated surfaces and grid lines into linked IFC instances; both paths end in an
 * IfcProductDefinitionShape with one shape representation. createBodyShape answers the bare shape,
 * while createGrid goes on to make the IfcGrid product and relates it to its parent. Instances are
 * made bottom up, points before the face set or curve that refers to them, since a reference takes
 * an instance that already exists. Input without usable geometry answers null before a
 * representation is added.
 */
#include "ifcfilebuilder.h"

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <geometry/line.h>

namespace datamodelIFC {

using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

// Makes one face set per surface with geometry and gathers them in a single representation.
// Coordinates are stored relative to `origin`, so the body keeps its position only if the product
// that takes the shape is placed at that same point. The surface pointers must not be null:
// createElementBodyShape checks its one surface, this loop does not.
IfcFileBuilder::Instance* IfcFileBuilder::createBodyShape(
    const QList<domainGeometry3D::Surface*>& surfaces, const geometry3D::Point& origin,
    bool useCurrentMaterials)
{
    std::vector<Instance*> items;
    for (domainGeometry3D::Surface* surface : surfaces) {
        const QVector<domainGeometry3D::Surface::Triangle>& triangles = surface->getTriangles();
        const int vertexCount = surface->getVertexCount();
        // Skipped before anything is added, so an empty surface leaves no unused point list
        // behind.
        if (triangles.isEmpty() || vertexCount == 0)
            continue;
        int code = 0;
        const bool closed = surface->isClosedShell(code);
        std::vector<double> coordinates;
        coordinates.reserve(size_t(vertexCount) * 3);
        for (int i = 0; i < vertexCount; ++i) {
            const geometry3D::Point* p = surface->getVertex(i);
            coordinates.push_back(p->x - origin.x);
            coordinates.push_back(p->y - origin.y);
            coordinates.push_back(p->z - origin.z);
        }
        Instance* points = add(Type::IfcCartesianPointList3D);
        setRealTuples(points, "CoordList", 3, std::move(coordinates));
        std::vector<std::uint32_t> indices;
        indices.reserve(size_t(triangles.size()) * 3);
        for (const domainGeometry3D::Surface::Triangle& triangle : triangles) {
            // CoordIndex counts from 1: the triangle (0, 1, 2) is stored as 1, 2, 3. The numbers
            // refer to this surface's own point list, so they need no offset for the surfaces
            // before it.
            indices.push_back(triangle.a + 1);
            indices.push_back(triangle.b + 1);
            indices.push_back(triangle.c + 1);
        }
        Instance* faces = add(Type::IfcTriangulatedFaceSet);
        set(faces, "Coordinates", ref(points));
        set(faces, "Closed", Argument::boolean(closed));
        setIndexTuples(faces, "CoordIndex", 3, std::move(indices));
        const domainGeometry3D::Material* material
            = useCurrentMaterials ? surface->getMaterial() : surface->getOriginalMaterial();
        if (material) {
            const basic::Color4& diffuse = material->getDiffuse();
            addStyledItem(faces,
                addSurfaceStyle(material->getName(), diffuse.r, diffuse.g, diffuse.b, diffuse.a));
        }
        items.push_back(faces);
    }
    // Null when the list was empty or no surface had triangles and vertices; callers have to
    // expect it.
    if (items.empty())
        return nullptr;
    Instance* representation = add(Type::IfcShapeRepresentation);
    set(representation, "ContextOfItems", ref(getRepresentationContext()));
    set(representation, "RepresentationIdentifier", text(std::string_view("Body")));
    set(representation, "RepresentationType", text(std::string_view("Tessellation")));
    set(representation, "Items", refs(items));
    Instance* shape = add(Type::IfcProductDefinitionShape);
    set(shape, "Representations", refs({representation}));
    return shape;
}

IfcFileBuilder::Instance* IfcFileBuilder::createElementBodyShape(
    domainGeometry3D::Surface* surface, const geometry3D::Point& origin, bool useCurrentMaterials)
{
    // The check has to come before the call, which would put the null pointer into the list.
    if (!surface)
        return nullptr;
    return createBodyShape({surface}, origin, useCurrentMaterials);
}

IfcFileBuilder::Instance* IfcFileBuilder::createGrid(Instance* parent, const QString& id,
    const QString& name, const QList<geometry3D::Line>& uLines, const QStringList& uTags,
    const QList<geometry3D::Line>& vLines, const QStringList& vTags,
    const QList<geometry3D::Line>& wLines, const QStringList& wTags,
    const domainGeometry3D::Material* material, bool convertId)
{
    // An IfcGrid must have both U and V axes, so nothing is added unless both are there; W lines
    // are optional.
    if (uLines.isEmpty() || vLines.isEmpty())
        return nullptr;
    // Filled by the three axesOf calls through the reference capture. A polyline thus serves
    // twice: as the curve of its axis and as an element of the curve set that is drawn.
    std::vector<Instance*> curves;
    const auto axesOf = [&](const QList<geometry3D::Line>& lines, const QStringList& tags) {
        std::vector<Instance*> axes;
        for (int i = 0; i < lines.size(); ++i) {
            const geometry3D::Line& line = lines.at(i);
            Instance* start = addCartesianPoint(line.p1.x, line.p1.y, line.p1.z);
            Instance* end = addCartesianPoint(line.p2.x, line.p2.y, line.p2.z);
            Instance* polyline = add(Type::IfcPolyline);
            set(polyline, "Points", refs({start, end}));
            curves.push_back(polyline);
            Instance* axis = add(Type::IfcGridAxis);
            set(axis, "AxisCurve", ref(polyline));
            set(axis, "SameSense", Argument::boolean(true));
            // The tag list may be shorter than the lines: three lines with the tags "A" and ""
            // give one tagged axis and two without a tag.
            if (i < tags.size() && !tags.at(i).isEmpty())
                set(axis, "AxisTag", text(tags.at(i)));
            axes.push_back(axis);
        }
        return axes;
    };
    const std::vector<Instance*> uAxes = axesOf(uLines, uTags);
    const std::vector<Instance*> vAxes = axesOf(vLines, vTags);
    const std::vector<Instance*> wAxes = axesOf(wLines, wTags);
    // Must follow the axesOf calls, which fill `curves`; made earlier, the set would have no
    // elements.
    Instance* curveSet = add(Type::IfcGeometricCurveSet);
    set(curveSet, "Elements", refs(curves));
    // One style on the set covers the curves of all directions; unlike the body style, it takes no
    // alpha.
    if (material) {
        const basic::Color4& diffuse = material->getDiffuse();
        addCurveStyle(curveSet, material->getName(), diffuse.r, diffuse.g, diffuse.b);
    }
    Instance* representation = add(Type::IfcShapeRepresentation);
    set(representation, "ContextOfItems", ref(getRepresentationContext()));
    set(representation, "RepresentationIdentifier", text(std::string_view("FootPrint")));
    set(representation, "RepresentationType", text(std::string_view("GeometricCurveSet")));
    set(representation, "Items", refs({curveSet}));
    Instance* shape = add(Type::IfcProductDefinitionShape);
    set(shape, "Representations", refs({representation}));
    Instance* grid = add(Type::IfcGrid);
    set(grid, "GlobalId", text(std::string_view()));
    set(grid, "OwnerHistory", ref(getOwnerHistory()));
    set(grid, "UAxes", refs(uAxes));
    set(grid, "VAxes", refs(vAxes));
    // WAxes is optional but may not be an empty list, so without W lines it is left unset.
    if (!wAxes.empty())
        set(grid, "WAxes", refs(wAxes));
    set(grid, "Representation", ref(shape));
    relateToParent(parent, grid);
    setIdentity(grid, id, name, convertId);
    return grid;
}

} // namespace datamodelIFC
