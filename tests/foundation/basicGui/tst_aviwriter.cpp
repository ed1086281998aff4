#include <basicGui/aviwriter.h>

#include <testSupport/childprocess.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

quint32 le32(const QByteArray& bytes, qint64 position)
{
    if (position < 0 || position + 4 > bytes.size())
        return 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + position;
    return quint32(data[0]) | (quint32(data[1]) << 8) | (quint32(data[2]) << 16)
        | (quint32(data[3]) << 24);
}

quint16 le16(const QByteArray& bytes, qint64 position)
{
    return quint16(le32(bytes + QByteArray(2, '\0'), position) & 0xFFFF);
}

// The chunks of an AVI file as a reader finds them by walking the RIFF structure.
struct AviFile
{
    bool wellFormed = true;
    quint32 riffSize = 0;
    QByteArray avih;
    QByteArray strh;
    QByteArray strf;
    QByteArray idx1;
    qint64 moviTypePosition = -1;
    // Position of each frame chunk's header, and its data.
    QVector<QPair<qint64, QByteArray>> frames;
    int otherChunks = 0;

    quint32 frameCountInHeader() const { return le32(avih, 16); }
    quint32 indexEntries() const { return quint32(idx1.size() / 16); }
};

void walkChunks(const QByteArray& file, qint64 begin, qint64 end, AviFile& avi)
{
    qint64 position = begin;
    while (avi.wellFormed && position + 8 <= end) {
        const quint32 id = le32(file, position);
        const qint64 size = le32(file, position + 4);
        const qint64 dataEnd = position + 8 + size;
        if (dataEnd > end) {
            avi.wellFormed = false;
            return;
        }
        const QByteArray data = file.mid(int(position + 8), int(size));
        if (id == Avi::fourCC("LIST")) {
            if (le32(file, position + 8) == Avi::fourCC("movi"))
                avi.moviTypePosition = position + 8;
            walkChunks(file, position + 12, dataEnd, avi);
        } else if (id == Avi::fourCC("avih")) {
            avi.avih = data;
        } else if (id == Avi::fourCC("strh")) {
            avi.strh = data;
        } else if (id == Avi::fourCC("strf")) {
            avi.strf = data;
        } else if (id == Avi::fourCC("idx1")) {
            avi.idx1 = data;
        } else if (id == Avi::fourCC("00dc")) {
            avi.frames.append({position, data});
        } else {
            ++avi.otherChunks;
        }
        position = dataEnd + (size & 1);
    }
    if (position != end)
        avi.wellFormed = false;
}

AviFile parseAvi(const QString& path)
{
    AviFile avi;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        avi.wellFormed = false;
        return avi;
    }
    const QByteArray bytes = file.readAll();
    avi.riffSize = le32(bytes, 4);
    avi.wellFormed = le32(bytes, 0) == Avi::fourCC("RIFF") && le32(bytes, 8) == Avi::fourCC("AVI ")
        && qint64(avi.riffSize) + 8 == bytes.size();
    if (avi.wellFormed)
        walkChunks(bytes, 12, bytes.size(), avi);
    return avi;
}

// Every index entry names its frame chunk by its offset from the list type "movi".
void verifyIndex(const AviFile& avi)
{
    QCOMPARE(int(avi.indexEntries()), avi.frames.size());
    for (int i = 0; i < avi.frames.size(); ++i) {
        QCOMPARE(le32(avi.idx1, i * 16), Avi::fourCC("00dc"));
        QCOMPARE(le32(avi.idx1, i * 16 + 4), quint32(0x10));
        QCOMPARE(avi.moviTypePosition + le32(avi.idx1, i * 16 + 8), avi.frames.at(i).first);
        QCOMPARE(le32(avi.idx1, i * 16 + 12), quint32(avi.frames.at(i).second.size()));
    }
}

QImage frame(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10 * index, 100, 200, 128));
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(width - 1, height - 1, Qt::green);
    return image;
}

} // namespace

