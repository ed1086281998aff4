/*
 * Gives tests a common starting state, finds their fixture and sample files, and makes inputs for
 * readers: truncation offsets, deeply nested text and files in a temporary folder. Environment
 * variables take precedence over the built-in locations. File helpers report failure by an empty
 * result instead of stopping the test.
 */
#include "testsupport.h"

#include "scriptedprompts.h"

#include <basic/singletons.h>
#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace testSupport {

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("velmar-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("velmar-tests"));
    QLocale::setDefault(QLocale::c());
    // Static because only its address is handed over; the object has to outlive this call.
    static ScriptedPrompts refuseUnexpected;
    basicGui::setPromptService(&refuseUnexpected);
}

void resetSingletons()
{
    basic::resetSingletons();
}

QString dataPath(const QString& relative)
{
    const QByteArray root = qgetenv("VELMAR_TEST_DATA");
    const QString base
        = root.isEmpty() ? QStringLiteral(VELMAR_TEST_DATA_DIR) : QString::fromLocal8Bit(root);
    return relative.isEmpty() ? base : QDir(base).filePath(relative);
}

QString sharedSamplePath(const QString& relative)
{
    const QByteArray given = qgetenv("VELMAR_SHARED_SAMPLES");
    if (!given.isEmpty())
        return QDir(QString::fromLocal8Bit(given)).filePath(relative);
    // tests/data lies two levels below the repository's root.
    const QDir root(QDir(dataPath()).filePath(QStringLiteral("../..")));
    for (const char* beside : {"../shared/samples", "../../shared/samples"}) {
        const QDir folder(root.filePath(QLatin1String(beside)));
        if (folder.exists())
            return QDir::cleanPath(folder.filePath(relative));
    }
    // Neither folder exists, so the nearer candidate is named and the caller can test for it.
    return QDir::cleanPath(root.filePath(QStringLiteral("../shared/samples/") + relative));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVector<int> cutPoints(const QByteArray& whole, int count)
{
    const int size = whole.size();
    QVector<int> points;
    for (int i = 0; i < count && size > 1; ++i) {
        // For 101 bytes and a count of 10 this gives 1, 12, 23 and so on up to 100. The 64-bit
        // product avoids overflow with large files, and qMax avoids a division by zero when count
        // is 1.
        const int point = 1 + int(qint64(size - 2) * i / qMax(1, count - 1));
        // Offsets never descend, so comparing with the last one finds all repeats: 4 bytes and a
        // count of 10 leave at most 1, 2 and 3.
        if ((points.isEmpty() || points.last() != point) && !whole.mid(point).trimmed().isEmpty())
            points.append(point);
    }
    return points;
}

QByteArray nested(
    const QByteArray& open, const QByteArray& inner, const QByteArray& close, int levels)
{
    QByteArray text;
    text.reserve((open.size() + close.size()) * levels + inner.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/velmar-test-XXXXXX"))
{
}

QString TempFolder::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = m_dir.filePath(name);
    // QFile does not create missing folders, so they are made before opening.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

} // namespace testSupport
