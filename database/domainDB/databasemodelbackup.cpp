/*
 * Saves the property database as text dumps and rebuilds a SQLite database from them. A dump is a
 * time line followed by BEGIN/END sections: index, type and group tables in full, value and
 * deletion tables with only the rows changed since the newest earlier backup. createBackup runs
 * writeDump, whose dump methods pass a statement and field kinds to SectionWriter. restoreBackup
 * runs importDump on one dump after another, oldest first, and importSection hands each section to
 * an import method that reads it through forEachRecord. m_restoredObjectIds lasts for a whole
 * restore, the two m_dump maps for a single dump.
 */
#include "databasemodel.h"

#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/wholefile.h>

#include "dumpformat.h"
#include "propertyschema.h"
#include "querysteps.h"

#include <basicGui/promptservice.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace domainDB {

namespace {

using db::ConnectionData;

// Both names a backup and is parsed back from the name by backupTime, so a change here makes
// existing backups invisible to getBackups and createBackup.
const QString BackupTimeFormat = QStringLiteral("yyyy-MM-dd-hh-mm");
const QString BackupSuffix = QStringLiteral(".bak");

// How a field of a dump is written and read back.
enum class FieldKind { Text, Integer, Double, Bool, Date, DateTime };

// Ties a value table to its one type-specific column; the other columns are the same in all value
// tables. The table name is also the section name in a dump, and with "Del" appended it names the
// matching deletion table.
struct ValueSection
{
    const char* table;
    const char* column;
    FieldKind kind;
};

// The value tables in the order in which a backup writes them.
const ValueSection ValueSections[] = {{"PropertyDate", "dateValue", FieldKind::Date},
    {"PropertyDateTime", "dtValue", FieldKind::DateTime},
    {"PropertyString", "sValue", FieldKind::Text}, {"PropertyBool", "bValue", FieldKind::Bool},
    {"PropertyDouble", "dValue", FieldKind::Double}, {"PropertyLong", "lValue", FieldKind::Integer},
    {"PropertyURI", "uValue", FieldKind::Text}};

// The tables that clearDatabase drops and creates again, in this order.
const char* const ClearedTables[] = {"ObjID_ObjIndex", "Translation", "PropertyGroups",
    "PropertyType_Group", "PropertyTypes", "ConfigurationData", "PropertyDouble", "PropertyString",
    "PropertyBool", "PropertyLong", "PropertyURI", "PropertyDateTime", "PropertyDate",
    "PropertyDoubleDel", "PropertyStringDel", "PropertyBoolDel", "PropertyLongDel",
    "PropertyURIDel", "PropertyDateTimeDel", "PropertyDateDel"};

// Besides finding the column and kind, this is the check that a name may be built into an SQL
// statement, since table names cannot be bound as values. The match is exact, and nullptr means
// that the name is no value table.
const ValueSection* valueSection(const QString& table)
{
    for (const ValueSection& section : ValueSections)
        if (table == QLatin1String(section.table))
            return &section;
    return nullptr;
}

QString fieldText(const QVariant& value, FieldKind kind)
{
    // A null of any kind becomes an empty field. Without this test a null Bool would be written as
    // "0" and look like a stored false.
    if (value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::DateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case FieldKind::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldKind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// The reverse of fieldText; the two must agree on each kind's format. An empty or unreadable Date
// or DateTime gives an invalid value, which QVariant reports as null, so an empty Updated or
// Deleted field does not turn into some real time.
QVariant fieldValue(const QString& text, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return text;
    case FieldKind::Integer:
        return basic::plainInteger(text);
    case FieldKind::Double:
        return basic::plainNumber(text);
    case FieldKind::Bool:
        return text == QLatin1String("1") ? 1 : 0;
    case FieldKind::Date:
        return QDate::fromString(text, Qt::ISODate);
    case FieldKind::DateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    }
    return QVariant();
}

// Takes the part before the first dot, so "2024-03-12-14-15.2.bak" and "2024-03-12-14-15.bak" give
// the same time. Any other name gives an invalid QDateTime, which callers use to pass over foreign
// entries in the folder.
QDateTime backupTime(const QString& fileName)
{
    return QDateTime::fromString(fileName.section(QLatin1Char('.'), 0, 0), BackupTimeFormat);
}

// Backups of one minute carry a sequence number before the suffix: 2024-03-12-14-15.2.bak.
int backupSequence(const QString& fileName)
{
    bool ok = false;
    const int sequence = basic::plainInteger(fileName.section(QLatin1Char('.'), 1, 1), &ok);
    // In "2024-03-12-14-15.bak" the second part is "bak" and no number, so the first backup of a
    // minute counts as 1; createBackup numbers the following ones from 2.
    return ok ? sequence : 1;
}

// Writes one section; a failed statement leaves the section empty and gives false.
class SectionWriter
{
public:
    SectionWriter(QTextStream& out, QSqlDatabase connection, basic::IProgress* progress)
        : m_out(out)
        , m_connection(connection)
        , m_progress(progress)
    {
    }

    // Writes a BEGIN line, one joined record per row and an END line. `kinds` must list one entry
    // per selected column in the same order, because the column position alone decides how a value
    // is formatted.
    bool write(const QString& section, const QString& statement, const QList<FieldKind>& kinds,
        const QDateTime& since, bool countRows)
    {
        progressLine(m_progress, DataBaseModel::tr("Write table '%1'").arg(section));
        m_out << "BEGIN " << section << '\n';
        QSqlQuery query(m_connection);
        query.prepare(statement);
        // Statements that dump a whole table have no time placeholder, so `since` is bound only
        // where the text asks for it. The two names stand for the same time, one for each
        // comparison in a value table's WHERE clause.
        if (statement.contains(QLatin1String(":dt1")))
            query.bindValue(QStringLiteral(":dt1"), since);
        if (statement.contains(QLatin1String(":dt2")))
            query.bindValue(QStringLiteral(":dt2"), since);
        const bool done = executeTraced(query);
        int rows = 0;
        while (done && query.next()) {
            // Reports before the rows 0, 50, 100 and so on, which keeps a large table from
            // flooding the progress output.
            if (countRows && rows % 50 == 0)
                progressLine(m_progress, DataBaseModel::tr("%1 %2").arg(section).arg(rows));
            QStringList fields;
            for (int i = 0; i < kinds.size(); ++i)
                fields.append(fieldText(query.value(i), kinds.at(i)));
            m_out << dump::joinRecord(fields) << '\n';
            ++rows;
        }
        // Written after a failed statement too, so the section is still closed and the ones that
        // follow remain readable.
        m_out << "END " << section << '\n';
        return done;
    }

private:
    QTextStream& m_out;
    QSqlDatabase m_connection;
    basic::IProgress* m_progress;
};

// Runs the handler for each record line of a section up to the line that ends the section;
// false when a handler failed, a record has fewer than `required` fields, or the dump breaks
// off or begins another section before that line.
bool forEachRecord(QTextStream& in, int required,
    const std::function<bool(const QStringList& fields, int lineNumber)>& handler)
{
    int lineNumber = 0;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QString line = in.readLine();
        // The only successful way out: a dump that simply stops, even after a complete record,
        // does not count as read.
        if (dump::isSectionEnd(line))
            return true;
        // The next section before this one's end: the dump lost a line.
        if (dump::isSectionBegin(line))
            return false;
        if (line.trimmed().isEmpty())
            continue;
        // Blank lines are skipped before this, so the number counts records from 1 within the
        // section and is not a position in the file.
        ++lineNumber;
        const QStringList fields = dump::splitRecord(line);
        // The size test comes first, so a handler may use fields.at(i) for any i below `required`;
        // later fields are optional and need fields.value(i).
        ok = fields.size() >= required && handler(fields, lineNumber);
    }
    return false;
}

// The number in a field of a record line; false when the field holds none.
bool intField(const QStringList& fields, int position, int& value)
{
    // fields.value gives an empty string for a position past the end, so a missing field is
    // handled like one without a number.
    bool ok = false;
    value = basic::plainInteger(fields.value(position), &ok);
    return ok;
}

void progressEvery(basic::IProgress* progress, int lineNumber, int step, const QString& text)
{
    if (lineNumber % step == 0)
        progressLine(progress, text);
}

// Returns the ids in the statement's first column. An empty set can mean an empty table or a
// failed statement, so the caller has to look at `ok` before using it.
QSet<int> existingIds(QSqlDatabase connection, const QString& statement, bool& ok)
{
    QSet<int> ids;
    QSqlQuery query(connection);
    query.prepare(statement);
    ok = executeTraced(query);
    while (ok && query.next())
        ids.insert(basic::plainInteger(query.value(0)));
    return ids;
}

} // namespace

