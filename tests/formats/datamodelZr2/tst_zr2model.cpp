/*
 * Builds zr2 files by hand or with the writer, imports them and checks the models that come out.
 * Hand-made files are streamed field by field in a fixed order of sections: header, identifiers
 * (tag 2), materials (3), hierarchy (4), data (5), properties (6, with 601 and 602 inside) and the
 * closing 7. Later sections refer to objects by their index in the identifier table. Imports that
 * depend on a project or on the file's folder use a DataZr2 driver, many others importBytes;
 * afterwards takeModel fetches the model from the Factory.
 */
#include "zr2testmodel.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>

#include "../../bim/testbimproject.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <memory>

using datamodelZr2::DataZr2;
using datamodelZr2::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using zr2TestSupport::HandMadeFile;
using zr2TestSupport::importBytes;
using zr2TestSupport::object;
using zr2TestSupport::takeModel;
using zr2TestSupport::writeModel;

namespace {

Surface* addSquare(model::IContainer* parent, Model& model, const QString& id, double z)
{
    // Lookups by identifier go through the repository, so the surface is added there as well as
    // being given its parent. The identifier doubles as the name.
    auto* surface = new Surface(parent, id, id);
    model.getRepository()->addObject(surface);
    const QVector<geometry3D::Point> points {geometry3D::Point(0, 0, z), geometry3D::Point(1, 0, z),
        geometry3D::Point(1, 1, z), geometry3D::Point(0, 1, z)};
    // Two triangles over four corners, 0-1-2 and 0-2-3, which share the diagonal from corner 0 to
    // corner 2.
    surface->setTriangles(points, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
    return surface;
}

// A file with the header and a container "c" (index 0) holding a surface "s" (index 1).
void writeContainerFile(HandMadeFile& file, const QString& sourceText, const QString& fourth)
{
    // The reader splits "zr2##7" into the format name zr2 and the version 7. This function stops
    // after the hierarchy, so the caller has to add sections 5, 6 and 7.
    file.header(sourceText, fourth, "zr2##7");
    file << qint32(2) << qint32(2) << QString("c") << qint32(0) << QString("s") << qint32(1);
    // No materials, then two top-level entries. The first consists of its kind, 5, alone. The
    // second is the container: kind 0, index 0, name and one child. That child is of kind 3, with
    // index 1, name "S" and the material index -1 for none.
    file << qint32(3) << qint32(0);
    // A top-level kind other than 0 is passed over with nothing read for it.
    file << qint32(4) << qint32(2) << qint32(5) << qint32(0) << qint32(0) << QString("C")
         << qint32(1) << qint32(3) << qint32(1) << QString("S") << qint32(-1) << false << qint32(0);
}

} // namespace

// What the writer puts into a zr2 file for the kinds of objects and options, and how the
// reader and its factory turn such files back into models.
class TestZr2Model : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void headerTexts_data()
    {
        QTest::addColumn<QString>("sourceText");
        QTest::addColumn<QString>("fourth");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("translationX");
        // With the _JSON_ marker the fourth text carries the translation, so the source format
        // moves into the source text, behind "##".
        QTest::newRow("translation") << "App##Fmt"
                                     << "_JSON_{\"TranslationX\":1.5}"
                                     << "App"
                                     << "Fmt" << 1.5;
        QTest::newRow("no translation") << "App"
                                        << "Fmt"
                                        << "App"
                                        << "Fmt" << 0.0;
        // The marker is matched with its case, so "_json_{}" is taken as the source format as it
        // stands. The source text is cut at "##" all the same, and its "X" does not reach the
        // metadata.
        QTest::newRow("marker in lower case") << "App##X"
                                              << "_json_{}"
                                              << "App"
                                              << "_json_{}" << 0.0;
    }

