#include "wholefile.h"

#include "fileutils.h"
#include "singletons.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace basic {

namespace {

std::atomic<SaveJournal*> activeJournal {nullptr};

void resetActiveJournal()
{
    activeJournal = nullptr;
}

const SingletonResetRegistrar journalReset(&resetActiveJournal);

const QString JournalName = QStringLiteral("journal");
const QString JournalHeader = QStringLiteral("velmar save journal 1");
const QString JournalEnd = QStringLiteral("end");

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The folder whose files a staging folder holds: the folder it stands in.
QString ownerFolder(const QString& stagingFolder)
{
    return QFileInfo(absolute(stagingFolder)).absolutePath();
}

// Replaces target by source in one step; a file at target is replaced, not refused.
bool replaceFile(const QString& source, const QString& target, QString* error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData())
        == 0)
        return true;
    if (error) {
        *error = QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return false;
}

struct JournalEntries
{
    bool complete = false;
    QVector<QPair<QString, QString>> entries;
};

JournalEntries readJournal(const QString& stagingFolder)
{
    JournalEntries result;
    QFile file(stagingFolder + QLatin1Char('/') + JournalName);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    if (in.readLine() != JournalHeader)
        return result;
    const QString owner = ownerFolder(stagingFolder);
    static const QRegularExpression stagedName(QStringLiteral("^[0-9]+$"));
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line == JournalEnd) {
            result.complete = in.atEnd();
            return result;
        }
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return result;
        const QString staged = line.left(tab);
        const QString target = absolute(owner + QLatin1Char('/') + line.mid(tab + 1));
        // A journal is outside input: an entry that would leave the folder is not followed.
        if (!stagedName.match(staged).hasMatch() || !isPathInsideFolder(target, owner))
            return result;
        result.entries.append({staged, target});
    }
    return result;
}

} // namespace

bool commitSaveFile(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    // The flush must happen here: the one inside commit() does not let a failure reach its answer.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

WholeFile::WholeFile() = default;

WholeFile::WholeFile(const QString& target)
{
    setTarget(target);
}

WholeFile::~WholeFile() = default;

void WholeFile::setTarget(const QString& target)
{
    m_target = target;
    SaveJournal* journal = SaveJournal::active();
    setFileName(journal ? journal->stage(target) : target);
}

bool WholeFile::commitWhole()
{
    return commitSaveFile(*this);
}

SaveJournal::SaveJournal(const QString& stagingFolder)
    : m_folder(absolute(stagingFolder))
{
    // One at a time: the folder of an active journal is not touched.
    if (activeJournal.load())
        return;
    // What an earlier save left here is finished or discarded before this one stages anything.
    recover(m_folder);
    // Only the staging folder itself is made: a save into a folder that is gone still fails.
    if (!QDir().mkdir(m_folder))
        return;
    SaveJournal* none = nullptr;
    m_active = activeJournal.compare_exchange_strong(none, this);
    if (!m_active)
        QDir().rmdir(m_folder);
}

SaveJournal::~SaveJournal()
{
    if (m_active)
        rollBack();
}

SaveJournal* SaveJournal::active()
{
    return activeJournal.load();
}

QString SaveJournal::stagingFolderFor(const QString& projectFile)
{
    const QFileInfo file(projectFile);
    return file.absolutePath() + QStringLiteral("/.") + file.completeBaseName()
        + QStringLiteral(".saving");
}

QString SaveJournal::stage(const QString& target)
{
    const QString path = absolute(target);
    // Only the files of the folder the journal belongs to take part; others are written
    // directly, and so is a target that no file can take the place of (a folder, or a folder
    // that is missing or no folder): its write fails now, where its writer reports it.
    if (!isPathInsideFolder(path, ownerFolder(m_folder))
        || path.startsWith(m_folder + QLatin1Char('/')) || QFileInfo(path).isDir()
        || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return target;
    QMutexLocker lock(&m_mutex);
    for (const auto& entry : qAsConst(m_entries)) {
        if (entry.second == path)
            return m_folder + QLatin1Char('/') + entry.first;
    }
    const QString name = QString::number(m_entries.size() + 1);
    m_entries.append({name, path});
    return m_folder + QLatin1Char('/') + name;
}

void SaveJournal::finish()
{
    if (!m_active)
        return;
    m_active = false;
    SaveJournal* self = this;
    activeJournal.compare_exchange_strong(self, nullptr);
}

void SaveJournal::rollBack()
{
    finish();
    removeDirectoryCompletely(m_folder);
}

bool SaveJournal::commit(QString* error)
{
    if (!m_active) {
        if (error)
            *error
                = QStringLiteral("%1: no save in progress").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    finish();
    QVector<QPair<QString, QString>> entries;
    {
        QMutexLocker lock(&m_mutex);
        entries = m_entries;
    }
    // A staged file that never got written (its writer failed) leaves its target alone.
    QVector<QPair<QString, QString>> written;
    for (const auto& entry : qAsConst(entries)) {
        if (QFileInfo::exists(m_folder + QLatin1Char('/') + entry.first))
            written.append(entry);
    }
    const QString owner = ownerFolder(m_folder);
    WholeFile journal(m_folder + QLatin1Char('/') + JournalName);
    bool journalWritten = journal.open(QIODevice::WriteOnly);
    if (journalWritten) {
        QTextStream out(&journal);
        out.setCodec("UTF-8");
        out << JournalHeader << '\n';
        for (const auto& entry : qAsConst(written))
            out << entry.first << '\t' << QDir(owner).relativeFilePath(entry.second) << '\n';
        out << JournalEnd << '\n';
        out.flush();
        journalWritten = out.status() == QTextStream::Ok && journal.commitWhole();
    }
    if (!journalWritten) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(journal.target()), journal.errorString());
        }
        removeDirectoryCompletely(m_folder);
        return false;
    }
    // From here on the save counts: a cut-off rename is finished by recover().
    return recover(m_folder, error) >= 1;
}

int SaveJournal::recover(const QString& stagingFolder, QString* error)
{
    const QString folder = absolute(stagingFolder);
    if (!QFileInfo(folder).isDir())
        return 1;
    const JournalEntries journal = readJournal(folder);
    if (!journal.complete) {
        removeDirectoryCompletely(folder);
        return 3;
    }
    bool renamed = true;
    for (const auto& entry : journal.entries) {
        const QString staged = folder + QLatin1Char('/') + entry.first;
        if (QFileInfo::exists(staged))
            renamed = replaceFile(staged, entry.second, error) && renamed;
    }
    if (!renamed)
        return -1;
    removeDirectoryCompletely(folder);
    return 2;
}

} // namespace basic
