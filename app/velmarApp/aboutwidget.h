#pragma once

#include "ui_aboutwidget.h"

#include <QWidget>

namespace domainBim {
class ApplicationConfig;
} // namespace domainBim

// The About popup: the program's logo, the maker and the version line "Version: 2.6.1, " with
// the extra text (the build date) after it; an odd minor version adds a second line "Pre-Release
// evaluation version". Sized to its content.
class AboutWidget : public QWidget
{
    Q_OBJECT

public:
    AboutWidget(const domainBim::ApplicationConfig& config, const QString& extraText,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::AboutWidget ui;
};
