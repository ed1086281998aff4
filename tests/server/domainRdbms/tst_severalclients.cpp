#include "serveradministration.h"
#include "serverproject.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMap>
#include <QProcess>
#include <QtTest>

#include <QRandomGenerator>

#include <memory>
#include <vector>

using namespace serverTest;
using domainRdbms::recIdText;
using domainRdbms::ServerAccounts;

namespace {

// A client process of the project (the serverClient program), logged in and waiting for "go".
class Client
{
public:
    Client(const QString& database, const QString& pattern, int first, int count, double base,
        bool increment = false)
    {
        m_process.setProgram(QStringLiteral(VELMAR_SERVER_CLIENT));
        QStringList arguments {database, pattern, QString::number(first), QString::number(count),
            QString::number(base, 'g', 17)};
        if (increment)
            arguments << QStringLiteral("increment");
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Client()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Waits for the line "ready"; false when the client stopped or said something else.
    bool waitReady()
    {
        const QString line = readLine();
        m_failure = line;
        return line == QLatin1String("ready");
    }
    // Sent at once, so that the clients run side by side.
    void go()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(10000);
    }
    // Reads the reports until "done"; false when the client stops without it.
    bool finish()
    {
        for (;;) {
            const QString line = readLine();
            if (line.isNull())
                return false;
            if (line == QLatin1String("done"))
                return m_process.waitForFinished(60000)
                    && m_process.exitStatus() == QProcess::NormalExit;
            record(line);
        }
    }
    // Reads reports until `saves` values were reported saved.
    bool waitForSaves(int saves)
    {
        while (saved.size() < saves) {
            const QString line = readLine();
            if (line.isNull() || line == QLatin1String("done"))
                return false;
            record(line);
        }
        return true;
    }
    const QString& failure() const { return m_failure; }
    // 0 when every save succeeded, 3 when one failed; anything else is a fault of the client.
    int exitCode() const { return m_process.exitCode(); }

    // In the order reported: object and value.
    QList<QPair<QString, double>> saved;
    int failed = 0;
    QList<double> failedValues;

private:
    QString readLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60000)) {
                if (!m_process.canReadLine())
                    return QString();
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void record(const QString& line)
    {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && parts.at(0) == QLatin1String("saved")) {
            saved.append({parts.at(1), parts.at(2).toDouble()});
            return;
        }
        ++failed;
        if (parts.size() == 3 && parts.at(0) == QLatin1String("failed"))
            failedValues.append(parts.at(2).toDouble());
    }

    QProcess m_process;
    QString m_failure;
};

// A client process logged in as one user on his own account (the serverClient program's
// commands), waiting for "go".
class CommandClient
{
public:
    CommandClient(const QString& database, const QString& userId)
    {
        m_process.setProgram(QStringLiteral(VELMAR_SERVER_CLIENT));
        m_process.setArguments({database, QStringLiteral("commands"), userId});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~CommandClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool waitReady()
    {
        m_failure = readLine();
        return m_failure == QLatin1String("ready");
    }
    // The commands go at once, so that the clients run side by side.
    void run(const QStringList& commands)
    {
        m_process.write(
            QStringLiteral("go\n%1\nend\n").arg(commands.join(QLatin1Char('\n'))).toUtf8());
        m_process.waitForBytesWritten(10000);
    }
    // The answers, one a command, up to "done"; false when the client stops without it.
    bool finish()
    {
        for (;;) {
            const QString line = readLine();
            if (line.isNull())
                return false;
            if (line == QLatin1String("done"))
                return m_process.waitForFinished(60000)
                    && m_process.exitStatus() == QProcess::NormalExit;
            answers.append(line);
        }
    }
    const QString& failure() const { return m_failure; }

    QStringList answers;

private:
    QString readLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60000)) {
                if (!m_process.canReadLine())
                    return QString();
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QString m_failure;
};

