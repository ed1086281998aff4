/*
 * Reads and writes property types, their groups and the links that tie types to groups and both to
 * project variants. A method that uses the database first requires the connection or prepares its
 * writing statement, then tests arguments and rights, binds by name, executes, and turns rows into
 * records by fixed column positions. The column order of a SELECT and the indexes of its reader
 * therefore have to change together. Rows are not erased here: IsDeleted marks them, and liveOnly
 * decides whether a read sees the marked ones. Refusals leave as DbError, while a row that is not
 * found comes back as nullptr, a null RecID or -1, depending on the method. The link setters share
 * one path: compare scopes, look for a link row, then update, insert or do nothing.
 */
#include "schema2140.h"

#include "rdbmserror.h"
#include "schemahelpers.h"
#include "userrights.h"

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

using namespace schemaHelpers;

namespace {

// False for a null user, so callers that throw on false may dereference user afterwards without a
// test of their own. For a user who is not an admin, level 1 of the global propertyType permission
// is the least that lets him read.
bool mayRead(const UserRecord* user)
{
    // The null test has to stand first, since both other tests dereference user.
    return user && (user->data.admin || user->data.globalPermissions.propertyType >= 1);
}

// Name, Datatype, Origin, Domains, Unit, DisplayName, IsInheritable, and the four stamps from
// the column given on.
void readEntry(const QSqlQuery& query, int first, PropertyTypeEntry& entry)
{
    // The offsets follow the order of EntryColumns. Both callers pass 1 for first, because column
    // 0 holds RecID in one query and ScopeRecID in the other, so Name is read from column 1 and
    // UpdatedBy from column 11.
    entry.name = query.value(first).toString();
    entry.datatype = model::stringToDataType(query.value(first + 1).toString());
    // Origin, at first + 2, is selected but not read: an entry from this table gets the fixed
    // origin. The column still counts, which is why Domains follows at first + 3.
    entry.origin = OriginDatabase;
    entry.domains = model::domainsFromString(query.value(first + 3).toString());
    entry.unit = query.value(first + 4).toString();
    entry.setDisplayNameDefault(query.value(first + 5).toString());
    entry.inheritDefault = query.value(first + 6).toBool();
    entry.createdOn = query.value(first + 7).toDateTime();
    entry.createdBy = query.value(first + 8).toString();
    entry.updatedOn = query.value(first + 9).toDateTime();
    entry.updatedBy = query.value(first + 10).toString();
    // Starts at 2, which is neither of the values 1 and 0 that selectPropertyTypes hands to
    // setInherit when a variant's link row has an IsInheritable of its own.
    entry.inherit = 2;
    entry.deleted = false;
}

// Name, Datatype, Domains, Unit, DisplayName, IsInheritable, the stamps and IsDeleted.
void readRecord(const QSqlQuery& query, int first, PropertyTypeRecord2& record)
{
    // There is no Origin column in the queries read here, so from Domains on each offset is one
    // less than in readEntry: Domains is at first + 2, and IsDeleted closes the row at first + 10.
    record.data.name = query.value(first).toString();
    record.data.datatype = model::stringToDataType(query.value(first + 1).toString());
    record.data.domains = model::domainsFromString(query.value(first + 2).toString());
    record.data.unit = query.value(first + 3).toString();
    record.data.displayName = query.value(first + 4).toString();
    // A NULL in the column converts to false and so reads as InheritableFalse; this reader yields
    // no third state.
    record.data.inheritable = query.value(first + 5).toBool()
        ? PropertyTypeOverwritableData::InheritableTrue
        : PropertyTypeOverwritableData::InheritableFalse;
    record.CreatedOn = query.value(first + 6).toDateTime();
    record.CreatedBy = query.value(first + 7).toString();
    record.UpdatedOn = query.value(first + 8).toDateTime();
    record.UpdatedBy = query.value(first + 9).toString();
    record.IsDeleted = basic::plainInteger(query.value(first + 10)) == 1;
}

// The order is a contract with readEntry, and the exact separator, a comma and one space, is a
// contract with withAlias, which splits on it. A column added here moves the link columns that
// selectPropertyTypes reads from index 12 on.
const QString EntryColumns = QStringLiteral(
    "Name, Datatype, Origin, Domains, Unit, DisplayName, IsInheritable, CreatedOn, CreatedBy, "
    "UpdatedOn, UpdatedBy");

// Puts the alias before each column name: "Name, Unit" with "pt" becomes "pt.Name, pt.Unit". The
// join with the link table needs this, because DisplayName, IsInheritable and the four stamps
// exist in both tables and would be ambiguous without it.
QString withAlias(const QString& columns, const QString& alias)
{
    QStringList named;
    for (const QString& column : columns.split(QStringLiteral(", ")))
        named << alias + QLatin1Char('.') + column;
    return named.join(QStringLiteral(", "));
}

} // namespace