// The folder lies beside the database file and takes its name: /data/plant.sqlite gives
// /data/plant_dbBak. A renamed or moved database file therefore looks for its backups in another
// place.
QString DataBaseModel::backupFolder() const
{
    const QFileInfo file(getConnectionData().FileName);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
        + QStringLiteral("_dbBak");
}

// Gives absolute paths, oldest first, which is the order restoreBackup needs: later dumps
// overwrite records of earlier ones.
QStringList DataBaseModel::getBackups() const
{
    const QDir folder(backupFolder());
    if (!folder.exists())
        return QStringList();
    QStringList names;
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (backupTime(name).isValid())
            names.append(name);
    // Order by name would be wrong within a minute: "….2.bak" comes before "….bak" because '2' is
    // less than 'b', although it was written second.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const QDateTime timeA = backupTime(a);
        const QDateTime timeB = backupTime(b);
        if (timeA != timeB)
            return timeA < timeB;
        // Compared as numbers, so sequence 10 follows 2.
        return backupSequence(a) < backupSequence(b);
    });
    QStringList paths;
    for (const QString& name : qAsConst(names))
        paths.append(folder.absoluteFilePath(name));
    return paths;
}

// Drops the result of createBackup; a caller learns the outcome only from the progress lines.
void DataBaseModel::backup(basic::IProgress* progress)
{
    createBackup(progress);
}

