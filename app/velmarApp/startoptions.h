#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. Options are compared without regard to case:
// "-nofullscreen" keeps the window at its normal size, "-debug" shows the debug widgets,
// "-gps" starts the location sensors and "-nocompass" is accepted without effect. Any other
// argument is the project file to open after start-up, taken as written; the last one wins.
struct StartOptions
{
    bool fullScreen = true;
    bool debug = false;
    bool gps = false;
    QString projectArgument;
};

// The options of the arguments, the program's name not among them.
StartOptions parseStartOptions(const QStringList& arguments);

// The main window's layout mode for a desktop of the width: 2 above 1400 pixels, else 1.
int layoutModeForDesktopWidth(int width);
