#pragma once

#include <QString>

namespace basic {

// Deletes a folder with its files and subfolders. Hidden entries are not listed, so a folder
// that holds some stays; links to folders are removed, not followed. Failures are silent.
void removeDirectory(const QString& path);

// Copies a file, or a folder tree with hidden entries, to target. The target must not exist;
// false at the first failure, keeping what was copied so far. A target inside the source
// folder, and a link that leads back into a folder being copied, are refused.
bool copyDirectory(const QString& source, const QString& target);

} // namespace basic
