// A QDir joins a name onto its folder itself when asked to remove, make, rename or enter it, and
// a QDir of a joined path lists or removes what lies there; a folder taken from the name itself
// lets the name go where it says. Beside each, the honest form: a literal name, a FolderPath.
#include <basic/fileutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

void namesResolvedByTheFolder(const QString& folder, const QString& name)
{
    QDir(folder).remove(name); // expect: remove opens a path joined by hand
    QDir(folder).mkpath(name); // expect: mkpath opens a path joined by hand
    QDir(folder).rename(name, QStringLiteral("old.mtl")); // expect: rename opens a path joined by hand
    QDir(folder).remove(QStringLiteral("journal"));
    QDir(folder).mkpath(QStringLiteral("cache"));
}

bool enteredAndRemoved(const QString& folder, const QString& name)
{
    QDir dir(folder);
    return dir.cd(name) && dir.removeRecursively(); // expect: cd opens a path joined by hand
}

QStringList listedOrRemovedWhereAJoinLeads(const QString& folder, const QString& name)
{
    QDir(QDir(folder).filePath(name)).removeRecursively(); // expect: QDir opens a path joined by hand
    QDir(basic::pathInFolder(folder, name)).removeRecursively();
    return QDir(folder + QLatin1Char('/') + name).entryList(); // expect: QDir opens a path joined by hand
}

bool folderTakenFromTheName(const QString& name)
{
    const QFileInfo written(name);
    const basic::FolderPath path = basic::pathInFolder(written.path(), written.fileName()); // expect: pathInFolder
    return QFile(path).open(QIODevice::ReadOnly);
}

bool folderOfTheProject(const QString& projectFile, const QString& name)
{
    QDir textures(QFileInfo(projectFile).path());
    const basic::FolderPath path = basic::pathInFolder(QFileInfo(projectFile).path(), name);
    return textures.cd(QStringLiteral("textures")) && QFile(path).open(QIODevice::ReadOnly);
}

struct GlobalProject
{
    QString getProjectName() const;
};

QString globalFolderOf(const GlobalProject& project, const QString& folder)
{
    return QStringLiteral("%1/%2.global").arg(folder, project.getProjectName());
}

QString joinedFolderOf(const QString& folder, const QString& name)
{
    return QStringLiteral("%1/%2.global").arg(folder, name);
}

QStringList listedInTheProjectsFolder(const GlobalProject& project, const QString& folder,
                                      const QString& name)
{
    const QString global = globalFolderOf(project, folder);
    QDir(joinedFolderOf(folder, name)).removeRecursively(); // expect: QDir opens a path joined by hand
    return QDir(global).entryList();
}
