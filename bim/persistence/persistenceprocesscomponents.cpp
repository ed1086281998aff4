/*
 * Stores process component models and the project-wide data that belongs to them. listDomain
 * describes this domain to the general ModelList code through settings and callbacks, and
 * readProject and writeProject pass that description on with the project directory. Each model is
 * written to a file of its own by writeModelFile, while the relations and two identifier sections
 * go into the shared list file as extra sections. Those identifier sections share one reader and
 * one writer, steered by a small description of element names and accessors.
 */
#include "persistenceprocesscomponents.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>
#include <domainResources/processcomponentsxml.h>

#include <basic/serializable.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentBaseElement;
using domainProcessComponents::ProcessComponentModel;
using domainProcessComponents::ProcessComponentProject;

namespace {

using model::isEndOf;
using model::isStartOf;

const QString rootElement = QStringLiteral("processcomponents");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString linkSectionElement = QStringLiteral("linkSection");
const QString locationLinkSectionElement = QStringLiteral("linkSectionLocation");
const QString visSectionElement = QStringLiteral("visSection");
const QString restrSectionElement = QStringLiteral("restrSection");
const QString idAttribute = QStringLiteral("ID");

// One of the two identifier sections: its element names and the field it keeps.
struct IdentifierSection
{
    QString section;
    QString entry;
    QString attribute;
    // Pointers to the getter and setter of the field, which let one pair of functions serve both
    // sections.
    const QString& (ProcessComponentBaseElement::*get)() const;
    void (ProcessComponentBaseElement::*set)(const QString&);
};

const IdentifierSection& visSection()
{
    // Built on the first call and shared afterwards, so returning a reference is valid.
    static const IdentifierSection section {visSectionElement, QStringLiteral("pcVis"),
        QStringLiteral("visID"), &ProcessComponentBaseElement::getTaskVisualisationID,
        &ProcessComponentBaseElement::setTaskVisualisationID};
    return section;
}

const IdentifierSection& restrSection()
{
    static const IdentifierSection section {restrSectionElement, QStringLiteral("pcRestr"),
        QStringLiteral("restrID"), &ProcessComponentBaseElement::getTaskRestrictionsID,
        &ProcessComponentBaseElement::setTaskRestrictionsID};
    return section;
}

void writeIdentifierSection(
    QXmlStreamWriter& writer, ProcessComponentProject* project, const IdentifierSection& kind)
{
    // Covers the components of the whole project, not those of a single model.
    QList<model::IContainerObject*> objects;
    project->getAllObjects(objects);
    writer.writeStartElement(kind.section);
    for (model::IContainerObject* object : qAsConst(objects)) {
        const auto* component = dynamic_cast<const ProcessComponent*>(object);
        // Objects of other types and components with an empty identifier get no entry, so reading
        // the section back does not touch them. The section element itself is written even if it
        // has no entries.
        if (!component || (component->*kind.get)().isEmpty())
            continue;
        writer.writeStartElement(kind.entry);
        writer.writeAttribute(idAttribute, component->getID());
        writer.writeAttribute(kind.attribute, (component->*kind.get)());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readIdentifierSection(
    QXmlStreamReader& reader, ProcessComponentProject* project, const IdentifierSection& kind)
{
    // Starts with the reader on the section's start tag and stops on its end tag. The atEnd test
    // also ends the loop on malformed XML.
    while (!reader.atEnd() && !isEndOf(reader, kind.section)) {
        reader.readNext();
        if (!isStartOf(reader, kind.entry))
            continue;
        // Components are looked up in the project, so an entry takes effect only if its component
        // has already been loaded.
        auto* component = dynamic_cast<ProcessComponent*>(
            project->findObject(model::attributeText(reader, idAttribute), nullptr));
        // An identifier that is unknown, or belongs to another type of object, is passed over
        // without an error.
        if (component)
            (component->*kind.set)(model::attributeText(reader, kind.attribute));
    }
}

} // namespace

PersistenceProcessComponents::PersistenceProcessComponents(BimProject* project)
    : m_project(project)
{
}

// Assembles the description that ModelList works from, for reading and writing alike, so both use
// the same names and suffixes. The callbacks capture the project pointer by value and not this
// object; they stay usable after this object is gone, as long as the project lives.
ModelListDomain PersistenceProcessComponents::listDomain()
{
    ProcessComponentProject* project = m_project->getDomainProcessComponents()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    // The relations of this domain lead to objects of the geometry project.
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = domainBim::sideFiles::processComponentModels;
    domain.rootElement = QStringLiteral("domainPC");
    domain.fileNamePattern = QStringLiteral("%1.modPC.xml");
    domain.readingLine = tr("Reading Process Components Model List from [%1] ...");
    domain.repositoryBit = domainProcessComponents::DomainBit;
    domain.entryForm = ModelListDomain::EntryForm::Deferred;
    domain.writesMetadata = true;
    // Recognises this domain's models by their class.
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const ProcessComponentModel*>(model) != nullptr;
    };
    domain.readModelFile = [project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return domainProcessComponents::readProcessComponentsXml(path, project, status);
    };
    domain.writeModelFile = [](const QString& folder, model::IModel* model, int& status) {
        // The cast is unchecked, so this callback must be given only models that isDomainModel
        // accepts.
        writeModelFile(folder, static_cast<ProcessComponentModel*>(model), status);
    };
    // Called with the reader on some element of the list file. An element that matches none of the
    // four names is left alone, and the status parameter is not used.
    domain.readExtraSection = [project](QXmlStreamReader& reader, int&) {
        if (isStartOf(reader, linkSectionElement)) {
            // Both link sections go through the same function and differ only in the element name
            // and the relation they fill. The mapping is empty, so no identifier table is applied
            // to them.
            domainProcessComponents::readRelations(
                reader, project, linkSectionElement, project->getRelation(), model::IdMapping());
        } else if (isStartOf(reader, locationLinkSectionElement)) {
            domainProcessComponents::readRelations(reader, project, locationLinkSectionElement,
                project->getLocationRelation(), model::IdMapping());
        } else if (isStartOf(reader, visSectionElement)) {
            readVisSection(reader, project);
        } else if (isStartOf(reader, restrSectionElement)) {
            readRestrSection(reader, project);
        }
    };
    domain.writeExtraSections = [project](QXmlStreamWriter& writer, int& status) {
        // The relations report into a status of their own, which is then merged, so they do not
        // simply overwrite what the caller already has.
        int linkStatus = 0;
        domainProcessComponents::writeRelations(
            linkStatus, writer, project, QSet<const model::IObject*>());
        mergeStatus(status, linkStatus);
        // Both section writers set this to 0 in every case, so there is nothing to merge.
        int sectionStatus = 0;
        writeVisSection(writer, project, sectionStatus);
        writeRestrSection(writer, project, sectionStatus);
    };
    return domain;
}

int PersistenceProcessComponents::readProject()
{
    return ModelList::readProject(listDomain(), m_project->getProjectDirectory());
}

int PersistenceProcessComponents::writeProject()
{
    return ModelList::writeProject(listDomain(), m_project->getProjectDirectory());
}

// Writes one model to its own file: the identifier table, the component tree below the root and
// the model's repository. The status is 1 when the file was saved and -1 when it was not.
void PersistenceProcessComponents::writeModelFile(
    const QString& folder, ProcessComponentModel* model, int& status)
{
    ProcessComponent* root = model->getRootItem();
    model::IdIndexMapper mapper;
    // The mapper has to be complete before the callback below writes the table. The root is
    // registered first, then the tree, then the source identifiers that components refer to.
    mapper.getIndex(root->getID());
    registerTreeIds(root, mapper);
    // Objects that are not process components give an empty source identifier.
    registerSourceIds(root, mapper, [](const model::IObject* object) {
        const auto* component = dynamic_cast<const ProcessComponent*>(object);
        return component ? component->getSourceId() : QString();
    });
    const bool saved = basic::writeXmlDocumentFile(
        folder + QLatin1Char('/') + model->getMetaData().getProjectFileName(), rootElement,
        [&](QXmlStreamWriter& writer) {
            writer.writeAttribute(idAttribute, model->getID());
            writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(root->getName()));
            // Written ahead of the elements, which are then written with the same mapper.
            mapper.writeIdMapping(writer);
            // Handed to the item writer empty, so each save starts without any object marked as
            // written.
            QSet<const model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainProcessComponents::writeProcessComponentItems(
                writer, root, mapper, written, QStringLiteral("rootItem"));
            writer.writeEndElement();
            int repositoryStatus = 0;
            model::writeRepository(
                writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
        });
    status = saved ? 1 : -1;
    // Only a successful save clears the mark; after a failure the model still counts as changed
    // and can be saved again.
    if (saved)
        model->getMetaData().clearModified();
}

void PersistenceProcessComponents::writeVisSection(
    QXmlStreamWriter& writer, ProcessComponentProject* project, int& status)
{
    writeIdentifierSection(writer, project, visSection());
    // Set to 0 in every case, since the shared section writer reports no failure.
    status = 0;
}

void PersistenceProcessComponents::writeRestrSection(
    QXmlStreamWriter& writer, ProcessComponentProject* project, int& status)
{
    writeIdentifierSection(writer, project, restrSection());
    status = 0;
}

void PersistenceProcessComponents::readVisSection(
    QXmlStreamReader& reader, ProcessComponentProject* project)
{
    readIdentifierSection(reader, project, visSection());
}

void PersistenceProcessComponents::readRestrSection(
    QXmlStreamReader& reader, ProcessComponentProject* project)
{
    readIdentifierSection(reader, project, restrSection());
}

} // namespace domainBim