// Lists the live types of one scope, with a variant's overrides laid over them when a variant is
// given. There is no user parameter and no rights test, so the caller has to settle the rights, as
// selectScopePropertyTypes does. The statement has no ORDER BY, so callers cannot count on an
// order.
QList<PropertyTypeEntry> Schema_2_1_4_0::selectPropertyTypes(
    const QUuid& scopeRecId, const QUuid& variantRecId, bool linkedOnly)
{
    requireConnection();
    if (scopeRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    // Without a variant there is no join, and linkedOnly has no effect.
    const bool withVariant = !variantRecId.isNull();
    QString text
        = QStringLiteral("SELECT pt.RecID, ") + withAlias(EntryColumns, QStringLiteral("pt"));
    if (withVariant) {
        // The conditions on the link stand in the ON clause and not in WHERE. With LEFT JOIN a
        // type without a live link to this variant therefore stays in the result with NULL link
        // columns; in WHERE the same conditions would drop it. INNER JOIN leaves just the linked
        // types.
        text += QStringLiteral(", link.ProjectVariantRecID, link.DisplayName, link.IsInheritable, "
                               "link.CreatedOn, link.CreatedBy, link.UpdatedOn, link.UpdatedBy "
                               "FROM zrtPropertyType AS pt ")
            + (linkedOnly ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT JOIN"))
            + QStringLiteral(" zrtLinkProjectVariantPropertyType AS link ON pt.RecID = "
                             "link.PropertyTypeRecID AND link.IsDeleted = 0 AND "
                             "link.ProjectVariantRecID = :currentProjectVariantRecId");
    } else {
        text += QStringLiteral(" FROM zrtPropertyType AS pt");
    }
    text += QStringLiteral(" WHERE pt.ScopeRecID = :scopeRecId AND pt.IsDeleted = 0");
    QSqlQuery query = prepared(text);
    // The placeholder is in the text only when the join was added, so the binding follows the same
    // condition.
    if (withVariant)
        query.bindValue(QStringLiteral(":currentProjectVariantRecId"), recIdText(variantRecId));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    QList<PropertyTypeEntry> entries;
    while (query.next()) {
        PropertyTypeEntry entry(scopeRecId, false);
        entry.recId = basic::plainInteger(query.value(0));
        readEntry(query, 1, entry);
        // Column 0 is RecID and 1 to 11 are the EntryColumns, so the link columns begin at 12.
        // Column 12 is part of the join condition and cannot be NULL in a matched row, which makes
        // NULL there the sign of a type that is not linked.
        if (withVariant && !query.value(12).isNull()) {
            entry.setLinked(true);
            entry.setDisplayName(query.value(13).toString());
            // A link may leave IsInheritable NULL; then the value 2 set by readEntry stands and
            // the type's own default in inheritDefault is all there is to go by.
            if (!query.value(14).isNull())
                entry.setInherit(basic::plainInteger(query.value(14)) ? 1 : 0);
            // For a linked type the stamps of the link replace those of the type that readEntry
            // has just stored, so the entry tells when and by whom the link was made or changed.
            entry.createdOn = query.value(15).toDateTime();
            entry.createdBy = query.value(16).toString();
            entry.updatedOn = query.value(17).toDateTime();
            entry.updatedBy = query.value(18).toString();
        }
        entries << entry;
    }
    return entries;
}

// Lists a scope's types for a user, without any variant. A null scopeRecId stands for the user's
// own scope, and a user who is not an admin is refused for a scope other than his own.
QList<PropertyTypeEntry> Schema_2_1_4_0::selectScopePropertyTypes(
    const UserRecord* user, const QUuid& scopeRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    if (!user->data.admin && (scope != user->ScopeRecID || user->data.globalPermissions.role < 1))
        throw DbError(ERR_RIGHTS);
    // The null variant selects the form without the join, so no entry is marked as linked. If the
    // scope is still null, because the user has none either, the called method throws
    // ERR_PARAMETERS.
    return selectPropertyTypes(scope, QUuid(), false);
}

// Returns nullptr when no row matches but throws when the row belongs to a foreign scope, so
// callers have to handle both. With liveOnly false a row marked as deleted is found too.
std::unique_ptr<PropertyTypeEntry> Schema_2_1_4_0::selectPropertyType(
    const UserRecord* user, int recId, bool liveOnly)
{
    requireConnection();
    if (recId < 0)
        throw DbError(ERR_PARAMETERS);
    if (!mayRead(user))
        throw DbError(ERR_RIGHTS);
    // ScopeRecID is put in front of EntryColumns, which is why readEntry starts at column 1.
    QSqlQuery query = prepared(QStringLiteral("SELECT ScopeRecID, ") + EntryColumns
        + QStringLiteral(" FROM zrtPropertyType WHERE RecID = :recId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":recId"), recId);
    execute(query);
    if (!query.next())
        return nullptr;
    const QUuid scope = readRecId(query, 0);
    // The scope is known only once the row has been read, so this test cannot join the rights test
    // above. An admin passes for any scope.
    if (!user->data.admin && scope != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    auto entry = std::make_unique<PropertyTypeEntry>(scope, false);
    entry->recId = recId;
    readEntry(query, 1, *entry);
    return entry;
}

// Gives the types of a scope as records that carry their IsDeleted mark, which the entries of
// selectPropertyTypes do not take from the row. Like that method it has no user and leaves the
// rights to its caller.
QList<PropertyTypeRecord2> Schema_2_1_4_0::selectPropertyTypesWithDeleted(
    const QUuid& scopeRecId, bool liveOnly)
{
    requireConnection();
    if (scopeRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    // RecID comes first and is passed to the record's constructor; the eleven columns after it are
    // in the order readRecord expects.
    QSqlQuery query = prepared(
        QStringLiteral("SELECT pt.RecID, pt.Name, pt.Datatype, pt.Domains, pt.Unit, "
                       "pt.DisplayName, pt.IsInheritable, pt.CreatedOn, pt.CreatedBy, "
                       "pt.UpdatedOn, pt.UpdatedBy, pt.IsDeleted FROM zrtPropertyType AS pt WHERE "
                       "pt.ScopeRecID = :scopeRecId  ")
        + (liveOnly ? QStringLiteral("AND pt.IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    QList<PropertyTypeRecord2> records;
    while (query.next()) {
        PropertyTypeRecord2 record(scopeRecId, basic::plainInteger(query.value(0)));
        readRecord(query, 1, record);
        records << record;
    }
    return records;
}

// Applies the same tests in the same order as selectPropertyType, but fills a record through
// readRecord, so that with liveOnly false the caller can tell a deleted type from a live one.
std::unique_ptr<PropertyTypeRecord2> Schema_2_1_4_0::selectPropertyTypeWithDeleted(
    const UserRecord* user, int recId, bool liveOnly)
{
    requireConnection();
    if (recId < 0)
        throw DbError(ERR_PARAMETERS);
    if (!mayRead(user))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(
        QStringLiteral("SELECT ScopeRecID, Name, Datatype, Domains, Unit, DisplayName, "
                       "IsInheritable, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted FROM "
                       "zrtPropertyType WHERE RecID = :recId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":recId"), recId);
    execute(query);
    if (!query.next())
        return nullptr;
    const QUuid scope = readRecId(query, 0);
    // user is not null here, because mayRead has returned true for it.
    if (!user->data.admin && scope != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    auto record = std::make_unique<PropertyTypeRecord2>(scope, recId);
    readRecord(query, 1, *record);
    return record;
}

// Gives the refusal as a text instead of throwing, so that a caller can ask before it starts to
// write; insertPropertyType turns a text that is not empty into ERR_PARAMETERS.
QString Schema_2_1_4_0::unstorableTypeNameText(const QString& name)
{
    if (name.contains(QChar(0)))
        return tr("The name of a property type cannot hold a NUL character: the type was not "
                  "created.");
    // Counts code points and not the UTF-16 units of QString::size(). A name of 200 characters
    // outside the basic plane has a size() of 400 but counts as 200 and passes. A name of exactly
    // 255 code points passes too, and one of 256 is refused.
    if (name.toUcs4().size() > PropertyTypeNameLength)
        return tr("The name of the new property type '%1...' is longer than the %2 characters "
                  "the database stores: the property type was not created.")
            .arg(name.left(40))
            .arg(PropertyTypeNameLength);
    return QString();
}

// Stores a new type and returns it with the RecID the database gave it. Name, datatype and scope
// together identify a type: the test for an existing one and the reading back both rely on these
// three.
PropertyTypeRecord2 Schema_2_1_4_0::insertPropertyType(
    const UserRecord* user, const PropertyTypeData& data, const QUuid& scopeRecId)
{
    // RecID is absent from the column list because the database assigns it. Both times come from
    // the server's clock, not from the client's.
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Origin, Domains, Unit, "
        "DisplayName, IsInheritable, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) "
        "VALUES (:scopeRecId, :name, :datatype, :origin, :domains, :unit, :displayName, "
        ":inheritable, getDate(), :createdBy, getDate(), :updatedBy, :deleted)"));
    if (!data.isValid())
        throw DbError(ERR_PARAMETERS);
    const QString unstorable = unstorableTypeNameText(data.name);
    if (!unstorable.isEmpty())
        throw DbError(ERR_PARAMETERS, unstorable);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    // A null scopeRecId passes this test because it is replaced by the user's own scope just
    // below.
    if (!user->data.admin && !scopeRecId.isNull() && scopeRecId != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // liveOnly is false, so a type marked as deleted still occupies its name and datatype;
    // updatePropertyType with deleted false can bring such a type back. The same name with another
    // datatype is allowed. The method called returns -1 for no match, hence the comparison with 0.
    if (selectPropertyTypeRecID(data.name, data.datatype, scope, false) >= 0)
        throw DbError(ERR_EXISTS,
            tr("DB creation of new Property Type failed: '%1' (%2) already exists!")
                .arg(data.name, model::dataTypeToString(data.datatype)));
    // Kept in a variable because the insert and the reading back have to use the same text.
    const QString datatype = model::dataTypeToString(data.datatype);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    query.bindValue(QStringLiteral(":name"), data.name);
    query.bindValue(QStringLiteral(":datatype"), datatype);
    query.bindValue(QStringLiteral(":origin"), OriginDatabase);
    query.bindValue(QStringLiteral(":domains"), model::domainsToString(data.domains));
    // A null string is stored as SQL NULL through a typed null variant, while an empty string that
    // is not null is bound as a string. The display name below is treated the same way.
    query.bindValue(QStringLiteral(":unit"),
        data.unit.isNull() ? QVariant(QVariant::String) : QVariant(data.unit));
    query.bindValue(QStringLiteral(":displayName"),
        data.displayName.isNull() ? QVariant(QVariant::String) : QVariant(data.displayName));
    query.bindValue(QStringLiteral(":inheritable"), data.getInheritableSqlValue());
    query.bindValue(QStringLiteral(":createdBy"), user->data.ID);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    // Fetches what only the server knows, the RecID and the two times. The search by scope, name
    // and datatype finds the new row because the test above has refused the insert if such a row
    // existed, deleted or not.
    QSqlQuery readBack = prepared(QStringLiteral(
        "SELECT RecID, CreatedOn, UpdatedOn FROM zrtPropertyType WHERE ScopeRecID = :scopeRecId "
        "AND Name = :name AND Datatype = :datatype;"));
    readBack.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    readBack.bindValue(QStringLiteral(":name"), data.name);
    readBack.bindValue(QStringLiteral(":datatype"), datatype);
    execute(readBack);
    if (!readBack.next())
        throw DbError(
            ERR_NO_MATCH, QStringLiteral("No RecID retrieved for newly generated PropertyType!"));
    // The other values are those the caller passed, not values read from the database.
    PropertyTypeRecord2 record(scope, basic::plainInteger(readBack.value(0)), data);
    record.CreatedOn = readBack.value(1).toDateTime();
    record.UpdatedOn = readBack.value(2).toDateTime();
    return record;
}

// Returns the RecID of the type with this name and datatype in the scope, or -1 when there is
// none. A RecID of 0 would count as found, so callers have to test for a negative value and not
// for zero.
int Schema_2_1_4_0::selectPropertyTypeRecID(
    const QString& name, int datatype, const QUuid& scopeRecId, bool liveOnly)
{
    requireConnection();
    if (name.isEmpty() || datatype == -1)
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(QStringLiteral("SELECT RecID FROM zrtPropertyType WHERE Name = "
                                              ":name AND Datatype = :type AND ScopeRecID = "
                                              ":scopeRecId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":name"), name);
    // The column holds the datatype as text, so the number is translated before the comparison;
    // readEntry and readRecord translate it back with stringToDataType.
    query.bindValue(QStringLiteral(":type"), model::dataTypeToString(datatype));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    return query.next() ? basic::plainInteger(query.value(0)) : -1;
}

// Changes everything about a type except its scope, name and datatype, which identify it;
// data.name and data.datatype are not written. All other values are overwritten on each call, so a
// caller that wants only to delete has to pass the current ones along.
void Schema_2_1_4_0::updatePropertyType(
    const UserRecord* user, int recId, const PropertyTypeData& data, bool deleted)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "UPDATE zrtPropertyType SET Domains = :domains, Unit = :unit, DisplayName = "
        ":displayNameDefault, IsInheritable = :inheritable, UpdatedOn = getdate(), UpdatedBy = "
        ":updatedBy, IsDeleted = :deleted WHERE RecID = :recId"));
    if (recId < 0 || !data.isValid())
        throw DbError(ERR_PARAMETERS);
    query.bindValue(QStringLiteral(":domains"), model::domainsToString(data.domains));
    query.bindValue(QStringLiteral(":unit"), data.unit);
    query.bindValue(QStringLiteral(":displayNameDefault"), data.displayName);
    query.bindValue(QStringLiteral(":inheritable"), data.getInheritableSqlValue());
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    // Works in both directions: with deleted false the update also revives a type that was marked
    // as deleted.
    query.bindValue(QStringLiteral(":deleted"), deleted ? 1 : 0);
    query.bindValue(QStringLiteral(":recId"), recId);
    execute(query);
}

// --- Property-type groups ------------------------------------------------------------------

QList<PropertyTypeGroupRecord> Schema_2_1_4_0::selectPropertyTypeGroups(
    const UserRecord* user, const QUuid& scopeRecId)
{
    // Lists the live groups of one scope, ordered by name. A null scopeRecId means the scope of
    // the user.
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // Someone who is not an admin needs both: the scope has to be his own, and his global
    // propertyType level has to be at least 1.
    if (!user->data.admin
        && (scope != user->ScopeRecID || user->data.globalPermissions.propertyType < 1))
        throw DbError(ERR_RIGHTS);
    // Reached with a null scope when neither the argument nor the user names one. Two null scopes
    // compare as equal, so the rights test above does not stop this case.
    if (scope.isNull())
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(QStringLiteral(
        "SELECT RecID, Name, Description, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy FROM "
        "zrtPropertyTypeGroup WHERE ScopeRecID = :scopeRecId AND IsDeleted = 0 ORDER BY Name"));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    execute(query);
    QList<PropertyTypeGroupRecord> groups;
    while (query.next()) {
        PropertyTypeGroupRecord group;
        group.RecID = readRecId(query, 0);
        group.ScopeRecID = scope;
        group.Name = query.value(1).toString();
        group.Description = query.value(2).toString();
        // The four stamp columns CreatedOn, CreatedBy, UpdatedOn and UpdatedBy begin at index 3,
        // behind RecID, Name and Description.
        readStamps(query, group, 3);
        groups << group;
    }
    return groups;
}

// Creates a group and returns it. Its RecID is made here and not by the database, so nothing has
// to be read back as in insertPropertyType.
PropertyTypeGroupRecord Schema_2_1_4_0::insertPropertyTypeGroup(const UserRecord* user,
    const QString& name, const QString& description, const QUuid& scopeRecId)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "INSERT INTO zrtPropertyTypeGroup (RecID, ScopeRecID, Name, Description, CreatedOn, "
        "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES (:recId, :scopeRecId, :name, "
        ":description, getdate(), :createdBy, getdate(), :updatedBy, :deleted)"));
    if (name.isEmpty())
        throw DbError(ERR_PARAMETERS);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // An admin may create a group in any scope; others need the right to create property types and
    // may do so only in their own scope.
    if (!user->data.admin
        && (scope != user->ScopeRecID || !rights::holds(user, rights::CreatePropertyTypes)))
        throw DbError(ERR_RIGHTS);
    if (scope.isNull())
        throw DbError(ERR_PARAMETERS);
    PropertyTypeGroupRecord group;
    group.RecID = newRecId();
    group.ScopeRecID = scope;
    group.Name = name;
    group.Description = description;
    // Only the authors are filled in. The times are set by getdate() on the server and are not
    // read back, so the returned record does not carry the stored CreatedOn and UpdatedOn.
    group.CreatedBy = group.UpdatedBy = user->data.ID;
    query.bindValue(QStringLiteral(":recId"), recIdText(group.RecID));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":description"), description);
    query.bindValue(QStringLiteral(":createdBy"), group.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), group.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return group;
}

// One statement serves renaming, deleting and reviving. Name and description are written on each
// call, so a caller that only deletes has to pass the current values as well.
void Schema_2_1_4_0::updatePropertyTypeGroup(const UserRecord* user, const QUuid& groupRecId,
    const QString& name, const QString& description, bool deleted)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "UPDATE zrtPropertyTypeGroup SET Name = :newName, Description = :newDescription, "
        "UpdatedOn = getdate(), UpdatedBy = :updatedBy, IsDeleted = :deleted WHERE RecID = "
        ":recId"));
    if (groupRecId.isNull() || name.isEmpty())
        throw DbError(ERR_PARAMETERS);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    // The right asked for depends on the direction: deleting needs the delete right, and a change
    // or a revival needs the modify right.
    if (!rights::holds(user, deleted ? rights::DeletePropertyTypes : rights::ModifyPropertyTypes))
        throw DbError(ERR_RIGHTS,
            deleted ? tr("No permissions to delete this Property Type Group.")
                    : tr("No permissions to modify this Property Type Group."));
    // A deleted group is stored under its name plus the suffix. The plain name then no longer
    // leads to it in selectPropertyTypeGroupRecID, even with liveOnly false. A revival stores the
    // name just as it is passed, so the caller gives it without the suffix.
    query.bindValue(QStringLiteral(":newName"), deleted ? name + deletedSuffix() : name);
    query.bindValue(QStringLiteral(":newDescription"), description);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), deleted ? 1 : 0);
    query.bindValue(QStringLiteral(":recId"), recIdText(groupRecId));
    execute(query);
}

