#include "dwfimportrun.h"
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
using dwftest::Import;
using dwftest::Package;
using dwftest::W3DWriter;

namespace {

// A content of one object o1 (with its entity e1) and the stream of its segment.
Package onePartPackage(const W3DWriter& segmentBody)
{
    Package package;
    package.content = dwftest::contentXml(
        QStringLiteral("<Entity id=\"e1\"><Properties>%1%2</Properties></Entity>")
            .arg(dwftest::property(QStringLiteral("Material"), QStringLiteral("Concrete")),
                dwftest::property(QStringLiteral("Volume"), QStringLiteral("2.5"))),
        QStringLiteral(
            "<Object id=\"o1\" label=\"Wall\" entityRef=\"e1\"><Properties>%1</Properties>"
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
    void cleanup() { testSupport::resetSingletons(); }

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
            QStringList {encrypted
                    ? QStringLiteral("Import Error. The package is encrypted and cannot be read!")
                    : QStringLiteral("Import Error. Type of package is not supported!")});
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
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("reason");
        W3DWriter cut;
        cut.open(QStringLiteral("x")).triangle();
        QByteArray truncated = cut.bytes();
        truncated.chop(3);
        QTest::newRow("cut inside an opcode")
            << 1000u << truncated << QStringLiteral("inside an opcode");
        QTest::newRow("no end") << 1000u << streamOf(W3DWriter().open(QStringLiteral("x")).close())
                                << QStringLiteral("before its end");
        QTest::newRow("opcode not known")
            << 1000u << streamOf(W3DWriter().open(QStringLiteral("x")).record('P', "abc"))
            << QStringLiteral("opcode 'P' is not known");
        QTest::newRow("damaged opcode")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('B', "\x07").close().end())
            << QStringLiteral("opcode 'B' is damaged");
        QTest::newRow("newer version")
            << 1100u << streamOf(W3DWriter().end()) << QStringLiteral("newer");
        QTest::newRow("opcode outside any segment")
            << 1000u << streamOf(W3DWriter().triangle().end())
            << QStringLiteral("outside any segment");
        QTest::newRow("compressed part that does not inflate")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('Z', QByteArray("zz", 2)))
            << QStringLiteral("does not inflate");
        QTest::newRow("close outside any segment") << 1000u << streamOf(W3DWriter().close().end())
                                                   << QStringLiteral("outside any segment");
    }
    void damagedStreamFailsWithCounts()
    {
        QFETCH(quint32, version);
        QFETCH(QByteArray, tail);
        QFETCH(QString, reason);
        testSupport::ScopedPrompts prompts;
        W3DWriter head;
        head.fileInfo(version)
            .open(QStringLiteral("root"))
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
        if (version == 1000)
            QVERIFY2(import.errors.first().contains(QStringLiteral("1 shells")),
                qPrintable(import.errors.first()));
    }

    // Shells in the compressed part are read; shells in an encoding that is not decoded are
    // named with their tag and counted, and the stream goes on.
    void compressedPartAndUndecodedShells()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter inner;
        inner.triangle(1)
            .edgebreakerShell(
                QByteArray("\x00\x00\x03\x02", 4), {0}, QVector<float>(12, 1.0f), true)
            .boundingShell();
        const QString path = write(onePartPackage(W3DWriter().compressed(inner).triangle(2)));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.elementsBelow<Surface>(import.object<GeometricContainer>(QStringLiteral("o1")))
                .size(),
            2);
        QCOMPARE(import.errors.size(), 3);
        QVERIFY(import.errors.at(0).contains(QStringLiteral("Shell 2 (tag 0)")));
        QVERIFY(import.errors.at(0).contains(QStringLiteral("edgebreaker with quantized points")));
        QVERIFY(import.errors.at(1).contains(QStringLiteral("bounding box only")));
        QVERIFY(import.errors.at(2).startsWith(QStringLiteral("2 shells were not read")));
    }

    // Edgebreaker shells come in as the triangles their op codes make, dummy vertices and their
    // triangles dropped, patched vertices joined to the points they name; a block whose parts do
    // not fit together fails the stream with the reason, one of another layout is named.
    void edgebreakerShells_data()
    {
        QTest::addColumn<QByteArray>("ops");
        QTest::addColumn<QVector<qint32>>("table");
        QTest::addColumn<int>("points");
        // The triangles, corners counter-clockwise; empty when the import fails.
        QTest::addColumn<QVector<qint32>>("triangles");
        QTest::addColumn<QString>("reason");
        const QByteArray tetrahedron("\x00\x00\x03\x02", 4);
        QTest::newRow("closed piece from its first edge")
            << tetrahedron << QVector<qint32> {0} << 4
            << QVector<qint32> {2, 0, 1, 3, 2, 1, 0, 3, 1, 2, 3, 0} << QString();
        QTest::newRow("dummy vertex closing a hole") << tetrahedron << QVector<qint32> {0x08, 1, 3}
                                                     << 3 << QVector<qint32> {2, 0, 1} << QString();
        QTest::newRow("two pieces, the second patched to the first")
            << QByteArray("\x02\x02", 2) << QVector<qint32> {0x10, 4, 3, 0, 1, 2} << 4
            << QVector<qint32> {2, 0, 1, 3, 0, 2} << QString();
        QTest::newRow("normal bits") << QByteArray("\x01\x02", 2) << QVector<qint32> {0x80, 8, 8, 8}
                                     << 4 << QVector<qint32> {3, 0, 1, 2, 3, 1} << QString();
        QTest::newRow("unknown op code")
            << QByteArray("\x07", 1) << QVector<qint32> {0} << 3 << QVector<qint32> {}
            << QStringLiteral("edgebreaker op code 7 at op 0");
        QTest::newRow("op codes ending inside a piece")
            << QByteArray("\x00\x00", 2) << QVector<qint32> {0} << 4 << QVector<qint32> {}
            << QStringLiteral("end inside a piece");
        QTest::newRow("more points than vertices")
            << tetrahedron << QVector<qint32> {0} << 5 << QVector<qint32> {}
            << QStringLiteral("op codes of 4 vertices for 5 points");
        QTest::newRow("patch to a later vertex")
            << QByteArray("\x02", 1) << QVector<qint32> {0x10, 2, 1, 2} << 2 << QVector<qint32> {}
            << QStringLiteral("patch of vertex 1 with vertex 2");
        QTest::newRow("patch to a point not met yet")
            << QByteArray("\x02", 1) << QVector<qint32> {0x18, 1, 2, 0, 2, 1} << 1
            << QVector<qint32> {} << QStringLiteral("vertex 2 patched with point 1 of 1");
        QTest::newRow("dummy beyond the vertices")
            << tetrahedron << QVector<qint32> {0x08, 1, 9} << 3 << QVector<qint32> {}
            << QStringLiteral("dummy vertex 9 of 4");
        QTest::newRow("table counts beyond the table")
            << tetrahedron << QVector<qint32> {0x08, 1000} << 3 << QVector<qint32> {}
            << QStringLiteral("1000 dummies");
    }
    void edgebreakerShells()
    {
        QFETCH(QByteArray, ops);
        QFETCH(QVector<qint32>, table);
        QFETCH(int, points);
        QFETCH(QVector<qint32>, triangles);
        QFETCH(QString, reason);
        testSupport::ScopedPrompts prompts;
        QVector<float> coordinates;
        for (int i = 0; i < points; ++i)
            coordinates << float(i) << float(i * i % 5) << float(i % 2);
        Import import;
        import.run(write(onePartPackage(W3DWriter().edgebreakerShell(ops, table, coordinates))));
        if (!reason.isEmpty()) {
            QCOMPARE(import.status, -4);
            QCOMPARE(import.errors.size(), 1);
            QVERIFY2(import.errors.first().contains(reason), qPrintable(import.errors.first()));
            return;
        }
        QCOMPARE(import.status, 1);
        QVERIFY2(import.errors.isEmpty(), qPrintable(import.errors.join(QLatin1Char('\n'))));
        const QList<Surface*> surfaces = import.elementsBelow<Surface>(
            import.object<GeometricContainer>(QStringLiteral("o1")));
        QCOMPARE(surfaces.size(), 1);
        const Surface* surface = surfaces.first();
        QCOMPARE(surface->getTriangleCount() * 3, triangles.size());
        for (int t = 0; t < surface->getTriangleCount(); ++t) {
            const Surface::Triangle& triangle = surface->getTriangles().at(t);
            for (int k = 0; k < 3; ++k) {
                const geometry3D::Point& corner = *surface->getVertex(int(triangle.corner(k)));
                const int point = triangles.at(3 * t + k);
                QCOMPARE(corner.x, double(coordinates.at(3 * point)));
                QCOMPARE(corner.y, double(coordinates.at(3 * point + 1)));
                QCOMPARE(corner.z, double(coordinates.at(3 * point + 2)));
            }
        }
    }

    // A table flag of a layout the reader does not know names the shell and the flag; the
    // stream goes on.
    void edgebreakerShellOfAnotherLayout()
    {
        testSupport::ScopedPrompts prompts;
        Import import;
        import.run(write(onePartPackage(
            W3DWriter()
                .edgebreakerShell(QByteArray("\x02", 1), {0x20}, QVector<float>(9, 1.0f))
                .triangle(2))));
        QCOMPARE(import.status, 1);
        QCOMPARE(import.errors.size(), 2);
        QVERIFY2(import.errors.first().contains(QStringLiteral(
                     "edgebreaker of another layout (edgebreaker table flags 0x20)")),
            qPrintable(import.errors.first()));
        QCOMPARE(
            import.elementsBelow<Surface>(import.object<GeometricContainer>(QStringLiteral("o1")))
                .size(),
            1);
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
        body.circle('C', {1, 0, 0}, {0, 1, 0}, {-1, 0, 0})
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

    // An arc through its middle point keeps its sweep when it is more than half a turn: from
    // (1, 0) through (0, 1) to (0, -1) it turns by three quarters and passes (-1, 0).
    void arcOfThreeQuarters()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter body;
        body.circle('c', {1, 0, 0}, {0, 1, 0}, {0, -1, 0}).triangle();
        Import import;
        import.factory.options.import2DGeometry = true;
        import.run(write(onePartPackage(body)));
        QCOMPARE(import.status, 1);
        const QList<ObjectLines*> lines = import.elementsBelow<ObjectLines>(
            import.object<GeometricContainer>(QStringLiteral("o1")));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first()->getLineCount(), 15);
        geometry3D::BoundingBox box;
        box.reset();
        for (int i = 0; i < lines.first()->getVertexCount(); ++i)
            box.extend(*lines.first()->getVertex(i));
        QVERIFY(box.minX < -0.99);
        QVERIFY(qAbs(box.minY + 1.0) < 1e-6);
        QVERIFY(qAbs(box.maxY - 1.0) < 1e-2);
    }

    // An include-library definition keeps its library-local coordinates; the instance's
    // stack places it.
    void includeLibraryInstances()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter stream;
        stream.fileInfo()
            .open(QStringLiteral("root"))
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

    // A definition that includes itself does not take itself in: the instance gets its one
    // triangle.
    void definitionIncludingItself()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter stream;
        stream.fileInfo()
            .open(QStringLiteral("root"))
            .open(QStringLiteral("?Include Library/door"))
            .triangle()
            .include(QStringLiteral("?Include Library/door"))
            .close()
            .open(QStringLiteral("o1"))
            .tag()
            .include(QStringLiteral("?Include Library/door"))
            .close()
            .close()
            .end();
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = stream.bytes();
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.elementsBelow<Surface>(import.object<GeometricContainer>(QStringLiteral("o1")))
                .size(),
            1);
    }

    // Without a content the object definition builds the tree: part identifiers below their
    // parent, the namespace with its alias.
    void objectDefinitionTree()
    {
        testSupport::ScopedPrompts prompts;
        Package package;
        dwftest::Section section = Package::modelSection(
            streamOf(
                W3DWriter().fileInfo().open(QStringLiteral("A")).tag().triangle().close().end()),
            {});
        dwftest::Resource definition;
        definition.role = QStringLiteral("object definition");
        definition.href = QStringLiteral("section1/objects.xml");
        const QString hidden = QStringLiteral("hidden");
        definition.data
            = QStringLiteral(
                "<eModel:SpaceObjectDefinition xmlns:eModel=\"DWF-eModel:1.0\" "
                "xmlns:eCommon=\"DWF-eCommon:1.0\" version=\"1.0\"><Properties id=\"w\">%1"
                "</Properties><Objects><Object id=\"wall\"><Properties id=\"p1\" refs=\"w\"/>"
                "</Object></Objects><eCommon:Instances>"
                "<eCommon:Instance id=\"root\" nodes=\"9\" children=\"A\"><eCommon:Properties "
                "id=\"p2\">%2</eCommon:Properties></eCommon:Instance>"
                "<eCommon:Instance id=\"A\" object=\"wall\" nodes=\"0\" children=\"B\">"
                "<eCommon:Properties id=\"p3\">%3</eCommon:Properties></eCommon:Instance>"
                "<eCommon:Instance id=\"B\" nodes=\"1\"><eCommon:Properties id=\"p4\">%4"
                "</eCommon:Properties></eCommon:Instance>"
                "</eCommon:Instances></eModel:SpaceObjectDefinition>")
                  .arg(dwftest::property(QStringLiteral("Width"), QStringLiteral("0.3")),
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
