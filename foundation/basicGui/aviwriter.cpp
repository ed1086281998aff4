/*
 * Builds an AVI file with one video stream, holding either uncompressed or Motion JPEG frames.
 * Avi::Writer carries the state between calls: the stream's size and compression, the index
 * collected so far, and two separate failure flags. The first frame fixes the stream size, then
 * provisional headers go out, then addFrame appends one chunk for each frame; close adds the
 * index, rewrites the headers with the final numbers and commits the file. Calls must therefore
 * run open, optionally compression, addFrame, close. basic::AviWriter wraps a Writer and turns
 * down further frames after its first failure.
 */
#include "aviwriter.h"

#include "promptservice.h"

#include <basic/platform.h>
#include <basic/wholefile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace Avi {
namespace {

constexpr quint32 streamTypeVideo = fourCC("vids");
constexpr quint32 handlerDib = fourCC("DIB ");
constexpr quint32 handlerMjpeg = fourCC("MJPG");
// Uncompressed and Motion JPEG frames are both stored under this tag, and the index entries repeat
// it.
constexpr quint32 chunkFrame = fourCC("00dc");
constexpr quint32 hasIndexFlag = 0x10;
constexpr quint32 keyFrameFlag = 0x10;
constexpr int largestFrameSide = 0x7FFF;
constexpr quint32 defaultMjpegQuality = 7500;

// The fixed layout of the headers of one video stream: RIFF, hdrl with avih and the strl list
// (strh, strf with a BITMAPINFOHEADER), then the head of the movi list.
constexpr int mainHeaderSize = 56;
constexpr int streamHeaderSize = 56;
constexpr int bitmapHeaderSize = 40;
constexpr int streamListSize = 4 + 8 + streamHeaderSize + 8 + bitmapHeaderSize;
constexpr int headerListSize = 4 + 8 + mainHeaderSize + 8 + streamListSize;
constexpr qint64 moviListPosition = 12 + 8 + headerListSize;
// Index offsets count from the list type "movi".
constexpr qint64 moviTypePosition = moviListPosition + 8;
// The constants add up to a 116-byte stream list, a 192-byte header list, the movi list at 212 and
// its type at 220, so the first frame chunk starts at 224. headers() must produce exactly this
// many bytes, because close writes it again over the start of the file; a field added there needs
// the sizes above changed too.
constexpr qint64 headerSize = moviListPosition + 12;
constexpr qint64 indexEntrySize = 16;

// Where a frame chunk starts, counted from the movi type, and its data size without the 8-byte
// chunk head or the pad byte.
struct IndexEntry
{
    quint32 offset;
    quint32 size;
};

} // namespace

struct Writer
{
    // Only stores the path; Avi::open opens the file and fills in the period and the limit.
    explicit Writer(const QString& path)
        : file(path)
    {
    }

    basic::WholeFile file;
    int framePeriod = 0;
    qint64 fileSizeLimit = maximumFileSize;
    bool hasVideoStream = false;
    bool hasCompressedStream = false;
    quint32 handler = handlerDib;
    // -1 lets Qt choose its default JPEG quality; it stays so when the options give quality 0.
    int jpegQuality = -1;
    int width = 0;
    int height = 0;
    // Bytes of one uncompressed frame including row padding, also when the stream is Motion JPEG.
    quint32 imageSize = 0;
    // Largest frame data written so far, without padding; the headers derive the data rate and the
    // buffer size from it.
    quint32 largestChunk = 0;
    QVector<IndexEntry> index;
    int frameCount = 0;
    // Stops further compression and addFrame calls, but does not by itself make close drop the
    // file: frames already written stay usable.
    bool error = false;
    // The file's contents can no longer be trusted; it is dropped on close.
    bool writeFailed = false;
};

