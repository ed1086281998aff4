// One writing client of the server benchmark. Logs in to the project "P-1" of the database
// given, prepares the values of its objects, prints "ready", waits for "go", writes them all in
// one save and prints "done <code>".
// Arguments: <database> <mode> <first object> <object count>
//   mode "model": through the server model (the values in its cache, then one save)
//   mode "plain": the same rows through one prepared statement on a connection of its own
// Every object gets a value of each property type of the variant (Value0 to Value9).

#include "../benchserver.h"

#include <domainRdbms/datardbms.h>
#include <domainRdbms/records.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Pads the number to seven digits, so 42 gives "obj0000042". The three ways of writing share it,
// so the same range names the same objects in each.
QString objectId(int n)
{
    return QStringLiteral("obj%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Returns false for another line and also when the input ends, since readLine then gives a null
// string. The callers then stop before writing any row.
bool waitForGo(QTextStream& out)
{
    out << "ready\n";
    // Without the flush "ready" could stay in the buffer while this process blocks on its input,
    // and both sides would wait for each other.
    out.flush();
    QTextStream in(stdin);
    return in.readLine() == QLatin1String("go");
}

// Fills the model's property hash before "ready", so that what follows "go" is the save alone. A
// code of 1 means success here, and each login step runs only if the one before it gave 1.
int writeThroughModel(const db::ConnectionData& connection, int first, int count, QTextStream& out)
{
    domainRdbms::DataRDBMS model(nullptr);
    basic::ErrorCode result;
    model.openDB(result, connection, false);
    if (result.code == 1)
        model.login(result, QStringLiteral("admin@example.com"), QStringLiteral("Admin-Pass-1"));
    if (result.code == 1)
        model.projectLogin(result, QStringLiteral("P-1"), 1);
    if (result.code != 1) {
        out << "failed " << result.text << '\n';
        return 1;
    }
    domainRdbms::PropertyValueHash& hash = model.getPropertyHash();
    // The hash is keyed by property type and then by object, and operator[] creates the entries
    // that do not exist yet.
    for (const domainRdbms::PropertyTypeEntry* type : model.propertyTypeModel()->getRows()) {
        const QString key = type->getKey();
        QHash<QString, domainRdbms::PropertyValueEntry>& entries = hash[key];
        for (int n = first; n < first + count; ++n) {
            domainRdbms::PropertyValueEntry& entry = entries[objectId(n)];
            entry.typeKey = key;
            // The same formula as in the other two modes: object 10 with a type RecID of 3 gives
            // 8.0.
            entry.value = n * 0.5 + type->recId;
            entry.changed = true;
        }
    }
    if (!waitForGo(out))
        return 1;
    const bool written = model.persistPropertiesAndTypes(result);
    out << "done " << (written ? 1 : result.code) << '\n';
    model.closeDB(1);
    return written ? 0 : 1;
}

using TypeLinks = QList<QPair<int, QString>>;

// The property types linked to the variant with the variant's RecID, read on the connection
// given; false after writing why not.
bool readLinks(
    QSqlDatabase& connection, const db::ConnectionData& data, TypeLinks& links, QTextStream& out)
{
    // The settings have to be in place before open(), which uses them. On success the connection
    // stays open for the caller: writePlain inserts on it, writeBatched closes it.
    connection.setHostName(data.ServerName);
    connection.setPort(int(data.Port));
    connection.setUserName(data.DbUserName);
    connection.setPassword(data.DbPassword);
    connection.setDatabaseName(data.DbName);
    if (!connection.open()) {
        out << "failed " << connection.lastError().text() << '\n';
        return false;
    }
    QSqlQuery types(connection);
    // The query has no filter, so every link in the table gives a pair, and the writers make one
    // row per pair and object.
    if (!types.exec(QStringLiteral("SELECT PropertyTypeRecID, ProjectVariantRecID FROM "
                                   "zrtLinkProjectVariantPropertyType"))) {
        out << "failed " << types.lastError().text() << '\n';
        return false;
    }
    while (types.next())
        links.append({types.value(0).toInt(), types.value(1).toString()});
    return true;
}

int writePlain(const db::ConnectionData& data, int first, int count, QTextStream& out)
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    TypeLinks links;
    // A failed read has already printed its reason, and the short circuit then keeps "ready" from
    // being printed.
    if (!readLinks(connection, data, links, out) || !waitForGo(out))
        return 1;
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral(
        "INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, ProjectVariantRecID, DomainRecID, "
        "DoubleValue, Formula, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES (?, "
        "?, ?, 'unknown', ?, ?, ?, ?, ?, ?, 0)"));
    // This flag carries the first failure through: once it is false the inner loop runs no more
    // inserts and the commit is not called.
    bool written = connection.transaction();
    const QString user = QStringLiteral("admin@example.com");
    for (const auto& [typeRecId, variant] : qAsConst(links)) {
        for (int n = first; n < first + count && written; ++n) {
            const QDateTime now = QDateTime::currentDateTime();
            insert.bindValue(0, typeRecId);
            insert.bindValue(1, objectId(n));
            insert.bindValue(2, variant);
            insert.bindValue(3, n * 0.5 + typeRecId);
            // A null variant of type string, which is stored as SQL NULL.
            insert.bindValue(4, QVariant(QVariant::String));
            insert.bindValue(5, now);
            insert.bindValue(6, user);
            insert.bindValue(7, now);
            insert.bindValue(8, user);
            written = insert.exec();
        }
    }
    written = written && connection.commit();
    out << "done " << (written ? 1 : -1) << '\n';
    return written ? 0 : 1;
}

