/*
 * Turns the state of the form's buttons and width list into one settings value, and edits the
 * marks of the view's redlining viewpoint. A changed choice runs changeSettings, which reads the
 * whole form again, whichever control sent the signal, and then informs the handler and the
 * listeners. Undo, redo and clear each obtain a viewpoint, alter it and finish in
 * refreshViewpoint. The model's viewpointChanged signal leads back to onViewpointChanged, which
 * enables or disables undo and redo.
 */
#include "redlinesettingswidget.h"

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

const QString redliningModeName = QStringLiteral("redline");
const QString eraserCursorPath
    = QStringLiteral(":/redlining/Resources/redlining/eraser_cursor_32x32.png");

} // namespace

RedLineSettingsWidget::RedLineSettingsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Lets settingsChanged carry its argument through queued connections, which need the type
    // registered by name.
    qRegisterMetaType<xqtgl::RedliningSettings>("xqtgl::RedliningSettings");
    ui.setupUi(this);
    // The press that closes the popup is handed on by the panel itself, only to the view.
    setAttribute(Qt::WA_NoMouseReplay);
    connect(ui.comboBoxLineSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &RedLineSettingsWidget::changeSettings);
    const QToolButton* choices[] = {ui.toolButtonDraw, ui.toolButtonRect, ui.toolButtonEllipse,
        ui.toolButtonLine, ui.toolButtonArrow, ui.toolButtonErase, ui.toolButtonPenRed,
        ui.toolButtonPenGreen, ui.toolButtonPenBlue, ui.toolButtonBrushRed, ui.toolButtonBrushBlue,
        ui.toolButtonBrushGreen, ui.toolButtonBrushNone};
    for (const QToolButton* button : choices)
        connect(button, &QToolButton::clicked, this, &RedLineSettingsWidget::changeSettings);
    connect(ui.toolButtonUndo, &QToolButton::clicked, this, &RedLineSettingsWidget::onUndoClicked);
    connect(ui.toolButtonRedo, &QToolButton::clicked, this, &RedLineSettingsWidget::onRedoClicked);
    connect(ui.toolButtonClearAll, &QToolButton::clicked, this,
        &RedLineSettingsWidget::onClearRedliningClicked);
    // Index 1 is the width 5.0 in changeSettings. The call this sets off returns at once, as there
    // is no view yet, so m_settings keeps its initial values.
    ui.comboBoxLineSize->setCurrentIndex(1);
}

void RedLineSettingsWidget::setGLWidget(xqtgl::xQGLWidget* view)
{
    m_view = view;
    // The unique connection keeps a second call with the same view from running onViewpointChanged
    // twice for each change.
    if (view && view->getViewpointModel())
        connect(view->getViewpointModel(), &xqtgl::xQGLViewModel::viewpointChanged, this,
            &RedLineSettingsWidget::onViewpointChanged, Qt::UniqueConnection);
}

