// Counts of another unit's reads that size an allocation, and one that comes checked.
#include "chunks.h"

#include <basic/filenumbers.h>

#include <QVector>

void readPoints(Chunk& chunk, qint64 bytesLeft)
{
    const int count = chunk.readUInt16();
    QVector<float> points;
    points.reserve(count * 3); // expect: QVector::reserve sized by a plain read
    qint32 faces = 0;
    chunk.readCount(faces);
    QVector<int> indices(faces); // expect: QVector(n) sized by a plain read
    if (const auto checked = basic::fileCount(chunk.readUInt16(), bytesLeft / 12))
        points.resize(checked->toInt() * 3);
}
