#include "meshreference.h"
#include "recordingprogress.h"

#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelFBX/fbxdefinitions.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/nesting.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QColor>
#include <QImage>
#include <QtTest>

#include <cmath>

using domainGeometry3D::Surface;

namespace {

// A Collada file of one closed box (corners 0 and (1, 2, 3) in file units) in a node moved by
// (10, 0, 0), in the unit and with the up axis given; with more levels, in the innermost of as
// many nested nodes, each moved by (10, 0, 0).
QByteArray colladaBox(const char* meter, const char* upAxis, int levels = 1)
{
    QByteArray positions;
    for (int i = 0; i < 8; ++i)
        positions += QByteArray::number((i & 1) ? 1 : 0) + ' ' + QByteArray::number((i & 2) ? 2 : 0)
            + ' ' + QByteArray::number((i & 4) ? 3 : 0) + ' ';
    const QByteArray triangles
        = "0 2 1 1 2 3 4 5 6 5 7 6 0 1 4 1 5 4 2 6 3 3 6 7 0 4 2 2 4 6 1 3 5 3 7 5";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit meter=\""
        + QByteArray(meter) + "\" name=\"u\"/><up_axis>" + QByteArray(upAxis)
        + "</up_axis></asset>\n"
          "<library_geometries><geometry id=\"box\" name=\"box\"><mesh>\n"
          "<source id=\"p\"><float_array id=\"pa\" count=\"24\">"
        + positions
        + "</float_array><technique_common><accessor source=\"#pa\" count=\"8\" stride=\"3\">"
          "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
          "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
          "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
          "<triangles count=\"12\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>"
        + triangles
        + "</p></triangles>\n"
          "</mesh></geometry></library_geometries>\n"
          "<library_visual_scenes><visual_scene id=\"s\">"
        + testSupport::nested("<node><translate>10 0 0</translate>",
            "<instance_geometry url=\"#box\"/>", "</node>", levels)
        + "</visual_scene></library_visual_scenes>\n"
          "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
}

// The box of colladaBox (1 metre, Z up) with a colour per vertex, and two line segments.
QByteArray colladaBoxWithColoursAndLines()
{
    QByteArray box = colladaBox("1", "Z_UP");
    box.replace("<vertices id=\"v\">",
        "<source id=\"c\"><float_array id=\"ca\" count=\"32\">" + QByteArray("1 0 0 1 ").repeated(8)
            + "</float_array><technique_common><accessor source=\"#ca\" count=\"8\" "
              "stride=\"4\"><param name=\"R\" type=\"float\"/><param name=\"G\" "
              "type=\"float\"/><param name=\"B\" type=\"float\"/><param name=\"A\" "
              "type=\"float\"/></accessor></technique_common></source>\n<vertices id=\"v\">");
    box.replace("offset=\"0\"/><p>",
        "offset=\"0\"/><input semantic=\"COLOR\" source=\"#c\" offset=\"0\"/><p>");
    box.replace("</triangles>",
        "</triangles>\n<lines count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" "
        "offset=\"0\"/><p>0 7 1 6</p></lines>");
    return box;
}

// The box of colladaBox (1 metre, Z up) in a material whose diffuse colour is the image the
// file names.
QByteArray colladaBoxWithTexture(const QByteArray& image)
{
    QByteArray box = colladaBox("1", "Z_UP");
    box.replace("<library_geometries>",
        "<library_images><image id=\"img\"><init_from>" + image
            + "</init_from></image></library_images>\n"
              "<library_effects><effect id=\"fx\"><profile_COMMON>"
              "<newparam sid=\"surface\"><surface type=\"2D\"><init_from>img</init_from>"
              "</surface></newparam><newparam sid=\"sampler\"><sampler2D><source>surface"
              "</source></sampler2D></newparam><technique sid=\"t\"><lambert><diffuse>"
              "<texture texture=\"sampler\" texcoord=\"uv\"/></diffuse></lambert></technique>"
              "</profile_COMMON></effect></library_effects>\n"
              "<library_materials><material id=\"mat\" name=\"mat\"><instance_effect "
              "url=\"#fx\"/></material></library_materials>\n<library_geometries>");
    box.replace("<triangles count", "<triangles material=\"m\" count");
    box.replace("<instance_geometry url=\"#box\"/>",
        "<instance_geometry url=\"#box\"><bind_material><technique_common><instance_material "
        "symbol=\"m\" target=\"#mat\"/></technique_common></bind_material></instance_geometry>");
    return box;
}

struct FbxImport
{
    ~FbxImport() { factory.deleteModel(); }
    int run(const QString& path, basic::IProgress* progress = nullptr)
    {
        return reader.importFile(&factory, path, progress);
    }
    Surface* onlySurface() const
    {
        const QVector<Surface*> surfaces = meshTest::surfacesOf(*factory.model);
        return surfaces.size() == 1 ? surfaces.first() : nullptr;
    }
    datamodelFBX::Factory factory;
    datamodelFBX::DataFBX reader;
};

// A scene of two meshes of one material and one without material, for assimp's exporters.
void buildScene(aiScene& scene)
{
    scene.mRootNode = new aiNode("root");
    scene.mNumMaterials = 2;
    scene.mMaterials = new aiMaterial*[2];
    for (int i = 0; i < 2; ++i) {
        scene.mMaterials[i] = new aiMaterial;
        aiString name(i == 0 ? "concrete" : AI_DEFAULT_MATERIAL_NAME);
        scene.mMaterials[i]->AddProperty(&name, AI_MATKEY_NAME);
        aiColor3D colour(0.5f, 0.5f, 0.25f);
        scene.mMaterials[i]->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
    scene.mNumMeshes = 3;
    scene.mMeshes = new aiMesh*[3];
    const char* names[3] = {"slab", "column", "loose"};
    for (int m = 0; m < 3; ++m) {
        aiMesh* mesh = new aiMesh;
        mesh->mName = aiString(names[m]);
        mesh->mMaterialIndex = m == 2 ? 1u : 0u;
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = 3;
        mesh->mVertices = new aiVector3D[3] {aiVector3D(float(m), 0, 0),
            aiVector3D(float(m) + 1, 0, 0), aiVector3D(float(m), 2, 1.5f)};
        mesh->mNumFaces = 1;
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned[3] {0, 1, 2};
        scene.mMeshes[m] = mesh;
    }
    scene.mRootNode->mNumChildren = 3;
    scene.mRootNode->mChildren = new aiNode*[3];
    for (int m = 0; m < 3; ++m) {
        aiNode* child = new aiNode(names[m]);
        child->mParent = scene.mRootNode;
        child->mTransformation
            = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, float(m) * 5.0f, 0));
        child->mNumMeshes = 1;
        child->mMeshes = new unsigned[1] {unsigned(m)};
        scene.mRootNode->mChildren[m] = child;
    }
}

} // namespace

