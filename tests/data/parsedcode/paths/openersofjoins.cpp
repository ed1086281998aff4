// The openers that write, remove, list or read a joined path besides QFile, the program's own
// functions that take a path the user chose, and the honest forms beside each: a literal after
// the slash, a path the user chose, a FolderPath.
#include <basic/fileutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <cstdio>
#include <fstream>

QImage readChosenImage(const QString& chosenPath);
QImage readNamedImage(const basic::FolderPath& path);

void standardStreams(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    std::ifstream in(path.toStdString()); // expect: basic_ifstream opens a path joined by hand
    std::ofstream out(QDir(folder).filePath(name).toStdString()); // expect: basic_ofstream opens a path joined by hand
    std::fclose(std::fopen(qPrintable(path), "rb")); // expect: fopen opens a path joined by hand
    std::ofstream log((folder + QStringLiteral("/import.log")).toStdString());
}

void removedAndMoved(const QString& folder, const QString& name, const QString& chosen)
{
    const QString joined = QDir(folder).filePath(name);
    QFile::remove(joined); // expect: remove opens a path joined by hand
    QFile::rename(chosen, joined); // expect: rename opens a path joined by hand
    QFile(chosen).copy(joined); // expect: copy opens a path joined by hand
    QFile::remove(chosen);
    QFile::remove(basic::fileInFolder(folder, name));
    QFile::remove(folder + QDir::separator() + QStringLiteral("journal"));
}

void foldersMadeAndTaken(const QString& folder, const QString& name)
{
    QDir().mkpath(folder + QDir::separator() + name); // expect: mkpath opens a path joined by hand
    QDir(folder).remove(QFileInfo(QDir(folder), name).filePath()); // expect: remove opens a path joined by hand
    QDir().mkpath(QFileInfo(QDir(folder), QStringLiteral("cache")).filePath());
    QDir().mkpath(basic::pathInFolder(folder, name));
}

void settingsAndImages(const QString& folder, const QString& name, const QString& chosen)
{
    QSettings settings(folder + QLatin1Char('/') + name, QSettings::IniFormat); // expect: QSettings opens a path joined by hand
    readChosenImage(QDir(folder).filePath(name)); // expect: readChosenImage opens a path joined by hand
    readChosenImage(chosen);
    readNamedImage(basic::pathInFolder(folder, name));
    QImage(folder + QLatin1Char('/') + name).save(chosen); // expect: QImage opens a path joined by hand
}

// What a helper answers: a join of what the file named, a name of the program's own, and the
// helpers' path inside the folder, also when one helper answers with another.
QString joinedName(const QString& folder, const QString& name)
{
    return folder + QDir::separator() + name;
}

QString joinedAgain(const QString& folder, const QString& name)
{
    return QDir::cleanPath(joinedName(folder, name));
}

QString journalOf(const QString& folder)
{
    return folder + QStringLiteral("/journal");
}

basic::FolderPath checkedName(const QString& folder, const QString& name)
{
    return basic::fileInFolder(folder, name);
}

void throughHelpers(const QString& folder, const QString& name)
{
    const QString path = joinedAgain(folder, name);
    const QString kept = path;
    QFile::remove(kept); // expect: remove opens a path joined by hand
    QFile(journalOf(folder)).exists();
    QFile(joinedAgain(folder, QStringLiteral("journal"))).exists();
    QFile::remove(joinedAgain(folder, name)); // expect: remove opens a path joined by hand
    const basic::FolderPath checked = checkedName(folder, name);
    const basic::FolderPath copied = checked;
    QFile(copied).exists();
}

// The program's own openers: a function whose parameter reaches an opener, itself or through
// another such function, opens what it is given; one that only names the path does not.
bool readModelFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

bool readListedModel(const QString& listed)
{
    const QString kept = listed;
    return readModelFile(kept);
}

QString shownName(const QString& path)
{
    return QFileInfo(path).fileName();
}

void throughTheProgramsOpeners(const QString& folder, const QString& name)
{
    QString path = folder;
    path += QLatin1Char('/');
    path += name;
    readModelFile(path); // expect: readModelFile opens a path joined by hand
    readListedModel(joinedName(folder, name)); // expect: readListedModel opens a path joined by hand
    readListedModel(basic::pathInFolder(folder, name));
    shownName(path);
}
