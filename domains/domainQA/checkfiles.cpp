/*
 * Writes and reads the two check sections of a model file. For writing, a first pass numbers the
 * identifiers, and the writers then go down the tree by mutual recursion, looking those numbers
 * up. Reading mirrors this: a reader starts on an element's start tag, creates the object under
 * its parent, enters it in the model's repository and goes on to the end tag. The element section
 * has to be read before the data section, which finds its runs through that repository. On
 * malformed XML the stream counts as ended, so the read loops stop there and the model keeps what
 * was read until then.
 */
#include "checkfiles.h"

#include "checkelements.h"
#include "checkrun.h"
#include "objectcheckmodel.h"

#include <basic/serializable.h>
#include <model/fileobjectids.h>
#include <model/listsections.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainQA {

namespace {

using model::isEndOf;
using model::isStartOf;

// These names are the file format, shared by the writers and the readers: changing one also
// changes what is still found in files already saved.
const QString elementSectionElement = QStringLiteral("elementSection");
const QString dataSectionElement = QStringLiteral("dataSection");
const QString containerElement = QStringLiteral("container");
const QString runElement = QStringLiteral("checkrun");
const QString resultElement = QStringLiteral("result");
// Names the child element and also the attribute of the older form, in which a result carries its
// messages as one text.
const QString messagesElement = QStringLiteral("messages");
const QString messageElement = QStringLiteral("msg");
const QString runDataElement = QStringLiteral("checkRunData");
// Used for writing only: readCheckRunData steps over this element and picks up the check items
// inside it.
const QString checkSetElement = QStringLiteral("checkSet");
const QString checkItemElement = QStringLiteral("checkItem");
const QString idAttribute = QStringLiteral("ID");
const QString refIdAttribute = QStringLiteral("refID");
const QString linkIdAttribute = QStringLiteral("lnkID");
const QString nameAttribute = QStringLiteral("name");
const QString stateAttribute = QStringLiteral("state");
const QString commentAttribute = QStringLiteral("cmt");
const QString createdAttribute = QStringLiteral("created");
const QString createdByAttribute = QStringLiteral("createdBy");
const QString updatedAttribute = QStringLiteral("updated");
const QString updatedByAttribute = QStringLiteral("updatedBy");
const QString statusAttribute = QStringLiteral("pStatus");
const QString ruleAttribute = QStringLiteral("rule");
const QString textAttribute = QStringLiteral("text");
const QString sourceIdAttribute = QStringLiteral("sourceID");
const QString ruleElement = QStringLiteral("rule");
const QString codeElement = QStringLiteral("code");
const QString filterListElement = QStringLiteral("filterList");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// "true" in any letter case or "1"; anything else, a missing attribute included, false.
bool readBool(const QXmlStreamReader& reader, const QString& name)
{
    // Blanks around the value do not count: " TRUE " and "1" read as true, "yes" as false. Both
    // forms are needed, as writeCheckRun writes some flags as words and others as digits.
    const QString text = model::attributeText(reader, name).trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text == QLatin1String("1");
}

// A missing attribute takes the default; a present one reads as readBool.
bool readBool(const QXmlStreamReader& reader, const QString& name, bool missing)
{
    // An attribute that is present but empty does not take the default: with `missing` true, an
    // empty createFailed still reads as false.
    return reader.attributes().hasAttribute(name) ? readBool(reader, name) : missing;
}

// The mapped identifier; an empty one becomes a new identifier.
// The identifier of an element the model does not hold yet, however often the file repeats it.
QString elementId(
    const QXmlStreamReader& reader, const ObjectCheckModel* model, const model::IdMapping& mapping)
{
    // The file's text is mapped back first and then compared with the repository. A new element
    // therefore has to be entered there before the next identifier is asked for; otherwise a
    // repeated one would go unnoticed.
    return model::uniqueObjectId(
        *model->getRepository(), model::mappedAttribute(reader, idAttribute, mapping));
}

// ISO text in whole seconds, so milliseconds are lost on saving. An invalid time becomes an empty
// text, which readDate turns back into an invalid time.
QString dateText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QDateTime readDate(const QXmlStreamReader& reader, const QString& name)
{
    return QDateTime::fromString(model::attributeText(reader, name), Qt::ISODate);
}

// A free text as an attribute; characters that XML cannot carry are left out, so that the
// file stays readable.
void writeText(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    writer.writeAttribute(name, basic::xmlSafeText(text));
}

// Has to come right after the start tag, as the stream takes attributes only until the first child
// element or text. An empty source identifier is left out.
void writeCommonAttributes(
    QXmlStreamWriter& writer, const CheckBaseElement* element, const model::IdIndexMapper& mapper)
{
    writer.writeAttribute(idAttribute, mapper.indexText(element->getID()));
    if (!element->getSourceID().isEmpty())
        writer.writeAttribute(sourceIdAttribute, mapper.indexText(element->getSourceID()));
    writeText(writer, nameAttribute, element->getName());
}

// The source identifier is mapped like the element's own but not made unique, so several elements
// may name the same source.
void readSourceId(
    const QXmlStreamReader& reader, CheckBaseElement* element, const model::IdMapping& mapping)
{
    element->setSourceID(model::mappedAttribute(reader, sourceIdAttribute, mapping));
}

// Adds an attribute, so callers place it before the first child element; an empty comment is left
// out.
void writeComment(QXmlStreamWriter& writer, const CheckBaseElement* element)
{
    if (!element->getComment().isEmpty())
        writeText(writer, commentAttribute, element->getComment());
}

void writeCheckResult(QXmlStreamWriter& writer, ObjectCheckResult* result,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written)
{
    writer.writeStartElement(resultElement);
    writeCommonAttributes(writer, result, mapper);
    if (!result->getCheckedElementId().isEmpty())
        writer.writeAttribute(linkIdAttribute, mapper.indexText(result->getCheckedElementId()));
    writer.writeAttribute(stateAttribute, QString::number(result->getCheckState()));
    writer.writeAttribute(createdAttribute, dateText(result->created));
    writeText(writer, createdByAttribute, result->createdBy);
    writer.writeAttribute(updatedAttribute, dateText(result->updated));
    writeText(writer, updatedByAttribute, result->updatedBy);
    writer.writeAttribute(statusAttribute, QString::number(result->status));
    writeComment(writer, result);
    if (!result->getMessages().isEmpty()) {
        writer.writeStartElement(messagesElement);
        for (const CheckResultMessage& message : result->getMessages()) {
            writer.writeStartElement(messageElement);
            writeText(writer, ruleAttribute, message.rule);
            writeText(writer, textAttribute, message.text);
            writer.writeAttribute(createdAttribute, dateText(message.created));
            writeText(writer, createdByAttribute, message.createdBy);
            // A message without a check state (-1) gets no attribute, and readMessages then leaves
            // the default of -1. A written -1 would come back as 0, since readCheckState lets only
            // 1 to 4 through.
            if (message.state >= 0)
                writer.writeAttribute(stateAttribute, QString::number(message.state));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    written.insert(result);
}

// Declared early because runs and their children are written by calls in turn.
void writeChildren(QXmlStreamWriter& writer, const model::IContainer* parent, bool underRun,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, bool withResults);

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeCheckRun(QXmlStreamWriter& writer, CheckRun* run, const model::IdIndexMapper& mapper,
    QSet<model::IObject*>& written, bool withResults)
{
    writer.writeStartElement(runElement);
    writeCommonAttributes(writer, run, mapper);
    writer.writeAttribute(QStringLiteral("active"), boolText(run->isActive()));
    writeText(writer, QStringLiteral("user"), run->getUser());
    writer.writeAttribute(QStringLiteral("date"), dateText(run->getDate()));
    writer.writeAttribute(stateAttribute, QString::number(run->getCheckState()));
    writer.writeAttribute(QStringLiteral("objectsOnly"),
        run->getObjectsOnly() ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("partsOfComposites"),
        run->getPartsOfComposites() ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("createFailed"), boolText(run->getCreateFailed()));
    writer.writeAttribute(QStringLiteral("createWarnings"), boolText(run->getCreateWarnings()));
    writer.writeAttribute(QStringLiteral("createIgnored"), boolText(run->getCreateIgnored()));
    writer.writeAttribute(QStringLiteral("createPassed"), boolText(run->getCreatePassed()));
    writer.writeAttribute(QStringLiteral("createUndefined"), boolText(run->getCreateUndefined()));
    writeComment(writer, run);
    run->writeRules(writer);
    writer.writeStartElement(codeElement);
    // CDATA keeps the code free of escapes. Qt splits a "]]>" in the text over two sections, so
    // that it cannot end the code early.
    writer.writeCDATA(basic::xmlSafeText(run->getCode()));
    writer.writeEndElement();
    // The true marks the parent as a run, which makes writeChildren pass over runs directly below
    // it.
    writeChildren(writer, run, true, mapper, written, withResults);
    writer.writeEndElement();
    written.insert(run);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeChildren(QXmlStreamWriter& writer, const model::IContainer* parent, bool underRun,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, bool withResults)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        model::IObject* child = parent->getChildObject(i);
        // The order of the casts decides: an object that is both a run and a folder is handled as
        // a run. A null child or any other kind fails every cast and writes nothing.
        if (auto* result = dynamic_cast<ObjectCheckResult*>(child)) {
            // A result left out here does not enter `written` either, so the set tells the caller
            // what the file really holds.
            if (withResults)
                writeCheckResult(writer, result, mapper, written);
        } else if (auto* run = dynamic_cast<CheckRun*>(child)) {
            // Runs are not nested.
            if (!underRun)
                writeCheckRun(writer, run, mapper, written, withResults);
        } else if (auto* folder = dynamic_cast<Container*>(child)) {
            writeCheckElements(writer, folder, mapper, written, withResults);
        }
    }
}

void readChildren(QXmlStreamReader& reader, const QString& element, ObjectCheckProject* project,
    ObjectCheckModel* model, model::IContainer* parent, const model::IdMapping& mapping);

// A run is read only outside a run; each container counts a level; readContainer bounds it.
void readContainer(QXmlStreamReader& reader, ObjectCheckProject* project, ObjectCheckModel* model,
    model::IContainer* parent, const model::IdMapping& mapping)
{
    // Holds the level until the function returns, thus while all children are read. Each level of
    // the file is a further recursive call, so the limit also bounds the use of the stack.
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    auto* folder = new Container(
        parent, elementId(reader, model, mapping), model::attributeText(reader, nameAttribute));
    readSourceId(reader, folder, mapping);
    folder->setCheckState(readCheckState(reader));
    folder->setComment(model::attributeText(reader, commentAttribute));
    // Entered before the children are read, so that a child repeating the folder's identifier is
    // given a new one.
    model::addFileObject(*model->getRepository(), folder);
    readChildren(reader, containerElement, project, model, folder, mapping);
}

// Runs do not nest: readChildren skips a run inside a run, and containers hold a level.
// NOLINTNEXTLINE(misc-no-recursion)
void readCheckRun(QXmlStreamReader& reader, ObjectCheckProject* project, ObjectCheckModel* model,
    model::IContainer* parent, const model::IdMapping& mapping)
{
    auto* run = new CheckRun(project, parent, elementId(reader, model, mapping),
        model::attributeText(reader, nameAttribute));
    readSourceId(reader, run, mapping);
    run->setActive(readBool(reader, QStringLiteral("active")));
    run->setDate(readDate(reader, QStringLiteral("date")));
    run->setCheckState(readCheckState(reader));
    run->setComment(model::attributeText(reader, commentAttribute));
    // Without their attributes, objects only, failed and warnings are on, while active, parts of
    // composites, ignored, passed and undefined are off.
    run->setObjectsOnly(readBool(reader, QStringLiteral("objectsOnly"), true) ? 1 : 0);
    run->setPartsOfComposites(readBool(reader, QStringLiteral("partsOfComposites")) ? 1 : 0);
    run->setCreateFailed(readBool(reader, QStringLiteral("createFailed"), true));
    run->setCreateWarnings(readBool(reader, QStringLiteral("createWarnings"), true));
    run->setCreateIgnored(readBool(reader, QStringLiteral("createIgnored")));
    run->setCreatePassed(readBool(reader, QStringLiteral("createPassed")));
    run->setCreateUndefined(readBool(reader, QStringLiteral("createUndefined")));
    model::addFileObject(*model->getRepository(), run);
    readChildren(reader, runElement, project, model, run, mapping);
}

void readMessages(QXmlStreamReader& reader, ObjectCheckResult* result)
{
    // Drops the messages taken from the older attribute, which readCheckResult reads first: when a
    // file has both forms, the element wins. Of several "messages" elements the last one counts.
    result->getMessages().clear();
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, messagesElement))
            return;
        if (!isStartOf(reader, messageElement))
            continue;
        CheckResultMessage message;
        message.rule = model::attributeText(reader, ruleAttribute);
        message.text = model::attributeText(reader, textAttribute);
        message.created = readDate(reader, createdAttribute);
        message.createdBy = model::attributeText(reader, createdByAttribute);
        // Without the attribute the state stays -1. With it, a value outside 1 to 4 becomes 0, so
        // "9" gives a message with state 0.
        if (reader.attributes().hasAttribute(stateAttribute))
            message.state = readCheckState(reader);
        result->getMessages().append(message);
    }
}

