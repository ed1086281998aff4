/*
 * Turns the three answers into the dialog's result and the cancelled flag.
 */
#include "saveprojectwidget.h"

#include "theme.h"

SaveProjectWidget::SaveProjectWidget(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    ui.setupUi(this);
    ui.frame->setStyleSheet(themeControlStyle(false));
    connect(ui.toolButtonSave, &QToolButton::clicked, this, &SaveProjectWidget::saveProject);
    connect(
        ui.toolButtonDoNotSave, &QToolButton::clicked, this, &SaveProjectWidget::doNotSaveProject);
    connect(ui.toolButtonAbort, &QToolButton::clicked, this, &SaveProjectWidget::cancelSave);
}

void SaveProjectWidget::saveProject()
{
    accept();
}

void SaveProjectWidget::doNotSaveProject()
{
    // Calls done directly, because the overridden reject would set cancelled and keep the user in
    // the project.
    done(QDialog::Rejected);
}

void SaveProjectWidget::cancelSave()
{
    reject();
}

void SaveProjectWidget::reject()
{
    // Set before the base call, which closes the dialog and emits its signals, so that connected
    // slots already see the answer.
    cancelled = true;
    QDialog::reject();
}

void SaveProjectWidget::showEvent(QShowEvent* event)
{
    showButtonsAtRest(this);
    QDialog::showEvent(event);
}
