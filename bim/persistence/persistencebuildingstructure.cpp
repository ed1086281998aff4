/*
 * Loads and saves building structure models, one XML file per model plus a list that also carries
 * the project's relations. listDomain describes them to the shared ModelList code through a set of
 * hooks. Reading goes from readModelFile through the tree model reader to readStructureTree, which
 * makes the model and has readSections fill it below the root. Saving ends in writeModel, which
 * passes over files that are current. Values dropped on reading are counted on the way up and
 * reported once per file.
 */
#include "persistencebuildingstructure.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"
#include "treemodelfiles.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/buildingstructurexml.h>

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <model/metadata.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

namespace {

// The first three names serve both reading and writing, so after a change files already saved
// would no longer be recognised. writeRelations is not given the last one, so the name it writes
// has to agree with this.
const QString rootElement = QStringLiteral("buildingstructure");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString sectionElement = QStringLiteral("section");
const QString linkSectionElement = QStringLiteral("linkSection");

// The model of the root "section" the reader stands on, with the sections that follow below
// its root; what they leave out is added to leftOut.
model::IModel* readStructureTree(QXmlStreamReader& reader, const QString& modelId,
    const QString& modelName, model::IdMapping& mapping,
    const std::function<int(QXmlStreamReader&, BuildingStructureModel*, model::IdMapping&)>&
        readSections,
    int& leftOut)
{
    // The root identifier is taken from the mapping before any section is read, as the model is
    // built with it and the sections then go below that root.
    auto* model = new BuildingStructureModel(modelId, modelName,
        model::takeRootId(
            mapping, model::attributeText(reader, QStringLiteral("ID")), QStringLiteral("-oh")));
    BuildingStructureElement* root = model->getRootElement();
    root->setPrefix(model::attributeText(reader, QStringLiteral("pre")));
    root->setComment(model::attributeText(reader, QStringLiteral("cmt")));
    const QString takt = model::attributeText(reader, QStringLiteral("takt"));
    // An empty text leaves the root's own value alone; the prefix and comment above are set even
    // when empty.
    if (!takt.isEmpty())
        root->setTaktText(takt);
    leftOut += readSections(reader, model, mapping);
    // Has to follow the reading of the sections, since it works on what the model's repository
    // holds by then.
    followRenewedSourceIds<BuildingStructureElement>(model->getRepository(), mapping);
    return model;
}

// Numbers the source identifiers of the element and its descendants, depth first: an
// identifier written as it stands could read back as a number of the file's table.
} // namespace

PersistenceBuildingStructure::PersistenceBuildingStructure(BimProject* project)
    : m_project(project)
{
}

// The hooks capture plain pointers, so they may be used only while this object, the project, the
// database and the progress live.
ModelListDomain PersistenceBuildingStructure::listDomain(
    domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    BuildingStructureProject* project = m_project->getDomainBuildingStructure()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.listSuffix = domainBim::sideFiles::buildingStructureModels;
    domain.rootElement = QStringLiteral("domainBuildingStructure");
    domain.fileNamePattern = QStringLiteral("%1.modBS.xml");
    domain.readingLine = tr("Reading Building Structure Model List from [%1] ...");
    domain.repositoryBit = domainBuildingStructure::DomainBit;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const BuildingStructureModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    // The texts are matched by position, so their order counts. The %1 stays outside tr, so a
    // translation cannot lose the placeholder.
    const TreeModelSaveTexts texts {
        tr("Write Building Structure model") + QStringLiteral(" '%1' ... <br/>"),
        QStringLiteral("... ") + tr("Writing Building Structure model")
            + QStringLiteral(" '%1' ... "),
        tr("ERRORS"), tr("Up to date")};
    setTreeListHooks(
        domain, database, progress, texts,
        [this, database](
            const QString& modelId) { return readModelFromDatabase(database, modelId); },
        [](const QString& folder, model::IModel* model) {
            return writeModel(static_cast<BuildingStructureModel*>(model), folder);
        });
    // Without a configuration the list still gets a version, "0.0.0"; with the numbers 2, 1 and 0
    // it is "2.1.0".
    const ApplicationConfig* config = m_project->getApplicationConfig();
    const QString version = config ? QStringLiteral("%1.%2.%3")
                                         .arg(config->versionMajor)
                                         .arg(config->versionMinor)
                                         .arg(config->versionPatch)
                                   : QStringLiteral("0.0.0");
    // The version is captured as a copy, since this hook runs after listDomain has returned and
    // its locals are gone.
    domain.writeRootAttributes = [version](QXmlStreamWriter& writer) {
        basic::writeUserAndDate(writer);
        writer.writeAttribute(QStringLiteral("version"), version);
    };
    // Sections other than "linkSection" are passed over. The mapping is empty, so no identifier
    // table of a model file is applied to the links.
    domain.readExtraSection = [project](QXmlStreamReader& reader, int&) {
        if (model::isStartOf(reader, linkSectionElement)) {
            domainBuildingStructure::readRelations(
                reader, project, linkSectionElement, *project->getRelation(), model::IdMapping());
        }
    };
    domain.writeExtraSections = [project](QXmlStreamWriter& writer, int& status) {
        domainBuildingStructure::writeRelations(status, writer, project, QSet<model::IObject*>());
    };
    return domain;
}

