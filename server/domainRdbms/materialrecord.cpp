/*
 * Decodes the stored data of a representation into a key-value map, from either a binary Qt stream
 * or JSON text.
 */
#include "materialrecord.h"

#include "modelrecords.h"

#include <basic/serializable.h>

#include <QDataStream>

namespace domainRdbms {

MaterialRecord::~MaterialRecord() = default;

RepresentationRecord::RepresentationRecord(const QString& materialRecId, const QVariant& storedData)
    : MaterialRecID(materialRecId)
{
    if (storedData.type() != QVariant::ByteArray) {
        data = basic::fromJsonString(storedData.toString());
        return;
    }
    QByteArray bytes = storedData.toByteArray();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    QVariantMap map;
    // The version must match the one the bytes were written with. Reading into a local map keeps
    // data empty when the stream is damaged.
    stream >> map;
    if (stream.status() == QDataStream::Ok)
        data = map;
}

} // namespace domainRdbms
