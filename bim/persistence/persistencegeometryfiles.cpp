/*
 * Reads and writes the two XML files that the geometry project keeps beside the project file, one
 * for its repository and one for its selection sets and smart sets. readProject and
 * writeSelectionSets run both files in turn and merge their statuses, so trouble with one file
 * does not stop the other. The sets file begins with a table of identifiers, which the content
 * after it refers to. Its order therefore matters: the mapping first, then the sets, then the
 * smart-set rules. Reading fills the project's existing selection-set tree below its root.
 */
#include "persistencegeometry.h"
#include "projectfiles.h"
#include "projectsidefiles.h"

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/idmapping.h>
#include <model/objecthierarchy.h>
#include <model/propertysections.h>

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString modelListSuffix = domainBim::sideFiles::geometryModels;
const QString selectionSetsSuffix = domainBim::sideFiles::selectionSets;
const QLatin1String setSectionTag("setSection");

// The later failure replaces the status; a success never resets one.
void takeStatus(int& status, int stepStatus)
{
    if (stepStatus < 0)
        status = stepStatus;
}

} // namespace

void PersistenceGeometry::readProject(
    domainGeometry3D::Project& project, const QString& folder, int& status)
{
    status = 1;
    // Each step gets a status of its own. If the model list gives -1 and the sets give -2, the
    // result is -2; if the list gives -1 and the sets give 1, it stays -1.
    int stepStatus = 0;
    readModelList(project, folder, stepStatus);
    takeStatus(status, stepStatus);
    stepStatus = 0;
    readSelectionSets(project, folder, stepStatus);
    takeStatus(status, stepStatus);
}

int PersistenceGeometry::writeSelectionSets(
    domainGeometry3D::Project& project, const QString& folder)
{
    int listStatus = 0;
    writeModelList(project, folder, listStatus);
    int setsStatus = 0;
    // Runs even when the model list could not be written.
    writeSelectionSetsFile(project, folder, setsStatus);
    // Sent whatever the two statuses are, since writing can change the modified state of sets that
    // the tree shows.
    project.getSecondObjectHierarchy()->sendDataChanged();
    return listStatus < 0 || setsStatus < 0 ? -1 : 1;
}

// --- "N.prjGEO.xml" ----------------------------------------------------------------------------

void PersistenceGeometry::writeModelList(
    domainGeometry3D::Project& project, const QString& folder, int& status)
{
    const QString path = projectFilePath(project, folder, modelListSuffix);
    // Set inside the callback, which runs only while the file is being written; it stays 0 if
    // there is no path.
    int repositoryStatus = 0;
    const bool written = !path.isEmpty()
        && writeProjectXmlFile(
            path, QStringLiteral("domainGeometry"), [&](QXmlStreamWriter& writer) {
                // This file has no identifier table, so the mapper is empty, in step with the
                // empty mapping that readModelList passes.
                model::writeRepository(writer, model::IdIndexMapper(), *project.getRepository(),
                    QSet<QString>(), repositoryStatus);
            });
    // A file that was not written outranks a repository failure: -1 for the file, -2 for the
    // repository alone.
    if (!written)
        status = -1;
    else
        status = repositoryStatus < 0 ? -2 : 1;
}

void PersistenceGeometry::readModelList(
    domainGeometry3D::Project& project, const QString& folder, int& status)
{
    QByteArray data;
    status = readProjectXmlFile(projectFilePath(project, folder, modelListSuffix),
        tr("Reading Project Repository from [%1] ..."), projectProgress(project), data);
    // Covers a damaged file as well, so the project's repository is touched only by a file that
    // passed the check.
    if (status < 0)
        return;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        // Looks for the repository element at any depth and passes over everything around it.
        if (reader.readNext() != QXmlStreamReader::StartElement
            || reader.name() != QLatin1String("repository")) {
            continue;
        }
        int repositoryStatus = 0;
        model::readRepository(reader, model::DomainGeometry, model::IdMapping(),
            *project.getRepository(), repositoryStatus);
        // The status is 1 from the file read at this point, and only a repository failure replaces
        // it.
        takeStatus(status, repositoryStatus);
    }
}

// --- "N.setGEO.xml" ----------------------------------------------------------------------------

void PersistenceGeometry::writeSelectionSetsFile(
    domainGeometry3D::Project& project, const QString& folder, int& status)
{
    const QString path = projectFilePath(project, folder, selectionSetsSuffix);
    domainGeometry3D::SelectionSetsContainer* root = project.getSelectionSets().getRoot();
    // An empty path ends the test before any file is opened, and the status becomes -1.
    const bool written = !path.isEmpty()
        && writeProjectXmlFile(path, QStringLiteral("objects"),
            [&](QXmlStreamWriter& writer) { writeSelectionSetsXml(writer, project, root); });
    status = written ? 1 : -1;
}

