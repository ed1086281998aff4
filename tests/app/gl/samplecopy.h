#pragma once

#include <basic/fileutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace windowTests {

// The sample project copied into the folder as a user would have it, without the lock of an
// opening that the build left; its project file's path, empty when the copy failed.
inline QString copySample(const QFileInfo& sample, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + sample.dir().dirName();
    if (!basic::copyDirectory(sample.absolutePath(), target))
        return QString();
    for (const QString& lock : QDir(target).entryList({QStringLiteral("*.lck.xml")}, QDir::Files))
        QFile::remove(target + QLatin1Char('/') + lock);
    return target + QLatin1Char('/') + sample.fileName();
}

} // namespace windowTests
