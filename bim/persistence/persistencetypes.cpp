/*
 * Reads and writes types models as XML files and supplies ModelList with the names, options and
 * callbacks for the project's list of them. The token loop and the frame of the document belong to
 * shared tree model helpers; the functions here pass them callbacks that create the model, read
 * its items and repository, and write its element section. Items can refer to others by source
 * identifier, so these references get a step of their own in both directions.
 */
#include "persistencetypes.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainBuildingStructure/typeproject.h>
#include <domainBuildingStructure/typesfile.h>

#include <model/idmapping.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using domainTypes::TypeModel;
using domainTypes::TypeProject;

namespace {

const QString rootElement = QStringLiteral("types");
const QString rootItemElement = QStringLiteral("rootItem");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString repositoryElement = QStringLiteral("repository");
const QString idAttribute = QStringLiteral("ID");

// The first callback builds the model at the root item, the second takes the repository. Both
// share one identifier mapping, through which items and property values find each other.
TypeModel* readTypeModel(QXmlStreamReader& reader, model::IProject* renewFor)
{
    return static_cast<TypeModel*>(readTreeModelFile(
        reader, rootElement, rootItemElement,
        [](QXmlStreamReader& reader, const QString& modelId, const QString& modelName,
            model::IdMapping& mapping) -> model::IModel* {
            auto* model = new TypeModel(modelId, modelName,
                model::takeRootId(mapping, model::attributeText(reader, idAttribute)));
            // Cleared before the items are read, so this call does not remove a mark that the
            // steps below may set.
            model->getMetaData().clearModified();
            domainTypes::readTypesXml(reader, model, model->getRootItem(), mapping);
            // Runs after all items are read, because an item may refer to one that stands later in
            // the file and whose new identifier is not known before.
            followRenewedSourceIds<domainTypes::TypeItem>(model->getRepository(), mapping);
            return model;
        },
        [](QXmlStreamReader& reader, const model::IdMapping& mapping, model::IModel* model) {
            // Without a model there is no repository to fill, so values standing before the root
            // item are skipped.
            if (model && model::isStartOf(reader, repositoryElement)) {
                int repositoryStatus = 0;
                model::readRepository(reader, domainTypes::DomainBit, mapping,
                    *model->getRepository(), repositoryStatus);
            }
        },
        renewFor));
}

} // namespace

PersistenceTypes::PersistenceTypes(BimProject* project)
    : m_project(project)
{
}

// The reading callback captures this object, so the description must not outlive it. The
// description is built anew for each project read or write.
ModelListDomain PersistenceTypes::listDomain()
{
    TypeProject* project = m_project->getDomainTypes()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = domainBim::sideFiles::typeModels;
    domain.rootElement = QStringLiteral("domainTypes");
    domain.fileNamePattern = QStringLiteral("%1.modTYP.xml");
    domain.readingLine = tr("Reading Types Model List from [%1] ...");
    domain.repositoryBit = domainTypes::DomainBit;
    domain.entryForm = ModelListDomain::EntryForm::Deferred;
    // A model whose file name changes is marked modified, which gets it past the test for a
    // current file in writeModelFile.
    domain.naming = ModelListDomain::Naming::HashMarkChanged;
    domain.writesMetadata = true;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const TypeModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    domain.writeModelFile = [](const QString& folder, model::IModel* model, int& status) {
        writeModelFile(folder, static_cast<TypeModel*>(model), status);
    };
    return domain;
}

int PersistenceTypes::readProject()
{
    return ModelList::readProject(listDomain(), m_project->getProjectDirectory());
}

int PersistenceTypes::writeProject()
{
    return ModelList::writeProject(listDomain(), m_project->getProjectDirectory());
}

void PersistenceTypes::writeModelFile(const QString& folder, TypeModel* model, int& status)
{
    // The test sits here and not in the list callback, so a direct caller also gets 2 for a model
    // that needs no writing.
    if (isModelFileCurrent(folder, model)) {
        status = 2;
        return;
    }
    // Objects other than type items give an empty string, as they have no source identifier to
    // register.
    const SourceIdOf sourceIdOf = [](const model::IObject* object) {
        const auto* item = dynamic_cast<const domainTypes::TypeItem*>(object);
        return item ? item->getSourceId() : QString();
    };
    status = writeTreeModelFile(
        folder, model, rootElement, model->getName(),
        [model](QXmlStreamWriter& writer, const model::IdIndexMapper& mapper) {
            QSet<model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainTypes::writeTypeItems(
                writer, rootItemElement, model->getRootItem(), mapper, written);
            writer.writeEndElement();
        },
        [model, &sourceIdOf](model::IdIndexMapper& mapper) {
            // The content callback above gets the mapper read-only, so source identifiers have to
            // be registered here, before the items that name them are written.
            registerSourceIds(model->getRootContainer(), mapper, sourceIdOf);
        });
    // Only -1, where the old file stays, keeps the model modified for another attempt; 1 and -2
    // both clear the mark.
    if (status != -1)
        model->getMetaData().clearModified();
}

// A null result stays null through the cast. After an XML error a partly read model can come back,
// so the status has to be checked as well.
TypeModel* PersistenceTypes::readModelFile(const QString& path, TypeProject* project, int& status)
{
    return static_cast<TypeModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [project](
            QXmlStreamReader& reader) -> model::IModel* { return readTypeModel(reader, project); },
        status));
}

} // namespace domainBim
