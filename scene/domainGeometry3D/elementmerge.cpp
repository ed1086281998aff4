/*
 * Joins several surfaces into one mesh and finds where two surfaces lie against each other, either
 * as a mask of face classes or as a new surface over the touching regions. Merging and contact
 * building both gather loose points and index triples and hand them to createSurfaceFromIndexList,
 * which makes the result. The two contact functions put each triangle pair through the same
 * sequence: class of the first surface's triangle, angle between the normals, then the costlier
 * geometric test. They read normals by triangle index, so both surfaces need one normal per
 * triangle before the call.
 */
#include "elementmerge.h"

#include "elementcreation.h"
#include "material.h"
#include "surface.h"

#include <basic/identifiers.h>

#include <geometry/contact.h>

#include <QtMath>

#include <cmath>
#include <vector>

namespace domainGeometry3D {

namespace {

// cos 45 degrees: the z of a normal beyond which a triangle faces up or down.
constexpr double classLimit = 0.7071067811865476;
// Materials more transparent than this count as transparent.
constexpr float transparentLimit = 0.01f;
// The epsilon of the triangle contact primitives and the merge tolerance of contact surfaces.
constexpr double contactEpsilon = 1e-5;
// The contact region of a triangle pair is fanned from its first points, at most these many.
constexpr int maxRegionPoints = 6;

// Both comparisons are strict, so a normal whose z equals the limit counts as a side. The three
// classes exclude each other, and callers can test the returned bit against a mask.
int faceClassOf(const geometry3D::Normal& normal)
{
    if (double(normal.z) > classLimit)
        return TopFace;
    if (double(normal.z) < -classLimit)
        return BottomFace;
    return SideFace;
}

// Whether two triangles' normals face each other within the angle, or the same way when
// sameWayCounts.
class FacingFilter
{
public:
    // Turns the angle into limits on the dot product once, so that no pair needs an inverse
    // cosine. For 10 degrees the limits are about -0.985 for opposed normals and 0.985 for normals
    // pointing the same way.
    FacingFilter(double angleDegrees, bool oppositeOnly)
        : m_againstLimit(std::cos(qDegreesToRadians(180.0 - angleDegrees)))
        , m_sameLimit(std::cos(qDegreesToRadians(angleDegrees)))
        , m_oppositeOnly(oppositeOnly)
    {
    }

