/*
 * Formats numbered records on several threads and streams them in record order. Each round cuts a
 * batch into runs of similar weight, formats each run into a buffer of its own and hands the
 * filled buffers to a background thread that copies them to the stream. Two sets of buffers take
 * turns, so one can be written while the other is filled. Starting a write first joins the one
 * before, which keeps the batches in order.
 */
#include <datamodelZri/recordbatches.h>

#include <datamodelZri/taskahead.h>

#include <basic/parallel.h>

#include <QBuffer>

#include <memory>

namespace datamodelZri {

namespace {

// Small enough that the buffers of two batches stay small beside the model.
const int batchRecords = 4096;
const qint64 batchWeight = 1 << 18;

// A buffer that keeps its memory from batch to batch: each batch writes from its start.
struct RunBuffer
{
    // The order matters: buffer points at bytes and stream at buffer. RunSet holds these by
    // pointer, so the addresses stay put while the vector grows.
    QByteArray bytes;
    QBuffer buffer {&bytes};
    QDataStream stream;

    explicit RunBuffer(const QDataStream& settings)
    {
        buffer.open(QIODevice::WriteOnly);
        stream.setDevice(&buffer);
        stream.setVersion(settings.version());
        stream.setByteOrder(settings.byteOrder());
        stream.setFloatingPointPrecision(settings.floatingPointPrecision());
    }

    void restart() { buffer.seek(0); }
    // The write position, not bytes.size(): after a run of 900 bytes and then one of 200, bytes
    // still holds 900.
    int size() const { return int(buffer.pos()); }
};

using RunSet = std::vector<std::unique_ptr<RunBuffer>>;

} // namespace

RecordBatches::RecordBatches(QDataStream& stream, Weight weight, Format format)
    : m_stream(stream)
    , m_weight(std::move(weight))
    , m_format(std::move(format))
{
}

bool RecordBatches::write(int count, const Formatted& formatted)
{
    const int runCount = int(4 * basic::coreCount());
    RunSet sets[2];
    for (RunSet& set : sets) {
        for (int run = 0; run < runCount; ++run)
            set.push_back(std::make_unique<RunBuffer>(m_stream));
    }
    // Declared after the buffer sets, so that on an exception the thread is joined before its
    // buffers go.
    TaskAhead writing;
    QVector<int> runStart;
    bool going = true;
    for (int first = 0, set = 0; going && first < count; set ^= 1) {
        // The added 1 keeps the total above zero when all weights are zero; otherwise nearly the
        // whole batch would fall into the last run.
        const int end = cutBatch(
            first, count, batchRecords, batchWeight, runCount,
            [this](int record) { return 1 + m_weight(record); }, runStart);
        RunSet& made = sets[set];
        basic::forEachOnThreads(size_t(runCount), 1, 0, [&](size_t run) {
            RunBuffer& buffer = *made[run];
            buffer.restart();
            for (int i = runStart.at(int(run)); i < runStart.at(int(run) + 1); ++i)
                m_format(i, buffer.stream);
        });
        // Starting waits for the writing of the batch before, whose buffers the next one reuses.
        const RunSet* const filled = &made;
        writing.start([this, filled] {
            for (const std::unique_ptr<RunBuffer>& buffer : *filled) {
                if (buffer->size() > 0)
                    m_stream.writeRawData(buffer->bytes.constData(), buffer->size());
            }
        });
        // A false result ends the loop, but this batch is already being written and still reaches
        // the stream.
        going = formatted(first, end);
        first = end;
    }
    writing.wait();
    return going;
}

int cutBatch(int first, int count, int maxRecords, qint64 maxWeight, int runCount,
    const std::function<qint64(int record)>& weight, QVector<int>& runStart)
{
    QVector<qint64> weights;
    int end = first;
    qint64 total = 0;
    for (; end < count && end - first < maxRecords && total < maxWeight; ++end) {
        weights.append(weight(end));
        total += weights.constLast();
    }
    // Runs that the loop below doesn't reach begin at end, and so are empty.
    runStart.fill(end, runCount + 1);
    runStart[0] = first;
    qint64 reached = 0;
    for (int i = first, run = 1; i < end && run < runCount; ++i) {
        reached += weights.at(i - first);
        // Weights 5, 1, 1, 1 in 4 runs from record 0 give 0, 1, 1, 2, 4: the heavy record passes
        // two cuts at once, which leaves run 1 empty.
        while (run < runCount && reached * runCount >= total * run)
            runStart[run++] = i + 1;
    }
    return end;
}

} // namespace datamodelZri
