/*
 * Keeps the property types of the server in memory, shows them as a table and writes changes to
 * the type table and the project variant link table. typesByKey holds the last known state of each
 * type by name and datatype, keysByRecId leads from a record identifier to that key, and rows
 * holds separate copies of the linked types for display and editing. registerPropertyType feeds
 * all three after a load or an insert. Edits change the rows first; writePropertyTypesOfOrigin
 * then compares them with typesByKey and writes the differences. Results travel in an ErrorCode.
 */
#include "propertytypemodel.h"

#include "adminmodels.h"
#include "datardbms.h"
#include "rdbmserror.h"
#include "schema.h"
#include "schema2140.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>

#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>

namespace domainRdbms {

namespace {

// The link column of the inheritable value: NULL when the variant has none.
QVariant inheritValue(const PropertyTypeEntry& entry)
{
    // 2 marks an entry without an override, and the typed null stores NULL in the column; 0 and 1
    // are stored as they are.
    return entry.inherit == 2 ? QVariant(QVariant::Int) : QVariant(entry.inherit);
}

QVariant nullableText(const QString& text)
{
    // An empty display name is stored as NULL, so the database too tells "none" from a text.
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

} // namespace

PropertyTypeModel::PropertyTypeModel(DataRDBMS* owner)
    : basic::TableModel(owner)
    , rdbms(owner)
{
}

PropertyTypeModel::~PropertyTypeModel()
{
    // Both containers own their entries. A row is a separate copy of the entry in typesByKey, so
    // nothing is deleted twice.
    qDeleteAll(typesByKey);
    qDeleteAll(rows);
}

// --- Table face ----------------------------------------------------------------------------

const QStringList& PropertyTypeModel::headerLabels() const
{
    static const QStringList labels {
        tr("Name"), tr("Display Name"), tr("Datatype"), tr("Domain(s)"), tr("Unit")};
    return labels;
}

void PropertyTypeModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < rows.size() && j < rows.size())
        rows.swapItemsAt(i, j);
}

QVariant PropertyTypeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const PropertyTypeEntry* entry = rows.at(index.row());
    // A type that is linked but switched off stays in the table on a light grey background.
    if (role == Qt::BackgroundRole)
        return entry->active ? QVariant() : QVariant(QColor(220, 220, 220, 255));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return entry->name;
    case 1:
        return entry->getEffectiveDisplayName();
    case 2:
        return model::dataTypeToDisplayString(entry->datatype);
    case 3:
        return model::domainsToString(entry->domains);
    case 4:
        return entry->unit;
    default:
        return QVariant();
    }
}

Qt::ItemFlags PropertyTypeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    const int column = index.column();
    // Name, display name and unit can be edited; datatype and domains cannot. setData accepts the
    // same three columns, so the two must change together.
    if (!index.isValid() || (column != 0 && column != 1 && column != 4))
        return result;
    basic::ErrorCode scratch;
    // hasPermission is not const because it may fetch permissions, hence the cast. Its error is
    // dropped: here a failure just means the cell cannot be edited.
    if (const_cast<PropertyTypeModel*>(this)->hasPermission(scratch, 2))
        result |= Qt::ItemIsEditable;
    return result;
}

bool PropertyTypeModel::writeThrough()
{
    // Without immediate updates this reports success and writes nothing; the edit then waits in
    // the row.
    return !rdbms->isImmediateUpdate() || persistChanges();
}

// Works on the row copy, not on the entry in typesByKey. That difference is what
// writePropertyTypesOfOrigin later recognises as a change. The global type registry and the
// listeners follow after writeThrough has succeeded. An unchanged value returns true without a
// write or a signal.
bool PropertyTypeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rows.size())
        return false;
    basic::ErrorCode permission;
    if (!hasPermission(permission, 2))
        return false;
    PropertyTypeEntry* entry = rows.at(index.row());
    const QString text = value.toString();
    const auto notify = [this]() {
        rdbms->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
    };
    switch (index.column()) {
    case 1:
        // Compared with the name shown, not the stored override, so leaving the editor unchanged
        // does not turn a default into an override.
        if (text != entry->getEffectiveDisplayName()) {
            entry->setDisplayName(text);
            if (!writeThrough())
                return false;
            if (model::PropertyType* type
                = model::PropertyType::lookupByName(entry->name, entry->datatype))
                type->setDisplayName(entry->getEffectiveDisplayName());
            emit dataChanged(index, index);
            notify();
        }
        return true;
    case 4:
        if (text != entry->unit) {
            entry->unit = text;
            if (!writeThrough())
                return false;
            if (model::PropertyType* type
                = model::PropertyType::lookupByName(entry->name, entry->datatype))
                type->setUnit(basic::UnitCatalog::ensureUnit(text));
            emit dataChanged(index, index);
            notify();
        }
        return true;
    case 0: {
        if (text == entry->name)
            return true;
        // The name is part of the key, so a rename must not meet another row with the same name
        // and datatype. The same name with a different datatype is allowed.
        const QString newKey = makePropertyTypeKey(text, entry->datatype);
        if (text.trimmed().isEmpty() || findPropertyType(newKey, false))
            return false;
        // Must be taken before the name changes, because getKey builds the key from the current
        // name.
        const QString oldKey = entry->getKey();
        // typesByKey keeps the type under its old key. writePropertyTypesOfOrigin therefore saves
        // the renamed row as a type of its own and unlinks the old one from the variant;
        // updatePropertyType does not write the Name column.
        entry->name = text;
        rdbms->renamePropertyKey(oldKey, newKey);
        if (!writeThrough())
            return false;
        emit dataChanged(index, index);
        emit propertyTypeNameChanged();
        basic::ErrorCode scratch;
        rdbms->updatePropertyList(scratch);
        return true;
    }
    default:
        return false;
    }
}

