#include "schema2140.h"

#include "rdbmserror.h"
#include "transactionhandler.h"

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// Looks the text up in the "domainRdbms" translation context, since free functions have no class
// context of their own. A text without a translation comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

// The constraint name is built from table and column, and the key points at the RecID column of
// the referenced table. For zrtProject, ScopeRecID and zrtScope the text starts with "CONSTRAINT
// fk_zrtProject_ScopeRecID FOREIGN KEY (ScopeRecID) REFERENCES zrtScope(RecID)". NO ACTION makes
// the server refuse to delete a row that others still refer to, so dependent rows must go first.
QString foreignKey(const QString& table, const QString& column, const QString& referenced)
{
    return QStringLiteral("CONSTRAINT fk_%1_%2 FOREIGN KEY (%2) REFERENCES %3(RecID) ON DELETE NO "
                          "ACTION ON UPDATE NO ACTION")
        .arg(table, column, referenced);
}

// Same clause as foreignKey, but with the constraint name given by the caller, for keys whose name
// does not follow the fk_table_column pattern.
QString namedForeignKey(const QString& name, const QString& column, const QString& referenced)
{
    return QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3(RecID) ON DELETE NO "
                          "ACTION ON UPDATE NO ACTION")
        .arg(name, column, referenced);
}

// The columns appear twice: joined with underscores in the constraint name and with commas in the
// list. For zrtRole with ScopeRecID and Name this gives "CONSTRAINT unique_zrtRole_ScopeRecID_Name
// UNIQUE (ScopeRecID, Name)". Reordering the columns therefore also renames the constraint.
QString unique(const QString& table, const QStringList& columns)
{
    return QStringLiteral("CONSTRAINT unique_%1_%2 UNIQUE (%3)")
        .arg(table, columns.join(QLatin1Char('_')), columns.join(QStringLiteral(", ")));
}

// Table-level key clause, needed for keys of more than one column; tables with a single key column
// mostly put PRIMARY KEY into the column text instead. The order of the columns is the order of
// the key's index.
QString primaryKey(const QStringList& columns)
{
    return QStringLiteral("PRIMARY KEY ( ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" )");
}

// The bookkeeping columns, with the author columns of the given width.
QStringList stamps(int width = 128, bool nullable = false, bool deleted = true)
{
    // The leading blank belongs to the text, because it is appended directly behind the type.
    // stamps(128, true) gives "CreatedOn DateTime NULL DEFAULT getdate()", stamps() gives
    // "CreatedOn datetime DEFAULT getdate()".
    const QString null = nullable ? QStringLiteral(" NULL") : QString();
    const QString type = nullable ? QStringLiteral("DateTime") : QStringLiteral("datetime");
    // UpdatedOn has the same default as CreatedOn, so a row that was never updated still carries a
    // time there. Nothing in these texts refreshes it on an update; the writing statement has to
    // set it.
    QStringList texts {QStringLiteral("CreatedOn %1%2 DEFAULT getdate()").arg(type, null),
        QStringLiteral("CreatedBy nvarchar(%1)%2").arg(width).arg(null),
        QStringLiteral("UpdatedOn %1%2 DEFAULT getdate()").arg(type, null),
        QStringLiteral("UpdatedBy nvarchar(%1)%2").arg(width).arg(null)};
    // Callers that pass false either place IsDeleted further back in their own column list, as
    // zrtProjectVariant and zrtUser do, or have no such column, as zrtDocObject does.
    if (deleted)
        texts << QStringLiteral("IsDeleted bit NOT NULL DEFAULT 0");
    return texts;
}

// The value columns shared by the property table and its history.
QStringList valueColumns()
{
    // One nullable column for each kind of value. The names must stay in step with TriggerColumns:
    // a column added here but not there would exist in the history table and stay NULL, because
    // the trigger copies only the columns it names.
    return {QStringLiteral("IntValue bigint NULL"), QStringLiteral("DoubleValue float NULL"),
        QStringLiteral("StringValue nvarchar(max) NULL"),
        QStringLiteral("IdValue varchar(255) NULL"), QStringLiteral("DateValue Date NULL"),
        QStringLiteral("DatetimeValue DateTime NULL"),
        QStringLiteral("UrlValue nvarchar(255) NULL"), QStringLiteral("BoolValue bit NULL"),
        QStringLiteral("Formula nvarchar(255) NULL")};
}

// Composes the three permission tables, which differ only in what the permission is about. The
// subject is a complete column definition whose first word is the column name, so "DomainRecID
// varchar(16) NOT NULL" yields DomainRecID for the key and the constraint. The primary key of
// subject, project variant and role allows one permission value for each such combination.
QStringList permissionTable(const QString& table, const QString& subject)
{
    // The result lists the columns first, then the primary key, then the foreign keys. The
    // subject's foreign key depends on the table: none for zrtModelPermission, whose ModelID is no
    // RecID of zrtModel, zrtDomain for zrtDomainPermission, and zrtPropertyType for any other
    // name. A further permission table would thus silently point at zrtPropertyType unless it gets
    // a case of its own.
    return QStringList {subject, QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
               QStringLiteral("RoleRecID uniqueidentifier NOT NULL"),
               QStringLiteral("Permission tinyint NOT NULL DEFAULT 0")}
    + stamps()
        + QStringList {primaryKey({subject.section(QLatin1Char(' '), 0, 0),
            QStringLiteral("ProjectVariantRecID"), QStringLiteral("RoleRecID")})}
    + (table == QLatin1String("zrtModelPermission")
            ? QStringList()
            : QStringList {foreignKey(table, subject.section(QLatin1Char(' '), 0, 0),
                table == QLatin1String("zrtDomainPermission") ? QStringLiteral("zrtDomain")
                                                              : QStringLiteral("zrtPropertyType"))})
        + QStringList {foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                           QStringLiteral("zrtProjectVariant")),
            foreignKey(table, QStringLiteral("RoleRecID"), QStringLiteral("zrtRole"))};
}

// The columns that the trigger copies from zrtProperty to zrtPropertyHistory. They must exist
// under the same name in both tables. DomainRecID is left out because the history table has no
// such column, and SerialNr because the server numbers it.
const QStringList TriggerColumns {QStringLiteral("PropertyTypeRecID"), QStringLiteral("ObjectID"),
    QStringLiteral("ProjectVariantRecID"), QStringLiteral("IntValue"),
    QStringLiteral("DoubleValue"), QStringLiteral("StringValue"), QStringLiteral("IdValue"),
    QStringLiteral("DateValue"), QStringLiteral("DatetimeValue"), QStringLiteral("UrlValue"),
    QStringLiteral("BoolValue"), QStringLiteral("Formula"), QStringLiteral("CreatedOn"),
    QStringLiteral("CreatedBy"), QStringLiteral("UpdatedOn"), QStringLiteral("UpdatedBy"),
    QStringLiteral("IsDeleted")};

} // namespace

Schema_2_1_4_0::Schema_2_1_4_0(
    TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress)
    : Schema(handler, dialect, readOnly, progress, SchemaVersion(2, 1, 4, 0))
{
}

// The caller owns the returned object and sees it as the base type; the concrete version is chosen
// in this body.
std::unique_ptr<Schema> makeServedSchema(
    TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress)
{
    return std::make_unique<Schema_2_1_4_0>(handler, dialect, readOnly, progress);
}

// The names stand in the same order as the steps in createTables, so a table follows those it
// refers to. Keep both lists in step when a table is added.
QStringList Schema_2_1_4_0::tableNames()
{
    return {QStringLiteral("zrtSysInfo"), QStringLiteral("zrtDomain"),
        QStringLiteral("zrtObjectType"), QStringLiteral("zrtIssueStatus"),
        QStringLiteral("zrtUserObjectLinkType"), QStringLiteral("zrtScope"),
        QStringLiteral("zrtProject"), QStringLiteral("zrtProjectVariant"),
        QStringLiteral("zrtPropertyType"), QStringLiteral("zrtLinkProjectVariantPropertyType"),
        QStringLiteral("zrtPropertyTypeGroup"), QStringLiteral("zrtLinkPropertyTypeGroup"),
        QStringLiteral("zrtLinkProjectVariantPropertyTypeGroup"), QStringLiteral("zrtProperty"),
        QStringLiteral("zrtPropertyHistory"), QStringLiteral("zrtUser"),
        QStringLiteral("zrtLinkUserGroup"), QStringLiteral("zrtRole"),
        QStringLiteral("zrtLinkProjectUserRole"), QStringLiteral("zrtModel"),
        QStringLiteral("zrtObject"), QStringLiteral("zrtLinkModelObject"),
        QStringLiteral("zrtLinkUserObject"), QStringLiteral("zrtObjectComment"),
        QStringLiteral("zrtDocObject"), QStringLiteral("zrtIssueStatusHistory"),
        QStringLiteral("zrtLinkIssueStatusObject"), QStringLiteral("zrtViewpoint"),
        QStringLiteral("zrtRelationSet"), QStringLiteral("zrtLinkRelationSetObjects"),
        QStringLiteral("zrtDomainPermission"), QStringLiteral("zrtModelPermission"),
        QStringLiteral("zrtPropertyPermission"), QStringLiteral("zrtUserSession"),
        QStringLiteral("zrtMaterial"), QStringLiteral("zrtRepresentation"),
        QStringLiteral("zrtGeoObject")};
}