void readCheckResult(QXmlStreamReader& reader, ObjectCheckModel* model, model::IContainer* parent,
    const model::IdMapping& mapping)
{
    auto* result = new ObjectCheckResult(
        parent, elementId(reader, model, mapping), model::attributeText(reader, nameAttribute));
    readSourceId(reader, result, mapping);
    // A checked element that is not loaded yet keeps its identifier, so that the next save
    // writes the link again. The project links the checked element when it resolves the model's
    // runs.
    result->setCheckedElementId(model::mappedAttribute(reader, linkIdAttribute, mapping));
    result->setCheckState(readCheckState(reader));
    result->setComment(model::attributeText(reader, commentAttribute));
    const QString status = model::attributeText(reader, statusAttribute);
    // A missing or empty status counts as 1, while a written "0" stays 0.
    result->status = status.isEmpty() ? 1 : basic::plainInteger(status);
    result->created = readDate(reader, createdAttribute);
    result->createdBy = model::attributeText(reader, createdByAttribute);
    result->updated = readDate(reader, updatedAttribute);
    result->updatedBy = model::attributeText(reader, updatedByAttribute);
    // The older form: the message texts in one attribute.
    const QStringList texts
        = model::attributeText(reader, messagesElement).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // For example, "a;;b" gives two messages, "a" and "b", as empty parts are skipped. They have
    // no rule, author or date, and their state stays -1.
    for (const QString& text : texts) {
        CheckResultMessage message;
        message.text = text;
        result->getMessages().append(message);
    }
    model::addFileObject(*model->getRepository(), result);
    // Reads on to the end tag even without messages, so that readChildren continues behind the
    // whole result.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, resultElement))
            return;
        if (isStartOf(reader, messagesElement))
            readMessages(reader, result);
    }
}

