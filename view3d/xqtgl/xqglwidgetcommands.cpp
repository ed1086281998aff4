#include "xqglwidget.h"

#include "xqglwidget_orbithandler.h"
#include "xqglwidgethandler.h"

#include <xqtglData/scenegraphinterface.h>

namespace xqtgl {

namespace {

// The scene graph's selection operations.
enum SelectionOperation {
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

} // namespace

void xQGLWidget::resetCameraPlanesAndAngle()
{
    m_camera.reset();
}

void xQGLWidget::set_mode_orbit()
{
    if (navigationMode() == QLatin1String("orbit"))
        return;
    setWidgetHandler(new xQGLWidget_OrbitHandler(this, m_orbitStep));
}

void xQGLWidget::selectAll()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectAll, 0);
}

void xQGLWidget::selectAll(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectAll, groupTag(tag));
}

void xQGLWidget::selectVisible()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectVisibleOnly, 0);
}

void xQGLWidget::selectVisibleGeometric()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectVisibleGeometricOnly, 0);
}

void xQGLWidget::selectVisibleGeometric(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectVisibleGeometricOnly, groupTag(tag));
}

void xQGLWidget::selectVisible(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(SelectVisibleOnly, groupTag(tag));
}

void xQGLWidget::unselectAll()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(ClearSelection, 0);
}

void xQGLWidget::unselectAll(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(ClearSelection, groupTag(tag));
}

void xQGLWidget::toggleSelectionAll()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(ToggleSelectionAll, 0);
}

void xQGLWidget::toggleSelectionVisible()
{
    if (m_sceneGraph)
        m_sceneGraph->applySelectionOperation(ToggleSelectionVisible, 0);
}

void xQGLWidget::showHideSelected()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(hideOnNextShowHide ? HideSelected : ShowSelected, 0);
    hideOnNextShowHide = !hideOnNextShowHide;
}

void xQGLWidget::hideSelected()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(HideSelected, 0);
}

void xQGLWidget::hideSelected(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(HideSelected, groupTag(tag));
}

void xQGLWidget::showSelected()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ShowSelected, 0);
}

void xQGLWidget::showSelected(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ShowSelected, groupTag(tag));
}

void xQGLWidget::showOnlySelected()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ShowOnlySelected, 0);
}

void xQGLWidget::showAll()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ShowAll, 0);
}

void xQGLWidget::showAll(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ShowAll, groupTag(tag));
}

void xQGLWidget::hideAll()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(HideAll, 0);
}

void xQGLWidget::hideAll(QString tag)
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(HideAll, groupTag(tag));
}

void xQGLWidget::toggleVisibility()
{
    if (m_sceneGraph)
        m_sceneGraph->applyVisibilityOperation(ToggleVisibility, 0);
}

void xQGLWidget::autoSwap(bool on)
{
    setAutoBufferSwap(on);
}

bool xQGLWidget::autoSwap() const
{
    return autoBufferSwap();
}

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

void xQGLWidget::onClippingDataCalculationFinished()
{
    m_clippingCalculationRunning = false;
    m_clippingProgress = 0.0;
}

} // namespace xqtgl