// Builds the statement for a trigger that saves the old state of each updated property row. The
// insert list and the value list both come from TriggerColumns in the same order, which keeps
// every value with its column.
QString Schema_2_1_4_0::propertyHistoryTriggerText(int dialect)
{
    const QString columns = TriggerColumns.join(QStringLiteral(", "));
    if (dialect == db::ConnectionData::DbTypeMySql) {
        QStringList values;
        // MySQL runs the trigger once per row and offers the row before the change as OLD, so the
        // values become "OLD.PropertyTypeRecID, OLD.ObjectID" and so on.
        for (const QString& column : TriggerColumns)
            values << QStringLiteral("OLD.") + column;
        return QStringLiteral("CREATE TRIGGER trigger_PropertyHistory BEFORE UPDATE ON "
                              "zrtProperty\tFOR EACH ROW\tINSERT INTO zrtPropertyHistory ( %1 "
                              ")\tVALUES ( %2 );")
            .arg(columns, values.join(QStringLiteral(", ")));
    }
    // Here the trigger runs once per statement, and Deleted and Inserted hold all affected rows,
    // so one INSERT saves them together. Both have the same column names, hence the "d." prefix:
    // without it the names would be ambiguous. As the join uses the whole primary key, an old row
    // whose key is no longer among the new ones leaves no history entry.
    QStringList selected;
    for (const QString& column : TriggerColumns)
        selected << QStringLiteral("d.") + column;
    return QStringLiteral(
        "CREATE TRIGGER trigger_PropertyHistory ON zrtProperty\tFOR UPDATE AS\tBEGIN\t"
        "INSERT INTO zrtPropertyHistory ( %1 )\tSELECT %2 FROM Deleted d\tINNER JOIN Inserted i "
        "ON i.PropertyTypeRecID=d.PropertyTypeRecID AND i.ObjectID=d.ObjectID AND "
        "i.ProjectVariantRecID=d.ProjectVariantRecID\tEND;")
        .arg(columns, selected.join(QStringLiteral(", ")));
}

// The count is 0 while the trigger is missing. Each server keeps its triggers in another catalog;
// the MySQL one covers all databases of the server, so DATABASE() limits it to the current one, or
// a trigger of the same name next door would be counted.
QString Schema_2_1_4_0::propertyHistoryTriggerCountText(int dialect)
{
    switch (dialect) {
    case db::ConnectionData::DbTypeMySql:
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                              "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = "
                              "'trigger_PropertyHistory'");
    case db::ConnectionData::DbTypeSqlAnywhere:
        return QStringLiteral(
            "SELECT COUNT(*) FROM SYS.SYSTRIGGER WHERE trigger_name = 'trigger_PropertyHistory'");
    default:
        return QStringLiteral(
            "SELECT COUNT(*) FROM sys.triggers WHERE name = 'trigger_PropertyHistory'");
    }
}

// Entry point of creation and upgrade. It can run on a new, a partly filled or a complete
// database, because each step checks what exists. DbError does not leave this method: the outcome
// is in result, with ERR_PRECONDITIONS when there is no transaction handler.
void Schema_2_1_4_0::createTables(basic::ErrorCode& result)
{
    result.reset();
    progressMessage(tr("Checking and Creating Tables ..."));
    if (!handler()) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    // When no transaction could be started, result already describes why, and no table has been
    // touched.
    if (!handler()->beginTransaction(result))
        return;
    // The list must hold only the tables of this run, since the failure path drops whatever it
    // names.
    m_createdTables.clear();
    using Step = void (Schema_2_1_4_0::*)();
    // The order is part of the schema: a foreign key can only be declared once the table it refers
    // to exists. zrtScope comes before zrtProject, that before zrtProjectVariant, and zrtMaterial
    // before zrtRepresentation, which precedes zrtGeoObject. Put a new step behind the tables it
    // references.
    static const Step steps[] = {&Schema_2_1_4_0::createSysInfoTable,
        &Schema_2_1_4_0::createDomainTable, &Schema_2_1_4_0::createObjectTypeTable,
        &Schema_2_1_4_0::createIssueStatusTable, &Schema_2_1_4_0::createUserObjectLinkTypeTable,
        &Schema_2_1_4_0::createScopeTable, &Schema_2_1_4_0::createProjectTable,
        &Schema_2_1_4_0::createProjectVariantTable, &Schema_2_1_4_0::createPropertyTypeTable,
        &Schema_2_1_4_0::createLinkProjectVariantPropertyTypeTable,
        &Schema_2_1_4_0::createPropertyTypeGroupTable,
        &Schema_2_1_4_0::createLinkPropertyTypeGroupTable,
        &Schema_2_1_4_0::createLinkProjectVariantPropertyTypeGroupTable,
        &Schema_2_1_4_0::createPropertyTable, &Schema_2_1_4_0::createPropertyHistoryTable,
        &Schema_2_1_4_0::createUserTable, &Schema_2_1_4_0::createLinkUserGroupTable,
        &Schema_2_1_4_0::createRoleTable, &Schema_2_1_4_0::createLinkProjectUserRoleTable,
        &Schema_2_1_4_0::createModelTable, &Schema_2_1_4_0::createObjectTable,
        &Schema_2_1_4_0::createLinkModelObjectTable, &Schema_2_1_4_0::createLinkUserObjectTable,
        &Schema_2_1_4_0::createObjectCommentTable, &Schema_2_1_4_0::createDocObjectTable,
        &Schema_2_1_4_0::createIssueStatusHistoryTable,
        &Schema_2_1_4_0::createLinkIssueStatusObjectTable, &Schema_2_1_4_0::createViewpointTable,
        &Schema_2_1_4_0::createRelationSetTable, &Schema_2_1_4_0::createLinkRelationSetObjectsTable,
        &Schema_2_1_4_0::createDomainPermissionTable, &Schema_2_1_4_0::createModelPermissionTable,
        &Schema_2_1_4_0::createPropertyPermissionTable, &Schema_2_1_4_0::createUserSessionTable,
        &Schema_2_1_4_0::createMaterialTable, &Schema_2_1_4_0::createRepresentationTable,
        &Schema_2_1_4_0::createGeoObjectTable};
    try {
        for (const Step step : steps)
            (this->*step)();
        // Runs after all steps so that tables made just now and older ones are looked at together.
        // A refused conversion raises no DbError here and so does not undo the tables.
        upgradeCharacterSets();
    } catch (const DbError& error) {
        // On servers where table creation is part of the transaction this alone takes the new
        // tables back.
        handler()->rollbackTransaction();
        // The statements of table creation commit by themselves on MySQL: what this run made
        // goes again, newest first, so that the database stays as it was.
        if (dialect() == db::ConnectionData::DbTypeMySql) {
            // Later tables refer to earlier ones, and a table that is still referenced cannot be
            // dropped, hence the backward loop. The result of each drop is ignored so that the
            // others are still tried and the first error remains the one reported.
            QSqlQuery drop(connection());
            for (int i = m_createdTables.size() - 1; i >= 0; --i)
                drop.exec(QStringLiteral("DROP TABLE ") + m_createdTables.at(i));
        }
        m_createdTables.clear();
        // Only now is the error handed to the caller, after the cleanup.
        error.copyTo(result);
        return;
    }
    m_createdTables.clear();
    // A failing commit is reported through the same result.
    handler()->commitTransaction(result);
}

