#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace xqtgl {

// Records by index, kept in blocks of a fixed number: growing adds a block and moves no
// record, so that a table of many records is never copied while it grows and holds at most one
// block beyond its records. The records of a new block are not initialised until appended.
template <typename Record, size_t RecordsPerBlock = 4096>
class RecordTable
{
public:
    size_t size() const { return m_size; }
    // The records the blocks have room for.
    size_t capacity() const { return m_blocks.size() * RecordsPerBlock; }

    Record& operator[](size_t index)
    {
        return m_blocks[index / RecordsPerBlock][index % RecordsPerBlock];
    }
    const Record& operator[](size_t index) const
    {
        return m_blocks[index / RecordsPerBlock][index % RecordsPerBlock];
    }

    void push_back(const Record& record)
    {
        if (m_size == capacity())
            m_blocks.emplace_back(new Record[RecordsPerBlock]);
        (*this)[m_size++] = record;
    }

    // Drops every record and gives the blocks back.
    void clear()
    {
        std::vector<std::unique_ptr<Record[]>>().swap(m_blocks);
        m_size = 0;
    }

private:
    std::vector<std::unique_ptr<Record[]>> m_blocks;
    size_t m_size = 0;
};

} // namespace xqtgl
