#pragma once

#include <model/idmapping.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IContainer;
class IdIndexMapper;
} // namespace model

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainQto {
class Container;
class QtoModel;
class QtoProject;
struct QuilletCatalogIdentifier;
} // namespace domainQto

namespace domainBim {

// The files of the quantity take-off: the model list "<project>.prjQTO.xml", which describes
// each model by the attributes of its entry and holds the project's repository, relations and
// link rules, and one model file "<hash>.modQTO.xml" per model kept in the project. Models
// loaded from the catalogue database (storage type 2) are listed but have no file.
// An entry whose model could not be read or loaded (its file missing or damaged, its catalogue
// not reachable) is kept as it was read (model::keepUnreadEntry) and written again, so that
// the model comes back once its file is repaired or the catalogue database is open.
//
// The project name and the progress output are those of the take-off project's global project.
// Damaged XML changes nothing: a model file that is not well-formed gives no model, a list that
// is not well-formed is not read; either is reported as an error line.
class PersistenceQTO
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceQTO)

public:
    explicit PersistenceQTO(domainQto::QtoProject& project);

    // Reads the model list of the folder, then links the current model's construction elements
    // with those they refer to. False when the list is missing or damaged. Catalogue models
    // are loaded only through an open server database (none: they are not loaded).
    bool readProject(const QString& folder, domainRdbms::DataRDBMS* database = nullptr);
    // False when the list does not exist or is damaged; true after reading it.
    bool readModelList(const QString& folder, domainRdbms::DataRDBMS* database = nullptr);
    // One "model" entry, the reader standing on its start tag: a model kept in a file of the
    // folder is read and added to the project; a catalogue model is loaded from the catalogue
    // with the connection data of the open server database, in place of the current model when
    // the entry names the current model. A file name that leads out of the folder, or that a
    // model of the project already has, is refused with an error line.
    void readModelEntry(QXmlStreamReader& reader, const QString& folder,
        domainRdbms::DataRDBMS* database = nullptr);
    // The model of the file, not yet added to the project, or null when the file is missing,
    // damaged, names an incomplete catalogue or a model the project already holds. With
    // `makeCurrent` the model becomes the project's current model.
    domainQto::QtoModel* readModelFile(const QString& path, bool makeCurrent);

    // Writes the list and then the file of every model not loaded from the catalogue database,
    // changed or not; the entries kept from reading follow the models' entries, unless a model
    // of the project has their identifier by now. Each model's file name is stored in its
    // metadata first. Status 1 when
    // everything was written, else -1; a failed file does not stop the other files.
    void writeProject(const QString& directory, int& status);
    // Writes the model's file under the name in its metadata: status 1, or -1 when it could not
    // be written (the old file then stays).
    void writeModel(const QString& directory, domainQto::QtoModel* model, int& status);
    // Reports the catalogue of the current take-off model and the project folder to the server
    // database. Status 1, or -1 without a connection or when the server refuses it; a model
    // without a complete catalogue identifier reports nothing (1).
    void writeCatalogToDatabase(
        domainRdbms::DataRDBMS* database, const QString& directory, int& status);

    QString listPath(const QString& folder) const;
    // The file name of each take-off model by model identifier: the decimal short hash of the
    // identifier followed by ".modQTO.xml". A model whose hash an earlier model of the project
    // (or, with the folder, a kept entry of the folder's list) has already taken gets the first
    // free name "<hash>_<n>.modQTO.xml", n from 2.
    QHash<QString, QString> modelFileNames(const QString& folder = QString()) const;

private:
    bool readDocument(const QString& path, QByteArray& data) const;
    domainQto::QtoModel* loadCatalogModel(const domainQto::QuilletCatalogIdentifier& identifier,
        bool makeCurrent, domainRdbms::DataRDBMS* database);
    void keepEntry(const QString& folder, const QXmlStreamReader& reader) const;
    void writeKeptEntries(QXmlStreamWriter& writer, const QString& directory) const;
    void readRelations(QXmlStreamReader& reader);
    bool readElementSection(QXmlStreamReader& reader, const model::IdMapping& mapping,
        const domainQto::QuilletCatalogIdentifier& identifier, int storageType,
        domainQto::QtoModel*& model);
    static domainQto::Container* readContainer(QXmlStreamReader& reader,
        const model::IdMapping& mapping, domainQto::QtoModel& model, model::IContainer* parent);
    static void readElementEntry(QXmlStreamReader& reader, const model::IdMapping& mapping,
        domainQto::QtoModel& model, model::IContainer* parent);

    bool writeModelList(
        const QString& directory, const QHash<QString, QString>& names, int& result);
    static void writeContainer(QXmlStreamWriter& writer, const model::IdIndexMapper& mapper,
        const domainQto::Container& container);

    void logError(const QString& text) const;

    domainQto::QtoProject& m_project;
};

} // namespace domainBim