// Converts tables and text columns of a MySQL database that are not yet utf8mb4. It first collects
// the work, then removes the foreign keys, alters each table once and puts the keys back. With
// nothing left to convert it ends after two catalog queries, so it may run on every opening.
void Schema_2_1_4_0::convertCharacterSets()
{
    if (dialect() != db::ConnectionData::DbTypeMySql || isReadOnly())
        return;
    const QString characterSet = QLatin1String(db::MySqlCharacterSet);
    const QString collation = QLatin1String(db::MySqlCollation);
    // Table name to the MODIFY clauses of its columns. A table with an empty list needs only its
    // default character set changed.
    QMap<QString, QStringList> changes;
    QSqlQuery query(connection());
    // All statements share the one query object, and running a new one discards the rows of the
    // last. Each result must therefore be read to its end before run is called again, which is why
    // the loops below only collect.
    const auto run = [&query](const QString& statement) {
        if (!query.exec(statement))
            throw DbError(ERR_DATABASE, tr("The character set of the tables could not be changed."),
                query.lastError().text());
    };
    run(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME LIKE 'zrt%' AND "
                       "TABLE_COLLATION NOT LIKE 'utf8mb4%'"));
    // Access by operator[] already creates the entry with an empty list, so a table without any
    // text column is converted too.
    while (query.next())
        changes[query.value(0).toString()];
    // Looks at the columns on their own, because a table may already have the new default while
    // single columns keep their old character set. The subquery keeps views out, which list
    // columns as well but cannot be altered like tables.
    run(QStringLiteral(
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME FROM "
        "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME LIKE 'zrt%' "
        "AND CHARACTER_SET_NAME IS NOT NULL AND CHARACTER_SET_NAME <> 'utf8mb4' AND TABLE_NAME "
        "IN (SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
        "AND TABLE_TYPE = 'BASE TABLE') ORDER BY TABLE_NAME, ORDINAL_POSITION"));
    while (query.next()) {
        const QString was = query.value(4).toString();
        // A column that told upper from lower case must go on doing so. latin1_general_cs or
        // latin1_bin becomes utf8mb4_bin, whereas latin1_swedish_ci gets the general collation.
        // Otherwise two ObjectID values that differ only in case would clash in a primary key.
        const bool caseSensitive
            = was.endsWith(QLatin1String("_bin")) || was.endsWith(QLatin1String("_cs"));
        // MODIFY replaces the whole column definition, so a NOT NULL that is not repeated would be
        // lost. A column ObjectID of type varchar(255) that must not be NULL gives "MODIFY
        // `ObjectID` varchar(255) CHARACTER SET ... NOT NULL". Defaults are not carried over; the
        // text columns defined in this file have none.
        changes[query.value(0).toString()]
            << QStringLiteral("MODIFY `%1` %2 CHARACTER SET %3 COLLATE %4%5")
                   .arg(query.value(1).toString(), query.value(2).toString(), characterSet,
                       caseSensitive ? QStringLiteral("utf8mb4_bin") : collation,
                       query.value(3).toString() == QLatin1String("NO")
                           ? QStringLiteral(" NOT NULL")
                           : QStringLiteral(" NULL"));
    }
    // Leaves before any foreign key is touched.
    if (changes.isEmpty())
        return;
    // The server changes no column that a foreign key joins: the keys go for the conversion and
    // come back afterwards, as they were.
    struct ForeignKey
    {
        // One constraint as read from the catalog, with everything needed to declare it again. The
        // rules are kept as the server's own words, such as NO ACTION.
        QString name, table, referenced, updateRule, deleteRule;
        // Both lists run in parallel: entry i of columns refers to entry i of referencedColumns.
        QStringList columns, referencedColumns;
    };
    QList<ForeignKey> keys;
    // The catalog returns one row per key column. Sorting by table, constraint and position puts
    // the rows of one key next to each other and in column order, which the grouping below relies
    // on. All foreign keys of the zrt tables are taken, including those on columns that are not
    // converted.
    run(QStringLiteral(
        "SELECT k.CONSTRAINT_NAME, k.TABLE_NAME, k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, "
        "k.REFERENCED_COLUMN_NAME, r.UPDATE_RULE, r.DELETE_RULE FROM "
        "information_schema.KEY_COLUMN_USAGE AS k INNER JOIN "
        "information_schema.REFERENTIAL_CONSTRAINTS AS r ON r.CONSTRAINT_SCHEMA = "
        "k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME AND r.TABLE_NAME = "
        "k.TABLE_NAME WHERE k.TABLE_SCHEMA = DATABASE() AND k.TABLE_NAME LIKE 'zrt%' AND "
        "k.REFERENCED_TABLE_NAME IS NOT NULL ORDER BY k.TABLE_NAME, k.CONSTRAINT_NAME, "
        "k.ORDINAL_POSITION"));
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QString table = query.value(1).toString();
        // A change of name or table starts a new key; further rows of the same key only add their
        // columns. The test for an empty list comes first because last() needs an element.
        if (keys.isEmpty() || keys.last().name != name || keys.last().table != table)
            keys.append({name, table, query.value(3).toString(), query.value(5).toString(),
                query.value(6).toString(), {}, {}});
        keys.last().columns << QLatin1Char('`') + query.value(2).toString() + QLatin1Char('`');
        keys.last().referencedColumns
            << QLatin1Char('`') + query.value(4).toString() + QLatin1Char('`');
    }
    // Declares the removed keys again in two modes. With throwing set, a refusal surfaces as
    // DbError. Without it the result of each statement is ignored, so that all keys are tried and
    // the error that led here is not replaced by another.
    const auto restoreKeys = [&](bool throwing) {
        for (const ForeignKey& key : qAsConst(keys)) {
            // For a project this reads "ALTER TABLE `zrtProject` ADD CONSTRAINT
            // `fk_zrtProject_ScopeRecID` FOREIGN KEY (`ScopeRecID`) REFERENCES `zrtScope`
            // (`RecID`)", followed by the stored rules. The column names already carry their
            // backticks, unlike the table and constraint names.
            const QString statement
                = QStringLiteral("ALTER TABLE `%1` ADD CONSTRAINT `%2` FOREIGN KEY (%3) "
                                 "REFERENCES `%4` (%5) ON UPDATE %6 ON DELETE %7")
                      .arg(key.table, key.name, key.columns.join(QLatin1Char(',')), key.referenced,
                          key.referencedColumns.join(QLatin1Char(',')), key.updateRule,
                          key.deleteRule);
            if (throwing)
                run(statement);
            else
                query.exec(statement);
        }
    };
    // All keys go before the first table is converted. The text columns at both ends of a key need
    // the same character set, and in between one table is already converted while the other is
    // not.
    for (const ForeignKey& key : qAsConst(keys))
        run(QStringLiteral("ALTER TABLE `%1` DROP FOREIGN KEY `%2`").arg(key.table, key.name));
    try {
        for (auto table = changes.cbegin(); table != changes.cend(); ++table) {
            progressMessage(tr("- Convert table [%1] to %2 ... ").arg(table.key(), characterSet));
            // The table default and all column changes go into one ALTER TABLE statement per
            // table. The default alone would affect only columns added later, not the existing
            // ones.
            QStringList clauses {
                QStringLiteral("DEFAULT CHARACTER SET %1 COLLATE %2").arg(characterSet, collation)};
            clauses += table.value();
            run(QStringLiteral("ALTER TABLE `%1` ").arg(table.key())
                + clauses.join(QStringLiteral(", ")));
        }
    } catch (const DbError&) {
        // Tables converted so far stay converted, so a key between an old and a new text column
        // may be refused here; that must not hide the first error, which is thrown on.
        restoreKeys(false);
        throw;
    }
    // Every table is converted now, so the columns at both ends match again.
    restoreKeys(true);
}

// Turns a DbError from the conversion into a progress message. Without this, createTables would
// treat the refusal as a failed run and drop the tables it had just made.
void Schema_2_1_4_0::upgradeCharacterSets()
{
    // A database that stays in its old character set still serves every character of Latin-1
    // and of its other columns: a conversion that the server refuses (an account without the
    // right to alter tables) is reported and opening goes on.
    try {
        convertCharacterSets();
    } catch (const DbError& error) {
        progressMessage(error.message() + QLatin1Char(' ') + error.details());
    }
}

// Returns true only when this call made the table. The texts have no effect on a table that exists
// already, so a changed column definition reaches new databases only; existing ones need a step of
// their own, as widenIntValueColumn and addMissingColumn provide.
bool Schema_2_1_4_0::createIfMissing(const QString& table, const QStringList& texts)
{
    if (hasTable(connection(), dialect(), table)) {
        progressMessage(tr("Table [%1] exists. ").arg(table));
        return false;
    }
    createTable(table, texts);
    // Noted only after createTable has returned, so the list names no table that this run did not
    // make.
    m_createdTables << table;
    return true;
}

// Creates the table if needed and tells whether its fixed rows have to be written: after a fresh
// creation, or on a writable MySQL database whose table is empty. A table holding at least one row
// is left alone, so rows added to the lists in this file do not reach databases that are already
// filled.
bool Schema_2_1_4_0::needsReferenceRows(const QString& table, const QStringList& texts)
{
    if (createIfMissing(table, texts))
        return true;
    // Where table creation commits by itself, a run cut off between a table and its rows
    // leaves the table empty: the next run writes the rows.
    if (dialect() != db::ConnectionData::DbTypeMySql || isReadOnly())
        return false;
    QSqlQuery count(connection());
    // A count that fails is treated like a filled table: no rows are written, rather than risking
    // duplicate keys.
    return count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && count.next()
        && basic::plainInteger(count.value(0)) == 0;
}

