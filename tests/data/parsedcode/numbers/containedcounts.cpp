// Counts read from a file that a constructor keeps for another method, that a container holds,
// or that the smaller of them and a known bound holds.
#include <basic/filenumbers.h>

#include <QStringList>
#include <QVector>

#include <algorithm>

class Rows
{
public:
    explicit Rows(const QString& text)
        : m_count(basic::plainInteger(text))
    {
    }
    void read()
    {
        QVector<int> rows(m_count); // expect: QVector(n) sized by a plain read
    }

private:
    int m_count = 0;
};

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
