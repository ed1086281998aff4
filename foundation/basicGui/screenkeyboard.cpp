#include "screenkeyboard.h"

#include <basic/singletons.h>

#include <QProcess>

namespace basicGui {
namespace {

struct KeyboardState
{
    QString program;
    QStringList arguments;
    DetachedLauncher launcher;
};

KeyboardState& state()
{
    static KeyboardState keyboard;
    return keyboard;
}

void resetKeyboard()
{
    state() = KeyboardState();
}

const basic::SingletonResetRegistrar keyboardReset(&resetKeyboard);

} // namespace

void setScreenKeyboardCommand(const QString& program, const QStringList& arguments)
{
    state().program = program;
    state().arguments = arguments;
}

QString screenKeyboardProgram()
{
    return state().program;
}

QStringList screenKeyboardArguments()
{
    return state().arguments;
}

void setDetachedLauncher(DetachedLauncher launcher)
{
    state().launcher = std::move(launcher);
}

bool showScreenKeyboard()
{
    const KeyboardState& keyboard = state();
    if (keyboard.program.trimmed().isEmpty())
        return false;
    if (keyboard.launcher)
        return keyboard.launcher(keyboard.program, keyboard.arguments);
    return QProcess::startDetached(keyboard.program, keyboard.arguments);
}

} // namespace basicGui
