/*
 * Builds the translated message for over-deep nesting, with the limit filled in.
 */
#include "nesting.h"

#include <QCoreApplication>

namespace basic {

QString nestingDepthError()
{
    return QCoreApplication::translate("basic::Nesting", "The file is nested deeper than %1 levels.")
        .arg(maximumNestingDepth);
}

} // namespace basic
