/*
 * Loads and saves the quantity models of a project as one list file plus an XML file for each
 * model kept in a file, and can record the current catalogue in the database. Reading starts from
 * the list: an entry leads to the catalogue database or to a model file, and when that source
 * gives no model the entry's attributes are kept for the next save. Element references are
 * resolved once, after the whole list is read. Writing fixes the file names first, then writes the
 * list, then the model files, which take their names from the metadata set on the way. Inside a
 * model file numbers stand for identifiers, so the number table has to precede the elements.
 */
#include "persistenceqto.h"

#include "modellist.h"
#include "projectfiles.h"
#include "projectsidefiles.h"

#include <domainWorkScope/catalogloading.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/container.h>
#include <domainWorkScope/qtomodel.h>
#include <domainWorkScope/qtoproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <domainRdbms/datardbms.h>

#include <domainBim/bimproject.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/linkrulemodel.h>
#include <model/listsections.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/propertysections.h>
#include <model/relationsections.h>
#include <model/unreadfiles.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using domainQto::ConstructionElement;
using domainQto::Container;
using domainQto::QtoBaseElement;
using domainQto::QtoModel;
using domainQto::QuilletCatalogIdentifier;

namespace domainBim {

namespace {

const QString ListSuffix = domainBim::sideFiles::quantityModels;
// Appended to the "%1" pattern in modelFileNames(), so a name part "ab12" would give the file
// "ab12.modQTO.xml".
const QString ModelFileSuffix = QStringLiteral(".modQTO.xml");

// Compares the whole tag name, so "element" does not match "elementSection" or
// "elementDetailsSection". The reading loops depend on this, because they test for single tags
// without tracking depth.
bool isStartOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isStartElement() && reader.qualifiedName() == name;
}

bool isEndOf(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.isEndElement() && reader.qualifiedName() == name;
}

// A missing attribute comes back as an empty string, the same as an empty one. That is why the
// writers may leave out unset optional attributes without changing what is read back.
QString attribute(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.attributes().value(name).toString();
}

// An identifier attribute: the identifier that the file's table gives for the number.
QString mappedAttribute(
    const QXmlStreamReader& reader, QLatin1String name, const model::IdMapping& mapping)
{
    return model::mapId(mapping, attribute(reader, name));
}

// The identifier of an element the model does not hold yet, however often the file repeats it.
QString elementId(
    const QXmlStreamReader& reader, const model::IdMapping& mapping, const QtoModel& model)
{
    // The number is mapped first and the result is then checked against the model's own
    // repository. The check only sees objects that were already added there, so each new object
    // must be added before the next identifier is asked for.
    return model::uniqueObjectId(
        *model.getRepository(), mappedAttribute(reader, QLatin1String("id"), mapping));
}

// The catalogue identifier and storage type that an entry of the list and a model file's root
// carry as attributes.
QuilletCatalogIdentifier readCatalogIdentifier(const QXmlStreamReader& reader)
{
    QuilletCatalogIdentifier identifier;
    identifier.name = attribute(reader, QLatin1String("name"));
    identifier.catalogBusinessKey = attribute(reader, QLatin1String("catalogBusinessKey"));
    identifier.licenseeBusinessKey = attribute(reader, QLatin1String("licenseeBusinessKey"));
    identifier.organizationBusinessKey
        = attribute(reader, QLatin1String("organizationBusinessKey"));
    // The type is stored as a plain number and turned back into a catalogue type here;
    // writeCatalogIdentifier() writes the matching number.
    identifier.type = domainQto::getCatalogType(
        basic::plainInteger(attribute(reader, QLatin1String("modelSourceType"))));
    return identifier;
}

// The name is passed separately because the two callers differ: the list writes the model's name,
// a model file writes the name of its root container. The attribute names must stay in step with
// readCatalogIdentifier(), which reads both places.
void writeCatalogIdentifier(
    QXmlStreamWriter& writer, const QuilletCatalogIdentifier& identifier, const QString& name)
{
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(name));
    writer.writeAttribute(
        QStringLiteral("catalogBusinessKey"), basic::xmlSafeText(identifier.catalogBusinessKey));
    writer.writeAttribute(
        QStringLiteral("licenseeBusinessKey"), basic::xmlSafeText(identifier.licenseeBusinessKey));
    writer.writeAttribute(QStringLiteral("organizationBusinessKey"),
        basic::xmlSafeText(identifier.organizationBusinessKey));
    writer.writeAttribute(QStringLiteral("modelSourceType"), QString::number(identifier.type));
}

