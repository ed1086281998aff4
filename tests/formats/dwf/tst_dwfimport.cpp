/*
 * Runs whole imports: a test composes a W3D stream with W3DWriter, wraps it in a Package, writes
 * that to a temporary folder and lets Import read it, then inspects the status, model, errors and
 * log messages. Nodes tie the two halves together, since the i-th tagged segment of a stream
 * belongs to the i-th instance identifier of its section. The expected status is 1 for a complete
 * import, 2 for one in part, -1 for a missing file, -2 for a refused package and -4 for a stream
 * without header. Import options have to be set before run, and singletons are reset around each
 * test because an import leaves state in them.
 */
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

#include <QRegularExpression>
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
    // The object has a property of its own (Mark), while Material and Volume sit on the entity it
    // refers to, so tests can tell the two sources apart.
    Package package;
    package.content = dwftest::contentXml(
        QStringLiteral("<Entity id=\"e1\"><Properties>%1%2</Properties></Entity>")
            .arg(dwftest::property(QStringLiteral("Material"), QStringLiteral("Concrete")),
                dwftest::property(QStringLiteral("Volume"), QStringLiteral("2.5"))),
        QStringLiteral(
            "<Object id=\"o1\" label=\"Wall\" entityRef=\"e1\"><Properties>%1</Properties>"
            "</Object>")
            .arg(dwftest::property(QStringLiteral("Mark"), QStringLiteral("W1"))));
    // This head opens root and o1 and tags o1, which makes it node 0 and so the first instance
    // identifier of the section. The body given is spliced in right after it and has to close
    // whatever it opens.
    W3DWriter stream;
    stream.fileInfo().open(QStringLiteral("root")).open(QStringLiteral("o1")).tag();
    // The tail comes from a writer of its own, on which fileInfo is not called, so its bytes hold
    // just the two closes and the end and can be appended to any body.
    W3DWriter tail;
    tail.close().close().end();
    package.sections << Package::modelSection(
        stream.bytes() + segmentBody.bytes() + tail.bytes(), {QStringLiteral("o1")});
    return package;
}

// Returns a copy, so the bytes outlive a temporary writer on which a chain of calls was made.
QByteArray streamOf(const W3DWriter& writer)
{
    return writer.bytes();
}

// A stream of one segment per node, each with a triangle at the height given.
QByteArray nodeStream(const QVector<float>& heights)
{
    // The segments all share one name, so a triangle finds its object through its tag alone. With
    // {5, 7}, node 0 lies at height 5 and node 1 at height 7.
    W3DWriter stream;
    stream.fileInfo().open(QStringLiteral("root"));
    for (float z : heights)
        stream.open(QStringLiteral("node")).tag().triangle(z).close();
    return stream.close().end().bytes();
}

// A section whose object definition has the one instance "1" named name at node 0, with its
// stream.
dwftest::Section objectDefinitionSection(
    const QString& folder, const QString& name, const QByteArray& stream)
{
    // The section content gets no instance identifiers, so its objects come from the definition
    // added below. The folder keeps the parts of two such sections apart within one archive.
    dwftest::Section section = Package::modelSection(stream, {}, folder);
    dwftest::Resource definition;
    definition.role = QStringLiteral("object definition");
    definition.href = folder + QStringLiteral("/objects.xml");
    definition.data
        = QStringLiteral("<eModel:SpaceObjectDefinition xmlns:eModel=\"DWF-eModel:1.0\" "
                         "xmlns:eCommon=\"DWF-eCommon:1.0\" version=\"1.0\"><eCommon:Instances>"
                         "<eCommon:Instance id=\"1\" nodes=\"0\"><eCommon:Properties id=\"p\">%1"
                         "</eCommon:Properties></eCommon:Instance></eCommon:Instances>"
                         "</eModel:SpaceObjectDefinition>")
              .arg(dwftest::property(QStringLiteral("_name"), name, QStringLiteral("hidden")))
              .toUtf8();
    // Appended behind the stream, which stays the first resource. Tests rely on that when they
    // replace or alter resources.first().
    section.resources << definition;
    return section;
}

// The heights of the triangles below the container.
QList<double> shellHeights(const Import& import, const QString& id)
{
    // Vertex 0 stands for the whole shell, as the triangles of nodeStream lie at one height. An
    // identifier without a container gives an empty list, so a missing object shows up as a failed
    // comparison and not as a crash.
    QList<double> heights;
    if (auto* container = import.object<GeometricContainer>(id)) {
        for (const Surface* surface : import.elementsBelow<Surface>(container))
            heights << surface->getVertex(0)->z;
    }
    return heights;
}

} // namespace

// The temporary folder is shared by the tests of this class, so a file written by one is still
// there for the next unless it is removed. The private write method and init take care of the
// names used again.
class TestDwfImport : public QObject
{
    Q_OBJECT

private:
    // Removes an earlier package of the same name first. A failure ends the run with qFatal,
    // because QVERIFY contains a plain return and cannot be used in a method that returns a value.
    // The default name matters: the companion file is looked up as model.pxml beside it.
    QString write(const Package& package, const QString& name = QStringLiteral("model.dwf"))
    {
        const QString path = m_folder.filePath(name);
        QFile::remove(path);
        if (!package.write(path))
            qFatal("fixture not written");
        return path;
    }

    // Deletes the folder and its contents when the test object is destroyed.
    QTemporaryDir m_folder;

private slots:
    // The companion file has to go as well: repeatedObjectIdentifiers writes model.pxml, and a
    // later import of model.dwf would pick up its values and no longer log that the file is
    // absent.
    void init()
    {
        testSupport::resetSingletons();
        QFile::remove(m_folder.filePath(QStringLiteral("model.pxml")));
    }
    // Resets once more afterwards, so the state of the last import does not reach whatever runs
    // next in the same process.
    void cleanup() { testSupport::resetSingletons(); }

