#include "unreadfiles.h"

#include <basic/singletons.h>
#include <basic/tempdirectory.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace model {

namespace {

QStringList& files()
{
    static QStringList paths;
    return paths;
}

QHash<QString, QList<UnreadEntry>>& entries()
{
    static QHash<QString, QList<UnreadEntry>> kept;
    return kept;
}

// The name chosen beside each unread file in this session.
QHash<QString, QString>& besideNames()
{
    static QHash<QString, QString> names;
    return names;
}

QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

const basic::SingletonResetRegistrar registrar(&resetUnreadFiles);

} // namespace

void markUnreadFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = normalised(path);
    if (!files().contains(file))
        files().append(file);
}

bool isUnreadFile(const QString& path)
{
    return !path.isEmpty() && files().contains(normalised(path));
}

QStringList unreadFiles()
{
    return files();
}

void resetUnreadFiles()
{
    files().clear();
    entries().clear();
    besideNames().clear();
}

QString besideUnreadFile(const QString& path)
{
    const QString file = normalised(path);
    QString& name = besideNames()[file];
    if (!name.isEmpty())
        return name;
    // A name nothing stands at yet: a file of an earlier session holds what that session
    // added, and stays.
    name = file + QStringLiteral(".new");
    for (int number = 2; QFileInfo::exists(name) || basic::isSymbolicLink(name); ++number)
        name = file + QStringLiteral(".new-%1").arg(number);
    return name;
}

void keepUnreadEntry(const QString& listPath, const UnreadEntry& entry)
{
    QList<UnreadEntry>& kept = entries()[normalised(listPath)];
    for (const UnreadEntry& known : qAsConst(kept)) {
        // Entries without a file are told apart by their metadata.
        if (QDir::cleanPath(known.fileName) == QDir::cleanPath(entry.fileName)
            && (!entry.fileName.isEmpty() || known.metadata == entry.metadata))
            return;
    }
    kept.append(entry);
}

QList<UnreadEntry> unreadEntries(const QString& listPath)
{
    return entries().value(normalised(listPath));
}

} // namespace model
