/*
 * Hosts the project's web form and lets a finger scroll it. The constructor nests the form view in
 * a styled frame, and eventFilter turns touch drags on the web view objects into scrollPage calls.
 * The drag state is held in file variables, so all instances share one drag.
 */
#include "webformswidget.h"

#include "theme.h"

#include <webforms/databasewebinterfacewidget.h>

#include <modelGui/webviewwrapperwidget.h>

#include <basic/singletons.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QTouchEvent>

namespace {

// The touch drag of all pages.
QPoint lastTouch;
bool touchActive = false;

void resetTouch()
{
    lastTouch = QPoint();
    touchActive = false;
}
// Registers resetTouch, so that a reset of the singletons also forgets a drag in progress.
const basic::SingletonResetRegistrar touchReset(&resetTouch);

QPoint firstTouchPoint(const QEvent* event)
{
    const QList<QTouchEvent::TouchPoint>& points = static_cast<const QTouchEvent*>(event)->touchPoints();
    // Without points the last position is returned, which makes the scroll distance zero. The cast
    // requires a touch event, so callers check the type first.
    return points.isEmpty() ? lastTouch : points.first().pos().toPoint();
}

} // namespace

WebFormsWidget::WebFormsWidget(
    velmarCore::NavigatorProject* project, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_project(project)
{
    setObjectName(QStringLiteral("WebFormsWidget"));
    resize(651, 724);
    setWindowTitle(tr("Form"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    grid->addWidget(frame, 0, 0);
    auto* main = new QGridLayout(frame);
    main->setObjectName(QStringLiteral("gridLayout_main"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);

    // The same style sheet goes to the frame and, through setupIcons, to the form view.
    const QString style = whiteFrameStyle() + themeControlStyle(false);
    frame->setStyleSheet(style);
    m_formView = new velmarCoreGui::DataBaseWebInterfaceWidget(m_project, frame);
    main->addWidget(m_formView, 0, 0);
    m_formView->setupIcons(this, style);
}

bool WebFormsWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Objects are recognized by name, ignoring case; events of other objects pass through.
    if (!watched->objectName().toLower().contains(QLatin1String("webview")))
        return false;
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        // Pending events are handled before the move is swallowed, so this filter can be entered
        // again from here.
        QCoreApplication::processEvents();
        return true;
    case QEvent::TouchBegin:
        lastTouch = firstTouchPoint(event);
        touchActive = true;
        return false;
    case QEvent::TouchUpdate: {
        const QPoint current = firstTouchPoint(event);
        // An update without a begin has no position to measure from, so it is swallowed.
        if (!touchActive)
            return true;
        // The page moves against the finger's coordinates: from y = 100 to y = 80 the distance is
        // +20. lastTouch then advances, so each update scrolls by its own step.
        m_formView->getWebViewWrapper()->scrollPage(
            lastTouch.x() - current.x(), lastTouch.y() - current.y());
        lastTouch = current;
        return false;
    }
    case QEvent::TouchEnd:
        touchActive = false;
        return false;
    case QEvent::MouseMove:
        // Mouse moves are swallowed during a drag, so they do not act on the page in addition to
        // the scrolling.
        return touchActive;
    default:
        return false;
    }
}