namespace {

void appendUInt32(QByteArray& bytes, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void appendUInt16(QByteArray& bytes, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// Rows of 24-bit pixels are padded to a multiple of four bytes: width 5 needs 15 bytes and takes
// 16, width 4 needs 12 and takes 12.
qint64 dibStride(int width)
{
    return (qint64(width) * 3 + 3) & ~qint64(3);
}

// RIFF chunks start at even positions, so odd data takes one more byte: 5 becomes 6, 6 stays 6.
qint64 paddedSize(qint64 size)
{
    return size + (size & 1);
}

// Called twice for each kept file: first with both positions equal to headerSize and no frames
// counted, to reserve the space, then from close with the real values. The result has the same
// length both times, so the second write covers the first exactly and leaves the frames untouched.
QByteArray headers(const Writer& writer, qint64 moviEnd, qint64 fileSize)
{
    // A JPEG chunk can come out larger than the raw picture, and before the first frame
    // largestChunk is 0, so the greater of the two is taken.
    const quint32 bufferSize = std::max(writer.imageSize, writer.largestChunk);
    // Computed in 64 bits because the product can exceed 32. The division is sound since Avi::open
    // turns down periods below 1.
    const quint64 bytesPerSecond
        = quint64(writer.largestChunk) * 1000 / quint64(writer.framePeriod);
    QByteArray bytes;
    bytes.reserve(int(headerSize));
    appendUInt32(bytes, fourCC("RIFF"));
    // The RIFF size leaves out the tag and the size field itself, hence 8 less than the file.
    appendUInt32(bytes, quint32(fileSize - 8));
    appendUInt32(bytes, fourCC("AVI "));

    appendUInt32(bytes, fourCC("LIST"));
    appendUInt32(bytes, headerListSize);
    appendUInt32(bytes, fourCC("hdrl"));
    appendUInt32(bytes, fourCC("avih"));
    appendUInt32(bytes, mainHeaderSize);
    // Microseconds per frame: a period of 40 ms gives 40000.
    appendUInt32(bytes, quint32(writer.framePeriod) * 1000);
    appendUInt32(bytes, quint32(std::min<quint64>(bytesPerSecond, 0xFFFFFFFFu)));
    appendUInt32(bytes, 0); // padding granularity
    appendUInt32(bytes, hasIndexFlag);
    appendUInt32(bytes, quint32(writer.frameCount));
    appendUInt32(bytes, 0); // initial frames
    appendUInt32(bytes, 1); // streams
    appendUInt32(bytes, bufferSize);
    appendUInt32(bytes, quint32(writer.width));
    appendUInt32(bytes, quint32(writer.height));
    for (int i = 0; i < 4; ++i)
        appendUInt32(bytes, 0);

    appendUInt32(bytes, fourCC("LIST"));
    appendUInt32(bytes, streamListSize);
    appendUInt32(bytes, fourCC("strl"));
    appendUInt32(bytes, fourCC("strh"));
    appendUInt32(bytes, streamHeaderSize);
    appendUInt32(bytes, streamTypeVideo);
    appendUInt32(bytes, writer.handler);
    appendUInt32(bytes, 0); // flags
    appendUInt16(bytes, 0); // priority
    appendUInt16(bytes, 0); // language
    appendUInt32(bytes, 0); // initial frames
    // Rate divided by scale is the frame rate: 1000 / 40 gives 25 frames per second.
    appendUInt32(bytes, quint32(writer.framePeriod)); // scale
    appendUInt32(bytes, 1000); // rate
    appendUInt32(bytes, 0); // start
    appendUInt32(bytes, quint32(writer.frameCount));
    appendUInt32(bytes, bufferSize);
    appendUInt32(bytes, 0); // quality
    appendUInt32(bytes, 0); // sample size
    appendUInt16(bytes, 0);
    appendUInt16(bytes, 0);
    appendUInt16(bytes, quint16(writer.width));
    appendUInt16(bytes, quint16(writer.height));

    appendUInt32(bytes, fourCC("strf"));
    appendUInt32(bytes, bitmapHeaderSize);
    appendUInt32(bytes, bitmapHeaderSize);
    appendUInt32(bytes, quint32(writer.width));
    // Positive: uncompressed rows run bottom-up.
    appendUInt32(bytes, quint32(writer.height));
    appendUInt16(bytes, 1); // planes
    appendUInt16(bytes, 24); // bits per pixel
    appendUInt32(bytes, writer.handler == handlerMjpeg ? handlerMjpeg : 0); // 0 is BI_RGB
    appendUInt32(bytes, writer.imageSize);
    for (int i = 0; i < 4; ++i)
        appendUInt32(bytes, 0); // resolution and colour table

    appendUInt32(bytes, fourCC("LIST"));
    appendUInt32(bytes, quint32(moviEnd - moviTypePosition));
    appendUInt32(bytes, fourCC("movi"));
    return bytes;
}

// A short write counts as a failure. It sets only writeFailed, which makes close drop the file;
// compression and addFrame set error as well through fail().
bool writeAll(Writer& writer, const QByteArray& bytes)
{
    if (writer.file.write(bytes) == bytes.size())
        return true;
    writer.writeFailed = true;
    return false;
}

// Latches the error and hands the code back, so a caller can do both in its return statement.
int fail(Writer& writer, int result)
{
    writer.error = true;
    return result;
}

// Stands in for reading the GDI description of the bitmap: only a picture with pixels will do.
bool describesBitmap(const QImage& frame)
{
    return !frame.isNull();
}

// Fixes the stream size from the first frame and does nothing on later calls, so addFrame has to
// compare later frames with that size itself. Failures are already latched here; callers just pass
// the code on.
int createVideoStream(Writer& writer, const QImage& frame)
{
    if (writer.hasVideoStream)
        return AVIERR_OK;
    // The frame rectangle of the stream header holds 16-bit numbers.
    if (frame.width() > largestFrameSide || frame.height() > largestFrameSide)
        return fail(writer, AVIERR_BADSIZE);
    // The headers, one frame's chunk and its index entry must fit under the file size limit.
    const qint64 imageSize = dibStride(frame.width()) * frame.height();
    // The fixed parts take 224 + 8 + 8 + 16 = 256 bytes. A 5 by 2 frame has 2 rows of 16 bytes and
    // so needs a limit of at least 288. The raw size is used even if Motion JPEG is chosen
    // afterwards.
    if (headerSize + 8 + paddedSize(imageSize) + 8 + indexEntrySize > writer.fileSizeLimit)
        return fail(writer, AVIERR_BADSIZE);
    writer.width = frame.width();
    writer.height = frame.height();
    writer.imageSize = quint32(imageSize);
    writer.hasVideoStream = true;
    return AVIERR_OK;
}

// JPEG support in Qt comes from an image plugin that may be absent; asking here reports that when
// the compression is set instead of at the first frame.
bool jpegWriterAvailable()
{
    return QImageWriter::supportedImageFormats().contains(QByteArrayLiteral("jpeg"));
}

// Makes the compressed stream and writes the headers with the stream format in front of the
// frames; they are written again with the final counts when the file is closed.
int makeCompressedStream(Writer& writer, const CompressOptions& options)
{
    if (options.fccHandler == 0 || options.fccHandler == handlerDib) {
        writer.handler = handlerDib;
    } else if (options.fccHandler == handlerMjpeg && jpegWriterAvailable()) {
        writer.handler = handlerMjpeg;
        // Scales 1 to 10000 down to Qt's 1 to 100, rounding up so that a small quality never
        // becomes 0: 1 gives 1, 7500 gives 75, and anything above 10000 gives 100.
        if (options.quality > 0)
            writer.jpegQuality = int(std::min<quint32>(options.quality, 10000) + 99) / 100;
    } else {
        return AVIERR_NOCOMPRESSOR;
    }
    // Moves the file position to headerSize, where the first frame chunk goes. The handler must be
    // set before this, as it is part of the headers.
    if (!writeAll(writer, headers(writer, headerSize, headerSize)))
        return AVIERR_FILEWRITE;
    writer.hasCompressedStream = true;
    return AVIERR_OK;
}

bool chooseCompression(QWidget* parent, CompressOptions& options)
{
    const QStringList compressors {
        QCoreApplication::translate("basic", "Full Frames (Uncompressed)"),
        QCoreApplication::translate("basic", "Motion JPEG"),
    };
    bool ok = false;
    const QString choice = basicGui::prompts().item(parent,
        QCoreApplication::translate("basic", "Video Compression"),
        QCoreApplication::translate("basic", "Compressor:"), compressors,
        options.fccHandler == handlerMjpeg ? 1 : 0, false, &ok);
    // A cancelled dialog leaves the options as they were.
    if (!ok)
        return false;
    options.fccType = streamTypeVideo;
    if (choice == compressors.at(1)) {
        options.fccHandler = handlerMjpeg;
        // A quality the caller has set is kept; only 0 is replaced.
        if (options.quality == 0)
            options.quality = defaultMjpegQuality;
    } else {
        options.fccHandler = handlerDib;
    }
    return true;
}

void printOptions(const CompressOptions& options)
{
    std::printf("fccType:         %d\n", int(options.fccType));
    std::printf("fccHandler:      %d\n", int(options.fccHandler));
    std::printf("dwKeyFrameEvery: %d\n", int(options.keyFrameEvery));
    std::printf("dwQuality:       %d\n", int(options.quality));
    std::printf("dwFlags          %d\n", int(options.flags));
    std::printf("dwBytesPerSecond %d\n", int(options.bytesPerSecond));
    // This writer takes no codec format or parameter blocks.
    std::printf("cbFormat:        %d\n", 0);
    std::printf("cbParms:         %d\n", 0);
    std::printf("dwInterleaveEvery%d\n", int(options.interleaveEvery));
}

QByteArray dibBits(const QImage& frame)
{
    // The stream was made only for frames whose size fits under the file size limit, which
    // lies below the largest QByteArray.
    const QImage pixels = frame.convertToFormat(QImage::Format_BGR888);
    const qint64 stride = dibStride(pixels.width());
    const qint64 rowBytes = qint64(pixels.width()) * 3;
    // Filled with zeros, so the padding at the end of each row needs no writing of its own.
    QByteArray bits(int(stride * pixels.height()), '\0');
    // Turns the picture upside down for the bottom-up layout: row 0 of the output is the last scan
    // line. Only the pixel bytes are copied, since QImage's own stride may differ.
    for (int y = 0; y < pixels.height(); ++y)
        std::copy_n(pixels.constScanLine(pixels.height() - 1 - y), rowBytes,
            reinterpret_cast<uchar*>(bits.data()) + y * stride);
    return bits;
}

bool jpegBits(const QImage& frame, int quality, QByteArray& bits)
{
    QBuffer buffer(&bits);
    return buffer.open(QIODevice::WriteOnly)
        && frame.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", quality);
}

} // namespace

Writer* open(const QString& path, int framePeriod, qint64 fileSizeLimit)
{
    if (framePeriod < 1)
        return nullptr;
    auto* writer = new Writer(path);
    if (!writer->file.open(QIODevice::WriteOnly)) {
        delete writer;
        return nullptr;
    }
    writer->framePeriod = framePeriod;
    writer->fileSizeLimit = std::min(fileSizeLimit, maximumFileSize);
    return writer;
}

int compression(
    Writer* writer, const QImage& frame, CompressOptions* options, bool showDialog, QWidget* parent)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    std::printf("Avi::compression going to GetObject 1\n");
    if (!describesBitmap(frame)) {
        std::printf("GetObject: %s\n", basic::lastErrorText().c_str());
        return AVIERR_BADPARAM;
    }
    std::printf("Avi::compression went to GetObject 1\n");
    if (writer->error)
        return AVIERR_ERROR;
    // The headers with the handler are already in the file, so the compression can't be changed
    // any more. This also applies once addFrame has chosen uncompressed frames by itself.
    if (writer->hasCompressedStream)
        return AVIERR_COMPRESSOR;

    // Comes before the dialog, so a frame that can't be stored fails without asking the user
    // anything.
    const int created = createVideoStream(*writer, frame);
    if (created != AVIERR_OK)
        return created;

    CompressOptions ownOptions;
    // A reference, so that the dialog's choice reaches the caller's options.
    CompressOptions& chosen = options ? *options : ownOptions;
    if (showDialog && !chooseCompression(parent, chosen))
        return fail(*writer, AVIERR_USERABORT);
    printOptions(chosen);

    const int made = makeCompressedStream(*writer, chosen);
    if (made != AVIERR_OK)
        return fail(*writer, made);
    std::printf("Avi::compression after AVISaveOptionsFree\n");
    return AVIERR_OK;
}

int addFrame(Writer* writer, const QImage& frame)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    if (!describesBitmap(frame))
        return AVIERR_BADPARAM;
    if (writer->error)
        return AVIERR_ERROR;