// The project of the fixture with Length linked to its variant.
struct SharedProject
{
    SharedProject()
        : project(false)
    {
        ready = project.database.isReady() && project.ready && project.link({LengthKey});
    }
    std::vector<std::unique_ptr<Client>> start(
        int clients, const QString& pattern, int count, bool increment = false)
    {
        std::vector<std::unique_ptr<Client>> started;
        for (int i = 0; i < clients; ++i) {
            // "c%1-%%": the client's number, then the object's number.
            QString objects = pattern;
            objects.replace(QStringLiteral("%1"), QString::number(i))
                .replace(QStringLiteral("%%"), QStringLiteral("%1"));
            started.push_back(std::make_unique<Client>(
                project.database.name(), objects, 0, count, 1000000.0 * (i + 1), increment));
        }
        return started;
    }
    QVariant stored(const QString& objectId)
    {
        return project.database.value(
            QStringLiteral("SELECT DoubleValue FROM zrtProperty WHERE ObjectID = '%1'")
                .arg(objectId));
    }

    PropertyProject project;
    bool ready = false;
};

} // namespace

class TestSeveralClients : public QObject
{
    Q_OBJECT

private:
    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Three clients write values of objects of their own at the same time: every value lands.
    void editsOfDifferentObjectsAllLand()
    {
        SharedProject shared;
        if (!shared.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(shared.ready, qPrintable(shared.project.failure));
        auto clients = shared.start(3, QStringLiteral("c%1-%%"), 25);
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (auto& client : clients)
            client->go();
        for (auto& client : clients) {
            QVERIFY(client->finish());
            QCOMPARE(client->exitCode(), 0);
            QCOMPARE(client->failed, 0);
            QCOMPARE(client->saved.size(), 25);
            for (const auto& [object, value] : qAsConst(client->saved))
                QCOMPARE(shared.stored(object).toDouble(), value);
        }
        QCOMPARE(shared.project.database.count(QStringLiteral("zrtProperty")), 75);
    }

    // Three clients write one value over and over without reading it again: a save that would
    // overwrite another client's value unseen is refused, so every save reported done stays in
    // the history or is the final value, and no refused one left a trace.
    void editsOfOneValueKeepEverySavedState()
    {
        SharedProject shared;
        if (!shared.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(shared.ready, qPrintable(shared.project.failure));
        shared.project.set(LengthKey, QStringLiteral("shared"), 1.0);
        basic::ErrorCode result;
        QVERIFY(shared.project.model.persistPropertiesAndTypes(result));
        auto clients = shared.start(3, QStringLiteral("shared"), 20);
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (auto& client : clients)
            client->go();
        int saves = 0;
        QList<double> savedValues;
        QList<double> failedValues;
        for (auto& client : clients) {
            QVERIFY(client->finish());
            QVERIFY(client->exitCode() == 0 || client->exitCode() == 3);
            QCOMPARE(client->saved.size() + client->failed, 20);
            saves += client->saved.size();
            for (const auto& entry : qAsConst(client->saved))
                savedValues.append(entry.second);
            failedValues += client->failedValues;
        }
        QVERIFY(saves > 0);
        const double final = shared.stored(QStringLiteral("shared")).toDouble();
        QVERIFY2(savedValues.contains(final), qPrintable(QString::number(final)));
        QCOMPARE(shared.project.database.count(
                     QStringLiteral("zrtPropertyHistory WHERE ObjectID = 'shared'")),
            saves);
        const QString inHistory
            = QStringLiteral("zrtPropertyHistory WHERE ObjectID = 'shared' AND DoubleValue = %1");
        for (double value : qAsConst(savedValues)) {
            if (value != final)
                QVERIFY2(shared.project.database.count(inHistory.arg(value, 0, 'g', 17)) == 1,
                    qPrintable(QString::number(value)));
        }
        for (double value : qAsConst(failedValues)) {
            QVERIFY(value != final);
            QVERIFY2(shared.project.database.count(inHistory.arg(value, 0, 'g', 17)) == 0,
                qPrintable(QString::number(value)));
        }
    }

    // Four clients add 1 to one value, reading it before each edit: every addition either
    // lands or is reported refused, so the value ends at the number of additions saved.
    void incrementsEitherLandOrAreReported()
    {
        SharedProject shared;
        if (!shared.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(shared.ready, qPrintable(shared.project.failure));
        shared.project.set(LengthKey, QStringLiteral("counter"), 0.0);
        basic::ErrorCode result;
        QVERIFY(shared.project.model.persistPropertiesAndTypes(result));
        auto clients = shared.start(4, QStringLiteral("counter"), 150, true);
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (auto& client : clients)
            client->go();
        int saves = 0;
        for (auto& client : clients) {
            QVERIFY(client->finish());
            QVERIFY(client->exitCode() == 0 || client->exitCode() == 3);
            QCOMPARE(client->saved.size() + client->failed, 150);
            saves += client->saved.size();
        }
        QVERIFY(saves > 0);
        QCOMPARE(shared.stored(QStringLiteral("counter")).toDouble(), double(saves));
        qInfo("%d of 600 additions saved", saves);
    }

    // User managers give and take roles at the same time, each from his own program on his own
    // account, while the administrator turns a role's property permission into a writing one
    // and back over SQL: every call answers, every link ends as its last call left it, and
    // the users' rights to write, in the rows the server checks and in their accounts' grants,
    // are exactly what their roles give, nothing more or less.
    void racedRoleLinksLeaveTheRightsTheRolesGive()
    {
        testSupport::ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        basic::ErrorCode result;
        QList<QUuid> variants;
        for (const char* name : {"P-1", "P-2"}) {
            const auto project = admin.model.createProject(
                result, QLatin1String(name), QLatin1String(name), QString());
            QVERIFY2(result.code == 1, qPrintable(result.text));
            variants << project.variantRecId;
        }
        domainRdbms::RoleData writing;
        writing.name = QStringLiteral("Write");
        writing.permissions.setPermissions(2, 1, 1, 1, 1, 1);
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid write = admin.model.createRole(result, writing);
        const QUuid read = admin.model.createRole(result, reading);
        QVERIFY(!write.isNull() && !read.isNull());
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        const int type
            = admin.database.value(QStringLiteral("SELECT RecID FROM zrtPropertyType")).toInt();
        QList<QUuid> targets;
        for (int i = 0; i < 4; ++i) {
            targets << admin.createUser(QStringLiteral("t%1@example.com").arg(i), 1, 1, 1);
            QVERIFY(!targets.last().isNull());
        }
        const int managers = 3;
        for (int i = 0; i < managers; ++i) {
            const QUuid manager
                = admin.createUser(QStringLiteral("m%1@example.com").arg(i), 2, 2, 1);
            QVERIFY(!manager.isNull());
            // The roles he gives he holds himself.
            for (const QUuid& variant : qAsConst(variants)) {
                admin.model.addUserRole(result, manager, write, variant);
                QCOMPARE(result.code, 1);
            }
        }
        admin.model.logout();

        // Each link is a manager's own, so that its last call decides it; the rights of a
        // user in a variant come from several links at once.
        struct Link
        {
            QUuid user, role, variant;
            bool live = false;
        };
        QList<Link> links;
        for (const QUuid& user : qAsConst(targets))
            for (const QUuid& role : {write, read})
                for (const QUuid& variant : qAsConst(variants))
                    links.append({user, role, variant});
        QRandomGenerator random(122);
        QVector<QStringList> commands(managers);
        for (int round = 0; round < 12; ++round) {
            for (int i = 0; i < links.size(); ++i) {
                Link& link = links[i];
                link.live = random.bounded(2) == 1;
                commands[i % managers]
                    << QStringLiteral("%1 %2 %3 %4")
                           .arg(link.live ? QStringLiteral("link") : QStringLiteral("unlink"),
                               recIdText(link.user), recIdText(link.role), recIdText(link.variant));
            }
        }
        // The administrator makes Read a writing role in each variant by turns.
        QStringList permissions;
        QList<bool> readWrites {false, false};
        for (int round = 0; round < 30; ++round) {
            const int v = round % 2;
            readWrites[v] = !readWrites[v];
            permissions << (readWrites[v]
                    ? QStringLiteral("sql INSERT INTO zrtPropertyPermission (PropertyTypeRecID, "
                                     "ProjectVariantRecID, RoleRecID, Permission) VALUES (%1, "
                                     "'%2', '%3', 2) ON DUPLICATE KEY UPDATE IsDeleted = 0")
                    : QStringLiteral("sql UPDATE zrtPropertyPermission SET IsDeleted = 1 WHERE "
                                     "PropertyTypeRecID = %1 AND ProjectVariantRecID = '%2' AND "
                                     "RoleRecID = '%3'"))
                               .arg(type)
                               .arg(recIdText(variants.at(v)), recIdText(read));
            // As the program does after a role's change: its holders' accounts follow.
            for (const QUuid& user : qAsConst(targets))
                permissions
                    << QStringLiteral("sql CALL zrtKeepAccount('%1', NULL)").arg(recIdText(user));
        }

        std::vector<std::unique_ptr<CommandClient>> clients;
        for (int i = 0; i < managers; ++i)
            clients.push_back(std::make_unique<CommandClient>(
                admin.database.name(), QStringLiteral("m%1@example.com").arg(i)));
        clients.push_back(std::make_unique<CommandClient>(
            admin.database.name(), QLatin1String(testSupport::AdminId)));
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (int i = 0; i < managers; ++i)
            clients.at(i)->run(commands.at(i));
        clients.back()->run(permissions);
        QStringList refused;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            QVERIFY(clients.at(i)->finish());
            const QStringList& sent = i < std::size_t(managers) ? commands.at(int(i)) : permissions;
            QCOMPARE(clients.at(i)->answers.size(), sent.size());
            for (int k = 0; k < sent.size(); ++k) {
                if (clients.at(i)->answers.at(k).section(QLatin1Char(' '), 0, 0)
                    != QLatin1String("1"))
                    refused << sent.at(k) + QStringLiteral(" -> ") + clients.at(i)->answers.at(k);
            }
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
        // Nothing is left waiting on the server.
        QCOMPARE(admin.database.count(QStringLiteral(
                     "information_schema.INNODB_TRX WHERE trx_mysql_thread_id <> CONNECTION_ID()")),
            0);

        for (const Link& link : qAsConst(links))
            QCOMPARE(
                admin.database.count(
                    QStringLiteral("zrtLinkProjectUserRole WHERE UserRecID = '%1' AND "
                                   "RoleRecID = '%2' AND ProjectVariantRecID = '%3' AND "
                                   "IsDeleted = 0")
                        .arg(recIdText(link.user), recIdText(link.role), recIdText(link.variant))),
                link.live ? 1 : 0);
        for (const QUuid& user : qAsConst(targets)) {
            bool writesAnywhere = false;
            for (int v = 0; v < variants.size(); ++v) {
                bool writes = false;
                for (const Link& link : qAsConst(links))
                    writes = writes
                        || (link.live && link.user == user && link.variant == variants.at(v)
                            && (link.role == write || readWrites.at(v)));
                writesAnywhere = writesAnywhere || writes;
                QCOMPARE(
                    admin.database.count(QStringLiteral("zrtWriteRight WHERE UserRecID = '%1' AND "
                                                        "ProjectVariantRecID = '%2'")
                                             .arg(recIdText(user), recIdText(variants.at(v)))),
                    writes ? 1 : 0);
            }
            const QString account = ServerAccounts::accountName(admin.database.name(), user);
            QCOMPARE(
                admin.database.count(QStringLiteral(
                    "information_schema.TABLE_PRIVILEGES WHERE GRANTEE = \"'%1'@'%'\" AND "
                    "TABLE_SCHEMA = '%2' AND TABLE_NAME = 'zrtObjectVisible' AND PRIVILEGE_TYPE "
                    "= 'INSERT'")
                                         .arg(account, admin.database.name())),
                writesAnywhere ? 1 : 0);
        }
    }

    // User managers make the same users members of the same groups at the same time, and then
    // take them out again at the same time: every call answers success, and each membership
    // is there once and ends as both calls left it.
    void membershipsGivenAtOnceAreTakenByAll()
    {
        testSupport::ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        basic::ErrorCode result;
        QList<QUuid> groups;
        for (int i = 0; i < 6; ++i) {
            domainRdbms::GroupData group;
            group.name = QStringLiteral("Team %1").arg(i);
            groups << admin.model.createGroup(
                result, group, admin.model.getCurrentUser()->ScopeRecID);
            QVERIFY2(!groups.last().isNull(), qPrintable(result.text));
        }
        QList<QUuid> members;
        for (int i = 0; i < 4; ++i) {
            members << admin.createUser(QStringLiteral("t%1@example.com").arg(i), 1, 1, 1);
            QVERIFY(!members.last().isNull());
        }
        const int managers = 3;
        for (int i = 0; i < managers; ++i)
            QVERIFY(!admin.createUser(QStringLiteral("m%1@example.com").arg(i), 2, 2, 1).isNull());
        admin.model.logout();

        const auto runAtOnce = [&](const QString& command) {
            QStringList commands;
            for (const QUuid& group : qAsConst(groups))
                for (const QUuid& member : qAsConst(members))
                    commands << QStringLiteral("%1 %2 %3")
                                    .arg(command, recIdText(member), recIdText(group));
            std::vector<std::unique_ptr<CommandClient>> clients;
            for (int i = 0; i < managers; ++i)
                clients.push_back(std::make_unique<CommandClient>(
                    admin.database.name(), QStringLiteral("m%1@example.com").arg(i)));
            for (auto& client : clients)
                QVERIFY2(client->waitReady(), qPrintable(client->failure()));
            for (auto& client : clients)
                client->run(commands);
            for (auto& client : clients) {
                QVERIFY(client->finish());
                QCOMPARE(client->answers.size(), commands.size());
                for (int k = 0; k < commands.size(); ++k)
                    QVERIFY2(client->answers.at(k).section(QLatin1Char(' '), 0, 0) == "1",
                        qPrintable(
                            commands.at(k) + QStringLiteral(" -> ") + client->answers.at(k)));
            }
        };
        runAtOnce(QStringLiteral("join"));
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup WHERE IsDeleted = 0")),
            groups.size() * members.size());
        runAtOnce(QStringLiteral("leave"));
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup WHERE IsDeleted = 0")), 0);
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup")),
            groups.size() * members.size());
    }

    // Four users create the same new types of a variant at the same time, each from his own
    // program: every creation answers success (a type another one's creation brought meanwhile
    // exists already), and each type exists once, linked once.
    void typesCreatedAtOnceAreTakenByAll()
    {
        SharedProject shared;
        if (!shared.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(shared.ready, qPrintable(shared.project.failure));
        testSupport::ServerDatabase& database = shared.project.database;
        QStringList commands {QStringLiteral("project P-1")};
        for (int i = 0; i < 12; ++i)
            commands << QStringLiteral("type Raced%1").arg(i);
        std::vector<std::unique_ptr<CommandClient>> clients;
        for (int i = 0; i < 4; ++i)
            clients.push_back(std::make_unique<CommandClient>(
                database.name(), QLatin1String(testSupport::AdminId)));
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (auto& client : clients)
            client->run(commands);
        for (auto& client : clients) {
            QVERIFY(client->finish());
            QCOMPARE(client->answers.size(), commands.size());
            for (int k = 0; k < commands.size(); ++k)
                QVERIFY2(client->answers.at(k).section(QLatin1Char(' '), 0, 0).toInt() >= 1,
                    qPrintable(commands.at(k) + QStringLiteral(" -> ") + client->answers.at(k)));
        }
        QCOMPARE(database.count(QStringLiteral("zrtPropertyType WHERE Name LIKE 'Raced%'")), 12);
        QCOMPARE(database.count(QStringLiteral(
                     "zrtLinkProjectVariantPropertyType AS l JOIN zrtPropertyType AS t ON t.RecID "
                     "= l.PropertyTypeRecID WHERE t.Name LIKE 'Raced%' AND l.IsDeleted = 0")),
            12);
    }

    // The server drops the clients' connections while they save: what each reported saved is
    // there, and every save is either saved or reported failed. A connection killed between
    // two saves is made again before the next, so none need fail.
    void serverGoneLosesNothingReportedSaved()
    {
        SharedProject shared;
        if (!shared.project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(shared.ready, qPrintable(shared.project.failure));
        auto clients = shared.start(2, QStringLiteral("c%1-%%"), 1000);
        for (auto& client : clients)
            QVERIFY2(client->waitReady(), qPrintable(client->failure()));
        for (auto& client : clients)
            client->go();
        QVERIFY(clients.at(0)->waitForSaves(10));
        QSqlQuery admin = shared.project.database.admin();
        QVERIFY(admin.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                          "DB = '%1' AND ID <> CONNECTION_ID()")
                               .arg(shared.project.database.name())));
        QList<qlonglong> connections;
        while (admin.next())
            connections.append(admin.value(0).toLongLong());
        for (qlonglong id : qAsConst(connections))
            shared.project.database.run(QStringLiteral("KILL %1").arg(id));
        for (auto& client : clients) {
            QVERIFY(client->finish());
            QVERIFY(client->exitCode() == 0 || client->exitCode() == 3);
            QCOMPARE(client->saved.size() + client->failed, 1000);
            for (const auto& [object, value] : qAsConst(client->saved))
                QCOMPARE(shared.stored(object).toDouble(), value);
        }
    }
};

VELMAR_TEST(TestSeveralClients)
#include "tst_severalclients.moc"
