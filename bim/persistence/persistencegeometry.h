#pragma once

#include <model/idmapping.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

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
class Project;
class SelectionSetsContainer;
} // namespace domainGeometry3D

namespace domainBim {

class BimProject;
class FactoryRdbms;
struct Document;
class ServerModelReads;

// The geometry project's own files beside the project file: "N.prjGEO.xml" with the project's
// repository and "N.setGEO.xml" with the selection sets and smart sets in the native XML model
// form (the models themselves are stored through the document list); and the geometry models
// kept as records of the server database.
class PersistenceGeometry
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceGeometry)

public:
    // Reads both files of the folder; the status is the last failure of the two, else 1.
    static void readProject(domainGeometry3D::Project& project, const QString& folder, int& status);
    // Writes both files into the folder and tells the selection-set tree that its data changed:
    // 1, or -1 when either failed (an old file then stays as it was).
    static int writeSelectionSets(domainGeometry3D::Project& project, const QString& folder);

    // "N.prjGEO.xml". Status 1, -1 the file cannot be opened, -2 the repository failed or
    // (reading) the file is damaged, which then changes nothing.
    static void readModelList(
        domainGeometry3D::Project& project, const QString& folder, int& status);
    static void writeModelList(
        domainGeometry3D::Project& project, const QString& folder, int& status);
    // "N.setGEO.xml", with the same statuses, a damaged file giving the sets read before the
    // damage. Every set whose content is written becomes unchanged; sets kept in files of their
    // own get only their file's name.
    static void readSelectionSets(
        domainGeometry3D::Project& project, const QString& folder, int& status);
    static void writeSelectionSetsFile(
        domainGeometry3D::Project& project, const QString& folder, int& status);
    // The document of "N.setGEO.xml" inside its root "objects".
    static void writeSelectionSetsXml(QXmlStreamWriter& writer, domainGeometry3D::Project& project,
        domainGeometry3D::SelectionSetsContainer* root);
    // The "setSection" element, the reader standing on its start tag, up to its end tag: the
    // sets below the root of the project's selection-set tree and the rules of its smart sets.
    // References to objects the project does not hold are dropped with one warning.
    static void readSetSection(QXmlStreamReader& reader, domainGeometry3D::Project& project,
        const model::IdMapping& mapping, basic::IProgress* progress);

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
