/*
 * Packs files into one zlib-compressed archive and unpacks them again, refusing archives whose
 * stated size, entry count or need of disk space is too large. Packing assembles the inner stream
 * in memory, compresses it and commits it as a whole file. Reading goes through
 * PackedArchiveReader: open() checks the header, next() alternates with read() or copyTo() for
 * each file, and atCleanEnd() confirms the end. These calls share one buffer of inflated bytes and
 * a damage flag that stops them once set. Extraction runs the reader twice, first to validate and
 * list, then to write, and rolls back on failure.
 */
#include "packedstream.h"

#include "fileutils.h"
#include "progress.h"
#include "singletons.h"
#include "wholefile.h"

#include "filenumbers.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace basic {

namespace {

// The most one QByteArray can hold, with room for its header.
constexpr qint64 maxArraySize = std::numeric_limits<int>::max() - 1024;
// The most that compress can take: qCompress reserves its output at about 1 % above the input
// size, and that reservation must still fit into a QByteArray.
constexpr qint64 maxInnerSize = (maxArraySize - 17) / 101 * 100;

// The length QDataStream writes for a null QString or QByteArray; an empty one has length 0.
constexpr quint32 nullLength = 0xFFFFFFFFu;

QString okText()
{
    return QStringLiteral("OK");
}

// A result of -1 means unknown, and the callers then skip the free-space check instead of
// refusing.
qint64 fileSystemFreeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// The function-local static exists from its first use on, whichever static initialiser comes
// first. Handing out a reference lets the setter and the reset assign through it.
ZipUnzip::FreeSpaceFunction& freeSpaceFunction()
{
    static ZipUnzip::FreeSpaceFunction function = &fileSystemFreeSpace;
    return function;
}

void resetFreeSpaceFunction()
{
    freeSpaceFunction() = &fileSystemFreeSpace;
}

const SingletonResetRegistrar freeSpaceReset(&resetFreeSpaceFunction);

// The nearest folder of the path (itself included) that exists.
QString existingFolder(QString path)
{
    // Climbs one level at a time: for /data/new/sub with only /data present it tries /data/new,
    // then stops at /data.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent, so an unchanged path means that nothing on the way exists;
        // without this test the loop would not end.
        if (parent == path)
            return QString();
        path = parent;
    }
    return path;
}

QString translate(const char* text)
{
    return QCoreApplication::translate("basic::ZipUnzip", text);
}

// Inflates the zlib stream of a compressed block whose size field announced `expected` bytes;
// next hands over the following piece of the stream, false once there is none.
bool inflateBlock(quint32 expected,
    const std::function<bool(const char*& bytes, qint64& size)>& next, QByteArray& result)
{
    // A size no QByteArray can hold is refused before zlib allocates anything, and the int sizes
    // below stay in range.
    if (expected > maxArraySize)
        return false;

    // The zeroed structure selects zlib's default allocators and states that no input is there
    // yet, both of which inflateInit reads.
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;

    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    int status = Z_OK;
    while (status == Z_OK) {
        const char* bytes = nullptr;
        qint64 size = 0;
        // New input is fetched only once zlib has used up the last piece. When none is left,
        // avail_in stays 0 and inflate soon reports Z_BUF_ERROR, so a truncated stream ends the
        // loop instead of spinning in it.
        if (stream.avail_in == 0 && next(bytes, size)) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
            stream.avail_in = uInt(size);
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_STREAM_END passes on, because the call that ends the stream may also have delivered
        // its last bytes.
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const int produced = chunk.size() - int(stream.avail_out);
        // Tested before appending, so the result never outgrows the announced size: with 100
        // expected and 90 held, a chunk of 20 would make 110 and fails.
        if (qint64(result.size()) + produced > qint64(expected)) {
            status = Z_DATA_ERROR;
            break;
        }
        result.append(chunk.constData(), produced);
    }
    inflateEnd(&stream);

    // Success needs both the proper end of the stream, where zlib has compared the checksum, and
    // exactly the announced size. A partial result is cleared, so callers never see one.
    if (status != Z_STREAM_END || quint32(result.size()) != expected) {
        result.clear();
        return false;
    }
    return true;
}

} // namespace

