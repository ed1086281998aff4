#include "../../bim/testbimproject.h"
#include "recordingprogress.h"

#include <skpStandIn/skpstandin.h>

#include <datamodelSKP/dataskp.h>
#include <datamodelSKP/factory.h>
#include <datamodelSKP/skpwriter.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using namespace datamodelSKP;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;

// A square in one plane with its lower left corner at (x0, 0). Different values of x0 keep several
// squares of one model apart.
FaceInfo square(double x0, double side)
{
    FaceInfo face;
    for (const auto& p : {std::make_pair(0.0, 0.0), std::make_pair(side, 0.0),
             std::make_pair(side, side), std::make_pair(0.0, side)}) {
        FaceVertex vertex;
        vertex.x = x0 + p.first;
        vertex.y = p.second;
        face.vertices.append(vertex);
    }
    // Two triangles that share the diagonal between corners 0 and 2, which is why a square later
    // counts as two faces.
    face.indices = {0, 1, 2, 0, 2, 3};
    return face;
}

// Ambient and diffuse get the same colour. A transparency of 0 is opaque and 1 is fully
// transparent, the reverse of the opacity in the written file.
Material* material(domainGeometry3D::Model* model, const QString& id, const QString& name, int red,
    float transparency = 0.0f)
{
    auto* made = new Material(nullptr, id, name);
    made->setAmbient(basic::Color4(red, 0, 0, 1.0f));
    made->setDiffuse(basic::Color4(red, 0, 0, 1.0f));
    made->setTransparency(transparency);
    model->addMaterial(made);
    return made;
}

// A geometry project whose models the writer sees shown, with their property values; the
// models are built through the SketchUp factory, in metres.
struct ExportScene
{
    // Declared first, so it is built before the project and destroyed after it.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    bimTestSupport::TestBimProject project;
    // Belongs to the project and is fetched from it in this initialiser, so it must be declared
    // after project.
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    testSupport::TempFolder folder;
    testSupport::SkpStandInFiles files;
    // The plain factory neither creates nor deletes a model by itself here; the constructor and
    // the destructor of the scene do that.
    Factory factory;
    GeometricContainer* top = nullptr;
    // The progress lines of the last write.
    QStringList messages;

    ExportScene()
    {
        // The model has to exist before the first container is started in it.
        factory.createModel();
        top = factory.startContainer(
            nullptr, QStringLiteral("ns::top"), QStringLiteral("Top"), false, true);
    }
    ~ExportScene()
    {
        // The model leaves the project before it is deleted, so the project keeps no pointer to a
        // deleted model. This also runs when the model was never added, as in the import test.
        geometry->removeModel(factory.model);
        factory.deleteModel();
    }
    // The identifier serves as the name too. Each call adds one surface of two triangles with a
    // side of one metre.
    domainGeometry3D::Surface* addSquare(GeometricContainer* container, const QString& id,
        double x0, Material* surfaceMaterial = nullptr)
    {
        return factory.createSurface(container, id, id, {square(x0, 1.0)}, surfaceMaterial, true);
    }
    // Writes the model and loads the written stand-in file.
    std::unique_ptr<su::Model> write(const ExportOptions& options, bool* written = nullptr)
    {
        // Added once at most: a test that sets visibility has to add the model earlier, and a
        // second write would otherwise add it again.
        if (!geometry->getGeometricModels().contains(factory.model))
            geometry->addModel(factory.model);
        SkpWriter writer(&project);
        meshTest::RecordingProgress progress;
        // The name is the same for every write, so a later write of the same scene goes to the
        // same path.
        const QString path = folder.filePath(QStringLiteral("out.skp"));
        const bool ok = writer.exportDocument(factory.model, options, path, &progress);
        if (written)
            *written = ok;
        // Kept in the scene because the progress object ends with this function.
        messages = progress.messages;
        std::unique_ptr<su::Model> loaded;
        // Loaded only after a successful export. Otherwise the result is null, which the tests
        // check before they use it.
        if (ok)
            files.load(path, loaded);
        return loaded;
    }
    ExportOptions options() const
    {
        ExportOptions options;
        // The project's geometry delivers the property values to the writer; further options are
        // added by the single tests.
        options.propertyProviders = {geometry};
        return options;
    }
};

