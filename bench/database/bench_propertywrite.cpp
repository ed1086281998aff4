// Property values created and written through the database model against plain SQLite
// statements doing the same rows in the same run, in one transaction: the creation with one
// prepared statement per table, bound and run once per row; the rewrite with one set-based
// UPDATE of the type's rows over the objects' indexes. Goal: the model within 1.3x of the plain
// statements.

#include "benchproject.h"

#include <domainDB/databasemodel.h>

#include <model/propertytype.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The most identifiers one creation accepts.
constexpr int Batch = 5000;

// A new SQLite property database with one xs:double property type and the identifiers of the
// objects.
class WriteDatabase
{
public:
    explicit WriteDatabase(int count)
    {
        basic::ErrorCode result;
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = m_folder.filePath(QStringLiteral("write.db"));
        model.openDB(result, connection, false);
        model.createPropertyType(
            result, QStringLiteral("Area"), model::DataTypeDouble, QString(), 1, true);
        typeId = model.getPropertyTypeId(
            model::PropertyTypeKey(QStringLiteral("Area"), model::DataTypeDouble));
        for (int i = 0; i < count; ++i)
            ids.append(QStringLiteral("obj%1").arg(i));
    }

    QSqlDatabase connection() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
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

    // The same rows through plain statements.
    void createAllPlain()
    {
        QSqlDatabase db = connection();
        db.transaction();
        QSqlQuery index(db);
        index.prepare(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (?, ?, ?)"));
        QSqlQuery value(db);
        value.prepare(QStringLiteral("INSERT INTO PropertyDouble (Id, ObjIndex, dValue, TypeID, "
                                     "Created, CreatedBy) VALUES (?, ?, ?, ?, ?, ?)"));
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
        for (int i = 0; i < ids.size(); ++i) {
            index.bindValue(0, i + 1);
            index.bindValue(1, ids.at(i));
            index.bindValue(2, i + 1);
            index.exec();
            value.bindValue(0, i + 1);
            value.bindValue(1, i + 1);
            value.bindValue(2, 1.5);
            value.bindValue(3, typeId);
            value.bindValue(4, now);
            value.bindValue(5, QString());
            value.exec();
        }
        db.commit();
    }

    // Every value of the type rewritten by one plain statement over the objects' indexes, as an
    // engineer writes a set-based update.
    void writeAllPlain(double number)
    {
        QSqlDatabase db = connection();
        db.transaction();
        QStringList indexes;
        indexes.reserve(ids.size());
        for (int i = 0; i < ids.size(); ++i)
            indexes.append(QString::number(i + 1));
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE PropertyDouble SET dValue = ?, Updated = ?, "
                                      "UpdatedBy = ? WHERE TypeID = ? AND ObjIndex IN (%1)")
                           .arg(indexes.join(QLatin1Char(','))));
        update.bindValue(0, number);
        update.bindValue(1, QDateTime::currentDateTime().toString(Qt::ISODate));
        update.bindValue(2, QString());
        update.bindValue(3, typeId);
        update.exec();
        db.commit();
    }

    bench::EmptyProject project;
    domainDB::DataBaseModel model {&project};
    QStringList ids;
    int typeId = -1;

private:
    QTemporaryDir m_folder;
};

// New values created on a new database, object indexes included.
void BM_CreateValues(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<WriteDatabase>(int(state.range(0)));
        state.ResumeTiming();
        database->createAll();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CreateValuesPlain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<WriteDatabase>(int(state.range(0)));
        state.ResumeTiming();
        database->createAllPlain();
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Existing values written with one value in one transaction.
void BM_WriteValues(benchmark::State& state)
{
    WriteDatabase database(int(state.range(0)));
    database.createAll();
    double value = 0;
    for (auto _ : state) {
        database.model.beginTransaction();
        benchmark::DoNotOptimize(database.model.setPropertyValueForObjectIds(
            database.ids, QStringLiteral("Area"), model::DataTypeDouble, value += 1));
        database.model.commitTransaction();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteValuesPlain(benchmark::State& state)
{
    WriteDatabase database(int(state.range(0)));
    database.createAllPlain();
    double value = 0;
    for (auto _ : state)
        database.writeAllPlain(value += 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each size with its plain statements first, so that the two run side by side.
void registerWrites()
{
    for (const int count : {10000, 100000, 500000}) {
        benchmark::RegisterBenchmark("BM_CreateValuesPlain", BM_CreateValuesPlain)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_CreateValues", BM_CreateValues)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WriteValuesPlain", BM_WriteValuesPlain)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WriteValues", BM_WriteValues)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = (registerWrites(), 0);

} // namespace
