/*
 * Answers geometric questions about the scene by walking the per-item arrays in order and, for
 * rays and regions, the linked list of meshes of each item's render object. These walks drop what
 * they can by item flags and mesh records before they read vertices. The two ray queries only
 * report a hit, while picking by ray or region passes item indices on to selectItem or
 * selectItemResolved, which change the state. The normal query instead asks the selected surface
 * elements themselves. Loops count positions from 0, so an index that leaves a loop is position +
 * 1.
 */
#include "scenegraph.h"

#include "surface.h"

#include <xqtglData/renderobjects.h>

#include <cmath>
#include <limits>
#include <utility>

namespace domainGeometry3D {

namespace {

struct Vec
{
    float x, y, z;

    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(float f) const { return {x * f, y * f, z * f}; }
    float dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec cross(const Vec& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
};

// In world coordinates, a placed mesh's vertices too.
Vec vertexAt(const xqtgl::RenderMesh& mesh, quint32 index)
{
    const xqtgl::Vec3f v = xqtgl::meshVertex(mesh, index);
    return {v[0], v[1], v[2]};
}

// A point exactly on a plane is kept. With the plane (0, 0, 1, -2) the limit is z = 2: a point at
// z = 1 is clipped because 1 < 2, one at z = 2 is not. The planes may be null when the count is 0,
// since they are then not read.
bool isClipped(const Vec& point, const float* clipPlanes, quint32 clipPlaneCount)
{
    for (quint32 i = 0; i < clipPlaneCount; ++i) {
        const float* plane = clipPlanes + i * 4;
        if (plane[0] * point.x + plane[1] * point.y + plane[2] * point.z < -plane[3])
            return true;
    }
    return false;
}

// Normalises the direction in place; a zero direction stays as it is.
Vec normalise(float* direction)
{
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]
        + direction[2] * direction[2]);
    if (length > 0.0f) {
        for (int axis = 0; axis < 3; ++axis)
            direction[axis] /= length;
    }
    return {direction[0], direction[1], direction[2]};
}

// The slab test of the ray against a box of centre and half extents.
bool rayMeetsBox(const Vec& origin, const float* reciprocal, const std::array<float, 6>& box)
{
    const float o[3] = {origin.x, origin.y, origin.z};
    float nearest = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    // Each axis narrows the stretch of the ray that lies between the box's two faces. A direction
    // component of 0 has an infinite reciprocal: an origin strictly between the faces gives
    // -infinity and +infinity and so no limit, while one outside gives the same infinity twice and
    // empties the stretch.
    for (int axis = 0; axis < 3; ++axis) {
        const float a = (box[size_t(axis)] - box[size_t(axis) + 3] - o[axis]) * reciprocal[axis];
        const float b = (box[size_t(axis)] + box[size_t(axis) + 3] - o[axis]) * reciprocal[axis];
        nearest = std::max(nearest, std::min(a, b));
        farthest = std::min(farthest, std::max(a, b));
    }
    // An origin inside the box passes with a negative nearest, and a box wholly behind it fails on
    // farthest. Equality must pass, because a flat surface has a half extent of 0 and both its
    // faces are met at the same distance.
    return farthest > 0.0f && nearest <= farthest;
}

void setHit(SceneGraph::RayHit& hit, quint32 itemId, const Vec& point,
    GeometryBaseElement* element, qint32 kind, quint32 primitive)
{
    hit.hit = true;
    hit.itemId = itemId;
    hit.point[0] = point.x;
    hit.point[1] = point.y;
    hit.point[2] = point.z;
    hit.element = element;
    hit.hitKind = kind;
    hit.primitiveIndex = primitive;
}

} // namespace

