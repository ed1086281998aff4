// Counts read from a file that a call hands to the parameter of a helper, a setter or a
// constructor that sizes an allocation; the same helpers handed a checked count pass.
#include <basic/filenumbers.h>

#include <QVector>

void makeRoom(QVector<double>& values, int count)
{
    values.reserve(count); // expect: QVector::reserve sized by a plain read
}

void makeCheckedRoom(QVector<double>& values, int count)
{
    values.reserve(count);
}

class Rows
{
public:
    explicit Rows(int columns)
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
    Rows rows(basic::plainInteger(text));
    rows.setCount(basic::plainInteger(text));
    if (const auto checked = basic::fileCount(QStringView(text), bytesLeft / 8))
        makeCheckedRoom(values, checked->toInt());
}

void readFaces(const QStringList& words, qint64 bytesLeft)
{
    QVector<int> corners;
    for (const QString& word : words)
        corners.append(basic::plainInteger(word));
    QVector<int> face(corners.at(0)); // expect: QVector(n) sized by a plain read
    QVector<int> checked;
    if (const auto count = basic::fileCount(QStringView(words.first()), bytesLeft / 4))
        checked.append(count->toInt());
    QVector<int> other(checked.at(0));
}

void readInChunks(const QString& text, qint64 bytesLeft)
{
    constexpr int chunk = 4096;
    const int count = basic::plainInteger(text);
    QVector<char> buffer(std::min(chunk, count));
    QVector<char> left(qMin(qint64(count), bytesLeft));
    QVector<char> larger(std::max(chunk, count)); // expect: QVector(n) sized by a plain read
}
