/*
 * Exports the property values of a small geometry model into a project's SQLite database and reads
 * them back to check names, data types, formulas and aborting. A test builds ExportFixture, puts
 * values on the surfaces with setValue, runs exportValues and compares what stored finds; the
 * result tells a completed run (1), a missing database (-1) and an abort (-2) apart.
 * LogCapturingPrompts answers the dialogs of the run, while AbortingProvider interrupts it from
 * within a property look-up. The rules for names and types are also tested directly, without a
 * project.
 */
#include "testnavigator.h"

#include <datamodelZri/exportoptions.h>

#include <domainBimGui/exportingdialog.h>

#include <domainBim/documentmodel.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/typeprovider.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QApplication>
#include <QTextBrowser>
#include <QtTest>

namespace {

using velmarCore::NavigatorProject;

// Answers the export dialog's final modal run and keeps the log it showed.
class LogCapturingPrompts : public testSupport::ScopedPrompts
{
public:
    int runDialog(QDialog* dialog) override
    {
        // The text is copied out while the dialog still exists, so tests can read it after the
        // export has returned. A dialog without a text browser leaves the log captured earlier
        // untouched.
        if (const auto* log = dialog->findChild<QTextBrowser*>())
            exportLog = log->toPlainText();
        // Accepting sets the result returned below, so the caller sees the same value as after a
        // user's confirmation.
        dialog->accept();
        return dialog->result();
    }

    QString exportLog;
};

// Offers no types or values of its own; the given look-up of the run presses the export
// dialog's Abort button, as a user would while the values are collected.
class AbortingProvider : public modelTestSupport::TypeProvider
{
public:
    explicit AbortingProvider(int abortAtCall)
        : m_abortAtCall(abortAtCall)
    {
    }
    model::IProperty* getProperty(model::IContainerObject*, const QString&, int, bool, bool*) override
    {
        // Counts from 1 and compares for equality, so the button is pressed once at exactly the
        // given call; later look-ups just return null again.
        if (++m_calls != m_abortAtCall)
            return nullptr;
        // The provider has no pointer to the dialog, so it searches the application's top-level
        // windows for it. This works because the look-up runs while the dialog of the export is
        // open.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<domainBimGui::ExportingDialog*>(widget))
                dialog->onButtonCloseClicked();
        }
        return nullptr;
    }

private:
    int m_abortAtCall;
    int m_calls = 0;
};

// A project with an open SQLite property database and one geometry model below the
// container "c": the surfaces w0, w1 and w2.
struct ExportFixture
{
    // Declared first and so destroyed last, after the navigator that has the database file in this
    // folder open.
    testSupport::TempFolder root;
    NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    LogCapturingPrompts prompts;
    domainGeometry3D::Model* model = nullptr;
    domainBim::Document* document = nullptr;
    // Indexed like the IDs: walls.at(1) is the surface "w1", so the same number addresses one wall
    // in setValue and in stored.
    QList<model::Element*> walls;

