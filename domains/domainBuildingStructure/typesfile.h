#pragma once

#include <model/idmapping.h>

#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IObject;
} // namespace model

namespace domainTypes {

class TypeItem;
class TypeModel;

// The item tree of a types model file. Every item element carries "ID" (its number in the
// mapper), "sourceID" (only when set; a number when the source is an item of the same file),
// "name", "cmt" and "pre", and holds one "typeItem" per child type item, in child order.

// Writes the item under the element name and its type items as "typeItem", recursively; every
// written item is entered in `written`.
void writeTypeItems(QXmlStreamWriter& writer, const QString& elementName, TypeItem* item,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written);

// Reads the tree below the root item, the reader standing on the start tag "rootItem", up to the
// end tag "elementSection" or the end of the document. The attributes of "rootItem" go to the
// root item (its "name" becomes the model's name); each "typeItem" becomes a type item below
// its enclosing item, registered in the model's repository without counting a change; when the
// mapping renews identifiers, an item whose identifier is taken gets a fresh one, which the
// mapping records. Other elements are passed over.
void readTypesXml(
    QXmlStreamReader& reader, TypeModel* model, TypeItem* root, model::IdMapping& mapping);

} // namespace domainTypes
