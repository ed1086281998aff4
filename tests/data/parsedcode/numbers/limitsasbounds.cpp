// The smaller of a count from a file and the largest value of its type is the count itself:
// such a limit holds nothing, unlike a chunk or the bytes left.
#include <basic/filenumbers.h>

#include <QVector>

#include <algorithm>
#include <limits>

void readRows(const QString& text, qint64 bytesLeft)
{
    const int count = basic::plainInteger(text);
    QVector<double> rows(std::min(count, std::numeric_limits<int>::max())); // expect: QVector(n) sized by a plain read
    QVector<double> wide(qMin(qint64(count), std::numeric_limits<qint64>::max())); // expect: QVector(n) sized by a plain read
    QVector<double> left(qMin(qint64(count), bytesLeft / 8));
}

void readColumns(const QString& text, const QVector<double>& known)
{
    const int count = basic::plainInteger(text);
    QVector<double> shifted(std::min(count, 1 << 30)); // expect: QVector(n) sized by a plain read
    QVector<double> grown(std::min(count, known.size()) * 1000); // expect: QVector(n) sized by a plain read
    QVector<double> held(std::min(count, known.size()));
}
