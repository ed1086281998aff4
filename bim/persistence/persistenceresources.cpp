/*
 * Reads and writes resources models as XML files and describes them to ModelList, which runs the
 * project-wide reading and writing. listDomain bundles the names, options and callbacks through
 * which ModelList gets back to the model files. On writing, a model passes from writeListedModel
 * through writeModelFile to writeModelContent, which registers identifiers before it writes the
 * mapping and the elements that use them. On reading, readResourcesModel expects that same order:
 * root attributes, identifier mapping, element section, repository. Reading a file and writing one
 * successfully both clear the model's modified state.
 */
#include "persistenceresources.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>
#include <domainResources/resourcesxml.h>

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <model/metadata.h>
#include <model/propertysections.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using domainResources::ResourcesModel;
using domainResources::ResourcesProject;

namespace {

using model::isEndOf;
using model::isStartOf;

const QString rootElement = QStringLiteral("resources");
// Accepted on reading only; files are written with the root element above.
const QString olderRootElement = QStringLiteral("resource");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString sectionElement = QStringLiteral("section");
const QString instanceElement = QStringLiteral("instance");
const QString repositoryElement = QStringLiteral("repository");
const QString propertySectionElement = QStringLiteral("propertySection");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString prefixAttribute = QStringLiteral("pre");
const QString commentAttribute = QStringLiteral("cmt");

// A model kept in the server database as a record, with a database at hand.
bool isDatabaseModel(const model::IModel* model, const domainRdbms::DataRDBMS* database)
{
    // Without a database the answer is false whatever the storage kind, so a caller that gets true
    // may use the database pointer unchecked.
    return database
        && model->getMetaData().getProjectStorageKind() == model::MetaData::StorageDatabase;
}

// The root attributes and the content of the model file.
void writeModelContent(QXmlStreamWriter& writer, ResourcesModel* model)
{
    domainResources::ResourceType* root = model->getRootType();
    // The mapping is written ahead of the elements, so the identifiers of the root and its tree
    // have to be in the mapper before writeIdMapping runs.
    model::IdIndexMapper mapper;
    mapper.getIndex(root->getID());
    registerTreeIds(root, mapper);
    writer.writeAttribute(idAttribute, model->getID());
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(root->getName()));
    mapper.writeIdMapping(writer);
    QSet<const model::IObject*> written;
    writer.writeStartElement(elementSectionElement);
    domainResources::writeResourcesXml(writer, sectionElement, root, mapper, written);
    writer.writeEndElement();
    int repositoryStatus = 0;
    model::writeRepository(
        writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
}

// Writes the line with an empty prefix, which is restored afterwards.
void writeStatusLine(basic::IProgress* progress, const QString& line)
{
    const QString prefix = progress->prefix();
    progress->setPrefix(QString());
    progress->message(line);
    progress->setPrefix(prefix);
}

// The file's tokens: the model comes into being at the first "section" of an "elementSection".
ResourcesModel* readResourcesModel(QXmlStreamReader& reader, model::IProject* renewFor)
{
    // One forward pass fills these variables. The mapping has to come before the elements, which
    // are resolved through it, and content that needs a model is passed over until one exists.
    model::IdMapping mapping;
    mapping.setRenewIds(renewFor);
    ResourcesModel* model = nullptr;
    QString modelId;
    QString modelName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, rootElement) || isStartOf(reader, olderRootElement)) {
            modelId = model::attributeText(reader, idAttribute);
            modelName = model::attributeText(reader, nameAttribute);
            // A model identifier the project already holds is replaced. Reading one file twice
            // therefore gives two models: the second read finds the identifier of the first, once
            // that model is in the project, and takes a fresh one.
            if (renewFor && renewFor->getModel(modelId))
                modelId = basic::createId();
        } else if (isStartOf(reader, model::idMappingElementName())) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (isStartOf(reader, elementSectionElement)) {
            // At the first section readModelElements reads on to the end tag of the
            // elementSection, which ends this loop too. The branch for an existing model is thus
            // reached only from a further elementSection of the same file.
            while (!reader.atEnd() && !isEndOf(reader, elementSectionElement)) {
                reader.readNext();
                if (!isStartOf(reader, sectionElement))
                    continue;
                if (model) {
                    // A later section only adds to the root.
                    domainResources::readResourceSections(
                        reader, model, model->getRootType(), mapping);
                    continue;
                }
                // The model's identifier and name come from the document's root element, which
                // must have been read by now; the root item takes its identifier from this
                // section's own attribute, through the mapping.
                model = new ResourcesModel(modelId, modelName,
                    model::takeRootId(
                        mapping, model::attributeText(reader, idAttribute), QStringLiteral("-oh")));
                model->getRootType()->setPrefix(model::attributeText(reader, prefixAttribute));
                model->getRootType()->setComment(model::attributeText(reader, commentAttribute));
                PersistenceResources::readModelElements(reader, model, mapping);
            }
        } else if (isStartOf(reader, repositoryElement) && model) {
            // Property values go into the model's repository, so a repository standing before the
            // first section is skipped. The same holds for a property section below.
            int repositoryStatus = 0;
            model::readRepository(reader, domainResources::DomainBit, mapping,
                *model->getRepository(), repositoryStatus);
        } else if (isStartOf(reader, propertySectionElement) && model) {
            int sectionStatus = 0;
            model::readPropertySection(reader, domainResources::DomainBit, mapping,
                *model->getRepository(), model::PropertyTypeTable(), sectionStatus);
        }
    }
    // The loop also ends at an XML error, so this may be a model read only in part; it is null
    // when no section was met.
    return model;
}

} // namespace

