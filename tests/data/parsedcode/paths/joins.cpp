// Paths joined by hand and the ways a name becomes a path inside its folder.
#include <basic/fileutils.h>

#include <QDir>
#include <QFile>

const QString JournalName = QStringLiteral("journal");

bool nameFromAFile(const QString& folder, const QString& name)
{
    return QFile(folder + QLatin1Char('/') + name).exists(); // expect: QFile opens a path joined by hand: folder + QLatin1Char ( '/' ) + name
}

bool nameThroughQDir(const QString& folder, const QString& name)
{
    QFile file(QDir(folder).filePath(name)); // expect: QFile opens a path joined by hand: QDir ( folder ) . filePath ( name )
    return file.exists();
}

bool prefixJoinedLater(const QString& folder, const QString& name)
{
    const QString prefix = folder + QLatin1Char('/');
    QFile file(prefix + name); // expect: QFile opens a path joined by hand: prefix + name
    return file.exists();
}

bool throughTheHelper(const QString& folder, const QString& name)
{
    return QFile(basic::fileInFolder(folder, name)).exists();
}

bool ownConstantName(const QString& folder)
{
    return QFile(folder + QLatin1Char('/') + JournalName).exists()
        && QFile(folder + QLatin1Char('/') + QStringLiteral("vp.xml")).exists();
}

bool ownConstantThroughQDir(const QString& folder)
{
    return QFile(QDir(folder).filePath(JournalName)).exists();
}

// A side file's name begins with the project's own name, which the user chose; a name after it is
// still a name.
struct Project
{
    QString getProjectName() const;
};

bool sideFiles(const Project& project, const QString& folder, const QString& name)
{
    const QString projectName = project.getProjectName();
    return QFile(QDir(folder).filePath(project.getProjectName() + JournalName)).exists()
        && QFile(folder + QLatin1Char('/') + projectName + QStringLiteral(".cloud")).exists()
        && QFile(folder + QLatin1Char('/') + name + projectName).exists(); // expect: QFile opens a path joined by hand
}

bool sideFileOfAProject(const Project* project, const QString& folder)
{
    return QFile(folder + QLatin1Char('/') + (project ? project->getProjectName() : QString())
        + QStringLiteral(".cloud")).exists();
}

bool oneOfTheProgramsNames(const QString& folder, bool old, const QString& name)
{
    const QString version = old ? QStringLiteral("2.0") : QStringLiteral("2.1");
    const QString chosen = old ? QStringLiteral("2.0") : name;
    return QFile(QStringLiteral("%1/%2/bcf.version").arg(folder, version)).exists()
        && QFile(QStringLiteral("%1/%2/bcf.version").arg(folder, chosen)).exists(); // expect: QFile opens a path joined by hand
}
