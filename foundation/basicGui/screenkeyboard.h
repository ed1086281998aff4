#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace basicGui {

// The on-screen keyboard is an outside program, started detached with its own argument list
// (never through a shell). The application configuration sets it; none is set when the
// program starts, and then showing the keyboard does nothing.
void setScreenKeyboardCommand(const QString& program, const QStringList& arguments = {});
QString screenKeyboardProgram();
QStringList screenKeyboardArguments();

// Starts a program detached; true when it started.
using DetachedLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

// Replaces the launcher (QProcess::startDetached by default), so that tests see the command
// without starting anything; an empty function restores the default.
void setDetachedLauncher(DetachedLauncher launcher);

// Starts the configured keyboard program; false when none is set or it did not start.
bool showScreenKeyboard();

} // namespace basicGui
