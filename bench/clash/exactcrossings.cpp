#include "exactcrossings.h"

#include <CGAL/Cartesian_converter.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace clashBench {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point3 = Kernel::Point_3;
using Triangle3 = Kernel::Triangle_3;
// The segment of two triangles needs exact constructions: the inexact kernel's answers none
// for some triangles that meet.
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;

std::vector<Triangle3> triangles(const domainClashDetection::ClashMesh& mesh)
{
    std::vector<Triangle3> result;
    for (int i = 0; i < mesh.triangles.size(); ++i) {
        if (!mesh.isValidTriangle(i))
            continue;
        const auto& t = mesh.triangles.at(i);
        const auto corner = [&](int k) {
            const geometry3D::Point& p = mesh.points.at(int(t[size_t(k)]));
            return Point3(p.x, p.y, p.z);
        };
        const Triangle3 triangle(corner(0), corner(1), corner(2));
        if (!triangle.is_degenerate())
            result.push_back(triangle);
    }
    return result;
}

// Corners this close to a plane lie on it. Faces that touch in the placed coordinates of an
// imported model lie up to about 1e-13 apart, which the exact side tests would see as
// crossings; on the tiled houses every bound from 1e-12 to 2e-5 gives the same pairs.
constexpr double OnPlane = 1e-9;

// Whether the triangle has corners further than OnPlane from the other's plane on both sides.
bool straddles(const Triangle3& triangle, const Triangle3& other)
{
    const Kernel::Vector_3 normal = CGAL::cross_product(
        other.vertex(1) - other.vertex(0), other.vertex(2) - other.vertex(0));
    const double length = std::sqrt(normal.squared_length());
    bool above = false;
    bool below = false;
    for (int k = 0; k < 3; ++k) {
        const CGAL::Orientation side = CGAL::orientation(
            other.vertex(0), other.vertex(1), other.vertex(2), triangle.vertex(k));
        const double distance = std::abs((triangle.vertex(k) - other.vertex(0)) * normal) / length;
        if (distance <= OnPlane)
            continue;
        above = above || side == CGAL::POSITIVE;
        below = below || side == CGAL::NEGATIVE;
    }
    return above && below;
}

} // namespace

double longestCrossing(
    const domainClashDetection::ClashMesh& a, const domainClashDetection::ClashMesh& b)
{
    const std::vector<Triangle3> left = triangles(a);
    const std::vector<Triangle3> right = triangles(b);
    std::vector<CGAL::Bbox_3> rightBoxes;
    for (const Triangle3& triangle : right)
        rightBoxes.push_back(triangle.bbox());
    double longest = 0.0;
    for (const Triangle3& first : left) {
        const CGAL::Bbox_3 box = first.bbox();
        for (size_t j = 0; j < right.size(); ++j) {
            const Triangle3& second = right[j];
            if (!CGAL::do_overlap(box, rightBoxes[j]) || !straddles(first, second)
                || !straddles(second, first) || !CGAL::do_intersect(first, second))
                continue;
            const CGAL::Cartesian_converter<Kernel, ExactKernel> exact;
            const auto crossing = CGAL::intersection(exact(first), exact(second));
            const auto* segment
                = crossing ? boost::get<ExactKernel::Segment_3>(&*crossing) : nullptr;
            if (segment)
                longest = std::max(longest, std::sqrt(CGAL::to_double(segment->squared_length())));
        }
    }
    return longest;
}

} // namespace clashBench
