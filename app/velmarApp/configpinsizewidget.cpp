#include "configpinsizewidget.h"

#include "theme.h"

#include <navigator/createobjectoptions.h>

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The end of a touch on the spin box. The spin box does not take touches, so Qt turns them
// into mouse events, and only a mouse release made from a touch shows that one has ended.
bool isTouchEnd(const QEvent* event)
{
    if (event->type() == QEvent::TouchEnd)
        return true;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    return static_cast<const QMouseEvent*>(event)->source() != Qt::MouseEventNotSynthesized;
}

} // namespace

ConfigPinSizeWidget::ConfigPinSizeWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frameMain->setStyleSheet(themeControlStyle(false));
    QDoubleSpinBox* spinBox = ui.doubleSpinBoxPinSize;
    if (auto* text = spinBox->findChild<QLineEdit*>()) {
        text->setFocusPolicy(Qt::NoFocus);
        text->setReadOnly(true);
    }
    spinBox->setFocusPolicy(Qt::NoFocus);
    spinBox->setValue(velmarCore::CreateObjectOptions::instance().scale);
    spinBox->setAttribute(Qt::WA_AcceptTouchEvents);
    spinBox->installEventFilter(this);
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &ConfigPinSizeWidget::onPinSizeChanged);
}

void ConfigPinSizeWidget::onPinSizeChanged(double value)
{
    velmarCore::CreateObjectOptions::instance().scale = value;
}

bool ConfigPinSizeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.doubleSpinBoxPinSize && isTouchEnd(event)) {
        ui.frameMain->setStyleSheet(themeControlStyle(true));
        ui.doubleSpinBoxPinSize->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}
