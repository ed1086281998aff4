/*
 * Drives the progress meters with known step counts and checks which status texts reach the
 * reader's progress. A meter takes a limit, counts each advance and passes a status such as "5 /
 * 100" to its target reader, which hands it on to the progress set on it. The DXF and DGN sides
 * each have a shared meter instance, so limit, count and target outlive a single import. The later
 * tests run whole imports and read the figures left on those instances.
 */
#include "drawingimport.h"

#include <datamodelDWG/kitprogress.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelDWG::MyDgnHostAppServices;
using datamodelDWG::MyServices;

// The meter of the drawing layer as the status line and progress of the importing reader.
class TestDrawingProgressMeter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, so no row starts with the counts another one
    // left on the shared meters.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void reports_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("statuses");
        // Sixteen steps pass 5, 10 and 15, and the step after 15 must add nothing.
        QTest::newRow("limit 100") << 100 << 16
                                   << QStringList({QStringLiteral("5 / 100"),
                                          QStringLiteral("10 / 100"), QStringLiteral("15 / 100")});
        // The threshold passes at 7, 14, 22, 29, 37, 45, 52, 60; of these 45 and 60 are
        // multiples of 5.
        QTest::newRow("limit 1000")
            << 1000 << 61
            << QStringList({QStringLiteral("45 / 1000"), QStringLiteral("60 / 1000")});
        // A limit of zero has no share to report: the twenty steps are still counted, but no
        // status may come out.
        QTest::newRow("limit 0") << 0 << 20 << QStringList();
    }

    void reports()
    {
        QFETCH(int, limit);
        QFETCH(int, steps);
        QFETCH(QStringList, statuses);
        testSupport::RecordingProgress progress;
        datamodelDWG::DataDWG reader;
        reader.setProgress(&progress);
        datamodelDWG::KitProgressMeter meter;
        meter.target = &reader;
        meter.setMeterLimit(limit);
        for (int i = 0; i < steps; ++i)
            meter.advance();
        QCOMPARE(progress.statuses, statuses);
        QCOMPARE(meter.current, steps);
        reader.removeProgress(&progress);
    }

    void nothingWithoutATarget()
    {
        MyServices& meter = MyServices::instance();
        // With a target, ten steps of a hundred would report at 5 and 10; here the count runs on
        // while the last reported value stays at 0.
        meter.setMeterLimit(100);
        for (int i = 0; i < 10; ++i)
            meter.advance();
        QCOMPARE(meter.current, 10);
        QCOMPARE(meter.lastReported, 0);
    }

    // A drawing with an external reference is read by a second reader that is gone when the
    // import ends: the meters report to the enclosing reader again, and after the import to
    // none.
    void externalReferenceGivesTheMeterBack()
    {
        testSupport::RecordingProgress outerProgress;
        auto outer = std::make_unique<datamodelDWG::DataDWG>();
        outer->setProgress(&outerProgress);
        MyServices::instance().target = outer.get();
        {
            // The inner scope ends the reader and its progress before the checks, so a target
            // still pointing at either would be a dangling one.
            dxfTest::DrawingImport run;
            run.factory->options.resolveReferences = true;
            datamodelDWG::DataDWG reader;
            reader.importFile(run.factory.get(),
                dxfTest::fixturePath(QStringLiteral("blocks_attributes.dxf")), run.status,
                &run.progress);
            QCOMPARE(run.status, 1);
        }
        QCOMPARE(MyServices::instance().target, outer.get());
        QCOMPARE(datamodelDWG::MyDgnHostAppServices::instance().target, nullptr);
        // The exact list below proves two things: the count starts again from zero for the new
        // limit, and no status of the inner import went to the outer progress.
        MyServices::instance().setMeterLimit(10);
        for (int i = 0; i < 5; ++i)
            MyServices::instance().advance();
        QCOMPARE(outerProgress.statuses, QStringList(QStringLiteral("5 / 10")));
        outer->removeProgress(&outerProgress);
    }

    // A large drawing moves the progress while it is read.
    void readingAdvancesTheMeter()
    {
        QString text = QStringLiteral("0\nSECTION\n2\nENTITIES\n");
        // QString::arg fills both %1 marks, so line i is upright at x = i, from y = 0 to y = 1.
        for (int i = 0; i < 4000; ++i)
            text += QStringLiteral("0\nLINE\n8\n0\n10\n%1\n20\n0\n30\n0\n11\n%1\n21\n1\n31\n0\n")
                        .arg(i);
        text += QStringLiteral("0\nENDSEC\n0\nEOF\n");
        testSupport::TempFolder folder;
        const QString path = folder.path() + QStringLiteral("/lines.dxf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        file.close();
        dxfTest::DrawingImport run;
        dxfTest::runImport(run, path);
        QCOMPARE(run.status, 1);
        // The limit is the reader's own choice, so it is read back from the meter rather than
        // fixed here; the count may end one short of it.
        QVERIFY(MyServices::instance().limit > 20);
        QVERIFY(MyServices::instance().current >= MyServices::instance().limit - 1);
        QVERIFY(run.progress.statuses.contains(
            QStringLiteral("10 / %1").arg(MyServices::instance().limit)));
    }

    // A DGN file counts its elements on the meter of the DGN conversion.
    void dgnReadingAdvancesItsMeter()
    {
        dxfTest::DrawingImport run;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("plan_v7.dgn")));
        QCOMPARE(run.status, 1);
        // Both figures are exact: seven steps are announced and seven are made, which leaves 5 as
        // the one multiple of five to report.
        QCOMPARE(MyDgnHostAppServices::instance().limit, 7);
        QCOMPARE(MyDgnHostAppServices::instance().current, 7);
        QVERIFY(run.progress.statuses.contains(QStringLiteral("5 / 7")));
    }
};

VELMAR_TEST(TestDrawingProgressMeter)
#include "tst_drawingprogressmeter.moc"
