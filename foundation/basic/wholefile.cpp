#include "wholefile.h"

#include "fileutils.h"
#include "keptfiles.h"
#include "singletons.h"
#include "tempdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString translate(const char* text)
{
    return QCoreApplication::translate("basic::WholeFile", text);
}

// Follows the links at path one by one; resolved receives the file that a write lands in.
// False, with the reason, when a link on the way is another user's or leads to a file of
// another owner.
bool resolveWriteTarget(const QString& path, QString& resolved, QString* reason)
{
    const uid_t user = ::geteuid();
    QString current = path;
    // As many links as the system itself follows.
    for (int hop = 0; hop <= 40; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat status
        {
        };
        if (::lstat(name.constData(), &status) != 0) {
            resolved = current;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (hop > 0 && status.st_uid != user) {
                if (reason)
                    *reason = translate("The target [%1] is a link to a file of another user; "
                                        "it is not written through.")
                                  .arg(path);
                return false;
            }
            resolved = current;
            return true;
        }
        if (status.st_uid != user) {
            if (reason)
                *reason = translate("The target [%1] is a link made by another user; it is not "
                                    "written through.")
                              .arg(path);
            return false;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (length <= 0 || length >= link.size())
            break;
        link.truncate(int(length));
        const QString next = QFile::decodeName(link);
        current = QDir::isAbsolutePath(next) ? next
                                             : QFileInfo(current).path() + QLatin1Char('/') + next;
    }
    if (reason)
        *reason = translate("The links at the target [%1] could not be followed.").arg(path);
    return false;
}

// What stands at a staging folder's name. A staging folder is worked in (its files renamed onto
// the project's, or deleted) only when it is a real folder of the user's own that no other user
// can write in, so that nothing in it can be another user's. Anything else at the name (a link,
// a file, another user's folder, a folder others may write in) stays as it is, and no save
// goes ahead beside it.
enum class StagingState { Missing, Own, Refused };

StagingState stagingState(const QString& folder, QString* reason)
{
    struct stat status
    {
    };
    // Nothing that can be looked at is nothing that can be followed or deleted either.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return StagingState::Missing;
    QString text;
    if (S_ISLNK(status.st_mode))
        text = translate(
            "The staging folder [%1] is a link; it is not followed and stays as it is.");
    else if (!S_ISDIR(status.st_mode))
        text = translate("The staging folder [%1] is not a folder; it stays as it is.");
    else if (status.st_uid != ::geteuid())
        text = translate("The staging folder [%1] belongs to another user; it stays as it is.");
    else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        text = translate("The staging folder [%1] is open to other users; it stays as it is.");
    if (text.isEmpty())
        return StagingState::Own;
    if (reason)
        *reason = text.arg(QDir::toNativeSeparators(folder));
    return StagingState::Refused;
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

bool isSafeWriteTarget(const QString& path, QString* reason)
{
    QString resolved;
    return resolveWriteTarget(path, resolved, reason);
}

bool isPlainWriteTarget(const QString& path, QString* reason)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &status) != 0)
        return true;
    QString text;
    if (S_ISLNK(status.st_mode))
        text = translate("The target [%1] is a link; it is not written through.");
    else if (status.st_uid != ::geteuid())
        text = translate("The target [%1] belongs to another user; it is not replaced.");
    if (text.isEmpty())
        return true;
    if (reason)
        *reason = text.arg(QDir::toNativeSeparators(path));
    return false;
}

bool openForWriting(QFile& file, QIODevice::OpenMode mode, QString* reason)
{
    QString resolved;
    if (!(mode & (QIODevice::WriteOnly | QIODevice::Append))
        || !resolveWriteTarget(file.fileName(), resolved, reason))
        return false;
    int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
        flags |= O_TRUNC;
    const auto failed = [&](int code) {
        if (reason)
            *reason = translate("The file [%1] could not be opened for writing: %2")
                          .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(code)));
        return false;
    };
    // Without a reader a pipe would block the open; not blocking, it fails at once.
    const int handle = ::open(QFile::encodeName(resolved).constData(), flags, 0666);
    if (handle < 0)
        return failed(errno);
    if (::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(handle);
        return failed(EINVAL);
    }
    if (!file.open(handle, mode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return failed(EIO);
    }
    return true;
}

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

namespace {

std::atomic<FileKeeper> fileKeeper {nullptr};

} // namespace

void setFileKeeper(FileKeeper keeper)
{
    fileKeeper = keeper;
}

QString keptFileTarget(const QString& target)
{
    const FileKeeper keeper = fileKeeper;
    return keeper && !target.isEmpty() ? keeper(target) : target;
}

WholeFile::WholeFile() = default;

WholeFile::WholeFile(const QString& target)
{
    setTarget(target);
}

WholeFile::~WholeFile() = default;

void WholeFile::setTarget(const QString& requested)
{
    const QString target = keptFileTarget(requested);
    m_target = target;
    m_refused = target.isEmpty() ? requested : QString();
    SaveJournal* journal = SaveJournal::active();
    setFileName(journal && !target.isEmpty() ? journal->stage(target) : target);
}

bool WholeFile::open(OpenMode mode)
{
    if (!m_refused.isEmpty()) {
        setErrorString(translate("The file [%1] stays as it is; nothing is written through it.")
                           .arg(QDir::toNativeSeparators(m_refused)));
        return false;
    }
    QString reason;
    // A staged file takes the target's place by a rename, which would replace a link there
    // that the user never made: the target is checked as well as the staged name.
    if (!isSafeWriteTarget(fileName(), &reason)
        || (!m_target.isEmpty() && m_target != fileName()
            && !isSafeWriteTarget(m_target, &reason))) {
        setErrorString(reason);
        return false;
    }
    return QSaveFile::open(mode);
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
    // What an earlier save left here is finished or discarded before this one stages anything;
    // what cannot be (another user's things, a journal whose renames still fail) stops the save.
    if (recover(m_folder, &m_refusal) < 0)
        return;
    // Only the staging folder itself is made, private: a save into a folder that is gone still
    // fails, and so does one beside a name that was taken in the meantime.
    const ErrorCode made = makePrivateFolder(m_folder);
    if (!made.succeeded()) {
        if (stagingState(m_folder, nullptr) != StagingState::Missing)
            m_refusal = made.message();
        return;
    }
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
    // Only the folder this journal made is discarded; without one the name is not this
    // journal's to touch.
    if (!m_active)
        return;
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
    switch (stagingState(folder, error)) {
    case StagingState::Missing:
        return 1;
    case StagingState::Refused:
        return -2;
    case StagingState::Own:
        break;
    }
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
