/*
 * Does all its work in the constructor: faces are grouped by material index, the corners of each
 * group are placed and merged, and the triangles are written with the merged vertex numbers. The
 * ordered map yields the parts in ascending order.
 */
#include "elementparts.h"

#include <geometry/pointlist.h>

#include <algorithm>
#include <map>

namespace datamodelIFC {

namespace {

// The point placed by the element's placement (value c * 3 + r at row r, column c, the
// translation in column 3), summed in the order of transformPoint, so that it gives the same bits.
geometry3D::Point placed(const std::array<double, 12>& m, const double* v)
{
    const double homogeneous[4] = {v[0], v[1], v[2], 1.0};
    double result[3] = {0.0, 0.0, 0.0};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 4; ++c)
            result[r] += m[c * 3 + r] * homogeneous[c];
    }
    return geometry3D::Point(result[0], result[1], result[2]);
}

} // namespace

ElementParts::ElementParts(const IfcGeom::TriangulationElement<double>& element, double tolerance)
{
    const IfcGeom::Triangulation<double>& mesh = element.geometry();
    const size_t faceCount = mesh.faces.size() / 3;
    const size_t vertexCount = mesh.verts.size() / 3;
    std::map<int, std::vector<size_t>> groups;
    // The test comes before the decrement, so f runs from faceCount - 1 down to 0 and the unsigned
    // counter stops in time; without faces the body never runs.
    for (size_t f = faceCount; f-- > 0;)
        groups[f < mesh.materialIds.size() ? mesh.materialIds[f] : -1].push_back(f);

    m_parts.reserve(groups.size());
    for (const auto& group : groups) {
        geometry3D::PointList corners;
        corners.reserve(int(group.second.size() * 3));
        for (size_t f : group.second) {
            const int* face = &mesh.faces[f * 3];
            // The whole face is skipped, so the corners stay a multiple of three, as the walk over
            // c in steps of three requires.
            if (std::any_of(face, face + 3, [&](int v) { return v < 0 || size_t(v) >= vertexCount; }))
                continue;
            for (int k = 0; k < 3; ++k) {
                corners.add(placed(element.matrix(), &mesh.verts[size_t(face[k]) * 3]));
            }
        }
        Part part;
        part.materialIndex = group.first;
        // Taken before the merge, because the loop below walks the unmerged corners and asks for
        // the merged number of each.
        const int cornerCount = corners.size();
        part.vertices.reset(corners.merge(part.vertexCount, tolerance));
        part.triangles.reserve(cornerCount);
        for (int c = 0; c + 2 < cornerCount; c += 3) {
            const int a = corners.mergedIndex(c);
            const int b = corners.mergedIndex(c + 1);
            const int d = corners.mergedIndex(c + 2);
            if (a < 0 || b < 0 || d < 0 || a == b || b == d || a == d)
                continue;
            part.triangles << quint32(a) << quint32(b) << quint32(d);
        }
        m_parts.push_back(std::move(part));
    }
}

} // namespace datamodelIFC