// The entry count and the size are compared first; the file system is asked last, and only when a
// folder is given. The first limit that is passed supplies the reason.
bool isUnpackingAllowed(
    qint64 size, qint64 entries, qint64 archiveSize, const QString& folder, QString* reason)
{
    const auto refuse = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (entries > maximumArchiveEntries)
        return refuse(translate("The archive holds %1 entries; no more than %2 are unpacked.")
                          .arg(entries)
                          .arg(maximumArchiveEntries));
    // For an archive of 1,000,000 bytes the factor gives 200,000,000, which is below the floor of
    // 268,435,456, so the floor applies; for 10,000,000 bytes the factor gives 2,000,000,000 and
    // wins.
    const qint64 allowance = qMax(minimumUnpackAllowance, archiveSize * maximumUnpackFactor);
    if (size < 0 || size > allowance)
        return refuse(translate("The archive of %1 bytes would unpack to %2 bytes, more than the "
                                "%3 bytes that an archive of its size may hold.")
                          .arg(archiveSize)
                          .arg(size)
                          .arg(allowance));
    if (folder.isEmpty())
        return true;
    // The target folder may still have to be made, so the space is measured at its nearest
    // existing ancestor. The path is made absolute and cleaned first, because the climb works on
    // its text.
    const QString existing = existingFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const qint64 free = existing.isEmpty() ? -1 : freeSpaceFunction()(existing);
    if (free >= 0 && size > free)
        return refuse(translate("The archive needs %1 bytes, but only %2 bytes are free in [%3].")
                          .arg(size)
                          .arg(free)
                          .arg(folder));
    return true;
}

// Accepts at most 2,126,220,400 bytes, the value of maxInnerSize; anything larger comes back as an
// empty array, which the caller must treat as failure.
QByteArray compress(const QByteArray& data, int level)
{
    // Beyond this size qCompress's output reservation overflows instead of failing.
    if (data.size() > maxInnerSize)
        return QByteArray();
    return qCompress(data, level);
}

bool uncompress(const QByteArray& data, QByteArray& result)
{
    result.clear();
    if (data.size() < 4)
        return false;
    // The whole stream is handed over as a single piece. The second request answers false, which
    // is how inflateBlock learns that a stream without its end is truncated.
    bool given = false;
    return inflateBlock(
        plainFromBigEndian<quint32>(data.constData()),
        [&](const char*& bytes, qint64& size) {
            if (given)
                return false;
            given = true;
            bytes = data.constData() + 4;
            size = data.size() - 4;
            return true;
        },
        result);
}

// Input is taken in pieces of 64 KiB, so afterwards the device may stand beyond the end of the
// zlib stream. A caller cannot count on reading on from directly behind the block.
bool uncompress(QIODevice& input, QByteArray& result)
{
    result.clear();
    char head[4];
    if (input.read(head, 4) != 4)
        return false;
    // Lives outside the lambda because zlib keeps pointing into it until the piece is used up.
    QByteArray piece;
    return inflateBlock(
        plainFromBigEndian<quint32>(head),
        [&](const char*& bytes, qint64& size) {
            piece = input.read(64 * 1024);
            bytes = piece.constData();
            size = piece.size();
            // A read error and the end of the device look alike here; either one leaves the stream
            // unfinished and makes the call fail.
            return size > 0;
        },
        result);
}

namespace {

// The size of the reader's input and output buffers and of the pieces in which contents are
// copied, so it sets the reader's steady memory use.
constexpr int pieceSize = 64 * 1024;
// No path comes near this length; a longer one is damage.
constexpr quint32 maximumStringBytes = 1 << 20;

} // namespace

// Keeps zlib's types out of the header. It lives on the heap at a fixed address, since zlib's
// internal state refers back to its z_stream.
struct PackedArchiveReader::Inflater
{
    z_stream stream {};
};

PackedArchiveReader::PackedArchiveReader(const QString& archivePath)
    : m_file(archivePath)
{
}

// The pointer is set only after a successful inflateInit, because open() deletes the object on
// failure; inflateEnd therefore meets an initialised stream.
PackedArchiveReader::~PackedArchiveReader()
{
    if (m_inflater)
        inflateEnd(&m_inflater->stream);
    delete m_inflater;
}