    void headerTexts()
    {
        QFETCH(QString, sourceText);
        QFETCH(QString, fourth);
        QFETCH(QString, app);
        QFETCH(QString, format);
        QFETCH(double, translationX);
        HandMadeFile file;
        writeContainerFile(file, sourceText, fourth);
        file << qint32(5) << qint32(0) << qint32(6) << qint32(601) << qint32(0) << qint32(602)
             << qint32(0) << qint32(7);
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("header.zr2", file.bytes());
        // No row expects -1, so a 0 afterwards was put there by the call. A header without a
        // translation is no failure: the call returns true and gives zeros.
        double x = -1, y = -1, z = -1;
        QVERIFY(DataZr2::readTransformation(path, x, y, z));
        QCOMPARE(x, translationX);
        QCOMPARE(y, 0.0);
        QCOMPARE(z, 0.0);

        Factory factory;
        // The name reaches the metadata through the factory's options, so it has to be set before
        // the import.
        factory.options.importedBy = "importer";
        QCOMPARE(importBytes(file.bytes(), factory), 1);
        const auto model = takeModel(factory);
        const model::MetaData& metaData = model->getMetaData();
        QCOMPARE(metaData.getSourceApp(), app);
        QCOMPARE(metaData.getSourceFormat(), format);
        QCOMPARE(metaData.getExportFormatName(), QStringLiteral("zr2"));
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("7"));
        QCOMPARE(metaData.getExportCreated(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(metaData.getImportedBy(), QStringLiteral("importer"));
        QVERIFY(metaData.getImported().isValid());
    }

    // Records that are empty or point nowhere must not fail the import. Kind 14 consists of its
    // kind alone: if the reader looked for an object index behind it, it would take the 4 that
    // opens the next record and lose step.
    void recordsOnlyReadersMeet()
    {
        HandMadeFile file;
        writeContainerFile(file, "App", "Fmt");
        // An empty data record, then the surface's geometry.
        file << qint32(5) << qint32(2) << qint32(14) << qint32(4) << qint32(1) << qint32(501)
             << qint32(3) << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0
             << qint32(502) << qint32(1) << qint32(0) << qint32(1) << qint32(2) << qint32(0)
             << qint32(503) << qint32(0) << qint32(504) << qint32(0) << qint32(505) << qint32(0)
             << false << false;
        // One type; a value of the type one past the list and one of an unknown object are
        // dropped, the third is kept.
        file << qint32(6) << qint32(601) << qint32(1) << QString("Note") << qint32(0) << QString()
             << QString("xs:note") << qint32(602) << qint32(3) << qint32(1) << qint32(1)
             << QVariant(QString("lost")) << qint32(0) << qint32(9) << QVariant(QString("none"))
             << qint32(0) << qint32(1) << QVariant(QString("kept")) << qint32(7);
        Factory factory;
        testSupport::RecordingProgress progress;
        QCOMPARE(importBytes(file.bytes(), factory, &progress), 1);
        const auto model = takeModel(factory);
        // The values are streamed as type index, object index and variant: (1, 1, "lost"), (0, 9,
        // "none") and (0, 1, "kept"). With one type in the list, index 1 is already past its end,
        // and that value is reported. Object 9 has no entry in the identifier table, and its value
        // is dropped without a message.
        QCOMPARE(progress.errors,
            QStringList("Zr2Reader::readProperty() : no such property type (index = 1)"));
        auto* surface = object<Surface>(*model, "s");
        QVERIFY(surface);
        QCOMPARE(surface->getTriangleCount(), 1);
        // Without a material the surface has the default one.
        QCOMPARE(surface->getMaterial()->getID(), QStringLiteral("default-mat"));
        QVector<model::IProperty*> values;
        model->getRepository()->getProperties("s", values);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.first()->getValue().toString(), QStringLiteral("kept"));
        QCOMPARE(values.first()->getDataTypeText(), QStringLiteral("xs:note"));
    }

