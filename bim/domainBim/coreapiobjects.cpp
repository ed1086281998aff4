/*
 * Looks up single objects by identifier and reports their structure, display state, sloped area
 * and alignment geometry. Structure, state and area queries search across all domains, while point
 * and alignment queries go straight to the geometry project. A failed lookup gives a neutral
 * answer such as an empty string, list or map, false, zero or -1 instead of an error. Listing
 * contained elements is more than a read, as it can first load a selection set file or the stored
 * results of a clash run. Shorter overloads fill in defaults and pass on to the full form.
 */
#include "bimproject.h"
#include "coreapi.h"
#include "domaingeometry.h"

#include <domainClashDetection/clashdetectionrun.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <geometry/point3d.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/model.h>
#include <model/project.h>

#include <basic/errorcode.h>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

// An empty string covers both a missing node and a node without an object; getContainedElements()
// relies on this to leave such nodes out.
QString idOf(model::IContainerObject* node)
{
    model::IObject* object = node ? node->getObject() : nullptr;
    return object ? object->getID() : QString();
}

QVariantMap pointMap(const geometry3D::Point& point)
{
    return {{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y},
        {QStringLiteral("z"), point.z}};
}

// The counted child surfaces of the surface that pass the test, in child order.
template <class Test> QStringList childSurfaces(model::Element* element, Test test)
{
    // The cast turns null and elements of other classes into null alike, so callers may pass an
    // unchecked lookup result.
    QStringList ids;
    auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
    if (!surface)
        return ids;
    // Openings stand in the counted run though the tree walks leave them out.
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        // A child may be something other than a surface; it is passed over and the test never sees
        // a null pointer.
        auto* child = dynamic_cast<domainGeometry3D::Surface*>(surface->childAt(i));
        if (child && test(child))
            ids.append(child->getID());
    }
    return ids;
}

} // namespace

// --- Object state and structure -----------------------------------------------------------

QString CoreAPI::getDomainByElement(const QString& objId)
{
    model::IProject* project = nullptr;
    auto* element
        = dynamic_cast<model::Element*>(m_project->findObjectAndProject(objId, AllDomains, project));
    if (!element)
        return QString();
    // A geometry model's root is a geometric container; the root of any other model's tree
    // is a plain container, whatever class stands for it.
    const auto* container = dynamic_cast<const model::IContainer*>(element);
    // The project pointer is set by the search above; without it there are no models to compare
    // with and the element's own type decides.
    const QList<model::IModel*> models = project ? project->getModels() : QList<model::IModel*>();
    // The element is a model root if its address equals the root container of one of the project's
    // models. Geometric containers are ruled out first and so keep their own type even as a root.
    const bool isModelRoot = container
        && !dynamic_cast<const domainGeometry3D::GeometricContainer*>(element)
        && std::any_of(models.cbegin(), models.cend(), [container](const model::IModel* model) {
               return model->getRootContainer() == container;
           });
    // A root is converted with the empty mask 0 in place of its type.
    return model::domainsToString(isModelRoot ? 0 : element->getType());
}

// A node without a parent and an unknown identifier both give an empty string.
QString CoreAPI::getParent(const QString& objId)
{
    model::IContainerObject* node = findObject(objId, AllDomains);
    return node ? idOf(node->getParent()) : QString();
}

