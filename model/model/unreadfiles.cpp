#include "unreadfiles.h"

#include <basic/serializable.h>
#include <basic/singletons.h>
#include <basic/tempdirectory.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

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

// The side files the opening read through fileToRead.
QSet<QString>& sideFiles()
{
    static QSet<QString> paths;
    return paths;
}

// The copies read in place of a file this session.
QHash<QString, QString>& readCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

// The side files written beside since the last takeWrittenBeside.
QList<QPair<QString, QString>>& writtenBeside()
{
    static QList<QPair<QString, QString>> pairs;
    return pairs;
}

QString numberedBeside(const QString& file, int number)
{
    return number < 2 ? file + QStringLiteral(".new")
                      : file + QStringLiteral(".new-%1").arg(number);
}

// Whether an XML side file reads whole again, however old it is: one the user mended from a
// copy that kept its time is the project's file again. Other files are judged by their times.
bool readsWholeAgain(const QString& path)
{
    if (!path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && basic::isWellFormedXml(file.readAll());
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
    readCopies().clear();
    sideFiles().clear();
    writtenBeside().clear();
}

QString besideUnreadFile(const QString& path)
{
    const QString file = normalised(path);
    QString& name = besideNames()[file];
    // A copy read in place of the file that could not be read whole either stays as it is too.
    if (!name.isEmpty() && !files().contains(name))
        return name;
    // A name nothing stands at yet: a copy of an earlier session that was not read in place of
    // the file holds what that session added, and stays.
    name = numberedBeside(file, 1);
    for (int number = 2; QFileInfo::exists(name) || basic::isSymbolicLink(name); ++number)
        name = numberedBeside(file, number);
    return name;
}

QString fileToRead(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString file = normalised(path);
    sideFiles().insert(file);
    const QFileInfo original(file);
    // A file the user removed gives way to the copy beside it, which holds what the project had.
    const bool removed = !original.exists() && !original.isSymLink();
    if (!removed && !original.isFile())
        return path;
    const uint owner = removed ? QFileInfo(original.path()).ownerId() : original.ownerId();
    QString newest;
    QDateTime newestTime;
    for (int number = 1;; ++number) {
        const QString name = numberedBeside(file, number);
        const QFileInfo copy(name);
        if (!copy.exists() && !copy.isSymLink())
            break;
        // Only a plain file of the file's owner is taken for what an earlier save wrote.
        if (copy.isSymLink() || !copy.isFile() || copy.ownerId() != owner)
            continue;
        if (newest.isEmpty() || copy.lastModified() >= newestTime) {
            newest = name;
            newestTime = copy.lastModified();
        }
    }
    if (newest.isEmpty())
        return path;
    readCopies()[file] = newest;
    // The next save writes the file again, from what was read.
    if (removed)
        return newest;
    // A file changed after the copy was written was mended by the user: it is read.
    if (original.lastModified() > newestTime || readsWholeAgain(file)) {
        readCopies().remove(file);
        return path;
    }
    markUnreadFile(file);
    besideNames()[file] = newest;
    return newest;
}

bool isSideFile(const QString& path)
{
    return !path.isEmpty() && sideFiles().contains(normalised(path));
}

QString readInPlaceOf(const QString& path)
{
    return path.isEmpty() ? QString() : readCopies().value(normalised(path));
}

QString readSource(const QString& path)
{
    const QString copy = readInPlaceOf(path);
    return copy.isEmpty() ? path : copy;
}

QString sideFileTarget(const QString& path)
{
    return isSideFile(path) ? unreadFileTarget(path) : path;
}

QString unreadFileTarget(const QString& path)
{
    if (!isUnreadFile(path))
        return path;
    const QString beside = besideUnreadFile(path);
    const QPair<QString, QString> pair(normalised(path), beside);
    if (!writtenBeside().contains(pair))
        writtenBeside().append(pair);
    return beside;
}

bool awaitsWrite(const QString& path)
{
    return isSideFile(path) && (isUnreadFile(path) || !readInPlaceOf(path).isEmpty());
}

QList<QPair<QString, QString>> takeWrittenBeside()
{
    QList<QPair<QString, QString>> pairs;
    pairs.swap(writtenBeside());
    return pairs;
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
