/*
 * Wire display is switched by setting or clearing one bit per item in the shared SceneGraph, and
 * named schemas are built from lists of objects. Elements are resolved to scene indexes at the
 * moment of each call, so nothing here remembers which of them are wired. Without a scene instance
 * the bit changes are skipped, but a requested signal is still emitted.
 */
#include "wiremode.h"

#include "geometricelement.h"
#include "geometryproject.h"
#include "scenegraph.h"
#include "wiremodeschemamodel.h"

#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <QSet>

namespace domainGeometry3D {

namespace {

void setWiredBit(SceneGraph& scene, const GeometricElement* element, bool wired)
{
    const quint32 index = scene.getItemIndex(element);
    if (!scene.isValidIndex(index))
        return;
    if (wired)
        scene.setWired(index);
    else
        scene.clearWired(index);
}

} // namespace

void resetWireMode(const Project& project)
{
    if (SceneGraph* scene = SceneGraph::instance())
        scene->clearWiredGroup(project.getSceneGroup());
}

void setObjectsToWireMode(
    Project& project, const QList<GeometricElement*>& elements, bool wired, bool emitSignal)
{
    if (SceneGraph* scene = SceneGraph::instance()) {
        for (const GeometricElement* element : elements)
            setWiredBit(*scene, element, wired);
    }
    if (emitSignal)
        emit project.wireModeChanged();
}

void applyWireModeSchema(Project& project, const WireModeSchema& schema, bool emitSignal)
{
    if (SceneGraph* scene = SceneGraph::instance()) {
        // Clearing first makes the schema replace the current wire state; otherwise elements wired
        // earlier would stay wired beside the schema's own.
        scene->clearWiredGroup(project.getSceneGroup());
        for (const GeometricElement* element : schema.elements)
            setWiredBit(*scene, element, true);
    }
    if (emitSignal)
        emit project.wireModeChanged();
}

void showWireModeSchema(
    Project& project, const WireModeSchemaModel& schemas, const QString& name, bool emitSignal)
{
    if (const WireModeSchema* schema = schemas.findSchema(name))
        applyWireModeSchema(project, *schema, emitSignal);
}

QString createWireModeSchema(
    WireModeSchemaModel& schemas, const QString& name, const QList<model::Element*>& objects)
{
    // Names have to differ because findSchema() answers the first match, so a later schema of the
    // same name could not be reached by it.
    QSet<QString> taken;
    for (const WireModeSchema* schema : schemas.getSchemas())
        taken.insert(schema->name);
    auto* schema = new WireModeSchema;
    schema->id = basic::createId();
    schema->name = basic::makeUniqueName(name, taken, QLatin1Char('~'));
    for (model::Element* object : objects) {
        // Other kinds of object fail the cast and are left out; a list without geometric elements
        // still gives a schema, an empty one.
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            schema->elements.insert(element);
    }
    schemas.appendSchema(schema);
    return schema->name;
}

} // namespace domainGeometry3D
