#pragma once

#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace IfcParse {
class IfcEntity;
}

namespace IfcGeom {

// A surface style as the kernel reads it from an IfcSurfaceStyle: its name, its surface colour
// (0..1 each), its transparency (0 opaque, 1 invisible) and, from a rendering, its specular colour
// and the sharpness of its highlight (the specular exponent). id is the style's instance number, 0
// for a style that has none.
struct SurfaceStyle
{
    unsigned int id = 0;
    std::string name;
    bool hasColour = false;
    std::array<double, 3> colour{{1.0, 1.0, 1.0}};
    double transparency = 0.0;
    bool hasSpecular = false;
    std::array<double, 3> specular{{1.0, 1.0, 1.0}};
    bool hasSpecularity = false;
    double specularity = 0.0;
};

// A representation item that the kernel meshed itself, without a shape: corners as x, y, z
// triples in the item's own coordinates, triangles as three corner indices each, facing outwards.
struct ItemMesh
{
    std::vector<double> points;
    std::vector<int> triangles;
};

// One converted representation item: the shape in the item's own coordinates (or, with a null
// shape, its mesh), the transformation that places it in the product's coordinates (non-uniform
// scaling allowed) and its style, if any.
struct ShapeItem
{
    TopoDS_Shape shape;
    gp_GTrsf placement;
    std::shared_ptr<const SurfaceStyle> style;
    std::shared_ptr<const ItemMesh> mesh = nullptr;
    // Set where items of the same key have the same shape (an extrusion of a shared profile,
    // placed by the placement alone), so that one mesh serves them all (MeshCache).
    std::string meshKey = {};
};
using ShapeItems = std::vector<ShapeItem>;

// The product data every element carries.
struct ElementInfo
{
    unsigned int id = 0;
    std::string name;
    std::string type; // the schema's spelling, "IfcWallStandardCase"
    std::string guid;
    std::string context;
    unsigned int representationId = 0;
    // What of the product could not be converted although the element stands (items that
    // failed, a placement that cannot be read); empty for a whole conversion.
    std::string damage;
};

// A product converted into OpenCascade shapes, in metres, in the product's own coordinates; the
// placement takes them to world coordinates.
struct BRepElement
{
    ElementInfo info;
    gp_Trsf placement;
    const IfcParse::IfcEntity* product = nullptr;
    ShapeItems items;
};

// A triangle mesh: vertices as x, y, z triples, faces as three vertex indices each, one index into
// materials per face (-1 for a face without a style).
template<typename P>
struct Triangulation
{
    std::vector<P> verts;
    std::vector<int> faces;
    std::vector<int> materialIds;
    std::vector<SurfaceStyle> materials;
};

// What the consumer of the elements derives from one ahead of taking it (Iterator::setPreparation),
// carried along with the element.
class Prepared
{
public:
    virtual ~Prepared() = default;
};

// What the iterator hands out for each product: the element's data, its placement as 12 values
// (the three axis columns, then the translation, each x, y, z), its triangulation and what the
// consumer prepared from it, if anything.
template<typename P>
class TriangulationElement
{
public:
    TriangulationElement(ElementInfo info, std::array<P, 12> matrix, Triangulation<P> geometry)
        : info_(std::move(info)), matrix_(matrix), geometry_(std::move(geometry))
    {
    }

    const ElementInfo& info() const { return info_; }
    unsigned int id() const { return info_.id; }
    const std::string& name() const { return info_.name; }
    const std::string& type() const { return info_.type; }
    const std::string& guid() const { return info_.guid; }
    const std::string& context() const { return info_.context; }
    const std::array<P, 12>& matrix() const { return matrix_; }
    const Triangulation<P>& geometry() const { return geometry_; }
    Prepared* prepared() const { return prepared_.get(); }
    void setPrepared(std::unique_ptr<Prepared> prepared) { prepared_ = std::move(prepared); }

private:
    ElementInfo info_;
    std::array<P, 12> matrix_;
    Triangulation<P> geometry_;
    std::unique_ptr<Prepared> prepared_;
};

} // namespace IfcGeom
