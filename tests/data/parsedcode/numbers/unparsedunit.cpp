// A unit with an error is checked only in part, and fails.
#include <QString>

int unchecked(const QString& text)
{
    return text.toInt() + undeclaredName; // expect: error
}
