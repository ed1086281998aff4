#pragma once

#include <QFile>
#include <QMutex>
#include <QPair>
#include <QSaveFile>
#include <QString>
#include <QVector>

namespace basic {

class SaveJournal;

// Whether a write to path may go ahead. False, with the reason, when path is a link that
// another user made (in a shared folder anyone may plant one), or a link of the user's own that
// leads to a file of another owner: writing through either would replace a file the user never
// named. A path with nothing at it, and a plain file, may be written. Every writer asks this
// before it opens its target: WholeFile does, and openForWriting() for files written in place.
bool isSafeWriteTarget(const QString& path, QString* reason = nullptr);

// Stricter than isSafeWriteTarget(), for targets that no user named as a link to write through
// (a name the program or a form chose, a file a server sends): false, with the reason, when a
// link stands at path (dangling or not, whoever made it) or the file there belongs to another
// user. Nothing at path, and a plain file of the user's own, may be written.
bool isPlainWriteTarget(const QString& path, QString* reason = nullptr);

// Opens file (its name set) in mode, which must include writing, for a file written in place
// (appended to, or written in pieces while it stays open). A link at the name that
// isSafeWriteTarget() accepts is resolved first, and the file it names is opened without
// following a link at its name, so that one planted after the check is not followed either.
// False, with the reason, when the target is refused or cannot be opened. Opened on the handle
// made here, the file no longer tells its name.
bool openForWriting(QFile& file, QIODevice::OpenMode mode, QString* reason = nullptr);

// A file written whole. Every file the system writes whole goes through this class: the
// content goes to a temporary file, and commitWhole() checks that every write and the final
// flush succeeded before the file takes the target's place. QSaveFile::commit() alone is not
// enough: it answers true when only the last flush failed (a full disk, a file size limit),
// leaving a cut-off file behind a reported success.
// While a SaveJournal is active, the file is staged in the journal's folder instead and takes
// the target's place with the journal's commit, together with every other file of the save.
class WholeFile : public QSaveFile
{
public:
    explicit WholeFile(const QString& target);
    WholeFile();
    ~WholeFile() override;

    // Sets the target before open(); the name is staged when a journal is active.
    void setTarget(const QString& target);
    // Refuses a target that isSafeWriteTarget() refuses, with the reason in errorString().
    bool open(OpenMode mode) override;
    // The file that commitWhole() replaces (or that the journal's commit replaces).
    QString target() const { return m_target; }

    // Flushes, checks the device's error state and commits. On failure the temporary file is
    // removed, the target stays as it was and false is answered; error() and errorString()
    // tell why.
    bool commitWhole();

private:
    QString m_target;
    // The target the keeper of files that stay as they are refused altogether.
    QString m_refused;
};

// Commits a QSaveFile whole: flush, check the device's error state, then commit; on failure
// the writing is cancelled and the old file stays. The one place where the check is made.
bool commitSaveFile(QSaveFile& file);

// Makes several whole-file writes all or nothing. While active, each WholeFile is written
// under a temporary name inside the staging folder; commit() writes a small journal naming
// every staged file and its target, then renames them onto their targets in one short step
// and removes the folder. A process killed before the journal is complete leaves the old
// files; one killed while renaming leaves the journal, and recover() (called when the files
// are read next) finishes the renames. Staged files without a journal are discarded.
// One journal is active at a time in the process.
class SaveJournal
{
public:
    explicit SaveJournal(const QString& stagingFolder);
    // A journal that was not committed discards its staged files.
    ~SaveJournal();
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // False when the staging folder could not be made or another journal is active.
    bool isActive() const { return m_active; }
    // Why no save may go ahead, staged or written directly: the staging name is taken by
    // something that is not the user's own staging folder (a link, another user's folder), or
    // what an earlier save left there could not be finished. Empty when there is no such reason.
    QString refusal() const { return m_refusal; }

    // Writes the journal and renames the staged files onto their targets. False (with the
    // reason) when the journal could not be written, which leaves every target as it was, or
    // when a rename failed, which leaves the journal for recover(). Ends the staging either way.
    bool commit(QString* error = nullptr);
    // Discards every staged file of an active journal; the targets stay as they were.
    void rollBack();

    // The active journal of the process, or none.
    static SaveJournal* active();
    // Finishes or discards what a save cut off left in the staging folder: with a journal the
    // renames it names are completed, without one the staged files are discarded. The folder
    // is removed. 1 when there was nothing to do, 2 when a cut-off save was finished, 3 when
    // one was discarded, -1 when a rename failed (the journal stays, error tells which), -2
    // when what stands at the name is not the user's own staging folder (a link, a file,
    // another user's folder, or one that others may write in): it is left as it is, nothing
    // is followed or deleted, and error tells why.
    static int recover(const QString& stagingFolder, QString* error = nullptr);
    // The staging folder of a project file: a hidden folder beside it.
    static QString stagingFolderFor(const QString& projectFile);

private:
    friend class WholeFile;
    // The staged path for target; the same target staged twice gets the same path.
    QString stage(const QString& target);
    void finish();

    QString m_folder;
    QString m_refusal;
    bool m_active = false;
    QMutex m_mutex;
    // Staged file name (inside the folder) and target.
    QVector<QPair<QString, QString>> m_entries;
};

} // namespace basic
