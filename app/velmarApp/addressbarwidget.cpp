#include "addressbarwidget.h"

#include "theme.h"

AddressBarWidget::AddressBarWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frameURL->setStyleSheet(themeControlStyle(false) + themeFrameStyle());
    ui.frame_top->setStyleSheet(whiteFrameStyle());
}
