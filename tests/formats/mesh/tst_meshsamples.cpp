#include "meshreference.h"
#include "recordingprogress.h"

#include <datamodel3DS/data3ds.h>
#include <datamodel3DS/factorybase.h>
#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QHash>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using meshTest::boxText;
using meshTest::ReferenceFrame;
using meshTest::sameBox;

namespace {

// The model the format's reader makes of the file with the default options, and its status.
std::unique_ptr<domainGeometry3D::Model> importSample(
    const QString& path, int& status, basic::IProgress* progress)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::unique_ptr<domainGeometry3D::Model> model;
    if (suffix == QLatin1String("obj")) {
        datamodelOBJ::Factory factory;
        status = datamodelOBJ::DataOBJ().importFile(&factory, path, progress);
        model.reset(factory.model);
    } else if (suffix == QLatin1String("3ds")) {
        datamodel3DS::FactoryBase factory;
        datamodel3DS::Data3ds().importFile(&factory, path, status, progress);
        model.reset(factory.model);
    } else {
        datamodelFBX::Factory factory;
        status = datamodelFBX::DataFBX().importFile(&factory, path, progress);
        model.reset(factory.model);
    }
    return model;
}

// The union box and triangle count of the surfaces or meshes under one key.
struct Group
{
    geometry3D::BoundingBox box;
    int triangles = 0;
};

QString objMaterialKey(const QString& name)
{
    // Both readers give faces without material a default one of their own.
    return name == QLatin1String("obj-default-mat-faces") ? QStringLiteral("DefaultMaterial")
                                                          : name;
}

} // namespace