void writeText(QXmlStreamWriter& writer, const QString& name, const QString& value)
{
    writer.writeAttribute(name, basic::xmlSafeText(value));
}

// Leaves the attribute out when the value is empty; attribute() gives an empty string for it on
// reading, so nothing is lost.
void writeTextIfSet(QXmlStreamWriter& writer, const QString& name, const QString& value)
{
    if (!value.isEmpty())
        writeText(writer, name, value);
}

// An identifier attribute, as its number when the mapper has one; only when it is set.
void writeIndexIfSet(QXmlStreamWriter& writer, const model::IdIndexMapper& mapper,
    const QString& name, const QString& id)
{
    // The mapper is const here, so no number can be handed out while writing. Every identifier
    // that should appear as a number must have been registered beforehand.
    if (!id.isEmpty())
        writeText(writer, name, mapper.indexText(id));
}

// Numbers the identifiers that the objects of the tree refer to, after the objects themselves,
// in tree order.
void registerReferencedIds(const model::IContainer* root, model::IdIndexMapper& mapper)
{
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(root, nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        // A construction element contributes up to five identifiers: two for its origin, then its
        // component group, referenced object and referenced model. A plain container contributes
        // only the two origin ones.
        QStringList ids;
        if (const auto* element = dynamic_cast<const QtoBaseElement*>(node))
            ids << element->getOriginId() << element->getOriginCatalogId();
        if (const auto* element = dynamic_cast<const ConstructionElement*>(node)) {
            ids << element->getComponentGroupName() << element->getReferencedObjectId()
                << element->getReferencedModelId();
        }
        for (const QString& id : qAsConst(ids)) {
            // Called for its effect: asking for the index gives the identifier its number. Empty
            // identifiers are left out because writeIndexIfSet() writes no attribute for them.
            if (!id.isEmpty())
                mapper.getIndex(id);
        }
    }
}

void writeElementAttributes(
    QXmlStreamWriter& writer, const model::IdIndexMapper& mapper, const QtoBaseElement& element)
{
    writeText(writer, QStringLiteral("id"), mapper.indexText(element.getID()));
    writeText(writer, QStringLiteral("name"), element.getName());
    writeTextIfSet(writer, QStringLiteral("businessKey"), element.getBusinessKey());
}

// The origin's object and catalogue identifiers go through the number table, while the catalogue's
// business key is written as text. readContainer() and readElementEntry() make the same
// distinction, and a change on one side needs the other.
void writeOrigin(
    QXmlStreamWriter& writer, const model::IdIndexMapper& mapper, const QtoBaseElement& element)
{
    writeIndexIfSet(writer, mapper, QStringLiteral("originId"), element.getOriginId());
    writeIndexIfSet(
        writer, mapper, QStringLiteral("originCatalogId"), element.getOriginCatalogId());
    writeTextIfSet(
        writer, QStringLiteral("originCatalogBk"), element.getOriginCatalogBusinessKey());
}

