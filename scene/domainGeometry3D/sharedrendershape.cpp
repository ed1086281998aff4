/*
 * Lets surfaces with the same triangles at different places draw one geometry of the render
 * registry. createPlacedMesh first clears out stale variants, then looks for one that reproduces
 * the given arrays when placed (matches), and failing that stores the arrays in local coordinates
 * as a new variant (share). Each variant keeps one hold on its geometry, given back in
 * dropUnplacedVariants or the destructor. Handle and serial are compared together, because after a
 * registry reset a handle alone doesn't prove that the geometry is still the same.
 */
#include "sharedrendershape.h"

#include <xqtglData/renderobjects.h>

#include <geometry/str.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace domainGeometry3D {

namespace {

// The linear part of a placement, element (row r, column c) at [c * 3 + r], and its inverse.
struct Linear
{
    double m[9];

    // Skips the bottom row and the translation of the 4 by 4 placement: row 1, column 2 is read
    // from placement[9] and stored in m[7].
    explicit Linear(const ShapePlacement& placement)
    {
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r)
                m[c * 3 + r] = placement[size_t(c * 4 + r)];
        }
    }
    // Leaves the numbers unset; inverse uses it and fills all nine.
    Linear() = default;

    double at(int r, int c) const { return m[c * 3 + r]; }

    // Negative for a mirroring placement, which is why createPlacedMesh tests the absolute value.
    double determinant() const
    {
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1))
            - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0))
            + at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }

    // By cofactors; the caller checks the determinant first.
    Linear inverse() const
    {
        const double d = determinant();
        Linear result;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Counting the indices round modulo 3 gives each cofactor its sign without a
                // separate factor, and taking the rows from c and the columns from r transposes
                // the result. For r = 0, c = 1 this is (at(2,1) * at(0,2) - at(2,2) * at(0,1)) /
                // d, stored in m[3].
                const int r1 = (c + 1) % 3;
                const int r2 = (c + 2) % 3;
                const int c1 = (r + 1) % 3;
                const int c2 = (r + 2) % 3;
                result.m[c * 3 + r] = (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1)) / d;
            }
        }
        return result;
    }

    // The output must not be the input array, as v is still read after out[0] is written; the same
    // holds for applyTransposed.
    void apply(const double* v, double* out) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = at(r, 0) * v[0] + at(r, 1) * v[1] + at(r, 2) * v[2];
    }

    void applyTransposed(const double* v, double* out) const
    {
        for (int c = 0; c < 3; ++c)
            out[c] = at(0, c) * v[0] + at(1, c) * v[1] + at(2, c) * v[2];
    }
};

void normalise(double* v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by zero.
    if (length > 0.0) {
        for (int axis = 0; axis < 3; ++axis)
            v[axis] /= length;
    }
}

// The largest absolute value over x, y and z alike: a single vertex (-7, 2, 3) gives 7. It
// measures how coarse float rounding is for the surface.
double largestCoordinate(const float* positions, quint32 vertexCount)
{
    double largest = 0.0;
    for (size_t i = 0; i < size_t(vertexCount) * 3; ++i)
        largest = std::max(largest, double(std::fabs(positions[i])));
    return largest;
}

// Placements whose linear part is this close to singular place nothing.
constexpr double smallestDeterminant = 1e-12;
// Vertices agree within this share of the largest world coordinate (float precision, with
// room for the rounding of both surfaces), normals within this distance.
constexpr double positionTolerance = 5e-7;
constexpr double normalTolerance = 1e-3;

} // namespace

ShapePlacement transformedPlacement(const ShapePlacement& placement, const geometry3D::STR& str)
{
    // The combined map is sampled at four points by placementOf, so no matrix of the
    // transformation is needed. With a shift of 10 along x followed by a doubling, the origin
    // lands at 20 and the x unit point at 22, which gives a translation of 20 and a column entry
    // of 2.
    auto place = [&](double x, double y, double z) {
        geometry3D::Point point(
            placement[0] * x + placement[4] * y + placement[8] * z + placement[12],
            placement[1] * x + placement[5] * y + placement[9] * z + placement[13],
            placement[2] * x + placement[6] * y + placement[10] * z + placement[14]);
        str.transform(point);
        return point;
    };
    return placementOf(place);
}

