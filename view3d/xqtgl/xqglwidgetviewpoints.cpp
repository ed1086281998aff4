#include "createviewpointdialog.h"
#include "xqgldelegate.h"
#include "xqglview.h"
#include "xqglviewmodel.h"
#include "xqglwidget.h"
#include "xqglwidget_measurehandler.h"

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/textutils.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPixmap>

namespace xqtgl {

namespace {

// The frame scaled to fit a square of that side, its aspect kept; small frames are enlarged.
QPixmap fitted(const QImage& frame, int side)
{
    if (frame.isNull())
        return QPixmap();
    return QPixmap::fromImage(
        frame.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

QStringList sortedNames(const xQGLViewModel& model)
{
    const QSet<QString> names = model.getViewpointNames();
    QStringList result(names.cbegin(), names.cend());
    result.sort();
    return result;
}

} // namespace

void xQGLWidget::setViewpointModel(xqtgl::xQGLViewModel* model)
{
    m_viewpointModel = model;
}

xQGLViewModel* xQGLWidget::getViewpointModel() const
{
    return m_viewpointModel.data();
}

void xQGLWidget::updateViewpoint(xqtgl::xQGLView* viewpoint, bool storeImage)
{
    viewpoint->setCamera(m_camera);
    // The frame shown now; the view is not drawn again for it.
    const QImage frame = grabCurrentFrame();
    if (m_viewpointModel && storeImage)
        m_viewpointModel->saveImage(viewpoint->id, QPixmap::fromImage(frame));
    const QPixmap large = fitted(frame, 400);
    viewpoint->setThumbnail(fitted(frame, xQGLView::ThumbnailSize), true);
    viewpoint->setLargeThumbnail(large);
    for (int i = 0; i < xQGLView::ClipPlaneCount; ++i) {
        viewpoint->setClipPlaneActive(m_options.clipPlaneActive(i), i);
        viewpoint->setClipPlane(m_options.clipPlane(i), i);
    }
    viewpoint->clipOptions = m_clippingOptions;
}

void xQGLWidget::captureViewpoint(
    xqtgl::xQGLView* viewpoint, bool storeImage, bool copyRedlining, bool withMeasureItems)
{
    updateViewpoint(viewpoint, storeImage);
    if (withMeasureItems) {
        if (xQGLWidget_MeasureHandler* measuring = measureHandlerWithItems())
            measuring->storeMeasureItems(viewpoint);
    }
    if (m_viewpointModel)
        m_viewpointModel->storeElementSets(viewpoint);
    if (copyRedlining && viewpoint != m_redliningViewpoint) {
        viewpoint->clearRedliningItems();
        // The drawing size goes with the markup: a redlining viewpoint without items leaves
        // the viewpoint's own size.
        if (m_redliningViewpoint && !m_redliningViewpoint->redliningItems.isEmpty())
            viewpoint->copyRedliningFrom(*m_redliningViewpoint);
    }
}

void xQGLWidget::applyViewpoint(xqtgl::xQGLView* viewpoint)
{
    setAsRedliningVp(viewpoint);
    // The camera changes below are the viewpoint's own: they must neither drop it as the
    // redlining viewpoint nor each repaint the view.
    const bool wasBusy = m_delegate->isBusy();
    m_delegate->setBusy(true);
    m_camera = viewpoint->camera;
    // A collapsed view keeps the viewpoint's ratio, as on resizing.
    if (width() > 0 && height() > 0)
        m_camera.setAspectRatio(double(width()) / double(height()));
    if (m_camera.isOrthographic()) {
        // An orthographic view sees from behind the eye as far as its height: the eye backs
        // off along the view direction so that nothing of that height lies behind it.
        const geometry3D::Point direction = m_camera.getDirection();
        const double length = direction.length();
        const double orthoHeight = m_camera.getOrthoHeight();
        if (orthoHeight > length)
            m_camera.setEye(m_camera.getPointOfInterest() - direction * (orthoHeight / length));
    }
    m_clippingOptions = viewpoint->clipOptions;
    xQGLWidgetOptions options(m_options);
    for (int i = 0; i < xQGLView::ClipPlaneCount; ++i) {
        options.setClipPlane(viewpoint->getClipPlane(i), i);
        options.setClipPlaneActive(viewpoint->isClipPlaneActive(i), i);
    }
    m_options = options;
    m_delegate->setBusy(wasBusy);
}

void xQGLWidget::activateViewpoint(xqtgl::xQGLView* viewpoint)
{
    if (!viewpoint)
        return;
    applyViewpoint(viewpoint);
    emit viewpointActivated(viewpoint);
    QCoreApplication::processEvents();
    repaint();
}

xQGLView* xQGLWidget::createViewpoint(const QString& name, bool saveVisible, bool saveSelected,
    bool copyRedlining, bool withMeasureItems)
{
    if (!m_viewpointModel)
        return nullptr;
    const QString base = name.isEmpty() ? tr("Viewpoint") : name;
    QString unique = base;
    for (int n = 1; m_viewpointModel->getViewpointByName(unique, true); ++n)
        unique = base + QLatin1String("~(") + QString::number(n) + QLatin1Char(')');

    xQGLView* viewpoint = newViewpoint(saveVisible, saveSelected);
    viewpoint->setName(unique);
    captureViewpoint(viewpoint, true, copyRedlining, withMeasureItems);
    m_viewpointModel->addViewpoint(0, viewpoint);
    repaint();
    return viewpoint;
}

xQGLView* xQGLWidget::saveViewpointGui(bool writeImageFile, QString name)
{
    if (!m_viewpointModel)
        return nullptr;
    bool saveVisible = true;
    bool saveSelected = false;
    bool saveDimensioning = false;
    if (name.isEmpty()) {
        CreateViewpointDialogOptions options;
        options.saveVisible = true;
        options.saveSelected = false;
        options.showDimensioning = options.saveDimensioning = measureHandlerWithItems() != nullptr;
        xqtglGui::CreateViewpointAnswers answers;
        if (!xqtglGui::askCreateViewpoint(this, options, sortedNames(*m_viewpointModel), &answers))
            return nullptr;
        // The list may have changed while the dialog was open: without it there is nowhere
        // to save, and a viewpoint to overwrite that is gone is saved anew.
        if (!m_viewpointModel)
            return nullptr;
        xQGLView* existing = answers.overwrite
            ? m_viewpointModel->getViewpointByName(answers.name, true)
            : nullptr;
        if (existing) {
            captureViewpoint(existing, writeImageFile, true, answers.saveDimensioning);
            m_viewpointModel->viewpointRetaken(existing);
            return existing;
        }
        name = answers.name;
        saveVisible = answers.saveVisible;
        saveSelected = answers.saveSelected;
        saveDimensioning = answers.saveDimensioning;
    }

    xQGLView* viewpoint = newViewpoint(saveVisible, saveSelected);
    // A name the caller hands in is taken as it is, also when another viewpoint has it.
    if (name.isEmpty())
        name = basic::makeUniqueName(
            tr("Viewpoint"), m_viewpointModel->getViewpointNames(), QLatin1Char('~'));
    viewpoint->setName(name);
    captureViewpoint(viewpoint, writeImageFile, true, saveDimensioning);
    m_viewpointModel->addViewpoint(0, viewpoint);
    m_viewpointModel->resetModel();
    activateViewpoint(viewpoint);
    return viewpoint;
}

xQGLView* xQGLWidget::saveViewpointGui(bool writeImageFile)
{
    return saveViewpointGui(writeImageFile, QString());
}

xQGLView* xQGLWidget::newViewpoint(bool saveVisible, bool saveSelected) const
{
    auto* viewpoint
        = new xQGLView(basic::createGuid(), basic::currentUserName(), QDateTime::currentDateTime());
    viewpoint->setSw(width());
    viewpoint->setSh(height());
    viewpoint->saveVis = saveVisible;
    viewpoint->saveSel = saveSelected;
    return viewpoint;
}

xQGLWidget_MeasureHandler* xQGLWidget::measureHandlerWithItems() const
{
    auto* measuring = qobject_cast<xQGLWidget_MeasureHandler*>(m_handler);
    return measuring && measuring->hasMeasureItems() ? measuring : nullptr;
}

} // namespace xqtgl