// Writes the section even when the element has no details. The reader looks only for the "detail"
// tags, so an empty section reads back as no details.
void writeDetails(QXmlStreamWriter& writer, const ConstructionElement& element)
{
    writer.writeStartElement(QStringLiteral("elementDetailsSection"));
    for (const domainQto::BuildingElementDetail& detail : element.readDetails()) {
        writer.writeStartElement(QStringLiteral("detail"));
        writeText(writer, QStringLiteral("objectId"), detail.objectId);
        // Written as a word, not as 1 or 0 like "isDynamic"; readElementEntry() compares it with
        // "true" regardless of case.
        writer.writeAttribute(QStringLiteral("active"), basic::boolToString(detail.active));
        writeText(writer, QStringLiteral("mainKey"), detail.mainKey);
        writeText(writer, QStringLiteral("shortName"), detail.shortName);
        writeText(writer, QStringLiteral("genCond"), detail.generationCondition);
        writeText(writer, QStringLiteral("calcApproach"), detail.calculationApproach);
        writeText(writer, QStringLiteral("unit"), detail.unit);
        // A money value: the shortest text that reads back as the same number.
        writer.writeAttribute(QStringLiteral("cost"),
            QString::number(detail.cost, 'g', QLocale::FloatingPointShortest));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Same scheme as the details. The variable's identifier is written as it is and not through the
// number table, and it is read back without mapping.
void writeVariables(QXmlStreamWriter& writer, const ConstructionElement& element)
{
    writer.writeStartElement(QStringLiteral("elementVariablesSection"));
    for (const domainQto::VariableHeader& variable : element.readVariables()) {
        writer.writeStartElement(QStringLiteral("variable"));
        writeText(writer, QStringLiteral("id"), variable.id);
        writeText(writer, QStringLiteral("name"), variable.name);
        writeText(writer, QStringLiteral("businessKey"), variable.businessKey);
        writeText(writer, QStringLiteral("velmarFunction"), variable.function);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// All attributes have to be written before the detail and variable sections, because an XML stream
// writer can add attributes only directly after the start tag. An element that is not a
// construction element gets the common and origin attributes and no sections.
void writeElement(
    QXmlStreamWriter& writer, const model::IdIndexMapper& mapper, const QtoBaseElement& element)
{
    writer.writeStartElement(QStringLiteral("element"));
    writeElementAttributes(writer, mapper, element);
    writeOrigin(writer, mapper, element);
    if (const auto* construction = dynamic_cast<const ConstructionElement*>(&element)) {
        // The component group is handled as an identifier despite its name: it is numbered by
        // registerReferencedIds() and mapped back on reading.
        writeIndexIfSet(writer, mapper, QStringLiteral("componentGroupName"),
            construction->getComponentGroupName());
        writeIndexIfSet(
            writer, mapper, QStringLiteral("refObjectId"), construction->getReferencedObjectId());
        writeIndexIfSet(
            writer, mapper, QStringLiteral("refModelId"), construction->getReferencedModelId());
        writer.writeAttribute(QStringLiteral("isDynamic"),
            construction->isDynamic() ? QStringLiteral("1") : QStringLiteral("0"));
        writeDetails(writer, *construction);
        writeVariables(writer, *construction);
    }
    writer.writeEndElement();
}

} // namespace

PersistenceQTO::PersistenceQTO(domainQto::QtoProject& project)
    : m_project(project)
{
}

// The list is named after the global project: project "Tower" in folder "C:/work" gives
// "C:/work/Tower" followed by the list suffix. Without a global project the name is just the
// suffix. Kept entries are filed under this path too, so reading and writing must both build it
// here.
QString PersistenceQTO::listPath(const QString& folder) const
{
    const model::IGlobalProject* global = m_project.getGlobalProject();
    return folder + QLatin1Char('/') + (global ? global->getProjectName() : QString()) + ListSuffix;
}

// Without a global project there is nowhere to report to, and the text is dropped.
void PersistenceQTO::logError(const QString& text) const
{
    if (const model::IGlobalProject* global = m_project.getGlobalProject())
        global->progressError(text);
}

// --- Reading ---

bool PersistenceQTO::readProject(const QString& folder, domainRdbms::DataRDBMS* database)
{
    if (!readModelList(folder, database))
        return false;
    // Runs only after every entry of the list has been handled, since an element may refer to an
    // object in a model that is listed later.
    m_project.resolveElementReferences();
    return true;
}

// Loads the whole file and parses it once just to check it. The callers parse the same bytes again
// to build objects, so a file with an XML error in its last line is refused before anything has
// been created from it. Both failures are logged, the XML one with line and column.
bool PersistenceQTO::readDocument(const QString& path, QByteArray& data) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(tr("Could not open file [%1]: %2").arg(path, file.errorString()));
        return false;
    }
    data = file.readAll();
    // A throwaway reader: it runs to the end or to the first error, and the caller starts a fresh
    // one at the beginning of the data.
    QXmlStreamReader check(data);
    while (!check.atEnd())
        check.readNext();
    if (!check.hasError())
        return true;
    logError(tr("Error: %1, line: %2, column: %3")
                 .arg(check.errorString())
                 .arg(check.lineNumber())
                 .arg(check.columnNumber())
        + QLatin1Char('\n') + tr("File: %1").arg(path));
    return false;
}

bool PersistenceQTO::readModelList(const QString& folder, domainRdbms::DataRDBMS* database)
{
    // A list that stays damaged is read from the copy a save wrote beside it.
    const QString path = model::readSource(listPath(folder));
    // A missing list ends the reading without a message and without a mark; only a list that
    // exists but cannot be read is marked as unread below.
    if (!QFile::exists(path))
        return false;
    if (const model::IGlobalProject* global = m_project.getGlobalProject())
        global->progressMessage(tr("Reading QTO Model List from [%1] ...").arg(path));
    QByteArray data;
    if (!readDocument(path, data)) {
        model::markUnreadFile(path);
        return false;
    }

    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        // The tags are handled in the order of the file. writeModelList() puts the model entries
        // ahead of the relations, so the models are loaded by the time links look for their
        // objects.
        if (isStartOf(reader, QLatin1String("model"))) {
            readModelEntry(reader, folder, database);
        } else if (isStartOf(reader, QLatin1String("repository"))) {
            int status = 0;
            // The empty mapping matches the empty mapper in writeModelList(): the list has no
            // number table and carries its identifiers in full.
            model::readRepository(reader, domainQto::QtoDomain, model::IdMapping(),
                *m_project.getRepository(), status);
        } else if (isStartOf(reader, QLatin1String("relationSection"))) {
            readRelations(reader);
        } else if (isStartOf(reader, QLatin1String("linkRuleModel"))) {
            model::readLinkRules(reader, &m_project, *m_project.getLinkRuleModel());
        }
    }
    return true;
}

