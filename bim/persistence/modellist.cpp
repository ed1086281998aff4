#include "modellist.h"

#include "projectfiles.h"

#include <domainBim/bimproject.h>

#include <basicGui/promptservice.h>

#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <model/element.h>
#include <model/idmapping.h>
#include <model/linkrule.h>
#include <model/listsections.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/projectcopy.h>
#include <model/projectfilereads.h>
#include <model/propertysections.h>
#include <model/relationsections.h>
#include <model/unreadfiles.h>
#include <model/xmlreading.h>

#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

using model::isEndOf;
using model::isStartOf;

const QString modelElement = QStringLiteral("model");
const QString fileElement = QStringLiteral("file");
const QString dbElement = QStringLiteral("db");
const QString metadataElement = QStringLiteral("metadata");
const QString modelListElement = QStringLiteral("modellist");
const QString repositoryElement = QStringLiteral("repository");
const QString relationSectionElement = QStringLiteral("relationSection");
const QString linkRuleModelElement = QStringLiteral("linkRuleModel");

// The text of every CDATA section up to the end tag of the current element; the last one wins.
QString readCdataText(QXmlStreamReader& reader, const QString& element)
{
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, element))
            break;
        if (reader.isCDATA())
            text = reader.text().toString();
    }
    return text;
}

// True for a name that stays inside the folder it is taken from, through whatever links stand
// there; without a folder only the name is judged: relative and not climbing out.
bool staysInsideFolder(const QString& folder, const QString& name)
{
    if (!folder.isEmpty())
        return !basic::pathInFolder(folder, name).isEmpty();
    return basic::staysInsideByName(name);
}

