#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The shared sample files of the benchmarks' real inputs: VELMAR_SHARED_SAMPLES names their
// folder, else the shared folder beside the source tree (VELMAR_SOURCE_DIR).
namespace benchSamples {

// The path of the sample (relative to the samples folder, "dxf/..."); empty when not found.
inline QString samplePath(const QString& relative)
{
    const QByteArray given = qgetenv("VELMAR_SHARED_SAMPLES");
    QStringList folders {QString::fromLocal8Bit(given)};
    if (given.isEmpty()) {
        const QDir source(QStringLiteral(VELMAR_SOURCE_DIR));
        folders = QStringList {source.filePath(QStringLiteral("../shared/samples")),
            source.filePath(QStringLiteral("../../shared/samples"))};
    }
    for (const QString& folder : qAsConst(folders)) {
        const QString path = QDir(folder).filePath(relative);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

} // namespace benchSamples
