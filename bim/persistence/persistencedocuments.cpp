/*
 * Reads and writes document models, each a tree of containers and documents. listDomain describes
 * the domain to ModelList and binds its callbacks to readModelFile, writeModel and
 * readModelFromDatabase. A model file is read in three layers: readXmlModelFile takes the path and
 * status, readTreeModel the element names, and readDocumentsTree builds the model.
 * readLegacyDocuments stands apart with a loop of its own that turns an older list into at most
 * one new model. Both ways of reading count unusable locations and report them through
 * warnBeyondSite.
 */
#include "persistencedocuments.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"
#include "treemodelfiles.h"

#include <domainBim/bimproject.h>
#include <domainBim/domains.h>

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsxml.h>

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/metadata.h>
#include <model/propertysections.h>
#include <model/unreadfiles.h>
#include <model/xmlreading.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using DocumentsModel = domainDocuments::DocumentModel;
using domainDocuments::DocumentProject;

namespace {

// The root name in writeModel, readModelFile and readLegacyDocuments alike; a change here would
// also keep older lists from being recognised.
const QString rootElement = QStringLiteral("documents");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString containerElement = QStringLiteral("container");

// The model of the root "container" the reader stands on, with the tree below it; the elements
// kept without their location beyond any real site are added to beyondSite.
model::IModel* readDocumentsTree(QXmlStreamReader& reader, DocumentProject* project,
    const QString& modelId, const QString& modelName, const model::IdMapping& mapping,
    int& beyondSite)
{
    // The identifier and the comment must be taken while the reader still stands on the
    // container's start tag, since readDocumentsXml moves it on through the tree.
    auto* model = new DocumentsModel(
        modelId, modelName, model::mappedAttribute(reader, QStringLiteral("ID"), mapping));
    model->getRoot()->setComment(model::attributeText(reader, QStringLiteral("cmt")));
    beyondSite
        += domainDocuments::readDocumentsXml(reader, model->getRoot(), model, project, mapping);
    return model;
}

} // namespace

PersistenceDocuments::PersistenceDocuments(BimProject* project)
    : m_project(project)
{
}

ModelListDomain PersistenceDocuments::listDomain(
    domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    // The lambdas below capture this pointer, the database and this object without owning them, so
    // the domain serves only while all of them live.
    DocumentProject* project = m_project->getDomainDocuments()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.listSuffix = domainBim::sideFiles::documentModels;
    domain.rootElement = QStringLiteral("domainDocuments");
    domain.fileNamePattern = QStringLiteral("%1.modDOC.xml");
    domain.readingLine = tr("Reading Documents Model List from [%1] ...");
    domain.repositoryBit = domainDocuments::DomainBit;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const DocumentsModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    // Quotes, markup and the %1 placeholder are joined on outside tr(), so a translation cannot
    // lose them.
    const TreeModelSaveTexts texts {tr("Write Documents model") + QStringLiteral("'%1' ... <br/>"),
        QStringLiteral("... ") + tr("Writing Documents model") + QStringLiteral(" '%1' ... "),
        tr("ERRORS"), tr("Up to date")};
    setTreeListHooks(
        domain, database, progress, texts,
        [this, database, project](
            const QString& modelId) { return readModelFromDatabase(database, modelId, project); },
        [](const QString& folder, model::IModel* model) {
            return writeModel(static_cast<DocumentsModel*>(model), folder);
        });
    return domain;
}

int PersistenceDocuments::readProject(const QString& folder, domainRdbms::DataRDBMS* database)
{
    // Progress belongs to saving, so both reading calls pass null for it.
    return ModelList::readProject(listDomain(database, nullptr), folder);
}

void PersistenceDocuments::readModelList(
    const QString& folder, domainRdbms::DataRDBMS* database, int& status)
{
    ModelList(listDomain(database, nullptr)).readModelList(folder, status);
}

int PersistenceDocuments::writeProject(
    const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    return ModelList::writeProject(listDomain(database, progress), folder);
}