// Returns a null QUuid when no group of that name is in the scope, so callers test with isNull().
// It takes no user and tests no rights.
QUuid Schema_2_1_4_0::selectPropertyTypeGroupRecID(
    const QString& name, const QUuid& scopeRecId, bool liveOnly)
{
    requireConnection();
    QSqlQuery query = prepared(QStringLiteral("SELECT RecID FROM zrtPropertyTypeGroup WHERE "
                                              "ScopeRecID=:scopeRecId AND Name=:name")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    query.bindValue(QStringLiteral(":name"), name);
    execute(query);
    return query.next() ? readRecId(query, 0) : QUuid();
}

// Reads one group by its RecID and returns nullptr when there is none, or when it is marked as
// deleted and liveOnly is set.
std::unique_ptr<PropertyTypeGroupRecord> Schema_2_1_4_0::selectPropertyTypeGroup(
    const UserRecord* user, const QUuid& groupRecId, bool liveOnly)
{
    requireConnection();
    if (groupRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    if (!mayRead(user))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral("SELECT ScopeRecID, Name, Description, CreatedOn, "
                                              "CreatedBy, UpdatedOn, UpdatedBy FROM "
                                              "zrtPropertyTypeGroup WHERE RecID = :recId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":recId"), recIdText(groupRecId));
    execute(query);
    if (!query.next())
        return nullptr;
    auto group = std::make_unique<PropertyTypeGroupRecord>();
    // Taken from the argument, since the statement does not select RecID; column 0 is the scope.
    group->RecID = groupRecId;
    group->ScopeRecID = readRecId(query, 0);
    group->Name = query.value(1).toString();
    group->Description = query.value(2).toString();
    readStamps(query, *group, 3);
    return group;
}

// --- Links ---------------------------------------------------------------------------------

void Schema_2_1_4_0::setPropertyTypeGroupLink(
    const UserRecord* user, int propertyTypeRecId, const QUuid& groupRecId, bool deleted)
{
    // A link row stays in the table once it has been made and is switched through IsDeleted. A
    // first link inserts a row, unlinking marks it, and linking again clears the mark on the same
    // row. A request that would change nothing ends without writing.
    requireConnection();
    // The writing statement at the end goes through prepared() and not preparedForWriting(), so
    // the read-only state is tested here, before any query runs.
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    if (!rights::holds(user, rights::ModifyPropertyTypes))
        throw DbError(ERR_RIGHTS);
    // Shared by the three statements below, which do not all use the same names: the scope query
    // has :ptGroupRecId, the link statements have :groupRecId, and both stand for the same group.
    const auto bind = [&](QSqlQuery& query) {
        query.bindValue(QStringLiteral(":propertyTypeRecId"), propertyTypeRecId);
        query.bindValue(QStringLiteral(":ptGroupRecId"), recIdText(groupRecId));
        query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    };
    {
        // The join has no column in common between type and group; it only brings the two rows
        // named by the placeholders side by side. If either is absent or marked as deleted there
        // is no row, and the call fails. The block ends this query before the next one is
        // prepared.
        QSqlQuery scopes = prepared(QStringLiteral(
            "SELECT pt.ScopeRecID, ptg.ScopeRecID FROM zrtPropertyType AS pt JOIN "
            "zrtPropertyTypeGroup AS ptg ON ptg.RecID = :ptGroupRecId WHERE pt.RecID = "
            ":propertyTypeRecId AND pt.IsDeleted = 0 AND ptg.IsDeleted = 0"));
        bind(scopes);
        execute(scopes);
        if (!scopes.next())
            throw DbError(ERR_DATABASE);
        // A type may be linked only to a group of its own scope. Both RecIDs come from the same
        // result, so comparing them as text is enough.
        if (scopes.value(0).toString() != scopes.value(1).toString())
            throw DbError(ERR_PRECONDITIONS, tr("Scope mismatch between Property Type and Group!"));
    }
    // No filter on IsDeleted: a row marked as deleted has to be found too, because it is revived
    // by an update and not doubled by an insert.
    QSqlQuery existing = prepared(
        QStringLiteral("SELECT IsDeleted FROM zrtLinkPropertyTypeGroup WHERE PropertyTypeRecID = "
                       ":propertyTypeRecId AND PropertyTypeGroupRecID = :groupRecId"));
    bind(existing);
    execute(existing);
    QString text;
    if (existing.next()) {
        // The link is already in the state asked for; returning here leaves UpdatedOn and
        // UpdatedBy as they were.
        if (existing.value(0).toBool() == deleted)
            return;
        text = QStringLiteral("UPDATE zrtLinkPropertyTypeGroup SET IsDeleted = :deleted, "
                              "UpdatedOn = getdate(), UpdatedBy = :updatedBy WHERE "
                              "PropertyTypeRecID = :propertyTypeRecId AND PropertyTypeGroupRecID "
                              "= :groupRecId");
    } else {
        // Removing a link that was never made is no error and leaves no row behind.
        if (deleted)
            return;
        text = QStringLiteral("INSERT INTO zrtLinkPropertyTypeGroup (PropertyTypeRecID, "
                              "PropertyTypeGroupRecID, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, "
                              "IsDeleted) VALUES (:propertyTypeRecId, :groupRecId, getdate(), "
                              ":createdBy, getdate(), :updatedBy, :deleted)");
    }
    QSqlQuery query = prepared(text);
    bind(query);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), deleted ? 1 : 0);
    // Only the insert names :createdBy. An update keeps the first CreatedOn and CreatedBy, so a
    // revived link still shows when it was first made.
    if (text.contains(QLatin1String(":createdBy")))
        query.bindValue(QStringLiteral(":createdBy"), user->data.ID);
    execute(query);
}

QList<PropertyTypeGroupLinkRecord> Schema_2_1_4_0::selectPropertyTypeGroupLinks(
    const UserRecord* user, bool liveOnly, const QUuid& groupRecId, int propertyTypeRecId)
{
    requireConnection();
    if (!mayRead(user))
        throw DbError(ERR_RIGHTS);
    // The condition 1=1 lets each filter be appended with AND, whichever of them apply. A type of
    // -1 and a null group mean no restriction, so with both the links of all scopes are returned.
    QString text = QStringLiteral("SELECT PropertyTypeRecID, PropertyTypeGroupRecID, CreatedOn, "
                                  "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted FROM "
                                  "zrtLinkPropertyTypeGroup WHERE 1=1");
    if (liveOnly)
        text += QStringLiteral(" AND IsDeleted = 0");
    if (propertyTypeRecId != -1)
        text += QStringLiteral(" AND PropertyTypeRecID = :propertyTypeRecId");
    if (!groupRecId.isNull())
        text += QStringLiteral(" AND PropertyTypeGroupRecID = :groupRecId");
    QSqlQuery query = prepared(text);
    // These conditions have to mirror those that built the text, so that each placeholder added
    // gets its value.
    if (propertyTypeRecId != -1)
        query.bindValue(QStringLiteral(":propertyTypeRecId"), propertyTypeRecId);
    if (!groupRecId.isNull())
        query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(query);
    QList<PropertyTypeGroupLinkRecord> links;
    while (query.next()) {
        PropertyTypeGroupLinkRecord link;
        link.PropertyTypeRecID = basic::plainInteger(query.value(0));
        link.GroupRecID = readRecId(query, 1);
        link.CreatedOn = query.value(2).toDateTime();
        link.CreatedBy = query.value(3).toString();
        link.UpdatedOn = query.value(4).toDateTime();
        link.UpdatedBy = query.value(5).toString();
        link.IsDeleted = query.value(6).toBool();
        links << link;
    }
    return links;
}

void Schema_2_1_4_0::setProjectVariantPropertyTypeGroupLink(
    const UserRecord* user, const QUuid& variantRecId, const QUuid& groupRecId, bool deleted)
{
    // Follows the same course as setPropertyTypeGroupLink, for a project variant and a property
    // type group.
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    const auto bind = [&](QSqlQuery& query) {
        query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
        query.bindValue(QStringLiteral(":ptGroupRecId"), recIdText(groupRecId));
        query.bindValue(QStringLiteral(":propertyTypeGroupRecId"), recIdText(groupRecId));
    };
    {
        // A variant row has no scope of its own in this query, so the scope is taken from its
        // project and compared with that of the group. No row means that the variant or the group
        // is absent or marked as deleted.
        QSqlQuery scopes = prepared(QStringLiteral(
            "SELECT DISTINCT p.ScopeRecID, ptg.ScopeRecID FROM zrtProjectVariant AS pv INNER JOIN "
            "zrtProject AS p ON p.RecID = pv.ProjectRecID JOIN zrtPropertyTypeGroup AS ptg ON "
            "ptg.RecID = :ptGroupRecId WHERE pv.RecID = :projectVariantRecId AND pv.IsDeleted = 0 "
            "AND ptg.IsDeleted = 0"));
        bind(scopes);
        execute(scopes);
        if (!scopes.next())
            throw DbError(ERR_PRECONDITIONS);
        if (scopes.value(0).toString() != scopes.value(1).toString())
            throw DbError(ERR_PRECONDITIONS,
                tr("Scope mismatch between Project Variant and Property Type Group!"));
    }
    QSqlQuery existing = prepared(QStringLiteral(
        "SELECT IsDeleted FROM zrtLinkProjectVariantPropertyTypeGroup WHERE ProjectVariantRecID = "
        ":projectVariantRecId AND PropertyTypeGroupRecID = :propertyTypeGroupRecId"));
    bind(existing);
    execute(existing);
    QString text;
    if (existing.next()) {
        // As with the other links, an unchanged state is left alone, stamps included.
        if (existing.value(0).toBool() == deleted)
            return;
        text = QStringLiteral("UPDATE zrtLinkProjectVariantPropertyTypeGroup SET IsDeleted = "
                              ":deleted, UpdatedOn = getdate(), UpdatedBy = :updatedBy WHERE "
                              "ProjectVariantRecID = :projectVariantRecId AND "
                              "PropertyTypeGroupRecID = :propertyTypeGroupRecId");
    } else {
        if (deleted)
            return;
        text = QStringLiteral("INSERT INTO zrtLinkProjectVariantPropertyTypeGroup "
                              "(ProjectVariantRecID, PropertyTypeGroupRecID, CreatedOn, CreatedBy, "
                              "UpdatedOn, UpdatedBy, IsDeleted) VALUES (:projectVariantRecId, "
                              ":propertyTypeGroupRecId, getdate(), :createdBy, getdate(), "
                              ":updatedBy, :deleted)");
    }
    QSqlQuery query = prepared(text);
    bind(query);
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    query.bindValue(QStringLiteral(":deleted"), deleted ? 1 : 0);
    // The text itself tells which statement was chosen: :createdBy occurs in the insert and not in
    // the update.
    if (text.contains(QLatin1String(":createdBy")))
        query.bindValue(QStringLiteral(":createdBy"), author(user));
    execute(query);
}

QList<UserGroupLinkRecord> Schema_2_1_4_0::selectProjectVariantPropertyTypeGroupLinks(
    const UserRecord*, bool liveOnly, const QUuid& variantRecId, const QUuid& groupRecId)
{
    // The user parameter has no name and is not used, so no rights are tested here. A null variant
    // or a null group leaves out the filter on that column.
    requireConnection();
    QString text = QStringLiteral("SELECT ProjectVariantRecID, PropertyTypeGroupRecID, CreatedOn, "
                                  "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted FROM "
                                  "zrtLinkProjectVariantPropertyTypeGroup WHERE 1=1");
    if (liveOnly)
        text += QStringLiteral(" AND IsDeleted = 0");
    if (!variantRecId.isNull())
        text += QStringLiteral(" AND ProjectVariantRecID = :projectVariantRecId");
    if (!groupRecId.isNull())
        text += QStringLiteral(" AND PropertyTypeGroupRecID = :propertyTypeGroupRecId");
    QSqlQuery query = prepared(text);
    if (!variantRecId.isNull())
        query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    if (!groupRecId.isNull())
        query.bindValue(QStringLiteral(":propertyTypeGroupRecId"), recIdText(groupRecId));
    execute(query);
    QList<UserGroupLinkRecord> links;
    while (query.next()) {
        // UserGroupLinkRecord serves here as a plain pair of RecIDs: the first is the project
        // variant and the second the property type group.
        UserGroupLinkRecord link(readRecId(query, 0), readRecId(query, 1));
        link.CreatedOn = query.value(2).toDateTime();
        link.CreatedBy = query.value(3).toString();
        link.UpdatedOn = query.value(4).toDateTime();
        link.UpdatedBy = query.value(5).toString();
        link.IsDeleted = query.value(6).toBool();
        links << link;
    }
    return links;
}

QList<ProjectVariantPropertyTypeLinkRecord> Schema_2_1_4_0::selectProjectVariantPropertyTypeLinks(
    bool liveOnly, const QUuid& variantRecId, int propertyTypeRecId)
{
    requireConnection();
    // IsDeleted is the third column here and not the last, so the stamps begin at index 3.
    // DisplayName and IsInheritable of the link are not selected; selectPropertyTypes is the
    // method that reads these overrides.
    QString text = QStringLiteral("SELECT ProjectVariantRecID, PropertyTypeRecID, IsDeleted, "
                                  "CreatedOn, CreatedBy, UpdatedOn, UpdatedBy FROM "
                                  "zrtLinkProjectVariantPropertyType WHERE 1=1");
    if (liveOnly)
        text += QStringLiteral(" AND IsDeleted = 0");
    if (!variantRecId.isNull())
        text += QStringLiteral(" AND ProjectVariantRecID = :projectVariantRecId");
    // Only -1 stands for any type; another value, 0 included, is used as a filter.
    if (propertyTypeRecId != -1)
        text += QStringLiteral(" AND PropertyTypeRecID = :propertyTypeRecId");
    QSqlQuery query = prepared(text);
    if (!variantRecId.isNull())
        query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    if (propertyTypeRecId != -1)
        query.bindValue(QStringLiteral(":propertyTypeRecId"), propertyTypeRecId);
    execute(query);
    QList<ProjectVariantPropertyTypeLinkRecord> links;
    while (query.next()) {
        ProjectVariantPropertyTypeLinkRecord link(readRecId(query, 0),
            basic::plainInteger(query.value(1)), basic::plainInteger(query.value(2)) == 1);
        link.CreatedOn = query.value(3).toDateTime();
        link.CreatedBy = query.value(4).toString();
        link.UpdatedOn = query.value(5).toDateTime();
        link.UpdatedBy = query.value(6).toString();
        links << link;
    }
    return links;
}

void Schema_2_1_4_0::setProjectVariantPropertyTypeLink(const UserRecord* user,
    const QUuid& variantRecId, int propertyTypeRecId, const PropertyTypeOverwritableData& overrides,
    bool deleted)
{
    // Links a property type to a variant along the same steps as the two group links, and stores
    // the variant's own display name and inheritance with the link.
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    const auto bind = [&](QSqlQuery& query) {
        query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
        query.bindValue(QStringLiteral(":propertyTypeRecId"), propertyTypeRecId);
    };
    {
        // The type has to belong to the scope of the variant's project. DISTINCT and the two
        // conditions on RecID leave one row when both sides are live, and none otherwise.
        QSqlQuery scopes = prepared(QStringLiteral(
            "SELECT DISTINCT p.ScopeRecID, pt.ScopeRecID FROM zrtProjectVariant AS pv INNER JOIN "
            "zrtProject AS p ON p.RecID = pv.ProjectRecID JOIN zrtPropertyType AS pt ON pt.RecID "
            "= :propertyTypeRecId WHERE pv.RecID = :projectVariantRecId AND pv.IsDeleted = 0 AND "
            "pt.IsDeleted = 0"));
        bind(scopes);
        execute(scopes);
        if (!scopes.next())
            throw DbError(ERR_PRECONDITIONS);
        if (scopes.value(0).toString() != scopes.value(1).toString())
            throw DbError(
                ERR_PRECONDITIONS, tr("Scope mismatch between Project Variant and Property Type!"));
    }
    // Finds the link row even when it is marked as deleted, so that the update below can revive
    // it.
    QSqlQuery existing = prepared(QStringLiteral(
        "SELECT IsDeleted FROM zrtLinkProjectVariantPropertyType WHERE ProjectVariantRecID = "
        ":projectVariantRecId AND PropertyTypeRecID = :propertyTypeRecId"));
    bind(existing);
    execute(existing);
    QString text;
    if (existing.next()) {
        if (existing.value(0).toBool() == deleted)
            return;
        // The overrides are written together with the mark, so a revived link takes those of this
        // call and not the ones it had before.
        text = QStringLiteral("UPDATE zrtLinkProjectVariantPropertyType SET DisplayName = "
                              ":displayName, IsInheritable = :inheritable, IsDeleted = :deleted, "
                              "UpdatedOn = getdate(), UpdatedBy = :updatedBy WHERE "
                              "ProjectVariantRecID = :projectVariantRecId AND PropertyTypeRecID = "
                              ":propertyTypeRecId");
    } else {
        if (deleted)
            return;
        text = QStringLiteral("INSERT INTO zrtLinkProjectVariantPropertyType (ProjectVariantRecID, "
                              "PropertyTypeRecID, DisplayName, IsInheritable, CreatedOn, "
                              "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
                              "(:projectVariantRecId, :propertyTypeRecId, :displayName, "
                              ":inheritable, getdate(), :createdBy, getdate(), :updatedBy, "
                              ":deleted)");
    }
    QSqlQuery query = prepared(text);
    bind(query);
    // NULL records that the variant sets no display name of its own.
    query.bindValue(QStringLiteral(":displayName"),
        overrides.displayName.isNull() ? QVariant(QVariant::String)
                                       : QVariant(overrides.displayName));
    // selectPropertyTypes reads this column back: NULL leaves an entry's inherit at 2, and any
    // other value becomes 1 or 0.
    query.bindValue(QStringLiteral(":inheritable"), overrides.getInheritableSqlValue());
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    query.bindValue(QStringLiteral(":deleted"), deleted ? 1 : 0);
    if (text.contains(QLatin1String(":createdBy")))
        query.bindValue(QStringLiteral(":createdBy"), author(user));
    execute(query);
}

} // namespace domainRdbms
