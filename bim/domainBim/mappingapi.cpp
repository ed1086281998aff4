/*
 * Parses a mapping file line by line into a MappingTable, then either keeps it in the hash or
 * writes it out as SQL rows. The first two lines must come before the data, because their
 * datatypes steer convertField for the values and sqlType for a newly created database table. The
 * lookup slots read only the hash, so a load that goes to a database leaves their answers
 * unchanged. Problems are passed as text to the owner through reportError.
 */
#include "mappingapi.h"

#include "automationproject.h"

#include <domainDB/databasemodel.h>

#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/textutils.h>
#include <db/sqlhelpers.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

namespace domainBim {

namespace {

// A free function has no tr() of its own, so the context is spelled out; it must stay equal to the
// context under which the translations are filed.
QString translate(const char* text)
{
    return QCoreApplication::translate("domainBim::MappingAPI", text);
}

// Files that carry no byte-order mark are in the 8-bit code page of the Windows programs that
// write them.
QString readText(QFile& file)
{
    const QByteArray bytes = file.readAll();
    return QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("Windows-1252"))
        ->toUnicode(bytes);
}

// A datatype without a case gives an invalid QVariant instead of being left out, so the field
// still takes its place in the row and later columns keep their index.
QVariant convertField(const QString& text, int dataType)
{
    switch (dataType) {
    case model::DataTypeString:
    case model::DataTypeID:
    case model::DataTypeIDREF:
    case model::DataTypeAnyURI:
        return text;
    case model::DataTypeLong:
        return basic::plainLong(text);
    case model::DataTypeInt:
        return basic::plainInteger(text);
    case model::DataTypeDouble:
        return basic::plainNumber(text);
    case model::DataTypeFloat:
        return basic::plainFloat(text);
    case model::DataTypeBoolean:
        return basic::toBool(text);
    case model::DataTypeDate:
        return QDate::fromString(text, Qt::ISODate);
    case model::DataTypeDateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    default:
        return QVariant();
    }
}

// Chooses the column type only when the table is created. Datatypes without a case, plain strings
// and URIs among them, become text, while identifiers get a bounded varchar. A datatype added to
// convertField needs a case here too unless text suits it.
QString sqlType(int dataType)
{
    switch (dataType) {
    case model::DataTypeLong:
        return QStringLiteral("bigint");
    case model::DataTypeInt:
    case model::DataTypeBoolean:
        return QStringLiteral("int");
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        return QStringLiteral("float");
    case model::DataTypeDate:
        return QStringLiteral("varchar(20)");
    case model::DataTypeDateTime:
        return QStringLiteral("varchar(40)");
    case model::DataTypeID:
    case model::DataTypeIDREF:
        return QStringLiteral("varchar(100)");
    default:
        return QStringLiteral("text");
    }
}

} // namespace

// The owner is a plain pointer apart from the Qt parent; it must outlive this object's loading,
// since reportError calls it.
MappingAPI::MappingAPI(AutomationBase* owner, QObject* parent)
    : QObject(parent)
    , m_owner(owner)
{
}

MappingAPI::~MappingAPI() = default;

