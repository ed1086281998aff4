#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The real files of the shared samples that benchmarks read or tile.
namespace benchSamples {

// The path of a file of the shared samples (a path inside their folder): in the folder that
// VELMAR_SHARED_SAMPLES names, else beside the source tree; empty when it is not found.
inline QString samplePath(const QString& sourceFolder, const QString& sample)
{
    const QByteArray given = qgetenv("VELMAR_SHARED_SAMPLES");
    QStringList folders {QString::fromLocal8Bit(given)};
    if (given.isEmpty()) {
        const QDir source(sourceFolder);
        folders = QStringList {source.filePath(QStringLiteral("../shared/samples")),
            source.filePath(QStringLiteral("../../shared/samples"))};
    }
    for (const QString& folder : qAsConst(folders)) {
        if (QFileInfo::exists(QDir(folder).filePath(sample)))
            return QDir(folder).filePath(sample);
    }
    return {};
}

} // namespace benchSamples