    // The surface has material index 2, which the identifier table maps to "pm", but the material
    // section has a count of 0. The file therefore names a material it does not contain, and the
    // project's default model has to supply it.
    void surfaceMaterialFallsBackToTheProjectsDefaultModel()
    {
        bimTestSupport::TestBimProject project;
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        geometry->setDefaultModel(new Model(QStringLiteral("default")));
        auto* shared = new domainGeometry3D::Material(nullptr, "pm", "Project material");
        geometry->getDefaultModel()->addMaterial(shared);
        HandMadeFile file;
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(3) << QString("c") << qint32(0) << QString("s") << qint32(1)
             << QString("pm") << qint32(2) << qint32(3) << qint32(0) << qint32(4) << qint32(1)
             << qint32(0) << qint32(0) << QString("C") << qint32(1) << qint32(3) << qint32(1)
             << QString("S") << qint32(2) << false << qint32(0) << qint32(5) << qint32(0)
             << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        const testSupport::TempFolder folder;
        Factory factory;
        // The driver gets the project here, which brings the default model within reach; other
        // tests in this class pass nullptr.
        DataZr2 driver(geometry);
        basic::ErrorCode result;
        driver.importFile(result, &factory, folder.writeFile("shared.zr2", file.bytes()), nullptr);
        QCOMPARE(result.code, 1);
        const auto model = takeModel(factory);
        // Pointers are compared: the surface has to use the project's material itself, not a copy
        // with the same identifier.
        QCOMPARE(object<Surface>(*model, "s")->getMaterial(), shared);
    }

    void visibleOnlyWithNothingShownWritesNothing()
    {
        bimTestSupport::TestBimProject project;
        const auto original = zr2TestSupport::oneSurfaceModel();
        datamodelZr2::Zr2Writer writer(project.getDomainGeometry()->getProject());
        // The project is newly made and nothing in it has been shown, so with this option the
        // model has nothing to write.
        writer.exportOptions.visibleOnly = true;
        testSupport::RecordingProgress progress;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        QVERIFY(!writer.writeModel(original.get(), stream, &progress));
        // Not even the header may have gone out, or the caller would be left with the start of a
        // file. The code 0 keeps this case apart from success, 1, and failure, -2.
        QCOMPARE(buffer.size(), 0);
        QCOMPARE(progress.errors, QStringList("No Models with visible Elements selected."));
        QCOMPARE(writer.result().code, 0);
        QVERIFY(!writer.writeConsolidatedModel({original.get()}, stream, &progress));
        QCOMPARE(buffer.size(), 0);
    }

