/*
 * Times the check-in of a checked-out SQLite project at four sizes. Each pass builds a fresh copy
 * with the clock stopped, times one check-in and destroys the copy with the clock stopped again.
 * The copy creates its property types through the model, then writes the rows as plain SQL over
 * the model's own connection. The check-out must follow the commit of those rows, and the change
 * to the Walls values must follow the check-out.
 */
#include "benchproject.h"

#include <domainDB/databasemodel.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace {

const QString Setup = QStringLiteral("checkInSetup");

// A project database of n objects, each with a value of the type "Walls" and of the type
// "Roofs", checked out for "Walls" and every Walls value changed in the copy, as the check-in of
// a day's work on the values of one type.
class CheckedOutCopy
{
public:
    explicit CheckedOutCopy(int n)
    {
        // Both variables hold for the whole process and stay set after the copy is gone; the next
        // copy overwrites them.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toLocal8Bit());
        db::ConnectionData data;
        data.setDbType(db::ConnectionData::DbTypeSqlite);
        data.FileName = m_folder.path() + QStringLiteral("/p.db");
        basic::ErrorCode opened;
        m_model.openDB(opened, data, true);
        auto* types = m_model.propertyTypeModel();
        types->addPropertyType(
            QStringLiteral("Walls"), model::DataTypeString, QString(), model::DomainGeometry, true);
        types->addPropertyType(
            QStringLiteral("Roofs"), model::DataTypeString, QString(), model::DomainGeometry, true);
        const domainDB::DataBasePropertyTypeRecord walls
            = m_model.getPropertyType(QStringLiteral("Walls"), model::DataTypeString);
        const domainDB::DataBasePropertyTypeRecord roofs
            = m_model.getPropertyType(QStringLiteral("Roofs"), model::DataTypeString);
        QSqlDatabase project = connection();
        // One transaction for all 3n inserts, as SQLite would otherwise commit each one by itself.
        project.transaction();
        QSqlQuery object(project);
        object.prepare(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (?, ?, ?)"));
        QSqlQuery value(project);
        value.prepare(QStringLiteral("INSERT INTO PropertyString (Id, ObjIndex, TypeID, sValue, "
                                     "Created, CreatedBy) VALUES (?, ?, ?, ?, ?, 'bench')"));
        const QDateTime then = QDateTime::currentDateTime().addDays(-1);
        for (int i = 1; i <= n; ++i) {
            object.addBindValue(i);
            object.addBindValue(QStringLiteral("object-%1").arg(i));
            object.addBindValue(i);
            object.exec();
            for (int t = 0; t < 2; ++t) {
                // Gives unique ids over both types: object 1 gets 1 and 2, object 2 gets 3 and 4,
                // up to 2n.
                value.addBindValue(2 * i - 1 + t);
                value.addBindValue(i);
                value.addBindValue(t == 0 ? walls.id : roofs.id);
                value.addBindValue(QStringLiteral("value %1").arg(i));
                value.addBindValue(then);
                value.exec();
            }
        }
        project.commit();
        int checkedOut = 0;
        m_model.checkOut({walls}, checkedOut);
        // The connection is looked up again, so the update goes to the one the model names after
        // the check-out.
        QSqlQuery change(connection());
        change.prepare(QStringLiteral(
            "UPDATE PropertyString SET sValue = 'changed', Updated = ? WHERE TypeID = ?"));
        // Two seconds ahead, so the change is dated later than the check-out that has just run.
        change.addBindValue(QDateTime::currentDateTime().addSecs(2));
        change.addBindValue(walls.id);
        change.exec();
    }

    ~CheckedOutCopy() { m_model.closeDB(1); }

    int checkIn()
    {
        int result = 0;
        m_model.checkIn(nullptr, result);
        return result;
    }

private:
    QSqlDatabase connection() const
    {
        // With false, Qt hands out the connection as it is and does not open a closed one.
        return QSqlDatabase::database(m_model.getConnectionData().ConnectionName, false);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    bench::EmptyProject m_project;
    // Declared last and so destroyed first, while the project it points to and both folders still
    // exist.
    domainDB::DataBaseModel m_model {&m_project};
};

void BM_CheckIn(benchmark::State& state)
{
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<CheckedOutCopy>(int(state.range(0)));
        state.ResumeTiming();
        result = copy->checkIn();
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["result"] = result;
    // Counts the changed Walls rows; the table holds twice as many values.
    state.counters["rows"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_CheckIn)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);