// Checks the outer length, then the stated size, then the entry count, each before the work that
// depends on it. The counters are not reset, so one reader serves one open().
int PackedArchiveReader::open(const QString& folder, QString* refused)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return -1;
    // Set in advance so that each refusal below leaves the reader marked as damaged; it is cleared
    // once the inflater is ready.
    m_damaged = true;
    // The file is one byte array that fills it exactly.
    const qint64 fileSize = m_file.size();
    // Eight bytes are the least there can be: the outer array's length and the size field of the
    // compressed block.
    if (fileSize < 8 || fileSize - 4 > maxArraySize)
        return -2;
    char head[8];
    if (m_file.read(head, 8) != 8)
        return -2;
    const quint32 outerLength = plainFromBigEndian<quint32>(head);
    // In a file of 1000 bytes the outer length must be 996. If it states 2000 the file was cut off
    // and the message says so; a smaller value or the null marker is refused without that detail.
    if (outerLength != quint64(fileSize - 4)) {
        if (outerLength != nullLength && outerLength > quint64(fileSize - 4))
            m_damage = translate("The archive states %1 bytes of data, but the file holds only %2: "
                                 "it was cut off.")
                           .arg(outerLength)
                           .arg(fileSize - 4);
        return -2;
    }
    // The size the compressed block states is checked before a byte is inflated.
    m_stated = plainFromBigEndian<quint32>(head + 4);
    // The entry count lies inside the compressed stream and is still unknown, so 0 stands in for
    // it here; it gets its own check after it was read.
    if (m_stated > maxArraySize || !isUnpackingAllowed(m_stated, 0, fileSize, folder, refused))
        return -2;
    m_remainingInFile = fileSize - 8;
    m_inflater = new Inflater;
    if (inflateInit(&m_inflater->stream) != Z_OK) {
        delete m_inflater;
        m_inflater = nullptr;
        return -2;
    }
    m_input.resize(pieceSize);
    m_output.resize(pieceSize);
    // Has to come before the first readString(), because take() refuses to deliver while the flag
    // is set.
    m_damaged = false;
    char count[4];
    if (!readString(m_baseFolder) || !take(count, 4))
        return -2;
    m_count = plainFromBigEndian<qint32>(count);
    // Only the number of entries is judged now, hence the size 0 and the empty folder, which skips
    // the free-space query.
    if (m_count < 0 || !isUnpackingAllowed(0, m_count, fileSize, QString(), refused)) {
        m_damaged = true;
        return -2;
    }
    return 1;
}

