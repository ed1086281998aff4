// Wrong finishes of a pending account: for a fixed window, connections of the database's login
// account try wrong passwords of a pending user over and over, from one address or from
// several loopback addresses (127.0.0.x, through the relay of the server tests). Counted are the
// wrong finishes the server checked within the window (its answer "Wrong password"), against
// the bound it states: from one address 3 at once, then turns 1, 2, ... up to 10 s apart; from
// all addresses together 10 at once, then one every 10 s. After the window the right password
// of another pending user, from an address that tried nothing, must still get in.
// Needs the private MariaDB server of scripts/mariadb-test-server.sh (scripts/bench.sh starts
// it); without it the benchmarks skip.

#include "../benchserver.h"

#include "tcprelay.h"

#include <domainRdbms/serveraccounts.h>

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using domainRdbms::ServerAccounts;

constexpr int WindowSeconds = 20;
constexpr char Database[] = "velmar_bench_finish";
constexpr char Target[] = "target@example.com";
constexpr char Latecomer[] = "latecomer@example.com";
constexpr char LatecomerPassword[] = "Latecomer-Pass-1";

// The most wrong finishes the stated bound lets the server check within the window.
int checkedAtMost(int addresses, int seconds)
{
    int perAddress = 3;
    int elapsed = 0;
    for (int delay = 1; elapsed + delay <= seconds; delay = std::min(delay + 1, 10)) {
        elapsed += delay;
        ++perAddress;
    }
    return std::min(addresses * perAddress, 10 + seconds / 10);
}

// One finish through a port of 127.0.0.1; the server's refusal, empty when it took it.
QString finish(QSqlDatabase connection, const QString& id, const QString& password)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("CALL zrtFinishPendingAccount(:id, :password, NULL)"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":password"), password);
    return query.exec() ? QString() : query.lastError().databaseText();
}

QSqlDatabase loginConnection(const QString& name, quint16 port)
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(port);
    connection.setUserName(ServerAccounts::loginAccountName(QLatin1String(Database)));
    connection.setPassword(ServerAccounts::loginAccountPassword(QLatin1String(Database)));
    connection.setDatabaseName(QLatin1String(Database));
    connection.open();
    return connection;
}