void PropertyTypeModel::sort(int column, Qt::SortOrder order)
{
    std::function<QString(const PropertyTypeEntry*)> text;
    switch (column) {
    case 0:
        text = [](const PropertyTypeEntry* e) { return e->name; };
        break;
    case 1:
        text = [](const PropertyTypeEntry* e) { return e->getEffectiveDisplayName(); };
        break;
    case 2:
        // Sorts by the stored type name, while the cell shows the display text of the datatype, so
        // the order can differ from the alphabetical order of what is seen.
        text = [](const PropertyTypeEntry* e) { return e->getDatatypeText(); };
        break;
    case 3:
        text = [](const PropertyTypeEntry* e) { return model::domainsToString(e->domains); };
        break;
    case 4:
        text = [](const PropertyTypeEntry* e) { return e->unit; };
        break;
    default:
        return;
    }
    beginResetModel();
    // Sorts just the leading rows counted by cachedRowCount and leaves later ones in place. The
    // minimum keeps the end iterator inside the list.
    const int shown = std::min(cachedRowCount(), int(rows.size()));
    std::stable_sort(rows.begin(), rows.begin() + shown,
        [&text](
            const PropertyTypeEntry* a, const PropertyTypeEntry* b) { return text(a) < text(b); });
    // Descending is the exact reverse of ascending, entries of equal texts included.
    if (order == Qt::DescendingOrder)
        std::reverse(rows.begin(), rows.begin() + shown);
    endResetModel();
}

// --- The caches ----------------------------------------------------------------------------

PropertyTypeEntry* PropertyTypeModel::registerPropertyType(
    basic::ErrorCode& result, const PropertyTypeEntry& entry)
{
    // Takes over an entry that exists in the database. It updates typesByKey and keysByRecId,
    // registers a linked type globally, and gives a linked type of database origin its row. The
    // returned pointer belongs to typesByKey and stays valid until clear.
    result.reset();
    if (!entry.isValid()) {
        const QString text = QStringList {tr("Unrecoverable Error, aborting!") + QLatin1Char('\t'),
            tr("An invalid PropertyType was encountered: "),
            tr("RecID=[%1], Name=[%2], Datatype=[%3]. ")
                .arg(entry.recId)
                .arg(entry.name, entry.getDatatypeText()),
            tr("As this could be a sign for inconsistent or corrupt data, the DB has been closed "
               "to avoid further damage.")}
                                 .join(QLatin1Char('\n'));
        // An invalid entry is treated as corrupt data and closes the whole database, so callers
        // must fill recId, name, datatype and origin before they come here.
        rdbms->closeDB(ERR_DATABASE);
        result = basic::ErrorCode(ERR_DATABASE, text);
        return nullptr;
    }
    const QString key = entry.getKey();
    // A reference to the slot itself: a new key starts as null and is filled below. Do not insert
    // into typesByKey while it is in use.
    PropertyTypeEntry*& saved = typesByKey[key];
    // An existing entry is overwritten in place, so pointers handed out earlier remain valid and
    // see the new values.
    if (!saved)
        saved = new PropertyTypeEntry(entry);
    else
        *saved = entry;
    keysByRecId.insert(entry.recId, key);
    // Also sets active, and it runs before the row is copied, so a newly registered row starts as
    // active.
    if (saved->linked)
        saved->registerModelType();
    if (entry.origin == OriginDatabase && entry.linked) {
        const auto same = std::find_if(rows.begin(), rows.end(),
            [&key](const PropertyTypeEntry* row) { return row->getKey() == key; });
        auto copy = std::make_unique<PropertyTypeEntry>(*saved);
        beginUpdate();
        if (same != rows.end()) {
            // The old row object is deleted, so a pointer to a row must not be kept across this
            // call.
            delete *same;
            *same = copy.release();
        } else {
            // New types appear on top. When reloadFromDatabase reads A, B, C into an empty model,
            // the table shows C, B, A.
            rows.prepend(copy.release());
        }
        endUpdate();
    }
    result.code = SUCCESS;
    return saved;
}

// Brings the entry in typesByKey and the matching row to the values of a stored entry. With
// takeLinked false the entry in typesByKey keeps its own link state, while the row takes over that
// of the given entry. Returns null, with nothing changed, when the key is not known.
PropertyTypeEntry* PropertyTypeModel::updateSavedPropertyType(
    const PropertyTypeEntry& entry, bool takeLinked)
{
    PropertyTypeEntry* saved = typesByKey.value(entry.getKey());
    if (!saved)
        return nullptr;
    // Must be read before the assignment, which overwrites it.
    const bool wasLinked = saved->linked;
    *saved = entry;
    if (!takeLinked)
        saved->setLinked(wasLinked);
    keysByRecId.insert(saved->recId, saved->getKey());
    for (PropertyTypeEntry* row : qAsConst(rows)) {
        if (row->recId == entry.recId) {
            *row = entry;
            break;
        }
    }
    return saved;
}

