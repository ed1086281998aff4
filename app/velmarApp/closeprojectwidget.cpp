/*
 * Turns the two buttons into the dialog's accepted or rejected result and puts the buttons at rest
 * before each showing.
 */
#include "closeprojectwidget.h"

#include "theme.h"

CloseProjectWidget::CloseProjectWidget(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    ui.setupUi(this);
    ui.frame->setStyleSheet(themeControlStyle(false));
    connect(ui.toolButtonClose, &QToolButton::clicked, this, &CloseProjectWidget::closeProject);
    connect(
        ui.toolButtonCancel, &QToolButton::clicked, this, &CloseProjectWidget::doNotCloseProject);
}

void CloseProjectWidget::closeProject()
{
    accept();
}

void CloseProjectWidget::doNotCloseProject()
{
    reject();
}

void CloseProjectWidget::showEvent(QShowEvent* event)
{
    // Done at every showing, since the same dialog can be shown again after a click closed it.
    showButtonsAtRest(this);
    QDialog::showEvent(event);
}
