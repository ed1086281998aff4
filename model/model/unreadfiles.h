#pragma once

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
void resetUnreadFiles();

} // namespace model