// The database with its administrator, the pending target of the guesses and the pending
// latecomer, whose right password is known.
bool createDatabase()
{
    if (!bench::initialiseServerDatabase(QLatin1String(Database)))
        return false;
    domainRdbms::DataRDBMS model(nullptr);
    basic::ErrorCode result;
    model.openDB(result, bench::serverConnection(QLatin1String(Database)), false);
    model.login(
        result, QLatin1String(bench::ServerAdminId), QLatin1String(bench::ServerAdminPassword));
    if (result.code != 1)
        return false;
    QList<QUuid> pending;
    for (const auto& user :
        {std::make_pair(Target, "Unknown-Pass-1"), std::make_pair(Latecomer, LatecomerPassword)}) {
        domainRdbms::UserData data(QLatin1String(user.first));
        data.setPassword(QLatin1String(user.second));
        data.globalPermissions.setPermissions(1, 1, 1, 1);
        pending << model.createUser(result, data);
        if (result.code != 1)
            return false;
    }
    model.closeDB(1);
    // As a migrated database leaves them: pending, with a server password nobody knows.
    for (const QUuid& user : qAsConst(pending)) {
        const QString account = ServerAccounts::accountName(QLatin1String(Database), user);
        QSqlQuery query = bench::serverAdmin();
        if (!query.exec(
                QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY 'Nobody-Knows-1'").arg(account))
            || !query.exec(QStringLiteral("UPDATE %1.zrtAccount SET Pending = 1 WHERE Account "
                                          "= '%2'")
                               .arg(QLatin1String(Database), account)))
            return false;
    }
    return true;
}

struct Counts
{
    std::atomic<int> ready {0}; // connections that tried to open
    std::atomic<int> open {0};
    std::atomic<int> checked {0};
    std::atomic<int> unchecked {0};
    std::atomic<int> failed {0};
};

// A connection from the relay's address that guesses until stopped, counting the answers that
// came within the window.
void guess(quint16 port, const QString& name, const std::atomic<bool>& go,
    const std::atomic<bool>& stop, const QElapsedTimer& clock, Counts& counts)
{
    {
        QSqlDatabase connection = loginConnection(name, port);
        if (connection.isOpen())
            ++counts.open;
        else
            qWarning("%s", qPrintable(connection.lastError().text()));
        ++counts.ready;
        while (!go && !stop)
            QThread::msleep(5);
        for (int n = 0; connection.isOpen() && !stop; ++n) {
            const QString refusal = finish(connection, QLatin1String(Target),
                QStringLiteral("wrong-guess-%1-%2").arg(name).arg(n));
            if (clock.elapsed() > WindowSeconds * 1000)
                break;
            if (refusal.startsWith(QLatin1String("Wrong password")))
                ++counts.checked;
            else if (refusal.startsWith(QLatin1String("Not checked")))
                ++counts.unchecked;
            else
                ++counts.failed;
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void BM_WrongFinishes(benchmark::State& state)
{
    if (!bench::serverKnown()) {
        state.SkipWithError("No private MariaDB server (see scripts/mariadb-test-server.sh)");
        return;
    }
    const int addresses = int(state.range(0));
    const int connections = int(state.range(1));
    const quint16 server = quint16(bench::serverConnection(QString()).Port);
    for (auto _ : state) {
        state.PauseTiming();
        if (!createDatabase()) {
            state.SkipWithError("The bench database could not be made");
            return;
        }
        // One address more, for the latecomer, which tries nothing before. A relay keeps the
        // address it is given, which outlives it.
        QByteArrayList sources;
        for (int i = 0; i <= addresses; ++i)
            sources << QByteArray("127.0.0.") + QByteArray::number(2 + i);
        std::vector<std::unique_ptr<testSupport::TcpRelay>> relays;
        for (const QByteArray& source : qAsConst(sources))
            relays.push_back(std::make_unique<testSupport::TcpRelay>(server, source.constData()));
        state.ResumeTiming();

        Counts counts;
        std::atomic<bool> go {false};
        std::atomic<bool> stop {false};
        QElapsedTimer clock;
        std::vector<std::thread> guessers;
        for (int a = 0; a < addresses; ++a)
            for (int c = 0; c < connections; ++c)
                guessers.emplace_back(guess, relays.at(size_t(a))->port(),
                    QStringLiteral("benchGuess-%1-%2").arg(a).arg(c), std::cref(go),
                    std::cref(stop), std::cref(clock), std::ref(counts));
        while (counts.ready < addresses * connections)
            QThread::msleep(10);
        clock.start();
        go = true;
        QThread::msleep(WindowSeconds * 1000);
        stop = true;
        for (std::thread& guesser : guessers)
            guesser.join();

        QElapsedTimer latecomer;
        latecomer.start();
        QString refusal;
        {
            QSqlDatabase connection
                = loginConnection(QStringLiteral("benchLatecomer"), relays.back()->port());
            refusal = connection.isOpen()
                ? finish(connection, QLatin1String(Latecomer), QLatin1String(LatecomerPassword))
                : connection.lastError().text();
            connection.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("benchLatecomer"));
        const double waited = latecomer.nsecsElapsed() / 1e9;

        state.PauseTiming();
        relays.clear();
        bench::serverAdmin().exec(QStringLiteral("DROP DATABASE ") + QLatin1String(Database));
        state.ResumeTiming();
        if (counts.open != addresses * connections) {
            state.SkipWithError("Not every guessing connection opened");
            return;
        }
        const int bound = checkedAtMost(addresses, WindowSeconds);
        state.counters["connections"] = addresses * connections;
        state.counters["checked"] = counts.checked.load();
        state.counters["checked_per_s"] = double(counts.checked) / WindowSeconds;
        state.counters["bound"] = bound;
        state.counters["bound_per_s"] = double(bound) / WindowSeconds;
        state.counters["within_bound"] = counts.checked <= bound;
        state.counters["unchecked"] = counts.unchecked.load();
        state.counters["failed"] = counts.failed.load();
        state.counters["right_gets_in"] = refusal.isEmpty();
        state.counters["right_waits_s"] = waited;
    }
}
// Addresses, connections from each.
BENCHMARK(BM_WrongFinishes)
    ->Args({1, 1})
    ->Args({1, 40})
    ->Args({10, 3})
    ->Args({50, 3})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