int PersistenceDocuments::writeModel(DocumentsModel* model, const QString& folder)
{
    // Comes before any output, so an unchanged model leaves its file untouched; 2 reports the
    // skipped write.
    if (isModelFileCurrent(folder, model))
        return 2;
    domainDocuments::Container* root = model->getRoot();
    // The callback writes the element section alone and must use the mapper it is handed, not one
    // of its own, so that the identifiers follow the file's mapping.
    return writeTreeModelFile(folder, model, rootElement, root->getName(),
        [root](QXmlStreamWriter& writer, const model::IdIndexMapper& mapper) {
            writer.writeStartElement(elementSectionElement);
            domainDocuments::writeDocumentsXml(writer, root, mapper);
            writer.writeEndElement();
        });
}

// tr() puts the count in for %n first, then arg() puts the path in for %1: with "a.xml" and 3 the
// untranslated line reads "a.xml: 3 location(s) beyond any real site left out". A count of 0 gives
// no line.
void PersistenceDocuments::warnBeyondSite(const QString& path, int beyondSite) const
{
    if (beyondSite > 0)
        m_project->progressError(
            tr("%1: %n location(s) beyond any real site left out", nullptr, beyondSite).arg(path));
}

DocumentsModel* PersistenceDocuments::readModelFile(
    const QString& path, DocumentProject* project, int& status)
{
    // The callbacks can return only the model, so the count leaves them through this captured
    // reference. It is complete once readXmlModelFile returns, which is why the warning follows
    // that call.
    int beyondSite = 0;
    auto* model = static_cast<DocumentsModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [project, &beyondSite](QXmlStreamReader& reader) {
            return readTreeModel(reader, rootElement, containerElement, domainDocuments::DomainBit,
                [project, &beyondSite](QXmlStreamReader& treeReader, const QString& modelId,
                    const QString& modelName, const model::IdMapping& mapping) {
                    return readDocumentsTree(
                        treeReader, project, modelId, modelName, mapping, beyondSite);
                });
        },
        status));
    warnBeyondSite(path, beyondSite);
    return model;
}

// Needs a database, as the pointer is used without a test. The lookup serves only to report a
// result code below 1; the answer is null whether or not a record exists, so the model has to come
// from its file.
DocumentsModel* PersistenceDocuments::readModelFromDatabase(
    domainRdbms::DataRDBMS* database, const QString& modelId, DocumentProject*)
{
    basic::ErrorCode result;
    database->getModelRecord(result, modelId);
    if (result.code < 1)
        m_project->progressError(result.text);
    return nullptr;
}

DocumentsModel* PersistenceDocuments::readLegacyDocuments(
    const QString& path, DocumentProject* project)
{
    QFile file(path);
    // Null here means that the file did not open; it is not marked as unread, unlike a damaged one
    // below.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    QXmlStreamReader reader(&file);
    // Filled when the loop meets the mapping element, so it applies only to sections that follow
    // it in the file.
    model::IdMapping mapping;
    DocumentsModel* model = nullptr;
    int beyondSite = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        // The test for an existing model keeps a second element of this name from replacing the
        // tree read so far. Sections standing before the first one are skipped, as there is no
        // model to take them.
        if (name == rootElement && !model) {
            // Model and root get newly created identifiers on every call, so reading the same list
            // twice gives two separate models.
            model = new DocumentsModel(
                basic::createGuid(), tr("newDocumentModel"), basic::createId());
            model->getRoot()->setComment(tr("imported from velmar QUON 1.4.x"));
        } else if (name == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (name == elementSectionElement && model) {
            // Adds to the same root and the same count each time, so several element sections end
            // up in one tree.
            beyondSite += domainDocuments::readDocumentsXml(
                reader, model->getRoot(), model, project, mapping);
        } else if (name == QLatin1String("propertySection") && model) {
            int sectionStatus = 0;
            model::readPropertySection(reader, domainDocuments::DomainBit, mapping,
                *model->getRepository(), model::PropertyTypeTable(), sectionStatus);
        }
    }
    warnBeyondSite(path, beyondSite);
    // A list cut off or damaged gives what was read before the damage; the file stays as it is.
    if (reader.hasError())
        model::markUnreadFile(path);
    // A list without any container or document, with or without an element section, gives
    // no model.
    if (!model || model->getRoot()->childCount() == 0) {
        // The model may be null here, for which delete does nothing.
        delete model;
        return nullptr;
    }
    // The converted documents live in no model file yet: the model counts as changed, so that
    // the next save writes it.
    model->getMetaData().setModified();
    model->getMetaData().setProjectFileName(path);
    return model;
}

} // namespace domainBim
