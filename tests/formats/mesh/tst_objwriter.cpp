/*
 * Exports small models built in memory and checks the written OBJ text, its material library and
 * the result codes. WrittenModel supplies the model wherever one is needed, and linesOf and
 * startingWith cut the output into lines that are compared as exact strings. One test sends an
 * export back through the OBJ reader, assimp and tinyobjloader, so a mistake shared by writer and
 * reader can still show. The last tests make an export fail and look at what is left on disk.
 * Expected numbers follow from the order in which WrittenModel creates its objects.
 */
#include "recordingprogress.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/objwriter.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/tempdirectory.h>
#include <basic/wholefile.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <tiny_obj_loader.h>

#include <QFile>
#include <QtTest>

#include <cmath>

#include <unistd.h>

using domainGeometry3D::Surface;

namespace {

// A model of surfaces and line objects built through the OBJ factory: a quad (4 points, 2
// triangles) and a triangle of material "stone", a line object between them, and as many
// further small triangles of material "glass" (transparency 0.25) as asked.
struct WrittenModel
{
    explicit WrittenModel(int extraTriangles = 0)
    {
        factory.initModel(QStringLiteral("m"));
        auto* root = factory.createRootContainer(QStringLiteral("root"), QStringLiteral("m.obj"));
        stone = factory.startMaterial(QStringLiteral("ns::stone"), QStringLiteral("stone"));
        stone->setDiffuse(basic::Color4(0.5f, 0.25f, 0.125f, 1.0f));
        auto* glass = factory.startMaterial(QStringLiteral("ns::glass"), QStringLiteral("glass"));
        glass->setTransparency(0.25f);
        // Objects are exported in the order of these calls, and vertex and normal numbers run on
        // from one to the next. Moving a call changes the face and line numbers the tests expect.
        Surface* quad = factory.createSurface(root, QStringLiteral("quad"), QStringLiteral("quad"));
        // The two triangles share the diagonal from point 0 to point 2, so six corner indices need
        // just four points.
        quad->setTriangles(
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
        quad->setMaterial(stone);
        auto* lines = factory.createLines(root, QStringLiteral("edge"), QStringLiteral("edge"));
        lines->setLines({{0, 0, 1}, {1, 0, 1}}, {0, 1}, 1e-5);
        lines->setMaterial(stone);
        Surface* triangle
            = factory.createSurface(root, QStringLiteral("tri"), QStringLiteral("tri"));
        // The third point has three different coordinates, 0, 1 and 2.5, so swapped axes show in
        // its written line.
        triangle->setTriangles({{0, 0, 2}, {1, 0, 2}, {0, 1, 2.5}}, {0, 1, 2}, {}, 1e-5);
        triangle->setMaterial(stone);
        for (int i = 0; i < extraTriangles; ++i) {
            // The identifiers differ (extra0, extra1) while the name is the same for all, so a
            // test can tell which of the two the writer used.
            Surface* extra = factory.createSurface(
                root, QStringLiteral("extra%1").arg(i), QStringLiteral("extra"));
            // Triangle i starts at x = i and is half a unit wide: for i = 1 it covers 1 to 1.5. It
            // shares no point with its neighbours, so each one adds three vertices.
            extra->setTriangles(
                {{double(i), 5, 0}, {i + 0.5, 5, 0}, {double(i), 5.5, 0.25}}, {0, 1, 2}, {}, 1e-5);
            extra->setMaterial(glass);
        }
        factory.postProcess(reporter, 0);
    }
    // The body runs before the members are destroyed, so the factory still exists while its model
    // is deleted.
    ~WrittenModel() { factory.deleteModel(); }

    datamodelOBJ::Factory factory;
    basic::IProgressDelegate reporter;
    domainGeometry3D::Material* stone = nullptr;
};

// Blank lines are dropped but nothing is trimmed, so a space at the end of a written line counts
// in a comparison.
QStringList linesOf(const QString& path)
{
    return QString::fromUtf8(testSupport::readFile(path))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Callers include the space after the keyword, so "v " finds the vertices without the "vn " lines
// of the normals. Matches keep the order of the file, which lets a test pick an object's line with
// first() or last().
QStringList startingWith(const QStringList& lines, const QString& start)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(start))
            found.append(line);
    }
    return found;
}

} // namespace