SceneGraph::RayHit SceneGraph::intersectRay(const float* origin, float* direction,
    const float* clipPlanes, quint32 clipPlaneCount) const
{
    RayHit result;
    const Vec o {origin[0], origin[1], origin[2]};
    const Vec d = normalise(direction);
    const float reciprocal[3] = {1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    float best = std::numeric_limits<float>::max();
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        if (m_kinds[position] != KindSurface || !(flags & ItemDrawable)
            || (flags & ItemAuxiliary) || !rayMeetsBox(o, reciprocal, m_boxes[position]))
            continue;
        const xqtgl::RenderObject* object = objects.object(m_renderObjects[position]);
        for (quint32 meshId = object ? object->firstMesh : 0; meshId;) {
            const xqtgl::RenderMesh* record = objects.meshRecord(meshId);
            if (!record)
                break;
            // The next id is taken before the tests, so that each continue below still moves on
            // through the list.
            const quint32 current = std::exchange(meshId, record->next);
            if (record->primitive != xqtgl::Triangles)
                continue;
            const xqtgl::RenderMesh* mesh = objects.mesh(current);
            if (!mesh)
                continue;
            // Solves for the weights u and v of the hit point along the two edges and for its
            // distance along the ray. For the corners (0,0,0), (1,0,0), (0,1,0) and a ray from
            // (0.25, 0.25, 5) along (0, 0, -1), det is 1, u and v are 0.25 and the distance is 5.
            for (quint32 t = 0; t + 2 < mesh->indexCount; t += 3) {
                const Vec p0 = vertexAt(*mesh, mesh->indices[t]);
                const Vec e1 = vertexAt(*mesh, mesh->indices[t + 1]) - p0;
                const Vec e2 = vertexAt(*mesh, mesh->indices[t + 2]) - p0;
                const Vec p = d.cross(e2);
                const float det = e1.dot(p);
                // A determinant near 0 means that the ray runs along the triangle's plane, or that
                // the direction is zero. Only the size counts, so triangles are hit from both
                // sides.
                if (std::fabs(det) <= 1e-6f)
                    continue;
                const Vec s = o - p0;
                const float u = s.dot(p) / det;
                if (u < 0.0f || u > 1.0f)
                    continue;
                const Vec q = s.cross(e1);
                const float v = d.dot(q) / det;
                if (v < 0.0f || u + v > 1.0f)
                    continue;
                const float distance = e2.dot(q) / det;
                // The direction has unit length, so distances compare across items in model units.
                // On a tie the earlier hit stays.
                if (distance < 0.0f || !(distance < best))
                    continue;
                const Vec point = o + d * distance;
                // Tested before best is lowered, so a triangle that is cut away does not hide a
                // farther one.
                if (isClipped(point, clipPlanes, clipPlaneCount))
                    continue;
                setHit(result, position + 1, point, m_elements[position], RayHit::TriangleHit,
                    t / 3);
                best = distance;
            }
        }
    }
    return result;
}

SceneGraph::RayHit SceneGraph::intersectLines(const float* origin, float* direction,
    const float* clipPlanes, quint32 clipPlaneCount) const
{
    RayHit result;
    const Vec o {origin[0], origin[1], origin[2]};
    const Vec d = normalise(direction);
    float best = std::numeric_limits<float>::max();
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        const qint32 kind = m_kinds[position];
        if ((kind != KindAlignment && kind != KindLines) || !(flags & ItemDrawable)
            || (flags & ItemAuxiliary))
            continue;
        const xqtgl::RenderObject* object = objects.object(m_renderObjects[position]);
        for (quint32 meshId = object ? object->firstMesh : 0; meshId;) {
            const xqtgl::RenderMesh* record = objects.meshRecord(meshId);
            if (!record)
                break;
            const quint32 current = std::exchange(meshId, record->next);
            if (record->primitive != xqtgl::Lines || (record->flags & MeshAuxiliary))
                continue;
            const xqtgl::RenderMesh* mesh = objects.mesh(current);
            if (!mesh)
                continue;
            for (quint32 segment = 0; segment < mesh->indexCount / 2; ++segment) {
                const Vec p0 = vertexAt(*mesh, mesh->indices[2 * segment]);
                const Vec u = vertexAt(*mesh, mesh->indices[2 * segment + 1]) - p0;
                const float a = u.dot(u);
                // A segment without length has no direction to measure along.
                if (a == 0.0f)
                    continue;
                const Vec w = o - p0;
                const float b = u.dot(d);
                const float c = d.dot(d);
                const float e = u.dot(w);
                const float f = d.dot(w);
                // Zero when the segment is parallel to the ray; s then starts at the origin and t
                // follows from it.
                const float denominator = a * c - b * b;
                float s = 0.0f;
                if (denominator != 0.0f)
                    s = std::max(0.0f, (b * e - f * a) / denominator);
                // s runs along the ray and t along the segment, 0 to 1. For a ray from (0,0,0)
                // along (1,0,0) and a segment from (5,2,0) to (5,4,0), s is 5 and t is -1.
                // Clamping t to 0 gives the point (5,2,0), at a squared distance of 4.
                float t = (s * b + e) / a;
                if (t < 0.0f) {
                    t = 0.0f;
                    // Once t is clamped, the nearest point of the ray moves too, so s is solved
                    // again for that end of the segment. It stays at 0 or more, as nothing behind
                    // the origin belongs to the ray.
                    s = c != 0.0f ? std::max(0.0f, -f / c) : 0.0f;
                } else if (t > 1.0f) {
                    t = 1.0f;
                    s = c != 0.0f ? std::max(0.0f, (b - f) / c) : 0.0f;
                }
                const Vec q = p0 + u * t;
                const Vec r = o + d * s;
                const Vec gap = q - r;
                const float squared = gap.dot(gap);
                if (!(squared < best) || isClipped(q, clipPlanes, clipPlaneCount))
                    continue;
                // The reported point lies on the segment, not on the ray.
                setHit(result, position + 1, q, m_elements[position], RayHit::LineHit, segment);
                best = squared;
            }
        }
    }
    return result;
}

