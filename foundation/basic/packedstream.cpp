#include "packedstream.h"

#include "fileutils.h"
#include "progress.h"
#include "singletons.h"
#include "wholefile.h"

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

constexpr quint32 nullLength = 0xFFFFFFFFu;

QString okText()
{
    return QStringLiteral("OK");
}

// Whether the length field ahead in the stream announces no more than the input still holds
// (unit: bytes per element). Checked before QDataStream reads the value, so that a damaged
// length is an error at once and never an allocation.
bool lengthFits(QDataStream& in, int unit)
{
    QIODevice* device = in.device();
    const QByteArray head = device->peek(4);
    if (head.size() != 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    return length == nullLength
        || (length % unit == 0 && qint64(length) <= device->bytesAvailable() - 4);
}

bool readString(QDataStream& in, QString& text)
{
    if (!lengthFits(in, 2))
        return false;
    in >> text;
    return in.status() == QDataStream::Ok;
}

bool readBytes(QDataStream& in, QByteArray& bytes)
{
    if (!lengthFits(in, 1))
        return false;
    in >> bytes;
    return in.status() == QDataStream::Ok;
}

qint64 fileSystemFreeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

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
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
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
    if (expected > maxArraySize)
        return false;

    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;

    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    int status = Z_OK;
    while (status == Z_OK) {
        const char* bytes = nullptr;
        qint64 size = 0;
        if (stream.avail_in == 0 && next(bytes, size)) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
            stream.avail_in = uInt(size);
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const int produced = chunk.size() - int(stream.avail_out);
        if (qint64(result.size()) + produced > qint64(expected)) {
            status = Z_DATA_ERROR;
            break;
        }
        result.append(chunk.constData(), produced);
    }
    inflateEnd(&stream);

    if (status != Z_STREAM_END || quint32(result.size()) != expected) {
        result.clear();
        return false;
    }
    return true;
}

} // namespace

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
    const qint64 allowance = qMax(minimumUnpackAllowance, archiveSize * maximumUnpackFactor);
    if (size < 0 || size > allowance)
        return refuse(translate("The archive of %1 bytes would unpack to %2 bytes, more than the "
                                "%3 bytes that an archive of its size may hold.")
                          .arg(archiveSize)
                          .arg(size)
                          .arg(allowance));
    if (folder.isEmpty())
        return true;
    const QString existing = existingFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const qint64 free = existing.isEmpty() ? -1 : freeSpaceFunction()(existing);
    if (free >= 0 && size > free)
        return refuse(translate("The archive needs %1 bytes, but only %2 bytes are free in [%3].")
                          .arg(size)
                          .arg(free)
                          .arg(folder));
    return true;
}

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
    bool given = false;
    return inflateBlock(
        qFromBigEndian<quint32>(data.constData()),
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

bool uncompress(QIODevice& input, QByteArray& result)
{
    result.clear();
    char head[4];
    if (input.read(head, 4) != 4)
        return false;
    QByteArray piece;
    return inflateBlock(
        qFromBigEndian<quint32>(head),
        [&](const char*& bytes, qint64& size) {
            piece = input.read(64 * 1024);
            bytes = piece.constData();
            size = piece.size();
            return size > 0;
        },
        result);
}

QString ZipUnzip::storedPath(const QString& file, const QString& baseFolder)
{
    const QString prefix
        = baseFolder.endsWith(QLatin1Char('/')) ? baseFolder : baseFolder + QLatin1Char('/');
    const QString absolute = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    if (file.startsWith(prefix) && absolute.startsWith(prefix))
        return file;
    QString rest = absolute;
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):(/|$)"));
    rest.replace(drive, QStringLiteral("\\1\\2"));
    return prefix + outsideFolderName() + QLatin1Char('/') + rest;
}

void ZipUnzip::setFreeSpaceFunction(FreeSpaceFunction function)
{
    freeSpaceFunction() = function ? std::move(function) : FreeSpaceFunction(&fileSystemFreeSpace);
}

ErrorCode ZipUnzip::compressFiles(const QString& targetPath, const QString& basePath,
    const QStringList& files, bool skipMissing, IProgress* progress)
{
    const QString baseFolder = QFileInfo(basePath).absolutePath();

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
        if (inner.size() + entrySize > maxInnerSize)
            return assemblyFailed;
        const QByteArray contents = file.read(size);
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
    if (packed.isEmpty())
        return assemblyFailed;

    WholeFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return ErrorCode(-4, tr("File [%1] could not be opened for writing.").arg(targetPath));
    QDataStream out(&target);
    out.setVersion(QDataStream::Qt_4_8);
    out << packed;
    // Without a commit the old file stays as it was.
    if (out.status() != QDataStream::Ok || !target.commitWhole())
        return ErrorCode(-4, tr("File [%1] could not be written.").arg(targetPath));

    if (omitted)
        return ErrorCode(2, tr("Some files were omitted because they could not be found."));
    return ErrorCode(1, okText());
}

