#pragma once

#include <domainBim/importoptions.h>

#include <geometry/str.h>
#include <model/metadata.h>

#include <QMap>
#include <QString>

namespace model {
class IModel;
}

namespace domainBim {

// One model or data file of the open project, as the project's document list holds it: a
// loaded model of some domain, or a file listed without a model.
struct Document
{
    enum Kind {
        KindGeometry = 1,
        KindBisFile = 2,
        KindPropertyDatabase = 3,
        KindLaserScan = 4,
        KindSchedule = 5,
        KindWorkScope = 6
    };

    // The loaded model's metadata, else the stored copy.
    model::MetaData& getMetaData();
    const model::MetaData& getMetaData() const;
    // Stores the loaded model's metadata first, then answers a copy of the stored one.
    model::MetaData copyMetaData();
    // Empty while no model is loaded.
    QString getModelName() const;
    // A schedule answers its root task's identifier; empty while no model is loaded.
    QString getModelID() const;

    bool isDefault = false;
    QString cadID;
    QString bisID;
    QString modelID;
    QString modelName;
    // Applied to the containers of that identifier whenever the model is loaded.
    QMap<QString, geometry3D::STR> containerTransformations;
    qint32 kind = 0;
    // Not owned; null while no model is loaded.
    model::IModel* model = nullptr;
    ImportOptions importOptions;
    model::MetaData metaData;
};

} // namespace domainBim
