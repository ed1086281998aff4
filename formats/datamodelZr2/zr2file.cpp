/*
 * Both public functions wrap a call of the writer in a callback and pass it to one save routine,
 * which checks the models, runs the callback and turns the outcome into an error code. With level
 * 0 the callback writes straight into the file; otherwise it fills a memory buffer that is
 * compressed and then written in one piece. The target changes only at the commit, the last step
 * of either path.
 */
#include "zr2file.h"

#include "zr2writer.h"

#include <domainGeometry3D/leftoutelements.h>

#include <basic/packedstream.h>
#include <basic/wholefile.h>

#include <QBuffer>

#include <functional>

namespace datamodelZr2 {

namespace {

using WriteStream = std::function<bool(QDataStream& stream)>;

basic::ErrorCode save(const Zr2Writer& writer, const QList<domainGeometry3D::Model*>& models,
    const WriteStream& write, const QString& fileName, int compressionLevel)
{
    const basic::ErrorCode refused
        = domainGeometry3D::LeftOutElements::check(models, QStringLiteral("zr2"));
    if (refused.code < 0)
        return refused;
    // A write can stop without the writer's result being marked failed; the general text then
    // keeps the message from being empty.
    const auto notWritten = [&] {
        const QString text
            = writer.result().failed() ? writer.result().text : Zr2File::tr("Nothing was written.");
        return basic::ErrorCode(-1, text);
    };
    const auto writeFailure = [&](const basic::WholeFile& file) {
        return basic::ErrorCode(
            -2, Zr2File::tr("Could not write file [%1]: %2").arg(fileName, file.errorString()));
    };
    // Uncompressed, the records go to the file as they are written, without a copy of the
    // whole file in memory.
    if (compressionLevel == 0) {
        basic::WholeFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return writeFailure(file);
        QDataStream stream(&file);
        if (!write(stream)) {
            // The stream's status tells the two failures apart: bytes the file did not take give
            // -2, a writer that stopped by itself gives -1. The message is built before the
            // writing is cancelled, while the file still has its own error.
            const basic::ErrorCode failure
                = stream.status() != QDataStream::Ok ? writeFailure(file) : notWritten();
            file.cancelWriting();
            return failure;
        }
        if (!file.commitWhole())
            return writeFailure(file);
        return basic::ErrorCode(1, QString());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    if (!write(stream))
        return notWritten();
    // The buffer works on the same byte array that the next line replaces, so it is closed first.
    buffer.close();
    bytes = basic::compress(bytes, compressionLevel);
    if (bytes.isEmpty())
        return basic::ErrorCode(-2, Zr2File::tr("The model is too large to compress."));
    basic::WholeFile file(fileName);
    // The order of the conditions matters: a short write skips the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commitWhole()) {
        return writeFailure(file);
    }
    return basic::ErrorCode(1, QString());
}

} // namespace

basic::ErrorCode Zr2File::saveModel(Zr2Writer& writer, domainGeometry3D::Model* model,
    const QString& fileName, int compressionLevel, basic::IProgress* progress)
{
    return save(
        writer, {model},
        [&](QDataStream& stream) { return writer.writeModel(model, stream, progress); }, fileName,
        compressionLevel);
}

basic::ErrorCode Zr2File::saveConsolidatedModel(Zr2Writer& writer,
    const QList<domainGeometry3D::Model*>& models, const QString& fileName, int compressionLevel,
    basic::IProgress* progress)
{
    return save(
        writer, models,
        [&](QDataStream& stream) {
            return writer.writeConsolidatedModel(models, stream, progress);
        },
        fileName, compressionLevel);
}

} // namespace datamodelZr2
