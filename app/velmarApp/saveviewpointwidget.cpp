#include "saveviewpointwidget.h"

#include "theme.h"

SaveViewpointWidget::SaveViewpointWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frame->setStyleSheet(themeControlStyle(false));
    // Hiding comes first, so that the owner acts on a closed panel.
    connect(ui.toolButtonSave, &QToolButton::clicked, this, &QWidget::hide);
    connect(ui.toolButtonCancel, &QToolButton::clicked, this, &QWidget::hide);
    connect(ui.toolButtonSave, &QToolButton::clicked, this, &SaveViewpointWidget::saveViewpoint);
    // Return in the name saves, as the keyboard's user expects.
    connect(ui.lineEditVpName, &QLineEdit::returnPressed, ui.toolButtonSave, &QToolButton::click);
}

void SaveViewpointWidget::saveViewpoint()
{
    if (!owner)
        return;
    if (!QMetaObject::invokeMethod(
            owner, "saveViewpointByName", Q_ARG(QString, ui.lineEditVpName->text())))
        qWarning("SaveViewpointWidget: the owner has no slot saveViewpointByName(QString)");
}
