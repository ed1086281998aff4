#pragma once

#include "ui_closeprojectwidget.h"

#include <QDialog>

// The question before a project without changed viewpoints or pins is closed: "CLOSE PROJECT"
// accepts the dialog (result 1), "CANCEL" and the Escape key reject it (result 0).
class CloseProjectWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CloseProjectWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::CloseProjectWidget ui;

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void closeProject();
    void doNotCloseProject();
};
