#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ObjectCount = 10000;
// The most the property table takes.
constexpr int SelectedCount = 5000;
constexpr int PropertyCount = 20;
const int Datatypes[] = {model::DataTypeString, model::DataTypeDouble, model::DataTypeLong,
    model::DataTypeDate, model::DataTypeBoolean};

QVariant tableValue(int datatype, int object)
{
    switch (datatype) {
    case model::DataTypeString:
        return QStringLiteral("Text %1").arg(object % 7);
    case model::DataTypeDouble:
        return (object % 5) * 0.5;
    case model::DataTypeLong:
        return object;
    case model::DataTypeDate:
        return QDate(2020, 1, 1).addDays(object % 1000).toString(Qt::ISODate);
    default:
        return object % 2;
    }
}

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
            model.createPropertyType(
                result, QStringLiteral("P%1").arg(p), Datatypes[p % 5], QString(), 1, true);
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
        QSqlDatabase connection
            = QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
        connection.transaction();
        QSqlQuery query(connection);
        query.prepare(QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES (?, ?)"));
        for (int i = 0; i < m_elements.size(); ++i) {
            query.addBindValue(m_elements.at(i)->getID());
            query.addBindValue(i);
            query.exec();
        }
        for (int p = 0; p < PropertyCount; ++p) {
            const int datatype = Datatypes[p % 5];
            const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
            const int typeId = model.getPropertyTypeId(
                model::PropertyTypeKey(QStringLiteral("P%1").arg(p), datatype));
            query.prepare(QStringLiteral("INSERT INTO %1 (ObjIndex, TypeID, %2, UpdatedBy) VALUES "
                                         "(?, ?, ?, 'bench')")
                              .arg(table.first, table.second));
            for (int i = 0; i < m_elements.size(); ++i) {
                query.addBindValue(i);
                query.addBindValue(typeId);
                query.addBindValue(tableValue(datatype, i));
                query.exec();
            }
        }
        connection.commit();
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