PropertyTypeEntry* PropertyTypeModel::findPropertyType(
    const QString& key, bool includeDeleted) const
{
    // Rows come first, so for a linked type the result is the editable copy and not the entry in
    // typesByKey.
    for (PropertyTypeEntry* row : rows) {
        if (row->getKey() == key && (includeDeleted || !row->deleted))
            return row;
    }
    // includeDeleted widens the search to types known to the model but not linked to the variant,
    // which have no row.
    if (includeDeleted) {
        PropertyTypeEntry* saved = typesByKey.value(key);
        if (saved && !saved->linked)
            return saved;
    }
    return nullptr;
}

PropertyTypeEntry* PropertyTypeModel::findPropertyType(
    const QString& name, int datatype, bool includeDeleted) const
{
    return findPropertyType(makePropertyTypeKey(name, datatype), includeDeleted);
}

PropertyTypeEntry* PropertyTypeModel::findPropertyTypeByRecId(int recId) const
{
    // Goes through the key to the entry in typesByKey, so the result is not the row copy. An
    // unknown identifier gives null.
    const auto key = keysByRecId.constFind(recId);
    return key == keysByRecId.cend() ? nullptr : typesByKey.value(key.value());
}

QList<PropertyTypeEntry*> PropertyTypeModel::getPropertyTypesOfDomains(int domainMask) const
{
    // The full mask returns the rows as they are, including those without domains. In both cases
    // the pointers stay owned by the model.
    if (domainMask == model::DomainAll)
        return rows;
    QList<PropertyTypeEntry*> found;
    for (PropertyTypeEntry* row : rows)
        if (model::maskContains(domainMask, row->domains))
            found.append(row);
    return found;
}

int PropertyTypeModel::getDomains() const
{
    int mask = 0;
    // Joins the bits of the rows: masks 1 and 4 give 5, and an empty table gives 0.
    for (const PropertyTypeEntry* row : rows)
        mask |= row->domains;
    return mask;
}

QStringList PropertyTypeModel::getActivePropertyTypeKeys() const
{
    QStringList keys;
    for (const PropertyTypeEntry* row : rows)
        if (row->active)
            keys.append(row->getKey());
    return keys;
}

QList<int> PropertyTypeModel::getRecIdsOfOrigin(int origin) const
{
    QList<int> recIds;
    for (const PropertyTypeEntry* saved : typesByKey)
        if (saved->origin == origin && saved->recId >= 0)
            recIds.append(saved->recId);
    // typesByKey is not ordered by record identifier, so sorting gives callers a stable order.
    std::sort(recIds.begin(), recIds.end());
    return recIds;
}

// Does not tell the views, so a caller must bracket it with beginUpdate and endUpdate as clear
// does.
void PropertyTypeModel::deleteRows()
{
    qDeleteAll(rows);
    rows.clear();
}

// Empties memory and leaves the database alone. Pointers obtained from the find and load methods
// are invalid afterwards.
void PropertyTypeModel::clear()
{
    beginUpdate();
    qDeleteAll(typesByKey);
    typesByKey.clear();
    deleteRows();
    keysByRecId.clear();
    endUpdate();
}

// --- Editing -------------------------------------------------------------------------------

bool PropertyTypeModel::hasPermission(basic::ErrorCode& result, int level)
{
    // The levels rise with what they allow: this model asks for 2 to edit, 3 to create or link and
    // 4 to remove. Administrators pass without a look at the permission set. A level that is too
    // low returns false without setting a code here, so callers supply their own message.
    const UserRecord* user = rdbms->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Nobody is logged in."));
        return false;
    }
    if (user->data.admin)
        return true;
    const EffectivePermissionSet* permissions
        = rdbms->getPermissionCache()->getCurrentPermissions(result);
    if (!permissions)
        return false;
    return permissions->propertyType >= level;
}

void PropertyTypeModel::editPropertyType(const PropertyTypeEntry& entry, basic::ErrorCode& result)
{
    result.reset();
    // Types of another origin cannot be edited through this path.
    if (entry.origin != OriginDatabase) {
        result.code = ERR_DATABASE;
        return;
    }
    // Equality ignores recId and the link state, so an entry just filled in by the user matches a
    // row of the same content, and nothing is written.
    if (std::any_of(rows.cbegin(), rows.cend(),
            [&entry](const PropertyTypeEntry* row) { return *row == entry; })) {
        result.code = SUCCESS_EXISTS;
        return;
    }
    savePropertyType(result, entry);
    // An entry without a name, a value table or domains is not written: its code stands.
    if (result.code < 0 || result.code == SUCCESS_NO_MATCH)
        return;
    beginUpdate();
    endUpdate();
    if (persistChanges())
        result.code = SUCCESS;
    else
        result.code = ERR_DATABASE;
}

void PropertyTypeModel::createPropertyType(basic::ErrorCode& result, const QString& name,
    int datatype, const QString& unit, int domains, bool inheritable)
{
    result.reset();
    const UserRecord* user = rdbms->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Nobody is logged in."));
        return;
    }
    // Created as linked, so savePropertyType stores both the type and its link to the current
    // variant, and the type gets a row.
    PropertyTypeEntry entry(user->ScopeRecID, true);
    entry.origin = OriginDatabase;
    entry.name = name;
    entry.datatype = datatype;
    entry.unit = unit;
    entry.domains = domains;
    entry.inheritDefault = inheritable;
    editPropertyType(entry, result);
    // Listeners are told after a positive code only; a failed creation leaves their lists as they
    // are.
    if (result.code > 0)
        rdbms->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
}

