#include "benchproject.h"

#include <domainDB/databasemodel.h>

#include <model/propertytype.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ValueCount = 100000;
// The most identifiers one creation accepts.
constexpr int Batch = 5000;

// A new SQLite property database with one xs:double property type and the identifiers of
// 100,000 objects.
class WriteDatabase
{
public:
    WriteDatabase()
    {
        basic::ErrorCode result;
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = m_folder.filePath(QStringLiteral("write.db"));
        model.openDB(result, connection, false);
        model.createPropertyType(
            result, QStringLiteral("Area"), model::DataTypeDouble, QString(), 1, true);
        for (int i = 0; i < ValueCount; ++i)
            ids.append(QStringLiteral("obj%1").arg(i));
    }

    // New rows with the default value, and new object indexes, in one transaction.
    void createAll()
    {
        model.beginTransaction();
        bool created = false;
        for (int first = 0; first < ids.size(); first += Batch)
            model.createPropertyByElementList(QStringLiteral("Area"), model::DataTypeDouble,
                QString(), 1, true, 1.5, ids.mid(first, Batch), created);
        model.commitTransaction();
    }

    bench::EmptyProject project;
    domainDB::DataBaseModel model {&project};
    QStringList ids;

private:
    QTemporaryDir m_folder;
};

// 100,000 values created on a new database, object indexes included.
void BM_CreateValues(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<WriteDatabase>();
        state.ResumeTiming();
        database->createAll();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(BM_CreateValues)->Unit(benchmark::kMillisecond);

// 100,000 existing values written with one value in one transaction.
void BM_WriteValues(benchmark::State& state)
{
    WriteDatabase database;
    database.createAll();
    double value = 0;
    for (auto _ : state) {
        database.model.beginTransaction();
        benchmark::DoNotOptimize(database.model.setPropertyValueForObjectIds(
            database.ids, QStringLiteral("Area"), model::DataTypeDouble, value += 1));
        database.model.commitTransaction();
    }
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(BM_WriteValues)->Unit(benchmark::kMillisecond);

} // namespace