ErrorCode ZipUnzip::readPackedFiles(const QString& archivePath, PackedArchive& archive)
{
    archive = PackedArchive();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return ErrorCode(-1, tr("File [%1] could not be opened for reading.").arg(archivePath));

    const ErrorCode damaged(
        -2, tr("File [%1] is damaged or not a packed archive.").arg(archivePath));
    // The file is one byte array that fills it exactly.
    if (file.size() < 4 || file.size() - 4 > maxArraySize)
        return damaged;
    const QByteArray head = file.read(4);
    if (head.size() != 4 || qFromBigEndian<quint32>(head.constData()) != quint64(file.size() - 4))
        return damaged;
    // The size the compressed block states is checked before a byte is inflated.
    const QByteArray stated = file.peek(4);
    if (stated.size() == 4
        && !isUnpackingAllowed(
            qFromBigEndian<quint32>(stated.constData()), 0, file.size(), QString(), nullptr))
        return damaged;
    QByteArray payload;
    if (!uncompress(file.readAll(), payload))
        return damaged;

    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_4_8);
    PackedArchive read;
    qint32 count = 0;
    if (!readString(in, read.baseFolder))
        return damaged;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return damaged;
    if (!isUnpackingAllowed(0, count, file.size(), QString(), nullptr))
        return damaged;
    // Older writers counted empty files without writing them, so the stream may end cleanly
    // before the count is reached; the count therefore bounds the loop and nothing else.
    while (read.files.size() < count && !in.atEnd()) {
        PackedFile entry;
        if (!readString(in, entry.path) || !readBytes(in, entry.contents))
            return damaged;
        read.files.append(entry);
    }
    if (!in.atEnd())
        return damaged;

    archive = read;
    return ErrorCode(1, okText());
}

QString ZipUnzip::relativePath(const QString& entry, const QString& baseFolder)
{
    const QString prefix
        = baseFolder.endsWith(QLatin1Char('/')) ? baseFolder : baseFolder + QLatin1Char('/');
    if (!entry.startsWith(prefix))
        return QString();
    const QString relative = entry.mid(prefix.size());
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\')))
        return QString();
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:$"));
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (driveLetter.match(part).hasMatch())
            return QString();
    }
    return relative;
}

ErrorCode ZipUnzip::extractPackedFiles(
    const QString& archivePath, const QString& folder, QStringList& written, IProgress* progress)
{
    written.clear();
    PackedArchive archive;
    const ErrorCode read = readPackedFiles(archivePath, archive);
    if (read.failed())
        return read;
    return extractPackedFiles(archive, folder, written, progress);
}

ErrorCode ZipUnzip::extractPackedFiles(
    const PackedArchive& archive, const QString& folder, QStringList& written, IProgress* progress)
{
    written.clear();
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    qint64 needed = 0;
    for (const PackedFile& entry : qAsConst(archive.files))
        needed += entry.contents.size();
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
    for (const PackedFile& entry : qAsConst(archive.files)) {
        const QString relative = relativePath(entry.path, archive.baseFolder);
        if (relative.isEmpty() || !isPathInsideFolder(root + QLatin1Char('/') + relative, root)) {
            record.rollBack();
            return ErrorCode(-3,
                tr("Entry [%1] would be written outside the folder [%2].").arg(entry.path, root));
        }
        relativePaths.append(relative);
    }

    for (int i = 0; i < archive.files.size(); ++i) {
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relativePaths.at(i));
        if (progress)
            progress->message(tr("Extracting File [%1] ...").arg(relativePaths.at(i)));
        WholeFile file(target);
        const bool done = record.makePath(QFileInfo(target).path()) && record.prepareFile(target)
            && file.open(QIODevice::WriteOnly)
            && file.write(archive.files.at(i).contents) == archive.files.at(i).contents.size()
            && file.commitWhole();
        if (!done) {
            record.rollBack();
            written.clear();
            return ErrorCode(-4, tr("File [%1] could not be written.").arg(target));
        }
        written.append(target);
    }
    record.commit();
    return ErrorCode(1, okText());
}

} // namespace basic
