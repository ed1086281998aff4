/*
 * Carries out the view's simple commands: switching the navigation mode, selecting, showing and
 * hiding, buffer swapping, painter lists and clipping progress. Selection and visibility commands
 * run through two helpers that hand an operation number and a group tag to the scene graph.
 * Overloads that take a string convert it with groupTag, and the others pass 0. The mode commands
 * install a new handler through setWidgetHandler, and the painter and clipping methods only update
 * members that the view keeps.
 */
#include "xqglwidget.h"

#include "xqglwidget_orbithandler.h"
#include "xqglwidget_selecthandler.h"
#include "xqglwidget_zoomhandler.h"
#include "xqglwidgethandler.h"

#include <xqtglData/scenegraphinterface.h>

namespace xqtgl {

namespace {

// The scene graph's selection operations.
enum SelectionOperation {
    // These numbers reach applySelectionOperation unchanged, so they must stay in step with the
    // ones the scene graph understands; reordering the list would change what each command does.
    SelectAll = 0,
    SelectVisibleOnly = 1,
    SelectVisibleGeometricOnly = 2,
    ToggleSelectionAll = 3,
    ToggleSelectionVisible = 4,
    ClearSelection = 5,
};

// The scene graph's visibility operations.
enum VisibilityOperation {
    ShowAll = 0,
    ShowSelected = 1,
    ShowOnlySelected = 2,
    ToggleVisibility = 3,
    HideAll = 4,
    HideSelected = 5,
};

// Whether the next showHideSelected hides; shared by every view of the process.
bool hideOnNextShowHide = true;

// The commands need a scene graph; without one they do nothing.
void applySelection(ISceneGraph* graph, SelectionOperation operation, qint32 tag)
{
    if (graph)
        graph->applySelectionOperation(operation, tag);
}

void applyVisibility(ISceneGraph* graph, VisibilityOperation operation, qint32 tag)
{
    if (graph)
        graph->applyVisibilityOperation(operation, tag);
}

} // namespace

void xQGLWidget::resetCameraPlanesAndAngle()
{
    m_camera.reset();
}

// The active mode's name is checked first: asking for zoom while zooming keeps the running
// handler, with its drag state and saved cursor, instead of building a new one. The orbit and
// select commands follow the same rule.
void xQGLWidget::set_mode_zoom()
{
    if (navigationMode() == QLatin1String("zoom"))
        return;
    setWidgetHandler(new xQGLWidget_ZoomHandler(this));
}

void xQGLWidget::set_mode_orbit()
{
    if (navigationMode() == QLatin1String("orbit"))
        return;
    setWidgetHandler(new xQGLWidget_OrbitHandler(this, m_orbitStep));
}

void xQGLWidget::set_mode_select()
{
    if (navigationMode() == QLatin1String("select"))
        return;
    setWidgetHandler(new xQGLWidget_SelectHandler(this));
}

void xQGLWidget::selectAll()
{
    applySelection(m_sceneGraph, SelectAll, 0);
}

void xQGLWidget::selectAll(QString tag)
{
    applySelection(m_sceneGraph, SelectAll, groupTag(tag));
}

void xQGLWidget::selectVisible()
{
    applySelection(m_sceneGraph, SelectVisibleOnly, 0);
}

void xQGLWidget::selectVisibleGeometric()
{
    applySelection(m_sceneGraph, SelectVisibleGeometricOnly, 0);
}

void xQGLWidget::selectVisibleGeometric(QString tag)
{
    applySelection(m_sceneGraph, SelectVisibleGeometricOnly, groupTag(tag));
}

void xQGLWidget::selectVisible(QString tag)
{
    applySelection(m_sceneGraph, SelectVisibleOnly, groupTag(tag));
}

void xQGLWidget::unselectAll()
{
    applySelection(m_sceneGraph, ClearSelection, 0);
}

void xQGLWidget::unselectAll(QString tag)
{
    applySelection(m_sceneGraph, ClearSelection, groupTag(tag));
}

void xQGLWidget::toggleSelectionAll()
{
    applySelection(m_sceneGraph, ToggleSelectionAll, 0);
}

void xQGLWidget::toggleSelectionVisible()
{
    applySelection(m_sceneGraph, ToggleSelectionVisible, 0);
}

// Alternates on a flag and not on what is visible: the first call hides, the second shows, the
// third hides again. hideSelected and showSelected leave the flag alone, so the call after one of
// them still follows the old turn.
void xQGLWidget::showHideSelected()
{
    applyVisibility(m_sceneGraph, hideOnNextShowHide ? HideSelected : ShowSelected, 0);
    hideOnNextShowHide = !hideOnNextShowHide;
}

void xQGLWidget::hideSelected()
{
    applyVisibility(m_sceneGraph, HideSelected, 0);
}

void xQGLWidget::hideSelected(QString tag)
{
    applyVisibility(m_sceneGraph, HideSelected, groupTag(tag));
}

void xQGLWidget::showSelected()
{
    applyVisibility(m_sceneGraph, ShowSelected, 0);
}

void xQGLWidget::showSelected(QString tag)
{
    applyVisibility(m_sceneGraph, ShowSelected, groupTag(tag));
}

void xQGLWidget::showOnlySelected()
{
    applyVisibility(m_sceneGraph, ShowOnlySelected, 0);
}

void xQGLWidget::showAll()
{
    applyVisibility(m_sceneGraph, ShowAll, 0);
}

void xQGLWidget::showAll(QString tag)
{
    applyVisibility(m_sceneGraph, ShowAll, groupTag(tag));
}

void xQGLWidget::hideAll()
{
    applyVisibility(m_sceneGraph, HideAll, 0);
}

void xQGLWidget::hideAll(QString tag)
{
    applyVisibility(m_sceneGraph, HideAll, groupTag(tag));
}

void xQGLWidget::toggleVisibility()
{
    applyVisibility(m_sceneGraph, ToggleVisibility, 0);
}

void xQGLWidget::autoSwap(bool on)
{
    setAutoBufferSwap(on);
}

bool xQGLWidget::autoSwap() const
{
    return autoBufferSwap();
}

// Adding a painter twice lists it twice, while one removePrePainter call takes out both entries.
// Removing only drops the pointers and does not delete the painter. The post-painter list works
// alike.
void xQGLWidget::addPrePainter(IPainter* painter)
{
    m_prePainters.append(painter);
}

void xQGLWidget::removePrePainter(IPainter* painter)
{
    m_prePainters.removeAll(painter);
}

void xQGLWidget::addPostPainter(IPainter* painter)
{
    m_postPainters.append(painter);
}

void xQGLWidget::removePostPainter(IPainter* painter)
{
    m_postPainters.removeAll(painter);
}

void xQGLWidget::onClippingProgressValueChanged(double value)
{
    m_clippingProgress = value;
    emit clippingProgressValue(value);
}

void xQGLWidget::onClippingDataCalculationStarted()
{
    m_clippingCalculationRunning = true;
}

// Sets the progress back to 0.0 without emitting clippingProgressValue, so listeners get no signal
// for this reset.
void xQGLWidget::onClippingDataCalculationFinished()
{
    m_clippingCalculationRunning = false;
    m_clippingProgress = 0.0;
}

} // namespace xqtgl