// Inserts many rows with one prepared statement. Each row must supply at least as many values as
// there are placeholders, in the same order. The two stamp placeholders are passed by name because
// the statements spell them differently, ":createdBy" in one and ":createdby" in another, and a
// bound name has to match its statement.
void Schema_2_1_4_0::writeRows(const QString& statement, const QStringList& placeholders,
    const QList<QVariantList>& rows, const QString& createdOnName, const QString& createdByName)
{
    QSqlQuery query;
    prepareQuery(query, statement);
    // execBatch expects one list per placeholder, not one per row, so the rows are turned into
    // columns. From {"all", "All Domains"} and {"geometry", "Geometry"} the first placeholder gets
    // {"all", "geometry"} and the second {"All Domains", "Geometry"}.
    QList<QVariantList> columns;
    for (int i = 0; i < placeholders.size(); ++i) {
        QVariantList column;
        for (const QVariantList& row : rows)
            column << row.at(i);
        query.bindValue(placeholders.at(i), column);
    }
    QVariantList createdOn;
    QVariantList createdBy;
    // The stamps need as many entries as there are rows, because all lists of a batch must be
    // equally long. The values come from this machine's clock and the application's name, so the
    // default of CreatedOn does not apply.
    for (int i = 0; i < rows.size(); ++i) {
        createdOn << QDateTime::currentDateTime();
        createdBy << QCoreApplication::applicationName();
    }
    query.bindValue(createdOnName, createdOn);
    query.bindValue(createdByName, createdBy);
    if (!query.execBatch())
        throw DbError(query);
}

// Adds a row with this schema's version number. It always inserts and never replaces, so a second
// call would leave two rows with different RecNr.
void Schema_2_1_4_0::writeSystemInfo(const QString& remarks)
{
    progressMessage(tr("Write System Info [%1] ...").arg(version().toString()));
    // A read-only database is refused here with a DbError, which ends the whole createTables run
    // when it comes from there.
    if (isReadOnly())
        throw DbError(ERR_DATABASE, tr("DB is in READ ONLY mode."));
    QSqlQuery query;
    prepareQuery(query,
        QStringLiteral("INSERT INTO zrtSysInfo (SchemaVersion, Remarks, CreatedOn, CreatedBy ) "
                       "VALUES (:schemaVersion, :remarks, :createdOn, :createdBy )"));
    query.bindValue(QStringLiteral(":schemaVersion"), version().toString());
    query.bindValue(QStringLiteral(":remarks"), remarks);
    query.bindValue(QStringLiteral(":createdOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":createdBy"), QCoreApplication::applicationName());
    if (!query.exec())
        throw DbError(query);
}

// The first text of each pair is the key that zrtProperty, zrtModel and zrtDomainPermission store
// in DomainRecID; the second is only a display name. A key must fit into 16 characters, and
// changing one would no longer match the rows of existing databases.
void Schema_2_1_4_0::writeDomains()
{
    progressMessage(tr("Write Domains ..."));
    const char* const domains[][2] = {{"all", "All Domains"}, {"geometry", "Geometry"},
        {"activities", "Activities"}, {"boq", "Bill of Quantities"},
        {"building", "Building Structure"}, {"cd", "Clash Detection"}, {"documents", "Documents"},
        {"pc", "Process Components"}, {"qa", "Quality Assurance"}, {"qto", "Quantity Take-Off"},
        {"res", "Resources"}, {"type", "Types"}, {"vp", "Viewpoints"}, {"issues", "Issues"},
        {"unknown", "unknown/Error"}};
    QList<QVariantList> rows;
    for (const auto& domain : domains)
        rows << QVariantList {QString::fromLatin1(domain[0]), QString::fromLatin1(domain[1])};
    writeRows(QStringLiteral("INSERT INTO zrtDomain (RecID, Name, CreatedOn, CreatedBy ) VALUES ( "
                             ":domainrecId, :domainName, :createdOn, :createdBy )"),
        {QStringLiteral(":domainrecId"), QStringLiteral(":domainName")}, rows,
        QStringLiteral(":createdOn"), QStringLiteral(":createdBy"));
}

// The keys end up in zrtObject.ObjectTypeRecID and must fit into the varchar(10) of RecID.
// "pointcloud" has exactly ten characters, so a longer key needs wider columns in both tables.
void Schema_2_1_4_0::writeObjectTypes()
{
    progressMessage(tr("Write Object Types ..."));
    const char* const types[][2] = {{"alignment", "Alignment"}, {"composite", "Composite"},
        {"container", "Container"}, {"generic", "Generic Element"}, {"line", "Line"},
        {"point", "Point"}, {"pointcloud", "Point Cloud"}, {"proxy", "Proxy"},
        {"surface", "Surface"}, {"opening", "Opening (Neg. Surface)"}, {"text", "Text"},
        {"task", "Task"}, {"section", "Section"}, {"document", "Document"},
        {"ws_tfpmi", "WebService Tor Fanek PMI"}, {"ws_brunot", "WebService BRUNOT"},
        {"viewpoint", "Viewpoint"}, {"issue", "Issue"}, {"selset", "Selection Set"},
        {"smartset", "Smart Set"}, {"unknown", "Unknown / Undefined"}};
    QList<QVariantList> rows;
    for (const auto& type : types)
        rows << QVariantList {QString::fromLatin1(type[0]), QString::fromLatin1(type[1])};
    writeRows(QStringLiteral("INSERT INTO zrtObjectType (RecID, Name, CreatedOn, CreatedBy ) "
                             "VALUES ( :recId, :name, :createdOn, :createdby )"),
        {QStringLiteral(":recId"), QStringLiteral(":name")}, rows, QStringLiteral(":createdOn"),
        QStringLiteral(":createdby"));
}

// The numbers themselves are the keys that zrtIssueStatusHistory.Status refers to. Some are
// negative, so the column type has to be signed, as smallint is. The order of the list carries no
// meaning.
void Schema_2_1_4_0::writeIssueStatusValues()
{
    progressMessage(tr("Write Issue Status Values ..."));
    const QList<QPair<int, const char*>> statuses {{10, "New"}, {20, "In Progress"},
        {30, "Feedback"}, {40, "To Be Approved"}, {-5, "Rejected"}, {-7, "Finished"},
        {-10, "Approved"}, {0, "undefined"}};
    QList<QVariantList> rows;
    for (const auto& status : statuses)
        rows << QVariantList {status.first, QString::fromLatin1(status.second)};
    writeRows(QStringLiteral("INSERT INTO zrtIssueStatus (RecID, Status, CreatedOn, CreatedBy ) "
                             "VALUES ( :statusRecId, :statusName, :createdOn, :createdBy )"),
        {QStringLiteral(":statusRecId"), QStringLiteral(":statusName")}, rows,
        QStringLiteral(":createdOn"), QStringLiteral(":createdBy"));
}

// The word is key and name in one, so each row has a single value and one placeholder besides the
// stamps. zrtLinkUserObject.LinkType accepts only these words through its foreign key.
void Schema_2_1_4_0::writeUserObjectLinkTypes()
{
    progressMessage(tr("Write User to Object Link Types ..."));
    QList<QVariantList> rows;
    for (const char* type : {"Owner", "CoordinateWith", "Assignee", "Observer"})
        rows << QVariantList {QString::fromLatin1(type)};
    writeRows(QStringLiteral("INSERT INTO zrtUserObjectLinkType (RecID, CreatedOn, CreatedBy ) "
                             "VALUES ( :recId, :createdOn, :createdby )"),
        {QStringLiteral(":recId")}, rows, QStringLiteral(":createdOn"),
        QStringLiteral(":createdby"));
}

// Creates the trigger unless the catalog already lists it. Both zrtProperty and zrtPropertyHistory
// must exist by then, which is why the call stands at the end of the history table's step.
void Schema_2_1_4_0::createPropertyHistoryTrigger()
{
    {
        // The block ends the life of the counting query, and with it its open result, before the
        // next statement runs on the same connection.
        QSqlQuery count(connection());
        // A count that fails does not return here: the creation is then tried, and its own error
        // tells what is wrong.
        if (count.exec(propertyHistoryTriggerCountText(dialect())) && count.next()
            && basic::plainInteger(count.value(0)) > 0)
            return;
    }
    progressMessage(tr("Create Trigger on 'zrtProperty' ..."));
    if (isReadOnly())
        throw DbError(ERR_DATABASE, tr("DB is in READ ONLY mode."));
    QString text = propertyHistoryTriggerText(dialect());
    // Changes the text in place, so it has to come before the statement is executed.
    translateForServer(text, dialect());
    // Trigger definitions are not served by the prepared-statement protocol of every server.
    QSqlQuery query(connection());
    if (!query.exec(text))
        throw DbError(query);
}

// --- The tables ----------------------------------------------------------------------------

void Schema_2_1_4_0::createSysInfoTable()
{
    // The version row is written along with the table. On MySQL it is also written when an earlier
    // run left the table empty, with the same remark.
    if (needsReferenceRows(QStringLiteral("zrtSysInfo"),
            {QStringLiteral("RecNr int IDENTITY PRIMARY KEY"),
                QStringLiteral("SchemaVersion varchar(32) NOT NULL"),
                QStringLiteral("Remarks nvarchar(255)"),
                QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
                QStringLiteral("CreatedBy nvarchar(255)")}))
        writeSystemInfo(QStringLiteral("Written on table creation."));
}

void Schema_2_1_4_0::createDomainTable()
{
    // RecID has the width of every DomainRecID column in the other tables; widen them together.
    if (needsReferenceRows(QStringLiteral("zrtDomain"),
            {QStringLiteral("RecID varchar(16) PRIMARY KEY"), QStringLiteral("Name varchar(32)"),
                QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
                QStringLiteral("CreatedBy nvarchar(255)")}))
        writeDomains();
}

void Schema_2_1_4_0::createObjectTypeTable()
{
    // The varchar(10) key must keep the type of zrtObject.ObjectTypeRecID, which refers to it.
    if (needsReferenceRows(QStringLiteral("zrtObjectType"),
            {QStringLiteral("RecID varchar(10) PRIMARY KEY"), QStringLiteral("Name varchar(32)"),
                QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
                QStringLiteral("CreatedBy nvarchar(128)")}))
        writeObjectTypes();
}

void Schema_2_1_4_0::createIssueStatusTable()
{
    // RecID is a smallint like zrtIssueStatusHistory.Status, since both ends of a foreign key need
    // the same type. The colours and MetaData are not part of the fixed rows and start out as
    // NULL.
    if (needsReferenceRows(QStringLiteral("zrtIssueStatus"),
            {QStringLiteral("RecID smallint PRIMARY KEY"), QStringLiteral("Status varchar(32)"),
                QStringLiteral("FgColor varchar(9)"), QStringLiteral("BgColor varchar(9)"),
                QStringLiteral("MetaData nvarchar(max)"),
                QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
                QStringLiteral("CreatedBy nvarchar(255)")}))
        writeIssueStatusValues();
}

void Schema_2_1_4_0::createUserObjectLinkTypeTable()
{
    // The key is the only column besides the stamps and has the type of
    // zrtLinkUserObject.LinkType.
    if (needsReferenceRows(QStringLiteral("zrtUserObjectLinkType"),
            {QStringLiteral("RecID varchar(32) PRIMARY KEY"),
                QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
                QStringLiteral("CreatedBy nvarchar(128)")}))
        writeUserObjectLinkTypes();
}

void Schema_2_1_4_0::createScopeTable()
{
    // Root of the data: projects, property types, property type groups, users and roles each name
    // a scope, so this step has to run before theirs. Names are unique across the whole table.
    createIfMissing(QStringLiteral("zrtScope"),
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("Name nvarchar(255) NOT NULL UNIQUE"),
            QStringLiteral("Description nvarchar(255)")}
            + stamps());
}

void Schema_2_1_4_0::createProjectTable()
{
    const QString table = QStringLiteral("zrtProject");
    // The name carries no unique constraint, so two projects of one scope may be called the same;
    // RecID tells them apart.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ScopeRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Name nvarchar(255)"), QStringLiteral("Info nvarchar(max)")}
            + stamps()
            + QStringList {
                foreignKey(table, QStringLiteral("ScopeRecID"), QStringLiteral("zrtScope"))});
}

