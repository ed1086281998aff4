#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace domainDocuments {
class DocumentModel;
class DocumentProject;
} // namespace domainDocuments

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainBim {

class BimProject;
struct ModelListDomain;

// The documents models of a project: the list ".prjDOC.xml" and one model file
// "<hash>.modDOC.xml" per model; also the conversion of the single document list ".doc.xml"
// of the old project layout.
class PersistenceDocuments
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceDocuments)

public:
    explicit PersistenceDocuments(BimProject* project);

    // Reads the list of the folder with its model files; "db" entries go to the server
    // database when one is given. The list status when negative, else 1.
    int readProject(const QString& folder, domainRdbms::DataRDBMS* database);
    // The list alone: status -1 when it cannot be opened, -2 after an XML error, a negative
    // status of an entry or section, else 1.
    void readModelList(const QString& folder, domainRdbms::DataRDBMS* database, int& status);
    // Writes the list and the file of every model that changed or has no file yet, with a line
    // of the save log per model. 1, or -1 when anything failed.
    int writeProject(
        const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress);

    // Writes the model's file under its ProjectFileName: 2 when the model is unchanged and its
    // file exists, 1 written, -1 when the file cannot be written (the old file stays).
    static int writeModel(domainDocuments::DocumentModel* model, const QString& folder);
    // One model file: a new model, or null. Status -1 when the file cannot be opened (no model),
    // -2 after an XML error (with an error line; the model read so far comes back), else 1. A
    // file without a root "container" gives no model. Documents and containers whose location
    // lies beyond any real site are kept without it, with one error line naming the file and
    // their number.
    domainDocuments::DocumentModel* readModelFile(
        const QString& path, domainDocuments::DocumentProject* project, int& status);
    // The model kept under the identifier in the server database, or null; the database holds
    // the model headers only, so the entry's file is read in its place.
    domainDocuments::DocumentModel* readModelFromDatabase(domainRdbms::DataRDBMS* database,
        const QString& modelId, domainDocuments::DocumentProject* project);
    // Converts the document list of the old layout into a new model, not yet added to the
    // project, or null when the file cannot be opened or holds no document or container. The
    // model counts as changed, so that the next save writes its file. A damaged list gives what
    // was read before the damage and is marked unread (model::markUnreadFile). Locations beyond
    // any real site are left out as in readModelFile.
    domainDocuments::DocumentModel* readLegacyDocuments(
        const QString& path, domainDocuments::DocumentProject* project);

private:
    ModelListDomain listDomain(domainRdbms::DataRDBMS* database, basic::IProgress* progress);
    // The one error line of a file whose documents and containers were kept without their
    // location beyond any real site, when there are any.
    void warnBeyondSite(const QString& path, int beyondSite) const;

    BimProject* m_project;
};

} // namespace domainBim
