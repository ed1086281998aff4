#pragma once

#include "ui_configpinsizewidget.h"

#include <QWidget>

// The popup that sets the scale of the pins a touch places in the 3D view: the process-wide
// create-object options' scale, taken at construction and replaced on every change of the spin
// box (one decimal, 0.1 to 100.0, step 0.1). The spin box changes only through its arrows: its
// text takes no keyboard focus and cannot be edited. The frame's hover rules go after the first
// touch on the spin box ends, since a touch screen leaves the pointer hovering.
class ConfigPinSizeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigPinSizeWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::ConfigPinSizeWidget ui;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onPinSizeChanged(double value);
};
