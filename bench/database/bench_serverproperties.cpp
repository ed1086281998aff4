// The server database under several writers: 1,000,000 property values written by 8 client
// processes at once through the server model, against the same rows written by 8 processes
// with one plain prepared statement each, and by 8 mariadb command-line clients sending
// INSERTs of 500 rows in one transaction each (the anchor: model_to_batched is the model's
// share of its speed); then the values read back at project login and the
// properties of 10,000 selected objects answered, against a plain read of the same rows.
// Needs the private MariaDB server of scripts/mariadb-test-server.sh (scripts/bench.sh starts
// it); without it the benchmarks skip.

#include "../benchserver.h"

#include <domainRdbms/datardbms.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using bench::serverConnection;
using bench::serverKnown;
const auto admin = bench::serverAdmin;

constexpr int Clients = 8;
constexpr int Types = 10;
constexpr int Objects = 100000;
constexpr int SelectedObjects = 10000;

// A fresh server database with the project "P-1" and the types Value0 to Value9 (xs:double)
// linked to its variant.
bool createProject(const QString& name)
{
    if (!bench::initialiseServerDatabase(name))
        return false;
    basic::ErrorCode result;
    domainRdbms::DataRDBMS model(nullptr);
    model.openDB(result, serverConnection(name), false);
    model.login(
        result, QLatin1String(bench::ServerAdminId), QLatin1String(bench::ServerAdminPassword));
    model.createProject(result, QStringLiteral("P-1"), QStringLiteral("Bench"), QString());
    model.projectLogin(result, QStringLiteral("P-1"), 1);
    if (result.code != 1)
        return false;
    for (int i = 0; i < Types; ++i) {
        model.createPropertyType(result, QStringLiteral("Value%1").arg(i), model::DataTypeDouble,
            QString(), model::DomainGeometry, true);
        if (result.code != 1)
            return false;
    }
    model.closeDB(1);
    return true;
}

// Runs the clients to the end; the seconds from "go" to the last "done", or -1.
double runClients(const QString& database, const QString& mode)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    const QString program = QCoreApplication::applicationDirPath() + "/serverBenchClient";
    const int share = Objects / Clients;
    for (int i = 0; i < Clients; ++i) {
        auto client = std::make_unique<QProcess>();
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(
            program, {database, mode, QString::number(i * share), QString::number(share)});
        clients.push_back(std::move(client));
    }
    const auto line = [](QProcess& client) {
        while (!client.canReadLine())
            if (!client.waitForReadyRead(600000))
                return QByteArray();
        return client.readLine().trimmed();
    };
    for (auto& client : clients)
        if (line(*client) != "ready")
            return -1;
    QElapsedTimer timer;
    timer.start();
    // A process's input is written out only while it is waited for: every "go" is sent before
    // the first client is waited for, so that the clients write side by side.
    for (auto& client : clients) {
        client->write("go\n");
        client->waitForBytesWritten();
    }
    bool written = true;
    for (auto& client : clients) {
        written = line(*client) == "done 1" && written;
        client->waitForFinished(600000);
    }
    return written ? timer.nsecsElapsed() / 1e9 : -1;
}

