#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace xqtgl {

// Records by index, kept in blocks of a fixed number: growing adds a block and moves no
// record, so that a table of many records is never copied while it grows and holds at most one
// block beyond its records. The records of a new block are not initialised until appended.
// The table holds at most MaxRecords. The block pointers sit in an array made once for that
// many, so that neither a record nor the way to it moves while the table grows: another thread
// may read the records below the size it has seen while this one appends.
template <typename Record, size_t MaxRecords, size_t RecordsPerBlock = 4096>
class RecordTable
{
public:
    static constexpr size_t MaxBlocks = (MaxRecords + RecordsPerBlock - 1) / RecordsPerBlock;

    RecordTable()
        : m_blocks(new std::unique_ptr<Record[]>[MaxBlocks])
    {
    }

    // The records appended, and everything written to them before, are seen by a thread that
    // reads this size.
    size_t size() const { return m_size.load(std::memory_order_acquire); }
    // The records the blocks have room for.
    size_t capacity() const { return m_blockCount * RecordsPerBlock; }

    Record& operator[](size_t index)
    {
        return m_blocks[index / RecordsPerBlock][index % RecordsPerBlock];
    }
    const Record& operator[](size_t index) const
    {
        return m_blocks[index / RecordsPerBlock][index % RecordsPerBlock];
    }

    // Appends the record; the caller keeps the size below MaxRecords.
    void push_back(const Record& record)
    {
        const size_t index = m_size.load(std::memory_order_relaxed);
        if (index == capacity())
            m_blocks[m_blockCount++].reset(new Record[RecordsPerBlock]);
        (*this)[index] = record;
        m_size.store(index + 1, std::memory_order_release);
    }

    // Appends default records until the table holds count; the caller keeps count within
    // MaxRecords.
    void growTo(size_t count)
    {
        for (size_t index = size(); index < count; ++index) {
            if (index == capacity())
                m_blocks[m_blockCount++].reset(new Record[RecordsPerBlock]);
            (*this)[index] = Record();
        }
        if (count > size())
            m_size.store(count, std::memory_order_release);
    }

    // Drops every record and gives the blocks back.
    void clear()
    {
        m_size.store(0, std::memory_order_relaxed);
        for (size_t block = 0; block < m_blockCount; ++block)
            m_blocks[block].reset();
        m_blockCount = 0;
    }

private:
    std::unique_ptr<std::unique_ptr<Record[]>[]> m_blocks;
    size_t m_blockCount = 0;
    std::atomic<size_t> m_size {0};
};

} // namespace xqtgl