class TestAviWriter : public QObject
{
    Q_OBJECT

private slots:
    void uncompressedFramesWithoutCompression()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("simulation.avi"));
        Avi::Writer* writer = Avi::open(path, 1000 / 25);
        QVERIFY(writer);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Avi::addFrame(writer, frame(5, 3, i)), Avi::AVIERR_OK);
        QVERIFY2(!QFile::exists(path), "the file takes its name only when it is closed");
        QCOMPARE(Avi::close(writer), Avi::AVIERR_OK);

        const AviFile avi = parseAvi(path);
        QVERIFY(avi.wellFormed);
        QCOMPARE(avi.otherChunks, 0);
        QCOMPARE(avi.avih.size(), 56);
        QCOMPARE(le32(avi.avih, 0), quint32(40000)); // microseconds per frame
        QCOMPARE(avi.frameCountInHeader(), quint32(3));
        QCOMPARE(le32(avi.avih, 24), quint32(1)); // streams
        QCOMPARE(le32(avi.avih, 32), quint32(5));
        QCOMPARE(le32(avi.avih, 36), quint32(3));

        QCOMPARE(avi.strh.size(), 56);
        QCOMPARE(le32(avi.strh, 0), Avi::fourCC("vids"));
        QCOMPARE(le32(avi.strh, 20), quint32(40)); // scale
        QCOMPARE(le32(avi.strh, 24), quint32(1000)); // rate
        QCOMPARE(le32(avi.strh, 32), quint32(3)); // length
        QCOMPARE(le16(avi.strh, 52), quint16(5));
        QCOMPARE(le16(avi.strh, 54), quint16(3));

        const quint32 stride = 16; // 5 pixels of 3 bytes, padded to 4
        QCOMPARE(avi.strf.size(), 40);
        QCOMPARE(le32(avi.strf, 4), quint32(5));
        QCOMPARE(le32(avi.strf, 8), quint32(3)); // positive: bottom-up
        QCOMPARE(le16(avi.strf, 14), quint16(24));
        QCOMPARE(le32(avi.strf, 16), quint32(0)); // BI_RGB
        QCOMPARE(le32(avi.strf, 20), stride * 3);

        QCOMPARE(avi.frames.size(), 3);
        verifyIndex(avi);
        const QByteArray& last = avi.frames.at(2).second;
        QCOMPARE(quint32(last.size()), stride * 3);
        // Rows run bottom-up and pixels are blue, green, red.
        QCOMPARE(last.mid(2 * stride, 3), QByteArrayLiteral("\x00\x00\xFF"));
        QCOMPARE(last.mid(4 * 3, 3), QByteArrayLiteral("\x00\xFF\x00"));
        QCOMPARE(last.mid(3, 3), QByteArray("\xC8\x64\x14"));
        QCOMPARE(last.mid(15, 1), QByteArray(1, '\0'));
    }

    void motionJpegFrames()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("mjpeg.avi"));
        Avi::Writer* writer = Avi::open(path, 100);
        QVERIFY(writer);
        Avi::CompressOptions options;
        options.fccHandler = Avi::fourCC("MJPG");
        options.quality = 9000;
        QCOMPARE(
            Avi::compression(writer, frame(33, 17, 0), &options, false, nullptr), Avi::AVIERR_OK);
        QCOMPARE(Avi::compression(writer, frame(33, 17, 0), &options, false, nullptr),
            Avi::AVIERR_COMPRESSOR);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Avi::addFrame(writer, frame(33, 17, i)), Avi::AVIERR_OK);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_OK);

        const AviFile avi = parseAvi(path);
        QVERIFY(avi.wellFormed);
        QCOMPARE(avi.frameCountInHeader(), quint32(3));
        QCOMPARE(le32(avi.strh, 4), Avi::fourCC("MJPG"));
        QCOMPARE(le32(avi.strh, 20), quint32(100));
        QCOMPARE(le32(avi.strf, 16), Avi::fourCC("MJPG"));
        QCOMPARE(avi.frames.size(), 3);
        verifyIndex(avi);
        for (const auto& chunk : avi.frames) {
            const QImage decoded = QImage::fromData(chunk.second, "JPEG");
            QCOMPARE(decoded.size(), QSize(33, 17));
        }
    }

    void dialogChoosesTheCompressor()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(QStringLiteral("Motion JPEG"));
        testSupport::TempFolder folder;
        Avi::Writer* writer = Avi::open(folder.filePath(QStringLiteral("chosen.avi")), 40);
        Avi::CompressOptions options;
        QCOMPARE(Avi::compression(writer, frame(8, 8, 0), &options, true, nullptr), Avi::AVIERR_OK);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Video Compression")});
        QCOMPARE(options.fccType, Avi::fourCC("vids"));
        QCOMPARE(options.fccHandler, Avi::fourCC("MJPG"));
        QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_OK);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_OK);
        QCOMPARE(le32(parseAvi(folder.filePath(QStringLiteral("chosen.avi"))).strf, 16),
            Avi::fourCC("MJPG"));
    }

    void cancelledDialogStopsTheHandle()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("cancelled.avi"));
        Avi::Writer* writer = Avi::open(path, 40);
        QCOMPARE(Avi::compression(writer, frame(8, 8, 0), nullptr, true, nullptr),
            Avi::AVIERR_USERABORT);
        QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_ERROR);
        QCOMPARE(
            Avi::compression(writer, frame(8, 8, 0), nullptr, false, nullptr), Avi::AVIERR_ERROR);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_NODATA);
        QVERIFY(!QFile::exists(path));
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void refusedCalls()
    {
        QCOMPARE(Avi::addFrame(nullptr, frame(8, 8, 0)), Avi::AVIERR_BADHANDLE);
        QCOMPARE(Avi::compression(nullptr, frame(8, 8, 0), nullptr, false, nullptr),
            Avi::AVIERR_BADHANDLE);
        QCOMPARE(Avi::close(nullptr), Avi::AVIERR_BADHANDLE);
        QVERIFY(Avi::AVIERR_BADHANDLE < 0);

        testSupport::TempFolder folder;
        QVERIFY(!Avi::open(folder.filePath(QStringLiteral("missing/folder.avi")), 40));
        QVERIFY(!Avi::open(folder.filePath(QStringLiteral("fast.avi")), 0));

        Avi::Writer* writer = Avi::open(folder.filePath(QStringLiteral("refused.avi")), 40);
        QCOMPARE(Avi::addFrame(writer, QImage()), Avi::AVIERR_BADPARAM);
        QCOMPARE(Avi::compression(writer, QImage(), nullptr, false, nullptr), Avi::AVIERR_BADPARAM);
        Avi::CompressOptions unknown;
        unknown.fccHandler = Avi::fourCC("XVID");
        QCOMPARE(Avi::compression(writer, frame(8, 8, 0), &unknown, false, nullptr),
            Avi::AVIERR_NOCOMPRESSOR);
        QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_ERROR);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_NODATA);
    }

    void refusedFramesKeepTheFileWhole_data()
    {
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<qint64>("sizeLimit");
        QTest::addColumn<int>("refusal");
        QTest::newRow("other size") << QSize(9, 8) << Avi::maximumFileSize << Avi::AVIERR_BADSIZE;
        // Headers, two chunks of 8 + 8 * 24 bytes and an index of two entries fit; a third
        // chunk does not.
        QTest::newRow("size limit")
            << QSize(8, 8) << qint64(224 + 2 * 200 + 8 + 2 * 16 + 100) << Avi::AVIERR_FILEWRITE;
    }

    void refusedFramesKeepTheFileWhole()
    {
        QFETCH(QSize, secondSize);
        QFETCH(qint64, sizeLimit);
        QFETCH(int, refusal);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("partial.avi"));
        const QByteArray earlier = QByteArrayLiteral("an earlier export");
        folder.writeFile(QStringLiteral("partial.avi"), earlier);

        Avi::Writer* writer = Avi::open(path, 40, sizeLimit);
        QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_OK);
        int result = Avi::AVIERR_OK;
        for (int i = 1; i < 4 && result == Avi::AVIERR_OK; ++i)
            result = Avi::addFrame(writer, frame(secondSize.width(), secondSize.height(), i));
        QCOMPARE(result, refusal);
        QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_ERROR);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_OK);

        const AviFile avi = parseAvi(path);
        QVERIFY(avi.wellFormed);
        QVERIFY(QFileInfo(path).size() <= sizeLimit);
        QCOMPARE(int(avi.frameCountInHeader()), avi.frames.size());
        verifyIndex(avi);
    }

    // The stream is refused when it is made for a frame whose bitmap cannot fit under the
    // file size limit, before any pixel is read: the large frame points at a single byte.
    void framesThatCannotFitAreRefusedWhenTheStreamIsMade_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("sizeLimit");
        QTest::addColumn<bool>("throughCompression");
        QTest::addColumn<int>("expected");
        QTest::newRow("729 million pixels, compression")
            << QSize(27000, 27000) << Avi::maximumFileSize << true << Avi::AVIERR_BADSIZE;
        QTest::newRow("729 million pixels, first frame")
            << QSize(27000, 27000) << Avi::maximumFileSize << false << Avi::AVIERR_BADSIZE;
        QTest::newRow("limit above the largest file")
            << QSize(27000, 27000) << 4 * Avi::maximumFileSize << false << Avi::AVIERR_BADSIZE;
        // Headers (224 bytes), a chunk of 8 + 8 * 24 bytes and the index of one entry.
        QTest::newRow("one byte under the limit")
            << QSize(8, 8) << qint64(224 + 200 + 8 + 16 - 1) << false << Avi::AVIERR_BADSIZE;
        QTest::newRow("exactly at the limit")
            << QSize(8, 8) << qint64(224 + 200 + 8 + 16) << false << Avi::AVIERR_OK;
    }

    void framesThatCannotFitAreRefusedWhenTheStreamIsMade()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, sizeLimit);
        QFETCH(bool, throughCompression);
        QFETCH(int, expected);
        static const uchar pixel = 0;
        const QImage large(&pixel, size.width(), size.height(), QImage::Format_Grayscale8);
        const QImage picture = size.width() > 8 ? large : frame(8, 8, 0);
        QVERIFY(!picture.isNull());

        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("large.avi"));
        Avi::Writer* writer = Avi::open(path, 40, sizeLimit);
        QVERIFY(writer);
        const int result = throughCompression
            ? Avi::compression(writer, picture, nullptr, false, nullptr)
            : Avi::addFrame(writer, picture);
        QCOMPARE(result, expected);
        if (expected != Avi::AVIERR_OK) {
            QCOMPARE(Avi::addFrame(writer, frame(8, 8, 0)), Avi::AVIERR_ERROR);
            QCOMPARE(Avi::close(writer), Avi::AVIERR_NODATA);
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(Avi::close(writer), Avi::AVIERR_OK);
        QCOMPARE(QFileInfo(path).size(), sizeLimit);
        QVERIFY(parseAvi(path).wellFormed);
    }

    void failedExportLeavesTheOldFile()
    {
        testSupport::TempFolder folder;
        const QByteArray earlier = QByteArrayLiteral("an earlier export");
        const QString path = folder.writeFile(QStringLiteral("kept.avi"), earlier);
        Avi::Writer* writer = Avi::open(path, 40);
        QCOMPARE(Avi::close(writer), Avi::AVIERR_NODATA);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }
    // The animation export's writer: frames chosen with or without the compression dialog.
    void writerObjectWritesThreeFrames_data()
    {
        QTest::addColumn<int>("framePeriod");
        QTest::addColumn<QString>("compressor");
        QTest::addColumn<quint32>("handler");
        QTest::newRow("20 fps, no dialog") << 50 << QString() << Avi::fourCC("DIB ");
        QTest::newRow("25 fps, full frames")
            << 40 << QStringLiteral("Full Frames (Uncompressed)") << Avi::fourCC("DIB ");
        QTest::newRow("33 ms, Motion JPEG")
            << 33 << QStringLiteral("Motion JPEG") << Avi::fourCC("MJPG");
    }

    void writerObjectWritesThreeFrames()
    {
        QFETCH(int, framePeriod);
        QFETCH(QString, compressor);
        QFETCH(quint32, handler);
        testSupport::ScopedPrompts prompts;
        if (!compressor.isEmpty())
            prompts.enqueue(compressor);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("Simulation.avi"));
        basic::AviWriter* writer = basic::AviWriter::open(path, framePeriod);
        QVERIFY(writer);
        QCOMPARE(basic::AviWriter::chooseCompression(
                     writer, frame(12, 7, 0), nullptr, !compressor.isEmpty(), nullptr),
            0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(basic::AviWriter::addFrame(writer, frame(12, 7, i)), 0);
        QCOMPARE(basic::AviWriter::close(writer), 0);

        const AviFile avi = parseAvi(path);
        QVERIFY(avi.wellFormed);
        QCOMPARE(avi.frameCountInHeader(), quint32(3));
        QCOMPARE(le32(avi.avih, 0), quint32(framePeriod * 1000));
        QCOMPARE(le32(avi.avih, 32), quint32(12));
        QCOMPARE(le32(avi.avih, 36), quint32(7));
        QCOMPARE(le32(avi.strh, 4), handler);
        QCOMPARE(le32(avi.strh, 20), quint32(framePeriod));
        QCOMPARE(le32(avi.strh, 24), quint32(1000));
        QCOMPARE(avi.frames.size(), 3);
        verifyIndex(avi);
    }

    // A file that cannot be created still gives a writer; every call on it fails.
    void writerObjectForAnUnwritableFileRefusesEveryCall()
    {
        testSupport::TempFolder folder;
        basic::AviWriter* writer
            = basic::AviWriter::open(folder.filePath(QStringLiteral("missing/Simulation.avi")), 40);
        QVERIFY(writer);
        QVERIFY(writer->isRefusing());
        QVERIFY(basic::AviWriter::chooseCompression(writer, frame(8, 8, 0), nullptr, false, nullptr)
            < 0);
        QVERIFY(basic::AviWriter::addFrame(writer, frame(8, 8, 0)) < 0);
        QVERIFY(basic::AviWriter::close(writer) < 0);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // Any failure ends the writer: a cancelled dialog, a frame the stream cannot take.
    void writerObjectRefusesEveryFrameAfterAFailure_data()
    {
        QTest::addColumn<bool>("cancelDialog");
        QTest::addColumn<QSize>("secondSize");
        QTest::newRow("cancelled dialog") << true << QSize(8, 8);
        QTest::newRow("frame of another size") << false << QSize(9, 8);
    }

    void writerObjectRefusesEveryFrameAfterAFailure()
    {
        QFETCH(bool, cancelDialog);
        QFETCH(QSize, secondSize);
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        basic::AviWriter* writer
            = basic::AviWriter::open(folder.filePath(QStringLiteral("refused.avi")), 40);
        const int chosen = basic::AviWriter::chooseCompression(
            writer, frame(8, 8, 0), nullptr, cancelDialog, nullptr);
        QCOMPARE(chosen, cancelDialog ? Avi::AVIERR_USERABORT : Avi::AVIERR_OK);
        if (!cancelDialog) {
            QCOMPARE(basic::AviWriter::addFrame(writer, frame(8, 8, 0)), 0);
            QCOMPARE(basic::AviWriter::addFrame(
                         writer, frame(secondSize.width(), secondSize.height(), 1)),
                Avi::AVIERR_BADSIZE);
        }
        QVERIFY(writer->isRefusing());
        QCOMPARE(basic::AviWriter::addFrame(writer, frame(8, 8, 2)), Avi::AVIERR_ERROR);
        QCOMPARE(
            basic::AviWriter::close(writer), cancelDialog ? Avi::AVIERR_NODATA : Avi::AVIERR_OK);
    }

    // A full disk in the middle of the run: the frame that did not reach the file fails, every
    // later one is refused and the cut-off file is not kept.
    void writerObjectAfterAFailedWrite()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("full.avi"));
        // One 100 x 100 frame is 30,008 bytes with its chunk header; the limit lets one pass.
        const int outcome = testSupport::runInChild(
            [&path]() {
                basic::AviWriter* writer = basic::AviWriter::open(path, 40);
                int bits = 0;
                if (basic::AviWriter::addFrame(writer, frame(100, 100, 0)) == 0)
                    bits |= 1;
                if (basic::AviWriter::addFrame(writer, frame(100, 100, 1)) == Avi::AVIERR_FILEWRITE)
                    bits |= 2;
                if (basic::AviWriter::addFrame(writer, frame(100, 100, 2)) == Avi::AVIERR_ERROR)
                    bits |= 4;
                if (basic::AviWriter::close(writer) == Avi::AVIERR_FILEWRITE)
                    bits |= 8;
                return bits;
            },
            45000);
        QCOMPARE(outcome, 15);
        QVERIFY(!QFile::exists(path));
    }
};

VELMAR_TEST(TestAviWriter)
#include "tst_aviwriter.moc"