class TestObjWriter : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot after each test function, also after a failed one, so singleton state
    // that is reset here does not reach the next test.
    void cleanup() { testSupport::resetSingletons(); }

    // Vertices and normals are numbered across the objects; a line object advances only the
    // vertices, and without exportLines it is left out altogether.
    void numberingAcrossObjects()
    {
        WrittenModel model;
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("out.obj"));
        datamodelOBJ::ExportOptions options;
        datamodelOBJ::ObjWriter writer;
        QCOMPARE(writer.exportToFile({model.factory.model}, options, path, nullptr).code, 1);
        QStringList lines = linesOf(path);
        QCOMPARE(startingWith(lines, QStringLiteral("mtllib ")),
            QStringList {QStringLiteral("mtllib out.mtl")});
        QCOMPARE(startingWith(lines, QStringLiteral("l ")), QStringList {QStringLiteral("l 5 6")});
        // Four quad points and two line points come before, so the triangle starts at 4 + 2 + 1 =
        // 7. The quad's two triangles took normals 1 and 2, which leaves 3.
        QCOMPARE(
            startingWith(lines, QStringLiteral("f ")).last(), QStringLiteral("f 7//3 8//3 9//3"));
        QCOMPARE(startingWith(lines, QStringLiteral("o ")),
            QStringList(
                {QStringLiteral("o quad"), QStringLiteral("o edge"), QStringLiteral("o tri")}));

        // The same writer exports again to the same path, so its numbering has to start over and
        // the new file has to replace the old one. The triangle now starts at 4 + 1 = 5 and keeps
        // normal 3.
        options.exportLines = false;
        QCOMPARE(writer.exportToFile({model.factory.model}, options, path, nullptr).code, 1);
        lines = linesOf(path);
        QVERIFY(startingWith(lines, QStringLiteral("l ")).isEmpty());
        QCOMPARE(
            startingWith(lines, QStringLiteral("f ")).last(), QStringLiteral("f 5//3 6//3 7//3"));
        // Four points and three: the points of the line object are gone too, not just its "l"
        // line.
        QCOMPARE(startingWith(lines, QStringLiteral("v ")).size(), 7);
    }

    void materialLibraryAndAxes()
    {
        // Both extra triangles use glass, so a writer that listed a material per object would
        // repeat it in the library.
        WrittenModel model(2);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("site.obj"));
        datamodelOBJ::ExportOptions options;
        options.axisX = 0;
        options.axisY = 2;
        options.axisZ = -2;
        datamodelOBJ::ObjWriter writer;
        QCOMPARE(writer.exportToFile({model.factory.model}, options, path, nullptr).code, 1);
        // (0, 1, 2.5) is written as (x, z, -y).
        QVERIFY(linesOf(path).contains(QStringLiteral("v 0.000000 2.500000 -1.000000")));
        // The library takes the base name of the export, site.obj giving site.mtl, and lies in the
        // same folder.
        const QStringList library = linesOf(folder.filePath(QStringLiteral("site.mtl")));
        // Each material once, in the order of first use.
        QCOMPARE(startingWith(library, QStringLiteral("newmtl ")),
            QStringList({QStringLiteral("newmtl ns::stone"), QStringLiteral("newmtl ns::glass")}));
        // Kd carries three of the colour's four components. They all differ, so swapped channels
        // would show.
        QVERIFY(library.contains(QStringLiteral("Kd 0.500000 0.250000 0.125000")));
        // "Tr" the transparency, "d" the opacity.
        QCOMPARE(startingWith(library, QStringLiteral("Tr ")),
            QStringList({QStringLiteral("Tr 0.00"), QStringLiteral("Tr 0.25")}));
        // Both lines come from one value: glass with transparency 0.25 has opacity 1 - 0.25 =
        // 0.75.
        QCOMPARE(startingWith(library, QStringLiteral("d ")),
            QStringList({QStringLiteral("d 1.00"), QStringLiteral("d 0.75")}));
        // The space after the 2 is part of the expected text.
        QCOMPARE(
            startingWith(library, QStringLiteral("illum")).first(), QStringLiteral("illum 2 "));
    }

    void nothingToWrite()
    {
        testSupport::TempFolder folder;
        // The device is open for writing, so the refusals below cannot be put down to it.
        QFile device(folder.filePath(QStringLiteral("a.obj")));
        QVERIFY(device.open(QIODevice::WriteOnly));
        datamodelOBJ::ObjWriter writer;
        // The calls that write to a device leave their reason in result(), where exportToFile
        // returns it. The second call replaces the result of the first.
        QVERIFY(!writer.exportDocument(nullptr, {}, device, device.fileName(), nullptr));
        QCOMPARE(writer.result().code, -2);
        QCOMPARE(writer.result().message(), QStringLiteral("No model"));
        QVERIFY(!writer.exportProject({}, {}, device, device.fileName(), nullptr));
        QCOMPARE(writer.result().message(), QStringLiteral("No models"));
    }

    // What the writer wrote reads back equal through the OBJ reader, and assimp and
    // tinyobjloader read the same counts from it.
    void writtenFileReadsBack()
    {
        WrittenModel model(3);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("back.obj"));
        datamodelOBJ::ObjWriter writer;
        QCOMPARE(writer.exportToFile({model.factory.model}, {}, path, nullptr).code, 1);

        // A second factory takes the imported model, so both can be compared side by side. No
        // WrittenModel looks after this one, hence the deleteModel call below.
        datamodelOBJ::Factory again;
        QCOMPARE(datamodelOBJ::DataOBJ().importFile(&again, path, nullptr), 1);
        QList<Surface*> written;
        QList<Surface*> read;
        // The lists are later paired by position, so the reader has to bring the surfaces back in
        // the order they were written. Objects that are not surfaces are passed over.
        for (model::Element* e : model.factory.model->getRepository()->getObjects())
            if (auto* s = dynamic_cast<Surface*>(e))
                written.append(s);
        for (model::Element* e : again.model->getRepository()->getObjects())
            if (auto* s = dynamic_cast<Surface*>(e))
                read.append(s);
        // A failed QCOMPARE returns from the test, so the loop below cannot index past the shorter
        // list. The vertex count check does the same for the inner loop.
        QCOMPARE(read.size(), written.size());
        for (int i = 0; i < read.size(); ++i) {
            // The writer puts the identifier on the "o" line, and the reader takes it as the name.
            // Materials follow the same rule with ns::stone.
            QCOMPARE(read.at(i)->getName(), written.at(i)->getID());
            QCOMPARE(read.at(i)->getTriangleCount(), written.at(i)->getTriangleCount());
            QCOMPARE(read.at(i)->getVertexCount(), written.at(i)->getVertexCount());
            for (int v = 0; v < read.at(i)->getVertexCount(); ++v) {
                // The file holds coordinates as text with six decimals, so points are compared
                // with a tolerance, not for equality.
                const geometry3D::Point d
                    = *read.at(i)->getVertex(v) - *written.at(i)->getVertex(v);
                QVERIFY(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-6);
            }
            QCOMPARE(read.at(i)->getMaterial()->getName(), written.at(i)->getMaterial()->getID());
            QCOMPARE(read.at(i)->getMaterial()->getDiffuse().r,
                written.at(i)->getMaterial()->getDiffuse().r);
            // Equality works because 0.25 survives two decimals; a value such as 0.333 would come
            // back changed.
            QCOMPARE(read.at(i)->getMaterial()->getTransparency(),
                written.at(i)->getMaterial()->getTransparency());
        }
        again.deleteModel();

        Assimp::Importer importer;
        // The importer owns the scene and has to outlive the counting below.
        const aiScene* scene = importer.ReadFile(path.toStdString(), aiProcess_Triangulate);
        QVERIFY(scene);
        // Assimp gives a line as a face with two indices, so counting just the faces with three
        // keeps the line object out.
        unsigned faces = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces; ++f)
                faces += scene->mMeshes[m]->mFaces[f].mNumIndices == 3 ? 1 : 0;
        }
        // Two of the quad, one triangle and three extra ones.
        QCOMPARE(faces, 6u);

        tinyobj::ObjReader reader;
        QVERIFY2(reader.ParseFromFile(path.toStdString()), reader.Error().c_str());
        // The array is flat with three floats a point: 18 points make 54 entries.
        QCOMPARE(reader.GetAttrib().vertices.size(), std::size_t((4 + 2 + 3 + 9) * 3));
        std::size_t triangles = 0;
        std::size_t segments = 0;
        for (const tinyobj::shape_t& shape : reader.GetShapes()) {
            // These arrays have one entry per face and one per polyline, so their sizes count
            // faces and lines, not points.
            triangles += shape.mesh.num_face_vertices.size();
            segments += shape.lines.num_line_vertices.size();
        }
        QCOMPARE(triangles, std::size_t(6));
        QCOMPARE(segments, std::size_t(1));
        QCOMPARE(reader.GetMaterials().size(), std::size_t(2));
        QCOMPARE(reader.GetMaterials().at(1).dissolve, 0.75f);
    }

    // A staging name beside the export taken by a link to a folder of the user's (in a shared
    // folder another user may plant one) refuses the export with its reason: nothing is
    // written, and the folder behind the link keeps its files.
    void linkAtTheStagingNameRefusesTheExport_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("link") << false;
        QTest::newRow("another user's link") << true;
    }
    void linkAtTheStagingNameRefusesTheExport()
    {
        QFETCH(bool, foreign);
        if (foreign && ::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        WrittenModel model;
        testSupport::TempFolder folder;
        const QString kept = folder.writeFile(QStringLiteral("victim/keep.txt"), "keep");
        // A link cannot be made in a folder that does not exist yet.
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("shared"))));
        const QString path = folder.filePath(QStringLiteral("shared/report.obj"));
        // Asking for the name instead of spelling it out keeps the link in the right place if the
        // naming scheme changes.
        const QString staging = basic::SaveJournal::stagingFolderFor(path);
        QVERIFY(QFile::link(QFileInfo(kept).absolutePath(), staging));
        // lchown changes the owner of the link itself, where chown would follow it to the folder
        // behind.
        if (foreign)
            QCOMPARE(::lchown(QFile::encodeName(staging).constData(), 65534, 65534), 0);
        datamodelOBJ::ObjWriter writer;
        const basic::ErrorCode result
            = writer.exportToFile({model.factory.model}, {}, path, nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY2(result.message().contains(staging), qPrintable(result.message()));
        QCOMPARE(testSupport::readFile(kept), QByteArray("keep"));
        // The link has to survive as well: the export may neither remove it nor put a folder in
        // its place.
        QVERIFY(basic::isSymbolicLink(staging));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("shared/report.mtl"))));
    }

    // A cancelled export and one that meets a full disk report their failure and leave the
    // file that was there as it was, with no cut-off OBJ file and no library.
    void cancelledOrFailedExportLeavesNoPartialFile()
    {
        WrittenModel model(60);
        testSupport::TempFolder folder;
        // The OBJ file exists beforehand and the library does not, so a keep.mtl found later can
        // come only from one of the exports below.
        const QString path = folder.writeFile(QStringLiteral("keep.obj"), "old");
        const QString library = folder.filePath(QStringLiteral("keep.mtl"));
        meshTest::RecordingProgress progress;
        progress.cancelAfter = 1;
        datamodelOBJ::ObjWriter writer;
        const basic::ErrorCode cancelled
            = writer.exportToFile({model.factory.model}, {}, path, &progress);
        // A cancelled export has code 0, between 1 for success and the negative codes for
        // failures, so a caller that tests for negative codes alone misses it.
        QCOMPARE(cancelled.code, 0);
        QCOMPARE(cancelled.message(), QStringLiteral("Aborted"));
        QCOMPARE(testSupport::readFile(path), QByteArray("old"));
        QVERIFY(!QFile::exists(library));

        // The child answers with a number: 1 when the export did not report a failure (a cancel,
        // code 0, counts here too), 2 when the old file changed, 0 when both checks passed.
        const int outcome = testSupport::runInChild(
            [&] {
                datamodelOBJ::ObjWriter full;
                const basic::ErrorCode failed
                    = full.exportToFile({model.factory.model}, {}, path, nullptr);
                if (failed.code >= 0)
                    return 1;
                return testSupport::readFile(path) == "old" ? 0 : 2;
            },
            2000);
        QCOMPARE(outcome, 0);
        // The child worked in the same folder, so a library it left behind would be seen from
        // here.
        QVERIFY(!QFile::exists(library));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it.
VELMAR_TEST(TestObjWriter)
#include "tst_objwriter.moc"