bool DataBaseModel::restore(const QStringList& backups, basic::IProgress* progress)
{
    return restoreBackup(backups, progress);
}

// The order of sections matters on import, which reads from top to bottom: object indexes must be
// known before values are mapped to them, and deletions must follow the values they remove.
bool DataBaseModel::writeDump(QTextStream& out, const QDateTime& since, basic::IProgress* progress)
{
    bool ok = dumpObjectIndexes(out, progress);
    // The call stands before `&& ok` so that it runs even after an earlier section failed.
    // Swapping the operands would skip the remaining sections.
    ok = dumpPropertyTypes(out, progress) && ok;
    ok = dumpPropertyGroups(out, progress) && ok;
    ok = dumpTypeGroups(out, progress) && ok;
    for (const ValueSection& section : ValueSections)
        ok = dumpValueTable(
                 out, progress, since, QLatin1String(section.table), QLatin1String(section.column))
            && ok;
    // The deletion tables share the names of the value tables, so PropertyDate leads to
    // PropertyDateDel.
    for (const ValueSection& section : ValueSections)
        ok = dumpDeletedTable(
                 out, progress, since, QLatin1String(section.table) + QStringLiteral("Del"))
            && ok;
    return ok;
}

// Written in full each time, since the changed values in this dump can belong to objects that were
// indexed long before. The empty QDateTime is not used, as the statement has no time placeholder.
bool DataBaseModel::dumpObjectIndexes(QTextStream& out, basic::IProgress* progress)
{
    return SectionWriter(out, connection(), progress)
        .write(QStringLiteral("ObjID_ObjIndex"),
            QStringLiteral("SELECT ObjId, ObjIndex FROM ObjID_ObjIndex ORDER BY ObjIndex"),
            {FieldKind::Text, FieldKind::Integer}, QDateTime(), true);
}

// The column order is the record format: importPropertyTypes reads these fields by position, with
// Domain and DisplayName last because older dumps lack them.
bool DataBaseModel::dumpPropertyTypes(QTextStream& out, basic::IProgress* progress)
{
    using K = FieldKind;
    return SectionWriter(out, connection(), progress)
        .write(QStringLiteral("PropertyTypes"),
            QStringLiteral(
                "SELECT Id, Name, UnitCode, Datatype, Created, CreatedBy, Deleted, "
                "DeletedBy, Comment, Domain, DisplayName FROM PropertyTypes ORDER BY Id"),
            {K::Integer, K::Text, K::Text, K::Text, K::DateTime, K::Text, K::DateTime, K::Text,
                K::Text, K::Text, K::Text},
            QDateTime(), false);
}

bool DataBaseModel::dumpPropertyGroups(QTextStream& out, basic::IProgress* progress)
{
    return SectionWriter(out, connection(), progress)
        .write(QStringLiteral("PropertyGroups"),
            QStringLiteral("SELECT Id, Name, Annotation FROM PropertyGroups ORDER BY Id"),
            {FieldKind::Integer, FieldKind::Text, FieldKind::Text}, QDateTime(), false);
}

bool DataBaseModel::dumpTypeGroups(QTextStream& out, basic::IProgress* progress)
{
    return SectionWriter(out, connection(), progress)
        .write(QStringLiteral("PropertyType_Group"),
            QStringLiteral(
                "SELECT Id, PropertyTypeID, PropertyGroupID FROM PropertyType_Group ORDER BY Id"),
            {FieldKind::Integer, FieldKind::Integer, FieldKind::Integer}, QDateTime(), false);
}