bool MappingAPI::loadCsvTable(const QString& folder, const QString& fileName,
    const QString& tableName, const QString& mode, domainDB::DataBaseModel* database)
{
    QFile file(basic::pathInFolder(folder, fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QString text = readText(file);
    // The stream reads from the string without copying it, so the string must live as long as the
    // loop.
    QTextStream stream(&text, QIODevice::ReadOnly);

    const QChar separator(QLatin1Char(';'));
    MappingTable table;
    table.name = tableName;
    QStringList dataTypeNames;
    QVector<int> dataTypes;
    // Counts skipped lines as well, so the number in an error message is the line's position in
    // the file.
    for (int lineNumber = 1; !stream.atEnd(); ++lineNumber) {
        const QStringList fields = stream.readLine().split(separator);
        if (lineNumber == 1) {
            table.keyColumn = fields.first();
            table.columns = fields.mid(1);
        } else if (lineNumber == 2) {
            dataTypeNames = fields;
            for (const QString& name : fields)
                dataTypes.append(model::stringToDataType(name));
        } else if (fields.size() != dataTypes.size()) {
            reportError(translate("Count mismatch between datatypes (line 2) and current line %1")
                            .arg(lineNumber));
        } else {
            QVector<QVariant> values;
            // Starts at 1 because field 0 is the key, while the datatypes are counted from the
            // key. In "W1;2.5;7" the value 2.5 is field 1, converted with datatype 1 and stored at
            // index 0 of the row.
            for (int i = 1; i < fields.size(); ++i)
                values.append(convertField(fields.at(i), dataTypes.at(i)));
            // A key that occurs again replaces the earlier line's values, so the last line wins.
            table.rows.insert(fields.first(), values);
        }
    }

    if (database)
        return writeToDatabase(table, dataTypeNames, mode, database);
    m_tables.insert(tableName, table);
    return true;
}

void MappingAPI::clear()
{
    m_tables.clear();
}

// The pointer leads into the hash; use it only until the next load or clear.
const MappingTable* MappingAPI::table(const QString& name) const
{
    const auto found = m_tables.constFind(name);
    return found == m_tables.constEnd() ? nullptr : &found.value();
}

QVariant MappingAPI::getValueByColumnIndex(
    const QString& mappingName, const QString& key, int column)
{
    const MappingTable* found = table(mappingName);
    if (!found)
        return QVariant();
    // An unknown key gives an empty vector, so the range test below also covers that case.
    const QVector<QVariant> values = found->rows.value(key);
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

// Turns the name into an index and leaves the row lookup to getValueByColumnIndex. With the header
// "Key;Width;Height", "Height" is value column 1; "Key" itself is not found, as the key column is
// not among the value columns.
QVariant MappingAPI::getValueByColumnName(
    const QString& mappingName, const QString& key, const QString& columnName)
{
    const MappingTable* found = table(mappingName);
    if (!found)
        return QVariant();
    const int column = int(found->columns.indexOf(columnName));
    return column < 0 ? QVariant() : getValueByColumnIndex(mappingName, key, column);
}

// The key goes into the column that the header's first field names and every value into the
// column of its own field, so that each line is stored whole.
bool MappingAPI::writeToDatabase(const MappingTable& table, const QStringList& dataTypeNames,
    const QString& mode, domainDB::DataBaseModel* database)
{
    if (!database->isOpen())
        return false;
    // Names become part of the SQL text, where no bound value can stand, so the table name and
    // each column name are checked before the first statement runs. A refusal leaves the database
    // as it was.
    if (!db::isPlainIdentifier(table.name)) {
        reportError(translate("Mapping table [%1] refused: a table name may only hold letters, "
                              "digits and \"_\".")
                        .arg(table.name));
        return false;
    }
    const QStringList columns = QStringList(table.keyColumn) + table.columns;
    for (const QString& column : columns) {
        if (!db::isPlainIdentifier(column)) {
            reportError(translate("Mapping table [%1] refused: the column name [%2] may only "
                                  "hold letters, digits and \"_\".")
                            .arg(table.name, column));
            return false;
        }
    }

    const int dbType = database->getConnectionData().DbType;
    // The false keeps Qt from opening the connection here; this relies on the isOpen() test above.
    QSqlDatabase connection
        = QSqlDatabase::database(database->getConnectionData().ConnectionName, false);
    const QString quotedTable = db::quoteIdentifier(table.name, dbType);
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << db::quoteIdentifier(column, dbType);

    if (connection.tables().contains(table.name)) {
        if (mode == QLatin1String("clear")
            && !QSqlQuery(connection).exec(QStringLiteral("DELETE FROM ") + quotedTable))
            return false;
    } else {
        QStringList definitions;
        // The datatype names still include the key's, as the quoted columns do, so both use the
        // same index without an offset.
        for (int i = 0; i < quotedColumns.size(); ++i)
            definitions << quotedColumns.at(i) + QLatin1Char(' ')
                    + sqlType(model::stringToDataType(dataTypeNames.value(i)));
        basic::ErrorCode created;
        db::createTable(created, connection, quotedTable, definitions, dbType);
        if (created.code < 0)
            return false;
    }

    database->beginTransaction();
    QSqlQuery remove(connection);
    const bool replace = mode == QLatin1String("replace");
    if (replace)
        remove.prepare(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedTable, quotedColumns.first()));
    // One prepared statement serves all rows, since positional binding starts again at the first
    // placeholder after each exec. Two value columns give three placeholders, "(?, ?, ?)", the
    // first one for the key.
    QSqlQuery insert(connection);
    QStringList placeholders;
    for (int i = 0; i < quotedColumns.size(); ++i)
        placeholders << QStringLiteral("?");
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quotedTable, quotedColumns.join(QStringLiteral(", ")),
                           placeholders.join(QStringLiteral(", "))));

    // The hash has no stable order, so sorting makes the rows go in by key in the same order each
    // time; the order of the file's lines is not kept.
    QStringList keys = table.rows.keys();
    std::sort(keys.begin(), keys.end());
    bool written = true;
    for (const QString& key : qAsConst(keys)) {
        if (replace) {
            remove.addBindValue(key);
            remove.exec();
        }
        // The key is bound before the values because the column list begins with the key column.
        insert.addBindValue(key);
        for (const QVariant& value : table.rows.value(key))
            insert.addBindValue(value);
        if (!insert.exec()) {
            written = false;
            break;
        }
    }
    database->commitTransaction();
    return written;
}

// Without an owner the text is dropped; the callers' results do not depend on it.
void MappingAPI::reportError(const QString& text) const
{
    if (m_owner)
        m_owner->progressError(text);
}

} // namespace domainBim
