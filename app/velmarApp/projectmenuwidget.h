#pragma once

#include "ui_projectmenuwidget.h"

#include <QWidget>

class TouchButtonFeedback;

// The project menu beside the 3D view: the buttons of the side panel's pages, and below them
// the sensor log that the main window shows in debug mode. The main window connects the
// buttons and fills the labels through the form. The four page buttons give touch feedback.
class ProjectMenuWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectMenuWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void addTouchButton(QAbstractButton* button);

    Ui::ProjectMenuWidget ui;

private:
    TouchButtonFeedback* m_touchFeedback;
};