bool DataBaseModel::dumpValueTable(QTextStream& out, basic::IProgress* progress,
    const QDateTime& since, const QString& table, const QString& column)
{
    const ValueSection* section = valueSection(table);
    // Both names go straight into the statement text, so only a pair listed in ValueSections is
    // let through.
    if (!section || column != QLatin1String(section->column))
        return false;
    using K = FieldKind;
    // A null Updated never satisfies its comparison, which leaves Created to decide for such a
    // row. A row created before `since` but updated after it is written again with the same Id,
    // and importValueTable then updates it.
    return SectionWriter(out, connection(), progress)
        .write(table,
            QStringLiteral("SELECT Id, ObjIndex, TypeID, ") + column
                + QStringLiteral(", Created, CreatedBy, Updated, UpdatedBy FROM ") + table
                + QStringLiteral(" WHERE Created > :dt1 OR Updated > :dt2 ORDER BY Id"),
            {K::Integer, K::Integer, K::Integer, section->kind, K::DateTime, K::Text, K::DateTime,
                K::Text},
            since, true);
}

bool DataBaseModel::dumpDeletedTable(
    QTextStream& out, basic::IProgress* progress, const QDateTime& since, const QString& table)
{
    // chopped(3) removes "Del", so "PropertyLongDel" is accepted because PropertyLong is a value
    // table.
    if (!table.endsWith(QLatin1String("Del")) || !valueSection(table.chopped(3)))
        return false;
    using K = FieldKind;
    return SectionWriter(out, connection(), progress)
        .write(table,
            QStringLiteral("SELECT RecIndex, TypeID, Deleted, DeletedBy, ObjIndex FROM ") + table
                + QStringLiteral(" WHERE Deleted > :dt1 ORDER BY RecIndex"),
            {K::Integer, K::Integer, K::DateTime, K::Text, K::Integer}, since, true);
}

// Writes a dump of what changed since the newest backup in the folder. Returns false when the
// database is closed, the folder cannot be made, or any section or the file itself fails.
bool DataBaseModel::createBackup(basic::IProgress* progress)
{
    if (!isOpen())
        return false;
    progressLine(progress, tr("Start backup ..."));
    const QString folderPath = backupFolder();
    QDir folder(folderPath);
    // mkpath(".") creates the folder with any missing parents and also succeeds when it already
    // exists.
    bool ok = folder.mkpath(QStringLiteral("."));
    // Start time for a folder without backups: the first dump then takes every value row created
    // or updated after the beginning of 2000.
    QDateTime since(QDate(2000, 1, 1), QTime(0, 0));
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Names carry whole minutes. After a backup made at 14:15:40 the next one starts from
        // 14:15:00, so rows changed within that minute may be written twice but are not missed;
        // the import copes with repeated Ids.
        const QDateTime time = backupTime(name);
        if (time.isValid() && time > since)
            since = time;
    }
    // A second backup within a minute gets a sequence number, never the name of the first.
    const QDateTime now = QDateTime::currentDateTime();
    const QString stem = now.toString(BackupTimeFormat);
    QString fileName = basic::fileInFolder(folderPath, stem + BackupSuffix);
    for (int sequence = 2; QFileInfo::exists(fileName); ++sequence)
        fileName = basic::fileInFolder(
            folderPath, stem + QLatin1Char('.') + QString::number(sequence) + BackupSuffix);
    basic::WholeFile file(fileName);
    ok = ok && file.open(QIODevice::WriteOnly);
    if (ok) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        // The import passes over this line, since it does not start with BEGIN.
        out << now.toString(Qt::ISODate) << '\n';
        ok = writeDump(out, since, progress);
        // QTextStream buffers its output, so a write error may show in status() only after the
        // flush, and the text must have reached the file before it is committed.
        out.flush();
        ok = ok && out.status() == QTextStream::Ok;
        // A dump with a failed section must not be committed: the next backup would count from its
        // time and leave out the rows this one could not write.
        if (ok)
            ok = file.commitWhole();
        else
            file.cancelWriting();
    }
    progressLine(progress, ok ? tr("Backup done.") : tr("Backup failed."));
    return ok;
}

// Empties the database in place. restoreBackup needs it when the old file could not be removed, so
// that the dumps still go into empty tables.
void DataBaseModel::clearDatabase(basic::IProgress* progress)
{
    progressLine(progress, tr("Clear database."));
    if (!isOpen())
        return;
    QSqlDatabase database = connection();
    {
        // The inner scope ends the query before the schema is built again on the same connection.
        // Results of the DROP statements are not checked, so a table that does not exist does not
        // stop the others.
        QSqlQuery query(database);
        for (const char* table : ClearedTables)
            query.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    }
    updatePropertySchema(database, getConnectionData().DbType);
    resetModel();
}

