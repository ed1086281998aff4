#pragma once

#include <QString>
#include <QStringList>

namespace basic {

// Deletes a folder with its files and subfolders. Hidden entries are not listed, so a folder
// that holds some stays; links to folders are removed, not followed. Failures are silent.
void removeDirectory(const QString& path);

// Copies a file, or a folder tree with hidden entries, to target. The target must not exist;
// false at the first failure, keeping what was copied so far. A target inside the source
// folder, and a link that leads back into a folder being copied, are refused.
bool copyDirectory(const QString& source, const QString& target);

// Deletes a folder with everything in it, hidden and system entries included, and stops at the
// first entry that cannot be removed. True when the folder is gone or never existed.
bool removeDirectoryCompletely(const QString& path);

// Whether path lies strictly below folder, both lexically (after resolving "." and "..") and
// physically: a link already in place that leads out of the folder makes the answer false.
// The folder must exist. Use it for every path built from archive entries or other outside input.
bool isPathInsideFolder(const QString& path, const QString& folder);

// Remembers the folders and files an extraction creates, so that a failed extraction can take
// all of them back and leave nothing behind.
class ExtractionRecord
{
public:
    // Creates the folder with its missing parents, recording each folder that was made.
    bool makePath(const QString& folder);
    void addFile(const QString& path);
    // Removes the recorded files, then the recorded folders, deepest first.
    void rollBack();

private:
    QStringList m_folders;
    QStringList m_files;
};

} // namespace basic