void Schema_2_1_4_0::createProjectVariantTable()
{
    const QString table = QStringLiteral("zrtProjectVariant");
    // A project can have variants 1 and 2 but not two variants 1, because of the unique pair. Most
    // of the tables that follow refer to the variant and not to the project. stamps leaves
    // IsDeleted out here so that it can stand behind the lock columns.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ProjectRecID uniqueidentifier NOT NULL"),
            QStringLiteral("VariantNumber int NOT NULL DEFAULT 1"),
            QStringLiteral("ClientProjectID nvarchar(255) NOT NULL"),
            QStringLiteral("Name nvarchar(255)"), QStringLiteral("Info nvarchar(max)")}
            + stamps(128, false, false)
            + QStringList {QStringLiteral("IsLocked bit NOT NULL DEFAULT 0"),
                QStringLiteral("LockedOn datetime"), QStringLiteral("LockedBy nvarchar(128)"),
                QStringLiteral("IsDeleted bit NOT NULL DEFAULT 0"),
                unique(table, {QStringLiteral("ProjectRecID"), QStringLiteral("VariantNumber")}),
                foreignKey(table, QStringLiteral("ProjectRecID"), QStringLiteral("zrtProject"))});
}

void Schema_2_1_4_0::createPropertyTypeTable()
{
    const QString table = QStringLiteral("zrtPropertyType");
    // The key is a number given by the server, not a uniqueidentifier, so columns that refer to it
    // are int. Name and Datatype are unique together within a scope: the same name may occur once
    // as one data type and once as another. The length of Name comes from the constant
    // PropertyTypeNameLength, which lies outside this step.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID int IDENTITY"),
            QStringLiteral("ScopeRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Name nvarchar(%1) NOT NULL").arg(PropertyTypeNameLength),
            QStringLiteral("Datatype varchar(20) NOT NULL"),
            QStringLiteral("DisplayName nvarchar(255) NULL"),
            QStringLiteral("Unit varchar(64) NULL"),
            QStringLiteral("Domains varchar(255) NOT NULL"),
            QStringLiteral("Comment nvarchar(255) NULL"),
            QStringLiteral("ToolTip nvarchar(255) NULL"),
            QStringLiteral("ValueRange nvarchar(255) NULL"),
            QStringLiteral("DefaultValue nvarchar(255) NULL"),
            QStringLiteral("Owner varchar(255) NULL"), QStringLiteral("FgColor varchar(9) NULL"),
            QStringLiteral("BgColor varchar(9) NULL"),
            QStringLiteral("IsInheritable bit NOT NULL DEFAULT 1"),
            QStringLiteral("Origin tinyint NOT NULL")}
            + stamps(255)
            + QStringList {primaryKey({QStringLiteral("RecID")}),
                unique(table,
                    {QStringLiteral("ScopeRecID"), QStringLiteral("Name"),
                        QStringLiteral("Datatype")}),
                foreignKey(table, QStringLiteral("ScopeRecID"), QStringLiteral("zrtScope"))});
}

void Schema_2_1_4_0::createLinkProjectVariantPropertyTypeTable()
{
    const QString table = QStringLiteral("zrtLinkProjectVariantPropertyType");
    // Connects property types with project variants, one row per pair. The descriptive columns may
    // be NULL, including IsInheritable, which zrtPropertyType requires. The key on
    // ProjectVariantRecID is declared under a name ending in ProjectVersionRecID, which foreignKey
    // would not produce, so the name is passed in full.
    createIfMissing(table,
        QStringList {QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("PropertyTypeRecID int NOT NULL"),
            QStringLiteral("DisplayName nvarchar(255) NULL"),
            QStringLiteral("IsInheritable bit NULL"),
            QStringLiteral("DefaultValue nvarchar(255) NULL"),
            QStringLiteral("ValueRange nvarchar(255) NULL"),
            QStringLiteral("Comment nvarchar(255) NULL"),
            QStringLiteral("ToolTip nvarchar(255) NULL"),
            QStringLiteral("Owner nvarchar(255) NULL"), QStringLiteral("FgColor char(6) NULL"),
            QStringLiteral("BgColor char(6) NULL")}
            + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("PropertyTypeRecID"),
                               QStringLiteral("ProjectVariantRecID")}),
                namedForeignKey(
                    QStringLiteral("fk_zrtLinkProjectVariantPropertyType_ProjectVersionRecID"),
                    QStringLiteral("ProjectVariantRecID"), QStringLiteral("zrtProjectVariant")),
                foreignKey(table, QStringLiteral("PropertyTypeRecID"),
                    QStringLiteral("zrtPropertyType"))});
}

void Schema_2_1_4_0::createPropertyTypeGroupTable()
{
    const QString table = QStringLiteral("zrtPropertyTypeGroup");
    // A group name is unique within its scope only; another scope may use it again.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ScopeRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Name nvarchar(64) NOT NULL"),
            QStringLiteral("Description nvarchar(255) NULL")}
            + stamps(128, true)
            + QStringList {unique(table, {QStringLiteral("ScopeRecID"), QStringLiteral("Name")}),
                foreignKey(table, QStringLiteral("ScopeRecID"), QStringLiteral("zrtScope"))});
}

void Schema_2_1_4_0::createLinkPropertyTypeGroupTable()
{
    const QString table = QStringLiteral("zrtLinkPropertyTypeGroup");
    // Many-to-many link between property types and groups. The primary key over both columns stops
    // a type from being entered twice in one group.
    createIfMissing(table,
        QStringList {QStringLiteral("PropertyTypeRecID int NOT NULL"),
            QStringLiteral("PropertyTypeGroupRecID uniqueidentifier NOT NULL")}
            + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("PropertyTypeRecID"),
                               QStringLiteral("PropertyTypeGroupRecID")}),
                foreignKey(
                    table, QStringLiteral("PropertyTypeRecID"), QStringLiteral("zrtPropertyType")),
                foreignKey(table, QStringLiteral("PropertyTypeGroupRecID"),
                    QStringLiteral("zrtPropertyTypeGroup"))});
}