// Turns an index used in the current dump into the one the restored database uses for the same
// object. If object A was restored with index 5 and this dump lists it as 9, its list is 5, 9 and
// the result for 9 is 5. An index the dump did not list comes back unchanged.
int DataBaseModel::mapDumpObjectIndex(int index) const
{
    const auto objectId = m_dumpObjectIdByIndex.constFind(index);
    if (objectId == m_dumpObjectIdByIndex.constEnd())
        return index;
    const QList<int> indexes = m_dumpIndexesByObjectId.value(*objectId);
    return indexes.isEmpty() ? index : indexes.first();
}

// Loads one dump inside one transaction, so a dump goes in completely or not at all. `lastFile`
// marks the newest dump, the only one whose types and groups are used.
bool DataBaseModel::importDump(const QString& path, bool lastFile, basic::IProgress* progress)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        progressLine(progress, tr("Could not open file [%1]").arg(path));
        return false;
    }
    QString text;
    const bool decoded = dump::decode(file.readAll(), text);
    // readAll has no error result of its own and may return only part of the data, so the file's
    // error state is checked as well.
    const bool read = decoded && file.error() == QFileDevice::NoError;
    file.close();
    // Indexes have meaning only within their own dump, so entries of the previous one must not
    // take part in the mapping.
    m_dumpObjectIdByIndex.clear();
    m_dumpIndexesByObjectId.clear();
    QSqlDatabase database = connection();
    bool ok = read && isOpen() && database.transaction();
    QString content = text;
    QTextStream in(&content, QIODevice::ReadOnly);
    while (ok && !in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Passes over the time line and also the content of sections that importSection chose not
        // to read.
        if (!line.startsWith(QLatin1String("BEGIN")))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            importSection(parts.at(1), in, lastFile, ok, progress);
    }
    if (ok)
        ok = database.commit();
    // Reached after a failed section and after a failed commit, so no half-loaded dump stays in an
    // open transaction.
    if (!ok && database.isOpen())
        database.rollback();
    m_dumpObjectIdByIndex.clear();
    m_dumpIndexesByObjectId.clear();
    if (!ok)
        progressLine(progress, tr("Could not read the backup file [%1].").arg(path));
    return ok;
}

// Adds objects that no earlier dump of this restore brought and fills the maps that
// mapDumpObjectIndex uses for the sections after this one.
bool DataBaseModel::importObjectIndexes(QTextStream& in, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (:Id, :ObjID, :ObjIndex)"));
    QSqlQuery restoredIndex(database);
    restoredIndex.prepare(QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex WHERE ObjID = ?"));
    return forEachRecord(in, 2, [&](const QStringList& fields, int lineNumber) {
        const QString objectId = fields.at(0);
        int index = 0;
        if (!intField(fields, 1, index))
            return false;
        m_dumpObjectIdByIndex.insert(index, objectId);
        QList<int>& indexes = m_dumpIndexesByObjectId[objectId];
        // Runs once per object and dump: afterwards the list has an entry. The stored index must
        // come first in the list, because mapDumpObjectIndex takes the first.
        if (m_restoredObjectIds.contains(objectId) && indexes.isEmpty()) {
            // An object restored from an earlier dump keeps the index it got there.
            restoredIndex.bindValue(0, objectId);
            if (!executeTraced(restoredIndex) || !restoredIndex.next())
                return false;
            indexes.append(basic::plainInteger(restoredIndex.value(0)));
            // Releases the result row so that the statement can be run for the next object and
            // does not stay open until the commit.
            restoredIndex.finish();
        }
        if (!m_restoredObjectIds.contains(objectId)) {
            // The dump has no separate Id for this table, so the index serves as both Id and
            // ObjIndex.
            query.bindValue(QStringLiteral(":Id"), index);
            query.bindValue(QStringLiteral(":ObjID"), objectId);
            query.bindValue(QStringLiteral(":ObjIndex"), index);
            if (!executeTraced(query))
                return false;
            m_restoredObjectIds.insert(objectId);
            progressEvery(progress, lineNumber, 10, tr("Insert ObjID %1").arg(lineNumber));
        }
        // One dump may list an object under several indexes. With 5 and then 7 the list becomes 5,
        // 7, and values recorded under 7 go to 5.
        if (!indexes.contains(index))
            indexes.append(index);
        return true;
    });
}

// A plain INSERT is enough here, as in the other type and group imports, because these sections
// are read once per restore and go into empty tables.
bool DataBaseModel::importPropertyGroups(QTextStream& in, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO PropertyGroups (Id, Name, Annotation) VALUES "
                                 "(:id, :name, :annotation)"));
    return forEachRecord(in, 3, [&](const QStringList& fields, int lineNumber) {
        int id = 0;
        if (!intField(fields, 0, id))
            return false;
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":name"), fields.at(1));
        query.bindValue(QStringLiteral(":annotation"), fields.at(2));
        progressEvery(progress, lineNumber, 10, tr("Insert property group %1").arg(lineNumber));
        return executeTraced(query);
    });
}

