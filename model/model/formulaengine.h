#pragma once

#include <QString>
#include <QVariant>

namespace model {

// Runs script formulas apart from the project's own scripts and from one another: a formula
// never sees what another one set or replaced. A formula that cannot leave anything behind
// (ScriptSideEffects) runs on one engine that all such formulas share, in a context of its own;
// any other formula gets an engine of its own that goes when it has run. Setting an engine up
// costs about a hundred times a short formula. GUI thread only.
class FormulaEngine
{
public:
    // Evaluates the script (file name "", line 1) within the time limit of the project's
    // scripts; `key` names it for the memory of scripts that ran out of time. On success the
    // script's value is in `result`; otherwise `error` holds the exception's text or the
    // time-out text.
    static bool evaluate(
        const QString& script, const QString& key, QVariant& result, QString& error);

    // How many engines formulas have set up since the program started.
    static quint64 enginesMade();
};

} // namespace model