// Reads into `parent` until the end tag named `element`. The first such tag met here belongs to
// this level, because a nested element of the same name is read up to its end by its own call. An
// unknown element is not skipped as a whole: known elements inside it are read as children of
// `parent`.
void readChildren(QXmlStreamReader& reader, const QString& element, ObjectCheckProject* project,
    ObjectCheckModel* model, model::IContainer* parent, const model::IdMapping& mapping)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, element))
            return;
        if (isStartOf(reader, containerElement))
            readContainer(reader, project, model, parent, mapping);
        else if (isStartOf(reader, runElement)) {
            // Runs are not nested.
            if (dynamic_cast<CheckRun*>(parent))
                reader.skipCurrentElement();
            else
                readCheckRun(reader, project, model, parent, mapping);
        } else if (isStartOf(reader, resultElement))
            readCheckResult(reader, model, parent, mapping);
        else if (auto* run = dynamic_cast<CheckRun*>(parent)) {
            // Rules and code are taken only when the parent is a run; under a folder these
            // elements are passed over.
            if (isStartOf(reader, ruleElement))
                run->readRules(reader);
            else if (isStartOf(reader, codeElement))
                run->setCode(basic::readXmlElementText(reader));
        }
    }
}

} // namespace

// For example, "3" gives 3, while "5" and "-1" give 0. A caller that has to tell a missing state
// from 0 checks for the attribute first, as readMessages does.
int readCheckState(const QXmlStreamReader& reader)
{
    const int state = basic::plainInteger(model::attributeText(reader, stateAttribute));
    return state >= 1 && state <= 4 ? state : 0;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectCheckElementIds(const model::IContainer* container, model::IdIndexMapper& mapper)
{
    // A folder holding one result is numbered in the order folder, result, checked element. The
    // identifier of the container passed in is not numbered here.
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* child = container->getChildObject(i);
        if (!child)
            continue;
        mapper.getIndex(child->getID());
        if (const auto* result = dynamic_cast<const ObjectCheckResult*>(child)) {
            if (!result->getCheckedElementId().isEmpty())
                mapper.getIndex(result->getCheckedElementId());
        }
        if (const auto* below = dynamic_cast<const model::IContainer*>(child))
            collectCheckElementIds(below, mapper);
    }
}