bool DataBaseModel::importPropertyTypes(QTextStream& in, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "INSERT INTO PropertyTypes (Id, Name, UnitCode, Datatype, Created, CreatedBy, Deleted, "
        "DeletedBy, Comment, Domain, DisplayName) VALUES (:id, :name, :unitcode, :datatype, "
        ":created, :createdBy, :deleted, :deletedBy, :comment, :domain, :displayName)"));
    QSqlQuery removeValues(database);
    // Only the first four fields are required. The rest are read through `field`, which gives an
    // empty string where a shorter record ends.
    return forEachRecord(in, 4, [&](const QStringList& fields, int lineNumber) {
        const auto field = [&fields](int i) { return fields.value(i); };
        int id = 0;
        if (!intField(fields, 0, id))
            return false;
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":name"), field(1));
        query.bindValue(QStringLiteral(":unitcode"), field(2));
        query.bindValue(QStringLiteral(":datatype"), field(3));
        query.bindValue(QStringLiteral(":created"), fieldValue(field(4), FieldKind::DateTime));
        query.bindValue(QStringLiteral(":createdBy"), field(5));
        query.bindValue(QStringLiteral(":deleted"), fieldValue(field(6), FieldKind::DateTime));
        query.bindValue(QStringLiteral(":deletedBy"), field(7));
        query.bindValue(QStringLiteral(":comment"), field(8));
        // Dumps of older versions end with the comment: their types get no domain or display
        // name, as an empty field does.
        const auto optional = [&field](int i) {
            const QString text = field(i);
            // A QVariant of type String without a value is bound as SQL NULL, which differs from
            // an empty string.
            return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
        };
        query.bindValue(QStringLiteral(":domain"), optional(9));
        query.bindValue(QStringLiteral(":displayName"), optional(10));
        if (!executeTraced(query))
            return false;
        // Such a type stays as a row, but the values that earlier dumps loaded for it are removed
        // from all value tables.
        if (field(3) == QLatin1String("deleted")) {
            for (const ValueSection& values : ValueSections) {
                // Prepared again for each table, since a placeholder can stand for a value but not
                // for a table name.
                removeValues.prepare(QStringLiteral("DELETE FROM ") + QLatin1String(values.table)
                    + QStringLiteral(" WHERE TypeID = :id"));
                removeValues.bindValue(QStringLiteral(":id"), id);
                if (!executeTraced(removeValues))
                    return false;
            }
        }
        progressEvery(progress, lineNumber, 10, tr("Insert property type %1").arg(lineNumber));
        return true;
    });
}

bool DataBaseModel::importTypeGroups(QTextStream& in, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO PropertyType_Group (Id, PropertyTypeID, "
                                 "PropertyGroupID) VALUES (:id, :type, :group)"));
    return forEachRecord(in, 3, [&](const QStringList& fields, int lineNumber) {
        int id = 0;
        int type = 0;
        int group = 0;
        // One field without a number fails the record, which ends the section and rolls back the
        // whole dump.
        if (!intField(fields, 0, id) || !intField(fields, 1, type) || !intField(fields, 2, group))
            return false;
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":type"), type);
        query.bindValue(QStringLiteral(":group"), group);
        progressEvery(
            progress, lineNumber, 10, tr("Insert property type - group %1").arg(lineNumber));
        return executeTraced(query);
    });
}