// The project is kept as a plain pointer without ownership and has to outlive this object.
PersistenceResources::PersistenceResources(BimProject* project)
    : m_project(project)
{
}

// The callbacks capture plain pointers to this object, the project, the database and the progress,
// so the description must not be used after one of them is gone. Database and progress serve the
// writing callbacks alone, and either may be null.
ModelListDomain PersistenceResources::listDomain(
    domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    ResourcesProject* project = m_project->getDomainResources()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = domainBim::sideFiles::resourceModels;
    domain.rootElement = QStringLiteral("domainResources");
    domain.fileNamePattern = QStringLiteral("%1.modRES.xml");
    domain.readingLine = tr("Reading Resource Model List from [%1] ...");
    domain.repositoryBit = domainResources::DomainBit;
    // Only modified models are written: one whose file name changes must be written too.
    domain.naming = ModelListDomain::Naming::HashMarkChanged;
    domain.otherModelIsError = false;
    // The callbacks exchange plain IModel pointers. The static_cast in the writeModelFile callback
    // is valid only for models that pass this test.
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const ResourcesModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    domain.writeModelFile = [database, progress](
                                const QString& folder, model::IModel* model, int& status) {
        writeListedModel(folder, static_cast<ResourcesModel*>(model), database, progress, status);
    };
    domain.writeDatabaseEntry = [database](QXmlStreamWriter& writer, model::IModel* model) {
        if (isDatabaseModel(model, database))
            writer.writeTextElement(QStringLiteral("db"), model->getID());
    };
    return domain;
}

int PersistenceResources::readProject(const QString& folder)
{
    return ModelList::readProject(listDomain(nullptr, nullptr), folder);
}

int PersistenceResources::writeProject(
    const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    return ModelList::writeProject(listDomain(database, progress), folder);
}

// The status ends as 2 for a model that needed no writing, 1 on success and -1 when the file or
// the database failed. A model that is up to date returns early and is not handed to the database
// either.
void PersistenceResources::writeListedModel(const QString& folder, ResourcesModel* model,
    domainRdbms::DataRDBMS* database, basic::IProgress* progress, int& status)
{
    if (progress)
        progress->message(
            tr("Writing Resource Model") + QStringLiteral(" '%1' ... ").arg(model->getName()));
    if (isModelFileCurrent(folder, model)) {
        status = 2;
        if (progress) {
            writeStatusLine(progress,
                QStringLiteral("<font color=\"#4d82b8\">") + tr("Up to date")
                    + QStringLiteral("</font><br/>"));
        }
        return;
    }
    const bool storedInDatabase = isDatabaseModel(model, database);
    writeModelFile(folder, model, status);
    if (progress) {
        // Completes the message begun above and tells the result of the file alone; the database
        // step follows and can still turn the status to -1.
        writeStatusLine(progress,
            status < 0 ? QStringLiteral("<font color=\"#ff0000\">") + tr("ERRORS")
                    + QStringLiteral("</font><br>")
                       : QStringLiteral("<font color=\"#32cd32\">OK</font><br>"));
    }
    if (storedInDatabase) {
        // The code starts at 0 and anything below 1 counts as failure, so a call that leaves it
        // untouched gives -1. Success leaves the status alone, so a -1 from the file stands.
        basic::ErrorCode result(0, QString());
        database->writeModelToDatabase(result, model, QString());
        if (result.code < 1)
            status = -1;
    }
}

// Writes without asking whether the file is current, which writeListedModel does beforehand. The
// metadata must already hold the file name: folder "p" and name "12.modRES.xml" give
// "p/12.modRES.xml".
void PersistenceResources::writeModelFile(const QString& folder, ResourcesModel* model, int& status)
{
    const bool saved = basic::writeXmlDocumentFile(
        folder + QLatin1Char('/') + model->getMetaData().getProjectFileName(), rootElement,
        [model](QXmlStreamWriter& writer) { writeModelContent(writer, model); });
    status = saved ? 1 : -1;
    // After a failed write the model stays modified, so the next project write takes it up again.
    if (saved)
        model->getMetaData().clearModified();
}

void PersistenceResources::writeModelXml(QXmlStreamWriter& writer, ResourcesModel* model)
{
    writer.writeStartDocument();
    writer.writeStartElement(rootElement);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    // Has to follow the root's start tag and attributes directly, because it begins by adding
    // further attributes to that element.
    writeModelContent(writer, model);
    writer.writeEndElement();
    writer.writeEndDocument();
}

ResourcesModel* PersistenceResources::readModelFile(
    const QString& path, ResourcesProject* project, int& status)
{
    auto* model = static_cast<ResourcesModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [project](QXmlStreamReader& reader) -> model::IModel* {
            return readResourcesModel(reader, project);
        },
        status));
    // A model cut short by an XML error passes here as well, so a caller has to look at the status
    // and not only at the pointer.
    if (model) {
        model->getMetaData().clearModified();
        model->getMetaData().setProjectFileName(path);
    }
    return model;
}

// Must be entered inside an elementSection: its end tag is the only stop besides the end of the
// data, so from elsewhere the reader would run through the rest of the document.
void PersistenceResources::readModelElements(
    QXmlStreamReader& reader, ResourcesModel* model, model::IdMapping& mapping)
{
    // The root section's end tag stands before that of the element section; what follows it
    // up to there still belongs to the root.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, elementSectionElement))
            return;
        if (isStartOf(reader, sectionElement))
            domainResources::readResourceSections(reader, model, model->getRootType(), mapping);
        else if (isStartOf(reader, instanceElement))
            domainResources::readResourcesXml(reader, model, model->getRootType(), mapping);
    }
}

} // namespace domainBim
