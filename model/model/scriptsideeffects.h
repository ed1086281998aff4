#pragma once

#include <QString>

namespace model {

// Tells from the text of a script alone whether running it can leave anything behind in the
// engine: a global it sets, a built-in it replaces or extends, the matches the regular
// expressions keep. The answer errs on the safe side: a script counts as harmless only when it
// is built from literals, names, member reads, operators, conditions, loops, blocks and
// variables of its own ("var"; they go with the script's context), assigns to nothing but
// those variables, and calls only functions whose names are those of built-ins that change
// nothing (Math.max, parseFloat, "text".substring, new Date ...). Without object literals,
// function definitions and assignments to members a script cannot put another function under
// such a name, and a variable of that name is never called, so a call by that name reaches the
// built-in.
class ScriptSideEffects
{
public:
    static bool leavesNoTrace(const QString& code);
};

} // namespace model