    explicit ExportFixture(bool withDatabase = true)
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
        if (withDatabase) {
            QVERIFY(testSupport::openProjectDatabase(navigator,
                root.filePath(QStringLiteral("P.pfs")), root.filePath(QStringLiteral("P.db"))));
        }
        model = new domainGeometry3D::Model(QStringLiteral("m"));
        model->setName(QStringLiteral("House"));
        auto* container = new domainGeometry3D::GeometricContainer(
            model->getRoot(), QStringLiteral("c"), QStringLiteral("Storey"));
        // Creating an object with its parent is followed by adding it to the repository, which
        // setValue needs because it addresses the walls by ID.
        model->getRepository()->addObject(container);
        for (int i = 0; i < 3; ++i) {
            auto* wall = new domainGeometry3D::Surface(
                container, QStringLiteral("w%1").arg(i), QStringLiteral("Wall %1").arg(i));
            model->getRepository()->addObject(wall);
            walls.append(wall);
        }
        // The model goes both into the geometry project and, through the document, into the
        // document model. The fixture keeps plain pointers to model and document and deletes
        // neither itself.
        navigator.addModelToGeometryProject(model);
        document = new domainBim::Document;
        document->kind = domainBim::Document::KindGeometry;
        document->model = model;
        navigator.getDocumentModel()->addDocument(document);
    }
    ~ExportFixture()
    {
        // Runs before any member is destroyed, so the project closes while progress, prompts and
        // folder still exist. The progress object is deregistered only after closing, as it would
        // otherwise dangle in the navigator while the members go.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    void setValue(int wall, const QString& name, int dataType, const QVariant& value)
    {
        model->getRepository()->setProperty(QStringLiteral("w%1").arg(wall),
            model::PropertyType::createTypedProperty(
                name, dataType, model::DomainGeometry, QString(), true, value));
    }

    // Runs the export with the providers in the given order and returns its result code.
    int exportValues(const QList<model::IPropertyProvider*>& providers, bool evaluate = true)
    {
        datamodelZri::ExportOptions options;
        options.propertyProviders = providers;
        options.evaluateFormulas = evaluate;
        // A value that no test expects, so an export that leaves the result unset fails the
        // comparison.
        int result = 99;
        navigator.exportDocumentToDb(document, options, result);
        return result;
    }

    // The database's value of the wall as text; "none" when it has no row of the property.
    QString stored(int wall, const QString& name, int dataType)
    {
        const model::IProperty* value = navigator.getDataBaseModel()->getProperty(
            walls.at(wall), name, dataType, false, nullptr);
        // Keeps a missing row apart from a row with an empty value, which comes back as an empty
        // string; the abort test depends on this difference.
        return value ? value->getValue().toString() : QStringLiteral("none");
    }
};

} // namespace

class TestNavigatorExportDb : public QObject
{
    Q_OBJECT

private slots:
    // Runs after the test function has returned, when its local fixture has already closed the
    // project.
    void cleanup() { testSupport::resetSingletons(); }

