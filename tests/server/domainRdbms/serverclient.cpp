// One client of a server project for the tests of several users: logs in to the project "P-1"
// of the database given, waits for "go" on its input and then writes values of the property
// Length (xs:double), one save per value, each reported on its output:
//   saved <object> <value>     the save answered success
//   failed <object> <value>    it did not
// Arguments: <database> <object pattern, %1 stands for the number> <first> <count> <value base>
// [increment]
// The value of number n is the value base plus n; with "increment" each save reads the values
// again and writes the object's value plus 1 instead. The private MariaDB server is read from
// the environment as for the tests.

#include "../../database/mariadbserver.h"

#include <domainRdbms/datardbms.h>
#include <model/domainmask.h>
#include <model/propertytype.h>

#include <testSupport/testsupport.h>

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream out(stdout);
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
