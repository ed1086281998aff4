#pragma once

#include <QDataStream>
#include <QIODevice>

namespace domainGeometry3D {

// Whether what is left of the stream can hold count items of itemBytes each, so that a forged
// count neither allocates nor loops. A sequential device knows only what is buffered; there
// the answer is yes and the reader checks the items one by one as they arrive, growing its
// storage only with what it actually read. A stream without device holds nothing.
inline bool streamCanHold(const QDataStream& stream, qint64 count, qint64 itemBytes)
{
    const QIODevice* device = stream.device();
    if (!device || count < 0)
        return false;
    return device->isSequential() || count <= device->bytesAvailable() / itemBytes;
}

} // namespace domainGeometry3D
