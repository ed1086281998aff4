/*
 * Writes and reads the item tree of a types model as nested XML elements. The writer recurses over
 * the items, while the reader keeps its own stack of open elements, so deep nesting in a file
 * costs no call depth. Identifiers pass through the mapper on writing and through the mapping on
 * reading. Each item read is registered in the model's repository before the next one is looked
 * at.
 */
#include "typesfile.h"

#include "typeitem.h"
#include "typemodel.h"

#include <basic/openelements.h>
#include <basic/serializable.h>
#include <model/fileobjectids.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainTypes {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;
using model::mappedAttribute;

const QString typeItemElement = QStringLiteral("typeItem");
const QString rootItemElement = QStringLiteral("rootItem");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString idAttribute = QStringLiteral("ID");
const QString sourceIdAttribute = QStringLiteral("sourceID");
const QString nameAttribute = QStringLiteral("name");
const QString commentAttribute = QStringLiteral("cmt");
const QString prefixAttribute = QStringLiteral("pre");

// Shared by the root element and the items below it. Name and identifier are left out because the
// root's name goes to the model and its identifier is not taken over here.
void readItemAttributes(
    const QXmlStreamReader& reader, TypeItem* item, const model::IdMapping& mapping)
{
    item->setSourceId(mappedAttribute(reader, sourceIdAttribute, mapping));
    item->setComment(attributeText(reader, commentAttribute));
    item->setPrefix(attributeText(reader, prefixAttribute));
}

TypeItem* readTypeItem(
    const QXmlStreamReader& reader, TypeModel* model, TypeItem* parent, model::IdMapping& mapping)
{
    auto* item = new TypeItem(parent,
        model::takeObjectId(mapping, attributeText(reader, idAttribute), model->getRepository()),
        attributeText(reader, nameAttribute));
    // Follows the construction, which has entered the item's identifier in the mapping that the
    // source identifier is looked up in.
    readItemAttributes(reader, item, mapping);
    // Registered at once, so that the next item's identifier is checked against this one too.
    model::addFileObject(*model->getRepository(), item);
    return item;
}

// The content of the item's element, up to its end tag.
void readTypeItemChildren(
    QXmlStreamReader& reader, TypeModel* model, TypeItem* item, model::IdMapping& mapping)
{
    // For an item A holding B, the start of B opens it below A, its end closes it, and the end of
    // A empties the stack, which ends the loop on A's end tag. Broken or cut off XML ends it
    // through atEnd. An empty element reports an end tag as well, so opening and closing stay
    // balanced.
    basic::OpenElements<TypeItem*> open(item);
    while (!open.isEmpty() && !reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, typeItemElement))
            open.close();
        else if (isStartOf(reader, typeItemElement))
            open.open(readTypeItem(reader, model, open.parent(), mapping));
    }
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeTypeItems(QXmlStreamWriter& writer, const QString& elementName, TypeItem* item,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written)
{
    writer.writeStartElement(elementName);
    writer.writeAttribute(idAttribute, mapper.indexText(item->getID()));
    if (!item->getSourceId().isEmpty())
        writer.writeAttribute(sourceIdAttribute, mapper.indexText(item->getSourceId()));
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(item->getName()));
    writer.writeAttribute(commentAttribute, basic::xmlSafeText(item->getComment()));
    writer.writeAttribute(prefixAttribute, basic::xmlSafeText(item->getPrefix()));
    written.insert(item);
    // Children that are no type items are neither written nor entered in the set.
    for (int i = 0; i < item->childCount(); ++i) {
        if (auto* child = dynamic_cast<TypeItem*>(item->getChildObject(i)))
            writeTypeItems(writer, typeItemElement, child, mapper, written);
    }
    writer.writeEndElement();
}

void readTypesXml(
    QXmlStreamReader& reader, TypeModel* model, TypeItem* root, model::IdMapping& mapping)
{
    while (!reader.atEnd() && !isEndOf(reader, elementSectionElement)) {
        if (isStartOf(reader, rootItemElement)) {
            model->setName(attributeText(reader, nameAttribute));
            readItemAttributes(reader, root, mapping);
        } else if (isStartOf(reader, typeItemElement)) {
            // The item is created while the reader still stands on its start tag, where the
            // attributes are readable. The helper stops on the matching end tag, and the readNext
            // below moves on from there.
            readTypeItemChildren(
                reader, model, readTypeItem(reader, model, root, mapping), mapping);
        }
        reader.readNext();
    }
}

} // namespace domainTypes