void SceneGraph::selectByRay(const float* origin, const float* direction, bool resolveComposites)
{
    const float start[3] = {origin[0], origin[1], origin[2]};
    // intersectRay normalises its direction in place, so it works on a copy and the caller's array
    // stays unchanged.
    float towards[3] = {direction[0], direction[1], direction[2]};
    const RayHit hit = intersectRay(start, towards, nullptr, 0);
    // A miss leaves the selection as it was. intersectRay does not look at ItemLocked, so a locked
    // surface in front takes the hit and selectItem then refuses it; what lies behind is not
    // tried.
    if (!hit.hit)
        return;
    if (resolveComposites)
        selectItemResolved(hit.itemId);
    else
        selectItem(hit.itemId);
}

void SceneGraph::selectInRegion(const float* frustum, const float* clipPlanes,
    quint32 clipPlaneCount, bool resolveComposites)
{
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    auto inside = [frustum](const Vec& point) {
        for (int plane = 0; plane < 6; ++plane) {
            const float* n = frustum + plane * 4;
            if (n[0] * point.x + n[1] * point.y + n[2] * point.z < -n[3])
                return false;
        }
        return true;
    };
    for (quint32 position = 0; position < count(); ++position) {
        const quint32 flags = m_flags[position];
        if (!(flags & ItemDrawable) || (flags & (ItemLocked | ItemWired)))
            continue;
        const std::array<float, 6>& box = m_boxes[position];
        bool boxOutside = false;
        for (int plane = 0; plane < 6 && !boxOutside; ++plane) {
            const float* n = frustum + plane * 4;
            // The frustum array holds six planes of four floats and, from float 24 on, six more
            // groups whose first three values weight the half extents. With absolute normal
            // components there, the sum belongs to the box corner farthest inside. For the plane
            // (1, 0, 0, 0) and a centre at x = -3, a half extent of 2 gives -1 and the box is out,
            // while 4 gives 1 and it stays.
            const float* magnitude = frustum + 24 + plane * 4;
            boxOutside = n[0] * box[0] + n[1] * box[1] + n[2] * box[2] + magnitude[0] * box[3]
                    + magnitude[1] * box[4] + magnitude[2] * box[5]
                < -n[3];
        }
        if (boxOutside)
            continue;
        bool taken = false;
        const xqtgl::RenderObject* object = objects.object(m_renderObjects[position]);
        // One mesh that lies wholly inside is enough to take the item.
        for (quint32 meshId = object ? object->firstMesh : 0; meshId && !taken;) {
            const xqtgl::RenderMesh* record = objects.meshRecord(meshId);
            if (!record)
                break;
            const quint32 current = std::exchange(meshId, record->next);
            if (!(record->flags & MeshEnabled) || (record->flags & MeshAuxiliary))
                continue;
            const xqtgl::RenderMesh* mesh = objects.mesh(current);
            if (!mesh)
                continue;
            bool seen = false;
            bool allInside = true;
            // Vertices suffice, because the region is convex and holds whatever spans points
            // inside it. Clipped vertices do not count either way, and seen keeps a mesh with no
            // vertex left from passing as inside.
            for (quint32 v = 0; v < mesh->vertexCount && allInside; ++v) {
                const Vec point = vertexAt(*mesh, v);
                if (isClipped(point, clipPlanes, clipPlaneCount))
                    continue;
                seen = true;
                allInside = inside(point);
            }
            taken = seen && allInside;
        }
        if (!taken)
            continue;
        // Several parts may resolve to the same composite; selecting what is already selected does
        // nothing.
        if (resolveComposites)
            selectItemResolved(position + 1);
        else
            selectItem(position + 1);
    }
}

vmp::Vector SceneGraph::getNormalAtPoint(
    const geometry3D::Point& point, const geometry3D::Point& viewer) const
{
    const geometry3D::Point direction = viewer - point;
    // The tolerance grows with the viewing distance: seen from 100 units away, the point may be 2
    // units off.
    const double tolerance = point.distance(viewer) / 50.0;
    for (quint32 position = 0; position < count(); ++position) {
        if (m_kinds[position] != KindSurface || !(m_flags[position] & ItemSelected))
            continue;
        const auto* surface = dynamic_cast<const Surface*>(m_elements[position]);
        if (!surface)
            continue;
        const geometry3D::Point normal = surface->surfaceNormalAt(point, tolerance, direction);
        // A normal of length 0 counts as no answer and the search goes on. The first selected
        // surface in item order that gives one wins, and its normal is returned without being
        // scaled here.
        if (normal.length() > 0.0) {
            vmp::Vector result(3);
            result[0] = normal.x;
            result[1] = normal.y;
            result[2] = normal.z;
            return result;
        }
    }
    return vmp::Vector(3);
}

} // namespace domainGeometry3D
