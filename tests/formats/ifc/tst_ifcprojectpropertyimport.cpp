/*
 * Runs DataIFC::importProperties() on small IFC files and checks what it writes onto an open
 * project, where objects are found by GlobalId. An Import holds what one run needs: the file in a
 * temporary folder, a project with one wall, the options, the importer and a log. Its run()
 * returns the result code, which is 1 for a finished import, 0 for a cancelled one and negative
 * for a file that can't be read. Progress sinks derived from RecordingProgress look into the run
 * while it is going on. They and many checks compare message texts word for word, so a reworded
 * message in the importer affects these tests.
 */
#include "ifcprobefile.h"

#include "../../bim/propertyfixture.h"

#include <datamodelIFC/dataifc.h>

#include <domainDB/databasemodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using bimTestSupport::PropertyFixture;
using domainBim::ImportOptionsProperties;

namespace {

// A millimetre project with two walls that share one GlobalId, a column whose GlobalId the
// open project lacks, a slab with an empty and a beam with an unset GlobalId.
const QByteArray walls
    = "#1=IFCPROJECT('proj',$,'P',$,$,$,$,$,#3);\n"
      "#2=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
      "#3=IFCUNITASSIGNMENT((#2));\n"
      "#20=IFCWALL('2wALLgUID0000000000001',$,'Wall',$,$,$,$,'W-1',$);\n"
      "#21=IFCWALL('2wALLgUID0000000000001',$,'Wall part',$,$,$,$,$,$);\n"
      "#22=IFCCOLUMN('3cOLUMNgUID00000000001',$,'Column',$,$,$,$,$,$);\n"
      "#23=IFCSLAB('',$,'Slab',$,$,$,$,$,$);\n"
      "#24=IFCBEAM($,$,'Beam',$,$,$,$,$,$);\n"
      "#30=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
      "#31=IFCPROPERTYSET('ps1',$,'Pset_WallCommon',$,(#30));\n"
      "#32=IFCRELDEFINESBYPROPERTIES('r1',$,$,$,(#20,#22),#31);\n"
      "#33=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(240.),$);\n"
      "#34=IFCPROPERTYSET('ps2',$,'Dims',$,(#33));\n"
      "#35=IFCRELDEFINESBYPROPERTIES('r2',$,$,$,(#21),#34);\n";

// This has to equal the GlobalId of #20 and #21 above, since the project's wall is created under
// it and the import finds the wall by it.
const QString wallId = QStringLiteral("2wALLgUID0000000000001");

// A sink that notes, when a message arrives, whether the database is inside a transaction.
class TransactionProbe : public testSupport::RecordingProgress
{
public:
    void message(const QString& text) override
    {
        RecordingProgress::message(text);
        // The state can only be seen from inside the run, so the probe takes it at the message of
        // one late pass. Without a database the flag stays false, and it also does if the message
        // text no longer matches.
        if (text == QLatin1String("Reading Property Sets ..."))
            inTransactionDuringPasses = database && database->isInTransaction();
    }
    const domainDB::DataBaseModel* database = nullptr;
    bool inTransactionDuringPasses = false;
};

// A sink that cancels once the given message arrived.
class CancelAt : public testSupport::RecordingProgress
{
public:
    explicit CancelAt(const QString& at)
        : m_at(at)
    {
    }
    void message(const QString& text) override
    {
        RecordingProgress::message(text);
        // Once set, the flag stays set through later messages, so the importer may ask at any
        // later point and still learn of the cancel. The message that triggers it is recorded too.
        m_cancelled = m_cancelled || text == m_at;
    }
    bool isCanceled() const override { return m_cancelled; }

private:
    QString m_at;
    bool m_cancelled = false;
};

// A sink that notes how many fractions it had heard when each message arrived.
class MarkingProgress : public testSupport::RecordingProgress
{
public:
    void message(const QString& text) override
    {
        // The count is taken before the message is recorded and shares its index with that
        // message. The difference of two marks is therefore the number of fractions reported
        // between the two messages, and a mark is also the index of the first fraction after its
        // message.
        marks << fractions.size();
        RecordingProgress::message(text);
    }
    QList<int> marks;
};

// The open project with the wall's element and an IFC file to import onto it.
struct Import
{
    // Writes the data to the temporary folder and sets up the project's wall. The wrapper used for
    // writing is gone when the constructor ends, so the importer has to parse the file by itself.
    // A test checks written before it relies on the run.
    explicit Import(const QByteArray& data)
    {
        datamodelIFC::IfcParseWrapper probe;
        written = testSupport::parseIfcData(probe, dir, data);
        options.fileName = dir.filePath(QStringLiteral("probe.ifc"));
        wall = target.addElement(wallId, QStringLiteral("Wall"));
    }

