// Counts read from a file that a call hands to the parameter of a helper, a setter or a
// constructor that sizes an allocation, at once or further down the functions it calls; the
// same helpers taking a checked count or the size of a container already filled pass.
#include <basic/filenumbers.h>

#include <QByteArray>
#include <QStringList>
#include <QVector>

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

void copyValues(const QStringList& words)
{
    QVector<double> read;
    for (const QString& word : words)
        read.append(basic::plainNumber(word));
    QVector<double> copy;
    makeRoom(copy, read.size());
}
