#include "benchvalues.h"

#include <domainDB/databasemodel.h>

#include "benchproject.h"

#include <model/element.h>
#include <model/globalproject.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int ObjectCount = 10000;
constexpr int PropertyCount = 20;

class BenchElement : public model::Element
{
public:
    explicit BenchElement(const QString& id)
        : model::IContainerObject(nullptr, false)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

// A SQLite property database of 10,000 objects with 20 properties each, opened in a model.
class ValueDatabase
{
public:
    ValueDatabase()
    {
        basic::ErrorCode result;
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = m_folder.filePath(QStringLiteral("values.db"));
        model.openDB(result, connection, false);
        model.setClock([this] { return m_now; });
        for (int i = 0; i < ObjectCount; ++i)
            elements.push_back(std::make_unique<BenchElement>(QStringLiteral("obj%1").arg(i)));
        for (int p = 0; p < PropertyCount; ++p) {
            const int datatype = bench::ValueDatatypes[p % 5];
            model.createPropertyType(
                result, QStringLiteral("P%1").arg(p), datatype, QString(), 1, true);
            properties.append(model::PropertyTypeKey(QStringLiteral("P%1").arg(p), datatype));
        }
        fill();
    }

    // Drops every cached value; the clock moves on so that the reset is not held back.
    void resetCaches()
    {
        m_now += 1000;
        model.resetCaches(false);
    }

    void readAll()
    {
        for (const model::PropertyTypeKey& key : qAsConst(properties))
            for (const auto& element : elements)
                benchmark::DoNotOptimize(model.getProperty(
                    element.get(), key.getName(), key.getDataType(), true, nullptr));
    }

    // What a check run or an export does: each property prepared for all objects, then read.
    void prepareAndReadAll()
    {
        QList<model::IObject*> objects;
        for (const auto& element : elements)
            objects.append(element.get());
        for (const model::PropertyTypeKey& key : qAsConst(properties))
            model.prepareCache(key.getName(), key.getDataType(), objects);
        readAll();
    }

    bench::EmptyProject project;
    domainDB::DataBaseModel model {&project};
    std::vector<std::unique_ptr<BenchElement>> elements;
    QList<model::PropertyTypeKey> properties;

private:
    void fill()
    {
        QStringList ids;
        for (const auto& element : elements)
            ids.append(element->getID());
        bench::fillValues(model, ids, properties);
    }

    QTemporaryDir m_folder;
    qint64 m_now = 0;
};

ValueDatabase& database()
{
    static ValueDatabase values;
    return values;
}

// The first read of all values: every look-up misses, and the quick misses switch each
// property to one load of all its values.
void BM_FirstRead(benchmark::State& state)
{
    ValueDatabase& values = database();
    for (auto _ : state) {
        values.resetCaches();
        values.readAll();
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount * PropertyCount);
}
BENCHMARK(BM_FirstRead)->Unit(benchmark::kMillisecond);

// The same after preparing each property for all objects.
void BM_PreparedRead(benchmark::State& state)
{
    ValueDatabase& values = database();
    for (auto _ : state) {
        values.resetCaches();
        values.prepareAndReadAll();
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount * PropertyCount);
}
BENCHMARK(BM_PreparedRead)->Unit(benchmark::kMillisecond);

// Every value answered from the caches.
void BM_CachedRead(benchmark::State& state)
{
    ValueDatabase& values = database();
    values.resetCaches();
    values.prepareAndReadAll();
    for (auto _ : state)
        values.readAll();
    state.SetItemsProcessed(state.iterations() * ObjectCount * PropertyCount);
}
BENCHMARK(BM_CachedRead)->Unit(benchmark::kMillisecond);

} // namespace
