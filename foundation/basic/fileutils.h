#pragma once

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace basic {

// Deletes a folder with its files and subfolders. Hidden entries are not listed, so a folder
// that holds some stays; links to folders are removed, not followed, and a link at path itself
// is removed, not the folder it leads to. Failures are silent.
void removeDirectory(const QString& path);

// Copies a file, or a folder tree with hidden entries, to target. The target must not exist;
// false at the first failure, keeping what was copied so far. A target inside the source
// folder, and a link that leads back into a folder being copied, are refused.
bool copyDirectory(const QString& source, const QString& target);

// Deletes a folder with everything in it, hidden and system entries included, and stops at the
// first entry that cannot be removed. True when the folder is gone or never existed. Links are
// removed, never followed: a link at path itself goes, and the folder it leads to stays whole.
bool removeDirectoryCompletely(const QString& path);

// Whether path lies strictly below folder, both lexically (after resolving "." and "..") and
// physically: a link already in place that leads out of the folder makes the answer false.
// The folder must exist. Use it for every path built from archive entries or other outside input.
bool isPathInsideFolder(const QString& path, const QString& folder);

// Whether a name taken from outside input (a file's content, a server's answer) can name one
// file or folder inside another folder: one path segment, not "." or "..", without separators,
// a drive colon or control characters.
bool isSafeFileName(const QString& name);
class FolderPath;
FolderPath fileInFolder(const QString& folder, const QString& name);
FolderPath pathInFolder(const QString& folder, const QString& relativePath);

// A path that a name from outside input became inside its folder, or empty when the name would
// have left it. Only fileInFolder and pathInFolder make one: a function that opens or writes a
// file that another file names takes this type, so no name reaches it unchecked.
class FolderPath
{
public:
    FolderPath() = default;
    bool isEmpty() const { return m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    operator const QString&() const { return m_path; }

private:
    explicit FolderPath(const QString& path)
        : m_path(path)
    {
    }
    friend FolderPath fileInFolder(const QString& folder, const QString& name);
    friend FolderPath pathInFolder(const QString& folder, const QString& relativePath);

    QString m_path;
};

// The one way a file name built from outside input becomes a path: folder + "/" + name when
// the name isSafeFileName() and the path stays inside the folder (isPathInsideFolder), else
// empty.
FolderPath fileInFolder(const QString& folder, const QString& name);
// The path of what a file's content names relative to the folder ("sub/plan.pdf"), when it
// stays inside the folder (isPathInsideFolder): empty for an empty or absolute name, one that
// climbs out of the folder, or one that a link carries out of it. Every path the program builds
// from a name that a file or a peer brings is made by fileInFolder or by this.
FolderPath pathInFolder(const QString& folder, const QString& relativePath);
// Whether a name stays inside the folder it is taken from by its text alone: relative and not
// climbing above the folder. No link is looked at, so where a path is opened pathInFolder
// makes it.
bool staysInsideByName(const QString& relativePath);

// Remembers the folders and files an extraction creates, so that a failed extraction can take
// all of them back and leave the target as it was.
class ExtractionRecord
{
public:
    // Creates the folder with its missing parents, recording each folder that was made.
    bool makePath(const QString& folder);
    // Called before a file is written: records the path, and moves a file or link that was
    // there before the extraction aside, beside it, so that a failure can put it back. False
    // when it cannot be moved.
    bool prepareFile(const QString& path);
    // Removes the recorded files, puts the files that were moved aside back, then removes the
    // recorded folders, deepest first.
    void rollBack();
    // Ends a successful extraction: the files that were moved aside are deleted.
    void commit();

private:
    QStringList m_folders;
    QStringList m_files;
    // The same paths, so that each entry is looked up at once whatever their number.
    QSet<QString> m_fileSet;
    // Original path and the name it was moved to.
    QVector<QPair<QString, QString>> m_replaced;
};

} // namespace basic