// Inflates the next piece into the empty output buffer; false at the end of the stream, and
// false and damaged when the stream fails or yields more than it stated.
bool PackedArchiveReader::fill()
{
    z_stream& stream = m_inflater->stream;
    m_outputStart = 0;
    m_outputEnd = 0;
    // One inflate call may use up input without producing a byte, so this repeats until there is
    // output, the stream ends or something fails.
    while (m_outputEnd == 0) {
        if (m_streamEnded)
            return false;
        if (stream.avail_in == 0 && m_remainingInFile > 0) {
            const qint64 read
                = m_file.read(m_input.data(), qMin<qint64>(pieceSize, m_remainingInFile));
            // The file yielded less than its size promised when it was opened.
            if (read <= 0) {
                m_damaged = true;
                return false;
            }
            m_remainingInFile -= read;
            stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
            stream.avail_in = uInt(read);
        }
        stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
        stream.avail_out = uInt(m_output.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        m_outputEnd = m_output.size() - qint64(stream.avail_out);
        // Counts everything inflated so far, including bytes still waiting in the buffer; next()
        // subtracts those to find the read position.
        m_produced += m_outputEnd;
        // The last bytes may arrive together with the end, so they are still handed out; the flag
        // makes the following call return false. Input that runs out before the end gives
        // Z_BUF_ERROR and counts as damage.
        if (status == Z_STREAM_END)
            m_streamEnded = true;
        else if (status != Z_OK)
            m_damaged = true;
        if (m_damaged || m_produced > m_stated) {
            m_damaged = true;
            return false;
        }
    }
    return true;
}

// Delivers exactly size bytes across buffer borders, or fails: 100,000 bytes from a freshly filled
// buffer of 65,536 come as 65,536 and then 34,464. Null data discards the bytes instead of copying
// them.
bool PackedArchiveReader::take(char* data, qint64 size)
{
    while (size > 0) {
        if (m_damaged)
            return false;
        // Callers ask only for bytes the format requires, so the end of the stream at this point
        // is damage too.
        if (m_outputStart == m_outputEnd && !fill()) {
            m_damaged = true;
            return false;
        }
        const qint64 part = qMin(size, m_outputEnd - m_outputStart);
        if (data) {
            memcpy(data, m_output.constData() + m_outputStart, size_t(part));
            data += part;
        }
        m_outputStart += part;
        size -= part;
    }
    return !m_damaged;
}

// A zlib stream cannot be jumped over, so skipped bytes are inflated all the same, which also lets
// the checksum cover them.
bool PackedArchiveReader::skip(qint64 size)
{
    return take(nullptr, size);
}

bool PackedArchiveReader::readLength(quint32& length)
{
    char head[4];
    if (!take(head, 4))
        return false;
    length = plainFromBigEndian<quint32>(head);
    return true;
}

bool PackedArchiveReader::readString(QString& text)
{
    quint32 length = 0;
    if (!readLength(length))
        return false;
    if (length == nullLength) {
        text = QString();
        return true;
    }
    const std::optional<FileCount> count = fileCount(length, maximumStringBytes);
    // The text is stored as UTF-16 with two bytes per unit, so an odd length cannot be right. Both
    // tests come before the buffer is allocated.
    if (!count || length % 2 != 0) {
        m_damaged = true;
        return false;
    }
    // Puts the length back in front of the bytes so that QDataStream can decode them as one
    // serialised QString: a path of three characters has length 6 and needs a buffer of 10 bytes.
    QByteArray bytes(4 + count->toInt(), Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    if (!take(bytes.data() + 4, length))
        return false;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    in >> text;
    return in.status() == QDataStream::Ok;
}

// The rest of the current file must be skipped first, or its contents would be taken for the next
// path. False alone does not tell the end from damage.
bool PackedArchiveReader::next(QString& path, qint64& size)
{
    if (m_damaged || !m_inflater || !skip(m_contentLeft))
        return false;
    m_contentLeft = 0;
    // The position in the inner stream: with 65,536 bytes inflated and 1,000 of them unread,
    // 64,536 are consumed. Standing exactly at the stated size is the regular end and sets no
    // damage.
    const qint64 consumed = m_produced - (m_outputEnd - m_outputStart);
    if (consumed == m_stated)
        return false;
    quint32 length = 0;
    if (!readString(path) || !readLength(length))
        return false;
    // Computed afresh, because reading the path and the length has moved the position.
    const qint64 left = m_stated - (m_produced - (m_outputEnd - m_outputStart));
    size = length == nullLength ? 0 : qint64(length);
    // With 100 bytes left, an entry stating 200 is refused here, before any of its contents are
    // handed out.
    if (size > left) {
        m_damage = translate("Entry [%1] states %2 bytes, but the archive holds only %3 more.")
                       .arg(path)
                       .arg(size)
                       .arg(left);
        m_damaged = true;
        return false;
    }
    m_contentLeft = size;
    return true;
}

// Never crosses into the next entry, since the request is cut to what is left of this one. At its
// end the part is 0, take() has nothing to do and 0 is returned.
qint64 PackedArchiveReader::read(char* data, qint64 maxSize)
{
    const qint64 part = qMin(maxSize, m_contentLeft);
    if (m_damaged || !take(data, part))
        return -1;
    m_contentLeft -= part;
    return part;
}

bool PackedArchiveReader::copyTo(QIODevice& out)
{
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (qint64 got = read(piece.data(), piece.size()); got != 0;
         got = read(piece.data(), piece.size())) {
        // A short write counts as failure just like a damaged archive; extractPackedFiles() asks
        // isDamaged() to tell the two apart.
        if (got < 0 || out.write(piece.constData(), got) != got)
            return false;
    }
    return true;
}

bool PackedArchiveReader::atCleanEnd()
{
    if (m_damaged || !m_inflater || !skip(m_contentLeft))
        return false;
    m_contentLeft = 0;
    // Bytes still in the buffer belong to entries beyond those read, and a lower total means that
    // the stream fell short of its stated size.
    if (m_outputStart != m_outputEnd || m_produced != m_stated)
        return false;
    // Every stated byte came; the stream must end here, without a byte more.
    while (!m_streamEnded) {
        // zlib can deliver the last byte before it has read the checksum behind it, so the stream
        // is driven on to its end. If fill() returns true there was surplus data; false without
        // damage means that the end was reached.
        if (fill() || m_damaged) {
            m_damaged = true;
            return false;
        }
    }
    return true;
}

// With base folder /work/app, the file /home/x/a.txt is stored as
// /work/app/outside-project/home/x/a.txt.
QString ZipUnzip::storedPath(const QString& file, const QString& baseFolder)
{
    // The closing slash keeps a neighbour such as /work/app2 from passing as part of /work/app.
    const QString prefix
        = baseFolder.endsWith(QLatin1Char('/')) ? baseFolder : baseFolder + QLatin1Char('/');
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // Both forms must lie below the base: /work/app/../b.txt begins with the prefix as written,
    // but cleans to /work/b.txt and is therefore stored as an outside file.
    if (file.startsWith(prefix) && absolute.startsWith(prefix))
        return file;
    QString rest = absolute;
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    // Turns C:/x into C/x; relativePath() would refuse a part that is a drive letter with its
    // colon.
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):(/|$)"));
    rest.replace(drive, QStringLiteral("\\1\\2"));
    return prefix + outsideFolderName() + QLatin1Char('/') + rest;
}

void ZipUnzip::setFreeSpaceFunction(FreeSpaceFunction function)
{
    // A null function is replaced by the default, so the stored function can be called without a
    // test.
    freeSpaceFunction() = function ? std::move(function) : FreeSpaceFunction(&fileSystemFreeSpace);
}

ErrorCode ZipUnzip::compressFiles(const QString& targetPath, const QString& basePath,
    const QStringList& files, bool skipMissing, IProgress* progress)
{
    const QString baseFolder = QFileInfo(basePath).absolutePath();

    // The files are sorted out beforehand because their number is written ahead of them and has to
    // match the entries that follow.
    QStringList kept;
    bool omitted = false;
    for (const QString& file : files) {
        if (QFileInfo::exists(file))
            kept.append(file);
        else if (skipMissing)
            omitted = true;
        else
            return ErrorCode(-1, tr("File [%1] does not exist!").arg(file));
    }

    const auto unprocessable = [](const QString& path) {
        return ErrorCode(-2,
            tr("File [%1] could not be processed (Reading error or exceeding 2 GB).").arg(path));
    };
    const ErrorCode assemblyFailed(
        -3, tr("Error while assembling data, probably exceeded 2 GB limit!"));

    // Empty files are packed like any other: an empty file is data, and leaving it out would
    // lose it on unpacking.
    QByteArray inner;
    QDataStream stream(&inner, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << baseFolder << qint32(kept.size());

    for (const QString& path : qAsConst(kept)) {
        if (progress)
            progress->message(tr("Add file [%1]").arg(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ErrorCode(-1, tr("File [%1] could not be opened for reading.").arg(path));
        const qint64 size = file.size();
        if (size > maxArraySize)
            return unprocessable(path);
        // Checked before appending: a QByteArray that cannot grow further would throw.
        const qint64 entrySize = 4 + 2 * qint64(storedPath(path, baseFolder).size()) + 4 + size;
        // A path of 10 characters with 100 bytes of contents takes 4 + 20 + 4 + 100 = 128 bytes:
        // two length fields, the UTF-16 text and the data.
        if (inner.size() + entrySize > maxInnerSize)
            return assemblyFailed;
        const QByteArray contents = file.read(size);
        // A file that shrank or failed while being read is refused, because a shortened copy would
        // otherwise be packed unnoticed.
        if (contents.size() != size)
            return unprocessable(path);
        // writeBytes gives an empty file the count 0 of the layout, where a null array would
        // be written as 0xFFFFFFFF.
        stream << storedPath(path, baseFolder);
        stream.writeBytes(contents.constData(), uint(contents.size()));
        if (stream.status() != QDataStream::Ok)
            return assemblyFailed;
    }

    if (progress)
        progress->message(tr("Compress file ... "));
    const QByteArray packed = compress(inner, 5);
    // The inner stream holds at least the base folder and the count, so an empty result can only
    // mean that compressing failed.
    if (packed.isEmpty())
        return assemblyFailed;

    WholeFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return ErrorCode(-4, tr("File [%1] could not be opened for writing.").arg(targetPath));
    QDataStream out(&target);
    out.setVersion(QDataStream::Qt_4_8);
    // Writes the array's length before its bytes, which is the outer length that
    // PackedArchiveReader::open() compares with the file size.
    out << packed;
    // Without a commit the old file stays as it was.
    if (out.status() != QDataStream::Ok || !target.commitWhole())
        return ErrorCode(-4, tr("File [%1] could not be written.").arg(targetPath));

    // Code 2 still means that the archive was written, only without the missing files.
    if (omitted)
        return ErrorCode(2, tr("Some files were omitted because they could not be found."));
    return ErrorCode(1, okText());
}

namespace {

// The failure of a damaged archive, with what the reader could name of the damage.
ErrorCode damagedArchive(const QString& archivePath, const PackedArchiveReader& reader)
{
    QString text = ZipUnzip::tr("File [%1] is damaged or not a packed archive.").arg(archivePath);
    if (!reader.damage().isEmpty())
        text += QLatin1Char(' ') + reader.damage();
    return ErrorCode(-2, text);
}

} // namespace

// Collects into a local archive and assigns it after atCleanEnd(), so the caller's stays empty on
// each failure.
ErrorCode ZipUnzip::readPackedFiles(const QString& archivePath, PackedArchive& archive)
{
    archive = PackedArchive();
    PackedArchiveReader reader(archivePath);
    const int opened = reader.open();
    if (opened == -1)
        return ErrorCode(-1, tr("File [%1] could not be opened for reading.").arg(archivePath));
    if (opened != 1)
        return damagedArchive(archivePath, reader);
    PackedArchive read;
    read.baseFolder = reader.baseFolder();
    PackedFile entry;
    qint64 size = 0;
    // Read piece by piece, so that memory grows only with what the stream really yields.
    QByteArray piece(pieceSize, Qt::Uninitialized);
    // The loop may end at the count, at the end of the stream or at damage; atCleanEnd() below
    // sorts these out. Entries beyond the count leave bytes over and are rejected there.
    while (read.files.size() < reader.count() && reader.next(entry.path, size)) {
        // The entry object is reused for each file, so the previous contents have to go first.
        entry.contents.clear();
        for (qint64 got = reader.read(piece.data(), piece.size()); got != 0;
             got = reader.read(piece.data(), piece.size())) {
            if (got < 0)
                return damagedArchive(archivePath, reader);
            entry.contents.append(piece.constData(), int(got));
        }
        read.files.append(entry);
    }
    if (!reader.atCleanEnd())
        return damagedArchive(archivePath, reader);
    archive = read;
    return ErrorCode(1, okText());
}

QString ZipUnzip::relativePath(const QString& entry, const QString& baseFolder)
{
    // The entry without as many characters as the base folder has, as the packing programs
    // have always unpacked: an older archive stores a file from outside the project under its
    // own absolute path, whose end then lands below the target folder. A remainder that does
    // not begin a new path part would glue onto the folder's name, outside it.
    const QString base = baseFolder.endsWith(QLatin1Char('/')) ? baseFolder.chopped(1) : baseFolder;
    // With base /work/app, /work/app/src/a.txt leaves /src/a.txt and becomes src/a.txt, while
    // /work/app2/x leaves 2/x and is refused for its missing slash.
    QString relative = entry.mid(base.size());
    if (!relative.startsWith(QLatin1Char('/')))
        return QString();
    // All leading slashes go, since one left over would make the result an absolute path.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    if (relative.isEmpty() || relative.contains(QLatin1Char('\\')))
        return QString();
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:$"));
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (driveLetter.match(part).hasMatch())
            return QString();
    }
    return relative;
}

ErrorCode ZipUnzip::extractPackedFiles(const QString& archivePath, const QString& folder,
    QStringList& written, IProgress* progress, PackedArchive* listing)
{
    written.clear();
    if (listing)
        *listing = PackedArchive();
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());

    // The first pass proves the whole archive sound and lists its entries, holding none of
    // their contents, so that a refused archive writes nothing.
    PackedArchive entries;
    QVector<qint64> sizes;
    qint64 needed = 0;
    {
        // The inner scope closes the first reader before any file is written.
        PackedArchiveReader reader(archivePath);
        const int opened = reader.open();
        if (opened == -1)
            return ErrorCode(-1, tr("File [%1] could not be opened for reading.").arg(archivePath));
        if (opened != 1)
            return damagedArchive(archivePath, reader);
        entries.baseFolder = reader.baseFolder();
        PackedFile entry;
        qint64 size = 0;
        // The contents are never requested; next() skips them, which still inflates and so checks
        // them.
        while (entries.files.size() < reader.count() && reader.next(entry.path, size)) {
            entries.files.append(entry);
            sizes.append(size);
            needed += size;
        }
        if (!reader.atCleanEnd())
            return damagedArchive(archivePath, reader);
    }

    // The root may not exist yet, hence the nearest existing folder. This comes before the record
    // makes any folder, so a full disk needs no rollback.
    const qint64 free = freeSpaceFunction()(existingFolder(root));
    if (free >= 0 && needed > free)
        return ErrorCode(-5,
            tr("The archive needs %1 bytes, but only %2 bytes are free in [%3].")
                .arg(needed)
                .arg(free)
                .arg(root));
    ExtractionRecord record;
    if (!record.makePath(root)) {
        record.rollBack();
        return ErrorCode(-4, tr("File [%1] could not be written.").arg(root));
    }

    // Every target is checked before the first is written, so a refused archive writes nothing.
    QStringList relativePaths;
    QVector<FolderPath> targets;
    for (const PackedFile& entry : qAsConst(entries.files)) {
        const QString relative = relativePath(entry.path, entries.baseFolder);
        const FolderPath target = pathInFolder(root, relative);
        if (target.isEmpty()) {
            record.rollBack();
            return ErrorCode(-3,
                tr("Entry [%1] would be written outside the folder [%2].").arg(entry.path, root));
        }
        relativePaths.append(relative);
        targets.append(target);
    }

    // The second pass streams each file to its place; an archive that changed since the first
    // pass is damaged, and takes back what it wrote.
    PackedArchiveReader reader(archivePath);
    // Every failure of the second pass leaves through here, so that the disk is restored and the
    // list of written files is empty again.
    const auto fail = [&](const ErrorCode& error) {
        record.rollBack();
        written.clear();
        return error;
    };
    if (reader.open() != 1 || reader.baseFolder() != entries.baseFolder)
        return fail(damagedArchive(archivePath, reader));
    for (int i = 0; i < entries.files.size(); ++i) {
        const QString& target = targets.at(i).path();
        if (progress)
            progress->message(tr("Extracting File [%1] ...").arg(relativePaths.at(i)));
        QString path;
        qint64 size = 0;
        // Path and size must match the first pass, because the targets and the space check were
        // derived from that listing.
        if (!reader.next(path, size) || path != entries.files.at(i).path || size != sizes.at(i))
            return fail(damagedArchive(archivePath, reader));
        WholeFile file(target);
        // The order matters: the folder is made and the target entered in the record before the
        // file is opened and filled, and the first step that fails stops the rest.
        const bool done = record.makePath(QFileInfo(target).path()) && record.prepareFile(target)
            && file.open(QIODevice::WriteOnly) && reader.copyTo(file);
        // Asked before the write result, since copyTo() returns false for both causes and a
        // damaged archive should give -2, not -4.
        if (reader.isDamaged())
            return fail(damagedArchive(archivePath, reader));
        if (!done || !file.commitWhole())
            return fail(ErrorCode(-4, tr("File [%1] could not be written.").arg(target)));
        written.append(target);
    }
    // Must precede the commit of the record, because a bad end still has to undo the files already
    // in place.
    if (!reader.atCleanEnd())
        return fail(damagedArchive(archivePath, reader));
    record.commit();
    if (listing)
        *listing = entries;
    return ErrorCode(1, okText());
}

} // namespace basic
