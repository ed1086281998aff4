// Paths joined by hand a step at a time: a format with a slash, a text appended to with += or
// append, and the honest forms beside them, where all after the slash is the program's own.
#include <QDir>
#include <QFile>

bool throughAFormat(const QString& folder, const QString& name)
{
    QFile file(QStringLiteral("%1/%2").arg(folder, name)); // expect: QFile opens a path joined by hand
    return file.exists()
        && QFile(QStringLiteral("%1/%2").arg(folder).arg(name)).exists() // expect: QFile opens a path joined by hand
        && QFile(QStringLiteral("%1/journal").arg(folder)).exists()
        && QFile(QStringLiteral("%1.%2").arg(folder, name)).exists();
}

bool appendedStepByStep(const QString& folder, const QString& name)
{
    QString path = folder;
    path += QLatin1Char('/');
    path += name;
    QString kept = folder;
    kept += QLatin1Char('/');
    kept += QStringLiteral("journal");
    return QFile(path).exists() // expect: QFile opens a path joined by hand
        && QFile(kept).exists();
}

bool throughAppend(const QString& folder, const QString& name)
{
    QString path = folder;
    path.append(QLatin1Char('/')).append(name);
    QString own = folder;
    own.append(QLatin1Char('/')).append(QStringLiteral("journal"));
    return QFile(path).exists() // expect: QFile opens a path joined by hand
        && QFile(QString(folder).append(QLatin1Char('/')).append(name)).exists() // expect: QFile opens a path joined by hand
        && QFile(own).exists();
}
