#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace windowTests {

// A press, release or move of the left button sent to the view, with the global cursor moved
// there first, as the view's tools read the cursor rather than the event.
inline void sendMouse(QWidget* view, QEvent::Type type, const QPoint& pixel)
{
    QCursor::setPos(view->mapToGlobal(pixel));
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pixel, view->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// A click as a user gives it: the pointer comes to rest first.
inline void click(QWidget* view, const QPoint& pixel)
{
    sendMouse(view, QEvent::MouseMove, pixel);
    QTest::qWait(50);
    sendMouse(view, QEvent::MouseButtonPress, pixel);
    sendMouse(view, QEvent::MouseButtonRelease, pixel);
    view->repaint();
}

} // namespace windowTests
