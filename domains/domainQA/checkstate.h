#pragma once

#include <QString>

namespace domainQA {

// The check state of an item, in the order of severity.
enum CheckState {
    Undefined = 0,
    Ignored = 1,
    Passed = 2,
    Warning = 3,
    Failed = 4,
};

// "Undefined", "Ignored", "Passed", "Warning" or "Failed", translated on request; empty for
// any other value.
QString checkStateToString(int state, bool translated);
// The state whose key is the upper-cased text; 0 for any other text.
int checkStateFromString(const QString& text);
// 1 to 4 unchanged, 0 for every other value.
int checkStateFromInt(int value);

} // namespace domainQA
