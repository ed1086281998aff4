/*
 * Writes chosen clash elements to one XML exchange file, with or without the results of the runs,
 * and reads such a file back into a new clash model of a project. Both directions rest on an
 * identifier mapping: the export numbers its elements before it writes them, and the import
 * replaces identifiers that the project already has. The import is a single forward pass, so the
 * mapping has to stand before the element section, and the element section before the run data.
 * Check items, run states and object links are settled after that pass.
 */
#include "clashexchange.h"

#include "clashdetectionelements.h"
#include "clashdetectionfiles.h"
#include "clashdetectionmodel.h"
#include "clashdetectionproject.h"
#include "clashdetectionrun.h"

#include <domainGeometry3D/geometryboundedelement.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>
#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/propertysections.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainClashDetection {

namespace {

// The import finds the sections by these names, so renaming one makes existing files lose that
// section without an error.
const QString exportElement = QStringLiteral("cdExport");
const QString cdItemsElement = QStringLiteral("cditems");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString dataSectionElement = QStringLiteral("dataSection");
const QString repositoryElement = QStringLiteral("repository");

// The element and every clash element below it, so that an import can rename each.
void numberElement(model::IObject* element, model::IdIndexMapper& mapper)
{
    // The index itself is not needed here; the call is made for the entry it leaves in the mapper.
    mapper.getIndex(element->getID());
    QList<model::IContainerObject*> nodes;
    if (auto* container = dynamic_cast<model::IContainer*>(element))
        model::collectChildObjects(container, nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (auto* below = dynamic_cast<ClashDetectionBaseElement*>(node))
            mapper.getIndex(below->getID());
    }
}

// The element form without the run's results: a run is written as a copy of its own fields.
void writeElement(QXmlStreamWriter& writer, model::IObject* element,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, bool withResults)
{
    auto* run = dynamic_cast<ClashDetectionRun*>(element);
    if (withResults || !run) {
        writeElementXml(writer, element, mapper, written);
        return;
    }
    // The copy carries the run's identifier but has no parent and no result children, so the
    // results stay out of the file. A new field of the run's element form must be copied here too,
    // or an export without results drops it. The data section is written later from the run
    // itself, not from this copy.
    ClashDetectionRun copy(run->getProject(), nullptr, run->getID(), run->getName());
    copy.setSourceID(run->getSourceID());
    copy.setComment(run->getComment());
    copy.setActive(run->isActive());
    copy.setOptions(run->getOptions());
    copy.setRunStart(run->getRunStart());
    copy.setRunFinish(run->getRunFinish());
    copy.setLastNr(run->getLastNr());
    copy.setCode(run->getCode());
    // The copy ends with this function, while the caller later asks the members of `written` for
    // their identifiers. A set of its own keeps the copy's address out of there; the real run is
    // recorded in its place.
    QSet<model::IObject*> own;
    writeElementXml(writer, &copy, mapper, own);
    written.insert(run);
}

// The runs that are the element or lie below it.
QList<ClashDetectionRun*> runsOf(model::IObject* element)
{
    QList<ClashDetectionRun*> runs;
    // A run is a container as well, so this test has to come first for the run itself to be
    // listed.
    if (auto* run = dynamic_cast<ClashDetectionRun*>(element))
        runs.append(run);
    else if (auto* container = dynamic_cast<model::IContainer*>(element))
        ClashDetectionProject::collectRuns(container, runs, 2, 0);
    return runs;
}

} // namespace

