#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace model {

// The files of the open project that could not be read whole: cut short, empty, or with text
// after their end. Their writers leave them as they are, so that a save never replaces a
// damaged file by the little that was read of it; the opening names them to the user. The set
// is emptied when a project is closed. Paths are compared in their absolute, cleaned form.
void markUnreadFile(const QString& path);
bool isUnreadFile(const QString& path);
// In the order they were marked.
QStringList unreadFiles();
// Where a save writes what the project holds of an unread file, which stays as it is: the
// file's name with ".new", the same name throughout the session and in the sessions after, so
// that each save replaces what the one before wrote there and one copy stands beside the file.
// A later session reads that copy in place of the file (fileToRead) while the file stays as
// that save found it; a numbered name only when ".new" is taken by something no save of the
// user's wrote (a link, another user's file) or by a copy the opening did not read whole.
QString besideUnreadFile(const QString& path);
// The file the opening reads for the side file at path: path itself, or the copy an earlier
// save wrote beside it (".new", or the newest of the numbered names an older save chose) while
// the file stays as that save found it, i.e. is not newer than the copy and, for an XML file,
// is not well-formed XML again (mended from a copy that kept its time). The file is then
// marked unread and kept as it is, and the saves write to the same copy. A file the user
// removed is read from that copy too, and the next save writes the file again.
QString fileToRead(const QString& path);
// The copy read in place of the file at path this session, empty when the file itself was read.
QString readInPlaceOf(const QString& path);
// The file a reader reads for the file at path: the copy read in its place, or path itself.
QString readSource(const QString& path);
// The file a writer writes for the side file at path (isSideFile): the name beside it
// (besideUnreadFile) while the file stays unread, else path itself. Each file written beside
// is kept with its name beside until takeWrittenBeside, so that the save can name both.
QString sideFileTarget(const QString& path);
// The same for any file the opening could not read whole, side file or not.
QString unreadFileTarget(const QString& path);
// The side files written beside since the last call, each with the name it was written to.
QList<QPair<QString, QString>> takeWrittenBeside();
// Whether a save writes the side file at path though the project changed nothing of it: the
// file stays unread and the copy beside it is written, or it was read from a copy in its place.
bool awaitsWrite(const QString& path);
// Whether the opening read the file at path through fileToRead: a side file whose saves write
// beside it while it stays unread.
bool isSideFile(const QString& path);
void resetUnreadFiles();

// An entry of a model list whose model file could not be read (or whose model, kept outside the
// project, could not be loaded): the list's next write names it again, so that the model comes
// back once its file is repaired. An entry is kept once per file; entries without a file once
// per metadata text.
struct UnreadEntry
{
    // Relative to the folder of the list.
    QString fileName;
    // The entry's metadata text, empty when it had none.
    QString metadata;
};
void keepUnreadEntry(const QString& listPath, const UnreadEntry& entry);
// In the order they were kept.
QList<UnreadEntry> unreadEntries(const QString& listPath);

} // namespace model
