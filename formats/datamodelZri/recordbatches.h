#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QVector>

#include <functional>

namespace datamodelZri {

// Writes a sequence of records to a binary stream in batches: the records of a batch are
// formatted on several threads, each run of them into a buffer of its own in the stream's
// settings, and the buffers go to the stream on a thread of their own while the next batch is
// formatted. The stream holds the same bytes as when the records are written one by one.
class RecordBatches
{
public:
    // What formatting the record costs, roughly (vertices and triangles), to cut the batches.
    using Weight = std::function<qint64(int record)>;
    // Writes the record to the stream; called on any thread, for records of one batch at once.
    using Format = std::function<void(int record, QDataStream& stream)>;
    // Told on the calling thread of the records formatted, in order; false stops the writing.
    using Formatted = std::function<bool(int first, int end)>;

    RecordBatches(QDataStream& stream, Weight weight, Format format);

    // Writes the records below count; false when `formatted` stopped it. The stream's status
    // tells whether its device took every byte.
    bool write(int count, const Formatted& formatted);

private:
    QDataStream& m_stream;
    Weight m_weight;
    Format m_format;
};

// Cuts the batch of records that starts at first, below count: at most maxRecords, taken while
// their weight stays below maxWeight (at least one). runStart gets the first record of each of
// runCount runs and then the batch's end, the runs cut by weight (a run can stay empty).
// Returns the batch's end.
int cutBatch(int first, int count, int maxRecords, qint64 maxWeight, int runCount,
    const std::function<qint64(int record)>& weight, QVector<int>& runStart);

} // namespace datamodelZri
