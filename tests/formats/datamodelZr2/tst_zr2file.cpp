/*
 * Serializes small models to zr2 bytes, reads them back and imports damaged variants of those
 * bytes. The helpers at the top build fragments of the stream, so that a test can look for one or
 * overwrite the count or kind behind it. Tests run either through importBytes, which yields a code
 * and a text, or through readStream, which drives a Zr2Reader directly and describes the model it
 * made, complete or not. Code 1 stands for success, -1 for a cancelled write and -2 for failure.
 * The patches depend on the writer's record order, so a format change has to be followed here.
 */
#include "zr2testmodel.h"

#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2reader.h>
#include <datamodelZr2/zr2writer.h>

#include <datamodelZri/binaryfilesource.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/repository.h>

#include <basic/packedstream.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <typeinfo>

using datamodelZr2::Factory;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using zr2TestSupport::importBytes;
using zr2TestSupport::takeModel;
using zr2TestSupport::writeModel;

namespace {

QString goldenPath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zr2/") + name);
}

// QDataStream writes integers big-endian by default, so int32(6) yields 00 00 00 06, as a qint32
// in the file does. The buffer may start uninitialized because qToBigEndian fills its four bytes.
QByteArray int32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The text as UTF-16 big-endian code units, as the stream holds it.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes;
}

// The bytes with the int32 that follows the first occurrence of the marker replaced.
QByteArray forgeAfter(QByteArray bytes, const QByteArray& marker, qint32 value)
{
    const int at = bytes.indexOf(marker);
    // Without a match the bytes come back unchanged; a damage row then imports with code 1 and its
    // test fails instead of passing unnoticed. The first match counts, so a short marker such as
    // int32(2) relies on nothing earlier looking the same.
    if (at >= 0)
        bytes.replace(at + marker.size(), 4, int32(value));
    return bytes;
}

// The bytes with the first occurrence of the pattern replaced.
QByteArray replaced(QByteArray bytes, const QByteArray& pattern, const QByteArray& replacement)
{
    const int at = bytes.indexOf(pattern);
    if (at >= 0)
        bytes.replace(at, pattern.size(), replacement);
    return bytes;
}

// The tree below the container: per node its class, identifier, name, material, first vertex
// and the nodes below it.
QString describe(const model::IContainer* container)
{
    QString text;
    for (model::IContainerObject* child : container->getChildren()) {
        text += QString::fromLatin1(typeid(*child).name());
        if (const auto* element = dynamic_cast<const model::Element*>(child))
            text += QLatin1Char(' ') + element->getID() + QLatin1Char('/') + element->getName();
        if (const auto* geometric
            = dynamic_cast<const domainGeometry3D::GeometricElement*>(child)) {
            text += QLatin1Char(' ') + geometric->getMaterialID();
            // Seventeen significant digits tell any two different doubles apart, so a coordinate
            // that is off in its last bit changes the text. A null vertex is left out.
            if (const geometry3D::Point* vertex = geometric->getVertex(0))
                text += QStringLiteral(" %1,%2,%3")
                            .arg(vertex->x, 0, 'g', 17)
                            .arg(vertex->y, 0, 'g', 17)
                            .arg(vertex->z, 0, 'g', 17);
        }
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            text += QLatin1Char('{') + describe(inner) + QLatin1Char('}');
        text += QLatin1Char(';');
    }
    return text;
}

// The defaults are also the result when the file cannot be opened. The tree is filled whenever the
// factory holds a model, even if complete is false.
struct StreamRead
{
    bool complete = false;
    QString error;
    QString tree;
};

