#pragma once

// The model list of a domain: the file beside the project file ("<project><suffix>") that names
// the model file of every model of the domain and holds the domain project's repository, object
// relations and link rules.
//
// How a domain group plugs in: the group fills a ModelListDomain with its row values (list
// suffix, root element, model-file pattern, reading line, repository bit, relation target, entry
// form, naming of model files) and its hooks (readModelFile, writeModelFile and, where the domain
// has them, the extra sections, the "db" child and the "metadata" child), and then calls
// readModelList and writeModelList with it. The hooks that a domain does not need stay empty.
// A group's readProject and writeProject hand the filled row to ModelList::readProject and
// ModelList::writeProject.

#include <basic/fileutils.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IContainer;
class IModel;
class IProject;
class IdIndexMapper;
} // namespace model

namespace domainBim {

class BimProject;

// Numbers the objects below the container for a model file: each object's identifier gets its
// number in the mapping, depth first, each container before its children, children in order. An
// identifier that already has a number keeps it. Writers number the root's own identifier first.
void registerTreeIds(const model::IContainer* container, model::IdIndexMapper& mapping);

struct ModelListDomain
{
    // How a "model" entry of the list is read.
    enum class EntryForm {
        // Each "file" child reads its model at once.
        Immediate,
        // "file" and "metadata" are collected and the model is read after the entry's end tag;
        // its metadata is then filled from the JSON text.
        Deferred,
        // As Deferred, with the source file (ExportFileName) as the duplicate test, and the model
        // listed as a work-scope document.
        BillOfQuantities,
    };
    // Which name a model file gets when the list is written.
    enum class Naming {
        // The pattern with the model's short hash.
        Hash,
        // The same; a model whose stored name differs is marked changed, so that a writer that
        // writes only modified models writes it under the new name.
        HashMarkChanged,
        // A stored name is kept; a model without one, or whose name would leave the folder,
        // gets the hashed name.
        KeepStored,
    };

    BimProject* bimProject = nullptr;
    model::IProject* project = nullptr;
    // The project that holds the targets of the domain's object relations.
    model::IProject* relationTarget = nullptr;

    QString listSuffix;
    QString rootElement;
    // The model-file name; %1 is the decimal short hash of the model identifier.
    QString fileNamePattern;
    // The translated line logged before a list is read; %1 is the list path.
    QString readingLine;
    int repositoryBit = 0;
    // The relation writer writes every link of the project's link set, not only those of the
    // project's own objects.
    bool writeEveryLink = false;
    EntryForm entryForm = EntryForm::Immediate;
    Naming naming = Naming::Hash;
    // Each entry carries the model's metadata as JSON in "metadata".
    bool writesMetadata = false;
    // A model of another class in the project fails the write; otherwise it is passed over.
    bool otherModelIsError = true;
    // The list writer clears a model's modified state after its file was written.
    bool clearModifiedAfterWrite = false;

    // True for the models of the domain's model class.
    std::function<bool(const model::IModel*)> isDomainModel;
    // Reads one model file into a new model, or null, with the status of the domain's reader.
    // The path is one the list's name became inside the project folder.
    std::function<model::IModel*(const basic::FolderPath& path, int& status)> readModelFile;
    // Writes one model's file into the folder (named by its ProjectFileName); a negative status
    // fails the list. Called for every model of the domain's class, after the list file is
    // complete: writers that write only modified models decide themselves (and give 2 for one
    // left alone), and the domain's status lines of the write are written here too.
    std::function<void(const QString& folder, model::IModel* model, int& status)> writeModelFile;
    // Called after a model read from the list was added to the project and named.
    std::function<void(model::IModel*)> modelAdded;
    // A "db" child of an entry: loads the model of the identifier from the server database, or
    // gives null when there is none attached. Without it "db" is passed over.
    std::function<model::IModel*(const QString& modelId, int& status)> readModelFromDatabase;
    // Writes the "db" child of an entry, when the model has one.
    std::function<void(QXmlStreamWriter&, model::IModel*)> writeDatabaseEntry;
    // Reads the relations from the server database first; 1 when it did, and the list's
    // "relationSection" is then passed over.
    std::function<int()> readRelationsFromDatabase;
    // Called at every start element of the list, after the shared sections, for the domain's
    // own sections; a negative status becomes the list status.
    std::function<void(QXmlStreamReader&, int& status)> readExtraSection;
    // Writes the domain's own sections after the relations; a negative status gives -4.
    std::function<void(QXmlStreamWriter&, int& status)> writeExtraSections;
    // Writes the domain's own attributes of the list's root element.
    std::function<void(QXmlStreamWriter&)> writeRootAttributes;
};

// The shared list operations of the model lists, with the translation context of the lists.
class ModelList
{
    Q_DECLARE_TR_FUNCTIONS(ModelList)

public:
    explicit ModelList(const ModelListDomain& domain);