// Links run from objects of this project to objects of the geometry project, and each end is
// looked up by identifier. If there is no link set, the section is skipped as a whole so that the
// outer loop goes on after its end tag.
void PersistenceQTO::readRelations(QXmlStreamReader& reader)
{
    model::ObjectToObjectSet* links = m_project.getLinkSet();
    if (!links) {
        reader.skipCurrentElement();
        return;
    }
    domainQto::QtoProject* sources = &m_project;
    domainGeometry3D::Project* targets = m_project.getGeometryProject();
    const auto findSource = [sources](const QString& id) -> model::IObject* {
        return sources->findObject(id, nullptr);
    };
    const auto findTarget = [targets](const QString& id) -> model::IObject* {
        // Without a geometry project no target can be found; the lookup then answers null instead
        // of calling through a null pointer.
        return targets ? targets->findObject(id, nullptr) : nullptr;
    };
    int status = 0;
    model::readRelationSection(reader, *links, findSource, findTarget, model::IdMapping(), status);
}

// Turns one list entry into a model. The reader stays on the entry's start tag throughout, which
// lets keepEntry() still read the attributes after a failed load.
void PersistenceQTO::readModelEntry(
    QXmlStreamReader& reader, const QString& folder, domainRdbms::DataRDBMS* database)
{
    const int storageType = basic::plainInteger(attribute(reader, QLatin1String("storageType")));
    const bool makeCurrent = attribute(reader, QLatin1String("modelType")) == QLatin1String("1");
    // Only these two storage types have a file of their own; any other number takes the catalogue
    // route, where the entry's own attributes identify the catalogue.
    if (storageType != QtoModel::StoredInFile && storageType != QtoModel::StoredAsCurrent) {
        // With the database closed, for example, the load gives null and the entry is kept, so
        // saving the project does not drop the catalogue from the list.
        if (!loadCatalogModel(readCatalogIdentifier(reader), makeCurrent, database))
            keepEntry(folder, reader);
        return;
    }
    const QString name = attribute(reader, QLatin1String("file")).trimmed();
    if (name.isEmpty())
        return;
    // The name comes from the file and could contain steps such as "../", so the path is resolved
    // against the folder and an empty result ends the entry.
    const QString path = basic::pathInFolder(folder, name);
    if (path.isEmpty()) {
        logError(tr("Model file [%1] lies outside the project folder.").arg(name));
        return;
    }
    // Compares the trimmed name with those set on models already in the project. This works
    // because each model read here gets its name before it is added, so a second entry for the
    // same file is logged and passed over.
    for (const model::IModel* listed : m_project.getModels()) {
        if (listed->getMetaData().getProjectFileName() == name) {
            logError(tr("Model file [%1] already added to project!").arg(name));
            return;
        }
    }
    QtoModel* model = readModelFile(path, makeCurrent);
    if (!model) {
        // A file that is there but gave no model stays as it is until the user repairs it.
        if (QFile::exists(path))
            model::markUnreadFile(path);
        keepEntry(folder, reader);
        return;
    }
    model->getMetaData().setProjectFileName(name);
    // Cleared after the name is set, so that a model just read counts as unmodified.
    model->getMetaData().clearModified();
    m_project.addModel(model);
}