    // The dot product equals the cosine of the angle between the normals only when both have unit
    // length. Opposed normals give -1, equal ones 1; a pair exactly on a limit is accepted.
    bool accepts(const geometry3D::Normal& a, const geometry3D::Normal& b) const
    {
        const double d
            = double(a.x) * double(b.x) + double(a.y) * double(b.y) + double(a.z) * double(b.z);
        return d <= m_againstLimit || (!m_oppositeOnly && d >= m_sameLimit);
    }

private:
    double m_againstLimit;
    double m_sameLimit;
    bool m_oppositeOnly;
};

geometry3D::triangle triangleOf(const Surface& surface, int index)
{
    const Surface::Triangle& t = surface.getTriangles().at(index);
    return geometry3D::triangle(
        *surface.getVertex(int(t.a)), *surface.getVertex(int(t.b)), *surface.getVertex(int(t.c)));
}

// Area per material in the order the materials first appear, so that equal totals always
// resolve to the same material.
class MaterialAreas
{
public:
    // A linear search over a vector keeps the order of insertion, which a hash would lose.
    // Materials are told apart by pointer, so two equal but separate materials get separate
    // totals.
    void add(Material* material, double area)
    {
        for (auto& entry : m_entries) {
            if (entry.first == material) {
                entry.second += area;
                return;
            }
        }
        m_entries.emplace_back(material, area);
    }
    bool isEmpty() const { return m_entries.empty(); }
    // Null when nothing was added.
    Material* largest() const
    {
        Material* best = nullptr;
        double bestArea = 0.0;
        for (const auto& entry : m_entries) {
            // The strict comparison keeps the earlier of two equal totals. The test for a null
            // best lets the first entry win even with an area of 0.
            if (!best || entry.second > bestArea) {
                best = entry.first;
                bestArea = entry.second;
            }
        }
        return best;
    }

private:
    std::vector<std::pair<Material*, double>> m_entries;
};

} // namespace

Material* getDominantMaterial(const QList<Surface*>& surfaces, bool preferTransparent)
{
    MaterialAreas transparent;
    MaterialAreas opaque;
    for (Surface* surface : surfaces) {
        Material* material = surface ? surface->getMaterial() : nullptr;
        if (!material)
            continue;
        MaterialAreas& table
            = material->getTransparency() > transparentLimit ? transparent : opaque;
        table.add(material, surface->computeArea());
    }
    // With 2 of a transparent and 5 of an opaque material, the opaque one wins unless
    // preferTransparent is set; then the transparent one wins despite its smaller area. With both
    // tables empty the transparent one is taken and gives null.
    const bool takeTransparent = (preferTransparent && !transparent.isEmpty()) || opaque.isEmpty();
    return takeTransparent ? transparent.largest() : opaque.largest();
}

Surface* mergeElements(model::IContainer* parent, const QString& id,
    const QList<Surface*>& surfaces, QList<Surface*>& merged, bool openOnly, bool preferTransparent,
    double tolerance)
{
    // The selection is copied before merged is cleared, so a caller may pass the same list as
    // surfaces and as merged.
    QList<Surface*> working;
    for (Surface* surface : surfaces) {
        int code = 0;
        if (surface && !(openOnly && surface->isClosedShell(code)))
            working.append(surface);
    }
    merged.clear();
    if (working.size() < 2)
        return nullptr;

    Material* material = getDominantMaterial(working, preferTransparent);
    if (!material)
        material = working.first()->getMaterial();

    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    bool sameName = true;
    for (Surface* surface : qAsConst(working)) {
        for (int i = 0; i < surface->getTriangleCount(); ++i) {
            const geometry3D::triangle t = triangleOf(*surface, i);
            // Each triangle brings its own three points, so the second one gets indices 3, 4 and
            // 5. Shared corners are joined only afterwards, by the tolerance passed to
            // createSurfaceFromIndexList.
            const quint32 first = quint32(points.size());
            points << t.a << t.b << t.c;
            indices << first << first + 1 << first + 2;
        }
        merged.append(surface);
        sameName = sameName && surface->getName() == working.first()->getName();
    }
    const QString name
        = sameName ? working.first()->getName() : QStringLiteral("Merged (%1)").arg(working.size());

    Surface* result = createSurfaceFromIndexList(
        parent, id.isEmpty() ? basic::createGuid() : id, points, indices, tolerance);
    if (!result)
        return nullptr;
    result->setName(name);
    result->setMaterial(material);
    return result;
}

// Returns the classes of this surface's triangles that touch the other one, so swapping the
// surfaces can change the answer: a top face resting against a bottom face gives TopFace from one
// side and BottomFace from the other. Without checkAll the first contact ends the search, and at
// most one bit is set.
int Surface::hasContact(
    Surface* other, int classMask, bool checkAll, double tolerance, double angle, bool oppositeOnly)
{
    if (classMask == 0 || !other)
        return 0;
    // Cheap rejection before the loops, whose cost grows with the product of both triangle counts.
    if (!getBoundingBox().overlapsWithin(other->getBoundingBox(), tolerance))
        return 0;
    const FacingFilter facing(angle, oppositeOnly);
    int found = 0;
    for (int i = 0; i < getTriangleCount(); ++i) {
        const int faceClass = faceClassOf(m_triangleNormals.at(i));
        if ((faceClass & classMask) == 0)
            continue;
        const geometry3D::triangle ta = triangleOf(*this, i);
        for (int j = 0; j < other->getTriangleCount(); ++j) {
            if (!facing.accepts(m_triangleNormals.at(i), other->triangleNormals().at(j)))
                continue;
            const geometry3D::triangle tb = triangleOf(*other, j);
            if (!geometry3D::trianglesInContact(
                    ta.a, ta.b, ta.c, tb.a, tb.b, tb.c, tolerance, contactEpsilon))
                continue;
            found |= faceClass;
            // With a mask of 5, a top contact gives 1 and the search goes on; a later side contact
            // makes it 5, and nothing more can be learned.
            if (!checkAll || (found & classMask) == classMask)
                return found;
            // This triangle's class is found; the next triangle may add another.
            break;
        }
    }
    return found;
}

void createContactObject(Surface* a, Surface* b, QList<Surface*>& result, int classMask,
    double tolerance, double angle, bool oppositeOnly)
{
    if (classMask == 0)
        return;
    result.clear();
    // The list is already cleared here, so a null surface or boxes too far apart leave it empty.
    if (!a || !b || !a->getBoundingBox().intersects(b->getBoundingBox(), -tolerance, true))
        return;

    const FacingFilter facing(angle, oppositeOnly);
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (int i = 0; i < a->getTriangleCount(); ++i) {
        const geometry3D::Normal& na = a->triangleNormals().at(i);
        if ((faceClassOf(na) & classMask) == 0)
            continue;
        const geometry3D::triangle ta = triangleOf(*a, i);
        for (int j = 0; j < b->getTriangleCount(); ++j) {
            if (!facing.accepts(na, b->triangleNormals().at(j)))
                continue;
            const geometry3D::triangle tb = triangleOf(*b, j);
            QList<geometry3D::Point> region;
            geometry3D::triangleContactOutline(
                ta.a, ta.b, ta.c, tb.a, tb.b, tb.c, tolerance, region, contactEpsilon);
            // Contact in a single point or along a line spans no area and adds nothing.
            if (region.size() < 3)
                continue;
            const quint32 first = quint32(points.size());
            const int used = qMin(region.size(), maxRegionPoints);
            for (int k = 0; k < used; ++k)
                points.append(region.at(k));
            // Fans the outline from its first point: five points starting at index 0 give 0-1-2,
            // 0-2-3 and 0-3-4. The fan covers the region properly only if the points come in order
            // around a convex outline.
            for (int k = 2; k < used; ++k)
                indices << first << first + quint32(k) - 1 << first + quint32(k);
        }
    }

    Surface* contact
        = createSurfaceFromIndexList(nullptr, basic::createGuid(), points, indices, contactEpsilon);
    if (!contact)
        return;
    contact->setName(QStringLiteral("Contact [%1]-[%2]").arg(a->getName(), b->getName()));
    contact->computeTriangleNormals();
    contact->computeFaces(15.0);
    contact->computeEdges();
    result.append(contact);
}

} // namespace domainGeometry3D
