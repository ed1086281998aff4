#pragma once

#include <QSharedPointer>
#include <QString>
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

// The geometry of one object: where its representation is, and the representation itself.
struct GeoObjectRecord
{
    QString RepresentationRecID;
    QString Transformation;
    QString OOBB;
    QString OOBBxy;
    QString MaterialRecID;
    // The representation's data as a key-value map.
    QVariantMap data;
};

using GeoObjectRecordPtr = QSharedPointer<GeoObjectRecord>;

} // namespace domainRdbms