// Inserts the rows of a value section, or updates those whose Id an earlier dump already loaded,
// so the newest dump decides. `table` must be listed in ValueSections; importSection has looked it
// up before the call.
bool DataBaseModel::importValueTable(
    QTextStream& in, const QString& table, const QString& column, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    const FieldKind kind = valueSection(table)->kind;
    bool ok = true;
    // Read once before the first record, which saves a lookup per row when choosing between UPDATE
    // and INSERT.
    const QSet<int> existing = existingIds(database, QStringLiteral("SELECT Id FROM ") + table, ok);
    if (!ok)
        return false;
    QSqlQuery update(database);
    update.prepare(QStringLiteral("UPDATE ") + table
        + QStringLiteral(" SET ObjIndex = :objindex, TypeID = :typeid, ") + column
        + QStringLiteral(" = :value, Created = :created, CreatedBy = :createdby, Updated = "
                         ":updated, UpdatedBy = :updatedby WHERE Id = :id"));
    query.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(Id, ObjIndex, TypeID, ")
        + column
        + QStringLiteral(", Created, CreatedBy, Updated, UpdatedBy) VALUES (:id, :objindex, "
                         ":typeid, :value, :created, :createdby, :updated, :updatedby)"));
    QSet<QString> keys;
    return forEachRecord(in, 8, [&](const QStringList& fields, int lineNumber) {
        int id = 0;
        int dumpIndex = 0;
        int typeId = 0;
        if (!intField(fields, 0, id) || !intField(fields, 1, dumpIndex)
            || !intField(fields, 2, typeId))
            return false;
        const int objectIndex = mapDumpObjectIndex(dumpIndex);
        // One value per object and type within a section. If indexes 5 and 7 both map to 5, their
        // records of type 3 both give "5-3"; the first is kept and the second skipped. The dash
        // keeps 1 and 12 apart from 11 and 2.
        const QString key
            = QString::number(objectIndex) + QLatin1Char('-') + QString::number(typeId);
        if (keys.contains(key))
            return true;
        keys.insert(key);
        const bool known = existing.contains(id);
        // Both statements use the same placeholder names, so one set of bindings serves either.
        QSqlQuery& write = known ? update : query;
        write.bindValue(QStringLiteral(":id"), id);
        write.bindValue(QStringLiteral(":objindex"), objectIndex);
        write.bindValue(QStringLiteral(":typeid"), typeId);
        write.bindValue(QStringLiteral(":value"), fieldValue(fields.at(3), kind));
        write.bindValue(QStringLiteral(":created"), fieldValue(fields.at(4), FieldKind::DateTime));
        write.bindValue(QStringLiteral(":createdby"), fields.at(5));
        write.bindValue(QStringLiteral(":updated"), fieldValue(fields.at(6), FieldKind::DateTime));
        write.bindValue(QStringLiteral(":updatedby"), fields.at(7));
        progressEvery(progress, lineNumber, 50,
            (known ? tr("Update record %1 in table %2") : tr("Insert record %1 in table %2"))
                .arg(lineNumber)
                .arg(table));
        return executeTraced(write);
    });
}

// Records each deletion and removes the deleted value, which an earlier dump may have loaded.
// RecIndex is the Id that the value had in `valueTable`.
bool DataBaseModel::importDeletedTable(QTextStream& in, const QString& deletedTable,
    const QString& valueTable, basic::IProgress* progress)
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    bool ok = true;
    const QSet<int> existing
        = existingIds(database, QStringLiteral("SELECT RecIndex FROM ") + deletedTable, ok);
    if (!ok)
        return false;
    QSqlQuery update(database);
    update.prepare(QStringLiteral("UPDATE ") + deletedTable
        + QStringLiteral(" SET TypeID = :typeid, Deleted = :deleted, DeletedBy = :deletedby, "
                         "ObjIndex = :objindex WHERE RecIndex = :recindex"));
    query.prepare(QStringLiteral("INSERT INTO ") + deletedTable
        + QStringLiteral("(RecIndex, TypeID, Deleted, DeletedBy, ObjIndex ) VALUES (:recindex, "
                         ":typeid, :deleted, :deletedby, :objindex)"));
    QSqlQuery removeValue(database);
    // The Created test spares a row that has the same Id but was created at or after the deletion.
    removeValue.prepare(QStringLiteral("DELETE FROM ") + valueTable
        + QStringLiteral(" WHERE Id = :recindex AND Created < :deleted"));
    return forEachRecord(in, 4, [&](const QStringList& fields, int lineNumber) {
        int recordIndex = 0;
        int typeId = 0;
        if (!intField(fields, 0, recordIndex) || !intField(fields, 1, typeId))
            return false;
        const QVariant deleted = fieldValue(fields.at(2), FieldKind::DateTime);
        QSqlQuery& write = existing.contains(recordIndex) ? update : query;
        write.bindValue(QStringLiteral(":recindex"), recordIndex);
        write.bindValue(QStringLiteral(":typeid"), typeId);
        write.bindValue(QStringLiteral(":deleted"), deleted);
        write.bindValue(QStringLiteral(":deletedby"), fields.at(3));
        // The object index is an optional fifth field, read with value() because only four fields
        // are required.
        write.bindValue(
            QStringLiteral(":objindex"), mapDumpObjectIndex(basic::plainInteger(fields.value(4))));
        removeValue.bindValue(QStringLiteral(":recindex"), recordIndex);
        removeValue.bindValue(QStringLiteral(":deleted"), deleted);
        progressEvery(progress, lineNumber, 10, tr("Insert deleted %1").arg(lineNumber));
        return executeTraced(write) && executeTraced(removeValue);
    });
}

