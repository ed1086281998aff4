#pragma once

#include "ui_mainmenuwidget.h"

#include <QWidget>

class TouchButtonFeedback;

// The popup main menu of the project view. Every button hides the menu when clicked; the main
// window connects the buttons to its own slots through the form. CLOSE, HOME, FULL SCRN and
// PDF give touch feedback.
class MainMenuWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MainMenuWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::MainMenuWidget ui;

private:
    TouchButtonFeedback* m_touchFeedback;
};