void PropertyTypeModel::removePropertyTypes(
    basic::ErrorCode& result, const QList<int>& rowNumbers, int& count)
{
    result.reset();
    count = 0;
    const UserRecord* user = rdbms->getCurrentUser();
    if (!user || !user->data.admin) {
        const EffectivePermissionSet* permissions
            = rdbms->getPermissionCache()->getCurrentPermissions(result);
        if (!permissions)
            return;
        if (permissions->propertyType < 4) {
            result = basic::ErrorCode(
                ERR_RIGHTS, tr("Insufficient permissions to remove a Property Type!"));
            return;
        }
    }
    // Collects pointers before deleting, because row numbers shift: removing row 1 of A, B, C
    // makes C row 1. As a set it also drops repeated numbers, so no row is deleted twice.
    QSet<PropertyTypeEntry*> removed;
    for (int number : rowNumbers) {
        if (number < 0 || number >= rows.size())
            continue;
        PropertyTypeEntry* row = rows.at(number);
        row->active = false;
        count += rdbms->markPropertiesOfTypeDeleted(row->getKey());
        removed.insert(row);
    }
    beginUpdate();
    for (PropertyTypeEntry* row : qAsConst(removed)) {
        rows.removeOne(row);
        delete row;
    }
    endUpdate();
    result.code = SUCCESS;
    emit propertyTypeDeleted();
    // Comes after the rows are gone. The types are still marked as linked in typesByKey, and a
    // linked type without a row is what writePropertyTypesOfOrigin unlinks. The type itself stays
    // stored, since other variants may use it.
    persistChanges();
}

bool PropertyTypeModel::removePropertyTypesByKey(const QStringList& keys, int& count)
{
    count = 0;
    QList<int> numbers;
    for (int i = 0; i < rows.size(); ++i)
        if (keys.contains(rows.at(i)->getKey()))
            numbers.append(i);
    // Returns false when no key matches a row, so false can mean "nothing to remove" as well as a
    // failure.
    if (numbers.isEmpty())
        return false;
    basic::ErrorCode result;
    removePropertyTypes(result, numbers, count);
    return result.code > 0;
}

bool PropertyTypeModel::persistChanges()
{
    // Inside a transaction nothing is written here and true is returned, so true does not prove
    // that the changes are stored.
    if (rdbms->isInTransaction())
        return true;
    basic::ErrorCode result;
    return rdbms->persistPropertiesAndTypes(result);
}

// --- Database ------------------------------------------------------------------------------

PropertyTypeEntry* PropertyTypeModel::getOrLoadPropertyType(
    basic::ErrorCode& result, const QString& name, int datatype, int origin)
{
    return getOrLoadPropertyType(result, name, model::dataTypeToString(datatype), origin);
}

// Looks in typesByKey first; a hit needs neither an open database nor a login. Otherwise it reads
// the type of the user's scope together with its link to the active variant and registers it. A
// type that does not exist gives null with SUCCESS_NO_MATCH, which savePropertyType takes as the
// sign to insert it.
PropertyTypeEntry* PropertyTypeModel::getOrLoadPropertyType(
    basic::ErrorCode& result, const QString& name, const QString& datatypeText, int origin)
{
    const int datatype = model::stringToDataType(datatypeText);
    if (PropertyTypeEntry* saved = typesByKey.value(makePropertyTypeKey(name, datatype))) {
        result = basic::ErrorCode(SUCCESS, QString());
        return saved;
    }
    result.reset();
    if (!rdbms->isOpen()) {
        rdbms->progressMessage(tr("Database not open."));
        result.code = ERR_DATABASE;
        return nullptr;
    }
    const UserRecord* user = rdbms->getCurrentUser();
    const ActiveProject* active = rdbms->getActiveProject();
    if (!user || !active) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    // Only the types of the scope the entry is given.
    QSqlQuery query(rdbms->connection());
    // The conditions on the link stand in the ON part. In the WHERE part they would drop the types
    // that have no link, while here such a type comes back with null link columns.
    query.prepare(statementFor(rdbms->connection(),
        QStringLiteral(
            "SELECT pt.RecID, pt.Domains, pt.Unit, pt.DisplayName, pt.IsInheritable, "
            "link.PropertyTypeRecID, link.DisplayName, link.IsInheritable FROM zrtPropertyType AS "
            "pt "
            "LEFT JOIN zrtLinkProjectVariantPropertyType AS link ON pt.RecID = "
            "link.PropertyTypeRecID "
            "AND link.ProjectVariantRecID = :currentProjectVariantRecId AND link.IsDeleted = 0 "
            "WHERE pt.Name = :name AND pt.Datatype = :type AND pt.Origin = :origin AND "
            "pt.IsDeleted = 0 AND pt.ScopeRecID = :scopeRecId")));
    query.bindValue(
        QStringLiteral(":currentProjectVariantRecId"), recIdText(active->variant.RecID));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":type"), datatypeText);
    query.bindValue(QStringLiteral(":origin"), origin);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(user->ScopeRecID));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(query));
        return nullptr;
    }
    if (!query.next()) {
        result.code = SUCCESS_NO_MATCH;
        return nullptr;
    }
    // Column 5 is the type identifier on the link side; null there means that the variant has no
    // link.
    PropertyTypeEntry entry(user->ScopeRecID, !query.value(5).isNull());
    entry.recId = basic::plainInteger(query.value(0));
    entry.name = name;
    entry.datatype = datatype;
    entry.origin = origin;
    entry.domains = model::domainsFromString(query.value(1).toString());
    // Defaults go in before overrides, because the setters compare with them. With a default of
    // true in column 4, a stored 1 in column 7 ends as 2, no override.
    entry.setDisplayNameDefault(query.value(3).toString());
    entry.setDisplayName(query.value(6).toString());
    entry.inheritDefault = query.value(4).toBool();
    entry.setInherit(query.value(7).isNull() ? 2 : (query.value(7).toBool() ? 1 : 0));
    entry.unit = query.value(2).toString();
    PropertyTypeEntry* saved = registerPropertyType(result, entry);
    if (saved)
        result.code = SUCCESS;
    return saved;
}