SharedRenderShape::~SharedRenderShape()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (const Variant& variant : m_variants) {
        const xqtgl::RenderGeometry* shared = objects.geometry(variant.geometry);
        // After a reset the handle may belong to another geometry, and releasing that would take
        // away a hold that is not this shape's.
        if (shared && shared->serial == variant.serial)
            objects.releaseGeometry(variant.geometry);
    }
}

quint32 SharedRenderShape::geometry() const
{
    // Variants whose geometry is gone are passed over, so the answer can be a later variant than
    // the first stored.
    for (const Variant& variant : m_variants) {
        const xqtgl::RenderGeometry* shared
            = xqtgl::RenderObjects::instance().geometry(variant.geometry);
        if (shared && shared->serial == variant.serial)
            return variant.geometry;
    }
    return 0;
}

void SharedRenderShape::dropUnplacedVariants()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // The predicate also releases, which works because remove_if asks it once per variant. A
    // geometry that is gone is forgotten without a release.
    const auto gone = [&objects](const Variant& variant) {
        const xqtgl::RenderGeometry* shared = objects.geometry(variant.geometry);
        if (!shared || shared->serial != variant.serial)
            return true;
        // One hold is the shape's own; more mean that meshes still place the geometry.
        if (shared->holds > 1)
            return false;
        objects.releaseGeometry(variant.geometry);
        return true;
    };
    m_variants.erase(std::remove_if(m_variants.begin(), m_variants.end(), gone), m_variants.end());
}

quint32 SharedRenderShape::createPlacedMesh(quint32 objectId, const ShapePlacement& placement,
    const float* positions, const float* normals, quint32 vertexCount, const quint32* indices,
    quint32 indexCount, int material, int category, quint32 flags)
{
    // Written as a negated "greater than" so that a determinant that is not a number is refused
    // too.
    if (!positions || !normals || !indices || !vertexCount || !indexCount
        || !(std::fabs(Linear(placement).determinant()) > smallestDeterminant))
        return 0;
    // Has to come before the search, since matches uses the geometry without checking that it
    // exists, and before the size test, so that freed slots can be filled again.
    dropUnplacedVariants();
    const auto found
        = std::find_if(m_variants.begin(), m_variants.end(), [&](const Variant& variant) {
              return matches(
                  variant, placement, positions, normals, vertexCount, indices, indexCount);
          });
    quint32 geometry = 0;
    if (found != m_variants.end())
        geometry = found->geometry;
    else if (m_variants.size() < MaxVariants
        && share(placement, positions, normals, vertexCount, indices, indexCount))
        geometry = m_variants.back().geometry;
    if (!geometry)
        return 0;
    xqtgl::Matrix4 matrix;
    std::transform(placement.begin(), placement.end(), matrix.begin(),
        [](double value) { return float(value); });
    // If the registry refuses the mesh after a new variant was made, that variant has just its own
    // hold and is given up on the next call.
    return xqtgl::RenderObjects::instance().createPlacedMesh(
        objectId, geometry, matrix, material, category, flags);
}

bool SharedRenderShape::share(const ShapePlacement& placement, const float* positions,
    const float* normals, quint32 vertexCount, const quint32* indices, quint32 indexCount)
{
    // The placement must be invertible, which createPlacedMesh has checked.
    const Linear linear(placement);
    const Linear inverse = linear.inverse();
    std::vector<float> localPositions(size_t(vertexCount) * 3);
    std::vector<float> localNormals(size_t(vertexCount) * 3);
    for (size_t v = 0; v < vertexCount; ++v) {
        // The translation comes off before the inverse is applied. With a scaling by 2 and a shift
        // of 10 along x, the world vertex (14, 0, 0) becomes (4, 0, 0) and then (2, 0, 0) locally.
        const double moved[3] = {double(positions[v * 3]) - placement[12],
            double(positions[v * 3 + 1]) - placement[13],
            double(positions[v * 3 + 2]) - placement[14]};
        double local[3];
        inverse.apply(moved, local);
        // A world normal is the inverse transpose of the placement applied to the local one.
        const double world[3]
            = {double(normals[v * 3]), double(normals[v * 3 + 1]), double(normals[v * 3 + 2])};
        double normal[3];
        // The transpose undoes that inverse transpose. Under a scaling by 2 along x, a world
        // normal in the direction (0.5, 1, 0) goes back to the direction (1, 1, 0); the length is
        // restored afterwards.
        linear.applyTransposed(world, normal);
        normalise(normal);
        for (int axis = 0; axis < 3; ++axis) {
            localPositions[v * 3 + size_t(axis)] = float(local[axis]);
            localNormals[v * 3 + size_t(axis)] = float(normal[axis]);
        }
    }
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const quint32 made = objects.createGeometry(xqtgl::Triangles, localPositions.data(),
        localNormals.data(), nullptr, vertexCount, indices, indexCount);
    if (!made)
        return false;
    // The magnitude is that of the world positions, not the local ones, because their rounding is
    // what the stored vertices carry.
    m_variants.push_back(
        {made, objects.geometry(made)->serial, largestCoordinate(positions, vertexCount)});
    return true;
}

