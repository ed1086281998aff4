#pragma once

#include <QScriptValue>
#include <QString>

class QScriptEngine;
class QScriptProgram;

namespace model {

// Runs the scripts of a project (property scripts, formulas, check and clash scripts) within a
// time limit and a memory limit, so that a script that never ends (`while (true) {}`) cannot
// freeze the program, nor one that allocates without end fill the machine's memory.
//
// An evaluation still running when the time limit has passed is aborted: its value is the text
// timedOutText() gives, and `timedOut` is set. So is one whose memory passes the memory limit:
// its value is the text outOfMemoryText() gives, and `timedOut` is set too (the script was
// stopped at its bound). A script's memory is what the program holds beyond the C library's heap,
// counted from the least it held when a script started on the engine: what the calls of the
// script interface take (an import the script asked for) does not count, and the pages the engine
// kept from a stopped script count once, not once per run. The clock and the memory are
// looked at after half the time limit has passed, when the engine processes the thread's pending
// events: a script that ends in time never processes events; one that runs out of time processes
// them a few times while it is being stopped. The running code is watched besides, every few
// hundredths of a second, so that a script stops at its bound also when its statements are slow
// (each building a large text) or when it recurses without a loop. A script
// called from inside another one on the same engine shares the outer evaluation's time. The time
// the user spends in a prompt that a script opened (a file chooser, an import dialog, a message
// box) is not the script's time; a script started while another one waits for the user (an event
// handled inside the dialog) has a limit of its own. A script that ran out of time once is not run
// again on that engine: later evaluations with the same key answer as timed out at once, so that a
// view showing the value of many objects waits once, not once per object; a script that someone
// asks to run (evaluateRequested) runs each time it is asked.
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

    // The bound of a script's memory in bytes: 1 GiB at program start. Tests lower it; values
    // below 1 MiB count as 1 MiB. The reset of the process-wide state restores 1 GiB.
    static qint64 memoryLimit();
    static void setMemoryLimit(qint64 bytes);

    // The line of the engine's uncaught exception, as QScriptEngine::uncaughtExceptionLineNumber
    // gives it; for an engine whose code is watched also when the script threw a value that is
    // no error object.
    static int uncaughtExceptionLineNumber(QScriptEngine* engine);

    // The text "timed out", or "<name>: timed out" with a name.
    static QString timedOutText(const QString& name = QString());
    // The text "stopped: it used more than <n> MB of memory", or "<name>: ..." with a name.
    static QString outOfMemoryText(const QString& name = QString());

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
