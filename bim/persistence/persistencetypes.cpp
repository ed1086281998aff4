#include "persistencetypes.h"

#include "modellist.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainBuildingStructure/typeproject.h>
#include <domainBuildingStructure/typesfile.h>

#include <basic/serializable.h>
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
const QString elementSectionElement = QStringLiteral("elementSection");
const QString rootItemElement = QStringLiteral("rootItem");
const QString repositoryElement = QStringLiteral("repository");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");

// The model comes into being at the "rootItem" of the first "elementSection" that has one.
TypeModel* readTypeModel(QXmlStreamReader& reader)
{
    model::IdMapping mapping;
    TypeModel* model = nullptr;
    QString modelId;
    QString modelName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == rootElement) {
            modelId = model::attributeText(reader, idAttribute);
            modelName = model::attributeText(reader, nameAttribute);
        } else if (name == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (name == elementSectionElement && !model) {
            while (!reader.atEnd() && !model::isEndOf(reader, elementSectionElement)) {
                reader.readNext();
                if (!model::isStartOf(reader, rootItemElement))
                    continue;
                model = new TypeModel(
                    modelId, modelName, model::mappedAttribute(reader, idAttribute, mapping));
                model->getMetaData().clearModified();
                domainTypes::readTypesXml(reader, model, model->getRootItem(), mapping);
            }
        } else if (name == repositoryElement && model) {
            int repositoryStatus = 0;
            model::readRepository(
                reader, domainTypes::DomainBit, mapping, *model->getRepository(), repositoryStatus);
        }
    }
    return model;
}

} // namespace

PersistenceTypes::PersistenceTypes(BimProject* project)
    : m_project(project)
{
}

ModelListDomain PersistenceTypes::listDomain()
{
    TypeProject* project = m_project->getDomainTypes()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = QStringLiteral(".prjTYP.xml");
    domain.rootElement = QStringLiteral("domainTypes");
    domain.fileNamePattern = QStringLiteral("%1.modTYP.xml");
    domain.readingLine = tr("Reading Types Model List from [%1] ...");
    domain.repositoryBit = domainTypes::DomainBit;
    domain.entryForm = ModelListDomain::EntryForm::Deferred;
    domain.naming = ModelListDomain::Naming::HashMarkChanged;
    domain.writesMetadata = true;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const TypeModel*>(model) != nullptr;
    };
    domain.readModelFile = [this, project](const QString& path, int& status) -> model::IModel* {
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
    if (!model->getMetaData().isModified()) {
        status = 2;
        return;
    }
    domainTypes::TypeItem* root = model->getRootItem();
    model::IdIndexMapper mapper;
    mapper.getIndex(root->getID());
    registerTreeIds(root, mapper);
    int repositoryStatus = 0;
    const bool saved = basic::writeXmlDocumentFile(
        folder + QLatin1Char('/') + model->getMetaData().getProjectFileName(), rootElement,
        [&](QXmlStreamWriter& writer) {
            writer.writeAttribute(idAttribute, model->getID());
            writer.writeAttribute(nameAttribute, model->getName());
            mapper.writeIdMapping(writer);
            QSet<model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainTypes::writeTypeItems(writer, rootItemElement, root, mapper, written);
            writer.writeEndElement();
            model::writeRepository(
                writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
        });
    if (!saved) {
        status = -1;
        return;
    }
    model->getMetaData().clearModified();
    status = repositoryStatus < 0 ? -2 : 1;
}

TypeModel* PersistenceTypes::readModelFile(const QString& path, TypeProject*, int& status)
{
    return static_cast<TypeModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [](QXmlStreamReader& reader) -> model::IModel* { return readTypeModel(reader); }, status));
}

} // namespace domainBim
