#include "recordingprogress.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/surfacemerge.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/forgedimages.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <xqtglData/renderobjects.h>

#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QtTest>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

using domainGeometry3D::Surface;

namespace {

// One OBJ import of a text written to a temporary folder (with optional MTL files beside it),
// the factory's model kept until the fixture goes.
struct ObjImport
{
    explicit ObjImport(const QByteArray& obj, const QString& nameSpace = QStringLiteral("ns"),
        const QList<QPair<QString, QByteArray>>& extraFiles = {})
    {
        factory.options.nameSpace = nameSpace;
        for (const auto& file : extraFiles)
            folder.writeFile(file.first, file.second);
        path = folder.writeFile(QStringLiteral("model.obj"), obj);
    }
    ~ObjImport() { factory.deleteModel(); }

    int run()
    {
        datamodelOBJ::DataOBJ reader;
        return reader.importFile(&factory, path, &progress);
    }
    template <typename T> T* object(const QString& id) const
    {
        return dynamic_cast<T*>(factory.model->getRepository()->getObject(id));
    }
    geometry3D::Point corner(const Surface* surface, int triangle, int corner) const
    {
        return *surface->getVertex(int(surface->getTriangles().at(triangle).corner(corner)));
    }

    testSupport::TempFolder folder;
    QString path;
    datamodelOBJ::Factory factory;
    meshTest::RecordingProgress progress;
};

QByteArray grid(int triangles)
{
    // A strip of triangles in the plane z = 0, all facing up.
    QByteArray text;
    const int columns = triangles / 2 + 2;
    for (int i = 0; i < columns; ++i)
        text += "v " + QByteArray::number(i) + " 0 0\nv " + QByteArray::number(i) + " 1 0\n";
    for (int t = 0; t < triangles; ++t) {
        const int column = t / 2;
        const int a = column * 2 + 1;
        if (t % 2 == 0)
            text += "f " + QByteArray::number(a) + ' ' + QByteArray::number(a + 2) + ' '
                + QByteArray::number(a + 1) + '\n';
        else
            text += "f " + QByteArray::number(a + 1) + ' ' + QByteArray::number(a + 2) + ' '
                + QByteArray::number(a + 3) + '\n';
    }
    return text;
}

} // namespace