// The stream read by a Zr2Reader from the bytes of a file in memory, or from a plain stream
// over a device.
StreamRead readStream(const QByteArray& bytes, bool inMemory)
{
    Factory factory;
    datamodelZr2::Zr2Reader reader(nullptr);
    StreamRead read;
    // Locals are destroyed in reverse order: the stream first, then the source, the file and at
    // last this folder that holds the file.
    const testSupport::TempFolder folder;
    QBuffer buffer;
    datamodelZri::BinaryFile file(folder.writeFile(QStringLiteral("cut.zr2"), bytes));
    std::unique_ptr<datamodelZri::BinaryFileSource> source;
    QIODevice* device = &buffer;
    if (inMemory) {
        if (!file.open(QIODevice::ReadOnly))
            return read;
        source = std::make_unique<datamodelZri::BinaryFileSource>(file);
        reader.setSource(source.get());
        // The reader gets the source in addition to the stream, and the stream runs on the
        // source's own device. In the other case no source is set.
        device = source->device();
    } else {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QDataStream stream(device);
    read.complete = reader.readModel(&factory, stream, nullptr);
    read.error = reader.error();
    if (factory.model) {
        // A repeated empty identifier is given a fresh one, which differs from read to read.
        static const QRegularExpression fresh(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        // Without this the two reads would differ in identifiers alone. Each match becomes the
        // word "fresh", so the number and place of such identifiers are still compared.
        read.tree = describe(factory.model->getRoot()).replace(fresh, QStringLiteral("fresh"));
    }
    takeModel(factory);
    return read;
}

} // namespace

// A zr2 file written and read back: the bytes a one-surface model gives, the model a file
// gives, and the refusal of files that are damaged or not zr2 at all.
class TestZr2File : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each data row as well as before each plain test, so a row does
    // not see singletons left by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The bytes are the contract with other programs and older files; the golden files are
    // rewritten with VELMAR_UPDATE_GOLDEN=1.
    void oneSurfaceModelGivesGoldenBytes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("golden");
        QTest::newRow("plain") << 0 << "one-surface.zr2";
        QTest::newRow("compressed") << 6 << "one-surface-compressed.zr2";
    }

    void oneSurfaceModelGivesGoldenBytes()
    {
        QFETCH(int, level);
        QFETCH(QString, golden);
        const auto model = zr2TestSupport::oneSurfaceModel();
        const QByteArray bytes = writeModel(model.get(), level);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes, zr2TestSupport::goldenBytes(goldenPath(golden), bytes));
    }

    // Looks for fragments in their serialized form. Qt writes a null QByteArray as the length
    // 0xffffffff with no data, so a material without texture ends in ff ff ff ff and the next
    // section's tag, 4, follows at once.
    void plainStreamLayout()
    {
        const auto model = zr2TestSupport::oneSurfaceModel();
        const QByteArray bytes = writeModel(model.get());
        // Header tag, then the source model identifier as UTF-16 big-endian.
        QCOMPARE(bytes.left(8), int32(1) + int32(2 * 8));
        // A QString is streamed as its length in bytes and then its code units. The eight
        // characters of "source-1" make 16 bytes, hence 2 * 8 above, and the text starts at offset
        // 8, behind the tag and the length.
        QCOMPARE(bytes.mid(8, 4), utf16("so"));
        // Without a translation the fourth text is the source format.
        QVERIFY(bytes.contains(utf16("ifc")));
        QVERIFY(!bytes.contains(utf16("_JSON_")));
        // Identifier table: material first (index 0), then the container and the surface.
        const QByteArray table = int32(2) + int32(3);
        QVERIFY(bytes.contains(table));
        // Material without texture: a null byte array; the file ends with the set tag.
        QVERIFY(bytes.contains(QByteArray(4, '\xff') + int32(4)));
        QCOMPARE(bytes.right(4), int32(7));
    }

    void fileReadsBackToTheSameModelAndBytes_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("plain") << 0;
        QTest::newRow("compressed") << 9;
    }

    // The fields are checked before the bytes, so a loss shows up at the field it hits. The
    // closing byte comparison also covers written data that no field check looks at.
    void fileReadsBackToTheSameModelAndBytes()
    {
        QFETCH(int, level);
        const auto original = zr2TestSupport::oneSurfaceModel();
        const QByteArray bytes = writeModel(original.get(), level);

        Factory factory;
        QString text;
        QCOMPARE(importBytes(bytes, factory, nullptr, &text), 1);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        const auto model = takeModel(factory);
        QVERIFY(model);
        QCOMPARE(model->getMetaData().getSourceModelID(), QStringLiteral("source-1"));
        QCOMPARE(model->getMetaData().getSourceApp(), QStringLiteral("Modeller"));
        QCOMPARE(model->getMetaData().getSourceFormat(), QStringLiteral("ifc"));
        QCOMPARE(model->getMetaData().getExportFormatVersion(), QStringLiteral("2.0"));
        QCOMPARE(model->getMetaData().getExportCreated(),
            QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15)));

        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            model->getRepository()->getObject("c1"));
        QVERIFY(container);
        QCOMPARE(container->getName(), QStringLiteral("Walls"));
        QCOMPARE(container->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        auto* surface = dynamic_cast<Surface*>(model->getRepository()->getObject("s1"));
        QVERIFY(surface);
        QCOMPARE(surface->getParent(), static_cast<model::IContainer*>(container));
        const auto* written = dynamic_cast<Surface*>(original->getRepository()->getObject("s1"));
        QCOMPARE(surface->getVertexCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(*surface->getVertex(i), *written->getVertex(i));
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getFaceCount(), 1);
        QCOMPARE(surface->getEdgeCount(), 4);
        QVERIFY(surface->getMaterial());
        QCOMPARE(surface->getMaterial()->getID(), QStringLiteral("m1"));
        QCOMPARE(surface->getMaterial()->getAmbient(), basic::Color4(0.25f, 0.5f, 0.75f, 1.0f));
        QCOMPARE(surface->getMaterial()->getShininess(), 0.25f);
        const model::IProperty* height
            = model->getRepository()->getProperty("s1", "Height", model::DataTypeDouble);
        QVERIFY(height);
        QCOMPARE(height->getValue().toDouble(), 3.0);

        // Written again, the model gives the bytes it was read from.
        QCOMPARE(writeModel(model.get(), level), bytes);
    }

    // Every damage ends the import with a failure that names it, leaves no model and, under
    // AddressSanitizer, neither reads nor allocates beyond what the file holds.
    void damagedFilesAreRefused_data()
    {
        // The rows change one spot of a good, uncompressed file, so the reason in the message has
        // to come from the check for that spot.
        const auto model = zr2TestSupport::oneSurfaceModel();
        const QByteArray good = writeModel(model.get());
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "zr2 header";
        QTest::newRow("text file")
            << QByteArray("<?xml version=\"1.0\"?>\n<zri/>\n") << "zr2 header";
        QTest::newRow("header tag") << int32(9) + good.mid(4) << "zr2 header";
        // "ifc" takes 6 bytes and "_JSON_x" 14, so the length field is replaced together with the
        // text. The stream stays in step, and it is the JSON behind the marker that fails.
        QTest::newRow("translation not JSON") << replaced(good, int32(6) + utf16("ifc"),
            int32(14) + utf16("_JSON_x")) << "translation";
        // This is valid JSON with a finite double, so the refusal has to come from a limit on the
        // offset, not from parsing.
        const QString beyondSite = QStringLiteral("_JSON_{\"TranslationY\":-1e300}");
        const QByteArray beyondText = int32(2 * beyondSite.size()) + utf16(beyondSite);
        QTest::newRow("translation beyond any site")
            << replaced(good, int32(6) + utf16("ifc"), beyondText) << "translation";
        // The tag, the length and the 16 bytes of the first text take 24 bytes. Six more remain,
        // so the header breaks off after its first text.
        QTest::newRow("short header") << good.left(30) << "header";
        // The first int32(2) is the tag of the identifier table, so the entry count behind it is
        // overwritten. 0x7fffffff claims more entries than the file has bytes, and -1 would turn
        // huge if taken as unsigned.
        QTest::newRow("identifier count")
            << forgeAfter(good, int32(2), 0x7fffffff) << "identifier table";
        QTest::newRow("negative identifier count")
            << forgeAfter(good, int32(2), -1) << "identifier table";
        // Tag 3, one material, its index 0 and 16 as the byte length of the text that follows.
        // Single numbers would not do as a pattern: 3 is also the entry count of the identifier
        // table. mid(4) drops the tag, mid(8) the tag and the count.
        const QByteArray materials = int32(3) + int32(1) + int32(0) + int32(16);
        QTest::newRow("material tag")
            << replaced(good, materials, int32(4) + materials.mid(4)) << "material section";
        QTest::newRow("material count")
            << replaced(good, materials, int32(3) + int32(0x10000000) + materials.mid(8))
            << "material count";
        // 501 and 502 open the vertex and the triangle list, each with its count right behind. At
        // three int32 indices per triangle, 0x20000000 triangles need 0x180000000 bytes, a size
        // that no longer fits into 32 bits.
        QTest::newRow("vertex count") << forgeAfter(good, int32(501), 0x7ffffff0) << "surface";
        QTest::newRow("triangle count") << forgeAfter(good, int32(502), 0x20000000) << "surface";
        // 5 is the tag of the data section and 1 its record count. The kind follows, 4 for a
        // surface, and then the index of its object. This row forges the kind, the next one the
        // index.
        QTest::newRow("data kind") << forgeAfter(good, int32(5) + int32(1), 99) << "data kind";
        QTest::newRow("data object")
            << forgeAfter(good, int32(5) + int32(1) + int32(4), 55) << "hierarchy does not hold";
        QTest::newRow("child kind")
            << forgeAfter(good, utf16("Walls") + int32(1), 99) << "Unknown object kind 99";
        QTest::newRow("value count")
            << forgeAfter(good, int32(602), 0x7fffffff) << "property value count";
        // The file ends with a variant holding a double, 4 bytes of type, 1 of null flag and 8 of
        // data, and then the 4-byte set tag. Those 17 bytes are cut off and replaced by a list
        // variant that claims 0x7fffffff entries, with 8 bytes behind the count.
        QTest::newRow("variant type")
            << good.left(good.size() - 4 - 8 - 1 - 4) + int32(QMetaType::QVariantList)
                + QByteArray(1, '\0') + int32(0x7fffffff) + QByteArray(8, '\0') + int32(7)
            << "Property value record 1";
        QTest::newRow("set tag") << good.left(good.size() - 4) + int32(8) << "set section";
        QTest::newRow("compressed, cut") << basic::compress(good, 6).left(40) << "zr2 header";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Factory factory;
        testSupport::RecordingProgress progress;
        QString text;
        const int code = importBytes(bytes, factory, &progress, &text);
        const auto model = takeModel(factory);
        QCOMPARE(code, -2);
        QVERIFY(!model);
        QVERIFY2(text.startsWith(QStringLiteral("Failed to read file [")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(progress.errors.size(), 1);
    }

    void everyTruncationIsRefused_data()
    {
        QTest::addColumn<bool>("everyKind");
        QTest::newRow("one surface") << false;
        QTest::newRow("every kind of record") << true;
    }

    void everyTruncationIsRefused()
    {
        QFETCH(bool, everyKind);
        const auto model
            = everyKind ? zr2TestSupport::everyKindModel() : zr2TestSupport::oneSurfaceModel();
        const QByteArray good = writeModel(model.get());
        {
            // The whole file has to import first; otherwise the refusals below would prove nothing
            // about the cuts.
            Factory factory;
            QCOMPARE(importBytes(good, factory), 1);
            takeModel(factory);
        }
        QSet<QString> texts;
        for (int size = 0; size < good.size(); ++size) {
            Factory factory;
            QString text;
            QCOMPARE(importBytes(good.left(size), factory, nullptr, &text), -2);
            QVERIFY(!factory.model);
            // Two spaces in a row would betray an empty name or number in the middle of the
            // sentence.
            QVERIFY2(!text.contains(QStringLiteral("  ")), qPrintable(text));
            texts.insert(text);
        }
        if (everyKind) {
            // Equal messages fall together in the set. At least one cut has to land in the
            // geometry of a lines object and name it between the brackets.
            const bool linesNamed = std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) {
                return t.contains(QStringLiteral("The geometry of the lines ["))
                    && t.contains(QStringLiteral("] is damaged."));
            });
            QVERIFY(linesNamed);
        }
    }

    void bytesInMemoryReadAsAPlainStream_data()
    {
        QTest::addColumn<QByteArray>("good");
        const auto model = zr2TestSupport::everyKindModel();
        QTest::newRow("every kind of record") << writeModel(model.get());
        // Indices beyond the entry count, below 0, repeated and missing; null and empty
        // identifiers.
        zr2TestSupport::HandMadeFile file;
        // Five entries: "c" and "b" share index 0, "a" has 7, which is past the count, the null
        // text has 2 and the empty one -3. Index 4 has no entry.
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(5) << QString("c") << qint32(0) << QString("a") << qint32(7)
             << QString() << qint32(2) << QString("") << qint32(-3) << QString("b") << qint32(0);
        // One container at index 0 with four children at the indices 7, 2, -3 and 4, so the
        // children meet the odd entries of the table and the gap in it.
        file << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(0)
             << QString("C") << qint32(4) << qint32(7) << qint32(7) << QString("seven")
             << qint32(-1) << qint32(7) << qint32(2) << QString("two") << qint32(-1) << qint32(2)
             << qint32(-3) << QString("minus three") << qint32(7) << qint32(4) << QString("four")
             << qint32(-1);
        // The single data record belongs to index 7, the child "seven", and holds two points and
        // the index pair 0, 1.
        file << qint32(5) << qint32(1) << qint32(8) << qint32(7) << qint32(2) << 0.0 << 0.0 << 0.0
             << 1.0 << 1.0 << 1.0 << qint32(1) << qint32(0) << qint32(1);
        file << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        QTest::newRow("identifiers of every kind of index") << file.bytes();
    }

    // Every cut of the file: with its bytes in memory, the reader finds the damage, and makes
    // the model, that reading a plain stream finds and makes.
    void bytesInMemoryReadAsAPlainStream()
    {
        QFETCH(QByteArray, good);
        const StreamRead whole = readStream(good, true);
        QVERIFY(whole.complete);
        // describe() puts the slash between identifier and name, so finding it shows that the tree
        // holds an element and the comparisons below are not between empty texts.
        QVERIFY(whole.tree.contains(QStringLiteral("/")));
        for (int size = 0; size <= good.size(); ++size) {
            const QByteArray cut = good.left(size);
            const StreamRead fromStream = readStream(cut, false);
            const StreamRead inMemory = readStream(cut, true);
            QCOMPARE(inMemory.complete, fromStream.complete);
            QCOMPARE(inMemory.error, fromStream.error);
            QCOMPARE(inMemory.tree, fromStream.tree);
        }
    }

    void failedWriteIsReportedAndKeepsTheOldFile()
    {
        const auto model = zr2TestSupport::oneSurfaceModel();
        const testSupport::TempFolder folder;
        const QString notAFolder = folder.writeFile(QStringLiteral("plain.txt"), "old");
        datamodelZr2::Zr2Writer writer(nullptr);
        zr2TestSupport::prepareWriter(writer, model.get());
        // One path leads through a folder that does not exist, the other through a plain file used
        // as a folder. The message has to name the path in both cases.
        for (const QString& path : {folder.filePath(QStringLiteral("missing/model.zr2")),
                 notAFolder + QStringLiteral("/model.zr2")}) {
            const basic::ErrorCode result
                = datamodelZr2::Zr2File::saveModel(writer, model.get(), path, 0, nullptr);
            QCOMPARE(result.code, -2);
            QVERIFY(result.text.contains(path));
        }

        // A cancelled write reports "Aborted" and leaves the file as it was.
        testSupport::RecordingProgress cancelled;
        cancelled.cancelFromQuery = 0;
        // The target is now the existing file itself, not a path below it, so its old content
        // would be lost if the cancelled write replaced it.
        const basic::ErrorCode result
            = datamodelZr2::Zr2File::saveModel(writer, model.get(), notAFolder, 6, &cancelled);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Aborted"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class, or the program would not link.
VELMAR_TEST(TestZr2File)
#include "tst_zr2file.moc"