// Stores a new type and fills recId and the time stamps of the entry passed in. A linked entry
// goes on to insertProjectVariantLink, which also registers it in memory; an unlinked one is only
// stored, and a later getOrLoadPropertyType reads it.
void PropertyTypeModel::insertPropertyType(basic::ErrorCode& result, PropertyTypeEntry& entry)
{
    result.reset();
    if (!rdbms->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    const UserRecord* user = rdbms->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    basic::ErrorCode permission;
    if (!hasPermission(permission, 3) || entry.origin != OriginDatabase) {
        // An error met while fetching the permissions is passed on as it is, so that it is not
        // reported as missing rights.
        if (permission.code < 0 && permission.code != ERR_RIGHTS
            && entry.origin == OriginDatabase) {
            result = permission;
            return;
        }
        result = basic::ErrorCode(
            ERR_RIGHTS, tr("Insufficient Permissions to create a new Property Type!"));
        return;
    }
    const QString unstorable = Schema_2_1_4_0::unstorableTypeNameText(entry.name);
    if (!unstorable.isEmpty()) {
        result = basic::ErrorCode(ERR_PARAMETERS, unstorable);
        return;
    }
    const QString datatypeText = entry.getDatatypeText();
    const QString domainsText = model::domainsToString(entry.domains);
    // A datatype without a value column could not hold property values. This case and a missing
    // name or domain give SUCCESS_NO_MATCH, so callers must not take that code for a stored type.
    if (entry.name.isEmpty() || getValueColumnName(entry.datatype).isEmpty()
        || domainsText.isEmpty()) {
        result.code = SUCCESS_NO_MATCH;
        return;
    }
    const QString scope = recIdText(user->ScopeRecID);
    QSqlQuery insert;
    rdbms->prepareQuery(insert,
        QStringLiteral("INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Origin, Domains, "
                       "Unit, DisplayName, IsInheritable, CreatedOn, CreatedBy, UpdatedOn, "
                       "UpdatedBy, IsDeleted) VALUES (:scopeRecId, :name, :datatype, :origin, "
                       ":domains, :unit, :displaynameDefault, :inheritDefault, getDate(), "
                       ":createdBy, getDate(), :updatedBy, :deleted)"));
    insert.bindValue(QStringLiteral(":scopeRecId"), scope);
    insert.bindValue(QStringLiteral(":name"), entry.name);
    insert.bindValue(QStringLiteral(":datatype"), datatypeText);
    insert.bindValue(QStringLiteral(":origin"), entry.origin);
    insert.bindValue(QStringLiteral(":domains"), domainsText);
    insert.bindValue(QStringLiteral(":unit"), entry.unit);
    insert.bindValue(QStringLiteral(":displaynameDefault"), nullableText(entry.displayNameDefault));
    insert.bindValue(QStringLiteral(":inheritDefault"), entry.inheritDefault);
    insert.bindValue(QStringLiteral(":createdBy"), rdbms->getCurrentUserName());
    insert.bindValue(QStringLiteral(":updatedBy"), rdbms->getCurrentUserName());
    insert.bindValue(QStringLiteral(":deleted"), 0);
    // Another user who created the same type meanwhile made it for both: the later creator
    // takes the type that now exists.
    const bool mySql = rdbms->getSchema()->dialect() == db::ConnectionData::DbTypeMySql;
    if (!insert.exec()) {
        // 1062 is the MySQL error for a duplicate key. It alone lets the method go on to read the
        // existing row; other errors, and other databases, end here.
        if (!mySql || insert.lastError().nativeErrorCode() != QLatin1String("1062")) {
            result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(insert));
            return;
        }
        rdbms->getLog()->write(
            QStringLiteral("Property type %1 was created by another user: taken").arg(entry.name));
    }
    // A locking read sees the other user's committed row, whatever this transaction read
    // before.
    QSqlQuery readBack;
    // Reading back by scope, name and datatype works for a row just inserted and for one another
    // user made, where the failed insert yields no new identifier.
    rdbms->prepareQuery(readBack,
        QStringLiteral("SELECT RecID, CreatedOn, UpdatedOn FROM zrtPropertyType WHERE ScopeRecID "
                       "= :scopeRecId AND Name = :name AND Datatype = :datatype")
            + (mySql ? QStringLiteral(" LOCK IN SHARE MODE") : QString()));
    readBack.bindValue(QStringLiteral(":scopeRecId"), scope);
    readBack.bindValue(QStringLiteral(":name"), entry.name);
    readBack.bindValue(QStringLiteral(":datatype"), datatypeText);
    if (!readBack.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(readBack));
        return;
    }
    if (!readBack.next()) {
        rdbms->logQueryError(readBack);
        result = basic::ErrorCode(
            ERR_NO_MATCH, tr("No RecID retrieved for newly generated PropertyType!"));
        return;
    }
    entry.recId = basic::plainInteger(readBack.value(0));
    entry.createdOn = readBack.value(1).toDateTime();
    entry.updatedOn = readBack.value(2).toDateTime();
    // The null identifier stands for the active variant. The link needs recId, so it can be
    // written only after the read above.
    if (entry.linked)
        insertProjectVariantLink(result, entry, QUuid());
    else
        result.code = SUCCESS;
}