void Schema_2_1_4_0::createLinkProjectVariantPropertyTypeGroupTable()
{
    const QString table = QStringLiteral("zrtLinkProjectVariantPropertyTypeGroup");
    // Links groups to project variants as a whole, next to zrtLinkProjectVariantPropertyType,
    // which does so for single property types.
    createIfMissing(table,
        QStringList {QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("PropertyTypeGroupRecID uniqueidentifier NOT NULL")}
            + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("ProjectVariantRecID"),
                               QStringLiteral("PropertyTypeGroupRecID")}),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant")),
                foreignKey(table, QStringLiteral("PropertyTypeGroupRecID"),
                    QStringLiteral("zrtPropertyTypeGroup"))});
}

// Changes IntValue to bigint in a table that existed before this run. The catalog is asked first,
// so a table that already has the wide column costs one query and is not altered.
void Schema_2_1_4_0::widenIntValueColumn(const QString& table)
{
    // Older databases hold IntValue as a 32-bit column, which cuts xs:long values.
    QSqlQuery query(connection());
    if (dialect() == db::ConnectionData::DbTypeMySql) {
        query.prepare(QStringLiteral(
            "SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = :table AND COLUMN_NAME = 'IntValue'"));
    } else if (dialect() == db::ConnectionData::DbTypeSqlServer) {
        query.prepare(QStringLiteral("SELECT DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                     "TABLE_NAME = :table AND COLUMN_NAME = 'IntValue'"));
    } else {
        // Other servers are left as they are, without a message.
        return;
    }
    query.bindValue(QStringLiteral(":table"), table);
    execute(query);
    // compare returns 0 for equal texts, so any other result means that the column is not a plain
    // int. "bigint" ends here, while "int" or "INT" goes on to the change. A missing column gives
    // no row and ends here as well.
    if (!query.next()
        || query.value(0).toString().compare(QLatin1String("int"), Qt::CaseInsensitive))
        return;
    progressMessage(tr("Widening column [%1].IntValue ...").arg(table));
    QSqlQuery alter(connection());
    // The servers differ in the wording only. A table name cannot be bound as a parameter, so it
    // goes into the text, whereas the query above could bind it as a value. NULL is repeated
    // because the new definition replaces the old one.
    alter.prepare((dialect() == db::ConnectionData::DbTypeMySql
            ? QStringLiteral("ALTER TABLE %1 MODIFY IntValue bigint NULL")
            : QStringLiteral("ALTER TABLE %1 ALTER COLUMN IntValue bigint NULL"))
                      .arg(table));
    execute(alter);
}

void Schema_2_1_4_0::createPropertyTable()
{
    const QString table = QStringLiteral("zrtProperty");
    // The key allows one value row per property type, object and project variant. ObjectID has a
    // case-sensitive collation, so "a1" and "A1" are two objects. There is no foreign key on it:
    // an object ID alone is not unique in zrtObject.
    const bool created = createIfMissing(table,
        QStringList {QStringLiteral("PropertyTypeRecID int NOT NULL"),
            QStringLiteral("ObjectID varchar(%1) COLLATE Latin1_General_CS_AS NOT NULL")
                .arg(ObjectIdLength),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("DomainRecID varchar(16) NOT NULL")}
            + valueColumns() + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("PropertyTypeRecID"),
                               QStringLiteral("ObjectID"), QStringLiteral("ProjectVariantRecID")}),
                foreignKey(
                    table, QStringLiteral("PropertyTypeRecID"), QStringLiteral("zrtPropertyType")),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant")),
                foreignKey(table, QStringLiteral("DomainRecID"), QStringLiteral("zrtDomain"))});
    // A table made just now already has the bigint column from valueColumns.
    if (!created)
        widenIntValueColumn(table);
}

void Schema_2_1_4_0::createPropertyHistoryTable()
{
    // Every change of a property adds a row, so the key is a running number and the property's own
    // key columns may repeat. There are no foreign keys, so old states do not block the deletion
    // of what they once belonged to. ObjectID is fixed at 255 characters here but follows
    // ObjectIdLength in zrtProperty; a longer constant would need this column widened too.
    if (!createIfMissing(QStringLiteral("zrtPropertyHistory"),
            QStringList {QStringLiteral("SerialNr bigint IDENTITY PRIMARY KEY"),
                QStringLiteral("PropertyTypeRecID int NOT NULL"),
                QStringLiteral("ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
                QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL")}
                + valueColumns() + stamps(128, true)))
        widenIntValueColumn(QStringLiteral("zrtPropertyHistory"));
    // Called whether or not the table is new, so a trigger that is missing from an existing
    // database is added.
    createPropertyHistoryTrigger();
}

void Schema_2_1_4_0::createUserTable()
{
    const QString table = QStringLiteral("zrtUser");
    // Users and groups share this table, told apart by IsGroup. ID is unique over all scopes, not
    // only within one. IsDeleted is left out of stamps so that it can follow Status.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ScopeRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ID nvarchar(128) NOT NULL UNIQUE"),
            QStringLiteral("IsGroup bit NOT NULL DEFAULT 0"),
            QStringLiteral("IsAdmin bit NOT NULL DEFAULT 0"),
            QStringLiteral("PasswordHash varchar(128) NOT NULL"),
            QStringLiteral("PasswordSalt varchar(128) NOT NULL"),
            QStringLiteral("Details nvarchar(max)"), QStringLiteral("Avatar varbinary(max)"),
            QStringLiteral("GlobalUserPermission tinyint NOT NULL DEFAULT 0"),
            QStringLiteral("GlobalRolePermission tinyint NOT NULL DEFAULT 0"),
            QStringLiteral("GlobalProjectPermission tinyint NOT NULL DEFAULT 0"),
            QStringLiteral("GlobalPropertyTypePermission tinyint NOT NULL DEFAULT 1")}
            + stamps(128, false, false)
            + QStringList {QStringLiteral("Status tinyint NOT NULL DEFAULT 1"),
                QStringLiteral("IsDeleted bit NOT NULL DEFAULT 0"),
                foreignKey(table, QStringLiteral("ScopeRecID"), QStringLiteral("zrtScope"))});
}

void Schema_2_1_4_0::createLinkUserGroupTable()
{
    const QString table = QStringLiteral("zrtLinkUserGroup");
    // Both columns refer to zrtUser, as groups are stored there too. The constraints only ask for
    // existing rows; whether GroupRecID names a row with IsGroup set is up to the writing code.
    createIfMissing(table,
        QStringList {QStringLiteral("UserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("GroupRecID uniqueidentifier NOT NULL")}
            + stamps()
            + QStringList {primaryKey({QStringLiteral("UserRecID"), QStringLiteral("GroupRecID")}),
                foreignKey(table, QStringLiteral("UserRecID"), QStringLiteral("zrtUser")),
                foreignKey(table, QStringLiteral("GroupRecID"), QStringLiteral("zrtUser"))});
}

void Schema_2_1_4_0::createRoleTable()
{
    const QString table = QStringLiteral("zrtRole");
    // A role name is unique within its scope. The permission columns are NOT NULL with defaults,
    // so a role inserted with only its key, scope and name is complete.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ScopeRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Name nvarchar(128) NOT NULL"),
            QStringLiteral("Description nvarchar(255)"),
            QStringLiteral("ProjectPermission tinyint NOT NULL DEFAULT 0"),
            QStringLiteral("UserPermission tinyint NOT NULL DEFAULT 0"),
            QStringLiteral("PropertyTypePermission tinyint NOT NULL DEFAULT 1"),
            QStringLiteral("DefaultDomainPermission tinyint NOT NULL DEFAULT 1"),
            QStringLiteral("DefaultModelPermission tinyint NOT NULL DEFAULT 1"),
            QStringLiteral("DefaultPropertyPermission tinyint NOT NULL DEFAULT 1")}
            + stamps()
            + QStringList {unique(table, {QStringLiteral("ScopeRecID"), QStringLiteral("Name")}),
                foreignKey(table, QStringLiteral("ScopeRecID"), QStringLiteral("zrtScope"))});
}

