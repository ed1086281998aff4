/*
 * Drives the VRML importer with sample files and small scenes written as text, and checks the
 * status code, the model and the progress messages. A VrmlImport holds one temporary folder and
 * one factory: run or runText fills the factory's model, elements and only read it back, and the
 * destructor deletes it, so element pointers last no longer than the VrmlImport. Axes, scale and
 * offset have to be set before the run. For the comparison with Coin3D, coinShapes runs a separate
 * program on the same file, and shapes are paired by position. Qt Test runs a test once per row of
 * its _data function.
 */
#include "meshreference.h"
#include "recordingprogress.h"

#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>
#include <datamodelVRML/vrmlshapes.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <geometry/sitelimits.h>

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
    // Codes 0, 1, 2 keep x, y and z where the file has them, so the tests can compare points with
    // the numbers in the scene text.
    VrmlImport() { setAxes(0, 1, 2); }
    // The body of a destructor runs before the members are destroyed, so the model goes while the
    // factory and the folder still exist.
    ~VrmlImport() { factory.deleteModel(); }
    // A code from 0 to 2 takes that axis of the file. A negative code takes an axis turned round
    // and counts from one, since zero has no sign: -3 is minus z. So setAxes(0, -3, 1) makes (1,
    // -3, 2) of the point (1, 2, 3).
    void setAxes(int x, int y, int z)
    {
        factory.options.axisIndex[0] = x;
        factory.options.axisIndex[1] = y;
        factory.options.axisIndex[2] = z;
    }
    // A new DataVRML reads the file, but the factory stays the same. A second call on one
    // VrmlImport therefore adds to the model of the first, which takenIdentifiersAreNumbered
    // relies on. Without a progress object the messages cannot be checked, just the returned code.
    int run(const QString& path, basic::IProgress* progress = nullptr)
    {
        return DataVRML().importFile(&factory, path, progress);
    }
    // The name may hold a folder, as in scene/scene.wrl. The model's root takes its identifier
    // from the file name, so tests that expect identifiers such as scene.wrl::Wall depend on the
    // default name.
    int runText(const QByteArray& text, const QString& name = QStringLiteral("scene.wrl"),
        basic::IProgress* progress = nullptr)
    {
        return run(folder.writeFile(name, "#VRML V2.0 utf8\n" + text), progress);
    }
    // The geometric elements in the order they were made.
    QVector<GeometricElement*> elements() const
    {
        // The tests index this list by the order of the shapes in the scene, and
        // shapesAgreeWithCoin pairs it with the reference shapes by position. A change in the
        // order of the repository would show up here as wrong shapes, not as a wrong count.
        QVector<GeometricElement*> found;
        for (model::Element* object : factory.model->getRepository()->getObjects()) {
            // The cast passes over the repository's other objects, such as the containers made for
            // groups, so the size of the list is the number of shapes read.
            if (auto* element = dynamic_cast<GeometricElement*>(object))
                found.append(element);
        }
        return found;
    }
    // Null unless the model holds exactly one element, so QVERIFY(import.only()) checks the count
    // as well. It needs a model: after a failed import factory.model is null and elements would
    // dereference it.
    GeometricElement* only() const
    {
        const QVector<GeometricElement*> found = elements();
        return found.size() == 1 ? found.first() : nullptr;
    }
    // Members are destroyed in reverse order, so the folder with the scene and its textures
    // outlives the factory.
    testSupport::TempFolder folder;
    // Its options are read by the import and its model is the result. Tests of failing files check
    // that model is null afterwards.
    datamodelVRML::Factory factory;
};

// One Shape with a square of side 1 in the plane z = 0, which is read as two triangles. The text
// in before is placed ahead of the geometry field, so it must be whole fields followed by a space.
// malformedFilesFail_data replaces the closing "} }" and line end of this text, so a change to the
// ending has to be made there too.
QByteArray square(const QByteArray& before = QByteArray())
{
    return "Shape { " + before
        + "geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }"
          " coordIndex [ 0 1 2 3 -1 ] } }\n";
}

// Compares each coordinate on its own with an absolute tolerance. That absorbs the rounding of a
// quarter turn, whose cosine comes out near 6e-17 instead of 0. A coordinate that is not a number
// fails, as a comparison with NaN is false.
bool near(const geometry3D::Point& p, double x, double y, double z)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9;
}

// What the triangles enclose with the origin, as the reference sums it: for a closed surface
// its volume, positive when it faces outwards; for an open one a measure of its place and its
// turning.
double signedVolume(const Surface& surface)
{
    // The product of p with the cross product of q and r is six times the signed volume of the
    // tetrahedron that the triangle makes with the origin. For a square of area 1 at height 1,
    // facing up, the two triangles give 1 each: 2 / 6 = 1/3, the volume of the pyramid below it.
    double sum = 0.0;
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const geometry3D::Point& p = *surface.getVertex(int(t.a));
        const geometry3D::Point& q = *surface.getVertex(int(t.b));
        const geometry3D::Point& r = *surface.getVertex(int(t.c));
        // Swapping two corners changes the sign of the term, so a triangle that is turned the
        // wrong way lowers the sum instead of raising it. This is how the tests notice a wrong
        // facing that counts and boxes cannot show.
        sum += p.dot(q.cross(r));
    }
    // A surface without triangles gives 0.
    return sum / 6.0;
}

// One output line of the reference program, split into its parts by coinShapes.
struct ReferenceShape
{
    QString type;
    // Lines for a VRMLIndexedLineSet, triangles for the other types; shapesAgreeWithCoin picks the
    // matching count of the element.
    int count = 0;
    geometry3D::BoundingBox box;
    // Compared with signedVolume, so it has to be the same sum over triangles, with the same sign
    // for the same facing.
    double volume = 0.0;
};

// The shapes Coin3D reads from the file, of the node types this reader builds.
QVector<ReferenceShape> coinShapes(const QString& path, bool& ok)
{
    // The program's path is set when the tests are built. The scene file must still exist while it
    // runs, so the caller keeps its VrmlImport, and with it the folder, alive.
    QProcess process;
    process.start(QStringLiteral(VELMAR_VRML_REFERENCE), {path});
    // Waiting comes first, because the exit status and code mean something only once the process
    // has ended. A program that cannot be started, crashes, takes longer than 60 seconds or
    // returns another code than 0 sets ok to false.
    ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    QVector<ReferenceShape> shapes;
    // Shapes of other types are dropped, since the importer makes no element for them and the two
    // lists could no longer be paired by position. A node type added to the importer needs its
    // name here, or the counts in shapesAgreeWithCoin differ.
    const QStringList types = {QStringLiteral("VRMLIndexedFaceSet"),
        QStringLiteral("VRMLIndexedLineSet"), QStringLiteral("VRMLBox"),
        QStringLiteral("VRMLCylinder"), QStringLiteral("VRMLCone"), QStringLiteral("VRMLSphere"),
        QStringLiteral("VRMLExtrusion"), QStringLiteral("VRMLElevationGrid")};
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // A shape line has nine parts: the type, a count, two corners of the box with three
        // numbers each, and the volume. The empty piece after the last line end has one part and
        // falls out here too.
        if (parts.size() != 9 || !types.contains(QString::fromLatin1(parts.at(0))))
            continue;
        ReferenceShape shape;
        shape.type = QString::fromLatin1(parts.at(0));
        shape.count = parts.at(1).toInt();
        // The box has to be emptied before the first extend, so that it spans the two corners read
        // and nothing else.
        shape.box.reset();
        shape.box.extend(geometry3D::Point(
            parts.at(2).toDouble(), parts.at(3).toDouble(), parts.at(4).toDouble()));
        shape.box.extend(geometry3D::Point(
            parts.at(5).toDouble(), parts.at(6).toDouble(), parts.at(7).toDouble()));
        shape.volume = parts.at(8).toDouble();
        shapes.append(shape);
    }
    // The list is returned even when the program failed and may then be empty or cut short, so the
    // caller checks ok before it compares anything.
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
Transform {
  children [
    Shape { geometry DEF ball Sphere { radius 0.5 } }
    Shape { geometry Extrusion { } }
    Transform { translation 0 3 0 children Shape { geometry Extrusion {
      crossSection [ 1 0, 0 -1, -1 0, 0 1, 1 0 ]
      spine [ 0 0 0, 1 1 0, 2 1 1, 3 0 1 ]
      scale [ 1 1, 0.5 0.5, 0.8 0.8, 0.3 0.6 ]
      orientation [ 0 1 0 0, 0 1 0 0.3, 0 1 0 0.6, 0 1 0 0.9 ] } } }
    Shape { geometry Extrusion { beginCap FALSE endCap FALSE
      crossSection [ 0.2 0, 0 -0.2, -0.2 0, 0 0.2, 0.2 0 ]
      spine [ 1 0 0, 0 0 1, -1 0 0, 0 0 -1, 1 0 0 ] } }
    Shape { geometry Extrusion { crossSection [ 0 0, 2 0, 0 1, 0 0 ] spine [ 0 0 0, 0 0 3 ] } }
    Shape { geometry Extrusion { crossSection [ 1 1, 1 -1, -2 -1, -1 0.5, 1 1 ]
      spine [ 0 0 0, 0 -2 0 ] } }
    Shape { geometry ElevationGrid { xDimension 3 zDimension 2 xSpacing 0.5 zSpacing 2
      height [ 0 1 0, 2 0 1 ] } }
  ]
}
Transform {
  translation 5 5 5 rotation 0 1 1 0.5 scale 2 1 0.5 scaleOrientation 1 0 1 0.7853981633974483
  center 1 0 0
  children [ Shape { geometry USE ball } Shape { geometry Box { size 1 2 3 } } ]
}
PROTO Post [ field SFVec3f size 0.2 2 0.2 field SFVec3f at 0 0 0 ] {
  Transform { translation IS at children [ Shape { geometry Box { size IS size } } ] }
}
PROTO Ball [ field SFFloat r 1 ] { Sphere { radius IS r } }
Post { at 3 0 0 }
Post { size 1 1 1 }
Transform { translation -4 0 0 children Shape { geometry Ball { r 0.25 } } }
Transform { translation 0 0 8 rotation 0 1 0 0.5 children [ Inline { url "parts/inlined.wrl" } ] }
)";

