#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriwriterbinary.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/packedstream.h>

#include "../datamodelZr2/zr2testmodel.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QtTest>

#include <memory>

using datamodelZri::ZriWriterBinary;
using domainGeometry3D::Model;

namespace {

// The model's zrb stream, plain or compressed.
QByteArray zrbOf(Model* model, int compressionLevel)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    ZriWriterBinary writer;
    if (!writer.writeModel(model, stream, nullptr))
        return QByteArray();
    return compressionLevel ? basic::compress(bytes, compressionLevel) : bytes;
}

// Imports the bytes as a zrb file; the model is null unless the import succeeded.
std::unique_ptr<Model> importZrb(const QByteArray& bytes, basic::ErrorCode& result)
{
    const testSupport::TempFolder folder;
    datamodelZri::FactoryBase factory;
    datamodelZri::DataZri driver(nullptr);
    driver.importFile(result, &factory, folder.writeFile(QStringLiteral("m.zrb"), bytes), nullptr);
    std::unique_ptr<Model> model(factory.model);
    factory.model = nullptr;
    return model;
}

} // namespace

// zrb files of every record kind, whole and cut, and streams that cannot be written.
class TestZrbWholeAndCut : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void everyTruncationIsRefused_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("plain") << 0;
        QTest::newRow("compressed") << 6;
    }

    void everyTruncationIsRefused()
    {
        QFETCH(int, level);
        const auto original = zr2TestSupport::everyKindModel();
        const QByteArray whole = zrbOf(original.get(), level);
        basic::ErrorCode result;
        const auto model = importZrb(whole, result);
        QCOMPARE(result.code, 1);
        // Two items at one place keep a vertex each; the opening hangs below its host.
        const auto* text
            = dynamic_cast<domainGeometry3D::ObjectText*>(model->getRepository()->getObject("t"));
        QVERIFY(text);
        QCOMPARE(text->getItems().size(), 2);
        QCOMPARE(text->getVertexCount(), 2);
        const auto* door
            = dynamic_cast<domainGeometry3D::Surface*>(model->getRepository()->getObject("door"));
        auto* wall = dynamic_cast<model::IContainer*>(model->getRepository()->getObject("s1"));
        QVERIFY(door && wall);
        QCOMPARE(door->getParent(), wall);
        for (int size = 0; size < whole.size(); ++size) {
            QVERIFY(!importZrb(whole.left(size), result));
            QVERIFY2(result.code < 0, qPrintable(QString::number(size)));
        }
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
        zr2TestSupport::HandMadeFile file;
        file.header("App", "Fmt", "zrb");
        file << qint32(2) << qint32(depth + 1);
        for (int i = 0; i <= depth; ++i)
            file << QStringLiteral("c%1").arg(i) << qint32(i);
        file << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(0)
             << QString("C") << qint32(1);
        for (int i = 1; i <= depth; ++i)
            file << qint32(1) << qint32(i) << QString("C") << false << qint32(i < depth ? 1 : 0);
        file << qint32(5) << qint32(0) << qint32(6) << qint32(601) << qint32(0) << qint32(602)
             << qint32(0) << qint32(7);
        basic::ErrorCode result;
        const auto model = importZrb(file.bytes(), result);
        QCOMPARE(result.code, code);
        if (code < 0)
            QVERIFY2(result.text.contains("nested too deeply"), qPrintable(result.text));
        else
            QVERIFY(model->getRepository()->getObject(QStringLiteral("c%1").arg(depth)));
    }

    // A stream that cannot take the bytes is a failed write, never a success.
    void writeIntoAFailingStreamFails()
    {
        const auto model = zr2TestSupport::oneSurfaceModel();
        ZriWriterBinary writer;
        zr2TestSupport::FullDevice device;
        QDataStream stream(&device);
        QVERIFY(!writer.writeModel(model.get(), stream, nullptr));
        QVERIFY(writer.result().code < 0);
    }
};

VELMAR_TEST(TestZrbWholeAndCut)
#include "tst_zrbwholeandcut.moc"
