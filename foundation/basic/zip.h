#pragma once

#include <QString>
#include <QStringList>

class QuaZip;

namespace basic {

class IProgress;

// ZIP archives through QuaZip. Every function reports failure by false or an empty list and
// leaves no partial output behind. Progress lines go to progress when one is given.

// Extracts every entry into folder and returns the absolute paths written, in archive order.
// Entries that are links, have absolute names or would land outside folder make the whole
// archive fail; so does any entry that cannot be extracted, after which everything written for
// this archive (files and the folders made for them) is removed again and the files it had
// replaced are put back. An empty archive path,
// an unreadable archive and an archive without entries give an empty list as well.
QStringList extractZip(const QString& archive, const QString& folder, IProgress* progress);

// Writes the plain files of folder (with recursive, its subfolders too; hidden entries and
// links to folders are left out) into a new archive, paths relative to folder. The archive
// file itself is never added. On failure an archive that existed before stays as it was.
bool compressFolderToZip(
    const QString& folder, const QString& archive, IProgress* progress, bool recursive);

// Extracts the named entry of an archive to destination; true when the file was written.
bool extractZipFile(const QString& archive, const QString& entryName, const QString& destination);

// The entry names of an archive; empty when the archive does not exist.
QStringList zipFileList(const QString& archive);

// Extracts the current entry (or the named one, when entryName is not empty) of an archive open
// for reading to destination, creating missing parent folders. A destination ending in "/"
// makes a folder only. Link entries are refused; a failed copy leaves no file.
bool extractZipEntry(QuaZip* zip, const QString& entryName, const QString& destination);

// Adds sourceFile under entryName to an archive open for creating, appending or adding.
bool compressFileToZip(QuaZip* zip, const QString& sourceFile, const QString& entryName);

// Removes every file; true only when each removal succeeded.
bool removeFiles(const QStringList& paths);

// BCF issue archives: "1.0" gives 10, "2.0" gives 20, "2.1" gives 21, any other text 0.
int bcfVersionCode(const QString& text);
// "bcf" for version 21, "bcfzip" for every other code.
QString bcfSuffix(int code);
// Writes the bcf.version file of version 20 or 21; version 10 has none and gives true at once.
bool writeBcfVersionFile(const QString& path, int code);

} // namespace basic
