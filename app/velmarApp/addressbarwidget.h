#pragma once

#include "ui_addressbarwidget.h"

#include <QWidget>

// The header bar of the start page, 140 pixels high: the address line in which the user types
// or picks a project, and the buttons to load it, show the keyboard, choose a file, quit and
// switch full screen. The main window connects the buttons and reads the address line through
// the form.
class AddressBarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddressBarWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::AddressBarWidget ui;

private:
    // The arrow's tool tip and accessible name: what it does with the address.
    void nameTheReturnButton(const QString& address);
};
