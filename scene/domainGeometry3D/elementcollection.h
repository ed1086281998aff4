#pragma once

#include <geometry/obb.h>
#include <geometry/point3d.h>

#include <QList>
#include <QSet>
#include <QVector>

namespace model {
class Element;
class IContainer;
class IContainerObject;
class IObject;
} // namespace model

namespace domainGeometry3D {

class GeometricContainer;
class Material;
class SelectionSetsContainer;
class Surface;

// Walks of the geometry tree below a container or an element, which collect, remove or
// restyle what they find. Children are the counted run of each node's container part, in
// order; a geometric element is a container of its openings and composite parts.

// Gives every direct child that is a geometric element the material.
void setMaterialOfChildren(model::IContainer* node, Material* material);

// The geometric container that directly holds the node; null without one.
GeometricContainer* getParentGeometricContainer(model::IContainerObject* node);

// For a geometric element, a generic element or a geometric container: the outermost composite
// container among the unbroken chain of geometric containers above it; without one the node itself
// when it is a composite container. Null otherwise.
GeometricContainer* getOuterCompositeContainer(model::IContainerObject* node);

// Appends pointers to the vertices of every geometric element below the node (null: none),
// each element's before those of the elements below it.
void collectVertices(model::IContainer* node, QList<geometry3D::Point*>& vertices);

// Appends every surface below the container (null: none), depth first, each surface before
// the surfaces below it (its openings and parts); the walk enters every child that is a
// container, geometric elements included. depth is the level of the container itself; with a
// positive maxDepth a container of a level above it adds nothing.
void collectSurfaces(
    model::IContainer* container, QList<Surface*>& surfaces, int depth, int maxDepth);

// Adds to result (when given) the containers from this one down whose visited sub-containers
// have no children. Composite sub-containers are walked only with includeComposite.
// visited holds the containers already seen and grows.
void collectLeafContainers(GeometricContainer* container, QSet<GeometricContainer*>& visited,
    QSet<GeometricContainer*>* result, bool includeComposite);

// Adds the elements that the member references of the set and of its sub-sets, at any depth,
// stand for.
void collectSelectionSetElements(SelectionSetsContainer* set, QSet<model::Element*>& elements);

// Removes the sub-containers that are empty, or become empty as theirs are removed, at any
// depth, and adds them to removed; the caller unregisters and deletes them.
void removeEmptyChildContainers(GeometricContainer* container, QSet<GeometricContainer*>& removed);

// Adds to result the containers below whose sub-containers are all childless (and the
// childless ones themselves); with compositeRule a composite container is descended into but
// never added. childless is a working set shared by all levels.
void collectTerminalContainers(GeometricContainer* container, QSet<GeometricContainer*>& result,
    bool compositeRule, QSet<GeometricContainer*>& childless);

// Adds the surfaces below the container to result: with expandParts a surface with composite
// parts as its parts; with compositeAsUnit a composite container as itself instead of its
// content.
void collectSurfaceSet(GeometricContainer* container, QSet<model::IObject*>& result,
    bool compositeAsUnit, bool expandParts);

// The areas of the triangles lying flush on the box's faces, within a tolerance of the box's
// length / 1000 (0.001 to 0.01) and 2 degrees: result[0] and [1] the pair of faces 0 and 2,
// [2] and [3] faces 1 and 3, [4] and [5] faces 4 and 5, the larger of each pair first.
void computeFlushFaceAreas(
    const QList<Surface*>& surfaces, const geometry3D::OBB& box, QVector<double>& result);

} // namespace domainGeometry3D
