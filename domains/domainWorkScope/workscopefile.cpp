/*
 * Writes a bill of quantities item with its subtree as XML and reads such elements back into a
 * model. Writing recurses through the child items; reading is one loop over the stream that tracks
 * the open elements itself, so deep nesting in a file does not deepen the call stack. Both
 * directions share the names below, and object identifiers pass through an index mapper on writing
 * and an identifier mapping on reading.
 */
#include "workscopefile.h"

#include "workscopeitem.h"
#include "workscopemodel.h"

#include <basic/openelements.h>
#include <basic/serializable.h>
#include <model/containerutils.h>
#include <model/fileobjectids.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <basic/filenumbers.h>

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainWorkScope {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;

// These names are the file format: writer and reader share them, and a changed one would no longer
// match files written before.
const QString itemElement = QStringLiteral("item");
const QString sheetElement = QStringLiteral("qtySheet");
const QString rowElement = QStringLiteral("rowItem");
const QString longTextElement = QStringLiteral("longText");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString wbsAttribute = QStringLiteral("wbs");
const QString idAttribute = QStringLiteral("ID");
const QString sourceIdAttribute = QStringLiteral("sourceID");
const QString nameAttribute = QStringLiteral("name");
const QString typeAttribute = QStringLiteral("type");
const QString partNoAttribute = QStringLiteral("partNo");
const QString indexAttribute = QStringLiteral("index");
const QString commentAttribute = QStringLiteral("cmt");
const QString unitAttribute = QStringLiteral("unit");
const QString upAttribute = QStringLiteral("up");
const QString quantityAttribute = QStringLiteral("qty");

// All kinds but sheets and rows share the "item" element, so the name alone cannot restore them;
// writeBoQItem therefore writes the kind's number as well.
QString elementName(WorkScopeItem::Kind kind)
{
    switch (kind) {
    case WorkScopeItem::TakeOffSheet:
        return sheetElement;
    case WorkScopeItem::TakeOffRow:
        return rowElement;
    default:
        return itemElement;
    }
}

bool isElementStart(const QXmlStreamReader& reader)
{
    return reader.isStartElement()
        && (reader.name() == itemElement || reader.name() == sheetElement
            || reader.name() == rowElement);
}

bool isElementEnd(const QXmlStreamReader& reader)
{
    return reader.isEndElement()
        && (reader.name() == itemElement || reader.name() == sheetElement
            || reader.name() == rowElement);
}

void writeTextAttribute(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    // An empty text leaves no attribute, unlike wbs and name, which writeBoQItem writes even when
    // empty.
    if (!text.isEmpty())
        writer.writeAttribute(name, basic::xmlSafeText(text));
}

// Money values and quantities: the shortest text that reads back to the same number.
void writeNumberAttribute(QXmlStreamWriter& writer, const QString& name, double value)
{
    // Zero is left out, as it is also what an item gets for a number that cannot be read.
    if (value != 0.0)
        writer.writeAttribute(name, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

// The kind of an element: its "type", else the kind its element name stands for.
WorkScopeItem::Kind readKind(const QXmlStreamReader& reader)
{
    bool ok = false;
    const int kind = basic::plainInteger(attributeText(reader, typeAttribute), &ok);
    // The range is checked before the cast, so a number outside Unknown to BoQ does not become a
    // Kind. A "qtySheet" with such a type falls back to TakeOffSheet, an "item" to Unknown.
    if (ok && kind >= WorkScopeItem::Unknown && kind <= WorkScopeItem::BoQ)
        return WorkScopeItem::Kind(kind);
    if (reader.name() == sheetElement)
        return WorkScopeItem::TakeOffSheet;
    if (reader.name() == rowElement)
        return WorkScopeItem::TakeOffRow;
    return WorkScopeItem::Unknown;
}

// The data after identifier and name; a number that cannot be read stays 0.
void readItemData(
    const QXmlStreamReader& reader, WorkScopeItem* item, const model::IdMapping& mapping)
{
    item->setWbs(attributeText(reader, wbsAttribute));
    // Mapped like the object's own ID, because the writer stores both as index texts.
    item->setSourceId(model::mappedAttribute(reader, sourceIdAttribute, mapping));
    item->setPartNo(attributeText(reader, partNoAttribute));
    item->setIndex(attributeText(reader, indexAttribute));
    item->setComment(attributeText(reader, commentAttribute));
    item->setUnit(attributeText(reader, unitAttribute));
    item->setUp(basic::plainNumber(attributeText(reader, upAttribute)));
    item->setQuantity(basic::plainNumber(attributeText(reader, quantityAttribute)));
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeBoQItem(QXmlStreamWriter& writer, WorkScopeItem* item, const model::IdIndexMapper& mapper,
    QSet<model::IObject*>& written, model::VisibleObjectsCollector* visible)
{
    writer.writeStartElement(elementName(item->getKind()));
    // QXmlStreamWriter takes attributes only directly after the start element, so they all come
    // before the long text and the children.
    writer.writeAttribute(wbsAttribute, basic::xmlSafeText(item->getWbs()));
    writer.writeAttribute(idAttribute, mapper.indexText(item->getID()));
    if (!item->getSourceId().isEmpty())
        writer.writeAttribute(sourceIdAttribute, mapper.indexText(item->getSourceId()));
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(item->getName()));
    writer.writeAttribute(typeAttribute, QString::number(item->getKind()));
    writeTextAttribute(writer, partNoAttribute, item->getPartNo());
    writeTextAttribute(writer, indexAttribute, item->getIndex());
    writeTextAttribute(writer, commentAttribute, item->getComment());
    writeTextAttribute(writer, unitAttribute, item->getUnit());
    writeNumberAttribute(writer, upAttribute, item->getUp());
    writeNumberAttribute(writer, quantityAttribute, item->getQuantity());
    // Tells the caller which objects went into the file.
    written.insert(item);
    // One element per line keeps the division into lines; the reader appends them in the same
    // order.
    for (const QString& line : item->getLongText())
        writer.writeTextElement(longTextElement, basic::xmlSafeText(line));
    for (int i = 0; i < item->childCount(); ++i) {
        auto* child = dynamic_cast<WorkScopeItem*>(item->getChildObject(i));
        // A hidden child is skipped with everything below it. Without a collector every
        // WorkScopeItem child is written; the item first passed in is not checked for visibility
        // here.
        if (child && (!visible || visible->isVisible(child)))
            writeBoQItem(writer, child, mapper, written, visible);
    }
    writer.writeEndElement();
}

void readBoQElements(
    QXmlStreamReader& reader, WorkScopeModel* model, const model::IdMapping& mapping)
{
    WorkScopeItem* root = model->getRootItem();
    // The open elements; the root item stays at the bottom.
    basic::OpenElements<WorkScopeItem*> open(root);
    // If the reader already stands on an item's start, that element describes the root: its data
    // is taken over, but no new item is made, and the root keeps its identifier, name and kind.
    if (isElementStart(reader))
        readItemData(reader, root, mapping);
    // atEnd is also true after a parse error, so malformed XML ends the loop; the caller can learn
    // of it from the reader's error state.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, elementSectionElement))
            return;
        if (isElementStart(reader)) {
            auto* item = new WorkScopeItem(open.parent(),
                model::uniqueObjectId(
                    *model->getRepository(), model::mappedAttribute(reader, idAttribute, mapping)),
                attributeText(reader, nameAttribute), readKind(reader));
            readItemData(reader, item, mapping);
            // Registered only now, with the identifier already made unique against the repository;
            // from here on, later items are checked against this one too.
            model::addFileObject(*model->getRepository(), item);
            open.open(item);
        } else if (isElementEnd(reader)) {
            // The root's own end tag arrives when only the root is open and must not close it. For
            // an item nested in the root's element the count goes 1, 2, 1, and the last end tag
            // leaves it at 1.
            if (open.count() > 1)
                open.close();
        } else if (isStartOf(reader, longTextElement)) {
            // readElementText moves the reader to the end of the longText element, so the loop
            // goes on behind it. The line belongs to the innermost open item, or to the root when
            // no other is open.
            open.innermost()->appendLongTextLine(reader.readElementText());
        }
    }
}

} // namespace domainWorkScope
