/*
 * Gathers, restyles and prunes nodes of the geometry tree, and measures how much surface lies on
 * the faces of an oriented box. The downward walks loop over a snapshot of a node's children and
 * pick the types they want by dynamic_cast; two functions climb through the parents instead.
 * Nothing is remembered between calls: what the walks collect is added to sets and lists passed in
 * by the caller, without clearing earlier results. The area computation is the exception, as it
 * takes a flat list of surfaces and replaces its result.
 */
#include "elementcollection.h"

#include "genericelement.h"
#include "geometriccontainer.h"
#include "geometricelement.h"
#include "selectionsetscontainer.h"
#include "surface.h"

#include <geometry/plane.h>

#include <algorithm>
#include <cmath>

namespace domainGeometry3D {

namespace {

// Triangles within about 2 degrees of a face's direction lie parallel to it.
constexpr double parallelLimit = 0.999391;

// The counted run of the node's container part, copied so that callers may change the tree.
QList<model::IContainerObject*> childrenOf(const model::IContainer* node)
{
    QList<model::IContainerObject*> children;
    // The qualified call bypasses virtual dispatch, so an override of childCount in a derived
    // class does not change how many children are copied.
    for (int i = 0; i < node->model::IContainer::childCount(); ++i)
        children.append(node->childAt(i));
    return children;
}

bool hasChildren(const GeometricContainer* container)
{
    return container->childCount() > 0;
}

bool isCompositeContainer(const model::IContainerObject* node)
{
    const auto* container = dynamic_cast<const GeometricContainer*>(node);
    return container && container->isComposite();
}

} // namespace

void setMaterialOfChildren(model::IContainer* node, Material* material)
{
    if (!node)
        return;
    for (model::IContainerObject* child : childrenOf(node)) {
        if (auto* element = dynamic_cast<GeometricElement*>(child))
            element->setMaterial(material);
    }
}

GeometricContainer* getParentGeometricContainer(model::IContainerObject* node)
{
    return node ? dynamic_cast<GeometricContainer*>(node->getParent()) : nullptr;
}

GeometricContainer* getOuterCompositeContainer(model::IContainerObject* node)
{
    // A null node fails all three casts and leaves here, so the code below may dereference it.
    if (!dynamic_cast<GeometricElement*>(node) && !dynamic_cast<GenericElement*>(node)
        && !dynamic_cast<GeometricContainer*>(node)) {
        return nullptr;
    }
    GeometricContainer* outermost = nullptr;
    for (auto* parent = dynamic_cast<GeometricContainer*>(node->getParent()); parent;
         parent = dynamic_cast<GeometricContainer*>(parent->getParent())) {
        // The loop does not stop at the first hit, because a composite further up replaces a
        // nearer one: for composite A > plain B > composite C > element, the answer is A.
        if (parent->isComposite())
            outermost = parent;
    }
    if (outermost)
        return outermost;
    return isCompositeContainer(node) ? dynamic_cast<GeometricContainer*>(node) : nullptr;
}

void collectVertices(model::IContainer* node, QList<geometry3D::Point*>& vertices)
{
    if (!node)
        return;
    QList<GeometricElement*> elements;
    for (model::IContainerObject* child : childrenOf(node)) {
        if (auto* element = dynamic_cast<GeometricElement*>(child))
            elements.append(element);
        collectGeometricElements(dynamic_cast<model::IContainer*>(child), elements);
    }
    for (GeometricElement* element : qAsConst(elements)) {
        for (int i = 0; i < element->getVertexCount(); ++i)
            vertices.append(element->getVertex(i));
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSurfaces(
    model::IContainer* container, QList<Surface*>& surfaces, int depth, int maxDepth)
{
    // A maxDepth of zero or less means no limit. With depth 0 and maxDepth 1, the container and
    // its child containers are searched, while containers at level 2 return here.
    if (!container || (maxDepth > 0 && maxDepth < depth))
        return;
    for (model::IContainerObject* child : childrenOf(container)) {
        if (auto* surface = dynamic_cast<Surface*>(child))
            surfaces.append(surface);
        // Not an else branch: a surface just added is itself entered, which is how its openings
        // and parts are found.
        if (auto* sub = dynamic_cast<model::IContainer*>(child))
            collectSurfaces(sub, surfaces, depth + 1, maxDepth);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectLeafContainers(GeometricContainer* container, QSet<GeometricContainer*>& visited,
    QSet<GeometricContainer*>* result, bool includeComposite)
{
    // A container already in visited is not added to result either, so a set reused from an
    // earlier call suppresses what that call saw.
    if (!container || visited.contains(container))
        return;
    visited.insert(container);
    bool leaf = true;
    for (model::IContainerObject* child : childrenOf(container)) {
        auto* sub = dynamic_cast<GeometricContainer*>(child);
        // A composite skipped here does not count against the parent, which can still be a leaf.
        if (!sub || (sub->isComposite() && !includeComposite))
            continue;
        collectLeafContainers(sub, visited, result, includeComposite);
        // Children of any kind count, so a sub-container holding just surfaces also stops its
        // parent from being a leaf.
        if (hasChildren(sub))
            leaf = false;
    }
    if (result && leaf)
        result->insert(container);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSelectionSetElements(SelectionSetsContainer* set, QSet<model::Element*>& elements)
{
    // The set must not be null, since its children are read at once. An element referenced from
    // several sub-sets is entered once, as elements is a set.
    for (model::IContainerObject* child : childrenOf(set)) {
        if (auto* subSet = dynamic_cast<SelectionSetsContainer*>(child))
            collectSelectionSetElements(subSet, elements);
        else if (auto* element = dynamic_cast<model::Element*>(child->getObject()))
            elements.insert(element);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void removeEmptyChildContainers(GeometricContainer* container, QSet<GeometricContainer*>& removed)
{
    if (!container)
        return;
    for (model::IContainerObject* child : childrenOf(container)) {
        auto* sub = dynamic_cast<GeometricContainer*>(child);
        if (!sub)
            continue;
        // Recursing before the test lets emptiness travel upwards: in A > B > C with nothing in C,
        // C leaves B, then B is empty and leaves A. The container first passed in stays, even if
        // it ends up empty.
        removeEmptyChildContainers(sub, removed);
        if (!hasChildren(sub)) {
            container->removeChild(sub);
            removed.insert(sub);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectTerminalContainers(GeometricContainer* container, QSet<GeometricContainer*>& result,
    bool compositeRule, QSet<GeometricContainer*>& childless)
{
    if (!container)
        return;
    for (model::IContainerObject* child : childrenOf(container)) {
        auto* sub = dynamic_cast<GeometricContainer*>(child);
        if (!sub)
            continue;
        const bool compositeUnit = sub->isComposite() && compositeRule;
        // A composite under compositeRule takes this branch even without children, which keeps it
        // out of the else branch that would add it.
        if (hasChildren(sub) || compositeUnit) {
            childless.clear();
            collectTerminalContainers(sub, result, compositeRule, childless);
            if (childless.size() == sub->childCount() && !compositeUnit)
                result.insert(sub);
        } else {
            result.insert(sub);
            childless.insert(sub);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSurfaceSet(GeometricContainer* container, QSet<model::IObject*>& result,
    bool compositeAsUnit, bool expandParts)
{
    if (!container)
        return;
    for (model::IContainerObject* child : childrenOf(container)) {
        // Surfaces are tested first and never entered, so their openings are not collected.
        if (auto* surface = dynamic_cast<Surface*>(child)) {
            if (expandParts && surface->hasCompositeParts()) {
                QList<model::IObject*> parts;
                surface->getCompositeParts(parts);
                for (model::IObject* part : qAsConst(parts))
                    result.insert(part);
            } else {
                result.insert(surface);
            }
        } else if (auto* sub = dynamic_cast<GeometricContainer*>(child)) {
            // Only sub-containers are tested; a composite passed in as the starting container is
            // still walked through.
            if (compositeAsUnit && sub->isComposite())
                result.insert(sub);
            else
                collectSurfaceSet(sub, result, compositeAsUnit, expandParts);
        }
    }
}

void computeFlushFaceAreas(
    const QList<Surface*>& surfaces, const geometry3D::OBB& box, QVector<double>& result)
{
    geometry3D::Plane planes[6];
    for (int face = 0; face < 6; ++face)
        planes[face] = box.facePlane(face);
    // A box length of 5 gives 0.005, while 50 would give 0.05 and is held at 0.01.
    const double tolerance = std::clamp(box.length() / 1000.0, 0.001, 0.01);
    // The faces in pairs, in the order of the comparison and of the result.
    const int pairs[3][2] = {{0, 2}, {1, 3}, {4, 5}};

    double areas[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (const Surface* surface : surfaces) {
        if (!surface)
            continue;
        for (const Surface::Triangle& t : surface->getTriangles()) {
            const geometry3D::triangle corners(*surface->getVertex(int(t.a)),
                *surface->getVertex(int(t.b)), *surface->getVertex(int(t.c)));
            const geometry3D::Normal n = corners.normal();
            const geometry3D::Point normal(double(n.x), double(n.y), double(n.z));
            for (int pair = 0; pair < 3; ++pair) {
                // The absolute value accepts triangles facing either way, and the first plane of a
                // pair stands for both since opposite faces are parallel.
                if (std::abs(normal.dot(planes[pairs[pair][0]].normal)) <= parallelLimit)
                    continue;
                const auto onFace = [&](int face) {
                    // One corner within the tolerance is enough, and the triangle then counts with
                    // its whole area.
                    return planes[face].side(corners.a, tolerance) == geometry3D::Plane::OnPlane
                        || planes[face].side(corners.b, tolerance) == geometry3D::Plane::OnPlane
                        || planes[face].side(corners.c, tolerance) == geometry3D::Plane::OnPlane;
                };
                for (int slot = 0; slot < 2; ++slot) {
                    if (onFace(pairs[pair][slot])) {
                        // For example, face 3 is slot 1 of pair 1 and adds to areas[3]. The break
                        // below keeps a triangle within reach of both faces of a thin box from
                        // counting twice.
                        areas[2 * pair + slot] += corners.area2() / 2.0;
                        break;
                    }
                }
                // The pairs stand square to each other, so a triangle parallel to this one cannot
                // match another, even if it touched neither face.
                break;
            }
        }
    }
    result = QVector<double>(areas, areas + 6);
    for (int pair = 0; pair < 3; ++pair) {
        // After the swap, an entry tells its pair but no longer which of the two faces it came
        // from.
        if (result[2 * pair] < result[2 * pair + 1])
            std::swap(result[2 * pair], result[2 * pair + 1]);
    }
}

} // namespace domainGeometry3D
