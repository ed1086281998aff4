// One client of a server project for the tests of several users: logs in to the project "P-1"
// of the database given, waits for "go" on its input and then writes values of the property
// Length (xs:double), one save per value, each reported on its output:
//   saved <object> <value>     the save answered success
//   failed <object> <value>    it did not
// Arguments: <database> <object pattern, %1 stands for the number> <first> <count> <value base>
// [increment]
// The value of number n is the value base plus n; with "increment" each save reads the values
// again and writes the object's value plus 1 instead.
// With the arguments <database> commands <user ID> it logs in as that user, on his own account
// with his test password (the administrator's own, "pw-" and his ID for the others), waits for "go"
// and then runs the commands of its input up to "end", answering each with its code and text:
//   link <user RecID> <role RecID> <variant RecID>     gives the role
//   unlink <user RecID> <role RecID> <variant RecID>   takes it away
//   join <user RecID> <group RecID>                    makes the user a member of the group
//   leave <user RecID> <group RecID>                   takes him out of it
//   project <project ID>                               logs in to its first variant
//   type <name>                                        creates the type (xs:double) there
//   sql <statement>                                    runs it on the user's connection
// The private MariaDB server is read from the environment as for the tests.

#include "../../database/mariadbserver.h"

#include <domainRdbms/datardbms.h>
#include <domainRdbms/rdbmserror.h>
#include <model/domainmask.h>
#include <model/propertytype.h>

#include <testSupport/testsupport.h>

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

// Runs one command of the input as the logged-in user: his code and the text of its result.
basic::ErrorCode runCommand(domainRdbms::DataRDBMS& model, const QString& line)
{
    basic::ErrorCode result;
    if (line.startsWith(QLatin1String("sql "))) {
        // As a careful SQL client does, a statement the server undid for a deadlock runs again.
        QSqlQuery query(model.connection());
        if (query.prepare(line.mid(4)) && domainRdbms::execStatement(query, false))
            result.code = 1;
        else
            result = basic::ErrorCode(-1, query.lastError().text());
        return result;
    }
    const QStringList parts = line.split(QLatin1Char(' '));
    if (parts.size() == 2 && parts.at(0) == QLatin1String("project")) {
        model.projectLogin(result, parts.at(1), 1);
        return result;
    }
    if (parts.size() == 2 && parts.at(0) == QLatin1String("type")) {
        model.createPropertyType(
            result, parts.at(1), model::DataTypeDouble, QString(), model::DomainGeometry, true);
        return result;
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("join")) {
        model.addUserToGroup(result, QUuid(parts.at(1)), QUuid(parts.at(2)));
        return result;
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("leave")) {
        model.removeUserFromGroup(result, QUuid(parts.at(1)), QUuid(parts.at(2)));
        return result;
    }
    if (parts.size() != 4) {
        result = basic::ErrorCode(-5, QStringLiteral("unknown command"));
        return result;
    }
    const QUuid user(parts.at(1));
    const QUuid role(parts.at(2));
    const QUuid variant(parts.at(3));
    if (parts.at(0) == QLatin1String("link"))
        model.addUserRole(result, user, role, variant);
    else if (parts.at(0) == QLatin1String("unlink"))
        model.removeUserRole(result, user, role, variant);
    else
        result = basic::ErrorCode(-5, QStringLiteral("unknown command"));
    return result;
}

// The commands' mode: see above.
int runCommands(const QString& database, const QString& userId, QTextStream& out)
{
    db::ConnectionData connection;
    if (!testSupport::mariadbTestServer(connection, false)) {
        out << "no server\n";
        return 2;
    }
    connection.DbType = db::ConnectionData::DbTypeMySql;
    connection.DbName = database;
    // As every user's program: opened on the login account, then on the user's own.
    connection.DbUserName.clear();
    connection.DbPassword.clear();
    int status = 0;
    {
        domainRdbms::DataRDBMS model(nullptr);
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        if (result.code == 1)
            model.login(result, userId,
                userId == QLatin1String("admin@example.com") ? QStringLiteral("Admin-Pass-1")
                                                             : QStringLiteral("pw-") + userId);
        if (result.code != 1) {
            out << "login failed " << result.code << ' ' << result.text << '\n';
            return 1;
        }
        out << "ready\n";
        out.flush();
        QTextStream in(stdin);
        if (in.readLine() != QLatin1String("go"))
            return 1;
        for (QString line = in.readLine(); !line.isNull() && line != QLatin1String("end");
             line = in.readLine()) {
            const basic::ErrorCode answer = runCommand(model, line);
            out << answer.code << ' '
                << QString(answer.text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
            out.flush();
            if (answer.code < 1)
                status = 3;
        }
        model.closeDB(1);
    }
    testSupport::resetSingletons();
    out << "done\n";
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The settings of the test that started it, which hold the login accounts' passwords.
    QCoreApplication::setOrganizationName(QStringLiteral("velmar-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("velmar-tests"));
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
    if (arguments.size() == 4 && arguments.at(2) == QLatin1String("commands"))
        return runCommands(arguments.at(1), arguments.at(3), out);
    if (arguments.size() != 6 && arguments.size() != 7) {
        out << "usage: serverClient <database> <object pattern> <first> <count> <value base> "
               "[increment]\n";
        return 2;
    }
    const bool increment = arguments.size() == 7 && arguments.at(6) == QLatin1String("increment");
    db::ConnectionData connection;
    if (!testSupport::mariadbTestServer(connection, false)) {
        out << "no server\n";
        return 2;
    }
    connection.DbType = db::ConnectionData::DbTypeMySql;
    connection.DbName = arguments.at(1);
    const QString pattern = arguments.at(2);
    const int first = arguments.at(3).toInt();
    const int count = arguments.at(4).toInt();
    const double base = arguments.at(5).toDouble();

    int status = 0;
    {
        domainRdbms::DataRDBMS model(nullptr);
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        if (result.code == 1)
            model.login(
                result, QStringLiteral("admin@example.com"), QStringLiteral("Admin-Pass-1"));
        if (result.code == 1)
            model.projectLogin(result, QStringLiteral("P-1"), 1);
        if (result.code != 1) {
            out << "login failed " << result.code << ' ' << result.text << '\n';
            return 1;
        }
        out << "ready\n";
        out.flush();
        QTextStream in(stdin);
        if (in.readLine() != QLatin1String("go"))
            return 1;
        for (int n = first; n < first + count; ++n) {
            const QString object = pattern.contains(QLatin1String("%1")) ? pattern.arg(n) : pattern;
            double value = base + n;
            if (increment) {
                model.readCustomProperties();
                value = model.getPropertyHash()
                            .value(QStringLiteral("Length##xs:double"))
                            .value(object)
                            .value.toDouble()
                    + 1.0;
            }
            model.setPropertyValueOfIds(result, {object}, QStringLiteral("Length"),
                model::DataTypeDouble, model::DomainGeometry, value, false, QString());
            out << (result.code == 1 ? "saved " : "failed ") << object << ' '
                << QString::number(value, 'g', 17) << '\n';
            out.flush();
            if (result.code != 1)
                status = 3;
        }
        model.closeDB(1);
    }
    // The process-wide registries the login filled.
    testSupport::resetSingletons();
    out << "done\n";
    return status;
}
