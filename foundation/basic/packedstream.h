#pragma once

#include <basic/errorcode.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QIODevice;

namespace basic {

class IProgress;

// Qt's compressed-buffer form of data: the uncompressed size as 4 big-endian bytes, then a
// zlib stream made at the given level (0 to 9, -1 for zlib's default). Empty when the data is
// too large for the result to fit into one QByteArray (about 2 GB).
QByteArray compress(const QByteArray& data, int level);

// Inverts compress. False for damaged or truncated input, or a size that disagrees with the
// stream; memory grows only with what the stream really yields, so a forged size costs nothing.
bool uncompress(const QByteArray& data, QByteArray& result);
// The same for the block from the device's position on, read piece by piece, so that the
// compressed bytes are never held whole.
bool uncompress(QIODevice& input, QByteArray& result);

// What an archive may unpack: no more than maximumUnpackFactor times its own size (but at least
// minimumUnpackAllowance, so that small archives of very regular content still open), no more
// than the free space of the folder it unpacks into, and no more than maximumArchiveEntries
// entries. A hostile archive of a few megabytes could otherwise fill the memory or the disk.
constexpr qint64 maximumUnpackFactor = 200;
constexpr qint64 minimumUnpackAllowance = qint64(256) << 20;
constexpr qint64 maximumArchiveEntries = 250000;
// Whether unpacking `size` bytes in `entries` entries from an archive of archiveSize bytes into
// folder (an existing folder or one to be made; empty: no free-space check) may go ahead; the
// reason otherwise.
bool isUnpackingAllowed(
    qint64 size, qint64 entries, qint64 archiveSize, const QString& folder, QString* reason);

// One file of a packed archive: its path as it was listed when packing, and its bytes.
struct PackedFile
{
    QString path;
    QByteArray contents;
};

// The content of a packed archive: the folder that held the base path when packing, and the
// files in packing order.
struct PackedArchive
{
    QString baseFolder;
    QVector<PackedFile> files;
};

// Reads a packed archive (see ZipUnzip) piece by piece: the inner stream is inflated as it is
// read and each file's contents are handed over in pieces, so that memory stays the same
// whatever the files' sizes. The format is one compressed block, so what the archive is only
// proven whole by atCleanEnd(), after its last byte: a reader that writes files must read the
// archive through once before it writes a byte, and compare on the second pass.
class PackedArchiveReader
{
public:
    explicit PackedArchiveReader(const QString& archivePath);
    ~PackedArchiveReader();
    PackedArchiveReader(const PackedArchiveReader&) = delete;
    PackedArchiveReader& operator=(const PackedArchiveReader&) = delete;

    // Opens the archive and reads the base folder and the file count: 1 on success, -1 when
    // the file cannot be opened, -2 when it is damaged, not a packed archive or would unpack to
    // more than isUnpackingAllowed() lets an archive of its size unpack into folder (empty: no
    // free-space check); refused then receives the reason of the refusal.
    int open(const QString& folder = QString(), QString* refused = nullptr);
    QString baseFolder() const { return m_baseFolder; }
    // The file count the archive states; older writers counted files they did not write, so
    // next() may end before it.
    qint32 count() const { return m_count; }

    // Moves to the next file, skipping what is left of the current one: false at the end of
    // the archive and when it is damaged (isDamaged() tells).
    bool next(QString& path, qint64& size);
    // Reads up to maxSize bytes of the current file; 0 at its end, -1 when the archive is
    // damaged.
    qint64 read(char* data, qint64 maxSize);
    // Writes what is left of the current file to out, piece by piece: false when the archive
    // is damaged (isDamaged() tells) or out takes less than it is given.
    bool copyTo(QIODevice& out);
    // After the files were read: whether the archive ended there, undamaged, with nothing
    // left over and its checksum right.
    bool atCleanEnd();
    bool isDamaged() const { return m_damaged; }
    // What the damage is, when the reader can name it (a file shorter than its size field
    // states, an entry larger than what is left); empty otherwise.
    QString damage() const { return m_damage; }

private:
    bool fill();
    bool take(char* data, qint64 size);
    bool skip(qint64 size);
    bool readLength(quint32& length);
    bool readString(QString& text);

