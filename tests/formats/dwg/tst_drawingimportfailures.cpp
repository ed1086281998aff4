#include "drawingimport.h"

#include <drawing/drawingdatabase.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cstdlib>

#include <stdexcept>

namespace {

// A factory that fails while the entities are read: its containers cannot be made.
class FailingFactory : public datamodelDWG::FactoryBase
{
public:
    domainGeometry3D::GeometricContainer* createContainer(
        model::IContainer* parent, const QString& id, const QString& name) override
    {
        if (++calls > failAfter)
            throw std::runtime_error("out of containers");
        return datamodelDWG::FactoryBase::createContainer(parent, id, name);
    }

    int calls = 0;
    int failAfter = 0;
};

} // namespace

// An import that fails ends as a failure with its reason, keeps no half-built model and leaves
// the drawing layer released.
class TestDrawingImportFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void otherErrorsFailTheImport_data()
    {
        QTest::addColumn<int>("failAfter");
        QTest::newRow("while reading") << 0;
        QTest::newRow("while building") << 1;
    }

    void otherErrorsFailTheImport()
    {
        QFETCH(int, failAfter);
        auto factory = std::make_unique<FailingFactory>();
        factory->failAfter = failAfter;
        testSupport::RecordingProgress progress;
        int status = 7;
        datamodelDWG::DataDWG reader;
        reader.importFile(factory.get(), dxfTest::fixturePath(QStringLiteral("entities_r2018.dxf")),
            status, &progress);
        QVERIFY2(status < 0, qPrintable(QString::number(status)));
        QVERIFY(status != -5);
        QCOMPARE(progress.errors.size(), 1);
        QVERIFY2(progress.errors.first().contains(QStringLiteral("out of containers")),
            qPrintable(progress.errors.first()));
        QVERIFY(!progress.messages.contains(QStringLiteral("DWG import: ok.")));
        QVERIFY(!factory->model);
        QVERIFY(!factory->modelSpaceContainer);
        QVERIFY(!drawing::Kit::isInitialized());
        QCOMPARE(drawing::Database::liveCount(), 0);
    }

    // The drawing layer and the database are given back on every path.
    void releasesTheDrawingLayer_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("read") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n") << 1;
        QTest::newRow("damaged") << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10") << -5;
        QTest::newRow("dwg") << QByteArray("AC1027 and more") << -5;
    }

    void releasesTheDrawingLayer()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plan.dxf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        dxfTest::DrawingImport run;
        dxfTest::runImport(run, path);
        QCOMPARE(run.status, status);
        QVERIFY(!drawing::Kit::isInitialized());
        QCOMPARE(drawing::Database::liveCount(), 0);
        // The progress the caller gave is the importer's no longer.
        QCOMPARE(run.progress.errors.size(), status < 0 ? 1 : 0);
    }

    // A drawing cut off anywhere fails with its reason and keeps no model: a DXF file that ends
    // before its group "0 EOF" (inside a section or between two), a DGN file whose last element
    // runs past the end. The whole files read, and so does a DGN file that ends right after an
    // element without its end-of-design mark, as other programs' seed files do.
    void cutDrawingsFail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cut");
        for (const QString& name :
            {QStringLiteral("entities_r2018.dxf"), QStringLiteral("binary_r2018.dxf"),
                QStringLiteral("r12_nohandles.dxf"), QStringLiteral("plan_v7.dgn")}) {
            const QByteArray bytes = testSupport::readFile(dxfTest::fixturePath(name));
            QVERIFY(!bytes.isEmpty());
            QTest::newRow(qPrintable(name + QStringLiteral(" whole"))) << name << -1;
            for (const int cut : testSupport::cutPoints(bytes))
                QTest::newRow(qPrintable(name + QStringLiteral(" cut at %1").arg(cut)))
                    << name << cut;
        }
        QTest::newRow("plan_v7.dgn without its end-of-design mark") << "plan_v7.dgn" << -9402;
    }
    void cutDrawingsFail()
    {
        QFETCH(QString, name);
        QFETCH(int, cut);
        const QByteArray bytes = testSupport::readFile(dxfTest::fixturePath(name));
        testSupport::TempFolder folder;
        // -1 is the whole file; another negative cut is one the file must stand as whole.
        const QString path
            = folder.writeFile(name, cut == -1 ? bytes : bytes.left(std::abs(cut)));
        dxfTest::DrawingImport run;
        dxfTest::runImport(run, path);
        if (cut < 0) {
            QCOMPARE(run.status, 1);
            QVERIFY(run.progress.errors.isEmpty());
            return;
        }
        QCOMPARE(run.status, -5);
        QCOMPARE(run.progress.errors.size(), 1);
        QVERIFY(!run.factory->model);
        QCOMPARE(drawing::Database::liveCount(), 0);
    }

    // The drawing layer names what the cut took away.
    void cutDrawingsNameWhatIsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("reason");
        const QByteArray dxf = testSupport::readFile(dxfTest::fixturePath("entities_r2018.dxf"));
        QTest::newRow("dxf between sections")
            << "entities_r2018.dxf" << int(dxf.lastIndexOf("  0\nSECTION"))
            << "The file ends before its end group (0 EOF)";
        QTest::newRow("dxf without its end group")
            << "entities_r2018.dxf" << int(dxf.lastIndexOf("  0\nEOF"))
            << "The file ends before its end group (0 EOF)";
        QTest::newRow("dgn inside an element")
            << "plan_v7.dgn" << 5000
            << "Element 14 at byte 4576 is 494 bytes long, but the file ends after 424 of them";
        QTest::newRow("dgn cut inside the end-of-design mark")
            << "plan_v7.dgn" << 9403
            << "The file ends after element 25 without its end-of-design mark";
    }
    void cutDrawingsNameWhatIsMissing()
    {
        QFETCH(QString, name);
        QFETCH(int, cut);
        QFETCH(QString, reason);
        QVERIFY(cut > 0);
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(name, testSupport::readFile(dxfTest::fixturePath(name)).left(cut));
        std::unique_ptr<drawing::Database> database;
        const drawing::Error error = name.endsWith(QLatin1String(".dgn"))
            ? drawing::readDgnDrawing(path, database)
            : drawing::readDrawing(path, database);
        QCOMPARE(error.code, int(drawing::eEndOfFile));
        QCOMPARE(error.description, reason);
        QVERIFY(!database);
    }
};

VELMAR_TEST(TestDrawingImportFailures)

#include "tst_drawingimportfailures.moc"
