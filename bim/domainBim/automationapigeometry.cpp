/*
 * Carries out the scripting calls that measure, test and change a BIM project's 3D geometry. Calls
 * take object identifiers, often as a list separated by semicolons, resolve them to elements
 * through the project, drop or reject unfit geometry and pass the rest to the geometry library.
 * Methods that change the tree do their checks first, then add or move objects between startReset
 * and finishReset, so an early return never leaves a reset open. Failures come back as return
 * values: negative codes, empty strings, lists or maps, or zero. Helpers in the unnamed namespaces
 * hold the shared checks, and the short overloads only fill in default arguments.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "domaingeometry.h"
#include "navigatorprojectinfo.h"

#include <domainGeometry3D/elementcut.h>
#include <domainGeometry3D/elementmerge.h>
#include <domainGeometry3D/elementtests.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <geometry/box2d.h>
#include <geometry/obb.h>
#include <geometry/plane.h>
#include <geometry/sitelimits.h>

#include <model/containerutils.h>
#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/repository.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <QSet>
#include <QSvgGenerator>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainBim {

namespace {

// Passed to the lookups that may find an object in whichever domain holds it; all 24 low bits are
// set.
constexpr int AllDomains = 0xffffff;
// Used for oriented boxes when the caller gives no eps, or, in checkOverlapOBB, an unusable one.
constexpr double DefaultEps = 0.001;
// A hundred times finer than DefaultEps; the inclusion, intersection, cut and merge operations
// work with this one.
constexpr double GeometryTolerance = 0.00001;
// A single bit tested in a model's access rights: rights of 7 contain it, rights of 3 do not.
constexpr int WritableRights = 4;

// Precondition: the project and its geometry domain must exist, because both pointers are followed
// without a test.
domainGeometry3D::Project* geometryOf(BimProject* project)
{
    return project->getDomainGeometry()->getProject();
}

// Comparisons with NaN are false, so a range test written as "reject if greater" would let such a
// point through; hence the explicit test of each coordinate.
bool isFinite(const geometry3D::Point& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Whether every vertex of the element is a finite point; a non-finite one takes the element
// out of every geometric operation.
bool hasFiniteVertices(const domainGeometry3D::GeometricElement* element)
{
    const int count = element->getVertexCount();
    for (int i = 0; i < count; ++i) {
        const geometry3D::Point* vertex = element->getVertex(i);
        // A null vertex is passed over and does not count as non-finite.
        if (vertex && !isFinite(*vertex))
            return false;
    }
    // An element without vertices also ends here, so true does not mean that there is anything to
    // measure.
    return true;
}

// A surface fit for the mesh operations: some triangle of positive area, all vertices finite.
bool isUsableSurface(domainGeometry3D::Surface* surface)
{
    // The vertex check comes first so that the products below are computed from finite coordinates
    // only.
    if (!surface || !hasFiniteVertices(surface))
        return false;
    for (const domainGeometry3D::Surface::Triangle& triangle : surface->getTriangles()) {
        const geometry3D::Point* a = surface->getVertex(int(triangle.a));
        const geometry3D::Point* b = surface->getVertex(int(triangle.b));
        const geometry3D::Point* c = surface->getVertex(int(triangle.c));
        // The cross product's length is twice the triangle's area, so its square is zero for
        // collinear or coinciding corners. Corners (0,0,0), (1,0,0), (0,1,0) give 1 and pass; with
        // (2,0,0) as the third corner the result is 0 and the search goes on. One good triangle is
        // enough.
        if (a && b && c && (*b - *a).cross(*c - *a).squaredLength() > 0.0)
            return true;
    }
    return false;
}

// Splits at semicolons and trims each part, keeping order and duplicates. The second emptiness
// test is needed because a part of blanks survives SkipEmptyParts: " a ; ;b" gives "a" and "b".
QStringList trimmedIds(const QString& list)
{
    QStringList ids;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

QVariantList pointList(const geometry3D::Point& point)
{
    return {point.x, point.y, point.z};
}

QVariantList pointList(const geometry2D::Point& point)
{
    return {point.x, point.y};
}

// Used by setAsOpening to keep a surface that has openings of its own from becoming an opening.
bool hasOpenings(const domainGeometry3D::Surface* surface)
{
    QList<domainGeometry3D::Surface*> openings;
    surface->getOpenings(openings);
    return !openings.isEmpty();
}

// A null model counts as not writable, so a caller can pass the result of a model lookup straight
// in.
bool writableModel(const domainGeometry3D::Model* model)
{
    return model && (model->getDefaultAccessRights() & WritableRights) != 0;
}

} // namespace

// --- Boxes --------------------------------------------------------------------------------

namespace {

// Gives the six getters below a box with some extent even when there is no scene or the scene is
// empty: 4 by 4 units around the origin in plan and 2 units high from z = 0. Each getter asks
// again, so a change of the scene between two calls can show in one limit and not in the other.
geometry3D::BoundingBox sceneBox()
{
    const domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance();
    const geometry3D::BoundingBox box = scene ? scene->getBoundingBox() : geometry3D::BoundingBox();
    if (box.isValid())
        return box;
    return geometry3D::BoundingBox(geometry3D::Point(-2, -2, 0), geometry3D::Point(2, 2, 2));
}

} // namespace

double AutomationAPI::getBBoxMinX()
{
    return sceneBox().minX;
}

double AutomationAPI::getBBoxMaxX()
{
    return sceneBox().maxX;
}

double AutomationAPI::getBBoxMinY()
{
    return sceneBox().minY;
}

double AutomationAPI::getBBoxMaxY()
{
    return sceneBox().maxY;
}

double AutomationAPI::getBBoxMinZ()
{
    return sceneBox().minZ;
}

double AutomationAPI::getBBoxMaxZ()
{
    return sceneBox().maxZ;
}

void AutomationAPI::updateBoundingBox3DView()
{
    // Without a scene there is nothing to update and the call does nothing.
    if (domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance())
        scene->updateBoundingBox();
}

QVariantMap AutomationAPI::getBoundingBoxCommon(const QString& objIdList)
{
    // If no identifier contributes, the limits of this untouched box are returned; the map has no
    // separate sign for "nothing found".
    geometry3D::BoundingBox box;
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    for (const QString& id : trimmedIds(objIdList)) {
        // An unknown identifier ends in two null casts and is skipped, so one bad entry does not
        // spoil the common box.
        model::Element* object = geometry->findObject(id, nullptr);
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
        // An element with a non-finite vertex is left out, since a single such coordinate could
        // make the whole common box useless.
        if (element && hasFiniteVertices(element))
            box.extend(element->getBoundingBox());
        else if (container && container->isComposite())
            box.extend(container->getBoundingBox());
    }
    return {{QStringLiteral("minX"), box.minX}, {QStringLiteral("minY"), box.minY},
        {QStringLiteral("minZ"), box.minZ}, {QStringLiteral("maxX"), box.maxX},
        {QStringLiteral("maxY"), box.maxY}, {QStringLiteral("maxZ"), box.maxZ}};
}

namespace {

// Whether every vertex of the element, or of every geometric element below the container, is
// finite.
bool hasFiniteVertices(domainGeometry3D::GeometryBoundedElement* bounded)
{
    // This calls the overload for GeometricElement, not itself: adding const is a better match
    // than converting to another class. The typed variable matters, because passing the original
    // pointer would recurse without end.
    if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(bounded))
        return hasFiniteVertices(element);
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(bounded);
    if (!container)
        return false;
    QList<domainGeometry3D::GeometricElement*> elements;
    domainGeometry3D::collectGeometricElements(container, elements);
    // A container without geometric elements passes, as all_of is true for an empty range.
    return std::all_of(elements.cbegin(), elements.cend(),
        [](const domainGeometry3D::GeometricElement* element) { return hasFiniteVertices(element); });
}

// The oriented or plan boxes of the listed bounded elements (geometric elements and
// containers): those without one, or all.
int computeBoxes(domainGeometry3D::Project* geometry, const QString& list, double eps, bool plan,
    bool force)
{
    // Written as a negation so that NaN is refused together with zero and negative values; a plain
    // "eps <= 0.0" would let NaN through.
    if (!(eps > 0.0) || !geometry3D::withinSite(eps))
        return 0;
    int count = 0;
    for (const QString& id : trimmedIds(list)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(
            geometry->findObject(id, nullptr));
        if (!element || !hasFiniteVertices(element))
            continue;
        // With force set, an existing box is computed anew, and an element listed twice is
        // computed and counted twice. Without it, elements that already have the requested kind of
        // box are neither touched nor counted.
        if (plan && (force || !element->hasOBB2D())) {
            element->updateOBB2D(eps);
            ++count;
        } else if (!plan && (force || !element->hasOBB())) {
            element->updateOBB(eps);
            ++count;
        }
    }
    // The number of boxes computed, not of identifiers found: three elements of which one already
    // had its box give 2 without force and 3 with it.
    return count;
}

// The geometric elements of the list: elements themselves, the elements below containers;
// each once, in list order. Null when an element has a non-finite vertex.
bool collectElements(BimProject* project, const QString& list,
    QList<domainGeometry3D::GeometricElement*>& elements)
{
    // The set answers "already taken?" quickly while the list keeps the order. For "W;C", where
    // container C also holds W, W is entered once, at its first place.
    QSet<domainGeometry3D::GeometricElement*> seen;
    const auto take = [&](domainGeometry3D::GeometricElement* element) {
        if (element && !seen.contains(element)) {
            seen.insert(element);
            elements.append(element);
        }
    };
    for (const QString& id : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        model::Element* object = geometryOf(project)->findObject(id, nullptr);
        if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
            QList<model::IContainerObject*> nodes;
            // Containers are replaced by the geometric elements among the nodes collected from
            // them; nodes of other kinds fall out through the null cast in take.
            model::collectChildObjects(container, nodes, 0);
            for (model::IContainerObject* node : std::as_const(nodes))
                take(dynamic_cast<domainGeometry3D::GeometricElement*>(node));
        } else {
            take(dynamic_cast<domainGeometry3D::GeometricElement*>(object));
        }
    }
    // The check runs after the collection, so on false the list is already filled. Callers have to
    // look at the result before they use the elements.
    for (domainGeometry3D::GeometricElement* element : std::as_const(elements))
        if (!hasFiniteVertices(element))
            return false;
    return true;
}

// Flattens the vertices of all elements into one list of copies, so that a common box is fitted to
// the points themselves and not to the separate boxes. Call it after collectElements has returned
// true, which is what keeps non-finite points out.
QVector<geometry3D::Point> verticesOf(const QList<domainGeometry3D::GeometricElement*>& elements)
{
    QVector<geometry3D::Point> points;
    for (domainGeometry3D::GeometricElement* element : elements)
        for (const geometry3D::Point* vertex : element->getVertexList())
            points.append(*vertex);
    return points;
}

} // namespace

int AutomationAPI::calcOOBB(const QString& objIdList, double eps)
{
    // The two flags choose among the four box calls: the first asks for the plan box instead of
    // the spatial one, the second for recomputing boxes that already exist. The calc methods leave
    // existing boxes alone, the update methods replace them.
    return computeBoxes(geometryOf(getBimProject()), objIdList, eps, false, false);
}

int AutomationAPI::calcOOBB(const QString& objIdList)
{
    return calcOOBB(objIdList, DefaultEps);
}

int AutomationAPI::updateOOBB(const QString& obIDList, double eps)
{
    return computeBoxes(geometryOf(getBimProject()), obIDList, eps, false, true);
}

int AutomationAPI::updateOOBB(const QString& obIDList)
{
    return updateOOBB(obIDList, DefaultEps);
}

int AutomationAPI::calcOOBBxy(const QString& objIdList, double eps)
{
    return computeBoxes(geometryOf(getBimProject()), objIdList, eps, true, false);
}

int AutomationAPI::calcOOBBxy(const QString& objIdList)
{
    return calcOOBBxy(objIdList, DefaultEps);
}

int AutomationAPI::updateOOBBxy(const QString& objIdList, double eps)
{
    return computeBoxes(geometryOf(getBimProject()), objIdList, eps, true, true);
}

int AutomationAPI::updateOOBBxy(const QString& objIdList)
{
    return updateOOBBxy(objIdList, DefaultEps);
}

// Fits one oriented box around all listed elements without storing it on any of them. An empty map
// stands for every failure: nothing found, a non-finite vertex, no points or no valid box.
QVariantMap AutomationAPI::getOOBBCommon(const QString& objIdList)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    if (!collectElements(getBimProject(), objIdList, elements) || elements.isEmpty())
        return QVariantMap();
    const QVector<geometry3D::Point> points = verticesOf(elements);
    if (points.isEmpty())
        return QVariantMap();
    const geometry3D::OBB box = geometry3D::OBB::fromPoints(points, DefaultEps);
    if (!box.isValid())
        return QVariantMap();
    return {{QStringLiteral("origin"), pointList(box.origin)},
        {QStringLiteral("axis1"), pointList(box.axis(0))},
        {QStringLiteral("axis2"), pointList(box.axis(1))},
        {QStringLiteral("axis3"), pointList(box.axis(2))}};
}

QVariantMap AutomationAPI::getOOBBxyCommon(const QString& objIdList)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    if (!collectElements(getBimProject(), objIdList, elements) || elements.isEmpty())
        return QVariantMap();
    QVector<geometry2D::Point> points;
    // The limits start reversed, so the first point replaces both. Heights 0, 3 and 2.5 end as low
    // 0 and high 3, giving a height of 3.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const geometry3D::Point& point : verticesOf(elements)) {
        points.append(geometry2D::Point(point.x, point.y));
        low = std::min(low, point.z);
        high = std::max(high, point.z);
    }
    // Must come before the height is formed: without points the two limits would still hold their
    // extreme start values.
    if (points.isEmpty())
        return QVariantMap();
    const geometry2D::OBB box = geometry2D::OBB::fromPoints(points, DefaultEps);
    if (!box.isValid())
        return QVariantMap();
    return {{QStringLiteral("origin"), pointList(box.origin)},
        {QStringLiteral("axis1"), pointList(box.axis(0))},
        {QStringLiteral("axis2"), pointList(box.axis(1))}, {QStringLiteral("height"), high - low}};
}

// Tells how far two elements overlap by their oriented boxes; 0.0 also stands for an unknown
// element or unusable numbers. The call is not free of side effects: an element without an
// oriented box gets one stored.
double AutomationAPI::checkOverlapOBB(const QString& id1, const QString& id2, double eps)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    auto* a = dynamic_cast<domainGeometry3D::GeometricElement*>(geometry->findObject(id1, nullptr));
    auto* b = dynamic_cast<domainGeometry3D::GeometricElement*>(geometry->findObject(id2, nullptr));
    if (!a || !b)
        return 0.0;
    // Non-finite vertices show in the oriented boxes' numbers, which are checked below.
    const geometry3D::BoundingBox& boxA = a->getBoundingBox();
    const geometry3D::BoundingBox& boxB = b->getBoundingBox();
    // A cheap test on the axis-parallel boxes that spares fitting oriented ones. With A from x 0
    // to 2 and B from x 3 to 5, 3 > 2 ends the call. The comparisons are strict, so boxes that
    // merely touch, such as 0 to 2 and 2 to 4, go on to the exact test.
    if (!boxA.isValid() || !boxB.isValid() || boxA.minX > boxB.maxX
        || boxB.minX > boxA.maxX || boxA.minY > boxB.maxY
        || boxB.minY > boxA.maxY || boxA.minZ > boxB.maxZ
        || boxB.minZ > boxA.maxZ)
        return 0.0;
    // An unusable eps is replaced, not refused. It matters only for boxes made here; one that an
    // element already has keeps the tolerance it was made with.
    const double tolerance = eps > 0.0 && geometry3D::withinSite(eps) ? eps : DefaultEps;
    if (!a->hasOBB())
        a->updateOBB(tolerance);
    if (!b->hasOBB())
        b->updateOBB(tolerance);
    const geometry3D::OBB obbA = a->getOBB();
    const geometry3D::OBB obbB = b->getOBB();
    if (!isFinite(obbA.origin) || !isFinite(obbB.origin))
        return 0.0;
    // Origin and all three axis lengths must be finite before the overlap is computed.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(obbA.axisLength(i)) || !std::isfinite(obbB.axisLength(i)))
            return 0.0;
    double ratio = 0.0;
    if (!geometry3D::OBB::overlaps(obbA, obbB, ratio, false, 0.000001) || !std::isfinite(ratio))
        return 0.0;
    return ratio;
}

// --- Geometric tests ----------------------------------------------------------------------

namespace {

// Null both for an unknown identifier and for an object that is not a surface; callers cannot tell
// the two apart.
domainGeometry3D::Surface* surfaceOf(const AutomationAPI& api, const QString& id)
{
    return dynamic_cast<domainGeometry3D::Surface*>(api.findElement(id, AllDomains));
}

} // namespace

// The order of the arguments matters: the first object is tested for lying inside the second.
// False also covers missing objects and surfaces without a usable triangle.
bool AutomationAPI::isIncludedIn(const QString& objId1, const QString& objId2)
{
    domainGeometry3D::Surface* inner = surfaceOf(*this, objId1);
    domainGeometry3D::Surface* outer = surfaceOf(*this, objId2);
    if (!isUsableSurface(inner) || !isUsableSurface(outer))
        return false;
    return inner->isInside(outer, true, true, GeometryTolerance);
}

int AutomationAPI::isPointIncludedIn(double x, double y, double z, const QString& objId, double tol)
{
    model::Element* object = findElement(objId, AllDomains);
    auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object);
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
    // -2 is kept for an identifier that names neither a surface nor a container; -1 means that the
    // point was not found in the object or that the input is out of range.
    if (!surface && !container)
        return -2;
    const geometry3D::Point point(x, y, z);
    if (!geometry3D::withinSite(point) || !geometry3D::withinSite(tol))
        return -1;
    const geometry3D::BoundingBox& box
        = surface ? surface->getBoundingBox() : container->getBoundingBox();
    // Quick rejection by the bounding box, shrunk by tol on every side. For a box from 0 to 1 and
    // a tol of 0.1, x = 0.05 is rejected and x = 0.5 goes on. A point on the box's own face
    // therefore gives -1 when tol is zero or more.
    if (!box.isValid() || x <= box.minX + tol || x >= box.maxX - tol
        || y <= box.minY + tol || y >= box.maxY - tol || z <= box.minZ + tol
        || z >= box.maxZ - tol)
        return -1;
    QList<domainGeometry3D::Surface*> candidates;
    if (surface) {
        candidates.append(surface);
    } else {
        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(container, nodes, 0);
        for (model::IContainerObject* node : std::as_const(nodes))
            if (auto* child = dynamic_cast<domainGeometry3D::Surface*>(node))
                candidates.append(child);
    }
    // The first candidate with a decisive answer ends the search, so the order of the children
    // counts: a 2 from an early surface returns 0 even if a later one would have given 1. Unusable
    // surfaces are passed over.
    for (domainGeometry3D::Surface* candidate : std::as_const(candidates)) {
        if (!isUsableSurface(candidate))
            continue;
        const int where = domainGeometry3D::classifyPointInSurface(point, candidate, tol);
        if (where == 1)
            return 1;
        if (where == 2)
            return 0;
    }
    return -1;
}

int AutomationAPI::isPointIncludedIn(double x, double y, double z, const QString& objId)
{
    return isPointIncludedIn(x, y, z, objId, GeometryTolerance);
}

int AutomationAPI::checkIntersection(const QString& objId1, const QString& objId2, double tolerance)
{
    domainGeometry3D::Surface* a = surfaceOf(*this, objId1);
    domainGeometry3D::Surface* b = surfaceOf(*this, objId2);
    if (!a || !b)
        return -1;
    // Surfaces that exist but have no usable mesh count as not intersecting, unlike the -1 for
    // missing ones.
    if (!isUsableSurface(a) || !isUsableSurface(b))
        return 0;
    QList<geometry3D::Line> segments;
    // Of the caller's tolerance only "zero or not" is used, as a switch; the computation itself
    // runs with GeometryTolerance. The short overload passes a non-zero value and so turns the
    // switch on. The segments found are dropped.
    return domainGeometry3D::intersectSurfaces(a, b, segments, tolerance != 0.0, false, GeometryTolerance)
        ? 1
        : 0;
}

int AutomationAPI::checkIntersection(const QString& objId1, const QString& objId2)
{
    return checkIntersection(objId1, objId2, -GeometryTolerance);
}

double AutomationAPI::calcDistance(const QString& objId1, const QString& objId2)
{
    domainGeometry3D::Surface* a = surfaceOf(*this, objId1);
    domainGeometry3D::Surface* b = surfaceOf(*this, objId2);
    if (!isUsableSurface(a) || !isUsableSurface(b))
        return -1.0;
    basic::ErrorCode status;
    const double distance = domainGeometry3D::computeDistance(status, a, b);
    // A negative status is returned in place of the distance, so callers must test for a negative
    // result before using the number. -1.0 is also the answer for unusable surfaces and for a
    // distance that is not finite.
    if (status.code < 0)
        return status.code;
    return std::isfinite(distance) ? distance : -1.0;
}

// --- Cutting, merging, openings and plans -------------------------------------------------

namespace {

// Gives the parts of a cut identifiers no object of the model has: a surface cut once more
// gets "<id>:3", "<id>:4", ... instead of a second "<id>:1" and "<id>:2".
class CutPartIdentifiers
{
public:
    // Keeps a reference to the repository, which therefore has to outlive this object.
    CutPartIdentifiers(model::Repository& repository, const QString& cutId)
        : m_repository(repository)
        , m_cutId(cutId)
    {
    }

    // Call once per part, before the parts enter the repository. If W:1 and W:2 exist and the new
    // parts arrive under those same names, the first tries 1, 2, 3 and becomes W:3; the counter
    // stays at 4, so the second becomes W:4.
    void makeUnique(domainGeometry3D::Surface* part)
    {
        if (isFree(part->getID())) {
            m_given.insert(part->getID());
            return;
        }
        QString id;
        do
            id = QStringLiteral("%1:%2").arg(m_cutId).arg(m_next++);
        while (!isFree(id));
        m_given.insert(model::changeObjectId(m_repository, part, id));
    }

private:
    bool isFree(const QString& id) const
    {
        // The repository does not know the parts of the current cut yet, so the names given to
        // them are remembered here; otherwise two parts could get the same one.
        return !m_given.contains(id) && !m_repository.getObject(id);
    }

    model::Repository& m_repository;
    const QString m_cutId;
    QSet<QString> m_given;
    int m_next = 1;
};

} // namespace

QStringList AutomationAPI::cutObject(const QString& parentId, const QString& objId, const QVariantMap& plane)
{
    domainGeometry3D::Surface* surface = surfaceOf(*this, objId);
    if (!isUsableSurface(surface))
        return QStringList();
    // Without a parent identifier the parts become children of the surface that is cut.
    model::IContainer* parent = parentId.isEmpty() ? surface : findContainer(parentId, AllDomains);
    if (!parent)
        return QStringList();
    const auto number = [&plane](const char* key, double fallback) {
        return basic::plainNumber(plane.value(QLatin1String(key), fallback));
    };
    // Missing keys give a horizontal plane through the origin. A map with only pz = 1.5 cuts
    // horizontally at height 1.5, and the overload without a map cuts at z = 0.
    const geometry3D::Point point(number("px", 0), number("py", 0), number("pz", 0));
    const geometry3D::Point normal(number("nx", 0), number("ny", 0), number("nz", 1));
    // The length test is negated so that NaN fails too. A normal of almost no length has no usable
    // direction.
    if (!geometry3D::withinSite(point) || !geometry3D::withinSite(normal)
        || !(normal.length() > 1e-9))
        return QStringList();
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    // The model is found before the cut, so no parts are created that would then have no
    // repository to go to.
    domainGeometry3D::Model* model
        = geometry->findModelOfObject(dynamic_cast<model::Element*>(parent));
    if (!model)
        return QStringList();
    geometry3D::Plane cut;
    cut.set(point, normal);
    QList<domainGeometry3D::Surface*> parts;
    if (!domainGeometry3D::cutByPlane(surface, cut, parts, true, true, GeometryTolerance))
        return QStringList();
    // Renaming comes before the parts are added, so that they are registered under their final
    // identifiers.
    CutPartIdentifiers identifiers(*model->getRepository(), surface->getID());
    for (domainGeometry3D::Surface* part : std::as_const(parts))
        identifiers.makeUnique(part);
    QStringList ids;
    // All parts are added within one reset. Nothing between the two calls returns early, and that
    // must stay so, or finishReset would be skipped.
    geometry->startReset();
    for (domainGeometry3D::Surface* part : std::as_const(parts)) {
        parent->addChild(part, true);
        model::addOwnObject(*model->getRepository(), part);
        ids.append(part->getID());
    }
    geometry->finishReset();
    return ids;
}

QStringList AutomationAPI::cutObject(const QString& parentId, const QString& objId)
{
    return cutObject(parentId, objId, QVariantMap());
}

// Returns the identifier of the merged surface, or a code as text: "-1" without a container, "-2"
// without a usable surface, "-3" without a model. An empty string means that the merge itself gave
// nothing. Unknown or unusable entries of the list are skipped.
QString AutomationAPI::mergeObjects(const QString& parentContainerId, const QString& idList,
    bool skipClosed, bool keepTransparency)
{
    auto* parent = dynamic_cast<domainGeometry3D::GeometricContainer*>(
        findContainer(parentContainerId, AllDomains));
    if (!parent)
        return QStringLiteral("-1");
    QList<domainGeometry3D::Surface*> surfaces;
    for (const QString& id : idList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (domainGeometry3D::Surface* surface = surfaceOf(*this, id))
            if (isUsableSurface(surface))
                surfaces.append(surface);
    if (surfaces.isEmpty())
        return QStringLiteral("-2");
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    domainGeometry3D::Model* model = geometry->findModelOfObject(parent);
    if (!model)
        return QStringLiteral("-3");
    QList<domainGeometry3D::Surface*> merged;
    // Made without a parent first, so that a failure leaves the tree as it was.
    domainGeometry3D::Surface* surface = domainGeometry3D::mergeElements(nullptr,
        basic::createGuid(), surfaces, merged, skipClosed, keepTransparency, GeometryTolerance);
    if (!surface)
        return QString();
    surface->computeTriangleNormals();
    // Faces and edges are worked out only for smaller meshes: one with 4999 triangles gets them,
    // one with 5000 has its edges switched off instead.
    if (surface->getTriangleCount() < 5000) {
        surface->computeFaces(15.0);
        surface->computeEdges();
    } else {
        surface->setEdgesEnabled(false);
    }
    geometry->startReset();
    // The surface was created without a parent, so it has to be put into the tree and entered in
    // the model's repository here; both steps are needed.
    parent->addChild(surface, true);
    model::addOwnObject(*model->getRepository(), surface);
    geometry->finishReset();
    return surface->getID();
}

QString AutomationAPI::mergeObjects(const QString& parentContainerId, const QString& idList, bool skipClosed)
{
    return mergeObjects(parentContainerId, idList, skipClosed, false);
}

QString AutomationAPI::mergeObjects(const QString& parentContainerId, const QString& idList)
{
    return mergeObjects(parentContainerId, idList, false);
}

// Turns the listed surfaces into openings of the host and returns how many were moved. -1 means no
// host surface, -2 no acceptable opening, -8 no model for the host. The whole list is filtered
// before anything is changed.
int AutomationAPI::setAsOpening(const QString& objId, const QString& openingIDList)
{
    domainGeometry3D::Surface* host = surfaceOf(*this, objId);
    if (!host)
        return -1;
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    QList<domainGeometry3D::Surface*> openings;
    for (const QString& id : openingIDList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(geometry->findObject(id, nullptr));
        // A surface below the host would take the host with it into a cycle.
        if (surface && surface != host && !hasOpenings(surface)
            && !host->isDescendantOf(surface) && !openings.contains(surface))
            openings.append(surface);
    }
    if (openings.isEmpty())
        return -2;
    domainGeometry3D::Model* model = geometry->findModelOfObject(host);
    if (!model)
        return -8;
    // Taken from the host's model, as the openings will belong to that model afterwards.
    domainGeometry3D::Material* material = model->getOrCreateMaterial(
        QStringLiteral("default-mat-opening"), QColor(255, 0, 0, 255), 0.75);
    int count = 0;
    geometry->startReset();
    for (domainGeometry3D::Surface* surface : std::as_const(openings)) {
        // Looked up before the move, while the surface still sits in its old tree. A surface
        // without a model is skipped and not counted, so the result can be smaller than the
        // filtered list, even 0.
        domainGeometry3D::Model* owner = geometry->findModelOfObject(surface);
        if (!owner)
            continue;
        surface->setOpening(true);
        surface->setInitialMaterial(material);
        surface->setMaterial(material);
        // An opening from another model changes repositories as well as parents; otherwise its old
        // model would still list an object that now hangs below the host.
        if (owner != model) {
            owner->getRepository()->removeObject(surface);
            model::addOwnObject(*model->getRepository(), surface);
        }
        surface->moveTo(host);
        ++count;
    }
    geometry->finishReset();
    return count;
}

// Draws the plan of the listed elements and returns the SVG text. The view is derived from their
// common box unless the options give one. Unknown elements and those with non-finite vertices are
// not drawn.
QString AutomationAPI::getProjectionAsSvg(const QString& idList, const QVariantMap& options)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    QList<domainGeometry3D::GeometricElement*> drawn;
    geometry3D::BoundingBox box;
    for (const QString& id : trimmedIds(idList)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(geometry->findObject(id, nullptr));
        if (!element || !hasFiniteVertices(element))
            continue;
        drawn.append(element);
        box.extend(element->getBoundingBox());
    }
    // With nothing to draw, a 2 by 2 view around the origin is used, so the drawing still has a
    // size. Otherwise a margin keeps lines at the rim inside the view.
    if (!box.isValid())
        box = geometry3D::BoundingBox(geometry3D::Point(-1, -1, -1), geometry3D::Point(1, 1, 1));
    else
        box.enlarge(1.0);
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    // Whole model units as doubles: a model far from the origin or wider than an int holds is
    // within the site limit all the same.
    QRectF viewBox(
        std::round(box.minX), std::round(-box.maxY), std::round(width), std::round(height));
    const QStringList parts
        = options.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The option holds left, top, width and height separated by blanks, as in "0 0 100 50". With
    // fewer than four parts the computed view stays; further parts are ignored.
    if (parts.size() >= 4)
        viewBox = QRectF(basic::plainInteger(parts.at(0)), basic::plainInteger(parts.at(1)),
            basic::plainInteger(parts.at(2)), basic::plainInteger(parts.at(3)));
    // The drawing's size in pixels, one a model unit, held to what an int holds.
    const auto pixels = [](double length) {
        // Converting a double beyond the int range is undefined in C++, so the length is capped
        // first: 3000000000 becomes 2147483647.
        return int(std::min(length, double(std::numeric_limits<int>::max())));
    };

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    if (options.contains(QStringLiteral("resolution")))
        generator.setResolution(basic::plainInteger(options.value(QStringLiteral("resolution"))));
    // Size and view have to be set before the painter begins, as the generator does not accept
    // them while it is painting.
    generator.setSize(
        QSize(basic::plainInteger(options.value(QStringLiteral("width"), pixels(width))),
            basic::plainInteger(options.value(QStringLiteral("height"), pixels(height)))));
    generator.setViewBox(viewBox);
    generator.setTitle(tr("SVG VELMAR"));
    generator.setDescription(tr("An SVG drawing created by VELMAR"));
    QPainter painter;
    if (painter.begin(&generator)) {
        QPen pen(QColor(QStringLiteral("#a0be3c")));
        // Width zero with a cosmetic pen keeps the outlines equally thin whatever the ratio of
        // view to size.
        pen.setWidth(0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (domainGeometry3D::GeometricElement* element : std::as_const(drawn))
            element->drawPlan(painter);
        // Ending the painter makes the generator write the document to the buffer, so this has to
        // happen before the buffer is read.
        painter.end();
    }
    return QString::fromUtf8(buffer.data());
}

QString AutomationAPI::getProjectionAsSvg(const QString& idList)
{
    return getProjectionAsSvg(idList, QVariantMap());
}

// --- Contacts, links and the cloud --------------------------------------------------------

namespace {

struct ContactOptions
{
    int classes = 7;
    double tolerance = 0.001;
    double angle = 5.0;
    bool opposite = true;
};

// Reads the contact options, with a default for each missing key. The default angle is a parameter
// because the callers differ: hasContact uses 5.0 and createContactObject 2.0, so the same map
// without "angle" is judged by different limits.
ContactOptions contactOptions(const QVariantMap& options, double defaultAngle)
{
    ContactOptions read;
    // Only the low eight bits are kept: 263 (0x107) is read as 7.
    read.classes = basic::plainInteger(options.value(QStringLiteral("locflag"), 7)) & 0xff;
    read.tolerance = basic::plainNumber(options.value(QStringLiteral("tol"), 0.001));
    read.angle = basic::plainNumber(options.value(QStringLiteral("angle"), defaultAngle));
    read.opposite = options.value(QStringLiteral("oppdir"), true).toBool();
    return read;
}

// The contact surface of the two surfaces, owned by the caller; null without contact or for
// unusable input.
std::unique_ptr<domainGeometry3D::Surface> contactOf(
    domainGeometry3D::Surface* a, domainGeometry3D::Surface* b, const ContactOptions& options)
{
    // Refuses a class mask without any face bit, and, by the negated comparison, a tolerance that
    // is negative or NaN.
    if ((options.classes & domainGeometry3D::AllFaces) == 0 || !isUsableSurface(a)
        || !isUsableSurface(b) || !geometry3D::withinSite(options.tolerance)
        || !(options.tolerance >= 0.0) || !geometry3D::withinSite(options.angle))
        return nullptr;
    QList<domainGeometry3D::Surface*> result;
    domainGeometry3D::createContactObject(
        a, b, result, options.classes, options.tolerance, options.angle, options.opposite);
    // value(0) gives null for an empty list, which is how "no contact" reaches the callers.
    return std::unique_ptr<domainGeometry3D::Surface>(result.value(0));
}

} // namespace

int AutomationAPI::hasContact(const QString& objId1, const QString& objId2, const QVariantMap& options)
{
    domainGeometry3D::Surface* a = surfaceOf(*this, objId1);
    if (!a)
        return -1;
    domainGeometry3D::Surface* b = surfaceOf(*this, objId2);
    if (!b)
        return -2;
    // The contact surface is made only to see whether there is one; the temporary pointer deletes
    // it at the end of this statement and the model stays unchanged.
    return contactOf(a, b, contactOptions(options, 5.0)) ? 1 : 0;
}

int AutomationAPI::hasContact(const QString& objId1, const QString& objId2)
{
    return hasContact(objId1, objId2, QVariantMap());
}

// Puts the contact surface of two objects below the given container and returns its identifier.
// The container is checked first ("-3", then "-4" if its model is missing or not writable), then
// the objects ("-1", "-2"). An empty string means no contact.
QString AutomationAPI::createContactObject(const QString& parentId, const QString& objId1,
    const QString& objId2, const QString& matId, const QVariantMap& options)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    auto* parent = dynamic_cast<domainGeometry3D::GeometricContainer*>(geometry->findObject(parentId, nullptr));
    if (!parent)
        return QStringLiteral("-3");
    domainGeometry3D::Model* model = geometry->findModelOfObject(parent);
    if (!writableModel(model))
        return QStringLiteral("-4");
    domainGeometry3D::Surface* a = surfaceOf(*this, objId1);
    if (!a)
        return QStringLiteral("-1");
    domainGeometry3D::Surface* b = surfaceOf(*this, objId2);
    if (!b)
        return QStringLiteral("-2");
    std::unique_ptr<domainGeometry3D::Surface> contact = contactOf(a, b, contactOptions(options, 2.0));
    if (!contact)
        return QString();
    geometry->startReset();
    // Release gives up ownership, so the smart pointer does not delete the surface that is now
    // placed in the tree.
    domainGeometry3D::Surface* surface = contact.release();
    surface->moveTo(parent);
    model::addOwnObject(*model->getRepository(), surface);
    domainGeometry3D::Material* material = model->getOrCreateMaterial(
        QStringLiteral("default-mat-contact"), QColor(255, 140, 0, 255), 0.0);
    surface->setInitialMaterial(material);
    surface->setMaterial(material);
    // An unknown material identifier leaves the default in place. A known one replaces only the
    // current material; the initial one remains the default.
    if (domainGeometry3D::Material* chosen = geometry->getMaterialModel().getMaterialById(matId))
        surface->setMaterial(chosen);
    geometry->finishReset();
    return surface->getID();
}

QString AutomationAPI::createContactObject(
    const QString& parentId, const QString& objId1, const QString& objId2, const QString& matId)
{
    return createContactObject(parentId, objId1, objId2, matId, QVariantMap());
}

int AutomationAPI::setLinkedObjects(const QString& elementID, const QString& IDList)
{
    // Filled in by the lookup: the links go into the link set of the project that holds the
    // element, not into those of the targets' projects.
    model::IProject* project = nullptr;
    model::IObject* element = getBimProject()->findObjectAndProject(elementID, AllDomains, project);
    if (!element || !project || !project->getLinkSet())
        return -1;
    QList<model::IObject*> targets;
    // Unknown targets are skipped. A target listed twice is entered twice and counts twice in the
    // result.
    for (const QString& id : IDList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (model::Element* target = findElement(id, 1))
            targets.append(target);
    if (targets.isEmpty())
        return 0;
    project->getLinkSet()->addLinks(element, targets, basic::currentUserName(), QDateTime::currentDateTime());
    // The number of targets handed over, which need not be the number of new links.
    return targets.size();
}

int AutomationAPI::removeLinkedObjects(const QString& id, const QString& linkedIdList)
{
    model::IContainerObject* node = findObject(id, AllDomains);
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return -1;
    QList<model::IObject*> targets;
    for (const QString& part : linkedIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (model::Element* target = findElement(part, AllDomains))
            targets.append(target);
    // Taken once before the loop, so the removals in all projects carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    // Every project with a link set is asked, since a link is stored with the project of its
    // source element and the object may also appear as a target elsewhere.
    for (model::IProject* project : getBimProject()->getProjects(AllDomains))
        if (project->getLinkSet())
            project->getLinkSet()->removeLinks(object, targets, basic::currentUserName(), now);
    // Says that the object was found, not that a link was removed.
    return 1;
}

// Like removeLinkedObjects, but without a list of targets: it goes through the link sets of all
// projects and returns -1 only if the object is unknown.
int AutomationAPI::removeAllLinkedObjects(const QString& id)
{
    model::IContainerObject* node = findObject(id, AllDomains);
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return -1;
    const QDateTime now = QDateTime::currentDateTime();
    for (model::IProject* project : getBimProject()->getProjects(AllDomains))
        if (project->getLinkSet())
            project->getLinkSet()->removeAllLinks(object, basic::currentUserName(), now);
    return 1;
}

void AutomationAPI::setCloudSettings(const QVariantMap& vm)
{
    BimProject* project = getBimProject();
    // A local copy: changes to it take effect only through setProjectInfo at the end.
    NavigatorProjectInfo info = project->getProjectInfo();
    // A missing key keeps the stored value, while a key with an empty value overwrites it. A map
    // with only "User" changes the user and leaves address and password as they were.
    const QUrl url = vm.contains(QStringLiteral("Url"))
        ? QUrl(vm.value(QStringLiteral("Url")).toString())
        : info.getCloudUrl();
    const QString user = vm.contains(QStringLiteral("User")) ? vm.value(QStringLiteral("User")).toString()
                                                             : info.getCloudUser();
    const QString password = vm.contains(QStringLiteral("Password"))
        ? vm.value(QStringLiteral("Password")).toString()
        : info.getCloudPassword();
    info.setCloudAccount(url, user, password);
    project->setProjectInfo(info);
}

} // namespace domainBim
