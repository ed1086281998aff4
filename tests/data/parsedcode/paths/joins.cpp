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
