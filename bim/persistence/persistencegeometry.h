#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {
class IContainer;
class IObject;
} // namespace model

namespace domainRdbms {
struct ObjectRecord;
} // namespace domainRdbms

namespace domainGeometry3D {
class GeometryProject;
class Model;
} // namespace domainGeometry3D

namespace domainBim {

class BimProject;
class FactoryRdbms;
struct Document;
class ServerModelReads;

// Rebuilds geometry models kept as records of the server database.
class PersistenceGeometry
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceGeometry)

public:
    // The model stored under the document's model identifier, read with its import options,
    // or null. The document receives the stored model name. The result is 1 with a model; -1 for a
    // closed database or a model of another domain; otherwise the failing read's code and reason,
    // never a success without a model.
    static domainGeometry3D::Model* readModelFromDatabase(
        domainGeometry3D::GeometryProject* project, Document& document, ServerModelReads& database,
        basic::ErrorCode& result);

    // The configuration and bookmark files of the geometry's two tables and its tooltip
    // options (see PersistenceDomainConfig).
    static void readConfig(BimProject& project, const QString& folder, int& status);
    static void writeConfig(
        BimProject& project, const QString& folder, basic::IProgress* progress, int& status);
    // The tables' settings inside a project file saved before version 1.5.
    static void readConfigV14(BimProject& project, const QString& projectFile, int& status);

private:
    // Material record identifier to material identifier.
    using MaterialMap = QHash<QString, QString>;

    static void readModelObjects(const QString& modelRecId, const QString& modelName,
        ServerModelReads& database, FactoryRdbms& factory, const MaterialMap& materials,
        basic::ErrorCode& result);
    static model::IObject* createObject(
        const domainRdbms::ObjectRecord& row, model::IContainer* parent, FactoryRdbms& factory);
    static int readObjectGeometry(model::IObject* object, const domainRdbms::ObjectRecord& row,
        ServerModelReads& database, FactoryRdbms& factory, const MaterialMap& materials);
};

} // namespace domainBim