// Needs an open database and a valid identifier, otherwise null. A current catalogue is loaded
// through the project, any other through the free function. The caller only tests the result and
// does not add the model itself, unlike a model read from a file.
QtoModel* PersistenceQTO::loadCatalogModel(
    const QuilletCatalogIdentifier& identifier, bool makeCurrent, domainRdbms::DataRDBMS* database)
{
    if (!database || !database->isOpen() || !identifier.isValid())
        return nullptr;
    const db::ConnectionData connection = database->getConnectionData();
    QtoModel* model = makeCurrent
        ? m_project.loadCatalog(identifier, connection)
        : domainQto::loadCatalogElements(m_project, identifier, connection);
    if (model)
        model->getMetaData().clearModified();
    return model;
}

// The entry's attributes as read, in their order.
void PersistenceQTO::keepEntry(const QString& folder, const QXmlStreamReader& reader) const
{
    // An array of name and value pairs, because a JSON object would not preserve the attribute
    // order. An entry with id "7" and file "a.modQTO.xml" becomes
    // [["id","7"],["file","a.modQTO.xml"]], and writeKeptEntries() unpacks the same form.
    QJsonArray attributes;
    for (const QXmlStreamAttribute& item : reader.attributes())
        attributes.append(QJsonArray {item.qualifiedName().toString(), item.value().toString()});
    model::keepUnreadEntry(listPath(folder),
        {attribute(reader, QLatin1String("file")).trimmed(),
            QString::fromUtf8(QJsonDocument(attributes).toJson(QJsonDocument::Compact))});
}

// Builds a model from one file, or returns null when the file is absent, damaged, or has no usable
// element section. The model is not yet part of the project's list; readModelEntry() names it and
// adds it.
QtoModel* PersistenceQTO::readModelFile(const QString& path, bool makeCurrent)
{
    if (!QFile::exists(path))
        return nullptr;
    QByteArray data;
    if (!readDocument(path, data))
        return nullptr;

    QXmlStreamReader reader(data);
    // Filled from "IDMapping" and used by all that follows. The sections are read in file order,
    // so the table must come before the elements, as writeModel() arranges it.
    model::IdMapping mapping;
    QuilletCatalogIdentifier identifier;
    // The default for any file that does not state the current storage type. A file saying it was
    // loaded from a catalogue therefore still gives a model stored in a file.
    int storageType = QtoModel::StoredInFile;
    QtoModel* model = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, QLatin1String("qto"))) {
            identifier = readCatalogIdentifier(reader);
            // A model read from its file stays kept in a file, so that the next save writes it.
            if (basic::plainInteger(attribute(reader, QLatin1String("storageType")))
                == QtoModel::StoredAsCurrent)
                storageType = QtoModel::StoredAsCurrent;
        } else if (isStartOf(reader, QLatin1String("IDMapping"))) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (isStartOf(reader, QLatin1String("elementSection"))) {
            // One model per file: a further section is passed over.
            if (model)
                reader.skipCurrentElement();
            else if (!readElementSection(reader, mapping, identifier, storageType, model))
                return nullptr;
        } else if (isStartOf(reader, QLatin1String("repository")) && model) {
            int status = 0;
            model::readRepository(
                reader, domainQto::QtoDomain, mapping, *model->getRepository(), status);
        }
    }
    // Done after the last tag, so the model becomes current with its elements and repository
    // values in place.
    if (model && makeCurrent)
        m_project.setQtoModel(model);
    return model;
}

// Creates the model at the first container and fills its tree until the section ends. False means
// the identifier is invalid or its model is already in the project; both are found before the
// model is created, so nothing has to be deleted. A section without a container returns true and
// leaves the model null.
bool PersistenceQTO::readElementSection(QXmlStreamReader& reader, const model::IdMapping& mapping,
    const QuilletCatalogIdentifier& identifier, int storageType, QtoModel*& model)
{
    // The containers that enclose the reader's position; the first "container" is the model's
    // root, whose own attributes the model's identifier replaces.
    QVector<model::IContainer*> parents;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, QLatin1String("elementSection")))
            break;
        if (isEndOf(reader, QLatin1String("container"))) {
            // The root stays on the stack even after its end tag, so parents.last() is valid from
            // the moment the model exists. For root, A, end A, end root the stack goes [root],
            // [root, A], [root], [root].
            if (parents.size() > 1)
                parents.removeLast();
        } else if (isStartOf(reader, QLatin1String("container"))) {
            if (!model) {
                if (!identifier.isValid())
                    return false;
                // The identity comes from the catalogue keys on the file's root tag, so two
                // differently named files with the same keys clash here even though the file name
                // check let both through.
                if (m_project.getModel(identifier.getModelId())) {
                    logError(
                        tr("Model [%1] already added to project!").arg(identifier.getModelId()));
                    return false;
                }
                model = new QtoModel(identifier, storageType);
                parents.append(model->getRootItem());
            } else {
                parents.append(readContainer(reader, mapping, *model, parents.last()));
            }
        } else if (isStartOf(reader, QLatin1String("element")) && model) {
            readElementEntry(reader, mapping, *model, parents.last());
        }
    }
    return true;
}

