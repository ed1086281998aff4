#include "dwfpackagewriter.h"

#include <datamodelDWF/datadwf.h>
#include <datamodelDWF/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::Surface;
using dwftest::Package;
using dwftest::W3DWriter;

namespace {

// One import of a package on its own factory, the progress lines kept.
struct Import : basic::IProgress
{
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }

    void run(const QString& path)
    {
        datamodelDWF::DataDWF reader;
        reader.importFile(&factory, path, status, this);
        model.reset(factory.model);
        factory.model = nullptr;
    }
    template <typename T> T* object(const QString& id) const
    {
        return model ? dynamic_cast<T*>(model->getRepository()->getObject(id)) : nullptr;
    }
    QVariant property(const QString& id, const QString& name, int dataType) const
    {
        const model::IProperty* value = model->getRepository()->getProperty(id, name, dataType);
        return value ? value->getValue() : QVariant();
    }
    template <typename T> QList<T*> elementsBelow(const model::IContainer* container) const
    {
        QList<T*> found;
        for (model::IContainerObject* child : container->getChildren()) {
            if (auto* element = dynamic_cast<T*>(child))
                found << element;
            if (auto* inner = dynamic_cast<const model::IContainer*>(child))
                found += elementsBelow<T>(inner);
        }
        return found;
    }

    datamodelDWF::Factory factory;
    int status = 0;
    std::unique_ptr<domainGeometry3D::Model> model;
    QStringList messages;
    QStringList errors;
};

// A content of one object o1 (with its entity e1) and the stream of its segment.
Package onePartPackage(const W3DWriter& segmentBody)
{
    Package package;
    package.content = dwftest::contentXml(
        QStringLiteral("<Entity id=\"e1\"><Properties>%1%2</Properties></Entity>")
            .arg(dwftest::property(QStringLiteral("Material"), QStringLiteral("Concrete")),
                dwftest::property(QStringLiteral("Volume"), QStringLiteral("2.5"))),
        QStringLiteral("<Object id=\"o1\" name=\"Wall\" entity=\"e1\"><Properties>%1</Properties>"
                       "</Object>")
            .arg(dwftest::property(QStringLiteral("Mark"), QStringLiteral("W1"))));
    W3DWriter stream;
    stream.fileInfo().open(QStringLiteral("root")).open(QStringLiteral("o1")).tag();
    W3DWriter tail;
    tail.close().close().end();
    package.sections << Package::modelSection(
        stream.bytes() + segmentBody.bytes() + tail.bytes(), {QStringLiteral("o1")});
    return package;
}

QByteArray streamOf(const W3DWriter& writer)
{
    return writer.bytes();
}

} // namespace

class TestDwfImport : public QObject
{
    Q_OBJECT

private:
    QString write(const Package& package, const QString& name = QStringLiteral("model.dwf"))
    {
        const QString path = m_folder.filePath(name);
        QFile::remove(path);
        if (!package.write(path))
            qFatal("fixture not written");
        return path;
    }

