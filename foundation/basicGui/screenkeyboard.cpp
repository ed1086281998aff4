#include "screenkeyboard.h"

#include <basic/fileutils.h>
#include <basic/singletons.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

#include <sys/types.h>

namespace basicGui {
namespace {

struct KeyboardState
{
    QString program;
    QStringList arguments;
    DetachedLauncher launcher;
    // The keyboard this program started last, while it may still run: its process and path.
    qint64 runningPid = 0;
    QString runningPath;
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

// Whether the process runs the program: its command line names the path (a script's names
// its interpreter first). A process that ended, or another that took its number, does not.
bool runsProgram(qint64 pid, const QString& path)
{
    QFile commandLine(basic::pathInFolder(
        QStringLiteral("/proc"), QString::number(pid) + QStringLiteral("/cmdline"))
                          .path());
    if (pid <= 0 || !commandLine.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = commandLine.readAll().split('\0');
    return words.contains(QFile::encodeName(path));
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
    KeyboardState& keyboard = state();
    // The keyboard toggles: a press while the one started here still runs closes it.
    if (runsProgram(keyboard.runningPid, keyboard.runningPath)) {
        ::kill(pid_t(keyboard.runningPid), SIGTERM);
        keyboard.runningPid = 0;
        return true;
    }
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
    qint64 pid = 0;
    const bool started = keyboard.launcher
        ? keyboard.launcher(path, arguments)
        : QProcess::startDetached(path, arguments, QString(), &pid);
    keyboard.runningPid = started ? pid : 0;
    keyboard.runningPath = path;
    if (!started)
        setFailure(failure,
            translated("The on-screen keyboard \"%1\" could not be started.").arg(path));
    return started;
}

} // namespace basicGui
