#pragma once

#include <QObject>
#include <QSet>

class QAbstractButton;

// Touch feedback of a menu's buttons: a touch beginning on a registered button gives it
// themeButtonStyle, a touch ending on it themeButtonPressedStyle. The filter never consumes an
// event, so clicks still arrive; events of other objects pass untouched.
//
// A button does not accept the touch itself, so its clicks come from the mouse events that Qt
// makes of the touch, and Qt hands the end of such a touch to no widget: the mouse release made
// of it counts as the touch's end.
class TouchButtonFeedback : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Lets the button accept touch events (with acceptTouchPad also single touches from touch
    // pads) and watches it.
    void addTouchButton(QAbstractButton* button, bool acceptTouchPad);

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QSet<QObject*> m_touchButtonSet;
};
