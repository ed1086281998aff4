#pragma once

#include <model/idmapping.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class IProgress;
}

namespace model {

class IProperty;
class Repository;

// The property values of a repository in model files, in two forms:
// - the repository form: a "repository" element whose "propertyTypeSection" declares each
//   property type once under a number ("ptype", with the IFC set of the type when it is known,
//   "ifcSet") and whose "propertySection" lists the values, each pointing to its object and its
//   type by number ("refID", "refType");
// - the self-describing form: a "propertySection" with "version" "1.3" whose "property"
//   elements carry their name, datatype and unit, and the IFC type and the IFC set of their
//   type when they are known ("ifcType", "ifcSet").
// Readers that do not know the optional attributes pass over them.
// Object identifiers become numbers through the writer's index mapper and are restored through
// the reader's identifier table. Hash orders never reach a file: types and objects are written
// in the text order of their keys and identifiers.

// The types of one "repository" element: the "key" text of each "ptype" to its type key.
using PropertyTypeTable = QHash<QString, PropertyTypeKey>;
// The values of each object by identifier, as the repository lists them.
using ObjectPropertyValues = QHash<QString, QVector<IProperty*>>;

// Writers. A section writer's status becomes 1, or -1 when the writer fails.

// The whole "repository" element with the values of the objects in `ids` (every object for an
// empty set). With an empty `objectMapper` the objects are numbered afresh and the numbers
// written as an "IDMapping"; otherwise the given numbers are used and no table is written. The
// status becomes -1 when a section fails and is left as it was otherwise.
void writeRepository(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    Repository& repository, QSet<QString> ids, int& status);
// One "ptype" per key, numbered by the type mapper; a key without a registered type is
// registered with default settings first.
void writePropertyTypeSection(QXmlStreamWriter& writer, const IdIndexMapper& typeMapper,
    const QHash<QString, PropertyTypeKey>& types, int& status);
// The repository form: one "property" per value, with the object's and the type's numbers.
// Identifier values are written as they are.
void writePropertySection(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const IdIndexMapper& typeMapper, const ObjectPropertyValues& values, int& status);
// The self-describing section of every value of the repository, reporting to the progress
// (when given). The writer of a model's file calls it with the model's repository.
void writePropertySection(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const Repository& repository, basic::IProgress* progress);
// One self-describing "property". Identifier values are written as numbers; a multi-part value
// (a name starting with "zri", a datatype other than xs:string and a ";" in its text) as one
// "val" per part.
void writeProperty(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
    const IProperty* value, const QString& objectId);

// Readers, each called with the reader on the start tag of its element. `domainMask` is the bit
// of the domain that reads the file; the types read get it. `mapping` is the identifier table
// of the enclosing file.
//
// A section is read whole before anything is registered or stored: when the stream ends or
// breaks off before the element's end tag the status becomes -1, when the reader stands on no
// start tag of the element -2, and neither the repository nor the type registry nor the unit
// catalogue changes. A section read whole leaves the status at 0. Values of undeclared or
// unregistered types, and entries without an object or a name, are left out.

// A "repository" element; a table of its own is read through `mapping`.
void readRepository(QXmlStreamReader& reader, int domainMask, const IdMapping& mapping,
    Repository& repository, int& status);
// Registers the declared types (never "zrLinkRule", which is built in), adds them to the
// repository and enters them in the table.
void readPropertyTypeSection(QXmlStreamReader& reader, int domainMask, Repository& repository,
    PropertyTypeTable& types, int& status);
// A "propertySection" of either form.
void readPropertySection(QXmlStreamReader& reader, int domainMask, const IdMapping& mapping,
    Repository& repository, const PropertyTypeTable& types, int& status);
// One "property" with "refType", stored in the repository. False, storing nothing, when the
// element ends early; true also when the value is left out.
bool readReferencedProperty(QXmlStreamReader& reader, Repository& repository,
    const IdMapping& mapping, const PropertyTypeTable& types);
// One self-describing "property" into the record. False, leaving the record alone, when the
// element ends early.
bool readPropertyElement(
    QXmlStreamReader& reader, const IdMapping& mapping, zriPropertyData& record);
// The same for a self-describing element of another name, such as the numbered property
// instances of a section that lists each distinct value once.
bool readPropertyElement(QXmlStreamReader& reader, const IdMapping& mapping,
    zriPropertyData& record, QLatin1String elementName);
// The record readPropertyElement makes of a self-describing element's mapped object identifier,
// attribute texts and value text (a multi-part value's parts joined by ";", identifier parts
// mapped): the unit as the unit catalogue names it, the value as a variant of the datatype.
zriPropertyData propertyRecord(const QString& objectId, const QString& name,
    const QString& dataType, const QString& unit, const QString& ifcType, const QString& text,
    const IdMapping& mapping);
// The value propertyRecord makes of a value text for a datatype code.
QVariant propertyValue(int dataType, const QString& text, const IdMapping& mapping);

} // namespace model