void Schema_2_1_4_0::createLinkProjectUserRoleTable()
{
    const QString table = QStringLiteral("zrtLinkProjectUserRole");
    // The role is part of the key, so a user may hold several roles in one project variant, each
    // of them once.
    createIfMissing(table,
        QStringList {QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("UserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("RoleRecID uniqueidentifier NOT NULL")}
            + stamps()
            + QStringList {primaryKey({QStringLiteral("ProjectVariantRecID"),
                               QStringLiteral("UserRecID"), QStringLiteral("RoleRecID")}),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant")),
                foreignKey(table, QStringLiteral("UserRecID"), QStringLiteral("zrtUser")),
                foreignKey(table, QStringLiteral("RoleRecID"), QStringLiteral("zrtRole"))});
}

void Schema_2_1_4_0::createModelTable()
{
    const QString table = QStringLiteral("zrtModel");
    // ModelID is not unique: several rows may carry the same one, also within a project variant.
    // zrtModelPermission stores this ID and not RecID, which is why it has no foreign key to this
    // table.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("DomainRecID varchar(16) NOT NULL"),
            QStringLiteral("ModelID varchar(255) NOT NULL"), QStringLiteral("Name nvarchar(255)"),
            QStringLiteral("MetaData nvarchar(max)"), QStringLiteral("ImportOptions nvarchar(max)"),
            QStringLiteral("ChecksumHash uniqueidentifier")}
            + stamps()
            + QStringList {foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                               QStringLiteral("zrtProjectVariant")),
                foreignKey(table, QStringLiteral("DomainRecID"), QStringLiteral("zrtDomain"))});
}

void Schema_2_1_4_0::createObjectTable()
{
    const QString table = QStringLiteral("zrtObject");
    // ParentRecID has no foreign key, so the server accepts a child before its parent and does not
    // notice a parent that is gone. Documents, viewpoints and geometry rows refer to RecID, so an
    // object is written before them and removed after them.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ParentRecID uniqueidentifier"),
            QStringLiteral("ObjectTypeRecID varchar(10) NOT NULL"),
            QStringLiteral("ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
            QStringLiteral("Name nvarchar(255)"), QStringLiteral("PropertySet nvarchar(max)"),
            QStringLiteral("AdditionalData nvarchar(max)"),
            QStringLiteral("ChecksumHash uniqueidentifier"),
            QStringLiteral("InternalPropSet nvarchar(max)")}
            + stamps()
            + QStringList {foreignKey(
                table, QStringLiteral("ObjectTypeRecID"), QStringLiteral("zrtObjectType"))});
    // Also runs for a table made just now, where the column is found and nothing happens. The type
    // is chosen by server here because addMissingColumn puts the definition into its statement as
    // it stands.
    addMissingColumn(table, QStringLiteral("InternalPropSet"),
        dialect() == db::ConnectionData::DbTypeMySql ? QStringLiteral("longtext NULL")
                                                     : QStringLiteral("nvarchar(max) NULL"));
}

// Adds one column to an existing table after asking the catalog for it. The definition should
// allow NULL or bring a default, since the table may already hold rows that have no value for the
// new column.
void Schema_2_1_4_0::addMissingColumn(
    const QString& table, const QString& column, const QString& definition)
{
    // Databases made before the column was part of the table get it on their next opening.
    QSqlQuery query(connection());
    if (dialect() == db::ConnectionData::DbTypeMySql) {
        query.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = :table AND COLUMN_NAME = :column"));
    } else if (dialect() == db::ConnectionData::DbTypeSqlServer) {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                     "TABLE_NAME = :table AND COLUMN_NAME = :column"));
    } else {
        // On other servers the column is not added, and no message tells so.
        return;
    }
    query.bindValue(QStringLiteral(":table"), table);
    query.bindValue(QStringLiteral(":column"), column);
    execute(query);
    // Stops when the catalog gives no answer, when the column is there, or when the database is
    // read-only; the last case goes on without the column and without an error.
    if (!query.next() || basic::plainInteger(query.value(0)) > 0 || isReadOnly())
        return;
    progressMessage(tr("Adding column [%1].%2 ...").arg(table, column));
    QSqlQuery alter(connection());
    alter.prepare(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, definition));
    execute(alter);
}

void Schema_2_1_4_0::createMaterialTable()
{
    // MaterialID has no unique constraint; zrtRepresentation refers to RecID, so this table has to
    // be created first.
    createIfMissing(QStringLiteral("zrtMaterial"),
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("MaterialID varchar(255) NOT NULL"),
            QStringLiteral("Name nvarchar(255)"), QStringLiteral("Data nvarchar(max)"),
            QStringLiteral("Texture varbinary(max)")}
            + stamps());
}

void Schema_2_1_4_0::createRepresentationTable()
{
    const QString table = QStringLiteral("zrtRepresentation");
    // MaterialRecID may be NULL, which the foreign key accepts, so a representation can exist
    // without a material.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("MaterialRecID uniqueidentifier NULL"),
            QStringLiteral("JsonData nvarchar(max)"), QStringLiteral("BinaryData varbinary(max)")}
            + stamps()
            + QStringList {
                foreignKey(table, QStringLiteral("MaterialRecID"), QStringLiteral("zrtMaterial"))});
}

void Schema_2_1_4_0::createGeoObjectTable()
{
    const QString table = QStringLiteral("zrtGeoObject");
    // LOD belongs to the key, so the same object and representation may appear together several
    // times with different LOD values. Rows that leave it out get 0 and can thus occur only once
    // per pair.
    createIfMissing(table,
        QStringList {QStringLiteral("ObjectRecID uniqueidentifier NOT NULL"),
            QStringLiteral("RepresentationRecID uniqueidentifier NOT NULL"),
            QStringLiteral("LOD int NOT NULL DEFAULT 0"),
            QStringLiteral("Transformation nvarchar(max)"), QStringLiteral("OOBB nvarchar(max)"),
            QStringLiteral("OOBBxy nvarchar(max)")}
            + stamps()
            + QStringList {primaryKey({QStringLiteral("ObjectRecID"),
                               QStringLiteral("RepresentationRecID"), QStringLiteral("LOD")}),
                foreignKey(table, QStringLiteral("ObjectRecID"), QStringLiteral("zrtObject")),
                foreignKey(table, QStringLiteral("RepresentationRecID"),
                    QStringLiteral("zrtRepresentation"))});
}

void Schema_2_1_4_0::createLinkModelObjectTable()
{
    const QString table = QStringLiteral("zrtLinkModelObject");
    // An object can belong to several models but only once to each. The key starts with
    // ObjectRecID, so its index helps to find the models of an object, not the objects of a model.
    createIfMissing(table,
        QStringList {QStringLiteral("ModelRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ObjectRecID uniqueidentifier NOT NULL"),
            QStringLiteral("OrderIndex int")}
            + stamps()
            + QStringList {
                primaryKey({QStringLiteral("ObjectRecID"), QStringLiteral("ModelRecID")}),
                foreignKey(table, QStringLiteral("ModelRecID"), QStringLiteral("zrtModel")),
                foreignKey(table, QStringLiteral("ObjectRecID"), QStringLiteral("zrtObject"))});
}

void Schema_2_1_4_0::createLinkUserObjectTable()
{
    const QString table = QStringLiteral("zrtLinkUserObject");
    // LinkType is not part of the key: a user has one link to an object in a project variant and
    // cannot be both "Owner" and "Observer" of it. To change the kind of link, the row has to be
    // updated. The object is named by ObjectID, without a foreign key.
    createIfMissing(table,
        QStringList {QStringLiteral("UserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
            QStringLiteral("LinkType varchar(32) NOT NULL")}
            + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("UserRecID"),
                               QStringLiteral("ProjectVariantRecID"), QStringLiteral("ObjectID")}),
                foreignKey(table, QStringLiteral("UserRecID"), QStringLiteral("zrtUser")),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant")),
                foreignKey(
                    table, QStringLiteral("LinkType"), QStringLiteral("zrtUserObjectLinkType"))});
}

void Schema_2_1_4_0::createObjectCommentTable()
{
    const QString table = QStringLiteral("zrtObjectComment");
    // The user is stored twice: as the text CreatedBy from the stamps and as CreatedByUserRecID,
    // which must name an existing row of zrtUser. Comments belong to an ObjectID within a project
    // variant, not to a certain row of zrtObject.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier NOT NULL"),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
            QStringLiteral("CreatedByUserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Text nvarchar(max) NOT NULL")}
            + stamps()
            + QStringList {primaryKey({QStringLiteral("RecID")}),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant")),
                foreignKey(
                    table, QStringLiteral("CreatedByUserRecID"), QStringLiteral("zrtUser"))});
}