class Item : public model::Element
{
public:
    explicit Item(const QString& id)
        : model::IContainerObject(nullptr, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

void BM_ServerWriteAndRead(benchmark::State& state)
{
    if (!serverKnown()) {
        state.SkipWithError("No private MariaDB server (see scripts/mariadb-test-server.sh)");
        return;
    }
    const QString modelDatabase = QStringLiteral("velmar_bench_model");
    const QString plainDatabase = QStringLiteral("velmar_bench_plain");
    const QString batchedDatabase = QStringLiteral("velmar_bench_batched");
    for (auto _ : state) {
        state.PauseTiming();
        if (!createProject(modelDatabase) || !createProject(plainDatabase)
            || !createProject(batchedDatabase)) {
            state.SkipWithError("The bench projects could not be made");
            return;
        }
        state.ResumeTiming();
        const double modelSeconds = runClients(modelDatabase, QStringLiteral("model"));
        const double plainSeconds = runClients(plainDatabase, QStringLiteral("plain"));
        const double batchedSeconds = runClients(batchedDatabase, QStringLiteral("batched"));
        if (modelSeconds < 0 || plainSeconds < 0 || batchedSeconds < 0) {
            state.SkipWithError("A client failed");
            return;
        }
        const double values = double(Objects) * Types;
        for (const QString& database : {modelDatabase, plainDatabase, batchedDatabase}) {
            QSqlQuery count = admin();
            if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1.zrtProperty").arg(database))
                || !count.next() || count.value(0).toDouble() != values) {
                state.SkipWithError("The clients did not write every row");
                return;
            }
        }
        state.counters["values"] = values;
        state.counters["model_values_per_s"] = values / modelSeconds;
        state.counters["plain_values_per_s"] = values / plainSeconds;
        state.counters["write_ratio"] = modelSeconds / plainSeconds;
        state.counters["batched_values_per_s"] = values / batchedSeconds;
        state.counters["model_to_batched"] = batchedSeconds / modelSeconds;

        // Project login reads every value of the variant into the cache; the provider then
        // answers the properties of the selected objects from it.
        domainRdbms::DataRDBMS model(nullptr);
        basic::ErrorCode result;
        QElapsedTimer timer;
        timer.start();
        model.openDB(result, serverConnection(modelDatabase), false);
        model.login(
            result, QLatin1String(bench::ServerAdminId), QLatin1String(bench::ServerAdminPassword));
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        const double loginSeconds = timer.nsecsElapsed() / 1e9;
        std::vector<std::unique_ptr<Item>> selected;
        for (int n = 0; n < SelectedObjects; ++n)
            selected.push_back(std::make_unique<Item>(
                QStringLiteral("obj%1").arg(n * 7, 7, 10, QLatin1Char('0'))));
        timer.restart();
        int answered = 0;
        for (const auto& object : selected)
            for (int i = 0; i < Types; ++i)
                answered += model.getProperty(object.get(), QStringLiteral("Value%1").arg(i),
                                model::DataTypeDouble, true, nullptr)
                    != nullptr;
        const double selectionSeconds = timer.nsecsElapsed() / 1e9;
        model.closeDB(1);

        // The same rows read plainly into a hash of hashes.
        timer.restart();
        QSqlQuery plain = admin();
        plain.setForwardOnly(true);
        plain.exec(QStringLiteral("USE ") + modelDatabase);
        plain.exec(QStringLiteral("SELECT p.PropertyTypeRecID, p.ObjectID, p.IsDeleted, "
                                  "p.StringValue, p.DoubleValue, p.IntValue, p.BoolValue, "
                                  "p.DatetimeValue, p.DateValue, p.IdValue, p.UrlValue, p.Formula "
                                  "FROM zrtProperty AS p"));
        QHash<int, QHash<QString, QVariant>> rows;
        while (plain.next())
            rows[plain.value(0).toInt()].insert(plain.value(1).toString(), plain.value(4));
        const double plainReadSeconds = timer.nsecsElapsed() / 1e9;
        state.counters["login_read_s"] = loginSeconds;
        state.counters["plain_read_s"] = plainReadSeconds;
        state.counters["login_to_plain"] = loginSeconds / plainReadSeconds;
        state.counters["selection_read_s"] = selectionSeconds;
        state.counters["answered"] = answered;
        benchmark::DoNotOptimize(rows.size());

        state.PauseTiming();
        admin().exec(QStringLiteral("DROP DATABASE ") + modelDatabase);
        admin().exec(QStringLiteral("DROP DATABASE ") + plainDatabase);
        admin().exec(QStringLiteral("DROP DATABASE ") + batchedDatabase);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServerWriteAndRead)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
