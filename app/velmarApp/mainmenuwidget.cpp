/*
 * Builds the popup menu's form, applies the theme to its frame and makes its six buttons close the
 * menu.
 */
#include "mainmenuwidget.h"

#include "theme.h"
#include "touchbuttonfeedback.h"

MainMenuWidget::MainMenuWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_touchFeedback(new TouchButtonFeedback(this))
{
    // setupUi creates the buttons, so it must run before the loops below use their pointers.
    ui.setupUi(this);
    ui.frameMain->setStyleSheet(themeControlStyle(false));
    for (QToolButton* button : {ui.pushButtonBack, ui.pushButtonHome, ui.pushButtonSensors,
             ui.pushButtonPrintPdf, ui.toolButtonFullscreen, ui.toolButtonViewpoints})
        connect(button, &QToolButton::clicked, this, &QWidget::hide);
    for (QToolButton* button :
        {ui.pushButtonBack, ui.pushButtonHome, ui.toolButtonFullscreen, ui.pushButtonPrintPdf})
        m_touchFeedback->addTouchButton(button, false);
}
