/*
 * Looks up container transformations in the listed models, swaps and resets the current coordinate
 * schema, and forwards wire mode and paint settings. The lookups walk the models in list order, so
 * the first match decides. Wire mode calls go to free functions that receive this project, its
 * schema table or both. The painting slots push view settings on without storing anything in the
 * project.
 */
#include "geometryproject.h"

#include "colorschememodel.h"
#include "coordtransformationschema.h"
#include "geometriccontainer.h"
#include "geometrymodel.h"
#include "projectpainteroptions.h"
#include "wiremode.h"
#include "wiremodeschemamodel.h"

#include <geometry/str.h>

#include <memory>
#include <utility>

#include <xqtglData/visualisationmode.h>
#include <xqtglData/xqglwidgetoptions.h>

namespace domainGeometry3D {

// --- Container transformations across the models -------------------------------------------

geometry3D::STR Project::getContainerTransformation(GeometricContainer* container) const
{
    for (Model* model : getGeometricModels()) {
        if (model->isTopLevelContainer(container))
            return model->getTransformation(container);
    }
    // The same value could come from a model, so isModelContainer() is what tells a container that
    // no listed model holds at its top level.
    return geometry3D::STR();
}

bool Project::hasContainerTransformation(GeometricContainer* container) const
{
    for (Model* model : getGeometricModels()) {
        if (model->hasTransformation(container))
            return true;
    }
    return false;
}

bool Project::isModelContainer(const GeometricContainer* container) const
{
    if (!container)
        return false;
    for (Model* model : getGeometricModels()) {
        if (model->isTopLevelContainer(container))
            return true;
    }
    return false;
}

// --- Coordinate transformation schemas -------------------------------------------------------

void Project::setCurrentCoordSchema(CoordTransformationSchema* schema)
{
    // Setting the current schema again must do nothing, since dropping it could delete the object
    // that stays current. The former schema is not undone here, and it survives if the list holds
    // it.
    if (schema != m_currentCoordSchema)
        dropCoordSchema(std::exchange(m_currentCoordSchema, schema));
}

void Project::resetCoordsTransformation()
{
    // Once undone, a schema that is not listed is of no further use.
    if (CoordTransformationSchema* schema = std::exchange(m_currentCoordSchema, nullptr)) {
        // The member is already null while the undo runs. Undo has to precede the drop, which may
        // delete the schema.
        schema->undo();
        dropCoordSchema(schema);
    }
    // Sent even when no schema was current.
    emit coordsTransformationApplied(nullptr);
}

// --- Wire mode -------------------------------------------------------------------------------

void Project::resetWireMode()
{
    // The qualification is needed: an unqualified name would find this member and hide the free
    // function.
    domainGeometry3D::resetWireMode(*this);
}

void Project::setObjectsToWireMode(
    const QList<GeometricElement*>& elements, bool wired, bool emitSignal)
{
    domainGeometry3D::setObjectsToWireMode(*this, elements, wired, emitSignal);
}

void Project::applyWireModeSchema(const WireModeSchema& schema, bool emitSignal)
{
    domainGeometry3D::applyWireModeSchema(*this, schema, emitSignal);
}

void Project::showWireModeSchema(const QString& name, bool emitSignal)
{
    domainGeometry3D::showWireModeSchema(*this, *m_wireModeSchemaModel, name, emitSignal);
}

QString Project::createWireModeSchema(const QString& name, const QList<model::Element*>& objects)
{
    return domainGeometry3D::createWireModeSchema(*m_wireModeSchemaModel, name, objects);
}

// --- Painter options from the view and the options widget ------------------------------------

void Project::onOptionsWidgetChanged(const domainGeometry3DGL::PainterOptions& options)
{
    setPainterOptions(options);
}

void Project::onFastPaintChanged(bool active)
{
    // Without view options there is nothing to say whether fast painting is allowed, so the change
    // is ignored.
    if (m_viewOptions)
        applyFastPaint(active, *m_viewOptions);
}

void Project::onVisualizationModeChanged(const QString&)
{
    applyVisualisationMode(xqtgl::visualisationMode());
}

void Project::onColorSchemeApplied(const QString&)
{
}

} // namespace domainGeometry3D