void PersistenceGeometry::writeSelectionSetsXml(QXmlStreamWriter& writer,
    domainGeometry3D::Project& project, domainGeometry3D::SelectionSetsContainer* root)
{
    const model::IGlobalProject* global = project.getGlobalProject();
    writer.writeAttribute(
        QStringLiteral("xsi:noNamespaceSchemaLocation"), QStringLiteral("ZRI-Objects.xsd"));
    // A project outside a global project writes an empty attribute instead of leaving it out.
    writer.writeAttribute(
        QStringLiteral("projectID"), global ? global->getProjectDirectory() : QString());
    writer.writeAttribute(QStringLiteral("createdBy"), basic::currentUserName());
    writer.writeAttribute(QStringLiteral("sourceApp"), QStringLiteral("VELMAR"));
    writer.writeAttribute(QStringLiteral("sourceFormat"), QStringLiteral("zrixml"));
    writer.writeAttribute(QStringLiteral("created"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    writer.writeAttribute(QStringLiteral("zriversion"), QStringLiteral("1.4"));

    writer.writeStartElement(QStringLiteral("content"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    // An empty element needs no end tag, although its attribute is still added after it. The end
    // call below therefore closes "content", not "section".
    writer.writeEmptyElement(QStringLiteral("section"));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("objectSection"));
    writer.writeEndElement();

    model::IdIndexMapper mapper;
    // Every identifier has to be in the mapper before the table is written, because the set
    // content after it uses the same mapper and a reader needs the table first.
    root->addIdsToMapper(mapper);
    mapper.writeIdMapping(writer);

    writer.writeStartElement(QStringLiteral("objectSection"));
    writer.writeAttribute(QStringLiteral("unit"), QStringLiteral("m"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    writer.writeStartElement(setSectionTag);
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("quon_1.4"));
    // Collected while the set content is being written and then used for the rule list, so these
    // two calls cannot change places.
    QSet<domainGeometry3D::SmartSetContainer*> smartSets;
    project.getSelectionSets().getFiles().writeSelectionSetContent(writer, root, smartSets, mapper);
    domainGeometry3D::writeSmartSetRuleList(writer, mapper, smartSets);
    // Closes the set section and then the object section; the root element belongs to the caller.
    writer.writeEndElement();
    writer.writeEndElement();
}

void PersistenceGeometry::readSelectionSets(
    domainGeometry3D::Project& project, const QString& folder, int& status)
{
    basic::IProgress* progress = projectProgress(project);
    if (progress)
        progress->message(tr("Reading Project Selection Sets ..."));
    const QString path = projectFilePath(project, folder, selectionSetsSuffix);
    QByteArray data;
    QString errorText;
    // Here -1 means that nothing could be opened, while -2 still leaves data to read, so only -1
    // ends the method early.
    status = readProjectXmlFile(path, data, errorText);
    if (progress && status < 0)
        progress->error(status == -1 ? tr("Could not open file [%1]").arg(path) : errorText);
    // A damaged file is read up to its damage, which keeps the status.
    if (status == -1)
        return;
    model::IdMapping mapping;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The table precedes the set section in the file, so the mapping is filled by the time
        // readSetSection needs it.
        if (reader.name() == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (reader.name() == setSectionTag) {
            readSetSection(reader, project, mapping, progress);
        }
    }
    // Sets nested beyond any real tree are refused by the set reader.
    if (reader.hasError() && status == 1) {
        status = -2;
        if (progress)
            progress->error(reader.errorString());
    }
}

void PersistenceGeometry::readSetSection(QXmlStreamReader& reader,
    domainGeometry3D::Project& project, const model::IdMapping& mapping, basic::IProgress* progress)
{
    domainGeometry3D::SelectionSetTree& sets = project.getSelectionSets();
    domainGeometry3D::SelectionSetsContainer* root = sets.getRoot();
    // Filled by the containers and looked up by the rule list, which therefore has to follow them
    // in the file, as it does when written here.
    QHash<QString, domainGeometry3D::SmartSetContainer*> smartSets;
    int missing = 0;
    // Ends at the section's own end tag. This works only if each branch consumes its whole
    // element, so unknown elements are skipped explicitly.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("set")) {
            sets.getFiles().readSelectionSetMembers(reader, root, mapping, missing);
        } else if (reader.name() == QLatin1String("container")) {
            sets.getFiles().readSelectionSetContainer(reader, mapping, root, smartSets, missing);
        } else if (reader.name() == QLatin1String("smRuleList")) {
            domainGeometry3D::readSmartSetRuleList(reader, mapping, smartSets);
        } else {
            reader.skipCurrentElement();
        }
    }
    // The count runs over all sets and containers of the section, which gives one message instead
    // of one for each object.
    if (missing > 0 && progress)
        progress->error(tr("Warning, %1 objects not found in project.").arg(missing));
}

} // namespace domainBim