int PersistenceBuildingStructure::readProject(
    const QString& folder, domainRdbms::DataRDBMS* database)
{
    return ModelList::readProject(listDomain(database, nullptr), folder);
}

void PersistenceBuildingStructure::readModelList(
    const QString& folder, domainRdbms::DataRDBMS* database, int& status)
{
    ModelList(listDomain(database, nullptr)).readModelList(folder, status);
}

int PersistenceBuildingStructure::writeProject(
    const QString& folder, domainRdbms::DataRDBMS* database, basic::IProgress* progress)
{
    return ModelList::writeProject(listDomain(database, progress), folder);
}

int PersistenceBuildingStructure::writeModel(BuildingStructureModel* model, const QString& folder)
{
    // Returns before any writing, so a current file is not touched; 2 tells this apart from a file
    // written.
    if (isModelFileCurrent(folder, model))
        return 2;
    BuildingStructureElement* root = model->getRootElement();
    return writeTreeModelFile(
        folder, model, rootElement, root->getName(),
        [root](QXmlStreamWriter& writer, const model::IdIndexMapper& mapper) {
            QSet<model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainBuildingStructure::writeBuildingStructureXml(
                writer, sectionElement, root, mapper, written);
            writer.writeEndElement();
        },
        [root](model::IdIndexMapper& mapper) {
            // An object that is no building structure element yields an empty text.
            registerSourceIds(root, mapper, [](const model::IObject* object) {
                const auto* element = dynamic_cast<const BuildingStructureElement*>(object);
                return element ? element->getSourceId() : QString();
            });
        });
}

BuildingStructureModel* PersistenceBuildingStructure::readModelFile(
    const QString& path, BuildingStructureProject* project, int& status)
{
    // Counted by reference through the callbacks below, because what they return is the model and
    // leaves no room for a number.
    int leftOut = 0;
    auto* model = static_cast<BuildingStructureModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [project, &leftOut](QXmlStreamReader& reader) {
            return readTreeModel(
                reader, rootElement, sectionElement, domainBuildingStructure::DomainBit,
                [&leftOut](QXmlStreamReader& treeReader, const QString& modelId,
                    const QString& modelName, model::IdMapping& mapping) {
                    return readStructureTree(treeReader, modelId, modelName, mapping,
                        &PersistenceBuildingStructure::readSections, leftOut);
                },
                project);
        },
        status));
    // Reported without touching the status, so the model still counts as read. tr fills %n and arg
    // fills %1: 3 values left out of "a.modBS.xml" give "a.modBS.xml: 3 station(s) or geometry
    // part(s) ...".
    if (leftOut > 0) {
        m_project->progressError(
            tr("%1: %n station(s) or geometry part(s) that are no number or lie beyond any real "
               "site were left out",
                nullptr, leftOut)
                .arg(path));
    }
    return model;
}

int PersistenceBuildingStructure::readSections(
    QXmlStreamReader& reader, BuildingStructureModel* model, model::IdMapping& mapping)
{
    int leftOut = 0;
    // The end tag of "elementSection" stops the loop, so what follows it is left to the caller.
    // atEnd covers a file that breaks off or has an XML error before that tag.
    while (!reader.atEnd()) {
        reader.readNext();
        if (model::isEndOf(reader, elementSectionElement))
            break;
        if (model::isStartOf(reader, sectionElement))
            leftOut += domainBuildingStructure::readBuildingStructureXml(
                reader, model, model->getRootElement(), mapping);
    }
    return leftOut;
}

BuildingStructureModel* PersistenceBuildingStructure::readModelFromDatabase(
    domainRdbms::DataRDBMS* database, const QString& modelId)
{
    basic::ErrorCode result;
    database->getModelRecord(result, modelId);
    // Codes below 1 count as failure, so 0 is reported just as -1 is, while 1 says nothing.
    if (result.code < 1)
        m_project->progressError(result.text);
    return nullptr;
}

} // namespace domainBim
