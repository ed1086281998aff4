#pragma once

#include <QList>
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
// file's name with ".new" (numbered when that name is taken), the same name throughout the
// session, so that each save replaces what the one before wrote there, and a new name in the
// next session, so that what an earlier session wrote is kept.
QString besideUnreadFile(const QString& path);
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
