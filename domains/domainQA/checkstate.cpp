/*
 * Converts check states between numbers and names; an out-of-range number gives an empty text, an
 * unknown name gives Undefined.
 */
#include "checkstate.h"

#include <QCoreApplication>

namespace domainQA {

namespace {
// The index is the CheckState value, so the order must match the enum.
const char* const StateNames[] = {QT_TRANSLATE_NOOP("domainQA", "Undefined"),
    QT_TRANSLATE_NOOP("domainQA", "Ignored"), QT_TRANSLATE_NOOP("domainQA", "Passed"),
    QT_TRANSLATE_NOOP("domainQA", "Warning"), QT_TRANSLATE_NOOP("domainQA", "Failed")};
constexpr int StateCount = 5;
} // namespace

QString checkStateToString(int state, bool translated)
{
    if (state < 0 || state >= StateCount)
        return QString();
    return translated ? QCoreApplication::translate("domainQA", StateNames[state])
                      : QLatin1String(StateNames[state]);
}

int checkStateFromString(const QString& text)
{
    const QString key = text.toUpper();
    for (int state = 0; state < StateCount; ++state) {
        // Compares whole untranslated names without case: "FAILED" gives 4, "Failed " with a
        // trailing space gives 0.
        if (key == QString::fromLatin1(StateNames[state]).toUpper())
            return state;
    }
    return Undefined;
}

int checkStateFromInt(int value)
{
    return value >= Ignored && value <= Failed ? value : Undefined;
}

} // namespace domainQA