    QTemporaryDir m_folder;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        QFile::remove(m_folder.filePath(QStringLiteral("model.pxml")));
    }

    // Objects, their entity records, shells placed by the segment matrix, the colour material
    // and the metadata of the package.
    void readsObjectsAndPlacedShells()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter body;
        body.translation(10, 20, 30).colorRGB(1, 1, 0, 0).triangle();
        const QString path = write(onePartPackage(body));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        auto* wall = import.object<GeometricContainer>(QStringLiteral("o1"));
        QVERIFY(wall);
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        QCOMPARE(
            import.property(QStringLiteral("o1"), QStringLiteral("Mark"), model::DataTypeString)
                .toString(),
            QStringLiteral("W1"));
        const QList<Surface*> shells = import.elementsBelow<Surface>(wall);
        QCOMPARE(shells.size(), 1);
        QCOMPARE(shells.first()->getName(), QStringLiteral("Shell-1"));
        QCOMPARE(shells.first()->getMaterial()->getName(), QStringLiteral("m:ff0000ff"));
        QCOMPARE(shells.first()->getID(), QStringLiteral("o1-:-m:ff0000ff"));
        geometry3D::BoundingBox box;
        box.reset();
        for (int i = 0; i < shells.first()->getVertexCount(); ++i)
            box.extend(*shells.first()->getVertex(i));
        QCOMPARE(box.minX, 10.0);
        QCOMPARE(box.maxY, 21.0);
        QCOMPARE(box.minZ, 30.0);
        const model::MetaData& metaData = import.model->getMetaData();
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("DWF Version 6.00"));
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("DWF Model [model.dwf]"));
        QVERIFY(import.messages.contains(QStringLiteral("File imported.")));
        // No companion file: the warning box and the import goes on.
        QVERIFY(prompts.askedTitles().contains(QStringLiteral("Read PXML File")));
    }

    // A top-level object carries the records of the entity it renders ahead of its own.
    void topLevelObjectTakesItsEntityRecords()
    {
        testSupport::ScopedPrompts prompts;
        const QString path = write(onePartPackage(W3DWriter().triangle()));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.property(QStringLiteral("o1"), QStringLiteral("Material"), model::DataTypeString)
                .toString(),
            QStringLiteral("Concrete"));
        QCOMPARE(
            import.property(QStringLiteral("o1"), QStringLiteral("Volume"), model::DataTypeString)
                .toString(),
            QStringLiteral("2.5"));
    }

    void refusesPackagesItDoesNotRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("W2D stream") << int(Package::W2d) << false;
        QTest::newRow("DWF stream before 6.0") << int(Package::OldDwf) << false;
        QTest::newRow("zip archive") << int(Package::PlainZip) << false;
        QTest::newRow("encrypted DWF") << int(Package::Dwf6) << true;
        QTest::newRow("encrypted DWFx") << int(Package::Dwfx) << true;
    }
    void refusesPackagesItDoesNotRead()
    {
        QFETCH(int, kind);
        QFETCH(bool, encrypted);
        testSupport::ScopedPrompts prompts;
        Package package = onePartPackage(W3DWriter().triangle());
        package.kind = Package::Kind(kind);
        package.encrypted = encrypted;
        const QString path = write(package, QStringLiteral("refused.dwf"));
        Import import;
        import.run(path);
        QCOMPARE(import.status, -2);
        QVERIFY(!import.model);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("DWF Import")});
        QCOMPARE(prompts.askedTexts(),
            QStringList {QStringLiteral("Import Error. Type of package is not supported!")});
    }

    void readsDwfxPackages()
    {
        testSupport::ScopedPrompts prompts;
        Package package = onePartPackage(W3DWriter().triangle());
        package.kind = Package::Dwfx;
        package.manifestVersion = QStringLiteral("7.0");
        const QString path = write(package, QStringLiteral("b.plan.dwfx"));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        QCOMPARE(import.model->getMetaData().getExportFormatVersion(),
            QStringLiteral("DWFX Version 7.00"));
        QVERIFY(import.messages.contains(QStringLiteral("DWFX Package Version 7.00")));
        QCOMPARE(datamodelDWF::DataDWF::companionFileName(path),
            m_folder.filePath(QStringLiteral("b.plan.pxml")));
        const QList<GeometricContainer*> tops
            = import.elementsBelow<GeometricContainer>(import.model->getRoot());
        QVERIFY(!tops.isEmpty());
        QCOMPARE(tops.first()->getName(), QStringLiteral("b.plan"));
    }

    void missingFileGivesMinusOne()
    {
        Import import;
        import.run(m_folder.filePath(QStringLiteral("none.dwf")));
        QCOMPARE(import.status, -1);
    }

    // A stream that cannot be read whole fails the import, and the error line counts what was
    // read before it.
    void damagedStreamFailsWithCounts_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("reason");
        W3DWriter cut;
        cut.open(QStringLiteral("x")).triangle();
        QByteArray truncated = cut.bytes();
        truncated.chop(3);
        QTest::newRow("cut inside a record") << truncated << QStringLiteral("inside a record");
        QTest::newRow("no end record") << streamOf(W3DWriter().open(QStringLiteral("x")).close())
                                       << QStringLiteral("before its end record");
        QTest::newRow("damaged record")
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('Y', "abc").close().end())
            << QStringLiteral("'Y' is damaged");
        QTest::newRow("newer version")
            << streamOf(W3DWriter().fileInfo(900).triangle().end()) << QStringLiteral("newer");
        QTest::newRow("opcode outside any segment")
            << streamOf(W3DWriter().triangle().end()) << QStringLiteral("outside any segment");
        QTest::newRow("compressed block claiming too much") << streamOf(
            W3DWriter()
                .open(QStringLiteral("x"))
                .record('Z', QByteArray("\x00\x00\x00\x20zz", 6))
                .close()
                .end()) << QStringLiteral("does not inflate");
        QTest::newRow("close outside any segment")
            << streamOf(W3DWriter().close().end()) << QStringLiteral("outside any segment");
    }
    void damagedStreamFailsWithCounts()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, reason);
        testSupport::ScopedPrompts prompts;
        W3DWriter head;
        head.open(QStringLiteral("root"))
            .open(QStringLiteral("o1"))
            .tag()
            .triangle()
            .close()
            .close();
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = head.bytes() + tail;
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, -4);
        QCOMPARE(import.errors.size(), 1);
        QVERIFY2(import.errors.first().contains(reason), qPrintable(import.errors.first()));
        QVERIFY2(import.errors.first().contains(QStringLiteral("1 shells")),
            qPrintable(import.errors.first()));
    }

    // Shells in compressed blocks are read; shells in an encoding that is not read are named
    // and counted, and the stream goes on.
    void compressedBlocksAndUnreadShellEncodings()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter inner;
        inner.triangle(1).encodedShell(1).encodedShell(7);
        const QString path = write(onePartPackage(W3DWriter().compressed(inner).triangle(2)));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.elementsBelow<Surface>(import.object<GeometricContainer>(QStringLiteral("o1")))
                .size(),
            2);
        QCOMPARE(import.errors.size(), 3);
        QVERIFY(import.errors.at(0).contains(QStringLiteral("edgebreaker")));
        QVERIFY(import.errors.at(1).contains(QStringLiteral("unknown (7)")));
        QVERIFY(import.errors.at(2).startsWith(QStringLiteral("2 shells were not read")));
    }

    // Circles give 20 segments, ellipses 24, a polyline its consecutive pairs; all line-like
    // geometry goes with the import-lines option off, and with the edge segments skipped.
    void lineGeometry_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("userOptions");
        QTest::addColumn<int>("expected");
        QTest::newRow("lines on") << true << QString() << 20 + 24 + 2 + 1;
        QTest::newRow("lines off") << false << QString() << 0;
        QTest::newRow("edge segment") << true << QStringLiteral("edges") << 0;
    }
    void lineGeometry()
    {
        QFETCH(bool, lines);
        QFETCH(QString, userOptions);
        QFETCH(int, expected);
        testSupport::ScopedPrompts prompts;
        W3DWriter body;
        if (!userOptions.isEmpty())
            body.userOptions(userOptions);
        body.circle('C', {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0})
            .ellipse({0, 0, 0}, {2, 0, 0}, {0, 1, 0})
            .polyline({0, 0, 5, 1, 0, 5, 1, 1, 5}, 'G')
            .line({0, 0, 9, 0, 0, 10})
            .triangle();
        Import import;
        import.factory.options.import2DGeometry = lines;
        import.run(write(onePartPackage(body)));
        QCOMPARE(import.status, 1);
        const auto* wall = import.object<GeometricContainer>(QStringLiteral("o1"));
        int segments = 0;
        for (const ObjectLines* element : import.elementsBelow<ObjectLines>(wall))
            segments += element->getLineCount();
        QCOMPARE(segments, expected);
        QCOMPARE(import.elementsBelow<Surface>(wall).size(), 1);
    }

    // An include-library definition keeps its library-local coordinates; the instance's
    // stack places it.
    void includeLibraryInstances()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter stream;
        stream.open(QStringLiteral("root"))
            .translation(100, 0, 0)
            .open(QStringLiteral("?Include Library/door"))
            .triangle()
            .close()
            .open(QStringLiteral("o1"))
            .tag()
            .translation(0, 5, 0)
            .include(QStringLiteral("?Include Library/door"))
            .include(QStringLiteral("?Include Library/door"))
            .include(QStringLiteral("?Include Library/none"))
            .close()
            .close()
            .end();
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = stream.bytes();
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        const QList<Surface*> copies = import.elementsBelow<Surface>(
            import.object<GeometricContainer>(QStringLiteral("o1")));
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.at(0)->getID(), QStringLiteral("o1-:-m:default"));
        QCOMPARE(copies.at(1)->getID(), QStringLiteral("o1-:-m:default-1"));
        QCOMPARE(copies.at(0)->getVertex(0)->x, 100.0);
        QCOMPARE(copies.at(0)->getVertex(0)->y, 5.0);
    }

    // Without a content the object definition builds the tree: part identifiers below their
    // parent, the namespace with its alias.
    void objectDefinitionTree()
    {
        testSupport::ScopedPrompts prompts;
        Package package;
        dwftest::Section section = Package::modelSection(
            streamOf(W3DWriter().open(QStringLiteral("A")).tag().triangle().close().end()), {});
        dwftest::Resource definition;
        definition.role = QStringLiteral("object definition");
        definition.href = QStringLiteral("section1/objects.xml");
        const QString hidden = QStringLiteral("hidden");
        definition.data = QStringLiteral(
            "<ObjectDefinition><Objects><Object id=\"wall\"><Properties>%1</Properties></Object>"
            "</Objects><Instances>"
            "<Instance id=\"root\" node=\"9\"><Properties>%2</Properties>"
            "<Instance id=\"A\" object=\"wall\" node=\"0\"><Properties>%3</Properties>"
            "<Instance id=\"B\" node=\"1\"><Properties>%4</Properties></Instance>"
            "</Instance></Instance></Instances></ObjectDefinition>")
                              .arg(
                                  dwftest::property(QStringLiteral("Width"), QStringLiteral("0.3")),
                                  dwftest::property(QStringLiteral("Autor"), QStringLiteral("Ann")),
                                  dwftest::property(
                                      QStringLiteral("_name"), QStringLiteral("Wall (12)"), hidden),
                                  dwftest::property(
                                      QStringLiteral("_name"), QStringLiteral("SubPart 2"), hidden))
                              .toUtf8();
        section.resources << definition;
        package.sections << section;
        Import import;
        import.factory.options.nameSpace = QStringLiteral("N");
        import.factory.options.relabel = true;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        auto* wall = import.object<GeometricContainer>(QStringLiteral("N::A"));
        QVERIFY(wall);
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        QVERIFY(wall->isComposite());
        QVERIFY(import.object<GeometricContainer>(QStringLiteral("N::A-:-s:2")));
        QCOMPARE(
            import.property(QStringLiteral("N::A"), QStringLiteral("Width"), model::DataTypeString)
                .toString(),
            QStringLiteral("0.3"));
        QCOMPARE(import.model->getMetaData().getExportCreatedBy(), QStringLiteral("Ann"));
        QCOMPARE(import.factory.mapObjectId(QStringLiteral("A")), QStringLiteral("N::A"));
        // Node 0 is A: the shell of the first tag lands in it.
        QCOMPARE(import.elementsBelow<Surface>(wall).size(), 1);
    }
};

VELMAR_TEST(TestDwfImport)

#include "tst_dwfimport.moc"
