#pragma once

#include <QGuiApplication>

namespace formatsBench {

// Materials hold their textures as pixmaps, which need the GUI application; the benchmarks
// run it offscreen. One for the whole program.
inline QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "formatsBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

} // namespace formatsBench
