#pragma once

#include <QtGlobal>

class QImage;
class QString;
class QWidget;

// Writes pictures as the video stream of an AVI file (RIFF, one stream, with an idx1 index):
// uncompressed 24-bit bottom-up DIB frames or Motion JPEG frames. The file is written to a
// temporary file and takes its name only when it is closed whole, so a failed export never
// leaves a half file behind.
namespace Avi {

// The result codes of the AVI interface (HRESULT values of the Video for Windows header).
constexpr int aviError(int number)
{
    return static_cast<int>(0x80044000u + static_cast<unsigned>(number));
}
constexpr int AVIERR_OK = 0;
constexpr int AVIERR_BADPARAM = aviError(106);
constexpr int AVIERR_BADSIZE = aviError(107);
constexpr int AVIERR_BADHANDLE = aviError(108);
constexpr int AVIERR_FILEWRITE = aviError(110);
constexpr int AVIERR_COMPRESSOR = aviError(112);
constexpr int AVIERR_NOCOMPRESSOR = aviError(113);
constexpr int AVIERR_NODATA = aviError(115);
constexpr int AVIERR_CANTCOMPRESS = aviError(117);
constexpr int AVIERR_USERABORT = aviError(198);
constexpr int AVIERR_ERROR = aviError(199);

constexpr quint32 fourCC(const char (&code)[5])
{
    return quint32(quint8(code[0])) | (quint32(quint8(code[1])) << 8)
        | (quint32(quint8(code[2])) << 16) | (quint32(quint8(code[3])) << 24);
}

// RIFF sizes and the index offsets are 32-bit; players that read them as signed numbers stop
// at 2 GB, so no file grows beyond that.
constexpr qint64 maximumFileSize = 0x7FFFFFFF;

// The compression of the video stream. The handler 0 or "DIB " stores uncompressed frames,
// "MJPG" Motion JPEG; the quality (1 to 10000, 0 for the default) applies to Motion JPEG.
struct CompressOptions
{
    quint32 fccType = 0;
    quint32 fccHandler = 0;
    quint32 keyFrameEvery = 0;
    quint32 quality = 0;
    quint32 flags = 0;
    quint32 bytesPerSecond = 0;
    quint32 interleaveEvery = 0;
};

struct Writer;

// A handle for a new file, with the duration of one frame in milliseconds (the stream's scale;
// its rate is 1000); null when the file cannot be created or the period is below 1. The size
// limit is at most maximumFileSize.
Writer* open(const QString& path, int framePeriod, qint64 fileSizeLimit = maximumFileSize);

// The stream is made for the size of the first frame that reaches compression or addFrame; a
// frame whose uncompressed bitmap cannot fit under the file size limit gets AVIERR_BADSIZE.

// Sets the compression once, before the first frame, from the frame's size; options null means
// uncompressed. With showDialog the user picks the compressor, which is also written back into
// options when given.
int compression(Writer* writer, const QImage& frame, CompressOptions* options, bool showDialog,
    QWidget* parent);

// Appends the frame (all frames have the size of the first); uncompressed when no compression
// was set. After any failure the handle answers AVIERR_ERROR until it is closed.
int addFrame(Writer* writer, const QImage& frame);

// Finishes and names the file, and deletes the handle. The file is kept when at least one frame
// was written and every write succeeded (frames refused later, for instance at the size limit,
// do not spoil it): AVIERR_OK. Otherwise it is dropped: AVIERR_NODATA without frames,
// AVIERR_FILEWRITE after a failed write.
int close(Writer* writer);

} // namespace Avi

namespace basic {

// The video writer of the animation export: one object per file over the AVI writer above.
// A writer is handed out even when its file cannot be created; its calls then fail. After the
// first failure of chooseCompression or addFrame (a cancelled compression dialog, a failed
// write, a frame of another size) every later frame is refused, so a run stops at the first
// frame that did not reach the file.
class AviWriter
{
public:
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // A writer for fileName with one frame lasting framePeriod milliseconds (stream rate 1000
    // per frame period). Never null.
    static AviWriter* open(const QString& fileName, int framePeriod);
    // Sets the compression once, before the first frame; options null and no dialog give
    // uncompressed frames, the dialog lets the user pick full frames or Motion JPEG.
    // Avi::AVIERR_OK (0) on success, else the error code.
    static int chooseCompression(AviWriter* writer, const QImage& frame,
        Avi::CompressOptions* options, bool showDialog, QWidget* parent);
    // Writes the frame as the next key frame: 0 on success, else the error code.
    static int addFrame(AviWriter* writer, const QImage& frame);
    // Completes the file and deletes the writer: 0 when the file holds every frame written,
    // else the error code (no frames, or a failed write; the file is then not kept).
    static int close(AviWriter* writer);

    // Whether the writer refuses every further frame.
    bool isRefusing() const { return m_refusing; }

private:
    explicit AviWriter(Avi::Writer* handle);
    ~AviWriter();
    int refuseOnFailure(int result);

    Avi::Writer* m_handle = nullptr;
    bool m_refusing = false;
};

} // namespace basic
