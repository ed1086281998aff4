#include "polyhedronmesh.h"

#include "prismmesh.h"

#include <Precision.hxx>
#include <gp_Ax3.hxx>
#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace IfcGeom {

namespace {

// How far a corner may lie off its face's plane. Well within what OpenCascade's planar faces
// take (a fraction of its confusion distance), so that every face taken here is one plane
// there too, and so close to it that the triangles' volume does not depend on how the face is
// cut into them.
const double planarity = 1e-2 * Precision::Confusion();

// The parts of a set of faces that share sides.
class Parts
{
public:
    explicit Parts(size_t count)
        : parent_(count)
    {
        std::iota(parent_.begin(), parent_.end(), size_t(0));
    }

    size_t find(size_t face)
    {
        while (parent_[face] != face) {
            parent_[face] = parent_[parent_[face]];
            face = parent_[face];
        }
        return face;
    }

    void join(size_t a, size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<size_t> parent_;
};

} // namespace

std::vector<gp_Pnt> distinctCorners(const std::vector<gp_Pnt>& loop, double tolerance)
{
    std::vector<gp_Pnt> corners;
    for (const gp_Pnt& p : loop) {
        if (corners.empty() || corners.back().Distance(p) > tolerance)
            corners.push_back(p);
    }
    if (corners.size() > 1 && corners.front().Distance(corners.back()) <= tolerance)
        corners.pop_back();
    return corners;
}

bool polyhedronMesh(
    const std::vector<PolyhedronFace>& faces, double tolerance, ItemMesh& result, size_t& parts)
{
    ItemMesh mesh;
    std::map<std::array<double, 3>, int> corners;
    // Each side, from corner to corner, and the face it bounds.
    std::map<std::pair<int, int>, size_t> sides;
    std::vector<size_t> faceOfTriangle;
    for (size_t f = 0; f < faces.size(); ++f) {
        std::vector<std::vector<gp_Pnt>> loops;
        for (const std::vector<gp_Pnt>& loop : faces[f]) {
            loops.push_back(distinctCorners(loop, tolerance));
            if (loops.back().size() < 3)
                return false;
        }
        if (loops.empty())
            return false;
        const std::vector<gp_Pnt>& outline = loops.front();
        // About the first corner, so that far from the origin the normal keeps its precision.
        const gp_XYZ origin = outline.front().XYZ();
        gp_XYZ normal;
        double perimeter = 0.0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const gp_Pnt& a = outline[i];
            const gp_Pnt& b = outline[(i + 1) % outline.size()];
            normal += (a.XYZ() - origin).Crossed(b.XYZ() - origin);
            perimeter += a.Distance(b);
        }
        // Twice the area; a face narrower than the tolerance is left to the shapes.
        const double twiceArea = normal.Modulus();
        if (!(twiceArea > 2.0 * tolerance * perimeter))
            return false;
        normal /= twiceArea;
        const gp_Ax3 frame(outline.front(), gp_Dir(normal));
        const gp_XYZ x = frame.XDirection().XYZ();
        const gp_XYZ y = frame.YDirection().XYZ();
        std::vector<std::vector<gp_XY>> flat;
        for (const std::vector<gp_Pnt>& loop : loops) {
            flat.emplace_back();
            for (const gp_Pnt& p : loop) {
                const gp_XYZ d = p.XYZ() - origin;
                if (std::abs(d.Dot(normal)) > std::min(tolerance, planarity))
                    return false;
                flat.back().emplace_back(d.Dot(x), d.Dot(y));
            }
        }
        std::vector<int> triangles;
        if (!triangulateLoops(flat, triangles))
            return false;
        const int base = static_cast<int>(mesh.points.size() / 3);
        for (const std::vector<gp_Pnt>& loop : loops) {
            std::vector<int> ids;
            for (const gp_Pnt& p : loop) {
                mesh.points.insert(mesh.points.end(), {p.X(), p.Y(), p.Z()});
                ids.push_back(
                    corners
                        .emplace(std::array<double, 3> {{p.X(), p.Y(), p.Z()}}, int(corners.size()))
                        .first->second);
            }
            for (size_t i = 0; i < ids.size(); ++i) {
                const int from = ids[i];
                const int to = ids[(i + 1) % ids.size()];
                if (from == to || !sides.emplace(std::make_pair(from, to), f).second)
                    return false;
            }
        }
        for (int corner : triangles)
            mesh.triangles.push_back(base + corner);
        faceOfTriangle.insert(faceOfTriangle.end(), triangles.size() / 3, f);
    }
    Parts joined(faces.size());
    for (const auto& side : sides) {
        const auto back = sides.find({side.first.second, side.first.first});
        if (back == sides.end())
            return false;
        joined.join(side.second, back->second);
    }
    // Six times the volume of each part, facing outwards where positive.
    std::vector<double> volumes(faces.size(), 0.0);
    const auto corner = [&](size_t t, size_t k) {
        const size_t i = 3 * size_t(mesh.triangles[3 * t + k]);
        return gp_XYZ(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
    };
    for (size_t t = 0; t < faceOfTriangle.size(); ++t)
        volumes[joined.find(faceOfTriangle[t])]
            += corner(t, 0).Dot(corner(t, 1).Crossed(corner(t, 2)));
    size_t count = 0;
    for (size_t f = 0; f < faces.size(); ++f) {
        if (joined.find(f) != f)
            continue;
        if (!(std::abs(volumes[f]) > 0.0))
            return false;
        ++count;
    }
    for (size_t t = 0; t < faceOfTriangle.size(); ++t) {
        if (volumes[joined.find(faceOfTriangle[t])] < 0.0)
            std::swap(mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]);
    }
    result = std::move(mesh);
    parts = count;
    return true;
}

} // namespace IfcGeom