    const int created = createVideoStream(*writer, frame);
    if (created != AVIERR_OK)
        return created;
    if (!writer->hasCompressedStream) {
        // Default options have handler 0, which selects uncompressed frames.
        const int made = makeCompressedStream(*writer, CompressOptions());
        if (made != AVIERR_OK)
            return fail(*writer, made);
    }
    // Every frame must match the format written into the stream header.
    if (frame.width() != writer->width || frame.height() != writer->height)
        return fail(*writer, AVIERR_BADSIZE);

    QByteArray bits;
    if (writer->handler == handlerMjpeg) {
        if (!jpegBits(frame, writer->jpegQuality, bits))
            return fail(*writer, AVIERR_CANTCOMPRESS);
    } else {
        bits = dibBits(frame);
    }

    const quint32 size = quint32(bits.size());
    const qint64 position = writer->file.pos();
    // Size of the index including this frame's entry. Reserving it with every frame means that
    // close can still add the index within the limit.
    const qint64 indexSize = 8 + indexEntrySize * (writer->index.size() + 1);
    // Checked before anything is written, so the file still ends at a whole chunk and close can
    // keep the earlier frames.
    if (position + 8 + paddedSize(size) + indexSize > writer->fileSizeLimit)
        return fail(*writer, AVIERR_FILEWRITE);

