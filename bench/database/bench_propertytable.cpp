#include "benchvalues.h"

#include <domainDB/databasemodel.h>

#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ObjectCount = 10000;
// The most the property table takes.
constexpr int SelectedCount = 5000;
constexpr int PropertyCount = 20;
// 10,000 objects on one storey, each with 20 properties, the storey with values of its own
// that the objects hide; the first 5,000 objects are selected.
class TableDatabase
{
public:
    TableDatabase()
    {
        m_global.addProject(&m_project);
        modelTestSupport::TestModel* tree = m_project.createModel(QStringLiteral("M"));
        modelTestSupport::TestContainer* storey = tree->addContainer(QStringLiteral("S"));
        for (int i = 0; i < ObjectCount; ++i)
            m_elements.append(tree->addElement(QStringLiteral("obj%1").arg(i), storey));
        for (int i = 0; i < SelectedCount; ++i)
            m_elements.at(i)->setSelected(true);
        m_elements.append(storey);

        basic::ErrorCode result;
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = m_folder.filePath(QStringLiteral("table.db"));
        model.openDB(result, connection, false);
        model.setClock([this] { return m_now; });
        for (int p = 0; p < PropertyCount; ++p)
            model.createPropertyType(result, QStringLiteral("P%1").arg(p),
                bench::ValueDatatypes[p % 5], QString(), 1, true);
        fill();
    }

    // Forgets the object indexes, the types and the cached values, as after opening.
    void resetCaches()
    {
        m_now += 1000;
        model.resetCaches(false);
    }

    domainDB::DataBaseModel model {&m_global};

private:
    void fill()
    {
        QStringList ids;
        QList<model::PropertyTypeKey> properties;
        for (model::Element* element : qAsConst(m_elements))
            ids.append(element->getID());
        for (int p = 0; p < PropertyCount; ++p)
            properties.append(
                model::PropertyTypeKey(QStringLiteral("P%1").arg(p), bench::ValueDatatypes[p % 5]));
        bench::fillValues(model, ids, properties);
    }

    QTemporaryDir m_folder;
    modelTestSupport::TestGlobalProject m_global;
    modelTestSupport::TestProject m_project {&m_global};
    QList<model::Element*> m_elements;
    qint64 m_now = 0;
};

TableDatabase& tableDatabase()
{
    static TableDatabase database;
    return database;
}

// The first fill after opening: the object indexes and the property types are read first.
void BM_PropertyTableFirstFill(benchmark::State& state)
{
    TableDatabase& database = tableDatabase();
    for (auto _ : state) {
        database.resetCaches();
        database.model.updatePropertyList();
    }
    state.SetItemsProcessed(state.iterations() * SelectedCount * PropertyCount);
}
BENCHMARK(BM_PropertyTableFirstFill)->Unit(benchmark::kMillisecond);

// A refill for the same selection, with the object indexes and types loaded.
void BM_PropertyTableRefill(benchmark::State& state)
{
    TableDatabase& database = tableDatabase();
    database.model.updatePropertyList();
    for (auto _ : state)
        database.model.updatePropertyList();
    state.SetItemsProcessed(state.iterations() * SelectedCount * PropertyCount);
}
BENCHMARK(BM_PropertyTableRefill)->Unit(benchmark::kMillisecond);

} // namespace
