#pragma once

#include "ui_saveprojectwidget.h"

#include <QDialog>

// The question before a project with changed viewpoints is left. "SAVE" accepts the dialog
// (result 1); "DO NOT SAVE" and the Escape key reject it (result 0) and leave cancelled false;
// "CANCEL" sets cancelled and rejects it. The owner resets cancelled before each showing.
class SaveProjectWidget : public QDialog
{
    Q_OBJECT

public:
    explicit SaveProjectWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::SaveProjectWidget ui;
    // True after the CANCEL answer: the user stays in the project.
    bool cancelled = false;

public slots:
    void saveProject();
    void doNotSaveProject();
    void cancelSave();
};
