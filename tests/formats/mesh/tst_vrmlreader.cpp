#include "meshreference.h"
#include "recordingprogress.h"

#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/nesting.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QProcess>
#include <QtTest>

#include <cmath>

using datamodelVRML::DataVRML;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Surface;

namespace {

// One import of a file with the axes as the file gives them (or the codes given).
struct VrmlImport
{
    VrmlImport() { setAxes(0, 1, 2); }
    ~VrmlImport() { factory.deleteModel(); }
    void setAxes(int x, int y, int z)
    {
        factory.options.axisIndex[0] = x;
        factory.options.axisIndex[1] = y;
        factory.options.axisIndex[2] = z;
    }
    int run(const QString& path, basic::IProgress* progress = nullptr)
    {
        return DataVRML().importFile(&factory, path, progress);
    }
    int runText(const QByteArray& text, const QString& name = QStringLiteral("scene.wrl"),
        basic::IProgress* progress = nullptr)
    {
        return run(folder.writeFile(name, "#VRML V2.0 utf8\n" + text), progress);
    }
    // The geometric elements in the order they were made.
    QVector<GeometricElement*> elements() const
    {
        QVector<GeometricElement*> found;
        for (model::Element* object : factory.model->getRepository()->getObjects()) {
            if (auto* element = dynamic_cast<GeometricElement*>(object))
                found.append(element);
        }
        return found;
    }
    GeometricElement* only() const
    {
        const QVector<GeometricElement*> found = elements();
        return found.size() == 1 ? found.first() : nullptr;
    }
    testSupport::TempFolder folder;
    datamodelVRML::Factory factory;
};

QByteArray square(const QByteArray& before = QByteArray())
{
    return "Shape { " + before
        + "geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }"
          " coordIndex [ 0 1 2 3 -1 ] } }\n";
}

bool near(const geometry3D::Point& p, double x, double y, double z)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9;
}

struct ReferenceShape
{
    QString type;
    int count = 0;
    geometry3D::BoundingBox box;
};

// The shapes Coin3D reads from the file, of the node types this reader builds.
QVector<ReferenceShape> coinShapes(const QString& path, bool& ok)
{
    QProcess process;
    process.start(QStringLiteral(VELMAR_VRML_REFERENCE), {path});
    ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    QVector<ReferenceShape> shapes;
    const QStringList types
        = {QStringLiteral("VRMLIndexedFaceSet"), QStringLiteral("VRMLIndexedLineSet"),
            QStringLiteral("VRMLBox"), QStringLiteral("VRMLCylinder"), QStringLiteral("VRMLCone")};
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 8 || !types.contains(QString::fromLatin1(parts.at(0))))
            continue;
        ReferenceShape shape;
        shape.type = QString::fromLatin1(parts.at(0));
        shape.count = parts.at(1).toInt();
        shape.box.reset();
        shape.box.extend(geometry3D::Point(
            parts.at(2).toDouble(), parts.at(3).toDouble(), parts.at(4).toDouble()));
        shape.box.extend(geometry3D::Point(
            parts.at(5).toDouble(), parts.at(6).toDouble(), parts.at(7).toDouble()));
        shapes.append(shape);
    }
    return shapes;
}

// A scene of every node kind the reader builds, nested and named, for the comparison with
// Coin3D.
const char* const ReferenceScene = R"(
DEF Outer Transform {
  translation 10 0 0
  rotation 0 0 1 1.5708
  children [
    Transform {
      scale 2 1 0.5
      center 1 1 0
      children [
        Shape {
          appearance Appearance { material Material { diffuseColor 1 0 0 } }
          geometry IndexedFaceSet {
            coord DEF pts Coordinate { point [ 0 0 0, 2 0 0, 2 1 0, 1 2 0, 0 1 0, 0 0 1 ] }
            coordIndex [ 0 1 2 3 4 -1 0 1 5 -1 1 2 5 ]
          }
        }
      ]
    }
    Shape { geometry Box { size 1 2 3 } }
    Switch { whichChoice 0 choice [ Transform { translation 0 5 0 children [
      Shape { geometry Cylinder { radius 0.5 height 4 } } ] } ] }
  ]
}
Transform {
  rotation 1 0 0 -0.7
  children [
    Shape { geometry Cone { bottomRadius 2 height 3 } }
    Shape { geometry IndexedFaceSet { coord USE pts coordIndex [ 0, 1, 5, -1 ] } }
    Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0 4 0 0 4 4 0 ] }
      coordIndex [ 0 1 2 -1 ] } }
  ]
}
USE Outer
)";

} // namespace

