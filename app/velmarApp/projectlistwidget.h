#pragma once

#include "ui_projectlistwidget.h"

#include <QWidget>

class ProjectListModel;

// The start page: the recent projects as a touch list, the three sort buttons above it and the
// selected project's information below. The main window connects the buttons and writes into
// the information browser through the form.
class ProjectListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectListWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Shows the model under the context name "projectListModel" and loads the list page from
    // projectListQmlUrl(), a file below the working directory. A row's touch calls the
    // model's showProject, its OPEN button openProject and its REMOVE button removeProject.
    void setModel(ProjectListModel* model);

    Ui::ProjectListWidget ui;
};
