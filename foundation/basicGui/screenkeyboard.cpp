#include "screenkeyboard.h"

#include <basic/singletons.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

QString translated(const char* text)
{
    return QCoreApplication::translate("basicGui::ScreenKeyboard", text);
}

// The program's full path: a path as it stands when it names an executable file, a bare name
// looked up on the PATH; empty when there is no such program.
QString installedProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

void setFailure(QString* failure, const QString& text)
{
    if (failure)
        *failure = text;
}

} // namespace

void setScreenKeyboardCommand(const QString& program, const QStringList& arguments)
{
    state().program = program.trimmed();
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

QStringList defaultScreenKeyboardPrograms()
{
    return {QStringLiteral("onboard"), QStringLiteral("matchbox-keyboard"),
        QStringLiteral("xvkbd")};
}

void setDetachedLauncher(DetachedLauncher launcher)
{
    state().launcher = std::move(launcher);
}

bool showScreenKeyboard(QString* failure)
{
    const KeyboardState& keyboard = state();
    QString path;
    QStringList arguments;
    if (!keyboard.program.isEmpty()) {
        path = installedProgram(keyboard.program);
        arguments = keyboard.arguments;
        if (path.isEmpty()) {
            setFailure(failure,
                translated("The on-screen keyboard \"%1\" named in the configuration is not "
                           "installed.")
                    .arg(keyboard.program));
            return false;
        }
    } else {
        const QStringList candidates = defaultScreenKeyboardPrograms();
        for (const QString& candidate : candidates) {
            path = installedProgram(candidate);
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty()) {
            setFailure(failure,
                translated("No on-screen keyboard is installed. Install one of %1, or name "
                           "the keyboard program in the configuration.")
                    .arg(candidates.join(QStringLiteral(", "))));
            return false;
        }
    }
    const bool started = keyboard.launcher ? keyboard.launcher(path, arguments)
                                           : QProcess::startDetached(path, arguments);
    if (!started)
        setFailure(failure,
            translated("The on-screen keyboard \"%1\" could not be started.").arg(path));
    return started;
}

} // namespace basicGui
