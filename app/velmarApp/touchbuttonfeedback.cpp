/*
 * Changes a menu button's style sheet when a touch on it begins and ends, through one event filter
 * shared by the registered buttons.
 */
#include "touchbuttonfeedback.h"

#include "theme.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace {

bool endsTouch(const QEvent* event)
{
    if (event->type() == QEvent::TouchEnd)
        return true;
    // The release of a real mouse has another source and leaves the style alone.
    return event->type() == QEvent::MouseButtonRelease
        && static_cast<const QMouseEvent*>(event)->source() == Qt::MouseEventSynthesizedByQt;
}

} // namespace

void TouchButtonFeedback::addTouchButton(QAbstractButton* button, bool acceptTouchPad)
{
    button->setAttribute(Qt::WA_AcceptTouchEvents);
    if (acceptTouchPad)
        button->setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents);
    button->installEventFilter(this);
    m_touchButtonSet.insert(button);
    // Forgets a dying button, so that a new object at the same address is not taken for it; the
    // cast in eventFilter relies on the set holding only living buttons.
    connect(button, &QObject::destroyed, this,
        [this](QObject* destroyed) { m_touchButtonSet.remove(destroyed); });
}

bool TouchButtonFeedback::eventFilter(QObject* object, QEvent* event)
{
    if (!m_touchButtonSet.contains(object))
        return false;
    auto* button = static_cast<QAbstractButton*>(object);
    if (event->type() == QEvent::TouchBegin)
        button->setStyleSheet(themeButtonStyle());
    else if (endsTouch(event))
        button->setStyleSheet(themeButtonPressedStyle());
    return false;
}