// The argument order follows the constructor: name, short name, business key, then the origin.
// Only the origin's object and catalogue identifiers are mapped; the texts are taken as they are.
Container* PersistenceQTO::readContainer(QXmlStreamReader& reader, const model::IdMapping& mapping,
    QtoModel& model, model::IContainer* parent)
{
    auto* container = new Container(parent, elementId(reader, mapping, model),
        attribute(reader, QLatin1String("name")), attribute(reader, QLatin1String("shortName")),
        attribute(reader, QLatin1String("businessKey")),
        mappedAttribute(reader, QLatin1String("originId"), mapping),
        mappedAttribute(reader, QLatin1String("originCatalogId"), mapping),
        attribute(reader, QLatin1String("originCatalogBk")));
    // Puts the container into the repository at once, which lets elementId() notice if a later tag
    // repeats its identifier.
    model::addFileObject(*model.getRepository(), container);
    return container;
}

// Reads the element's attributes first, while the reader is on its start tag, and then moves on
// through its children. The two reference identifiers are set after construction and are resolved
// only at the end of readProject().
void PersistenceQTO::readElementEntry(QXmlStreamReader& reader, const model::IdMapping& mapping,
    QtoModel& model, model::IContainer* parent)
{
    auto* element = new ConstructionElement(parent, elementId(reader, mapping, model),
        attribute(reader, QLatin1String("name")), attribute(reader, QLatin1String("businessKey")),
        mappedAttribute(reader, QLatin1String("originId"), mapping),
        mappedAttribute(reader, QLatin1String("originCatalogId"), mapping),
        attribute(reader, QLatin1String("originCatalogBk")),
        mappedAttribute(reader, QLatin1String("componentGroupName"), mapping),
        attribute(reader, QLatin1String("isDynamic")) == QLatin1String("1"));
    element->setReferencedObjectId(mappedAttribute(reader, QLatin1String("refObjectId"), mapping));
    element->setReferencedModelId(mappedAttribute(reader, QLatin1String("refModelId"), mapping));
    model::addFileObject(*model.getRepository(), element);

    // Consumes everything up to the element's own end tag, so readElementSection() never sees the
    // tags inside. The section tags around details and variables need no handling, because only
    // "detail" and "variable" are matched.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, QLatin1String("element")))
            break;
        if (isStartOf(reader, QLatin1String("detail"))) {
            domainQto::BuildingElementDetail detail;
            detail.objectId = attribute(reader, QLatin1String("objectId"));
            // A detail without an identifier gets a new one, which the next save writes out, so it
            // stays the same from then on.
            if (detail.objectId.isEmpty())
                detail.objectId = basic::createGuid();
            detail.active
                = attribute(reader, QLatin1String("active")).toLower() == QLatin1String("true");
            detail.mainKey = attribute(reader, QLatin1String("mainKey"));
            detail.shortName = attribute(reader, QLatin1String("shortName"));
            detail.generationCondition = attribute(reader, QLatin1String("genCond"));
            detail.calculationApproach = attribute(reader, QLatin1String("calcApproach"));
            detail.unit = attribute(reader, QLatin1String("unit"));
            detail.cost = basic::plainNumber(attribute(reader, QLatin1String("cost")));
            element->addDetail(detail);
        } else if (isStartOf(reader, QLatin1String("variable"))) {
            domainQto::VariableHeader variable;
            variable.id = attribute(reader, QLatin1String("id"));
            variable.businessKey = attribute(reader, QLatin1String("businessKey"));
            variable.name = attribute(reader, QLatin1String("name"));
            variable.function = attribute(reader, QLatin1String("velmarFunction"));
            element->addVariable(variable);
        }
    }
}

// --- Writing ---

