/*
 * Sets up the menu form and registers its four page buttons for touch feedback.
 */
#include "projectmenuwidget.h"

#include "theme.h"
#include "touchbuttonfeedback.h"

ProjectMenuWidget::ProjectMenuWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_touchFeedback(new TouchButtonFeedback(this))
{
    // Creates the frame and the buttons, so it must precede their use below.
    ui.setupUi(this);
    ui.frame->setStyleSheet(themeControlStyle(false));
    for (QAbstractButton* button :
        {ui.pushButtonViewpoints, ui.toolButtonObjectInfo, ui.pushButtonNotes, ui.pushButtonForms})
        addTouchButton(button);
}

void ProjectMenuWidget::addTouchButton(QAbstractButton* button)
{
    m_touchFeedback->addTouchButton(button, true);
}
