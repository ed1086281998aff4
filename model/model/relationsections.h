#pragma once

#include <model/idmapping.h>
#include <model/objectlinks.h>

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {

class IContainer;
class IObject;

// The links of a domain project's link set as stored in its files: a "relationSection" with an
// "IDMapping" and one "relation" that holds an "eMap" per source and user (the record's stamps
// and the numbers of its targets). The linking project owns the link set and its objects are the
// sources; the target project (as a rule the geometry project) holds the targets.
//
// Pairs whose objects are not at hand when a section is read (not loaded yet, or refused for
// links) stay in the link set as unresolved links, and writers write them back, so that no link
// is lost by a save between loading and resolving.

// Numbers the identifiers met below the container, depth first in child order: each object with
// records (when `ids` is empty or holds its identifier), followed by the targets of its records
// in record order. The walk descends into every container, also those the filter leaves out.
void collectLinkedIds(const IContainer* container, const ObjectToObjectSet& links,
    const QSet<QString>& ids, IdIndexMapper& mapper);

// Writes the section of the links whose sources are in `ids` (every link for an empty set):
// the records of the sources, numbered by the walk from `root` (the root container of the
// linking project's hierarchy), then the unresolved pairs without stamps. The status becomes
// -1 when the writer fails and is left as it was otherwise.
void writeRelationSection(QXmlStreamWriter& writer, const ObjectToObjectSet& links,
    const IContainer* root, const QSet<QString>& ids, int& status);
// One "eMap" per record of the source, in the order of the user names.
void writeObjectLinks(QXmlStreamWriter& writer, IObject* source, const ObjectToObjectSet& links,
    const IdIndexMapper& mapper);
// One "eMap": the source and the targets (in list order) as their numbers, or as identifiers
// when they have none. Invalid times, a null `createdBy` and an empty `updatedBy` are left out;
// an empty but not null `createdBy` is written.
void writeElementMap(QXmlStreamWriter& writer, const QString& sourceId,
    const QStringList& targetIds, const IdIndexMapper& mapper, const QDateTime& created,
    const QString& createdBy, const QDateTime& updated, const QString& updatedBy);

// Status of the readers: 1 read; -1 the stream ended or broke off before the element's end tag;
// -2 the reader stood on no start tag of the element. On a failure the link set is unchanged.
//
// The readers link the pairs whose source `findSource` and target `findTarget` give (each
// answers null for objects that are not loaded or may not take part in links), stamped with the
// record's creator (the current user when it has none) and creation time (now when it has
// none); every other pair becomes an unresolved link. `mapping` is the identifier table of the
// enclosing file; a table of the section's own is read through it.
void readRelationSection(QXmlStreamReader& reader, ObjectToObjectSet& links,
    const ObjectToObjectSet::ObjectLookup& findSource,
    const ObjectToObjectSet::ObjectLookup& findTarget, const IdMapping& mapping, int& status);
// The same for the "relation" element alone.
void readRelation(QXmlStreamReader& reader, ObjectToObjectSet& links,
    const ObjectToObjectSet::ObjectLookup& findSource,
    const ObjectToObjectSet::ObjectLookup& findTarget, const IdMapping& mapping, int& status);

} // namespace model