// A source path as stored on any system, with forward slashes: Windows paths of older projects
// compare equal to the same path written with slashes.
QString withSlashes(const QString& path)
{
    return QDir::fromNativeSeparators(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void registerTreeIds(const model::IContainer* container, model::IdIndexMapper& mapping)
{
    // The count is asked anew in every step: it is the container's current one.
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* object = container->getChildObject(i);
        if (!object)
            continue;
        mapping.getIndex(object->getID());
        if (const auto* child = dynamic_cast<const model::IContainer*>(object))
            registerTreeIds(child, mapping);
    }
}

void mergeStatus(int& status, int step)
{
    if (step < 0)
        status = step;
}

model::IModel* readXmlModelFile(const QString& path, BimProject* project, const QString& title,
    const QString& errorText, const std::function<model::IModel*(QXmlStreamReader&)>& read,
    int& status)
{
    // Read through the opening's reader of project files, which keeps a damaged file as it is.
    const model::ProjectFileContent content = model::readProjectFile(path);
    if (content.status == 0 || content.status == -1) {
        status = -1;
        return nullptr;
    }
    QXmlStreamReader reader(content.data);
    model::IModel* model = read(reader);
    status = 1;
    if (reader.hasError()) {
        status = -2;
        project->progressError(ModelList::tr("File: %1, Error: %2, line: %3, column: %4")
                                   .arg(path, reader.errorString())
                                   .arg(reader.lineNumber())
                                   .arg(reader.columnNumber()));
        if (title.isEmpty())
            return model;
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning, title,
            errorText.arg(reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(reader.characterOffset()),
            QMessageBox::Ok, QMessageBox::Ok);
    }
    return model;
}

ModelList::ModelList(const ModelListDomain& domain)
    : m_domain(domain)
{
}

int ModelList::readProject(const ModelListDomain& domain, const QString& folder)
{
    int status = 0;
    ModelList(domain).readModelList(folder, status);
    return status < 0 ? status : 1;
}

int ModelList::writeProject(const ModelListDomain& domain, const QString& folder)
{
    int status = 0;
    ModelList(domain).writeModelList(folder, status);
    return status < 0 ? -1 : 1;
}

QString ModelList::listPath(const QString& folder) const
{
    return folder + QLatin1Char('/') + m_domain.bimProject->getProjectName() + m_domain.listSuffix;
}

// --- Reading ---

void ModelList::readModelList(const QString& folder, int& status)
{
    // A list that stays damaged is read from the copy a save wrote beside it.
    const model::ProjectFileContent content = model::readProjectFile(listPath(folder));
    const QString path = content.source;
    if (content.status == 0 || content.status == -1) {
        status = -1;
        return;
    }
    m_domain.bimProject->progressMessage(m_domain.readingLine.arg(path));
    status = 1;
    QXmlStreamReader reader(content.data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            readSection(reader, folder, status);
    }
    if (reader.hasError()) {
        status = -2;
        model::markUnreadFile(path);
        m_domain.bimProject->progressError(tr("Error: %1, line: %2, column: %3")
                                               .arg(reader.errorString())
                                               .arg(reader.lineNumber())
                                               .arg(reader.columnNumber())
            + QLatin1Char('\n') + tr("File: %1").arg(path));
    }
}

void ModelList::readSection(QXmlStreamReader& reader, const QString& folder, int& status)
{
    // The tests do not exclude each other: a reader that a section leaves on another start tag
    // is looked at by the next test.
    if (isStartOf(reader, modelElement)) {
        int entryStatus = 0;
        readModelEntry(reader, folder, entryStatus);
        mergeStatus(status, entryStatus);
    }
    if (isStartOf(reader, repositoryElement)) {
        int sectionStatus = 0;
        model::readRepository(reader, m_domain.repositoryBit, model::IdMapping(),
            *m_domain.project->getRepository(), sectionStatus);
        mergeStatus(status, sectionStatus);
    }
    if (isStartOf(reader, relationSectionElement))
        readRelations(reader, status);
    if (m_domain.readExtraSection && reader.isStartElement())
        m_domain.readExtraSection(reader, status);
    if (isStartOf(reader, linkRuleModelElement)) {
        mergeStatus(status,
            model::readLinkRules(reader, m_domain.project, *m_domain.project->getLinkRuleModel()));
    }
}

void ModelList::readModelEntry(QXmlStreamReader& reader, const QString& folder, int& status)
{
    switch (m_domain.entryForm) {
    case ModelListDomain::EntryForm::Immediate:
        readImmediateEntry(reader, folder, status);
        break;
    case ModelListDomain::EntryForm::Deferred:
    case ModelListDomain::EntryForm::BillOfQuantities:
        readDeferredEntry(reader, folder, status);
        break;
    }
}

void ModelList::readImmediateEntry(QXmlStreamReader& reader, const QString& folder, int& status)
{
    bool fromDatabase = false;
    while (!reader.atEnd() && !isEndOf(reader, modelElement)) {
        reader.readNext();
        if (isStartOf(reader, dbElement) && m_domain.readModelFromDatabase) {
            const QString modelId = reader.readElementText().trimmed();
            if (reader.hasError())
                continue;
            int readStatus = 0;
            if (model::IModel* model = m_domain.readModelFromDatabase(modelId, readStatus)) {
                if (addReadModel(model, QString()))
                    fromDatabase = true;
            }
            mergeStatus(status, readStatus);
        } else if (isStartOf(reader, fileElement)) {
            const QString name = reader.readElementText().trimmed();
            if (fromDatabase || reader.hasError())
                continue;
            basic::FolderPath file;
            if (isListedFile(name) || isOutsideFolder(folder, name, file, status))
                return;
            int readStatus = 0;
            model::IModel* model = m_domain.readModelFile(file, readStatus);
            mergeStatus(status, readStatus);
            keepUnread(folder, name, QString(), readStatus, model);
            if (model)
                addReadModel(model, name);
        }
    }
}

void ModelList::readDeferredEntry(QXmlStreamReader& reader, const QString& folder, int& status)
{
    const bool billOfQuantities
        = m_domain.entryForm == ModelListDomain::EntryForm::BillOfQuantities;
    QString name;
    basic::FolderPath file;
    QString json;
    while (!isEndOf(reader, modelElement)) {
        // An entry cut off by the end of the document or an error reads nothing.
        if (reader.atEnd())
            return;
        reader.readNext();
        if (isStartOf(reader, fileElement)) {
            name = reader.readElementText().trimmed();
            if ((!billOfQuantities && isListedFile(name))
                || isOutsideFolder(folder, name, file, status))
                return;
        } else if (isStartOf(reader, metadataElement)) {
            json = readCdataText(reader, metadataElement);
        }
    }

    if (billOfQuantities) {
        model::MetaData entryData;
        entryData.fromJson(json);
        const QString source = withSlashes(entryData.getExportFileName());
        // A bill that the document list has loaded already, from its source or from its
        // stored file, is not read a second time.
        for (const model::IModel* listed : m_domain.project->getModels()) {
            const QString listedSource = listed->getMetaData().getExportFileName();
            if (!listedSource.isEmpty() && withSlashes(listedSource) == source)
                return;
            if (!name.isEmpty()
                && QDir::cleanPath(listed->getMetaData().getProjectFileName())
                    == QDir::cleanPath(name))
                return;
        }
    }
    // An entry without a file reads the empty path, which fails.
    int readStatus = -1;
    model::IModel* model = nullptr;
    if (!name.isEmpty()) {
        // A file that the document list could not read either is not read a second time.
        readStatus = 0;
        if (billOfQuantities && model::isUnreadFile(file))
            readStatus = -1;
        else
            model = m_domain.readModelFile(file, readStatus);
        keepUnread(folder, name, json, readStatus, model);
    }
    mergeStatus(status, readStatus);
    if (!model || isListedModel(model))
        return;
    m_domain.project->addModel(model);
    model::MetaData& metaData = model->getMetaData();
    metaData.fromJson(json);
    // Metadata without a stored file name takes the entry's, so that a second entry naming the
    // same file is found to be a duplicate.
    if (metaData.getProjectFileName().isEmpty())
        metaData.setProjectFileName(name);
    if (m_domain.modelAdded)
        m_domain.modelAdded(model);
}

bool ModelList::isListedFile(const QString& name) const
{
    for (const model::IModel* listed : m_domain.project->getModels()) {
        // Two spellings of one file ("a.xml", "./a.xml") name the same model.
        if (QDir::cleanPath(listed->getMetaData().getProjectFileName()) == QDir::cleanPath(name)) {
            m_domain.bimProject->progressError(
                tr("Model file [%1] already added to project!").arg(name));
            return true;
        }
    }
    return false;
}

bool ModelList::isOutsideFolder(
    const QString& folder, const QString& name, basic::FolderPath& file, int& status) const
{
    file = basic::pathInFolder(folder, name);
    if (name.isEmpty() || !file.isEmpty())
        return false;
    // A file of the folder that a link carries out of it is not read: its entry is kept, and
    // the file is named with the damaged ones.
    const QString named
        = basic::staysInsideByName(name) ? QDir(folder).filePath(QDir::cleanPath(name)) : QString();
    if (model::leadsOutOfProjectFolder(named)) {
        model::modelFileToOpen(named);
        return false;
    }
    m_domain.bimProject->progressError(
        tr("Model file [%1] lies outside the project folder and is not read!").arg(name));
    status = -1;
    return true;
}

bool ModelList::isListedModel(model::IModel* model) const
{
    if (!m_domain.project->getModel(model->getID()))
        return false;
    // Two files of one model would be saved into one file, and one of them lost.
    m_domain.bimProject->progressError(
        tr("Model [%1] already added to project!").arg(model->getID()));
    delete model;
    return true;
}

bool ModelList::addReadModel(model::IModel* model, const QString& fileName)
{
    if (isListedModel(model))
        return false;
    m_domain.project->addModel(model);
    if (!fileName.isEmpty())
        model->getMetaData().setProjectFileName(fileName);
    if (m_domain.modelAdded)
        m_domain.modelAdded(model);
    return true;
}

void ModelList::keepUnread(const QString& folder, const QString& name, const QString& metadata,
    int readStatus, const model::IModel* model) const
{
    if (readStatus >= 0 && model)
        return;
    const QString path = folder + QLatin1Char('/') + name;
    model::markUnreadFile(path);
    if (model)
        return;
    model::keepUnreadEntry(listPath(folder), {name, metadata});
}

void ModelList::readRelations(QXmlStreamReader& reader, int& status)
{
    if (m_domain.readRelationsFromDatabase && m_domain.readRelationsFromDatabase() == 1) {
        reader.skipCurrentElement();
        return;
    }
    model::ObjectToObjectSet* links = m_domain.project->getLinkSet();
    if (!links) {
        reader.skipCurrentElement();
        return;
    }
    model::IProject* sources = m_domain.project;
    model::IProject* targets = m_domain.relationTarget;
    const auto findSource = [sources](const QString& id) -> model::IObject* {
        return sources->findObject(id, nullptr);
    };
    const auto findTarget = [targets](const QString& id) -> model::IObject* {
        return targets ? targets->findObject(id, nullptr) : nullptr;
    };
    int sectionStatus = 0;
    model::readRelationSection(
        reader, *links, findSource, findTarget, model::IdMapping(), sectionStatus);
    mergeStatus(status, sectionStatus);
}

// --- Writing ---

QHash<QString, QString> ModelList::modelFileNames(const QString& folder) const
{
    QHash<QString, QString> names;
    QSet<QString> taken;
    const QList<model::IModel*>& models = m_domain.project->getModels();
    if (!folder.isEmpty()) {
        for (const model::UnreadEntry& entry : model::unreadEntries(listPath(folder)))
            taken.insert(QDir::cleanPath(entry.fileName));
        // A model read only in part stays named after the file it could not read whole.
        for (const model::IModel* model : models) {
            const QString stored = model->getMetaData().getProjectFileName();
            if (m_domain.isDomainModel(model) && !stored.isEmpty()
                && model::isUnreadFile(folder + QLatin1Char('/') + stored)) {
                names.insert(model->getID(), stored);
                taken.insert(QDir::cleanPath(stored));
            }
        }
    }
    if (m_domain.naming == ModelListDomain::Naming::KeepStored) {
        for (const model::IModel* model : models) {
            const QString stored = model->getMetaData().getProjectFileName();
            // A stored name that would leave the folder is replaced by the hashed one.
            if (m_domain.isDomainModel(model) && !stored.isEmpty() && !taken.contains(stored)
                && staysInsideFolder(folder, stored) && model::isFreeModelFile(folder, stored)) {
                names.insert(model->getID(), stored);
                taken.insert(stored);
            }
        }
    }
    const int at = m_domain.fileNamePattern.indexOf(QLatin1String("%1"));
    const QString head = m_domain.fileNamePattern.left(at);
    const QString tail = m_domain.fileNamePattern.mid(at + 2);
    for (const model::IModel* model : models) {
        if (!m_domain.isDomainModel(model) || names.contains(model->getID()))
            continue;
        const QString hash = QString::number(basic::shortHash(model->getID()));
        const QString stored = model->getMetaData().getProjectFileName();
        // A file of another project (the original of a copy saved beside it) keeps its name.
        const auto isTaken = [&](const QString& candidate) {
            return taken.contains(candidate)
                || (!folder.isEmpty() && !model::isFreeModelFile(folder, candidate));
        };
        // A numbered name of the same hash from an earlier save stays while it is free, so
        // that the model keeps its file; otherwise the first free number is taken.
        const QString numbered = head + hash + QLatin1Char('_');
        bool isNumber = false;
        const int storedNumber = stored.startsWith(numbered) && stored.endsWith(tail)
            ? basic::plainInteger(
                stored.mid(numbered.size(), stored.size() - numbered.size() - tail.size()),
                &isNumber)
            : 0;
        QString name = head + hash + tail;
        if (isNumber && storedNumber >= 2 && !isTaken(stored)) {
            name = stored;
        } else {
            for (int n = 2; isTaken(name); ++n)
                name = numbered + QString::number(n) + tail;
        }
        names.insert(model->getID(), name);
        taken.insert(name);
    }
    return names;
}

void ModelList::writeModelList(const QString& folder, int& status)
{
    if (!writeListFile(folder, status)) {
        status = -1;
        return;
    }
    writeModelFiles(folder, status);
    if (status == 0)
        status = 1;
}

bool ModelList::writeListFile(const QString& folder, int& status)
{
    // Every model is named before the list is written, so that the entries and the model files
    // agree.
    const QHash<QString, QString> names = modelFileNames(folder);
    for (model::IModel* model : m_domain.project->getModels()) {
        if (!names.contains(model->getID()))
            continue;
        model::MetaData& data = model->getMetaData();
        const QString name = names.value(model->getID());
        if (m_domain.naming == ModelListDomain::Naming::HashMarkChanged
            && data.getProjectFileName() != name)
            data.addModification();
        data.setProjectFileName(name);
    }
    return writeProjectXmlFile(
        listPath(folder), m_domain.rootElement, [this, &status, &folder](QXmlStreamWriter& writer) {
            if (m_domain.writeRootAttributes)
                m_domain.writeRootAttributes(writer);
            writer.writeStartElement(modelListElement);
            writeModelEntries(writer, folder);
            writer.writeEndElement();

            int repositoryStatus = 0;
            model::writeRepository(writer, model::IdIndexMapper(),
                *m_domain.project->getRepository(), QSet<QString>(), repositoryStatus);
            if (repositoryStatus < 0)
                status = -2;
            int relationStatus = 0;
            writeRelations(writer, relationStatus);
            if (relationStatus < 0)
                status = -3;
            if (m_domain.writeExtraSections) {
                int extraStatus = 0;
                m_domain.writeExtraSections(writer, extraStatus);
                if (extraStatus < 0)
                    status = -4;
            }
            model::writeLinkRules(writer, *m_domain.project->getLinkRuleModel());
        });
}

void ModelList::writeModelEntries(QXmlStreamWriter& writer, const QString& folder)
{
    const auto writeEntry = [this, &writer](const QString& fileName, const QString& metadata) {
        writer.writeTextElement(fileElement, fileName);
        if (m_domain.writesMetadata) {
            writer.writeStartElement(metadataElement);
            writer.writeCDATA(metadata);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    };
    QSet<QString> written;
    for (model::IModel* model : m_domain.project->getModels()) {
        if (!m_domain.isDomainModel(model))
            continue;
        writer.writeStartElement(modelElement);
        if (m_domain.writeDatabaseEntry)
            m_domain.writeDatabaseEntry(writer, model);
        const QString fileName = model->getMetaData().getProjectFileName();
        written.insert(QDir::cleanPath(fileName));
        writeEntry(fileName, model->getMetaData().toJson());
    }
    // The models that could not be read keep their entries, with the metadata they had.
    for (const model::UnreadEntry& entry : model::unreadEntries(listPath(folder))) {
        if (written.contains(QDir::cleanPath(entry.fileName)))
            continue;
        writer.writeStartElement(modelElement);
        writeEntry(entry.fileName, entry.metadata);
    }
}

void ModelList::writeRelations(QXmlStreamWriter& writer, int& status) const
{
    const model::ObjectToObjectSet* links = m_domain.project->getLinkSet();
    const model::ObjectToObjectSet none;
    QSet<QString> ids;
    if (links && !m_domain.writeEveryLink) {
        // The links of the project's own objects, and those kept by identifier for objects
        // that were not loaded.
        QSet<model::Element*> elements;
        m_domain.project->getAllElements(elements);
        for (const model::Element* element : qAsConst(elements))
            ids.insert(element->getID());
        const QMap<QString, QStringList> unresolved = links->getUnresolvedLinks();
        for (auto entry = unresolved.constBegin(); entry != unresolved.constEnd(); ++entry)
            ids.insert(entry.key());
        // An empty filter would write every link.
        if (ids.isEmpty())
            links = &none;
    }
    model::writeRelationSection(writer, links ? *links : none,
        m_domain.project->getObjectHierarchy()->getRootContainer(), ids, status);
}

void ModelList::writeModelFiles(const QString& folder, int& status)
{
    for (model::IModel* model : m_domain.project->getModels()) {
        if (!m_domain.isDomainModel(model)) {
            if (m_domain.otherModelIsError)
                status = -1;
            continue;
        }
        // A model read only in part leaves its file as it was.
        if (model::isUnreadFile(
                folder + QLatin1Char('/') + model->getMetaData().getProjectFileName()))
            continue;
        int fileStatus = 0;
        m_domain.writeModelFile(folder, model, fileStatus);
        if (fileStatus < 0)
            status = -1;
        else if (m_domain.clearModifiedAfterWrite)
            model->getMetaData().clearModified();
    }
}

} // namespace domainBim
