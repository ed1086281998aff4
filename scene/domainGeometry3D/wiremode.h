#pragma once

#include <QList>
#include <QString>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {

class GeometricElement;
class Project;
class WireModeSchema;
class WireModeSchemaModel;

// The project's wire-mode operations. The wired bits live in the scene items: every change
// makes the scene report a wire change on its next tick (the project emits wireModeChanged()
// then); a set emit flag adds an immediate wireModeChanged(). Elements without a scene item
// are skipped.

// Clears the wired bit of every item of the project's scene group.
void resetWireMode(const Project& project);
// Sets or clears the wired bit of the elements' items.
void setObjectsToWireMode(
    Project& project, const QList<GeometricElement*>& elements, bool wired, bool emitSignal);
// Clears the project's wire mode, then wires the schema's elements.
void applyWireModeSchema(Project& project, const WireModeSchema& schema, bool emitSignal);
// Applies the schema of that name; an unknown name does nothing.
void showWireModeSchema(
    Project& project, const WireModeSchemaModel& schemas, const QString& name, bool emitSignal);
// Appends a new schema of the geometric elements among the objects, named uniquely with "~"
// ("X~(2)", "X~(3)", ...), and answers its name. Neither applies it nor marks the model
// modified.
QString createWireModeSchema(
    WireModeSchemaModel& schemas, const QString& name, const QList<model::Element*>& objects);

} // namespace domainGeometry3D
