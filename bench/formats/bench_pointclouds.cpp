// Reading generated point clouds of 5 and 20 million points (float coordinates, byte colours)
// as binary PLY and as E57, against open3d reading the same PLY file in the same run. The
// counters give the memory the read model holds per point, from the resident set before and
// after the read.

#include <datamodelLaserScan/importfile.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainBim/importoptions.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

// The fields add up to 15 bytes but the struct is padded to 16, so both writers store it field by
// field and never copy it whole.
struct GeneratedPoint
{
    float x, y, z;
    quint8 r, g, b;
};

// The point depends on its index alone, so the PLY and E57 files of one count hold the same cloud.
// Index 4001 gives x 0.01, y 0.01, z 0.279 and the colour 236, 65, 52. From index 16,000,000 on, x
// and y run over the raster a second time.
GeneratedPoint pointAt(qint64 i)
{
    const float x = float(i % 4000) * 0.01f;
    const float y = float((i / 4000) % 4000) * 0.01f;
    const float z = float(i % 977) * 0.003f;
    return {x, y, z, quint8(i % 251), quint8((i / 7) % 253), quint8((i / 13) % 255)};
}

void writePly(const QString& path, qint64 count)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("ply\nformat binary_little_endian 1.0\nelement vertex ")
        + QByteArray::number(count)
        + "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
          "property uchar green\nproperty uchar blue\nend_header\n");
    QByteArray block;
    for (qint64 i = 0; i < count; ++i) {
        const GeneratedPoint p = pointAt(i);
        // Packed in the order of the header's properties, with no padding between records.
        char record[15];
        qToLittleEndian(p.x, record);
        qToLittleEndian(p.y, record + 4);
        qToLittleEndian(p.z, record + 8);
        record[12] = char(p.r);
        record[13] = char(p.g);
        record[14] = char(p.b);
        block.append(record, 15);
        // Records are gathered to keep the number of writes small: 69,906 of them, 1,048,590
        // bytes, are the first to pass the limit. The rest goes out after the loop.
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

quint32 crc32c(const char* data, int size)
{
    static quint32 table[256];
    // Entry 1 is never zero once the table is filled, while entry 0 stays zero, so entry 1 tells
    // whether the table was built.
    if (!table[1]) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
            table[i] = c;
        }
    }
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Pages of 1020 bytes and their checksums, written as the logical bytes arrive; the first
// page is kept and written last, when the header is known.
class PagedWriter
{
public:
    explicit PagedWriter(const QString& path)
        : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly);
    }
    // The position of the next byte counted without checksums, including the bytes still waiting
    // in the unfinished page.
    quint64 logical() const { return m_written * 1020 + quint64(m_page.size()); }
    // Turns a position without checksums into the offset in the file, adding 4 bytes for each full
    // page before it: 1019 stays 1019, 1020 becomes 1024 and 2050 becomes 2058.
    static quint64 physical(quint64 logical) { return logical / 1020 * 1024 + logical % 1020; }
    // Splits the bytes over as many pages as they need. A page is flushed as soon as it is full,
    // so at most 1019 bytes are left waiting on return.
    void append(const QByteArray& bytes)
    {
        int at = 0;
        while (at < bytes.size()) {
            const int take = qMin(1020 - m_page.size(), bytes.size() - at);
            m_page.append(bytes.constData() + at, take);
            at += take;
            if (m_page.size() == 1020)
                flush();
        }
    }
    // To be called once, after the last append. The header must be as long as the space reserved
    // for it at the start, 48 bytes here, or it would overwrite the data behind it. The first page
    // is written last because its checksum covers the header too.
    void finish(const QByteArray& header)
    {
        if (!m_page.isEmpty()) {
            m_page.append(QByteArray(1020 - m_page.size(), '\0'));
            flush();
        }
        m_first.replace(0, header.size(), header);
        m_file.seek(0);
        writePage(m_first);
    }
    quint64 pages() const { return m_written; }

