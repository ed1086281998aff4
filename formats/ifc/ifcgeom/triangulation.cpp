/*
 * Collects the triangles of an element's items into one mesh with a material index per triangle.
 * An item that brings its own mesh is only placed. One with a mesh key and a uniform placement is
 * meshed once in its own coordinates, kept in the cache and then placed. The others, and those for
 * which the cached way fails, are placed first and meshed by BRepMesh. Each way ends in an
 * appendMesh, which offsets its indices by the vertices already in the result.
 */
#include "triangulation.h"

#include "kernel.h"

#include <ifcparse/logger.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Mat.hxx>

#include <cmath>
#include <cstdio>

namespace IfcGeom {

using IfcParse::Logger;

namespace {

// Returns -1 for no style. Styles are matched by id alone, and one with id 0 matches nothing, so
// it is added again for each item that has it.
int materialIndex(const std::shared_ptr<const SurfaceStyle>& style, std::vector<SurfaceStyle>& materials)
{
    if (!style)
        return -1;
    for (size_t i = 0; i < materials.size(); ++i) {
        if (style->id != 0 && materials[i].id == style->id)
            return static_cast<int>(i);
    }
    materials.push_back(*style);
    return static_cast<int>(materials.size()) - 1;
}

// Reads the triangulation that BRepMesh stored on the faces, so the shape must be meshed first.
// Each face adds its own vertices; points on an edge between two faces therefore appear once per
// face.
void appendMesh(const TopoDS_Shape& shape, int material, Triangulation<double>& result)
{
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull())
            continue;
        // The nodes are stored in the face's local coordinates; the location brings them to the
        // shape's.
        const gp_Trsf trsf = location.Transformation();
        const int base = static_cast<int>(result.verts.size() / 3);
        for (int i = 1; i <= mesh->NbNodes(); ++i) {
            const gp_Pnt p = mesh->Node(i).Transformed(trsf);
            result.verts.insert(result.verts.end(), {p.X(), p.Y(), p.Z()});
        }
        // The stored triangles follow the surface, not the face, so a reversed face needs its
        // corners swapped to point outwards.
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= mesh->NbTriangles(); ++i) {
            int a = 0;
            int b = 0;
            int c = 0;
            mesh->Triangle(i).Get(a, b, c);
            if (reversed)
                std::swap(b, c);
            // Nodes count from 1 and vertices from 0. With 24 numbers already in verts, base is 8
            // and node 1 becomes vertex 8.
            result.faces.insert(result.faces.end(), {base + a - 1, base + b - 1, base + c - 1});
            result.materialIds.push_back(material);
        }
    }
}

// The kernel's own mesh of an item, placed; a mirroring placement turns the triangles.
void appendMesh(const ItemMesh& mesh, const gp_GTrsf& placement, int material, Triangulation<double>& result)
{
    const int base = static_cast<int>(result.verts.size() / 3);
    result.verts.reserve(result.verts.size() + mesh.points.size());
    for (size_t i = 0; i + 2 < mesh.points.size(); i += 3) {
        gp_XYZ p(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
        placement.Transforms(p);
        result.verts.insert(result.verts.end(), {p.X(), p.Y(), p.Z()});
    }
    // Value() includes the scale that a transformation made from a gp_Trsf keeps apart.
    gp_Mat linear;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c)
            linear.SetValue(r, c, placement.Value(r, c));
    }
    // A negative determinant means that the placement mirrors.
    const bool turn = linear.Determinant() < 0.0;
    result.faces.reserve(result.faces.size() + mesh.triangles.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = base + mesh.triangles[t];
        const int b = base + mesh.triangles[t + 1];
        const int c = base + mesh.triangles[t + 2];
        if (turn)
            result.faces.insert(result.faces.end(), {a, c, b});
        else
            result.faces.insert(result.faces.end(), {a, b, c});
    }
    result.materialIds.insert(result.materialIds.end(), mesh.triangles.size() / 3, material);
}