// The file the scene above inlines.
const char* const InlinedScene = R"(#VRML V2.0 utf8
PROTO Post [ field SFVec3f size 0.2 2 0.2 ] { Shape { geometry Box { size IS size } } }
Transform { scale 1 2 1 children [ Post { } Shape { geometry Extrusion { spine [ 0 0 0, 1 1 1 ] } } ] }
)";

} // namespace

// The test class. Qt Test runs its private slots in turn, leaving aside cleanup and the functions
// whose names end in _data, which serve the tests. The slots share no state: what a test needs is
// built in the slot, so they may run alone or in another order.
class TestVrmlReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each row of each test, also when a check failed. The local
    // VrmlImport objects are gone by then, so their models are deleted before the singletons are
    // reset, and nothing an import left in them reaches the next row.
    void cleanup() { testSupport::resetSingletons(); }

    void shapesAgreeWithCoin_data()
    {
        // An empty path stands for the scene held in this source, which the test writes to its own
        // folder.
        QTest::addColumn<QString>("path");
        const QString samples
            = QStringLiteral(VELMAR_SOURCE_DIR "/tests/data/formats/mesh/samples/wrl/");
        QTest::newRow("Blender export") << samples + QStringLiteral("Wuson_blender245.wrl");
        QTest::newRow("snowman of Spheres and Extrusions")
            << samples + QStringLiteral("snoman.wrl");
        QTest::newRow("PROTO instances") << samples + QStringLiteral("warbird.wrl");
        QTest::newRow("every node kind") << QString();
    }

    // Both readers walk the scene in the order of its text, so shape i of one is compared with
    // shape i of the other. Repeated nodes count each time: USE Outer in the scene adds all shapes
    // of Outer once more on both sides.
    void shapesAgreeWithCoin()
    {
        QFETCH(QString, path);
        VrmlImport import;
        // The scene names parts/inlined.wrl relative to itself, so the inlined file has to lie in
        // a folder parts beside nodes.wrl and be there before either reader starts.
        if (path.isEmpty()) {
            import.folder.writeFile(QStringLiteral("parts/inlined.wrl"), InlinedScene);
            path = import.folder.writeFile(
                QStringLiteral("nodes.wrl"), QByteArray("#VRML V2.0 utf8\n") + ReferenceScene);
        }
        QCOMPARE(import.run(path), int(DataVRML::Success));
        // The choices of a Switch as Coin shows them: the one its whichChoice names.
        bool ok = false;
        // The reference reads the same path as the importer, not a copy, so both resolve the
        // Inline against the same folder.
        const QVector<ReferenceShape> reference = coinShapes(path, ok);
        QVERIFY2(ok, "Coin3D did not read the file");
        const QVector<GeometricElement*> elements = import.elements();
        // The counts have to agree before the loop, which takes reference.at(i) for every element
        // and would run past the end of a shorter list.
        QCOMPARE(elements.size(), reference.size());
        for (int i = 0; i < elements.size(); ++i) {
            const ReferenceShape& shape = reference.at(i);
            GeometricElement* element = elements.at(i);
            // Prepared before the checks, because QVERIFY2 takes a plain character pointer that
            // must stay valid while the message is printed. Triangles and lines are added together
            // so that one text serves both kinds of element.
            const QByteArray where = element->getName().toUtf8() + " (" + shape.type.toUtf8() + ") "
                + QByteArray::number(shape.count) + " against "
                + QByteArray::number(element->getTriangleCount() + element->getLineCount());
            // Coin cuts curved primitives by its own complexity: their boxes and volumes are
            // compared within what the cut changes.
            const bool curved = shape.type == QLatin1String("VRMLSphere")
                || shape.type == QLatin1String("VRMLCylinder")
                || shape.type == QLatin1String("VRMLCone");
            // Numbers are compared for line sets, face sets, extrusions and grids, where the file
            // decides them. A Box is judged by its bounding box and volume alone.
            if (shape.type == QLatin1String("VRMLIndexedLineSet"))
                QVERIFY2(element->getLineCount() == shape.count, where.constData());
            else if (!curved && shape.type != QLatin1String("VRMLBox"))
                QVERIFY2(element->getTriangleCount() == shape.count, where.constData());
            const geometry3D::BoundingBox box = element->getBoundingBox();
            const QByteArray boxes = where + ": " + meshTest::boxText(box).toUtf8() + " against "
                + meshTest::boxText(shape.box).toUtf8();
            // The box is that of the placed shape, so a wrong order of translation, rotation,
            // scale or centre in the Transforms around it shows here.
            QVERIFY2(meshTest::sameBox(box, shape.box, curved ? 0.015 : 1e-6), boxes.constData());
            // Line sets are no Surface and have no volume, so for them the check ends with the
            // box.
            if (auto* surface = dynamic_cast<Surface*>(element)) {
                const double volume = signedVolume(*surface);
                const QByteArray volumes = where + ": volume " + QByteArray::number(volume)
                    + " against " + QByteArray::number(shape.volume);
                // The tolerance grows with the volume but does not fall below that for a volume of
                // 1. The Cylinder of radius 0.5 and height 4 has a volume of about 3.14 and may
                // differ by about 0.157; the Box of 1 by 2 by 3 may differ by 6e-5. Without the
                // lower bound, an open or flat shape with a volume near 0 would fail on rounding.
                QVERIFY2(std::fabs(volume - shape.volume)
                        <= (curved ? 0.05 : 1e-5) * std::max(1.0, std::fabs(shape.volume)),
                    volumes.constData());
            }
        }
    }

    // A Switch draws the choice its whichChoice names, and none for -1 (its default) or a
    // number beyond its choices; a choice may be named with DEF or used again.
    void switchShowsItsChoice_data()
    {
        // The text is put into the Switch as it stands, so an empty value leaves the field out and
        // tests its default.
        QTest::addColumn<QByteArray>("which");
        // The choice drawn: a box, a cone, or none.
        QTest::addColumn<QString>("shown");
        QTest::newRow("the first") << QByteArray("whichChoice 0") << "box";
        QTest::newRow("a named second") << QByteArray("whichChoice 1") << "cone";
        QTest::newRow("a used third") << QByteArray("whichChoice 2") << "box";
        QTest::newRow("none") << QByteArray("whichChoice -1") << QString();
        QTest::newRow("none by default") << QByteArray() << QString();
        // The Switch has three choices, numbered 0 to 2, so 3 is the first number past the end.
        QTest::newRow("beyond the choices") << QByteArray("whichChoice 3") << QString();
    }
    // The Sphere ahead of the Switch keeps the scene from being empty: when no choice is drawn,
    // the import would otherwise end with ErrorNoGeometry and the case could not be told from a
    // failure.
    void switchShowsItsChoice()
    {
        QFETCH(QByteArray, which);
        QFETCH(QString, shown);
        VrmlImport import;
        const int status = import.runText("Shape { geometry Sphere { } }\n"
                                          "Transform { children [ Switch { " + which
            + " choice [ DEF A Shape { geometry Box { } } DEF B Transform { children [ Shape {"
              " geometry Cone { } } ] } USE A ] } ] }\n");
        QCOMPARE(status, int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        // One element is the Sphere alone, two are the Sphere and the choice. A Switch that drew
        // all its choices would give four.
        QCOMPARE(elements.size(), shown.isEmpty() ? 1 : 2);
        // A Box has six faces of two triangles, 12 in all, and a cone must not have that number.
        // Comparing two truth values checks both ways: a box has to have 12 triangles and a cone
        // has to have another count.
        if (!shown.isEmpty())
            QCOMPARE(elements.at(1)->getTriangleCount() == 12, shown == QLatin1String("box"));
    }

    // A scene of a Sphere and a Text (which Coin3D refuses for its X3D fields): the Sphere is
    // read, the Text is named.
    void sceneOfASphereAndAText()
    {
        VrmlImport import;
        meshTest::RecordingProgress progress;
        QCOMPARE(import.run(QStringLiteral(VELMAR_SOURCE_DIR
                                "/tests/data/formats/mesh/samples/wrl/HelloWorld/HelloWorld.wrl"),
                     &progress),
            int(DataVRML::Success));
        // Checked before the lines below dereference it. It also shows that the Text made no
        // element of its own.
        QVERIFY(import.only());
        QCOMPARE(import.only()->getName(), QStringLiteral("Sphere"));
        // The expected box of a sphere of radius 1 around the origin. The tolerance is the one
        // used for curved shapes in the comparison with Coin3D.
        geometry3D::BoundingBox unit;
        unit.reset();
        unit.extend(geometry3D::Point(-1, -1, -1));
        unit.extend(geometry3D::Point(1, 1, 1));
        QVERIFY(meshTest::sameBox(import.only()->getBoundingBox(), unit, 0.015));
        QVERIFY(import.only()->getMaterial()->hasTexture());
        // A node that is not read is reported as a message and leaves the list of errors empty;
        // the import still succeeds.
        QVERIFY(progress.messages.contains(QStringLiteral("Nodes not read: Text (1)")));
        QVERIFY(progress.errors.isEmpty());
    }

    // What the scene draws and the reader does not read is named with its number.
    void unreadNodesAreNamed()
    {
        VrmlImport import;
        meshTest::RecordingProgress progress;
        // The scene mixes geometry the reader does not build, a texture and colours it does not
        // read, a node type it does not know, a name that was never defined and an external PROTO.
        // The file must read to its end past each of them.
        QCOMPARE(import.runText(
                     "Shape { geometry Text { string \"a\" } }\n"
                     "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0 ] } } }\n"
                     "Shape { geometry IndexedTriangleSet { index [ 0 1 2 ] coord Coordinate {"
                     " point [ 0 0 0, 1 0 0, 0 1 0 ] } } }\n"
                     "Shape { appearance Appearance { texture PixelTexture { image 1 1 1 0xFF } }"
                     " geometry Box { } }\n"
                     "CustomNode { children [ Shape { geometry Box { } } ] }\n"
                     "Shape { geometry USE nothing }\n"
                     "Shape { geometry Text { string \"b\" } }\n"
                     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0,"
                     " 0 1 0 ] } coordIndex [ 0 1 2 ] color Color { color [ 1 0 0 ] }"
                     " colorPerVertex FALSE } }\n"
                     "EXTERNPROTO Remote [ field SFFloat r ] \"remote.wrl\"\n"
                     "Remote { r 1 }\n",
                     QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::Success));
        // The three are the Box with the PixelTexture, the Box inside CustomNode and the
        // IndexedFaceSet with colours. An unread texture or colour does not cost the shape it
        // belongs to, and the children of an unknown node are still read.
        QCOMPARE(import.elements().size(), 3);
        // The names stand in alphabetical order with the number of times each was met: the two
        // Text nodes, far apart in the scene, become Text (2). The list is searched for the whole
        // message, so a name too many or too few fails as well.
        QVERIFY2(progress.messages.contains(QStringLiteral(
                     "Nodes not read: Color (1), CustomNode (1), IndexedTriangleSet (1), "
                     "PixelTexture (1), PointSet (1), Remote (1), Text (2), USE nothing (1)")),
            qPrintable(progress.messages.join(QLatin1Char('\n'))));
    }

    // A scene that gives no element is a failure, and leaves no model.
    void scenesWithoutGeometryFail_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The message expected about unread nodes; empty where the scene has none to report.
        QTest::addColumn<QString>("unread");
        QTest::newRow("comments only") << QByteArray("# only a comment\n") << QString();
        QTest::newRow("X3D nodes")
            << QByteArray("Transform { children [ Shape { geometry IndexedTriangleSet { index"
                          " [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } } }"
                          " Shape { geometry TriangleSet { } } ] }\n")
            << QStringLiteral("Nodes not read: IndexedTriangleSet (1), TriangleSet (1)");
        QTest::newRow("Text only") << QByteArray("Shape { geometry Text { string \"a\" } }\n")
                                   << QStringLiteral("Nodes not read: Text (1)");
        // The body of a PROTO is drawn through its instances, so the Box in a declaration without
        // an instance makes no element.
        QTest::newRow("PROTO declared, never used")
            << QByteArray("PROTO Post [ ] { Shape { geometry Box { } } }\n") << QString();
    }
    void scenesWithoutGeometryFail()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, unread);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        QCOMPARE(import.runText(text, QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::ErrorNoGeometry));
        // The caller must not be handed an empty model, so the factory holds none after the
        // failure.
        QVERIFY(!import.factory.model);
        // Compared as a whole list: the failure is reported once, and unread nodes are not mixed
        // in with the errors.
        QCOMPARE(progress.errors,
            QStringList {QStringLiteral("The file holds no geometry that can be read.")});
        // The closing message of a good import must not appear, since a user would take it for a
        // success.
        QVERIFY(!progress.messages.contains(QStringLiteral("Done.")));
        if (!unread.isEmpty())
            QVERIFY(progress.messages.contains(unread));
    }

    void modelRootAndMaterials()
    {
        VrmlImport import;
        QCOMPARE(import.runText(square()), int(DataVRML::Success));
        QVERIFY(import.factory.model);
        // The root container gets the file name without its folder as its identifier.
        QCOMPARE(import.factory.getRootContainer()->getID(), QStringLiteral("scene.wrl"));
        // The import sets the name space itself. Identifiers of elements begin with it, as in
        // scene.wrl::Wall.
        QCOMPARE(import.factory.options.nameSpace, QStringLiteral("scene.wrl"));
        QVERIFY(import.factory.model->getRepository()->getProperty(
            QStringLiteral("scene.wrl"), QStringLiteral("ImportFileName"), 2));

        // A second VrmlImport starts with an empty model, so the elements counted below come from
        // this scene alone.
        VrmlImport shapes;
        QCOMPARE(shapes.runText(square()
                     + square("appearance Appearance { material Material {"
                              " diffuseColor 1 0.5 0 } } ")
                     + square("appearance Appearance { material Material {"
                              " diffuseColor 1 0.5 0 } } ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = shapes.elements();
        QCOMPARE(elements.size(), 3);
        // A Shape without an appearance gets a shared default material with a name of its own, not
        // one made from a colour.
        QCOMPARE(
            elements.at(0)->getMaterial()->getName(), QStringLiteral("vrml-default-mat-objects"));
        // The name carries the colour as hexadecimal digits without leading zeros: 1 gives ff, 0.5
        // gives 127.5, cut down to 7f, and 0 gives a single 0.
        QCOMPARE(
            elements.at(1)->getMaterial()->getName(), QStringLiteral("vrml-default-mat-#ff7f0ff"));
        // The pointers are compared, not the values: two Material nodes written out with equal
        // values share one material object in the model.
        QCOMPARE(elements.at(2)->getMaterial(), elements.at(1)->getMaterial());
        // The face 0 1 2 3 has four corners and is cut into two triangles.
        QCOMPARE(elements.at(0)->getTriangleCount(), 2);
    }

    // Materials that differ in any value stay apart, not only by their diffuse colour.
    void materialsDifferingBeyondTheColourStayApart_data()
    {
        // One field added to the second of two materials that are both red. Its value has to
        // differ from the VRML default, which the first material gets.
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
        // Two separate objects are not enough, so the next check asks for different values too:
        // both objects could exist and still have lost the field that sets them apart.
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
        // The point (1, 0, 0) is turned by 90 degrees to (0, 1, 0) and then moved to (10, 1, 0).
        // Moving first and turning afterwards would give (0, 11, 0).
        QVERIFY(near(*nested.only()->getVertex(0), 10, 1, 0));

        // Commas are white space: a field's values may be separated by them.
        VrmlImport commas;
        QCOMPARE(commas.runText("Transform { translation 1, 2, 3 children [ Shape { geometry "
                                "IndexedLineSet { coord Coordinate { point [ 1 0 0, 2 0 0 ] }"
                                " coordIndex [ 0, 1 ] } } ] }\n"),
            int(DataVRML::Success));
        // (1, 0, 0) moved by (1, 2, 3).
        QVERIFY(near(*commas.only()->getVertex(0), 2, 2, 3));

        // Translation and rotation in one node: the turn comes first although the translation is
        // written first. (1, 0, 0) becomes (0, 1, 0) and then (5, 1, 0).
        VrmlImport both;
        QCOMPARE(both.runText("Transform { translation 5 0 0 rotation 0 0 1 1.5707963267948966 "
                              "children [ Shape { geometry IndexedLineSet { coord Coordinate {"
                              " point [ 1 0 0, 1 0 1 ] } coordIndex [ 0 1 ] } } ] }\n"),
            int(DataVRML::Success));
        QVERIFY(near(*both.only()->getVertex(0), 5, 1, 0));

        // The fields place the children wherever they stand in the node.
        VrmlImport after;
        QCOMPARE(after.runText("Transform { children [ Shape { geometry IndexedLineSet {"
                               " coord Coordinate { point [ 1 0 0, 1 0 1 ] } coordIndex [ 0 1 ] }"
                               " } ] translation 0 7 0 }\n"),
            int(DataVRML::Success));
        // The translation is written after the children, yet they are moved by it. A reader that
        // placed the points as soon as it met them would leave the vertex at (1, 0, 0).
        QVERIFY(near(*after.only()->getVertex(0), 1, 7, 0));

        // The scale along the turned axes of scaleOrientation: (1, 0, 0) stretched by 2 along
        // the diagonal of x and y.
        VrmlImport oriented;
        QCOMPARE(
            oriented.runText("Transform { scale 2 1 1 scaleOrientation 0 0 1 "
                             "0.7853981633974483 children [ Shape { geometry IndexedLineSet {"
                             " coord Coordinate { point [ 1 0 0, 0 0 1 ] } coordIndex [ 0 1 ] }"
                             " } ] }\n"),
            int(DataVRML::Success));
        // (1, 0, 0) is the sum of (0.5, 0.5, 0) along the diagonal and (0.5, -0.5, 0) across it.
        // The first part doubles to (1, 1, 0), the second stays, and together they give (1.5, 0.5,
        // 0).
        QVERIFY(near(*oriented.only()->getVertex(0), 1.5, 0.5, 0));

        // A rotation axis is a direction: its length does not stretch the points.
        VrmlImport longAxis;
        QCOMPARE(longAxis.runText("Transform { rotation 0 0 2 1.5707963267948966 children [ Shape {"
                                  " geometry IndexedLineSet { coord Coordinate { point [ 1 0 0,"
                                  " 0 0 1 ] } coordIndex [ 0 1 ] } } ] }\n"),
            int(DataVRML::Success));
        // An axis of length 2 used as it stands would change the length of the point; the result
        // (0, 1, 0) still has length 1.
        QVERIFY(near(*longAxis.only()->getVertex(0), 0, 1, 0));

        // The dialog's default axes X, -Z, Y turn (1, 2, 3) into (1, -3, 2).
        VrmlImport axes;
        // Set before the run, as the axes are applied while the points are read.
        axes.setAxes(0, -3, 1);
        QCOMPARE(axes.runText("Shape { geometry IndexedLineSet { coord Coordinate {"
                              " point [ 1 2 3, 0 0 0 ] } coordIndex [ 0 1 ] } }\n"),
            int(DataVRML::Success));
        QVERIFY(near(*axes.only()->getVertex(0), 1, -3, 2));

        // The unit chosen in the dialog scales the file, and the offset moves it, as in every
        // mesh import: a Box of millimetres placed 1 m along x.
        VrmlImport units;
        // Scale and offset work in this order: the Box spans 0 to 1000 in the file, 0 to 1 after
        // the scale, and the offset of -1 is then subtracted, which gives 1 to 2. In z it reaches
        // 1500, so 1.5.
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
        // Two Shapes lie in a Transform with a DEF name and one in a Transform without, which
        // separates the names taken from a group from the fallback.
        QCOMPARE(import.runText("DEF Wall Transform { children [ " + square() + square() + " ] }\n"
                     + "Transform { children [ " + square() + " ] }\n"),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 3);
        // The Shapes have no name of their own and take that of the named group around them. Names
        // may repeat; identifiers may not.
        QCOMPARE(elements.at(0)->getName(), QStringLiteral("Wall"));
        QCOMPARE(elements.at(1)->getName(), QStringLiteral("Wall"));
        // Two elements of one name get two identifiers.
        QCOMPARE(elements.at(0)->getID(), QStringLiteral("scene.wrl::Wall"));
        QVERIFY(elements.at(1)->getID() != elements.at(0)->getID());
        // Each Transform becomes a container. The cast gives null when the parent is of another
        // type, so it is checked before use.
        auto* wall
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(elements.at(0)->getParent());
        QVERIFY(wall);
        // The container's identifier has an extra part between the name space and the name. That
        // keeps it apart from the element scene.wrl::Wall, which has the same name in the same
        // model.
        QCOMPARE(wall->getID(), QStringLiteral("scene.wrl::c::Wall"));
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        // With no DEF name around it, an IndexedFaceSet is called Shape, while a Box or a Sphere
        // is named after its node type.
        QCOMPARE(elements.at(2)->getName(), QStringLiteral("Shape"));
        // The parent is the container of the unnamed Transform, and above it comes the root
        // directly.
        QCOMPARE(elements.at(2)->getParent()->getParent(), import.factory.getRootContainer());
    }

    // Identifiers another object holds are numbered where the element joins the model: the
    // primitives of one named group, and the root of a second file read into the same model,
    // each with its properties under the identifier it got.
    void takenIdentifiersAreNumbered()
    {
        // The same scene is read twice into one model, so the second pass finds the identifiers of
        // its root and its elements taken.
        VrmlImport import;
        const QByteArray door("DEF Door Transform { children [ Shape { geometry Box { } }"
                              " Shape { geometry Cone { } } ] }\n");
        QCOMPARE(import.runText(door), int(DataVRML::Success));
        QCOMPARE(import.runText(door), int(DataVRML::Success));
        const model::Repository& repository = *import.factory.model->getRepository();
        QStringList ids;
        for (GeometricElement* element : import.elements()) {
            ids << element->getID();
            // Looking an element up by its own identifier must lead back to it. If the number were
            // added after the element joined the model, the repository would still know it under
            // the old identifier.
            QCOMPARE(repository.getObject(element->getID()), element);
            // The properties are filed under the identifier, so they have to be written under the
            // numbered one. Otherwise they would end up with the earlier object of that name.
            QVERIFY2(repository.getProperty(
                         element->getID(), QStringLiteral("Handle"), model::DataTypeString),
                qPrintable(element->getID()));
        }
        // The Box and the Cone of the first pass take the plain name and :2, those of the second
        // pass :3 and :4. The first object carries no number, so counting begins at 2.
        QCOMPARE(ids,
            QStringList({"scene.wrl::Door", "scene.wrl::Door:2", "scene.wrl::Door:3",
                "scene.wrl::Door:4"}));
        for (const char* root : {"scene.wrl", "scene.wrl:2"}) {
            auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(
                repository.getObject(QString::fromLatin1(root)));
            QVERIFY2(container, root);
            // The number goes into the identifier alone; the name shown for the second root is
            // still that of the file.
            QCOMPARE(container->getName(), QStringLiteral("scene.wrl"));
            QVERIFY2(repository.getProperty(QString::fromLatin1(root),
                         QStringLiteral("ImportFileName"), model::DataTypeString),
                root);
        }
    }

    // Many uses of a shape in a named group are numbered as few are, without a search per
    // earlier use.
    void manyUsesInANamedGroup()
    {
        // Looking through the earlier uses for each new one would take about 20000 * 20000 / 2 =
        // 200 million steps. No time is checked here, so a search of that kind would show as a
        // test that runs very long.
        const int repeats = 20000;
        VrmlImport import;
        // The DEF itself draws the first square, so one USE fewer than the number of repeats
        // follows it. This many uses must also stay below the limit that ends in ErrorRepeats.
        QCOMPARE(import.runText("DEF Wall Group { children [ DEF S " + square()
                     + QByteArray("USE S\n").repeated(repeats - 1) + "] }\n"),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), repeats);
        QCOMPARE(elements.at(0)->getID(), QStringLiteral("scene.wrl::Wall"));
        QCOMPARE(elements.at(1)->getID(), QStringLiteral("scene.wrl::Wall:2"));
        // The last number equals the count, so no number was skipped or given twice on the way.
        QCOMPARE(elements.last()->getID(), QStringLiteral("scene.wrl::Wall:%1").arg(repeats));
    }

    // A size, translation or scale that puts a shape beyond any real site leaves it out with a
    // warning; a scene of nothing else has no geometry.
    void shapesBeyondAnySiteAreLeftOut_data()
    {
        // Each scene puts a shape too far out by another route: its own size, a Transform's
        // translation or a Transform's scale. The limit therefore has to be checked on the placed
        // points, not on a single field.
        QTest::addColumn<QByteArray>("shape");
        QTest::newRow("box of size 1e308") << QByteArray("Shape { geometry Box { size 1e308 1 1 } }");
        QTest::newRow("moved by 2e10")
            << QByteArray("Transform { translation 2e10 0 0 children [ Shape { geometry Box { } } ] }");
        QTest::newRow("scaled by 1e300") << QByteArray(
            "Transform { scale 1e300 1e300 1e300 children [ Shape { geometry Sphere { } } ] }");
    }
    // The shape is read twice, alone and beside a good square, to show that it is left out by
    // itself and does not fail the file.
    void shapesBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, shape);
        VrmlImport alone;
        meshTest::RecordingProgress progress;
        QCOMPARE(alone.runText(shape + '\n', QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::ErrorNoGeometry));
        // The search takes part of a message, so the test does not depend on the rest of its text.
        QVERIFY(!progress.messages.filter(QStringLiteral("object(s) with coordinates beyond any real site")).isEmpty());
        VrmlImport beside;
        QCOMPARE(beside.runText(square() + shape + '\n'), int(DataVRML::Success));
        QCOMPARE(beside.elements().size(), 1);
        // The element that is left has to be the square, not the shape that was to be dropped.
        QVERIFY(geometry3D::withinSite(beside.elements().first()->getBoundingBox().maxX));
    }

    // Valid files are read whole: a geometry named with DEF, a Material after its geometry, a
    // node the reader does not know between Shapes.
    void validFilesAreReadWhole()
    {
        // The light between the Shapes and the Viewpoint after them make no elements, but the
        // Shapes behind them must still be found.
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
        // The DEF mesh, the Sphere and the square at the end.
        QCOMPARE(elements.size(), 3);
        QCOMPARE(elements.at(0)->getTriangleCount(), 1);
        // The green comes from an Appearance written after the geometry, so the material must not
        // be settled when the geometry is met.
        QCOMPARE(elements.at(0)->getMaterial()->getDiffuse().g, 1.0f);
        QCOMPARE(elements.at(1)->getName(), QStringLiteral("Sphere"));
    }

    // An appearance named with USE brings the material of the one it names, not the last one.
    void appearancesUsedAgain()
    {
        // The blue material stands between the definition and its use. Without it, a reader that
        // kept the last material would pass the test by accident.
        VrmlImport import;
        QCOMPARE(import.runText(square("appearance DEF red Appearance { material Material {"
                                       " diffuseColor 1 0 0 } } ")
                     + square("appearance Appearance { material Material { diffuseColor 0 0 1 }"
                              " } ")
                     + square("appearance USE red ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 3);
        // The same object is expected, not an equal copy.
        QCOMPARE(elements.at(2)->getMaterial(), elements.at(0)->getMaterial());
    }

    // PROTO instances are read as the first node of their body with the instance's values;
    // the declaration itself draws nothing.
    void protoInstances()
    {
        VrmlImport import;
        // The body covers several cases at once: a PROTO declared inside another, fields passed on
        // by IS to a translation and to a list of children, and a Script and a ROUTE that draw
        // nothing and must be passed over.
        QCOMPARE(import.runText(
                     "PROTO Frame [ exposedField MFNode children [ ] field SFVec3f at 0 0 0 ] {\n"
                     "  PROTO Unit [ ] { Box { size 1 1 1 } }\n"
                     "  Transform { translation IS at children [ Group { children IS children }"
                     " Shape { geometry Unit { } } ] }\n"
                     "  DEF S Script { eventIn SFVec3f set IS at }\n"
                     "  ROUTE S.x TO S.y\n"
                     "}\n"
                     "Frame { at 10 0 0 }\n"
                     "DEF F Frame { at 0 10 0 children Shape { geometry Box { size 2 2 2 } } }\n"
                     "USE F\n"),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        // The first Frame has no children and gives its Unit box alone. The second gives the box
        // of size 2 handed in and then its own Unit, and USE F repeats both: 1 + 2 + 2 = 5.
        QCOMPARE(elements.size(), 5);
        // The centre of each expected element in x and y, in the order of the model; the sizes
        // beside it tell the box handed in, 2, from the Unit, 1.
        const double centres[5][2] = {{10, 0}, {0, 10}, {0, 10}, {0, 10}, {0, 10}};
        const double sizes[5] = {1, 2, 1, 2, 1};
        for (int i = 0; i < elements.size(); ++i) {
            // The centre shows that the instance's own value of at was used, not the default 0 0
            // 0, and the width shows which of the two boxes stands at this place.
            const geometry3D::BoundingBox box = elements.at(i)->getBoundingBox();
            QVERIFY2(std::fabs((box.minX + box.maxX) / 2 - centres[i][0]) < 1e-9
                    && std::fabs((box.minY + box.maxY) / 2 - centres[i][1]) < 1e-9
                    && std::fabs(box.maxX - box.minX - sizes[i]) < 1e-9,
                qPrintable(QString::number(i) + QLatin1Char(' ') + meshTest::boxText(box)));
        }
    }

    // Instances that never end, or that double with every level, are refused.
    void protoExpansionIsBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("instance inside itself")
            << QByteArray("PROTO P [ ] { Group { children [ P { } Shape { geometry Box { } } ] }"
                          " }\nP { }\n")
            << QStringLiteral("PROTO instances and Inline files nest deeper than 32.");
        // P30 leads through 31 declarations down to P0, which is within the allowed depth of 32,
        // so it is the length and not the depth that ends this one. Expanded in full it would hold
        // 2 to the power of 30 boxes, over a thousand million.
        QByteArray doubling = "PROTO P0 [ ] { Shape { geometry Box { } } }\n";
        for (int i = 1; i <= 30; ++i)
            doubling += "PROTO P" + QByteArray::number(i) + " [ ] { Group { children [ P"
                + QByteArray::number(i - 1) + " { } P" + QByteArray::number(i - 1) + " { } ] } }\n";
        doubling += "P30 { }\n";
        // Little nesting and one instance, but the value of c is put in 500 times with 1500 Shapes
        // each. That is 750000 Shapes, and with the seven tokens of "Shape { geometry Box { } }"
        // more than 5 million, above the limit of 4 million. Values put in by IS have to be
        // counted, not just bodies.
        QByteArray repeated = "PROTO P [ field MFNode c [ ] ] { Group { children [";
        for (int i = 0; i < 500; ++i)
            repeated += " Group { children IS c }";
        repeated += " ] } }\nP { c [";
        for (int i = 0; i < 1500; ++i)
            repeated += " Shape { geometry Box { } }";
        repeated += " ] }\n";
        QTest::newRow("a long value named many times")
            << repeated
            << QStringLiteral("PROTO instances and Inline files make the scene longer than "
                              "4000000 tokens.");
        QTest::newRow("instances doubling with every level")
            << doubling
            << QStringLiteral("PROTO instances and Inline files make the scene longer than "
                              "4000000 tokens.");
    }
    void protoExpansionIsBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        // Both limits share one status code; the text of the error tells which was reached.
        QCOMPARE(import.runText(text, QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::ErrorExpansion));
        QVERIFY(!import.factory.model);
        // The import stops at the first breach, so a single error is expected even where many
        // instances would each pass the limit.
        QCOMPARE(progress.errors, QStringList {error});
    }

    // A texture is read from the scene's folder only: a url that climbs out of it reads no image
    // outside and is named; one inside reads its image.
    void textureUrlsLeavingTheFolderReadNothingOutside_data()
    {
        QTest::addColumn<QString>("url");
        // The colour of the image that should be read, empty where none should be.
        QTest::addColumn<QString>("colour");
        QTest::newRow("climbing") << "../outside.png" << QString();
        // This url climbs out and comes back into the scene's folder. It is judged by where it
        // ends, so the green image is read.
        QTest::newRow("climbing out and back") << "../scene/wood.png" << QColor(Qt::green).name();
        // The mark is replaced by the path of the temporary folder in the test, because that path
        // is not known when the rows are made.
        QTest::newRow("absolute") << "<root>/outside.png" << QString();
        QTest::newRow("plain") << "wood.png" << QColor(Qt::green).name();
    }
    void textureUrlsLeavingTheFolderReadNothingOutside()
    {
        QFETCH(QString, url);
        QFETCH(QString, colour);
        VrmlImport import;
        url.replace(QLatin1String("<root>"), import.folder.path());
        // Red lies outside the scene's folder and green inside, so the colour of the texture shows
        // which file was opened.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(import.folder.filePath(QStringLiteral("outside.png"))));
        // Saving an image does not create folders, so the folder has to exist before the green
        // image is written.
        QVERIFY(QDir().mkpath(import.folder.filePath(QStringLiteral("scene"))));
        image.fill(Qt::green);
        QVERIFY(image.save(import.folder.filePath(QStringLiteral("scene/wood.png"))));
        meshTest::RecordingProgress progress;
        // The scene goes into the subfolder, which makes the temporary folder itself the outside.
        // The Box is imported whether or not its texture is found.
        QCOMPARE(import.runText("Shape { appearance Appearance { material Material { } texture "
                                "ImageTexture { url \""
                         + url.toUtf8() + "\" } } geometry Box { } }\n",
                     QStringLiteral("scene/scene.wrl"), &progress),
            int(DataVRML::Success));
        const QImage texture = import.only()->getMaterial()->getTexture().toImage();
        // Without a texture the image is null and is compared as an empty string. One pixel is
        // enough, since each image has a single colour.
        QCOMPARE(texture.isNull() ? QString() : texture.pixelColor(0, 0).name(), colour);
        // The message has to appear exactly when no image was read: missing in the other rows,
        // present in these.
        QCOMPARE(progress.messages.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("Could not find texture file")),
            colour.isEmpty());
    }

    // Inline files named relative to the scene are read where the Inline stands, with their
    // textures beside them; files outside the scene's folder, or that include themselves, are
    // refused and named.
    void inlineFiles()
    {
        // The files are laid out so that scene/ is the folder of the scene and outside.wrl lies
        // above it. The unreadable Inlines stand beside readable ones, and none of them may fail
        // the import.
        VrmlImport import;
        const QByteArray header = "#VRML V2.0 utf8\n";
        import.folder.writeFile(QStringLiteral("outside.wrl"), header + square());
        import.folder.writeFile(QStringLiteral("scene/parts/part.wrl"),
            header
                + "Shape { appearance Appearance { material Material { } texture ImageTexture {"
                  " url \"wood.png\" } } geometry Box { size 1 1 1 } }\n");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(import.folder.filePath(QStringLiteral("scene/parts/wood.png"))));
        import.folder.writeFile(QStringLiteral("scene/loop.wrl"),
            header + "Inline { url \"loop.wrl\" }\nShape { geometry Box { } }\n");
        // The link has a plain name inside the scene's folder but leads to the file above it. It
        // is refused, so the place of the link's target counts, not that of the link.
        QVERIFY(QFile::link(import.folder.filePath(QStringLiteral("outside.wrl")),
            import.folder.filePath(QStringLiteral("scene/link.wrl"))));
        // The first Inline lists a missing file and then one that exists; the second name is tried
        // and no message is expected for it, as the count of refused Inlines below shows.
        const QString scene = import.folder.writeFile(QStringLiteral("scene/scene.wrl"),
            header
                + "Transform { translation 10 0 0 children [ Inline { url [ \"missing.wrl\""
                  " \"parts/part.wrl\" ] } ] }\n"
                  "Inline { url \"../outside.wrl\" }\n"
                  "Inline { url \""
                + import.folder.filePath(QStringLiteral("outside.wrl")).toUtf8()
                + "\" }\n"
                  "Inline { url \"http://example.com/part.wrl\" }\n"
                  "Inline { url \"link.wrl\" }\n"
                  "Inline { url \"loop.wrl\" }\n");
        meshTest::RecordingProgress progress;
        QCOMPARE(import.run(scene, &progress), int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        // The Box of part.wrl and the Box of loop.wrl. The outside file holds a square, so reading
        // it by any of its three names would add an element.
        QCOMPARE(elements.size(), 2);
        // A Box of size 1 moved to x = 10 spans 9.5 to 10.5, so the Transform around the Inline
        // also places what it brings in.
        const geometry3D::BoundingBox part = elements.at(0)->getBoundingBox();
        QVERIFY2(std::fabs(part.minX - 9.5) < 1e-9 && std::fabs(part.maxX - 10.5) < 1e-9,
            qPrintable(meshTest::boxText(part)));
        // The texture lies beside part.wrl and not beside the scene, so its url has to be resolved
        // against the file that names it.
        QVERIFY(elements.at(0)->getMaterial()->hasTexture());
        // loop.wrl is read once and its default Box, 2 wide, is kept; just the Inline of itself
        // inside it is refused.
        QCOMPARE(
            elements.at(1)->getBoundingBox().maxX - elements.at(1)->getBoundingBox().minX, 2.0);
        const QString outside = QStringLiteral("the file lies outside the folder of the scene");
        // Each refused Inline is named with its reason, and the five are also counted in the
        // summary. The fifth is the one inside loop.wrl, not the scene's Inline of that file.
        for (const QString& line :
            {QStringLiteral("Inline \"../outside.wrl\" not read: ") + outside,
                QStringLiteral("Inline \"") + import.folder.filePath(QStringLiteral("outside.wrl"))
                    + QStringLiteral(
                        "\" not read: only files named relative to the scene are read"),
                QStringLiteral("Inline \"http://example.com/part.wrl\" not read: only files named "
                               "relative to the scene are read"),
                QStringLiteral("Inline \"link.wrl\" not read: ") + outside,
                QStringLiteral("Inline \"loop.wrl\" not read: the file includes itself"),
                QStringLiteral("Nodes not read: Inline (5)")})
            QVERIFY2(progress.messages.contains(line), qPrintable(line));
    }

    // Inline files nest at most eight deep below the scene.
    void inlineNesting()
    {
        VrmlImport import;
        // Each file draws a Box and inlines the next one. Ten files are written so that level9.wrl
        // does exist, and its refusal comes from the depth and not from a missing file.
        for (int i = 1; i <= 10; ++i)
            import.folder.writeFile(QStringLiteral("level%1.wrl").arg(i),
                "#VRML V2.0 utf8\nShape { geometry Box { } }\nInline { url \"level"
                    + QByteArray::number(i + 1) + ".wrl\" }\n");
        meshTest::RecordingProgress progress;
        QCOMPARE(import.runText(
                     "Inline { url \"level1.wrl\" }\n", QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::Success));
        // One Box each from level1 to level8. What was read before the limit is kept.
        QCOMPARE(import.elements().size(), 8);
        QVERIFY(progress.messages.contains(
            QStringLiteral("Inline \"level9.wrl\" not read: Inline files nest deeper than 8")));
    }

    // Extrusions and elevation grids face the side their ccw field names; nodes that would make
    // more points than any real scene are not read.
    void extrusionsAndGrids_data()
    {
        // A volume of 0 means that the test does not compare it.
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<double>("volume");
        // The default Extrusion is a box 2 by 2 wide and 1 high, volume 4. Its four sides and two
        // caps have two triangles each, 12 in all; without the caps 8 are left. With ccw FALSE the
        // facing turns round and with it the sign of the volume.
        QTest::newRow("default extrusion") << QByteArray("Extrusion { }") << 12 << 4.0;
        QTest::newRow("clockwise extrusion") << QByteArray("Extrusion { ccw FALSE }") << 12 << -4.0;
        QTest::newRow("extrusion without caps")
            << QByteArray("Extrusion { beginCap FALSE endCap FALSE }") << 8 << 0.0;
        // Over the grid's corner at the origin, with the cells below it closed by the origin.
        QTest::newRow("grid") << QByteArray("ElevationGrid { xDimension 2 zDimension 2"
                                            " height [ 1 1 1 1 ] }")
                              << 2 << 1.0 / 3.0;
        QTest::newRow("clockwise grid") << QByteArray("ElevationGrid { xDimension 2 zDimension 2"
                                                      " ccw FALSE height [ 1 1 1 1 ] }")
                                        << 2 << -1.0 / 3.0;
    }
    void extrusionsAndGrids()
    {
        QFETCH(QByteArray, node);
        QFETCH(int, triangles);
        QFETCH(double, volume);
        VrmlImport import;
        QCOMPARE(import.runText("Shape { geometry " + node + " }\n"), int(DataVRML::Success));
        auto* surface = dynamic_cast<Surface*>(import.only());
        QVERIFY(surface);
        QCOMPARE(surface->getTriangleCount(), triangles);
        // The sides alone are an open surface, so their sum is no volume and that row leaves the
        // check out.
        if (volume != 0.0)
            QVERIFY2(std::fabs(signedVolume(*surface) - volume) < 1e-9,
                qPrintable(QString::number(signedVolume(*surface))));
    }

    // A sphere's texture wraps it counter-clockwise seen from above, beginning at its back; a
    // grid's spreads from its first point to its last.
    void defaultTextureCoordinates_data()
    {
        QTest::addColumn<QByteArray>("node");
        // The corner is given by its position, because the order of the vertices in the surface is
        // up to the importer.
        QTest::addColumn<QVector<double>>("corner");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        const QByteArray sphere = "Sphere { }";
        // The u runs once round from the back: left a quarter, front a half, right three quarters.
        // The v is 0.5 at the equator and 1 at the top.
        QTest::newRow("sphere front") << sphere << QVector<double> {0, 0, 1} << 0.5 << 0.5;
        QTest::newRow("sphere left") << sphere << QVector<double> {-1, 0, 0} << 0.25 << 0.5;
        QTest::newRow("sphere right") << sphere << QVector<double> {1, 0, 0} << 0.75 << 0.5;
        // The -1 marks a u that is not compared.
        QTest::newRow("sphere top") << sphere << QVector<double> {0, 1, 0} << -1.0 << 1.0;
        // Three points along x and two along z. The single height of 5 belongs to the last point,
        // which therefore lies at (2, 5, 1); the middle of the second row has u = 1/2 and v = 1.
        const QByteArray grid
            = "ElevationGrid { xDimension 3 zDimension 2 height [ 0 0 0 0 0 5 ] }";
        // The corner lies one of four sides along the cross section, u = 0.25, and at the end of
        // the spine, v = 1. The caps are switched off because they share this position with
        // coordinates of their own: there it would be u = 1 and v = 0.
        QTest::newRow("extrusion side") << QByteArray("Extrusion { beginCap FALSE endCap FALSE }")
                                        << QVector<double> {1, 1, -1} << 0.25 << 1.0;
        QTest::newRow("grid first") << grid << QVector<double> {0, 0, 0} << 0.0 << 0.0;
        QTest::newRow("grid middle") << grid << QVector<double> {1, 0, 1} << 0.5 << 1.0;
        QTest::newRow("grid last") << grid << QVector<double> {2, 5, 1} << 1.0 << 1.0;
    }
    void defaultTextureCoordinates()
    {
        QFETCH(QByteArray, node);
        QFETCH(QVector<double>, corner);
        QFETCH(double, u);
        QFETCH(double, v);
        VrmlImport import;
        QCOMPARE(import.runText("Shape { geometry " + node + " }\n"), int(DataVRML::Success));
        auto* surface = dynamic_cast<Surface*>(import.only());
        QVERIFY(surface);
        // Texture coordinates are kept per triangle in a list parallel to the triangles, so the
        // loop below may use one index for both.
        QCOMPARE(surface->triangleUVs().size(), surface->getTriangleCount());
        // Counts the corners found at the position. Without it the test would pass when no corner
        // matches and nothing is compared.
        int found = 0;
        for (int t = 0; t < surface->getTriangleCount(); ++t) {
            for (int i = 0; i < 3; ++i) {
                // Several triangles can meet at the position, and each of them has to carry the
                // expected coordinates there.
                if (!surface->getVertex(int(surface->getTriangles().at(t).corner(i)))
                         ->isNear(
                             geometry3D::Point(corner.at(0), corner.at(1), corner.at(2)), 1e-9))
                    continue;
                ++found;
                // The expected values are 0, 1 and quarters, which binary fractions hold exactly,
                // so storing them with less precision does not disturb the comparison.
                const basic::TriangleUV::Corner& uv = surface->triangleUVs().at(t).corners[i];
                // A pole has the u of each triangle's middle.
                if (u >= 0.0)
                    QCOMPARE(double(uv.u), u);
                QCOMPARE(double(uv.v), v);
            }
        }
        QVERIFY(found > 0);
    }

    // On an Extrusion's caps the texture spans the cross section, u along x and v along z.
    void extrusionCapTextureCoordinates()
    {
        // Calls the function that makes the mesh without going through a file, as the caps have to
        // be told from the sides by their place in the list. The fields keep their defaults, those
        // of an empty Extrusion node.
        const datamodelVRML::ShapeMesh mesh
            = datamodelVRML::extrusionMesh(datamodelVRML::ExtrusionFields());
        QCOMPARE(mesh.triangleCount(), 12);
        QCOMPARE(mesh.uvs.size(), 12);
        // The four sides come first, the caps after them.
        for (int t = 8; t < 12; ++t) {
            // The indices lie in one flat list, three per triangle: triangle 8 takes entries 24,
            // 25 and 26. The texture coordinates have one entry per triangle with three corners in
            // it.
            for (int i = 0; i < 3; ++i) {
                const geometry3D::Point& p = mesh.points.at(mesh.triangles.at(3 * t + i));
                // The default cross section reaches from -1 to 1, so x = -1 gives u = 0 and x = 1
                // gives u = 1; the next line does the same for z and v.
                QCOMPARE(double(mesh.uvs.at(t).corners[i].u), (p.x + 1.0) / 2.0);
                QCOMPARE(double(mesh.uvs.at(t).corners[i].v), (p.z + 1.0) / 2.0);
            }
        }
    }

    void oversizedNodesAreNotRead()
    {
        // A spine and a cross section of 5000 points each are small in the file, but every spine
        // point carries a whole cross section: 25 million points.
        QByteArray spine = "spine [";
        QByteArray section = "crossSection [";
        // The spine climbs by 1 along y. The cross section runs along a circle up to an angle of
        // 4.999, less than a full turn, so it does not meet its own beginning.
        for (int i = 0; i < 5000; ++i) {
            spine += " 0 " + QByteArray::number(i) + " 0";
            section += " " + QByteArray::number(std::cos(i * 0.001)) + " "
                + QByteArray::number(std::sin(i * 0.001));
        }
        VrmlImport import;
        meshTest::RecordingProgress progress;
        // The grid asks for 100000 * 100000 points, 10 thousand million, which does not fit a
        // 32-bit integer. The size has to be judged without that product overflowing to a small
        // number.
        QCOMPARE(import.runText("Shape { geometry Extrusion { " + spine + " ] " + section
                         + " ] } }\nShape { geometry ElevationGrid { xDimension 100000"
                           " zDimension 100000 height [ 0 0 0 0 ] } }\n"
                         + square(),
                     QStringLiteral("scene.wrl"), &progress),
            int(DataVRML::Success));
        // The square that follows the two nodes is still read, so they are left out one by one and
        // do not end the import.
        QCOMPARE(import.elements().size(), 1);
        QVERIFY(progress.messages.contains(
            QStringLiteral("Nodes not read: ElevationGrid (1), Extrusion (1)")));
    }

    // Malformed files are reported as failures and leave no model.
    void malformedFilesFail_data()
    {
        // The scenes differ in what is wrong, and each kind of mistake has a code of its own.
        // Several contain a good square too, which must not save the file.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("closing brace too many")
            << square() + "}\n" + square() << int(DataVRML::ErrorBraces);
        QTest::newRow("opening brace left open")
            << "Transform { children [ " + square() << int(DataVRML::ErrorBraces);
        // The appearance is moved behind the geometry by replacing the end of the square. The
        // shape is complete when the bad value is met, and the file still has to fail.
        QTest::newRow("material value after its geometry")
            << square("").replace("} }\n",
                   "} appearance Appearance { material Material {"
                   " emissiveColor 1 x 0 } } }\n")
                + square()
            << int(DataVRML::ErrorFieldValue);
        // A size needs three numbers. Each of the two is a number, so this counts as wrong
        // geometry and not as a wrong value.
        QTest::newRow("box of two sizes")
            << QByteArray("Shape { geometry Box { size 1 2 } }") << int(DataVRML::ErrorGeometry);
        QTest::newRow("translation not a number")
            << "Transform { translation 1 abc 3 children [ " + square() + " ] }"
            << int(DataVRML::ErrorFieldValue);
        // Number parsers commonly accept the words inf and nan, so they are tested apart from
        // plain letters. Points and fields have different codes: ErrorNumber for a point list,
        // ErrorFieldValue for a field such as translation.
        QTest::newRow("translation inf")
            << "Transform { translation 1 inf 3 children [ " + square() + " ] }"
            << int(DataVRML::ErrorFieldValue);
        QTest::newRow("point nan") << QByteArray(
            "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 nan ] } } }")
                                   << int(DataVRML::ErrorNumber);
        // A coordinate set that was never defined fails the file, whereas an undefined name in the
        // geometry field is just listed among the unread nodes, as unreadNodesAreNamed shows.
        QTest::newRow("unknown coordinate set") << QByteArray(
            "Shape { geometry IndexedFaceSet { coord USE none coordIndex [ 0 1 2 ] } }")
                                                << int(DataVRML::ErrorCoordinateUse);
        QTest::newRow("bad point") << QByteArray(
            "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 x ] } } }")
                                   << int(DataVRML::ErrorNumber);
        // Each level uses the one before twice, so L30 leads 2 to the power of 30 times to L0. The
        // groups are empty: the uses themselves are bounded, not the elements they make.
        QByteArray doubling = "DEF L0 Group { }\n";
        for (int i = 1; i <= 30; ++i)
            doubling += "DEF L" + QByteArray::number(i) + " Group { children [ USE L"
                + QByteArray::number(i - 1) + " USE L" + QByteArray::number(i - 1) + " ] }\n";
        QTest::newRow("definitions each using the one before twice")
            << doubling << int(DataVRML::ErrorRepeats);
        // Fewer uses than the limit, each of a large node: the tokens walked again are bounded.
        QByteArray large = "DEF L0 Group { children [ " + square()
            + "WorldInfo { info [ " + QByteArray("\"x\" ").repeated(4000) + "] } ] }\n";
        // L14 alone leads 16384 times to L0, and with its 4000 strings that is more than 65
        // million tokens to walk.
        for (int i = 1; i <= 14; ++i)
            large += "DEF L" + QByteArray::number(i) + " Group { children [ USE L"
                + QByteArray::number(i - 1) + " USE L" + QByteArray::number(i - 1) + " ] }\n";
        QTest::newRow("uses of a large node") << large << int(DataVRML::ErrorRepeats);
    }

    void malformedFilesFail()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        VrmlImport import;
        meshTest::RecordingProgress progress;
        // The code is compared exactly, so a scene that fails for another reason than the one
        // intended does not pass.
        QCOMPARE(import.runText(text, QStringLiteral("scene.wrl"), &progress), code);
        QVERIFY(!import.factory.model);
        // A value that is not a number is named.
        if (code == DataVRML::ErrorFieldValue || code == DataVRML::ErrorNumber)
            QVERIFY2(progress.errors.last().contains(QStringLiteral("is not a number")),
                qPrintable(progress.errors.join(QLatin1Char('\n'))));
    }

    // A scene cut off anywhere (inside a node, a list, a string, a top-level statement or its
    // header) is no scene; the whole file reads.
    void cutFilesFail_data()
    {
        QTest::addColumn<QString>("path");
        // The number of bytes kept; -1 reads the sample itself, uncut.
        QTest::addColumn<int>("cut");
        const QString samples
            = QStringLiteral(VELMAR_SOURCE_DIR "/tests/data/formats/mesh/samples/wrl/");
        for (const QString& name : {QStringLiteral("Wuson_blender245.wrl"),
                 QStringLiteral("HelloWorld/HelloWorld.wrl"), QStringLiteral("snoman.wrl")}) {
            const QByteArray bytes = testSupport::readFile(samples + name);
            // A sample that cannot be read would otherwise give rows without meaning.
            QVERIFY(!bytes.isEmpty());
            // The whole file is a row too. It shows that the cuts fail because of the cut and not
            // because of something in the sample.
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
        // The shortened copy goes to the temporary folder, so the sample stays as it is.
        const QString part = import.folder.writeFile(
            QStringLiteral("cut.wrl"), testSupport::readFile(path).left(cut));
        // Where the cut falls decides which mistake is found first, so no particular code is asked
        // for. Failures have negative codes.
        QVERIFY(import.run(part, &progress) < 0);
        QVERIFY(!import.factory.model);
        // One cut gives one error, not a second one that follows from the first.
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
        // The last statement ends with the closing quote, without a line end or a space behind it.
        // The end of the file has to close that string's token without being taken for a cut.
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
        // The limit is taken from the shared constant and not written as a number, so the rows on
        // both sides of it move along when it changes.
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("code");
        QTest::newRow("at the limit") << basic::maximumNestingDepth << int(DataVRML::Success);
        QTest::newRow("one past the limit")
            << basic::maximumNestingDepth + 1 << int(DataVRML::ErrorNesting);
        // Deep enough that a reader without a limit would make 20000 calls inside one another. The
        // refusal has to come before the call stack runs out.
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
            // The text comes from the shared function for nesting errors, and it is the single
            // error.
            QCOMPARE(progress.errors, QStringList {basic::nestingDepthError()});
            QVERIFY(!import.factory.model);
            return;
        }
        // Each Transform moves by 1 along x and the square's first point is the origin, so its x
        // equals the number of levels. A level that was skipped or applied twice would show in it.
        QVERIFY(near(*import.only()->getVertex(0), levels, 0.0, 0.0));
    }

    void missingFileAndCancel()
    {
        // The folder exists and the file does not, so the failure is in opening it. No model may
        // be left.
        VrmlImport missing;
        QCOMPARE(missing.run(missing.folder.filePath(QStringLiteral("none.wrl"))),
            int(DataVRML::ErrorOpen));
        QVERIFY(!missing.factory.model);

        VrmlImport cancelled;
        meshTest::RecordingProgress progress;
        // Has to be set before the run, since the import asks the progress object while it works.
        progress.cancelAfter = 0;
        // A cancelled import returns 0, which sets it apart from the failures with their negative
        // codes.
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
        // A Box without a size field is 2 wide in each direction, which x and z show here.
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
        // The folder must exist before the image can be saved in it.
        QDir(import.folder.path()).mkpath(QStringLiteral("maps"));
        QVERIFY(image.save(import.folder.filePath(QStringLiteral("maps/wood.png"))));
        // The url is given once as a list in brackets and once as a single string, the two forms
        // in which the field may be written.
        QCOMPARE(import.runText(square("appearance Appearance { material Material { }"
                                       " texture ImageTexture { url [ \"maps/wood.png\" ] } } ")
                     + square("appearance Appearance { material Material { diffuseColor 0 0 1 }"
                              " texture ImageTexture { url \"../wood.png\" } } ")),
            int(DataVRML::Success));
        const QVector<GeometricElement*> elements = import.elements();
        QCOMPARE(elements.size(), 2);
        QVERIFY(elements.at(0)->getMaterial()->hasTexture());
        // The material keeps the bare file name, without the folder maps that the url names.
        QCOMPARE(elements.at(0)->getMaterial()->getTextureFile(), QStringLiteral("wood.png"));
        // A url that leaves the file's folder is not followed.
        QVERIFY(!elements.at(1)->getMaterial()->hasTexture());
    }
};

// The class is declared in a source file and not in a header, so the output of moc has to be
// included here, after the class. Without it the meta object code that Q_OBJECT calls for would be
// missing when linking.
VELMAR_TEST(TestVrmlReader)
#include "tst_vrmlreader.moc"