    QByteArray chunk;
    chunk.reserve(int(8 + paddedSize(size)));
    appendUInt32(chunk, chunkFrame);
    appendUInt32(chunk, size);
    chunk.append(bits);
    // The pad byte is not counted in the chunk's size field.
    if (size & 1u)
        chunk.append('\0');
    if (!writeAll(*writer, chunk))
        return fail(*writer, AVIERR_FILEWRITE);

    // The first chunk, at 224, gets offset 4; if it holds 32 bytes, the next one starts at 264 and
    // gets 44. Recorded only after the write succeeded, so the index never names a missing frame.
    writer->index.append({quint32(position - moviTypePosition), size});
    writer->largestChunk = std::max(writer->largestChunk, size);
    ++writer->frameCount;
    return AVIERR_OK;
}

// Deletes the writer whatever the result, so the handle must not be used afterwards. The error
// flag is not consulted, only writeFailed and the frame count.
int close(Writer* writer)
{
    if (!writer)
        return AVIERR_BADHANDLE;
    int result = AVIERR_OK;
    if (writer->writeFailed) {
        result = AVIERR_FILEWRITE;
    } else if (writer->frameCount == 0) {
        result = AVIERR_NODATA;
    } else {
        QByteArray index;
        index.reserve(int(8 + indexEntrySize * writer->index.size()));
        appendUInt32(index, fourCC("idx1"));
        appendUInt32(index, quint32(indexEntrySize * writer->index.size()));
        for (const IndexEntry& entry : qAsConst(writer->index)) {
            appendUInt32(index, chunkFrame);
            appendUInt32(index, keyFrameFlag);
            appendUInt32(index, entry.offset);
            appendUInt32(index, entry.size);
        }
        // Taken before the index is written, because the movi list ends where the index begins.
        const qint64 moviEnd = writer->file.pos();
        const qint64 fileSize = moviEnd + index.size();
        // The order matters: the index goes to the current end, and only then does the position
        // return to 0 for the final headers. The commit comes last, so any failed step before it
        // leaves the file uncommitted.
        if (!writeAll(*writer, index) || !writer->file.seek(0)
            || !writeAll(*writer, headers(*writer, moviEnd, fileSize))
            || !writer->file.commitWhole())
            result = AVIERR_FILEWRITE;
    }
    if (result != AVIERR_OK)
        writer->file.cancelWriting();
    delete writer;
    return result;
}

} // namespace Avi