basic::ErrorCode exportClashRuns(const QString& fileName, const QList<model::IObject*>& elements,
    ClashDetectionProject* project, bool withResults)
{
    // An export with results that cannot have them all writes nothing.
    for (model::IObject* element : elements) {
        if (!withResults)
            break;
        // The reading goes before the check because it can be what shows that a result file is
        // unreadable. One such run refuses the whole export, even when the other elements are
        // fine.
        ClashDetectionRun::readUnreadResults(element);
        for (const ClashDetectionRun* run : runsOf(element)) {
            if (run->hasUnreadableResults())
                return basic::ErrorCode(-1,
                    QStringLiteral("The results of run [%1] could not be read")
                        .arg(run->getName()));
        }
    }
    // Written whole: a full disk leaves the former file, never a cut-off one.
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return basic::ErrorCode(-1, QStringLiteral("Could not open file [%1]").arg(fileName));
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(exportElement);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    basic::writeUserAndDate(writer);
    writer.writeAttribute(QStringLiteral("version"), QCoreApplication::applicationVersion());
    // The numbering is finished for the whole list before the mapping is written, because an
    // identifier numbered afterwards would have no entry in the file. The writers below therefore
    // get the mapper as a finished table.
    model::IdIndexMapper mapper;
    for (model::IObject* element : elements)
        numberElement(element, mapper);
    mapper.writeIdMapping(writer);
    QSet<model::IObject*> written;
    writer.writeStartElement(elementSectionElement);
    for (model::IObject* element : elements)
        writeElement(writer, element, mapper, written, withResults);
    writer.writeEndElement();
    writer.writeStartElement(dataSectionElement);
    // A second loop, so that the elements of the whole list precede any run data: the import skips
    // run data that comes before an element section.
    for (model::IObject* element : elements)
        writeRunDataXml(writer, element, mapper);
    writer.writeEndElement();
    QSet<QString> ids;
    for (const model::IObject* element : qAsConst(written))
        ids.insert(element->getID());
    int status = 0;
    // The repository section is limited to the identifiers of the elements written above. Without
    // a project, or with nothing written, it is left out.
    if (project && !ids.isEmpty())
        model::writeRepository(writer, mapper, *project->getRepository(), ids, status);
    writer.writeEndElement();
    writer.writeEndDocument();
    // A stream error must cancel the file before the commit below, otherwise the incomplete text
    // would replace the former file.
    if (writer.hasError()) {
        file.cancelWriting();
        return basic::ErrorCode(-1, QStringLiteral("Could not write file [%1]").arg(fileName));
    }
    if (!file.commitWhole())
        return basic::ErrorCode(-1, QStringLiteral("Could not write file [%1]").arg(fileName));
    return basic::ErrorCode(1, QString());
}