void collectCheckItemIds(model::IContainer* container, model::IdIndexMapper& mapper)
{
    QList<CheckRun*> runs;
    collectCheckRuns(container, runs, 2, 0);
    for (const CheckRun* run : qAsConst(runs)) {
        for (const ObjectCheckItem* item : run->getCheckItems()) {
            mapper.getIndex(item->getID());
            if (!item->getReferencedId().isEmpty())
                mapper.getIndex(item->getReferencedId());
        }
    }
}

void writeCheckElements(QXmlStreamWriter& writer, Container* container,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, bool withResults)
{
    writer.writeStartElement(containerElement);
    writeCommonAttributes(writer, container, mapper);
    // State 0 is left out, as readCheckState gives 0 for a missing attribute.
    if (container->getCheckState() != 0)
        writer.writeAttribute(stateAttribute, QString::number(container->getCheckState()));
    writeComment(writer, container);
    writeChildren(writer, container, false, mapper, written, withResults);
    writer.writeEndElement();
    written.insert(container);
}

namespace {

// The "checkItem" elements of a run's check items.
void writeCheckItems(
    QXmlStreamWriter& writer, const model::IdIndexMapper& mapper, const ObjectCheckItem* root)
{
    // Only the direct children of the root item are written; the items form a flat list in the
    // file.
    for (int i = 0; i < root->childCount(); ++i) {
        const auto* item = dynamic_cast<const ObjectCheckItem*>(root->getChildObject(i));
        if (!item)
            continue;
        writer.writeStartElement(checkItemElement);
        writer.writeAttribute(idAttribute, mapper.indexText(item->getID()));
        // Written even when empty. The item's name is not saved, and readCheckRunData creates the
        // item with an empty one.
        writer.writeAttribute(refIdAttribute, mapper.indexText(item->getReferencedId()));
        writeText(writer, commentAttribute, item->getComment());
        writer.writeEndElement();
    }
}

// One "checkRunData", the reader on its start tag: the run's check items and filters; one
// whose run the model does not hold is passed over.
void readCheckRunData(
    QXmlStreamReader& reader, ObjectCheckModel* model, const model::IdMapping& mapping)
{
    // An identifier that belongs to another kind of object, such as a folder or a result, fails
    // the cast and counts as a run not held.
    auto* run = dynamic_cast<CheckRun*>(
        model->getRepository()->getObject(model::mappedAttribute(reader, refIdAttribute, mapping)));
    if (!run) {
        reader.skipCurrentElement();
        return;
    }
    while (!reader.atEnd() && !isEndOf(reader, runDataElement)) {
        reader.readNext();
        if (isStartOf(reader, filterListElement))
            model::readFilterList(reader, run->getFilterList());
        if (!isStartOf(reader, checkItemElement))
            continue;
        // The item gets the run's root item as parent, the one whose children writeCheckItems
        // saves. Its identifier is taken as mapped, without the step in elementId that makes those
        // of tree elements unique.
        auto* item = new ObjectCheckItem(run->getRootCheckItem(),
            model::mappedAttribute(reader, idAttribute, mapping), QString());
        item->setReferencedId(model::mappedAttribute(reader, refIdAttribute, mapping));
        item->setComment(model::attributeText(reader, commentAttribute));
    }
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeCheckRunData(
    QXmlStreamWriter& writer, model::IObject* element, const model::IdIndexMapper& mapper)
{
    // A run without check items still gets its element, with an empty "checkSet".
    if (const auto* run = dynamic_cast<const CheckRun*>(element)) {
        writer.writeStartElement(runDataElement);
        writer.writeAttribute(refIdAttribute, mapper.indexText(run->getID()));
        writer.writeStartElement(checkSetElement);
        writeCheckItems(writer, mapper, run->getRootCheckItem());
        writer.writeEndElement();
        model::writeFilterList(writer, run->getFilterList());
        writer.writeEndElement();
    }
    // A result ends the walk: no run is looked for below it.
    if (dynamic_cast<const ObjectCheckResult*>(element))
        return;
    if (const auto* container = dynamic_cast<const model::IContainer*>(element)) {
        for (int i = 0; i < container->childCount(); ++i) {
            if (model::IObject* child = container->getChildObject(i))
                writeCheckRunData(writer, child, mapper);
        }
    }
}

// Reads straight into the model's existing root, so the file's root container creates no folder
// and its own attributes are not taken over.
void readElementSection(QXmlStreamReader& reader, ObjectCheckProject* project,
    ObjectCheckModel* model, const model::IdMapping& mapping)
{
    // The root's children, then whatever the section holds after the root.
    readChildren(reader, containerElement, project, model, model->getRoot(), mapping);
    while (!reader.atEnd() && !isEndOf(reader, elementSectionElement))
        reader.readNext();
}

// Has to run after readElementSection, which creates the runs that receive the items and filters.
// Other elements in the section are stepped over.
void readDataSection(
    QXmlStreamReader& reader, ObjectCheckModel* model, const model::IdMapping& mapping)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, dataSectionElement))
            return;
        if (!isStartOf(reader, runDataElement))
            continue;
        readCheckRunData(reader, model, mapping);
    }
}

} // namespace domainQA