void Schema_2_1_4_0::createDocObjectTable()
{
    const QString table = QStringLiteral("zrtDocObject");
    // RecID is primary key and foreign key at once: each row extends exactly one row of zrtObject
    // and shares its ID. The object must be inserted first and the document row deleted first.
    // There is no IsDeleted here; the row in zrtObject has that column.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("OrdinalNumber varchar(128)"), QStringLiteral("Number int"),
            QStringLiteral("Type nvarchar(128)"), QStringLiteral("DocGroup nvarchar(64)"),
            QStringLiteral("URL nvarchar(255)"), QStringLiteral("RemoteURL nvarchar(255)"),
            QStringLiteral("RefDate1 datetime"), QStringLiteral("RefDate2 datetime"),
            QStringLiteral("LocationLat float"), QStringLiteral("LocationLon float"),
            QStringLiteral("BsRefID varchar(255) COLLATE Latin1_General_CS_AS"),
            QStringLiteral("BsRefLocation nvarchar(max)"), QStringLiteral("Comment nvarchar(max)"),
            QStringLiteral("PSET nvarchar(max)"), QStringLiteral("DATA nvarchar(max)"),
            QStringLiteral("Priority tinyint"), QStringLiteral("BaselineStart datetime"),
            QStringLiteral("BaselineFinish datetime"), QStringLiteral("ActualStart datetime"),
            QStringLiteral("ActualFinish datetime"), QStringLiteral("Start datetime"),
            QStringLiteral("Finish datetime")}
            + stamps(128, false, false)
            + QStringList {
                foreignKey(table, QStringLiteral("RecID"), QStringLiteral("zrtObject"))});
}

void Schema_2_1_4_0::createIssueStatusHistoryTable()
{
    const QString table = QStringLiteral("zrtIssueStatusHistory");
    // Each status change of a document is a row of its own, so one DocObjectRecID may occur many
    // times. The stamps are written out because CreatedOn is NOT NULL here, which stamps cannot
    // produce.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier NOT NULL"),
            QStringLiteral("DocObjectRecID uniqueidentifier NOT NULL"),
            QStringLiteral("AssignedUserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Status smallint NOT NULL"), QStringLiteral("Text nvarchar(max)"),
            QStringLiteral("DueDate datetime"),
            QStringLiteral("CreatedOn datetime NOT NULL DEFAULT getdate()"),
            QStringLiteral("CreatedBy nvarchar(128)"),
            QStringLiteral("UpdatedOn datetime DEFAULT getdate()"),
            QStringLiteral("UpdatedBy nvarchar(128)"),
            QStringLiteral("IsDeleted bit NOT NULL DEFAULT 0"),
            primaryKey({QStringLiteral("RecID")}),
            foreignKey(table, QStringLiteral("DocObjectRecID"), QStringLiteral("zrtDocObject")),
            foreignKey(table, QStringLiteral("AssignedUserRecID"), QStringLiteral("zrtUser")),
            namedForeignKey(QStringLiteral("fk_zrtIssueStatusHistory_Status"),
                QStringLiteral("Status"), QStringLiteral("zrtIssueStatus"))});
}

void Schema_2_1_4_0::createLinkIssueStatusObjectTable()
{
    const QString table = QStringLiteral("zrtLinkIssueStatusObject");
    // IssueStatusRecID refers to a row of zrtIssueStatusHistory, not to the status values in
    // zrtIssueStatus. Objects are thus attached to a single status entry, and a later entry of the
    // same issue needs links of its own.
    createIfMissing(table,
        QStringList {QStringLiteral("IssueStatusRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL")}
            + stamps(128, true)
            + QStringList {primaryKey({QStringLiteral("IssueStatusRecID"),
                               QStringLiteral("ProjectVariantRecID"), QStringLiteral("ObjectID")}),
                foreignKey(table, QStringLiteral("IssueStatusRecID"),
                    QStringLiteral("zrtIssueStatusHistory")),
                foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                    QStringLiteral("zrtProjectVariant"))});
}

void Schema_2_1_4_0::createViewpointTable()
{
    const QString table = QStringLiteral("zrtViewpoint");
    // As in zrtDocObject, RecID is also a foreign key to zrtObject, so a viewpoint needs its
    // object row first. The texts are kept in a variable because they are adjusted for MySQL
    // before use.
    QStringList texts
        = QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
              QStringLiteral("Data varchar(max)"), QStringLiteral("VisibleElements varchar(max)"),
              QStringLiteral("SelectedElements varchar(max)"),
              QStringLiteral("PreviewImage varbinary(max)"),
              QStringLiteral("ThumbnailImage varbinary(max)"),
              QStringLiteral("Annotations nvarchar(max)"), QStringLiteral("Redlining varchar(max)"),
              QStringLiteral("MeasureItems varchar(max)")}
        + stamps()
        + QStringList {foreignKey(table, QStringLiteral("RecID"), QStringLiteral("zrtObject"))};
    // The viewpoint texts outgrow the medium text type of MySQL.
    if (dialect() == db::ConnectionData::DbTypeMySql) {
        // The longer pattern must go first, since "varchar(max)" is also the end of
        // "nvarchar(max)": the other way round, "Annotations nvarchar(max)" would become
        // "Annotations nLONGTEXT". The varbinary(max) columns match neither pattern and stay as
        // they are.
        for (QString& text : texts) {
            text.replace(QLatin1String("nvarchar(max)"), QLatin1String("LONGTEXT"));
            text.replace(QLatin1String("varchar(max)"), QLatin1String("LONGTEXT"));
        }
    }
    createIfMissing(table, texts);
}

void Schema_2_1_4_0::createRelationSetTable()
{
    const QString table = QStringLiteral("zrtRelationSet");
    // Head row of a relation set within one project variant; its names are not unique. The single
    // pairs of objects are in zrtLinkRelationSetObjects, which is created after it.
    createIfMissing(table,
        QStringList {QStringLiteral("RecID uniqueidentifier PRIMARY KEY"),
            QStringLiteral("ProjectVariantRecID uniqueidentifier NOT NULL"),
            QStringLiteral("Name nvarchar(128) NOT NULL"), QStringLiteral("MetaData nvarchar(max)"),
            QStringLiteral("Links varchar(max)")}
            + stamps()
            + QStringList {foreignKey(table, QStringLiteral("ProjectVariantRecID"),
                QStringLiteral("zrtProjectVariant"))});
}

void Schema_2_1_4_0::createLinkRelationSetObjectsTable()
{
    const QString table = QStringLiteral("zrtLinkRelationSetObjects");
    // The key covers both sides, so a pair can occur once per set, while left A with right B and
    // left B with right A are two rows. There are only created stamps and no IsDeleted, so a pair
    // is removed by deleting its row.
    createIfMissing(table,
        {QStringLiteral("RelationSetRecID uniqueidentifier NOT NULL"),
            QStringLiteral("LeftObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
            QStringLiteral("RightObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL"),
            QStringLiteral("CreatedOn datetime DEFAULT getdate()"),
            QStringLiteral("CreatedBy nvarchar(128)"),
            primaryKey({QStringLiteral("RelationSetRecID"), QStringLiteral("LeftObjectID"),
                QStringLiteral("RightObjectID")}),
            foreignKey(
                table, QStringLiteral("RelationSetRecID"), QStringLiteral("zrtRelationSet"))});
}

void Schema_2_1_4_0::createDomainPermissionTable()
{
    const QString table = QStringLiteral("zrtDomainPermission");
    // The type repeats that of zrtDomain.RecID, as permissionTable adds a foreign key to it.
    createIfMissing(
        table, permissionTable(table, QStringLiteral("DomainRecID varchar(16) NOT NULL")));
}

void Schema_2_1_4_0::createModelPermissionTable()
{
    const QString table = QStringLiteral("zrtModelPermission");
    // Permissions name the model by its ModelID text and so hold for every zrtModel row with that
    // ID. No foreign key checks that such a model exists.
    createIfMissing(table, permissionTable(table, QStringLiteral("ModelID varchar(255) NOT NULL")));
}

void Schema_2_1_4_0::createPropertyPermissionTable()
{
    const QString table = QStringLiteral("zrtPropertyPermission");
    // This name is no special case in permissionTable, so the foreign key goes to zrtPropertyType,
    // whose RecID is an int like this column.
    createIfMissing(
        table, permissionTable(table, QStringLiteral("PropertyTypeRecID int NOT NULL")));
}

void Schema_2_1_4_0::createUserSessionTable()
{
    const QString table = QStringLiteral("zrtUserSession");
    // The key joins session and user, so the same SessionRecID may occur with different users.
    // StartedOn is filled by the server when it is left out, while LastHeartbeatOn and FinishedOn
    // stay NULL until something writes them. SessionScope has no foreign key, so its values are
    // not checked against another table.
    createIfMissing(table,
        {QStringLiteral("SessionRecID uniqueidentifier NOT NULL"),
            QStringLiteral("UserRecID uniqueidentifier NOT NULL"),
            QStringLiteral("SessionScope uniqueidentifier NULL"),
            QStringLiteral("WebSessionID varchar(128) NULL"),
            QStringLiteral("StartedOn datetime NOT NULL DEFAULT getdate()"),
            QStringLiteral("LastHeartbeatOn datetime NULL"),
            QStringLiteral("FinishedOn datetime NULL"),
            primaryKey({QStringLiteral("SessionRecID"), QStringLiteral("UserRecID")}),
            foreignKey(table, QStringLiteral("UserRecID"), QStringLiteral("zrtUser"))});
}

} // namespace domainRdbms