int importClashRuns(const QString& fileName, ClashDetectionProject* project)
{
    // Returns 1 on success, -1 without a project, for a file that cannot be opened or for a bad
    // mapping or repository section, and -2 for malformed XML. A negative code does not mean that
    // nothing was imported: a model created before the error stays in the project.
    QFile file(fileName);
    if (!project || !file.open(QIODevice::ReadOnly))
        return -1;
    int status = 0;
    QString user;
    QDateTime date;
    // The fallback name is the file name up to its first dot, so "runs.left.xml" gives "runs". A
    // name in the file replaces it only when it is read before the element section, where the
    // model is named.
    QString modelName = QFileInfo(fileName).baseName();
    ClashDetectionModel* model = nullptr;
    model::IdMapping mapping;
    // Paired with finishReset() after the loop; a return added in between would leave the reset
    // open.
    project->startReset();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (model::isStartOf(reader, exportElement)) {
            user = model::attributeText(reader, QStringLiteral("user"));
            const QString dateText = model::attributeText(reader, QStringLiteral("date"));
            if (!dateText.isEmpty())
                date = QDateTime::fromString(dateText, Qt::ISODate);
        } else if (model::isStartOf(reader, cdItemsElement)) {
            const QString name = model::attributeText(reader, QStringLiteral("name"));
            if (!name.isEmpty())
                modelName = name;
        } else if (reader.name() == model::idMappingElementName()) {
            int mappingStatus = 0;
            QStringList keys;
            model::readIdMapping(reader, mapping, mappingStatus, &keys);
            if (mappingStatus < 0)
                status = -1;
            // Identifiers the project has already get new ones; the file's numbers and the
            // old identifiers both lead to them.
            model::IModel* holder = nullptr;
            for (const QString& key : qAsConst(keys)) {
                const QString id = mapping.value(key);
                // Identifiers new to the project are kept. Example: the file maps 3 to A and the
                // project already has A. With the fresh identifier N, 3 and A both lead to N, so a
                // second import of the same file does not collide with the first.
                if (id.isEmpty() || !project->findObject(id, &holder))
                    continue;
                const QString fresh = basic::createId();
                model::replaceIdMapping(mapping, key, fresh);
                model::setIdMapping(mapping, id, fresh);
            }
        } else if (model::isStartOf(reader, elementSectionElement)) {
            model = project->createModel();
            model->setName(modelName);
            model::MetaData& metaData = model->getMetaData();
            metaData.addModification();
            metaData.setSourceFileName(fileName);
            metaData.setImported(QDateTime::currentDateTime());
            metaData.setImportedBy(basic::currentUserName());
            metaData.setExportFileName(fileName);
            metaData.setExportCreatedBy(user);
            metaData.setExportCreated(date);
            // Only an untouched status moves to 1, so an error from the mapping survives to the
            // end.
            if (status == 0)
                status = 1;
            readElementSectionXml(reader, model, mapping);
        } else if (model::isStartOf(reader, dataSectionElement)) {
            if (model)
                readDataSectionXml(reader, model, mapping);
            else
                reader.skipCurrentElement();
        } else if (model::isStartOf(reader, repositoryElement)) {
            // Kept apart from `status`, so that a repository read well cannot hide an earlier
            // error.
            int repositoryStatus = 0;
            model::readRepository(
                reader, DomainBit, mapping, *project->getRepository(), repositoryStatus);
            if (repositoryStatus < 0)
                status = -1;
        }
    }
    // A syntax error or a cut-off file also ends the loop, since atEnd() turns true on an error.
    // Its code -2 replaces an earlier -1.
    const bool malformed = reader.hasError();
    project->finishReset();
    if (malformed)
        status = -2;
    if (model) {
        Container* root = model->getRoot();
        // A sole container below the root takes the root's place and is hung below the project's
        // root container, which saves one level of nesting. Several children, or a sole child of
        // another type, leave the root as it is. The first reset is closed by now, so this change
        // needs a pair of its own.
        if (root->childCount() == 1) {
            if (auto* sole = dynamic_cast<Container*>(root->getChildObject(0))) {
                project->startReset();
                model->setRootContainer(sole);
                project->getRootContainer()->addChild(sole, true);
                project->finishReset();
            }
        }
        project->resolveCheckItems(model);
        QList<ClashDetectionRun*> runs;
        ClashDetectionProject::collectRuns(model->getRoot(), runs, 2, 0);
        // A run file names the result file of the run it was written from; the imported copy
        // writes its results to a file of its own, named after its own identifier.
        for (ClashDetectionRun* run : qAsConst(runs)) {
            run->setResultFileName(QString());
            // State 2 means changed since loading: the results read from the exchange file count
            // as present and unsaved. With 0 the run would count as not yet read and turn to a
            // result file for them.
            run->setState(2);
        }
        for (model::Element* element : model->getRepository()->getObjects()) {
            auto* result = dynamic_cast<ClashDetectionResultItem*>(element);
            if (!result)
                continue;
            // Each side that has an object gets its own link, so a result with only one object
            // gets one. The links carry the creator and time of the result, not those of the
            // import.
            if (result->getLeftObject())
                project->getLinkSet()->addLink(
                    result, result->getLeftObject(), result->createdBy, result->created);
            if (result->getRightObject())
                project->getLinkSet()->addLink(
                    result, result->getRightObject(), result->createdBy, result->created);
        }
    }
    // Both 0 and 1 end as 1, so a well-formed file without an element section also reports
    // success, though no model was created.
    return status < 0 ? status : 1;
}

} // namespace domainClashDetection