// The mesh of the item's shape in its own coordinates as BRepMesh makes it of the placed shape:
// with the deflection divided by the placement's scale. Null when the shape cannot be meshed.
std::shared_ptr<const ItemMesh> cachedMesh(const ShapeItem& item, double deflection, MeshCache& cache,
                                           const BRepElement& element)
{
    // The cube root of the volume factor is the length scale of a uniform placement. With a scale
    // of 2 the determinant is 8, and a deflection of 0.01 becomes 0.005 here, which placing the
    // mesh doubles back to 0.01.
    gp_Mat linear;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c)
            linear.SetValue(r, c, item.placement.Value(r, c));
    }
    const double scale = std::cbrt(std::abs(linear.Determinant()));
    // A flattening placement has no scale to divide by; the null sends the caller to meshing the
    // placed shape.
    if (!(scale > 0.0))
        return nullptr;
    const double own = deflection / scale;
    char suffix[32];
    // 17 significant digits tell any two doubles apart, so meshes of different deflections never
    // share a key. The longest text takes 26 bytes with the bar and the terminator.
    std::snprintf(suffix, sizeof suffix, "|%.17g", own);
    const std::string key = item.meshKey + suffix;
    if (std::shared_ptr<const ItemMesh> found = cache.find(key))
        return found;
    // The shape may be one that products share, meshed before at another deflection: BRepMesh
    // would keep that mesh where it is finer.
    BRepTools::Clean(item.shape);
    // The deflection is absolute, the angular one 0.5 rad, and the meshing is not parallel.
    BRepMesh_IncrementalMesh mesh(item.shape, own, false, 0.5, false);
    if (!mesh.IsDone()) {
        Logger::message(Logger::Warning, "A shape could not be triangulated", element.product);
        return nullptr;
    }
    Triangulation<double> triangles;
    // Must come before the second Clean, which removes the triangulation it reads. The material of
    // -1 is dropped with the rest of the temporary result; the caller gives the real one when it
    // places the mesh.
    appendMesh(item.shape, -1, triangles);
    // The cache keeps the triangles; a shape kept for the products after needs them no more.
    BRepTools::Clean(item.shape);
    auto made = std::make_shared<ItemMesh>();
    made->points = std::move(triangles.verts);
    made->triangles = std::move(triangles.faces);
    cache.insert(key, made);
    return made;
}

} // namespace

std::shared_ptr<const ItemMesh> MeshCache::find(const std::string& key) const
{
    // The shared pointer is copied under the lock, so the caller's mesh stays alive whatever
    // happens to the map later.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = meshes_.find(key);
    return found == meshes_.end() ? nullptr : found->second;
}

void MeshCache::insert(const std::string& key, std::shared_ptr<const ItemMesh> mesh)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // emplace keeps an entry that is already there. Two threads can both miss a key and mesh it;
    // the first to insert wins, and the other still uses the mesh it made.
    meshes_.emplace(key, std::move(mesh));
}

Triangulation<double> triangulate(const BRepElement& element, double deflection, MeshCache* cache)
{
    Triangulation<double> result;
    for (const ShapeItem& item : element.items) {
        if (item.mesh) {
            appendMesh(*item.mesh, item.placement, materialIndex(item.style, result.materials), result);
            continue;
        }
        // A placement that stretches unevenly has no single scale by which to divide the
        // deflection, so its item is meshed after placing.
        if (cache && !item.meshKey.empty() && isUniform(item.placement)) {
            try {
                if (const std::shared_ptr<const ItemMesh> mesh = cachedMesh(item, deflection, *cache, element)) {
                    // Nothing is appended until cachedMesh has returned, so a failure in there
                    // leaves the result untouched for the attempt below.
                    appendMesh(*mesh, item.placement, materialIndex(item.style, result.materials), result);
                    continue;
                }
            } catch (const Standard_Failure&) {
            }
        }
        // Failures are caught per item, so one bad shape does not cost the element its others.
        try {
            const TopoDS_Shape shape = transformed(item.shape, item.placement);
            BRepMesh_IncrementalMesh mesh(shape, deflection, false, 0.5, false);
            if (!mesh.IsDone()) {
                Logger::message(Logger::Warning, "A shape could not be triangulated", element.product);
                continue;
            }
            // The style is registered only after meshing succeeded, so a shape that fails adds no
            // material.
            appendMesh(shape, materialIndex(item.style, result.materials), result);
        } catch (const Standard_Failure& e) {
            Logger::message(Logger::Error, std::string("Geometry failure: ") + e.GetMessageString(), element.product);
        } catch (const std::exception& e) {
            Logger::message(Logger::Error, e.what(), element.product);
        }
    }
    return result;
}

// Value() counts rows and columns from 1 and includes the scale. The x translation, Value(1, 4),
// lands at index 9.
std::array<double, 12> placementMatrix(const gp_Trsf& placement)
{
    std::array<double, 12> matrix{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r)
            matrix[static_cast<size_t>(c * 3 + r)] = placement.Value(r + 1, c + 1);
    }
    return matrix;
}

} // namespace IfcGeom