    QFile m_file;
    struct Inflater;
    Inflater* m_inflater = nullptr;
    QByteArray m_input;
    QByteArray m_output;
    qint64 m_outputStart = 0;
    qint64 m_outputEnd = 0;
    qint64 m_stated = 0;
    qint64 m_produced = 0;
    qint64 m_remainingInFile = 0;
    // What is left of the current file's contents.
    qint64 m_contentLeft = 0;
    bool m_streamEnded = false;
    bool m_damaged = false;
    QString m_damage;
    QString m_baseFolder;
    qint32 m_count = 0;
};

// The packed archive: a set of files written into one compressed file of the system's own
// format (despite the name, no ZIP). The archive file holds one QByteArray, the compressed
// form of an inner stream: the base folder (QString), the number of files (qint32) and per
// file its path (QString) and contents (QByteArray). Both streams use QDataStream::Qt_4_8.
class ZipUnzip
{
    Q_DECLARE_TR_FUNCTIONS(ZipUnzip)

public:
    // The folder inside an archive that holds the files packed from outside the base folder.
    static QString outsideFolderName() { return QStringLiteral("outside-project"); }
    // The path a listed file is stored under: unchanged below the base folder; a file outside
    // it goes below the base folder's outsideFolderName(), followed by its own absolute path
    // without the root (a drive letter loses its colon), so that unpacking keeps it inside the
    // target folder.
    static QString storedPath(const QString& file, const QString& baseFolder);

    // Packs the files that exist, in list order, with the absolute folder of basePath as the
    // base folder, each under its storedPath. Missing files end the packing with -1 unless
    // skipMissing, which omits them and gives code 2. The archive is assembled in memory (so
    // bounded by what one QByteArray holds, just under 2 GB) and written only when everything was
    // read.
    static ErrorCode compressFiles(const QString& targetPath, const QString& basePath,
        const QStringList& files, bool skipMissing, IProgress* progress);

    // Reads a whole packed archive into memory. -1 when the file cannot be opened, -2 when it is
    // damaged or not a packed archive (the text names the damage where the reader can tell it);
    // archive is then empty.
    static ErrorCode readPackedFiles(const QString& archivePath, PackedArchive& archive);

    // The path of an entry below the target folder, as it is unpacked: the entry without as
    // many characters as the base folder has and without the slashes that follow, so that a
    // file an older archive stored under its absolute path outside the base folder lands
    // below the target too. Empty when that remainder glues onto the folder's name (it does
    // not begin with "/"), is empty, or is not a plain relative path (a backslash or a drive
    // letter part).
    static QString relativePath(const QString& entry, const QString& baseFolder);

    // Unpacks an archive into folder: every file goes to folder + its path relative to the base
    // folder, missing folders are created. written receives the files written, in archive
    // order. A damaged archive gives -2, an entry that would land outside folder (see
    // relativePath) -3, a folder or file that cannot be written -4, and contents larger
    // than the free space of the folder's file system -5 before anything is written; in all
    // these cases nothing is left behind, and files that the archive had already replaced are
    // put back as they were. Each file is streamed to its place, never held whole; listing,
    // when given, receives the base folder and the entries' paths (their contents empty).
    static ErrorCode extractPackedFiles(const QString& archivePath, const QString& folder,
        QStringList& written, IProgress* progress, PackedArchive* listing = nullptr);

    // The bytes free for the user on the file system of a folder (which exists), or -1 when
    // unknown. Replaceable process-wide, for instance to try a nearly full disk; a null
    // function restores the file system's figure, and so does resetting the singletons.
    using FreeSpaceFunction = std::function<qint64(const QString& folder)>;
    static void setFreeSpaceFunction(FreeSpaceFunction function);
};

} // namespace basic
