// Counts read from a file that size an allocation away from their read: kept in a field, handed
// through a callable, copied from the bytes into a record.
#include <basic/filenumbers.h>

#include <QVector>

#include <cstring>
#include <functional>

class Table
{
public:
    void readHeader(const QString& text) { m_rows = basic::plainInteger(text); }
    void readRows()
    {
        QVector<double> rows;
        rows.reserve(m_rows); // expect: QVector::reserve sized by a plain read
    }

private:
    int m_rows = 0;
};

void readThroughCallable(const QString& text)
{
    const std::function<int()> count = [&text] { return basic::plainInteger(text); };
    QVector<double> values;
    values.reserve(count()); // expect: QVector::reserve sized by a plain read
}

class HeaderFirst
{
public:
    void readHeader(const char* bytes) { m_header.pages = basic::plainFromBigEndian<qint32>(bytes); }
    void readPages()
    {
        QVector<char> pages(m_header.pages); // expect: QVector(n) sized by a plain read
    }

private:
    struct
    {
        qint32 pages = 0;
    } m_header;
};

class CheckedTable
{
public:
    void readHeader(const QString& text, qint64 bytesLeft)
    {
        if (const auto rows = basic::fileCount(QStringView(text), bytesLeft / 8))
            m_rows = rows->toInt();
    }
    void readRows()
    {
        QVector<double> rows;
        rows.reserve(m_rows);
    }

private:
    int m_rows = 0;
};

void readThroughCheckedCallable(const QString& text, qint64 bytesLeft)
{
    const auto count = [&] {
        const auto checked = basic::fileCount(QStringView(text), bytesLeft / 8);
        return checked ? checked->toInt() : 0;
    };
    QVector<double> values;
    values.reserve(count());
}

struct Record
{
    qint32 vertices;
    qint32 faces;
};

void readRecord(const char* bytes)
{
    Record record;
    std::memcpy(&record, bytes, sizeof record); // expect: memcpy into
    QVector<int> faces(record.faces);
    qint32 vertices = 0;
    std::memcpy(static_cast<void*>(&vertices), bytes, sizeof vertices); // expect: memcpy into
    const auto* head = reinterpret_cast<const Record*>(bytes); // expect: bytes cast to
    QVector<int> corners(head->vertices);
}
