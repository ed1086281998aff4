#pragma once

#include <QSet>
#include <QString>

namespace domainGeometry3D {
class GeometryBoundedElement;
class Model;
} // namespace domainGeometry3D

namespace model {
class IObject;
class ObjectToObjectSet;
} // namespace model

namespace domainClashDetection {

class ClashDetectionCheckItem;
class ClashDetectionProject;
class ClashDetectionRun;

using ElementSet = QSet<domainGeometry3D::GeometryBoundedElement*>;

enum class RunSide { Left, Right };

// The names of the geometry models that calculations make: "CONTACTS" and "CLEARANCE SPACES".
const QString& contactModelName();
const QString& clearanceModelName();
// Whether a calculation made the model (it bears one of the names above).
bool isCalculationModel(const domainGeometry3D::Model* model);

// Adds every bounded geometric element that the link set links from the object.
void collectLinkedGeometry(
    const model::ObjectToObjectSet* links, model::IObject* object, ElementSet& elements);
// Adds the surfaces and, with keepComposites, the composite containers that the check item
// stands for: a geometric object directly, an object of another domain through the geometry
// linked to it and to everything below it. An unresolved item adds nothing.
void resolveCheckItem(ClashDetectionProject* project, const ClashDetectionCheckItem* item,
    ElementSet& elements, bool keepComposites);
// Replaces `elements` by the side's set of the run: its check items resolved, or, without
// check items, every geometric model but those that calculations made; composites as units
// with the side's keep flag; narrowed by the side's filters in order.
void resolveSet(ClashDetectionRun* run, RunSide side, ElementSet& elements);

} // namespace domainClashDetection
