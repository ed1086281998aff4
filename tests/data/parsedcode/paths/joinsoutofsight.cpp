// Paths joined by hand in the forms the direct joins leave out: the platform's separator, a
// QFileInfo of a folder and a name, a join made by a helper, and one copied twice before it is
// opened.
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool throughTheSeparator(const QString& folder, const QString& name)
{
    return QFile(folder + QDir::separator() + name).exists(); // expect: QFile opens a path joined by hand
}

bool throughAFileInfo(const QString& folder, const QString& name)
{
    return QFile(QFileInfo(QDir(folder), name).filePath()).exists(); // expect: QFile opens a path joined by hand
}

QString joined(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

bool throughAHelper(const QString& folder, const QString& name)
{
    return QFile(joined(folder, name)).exists(); // expect: QFile opens a path joined by hand
}

bool copiedTwice(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const QString kept = path;
    QFile file(kept); // expect: QFile opens a path joined by hand
    return file.exists();
}