// Every real file of other programs in the samples imports with the counts and boxes that
// assimp, read independently, gives for it.
class TestMeshSamples : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void samplesMatchAssimp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("animated");
        const QStringList files {"obj/cornell_box/cornell_box.obj",
            "obj/crate_blender267/crate.obj", "obj/regr01_house/regr01.obj",
            "obj/spider/spider.obj", "obj/texopts/texture-options-issue-85.obj",
            "3ds/RotatingCube.3DS", "3ds/cube_tex/cube_with_diffuse_texture.3DS",
            "3ds/test1/test1.3ds", "fbx/boxWithCompressedCTypeArray_bin7500.FBX",
            "fbx/cubes_with_names_ascii7500.fbx", "fbx/maxPbrMaterial_metalRough_ascii7700.fbx",
            "fbx/phong_cube_maya_bin7400.fbx", "dae/cube_with_2UVs_maxnextgen.DAE",
            "dae/duck/duck.dae"};
        // The keyframer of this cube turns it; assimp places it at the first keys, while the
        // 3DS reader keeps the points the mesh stores: only the counts are compared.
        for (const QString& file : files)
            QTest::newRow(qPrintable(file))
                << file << file.startsWith(QLatin1String("3ds/Rotating"));
    }
    void samplesMatchAssimp()
    {
        QFETCH(QString, file);
        QFETCH(bool, animated);
        const QString path = testSupport::dataPath(QStringLiteral("formats/mesh/samples/") + file);
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool ownReader = suffix == QLatin1String("obj") || suffix == QLatin1String("3ds");
        const bool obj = suffix == QLatin1String("obj");
        testSupport::ScopedPrompts prompts;
        // Textures the samples lack are skipped when the 3DS and OBJ readers ask.
        for (int i = 0; i < 8; ++i)
            prompts.enqueue(int(QMessageBox::YesToAll));
        const meshTest::ReferenceScene reference
            = meshTest::readReference(path, obj ? ReferenceFrame::File : ReferenceFrame::MetresZUp);
        QVERIFY2(reference.read, qPrintable(reference.error));
        int status = 0;
        meshTest::RecordingProgress progress;
        std::unique_ptr<domainGeometry3D::Model> model = importSample(path, status, &progress);
        QCOMPARE(status, 1);
        QVERIFY(model);
        // Nothing of the file is left out without a word, and nothing is reported left out but
        // the textures the samples lack and the triangles without area, as many as assimp's
        // mesh holds.
        int degenerate = 0;
        for (const meshTest::ReferenceMesh& mesh : reference.meshes)
            degenerate += mesh.degenerate;
        const QStringList expectedErrors = degenerate == 0
            ? QStringList()
            : QStringList {QStringLiteral("WARNING: %1 triangle(s) whose corners fall together "
                                          "have no area and are left out%2")
                               .arg(degenerate)
                               .arg(obj ? QString() : QStringLiteral("."))};
        QCOMPARE(progress.errors, expectedErrors);
        for (const QString& message : qAsConst(progress.messages))
            QVERIFY2(!message.startsWith(QLatin1String("WARNING"))
                    || message.startsWith(QLatin1String("WARNING: Texture file [")),
                qPrintable(message));
        const QVector<domainGeometry3D::Surface*> surfaces = meshTest::surfacesOf(*model);

        int triangles = 0;
        geometry3D::BoundingBox box;
        for (domainGeometry3D::Surface* surface : surfaces) {
            triangles += surface->getTriangleCount();
            box.extend(surface->getBoundingBox());
        }
        int referenceTriangles = 0;
        for (const meshTest::ReferenceMesh& mesh : reference.meshes)
            referenceTriangles += mesh.triangles;
        QCOMPARE(triangles, referenceTriangles);
        const double tolerance = ownReader ? 1e-6 : 1e-5;
        QVERIFY2(animated || sameBox(box, reference.box, tolerance),
            qPrintable(boxText(box) + QStringLiteral(" against ") + boxText(reference.box)));

        if (suffix == QLatin1String("obj")) {
            // assimp splits and joins the groups differently; the faces of one material agree.
            QHash<QString, Group> ours;
            QHash<QString, Group> theirs;
            for (domainGeometry3D::Surface* surface : surfaces) {
                Group& group = ours[objMaterialKey(surface->getMaterial()->getName())];
                group.box.extend(surface->getBoundingBox());
                group.triangles += surface->getTriangleCount();
            }
            for (const meshTest::ReferenceMesh& mesh : reference.meshes) {
                Group& group = theirs[mesh.material];
                group.box.extend(mesh.box);
                group.triangles += mesh.triangles;
            }
            QCOMPARE(QStringList(ours.keys()).size(), theirs.size());
            for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
                QVERIFY2(ours.contains(it.key()), qPrintable(it.key()));
                QCOMPARE(ours.value(it.key()).triangles, it.value().triangles);
                QVERIFY2(sameBox(ours.value(it.key()).box, it.value().box, tolerance),
                    qPrintable(it.key()));
            }
        } else if (suffix == QLatin1String("3ds")) {
            // assimp splits a mesh by material; each object is one surface of its name here.
            QHash<QString, Group> theirs;
            for (const meshTest::ReferenceMesh& mesh : reference.meshes) {
                Group& group = theirs[mesh.node];
                group.box.extend(mesh.box);
                group.triangles += mesh.triangles;
            }
            QCOMPARE(surfaces.size(), theirs.size());
            for (domainGeometry3D::Surface* surface : surfaces) {
                QVERIFY2(theirs.contains(surface->getName()), qPrintable(surface->getName()));
                const Group group = theirs.value(surface->getName());
                QCOMPARE(surface->getTriangleCount(), group.triangles);
                QVERIFY2(animated || sameBox(surface->getBoundingBox(), group.box, tolerance),
                    qPrintable(surface->getName() + QLatin1Char(' ')
                        + boxText(surface->getBoundingBox()) + QStringLiteral(" against ")
                        + boxText(group.box)));
            }
        } else {
            // One surface per mesh of a node, in the order of the node walk.
            QCOMPARE(surfaces.size(), reference.meshes.size());
            QStringList materials;
            for (int i = 0; i < surfaces.size(); ++i) {
                const meshTest::ReferenceMesh& mesh = reference.meshes.at(i);
                QCOMPARE(surfaces.at(i)->getTriangleCount(), mesh.triangles);
                QCOMPARE(surfaces.at(i)->getVertexCount(), mesh.positions);
                QVERIFY2(sameBox(surfaces.at(i)->getBoundingBox(), mesh.box, tolerance),
                    qPrintable(boxText(surfaces.at(i)->getBoundingBox())
                        + QStringLiteral(" against ") + boxText(mesh.box)));
                if (!materials.contains(surfaces.at(i)->getMaterial()->getName()))
                    materials.append(surfaces.at(i)->getMaterial()->getName());
            }
            QCOMPARE(materials.size(), reference.materials.size());
        }
    }
};

VELMAR_TEST(TestMeshSamples)
#include "tst_meshsamples.moc"
