#pragma once

#include <model/idmapping.h>

#include <QCoreApplication>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class IProgress;
} // namespace basic

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainResources {
class ResourcesModel;
class ResourcesProject;
} // namespace domainResources

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The resources models of a project: the list ".prjRES.xml" and one model file
// "<hash>.modRES.xml" per model. Only modified models are written; a model whose file name
// changes counts as modified, so that its file exists under the listed name.
class PersistenceResources
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceResources)

public:
    explicit PersistenceResources(BimProject* project);

    // Reads the list of the folder with its model files. The list status when negative, else 1.
    int readProject(const QString& folder);
    // Writes the list and the modified models into the folder, with a status line per model on
    // the progress (when given). A modified model kept as a database record is also handed to
    // the server database (when given). -1 when anything failed, else 1.
    int writeProject(
        const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress);

    // Writes the model's file into the folder under its ProjectFileName and clears its modified
    // state: status 1, or -1 when the file cannot be written (the old file stays).
    static void writeModelFile(
        const QString& folder, domainResources::ResourcesModel* model, int& status);
    // The whole document of the model file.
    static void writeModelXml(QXmlStreamWriter& writer, domainResources::ResourcesModel* model);
    // One model file: a new model, or null. Status -1 when the file cannot be opened, -2 after an
    // XML error (an error line; the model read so far comes back), else 1. With a project, items
    // (and the model) whose identifiers it holds already get fresh ones.
    domainResources::ResourcesModel* readModelFile(
        const QString& path, domainResources::ResourcesProject* project, int& status);
    // The rest of an "elementSection" after its root section, into the model's root.
    static void readModelElements(QXmlStreamReader& reader, domainResources::ResourcesModel* model,
        model::IdMapping& mapping);

private:
    ModelListDomain listDomain(domainRdbms::DataRDBMS* database, basic::IProgress* progress);
    // Writes a modified model with its status lines and hands it to the database.
    static void writeListedModel(const QString& folder, domainResources::ResourcesModel* model,
        domainRdbms::DataRDBMS* database, basic::IProgress* progress, int& status);

    BimProject* m_project;
};

} // namespace domainBim