QStringList CoreAPI::getContainedElements(
    const QString& containerId, int maxDepth, bool loadExternal)
{
    model::IContainer* container = findContainer(containerId, AllDomains);
    if (!container)
        return QStringList();
    auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(container);
    // Loading has to come before the children are collected, or the new ones would be missing from
    // the list. It happens only for a set with its own file whose state is still 0.
    if (loadExternal && set && set->getOwnFile() == 1 && set->getState() == 0) {
        // The error is dropped on purpose of the call's contract: if loading fails, the list shows
        // whatever the set holds at that point.
        basic::ErrorCode ignored;
        m_project->getDomainGeometry()->getProject()->getSelectionSets().getFiles().loadSelectionSetFile(
            ignored, set, nullptr);
    }
    // A calculated run keeps its results in its file until they are asked for.
    if (auto* run = dynamic_cast<domainClashDetection::ClashDetectionRun*>(container);
        loadExternal && run)
        domainClashDetection::ClashDetectionRun::readUnreadResults(run);
    QList<model::IContainerObject*> nodes;
    // A negative depth is treated as 0.
    model::collectChildObjects(container, nodes, qMax(maxDepth, 0));
    QStringList ids;
    for (model::IContainerObject* node : std::as_const(nodes)) {
        const QString id = idOf(node);
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

QStringList CoreAPI::getContainedElements(const QString& containerId, int maxDepth)
{
    return getContainedElements(containerId, maxDepth, true);
}

// Builds the full identifier list and takes its length, so it costs as much as the listing, can
// trigger the same loading, and leaves out nodes without an identifier.
int CoreAPI::countContainedElements(const QString& containerId, int maxDepth, bool loadExternal)
{
    return getContainedElements(containerId, maxDepth, loadExternal).size();
}

int CoreAPI::countContainedElements(const QString& containerId, int maxDepth)
{
    return countContainedElements(containerId, maxDepth, true);
}

// Openings must be read from the counted children of the surface, because a walk through the tree
// would not meet them.
QStringList CoreAPI::getOpenings(const QString& objId)
{
    return childSurfaces(findElement(objId, AllDomains),
        [](const domainGeometry3D::Surface* child) { return child->isOpening(); });
}

QStringList CoreAPI::getParts(const QString& objId)
{
    return childSurfaces(findElement(objId, AllDomains),
        [](const domainGeometry3D::Surface* child) { return child->isCompositePart(); });
}

namespace {

// The answer of the object's own domain project, positive for set; false for unknown
// objects and for quality checks, whose results show no state of their own.
template <class Query> bool stateOf(BimProject* project, const QString& id, Query query)
{
    // Filled by the search with the project that holds the element; the state is asked of that
    // project, not of the whole BIM project.
    model::IProject* holder = nullptr;
    auto* element = dynamic_cast<model::Element*>(project->findObjectAndProject(id, AllDomains, holder));
    if (!element || !holder || holder->getType() == model::DomainQualityChecks)
        return false;
    // The queries answer with a number, and zero or a negative value both read as not set.
    return query(holder, element) > 0;
}

} // namespace

bool CoreAPI::isVisible(const QString& objId)
{
    return stateOf(m_project, objId,
        [](model::IProject* project, model::Element* element) { return project->isVisible(element); });
}

bool CoreAPI::isSelected(const QString& objId)
{
    return stateOf(m_project, objId, [](model::IProject* project, model::Element* element) {
        return project->isSelected(element);
    });
}

bool CoreAPI::isLocked(const QString& objId)
{
    return stateOf(m_project, objId,
        [](model::IProject* project, model::Element* element) { return project->isLocked(element); });
}

bool CoreAPI::isWired(const QString& objId)
{
    return stateOf(m_project, objId,
        [](model::IProject* project, model::Element* element) { return project->isWired(element); });
}

// Sums the area of the triangles whose normal leans away from the upward z axis by an angle
// between the two bounds, given in degrees. 0 is a face looking straight up, 90 a vertical wall,
// 180 a face looking down.
double CoreAPI::calcSlantedArea(const QString& objId, double angleMin, double angleMax)
{
    auto* surface = dynamic_cast<domainGeometry3D::Surface*>(findElement(objId, AllDomains));
    if (!surface)
        return 0.0;
    // Both bounds belong to the range: the cosine of 90 degrees is not exactly 0.
    constexpr double tolerance = 1e-12;
    // The cosine falls as the angle grows, so the smaller angle gives the upper bound. For 0 to 45
    // degrees the slope must lie between about 0.7071 and 1, which lets in a flat top face and
    // keeps out walls (0) and undersides (-1).
    const double upper = std::cos(qDegreesToRadians(angleMin)) + tolerance;
    const double lower = std::cos(qDegreesToRadians(angleMax)) - tolerance;
    double area = 0.0;
    for (const domainGeometry3D::Surface::Triangle& triangle : surface->getTriangles()) {
        const geometry3D::Point* a = surface->getVertex(int(triangle.a));
        const geometry3D::Point* b = surface->getVertex(int(triangle.b));
        const geometry3D::Point* c = surface->getVertex(int(triangle.c));
        if (!a || !b || !c)
            continue;
        // The cross product points along the normal and is twice as long as the triangle's area.
        // For (0,0,0), (2,0,0), (0,2,0) it is (0,0,4), giving slope 1 and area 2. Swapping two
        // corners would flip the sign of the slope.
        const geometry3D::Point cross = (*b - *a).cross(*c - *a);
        // The test that follows is written as a negated comparison so that a length that is not a
        // number is skipped too.
        const double length = cross.length();
        // A degenerate triangle has no slope and no area.
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        const double slope = cross.z / length;
        if (slope >= lower && slope <= upper)
            area += length / 2.0;
    }
    return area;
}

// The upper bound defaults to 45 degrees; with the shortest form the range is 0 to 45.
double CoreAPI::calcSlantedArea(const QString& objId, double angleMin)
{
    return calcSlantedArea(objId, angleMin, 45.0);
}

double CoreAPI::calcSlantedArea(const QString& objId)
{
    return calcSlantedArea(objId, 0.0);
}

// --- Points and alignments ----------------------------------------------------------------

namespace {

// Expects the project to have a geometry domain with its project in place; only the object itself
// may be missing, which gives null.
model::Element* findGeometric(BimProject* project, const QString& id)
{
    return project->getDomainGeometry()->getProject()->findObject(id, nullptr);
}

domainGeometry3D::ObjectAlignment* findAlignment(BimProject* project, const QString& id)
{
    return dynamic_cast<domainGeometry3D::ObjectAlignment*>(findGeometric(project, id));
}

// Null means that the alignment or the region within it was not found.
const domainGeometry3D::AlignmentRegion* findRegion(
    BimProject* project, const QString& alignmentId, const QString& regionId)
{
    domainGeometry3D::ObjectAlignment* alignment = findAlignment(project, alignmentId);
    return alignment ? alignment->findRegion(regionId) : nullptr;
}

} // namespace

QVariantList CoreAPI::getPointList(const QString& objId)
{
    QVariantList points;
    auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(findGeometric(m_project, objId));
    if (!element)
        return points;
    for (const geometry3D::Point* vertex : element->getVertexList())
        points.append(pointMap(*vertex));
    return points;
}

// An empty map, without x, y and z, tells the caller that there is no such alignment.
QVariantMap CoreAPI::getPointOnAlignmentAtStation(const QString& objId, double d)
{
    domainGeometry3D::ObjectAlignment* alignment = findAlignment(m_project, objId);
    return alignment ? pointMap(alignment->getPointAtStation(d)) : QVariantMap();
}

// Projects the point onto each segment of the polyline, keeps the nearest foot and converts it to
// a station. Returns -1 if there is no such alignment, if it has fewer than two points, or if no
// segment yields a usable foot.
double CoreAPI::getStationOfProjectedPoint(const QString& objId, double x, double y, double z)
{
    domainGeometry3D::ObjectAlignment* alignment = findAlignment(m_project, objId);
    if (!alignment)
        return -1.0;
    const QVector<quint32>& polyline = alignment->getPolyline();
    // A polyline of n points has n - 1 segments; segment k runs from point k to point k + 1.
    const int segments = polyline.size() - 1;
    if (segments < 1)
        return -1.0;
    const geometry3D::Point point(x, y, z);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    geometry3D::Point bestFoot;
    for (int k = 0; k < segments; ++k) {
        const geometry3D::Point* a = alignment->getVertex(int(polyline.at(k)));
        const geometry3D::Point* b = alignment->getVertex(int(polyline.at(k + 1)));
        // A segment of zero length has no direction to project onto.
        if (!a || !b || (*a - *b).squaredLength() == 0.0)
            continue;
        // Position of the foot along the segment's line, read as 0 at a and 1 at b; values outside
        // that span lie beyond the ends.
        double t = 0.0;
        geometry3D::Point foot = geometry3D::closestPointOnLine(point, *a, *b, &t);
        // Points before the start and behind the end lie off the alignment.
        if ((k == 0 && t < 0.0) || (k == segments - 1 && t > 1.0))
            continue;
        // At an inner corner the foot is pulled back to the shared vertex. A point in the gap
        // outside a bend projects beyond both neighbouring segments and so gets the station of the
        // corner.
        if (t <= 0.0)
            foot = *a;
        else if (t >= 1.0)
            foot = *b;
        // The nearest segment is chosen by distance in space, heights included, although the
        // station itself is measured in plan.
        const double distance = (point - foot).length();
        // Strictly smaller, so of two equally near segments the earlier one is kept, as at a
        // shared corner.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
            bestFoot = foot;
        }
    }
    if (best < 0)
        return -1.0;
    // Stations are plan lengths: the way from the segment's start counts in plan too.
    const geometry3D::Point* start = alignment->getVertex(int(polyline.at(best)));
    // If the segment starts at station 100 in (0,0) and the foot lies at (3,4), the plan distance
    // is 5 and the result 105, whatever the heights are.
    return alignment->getStationAtPosition(best, true)
        + std::hypot(bestFoot.x - start->x, bestFoot.y - start->y);
}

// The point is placed at height 0, and this height takes part in choosing the nearest segment.
double CoreAPI::getStationOfProjectedPoint(const QString& objId, double x, double y)
{
    return getStationOfProjectedPoint(objId, x, y, 0.0);
}

// An unknown alignment and one without regions both give an empty list.
QStringList CoreAPI::getRegionsOfAlignment(const QString& alignmentId)
{
    QStringList ids;
    if (domainGeometry3D::ObjectAlignment* alignment = findAlignment(m_project, alignmentId))
        for (const domainGeometry3D::AlignmentRegion& region : alignment->getRegions())
            ids.append(region.getID());
    return ids;
}

QVariantList CoreAPI::getRangesOfRegion(const QString& alignmentID, const QString& regionID)
{
    // Each range becomes a list of its own, [min, max]. It is wrapped in a QVariant because
    // appending a QVariantList directly would join its two numbers to the outer list.
    QVariantList ranges;
    if (const domainGeometry3D::AlignmentRegion* region
        = findRegion(m_project, alignmentID, regionID))
        for (const basic::RangeD& range : region->getRanges())
            ranges.append(QVariant(QVariantList {range.min, range.max}));
    return ranges;
}

// 0.0 also stands for an unknown alignment or region, so it cannot be told apart from a region
// whose value is 0.
double CoreAPI::getValueOfAlignmentRegion(const QString& alignmentID, const QString& regionID)
{
    const domainGeometry3D::AlignmentRegion* region = findRegion(m_project, alignmentID, regionID);
    return region ? region->value : 0.0;
}

} // namespace domainBim
