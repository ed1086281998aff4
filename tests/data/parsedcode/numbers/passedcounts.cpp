// Counts read from a file that a call hands to the parameter of a helper, a setter or a
// constructor that sizes an allocation, at once or further down the functions it calls; the
// same helpers taking a checked count, the size of a container already filled, or an index
// that the program's own table gives back, pass.
#include <basic/filenumbers.h>

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <vector>

void makeRoom(QVector<double>& values, int count)
{
    values.reserve(count); // expect: QVector::reserve sized by a plain read
}

void makeCheckedRoom(QVector<double>& values, basic::FileCount count)
{
    values.reserve(count.toInt());
}

QByteArray bytes(int count)
{
    return QByteArray(count, '\0'); // expect: QByteArray(n) sized by a plain read
}

QByteArray block(int count)
{
    return bytes(count * 2);
}

QByteArray record(int count)
{
    return block(count + 1);
}

int firstOf(const QVector<int>& counts)
{
    return counts.at(0);
}

class Columns
{
public:
    explicit Columns(int columns)
        : m_columns(columns)
    {
    }
    void setCount(int count) { m_count = count; }
    void read()
    {
        QVector<int> rows(m_count); // expect: QVector(n) sized by a plain read
        QVector<int> columns(m_columns); // expect: QVector(n) sized by a plain read
    }

private:
    int m_columns = 0;
    int m_count = 0;
};

void readValues(const QString& text, qint64 bytesLeft)
{
    QVector<double> values;
    makeRoom(values, basic::plainInteger(text));
    Columns table(basic::plainInteger(text));
    table.setCount(basic::plainInteger(text));
    record(basic::plainInteger(text));
    QVector<int> counts;
    counts.append(basic::plainInteger(text));
    QVector<int> rows(firstOf(counts)); // expect: QVector(n) sized by a plain read
    if (const auto checked = basic::fileCount(QStringView(text), bytesLeft / 8))
        makeCheckedRoom(values, *checked);
}

// The places the program gave the objects, looked up by the index a file names.
class Places
{
public:
    int add()
    {
        m_places.push_back(int(m_places.size()));
        return m_places.back();
    }
    int place(int index) const
    {
        return index >= 0 && size_t(index) < m_places.size() ? m_places[size_t(index)] : -1;
    }

private:
    std::vector<int> m_places;
};

void growTo(std::vector<double>& values, int place)
{
    if (values.size() <= size_t(place))
        values.resize(size_t(place) + 1);
}

int stored(const std::vector<int>& table, int at)
{
    return table.at(size_t(at));
}

void readPlaces(const QStringList& words, const Places& places)
{
    QVector<double> read;
    for (const QString& word : words)
        read.append(basic::plainNumber(word));
    QVector<double> copy;
    makeRoom(copy, read.size());
    std::vector<double> values;
    const int index = basic::plainInteger(words.first());
    growTo(values, places.place(index));
    const std::vector<int> table{1, 2, 3};
    growTo(values, table[size_t(index)]);
    growTo(values, stored(table, index));
}

// A virtual call may run any override, whatever the base's own body gives back.
class Layout
{
public:
    virtual ~Layout() = default;
    virtual int cells(int rows) const { return rows > 0 ? 1 : 0; }
};

class GridLayout : public Layout
{
public:
    int cells(int rows) const override { return rows * rows; }
};

void readLayout(const Layout& layout, const QString& text)
{
    QVector<int> cells(layout.cells(basic::plainInteger(text))); // expect: QVector(n) sized by a plain read
}

// A record whose count a reader filled, handed to the function that allocates.
struct Header
{
    int count = 0;
};

void readBody(const Header& header)
{
    QVector<double> values(header.count); // expect: QVector(n) sized by a plain read
}

void readHeader(const QString& text)
{
    Header header;
    header.count = basic::plainInteger(text);
    readBody(header);
}