QHash<QString, QString> PersistenceQTO::modelFileNames(const QString& folder) const
{
    ModelListDomain domain;
    domain.bimProject = dynamic_cast<BimProject*>(m_project.getGlobalProject());
    domain.project = &m_project;
    domain.listSuffix = ListSuffix;
    domain.fileNamePattern = QStringLiteral("%1") + ModelFileSuffix;
    // The project's model list is typed by the general interface, so this test picks out the
    // quantity models that are to receive names.
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const QtoModel*>(model) != nullptr;
    };
    // The files of the kept entries are known by the list, which needs the project's name.
    return ModelList(domain).modelFileNames(domain.bimProject ? folder : QString());
}

// The order matters: the names are worked out first, writeModelList() stores them in the models,
// and writeModel() reads them from there. If the list cannot be written, no model file is touched.
// A model file that fails does not stop the others, but makes the final status -1.
void PersistenceQTO::writeProject(const QString& directory, int& status)
{
    const QHash<QString, QString> names = modelFileNames(directory);
    int result = 0;
    if (!writeModelList(directory, names, result)) {
        status = -1;
        return;
    }
    for (model::IModel* listed : m_project.getModels()) {
        auto* model = dynamic_cast<QtoModel*>(listed);
        // A model loaded from the catalogue has no file; its list entry is enough to load it
        // again.
        if (!model || model->getStorageType() == QtoModel::LoadedFromCatalog)
            continue;
        int modelStatus = 0;
        writeModel(directory, model, modelStatus);
        if (modelStatus < 0)
            result = -1;
    }
    // The list may have set -2 or -3 for a failed section; callers see only -1 or 1.
    status = result < 0 ? -1 : 1;
}

// Records the current model's catalogue together with the project's location. Without a database
// the status is -1; without a current model or a valid identifier nothing is written and the
// status is 1. A code of 0 from the database counts as failure.
void PersistenceQTO::writeCatalogToDatabase(
    domainRdbms::DataRDBMS* database, const QString& directory, int& status)
{
    if (!database) {
        status = -1;
        return;
    }
    int code = 1;
    const QtoModel* current = m_project.getQtoModel();
    const domainQto::QuilletCatalogIdentifier identifier
        = current ? current->getCatalogIdentifier() : domainQto::QuilletCatalogIdentifier();
    if (identifier.isValid()) {
        // The location is put in brackets with backslashes: "C:/work/a" becomes "[C:\work\a]".
        QString location = QLatin1Char('[') + directory + QLatin1Char(']');
        location.replace(QLatin1Char('/'), QLatin1Char('\\'));
        basic::ErrorCode result;
        database->writeCatalogIdentifier(result, identifier.catalogBusinessKey,
            identifier.licenseeBusinessKey, identifier.organizationBusinessKey, identifier.type,
            location);
        code = result.code;
    }
    status = code > 0 ? 1 : -1;
}

// Returns whether the file was written. A section that fails inside it is reported separately
// through the result, so the file can exist while the save as a whole still counts as failed.
bool PersistenceQTO::writeModelList(
    const QString& directory, const QHash<QString, QString>& names, int& result)
{
    // Must run before the entries are written, since they take the "file" attribute from the
    // metadata. A model missing from the names keeps the file name it had.
    for (model::IModel* model : m_project.getModels()) {
        if (names.contains(model->getID()))
            model->getMetaData().setProjectFileName(names.value(model->getID()));
    }
    return domainBim::writeProjectXmlFile(listPath(directory), QStringLiteral("domainQto"),
        [this, &result, &directory](QXmlStreamWriter& writer) {
            writer.writeStartElement(QStringLiteral("modellist"));
            for (model::IModel* listed : m_project.getModels()) {
                const auto* model = dynamic_cast<const QtoModel*>(listed);
                if (!model)
                    continue;
                writer.writeStartElement(QStringLiteral("model"));
                writeText(writer, QStringLiteral("id"), model->getID());
                writeCatalogIdentifier(writer, model->getCatalogIdentifier(), model->getName());
                // Compared by pointer, so at most one model of the project is marked "1"; reading
                // takes that mark as the wish to make the model current.
                writer.writeAttribute(QStringLiteral("modelType"),
                    model == m_project.getQtoModel() ? QStringLiteral("1") : QStringLiteral("0"));
                writer.writeAttribute(
                    QStringLiteral("storageType"), QString::number(model->getStorageType()));
                if (model->getStorageType() != QtoModel::LoadedFromCatalog) {
                    writeText(
                        writer, QStringLiteral("file"), model->getMetaData().getProjectFileName());
                }
                writer.writeEndElement();
            }
            writeKeptEntries(writer, directory);
            writer.writeEndElement();

            int repositoryStatus = 0;
            model::writeRepository(writer, model::IdIndexMapper(), *m_project.getRepository(),
                QSet<QString>(), repositoryStatus);
            if (repositoryStatus < 0)
                result = -2;
            // Stands in when the project has no link set, so the section is written from an empty
            // set.
            const model::ObjectToObjectSet none;
            const model::ObjectToObjectSet* links = m_project.getLinkSet();
            int relationStatus = 0;
            model::writeRelationSection(writer, links ? *links : none,
                m_project.getObjectHierarchy()->getRootContainer(), QSet<QString>(),
                relationStatus);
            if (relationStatus < 0)
                result = -3;
            model::writeLinkRules(writer, *m_project.getLinkRuleModel());
        });
}

