#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace basicGui {

// The on-screen keyboard is an outside program, started detached with its own argument list
// (never through a shell). The application configuration names it; while it names none, the
// first of the keyboards a Debian desktop ships (defaultScreenKeyboardPrograms) that the PATH
// holds starts, without arguments.
void setScreenKeyboardCommand(const QString& program, const QStringList& arguments = {});
QString screenKeyboardProgram();
QStringList screenKeyboardArguments();
QStringList defaultScreenKeyboardPrograms();

// Starts a program detached; true when it started.
using DetachedLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

// Replaces the launcher (QProcess::startDetached by default), so that tests see the command
// without starting anything; an empty function restores the default.
void setDetachedLauncher(DetachedLauncher launcher);

// Starts the keyboard program, found as above, with its full path; false when none is
// installed or it did not start, and then *failure says so in words for the user. The
// keyboard toggles: while the one it started last runs, it closes that one instead (true).
bool showScreenKeyboard(QString* failure = nullptr);

} // namespace basicGui