    // Objects, their entity records, shells placed by the segment matrix, the colour material
    // and the metadata of the package.
    void readsObjectsAndPlacedShells()
    {
        // Has to be in place before the import runs, since it records the titles and texts of the
        // questions asked, which the test examines at the end.
        testSupport::ScopedPrompts prompts;
        W3DWriter body;
        // The matrix and the colour come before the triangle. The colour's first argument is the
        // channel mask, 1 for diffuse, followed by red, green and blue.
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
        // A shell's identifier is made of its object's identifier, the separator and the material
        // name, so it depends on the colour.
        QCOMPARE(shells.first()->getID(), QStringLiteral("o1-:-m:ff0000ff"));
        geometry3D::BoundingBox box;
        box.reset();
        for (int i = 0; i < shells.first()->getVertexCount(); ++i)
            box.extend(*shells.first()->getVertex(i));
        // The unit triangle starts at the origin of its segment. Moved by (10, 20, 30) it spans y
        // from 20 to 21 and lies flat at z = 30.
        QCOMPARE(box.minX, 10.0);
        QCOMPARE(box.maxY, 21.0);
        QCOMPARE(box.minZ, 30.0);
        const model::MetaData& metaData = import.model->getMetaData();
        // The manifest version 6.0 is reported with two decimals.
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("DWF Version 6.00"));
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("DWF Model [model.dwf]"));
        QVERIFY(import.messages.contains(QStringLiteral("File imported.")));
        // No companion file: the log says so, nothing asks, and the import goes on.
        QVERIFY(prompts.askedTitles().isEmpty());
        QVERIFY(import.messages.contains(
            QStringLiteral("No file with additional properties beside the package: %1")
                .arg(m_folder.filePath(QStringLiteral("model.pxml")))));
    }

    // A top-level object carries the records of the entity it renders ahead of its own.
    void topLevelObjectTakesItsEntityRecords()
    {
        testSupport::ScopedPrompts prompts;
        // The body carries no properties, so the Material and Volume found on o1 below come from
        // the entity e1 through entityRef.
        const QString path = write(onePartPackage(W3DWriter().triangle()));
        Import import;
        import.run(path);
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.property(QStringLiteral("o1"), QStringLiteral("Material"), model::DataTypeString)
                .toString(),
            QStringLiteral("Concrete"));
        // Volume stays a string although it reads as a number, because the fixture states no data
        // type for it.
        QCOMPARE(
            import.property(QStringLiteral("o1"), QStringLiteral("Volume"), model::DataTypeString)
                .toString(),
            QStringLiteral("2.5"));
    }

    void refusesPackagesItDoesNotRead_data()
    {
        // The enumeration travels as an int, since it is not registered as a metatype, and is cast
        // back in the test.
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
        // The same package imports without trouble as plain DWF 6, so a refusal here comes from
        // the kind or the encryption alone.
        Package package = onePartPackage(W3DWriter().triangle());
        package.kind = Package::Kind(kind);
        package.encrypted = encrypted;
        // The DWFx row also gets the .dwf ending, so the kind has to be told from the contents and
        // not from the file name.
        const QString path = write(package, QStringLiteral("refused.dwf"));
        Import import;
        import.run(path);
        QCOMPARE(import.status, -2);
        QVERIFY(!import.model);
        // Whole lists are compared, so a second dialog would fail the test too. A refusal shows
        // one message and leaves no model.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("DWF Import")});
        QCOMPARE(prompts.askedTexts(),
            QStringList {encrypted
                    ? QStringLiteral("Import Error. The package is encrypted and cannot be read!")
                    : QStringLiteral("Import Error. Type of package is not supported!")});
    }

    // A package too big to be held, or with more entries than any drawing has, is refused
    // with what was refused and why.
    void refusesPackagesBeyondItsBounds_data()
    {
        // The first column chooses how the file is built, the second is a part of the message that
        // has to appear.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("two gigabytes") << "two gigabytes" << "bytes, more than the";
        QTest::newRow("many entries") << "many entries" << "more than 50000 entries";
    }
    void refusesPackagesBeyondItsBounds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        testSupport::ScopedPrompts prompts;
        const QString path = m_folder.filePath(QStringLiteral("bounds.dwf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (kind == QLatin1String("two gigabytes")) {
            // The file begins as a DWF 6 package does, with the version header followed by the
            // first letters of a zip signature. Its size of 2147483648 bytes needs the 64-bit
            // shift, as 1 << 31 does not fit an int.
            file.write("(DWF V06.00)PK");
            // Sparse: the size is stated, not written.
            QVERIFY(file.resize(qint64(1) << 31));
        } else {
            // Empty stored entries, one past the bound.
            const auto little = [](QByteArray& out, quint32 value, int bytes) {
                // Appends the lowest byte first, as zip fields are stored. For example 50001
                // (0xC351) in two bytes becomes 51 C3.
                for (int i = 0; i < bytes; ++i)
                    out.append(char((value >> (8 * i)) & 0xFF));
            };
            // One more than the bound of 50000, yet still below 65535, so the 16-bit count fields
            // of the end record can hold it and no Zip64 records are needed.
            const int count = 50001;
            QByteArray local;
            QByteArray central;
            for (int i = 0; i < count; ++i) {
                // The running number serves as the name, which makes the entries distinct.
                const QByteArray name = QByteArray::number(i);
                // Taken before the header is appended, so it is where this entry's local header
                // starts. The archive begins at byte 0 of the file, so this is the file offset as
                // well.
                const quint32 offset = quint32(local.size());
                little(local, 0x04034b50, 4);
                little(local, 10, 2);
                // Flags, method, time and date, two bytes each. Method 0 means stored.
                for (int k = 0; k < 4; ++k)
                    little(local, 0, 2);
                // Checksum, compressed size and plain size. The entries hold no data, and the
                // CRC-32 of nothing is 0, so three zeros are consistent.
                little(local, 0, 4);
                little(local, 0, 4);
                little(local, 0, 4);
                little(local, quint32(name.size()), 2);
                little(local, 0, 2);
                local += name;
                // The directory record repeats the local fields, with one more version field in
                // front. It is collected in a separate buffer because the directory has to follow
                // the last local entry.
                little(central, 0x02014b50, 4);
                little(central, 20, 2);
                little(central, 10, 2);
                for (int k = 0; k < 4; ++k)
                    little(central, 0, 2);
                little(central, 0, 4);
                little(central, 0, 4);
                little(central, 0, 4);
                little(central, quint32(name.size()), 2);
                // Lengths of the extra field and comment, disk number and internal attributes. The
                // external attributes and the offset of the local header follow.
                for (int k = 0; k < 4; ++k)
                    little(central, 0, 2);
                little(central, 0, 4);
                little(central, offset, 4);
                central += name;
            }
            // The end record names the directory by its size and its start. The count is written
            // twice, once for this disk and once for the whole archive.
            QByteArray end;
            little(end, 0x06054b50, 4);
            little(end, 0, 2);
            little(end, 0, 2);
            little(end, quint32(count), 2);
            little(end, quint32(count), 2);
            little(end, quint32(central.size()), 4);
            little(end, quint32(local.size()), 4);
            little(end, 0, 2);
            // The order is fixed by the end record, which gives local.size() as the start of the
            // directory. With another order the archive could not be listed.
            file.write(local + central + end);
        }
        // Closed before the import, so that buffered bytes have reached the file.
        file.close();

        Import import;
        import.run(path);
        QCOMPARE(import.status, -2);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("DWF Import")});
        // The text has to give the reason and also name the file.
        QVERIFY2(prompts.askedTexts().first().contains(reason)
                && prompts.askedTexts().first().contains(QStringLiteral("bounds.dwf")),
            qPrintable(prompts.askedTexts().first()));
        // The large file would otherwise stay in the shared folder until the class is done.
        QFile::remove(path);
    }

    // The DWFx kind carries the same content as the DWF 6 fixture, so the test looks at what
    // differs: the format name and version in the metadata and in the log. The file name has a dot
    // inside its stem to check that just the last ending is cut off: b.plan.dwfx gives the
    // companion b.plan.pxml and the top container b.plan.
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

    // Each eModel section reads its own stream, whose nodes are its own: no object gets the
    // shells of another section, none gets them twice. In DWF and DWFx packages alike.
    void eachSectionReadsItsOwnStream_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("DWF") << int(Package::Dwf6);
        QTest::newRow("DWFx") << int(Package::Dwfx);
    }
    void eachSectionReadsItsOwnStream()
    {
        QFETCH(int, kind);
        testSupport::ScopedPrompts prompts;
        // Both streams count their nodes from 0. Node 0 is a in the first section and b in the
        // second, so a reader with one numbering for the package would give a the triangle at
        // height 5.
        Package package;
        package.kind = Package::Kind(kind);
        package.content = dwftest::contentXml(QString(),
            QStringLiteral("<Object id=\"a\" label=\"A\"/><Object id=\"b\" label=\"B\"/>"
                           "<Object id=\"c\" label=\"C\"/>"));
        package.sections << Package::modelSection(nodeStream({0}), {QStringLiteral("a")})
                         << Package::modelSection(nodeStream({5, 7}),
                                {QStringLiteral("b"), QStringLiteral("c")},
                                QStringLiteral("section2"));
        Import import;
        import.run(write(package,
            kind == Package::Dwfx ? QStringLiteral("two.dwfx") : QStringLiteral("two.dwf")));
        QCOMPARE(import.status, 1);
        QCOMPARE(shellHeights(import, QStringLiteral("a")), QList<double> {0.0});
        QCOMPARE(shellHeights(import, QStringLiteral("b")), QList<double> {5.0});
        QCOMPARE(shellHeights(import, QStringLiteral("c")), QList<double> {7.0});
        // The total catches shells that were read twice or landed outside the three objects.
        QCOMPARE(import.elementsBelow<Surface>(import.model->getRoot()).size(), 3);
    }

    // A section whose graphics resource is not described as one reads no geometry, and the
    // import names what is missing.
    void graphicsResourceOfAnotherKindIsNamed()
    {
        // The stream itself is intact and its role unchanged. The element name in the manifest is
        // the one thing altered.
        testSupport::ScopedPrompts prompts;
        Package package;
        package.content
            = dwftest::contentXml(QString(), QStringLiteral("<Object id=\"a\" label=\"A\"/>"));
        dwftest::Section section = Package::modelSection(nodeStream({0}), {QStringLiteral("a")});
        section.resources[0].element = QStringLiteral("Resource");
        package.sections << section;
        Import import;
        import.run(write(package));
        // The pattern leaves open the folder before graphics.w3d and the name of the section, and
        // it asks for one matching line. Other errors may stand beside it.
        QCOMPARE(import.errors
                     .filter(QRegularExpression(QStringLiteral(
                         "^ERROR: The 3D streaming graphics resource \\[.*graphics\\.w3d\\] of "
                         "the section \\[.*\\] is not described as a graphics resource")))
                     .size(),
            1);
        // Either outcome is accepted, an import without a model or a model without surfaces.
        QVERIFY(!import.model || import.elementsBelow<Surface>(import.model->getRoot()).isEmpty());
    }

    // Object definitions of two sections that use the same identifiers give two objects, each
    // with the shell of its own section.
    void objectDefinitionsOfTwoSections()
    {
        testSupport::ScopedPrompts prompts;
        // The package content stays empty, so the trees come from the object definitions. Both
        // sections define an instance 1 at node 0.
        Package package;
        package.sections << objectDefinitionSection(
            QStringLiteral("section1"), QStringLiteral("Left"), nodeStream({1}))
                         << objectDefinitionSection(QStringLiteral("section2"),
                                QStringLiteral("Right"), nodeStream({2}));
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        const auto* left = import.object<GeometricContainer>(QStringLiteral("1"));
        // The later object is told apart by a suffix naming its section: 1 of the second section
        // becomes 1-s2, while the first keeps its identifier.
        const auto* right = import.object<GeometricContainer>(QStringLiteral("1-s2"));
        QVERIFY(left && right);
        QCOMPARE(left->getName(), QStringLiteral("Left"));
        QCOMPARE(right->getName(), QStringLiteral("Right"));
        QCOMPARE(shellHeights(import, QStringLiteral("1")), QList<double> {1.0});
        QCOMPARE(shellHeights(import, QStringLiteral("1-s2")), QList<double> {2.0});
        // One top container holds both sections' objects.
        QCOMPARE(import.model->getRoot()->getChildren().size(), 1);
    }

    // Two objects of a content under one identifier both stay registered, the later under a
    // numbered one, each with its own values, its own parts and the values the companion file
    // gives its GUID; parts that repeat an identifier below their two parents are numbered too.
    void repeatedObjectIdentifiers()
    {
        testSupport::ScopedPrompts prompts;
        // Both objects get the identifier x and a part c. The property named id holds the GUID,
        // which is what the companion file refers to.
        const auto object = [](const char* label, const char* mark, const char* guid) {
            return QStringLiteral("<Object id=\"x\" label=\"%1\"><Properties>%2%3</Properties>"
                                  "<Object id=\"c\" label=\"Part %1\"/></Object>")
                .arg(QLatin1String(label),
                    dwftest::property(QStringLiteral("Mark"), QLatin1String(mark)),
                    dwftest::property(QStringLiteral("id"), QLatin1String(guid)));
        };
        Package package;
        package.content
            = dwftest::contentXml(QString(), object("A", "M1", "g1") + object("B", "M2", "g2"));
        package.sections << Package::modelSection(nodeStream({0}), {QStringLiteral("x")});
        // Lies beside model.dwf under the same base name. It defines one property type, Colour,
        // and gives the value blue to the GUID g2, which belongs to the second object.
        QFile companion(m_folder.filePath(QStringLiteral("model.pxml")));
        QVERIFY(companion.open(QIODevice::WriteOnly));
        companion.write("<?xml version=\"1.0\"?><pXML version=\"2\"><pTypeList><pType id=\"1\" "
                        "name=\"Colour\" dt=\"xs:string\"/></pTypeList><pList>"
                        "<p objID=\"g2\" typeID=\"1\" value=\"blue\"/></pList></pXML>");
        companion.close();
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        auto* first = import.object<GeometricContainer>(QStringLiteral("x"));
        auto* second = import.object<GeometricContainer>(QStringLiteral("x:2"));
        QVERIFY(first && second);
        QCOMPARE(first->getName(), QStringLiteral("A"));
        QCOMPARE(second->getName(), QStringLiteral("B"));
        // A property that does not exist gives an empty string, which the check of Colour on x
        // relies on.
        const auto text = [&](const QString& id, const QString& name) {
            return import.property(id, name, model::DataTypeString).toString();
        };
        QCOMPARE(text(QStringLiteral("x"), QStringLiteral("Mark")), QStringLiteral("M1"));
        QCOMPARE(text(QStringLiteral("x:2"), QStringLiteral("Mark")), QStringLiteral("M2"));
        // The companion value has to follow the GUID to the renumbered object x:2. Matching by the
        // identifier as written, x, would put it on the first object.
        QCOMPARE(text(QStringLiteral("x:2"), QStringLiteral("Colour")), QStringLiteral("blue"));
        QCOMPARE(text(QStringLiteral("x"), QStringLiteral("Colour")), QString());
        auto* firstPart = import.object<GeometricContainer>(QStringLiteral("c"));
        auto* secondPart = import.object<GeometricContainer>(QStringLiteral("c:2"));
        QVERIFY(firstPart && secondPart);
        // The cast gives both sides of QCOMPARE the same pointer type. Parts are compared by
        // parent because their numbering alone would not show that c:2 belongs to the second
        // object.
        QCOMPARE(firstPart->getParent(), static_cast<model::IContainer*>(first));
        QCOMPARE(secondPart->getParent(), static_cast<model::IContainer*>(second));
    }

    // Property values in a Properties element and straight inside the entity or object are
    // all read; one name in two categories stays two values.
    void propertyValuesWithAndWithoutWrapper()
    {
        testSupport::ScopedPrompts prompts;
        // Mark and Finish stand in front of the Properties element, Load inside it and the second
        // Finish behind it. Thickness belongs to the nested object o2, so a reader that collected
        // descendants would put it on o1 too.
        Package package;
        package.content = dwftest::contentXml(
            QStringLiteral("<Entity id=\"e1\">%1</Entity>")
                .arg(dwftest::property(QStringLiteral("Material"), QStringLiteral("Steel"))),
            QStringLiteral("<Object id=\"o1\" label=\"Beam\" entityRef=\"e1\">%1%2"
                           "<Properties>%3</Properties>%4<Object id=\"o2\" label=\"Plate\">%5"
                           "</Object></Object>")
                .arg(dwftest::property(QStringLiteral("Mark"), QStringLiteral("M1")),
                    dwftest::property(QStringLiteral("Finish"), QStringLiteral("Matte")),
                    dwftest::property(QStringLiteral("Load"), QStringLiteral("5 kN")),
                    dwftest::property(
                        QStringLiteral("Finish"), QStringLiteral("Gloss"), QStringLiteral("Paint")),
                    dwftest::property(QStringLiteral("Thickness"), QStringLiteral("8 mm"))));
        package.sections << Package::modelSection(nodeStream({0}), {QStringLiteral("o1")});
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        const auto text = [&](const QString& id, const QString& name) {
            return import.property(id, name, model::DataTypeString).toString();
        };
        QCOMPARE(text(QStringLiteral("o1"), QStringLiteral("Material")), QStringLiteral("Steel"));
        QCOMPARE(text(QStringLiteral("o1"), QStringLiteral("Mark")), QStringLiteral("M1"));
        QCOMPARE(text(QStringLiteral("o1"), QStringLiteral("Load")), QStringLiteral("5 kN"));
        // Finish without a category keeps its plain name, while the one in the category Paint is
        // stored as Paint:Finish, so neither value overwrites the other.
        QCOMPARE(text(QStringLiteral("o1"), QStringLiteral("Finish")), QStringLiteral("Matte"));
        QCOMPARE(
            text(QStringLiteral("o1"), QStringLiteral("Paint:Finish")), QStringLiteral("Gloss"));
        QCOMPARE(text(QStringLiteral("o2"), QStringLiteral("Thickness")), QStringLiteral("8 mm"));
    }

    // The volumes and areas that objects state tell the unit of the stream: where they give
    // another length unit than the section names, the geometry is read in it; where they fit
    // the section's unit, or no unit at all, the section's unit stands.
    void statedFiguresGiveTheStreamUnit_data()
    {
        QTest::addColumn<QString>("sectionUnit");
        // The properties of the object, as the package writes them.
        QTest::addColumn<QString>("figures");
        // The expected length of the box's edge in metres. The box measures 2 units a side in the
        // stream, so its volume is 8 and its surface 6 * 4 = 24 in whatever unit holds.
        QTest::addColumn<double>("edge");
        QTest::addColumn<QString>("message");
        // Gives a figure as display text alone, so the number and the unit have to be parsed from
        // the string.
        const auto text = [](const QString& name, const QString& value) {
            return dwftest::property(name, value, QStringLiteral("Physical"));
        };
        // The placeholder for the stream's unit occurs twice in the text, and arg fills both.
        const auto fromTo = [](const QString& stated, const QString& stream) {
            return QStringLiteral("The section states the unit [%1], but the volumes and areas "
                                  "its objects state give the W3D stream in [%2]: the geometry "
                                  "is read in [%2].")
                .arg(stated, stream);
        };
        // A volume of 8 cm^3 matches the 8 cubic units of the stream when a unit is a centimetre,
        // and 24 cm^2 agrees. The edge is then 0.02 m although the section says inches.
        QTest::newRow("centimetres in a section of inches")
            << QStringLiteral("in")
            << text(QStringLiteral("Volume:"), QStringLiteral("8.000 cm^3"))
                + text(QStringLiteral("Area:"), QStringLiteral("24 cm^2"))
            << 0.02 << fromTo(QStringLiteral("in"), QStringLiteral("cm"));
        // The figure's own unit is not simply taken over: 8000 mm3 equal 8 cm3, so the stream is
        // in centimetres, not in millimetres.
        QTest::newRow("figures in another unit than the stream's")
            << QStringLiteral("m") << text(QStringLiteral("Volume"), QStringLiteral("8000 mm3"))
            << 0.02 << fromTo(QStringLiteral("m"), QStringLiteral("cm"));
        // 2400 mm^2 are 24 cm^2, which matches the box's surface. An area is enough without a
        // volume.
        QTest::newRow("an area alone")
            << QStringLiteral("in") << text(QStringLiteral("Area"), QStringLiteral("2400 mm^2"))
            << 0.02 << fromTo(QStringLiteral("in"), QStringLiteral("cm"));
        // The typed attributes state 0.000008 cubic metres, again 8 cm3.
        QTest::newRow("a typed volume")
            << QStringLiteral("ft")
            << dwftest::property(QStringLiteral("Volume"), QStringLiteral("8 cm3"),
                   QStringLiteral("Dimensions"),
                   {{QStringLiteral("dataType"), QStringLiteral("double")},
                       {QStringLiteral("value"), QStringLiteral("0.000008")},
                       {QStringLiteral("unit"), QStringLiteral("cubic_meter")}})
            << 0.02 << fromTo(QStringLiteral("ft"), QStringLiteral("cm"));
        // 8 cubic inches and 24 square inches fit the section's unit, so the edge is 2 * 0.0254 m
        // and nothing is logged.
        QTest::newRow("figures fitting the section's unit")
            << QStringLiteral("in")
            << text(QStringLiteral("Volume:"), QStringLiteral("8 inch^3"))
                + text(QStringLiteral("Area:"), QStringLiteral("24 in^2"))
            << 2 * 0.0254 << QString();
        // The mesh has 8 cubic units where 24 are stated. The factor in the message is a length
        // ratio, the cube root of 8 / 24, or 0.693361. No length unit makes up for it, so inches
        // stay and a warning is given.
        QTest::newRow("figures fitting no unit")
            << QStringLiteral("in") << text(QStringLiteral("Volume:"), QStringLiteral("24 inch^3"))
            << 2 * 0.0254
            << QStringLiteral("WARNING: The volumes and areas the objects state do not fit the "
                              "section's unit [in] (their meshes are 0.693361 times as large), "
                              "nor any other length unit; the unit [in] is kept.");
    }
    void statedFiguresGiveTheStreamUnit()
    {
        QFETCH(QString, sectionUnit);
        QFETCH(QString, figures);
        QFETCH(double, edge);
        QFETCH(QString, message);
        testSupport::ScopedPrompts prompts;
        Package package;
        package.content = dwftest::contentXml(QString(),
            QStringLiteral("<Object id=\"cube\" label=\"Cube\">%1</Object>").arg(figures));
        // The box is moved by 3 units so that the test can also see whether the segment's matrix
        // is scaled.
        W3DWriter stream;
        stream.fileInfo()
            .open(QStringLiteral("root"))
            .open(QStringLiteral("cube"))
            .tag()
            .translation(3, 0, 0)
            .box({0, 0, 0}, {2, 2, 2})
            .close()
            .close()
            .end();
        dwftest::Section section = Package::modelSection(stream.bytes(), {QStringLiteral("cube")});
        // Replaces the default unit, which is metres.
        section.units = sectionUnit;
        package.sections << section;
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        const QList<Surface*> shells = import.elementsBelow<Surface>(import.model->getRoot());
        QCOMPARE(shells.size(), 1);
        geometry3D::BoundingBox box;
        box.reset();
        for (int i = 0; i < shells.first()->getVertexCount(); ++i)
            box.extend(*shells.first()->getVertex(i));
        // The z extent is free of the translation, which runs along x, so it gives the bare edge
        // length.
        QVERIFY2(qAbs(box.maxZ - box.minZ - edge) < 1e-9, qPrintable(QString::number(box.maxZ)));
        // The segment's matrix scales with the points.
        QVERIFY2(qAbs(box.minX - 1.5 * edge) < 1e-9, qPrintable(QString::number(box.minX)));
        // The phrase occurs in the notice and in the warning alike. Comparing the whole list also
        // proves that nothing is logged where no message is expected.
        const QStringList told = import.messages.filter(QStringLiteral("volumes and areas"));
        QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList {message});
    }

    // The file is not created, so the path leads nowhere. This result differs from the -2 of a
    // package that exists but is refused.
    void missingFileGivesMinusOne()
    {
        Import import;
        import.run(m_folder.filePath(QStringLiteral("none.dwf")));
        QCOMPARE(import.status, -1);
    }

    // A stream that stops early keeps what was read before it: the import succeeds in part
    // (2), and the error line names the reason and what was left out. Only a stream without
    // a stream header fails the import.
    void stoppedStreamKeepsWhatWasRead_data()
    {
        // Each tail is appended to the head built in the test, which ends inside an open segment
        // o1. The version counts in hundredths, so 1170 stands for 11.70.
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("leftOut");
        W3DWriter cut;
        cut.open(QStringLiteral("x")).triangle();
        // Dropping three bytes leaves the triangle's opcode without the last of its operands.
        QByteArray truncated = cut.bytes();
        truncated.chop(3);
        // Used where everything from a certain byte on is lost. The other rows expect the message
        // to name the opcode that stopped the reader.
        const QString rest = QStringLiteral("left out: what the stream holds from byte");
        QTest::newRow("cut inside an opcode")
            << 1000u << truncated << QStringLiteral("inside an opcode") << rest;
        // Closes its own segment x but not the o1 opened by the head, and has no end opcode.
        QTest::newRow("no end") << 1000u << streamOf(W3DWriter().open(QStringLiteral("x")).close())
                                << QStringLiteral("before its end") << rest;
        // The length of an unknown opcode's operands is unknown too, so the reader cannot tell
        // where the next opcode would begin.
        QTest::newRow("opcode not known")
            << 1000u << streamOf(W3DWriter().open(QStringLiteral("x")).record('P', "abc"))
            << QStringLiteral("opcode 'P' is not known")
            << QStringLiteral("left out: opcode 'P' at byte");
        // A stream newer than the reader may hold opcodes the reader lacks, so the message adds
        // both versions as a possible cause.
        QTest::newRow("unknown record ending a newer stream")
            << 1170u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record(0x1b, "abc").close().end())
            << QStringLiteral("opcode 0x1b is not known")
            << QStringLiteral("(the stream's version 11.70 is newer than 10.00)");
        QTest::newRow("damaged opcode")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('B', "\x07").close().end())
            << QStringLiteral("opcode 'B' is damaged") << QStringLiteral("left out: opcode 'B'");
        // The first close ends the segment o1 that the head left open, at the top level. The
        // triangle after it then belongs to no segment.
        QTest::newRow("opcode outside any segment")
            << 1000u << streamOf(W3DWriter().close().triangle().end())
            << QStringLiteral("outside any segment") << QStringLiteral("left out: opcode 'S'");
        QTest::newRow("compressed part that does not inflate")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('Z', QByteArray("zz", 2)))
            << QStringLiteral("does not inflate") << rest;
        // Here the second close is the surplus one, for the same reason.
        QTest::newRow("close outside any segment")
            << 1000u << streamOf(W3DWriter().close().close().end())
            << QStringLiteral("outside any segment") << QStringLiteral("left out: opcode ')'");
        // Counts of two thousand million in a stream of a few bytes: read as a stream cut
        // inside the opcode, with nothing allocated for them.
        const QByteArray huge("\xff\xff\xff\x7f", 4);
        // Bytes for one point of three floats. The count in front of it is 0x7fffffff with the
        // lowest byte first, 2147483647, so the data falls short by far.
        const QByteArray onePoint(12, '\0');
        QTest::newRow("polyline of a huge count")
            << 1000u << streamOf(W3DWriter().open(QStringLiteral("x")).record('L', huge + onePoint))
            << QStringLiteral("inside an opcode") << rest;
        // The lengths are passed explicitly because the literals contain zero bytes, at which a
        // plain string constructor would stop.
        QTest::newRow("shell of a huge point count")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record(
                   'S', QByteArray("\x10\x00", 2) + huge + onePoint))
            << QStringLiteral("inside an opcode") << rest;
        // The point count is 1 and its one point is present, so the reader gets past the points
        // and meets the huge count at the face list.
        QTest::newRow("shell of a huge face list")
            << 1000u
            << streamOf(W3DWriter().open(QStringLiteral("x")).record('S',
                   QByteArray("\x10\x00\x01\x00\x00\x00", 6) + onePoint + huge + onePoint))
            << QStringLiteral("inside an opcode") << rest;
    }
    void stoppedStreamKeepsWhatWasRead()
    {
        QFETCH(quint32, version);
        QFETCH(QByteArray, tail);
        QFETCH(QString, reason);
        QFETCH(QString, leftOut);
        testSupport::ScopedPrompts prompts;
        // The shell of o1 comes first; a second one waits in the open segment when the stream
        // stops.
        W3DWriter head;
        // The first o1 is complete, with a blue triangle and a sphere. The second is opened at top
        // level and not closed here, so its triangle at height 5 is pending when the tail stops
        // the reader.
        head.fileInfo(version)
            .open(QStringLiteral("root"))
            .open(QStringLiteral("o1"))
            .tag()
            .colorRGB(1, 0, 0, 1)
            .triangle()
            .sphere({0, 10, 0}, 0.5f, {0, 0, 0}, {0, 0, 0})
            .close()
            .close()
            .open(QStringLiteral("o1"))
            .tag()
            .triangle(5);
        // The package is built around an empty body, then its stream, the first resource, is
        // replaced as a whole by head and tail.
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = head.bytes() + tail;
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 2);
        QVERIFY(import.model);
        // One line has to sum up the stop, with the reason, what was left out and the counts of
        // what was read.
        QCOMPARE(import.errors.size(), 1);
        const QString& error = import.errors.first();
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(leftOut), qPrintable(error));
        // No tail adds a complete shell, so the counts are those of the head in each row.
        QVERIFY2(error.contains(QStringLiteral("2 shells")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("1 spheres")), qPrintable(error));
        // Both shells and the sphere stay, the shell of the segment left open finished with
        // its material.
        const QList<Surface*> shells = import.elementsBelow<Surface>(import.model->getRoot());
        // The two shells and the sphere are surfaces alike. The first has the blue given by
        // colorRGB, and the last shows that the open segment was finished.
        QCOMPARE(shells.size(), 3);
        QCOMPARE(shells.first()->getMaterial()->getName(), QStringLiteral("m:0000ffff"));
        QVERIFY(shells.last()->getMaterial());
        QVERIFY(import.messages.contains(QStringLiteral("File imported.")));
    }

    // A stream that is none (no stream header) fails the import.
    void streamWithoutHeaderFails()
    {
        testSupport::ScopedPrompts prompts;
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = "not a stream at all";
        // In contrast to a stream that stops later, nothing was read that could be kept, so this
        // is a failure and not an import in part.
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, -4);
        QCOMPARE(import.errors.size(), 1);
        QVERIFY2(import.errors.first().contains(QStringLiteral("does not start with the header")),
            qPrintable(import.errors.first()));
    }

    // A stream newer than the reader was made for is read with the opcodes it knows (the
    // format keeps them across versions), and the log names its version. Spheres, and line and
    // edge weights, are among them.
    void newerStreamIsRead()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter stream;
        // W3DWriter has no method for the weights, so their bytes are put together by hand. The
        // reader has to consume exactly these operands: one byte more or less and the triangle
        // behind them would be misread.
        QByteArray weights = "=";
        const float weight = -2.0f;
        weights.append(reinterpret_cast<const char*>(&weight), 4);
        weights.append('\x04');
        weights.append('\x0e');
        const float edge = 1.0f;
        weights.append(reinterpret_cast<const char*>(&edge), 4);
        // The head leaves two segments open. The second part of the stream, written below, closes
        // them.
        stream.fileInfo(1170).open(QStringLiteral("root")).open(QStringLiteral("o1")).tag();
        Package package = onePartPackage(W3DWriter());
        package.sections.first().resources.first().data = stream.bytes() + weights
            + W3DWriter()
                  .triangle()
                  .sphere({1, 2, 3}, 0.5f)
                  .sphere({0, 0, 0}, 1.0f, {0, 0, 2}, {1, 1, 0})
                  .sphere({0, 10, 0}, 0.5f, {0, 0, 0}, {0, 0, 0})
                  .close()
                  .close()
                  .end()
                  .bytes();
        Import import;
        import.run(write(package));
        QCOMPARE(import.status, 1);
        QVERIFY2(import.errors.isEmpty(), qPrintable(import.errors.join(QLatin1Char('\n'))));
        QVERIFY(import.messages.contains(
            QStringLiteral("The W3D stream is of version 11.70, newer than the version 10.00 this "
                           "reader was made for: it is read with the opcodes the reader knows.")));
        const QList<Surface*> surfaces = import.elementsBelow<Surface>(
            import.object<GeometricContainer>(QStringLiteral("o1")));
        // The third sphere's stream gives options 0 and a zero axis: it needs none.
        QCOMPARE(surfaces.size(), 4);
        // The spheres are closed solids about their centres, of about 4/3 pi r^3.
        for (int k = 1; k < 4; ++k) {
            const Surface* sphere = surfaces.at(k);
            QCOMPARE(sphere->getName(), QStringLiteral("Sphere-%1").arg(k));
            // The second sphere has radius 1, the others 0.5.
            const double radius = k == 2 ? 1.0 : 0.5;
            double volume = 0;
            geometry3D::BoundingBox box;
            box.reset();
            for (const Surface::Triangle& t : sphere->getTriangles()) {
                const geometry3D::Point& a = *sphere->getVertex(int(t.a));
                const geometry3D::Point& b = *sphere->getVertex(int(t.b));
                const geometry3D::Point& c = *sphere->getVertex(int(t.c));
                // Adds up the signed volumes of the tetrahedra from the origin to the triangles.
                // For a closed mesh the sum does not depend on where the origin lies, and it is
                // positive if the corners run counter-clockwise seen from outside. An open or
                // reversed mesh would therefore miss the range below.
                volume += a.dot(b.cross(c)) / 6.0;
                box.extend(a);
            }
            const double full = 4.0 / 3.0 * M_PI * radius * radius * radius;
            // A mesh with its vertices on the sphere lies inside it, so its volume has to stay
            // below the full one. The lower bound of 90 per cent rejects meshes that are too
            // coarse.
            QVERIFY2(volume > 0.9 * full && volume < full, qPrintable(QString::number(volume)));
            const geometry3D::Point centre
                = k == 1 ? geometry3D::Point(1, 2, 3) : geometry3D::Point(0, k == 2 ? 0 : 10, 0);
            // The poles lie on the axis: y without one, else the axis given.
            const double low = k == 2 ? box.minZ - centre.z : box.minY - centre.y;
            // Heights are measured from the centre along the axis, z for the second sphere, whose
            // axis is (0, 0, 2), and y for the others. The poles then have to lie at minus and
            // plus the radius, which also shows that the length 2 of the axis does not scale the
            // sphere.
            const double high = k == 2 ? box.maxZ - centre.z : box.maxY - centre.y;
            QVERIFY(qAbs(low + radius) < 1e-6);
            QVERIFY(qAbs(high - radius) < 1e-6);
        }
    }

    // Shells in the compressed part are read; shells in an encoding that is not decoded are
    // named with their tag and counted, and the stream goes on.
    void compressedPartAndUndecodedShells()
    {
        testSupport::ScopedPrompts prompts;
        // The compressed part holds one readable triangle and two shells that are not decoded. The
        // triangle written after it proves that the reader finds its way back to the uncompressed
        // stream.
        W3DWriter inner;
        inner.triangle(1)
            .edgebreakerShell(
                QByteArray("\x00\x00\x03\x02", 4), {0}, QVector<float>(12, 1.0f), true)
            .boundingShell();
        const QString path = write(onePartPackage(W3DWriter().compressed(inner).triangle(2)));
        Import import;
        import.run(path);
        // Shells that cannot be decoded do not make the import partial. They are told in the
        // errors while the status stays 1.
        QCOMPARE(import.status, 1);
        QCOMPARE(
            import.elementsBelow<Surface>(import.object<GeometricContainer>(QStringLiteral("o1")))
                .size(),
            2);
        // One line for each undecoded shell and one with their count. The first is called shell 2
        // because the triangle ahead of it is counted too, and tag 0 is that of the enclosing
        // segment.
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
        // One row holds the op codes, the table with its flags first, and the number of points.
        // The expected triangles are point indices, three for each triangle.
        QTest::addColumn<QByteArray>("ops");
        QTest::addColumn<QVector<qint32>>("table");
        QTest::addColumn<int>("points");
        // The triangles, corners counter-clockwise; empty when the import fails.
        QTest::addColumn<QVector<qint32>>("triangles");
        QTest::addColumn<QString>("reason");
        // The op codes C, C, R and E. Each op makes one triangle, so these four make a closed
        // piece on four vertices.
        const QByteArray tetrahedron("\x00\x00\x03\x02", 4);
        QTest::newRow("closed piece from its first edge")
            << tetrahedron << QVector<qint32> {0} << 4
            << QVector<qint32> {2, 0, 1, 3, 2, 1, 0, 3, 1, 2, 3, 0} << QString();
        // Flag 0x08 announces dummies: their count, 1, then the vertex, 3. Of the four triangles
        // in the row above, three use vertex 3 and are dropped, which leaves (2, 0, 1). Three
        // points suffice for the four vertices.
        QTest::newRow("dummy vertex closing a hole") << tetrahedron << QVector<qint32> {0x08, 1, 3}
                                                     << 3 << QVector<qint32> {2, 0, 1} << QString();
        // Each E is a piece of one triangle, six vertices in all. The table gives four numbers in
        // pairs: vertex 3 is joined to point 0, and the second pair counts on from the first, 3 +
        // 1 = 4 joined to 0 + 2 = 2. Vertex 5 takes the fourth point, so the second triangle (5,
        // 3, 4) becomes (3, 0, 2).
        QTest::newRow("two pieces, the second patched to the first")
            << QByteArray("\x02\x02", 2) << QVector<qint32> {0x10, 4, 3, 0, 1, 2} << 4
            << QVector<qint32> {2, 0, 1, 3, 0, 2} << QString();
        QTest::newRow("normal bits") << QByteArray("\x01\x02", 2) << QVector<qint32> {0x80, 8, 8, 8}
                                     << 4 << QVector<qint32> {3, 0, 1, 2, 3, 1} << QString();
        QTest::newRow("unknown op code")
            << QByteArray("\x07", 1) << QVector<qint32> {0} << 3 << QVector<qint32> {}
            << QStringLiteral("edgebreaker op code 7 at op 0");
        // Two C ops make two triangles but leave the piece open, and no further op finishes it.
        QTest::newRow("op codes ending inside a piece")
            << QByteArray("\x00\x00", 2) << QVector<qint32> {0} << 4 << QVector<qint32> {}
            << QStringLiteral("end inside a piece");
        // Without dummies or patches each vertex takes one point, so five points cannot belong to
        // four vertices.
        QTest::newRow("more points than vertices")
            << tetrahedron << QVector<qint32> {0} << 5 << QVector<qint32> {}
            << QStringLiteral("op codes of 4 vertices for 5 points");
        // The counts balance, three vertices from two points and one patch, so it is the patch
        // that is at fault: it names a vertex that comes after the one it joins.
        QTest::newRow("patch to a later vertex")
            << QByteArray("\x02", 1) << QVector<qint32> {0x10, 2, 1, 2} << 2 << QVector<qint32> {}
            << QStringLiteral("patch of vertex 1 with vertex 2");
        // Vertex 0 is a dummy, so vertex 1 takes the one point there is, number 0. The patch of
        // vertex 2 asks for point 1, which does not exist.
        QTest::newRow("patch to a point not met yet")
            << QByteArray("\x02", 1) << QVector<qint32> {0x18, 1, 2, 0, 2, 1} << 1
            << QVector<qint32> {} << QStringLiteral("vertex 2 patched with point 1 of 1");
        // Three points and one dummy make up the four vertices, so the count passes and the vertex
        // number 9 is what is refused.
        QTest::newRow("dummy beyond the vertices")
            << tetrahedron << QVector<qint32> {0x08, 1, 9} << 3 << QVector<qint32> {}
            << QStringLiteral("dummy vertex 9 of 4");
        // The table states 1000 dummies and ends there. The count has to be checked against the
        // table's length before the entries are read.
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
        // The x coordinate equals the point's number, so no two points coincide and a corner is
        // identified by its position. Point 3, for example, is (3, 4, 1).
        QVector<float> coordinates;
        for (int i = 0; i < points; ++i)
            coordinates << float(i) << float(i * i % 5) << float(i % 2);
        Import import;
        import.run(write(onePartPackage(W3DWriter().edgebreakerShell(ops, table, coordinates))));
        if (!reason.isEmpty()) {
            // A block that does not fit together stops the stream, hence the import in part with a
            // single error.
            QCOMPARE(import.status, 2);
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
        // The expected list holds three indices per triangle.
        QCOMPARE(surface->getTriangleCount() * 3, triangles.size());
        for (int t = 0; t < surface->getTriangleCount(); ++t) {
            const Surface::Triangle& triangle = surface->getTriangles().at(t);
            for (int k = 0; k < 3; ++k) {
                // Corners are compared by coordinates and not by index, so the surface may number
                // its vertices differently. The order within a triangle has to match, including
                // the corner it starts with.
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
        // An unknown layout is treated like the undecoded shells above and not like a damaged
        // block: the import counts as complete, and the triangle after the shell is read.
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
        // Circle, ellipse, polyline and line in that order. The polyline has three points and so
        // two pairs.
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
        // Written ahead of the geometry, so that the segment is marked before its lines come.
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
        // Segments are summed over the line elements, so the result does not depend on how the
        // lines are grouped.
        int segments = 0;
        for (const ObjectLines* element : import.elementsBelow<ObjectLines>(wall))
            segments += element->getLineCount();
        QCOMPARE(segments, expected);
        // The triangle comes in for each row: neither the option nor the edge mark touches shells.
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
        // Three quarters of the 20 segments of a full circle.
        QCOMPARE(lines.first()->getLineCount(), 15);
        geometry3D::BoundingBox box;
        box.reset();
        for (int i = 0; i < lines.first()->getVertexCount(); ++i)
            box.extend(*lines.first()->getVertex(i));
        // The short way from (1, 0) to (0, -1) would stay at x of 0 or more, so reaching -1 proves
        // that the arc ran through its middle point.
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
        // The root is moved by 100 in x and the instance by 5 in y. The definition is written
        // below the moved root but has to ignore that move.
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
        // The third include names a definition that does not exist. It adds nothing and does not
        // lower the status.
        QCOMPARE(import.status, 1);
        const QList<Surface*> copies = import.elementsBelow<Surface>(
            import.object<GeometricContainer>(QStringLiteral("o1")));
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.at(0)->getID(), QStringLiteral("o1-:-m:default"));
        // Both copies have the same object and material and would share an identifier, so the
        // second is numbered.
        QCOMPARE(copies.at(1)->getID(), QStringLiteral("o1-:-m:default:2"));
        // The move by 100 counts once, through the instance's stack. If the definition had taken
        // in the root's matrix as well, x would be 200.
        QCOMPARE(copies.at(0)->getVertex(0)->x, 100.0);
        QCOMPARE(copies.at(0)->getVertex(0)->y, 5.0);
    }

    // A definition that includes itself does not take itself in: the instance gets its one
    // triangle.
    void definitionIncludingItself()
    {
        testSupport::ScopedPrompts prompts;
        W3DWriter stream;
        // The include stands inside the definition it names. Followed without a guard, it would go
        // on without end.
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
        // The section content lists no instances and the package has no content, so names,
        // hierarchy and properties have to come from the definition.
        dwftest::Section section = Package::modelSection(
            streamOf(
                W3DWriter().fileInfo().open(QStringLiteral("A")).tag().triangle().close().end()),
            {});
        dwftest::Resource definition;
        definition.role = QStringLiteral("object definition");
        definition.href = QStringLiteral("section1/objects.xml");
        const QString hidden = QStringLiteral("hidden");
        // Width reaches the instance A by two references: A names the object wall, and the
        // properties of wall refer to the set w. The instance root lists A as its child, and A
        // lists B. The stream has a single tag, so of the nodes named here just node 0 has
        // geometry.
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
        // With relabel on, Wall (12) comes in as Wall, without the number in brackets.
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        QVERIFY(wall->isComposite());
        // The part B is not filed under its own identifier. It gets that of its parent, the
        // separator and s:2, the number coming from its label SubPart 2.
        QVERIFY(import.object<GeometricContainer>(QStringLiteral("N::A-:-s:2")));
        QCOMPARE(
            import.property(QStringLiteral("N::A"), QStringLiteral("Width"), model::DataTypeString)
                .toString(),
            QStringLiteral("0.3"));
        // The property Autor of the instance root ends up in the metadata as the creator.
        QCOMPARE(import.model->getMetaData().getExportCreatedBy(), QStringLiteral("Ann"));
        // The identifier as written in the definition can still be mapped to the one with the
        // namespace.
        QCOMPARE(import.factory.mapObjectId(QStringLiteral("A")), QStringLiteral("N::A"));
        // Node 0 is A: the shell of the first tag lands in it.
        QCOMPARE(import.elementsBelow<Surface>(wall).size(), 1);
    }
};

// Registered for the common test run, and the .moc include below supplies the meta-object code of
// the class declared in this source file.
VELMAR_TEST(TestDwfImport)

#include "tst_dwfimport.moc"