class TestFbxReader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The unit and the up axis come into the model once: a box 1 x 2 x 3 centimetres with Y up
    // stands 0.01 x 0.03 x 0.02 metres, Z up; its faces stay outward.
    void colladaUnitAndAxes_data()
    {
        QTest::addColumn<QByteArray>("meter");
        QTest::addColumn<QByteArray>("up");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("yUp");
        QTest::newRow("centimetres, Y up")
            << QByteArray("0.01") << QByteArray("Y_UP") << 0.01 << true;
        QTest::newRow("inches, Z up")
            << QByteArray("0.0254") << QByteArray("Z_UP") << 0.0254 << false;
        QTest::newRow("metres, Y up") << QByteArray("1") << QByteArray("Y_UP") << 1.0 << true;
    }
    void colladaUnitAndAxes()
    {
        QFETCH(QByteArray, meter);
        QFETCH(QByteArray, up);
        QFETCH(double, scale);
        QFETCH(bool, yUp);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(
            QStringLiteral("box.DAE"), colladaBox(meter.constData(), up.constData()));
        FbxImport run;
        QCOMPARE(run.run(path), 1);
        QCOMPARE(run.factory.model->getName(), QStringLiteral("DAE Model [box.DAE]"));
        QCOMPARE(run.factory.model->getMetaData().getExportFormatName(), QStringLiteral("DAE"));
        Surface* box = run.onlySurface();
        QVERIFY(box);
        QCOMPARE(box->getTriangleCount(), 12);
        const geometry3D::BoundingBox expected = yUp
            ? geometry3D::BoundingBox(10 * scale, 11 * scale, -3 * scale, 0, 0, 2 * scale)
            : geometry3D::BoundingBox(10 * scale, 11 * scale, 0, 2 * scale, 0, 3 * scale);
        QVERIFY2(meshTest::sameBox(box->getBoundingBox(), expected, 1e-6),
            qPrintable(meshTest::boxText(box->getBoundingBox())));
        QVERIFY(box->computeVolume() > 0.0);
        QCOMPARE(box->getMaterial()->getName(), QStringLiteral("fbx-default-mat-faces"));
        QCOMPARE(box->getParent(), run.factory.importRoot());
    }

    // An FBX file written by assimp's exporter: one surface per mesh with assimp's counts and
    // boxes, one model material for the two meshes that share one, the fallback for the mesh
    // without; the import options apply after the file's own unit and axes.
    // (The binary form that assimp 5.2 writes does not read back in assimp itself; the binary
    // FBX files of other programs are among the samples.)
    void assimpWrittenFbx()
    {
        const QString format = QStringLiteral("fbxa");
        aiScene scene;
        buildScene(scene);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("scene.fbx"));
        Assimp::Exporter exporter;
        QCOMPARE(
            exporter.Export(&scene, format.toStdString(), path.toStdString()), aiReturn_SUCCESS);

        const meshTest::ReferenceScene reference
            = meshTest::readReference(path, meshTest::ReferenceFrame::MetresZUp);
        QVERIFY2(reference.read, qPrintable(reference.error));
        FbxImport run;
        run.factory.options.nameSpace = QStringLiteral("ns");
        QCOMPARE(run.run(path), 1);
        const QVector<Surface*> surfaces = meshTest::surfacesOf(*run.factory.model);
        QCOMPARE(surfaces.size(), reference.meshes.size());
        for (int i = 0; i < surfaces.size(); ++i) {
            QCOMPARE(surfaces.at(i)->getTriangleCount(), reference.meshes.at(i).triangles);
            QVERIFY2(meshTest::sameBox(
                         surfaces.at(i)->getBoundingBox(), reference.meshes.at(i).box, 1e-5),
                qPrintable(meshTest::boxText(surfaces.at(i)->getBoundingBox()) + QLatin1Char(' ')
                    + meshTest::boxText(reference.meshes.at(i).box)));
        }
        QVERIFY(run.factory.model->getRepository()->getObject(QStringLiteral("ns::S-slab")));
        QCOMPARE(surfaces.at(0)->getMaterial(), surfaces.at(1)->getMaterial());
        QCOMPARE(surfaces.at(0)->getMaterial()->getID(), QStringLiteral("ns::concrete"));
        QCOMPARE(surfaces.at(2)->getMaterial()->getName(), QStringLiteral("fbx-default-mat-faces"));
        QCOMPARE(run.factory.model->getMaterials().size(), 2);

        FbxImport moved;
        moved.factory.options.scale = 2.0;
        moved.factory.options.offset = geometry3D::Point(1, 0, 0);
        QCOMPARE(moved.run(path), 1);
        const geometry3D::BoundingBox first
            = meshTest::surfacesOf(*moved.factory.model).first()->getBoundingBox();
        const geometry3D::BoundingBox plain = surfaces.first()->getBoundingBox();
        QVERIFY(std::fabs(first.minX - (plain.minX * 2 - 1)) < 1e-9);
        QVERIFY(std::fabs(first.maxZ - plain.maxZ * 2) < 1e-9);
    }

    // What the import does not take is counted in its messages: the file's line segments and
    // the vertex colours of its meshes; the triangles are read.
    void leftOutPartsAreNamed()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("extras.dae"), colladaBoxWithColoursAndLines());
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(path, &progress), 1);
        QVERIFY(run.onlySurface());
        QCOMPARE(run.onlySurface()->getTriangleCount(), 12);
        QVERIFY2(progress.messages.contains(
                     QStringLiteral("WARNING: 2 line segment(s) of the file are not imported.")),
            qPrintable(progress.messages.join('\n')));
        QVERIFY(progress.messages.contains(
            QStringLiteral("WARNING: the vertex colours of 1 mesh(es) are not imported; their "
                           "surfaces take the colour of their material.")));

        FbxImport plain;
        meshTest::RecordingProgress quiet;
        QCOMPARE(
            plain.run(folder.writeFile(QStringLiteral("box.dae"), colladaBox("1", "Z_UP")), &quiet),
            1);
        for (const QString& message : qAsConst(quiet.messages))
            QVERIFY2(!message.startsWith(QLatin1String("WARNING")), qPrintable(message));
    }

    void declaredObjectsAreCounted_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<qint32>("declared"); // written into the file's Definitions; 0: as is
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("7.5 as it stands")
            << "boxWithCompressedCTypeArray_bin7500.FBX" << 0 << QStringList();
        QTest::newRow("7.4 as it stands") << "phong_cube_maya_bin7400.fbx" << 0 << QStringList();
        QTest::newRow("7.4 declaring objects it lost")
            << "phong_cube_maya_bin7400.fbx" << 3
            << QStringList {QStringLiteral("WARNING: the file declares 3 object(s), of which 1 "
                                           "were read: 2 object(s) are left out, and the file "
                                           "may be damaged.")};
    }

    // A binary file whose Definitions declare more models than the scene holds has lost
    // objects: the import says how many, as it reads the others. The samples declare what
    // assimp reads of them.
    void declaredObjectsAreCounted()
    {
        QFETCH(QString, sample);
        QFETCH(qint32, declared);
        QFETCH(QStringList, errors);
        QByteArray bytes = testSupport::readFile(
            testSupport::dataPath(QStringLiteral("formats/mesh/samples/fbx/") + sample));
        qint64 count = -1;
        testSupport::TempFolder folder;
        QVERIFY(datamodelFBX::readDeclaredModelCount(
            folder.writeFile(QStringLiteral("plain.fbx"), bytes), count));
        QCOMPARE(count, qint64(1));
        if (declared > 0) {
            // The Count of the ObjectType "Model": its name, then its 'I' property.
            const int model = bytes.indexOf(
                QByteArray("\x05\x00\x00\x00Model", 9), bytes.indexOf("Definitions"));
            const int counted = bytes.indexOf("CountI", model);
            QVERIFY(model > 0 && counted > model);
            qToLittleEndian<qint32>(declared, bytes.data() + counted + 6);
        }
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(folder.writeFile(QStringLiteral("scene.fbx"), bytes), &progress), 1);
        QVERIFY(run.onlySurface());
        QCOMPARE(progress.errors, errors);
    }

    void lostGeometryIsNamed_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("objects");
        for (const char* sample :
            {"phong_cube_maya_bin7400.fbx", "boxWithCompressedCTypeArray_bin7500.FBX"}) {
            QTest::addRow("%s without vertices", sample)
                << sample << QByteArray("\x08Vertices") << 1;
            QTest::addRow("%s without corners", sample)
                << sample << QByteArray("\x12PolygonVertexIndex") << 1;
        }
        // The text files name their models of the type "Mesh" as many times.
        for (const auto& [sample, objects] :
            {std::pair<const char*, int> {"cubes_with_names_ascii7500.fbx", 4},
                std::pair<const char*, int> {"maxPbrMaterial_metalRough_ascii7700.fbx", 1}}) {
            QTest::addRow("%s without vertices", sample)
                << sample << QByteArray("Vertices") << objects;
            QTest::addRow("%s without corners", sample)
                << sample << QByteArray("PolygonVertexIndex") << objects;
        }
    }

    // A geometry whose record is damaged is dropped by assimp, which keeps its object's node:
    // the import counts the objects with geometry that the file holds against those read and
    // names the loss, in binary and in text files.
    void lostGeometryIsNamed()
    {
        QFETCH(QString, sample);
        QFETCH(QByteArray, record);
        QFETCH(int, objects);
        QByteArray bytes = testSupport::readFile(
            testSupport::dataPath(QStringLiteral("formats/mesh/samples/fbx/") + sample));
        const bool text = bytes.startsWith(';');
        const QByteArray named = text ? record + ':' : record;
        int renamed = 0;
        for (int at = bytes.indexOf(named); at >= 0; at = bytes.indexOf(named, at + 1)) {
            // The record keeps its length, under a name no reader knows.
            bytes[at + record.size() - 1] = 'z';
            ++renamed;
        }
        QCOMPARE(renamed, text ? objects : 1);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("damaged.fbx"), bytes);
        qint64 withGeometry = -1;
        QVERIFY(datamodelFBX::readMeshModelCount(path, withGeometry));
        QCOMPARE(withGeometry, qint64(objects));
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(path, &progress), 1);
        QCOMPARE(meshTest::surfacesOf(*run.factory.model).size(), 0);
        QCOMPARE(progress.errors,
            QStringList {QStringLiteral("WARNING: the file holds %1 object(s) with geometry, of "
                                        "which 0 were read: the geometry of %1 object(s) is left "
                                        "out, and the file may be damaged.")
                             .arg(objects)});
    }

    // The text files as they stand read whole, with the objects assimp reads of them, and
    // without a warning; their counts are those the files state.
    void textFilesReadWhole_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("surfaces");
        QTest::newRow("7.5") << "cubes_with_names_ascii7500.fbx" << 4 << 4;
        QTest::newRow("7.7") << "maxPbrMaterial_metalRough_ascii7700.fbx" << 1 << 1;
    }

    void textFilesReadWhole()
    {
        QFETCH(QString, sample);
        QFETCH(int, objects);
        QFETCH(int, surfaces);
        const QString path
            = testSupport::dataPath(QStringLiteral("formats/mesh/samples/fbx/") + sample);
        qint64 declared = -1;
        qint64 withGeometry = -1;
        QVERIFY(datamodelFBX::readDeclaredModelCount(path, declared));
        QCOMPARE(declared, qint64(objects));
        QVERIFY(datamodelFBX::readMeshModelCount(path, withGeometry));
        QCOMPARE(withGeometry, qint64(objects));
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(path, &progress), 1);
        QCOMPARE(meshTest::surfacesOf(*run.factory.model).size(), surfaces);
        QCOMPARE(progress.errors, QStringList());

        // Cut inside its objects, its braces do not close: no count is given for it.
        const QByteArray bytes = testSupport::readFile(path);
        testSupport::TempFolder folder;
        const QString cut = folder.writeFile(QStringLiteral("cut.fbx"),
            bytes.left(bytes.indexOf("Model: ", bytes.indexOf("Objects:"))));
        QVERIFY(!datamodelFBX::readMeshModelCount(cut, withGeometry));
    }

    // The Definitions and Objects readers take a file cut anywhere, or one whose offsets point
    // past its end, without reading beyond it.
    void definitionsOfDamagedFiles()
    {
        const QByteArray bytes = testSupport::readFile(testSupport::dataPath(
            QStringLiteral("formats/mesh/samples/fbx/phong_cube_maya_bin7400.fbx")));
        testSupport::TempFolder folder;
        qint64 count = -1;
        for (int length = 0; length < bytes.size(); length += 97) {
            count = -1;
            const bool read = datamodelFBX::readDeclaredModelCount(
                folder.writeFile(QStringLiteral("cut.fbx"), bytes.left(length)), count);
            QVERIFY(!read || count == 1);
            count = -1;
            const bool objects = datamodelFBX::readMeshModelCount(
                folder.writeFile(QStringLiteral("cut.fbx"), bytes.left(length)), count);
            QVERIFY(!objects || (count >= 0 && count <= 1));
        }
        QByteArray wild = bytes;
        // The end offset of the first record beyond the file.
        qToLittleEndian<quint32>(0x7fffffffu, wild.data() + 27);
        QVERIFY(!datamodelFBX::readDeclaredModelCount(
            folder.writeFile(QStringLiteral("wild.fbx"), wild), count));
        QVERIFY(!datamodelFBX::readMeshModelCount(
            folder.writeFile(QStringLiteral("wild.fbx"), wild), count));
        QVERIFY(!datamodelFBX::readDeclaredModelCount(
            folder.writeFile(QStringLiteral("text.fbx"), "; FBX 7.4.0 project file\n"), count));
    }

    // Triangles whose corners fall together have no area: they are left out and counted.
    void trianglesWithoutAreaAreCounted()
    {
        QByteArray box = colladaBox("1", "Z_UP");
        box.replace("<triangles count=\"12\">", "<triangles count=\"14\">");
        box.replace("3 7 5</p>", "3 7 5 0 0 1 2 2 2</p>");
        testSupport::TempFolder folder;
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(folder.writeFile(QStringLiteral("flat.dae"), box), &progress), 1);
        QVERIFY(run.onlySurface());
        QCOMPARE(run.onlySurface()->getTriangleCount(), 12);
        QCOMPARE(progress.errors,
            QStringList {QStringLiteral("WARNING: 2 triangle(s) whose corners fall together "
                                        "have no area and are left out.")});
    }

    // assimp reads in a worker process: a file that makes assimp 5.2 crash (a float array of
    // count -1), and a reader stopped at its time limit, fail with the reason and make nothing,
    // and the program goes on reading.
    void failedReaderIsReported_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("error");
        const QByteArray box = colladaBox("1", "Y_UP");
        QTest::newRow("crash") << QByteArray(box).replace("count=\"24\"", "count=\"-1\"") << 0
                               << QStringLiteral("The file cannot be read: the reader stopped "
                                                 "with signal 11 (Segmentation fault)");
        // Sixteen megabytes of comment keep assimp busy far beyond the limit, however fast the
        // machine is.
        const QByteArray slowBox = QByteArray(box).replace(
            "<asset>", "<!-- " + QByteArray(16 << 20, 'x') + " --><asset>");
        QTest::newRow("time limit") << slowBox << 1
                                    << QStringLiteral("The file cannot be read: the reader "
                                                      "stopped at its time limit of 0.001 s");
    }
    void failedReaderIsReported()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, milliseconds);
        QFETCH(QString, error);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("failing.dae"), file);
        FbxImport run;
        if (milliseconds > 0) {
            basic::WorkerLimits limits = basic::WorkerLimits::forInput(file.size());
            limits.time = std::chrono::milliseconds(milliseconds);
            run.reader.setReaderLimits(limits);
        }
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(path, &progress), -2);
        QCOMPARE(progress.errors, QStringList {error});
        QVERIFY(!run.factory.model);

        FbxImport next;
        QCOMPARE(next.run(folder.writeFile(QStringLiteral("box.dae"), colladaBox("1", "Y_UP"))), 1);
        QVERIFY(next.onlySurface());
    }

    // The scene's nodes are read by a call inside the one of their parent: up to the readers'
    // limit (the scene's root node is the first level) every node places the box, past it the
    // file is refused and nothing is made.
    void nestedNodes_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("result");
        QTest::newRow("at the limit") << basic::maximumNestingDepth - 1 << 1;
        QTest::newRow("one past the limit") << basic::maximumNestingDepth << -2;
    }
    void nestedNodes()
    {
        QFETCH(int, levels);
        QFETCH(int, result);
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("deep.dae"), colladaBox("1", "Z_UP", levels));
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(path, &progress), result);
        if (result < 0) {
            QCOMPARE(progress.errors,
                QStringList {
                    QStringLiteral("The file cannot be read: %1").arg(basic::nestingDepthError())});
            QVERIFY(!run.factory.model);
            return;
        }
        Surface* box = run.onlySurface();
        QVERIFY(box);
        QVERIFY(std::fabs(box->getBoundingBox().minX - 10.0 * levels) < 1e-6);
    }

    // Nodes that share one mesh take its name, numbered as few would be, without a search per
    // earlier node.
    void manyNodesOfOneMesh()
    {
        const int repeats = 20000;
        QByteArray scene = colladaBox("1", "Z_UP");
        const int begin = scene.indexOf("<node>");
        const int end = scene.indexOf("</visual_scene>");
        scene.replace(begin, end - begin,
            QByteArray("<node><instance_geometry url=\"#box\"/></node>\n").repeated(repeats));
        testSupport::TempFolder folder;
        FbxImport run;
        QCOMPARE(run.run(folder.writeFile(QStringLiteral("shared.dae"), scene)), 1);
        QSet<QString> ids;
        for (const Surface* surface : meshTest::surfacesOf(*run.factory.model))
            ids.insert(surface->getID());
        QCOMPARE(ids.size(), repeats);
        const QString first = meshTest::surfacesOf(*run.factory.model).first()->getID();
        QVERIFY(ids.contains(first + QStringLiteral(":2")));
        QVERIFY(ids.contains(first + QStringLiteral(":%1").arg(repeats)));
    }

    // Positions beyond any real site or that are no number leave their mesh out, with a
    // warning: the model never gets an endless box or an area that is no number.
    void meshesBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("leftOut");
        for (const char* value : {"1e39", "inf", "-inf", "nan", "2e10"})
            QTest::newRow(value) << QByteArray(value) << true;
        QTest::newRow("1000") << QByteArray("1000") << false;
    }
    void meshesBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, leftOut);
        QByteArray scene = colladaBox("1", "Z_UP");
        scene.replace("count=\"24\">0 ", "count=\"24\">" + value + ' ');
        testSupport::TempFolder folder;
        FbxImport run;
        meshTest::RecordingProgress progress;
        QCOMPARE(run.run(folder.writeFile(QStringLiteral("far.dae"), scene), &progress), 1);
        QCOMPARE(meshTest::surfacesOf(*run.factory.model).isEmpty(), leftOut);
        QCOMPARE(!progress.messages
                      .filter(QStringLiteral("object(s) with coordinates beyond any real site"))
                      .isEmpty(),
            leftOut);
    }

    // A texture is read from the model's folder only: a name that climbs out of it or an
    // absolute one reads no image outside, only the image of its file name beside the model;
    // a plain name reads its image.
    void textureNamesLeavingTheFolderReadNothingOutside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("imageBeside");
        QTest::addColumn<QString>("colour");
        const QString green = QColor(Qt::green).name();
        QTest::newRow("climbing") << "../outside.png" << false << QString();
        QTest::newRow("absolute") << "<root>/outside.png" << false << QString();
        QTest::newRow("climbing, the image beside") << "../outside.png" << true << green;
        QTest::newRow("absolute, the image beside") << "<root>/outside.png" << true << green;
        QTest::newRow("plain") << "outside.png" << true << green;
    }
    void textureNamesLeavingTheFolderReadNothingOutside()
    {
        QFETCH(QString, name);
        QFETCH(bool, imageBeside);
        QFETCH(QString, colour);
        testSupport::TempFolder folder;
        name.replace(QLatin1String("<root>"), folder.path());
        const auto writeImage = [&folder](const QString& file, Qt::GlobalColor fill) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(fill);
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(file)).absolutePath()));
            QVERIFY(image.save(folder.filePath(file)));
        };
        writeImage(QStringLiteral("outside.png"), Qt::red);
        if (imageBeside)
            writeImage(QStringLiteral("model/outside.png"), Qt::green);
        const QString path = folder.writeFile(
            QStringLiteral("model/box.dae"), colladaBoxWithTexture(name.toHtmlEscaped().toUtf8()));
        FbxImport run;
        QCOMPARE(run.run(path), 1);
        Surface* box = run.onlySurface();
        QVERIFY(box);
        const QImage texture = box->getMaterial()->getTexture().toImage();
        QCOMPARE(texture.isNull() ? QString() : texture.pixelColor(0, 0).name(), colour);
    }

    // A TGA texture, whose header begins as a cursor's does, is read as the TGA its name says.
    void targaTexturesAreRead()
    {
        testSupport::TempFolder folder;
        // Uncompressed true colour, 2 x 2, 24 bits, blue green red.
        QByteArray targa(18, '\0');
        targa[2] = 2;
        targa[12] = 2;
        targa[14] = 2;
        targa[16] = 24;
        for (int i = 0; i < 4; ++i)
            targa += QByteArray::fromHex("00ff00");
        // The footer of the format's second version, without extension or developer areas.
        targa += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
        QFile file(folder.filePath(QStringLiteral("model/duckCM.tga")));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(targa) == targa.size());
        file.close();
        const QString path = folder.writeFile(
            QStringLiteral("model/box.dae"), colladaBoxWithTexture("./duckCM.tga"));
        FbxImport run;
        QCOMPARE(run.run(path), 1);
        Surface* box = run.onlySurface();
        QVERIFY(box);
        const QImage texture = box->getMaterial()->getTexture().toImage();
        QCOMPARE(texture.isNull() ? QString() : texture.pixelColor(0, 0).name(),
            QColor(Qt::green).name());
    }

    void unreadableFileMakesNothing()
    {
        testSupport::TempFolder folder;
        const QString path
            = folder.writeFile(QStringLiteral("broken.fbx"), "Kaydara FBX Binary  \0garbage");
        FbxImport run;
        QCOMPARE(run.run(path), -2);
        QVERIFY(!run.factory.model);
        QCOMPARE(run.run(folder.filePath(QStringLiteral("missing.dae"))), -2);
        QVERIFY(!run.factory.model);
    }
};

VELMAR_TEST(TestFbxReader)
#include "tst_fbxreader.moc"