    // Reads the list file of the folder into the domain project. Status -1 when it cannot be
    // opened (nothing logged), -2 after an XML error (what was read stays), a negative status
    // of a section or entry, else 1. A damaged list and the files of models that could not be
    // read are marked unread (model::markUnreadFile); the entries of models that could not be
    // read are kept (model::keepUnreadEntry), and the next write names them again.
    void readModelList(const QString& folder, int& status);
    // Reads one "model" element, the reader standing on its start tag. The caller sets the
    // status to 0 first.
    void readModelEntry(QXmlStreamReader& reader, const QString& folder, int& status);
    // Writes the list file into the folder, then the model files. Status -1 when the list cannot
    // be written, a model file failed or a model of another class is listed; -2 repository; -3
    // relations; -4 the domain's own sections; else 1.
    void writeModelList(const QString& folder, int& status);

    // The list path of the folder.
    QString listPath(const QString& folder) const;
    // The file names the models of the domain get on writing, in project order, keyed by model
    // identifier. Two models whose short hashes collide get distinct names: the later one a
    // free name "<hash>_<n>", or the one it already has of that form. With the folder, the files
    // of the list's entries whose model could not be read are taken as well.
    QHash<QString, QString> modelFileNames(const QString& folder = QString()) const;

    // A group's readProject: reads the list of the folder; the list status when negative,
    // else 1.
    static int readProject(const ModelListDomain& domain, const QString& folder);
    // A group's writeProject: writes the list and the model files into the folder; -1 when
    // anything failed, else 1.
    static int writeProject(const ModelListDomain& domain, const QString& folder);

private:
    void readImmediateEntry(QXmlStreamReader& reader, const QString& folder, int& status);
    void readDeferredEntry(QXmlStreamReader& reader, const QString& folder, int& status);
    void readSection(QXmlStreamReader& reader, const QString& folder, int& status);
    void readRelations(QXmlStreamReader& reader, int& status);
    // True, after the error line, when a model of the project already has the file name.
    bool isListedFile(const QString& name) const;
    // True, after an error line and with status -1, for a file name that would leave the
    // folder, by "..", an absolute path or a link; else `file` is the model file to read (empty
    // for an empty name).
    bool isOutsideFolder(
        const QString& folder, const QString& name, basic::FolderPath& file, int& status) const;
    // True, after the error line and deleting the model, when the project already holds a model
    // of its identifier.
    bool isListedModel(model::IModel* model) const;
    // Adds the model, names it and tells the domain; false when it was refused as listed.
    bool addReadModel(model::IModel* model, const QString& fileName);
    // A model file that could not be read whole stays as it is; without a model, the entry
    // is kept for the next write of the list.
    void keepUnread(const QString& folder, const QString& name, const QString& metadata,
        int readStatus, const model::IModel* model) const;

    bool writeListFile(const QString& folder, int& status);
    void writeModelEntries(QXmlStreamWriter& writer, const QString& folder);
    void writeRelations(QXmlStreamWriter& writer, int& status) const;
    void writeModelFiles(const QString& folder, int& status);

    ModelListDomain m_domain;
};

// Raises the running status: a negative value replaces it, a success never resets an error.
void mergeStatus(int& status, int step);

// The frame of the XML model-file readers: opens the file and hands `read` a stream reader on it.
// Status -1 when the file cannot be opened (nothing else happens), -2 after an XML error, else 1.
// An XML error also goes to the project's error lines as "File: %1, Error: %2, line: %3,
// column: %4" and, when a title is given, into a warning box with the title and the text, whose
// %1 to %4 take the reader's message, line, column and character offset. What `read` gives comes
// back, also after an error.
model::IModel* readXmlModelFile(const QString& path, BimProject* project, const QString& title,
    const QString& errorText, const std::function<model::IModel*(QXmlStreamReader&)>& read,
    int& status);

} // namespace domainBim
