/*
 * Exports the string values of three walls into a SQLite project database that refuses one
 * particular text, then checks what the user is told and what was stored. The test opens the
 * database through the navigator, plants a refusing trigger over a second connection, fills the
 * model and runs the export with scripted answers. It then reads the result code, the recorded
 * prompts and log, and two values back through the navigator's database model. The order matters:
 * the trigger needs the table to exist already, and the answers must be queued before the export
 * asks.
 */
#include "testnavigator.h"
#include "zr2project.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglwidget.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

using domainGeometry3D::Model;
using Project = testSupport::Zr2Project;

// Puts the value into the model's repository, which is the side the export takes its values from.
void setValue(Model* model, const QString& id, const QString& name, int dataType,
    const QVariant& value)
{
    model->getRepository()->setProperty(id,
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainGeometry, QString(), true, value));
}

} // namespace

// Exporting a model's values into the property database when some writes fail.
class TestNavigatorExportDbFailures : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A failing value write does not stop the export, and the export does not end as done:
    // the first failure is what the user sees and what the result says, also when the later
    // writes succeed. The database's text table refuses the value "rejected".
    void failingValueWriteIsReportedFirst()
    {
        Project project;
        const QString databaseFile = project.path(QStringLiteral("P.db"));
        QVERIFY(testSupport::openProjectDatabase(
            project.navigator, project.path(QStringLiteral("P.pfs")), databaseFile));
        {
            // The second connection has its own name, so the navigator's connection stays as it
            // is. The inner block ends the life of both probe and trigger before removeDatabase,
            // because Qt expects no open query or handle on a connection that is being removed.
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
            probe.setDatabaseName(databaseFile);
            QVERIFY(probe.open());
            QSqlQuery trigger(probe);
            // RAISE(ABORT) undoes just the failing statement and leaves earlier changes of the
            // same transaction in place, so the accepted values can still be committed. The
            // trigger reacts to updates of sValue, not to inserts.
            QVERIFY2(trigger.exec(QStringLiteral(
                         "CREATE TRIGGER refuse BEFORE UPDATE OF sValue ON PropertyString WHEN "
                         "NEW.sValue = 'rejected' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
                qPrintable(trigger.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        domainBim::Document* document = project.addModel(QStringLiteral("a"), 3);
        auto* model = static_cast<Model*>(document->model);
        // Wall i gets A from first and B from second: a-w0 holds "rejected" and "fine 0", a-w1
        // "kept 1" and "rejected", a-w2 "kept 2" and "fine 2". The two refusals thus hit different
        // walls and different properties, with accepted writes after both.
        const QStringList first {"rejected", "kept 1", "kept 2"};
        const QStringList second {"fine 0", "rejected", "fine 2"};
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("a-w%1").arg(i);
            setValue(model, id, QStringLiteral("A"), model::DataTypeString, first.at(i));
            setValue(model, id, QStringLiteral("B"), model::DataTypeString, second.at(i));
        }
        // One answer for each of the two refused values.
        project.prompts.enqueue(QMessageBox::Ok);
        project.prompts.enqueue(QMessageBox::Ok);
        datamodelZri::ExportOptions options;
        options.propertyProviders = {model};
        // Starts at a value the test does not expect, so the -1 below must come from the export.
        int result = 99;
        project.navigator.exportDocumentToDb(document, options, result);

        QCOMPARE(result, -1);
        QCOMPARE(project.prompts.askedTitles().count(QStringLiteral("Set Property Value")), 2);
        QCOMPARE(project.prompts.logs.size(), 1);
        const QString log = project.prompts.logs.first();
        QVERIFY2(log.contains(QLatin1String("[A] of object [a-w0] could not be written")),
            qPrintable(log));
        // The second failure, B of a-w1, was prompted for but must not take the first one's place
        // in the log.
        QVERIFY(!log.contains(QLatin1String("a-w1")));
        QVERIFY(!log.contains(QLatin1String("Properties exported to Database.")));
        // The writes around the failures went through and were committed.
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        QCOMPARE(database->transactionDepth(), 0);
        for (const auto& [wall, name, value] :
            {std::make_tuple("a-w1", "A", "kept 1"), std::make_tuple("a-w2", "B", "fine 2")}) {
            // Reads A of a-w1, whose B was refused, and B of a-w2, written after both failures.
            const model::IProperty* written = database->getProperty(
                model->getRepository()->getObject(QString::fromLatin1(wall)),
                QString::fromLatin1(name), model::DataTypeString, false, nullptr);
            QVERIFY(written);
            QCOMPARE(written->getValue().toString(), QString::fromLatin1(value));
        }
    }
};

VELMAR_TEST(TestNavigatorExportDbFailures)
#include "tst_navigatorexportdbfailures.moc"
