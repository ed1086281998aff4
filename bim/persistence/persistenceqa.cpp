/*
 * Loads and saves object check models, as a list file with one file per model. listDomain
 * describes this domain to ModelList by values and callbacks, and ModelList reaches the model
 * files through these callbacks. A model file begins with a mapping of IDs, followed by the
 * element tree, the check data and the repository, which are written and read with the help of
 * that mapping. readCheckModel depends on this order, because the element section creates the
 * model that the later sections fill.
 */
#include "persistenceqa.h"

#include "modellist.h"
#include "projectsidefiles.h"

#include <domainBim/bimproject.h>
#include <domainBim/domains.h>

#include <domainQA/checkelements.h>
#include <domainQA/checkfiles.h>
#include <domainQA/objectcheckmodel.h>

#include <basic/serializable.h>
#include <model/idmapping.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using domainQA::ObjectCheckModel;
using domainQA::ObjectCheckProject;

namespace {

const QString rootElement = QStringLiteral("objectcheck");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString dataSectionElement = QStringLiteral("dataSection");
const QString repositoryElement = QStringLiteral("repository");
const QString containerElement = QStringLiteral("container");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString commentAttribute = QStringLiteral("cmt");

// Reads the model file's tokens; the model comes into being at the first "elementSection" that
// begins with the root "container".
ObjectCheckModel* readCheckModel(QXmlStreamReader& reader, ObjectCheckProject* project)
{
    // Filled by the mapping element and used by the sections after it, so the mapping has to come
    // first in the file.
    model::IdMapping mapping;
    ObjectCheckModel* model = nullptr;
    QString modelId;
    QString modelName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == rootElement) {
            // Kept until the root container is met, because the model is constructed from both
            // these texts and the container's ID.
            modelId = model::attributeText(reader, idAttribute);
            modelName = model::attributeText(reader, nameAttribute);
        } else if (name == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (name == elementSectionElement) {
            if (!reader.readNextStartElement()) {
                // No child element: the reader stands on the section's end tag.
                return model;
            }
            // An element section that begins with something else ends the reading of the file: the
            // result is the model made so far, or null when this is the first section.
            if (reader.name() != containerElement) {
                reader.skipCurrentElement();
                return model;
            }
            if (model) {
                // A later section only adds the children of its root.
                domainQA::readElementSection(reader, project, model, mapping);
                continue;
            }
            model = new ObjectCheckModel(
                modelId, modelName, model::mappedAttribute(reader, idAttribute, mapping));
            model->getMetaData().clearModified();
            // Comment and check state are attributes of the container's start tag, so they must be
            // taken before readElementSection moves the reader on.
            model->getRoot()->setComment(model::attributeText(reader, commentAttribute));
            model->getRoot()->setCheckState(domainQA::readCheckState(reader));
            domainQA::readElementSection(reader, project, model, mapping);
        } else if (name == dataSectionElement && model) {
            domainQA::readDataSection(reader, model, mapping);
        } else if (name == repositoryElement && model) {
            int repositoryStatus = 0;
            model::readRepository(
                reader, domainQA::DomainBit, mapping, *model->getRepository(), repositoryStatus);
        } else {
            // A data section or repository that comes before the model exists also lands here; it
            // is skipped whole and not kept for later.
            reader.skipCurrentElement();
        }
    }
    return model;
}

} // namespace

PersistenceQA::PersistenceQA(BimProject* project)
    : m_project(project)
{
}

// Builds the description anew for each call. The reading callback holds this object and the
// project by pointer, so the description must not be used after either is gone.
ModelListDomain PersistenceQA::listDomain()
{
    ObjectCheckProject* project = m_project->getDomainQA()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = project;
    domain.listSuffix = domainBim::sideFiles::checkModels;
    domain.rootElement = QStringLiteral("domainQA");
    domain.fileNamePattern = QStringLiteral("%1.modQA.xml");
    domain.readingLine = tr("Reading Object Check Model List from [%1] ...");
    domain.repositoryBit = domainQA::DomainBit;
    domain.clearModifiedAfterWrite = true;
    // The callbacks for writing and for added models cast without a check, so they may only be
    // given models that pass this test.
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const ObjectCheckModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    domain.writeModelFile = [](const QString& folder, model::IModel* model, int& status) {
        writeModelFile(folder, static_cast<ObjectCheckModel*>(model), status);
    };
    domain.modelAdded = [project](model::IModel* model) {
        // The modified state is cleared after the check items are resolved, so that a change made
        // by resolving does not leave a freshly read model marked as modified.
        project->resolveCheckItems(static_cast<ObjectCheckModel*>(model));
        model->getMetaData().clearModified();
    };
    return domain;
}

int PersistenceQA::readProject(const QString& folder)
{
    return ModelList::readProject(listDomain(), folder);
}

int PersistenceQA::writeProject(const QString& folder)
{
    return ModelList::writeProject(listDomain(), folder);
}

void PersistenceQA::writeModelFile(const QString& folder, ObjectCheckModel* model, int& status)
{
    domainQA::Container* root = model->getRoot();
    model::IdIndexMapper mapper;
    // Called only to give the root its index, ahead of all other IDs. The mapping is written
    // before the sections, so the IDs of elements and check items must be collected here; one
    // first met while a section is written would come too late for it.
    mapper.getIndex(root->getID());
    domainQA::collectCheckElementIds(root, mapper);
    domainQA::collectCheckItemIds(root, mapper);
    const bool saved = basic::writeXmlDocumentFile(
        folder + QLatin1Char('/') + model->getMetaData().getProjectFileName(), rootElement,
        [&](QXmlStreamWriter& writer) {
            writer.writeAttribute(idAttribute, model->getID());
            // The name is that of the root container; readCheckModel hands it to the constructor
            // as the model's name.
            writer.writeAttribute(nameAttribute, basic::xmlSafeText(root->getName()));
            mapper.writeIdMapping(writer);
            QSet<model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainQA::writeCheckElements(writer, root, mapper, written, true);
            writer.writeEndElement();
            writer.writeStartElement(dataSectionElement);
            domainQA::writeCheckRunData(writer, root, mapper);
            writer.writeEndElement();
            int repositoryStatus = 0;
            model::writeRepository(
                writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
        });
    status = saved ? 1 : -1;
}

ObjectCheckModel* PersistenceQA::readModelFile(
    const QString& path, ObjectCheckProject* project, int& status)
{
    // readCheckModel gives an ObjectCheckModel or null, which is what allows the cast from IModel.
    // After a parse error it still returns the model made so far; the reader belongs to
    // readXmlModelFile, which can see the error there.
    return static_cast<ObjectCheckModel*>(readXmlModelFile(
        path, m_project, tr("Read QA Model From File"),
        tr("XmlStreamReader has encountered an error:\n%1, line:%2, column:%3, offset:%4 "),
        [project](
            QXmlStreamReader& reader) -> model::IModel* { return readCheckModel(reader, project); },
        status));
}

} // namespace domainBim
