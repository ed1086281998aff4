/*
 * Reads the command line into a StartOptions value and picks the layout mode from the desktop
 * width.
 */
#include "startoptions.h"

StartOptions parseStartOptions(const QStringList& arguments)
{
    StartOptions options;
    for (const QString& argument : arguments) {
        // Only the comparisons use the lowered copy; a project path keeps its case, which matters
        // on case-sensitive file systems.
        const QString option = argument.toLower();
        if (option == QLatin1String("-nofullscreen"))
            options.fullScreen = false;
        else if (option == QLatin1String("-nocompass"))
            continue;
        else if (option == QLatin1String("-debug"))
            options.debug = true;
        else if (option == QLatin1String("-gps"))
            options.gps = true;
        else
            options.projectArgument = argument;
    }
    return options;
}

int layoutModeForDesktopWidth(int width)
{
    return width > 1400 ? 2 : 1;
}
