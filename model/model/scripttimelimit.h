#pragma once

#include <QScriptValue>
#include <QString>

class QScriptEngine;
class QScriptProgram;

namespace model {

// Runs the scripts of a project (property scripts, formulas, check and clash scripts) within a
// time limit, so that a script that never ends (`while (true) {}`) cannot freeze the program.
//
// An evaluation still running when the limit has passed is aborted: its value is the text
// timedOutText() gives, and `timedOut` is set. The engine is told to look at the clock only
// after half the limit has passed, so a script that ends in time never processes events; one
// that runs out of time processes the thread's pending events a few times while it is being
// stopped. A script called from inside another one on the same engine shares the outer
// evaluation's time. The time the user spends in a prompt that a script opened (a file
// chooser, an import dialog, a message box) is not the script's time; a script started while
// another one waits for the user (an event handled inside the dialog) has a limit of its own.
// A script that ran out of time once is not run again on that engine: later evaluations with
// the same key answer as timed out at once, so that a view showing the value of many objects
// waits once, not once per object; a script that someone asks to run (evaluateRequested) runs
// each time it is asked.
//
// Each evaluation is a basic::ScriptedCall: the notices it meets do not wait for the user.
//
// Without an event dispatcher on the calling thread (a thread not started by QThread) the
// evaluation runs without a limit.
class ScriptTimeLimit
{
public:
    // The limit of every evaluation in milliseconds: 5000 at program start.
    static int limit();
    // Tests shorten it; values below 1 count as 1. The reset of the process-wide state
    // restores 5000.
    static void setLimit(int milliseconds);

    // The text "timed out", or "<name>: timed out" with a name.
    static QString timedOutText(const QString& name = QString());

    // Evaluates the program. `key` names the script for the memory of scripts that ran out of
    // time; an empty key uses the program's source code.
    static QScriptValue evaluate(QScriptEngine* engine, const QScriptProgram& program,
        bool& timedOut, const QString& key = QString());
    // Evaluates the code as QScriptEngine::evaluate does with the file name and line number.
    static QScriptValue evaluate(QScriptEngine* engine, const QString& code,
        const QString& fileName, int lineNumber, bool& timedOut, const QString& key = QString());
    // Evaluates a script that someone asked to run (a Run of the scripts window, a command of
    // the remote channel): it runs after a run that ran out of time too, and a run that runs
    // out of time is not remembered.
    static QScriptValue evaluateRequested(
        QScriptEngine* engine, const QString& code, bool& timedOut);
};

} // namespace model
