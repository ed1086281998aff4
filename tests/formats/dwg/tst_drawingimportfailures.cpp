#include "drawingimport.h"

#include <drawing/drawingdatabase.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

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
};

VELMAR_TEST(TestDrawingImportFailures)

#include "tst_drawingimportfailures.moc"