class TestVrmlReader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void shapesAgreeWithCoin_data()
    {
        QTest::addColumn<QString>("path");
        const QString samples
            = QStringLiteral(VELMAR_SOURCE_DIR "/tests/data/formats/mesh/samples/wrl/");
        QTest::newRow("Blender export") << samples + QStringLiteral("Wuson_blender245.wrl");
        QTest::newRow("every node kind") << QString();
    }

    void shapesAgreeWithCoin()
    {
        QFETCH(QString, path);
        VrmlImport import;
        if (path.isEmpty())
            path = import.folder.writeFile(
                QStringLiteral("nodes.wrl"), QByteArray("#VRML V2.0 utf8\n") + ReferenceScene);
        QCOMPARE(import.run(path), int(DataVRML::Success));
        bool ok = false;
        const QVector<ReferenceShape> reference = coinShapes(path, ok);
        QVERIFY2(ok, "Coin3D did not read the file");
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), reference.size());
        for (int i = 0; i < elements.size(); ++i) {
            const ReferenceShape& shape = reference.at(i);
            GeometricElement* element = elements.at(i);
            const QByteArray where = element->getName().toUtf8() + " (" + shape.type.toUtf8() + ") "
                + QByteArray::number(shape.count) + " against "
                + QByteArray::number(element->getTriangleCount() + element->getLineCount());
            // Coin cuts curved primitives by its own complexity: their boxes are compared.
            if (shape.type == QLatin1String("VRMLIndexedFaceSet"))
                QVERIFY2(element->getTriangleCount() == shape.count, where.constData());
            if (shape.type == QLatin1String("VRMLIndexedLineSet"))
                QVERIFY2(element->getLineCount() == shape.count, where.constData());
            const geometry3D::BoundingBox box = element->getBoundingBox();
            const QByteArray boxes = where + ": " + meshTest::boxText(box).toUtf8() + " against "
                + meshTest::boxText(shape.box).toUtf8();
            QVERIFY2(meshTest::sameBox(box, shape.box, 1e-6), boxes.constData());
        }
    }

    // A scene of a Sphere and a Text only (which Coin3D refuses for its X3D fields): read whole,
    // without elements.
    void sceneOfUnreadNodes()
    {
        VrmlImport import;
        QCOMPARE(import.run(QStringLiteral(VELMAR_SOURCE_DIR
                     "/tests/data/formats/mesh/samples/wrl/HelloWorld/HelloWorld.wrl")),
            int(DataVRML::Success));
        QVERIFY(import.elements().isEmpty());
        QVERIFY(import.factory.getRootContainer());
    }

    void modelRootAndMaterials()
    {
        VrmlImport import;
        QCOMPARE(import.runText("# only a comment\n"), int(DataVRML::Success));
        QVERIFY(import.factory.model);
        QCOMPARE(import.factory.getRootContainer()->getID(), QStringLiteral("scene.wrl"));
        QCOMPARE(import.factory.options.nameSpace, QStringLiteral("scene.wrl"));
        QVERIFY(import.elements().isEmpty());
        QVERIFY(import.factory.model->getRepository()->getProperty(
            QStringLiteral("scene.wrl"), QStringLiteral("ImportFileName"), 2));

        VrmlImport shapes;
        QCOMPARE(shapes.runText(square()
                     + square("appearance Appearance { material Material {"
                              " diffuseColor 1 0.5 0 } } ")
                     + square("appearance Appearance { material Material {"
                              " diffuseColor 1 0.5 0 } } ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = shapes.elements();
        QCOMPARE(elements.size(), 3);
        QCOMPARE(
            elements.at(0)->getMaterial()->getName(), QStringLiteral("vrml-default-mat-objects"));
        QCOMPARE(
            elements.at(1)->getMaterial()->getName(), QStringLiteral("vrml-default-mat-#ff7f0ff"));
        QCOMPARE(elements.at(2)->getMaterial(), elements.at(1)->getMaterial());
        QCOMPARE(elements.at(0)->getTriangleCount(), 2);
    }

    // Materials that differ in any value stay apart, not only by their diffuse colour.
    void materialsDifferingBeyondTheColourStayApart_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("specular") << QByteArray("specularColor 0 0 1");
        QTest::newRow("shininess") << QByteArray("shininess 0.9");
        QTest::newRow("ambient intensity") << QByteArray("ambientIntensity 0.2");
    }

    void materialsDifferingBeyondTheColourStayApart()
    {
        QFETCH(QByteArray, second);
        VrmlImport import;
        QCOMPARE(import.runText(square("appearance Appearance { material Material {"
                                       " diffuseColor 1 0 0 } } ")
                     + square("appearance Appearance { material Material { diffuseColor 1 0 0 "
                         + second + " } } ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 2);
        QVERIFY(elements.at(0)->getMaterial() != elements.at(1)->getMaterial());
        QVERIFY(!elements.at(0)->getMaterial()->equals(*elements.at(1)->getMaterial()));
    }

    void transformsPlaceThePoints()
    {
        // The inner rotation first, then the outer move; the translation is not rotated.
        VrmlImport nested;
        QCOMPARE(
            nested.runText("Transform { translation 10 0 0 children [ Transform { rotation 0 0 1 "
                           "1.5707963267948966 children [ Shape { geometry IndexedLineSet {"
                           " coord Coordinate { point [ 1 0 0, 2 0 0 ] } coordIndex [ 0 1 ] }"
                           " } ] } ] }\n"),
            int(DataVRML::Success));
        QVERIFY(nested.only());
        QVERIFY(near(*nested.only()->getVertex(0), 10, 1, 0));

        VrmlImport both;
        QCOMPARE(both.runText("Transform { translation 5 0 0 rotation 0 0 1 1.5707963267948966 "
                              "children [ Shape { geometry IndexedLineSet { coord Coordinate {"
                              " point [ 1 0 0, 1 0 1 ] } coordIndex [ 0 1 ] } } ] }\n"),
            int(DataVRML::Success));
        QVERIFY(near(*both.only()->getVertex(0), 5, 1, 0));

        // The dialog's default axes X, -Z, Y turn (1, 2, 3) into (1, -3, 2).
        VrmlImport axes;
        axes.setAxes(0, -3, 1);
        QCOMPARE(axes.runText("Shape { geometry IndexedLineSet { coord Coordinate {"
                              " point [ 1 2 3, 0 0 0 ] } coordIndex [ 0 1 ] } }\n"),
            int(DataVRML::Success));
        QVERIFY(near(*axes.only()->getVertex(0), 1, -3, 2));

        // The unit chosen in the dialog scales the file, and the offset moves it, as in every
        // mesh import: a Box of millimetres placed 1 m along x.
        VrmlImport units;
        units.factory.options.scale = 0.001;
        units.factory.options.offset = geometry3D::Point(-1.0, 0.0, 0.0);
        QCOMPARE(units.runText("Transform { translation 500 0 0 children [ Shape { geometry Box {"
                               " size 1000 2000 3000 } } ] }\n"),
            int(DataVRML::Success));
        const geometry3D::BoundingBox placed = units.only()->getBoundingBox();
        QVERIFY2(std::fabs(placed.minX - 1.0) < 1e-9 && std::fabs(placed.maxX - 2.0) < 1e-9
                && std::fabs(placed.maxZ - 1.5) < 1e-9,
            qPrintable(meshTest::boxText(placed)));
    }

    void namesAndIdentifiers()
    {
        VrmlImport import;
        QCOMPARE(import.runText("DEF Wall Transform { children [ " + square() + square() + " ] }\n"
                     + "Transform { children [ " + square() + " ] }\n"),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 3);
        QCOMPARE(elements.at(0)->getName(), QStringLiteral("Wall"));
        QCOMPARE(elements.at(1)->getName(), QStringLiteral("Wall"));
        // Two elements of one name get two identifiers.
        QCOMPARE(elements.at(0)->getID(), QStringLiteral("scene.wrl::Wall"));
        QVERIFY(elements.at(1)->getID() != elements.at(0)->getID());
        auto* wall
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(elements.at(0)->getParent());
        QVERIFY(wall);
        QCOMPARE(wall->getID(), QStringLiteral("scene.wrl::c::Wall"));
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        QCOMPARE(elements.at(2)->getName(), QStringLiteral("Shape"));
        QCOMPARE(elements.at(2)->getParent()->getParent(), import.factory.getRootContainer());
    }

    // Valid files are read whole: a geometry named with DEF, a Material after its geometry, a
    // node the reader does not know between Shapes.
    void validFilesAreReadWhole()
    {
        VrmlImport import;
        QCOMPARE(import.runText(
                     "Transform { children [ Shape { geometry DEF mesh IndexedFaceSet { coord"
                     " Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] }"
                     " appearance Appearance { material Material { diffuseColor 0 1 0 } } }"
                     " DirectionalLight { direction 0 0 -1 } Shape { geometry Sphere { } } ] }\n"
                     "Viewpoint { position 0 0 10 }\n"
                     + square()),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 2);
        QCOMPARE(elements.at(0)->getTriangleCount(), 1);
        QCOMPARE(elements.at(0)->getMaterial()->getDiffuse().g, 1.0f);
    }

    // Malformed files are reported as failures and leave no model.
    void malformedFilesFail_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("closing brace too many")
            << square() + "}\n" + square() << int(DataVRML::ErrorBraces);
        QTest::newRow("opening brace left open")
            << "Transform { children [ " + square() << int(DataVRML::ErrorBraces);
        QTest::newRow("material value after its geometry")
            << square("").replace("} }\n",
                   "} appearance Appearance { material Material {"
                   " emissiveColor 1 x 0 } } }\n")
                + square()
            << int(DataVRML::ErrorFieldValue);
        QTest::newRow("box of two sizes")
            << QByteArray("Shape { geometry Box { size 1 2 } }") << int(DataVRML::ErrorGeometry);
        QTest::newRow("translation with commas") << "Transform { translation 1, 2, 3 children [ "
                + square() + " ] }" << int(DataVRML::ErrorFieldValue);
        QTest::newRow("unknown coordinate set") << QByteArray(
            "Shape { geometry IndexedFaceSet { coord USE none coordIndex [ 0 1 2 ] } }")
                                                << int(DataVRML::ErrorCoordinateUse);
        QTest::newRow("bad point") << QByteArray(
            "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 x ] } } }")
                                   << int(DataVRML::ErrorNumber);
        QByteArray doubling = "DEF L0 Group { }\n";
        for (int i = 1; i <= 30; ++i)
            doubling += "DEF L" + QByteArray::number(i) + " Group { children [ USE L"
                + QByteArray::number(i - 1) + " USE L" + QByteArray::number(i - 1) + " ] }\n";
        QTest::newRow("definitions each using the one before twice")
            << doubling << int(DataVRML::ErrorRepeats);
    }

    void malformedFilesFail()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        VrmlImport import;
        QCOMPARE(import.runText(text), code);
        QVERIFY(!import.factory.model);
    }

    // A scene cut off anywhere (inside a node, a list, a string, a top-level statement or its
    // header) is no scene; the whole file reads.
    void cutFilesFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("cut");
        const QString samples
            = QStringLiteral(VELMAR_SOURCE_DIR "/tests/data/formats/mesh/samples/wrl/");
        for (const QString& name :
            {QStringLiteral("Wuson_blender245.wrl"), QStringLiteral("HelloWorld/HelloWorld.wrl")}) {
            const QByteArray bytes = testSupport::readFile(samples + name);
            QVERIFY(!bytes.isEmpty());
            QTest::newRow(qPrintable(name + QStringLiteral(" whole"))) << samples + name << -1;
            for (const int cut : testSupport::cutPoints(bytes))
                QTest::newRow(qPrintable(name + QStringLiteral(" cut at %1").arg(cut)))
                    << samples + name << cut;
        }
    }
    void cutFilesFail()
    {
        QFETCH(QString, path);
        QFETCH(int, cut);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        if (cut < 0) {
            QCOMPARE(import.run(path, &progress), int(DataVRML::Success));
            QVERIFY(progress.errors.isEmpty());
            return;
        }
        const QString part = import.folder.writeFile(
            QStringLiteral("cut.wrl"), testSupport::readFile(path).left(cut));
        QVERIFY(import.run(part, &progress) < 0);
        QVERIFY(!import.factory.model);
        QCOMPARE(progress.errors.size(), 1);
    }

    // What is left open is named by the line it begins in.
    void cutStatementsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("node without its block") << square() + "Transform\n" << 3;
        QTest::newRow("DEF without its node") << square() + "DEF top Tran" << 3;
        QTest::newRow("USE without its name") << square() + "\nUSE" << 4;
        QTest::newRow("ROUTE short of a name") << square() + "ROUTE a.b TO" << 3;
        QTest::newRow("list left open") << QByteArray("EXTERNPROTO p [ field SFInt32 x") << 2;
        QTest::newRow("string left open") << QByteArray("EXTERNPROTO p [ ] \"urn:a\nb") << 2;
    }
    void cutStatementsAreNamed()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        QCOMPARE(import.runText(text, QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::ErrorCutOff));
        QCOMPARE(progress.errors,
            QStringList {QStringLiteral(
                "The file ends before the statement that begins in line %1 is whole.")
                             .arg(line)});
    }

    // Statements after the last node that are whole themselves end the file whole.
    void wholeTopLevelStatementsEndTheFile()
    {
        VrmlImport import;
        QCOMPARE(import.runText("DEF a " + square()
                     + "USE a\nROUTE a.x TO a.y\nEXTERNPROTO p [ field SFInt32 x ] "
                       "[ \"urn:a\" \"b.wrl\" ]\nEXTERNPROTO q [ ] \"c.wrl\""),
            int(DataVRML::Success));
        QVERIFY(!import.elements().isEmpty());
    }

    // Each Transform is read by a call inside the one around it: up to the readers' limit the
    // Transforms all place the Shape, past it the file is refused and leaves no model.
    void nestedTransforms_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("code");
        QTest::newRow("at the limit") << basic::maximumNestingDepth << int(DataVRML::Success);
        QTest::newRow("one past the limit")
            << basic::maximumNestingDepth + 1 << int(DataVRML::ErrorNesting);
        QTest::newRow("far past the limit") << 20000 << int(DataVRML::ErrorNesting);
    }
    void nestedTransforms()
    {
        QFETCH(int, levels);
        QFETCH(int, code);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        QCOMPARE(import.runText(testSupport::nested("Transform { translation 1 0 0 children [ ",
                                    square(), " ] }\n", levels),
                     QStringLiteral("deep.wrl"), &progress),
            code);
        if (code != int(DataVRML::Success)) {
            QCOMPARE(progress.errors, QStringList {basic::nestingDepthError()});
            QVERIFY(!import.factory.model);
            return;
        }
        QVERIFY(near(*import.only()->getVertex(0), levels, 0.0, 0.0));
    }

    void missingFileAndCancel()
    {
        VrmlImport missing;
        QCOMPARE(missing.run(missing.folder.filePath(QStringLiteral("none.wrl"))),
            int(DataVRML::ErrorOpen));
        QVERIFY(!missing.factory.model);

        VrmlImport cancelled;
        meshTest::RecordingProgress progress;
        progress.cancelAfter = 0;
        QCOMPARE(cancelled.runText(square(), QStringLiteral("c.wrl"), &progress), 0);
    }

    void primitives()
    {
        VrmlImport import;
        QCOMPARE(import.runText("Shape { geometry Box { } }\n"
                                "Shape { geometry Cylinder { top FALSE side FALSE } }\n"),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 2);
        const geometry3D::BoundingBox box = elements.at(0)->getBoundingBox();
        QCOMPARE(box.maxX - box.minX, 2.0);
        QCOMPARE(box.maxZ - box.minZ, 2.0);
        QCOMPARE(elements.at(0)->getName(), QStringLiteral("Box"));
        // 24 sides of two triangles and the bottom disc only.
        const int withoutTop = elements.at(1)->getTriangleCount();
        VrmlImport full;
        QCOMPARE(full.runText("Shape { geometry Cylinder { } }\n"), int(DataVRML::Success));
        QVERIFY(full.only()->getTriangleCount() > withoutTop);
        QVERIFY(withoutTop > 48);
    }

    void textures()
    {
        VrmlImport import;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir(import.folder.path()).mkpath(QStringLiteral("maps"));
        QVERIFY(image.save(import.folder.filePath(QStringLiteral("maps/wood.png"))));
        QCOMPARE(import.runText(square("appearance Appearance { material Material { }"
                                       " texture ImageTexture { url [ \"maps/wood.png\" ] } } ")
                     + square("appearance Appearance { material Material { diffuseColor 0 0 1 }"
                              " texture ImageTexture { url \"../wood.png\" } } ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 2);
        QVERIFY(elements.at(0)->getMaterial()->hasTexture());
        QCOMPARE(elements.at(0)->getMaterial()->getTextureFile(), QStringLiteral("wood.png"));
        // A url that leaves the file's folder is not followed.
        QVERIFY(!elements.at(1)->getMaterial()->hasTexture());
    }
};

VELMAR_TEST(TestVrmlReader)
#include "tst_vrmlreader.moc"
