/*
 * Switches the tooltip and dimension painters of the 3D view on and off, and keeps the origin
 * marker in step with the location data and the view options. Two templates create and destroy the
 * painters; the methods around them add the visibility signals of the tooltips. The marker methods
 * look the marker up anew on each call and do nothing when it is absent. A location change turns
 * the marker, while a change of the view options shows or hides it and then moves it.
 */
#include "navigatorproject.h"

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainGeometry3DGL/dimensionspainter.h>
#include <domainGeometry3DGL/objectinfotooltippainter.h>

#include <domainDocuments/documentstooltippainter.h>
#include <domainResources/resourcestooltippainter.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/scenegraph.h>

#include <geometry/str.h>

#include <basic/mathutils.h>

#include <cmath>

namespace velmarCore {

// Returns true only when a painter was really added, so that callers signal real changes alone. An
// overlay that is already shown stays as it is and the new arguments are dropped. The view is
// stored beside the painter, so that removal reaches the view the painter was registered with,
// even if the project has another one by then.
template <typename Painter, typename... Args>
bool NavigatorProject::addOverlay(Overlay<Painter>& overlay, Args&&... args)
{
    xqtgl::xQGLWidget* view = getViewWidget();
    if (overlay.painter || !view)
        return false;
    overlay.painter = std::make_unique<Painter>(std::forward<Args>(args)...);
    overlay.view = view;
    view->addPostPainter(overlay.painter.get());
    return true;
}

// Returns false when there is no painter, so a repeated removal does nothing and sends no signal.
template <typename Painter> bool NavigatorProject::removeOverlay(Overlay<Painter>& overlay)
{
    if (!overlay.painter)
        return false;
    // The view was given a bare pointer, so the painter has to be unregistered before reset()
    // destroys it.
    if (overlay.view)
        overlay.view->removePostPainter(overlay.painter.get());
    overlay.painter.reset();
    overlay.view = nullptr;
    return true;
}

void NavigatorProject::setObjectInfoTooltipVisible(bool visible)
{
    if (!visible) {
        removeObjectInfoTooltipPainter();
        return;
    }
    if (addOverlay(m_objectInfoTooltips, getDomainGeometry()->getProject(), nullptr))
        emit objectInfoTooltipVisibilityChanged();
}

void NavigatorProject::removeObjectInfoTooltipPainter()
{
    if (removeOverlay(m_objectInfoTooltips))
        emit objectInfoTooltipVisibilityChanged();
}

// An empty name means that the tooltip overlay is off, whatever template the model holds as
// active.
QString NavigatorProject::getActiveTooltipName() const
{
    if (!m_objectInfoTooltips.painter)
        return QString();
    return getDomainGeometry()->getProject()->getTooltipModel().getActiveTemplateName();
}

void NavigatorProject::setDocumentsTooltipVisible(bool visible)
{
    if (!visible) {
        removeDocumentsTooltipPainter();
        return;
    }
    if (addOverlay(
            m_documentTooltips, getDomainDocuments()->getProject(), getViewWidget(), nullptr))
        emit docTooltipVisibilityChanged();
}

void NavigatorProject::removeDocumentsTooltipPainter()
{
    if (removeOverlay(m_documentTooltips))
        emit docTooltipVisibilityChanged();
}

bool NavigatorProject::isDocumentsTooltipVisible() const
{
    return bool(m_documentTooltips.painter);
}

void NavigatorProject::setResourcesTooltipVisible(bool visible)
{
    if (!visible) {
        removeResourcesTooltipPainter();
        return;
    }
    if (addOverlay(
            m_resourceTooltips, getDomainResources()->getProject(), getViewWidget(), nullptr))
        emit resTooltipVisibilityChanged();
}

void NavigatorProject::removeResourcesTooltipPainter()
{
    if (removeOverlay(m_resourceTooltips))
        emit resTooltipVisibilityChanged();
}

bool NavigatorProject::isResourcesTooltipVisible() const
{
    return bool(m_resourceTooltips.painter);
}

// The flags count only at the moment the painter is created. To change them on a visible overlay,
// call removeDimensionsPainter() first.
void NavigatorProject::setDimensionsVisible(bool showAABB, bool showOOBB)
{
    addOverlay(m_dimensions, getDomainGeometry()->getProject(), showAABB, showOOBB, nullptr);
}

void NavigatorProject::removeDimensionsPainter()
{
    removeOverlay(m_dimensions);
}

void NavigatorProject::removeOverlayPainters()
{
    removeObjectInfoTooltipPainter();
    removeDocumentsTooltipPainter();
    removeResourcesTooltipPainter();
    removeDimensionsPainter();
}

// The model is handed out before the container is looked up, so it can be set although the result
// is null. Callers therefore test the marker, not the model.
domainGeometry3D::GeometricContainer* NavigatorProject::originMarker(
    domainGeometry3D::Model** model) const
{
    domainGeometry3D::Model* defaultModel = getDomainGeometry()->getProject()->getDefaultModel();
    if (!defaultModel)
        return nullptr;
    if (model)
        *model = defaultModel;
    return defaultModel->getContainerById(QStringLiteral("RC1"));
}

void NavigatorProject::onLocationChanged()
{
    const domainGeometry::LocationData location
        = getDomainGeometry()->getProject()->getLocationData();
    rotateOriginMarker(basic::degToRad(location.rotation()));
}

void NavigatorProject::onGlWidgetOptionsChanged(xqtgl::xQGLWidgetOptions* options)
{
    if (!options)
        return;
    showOriginMarker(options->drawNorthArrow());
    moveOriginMarker(options->northArrowPos());
}

void NavigatorProject::rotateOriginMarker(double radians)
{
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* marker = originMarker(&model);
    if (!marker)
        return;
    geometry3D::STR transformation = model->getTransformation(marker);
    vmp::aMatrix rotation(3);
    // Points are row vectors, so the first row is where the x axis ends up: at 90 degrees it is
    // (0, 1, 0), a counterclockwise turn seen from +z.
    rotation[0][0] = std::cos(radians);
    rotation[0][1] = std::sin(radians);
    rotation[1][0] = -std::sin(radians);
    rotation[1][1] = std::cos(radians);
    rotation[2][2] = 1.0;
    if (transformation.rotation == rotation)
        return;
    transformation.rotation = rotation;
    // The marker's own position becomes the centre, so that it turns in place.
    transformation.center = transformation.translation;
    model->applyTransformation(marker, transformation);
}

void NavigatorProject::moveOriginMarker(const geometry3D::Point& point)
{
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* marker = originMarker(&model);
    if (!marker)
        return;
    geometry3D::STR transformation = model->getTransformation(marker);
    // An unchanged position causes no model update.
    if (transformation.translation == point)
        return;
    transformation.translation = point;
    model->applyTransformation(marker, transformation);
}

void NavigatorProject::showOriginMarker(bool show)
{
    domainGeometry3D::GeometricContainer* marker = originMarker(nullptr);
    domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance();
    if (!marker || !scene)
        return;
    for (model::IContainerObject* child : marker->getChildren()) {
        auto* element = dynamic_cast<model::Element*>(child);
        // A child that is not an Element gets index 0; the validity test below decides which
        // indexes are skipped.
        const quint32 item = element ? scene->getItemIndex(element) : 0;
        if (!scene->isValidIndex(item))
            continue;
        // The scene refuses to change the visibility of fixed items.
        const bool fixed = scene->itemFlags(item) & domainGeometry3D::SceneGraph::ItemAuxiliary;
        // The flag was read into fixed before it is cleared here, because afterwards the scene
        // could no longer tell which items had it.
        scene->clearAuxiliary(item);
        if (show)
            scene->showItem(item);
        else
            scene->hideItem(item);
        // Only items that were fixed before are fixed again; the others stay free.
        if (fixed)
            scene->setAuxiliary(item);
    }
}

} // namespace velmarCore