void RedLineSettingsWidget::changeSettings()
{
    if (!m_view)
        return;
    // A colour choice replaces the whole pen; with no colour button checked the former pen stays.
    if (ui.toolButtonPenRed->isChecked())
        m_settings.pen = QPen(Qt::red);
    else if (ui.toolButtonPenGreen->isChecked())
        m_settings.pen = QPen(Qt::green);
    else if (ui.toolButtonPenBlue->isChecked())
        m_settings.pen = QPen(Qt::blue);

    // Must follow the colour choice, because a new QPen starts with width 1. Index 2 gives 10.0;
    // index -1, no selection, leaves the width as it is.
    const double widths[] = {1.0, 5.0, 10.0};
    const int widthIndex = ui.comboBoxLineSize->currentIndex();
    if (widthIndex >= 0 && widthIndex < 3)
        m_settings.pen.setWidthF(widths[widthIndex]);

    if (ui.toolButtonRect->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Rect;
    else if (ui.toolButtonEllipse->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Oval;
    else if (ui.toolButtonLine->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Line;
    else if (ui.toolButtonDraw->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Freehand;
    else if (ui.toolButtonArrow->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Arrow;
    else if (ui.toolButtonErase->isChecked())
        m_settings.mode = xqtgl::RedliningSettings::Erase;

    if (ui.toolButtonBrushNone->isChecked())
        m_settings.brush = QBrush();
    if (ui.toolButtonBrushRed->isChecked())
        m_settings.brush = QBrush(Qt::red);
    else if (ui.toolButtonBrushGreen->isChecked())
        m_settings.brush = QBrush(Qt::green);
    else if (ui.toolButtonBrushBlue->isChecked())
        m_settings.brush = QBrush(Qt::blue);

    if (m_view->navigationMode() == redliningModeName) {
        if (auto* handler
            = qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(m_view->currentHandler())) {
            // The settings go in before getCursor is asked, so that the handler answers for the
            // new choice.
            handler->setSettings(m_settings);
            if (ui.toolButtonErase->isChecked())
                m_view->setCursor(QCursor(QPixmap(eraserCursorPath), 0, 0));
            else
                m_view->setCursor(handler->getCursor());
        }
    }
    emit settingsChanged(m_settings);
}

void RedLineSettingsWidget::mousePressEvent(QMouseEvent* event)
{
    // The base call closes a popup on a press outside it, so the test for what lies under the
    // pointer comes only afterwards.
    const bool closingPress = windowType() == Qt::Popup && !rect().contains(event->pos());
    QWidget::mousePressEvent(event);
    if (!closingPress || !m_view || !m_view->isVisible())
        return;
    const QPoint position = m_view->mapFromGlobal(event->globalPos());
    // The widgetAt test drops a press on something that covers the view, such as another window,
    // even though the position falls within the view's rectangle.
    if (!m_view->rect().contains(position) || QApplication::widgetAt(event->globalPos()) != m_view)
        return;
    // The position must be in the view's own coordinates: with the view's corner at 100/50 on the
    // screen, a press at 130/90 becomes 30/40. sendEvent delivers before it returns, so the event
    // may live on the stack.
    QMouseEvent press(QEvent::MouseButtonPress, position, event->globalPos(), event->button(),
        event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(m_view, &press);
}

xqtgl::xQGLView* RedLineSettingsWidget::redliningViewpoint() const
{
    xqtgl::xQGLView* viewpoint = m_view ? m_view->getRedliningViewpoint() : nullptr;
    return m_view && m_view->isDrawingViewpoint(viewpoint) ? viewpoint : nullptr;
}

void RedLineSettingsWidget::refreshViewpoint(xqtgl::xQGLView* viewpoint)
{
    // Needs a view; the callers have just obtained the viewpoint from it. repaint() draws
    // immediately, unlike update(), so updateViewpoint works on a view that already shows the
    // change.
    m_view->repaint();
    m_view->updateViewpoint(viewpoint, false);
    if (xqtgl::xQGLViewModel* model = m_view->getViewpointModel())
        model->resetModel();
}

void RedLineSettingsWidget::onUndoClicked()
{
    xqtgl::xQGLView* viewpoint = redliningViewpoint();
    if (!viewpoint)
        return;
    viewpoint->undoRedlining();
    refreshViewpoint(viewpoint);
}

void RedLineSettingsWidget::onRedoClicked()
{
    xqtgl::xQGLView* viewpoint = redliningViewpoint();
    if (!viewpoint)
        return;
    viewpoint->redoRedlining();
    refreshViewpoint(viewpoint);
}

void RedLineSettingsWidget::onClearRedliningClicked()
{
    // The markup shown over a saved viewpoint goes from the view, not from the saved viewpoint.
    const xqtgl::xQGLView* shown = m_view ? m_view->getRedliningViewpoint() : nullptr;
    if (!shown || shown->redliningItems.isEmpty())
        return;
    // The viewpoint taken here is the one to clear; it need not be the one shown, which may be a
    // saved viewpoint.
    xqtgl::xQGLView* viewpoint = m_view->takeDrawingViewpoint();
    if (!viewpoint)
        return;
    viewpoint->clearRedliningItems();
    refreshViewpoint(viewpoint);
    // Set after the refresh, so that these states stand whatever onViewpointChanged set during it.
    ui.toolButtonUndo->setEnabled(false);
    ui.toolButtonRedo->setEnabled(false);
}

void RedLineSettingsWidget::onViewpointChanged(xqtgl::xQGLView* viewpoint)
{
    // The null test is needed by itself: redliningViewpoint() can also be null, and two nulls
    // would compare equal and reach the calls below.
    if (!viewpoint || viewpoint != redliningViewpoint())
        return;
    ui.toolButtonUndo->setEnabled(viewpoint->getLastAddedItem() != nullptr);
    ui.toolButtonRedo->setEnabled(viewpoint->getUndoneItem() != nullptr);
}