    void namespaceQualifiesObjectsNotMaterials()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        Factory factory;
        // The namespace goes in front with "::", so "c1" becomes "ns::c1". Values have to follow
        // their renamed object, while the surface must still find its material under the plain
        // "m1".
        factory.options.nameSpace = "ns";
        QCOMPARE(importBytes(writeModel(original.get()), factory), 1);
        const auto model = takeModel(factory);
        QVERIFY(object<GeometricContainer>(*model, "ns::c1"));
        auto* surface = object<Surface>(*model, "ns::s1");
        QVERIFY(surface);
        QCOMPARE(surface->getMaterial()->getID(), QStringLiteral("m1"));
        QVERIFY(model->getRepository()->getProperty("ns::s1", "Height", model::DataTypeDouble));
    }

    void textureFilesAreFoundInTheFileFolderOnly_data()
    {
        QTest::addColumn<QString>("far");
        // "%1" stands for the name of the folder above the file's, "<root>" for its path.
        QTest::newRow("climbing out") << "../%1/sub/../../outside.png";
        QTest::newRow("through a link") << "out/outside.png";
        QTest::newRow("absolute") << "<root>/outside.png";
    }
    void textureFilesAreFoundInTheFileFolderOnly()
    {
        QFETCH(QString, far);
        const testSupport::TempFolder folder;
        // Resolved as text from the folder "sub", the first name goes up to the root, down two
        // levels and up two again, and so arrives at outside.png in the root. The link "sub/out"
        // reaches the same file without any dots in the name, and the absolute path names it
        // directly. The file does exist, so it is its place that rules it out.
        far.replace(QLatin1String("<root>"), folder.path())
            .replace(QLatin1String("%1"), QFileInfo(folder.path()).fileName());
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder.filePath("inside.png")));
        QVERIFY(image.save(folder.filePath("outside.png")));
        // Builds a bare material record without a header: index, name, fourteen floats and the
        // texture. The results are joined to the file as raw bytes, because streaming a QByteArray
        // would put its length in front.
        const auto material = [](const QString& id, const QByteArray& texture) {
            HandMadeFile record;
            record << qint32(id == "near" ? 0 : 1) << id;
            for (int i = 0; i < 14; ++i)
                record << 0.5f;
            record << texture;
            return record.bytes();
        };
        HandMadeFile file;
        file.header("App", "Fmt", "zr2");
        file << qint32(2) << qint32(2) << QString("near") << qint32(0) << QString("far")
             << qint32(1) << qint32(3) << qint32(2);
        // The mark "##TEXTUREFILE##" says that the name of an image file follows. The two records
        // have to come right behind the material count of 2 that ends the first part.
        QByteArray bytes = file.bytes() + material("near", "##TEXTUREFILE##inside.png")
            + material("far", "##TEXTUREFILE##" + far.toUtf8());
        HandMadeFile rest;
        rest << qint32(4) << qint32(0) << qint32(5) << qint32(0) << qint32(6) << qint32(601)
             << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        bytes += rest.bytes();
        const QString path = folder.writeFile("sub/textured.zr2", bytes);
        // inside.png now exists in the root and in "sub", so the path checked below tells which of
        // the two was taken.
        QVERIFY(QFile::copy(folder.filePath("inside.png"), folder.filePath("sub/inside.png")));
        QVERIFY(QFile::link(folder.path(), folder.filePath("sub/out")));

        Factory factory;
        DataZr2 driver(nullptr);
        testSupport::RecordingProgress progress;
        basic::ErrorCode result;
        // The import goes by path because the texture names are looked up from the folder of the
        // file.
        driver.importFile(result, &factory, path, &progress);
        QCOMPARE(result.code, 1);
        const auto model = takeModel(factory);
        QVERIFY(factory.getMaterial("near")->hasTexture());
        QCOMPARE(factory.getMaterial("near")->getTextureFile(), folder.filePath("sub/inside.png"));
        // A name that leads out of the folder is not followed.
        QVERIFY(!factory.getMaterial("far")->hasTexture());
        // A texture that is not found costs the material its texture and brings one message, but
        // the import still ends with 1.
        QCOMPARE(progress.errors.size(), 1);
        QVERIFY(progress.errors.first().startsWith("Could not find texture image file"));
    }

    void translationIsAddedAndRecorded()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        datamodelZr2::Zr2Writer writer(nullptr);
        zr2TestSupport::prepareWriter(writer, original.get());
        // With this option the offset is added to the coordinates and also recorded in the header,
        // where readTransformation finds it again.
        writer.exportOptions.writeTranslation = true;
        writer.setProjectTranslation(geometry3D::Point(10, 20, 0.5));
        const testSupport::TempFolder folder;
        const QString path = folder.filePath("moved.zr2");
        QCOMPARE(
            datamodelZr2::Zr2File::saveModel(writer, original.get(), path, 0, nullptr).code, 1);
        double x = 0, y = 0, z = 0;
        QVERIFY(DataZr2::readTransformation(path, x, y, z));
        QCOMPARE(x, 10.0);
        QCOMPARE(y, 20.0);
        QCOMPARE(z, 0.5);

        Factory factory;
        DataZr2 driver(nullptr);
        basic::ErrorCode result;
        driver.importFile(result, &factory, path, nullptr);
        QCOMPARE(result.code, 1);
        const auto model = takeModel(factory);
        // The translation occupies the fourth text, so application and format share the source
        // text and have to be split apart again.
        QCOMPARE(model->getMetaData().getSourceApp(), QStringLiteral("Modeller"));
        QCOMPARE(model->getMetaData().getSourceFormat(), QStringLiteral("ifc"));
        // Readers keep the offset in the coordinates.
        const auto* written = object<Surface>(*original, "s1");
        const auto* read = object<Surface>(*model, "s1");
        // The vertex comes back moved by the full offset: an x of 1 would be read as 11. The
        // import does not subtract what the header records.
        QCOMPARE(*read->getVertex(1), *written->getVertex(1) + geometry3D::Point(10, 20, 0.5));
    }

    void severalModelsWrittenAsOne()
    {
        const auto first = zr2TestSupport::oneSurfaceModel();
        Model second(QStringLiteral("model-2"));
        auto* container = new GeometricContainer(second.getRoot(), "c2", "Floors");
        second.getRepository()->addObject(container);
        addSquare(container, second, "floor", 0.0);

        datamodelZr2::Zr2Writer writer(nullptr);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // An empty list is no failure: the call returns false with code 0 and writes no bytes, so
        // the same stream can take the real write below.
        QVERIFY(!writer.writeConsolidatedModel({}, stream, nullptr));
        QCOMPARE(buffer.size(), 0);
        QCOMPARE(writer.result().code, 0);

        QVERIFY(writer.writeConsolidatedModel({first.get(), &second}, stream, nullptr));
        QCOMPARE(writer.result().code, 1);
        Factory factory;
        QCOMPARE(importBytes(buffer.data(), factory), 1);
        const auto model = takeModel(factory);
        const model::MetaData& metaData = model->getMetaData();
        // The two models have separate metadata, so the file gets a header of its own, with "---"
        // in place of a source file name. The source model identifier is checked for presence
        // alone.
        QCOMPARE(metaData.getSourceApp(), QStringLiteral("VELMAR QUON"));
        QCOMPARE(metaData.getSourceFormat(), QStringLiteral("zr2"));
        QCOMPARE(metaData.getExportFormatName(), QStringLiteral("zr2"));
        QCOMPARE(metaData.getSourceFileName(), QStringLiteral("---"));
        QVERIFY(!metaData.getSourceModelID().isEmpty());
        // The containers of both models, "c1" and "c2", end up side by side under one root.
        QCOMPARE(model->getRoot()->childCount(), 2);
        QCOMPARE(object<Surface>(*model, "floor")->getTriangleCount(), 2);
        QCOMPARE(object<Surface>(*model, "s1")->getMaterial()->getID(), QStringLiteral("m1"));

        // One model keeps its own header.
        QBuffer single;
        single.open(QIODevice::WriteOnly);
        QDataStream singleStream(&single);
        // The same writer is used once more, so nothing of the combined header may carry over into
        // this write.
        QVERIFY(writer.writeConsolidatedModel({first.get()}, singleStream, nullptr));
        Factory again;
        QCOMPARE(importBytes(single.data(), again), 1);
        QCOMPARE(takeModel(again)->getMetaData().getSourceApp(), QStringLiteral("Modeller"));
    }

    void hierarchyOfEveryKindRoundTrips()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        auto* walls = object<GeometricContainer>(*original, "c1");
        auto* wall = object<Surface>(*original, "s1");
        // Openings are children of the surface they belong to, so the door and the window hang
        // below the wall and not below the container.
        Surface* door = addSquare(wall, *original, "door", 0.0);
        door->setOpening(true);
        addSquare(wall, *original, "window", 1.0)->setOpening(true);

        auto* composite = new GeometricContainer(walls, "comp", "Composite");
        composite->setComposite(true);
        original->getRepository()->addObject(composite);
        // addSquare needs a parent, so the shape starts as a child of the composite. It is then
        // taken out of the children and set as the reference, which leaves it in the repository
        // but outside the tree.
        Surface* shape = addSquare(composite, *original, "shape", 2.0);
        composite->removeChild(shape);
        composite->setReference(shape);
        original->getRepository()->addObject(
            new domainGeometry3D::GenericElement(walls, "g", "Generic"));

        auto* lines = new domainGeometry3D::ObjectLines(walls, "l", "Lines");
        original->getRepository()->addObject(lines);
        // Two points and the index pair 0, 1 make one line.
        lines->setLines({geometry3D::Point(0, 0, 0), geometry3D::Point(1, 2, 3)}, {0, 1}, 1e-5);
        auto* text = new domainGeometry3D::ObjectText(walls, "t", "Text");
        original->getRepository()->addObject(text);
        text->setPositions({geometry3D::Point(4, 5, 6)});
        domainGeometry3D::TextItem item;
        item.text = "Label";
        item.height = 0.5;
        item.setRotationZ(0.25);
        item.position = 0;
        text->addTextItem(item);
        auto* point = new domainGeometry3D::ObjectPoint(walls, "p", "Point");
        original->getRepository()->addObject(point);
        point->setPoint(geometry3D::Point(7, 8, 9));
        auto* proxy = new domainGeometry3D::GeometricProxy(walls, "x", "Proxy");
        original->getRepository()->addObject(proxy);
        // Nothing named "elsewhere" is added to the model here; the proxy has to keep the
        // identifier even so.
        proxy->setReferencedId("elsewhere");
        // An alignment of version 2 gets station parts when it is read; they replace the
        // points of its container.
        auto* axis = new GeometricContainer(walls, "axis", "Axis");
        // The alignment gets a container to itself because reading it replaces the points of that
        // container, which would otherwise hit the point "p".
        original->getRepository()->addObject(axis);
        domainGeometry3D::ObjectAlignment* alignment
            = zr2TestSupport::addAlignment(axis, *original, "a");
        // The wall's material is given to these elements before the model is written. The window
        // is fetched by identifier because the pointer from addSquare was not kept.
        for (auto* element : std::initializer_list<domainGeometry3D::GeometricElement*> {
                 door, shape, lines, text, point, alignment, object<Surface>(*original, "window")})
            element->setMaterial(wall->getMaterial());

        const QByteArray bytes = writeModel(original.get());
        Factory factory;
        QString result;
        QCOMPARE(importBytes(bytes, factory, nullptr, &result), 1);
        const auto model = takeModel(factory);

        auto* readWall = object<Surface>(*model, "s1");
        QCOMPARE(readWall->getChildren().size(), 2);
        auto* readDoor = object<Surface>(*model, "door");
        QVERIFY(readDoor->isOpening());
        QCOMPARE(readDoor->getParent(), static_cast<model::IContainer*>(readWall));
        // Geometry stands in the data section and is tied to its object by index, so this shows
        // that surfaces nested below a surface get their data too.
        QCOMPARE(readDoor->getTriangleCount(), 2);
        QCOMPARE(object<Surface>(*model, "window")->getTriangleCount(), 2);

        auto* readComposite = object<GeometricContainer>(*model, "comp");
        QVERIFY(readComposite->isComposite());
        auto* readShape = object<Surface>(*model, "shape");
        // Both sides are pointers, so the reference has to be the very object the model yields for
        // "shape". It must have no parent, as a referenced shape is not one of the children.
        QCOMPARE(readComposite->getReference(), readShape);
        QVERIFY(!readShape->getParent());
        QCOMPARE(readShape->getTriangleCount(), 2);

        auto* readLines = object<domainGeometry3D::ObjectLines>(*model, "l");
        QCOMPARE(readLines->getLineCount(), 1);
        QCOMPARE(*readLines->getVertex(1), geometry3D::Point(1, 2, 3));
        auto* readText = object<domainGeometry3D::ObjectText>(*model, "t");
        QCOMPARE(readText->getItems().size(), 1);
        QCOMPARE(readText->getItems().first().text, QStringLiteral("Label"));
        QCOMPARE(readText->getItems().first().rz, 0.25);
        QCOMPARE(*readText->getVertex(0), geometry3D::Point(4, 5, 6));
        QCOMPARE(*object<domainGeometry3D::ObjectPoint>(*model, "p")->getPoint(),
            geometry3D::Point(7, 8, 9));
        QCOMPARE(object<domainGeometry3D::GenericElement>(*model, "g")->getName(),
            QStringLiteral("Generic"));
        QCOMPARE(object<domainGeometry3D::GeometricProxy>(*model, "x")->getReferencedId(),
            QStringLiteral("elsewhere"));
        auto* readAlignment = object<domainGeometry3D::ObjectAlignment>(*model, "a");
        // The alignment "a" comes back under "Axis", the name its container was given above.
        QCOMPARE(readAlignment->getName(), QStringLiteral("Axis"));
        QCOMPARE(readAlignment->getVersion(), 2);
        QCOMPARE(readAlignment->getAlignmentType(), 3);
        QCOMPARE(readAlignment->getStationStart(), 100.0);
        QCOMPARE(readAlignment->getSegments().size(), 1);
        QCOMPARE(readAlignment->getVertexCount(), alignment->getVertexCount());
        // These station parts are found under the alignment's own identifier with a suffix, ":P0"
        // and ":L0".
        QVERIFY(model->getRepository()->getObject("a:P0"));
        QVERIFY(model->getRepository()->getObject("a:L0"));
    }
};

VELMAR_TEST(TestZr2Model)
#include "tst_zr2model.moc"