// The statements are made before "go" into a private folder together with the client's
// options (the password never reaches a command line); the time counted is the client's run.
// The values are numbers and names this program makes, written into the text as the
// documentation's examples do.
int writeBatched(const db::ConnectionData& data, int first, int count, QTextStream& out)
{
    // 1200 rows, for example, become three INSERT statements of 500, 500 and 200 rows.
    constexpr int RowsPerInsert = 500;
    TypeLinks links;
    {
        // The inner block ends the life of this handle before removeDatabase, which Qt requires to
        // be called with no handle or query of the connection left.
        QSqlDatabase connection
            = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("links"));
        const bool read = readLinks(connection, data, links, out);
        connection.close();
        if (!read)
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("links"));
    // The folder is deleted with this object, so it has to live until the client process has
    // finished reading from it.
    QTemporaryDir folder;
    QFile options(folder.filePath(QStringLiteral("client.cnf")));
    QFile statements(folder.filePath(QStringLiteral("insert.sql")));
    if (!folder.isValid() || !options.open(QIODevice::WriteOnly)
        || !statements.open(QIODevice::WriteOnly)) {
        out << "failed to write the statements\n";
        return 1;
    }
    // Done while the file is still empty, before the password goes into it.
    options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    options.write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=\"%4\"\n")
                      .arg(data.ServerName)
                      .arg(data.Port)
                      .arg(data.DbUserName, data.DbPassword)
                      .toUtf8());
    options.close();
    // One time stamp serves all rows, whereas writePlain takes a new one for each row.
    const QByteArray now
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
    QByteArray text = "START TRANSACTION;\n";
    int rows = 0;
    for (const auto& [typeRecId, variant] : qAsConst(links)) {
        for (int n = first; n < first + count; ++n) {
            // Rows 0, 500, 1000 and so on open a new INSERT; the others continue the current one
            // after a comma.
            text += rows % RowsPerInsert == 0
                ? QByteArray("INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, "
                             "ProjectVariantRecID, DomainRecID, DoubleValue, Formula, CreatedOn, "
                             "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES\n")
                : QByteArray(",\n");
            // One decimal loses nothing, as the values are multiples of 0.5.
            text += "(" + QByteArray::number(typeRecId) + ",'" + objectId(n).toLatin1() + "','"
                + variant.toLatin1() + "','unknown',"
                + QByteArray::number(n * 0.5 + typeRecId, 'f', 1) + ",NULL,'" + now
                + "','admin@example.com','" + now + "','admin@example.com',0)";
            if (++rows % RowsPerInsert == 0)
                text += ";\n";
        }
    }
    // Ends a last statement that is not full. After exactly 1000 rows the loop has already ended
    // it, and with no rows there is none to end.
    if (rows % RowsPerInsert != 0)
        text += ";\n";
    // START TRANSACTION suspends autocommit, so without this line the rows would be dropped when
    // the client disconnects.
    text += "COMMIT;\n";
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (statements.write(text) != text.size() || !statements.flush()) {
        out << "failed to write the statements\n";
        return 1;
    }
    statements.close();
    if (!waitForGo(out))
        return 1;
    QProcess client;
    client.setStandardInputFile(statements.fileName());
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    // The client accepts --defaults-file only as its first argument.
    client.start(QStringLiteral("mariadb"),
        {QStringLiteral("--defaults-file=") + options.fileName(), data.DbName});
    // Waits up to ten minutes, as Qt's default of 30 seconds could cut off a long run. The exit
    // code is meaningful only after a normal exit, so the status is tested first.
    const bool written = client.waitForStarted() && client.waitForFinished(600000)
        && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    out << "done " << (written ? 1 : -1) << '\n';
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    // The program's own name counts as the first of the five.
    if (arguments.size() != 5) {
        out << "usage: serverBenchClient <database> <model|plain|batched> <first> <count>\n";
        return 2;
    }
    const db::ConnectionData connection = bench::serverConnection(arguments.at(1));
    const int first = arguments.at(3).toInt();
    const int count = arguments.at(4).toInt();
    const QString mode = arguments.at(2);
    // Any mode other than "plain" and "batched" goes through the model.
    const int status = mode == QLatin1String("plain") ? writePlain(connection, first, count, out)
        : mode == QLatin1String("batched")            ? writeBatched(connection, first, count, out)
                                           : writeThroughModel(connection, first, count, out);
    out.flush();
    // 0 means written and 1 failed; 2 above is kept for a wrong number of arguments.
    return status;
}