bool SharedRenderShape::matches(const Variant& variant, const ShapePlacement& placement,
    const float* positions, const float* normals, quint32 vertexCount, const quint32* indices,
    quint32 indexCount)
{
    const xqtgl::RenderGeometry* shared
        = xqtgl::RenderObjects::instance().geometry(variant.geometry);
    // Equal counts also make ownOf large enough to be indexed by the shared vertex numbers below.
    if (shared->vertexCount != vertexCount || shared->indexCount != indexCount)
        return false;
    // The triangles come in the same order, but welding may have numbered the vertices
    // otherwise: corner by corner, each vertex must stand for one shared vertex and back.
    constexpr quint32 none = ~0u;
    std::vector<quint32> sharedOf(vertexCount, none);
    std::vector<quint32> ownOf(vertexCount, none);
    for (quint32 i = 0; i < indexCount; ++i) {
        const quint32 own = indices[i];
        const quint32 other = shared->indices[i];
        if (own >= vertexCount)
            return false;
        // Own corners 0 1 2, 2 1 3 against shared corners 0 2 1, 1 2 3 pass, with vertices 1 and 2
        // swapped. Were the last shared corner 0, it would fail, because shared vertex 0 already
        // belongs to own vertex 0.
        if (sharedOf[own] == none && ownOf[other] == none) {
            sharedOf[own] = other;
            ownOf[other] = own;
        } else if (sharedOf[own] != other || ownOf[other] != own) {
            return false;
        }
    }
    const Linear linear(placement);
    const Linear normalMatrix = linear.inverse();
    // Both surfaces add their rounding. With largest coordinates of 1000 each, the tolerance is
    // 5e-7 * 2001, about 0.001; the 1.0 keeps it above zero near the origin.
    const double tolerance
        = positionTolerance * (1.0 + variant.magnitude + largestCoordinate(positions, vertexCount));
    for (size_t v = 0; v < vertexCount; ++v) {
        // A vertex that no triangle uses has no partner and is not drawn, so it can't spoil the
        // match.
        if (sharedOf[v] == none)
            continue;
        const size_t s = sharedOf[v];
        const double local[3] = {double(shared->vertices[s * 3]),
            double(shared->vertices[s * 3 + 1]), double(shared->vertices[s * 3 + 2])};
        double placed[3];
        linear.apply(local, placed);
        const double localNormal[3] = {double(shared->normals[s * 3]),
            double(shared->normals[s * 3 + 1]), double(shared->normals[s * 3 + 2])};
        double normal[3];
        // The opposite way to share: local normals go to the world by the inverse transpose, and
        // need their length restored before they are compared.
        normalMatrix.applyTransposed(localNormal, normal);
        normalise(normal);
        for (int axis = 0; axis < 3; ++axis) {
            const double position = placed[axis] + placement[size_t(12 + axis)];
            if (std::fabs(position - double(positions[v * 3 + size_t(axis)])) > tolerance
                || std::fabs(normal[axis] - double(normals[v * 3 + size_t(axis)]))
                    > normalTolerance)
                return false;
        }
    }
    return true;
}

} // namespace domainGeometry3D
