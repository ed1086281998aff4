#pragma once

#include "ui_saveprojectwidget.h"

#include <QDialog>

// The question before a project with changed viewpoints is left. "SAVE" accepts the dialog
// (result 1); "DO NOT SAVE" rejects it (result 0) and leaves cancelled false; "CANCEL", the
// Escape key and closing the panel set cancelled and reject it, so that a user who only
// dismisses the question stays in the project and loses no change. The owner resets
// cancelled before each showing.
class SaveProjectWidget : public QDialog
{
    Q_OBJECT

public:
    explicit SaveProjectWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::SaveProjectWidget ui;
    // True after the CANCEL answer: the user stays in the project.
    bool cancelled = false;

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void saveProject();
    void doNotSaveProject();
    void cancelSave();
    // Every rejection but "DO NOT SAVE" keeps the user in the project.
    void reject() override;
};