    int run(basic::IProgress* progress)
    {
        // -99 is none of the codes the tests expect, so a run that left the result untouched would
        // show up.
        int result = -99;
        importer.importProperties(&target.project, options, result, progress, &logStream);
        return result;
    }
    // Looks the property up by name and datatype together. A property of the same name but another
    // type is not found, and the result is then an invalid QVariant.
    QVariant value(const QString& name, int dataType = model::DataTypeString) const
    {
        return target.value(wall, name, dataType);
    }

    // The folder and the file in it are removed when the Import is destroyed, so the file lasts
    // for the whole test.
    QTemporaryDir dir;
    PropertyFixture target;
    ImportOptionsProperties options;
    datamodelIFC::DataIFC importer;
    model::Element* wall = nullptr;
    QString log;
    // The stream keeps a pointer to log, so log has to be declared before it and thereby outlive
    // it.
    QTextStream logStream {&log};
    bool written = false;
};

} // namespace

// The values of an IFC file written onto the open project's objects by GlobalId.
class TestIfcProjectPropertyImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void valuesReachTheElementsOfTheirGlobalIds()
    {
        Import import(walls);
        QVERIFY(import.written);
        testSupport::RecordingProgress progress;
        QCOMPARE(import.run(&progress), 1);

        // Wall #21 has no Tag, and the W-1 that #20 brings to the shared element still stands
        // after the import.
        QCOMPARE(import.value("ifcType").toString(), QStringLiteral("IfcWall"));
        QCOMPARE(import.value("ifcTag").toString(), QStringLiteral("W-1"));
        QCOMPARE(import.value("Pset_WallCommon:FireRating").toString(), QStringLiteral("F90"));
        // The second wall of the same GlobalId writes onto the same element, in the file's unit.
        const model::IProperty* width = import.target.geometry->getProperty(
            import.wall, QStringLiteral("Dims:Width"), model::DataTypeDouble, false, nullptr);
        QVERIFY(width);
        QCOMPARE(width->getValue().toDouble(), 240.0);
        QCOMPARE(width->getUnit(), basic::UnitCatalog::findUnit(QStringLiteral("mm")));

        // Entities are counted and not GlobalIds: #20 and #21 count separately, and #22 counts
        // although the project has no element for it. #23 and #24 are both left out, but only the
        // unset GlobalId of #24 is reported as an error.
        QCOMPARE(import.importer.importedEntities.size(), 3);
        QVERIFY(!import.importer.importedEntities.contains(23));
        QCOMPARE(progress.errors, QStringList {"ERROR: No GUID defined for entity #24"});
        QVERIFY(import.log.startsWith("Collecting objects ...\nSetting values ...\n"));
        // A GlobalId the project lacks goes to the log only. It is not among the progress errors,
        // and the result is still 1.
        QVERIFY(import.log.contains("ERROR: Element ID=[3cOLUMNgUID00000000001] not found."));
        QCOMPARE(progress.messages.mid(0, 3),
            QStringList({"Initializing IFC data from file ...", "Collecting objects from file ...",
                "Starting import of Properties from IFC..."}));
        QCOMPARE(progress.messages.last(), QStringLiteral("... done."));
        QVERIFY(progress.messages.contains("Cleaning up temporary IFC data, please wait ..."));
        // The sink is a local variable of the test, so the importer must not hold on to it after
        // the run. Factory and file are given up as well.
        QVERIFY(!import.importer.progress());
        QVERIFY(!import.importer.factory);
        QVERIFY(!import.importer.file());
    }

    // A set that holds a name twice, first as a number and then as a text, writes the later
    // value alone, as the model import does.
    void aNameTheSetRepeatsTakesItsLaterValue()
    {
        Import import("#1=IFCPROJECT('proj',$,'P',$,$,$,$,$,$);\n"
                      "#20=IFCWALL('2wALLgUID0000000000001',$,'Wall',$,$,$,$,$,$);\n"
                      "#30=IFCPROPERTYSINGLEVALUE('OmniClass Number',$,IFCREAL(0.),$);\n"
                      "#31=IFCPROPERTYSINGLEVALUE('OmniClass Number',$,IFCLABEL('21-02'),$);\n"
                      "#32=IFCPROPERTYSET('ps1',$,'Other',$,(#30,#31));\n"
                      "#33=IFCRELDEFINESBYPROPERTIES('r1',$,$,$,(#20),#32);\n");
        QVERIFY(import.written);
        testSupport::RecordingProgress progress;
        QCOMPARE(import.run(&progress), 1);
        QCOMPARE(import.value("Other:OmniClass Number").toString(), QStringLiteral("21-02"));
        // Because the lookup goes by datatype too, the text check alone would not notice a number
        // left over from the first property.
        QVERIFY(!import.value("Other:OmniClass Number", model::DataTypeDouble).isValid());
    }

    // With an open database as target, the passes run inside a transaction that is closed again
    // when the import returns. The value is then read from the database itself and not from the
    // geometry project.
    void databaseTargetWritesInsideOneTransaction()
    {
        Import import(walls);
        QVERIFY(import.written);
        // The database has to be opened before the run; the next test shows the result without it.
        QVERIFY(import.target.openPropertyDatabase());
        domainDB::DataBaseModel* database = import.target.project.getDataBaseModel();
        import.options.target = ImportOptionsProperties::TargetDatabase;
        TransactionProbe progress;
        progress.database = database;
        QCOMPARE(import.run(&progress), 1);

        QVERIFY(progress.inTransactionDuringPasses);
        QVERIFY(!database->isInTransaction());
        const model::IProperty* fire = database->getProperty(import.wall,
            QStringLiteral("Pset_WallCommon:FireRating"), model::DataTypeString, false, nullptr);
        QVERIFY(fire);
        QCOMPARE(fire->getValue().toString(), QStringLiteral("F90"));
    }

    // The target is a database that was not opened. The run still ends with 1 and accepts a null
    // sink, but the values don't fall back onto the project's element.
    void databaseTargetWithoutDatabaseRunsWithoutTransaction()
    {
        Import import(walls);
        QVERIFY(import.written);
        import.options.target = ImportOptionsProperties::TargetDatabase;
        QCOMPARE(import.run(nullptr), 1);
        QVERIFY(!import.value("ifcType").isValid());
    }

    // The cancel falls at the start of the third pass. What the earlier passes wrote, such as
    // ifcType, is not rolled back, while the property sets come later and are not reached.
    // Cleaning up takes place all the same.
    void cancelKeepsWhatWasWritten()
    {
        Import import(walls);
        QVERIFY(import.written);
        CancelAt progress(QStringLiteral("Reading Type Properties ..."));
        QCOMPARE(import.run(&progress), 0);
        QCOMPARE(import.value("ifcType").toString(), QStringLiteral("IfcWall"));
        QVERIFY(!import.value("Pset_WallCommon:FireRating").isValid());
        QVERIFY(!progress.messages.contains("Reading Property Sets ..."));
        QVERIFY(progress.messages.contains("Cleaning up temporary IFC data, please wait ..."));
        QVERIFY(!import.importer.progress());
        QVERIFY(!import.importer.factory);
        // The update lock is released: no hold of the notifications stays open.
        model::Repository* repository = import.target.geometry->getRepository();
        // endUpdate() gives back the holds still open. After this matching pair the count is 0
        // only if the import released its own.
        repository->beginUpdate();
        QCOMPARE(repository->endUpdate(), 0);
    }

    void unreadableFileReportsTheParserCode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hint");
        QTest::newRow("no exchange file") << QByteArray("not a STEP file") << -1 << QString();
        // The list in #1 is not closed before the semicolon, so the file is recognised as STEP but
        // fails in its data section, which gives -2 instead of -1.
        QTest::newRow("broken statement")
            << QByteArray("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                          "FILE_NAME('p.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                          "ENDSEC;\nDATA;\n#1=IFCWALL(('x';\nENDSEC;\nEND-ISO-10303-21;\n")
            << -2 << "Unexpected token found, maybe the file is corrupt.";
    }

    void unreadableFileReportsTheParserCode()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QString, hint);
        testSupport::ScopedPrompts prompts;
        // The answer has to be queued before the run, since the import shows a message box when
        // parsing fails.
        prompts.enqueue(int(QMessageBox::Ok));
        // Import first writes the readable walls, and the row's content then replaces them under
        // the same file name.
        Import import(walls);
        QFile file(import.options.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the content to disk before the importer opens the file.
        file.close();

        testSupport::RecordingProgress progress;
        QCOMPARE(import.run(&progress), code);
        QCOMPARE(prompts.askedTitles(), QStringList {"IFC Import"});
        QVERIFY(prompts.askedTexts().first().endsWith(hint));
        QCOMPARE(progress.errors.size(), 1);
        QVERIFY(!import.value("ifcType").isValid());
        // The log begins with the collecting of objects, so an empty log shows that the run
        // stopped before that step.
        QVERIFY(import.log.isEmpty());
        QVERIFY(!import.importer.progress());
    }

    // A null project ends the call before the first message, and a null log is accepted as well.
    // The result is still set to 0, as the start value -99 proves.
    void withoutProjectNothingHappens()
    {
        Import import(walls);
        testSupport::RecordingProgress progress;
        int result = -99;
        import.importer.importProperties(nullptr, import.options, result, &progress, nullptr);
        QCOMPARE(result, 0);
        QVERIFY(progress.messages.isEmpty());
        QVERIFY(!import.importer.progress());
    }

    void progressStridePerPass_data()
    {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("stepsPerPass");
        QTest::newRow("50 products: every one") << 50 << 50;
        // With 250 products progress is reported for every second one, which makes 125 reports in
        // each pass; 50 products give one report each.
        QTest::newRow("250 products: every second") << 250 << 125;
    }

    void progressStridePerPass()
    {
        QFETCH(int, products);
        QFETCH(int, stepsPerPass);
        QByteArray data;
        for (int i = 1; i <= products; ++i)
            data += QStringLiteral("#%1=IFCWALL('g%1',$,$,$,$,$,$,$,$);\n").arg(i).toLatin1();
        Import import(data);
        QVERIFY(import.written);
        MarkingProgress progress;
        QCOMPARE(import.run(&progress), 1);
        // Each pass is measured from its own message to the next one in this list, which is why
        // the closing message stands at the end. Fractions reported while cleaning up would count
        // towards the last pass and upset its number.
        const QStringList passes {"Reading Default Properties ...",
            "Reading Product Specific Properties ...", "Reading Type Properties ...",
            "Reading Element Quantities ...", "Reading Property Sets ...", "... done."};
        for (int pass = 0; pass + 1 < passes.size(); ++pass) {
            const int first = progress.marks.value(progress.messages.indexOf(passes.at(pass)));
            const int end = progress.marks.value(progress.messages.indexOf(passes.at(pass + 1)));
            QCOMPARE(end - first, stepsPerPass);
            // The integer division gives the stride: 250 / 125 is 2, so the first fraction is 2 /
            // 250 = 0.008. With 50 products it is 1 / 50 = 0.02. Each pass starts anew and ends at
            // exactly 1.
            QCOMPARE(progress.fractions.at(first), double(products / stepsPerPass) / products);
            QCOMPARE(progress.fractions.at(end - 1), 1.0);
        }
    }
};

VELMAR_TEST(TestIfcProjectPropertyImport)
#include "tst_ifcprojectpropertyimport.moc"
