#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace domainRdbms {

// One object row of a stored model.
struct ObjectRecord
{
    QString RecID;
    // Empty for an object at the top of the model.
    QString ParentRecID;
    QString ObjectTypeRecID;
    QString ObjectID;
    QString Name;
    QString PropertySet;
    QString InternalPropSet;
};

// One representation: its material and its data as a key-value map.
struct RepresentationRecord
{
    RepresentationRecord() = default;
    // Bytes are read as a data stream of a key-value map, text as JSON; a damaged stream or
    // text gives no data.
    RepresentationRecord(const QString& materialRecId, const QVariant& storedData);

    QString MaterialRecID;
    QVariantMap data;
};

// The geometry of one object: where its representation is, and the representation itself.
struct GeoObjectRecord
{
    QString RepresentationRecID;
    QString Transformation;
    QString OOBB;
    QString OOBBxy;
    RepresentationRecord representation;
};

using GeoObjectRecordPtr = QSharedPointer<GeoObjectRecord>;

} // namespace domainRdbms