class TestObjReader : public QObject
{
    Q_OBJECT

private slots:
    // The merge off the reading thread gives every surface the vertices and triangles that
    // Surface::setTriangles gives it: points used again and again, points at equal places under
    // other indices, points closer than the tolerance and triangles that become degenerate,
    // with the texture coordinates of the triangles that stay.
    void mergeQueueMergesAsTheSurfaceDoes_data()
    {
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<bool>("textured");
        QTest::newRow("tolerance of the reader") << 1e-5 << false;
        QTest::newRow("wide tolerance") << 0.3 << false;
        QTest::newRow("no tolerance") << 0.0 << false;
        QTest::newRow("negative tolerance") << -1.0 << false;
        QTest::newRow("textured, tolerance of the reader") << 1e-5 << true;
        QTest::newRow("textured, wide tolerance") << 0.3 << true;
    }
    void mergeQueueMergesAsTheSurfaceDoes()
    {
        QFETCH(double, tolerance);
        QFETCH(bool, textured);
        QRandomGenerator random(4242);
        QVector<geometry3D::Point> points;
        for (int i = 0; i < 900; ++i) {
            const int k = int(random.bounded(300));
            const double near = random.bounded(4) == 0 ? random.bounded(2e-5) : 0.0;
            points.append(geometry3D::Point((k % 10) * 0.25 + near, (k / 10) * 0.25, k % 3));
        }
        QVector<quint32> indices;
        for (int i = 0; i < 3000; ++i)
            indices.append(quint32(random.bounded(points.size())));
        QVector<basic::TriangleUV> uvs;
        for (int t = 0; textured && t < indices.size() / 3; ++t) {
            basic::TriangleUV uv;
            for (auto& corner : uv.corners)
                corner = {float(random.bounded(1.0)), float(random.bounded(1.0))};
            uvs.append(uv);
        }

        Surface expected(nullptr, QStringLiteral("e"), QStringLiteral("e"));
        expected.setTriangles(points, indices, uvs, tolerance);
        Surface queued(nullptr, QStringLiteral("q"), QStringLiteral("q"));
        Surface second(nullptr, QStringLiteral("s"), QStringLiteral("s"));
        {
            datamodelOBJ::SurfaceMergeQueue queue(tolerance);
            queue.add(&queued, points, indices, uvs);
            queue.add(&second, points, indices, uvs);
            queue.finish();
        }
        // The render meshes are those the surface makes itself, handed out in queued order.
        const xqtgl::RenderObjects& registry = xqtgl::RenderObjects::instance();
        const xqtgl::RenderMesh* made = registry.mesh(queued.triangleMesh());
        const xqtgl::RenderMesh* own = registry.mesh(expected.triangleMesh());
        QVERIFY(made && own);
        QCOMPARE(made->indexCount, own->indexCount);
        QCOMPARE(made->vertexCount, own->vertexCount);
        QVERIFY(std::equal(made->vertices, made->vertices + 3 * made->vertexCount, own->vertices));
        // Flat meshes hold a normal per triangle, the others one per vertex.
        QCOMPARE(!made->normals, !own->normals);
        QCOMPARE(!made->faceNormals, !own->faceNormals);
        if (made->normals)
            QVERIFY(std::equal(made->normals, made->normals + 3 * made->vertexCount, own->normals));
        if (made->faceNormals) {
            QVERIFY(std::equal(
                made->faceNormals, made->faceNormals + made->indexCount, own->faceNormals));
        }
        QVERIFY(std::equal(made->indices, made->indices + made->indexCount, own->indices));
        QCOMPARE(!made->texCoords, !textured);
        QCOMPARE(!own->texCoords, !textured);
        // Two per vertex, or of a flat mesh two per corner.
        const quint32 texCoordCount = 2 * (made->faceNormals ? made->indexCount : made->vertexCount);
        if (textured) {
            QVERIFY(std::equal(made->texCoords, made->texCoords + texCoordCount, own->texCoords));
        }
        QVERIFY(second.triangleMesh() > queued.triangleMesh());
        QCOMPARE(queued.getVertexCount(), expected.getVertexCount());
        for (int v = 0; v < expected.getVertexCount(); ++v)
            QCOMPARE(*queued.getVertex(v), *expected.getVertex(v));
        QCOMPARE(queued.getTriangleCount(), expected.getTriangleCount());
        for (int t = 0; t < expected.getTriangleCount(); ++t) {
            const Surface::Triangle& a = queued.getTriangles().at(t);
            const Surface::Triangle& b = expected.getTriangles().at(t);
            QCOMPARE(QVector<quint32>({a.a, a.b, a.c}), QVector<quint32>({b.a, b.b, b.c}));
        }
        QCOMPARE(queued.triangleUVs().size(), textured ? expected.getTriangleCount() : 0);
        for (int t = 0; t < queued.triangleUVs().size(); ++t) {
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(queued.triangleUVs().at(t).corners[k].u,
                    expected.triangleUVs().at(t).corners[k].u);
                QCOMPARE(queued.triangleUVs().at(t).corners[k].v,
                    expected.triangleUVs().at(t).corners[k].v);
            }
        }
    }

    void cleanup() { testSupport::resetSingletons(); }

    // The model, its root with the file's name and property, and the identifiers of groups,
    // surfaces, lines and fallback materials, made unique by numbers.
    void modelAndIdentifiers()
    {
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\ng roof\nf 1 2 3\ng roof\nf 1 2 3\ng roof\n"
                      "f 1 2 3\nl 1 2\n");
        QCOMPARE(run.run(), 1);
        QCOMPARE(run.factory.model->getName(), QStringLiteral("OBJ Model [model.obj]"));
        QCOMPARE(run.factory.model->getMetaData().getExportFormatName(), QStringLiteral("OBJ"));
        QVERIFY(run.object<domainGeometry3D::GeometricContainer>(QStringLiteral("ns::C-roof")));
        QVERIFY(run.object<domainGeometry3D::GeometricContainer>(QStringLiteral("ns::C-roof:2")));
        QVERIFY(run.object<domainGeometry3D::GeometricContainer>(QStringLiteral("ns::C-roof:3")));
        // A named group names the objects that follow it, made unique the same way.
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-roof")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-roof:2")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-roof:3")));
        // The lines keep the current (faces) material.
        auto* lines = run.object<domainGeometry3D::ObjectLines>(QStringLiteral("ns::L-roof"));
        QVERIFY(lines);
        QCOMPARE(lines->getMaterial()->getID(), QStringLiteral("ns::obj-default-mat-faces"));
        QCOMPARE(lines->getParent(),
            run.object<domainGeometry3D::GeometricContainer>(QStringLiteral("ns::C-roof:3")));
        QCOMPARE(run.factory.importRoot()->getName(), QStringLiteral("model.obj"));

        ObjImport bare(
            "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no wall\nf 1 2 3\ng\nl 1 2\n", QString());
        QCOMPARE(bare.run(), 1);
        QVERIFY(bare.object<Surface>(QStringLiteral("::S-obj-default-mat-faces")));
        QCOMPARE(bare.object<Surface>(QStringLiteral("::S-obj-default-mat-faces"))->getName(),
            QStringLiteral("Object-1"));
        QVERIFY(bare.object<Surface>(QStringLiteral("::S-wall")));
        // "g" without a name keeps the object name for the following objects.
        QVERIFY(bare.object<domainGeometry3D::ObjectLines>(QStringLiteral("::L-wall")));
        QVERIFY(bare.object<domainGeometry3D::GeometricContainer>(QStringLiteral("::C-Group-1")));
        QCOMPARE(bare.factory.findMaterial(QStringLiteral("obj-default-mat-faces"))->getID(),
            QStringLiteral("obj-default-mat-faces"));
    }

    // Many objects of one name are numbered as few are, without a search per earlier repeat.
    void manyObjectsOfOneName()
    {
        const int repeats = 20000;
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\n" + QByteArray("o part\nf 1 2 3\n").repeated(repeats));
        QCOMPARE(run.run(), 1);
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-part")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-part:2")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-part:%1").arg(repeats)));
        QVERIFY(!run.object<Surface>(QStringLiteral("ns::S-part:%1").arg(repeats + 1)));
    }

    // An object with a vertex beyond any real site is left out with a warning; its neighbours
    // stay. A vertex that is no number stops the import (unreadableVerticesStopTheImport).
    void objectsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("far");
        QTest::addColumn<bool>("leftOut");
        QTest::newRow("1e300") << QByteArray("1e300") << true;
        QTest::newRow("-2e10") << QByteArray("-2e10") << true;
        QTest::newRow("9e9, a grid coordinate in millimetres") << QByteArray("9e9") << false;
    }
    void objectsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, far);
        QFETCH(bool, leftOut);
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\nv " + far + " 0 0\no near\nf 1 2 3\no far\nf 4 2 3\n");
        QCOMPARE(run.run(), 1);
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-near")));
        QCOMPARE(!run.object<Surface>(QStringLiteral("ns::S-far")), leftOut);
        QCOMPARE(!(run.progress.messages + run.progress.errors).filter(QStringLiteral("beyond any real site")).isEmpty(), leftOut);
    }

    void facesAreFannedWithTheirTextureCoordinates()
    {
        ObjImport run("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                      "o quad\nf 1/1 2/2 3/3 4/4\n");
        QCOMPARE(run.run(), 1);
        Surface* quad = run.object<Surface>(QStringLiteral("ns::S-quad"));
        QCOMPARE(quad->getTriangleCount(), 2);
        QCOMPARE(run.corner(quad, 1, 2), geometry3D::Point(0, 1, 0));
        QCOMPARE(quad->triangleUVs().size(), 2);
        QCOMPARE(quad->triangleUVs().at(1).corners[1].u, 1.0f);
        QCOMPARE(quad->triangleUVs().at(1).corners[1].v, 1.0f);

        // Negative references count back from the last vertex read.
        QByteArray ten;
        for (int i = 1; i <= 10; ++i)
            ten += "v " + QByteArray::number(i) + " " + QByteArray::number(i * i) + " 0\n";
        ObjImport back(ten + "o tail\nf -3 -2 -1\n");
        QCOMPARE(back.run(), 1);
        Surface* tail = back.object<Surface>(QStringLiteral("ns::S-tail"));
        QCOMPARE(back.corner(tail, 0, 0), geometry3D::Point(8, 64, 0));
        QCOMPARE(back.corner(tail, 0, 2), geometry3D::Point(10, 100, 0));
    }

    // A concave polygon covers its own area, every triangle facing the way the polygon turns,
    // with each corner's texture coordinate (references counted back from the last one); the
    // fan from the first corner would cover 16 of this L's 12 units with one triangle flipped.
    void concavePolygonsCoverTheirArea()
    {
        const double corners[6][2] = {{4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 0}, {4, 0}};
        QByteArray text;
        for (const auto& c : corners)
            text += "v " + QByteArray::number(c[0]) + " " + QByteArray::number(c[1]) + " 0\n";
        for (const auto& c : corners)
            text
                += "vt " + QByteArray::number(c[0] / 4) + " " + QByteArray::number(c[1] / 4) + "\n";
        ObjImport run(text + "o L\nf 1/-6 2/-5 3/-4 4/-3 5/-2 6/-1\n");
        QCOMPARE(run.run(), 1);
        Surface* shape = run.object<Surface>(QStringLiteral("ns::S-L"));
        QVERIFY2(shape, qPrintable(run.progress.messages.join('\n')));
        QCOMPARE(shape->getTriangleCount(), 4);
        QCOMPARE(shape->triangleUVs().size(), 4);
        double area = 0.0;
        for (int t = 0; t < shape->getTriangleCount(); ++t) {
            const geometry3D::Point a = run.corner(shape, t, 0);
            const geometry3D::Point b = run.corner(shape, t, 1);
            const geometry3D::Point c = run.corner(shape, t, 2);
            const double z = (b - a).cross(c - a).z / 2;
            QVERIFY2(z > 0, qPrintable(QString::number(t)));
            area += z;
            const geometry3D::Point points[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(double(shape->triangleUVs().at(t).corners[k].u), points[k].x / 4);
                QCOMPARE(double(shape->triangleUVs().at(t).corners[k].v), points[k].y / 4);
            }
        }
        QCOMPARE(area, 12.0);
    }

    // Faulty face and line lines are reported with their code and line and skipped.
    void faultyLinesAreReportedAndSkipped_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<int>("segments");
        const QByteArray three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        QTest::newRow("two references") << three + "f 1 2\n" << QString() << 0 << 0;
        QTest::newRow("reference 0") << three + "f 0 1 2\nf 1 2 3\n"
                                     << "WARNING: face with errorcode=[-4] in line 4" << 1 << 0;
        QTest::newRow("beyond the vertices")
            << three + "f 1 2 4\n"
            << "WARNING: face with errorcode=[-4] in line 4" << 0 << 0;
        QTest::newRow("texture reference no number")
            << three + "vt 0 0\nf 1/x 2/1 3/1\n"
            << "WARNING: face with errorcode=[-5] in line 5" << 0 << 0;
        QTest::newRow("line of three") << three + "l 1 2 3\n" << QString() << 0 << 2;
        QTest::newRow("line with negative and texture references") << three
                + "vt 0 0\nl -1/1 2/1 1\n" << QString() << 0 << 2;
        QTest::newRow("line reference 0")
            << three + "l 0 2\n"
            << "WARNING: line with errorcode=[-4] in line 4" << 0 << 0;
        QTest::newRow("negative texture references") << three + "vt 0 0\nvt 1 0\nf 1/-2 2/-1 3/-1\n"
                                                     << QString() << 1 << 0;
        QTest::newRow("texture reference beyond the first")
            << three + "vt 0 0\nf 1/-2 2/1 3/1\n"
            << "WARNING: face with errorcode=[-4] in line 5" << 0 << 0;
        QTest::newRow("polygon that crosses itself")
            << QByteArray("v 0 0 0\nv 1 1 0\nv 1 0 0\nv 0 1 0\nv 0.5 2 0\nf 1 2 3 4 5\n")
            << "WARNING: 1 polygon(s) cross themselves and were fanned into triangles as they "
               "stand"
            << 3 << 0;
        QTest::newRow("vertex colours")
            << QByteArray("v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 1 0 0\nf 1 2 3\n")
            << "WARNING: the colours of 3 vertices are not imported; the surfaces take the "
               "colour of their material"
            << 1 << 0;
        QTest::newRow("points and curves")
            << three + "p 1 2\ncurv 0 1 1 2\nf 1 2 3\n"
            << "WARNING: 2 statement(s) of points and free-form curves and surfaces are not "
               "imported"
            << 1 << 0;
        QTest::newRow("statement continued on the next lines")
            << three + "f 1 \\\n  2 \\\r\n3\n# from C:\\models\\\nf 1 2 x\n"
            << "WARNING: face with errorcode=[-4] in line 8" << 1 << 0;
        QTest::newRow("normals and smoothing") << three + "vn 0 0 1\ns 1\nf 1//1 2//1 3//1\n"
                                               << QString() << 1 << 0;
    }
    void faultyLinesAreReportedAndSkipped()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, warning);
        QFETCH(int, triangles);
        QFETCH(int, segments);
        ObjImport run(text);
        // A file whose every face and line is skipped gives nothing to import.
        QCOMPARE(run.run(), triangles + segments > 0 ? 1 : int(datamodelOBJ::ObjNothingImported));
        if (!warning.isEmpty())
            QVERIFY2(run.progress.messages.contains(warning),
                qPrintable(run.progress.messages.join('\n')));
        int foundTriangles = 0;
        int foundSegments = 0;
        for (model::Element* element : run.factory.model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<Surface*>(element))
                foundTriangles += surface->getTriangleCount();
            if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(element))
                foundSegments += lines->getLines().size();
        }
        QCOMPARE(foundTriangles, triangles);
        QCOMPARE(foundSegments, segments);
    }

    // OBJ has no end mark: a file cut off inside a line (no line end after its last statement)
    // fails or is read with a warning; the whole file reads without one. A cut right after a
    // line end leaves a shorter whole file, which no reader can tell: such cuts move one byte on.
    void cutFilesFailOrWarn_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cut");
        const QString samples
            = QStringLiteral(VELMAR_SOURCE_DIR "/tests/data/formats/mesh/samples/obj/");
        for (const char* sample : {"cornell_box/cornell_box", "crate_blender267/crate"}) {
            const QString path = samples + QLatin1String(sample);
            const QString folder = QFileInfo(path).path();
            const QString name = QFileInfo(path).fileName();
            const QByteArray bytes = testSupport::readFile(path + QStringLiteral(".obj"));
            QVERIFY(!bytes.isEmpty());
            QTest::newRow(qPrintable(name + QStringLiteral(" whole"))) << folder << name << -1;
            for (int cut : testSupport::cutPoints(bytes)) {
                if (bytes.at(cut - 1) == '\n')
                    ++cut;
                if (bytes.mid(cut).trimmed().isEmpty())
                    continue;
                QTest::newRow(qPrintable(name + QStringLiteral(" cut at %1").arg(cut)))
                    << folder << name << cut;
            }
        }
    }
    void cutFilesFailOrWarn()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(int, cut);
        const QByteArray bytes = testSupport::readFile(folder + '/' + name + ".obj");
        const QString material = name + QStringLiteral(".mtl");
        ObjImport run(cut < 0 ? bytes : bytes.left(cut), QStringLiteral("ns"),
            {{material, testSupport::readFile(folder + '/' + material)}});
        // The textures go with the model.
        for (const QString& image :
            QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files))
            QFile::copy(folder + '/' + image, run.folder.filePath(image));
        const int result = run.run();
        const QStringList warnings = run.progress.messages.filter(QStringLiteral("WARNING"));
        if (cut < 0) {
            QCOMPARE(result, 1);
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            return;
        }
        QVERIFY2(result != 1 || !warnings.isEmpty(), qPrintable(run.progress.messages.join('\n')));
    }

    // A file that gives no face and no line is no import, whatever it holds: cut at a line end
    // before its first face (read alone it is whole), empty, or holding only what is not
    // imported or is left out.
    void filesWithoutFacesAreNoImport_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QString nothing = QStringLiteral(
            "ERROR: the file holds no face or line that can be imported; nothing is imported");
        QTest::newRow("cut before the first face")
            << QByteArray("# cut\nmtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n")
            << "ERROR: the file holds 3 vertices but no face or line that uses them: it may be "
               "cut off; nothing is imported";
        QTest::newRow("empty") << QByteArray() << nothing;
        QTest::newRow("comments alone") << QByteArray("# nothing\ng box\no box\n") << nothing;
        QTest::newRow("points alone") << QByteArray("v 0 0 0\nv 1 0 0\np 1 2\n") << nothing;
        QTest::newRow("faces of two corners")
            << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\nf 2 3\n") << nothing;
        QTest::newRow("every face left out")
            << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 nan\nf 1 2 3\nl 1 3\n") << nothing;
    }
    void filesWithoutFacesAreNoImport()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        ObjImport run(text, QStringLiteral("ns"), {{QStringLiteral("m.mtl"), "newmtl a\nKd 1 0 0\n"}});
        QCOMPARE(run.run(), int(datamodelOBJ::ObjNothingImported));
        QVERIFY2(run.progress.errors.contains(error), qPrintable(run.progress.errors.join('\n')));
    }

    void cutLastLineIsNamed()
    {
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 2 2 0.5");
        QCOMPARE(run.run(), 1);
        QVERIFY2(run.progress.messages.contains(QStringLiteral(
                     "WARNING: the file ends inside line 5, which has no line end: the file may "
                     "be cut off")),
            qPrintable(run.progress.messages.join('\n')));
    }

    // Vertex and texture lines without their values stop the whole import with their code.
    void unreadableVerticesStopTheImport_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("status");
        QTest::newRow("two coordinates") << QByteArray("v 0 0 0\nv 1 2\nf 1 1 1\n") << -2;
        QTest::newRow("texture without values") << QByteArray("vt\n") << -13;
    }
    void unreadableVerticesStopTheImport()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, status);
        ObjImport run(text);
        QCOMPARE(run.run(), status);
        QCOMPARE(run.progress.errors.size(), 1);
    }

    // A number of a vertex that is no number or lies beyond any real site leaves out the faces
    // and lines that use the vertex; one of a texture coordinate ("-1.#IND" as MSVC writes a
    // NaN) leaves the faces that use it without texture. The rest of the file is read, with a
    // warning naming the first such line.
    void badNumbersLeaveOutOnlyTheirElements_data()
    {
        QTest::addColumn<QByteArray>("vertex");
        QTest::addColumn<QByteArray>("texture");
        QTest::addColumn<QString>("warning");
        QTest::newRow("MSVC's NaN in a texture coordinate")
            << QByteArray("v 1 1 0") << QByteArray("vt 0.5 -1.#IND")
            << "1 texture coordinate line(s) hold a number that is no number (the first in "
               "line 8): the 1 face(s) that use them have no texture";
        QTest::newRow("texture infinite") << QByteArray("v 1 1 0") << QByteArray("vt inf 0.5")
                                          << "the 1 face(s) that use them have no texture";
        QTest::newRow("vertex nan") << QByteArray("v 1 nan 0") << QByteArray("vt 1 1")
                                    << "1 vertex line(s) hold a number that is no number or "
                                       "lies beyond any real site (the first in line 4): the 2 "
                                       "face(s) and line(s) that use them are left out";
        QTest::newRow("vertex 1e400") << QByteArray("v 1e400 1 0") << QByteArray("vt 1 1")
                                      << "the 2 face(s) and line(s) that use them are left out";
        QTest::newRow("vertex no number") << QByteArray("v 1 x 0") << QByteArray("vt 1 1")
                                          << "(the first in line 4)";
    }
    void badNumbersLeaveOutOnlyTheirElements()
    {
        QFETCH(QByteArray, vertex);
        QFETCH(QByteArray, texture);
        QFETCH(QString, warning);
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\n" + vertex
            + "\nvt 0 0\nvt 1 0\nvt 0 1\n" + texture
            + "\no good\nf 1/1 2/2 3/3\no touched\nf 2/2 4/4 3/3\nl 2 4\n");
        QCOMPARE(run.run(), 1);
        QVERIFY2(run.progress.errors.filter(warning).size() == 1,
            qPrintable(run.progress.errors.join('\n')));
        const auto* good = run.object<Surface>(QStringLiteral("ns::S-good"));
        QVERIFY(good);
        QCOMPARE(good->getTriangles().size(), 1);
        const bool badVertex = vertex.contains('x') || vertex.contains("nan") || vertex.contains("e400");
        const auto* touched = run.object<Surface>(QStringLiteral("ns::S-touched"));
        QCOMPARE(!touched, badVertex);
        if (touched) {
            QCOMPARE(touched->getTriangles().size(), 1);
            QCOMPARE(run.corner(touched, 0, 1).x, 1.0);
        }
    }

    void missingFileAndCancel()
    {
        datamodelOBJ::Factory factory;
        QCOMPARE(datamodelOBJ::DataOBJ().importFile(
                     &factory, QStringLiteral("/nonexistent/a.obj"), nullptr),
            -1);
        QVERIFY(!factory.model);

        ObjImport run(grid(10));
        run.progress.cancelAfter = 5;
        QCOMPARE(run.run(), 0);
    }

    void unknownMaterialFallsBack()
    {
        ObjImport run("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl brick\nf 1 2 3\n");
        QCOMPARE(run.run(), 1);
        QVERIFY(run.progress.messages.contains(
            QStringLiteral("Material [brick] not found, using default material.")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-obj-default-mat-faces")));
    }

    // Axes, scale, offset, then the turn about Z around the rotation point.
    void pointsArePlacedByTheOptions()
    {
        ObjImport run("v 1 2 3\nv 2 2 3\nv 1 3 3\no p\nf 1 2 3\n");
        run.factory.options.axisIndex[0] = 0;
        run.factory.options.axisIndex[1] = -3;
        run.factory.options.axisIndex[2] = 1;
        run.factory.options.scale = 2.0;
        run.factory.options.offset = geometry3D::Point(1.0, 0.0, 0.0);
        run.factory.options.rotationPoint = geometry3D::Point(1.0, 0.0, 0.0);
        run.factory.options.setRotationAngle(90.0);
        QCOMPARE(run.run(), 1);
        // (1, 2, 3) -> (1, -3, 2) -> (2, -6, 4) -> (1, -6, 4) -> turned about (1, 0): (7, 0, 4).
        const geometry3D::Point first
            = run.corner(run.object<Surface>(QStringLiteral("ns::S-p")), 0, 0);
        QVERIFY(std::fabs(first.x - 7.0) < 1e-9 && std::fabs(first.y) < 1e-9 && first.z == 4.0);
    }

    void facesAndEdgesBelowTheTriangleLimit()
    {
        ObjImport large(grid(5000));
        QCOMPARE(large.run(), 1);
        Surface* many = large.object<Surface>(QStringLiteral("ns::S-obj-default-mat-faces"));
        QCOMPARE(many->getTriangleCount(), 5000);
        QVERIFY(!many->edgesEnabled());
        QCOMPARE(many->getFaceCount(), 0);

        ObjImport below(grid(4999));
        QCOMPARE(below.run(), 1);
        Surface* fewer = below.object<Surface>(QStringLiteral("ns::S-obj-default-mat-faces"));
        QVERIFY(fewer->edgesEnabled());
        QCOMPARE(fewer->getFaceCount(), 1);
        QVERIFY(fewer->getEdgeCount() > 0);
    }

    // The MTL libraries the OBJ file names: names with blanks, several files read last first,
    // colours and transparency, and the texture map after its options.
    void materialLibraries()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        testSupport::TempFolder images;
        const QByteArray obj = "mtllib my materials.mtl b.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                               "usemtl stone\nf 1 2 3\n";
        ObjImport run(obj, QStringLiteral("ns"),
            {{QStringLiteral("my materials.mtl"),
                 "newmtl stone\nKd 0.2 0.4\nTr 0.25\nnewmtl glass\nTr 0.25\nnewmtl wood\n"
                 "Ka 2 -1 0.5\nmap_Kd -s 1 1 1 -o 0 0 tex.png\nnewmtl max\nd 0.4\nTr 0.9\n"
                 "Kd 1 1 1\nnewmtl clear\nTr 0\n"},
                {QStringLiteral("b.mtl"), "newmtl stone\nKd 1 1 1\nnewmtl late\nKa 0.1 x 0.1\n"}});
        QVERIFY(image.save(run.folder.filePath(QStringLiteral("tex.png"))));
        QCOMPARE(run.run(), 1);
        domainGeometry3D::Material* stone = run.factory.findMaterial(QStringLiteral("stone"));
        QVERIFY(stone);
        QCOMPARE(stone->getID(), QStringLiteral("ns::stone"));
        // b.mtl is read first; "my materials.mtl" then sets the values.
        QCOMPARE(stone->getDiffuse().r, 0.2f);
        QCOMPARE(stone->getDiffuse().g, 0.4f);
        QCOMPARE(stone->getDiffuse().b, 0.2f);
        // "Tr" is the transparency, "d" the opacity, which wins over "Tr" and stays when a
        // colour without alpha follows.
        QCOMPARE(stone->getTransparency(), 0.25f);
        QCOMPARE(run.factory.findMaterial(QStringLiteral("glass"))->getTransparency(), 0.25f);
        QCOMPARE(run.factory.findMaterial(QStringLiteral("max"))->getTransparency(), 0.6f);
        QCOMPARE(run.factory.findMaterial(QStringLiteral("clear"))->getTransparency(), 0.0f);
        domainGeometry3D::Material* wood = run.factory.findMaterial(QStringLiteral("wood"));
        QCOMPARE(wood->getAmbient().r, 1.0f);
        QCOMPARE(wood->getAmbient().g, 0.0f);
        QCOMPARE(wood->getAmbient().b, 0.5f);
        QCOMPARE(wood->getTransparency(), 0.0f);
        QCOMPARE(wood->getTextureFile(), QStringLiteral("tex.png"));
        QVERIFY(wood->hasTexture());
        // A bad number ends b.mtl: "late" keeps its defaults.
        QVERIFY(run.factory.findMaterial(QStringLiteral("late")));
        QCOMPARE(run.object<Surface>(QStringLiteral("ns::S-stone"))->getMaterial(), stone);
        QVERIFY(run.progress.messages.contains(QStringLiteral("6 material(s) read.")));
    }

    // A black "Ka", as Blender writes it, leaves the ambient colour to follow "Kd" wherever
    // the two stand: lit from one side, the faces turned away would else show black. A colour
    // of its own stays, and so does the white of a material without "Ka".
    void blackAmbientFollowsTheDiffuseColour_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<float>("ambient");
        QTest::newRow("before Kd") << QByteArray("Ka 0 0 0\nKd 0.64 0.64 0.64\n") << 0.64f;
        QTest::newRow("after Kd") << QByteArray("Kd 0.64 0.64 0.64\nKa 0.0 0 0\n") << 0.64f;
        QTest::newRow("black alone") << QByteArray("Ka 0\n") << 1.0f;
        QTest::newRow("own colour") << QByteArray("Ka 0.2 0.2 0.2\nKd 0.64 0.64 0.64\n") << 0.2f;
        QTest::newRow("own colour after black")
            << QByteArray("Ka 0 0 0\nKa 0.2 0.2 0.2\nKd 0.64 0.64 0.64\n") << 0.2f;
        QTest::newRow("no Ka") << QByteArray("Kd 0.64 0.64 0.64\n") << 1.0f;
    }
    void blackAmbientFollowsTheDiffuseColour()
    {
        QFETCH(QByteArray, lines);
        QFETCH(float, ambient);
        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n",
            QStringLiteral("ns"),
            {{QStringLiteral("m.mtl"), "newmtl a\n" + lines + "newmtl b\nKd 0.3 0.3 0.3\n"}});
        QCOMPARE(run.run(), 1);
        const domainGeometry3D::Material* material = run.factory.findMaterial(QStringLiteral("a"));
        QVERIFY(material);
        QCOMPARE(material->getAmbient().r, ambient);
        QCOMPARE(material->getAmbient().b, ambient);
        QCOMPARE(material->getAmbient().a, 1.0f);
        // The next material starts again, with the white ambient colour of a material.
        QCOMPARE(run.factory.findMaterial(QStringLiteral("b"))->getAmbient().r, 1.0f);
    }

    // Names in UTF-8, and names that Windows tools wrote in their 8-bit code page, read as
    // the same text in the OBJ file and its library.
    void namesInEitherEncoding()
    {
        const QByteArray cp1252 = "Terraind\xe6k";
        const QByteArray utf8 = "Dachfl\xc3\xa4"
                                "che";
        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl " + cp1252
                + "\nf 1 2 3\n"
                  "usemtl "
                + utf8 + "\nf 1 2 3\n",
            QStringLiteral("ns"),
            {{QStringLiteral("m.mtl"), "newmtl " + cp1252 + "\nnewmtl " + utf8 + "\n"}});
        QCOMPARE(run.run(), 1);
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-Terraind\u00e6k")));
        QVERIFY(run.object<Surface>(QStringLiteral("ns::S-Dachfl\u00e4che")));
    }

    void textureNamesAsTinyobjloaderReadsThem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("scale, then a name with a blank") << QByteArray("map_Kd -s 1 1 1 t s.png");
        QTest::newRow("name with a blank") << QByteArray("map_Kd t s.png");
        QTest::newRow("switches and numbers")
            << QByteArray("map_Kd -blendu on -clamp on -bm 0.5 -mm 0 1 tex.png");
        QTest::newRow("three vectors and a folder")
            << QByteArray("map_Kd -o 0.1 0.2 0.3 -s 1 1 1 -t 0 0 0 maps/my tex.png");
        QTest::newRow("ambient map") << QByteArray("map_Ka -imfchan r -texres 512 a b.png");
    }

    // The texture file of a map line is the name tinyobjloader reads from it: the words after
    // the options, blanks included.
    void textureNamesAsTinyobjloaderReadsThem()
    {
        QFETCH(QByteArray, line);
        std::istringstream text("newmtl m\n" + line.toStdString() + "\n");
        std::map<std::string, int> names;
        std::vector<tinyobj::material_t> materials;
        std::string warning;
        std::string error;
        tinyobj::LoadMtl(&names, &materials, &text, &warning, &error);
        QCOMPARE(int(materials.size()), 1);
        const QString expected
            = QString::fromStdString(line.startsWith("map_Ka") ? materials.front().ambient_texname
                                                               : materials.front().diffuse_texname);
        QVERIFY(!expected.isEmpty());

        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
            QStringLiteral("ns"), {{QStringLiteral("m.mtl"), "newmtl m\n" + line + "\n"}});
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString imagePath = run.folder.filePath(expected);
        QDir().mkpath(QFileInfo(imagePath).absolutePath());
        QVERIFY(image.save(imagePath, "PNG"));
        testSupport::ScopedPrompts prompts;
        QCOMPARE(run.run(), 1);
        domainGeometry3D::Material* material = run.factory.findMaterial(QStringLiteral("m"));
        QVERIFY(material);
        QCOMPARE(material->getTextureFile(), expected);
        QVERIFY(material->hasTexture());
        QCOMPARE(prompts.askedTitles(), QStringList());
    }

    // The names of the OBJ and MTL files reach only files inside the folder of the file that
    // names them: a material library or a texture named out of it with "..", either
    // separator, or by an absolute path is named and not read, though a file stands there.
    void namesLeavingTheFolderAreNotRead_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("texture");
        QTest::addColumn<QString>("refused");
        // "%1" stands for the folder above the model's.
        QTest::newRow("library and texture beside") << "m.mtl" << "tex.png" << QString();
        QTest::newRow("library in a subfolder") << "sub/../m.mtl" << "./tex.png" << QString();
        QTest::newRow("library climbing") << "../outside.mtl" << QString() << "../outside.mtl";
        QTest::newRow("library climbing with backslashes")
            << "..\\outside.mtl" << QString() << "..\\outside.mtl";
        QTest::newRow("library climbing back in")
            << "sub/../../outside.mtl" << QString() << "sub/../../outside.mtl";
        QTest::newRow("library absolute") << "%1/outside.mtl" << QString() << "%1/outside.mtl";
        QTest::newRow("texture climbing") << "m.mtl" << "../tex.png" << "../tex.png";
        QTest::newRow("texture climbing with backslashes")
            << "m.mtl" << "..\\tex.png" << "..\\tex.png";
        QTest::newRow("texture absolute") << "m.mtl" << "%1/tex.png" << "%1/tex.png";
    }
    void namesLeavingTheFolderAreNotRead()
    {
        QFETCH(QString, library);
        QFETCH(QString, texture);
        QFETCH(QString, refused);
        testSupport::TempFolder root;
        library = library.arg(root.path());
        texture = texture.arg(root.path());
        refused = refused.arg(root.path());
        root.writeFile(QStringLiteral("outside.mtl"), "newmtl stone\nKd 0.5 0.5 0.5\n");
        root.writeFile(QStringLiteral("model/sub/keep"), {});
        root.writeFile(
            QStringLiteral("model/m.mtl"), "newmtl stone\nmap_Kd " + texture.toUtf8() + "\n");
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (const char* folder : {"", "model/"})
            QVERIFY(image.save(root.filePath(QLatin1String(folder) + QStringLiteral("tex.png"))));
        const QString path = root.writeFile(QStringLiteral("model/model.obj"),
            "mtllib " + library.toUtf8() + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        datamodelOBJ::Factory factory;
        factory.options.nameSpace = QStringLiteral("ns");
        meshTest::RecordingProgress progress;
        testSupport::ScopedPrompts prompts;
        QCOMPARE(datamodelOBJ::DataOBJ().importFile(&factory, path, &progress), 1);
        domainGeometry3D::Material* stone = factory.findMaterial(QStringLiteral("stone"));
        const bool libraryRefused = texture.isEmpty() && !refused.isEmpty();
        QCOMPARE(stone == nullptr, libraryRefused);
        if (stone)
            QCOMPARE(stone->hasTexture(), refused.isEmpty());
        const QString warning = libraryRefused
            ? QStringLiteral("WARNING: Material file [%1] lies outside the folder of the OBJ "
                             "file and is not read")
                  .arg(refused)
            : QStringLiteral("WARNING: Texture file [%1] lies outside the folder of [%2]; the "
                             "material goes without it")
                  .arg(refused, root.filePath(QStringLiteral("model/m.mtl")));
        QCOMPARE(progress.messages.contains(warning), !refused.isEmpty());
        QCOMPARE(prompts.askedTitles(), QStringList());
        factory.deleteModel();
    }

    // A texture whose header declares more pixels than its file can hold is not allocated:
    // the material stays without texture and the model is read.
    void textureDeclaringMoreThanItsFileIsLeftOut()
    {
        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
            QStringLiteral("ns"), {{QStringLiteral("m.mtl"), "newmtl m\nmap_Kd huge.png\n"}});
        QFile huge(run.folder.filePath(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(testSupport::pngDeclaring(60000, 60000));
        huge.close();
        testSupport::ScopedPrompts prompts;
        QCOMPARE(run.run(), 1);
        domainGeometry3D::Material* material = run.factory.findMaterial(QStringLiteral("m"));
        QVERIFY(material);
        QVERIFY(!material->hasTexture());
    }

    // A texture that is not where the library says is reported and the user asked, as the 3DS
    // reader asks: ignored for this file on "Yes to All", taken from the file chosen on "No".
    void missingTextureIsReported()
    {
        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n",
            QStringLiteral("ns"),
            {{QStringLiteral("m.mtl"), "newmtl a\nmap_Kd gone.png\nnewmtl b\nmap_Kd lost.png\n"}});
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString chosen = run.folder.filePath(QStringLiteral("elsewhere.png"));
        QVERIFY(image.save(chosen, "PNG"));
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Yes));
        prompts.enqueue(int(QMessageBox::No));
        prompts.enqueue(chosen);
        QCOMPARE(run.run(), 1);
        for (const char* name : {"gone.png", "lost.png"})
            QVERIFY(run.progress.messages.contains(
                QStringLiteral("WARNING: Texture file [%1] not found")
                    .arg(run.folder.filePath(QLatin1String(name)))));
        QVERIFY(!run.factory.findMaterial(QStringLiteral("a"))->hasTexture());
        QVERIFY(run.factory.findMaterial(QStringLiteral("b"))->hasTexture());
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        QCOMPARE(prompts.pendingAnswers(), 0);
        // After "Yes to All" the next one is reported but not asked for.
        ObjImport again("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", QStringLiteral("ns"),
            {{QStringLiteral("m.mtl"), "newmtl a\nmap_Kd gone.png\nnewmtl b\nmap_Kd lost.png\n"}});
        testSupport::ScopedPrompts once;
        once.enqueue(int(QMessageBox::YesToAll));
        QCOMPARE(again.run(), 1);
        QCOMPARE(once.askedTitles().size(), 1);
    }

    // A map line of options alone names no file and asks for none; a texture file that is no
    // image is named, and the material goes without it.
    void texturesWithoutAnImageAreNamed()
    {
        ObjImport run("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n",
            QStringLiteral("ns"),
            {{QStringLiteral("m.mtl"), "newmtl a\nmap_Kd -s 1 1 1\nnewmtl b\nmap_Kd broken.png\n"},
                {QStringLiteral("broken.png"), "no image at all"}});
        testSupport::ScopedPrompts prompts;
        QCOMPARE(run.run(), 1);
        QCOMPARE(prompts.askedTitles(), QStringList());
        QVERIFY2(run.progress.messages.filter(QStringLiteral("Texture line without a file name"))
                         .size()
                == 1,
            qPrintable(run.progress.messages.join('\n')));
        QVERIFY2(run.progress.errors.contains(
                     QStringLiteral("WARNING: Texture file [%1] cannot be read as an image; the "
                                    "material goes without it")
                         .arg(run.folder.filePath(QStringLiteral("broken.png")))),
            qPrintable(run.progress.errors.join('\n')));
        QVERIFY(!run.factory.findMaterial(QStringLiteral("a"))->hasTexture());
        QVERIFY(!run.factory.findMaterial(QStringLiteral("b"))->hasTexture());
    }

    void materialLibraryFaults()
    {
        ObjImport run("mtllib a.mtl missing.mtl\nmtllib\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
            QStringLiteral("ns"),
            {{QStringLiteral("a.mtl"), "Ka 1 1 1\nnewmtl never\n"}});
        QCOMPARE(run.run(), 1);
        QVERIFY(run.progress.messages.contains(
            QStringLiteral("WARNING: Material file [%1] not found")
                .arg(run.folder.filePath(QStringLiteral("missing.mtl")))));
        QVERIFY(run.progress.messages.contains(
            QStringLiteral("WARNING: Missing material filename(s) in line 2")));
        // A colour before any material ends that file.
        QVERIFY(!run.factory.findMaterial(QStringLiteral("never")));
    }
};

VELMAR_TEST(TestObjReader)
#include "tst_objreader.moc"