    void databaseNamesAndDatatypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("stored");
        // Outer blanks are trimmed, inner blanks become underscores, the slash becomes a hyphen
        // and the dollar is dropped. The blank before the dollar is an inner one and survives,
        // hence the underscore at the end.
        QTest::newRow("blanks, slash, dollar") << " Net Area/Floor $ " << "" << "Net_Area-Floor_";
        // Both signs are dropped but the blanks on either side of the section sign stay, which
        // gives two underscores in a row.
        QTest::newRow("question mark and section sign")
            << QString::fromUtf8("Rule? \xc2\xa7 4") << "" << "Rule__4";
        QTest::newRow("prefix in front") << "Area" << "db_" << "db_Area";
    }
    void databaseNamesAndDatatypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(QString, stored);
        QCOMPARE(velmarCore::databasePropertyName(name, prefix), stored);
        // Int and float widen to long and double, ID and void are stored as strings, and a date
        // keeps its type. Values have to be looked up by the database type, as the tests below do.
        QCOMPARE(velmarCore::databaseDataType(model::DataTypeInt), int(model::DataTypeLong));
        QCOMPARE(velmarCore::databaseDataType(model::DataTypeFloat), int(model::DataTypeDouble));
        QCOMPARE(velmarCore::databaseDataType(model::DataTypeID), int(model::DataTypeString));
        QCOMPARE(velmarCore::databaseDataType(model::DataTypeVoid), int(model::DataTypeString));
        QCOMPARE(velmarCore::databaseDataType(model::DataTypeDate), int(model::DataTypeDate));
    }

    void withoutDatabaseNothingIsExported()
    {
        ExportFixture project(false);
        // The answer must be queued before the export, which asks its question while exportValues
        // is still running.
        project.prompts.enqueue(QMessageBox::Ok);
        QCOMPARE(project.exportValues({project.model}), -1);
        QCOMPARE(project.prompts.askedTexts(),
            QStringList {"The project is not connected to a database.\nPlease connect first."});
    }

    void valuesArriveUnderDatabaseNamesAndTypes()
    {
        ExportFixture project;
        for (int i = 0; i < 3; ++i)
            project.setValue(i, QStringLiteral("Fire rating"), model::DataTypeString,
                QStringLiteral("F%1").arg(i));
        // Only w1 gets this property, so the check on w0 below shows that walls without a value
        // get no row in a completed export.
        project.setValue(1, QStringLiteral("Layers"), model::DataTypeInt, 4);
        QCOMPARE(project.exportValues({project.model}), 1);
        QCOMPARE(project.stored(0, "Fire_rating", model::DataTypeString), QStringLiteral("F0"));
        QCOMPARE(project.stored(2, "Fire_rating", model::DataTypeString), QStringLiteral("F2"));
        // Set as int but looked up as long, the type under which the database keeps it.
        QCOMPARE(project.stored(1, "Layers", model::DataTypeLong), QStringLiteral("4"));
        QCOMPARE(project.stored(0, "Layers", model::DataTypeLong), QStringLiteral("none"));
        QVERIFY(project.prompts.exportLog.contains(QLatin1String("Properties exported to Database.")));
        // No transaction may be left open, be the run completed here or aborted in the last test.
        QCOMPARE(project.navigator.getDataBaseModel()->transactionDepth(), 0);
    }

    void formulasFollowTheOption_data()
    {
        QTest::addColumn<bool>("evaluate");
        QTest::addColumn<QString>("stored");
        QTest::newRow("evaluated") << true << "5";
        QTest::newRow("kept as text") << false << "=2+3";
    }
    void formulasFollowTheOption()
    {
        QFETCH(bool, evaluate);
        QFETCH(QString, stored);
        ExportFixture project;
        project.setValue(0, QStringLiteral("Sum"), model::DataTypeString, QStringLiteral("=2+3"));
        project.exportValues({project.model}, evaluate);
        // Compared as numbers, so the evaluated result may be written as "5" or "5.0".
        QCOMPARE(project.stored(0, "Sum", model::DataTypeString).toDouble(), stored.toDouble());
        // "=2+3" is not a number and converts to 0, as would "none", so the numeric check proves
        // nothing for this row and the text itself is compared.
        if (!evaluate)
            QCOMPARE(project.stored(0, "Sum", model::DataTypeString), stored);
    }

    // The abort comes while the second type ("B") is collected, at its fourth object (the
    // root, the container c, w0, then w1): A is written in full, the collected walls of B get
    // empty rows, C is never created, and the run ends as aborted, not as exported.
    void abortKeepsWhatWasWrittenAndSaysSo()
    {
        ExportFixture project;
        // Each wall gets three values named after type and index, for example "B1" on w1, so a
        // value in the wrong row would be noticed.
        for (const char* name : {"A", "B", "C"}) {
            for (int i = 0; i < 3; ++i)
                project.setValue(i, QString::fromLatin1(name), model::DataTypeString,
                    QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        }
        const int objects = project.model->getRepository()->getObjects().size();
        // Root, container and three walls. This count and the position of "c" are pinned because
        // the abort call is computed from them.
        QCOMPARE(objects, 5);
        QCOMPARE(project.model->getRepository()->getObjects().at(1)->getID(), QStringLiteral("c"));
        // Look-ups 1 to 5 collect A; B starts at 6 with the root, then c is 7, w0 is 8 and w1 is
        // 9, which is 5 + 4.
        AbortingProvider aborting(objects + 4);
        // The aborting provider comes first in the list so that it is asked about each object
        // before the model supplies a value.
        QCOMPARE(project.exportValues({&aborting, project.model}), -2);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(project.stored(i, "A", model::DataTypeString), QStringLiteral("A%1").arg(i));
        // w0 was collected before the abort, so its row exists but is empty; w2 was not reached
        // and has none.
        QCOMPARE(project.stored(0, "B", model::DataTypeString), QString());
        QCOMPARE(project.stored(2, "B", model::DataTypeString), QStringLiteral("none"));
        QCOMPARE(project.stored(0, "C", model::DataTypeString), QStringLiteral("none"));
        QVERIFY(!project.prompts.exportLog.contains(QLatin1String("Properties exported")));
        QCOMPARE(project.navigator.getDataBaseModel()->transactionDepth(), 0);
    }
};

VELMAR_TEST(TestNavigatorExportDb)
#include "tst_navigatorexportdb.moc"