void PropertyTypeModel::insertProjectVariantLink(
    basic::ErrorCode& result, const PropertyTypeEntry& entry, const QUuid& variantRecId)
{
    result.reset();
    const ActiveProject* active = rdbms->getActiveProject();
    const QUuid current = active ? active->variant.RecID : QUuid();
    // A null identifier selects the active variant. Without an active project nothing is left to
    // link to, and the call fails with ERR_PARAMETERS.
    const QUuid variant = variantRecId.isNull() ? current : variantRecId;
    if (variant.isNull()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    if (entry.origin == OriginDatabase && !hasPermission(result, 3)) {
        result
            = basic::ErrorCode(ERR_RIGHTS, tr("Insufficient Permissions to add a Property Type!"));
        return;
    }
    // The permission check above writes into the same result, so it is cleared before the database
    // work.
    result.reset();
    QSqlQuery query;
    rdbms->prepareQuery(query,
        QStringLiteral("INSERT INTO zrtLinkProjectVariantPropertyType (PropertyTypeRecID, "
                       "ProjectVariantRecID, DisplayName, IsInheritable, CreatedOn, CreatedBy) "
                       "VALUES (:ptRecId, :pvRecId, :displayName, :inherit, :createdOn, "
                       ":createdBy)"));
    query.bindValue(QStringLiteral(":ptRecId"), entry.recId);
    query.bindValue(QStringLiteral(":pvRecId"), recIdText(variant));
    query.bindValue(QStringLiteral(":displayName"), nullableText(entry.displayName));
    query.bindValue(QStringLiteral(":inherit"), inheritValue(entry));
    query.bindValue(QStringLiteral(":createdOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":createdBy"), rdbms->getCurrentUserName());
    if (!query.exec()) {
        // Another user who linked the same type meanwhile made the link for both; one he
        // removed is taken up again.
        if (rdbms->getSchema()->dialect() != db::ConnectionData::DbTypeMySql
            || query.lastError().nativeErrorCode() != QLatin1String("1062")) {
            result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(query));
            return;
        }
        // The condition on IsDeleted touches a removed link only. When the other user's link is
        // still live, the update matches no row, which counts as success.
        QSqlQuery revive;
        rdbms->prepareQuery(revive,
            QStringLiteral("UPDATE zrtLinkProjectVariantPropertyType SET IsDeleted = 0, UpdatedOn "
                           "= :updatedOn, UpdatedBy = :updatedBy WHERE PropertyTypeRecID = "
                           ":ptRecId AND ProjectVariantRecID = :pvRecId AND IsDeleted <> 0"));
        revive.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
        revive.bindValue(QStringLiteral(":updatedBy"), rdbms->getCurrentUserName());
        revive.bindValue(QStringLiteral(":ptRecId"), entry.recId);
        revive.bindValue(QStringLiteral(":pvRecId"), recIdText(variant));
        if (!revive.exec()) {
            result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(revive));
            return;
        }
        rdbms->getLog()->write(
            QStringLiteral("Property type %1 was linked by another user: taken").arg(entry.name));
    }
    // Memory mirrors the active variant only; a link made for another variant changes the database
    // and nothing here. The copy is needed because the entry is const and must be marked as linked
    // before it is registered.
    if (variant == current) {
        PropertyTypeEntry linked = entry;
        linked.setLinked(true);
        if (!registerPropertyType(result, linked))
            return;
    }
    result.code = SUCCESS;
}

// Deletes the link rows outright instead of marking them as deleted, for one variant or, with
// allVariants, for every variant of the type. The type row and the entries in memory are not
// touched.
void PropertyTypeModel::deleteProjectVariantLinks(
    basic::ErrorCode& result, int propertyTypeRecId, const QUuid& variantRecId, bool allVariants)
{
    result.reset();
    const ActiveProject* active = rdbms->getActiveProject();
    const QUuid variant
        = variantRecId.isNull() ? (active ? active->variant.RecID : QUuid()) : variantRecId;
    if (variant.isNull()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    QSqlQuery query(rdbms->connection());
    query.prepare(statementFor(rdbms->connection(),
        QStringLiteral("DELETE FROM zrtLinkProjectVariantPropertyType WHERE PropertyTypeRecID = "
                       ":ptRecId ")
            + (allVariants ? QString() : QStringLiteral("AND ProjectVariantRecID = :pvRecId"))));
    query.bindValue(QStringLiteral(":ptRecId"), propertyTypeRecId);
    // The placeholder exists only in the statement for a single variant, so it is bound under the
    // same condition.
    if (!allVariants)
        query.bindValue(QStringLiteral(":pvRecId"), recIdText(variant));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(query));
        return;
    }
    result.code = SUCCESS;
}