private:
    // The first page goes to memory and 1024 zero bytes take its place in the file, so that the
    // later pages land at their final offsets. The count may rise only after both tests of it.
    void flush()
    {
        if (m_written == 0)
            m_first = m_page;
        else
            writePage(m_page);
        if (m_written == 0)
            m_file.write(QByteArray(1024, '\0'));
        ++m_written;
        m_page.clear();
    }
    void writePage(const QByteArray& page)
    {
        char crc[4];
        // The checksum is stored big-endian, unlike the numbers written by put, which are
        // little-endian.
        qToBigEndian(crc32c(page.constData(), 1020), crc);
        m_file.write(page);
        m_file.write(crc, 4);
    }

    QFile m_file;
    QByteArray m_page;
    QByteArray m_first;
    quint64 m_written = 0;
};

// The width written is that of T, so callers name the type: put<quint16>(packet, 6) adds 2 bytes,
// where the deduced int would add 4.
template <typename T> void put(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

// One scan of single floats and byte colours, 1024 records per data packet.
void writeE57(const QString& path, qint64 count)
{
    PagedWriter writer(path);
    // Holds the place of the file header, which finish fills in. The section therefore starts at
    // 48.
    writer.append(QByteArray(48, '\0'));
    const quint64 sectionStart = writer.logical();
    // Rounded up: 5,000,000 points give 4883 packets, the last with 832 records.
    const qint64 packets = (count + 1023) / 1024;
    QByteArray section;
    put<quint8>(section, 1);
    section.append(7, '\0');
    quint64 sectionLength = 32;
    // The length stands before the packets and the writer cannot go back, so it is summed in
    // advance. The formula must stay the same as the one for each packet below: 6 bytes of header,
    // 12 of stream sizes and 15 per record, rounded up to a multiple of 4. A full packet takes
    // 15,380 bytes.
    for (qint64 k = 0; k < packets; ++k) {
        const qint64 n = qMin<qint64>(1024, count - k * 1024);
        sectionLength += quint64(6 + 12 + 15 * n + 3) / 4 * 4;
    }
    put<quint64>(section, sectionLength);
    // Offsets stored in the file are physical ones, while the section length above counts no
    // checksums.
    put<quint64>(section, PagedWriter::physical(sectionStart + 32));
    put<quint64>(section, 0);
    writer.append(section);
    for (qint64 k = 0; k < packets; ++k) {
        const qint64 n = qMin<qint64>(1024, count - k * 1024);
        // A packet keeps each field in a stream of its own, all x first, then all y and so on. The
        // order must match the prototype in the XML below.
        QByteArray streams[6];
        for (qint64 i = 0; i < n; ++i) {
            const GeneratedPoint p = pointAt(k * 1024 + i);
            put<float>(streams[0], p.x);
            put<float>(streams[1], p.y);
            put<float>(streams[2], p.z);
            streams[3].append(char(p.r));
            streams[4].append(char(p.g));
            streams[5].append(char(p.b));
        }
        QByteArray packet;
        put<quint8>(packet, 1);
        put<quint8>(packet, 0);
        const quint64 length = quint64(6 + 12 + 15 * n + 3) / 4 * 4;
        // Stored less one: 15,379 for a full packet.
        put<quint16>(packet, quint16(length - 1));
        put<quint16>(packet, 6);
        // All six sizes come before the first stream: 4096 bytes for each coordinate and 1024 for
        // each colour in a full packet.
        for (const QByteArray& s : streams)
            put<quint16>(packet, quint16(s.size()));
        for (const QByteArray& s : streams)
            packet += s;
        packet.append(QByteArray(int(length) - packet.size(), '\0'));
        writer.append(packet);
    }
    const QByteArray xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e57Root type=\"Structure\" "
                         "xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\"><data3D "
                         "type=\"Vector\"><vectorChild type=\"Structure\"><points "
                         "type=\"CompressedVector\" fileOffset=\"%1\" recordCount=\"%2\">"
                         "<prototype type=\"Structure\">"
                         "<cartesianX type=\"Float\" precision=\"single\"/>"
                         "<cartesianY type=\"Float\" precision=\"single\"/>"
                         "<cartesianZ type=\"Float\" precision=\"single\"/>"
                         "<colorRed type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                         "<colorGreen type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                         "<colorBlue type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                         "</prototype><codecs type=\"Vector\"/></points></vectorChild></data3D>"
                         "</e57Root>\n")
              .arg(PagedWriter::physical(sectionStart))
              .arg(count)
              .toUtf8();
    const quint64 xmlStart = writer.logical();
    writer.append(xml);
    // Taken before finish pads the last page, so a page begun but not full is counted here as one
    // more.
    const quint64 pages = writer.pages() + (writer.logical() % 1020 ? 1 : 0);
    QByteArray header("ASTM-E57");
    put<quint32>(header, 1);
    put<quint32>(header, 0);
    put<quint64>(header, pages * 1024);
    put<quint64>(header, PagedWriter::physical(xmlStart));
    // The length of the XML alone, without the checksums that fall inside it, although its offset
    // above is physical.
    put<quint64>(header, quint64(xml.size()));
    put<quint64>(header, 1024);
    writer.finish(header);
}

