#include "zr2testmodel.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelZr2::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using zr2TestSupport::HandMadeFile;
using zr2TestSupport::importBytes;
using zr2TestSupport::object;
using zr2TestSupport::takeModel;

// Files that the writer does not produce but a reader meets, and streams that cannot be
// written.
class TestZr2UnusualFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A composite container that takes the place of a surface of its identifier keeps the
    // openings hanging below that surface, in the tree and in the repository.
    void compositeKeepsWhatHangsBelowTheSurfaceItReplaces_data()
    {
        QTest::addColumn<qint32>("geometryIndex");
        QTest::addColumn<bool>("openingData");
        QTest::newRow("opening as own geometry") << qint32(2) << false;
        QTest::newRow("opening with data") << qint32(-1) << true;
    }

    void compositeKeepsWhatHangsBelowTheSurfaceItReplaces()
    {
        QFETCH(qint32, geometryIndex);
        QFETCH(bool, openingData);
        HandMadeFile file;
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(3) << QString("c") << qint32(0) << QString("s") << qint32(1)
             << QString("o") << qint32(2) << qint32(3) << qint32(0);
        // Container "c" holds surface "s" with opening "o", then composite "s".
        file << qint32(4) << qint32(1) << qint32(0) << qint32(0) << QString("C") << qint32(2)
             << qint32(3) << qint32(1) << QString("S") << qint32(-1) << false << qint32(1)
             << qint32(3) << qint32(2) << QString("O") << qint32(-1) << true << qint32(0)
             << qint32(1) << qint32(1) << QString("K") << true << geometryIndex << qint32(0);
        file << qint32(5) << qint32(openingData ? 1 : 0);
        if (openingData) {
            file << qint32(4) << qint32(2) << qint32(501) << qint32(3) << 0.0 << 0.0 << 0.0 << 1.0
                 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << qint32(502) << qint32(1) << qint32(0)
                 << qint32(1) << qint32(2) << qint32(0) << qint32(503) << qint32(0) << qint32(504)
                 << qint32(0) << qint32(505) << qint32(0) << false << false;
        }
        file << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);

        Factory factory;
        QCOMPARE(importBytes(file.bytes(), factory), 1);
        const auto model = takeModel(factory);
        auto* composite = object<GeometricContainer>(*model, "s");
        QVERIFY(composite);
        QVERIFY(composite->isComposite());
        auto* opening = object<Surface>(*model, "o");
        QVERIFY(opening);
        QVERIFY(opening->isOpening());
        if (geometryIndex >= 0) {
            QCOMPARE(composite->getReference(), opening);
            QVERIFY(!opening->getParent());
        } else {
            QCOMPARE(opening->getParent(), static_cast<model::IContainer*>(composite));
            QCOMPARE(opening->getTriangleCount(), 1);
        }
    }

    // Two indices of the table name one identifier: the element made last is numbered, and the
    // object data of the first index go to the element made for that index.
    void dataOfASharedIdentifierGoToTheElementOfTheirIndex()
    {
        HandMadeFile file;
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(3) << QString("c") << qint32(0) << QString("a") << qint32(1)
             << QString("a") << qint32(2) << qint32(3) << qint32(0);
        file << qint32(4) << qint32(1) << qint32(0) << qint32(0) << QString("C") << qint32(2)
             << qint32(7) << qint32(1) << QString("first") << qint32(-1) << qint32(7) << qint32(2)
             << QString("second") << qint32(-1);
        file << qint32(5) << qint32(1) << qint32(8) << qint32(1) << qint32(2) << 0.0 << 0.0 << 0.0
             << 1.0 << 1.0 << 1.0 << qint32(1) << qint32(0) << qint32(1);
        file << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        Factory factory;
        QCOMPARE(importBytes(file.bytes(), factory), 1);
        const auto model = takeModel(factory);
        const auto* root
            = dynamic_cast<const model::IContainer*>(model->getRoot()->getChildren().value(0));
        QVERIFY(root);
        QCOMPARE(root->getChildren().size(), 2);
        const auto* first
            = dynamic_cast<const domainGeometry3D::ObjectLines*>(root->getChildren().at(0));
        const auto* second
            = dynamic_cast<const domainGeometry3D::ObjectLines*>(root->getChildren().at(1));
        QVERIFY(first && second);
        QCOMPARE(first->getName(), QStringLiteral("first"));
        QCOMPARE(object<domainGeometry3D::ObjectLines>(*model, "a"), first);
        QCOMPARE(object<domainGeometry3D::ObjectLines>(*model, "a:2"), second);
        QCOMPARE(first->getVertexCount(), 2);
        QCOMPARE(second->getVertexCount(), 0);
    }

    // Containers nested below each other: as deep as a model goes they are read, deeper the
    // file is refused before the stack runs out.
    void deepNesting_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("code");
        QTest::newRow("deep") << 510 << 1;
        QTest::newRow("too deep") << 600 << -2;
        QTest::newRow("far too deep") << 100000 << -2;
    }

    void deepNesting()
    {
        QFETCH(int, depth);
        QFETCH(int, code);
        HandMadeFile file;
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(depth + 1);
        for (int i = 0; i <= depth; ++i)
            file << QStringLiteral("c%1").arg(i) << qint32(i);
        file << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(0)
             << QString("C") << qint32(1);
        for (int i = 1; i <= depth; ++i)
            file << qint32(1) << qint32(i) << QString("C") << false << qint32(-1)
                 << qint32(i < depth ? 1 : 0);
        file << qint32(5) << qint32(0) << qint32(6) << qint32(601) << qint32(0) << qint32(602)
             << qint32(0) << qint32(7);
        Factory factory;
        QString text;
        QCOMPARE(importBytes(file.bytes(), factory, nullptr, &text), code);
        const auto model = takeModel(factory);
        if (code < 0)
            QVERIFY2(text.contains("nested too deeply"), qPrintable(text));
        else
            QVERIFY(object<GeometricContainer>(*model, QStringLiteral("c%1").arg(depth)));
    }

    // The driver lives for one import: the factory, which outlives it, keeps no pointer to it.
    void factoryForgetsTheDriverAfterTheImport()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        const testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("m.zr2"), zr2TestSupport::writeModel(original.get()));
        Factory factory;
        basic::ErrorCode result;
        {
            datamodelZr2::DataZr2 driver(nullptr);
            driver.importFile(result, &factory, path, nullptr);
        }
        QCOMPARE(result.code, 1);
        QVERIFY(!factory.objectProvider());
        // Finishing again logs through the provider, which must not be the gone driver.
        factory.finishModel();
        takeModel(factory);
    }

    // A stream that cannot take the bytes is a failed write, never a success.
    void writeIntoAFailingStreamFails()
    {
        const auto model = zr2TestSupport::oneSurfaceModel();
        datamodelZr2::Zr2Writer writer(nullptr);
        zr2TestSupport::prepareWriter(writer, model.get());
        zr2TestSupport::FullDevice device;
        QDataStream stream(&device);
        QVERIFY(!writer.writeModel(model.get(), stream, nullptr));
        QVERIFY(writer.result().code < 0);
        QVERIFY(!writer.writeConsolidatedModel({model.get()}, stream, nullptr));
        QVERIFY(writer.result().code < 0);
    }
};

VELMAR_TEST(TestZr2UnusualFiles)
#include "tst_zr2unusualfiles.moc"