QString textOf(const su::TypedValue& value)
{
    return value.value.toString();
}

} // namespace

class TestSkpWriter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Two triangles of a square become two faces on "Layer0" in inches; the coplanar merge
    // runs, the units say metres, the version reaches the save.
    void trianglesBecomeFacesInInches()
    {
        ExportScene scene;
        // The square reaches from x = 2 to x = 3 metres, which the check in inches below relies
        // on.
        scene.addSquare(scene.top, QStringLiteral("ns::s"), 2.0);
        ExportOptions options = scene.options();
        options.version = 8;
        const std::unique_ptr<su::Model> written = scene.write(options);
        QVERIFY(written);
        QCOMPARE(scene.messages.last(), QStringLiteral("Export to SketchUp finished."));
        QCOMPARE(scene.files.savedVersion, 8);
        QCOMPARE(written->entities.faces.size(), size_t(2));
        // Groups are not requested in the options, so the faces of "Top" lie directly in the
        // model.
        QVERIFY(written->entities.groups.empty());
        double maxX = 0.0;
        for (const auto& face : written->entities.faces) {
            QCOMPARE(face->outer.size(), 3);
            QCOMPARE(face->layer->name, QStringLiteral("Layer0"));
            for (const geometry3D::Point& point : face->outer)
                maxX = std::max(maxX, point.x);
        }
        // 3 metres divided by 0.0254 are about 118.11 inches.
        QVERIFY(std::abs(maxX - 3.0 / 0.0254) < 1e-9);
        QVERIFY(written->coplanarFacesMerged);
        QCOMPARE(written->options.size(), size_t(1));
        QCOMPARE(written->options.front().first, QStringLiteral("UnitsOptions"));
        QCOMPARE(written->options.front().second.back().first, QStringLiteral("LengthUnit"));
        QCOMPARE(written->options.front().second.back().second.value.toInt(), 4);
    }

    // Composites become definitions with one instance named after the container, their GUID
    // the identifier without namespace from version 8 on, the properties in "Properties".
    void compositesBecomeComponents_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("guid");
        // "abc" is what remains of the identifier "ns::abc" once the namespace is removed.
        QTest::newRow("version 10") << 10 << "abc";
        QTest::newRow("version 7") << 7 << "";
    }
    void compositesBecomeComponents()
    {
        QFETCH(int, version);
        QFETCH(QString, guid);
        ExportScene scene;
        GeometricContainer* door = scene.factory.startContainer(
            scene.top, QStringLiteral("ns::abc"), QStringLiteral("Door"), true, true);
        scene.addSquare(door, QStringLiteral("ns::s1"), 0.0);
        // The dictionary stays empty, and the property is later found as "skp:Mark".
        AttributeInfo mark;
        mark.key = QStringLiteral("Mark");
        mark.value = QStringLiteral("D-1");
        mark.datatype = model::DataTypeString;
        scene.factory.setProperties(QStringLiteral("ns::abc"), {mark}, -1);
        // Bears the same name as the first door, which forces the writer to tell the two
        // definitions apart.
        GeometricContainer* second = scene.factory.startContainer(
            scene.top, QStringLiteral("ns::def"), QStringLiteral("Door"), true, true);
        scene.addSquare(second, QStringLiteral("ns::s2"), 5.0);
        ExportOptions options = scene.options();
        options.version = version;
        options.exportComponents = true;
        options.exportGroups = true;
        const std::unique_ptr<su::Model> written = scene.write(options);
        QVERIFY(written);
        // The sizes are compared before at and front are used: QCOMPARE leaves the test on a
        // mismatch, so an empty list is not accessed.
        QCOMPARE(written->definitions.size(), size_t(2));
        QCOMPARE(written->definitions.at(0)->name, QStringLiteral("Door"));
        // Definition names have to be unique, so the second one gets a number; the first keeps the
        // plain name.
        QCOMPARE(written->definitions.at(1)->name, QStringLiteral("Door#2"));
        QCOMPARE(written->definitions.at(0)->entities.faces.size(), size_t(2));
        // The top-level container is a group without GUID or dictionary.
        QCOMPARE(written->entities.groups.size(), size_t(1));
        const su::Group& group = *written->entities.groups.front();
        QCOMPARE(group.name, QStringLiteral("Top"));
        QVERIFY(group.guid.isEmpty());
        QVERIFY(group.dictionaries.empty());
        // Both doors hang below the group of their container, not at the top of the model.
        QCOMPARE(group.entities.instances.size(), size_t(2));
        const su::ComponentInstance& instance = *group.entities.instances.front();
        QCOMPARE(instance.name, QStringLiteral("Door"));
        // Empty for version 7, the row that covers the versions before GUIDs are written.
        QCOMPARE(instance.guid, guid);
        QCOMPARE(instance.dictionaries.size(), size_t(1));
        const su::Dictionary* properties = instance.dictionaries.front().get();
        QCOMPARE(properties->name, QStringLiteral("Properties"));
        QString markText;
        // Searched by name, so that further properties in the dictionary do not disturb the test.
        for (const auto& entry : properties->entries) {
            if (entry.first == QLatin1String("skp:Mark"))
                markText = textOf(entry.second);
        }
        QCOMPARE(markText, QStringLiteral("D-1"));
    }

    // Opacity from the transparency; equal materials of one name share a SketchUp material,
    // the import's default material is written as none.
    void materialsAreWrittenOncePerLook()
    {
        ExportScene scene;
        domainGeometry3D::Model* model = scene.factory.model;
        Material* opaque = material(model, QStringLiteral("a::Wood"), QStringLiteral("Wood"), 255);
        // Same name and same look as the first but another identifier, so the two must end up as
        // one written material.
        Material* same = material(model, QStringLiteral("b::Wood"), QStringLiteral("Wood"), 255);
        Material* glass
            = material(model, QStringLiteral("Glass"), QStringLiteral("Glass"), 10, 0.25f);
        // The extreme case: at a transparency of 1.0 the writer is expected to set no opacity at
        // all.
        Material* clear
            = material(model, QStringLiteral("Clear"), QStringLiteral("Clear"), 10, 1.0f);
        // Recognised although its identifier carries a namespace.
        Material* fallback = material(model, QStringLiteral("x::skp-default-material"),
            QStringLiteral("skp-default-material"), 255);
        // Each square gives two faces, so the faces of this one are 0 and 1, those of the next 2
        // and 3, and so on up to 8 and 9.
        scene.addSquare(scene.top, QStringLiteral("1"), 0, opaque);
        scene.addSquare(scene.top, QStringLiteral("2"), 2, same);
        scene.addSquare(scene.top, QStringLiteral("3"), 4, glass);
        scene.addSquare(scene.top, QStringLiteral("4"), 6, clear);
        scene.addSquare(scene.top, QStringLiteral("5"), 8, fallback);
        const std::unique_ptr<su::Model> written = scene.write(scene.options());
        QVERIFY(written);
        QStringList names;
        for (const auto& m : written->materials)
            names << m->name;
        // The list comes by name and not in the order of creation, where "Wood" was first; the
        // lookups by position below depend on it. Capitals sort before small letters.
        QCOMPARE(names, QStringList({"Clear", "Glass", "Wood", "skp-default-material"}));
        const su::Material& clearWritten = *written->materials.at(0);
        const su::Material& glassWritten = *written->materials.at(1);
        const su::Material& woodWritten = *written->materials.at(2);
        QVERIFY(!clearWritten.useOpacity);
        QVERIFY(glassWritten.useOpacity);
        // Opacity is 1 minus the transparency: 1 - 0.25 = 0.75.
        QCOMPARE(glassWritten.opacity, 0.75);
        // An opaque material also states its opacity, as 1.0.
        QVERIFY(woodWritten.useOpacity);
        QCOMPARE(woodWritten.opacity, 1.0);
        QCOMPARE(woodWritten.colour.red, static_cast<unsigned char>(255));
        const auto& faces = written->entities.faces;
        QCOMPARE(faces.size(), size_t(10));
        QCOMPARE(faces.at(0)->front, &woodWritten);
        // Face 2 belongs to the second square with its own material object, yet it points to the
        // same written material as face 0.
        QCOMPARE(faces.at(2)->front, &woodWritten);
        // The material is set on the back as well as on the front.
        QCOMPARE(faces.at(4)->back, &glassWritten);
        // The default material appears in the list above, but the faces that use it are written
        // without one on either side.
        QVERIFY(!faces.at(8)->front && !faces.at(8)->back);
    }

    // A hidden surface and a container without anything shown are left out with visibleOnly.
    void onlyVisibleLeavesHiddenElementsOut()
    {
        ExportScene scene;
        // The visibility is kept by the project's geometry, so the model is added before the calls
        // of setVisible and not first in write.
        scene.geometry->addModel(scene.factory.model);
        domainGeometry3D::Surface* shown = scene.addSquare(scene.top, QStringLiteral("shown"), 0);
        // Holds nothing but the hidden surface, so with visibleOnly the whole group must
        // disappear.
        GeometricContainer* group = scene.factory.startContainer(
            scene.top, QStringLiteral("g"), QStringLiteral("G"), false, true);
        domainGeometry3D::Surface* hidden = scene.addSquare(group, QStringLiteral("hidden"), 3);
        scene.geometry->setVisible(shown, true);
        scene.geometry->setVisible(hidden, false);
        ExportOptions options = scene.options();
        options.visibleOnly = true;
        // Without groups the containers would not show up in the file, and the absence of "G"
        // would prove nothing.
        options.exportGroups = true;
        const std::unique_ptr<su::Model> written = scene.write(options);
        QVERIFY(written);
        // The two triangles of the shown square, in the group of the top-level container.
        QCOMPARE(written->entities.groups.front()->entities.faces.size(), size_t(2));
        QVERIFY(written->entities.groups.front()->entities.groups.empty());
    }

    // What the writer wrote, the builder reads back: the same triangles in metres, the
    // materials by name, the containers as groups and components.
    void writtenFilesImportBack()
    {
        ExportScene scene;
        Material* red
            = material(scene.factory.model, QStringLiteral("Red"), QStringLiteral("Red"), 255);
        GeometricContainer* door = scene.factory.startContainer(
            scene.top, QStringLiteral("ns::abc"), QStringLiteral("Door"), true, true);
        // Starts at x = 1.5, so the bounding box after the import should reach from 1.5 to 2.5.
        scene.addSquare(door, QStringLiteral("s1"), 1.5, red);
        // The empty edge is only a placeholder to get an object; its geometry is replaced by
        // setLines below.
        auto* lines = scene.factory.createLines(
            scene.top, QStringLiteral("l"), QStringLiteral("L"), {EdgeInfo()}, true);
        QVector<geometry3D::Point> points {geometry3D::Point(0, 0, 0), geometry3D::Point(0, 0, 2)};
        // One segment given by the index pair 0 and 1, two metres long and along z.
        lines->setLines(points, {0, 1}, 1e-5);
        lines->setMaterial(red);
        ExportOptions options = scene.options();
        options.exportComponents = true;
        options.exportGroups = true;
        SkpWriter writer(&scene.project);
        const QString path = scene.folder.filePath(QStringLiteral("round.skp"));
        // The export must also work without a progress object.
        QVERIFY(writer.exportDocument(scene.factory.model, options, path, nullptr));
        // A successful export reports the code 1, where the failing one in the last test reports a
        // negative code.
        QCOMPARE(writer.status().code, 1);

        // No createModel here: the import leaves its model in the factory.
        Factory imported;
        imported.options.mergeFacesMode = 2;
        DataSKP builder;
        meshTest::RecordingProgress progress;
        QCOMPARE(builder.importFile(&imported, path, &progress), 1);
        // Takes the imported model over, so it is deleted at the end of the test even if a check
        // fails; deleteModel is not called for it.
        std::unique_ptr<domainGeometry3D::Model> model(imported.model);
        QCOMPARE(model->getName(), QStringLiteral("SKP Model [round.skp]"));
        QCOMPARE(model->getMetaData().getExportFormatName(), QStringLiteral("SKP"));
        QList<domainGeometry3D::GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(model->getRoot(), elements);
        domainGeometry3D::Surface* surface = nullptr;
        domainGeometry3D::ObjectLines* line = nullptr;
        // Keeps the first surface and the first lines object and passes over the rest; the casts
        // give null for other kinds of elements.
        for (domainGeometry3D::GeometricElement* element : elements) {
            if (!surface)
                surface = dynamic_cast<domainGeometry3D::Surface*>(element);
            if (!line)
                line = dynamic_cast<domainGeometry3D::ObjectLines*>(element);
        }
        // Must come before both pointers are used, since either stays null if its kind of element
        // did not come back.
        QVERIFY(surface && line);
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getMaterial()->getName(), QStringLiteral("Red"));
        // The box is computed explicitly before it is read.
        surface->computeBoundingBox();
        const geometry3D::BoundingBox& box = surface->getBoundingBox();
        // Written in inches and read back in metres, so the values are compared within a
        // tolerance.
        QVERIFY(std::abs(box.minX - 1.5) < 1e-9 && std::abs(box.maxX - 2.5) < 1e-9);
        QVERIFY(std::abs(box.maxY - 1.0) < 1e-9);
        QCOMPARE(line->getLineCount(), 1);
        QVERIFY(std::abs(line->getVertex(1)->z - 2.0) < 1e-9);
        // The door came back as a component instance below the top-level group.
        auto* instance = dynamic_cast<GeometricContainer*>(surface->getParent());
        QVERIFY(instance && instance->isComposite());
        // The namespace "ns::" does not come back, because the written GUID had already lost it.
        QCOMPARE(instance->getID(), QStringLiteral("abc"));
        QCOMPARE(instance->getName(), QStringLiteral("Door"));
    }

    // This build writes no SketchUp file: the project export fails with the save's code and
    // its reason, before any step it would not finish; nothing is left at the path.
    void thisBuildWritesNoFile()
    {
        testSupport::TempFolder folder;
        Factory first;
        first.createModel();
        // The second model stays empty; two of them are needed to take the path of the project
        // export.
        Factory second;
        second.createModel();
        GeometricContainer* top
            = first.startContainer(nullptr, QStringLiteral("t"), QStringLiteral("T"), false, true);
        first.createSurface(
            top, QStringLiteral("s"), QStringLiteral("S"), {square(0, 1)}, nullptr, true);
        // The writer gets no project here, unlike in the other tests.
        SkpWriter writer(nullptr);
        meshTest::RecordingProgress progress;
        const QString path = folder.filePath(QStringLiteral("out.skp"));
        QVERIFY(
            !writer.exportProject({first.model, second.model}, ExportOptions(), path, &progress));
        // The failure is read from the writer's status, which holds both the code and the reason.
        QCOMPARE(writer.status().code, -17);
        QCOMPARE(writer.status().message(),
            QStringLiteral(
                "This build writes no SketchUp files: the SketchUp library is not part of it."));
        // The reason is not sent to the progress as well, so a caller has to ask the status for
        // it.
        QCOMPARE(progress.errors, QStringList());
        // On a failure the unexpected lines are printed, which shows the step that was reached.
        QVERIFY2(progress.messages.isEmpty(), qPrintable(progress.messages.join(QLatin1Char('\n'))));
        QVERIFY(!QFile::exists(path));
        first.deleteModel();
        second.deleteModel();
    }
};

VELMAR_TEST(TestSkpWriter)
#include "tst_skpwriter.moc"