namespace basic {

AviWriter::AviWriter(Avi::Writer* handle)
    : m_handle(handle)
    , m_refusing(handle == nullptr)
{
}

// Does not close m_handle; being private, it leaves close as the way for callers to end a writer.
AviWriter::~AviWriter() = default;

AviWriter* AviWriter::open(const QString& fileName, int framePeriod)
{
    return new AviWriter(Avi::open(fileName, framePeriod));
}

// Latches every failure, including those that leave Avi::Writer's own error flag clear, such as an
// empty picture (AVIERR_BADPARAM) or a second attempt to set the compression.
int AviWriter::refuseOnFailure(int result)
{
    if (result != Avi::AVIERR_OK)
        m_refusing = true;
    return result;
}

int AviWriter::chooseCompression(AviWriter* writer, const QImage& frame,
    Avi::CompressOptions* options, bool showDialog, QWidget* parent)
{
    if (!writer || !writer->m_handle)
        return Avi::AVIERR_BADHANDLE;
    if (writer->m_refusing)
        return Avi::AVIERR_ERROR;
    return writer->refuseOnFailure(
        Avi::compression(writer->m_handle, frame, options, showDialog, parent));
}

int AviWriter::addFrame(AviWriter* writer, const QImage& frame)
{
    if (!writer || !writer->m_handle)
        return Avi::AVIERR_BADHANDLE;
    if (writer->m_refusing)
        return Avi::AVIERR_ERROR;
    return writer->refuseOnFailure(Avi::addFrame(writer->m_handle, frame));
}

int AviWriter::close(AviWriter* writer)
{
    if (!writer)
        return Avi::AVIERR_BADHANDLE;
    // Avi::close frees the handle even when it fails. A writer whose file could not be created has
    // no handle, but is still deleted here.
    const int result = writer->m_handle ? Avi::close(writer->m_handle) : Avi::AVIERR_BADHANDLE;
    delete writer;
    return result;
}

} // namespace basic