// Writes back the entries whose models could not be loaded. They are looked up under the same list
// path that keepEntry() used, so an entry kept while reading one folder is found only when saving
// to that folder under the same project name.
void PersistenceQTO::writeKeptEntries(QXmlStreamWriter& writer, const QString& directory) const
{
    for (const model::UnreadEntry& entry : model::unreadEntries(listPath(directory))) {
        const QJsonArray attributes = QJsonDocument::fromJson(entry.metadata.toUtf8()).array();
        QXmlStreamAttributes kept;
        for (const QJsonValue& value : attributes) {
            const QJsonArray pair = value.toArray();
            kept.append(pair.at(0).toString(), pair.at(1).toString());
        }
        // A model with this identifier has since come into the project and already has an entry of
        // its own; writing the kept one too would list it twice.
        if (m_project.getModel(kept.value(QLatin1String("id")).toString()))
            continue;
        writer.writeStartElement(QStringLiteral("model"));
        for (const QXmlStreamAttribute& item : qAsConst(kept)) {
            QString value = item.value().toString();
            // One model of the project is its current model.
            if (item.qualifiedName() == QLatin1String("modelType") && m_project.getQtoModel())
                value = QStringLiteral("0");
            writeText(writer, item.qualifiedName().toString(), value);
        }
        writer.writeEndElement();
    }
}

// Needs the file name that writeModelList() put into the metadata; a null model or an empty name
// gives -1 and no file.
void PersistenceQTO::writeModel(const QString& directory, QtoModel* model, int& status)
{
    const QString name = model ? model->getMetaData().getProjectFileName() : QString();
    if (name.isEmpty()) {
        status = -1;
        return;
    }
    const bool written = basic::writeXmlDocumentFile(directory + QLatin1Char('/') + name,
        QStringLiteral("qto"), [model](QXmlStreamWriter& writer) {
            const Container* root = model->getRootItem();
            model::IdIndexMapper mapper;
            // Numbers are handed out in three steps: the root, the objects of its tree, then the
            // identifiers they refer to. All of this must be finished before writeIdMapping(),
            // because an identifier registered later would be missing from the table in the file.
            mapper.getIndex(root->getID());
            registerTreeIds(root, mapper);
            registerReferencedIds(root, mapper);

            // These go onto the "qto" root tag, so they must precede the number table, which is
            // its first child. Reading does not use this id; it forms the model's identity from
            // the catalogue keys.
            writeText(writer, QStringLiteral("id"), model->getID());
            writeCatalogIdentifier(writer, model->getCatalogIdentifier(), root->getName());
            writer.writeAttribute(
                QStringLiteral("storageType"), QString::number(model->getStorageType()));
            mapper.writeIdMapping(writer);
            writer.writeStartElement(QStringLiteral("elementSection"));
            writeContainer(writer, mapper, *root);
            writer.writeEndElement();
            int repositoryStatus = 0;
            model::writeRepository(
                writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
        });
    status = written ? 1 : -1;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void PersistenceQTO::writeContainer(
    QXmlStreamWriter& writer, const model::IdIndexMapper& mapper, const Container& container)
{
    writer.writeStartElement(QStringLiteral("container"));
    writeElementAttributes(writer, mapper, container);
    writeTextIfSet(writer, QStringLiteral("shortName"), container.getShortName());
    writeOrigin(writer, mapper, container);
    for (int i = 0; i < container.childCount(); ++i) {
        const auto* child = dynamic_cast<const QtoBaseElement*>(container.childAt(i));
        if (const auto* nested = dynamic_cast<const Container*>(child))
            writeContainer(writer, mapper, *nested);
        else if (child)
            writeElement(writer, mapper, *child);
    }
    writer.writeEndElement();
}

} // namespace domainBim