// Brings the links of a stored type in line with its flags: deleted removes the links of all
// variants, not linked removes the one of the active variant, and otherwise the overrides are
// written. It does not create a link; an update that matches no row still succeeds, and
// insertProjectVariantLink does the creating.
void PropertyTypeModel::updateProjectVariantLink(
    basic::ErrorCode& result, const PropertyTypeEntry& entry)
{
    result.reset();
    if (!rdbms->isWritable() || !entry.isValid()) {
        result.code = ERR_DATABASE;
        return;
    }
    basic::ErrorCode permission;
    if (!hasPermission(permission, 2)) {
        result.code
            = permission.code < 0 && permission.code != ERR_RIGHTS ? permission.code : ERR_RIGHTS;
        return;
    }
    // Must be tested before linked: setDeleted clears linked too, so the other order would remove
    // the link of the active variant alone.
    if (entry.deleted) {
        deleteProjectVariantLinks(result, entry.recId, QUuid(), true);
        return;
    }
    if (!entry.linked) {
        deleteProjectVariantLinks(result, entry.recId, QUuid(), false);
        return;
    }
    const ActiveProject* active = rdbms->getActiveProject();
    if (!active) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    QSqlQuery query(rdbms->connection());
    query.prepare(statementFor(rdbms->connection(),
        QStringLiteral("UPDATE zrtLinkProjectVariantPropertyType SET DisplayName=:displayName, "
                       "IsInheritable=:inherit, UpdatedOn=:updatedOn, UpdatedBy=:updatedBy WHERE "
                       "PropertyTypeRecID = :ptRecId AND ProjectVariantRecID = :pvRecId")));
    query.bindValue(QStringLiteral(":displayName"), nullableText(entry.displayName));
    query.bindValue(QStringLiteral(":inherit"), inheritValue(entry));
    query.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":updatedBy"), rdbms->getCurrentUserName());
    query.bindValue(QStringLiteral(":ptRecId"), entry.recId);
    query.bindValue(QStringLiteral(":pvRecId"), recIdText(active->variant.RecID));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(query));
        return;
    }
    result.code = SUCCESS;
}

// Writes the type row and its link in one transaction, so either both change or neither does.
// Name, datatype and scope are not written; they identify the type. It also runs inside the
// transaction of writePropertyTypesOfOrigin, so the transaction handler has to accept nested
// calls.
void PropertyTypeModel::updatePropertyType(basic::ErrorCode& result, const PropertyTypeEntry& entry)
{
    result.reset();
    if (!rdbms->isWritable() || !entry.isValid()) {
        result.code = ERR_DATABASE;
        return;
    }
    basic::ErrorCode permission;
    if (!hasPermission(permission, 2) || entry.origin != OriginDatabase) {
        result.code = ERR_RIGHTS;
        return;
    }
    TransactionHandler* transactions = rdbms->getTransactionHandler();
    if (!transactions || !transactions->beginTransaction(result)) {
        result.code = ERR_DATABASE;
        return;
    }
    QSqlQuery query(rdbms->connection());
    query.prepare(statementFor(rdbms->connection(),
        QStringLiteral(
            "UPDATE zrtPropertyType SET Domains=:domains, Unit=:unit, "
            "DisplayName=:displayNameDefault, IsInheritable=:inheritDefault, UpdatedOn=:updatedOn, "
            "UpdatedBy=:updatedBy, IsDeleted=:deleted WHERE RecID=:recId")));
    query.bindValue(QStringLiteral(":domains"), model::domainsToString(entry.domains));
    query.bindValue(QStringLiteral(":unit"), entry.unit);
    query.bindValue(QStringLiteral(":displayNameDefault"), nullableText(entry.displayNameDefault));
    query.bindValue(QStringLiteral(":inheritDefault"), entry.inheritDefault);
    query.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":updatedBy"), rdbms->getCurrentUserName());
    query.bindValue(QStringLiteral(":deleted"), entry.deleted ? 1 : 0);
    query.bindValue(QStringLiteral(":recId"), entry.recId);
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, rdbms->logQueryError(query));
        transactions->rollbackTransaction();
        return;
    }
    updateProjectVariantLink(result, entry);
    if (result.code < 1) {
        // Keeps the code and text of the first error across the rollback, so the caller learns the
        // cause.
        const basic::ErrorCode failure = result;
        transactions->rollbackTransaction();
        result = failure;
        return;
    }
    // With false the saved entry keeps its own link state. savePropertyType checks that state next
    // to decide whether a link must be inserted; taking over the entry's flag would make it skip
    // the insert.
    updateSavedPropertyType(entry, false);
    result.code = SUCCESS;
    if (!transactions->commitTransaction(result))
        result.code = ERR_DATABASE;
}

// Stores an entry whatever the database already has: an unknown type is inserted, a differing one
// updated, and a missing link added. Unlinking and deleting are not done here; a deleted entry is
// refused.
void PropertyTypeModel::savePropertyType(basic::ErrorCode& result, const PropertyTypeEntry& entry)
{
    result.reset();
    if (!rdbms->isOpen()) {
        result.code = ERR_DATABASE;
        return;
    }
    if (entry.deleted) {
        result.code = ERR_PARAMETERS;
        return;
    }
    PropertyTypeEntry* saved
        = getOrLoadPropertyType(result, entry.name, entry.getDatatypeText(), entry.origin);
    if (result.code < 1)
        return;
    if (result.code == SUCCESS && saved) {
        if (entry != *saved) {
            PropertyTypeEntry update = entry;
            // The given entry may still have recId -1, which updatePropertyType rejects as
            // invalid, so the stored identifier is used.
            update.recId = saved->recId;
            updatePropertyType(result, update);
            if (result.code < 1)
                return;
        }
        // Checked apart from the comparison above, because equality of entries ignores the link.
        // Nothing is left to do when the link exists or is not wanted.
        if (saved->linked || !entry.linked) {
            result.code = SUCCESS;
            return;
        }
        if (rdbms->isWritable()) {
            // Taken after the update, so the link is written with the overrides now in force.
            const PropertyTypeEntry link = *saved;
            insertProjectVariantLink(result, link, QUuid());
            return;
        }
        result.code = ERR_NO_MATCH;
        return;
    }
    if (!rdbms->isWritable()) {
        result.code = ERR_NO_MATCH;
        return;
    }
    // insertPropertyType writes the new identifier into its argument, so it gets a copy.
    PropertyTypeEntry created = entry;
    insertPropertyType(result, created);
}