// Picks the import by section name. An unknown section, or a type or group section of an earlier
// dump, leaves `ok` untouched and its lines are passed over by importDump.
void DataBaseModel::importSection(
    const QString& section, QTextStream& in, bool lastFile, bool& ok, basic::IProgress* progress)
{
    if (section == QLatin1String("ObjID_ObjIndex"))
        ok = importObjectIndexes(in, progress);
    else if (section == QLatin1String("PropertyGroups") && lastFile)
        ok = importPropertyGroups(in, progress);
    else if (section == QLatin1String("PropertyTypes") && lastFile)
        ok = importPropertyTypes(in, progress);
    else if (section == QLatin1String("PropertyType_Group") && lastFile)
        ok = importTypeGroups(in, progress);
    else if (const ValueSection* values = valueSection(section))
        ok = importValueTable(in, section, QLatin1String(values->column), progress);
    else if (section.endsWith(QLatin1String("Del")) && valueSection(section.chopped(3)))
        ok = importDeletedTable(in, section, section.chopped(3), progress);
}

// Replaces the database with the content of the dumps, or puts the old file back if one of them
// fails. The steps must keep their order: safety copy, close, remove, open again, import.
bool DataBaseModel::restoreBackup(const QStringList& files, basic::IProgress* progress)
{
    if (getConnectionData().DbType != ConnectionData::DbTypeSqlite) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
            tr("Restore DB Backup"), tr("Only a SQLite database can be restored."), QMessageBox::Ok,
            QMessageBox::Ok);
        return false;
    }
    if (!isOpen())
        return false;
    progressLine(progress, tr("Restore Database ..."));
    // Ids left from an earlier restore would make importObjectIndexes take objects for present
    // that the new database does not have.
    m_restoredObjectIds.clear();
    const QString folder = backupFolder();
    if (!QDir(folder).exists()) {
        progressLine(progress, tr("Backup directory [%1] does not exist.").arg(folder));
        return false;
    }
    // A given list is used in the order it comes, so it must run from oldest to newest; its last
    // entry supplies the types and groups.
    const QStringList dumps = files.isEmpty() ? getBackups() : files;
    // Without a dump the restore would leave an empty database.
    if (dumps.isEmpty()) {
        progressLine(progress, tr("There are no backup files in [%1].").arg(folder));
        return false;
    }
    // Held as a copy, because it is needed to open the database again after closeDB.
    const ConnectionData kept = getConnectionData();
    const QFileInfo databaseFile(kept.FileName);
    // For plant.sqlite this gives a name like plant.20240312-1415.sqlite in the same folder.
    const QString safetyCopy = databaseFile.absolutePath() + QLatin1Char('/')
        + databaseFile.completeBaseName() + QLatin1Char('.')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmm")) + QLatin1Char('.')
        + databaseFile.suffix();
    // QFile::copy does not overwrite: it returns false if the target exists, and the restore then
    // stops before the database is touched.
    bool ok = QFile::copy(kept.FileName, safetyCopy);
    if (!ok) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
            tr("Create DB Backup"),
            tr("Could not do a backup of Database [%1] to [%2].").arg(kept.FileName, safetyCopy),
            QMessageBox::Ok, QMessageBox::Ok);
    } else {
        closeDB(1);
        const bool deleted = QFile::remove(kept.FileName);
        basic::ErrorCode opened;
        openDB(opened, kept, false);
        ok = opened.code >= 0;
        // If the old file could not be removed, openDB finds it with its old content, so the
        // tables are emptied instead.
        if (ok && !deleted)
            clearDatabase(progress);
        for (int i = 0; ok && i < dumps.size(); ++i)
            ok = importDump(dumps.at(i), i == dumps.size() - 1, progress);
        if (!ok) {
            // A restore that did not read every dump puts the database back as it was.
            closeDB(1);
            // The partly restored file has to go first, since QFile::copy fails on an existing
            // target. The safety copy itself stays on disk, whatever the outcome.
            QFile::remove(kept.FileName);
            if (QFile::copy(safetyCopy, kept.FileName))
                openDB(opened, kept, false);
        }
    }
    // Done after a failure too: the database may have been closed and opened again by then, so the
    // type model and its listeners must read it anew.
    m_propertyTypeModel.updateFromDataBase(false);
    notifyTypesAndValues();
    progressLine(progress,
        ok ? tr("Database restored from backup files.")
           : tr("Database is NOT restored from backup files."));
    return ok;
}

} // namespace domainDB