// Writes each cloud once and hands out the same file afterwards, so both PLY benchmarks read
// identical bytes. The reference stays valid because map entries do not move. The folder and its
// files are removed when the program ends.
const QString& cloudFile(qint64 count, const char* suffix)
{
    static QTemporaryDir folder;
    static std::map<QString, QString> files;
    const QString key = QStringLiteral("%1.%2").arg(count).arg(QLatin1String(suffix));
    auto found = files.find(key);
    if (found != files.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("cloud-") + key);
    if (std::strcmp(suffix, "ply") == 0)
        writePly(path, count);
    else
        writeE57(path, count);
    return files.emplace(key, path).first->second;
}

double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident set in pages, hence the factor. A failed read
    // gives 0.
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

void readCloud(benchmark::State& state, const char* suffix)
{
    const qint64 count = state.range(0);
    // Fetched before the loop, so that generating the file is not timed.
    const QString& path = cloudFile(count, suffix);
    double bytesPerPoint = 0.0;
    for (auto _ : state) {
        const double before = residentBytes();
        int status = 0;
        std::unique_ptr<domainLaserScan::Model> model(
            datamodelLaserScan::importFile(path, domainBim::ImportOptions(), status, nullptr));
        // A cloud read in part would give a time and a memory figure that look too good, so the
        // benchmark is stopped with an error.
        if (!model || model->getPointCloud()->getPointCount() != count) {
            state.SkipWithError("the cloud was not read whole");
            return;
        }
        // Measured while the model is still held. The figure of the last iteration is the one
        // reported.
        bytesPerPoint = (residentBytes() - before) / double(count);
        // Freeing the model is kept out of the time, and done before the next iteration takes its
        // starting figure.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = double(count);
    state.counters["bytesPerPoint"] = bytesPerPoint;
    state.counters["layoutBytesPerPoint"] = double(sizeof(domainLaserScan::ScanPoint));
    state.SetComplexityN(count);
}

void readPly(benchmark::State& state)
{
    readCloud(state, "ply");
}

void readE57(benchmark::State& state)
{
    readCloud(state, "e57");
}

// open3d's own time for reading the PLY file, without the start of the interpreter.
void readPlyWithOpen3d(benchmark::State& state)
{
    const QString& path = cloudFile(state.range(0), "ply");
    for (auto _ : state) {
        QProcess process;
        // The path is passed as an argument, sys.argv[1], and so needs no quoting inside the
        // script.
        process.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
                QStringLiteral("import sys, time, open3d as o3d\n"
                               "t = time.perf_counter()\n"
                               "p = o3d.io.read_point_cloud(sys.argv[1])\n"
                               "print(time.perf_counter() - t, len(p.points))\n"),
                path});
        // Waits without a time limit. A missing interpreter makes the wait fail, and a failed
        // import gives a nonzero exit code.
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("python3-open3d is not available");
            return;
        }
        // The figures are the last line printed, after anything the library itself may print.
        // Trimming drops the final line break, which would otherwise leave an empty last entry.
        const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split('\n');
        state.SetIterationTime(out.last().split(' ').first().toDouble());
    }
}

} // namespace

// The fixed count of two keeps the library from choosing the number of repeats for these long
// reads.
BENCHMARK(readPly)->Arg(5000000)->Arg(20000000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(readE57)->Arg(5000000)->Arg(20000000)->Iterations(2)->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark report the seconds the script printed; the wall time would
// include starting Python and importing open3d.
BENCHMARK(readPlyWithOpen3d)
    ->Arg(20000000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