void PropertyTypeModel::writeAllCustomPropertyTypesRdbms(basic::ErrorCode& result)
{
    result.reset();
    // Its destructor logs the code that result holds when the method ends, including one set by
    // the call below.
    LogScope scope(QStringLiteral("writeAllCustomPropertyTypesRdbms()"), &result, rdbms->getLog());
    writePropertyTypesOfOrigin(result, OriginDatabase, rows);
}

// Makes the database match the given entries of one origin, in a single transaction. Example: the
// rows hold A changed and B unchanged while typesByKey holds A, B and C, all linked. A is updated,
// B is skipped and C is unlinked.
void PropertyTypeModel::writePropertyTypesOfOrigin(
    basic::ErrorCode& result, int origin, const QList<PropertyTypeEntry*>& entries)
{
    result = basic::ErrorCode(SUCCESS, QString());
    // An empty list alone is no reason to stop: types still linked in typesByKey may have to be
    // unlinked.
    if (entries.isEmpty() && typesByKey.isEmpty())
        return;
    rdbms->progressStatus(tr("Writing Property Types (%1) ...").arg(getOriginName(origin)));
    TransactionHandler* transactions = rdbms->getTransactionHandler();
    if (!transactions || !transactions->beginTransaction(result))
        return;
    const auto fail = [&result, transactions]() {
        const basic::ErrorCode failure = result;
        transactions->rollbackTransaction();
        result = failure;
    };
    // Writing may replace rows: work on copies.
    QList<PropertyTypeEntry> copies;
    QSet<QString> keys;
    for (const PropertyTypeEntry* entry : entries) {
        copies.append(*entry);
        keys.insert(entry->getKey());
    }
    for (const PropertyTypeEntry& entry : qAsConst(copies)) {
        const PropertyTypeEntry* saved = typesByKey.value(entry.getKey());
        if (!saved)
            savePropertyType(result, entry);
        else if (entry != *saved)
            updatePropertyType(result, entry);
        else
            continue;
        // Stricter than elsewhere: SUCCESS_NO_MATCH also ends the run and rolls back what was
        // written before.
        if (result.code != SUCCESS) {
            fail();
            return;
        }
    }
    const QList<PropertyTypeEntry*> savedEntries = typesByKey.values();
    for (PropertyTypeEntry* saved : savedEntries) {
        // What remains after this filter is a type of this origin still marked as linked but no
        // longer among the entries, which means the user removed or renamed it.
        if (saved->origin != origin || saved->deleted || !saved->linked
            || keys.contains(saved->getKey()))
            continue;
        // Cleared on the saved entry itself, because updateSavedPropertyType keeps the state it
        // finds there. The copy then carries linked as false to updateProjectVariantLink, which
        // deletes the link.
        saved->setLinked(false);
        const PropertyTypeEntry unlinked = *saved;
        updatePropertyType(result, unlinked);
        if (result.code != SUCCESS) {
            // The link still exists after the rollback, so the entry is marked as linked again.
            saved->setLinked(true);
            fail();
            return;
        }
    }
    result.code = SUCCESS;
    if (!transactions->commitTransaction(result)) {
        result.code = ERR_DATABASE;
        return;
    }
    rdbms->progressStatus(QString());
}

// Replaces everything in memory with the types the database holds for the active project and
// variant. Edits in the rows that were not written are lost. Pointers to entries and rows from
// before are invalid afterwards.
void PropertyTypeModel::reloadFromDatabase(basic::ErrorCode& result, bool keepActive)
{
    result.reset();
    if (!rdbms->isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database is not open"));
        return;
    }
    const ActiveProject* active = rdbms->getActiveProject();
    if (!active) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    // Read completely before clear runs, so a failed query leaves the present model as it was. The
    // schema throws on errors, and the exception is turned into an ErrorCode here.
    QList<PropertyTypeEntry> read;
    try {
        read = rdbms->getSchema()->selectPropertyTypes(
            active->project.ScopeRecID, active->variant.RecID, false);
    } catch (const DbError& error) {
        result = basic::ErrorCode(
            error.code, tr("Database Error. [%1/%2]").arg(error.message(), error.details()));
        return;
    }
    // A type the user switched off stays off; types linked since are shown.
    QSet<int> inactive;
    if (keepActive) {
        for (const PropertyTypeEntry* row : qAsConst(rows))
            if (!row->active)
                inactive.insert(row->recId);
    }
    // Encloses the update pairs of clear and registerPropertyType, so these calls are nested; each
    // way out from here needs its own endUpdate.
    beginUpdate();
    clear();
    for (const PropertyTypeEntry& entry : qAsConst(read)) {
        PropertyTypeEntry* saved = registerPropertyType(result, entry);
        if (!saved) {
            endUpdate();
            return;
        }
        // registerPropertyType has just made linked types active, so the flag is taken back
        // afterwards, both in the saved entry and in its separate row copy.
        if (inactive.contains(saved->recId)) {
            saved->active = false;
            for (PropertyTypeEntry* row : qAsConst(rows))
                if (row->recId == saved->recId)
                    row->active = false;
        }
    }
    endUpdate();
    // Sent after the update has ended, so listeners that ask for the available properties meet the
    // complete new list.
    rdbms->notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    result.code = SUCCESS;
}

} // namespace domainRdbms
