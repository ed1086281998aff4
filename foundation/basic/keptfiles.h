#pragma once

#include <QString>

namespace basic {

// The files that must stay as they are while the program runs (those of the open project that
// could not be read whole) are kept by the one class every whole-file write goes through:
// WholeFile writes what was meant for such a file to the name the keeper chooses beside it.
// The keeper answers the target itself for every other file, and an empty name where nothing
// may be written at all; WholeFile then refuses to open.
using FileKeeper = QString (*)(const QString& target);
void setFileKeeper(FileKeeper keeper);
// Where a whole-file write to target goes.
QString keptFileTarget(const QString& target);

} // namespace basic
