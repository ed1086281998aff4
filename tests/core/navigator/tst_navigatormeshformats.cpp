/*
 * Puts mesh files through a real NavigatorProject and checks what comes out as geometry models,
 * dialogs, progress messages and exported files. Each test builds a MeshProject, which connects
 * the mesh formats before a file is added, then writes or copies input into a temporary folder and
 * calls addDocuments. Results are read back from the document model through models(), and
 * geometryTexts turns a model into sorted text so that two models can be compared without their
 * identifiers. Dialogs opened on the way go to a DialogScript, whose handler a test sets before
 * the call that opens them.
 */
#include <navigator/appconfig.h>
#include <navigator/meshformats.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/modules.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

namespace {

using domainGeometry3D::Model;

// Answers the import dialogs by a function of the test.
class DialogScript : public testSupport::ScopedPrompts
{
public:
    // The dialog is never executed here: the handler works its widgets directly, and the result is
    // whatever those clicks left in it. Without a handler the result stays at QDialog's initial
    // value, which counts as rejected.
    int runDialog(QDialog* dialog) override
    {
        // Counted before the handler is looked at, so a dialog nobody answers is counted as well.
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
    std::function<void(QDialog*)> onDialog;
    int dialogs = 0;
};

// Members are destroyed in reverse order, so prompts and progress go before the navigator, and the
// temporary folder goes last, after the project that works in it.
struct MeshProject
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    DialogScript prompts;

    MeshProject()
    {
        // Done in the constructor so that the formats are connected by the time a test body adds
        // its first document.
        velmarCore::connectMeshFormats(navigator);
        navigator.setProgress(&progress);
    }
    ~MeshProject()
    {
        // The project is closed while progress and prompts still exist. The pointer given to
        // setProgress is taken back afterwards, because progress is destroyed before the
        // navigator.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }
    QString copySample(const QString& sample, const QString& name) const
    {
        // The sample gets a new name in the temporary folder, and model names are later checked
        // against that name. QFile::copy does not overwrite, so each name can be used once per
        // project.
        const QString target = root.filePath(name);
        QFile::copy(
            testSupport::dataPath(QStringLiteral("formats/mesh/samples/") + sample), target);
        return target;
    }
    QList<Model*> models() const
    {
        // The list follows document order, which the tests rely on when they index it. A document
        // whose model is null or of another type is skipped by the cast. The list is a snapshot
        // and has to be fetched again after further imports.
        QList<Model*> list;
        for (domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
            if (auto* model = dynamic_cast<Model*>(document->model))
                list.append(model);
        }
        return list;
    }
};

// The vertices of the model's surfaces with their materials' colours, sorted, identifiers
// left out.
QStringList geometryTexts(const Model* model)
{
    // Each vertex becomes one line such as "1.00000 2.00000 -3.00000 | 1.0000 0.0000 0.0000".
    // Fixed decimals absorb the small rounding of a trip through a text format. How vertices join
    // into triangles is not part of the text.
    QStringList texts;
    for (model::Element* element : model->getRepository()->getObjects()) {
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
        if (!surface)
            continue;
        // The material is used without a null check, so each surface passed in must have one.
        const basic::Color4& diffuse = surface->getMaterial()->getDiffuse();
        for (const geometry3D::Point* point : surface->getVertexList())
            texts << QStringLiteral("%1 %2 %3 | %4 %5 %6")
                         .arg(point->x, 0, 'f', 5)
                         .arg(point->y, 0, 'f', 5)
                         .arg(point->z, 0, 'f', 5)
                         .arg(diffuse.r, 0, 'f', 4)
                         .arg(diffuse.g, 0, 'f', 4)
                         .arg(diffuse.b, 0, 'f', 4);
    }
    // Repository order may differ between two imports of the same shape, so the lines are sorted.
    // The sort compares characters, not numbers: a leading minus sign comes before any digit.
    texts.sort();
    return texts;
}

} // namespace

class TestNavigatorMeshFormats : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // OBJ with its MTL beside it, 3DS, FBX and DAE files added to the project become geometry
    // models; a model exported to OBJ imports back equal.
    void meshFilesAreAddedAndExportedBack()
    {
        MeshProject project;
        // The material file and, further down, the texture are copied beside the meshes but left
        // out of the list, so they become no documents of their own.
        project.copySample(
            QStringLiteral("obj/cornell_box/cornell_box.mtl"), QStringLiteral("cornell_box.mtl"));
        const QStringList files {
            project.copySample(QStringLiteral("obj/cornell_box/cornell_box.obj"),
                QStringLiteral("cornell_box.obj")),
            project.copySample(QStringLiteral("3ds/cube_tex/cube_with_diffuse_texture.3DS"),
                QStringLiteral("cube.3DS")),
            project.copySample(
                QStringLiteral("fbx/phong_cube_maya_bin7400.fbx"), QStringLiteral("phong.fbx")),
            project.copySample(
                QStringLiteral("dae/cube_with_2UVs_maxnextgen.DAE"), QStringLiteral("two.DAE"))};
        // The texture has to be in place before addDocuments reads the 3DS file that goes with it.
        project.copySample(QStringLiteral("3ds/cube_tex/test.png"), QStringLiteral("test.png"));
        project.navigator.addDocuments(files, false, domainBim::ImportOptions());
        const QList<Model*> models = project.models();
        // Four listed files give four models, in the order of the list; the names below depend on
        // that order.
        QCOMPARE(models.size(), 4);
        QCOMPARE(models.at(0)->getName(), QStringLiteral("OBJ [cornell_box.obj]"));
        QCOMPARE(models.at(1)->getName(), QStringLiteral("3DS [cube.3DS]"));
        QCOMPARE(models.at(3)->getName(), QStringLiteral("DAE [two.DAE]"));
        // FBX and DAE come through the import module, which brings assimp.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libfbxImport.so")));
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libassimp")));
        QVERIFY(models.at(0)->getMaterialByName(QStringLiteral("light")));
        // No dialog or question was expected in this run. If one appears, the failure message
        // shows the titles and texts that were asked.
        QVERIFY2(project.prompts.unexpectedPrompts() == 0,
            qPrintable(project.prompts.askedTitles().join(QLatin1Char('|'))
                + project.prompts.askedTexts().join(QLatin1Char('|'))));

        // The target folder is created before the export is started.
        const QString exported = project.root.filePath(QStringLiteral("export/box.obj"));
        QDir(project.root.path()).mkpath(QStringLiteral("export"));
        project.navigator.exportDocumentToObj(
            project.navigator.getDocumentModel()->getDocuments().first(), exported,
            domainBim::ExportOptions());
        // The colours compared at the end can only survive the round trip through this material
        // file, which the exporter puts beside the OBJ.
        QVERIFY(QFile::exists(project.root.filePath(QStringLiteral("export/box.mtl"))));
        project.navigator.addDocuments({exported}, false, domainBim::ImportOptions());
        // Four models plus the one read back. The exported box was added last, so it is compared
        // with the first model, its source.
        QCOMPARE(project.models().size(), 5);
        QCOMPARE(geometryTexts(project.models().last()), geometryTexts(models.first()));
    }

    // In an interactive batch under "Apply to all" the files after the first keep the axis
    // swap chosen in the first file's dialog; the navigator's own preset does not come back.
    void applyToAllBatchKeepsTheChosenAxes()
    {
        MeshProject project;
        // One triangle off the origin, Z up, in metres.
        const QByteArray triangle
            = "<?xml version=\"1.0\"?><COLLADA "
              "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
              "version=\"1.4.1\"><asset><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>"
              "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array "
              "id=\"a\" count=\"9\">1 2 3 4 2 3 1 5 6</float_array><technique_common><accessor "
              "source=\"#a\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param "
              "name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
              "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" "
              "source=\"#p\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" "
              "source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>"
              "</library_geometries><library_visual_scenes><visual_scene id=\"s\"><node id=\"n\">"
              "<instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes><scene>"
              "<instance_visual_scene url=\"#s\"/></scene></COLLADA>";
        // Both files hold the same triangle, so a difference between the two models could only
        // come from the import settings.
        const QStringList files {project.root.writeFile(QStringLiteral("a.fbx.dae"), triangle),
            project.root.writeFile(QStringLiteral("b.fbx.dae"), triangle)};
        // The widgets are found by object name and used at once, so they must exist under these
        // names. The click comes last because it takes over the choices made before it.
        project.prompts.onDialog = [](QDialog* dialog) {
            // This entry takes the model's z from the file's -z, as the vertex check at the end
            // confirms.
            dialog->findChild<QComboBox*>(QStringLiteral("comboBoxSwapZ"))->setCurrentIndex(5);
            dialog->findChild<QCheckBox*>(QStringLiteral("checkBoxApplyToAll"))->setChecked(true);
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        };
        project.navigator.addDocuments(files, true, domainBim::ImportOptions());
        // Two files but a single dialog: the second file was imported with the answer given for
        // the first.
        QCOMPARE(project.prompts.dialogs, 1);
        const QList<Model*> models = project.models();
        QCOMPARE(models.size(), 2);
        const QStringList first = geometryTexts(models.at(0));
        QCOMPARE(geometryTexts(models.at(1)), first);
        // The swap (model z from file -z) was applied to both.
        QVERIFY(first.first().contains(QLatin1String(" -")));
        // The file's vertices (1,2,3), (4,2,3) and (1,5,6) become (1,2,-3), (4,2,-3) and (1,5,-6).
        // In text order (1,2,-3) comes first, so this one line proves the swap, and the equality
        // above extends it to the second model.
        QVERIFY(first.first().startsWith(QLatin1String("1.00000 2.00000 -3.00000")));
    }

    // A VRML file added as a user adds it becomes a geometry model of its shapes.
    void vrmlFileIsAdded()
    {
        MeshProject project;
        const QString path = project.root.writeFile(QStringLiteral("world.wrl"),
            "#VRML V2.0 utf8\nDEF Crate Transform { translation 1 0 0 children [ Shape {\n"
            "  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
            "  geometry Box { size 2 2 2 } } ] }\n");
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());
        const QList<Model*> models = project.models();
        QCOMPARE(models.size(), 1);
        // The add-file route names the model by its preset for the suffix.
        QCOMPARE(models.first()->getName(), QStringLiteral("VMRL [world.wrl]"));
        // The elements are gathered from the root container, so the shape is found whether or not
        // the Transform became a container of its own.
        QList<domainGeometry3D::GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(models.first()->getRoot(), elements);
        QCOMPARE(elements.size(), 1);
        auto* box = dynamic_cast<domainGeometry3D::Surface*>(elements.first());
        QVERIFY(box);
        // Six faces of a box, two triangles each.
        QCOMPARE(box->getTriangleCount(), 12);
        // The bounds are computed before they are read. The box is 2 wide and its centre is moved
        // to x = 1, so x runs from 1 - 1 = 0 to 1 + 1 = 2; without the translation it would run
        // from -1 to 1.
        box->computeBoundingBox();
        QVERIFY(std::abs(box->getBoundingBox().minX) < 1e-9);
        QVERIFY(std::abs(box->getBoundingBox().maxX - 2.0) < 1e-9);
        QCOMPARE(box->getMaterial()->getDiffuse(), basic::Color4(1.0f, 0.0f, 0.0f, 1.0f));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Model imported.")));
    }

    // This build reads and writes no SketchUp files: the import ends with the reader's reason,
    // the export with its own; neither is refused for want of an importer or exporter.
    void sketchUpFilesAreRefusedWithTheirReason()
    {
        MeshProject project;
        const QString path = project.root.writeFile(QStringLiteral("shop.skp"), "SketchUp Model");
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());
        QVERIFY(project.models().isEmpty());
        QVERIFY(project.progress.errors.contains(QStringLiteral(
            "This build reads no SketchUp files: the SketchUp library is not part of it.")));
        // A prompt of this title would mean the file was turned away before the reader could give
        // its reason.
        QVERIFY(!project.prompts.askedTitles().contains(QStringLiteral("Import Error")));

        // Since no SketchUp file can be imported, the document to export is put together by hand:
        // the model joins the geometry project, and the document gets its kind and model before it
        // is added.
        auto* model = new Model(QStringLiteral("g"));
        project.navigator.addModelToGeometryProject(model);
        auto* document = new domainBim::Document;
        document->kind = domainBim::Document::KindGeometry;
        document->model = model;
        project.navigator.getDocumentModel()->addDocument(document);
        QStringList logs;
        // The log text is taken while the dialog is open. Dialogs without a text browser add
        // nothing, so the size check below counts log dialogs only.
        project.prompts.onDialog = [&logs](QDialog* dialog) {
            if (auto* log = dialog->findChild<QTextBrowser*>())
                logs << log->toPlainText();
        };
        const QString target = project.root.filePath(QStringLiteral("out.skp"));
        project.navigator.exportDocumentToSkp(document, target, domainBim::ExportOptions());
        QVERIFY(!project.prompts.askedTitles().contains(QStringLiteral("Export Error")));
        QCOMPARE(logs.size(), 1);
        // The log tells what happened, once: no step that was never taken, the reason once.
        QVERIFY2(logs.first().count(QStringLiteral(
                     "This build writes no SketchUp files: the SketchUp library is not part of "
                     "it."))
                == 1,
            qPrintable(logs.first()));
        QVERIFY(logs.first().contains(QStringLiteral("Something went wrong. Export fails.")));
        // These are steps of a real export. Since nothing was written, the log must not claim that
        // one of them was begun.
        for (const char* step : {"Merging coplanar faces", "Writing SketchUp Model",
                 "Creating materials", "Initializing SketchUp model"})
            QVERIFY2(!logs.first().contains(QLatin1String(step)), qPrintable(logs.first()));
        // A failed export leaves no file behind at the target path.
        QVERIFY(!QFile::exists(target));
    }
};

VELMAR_TEST(TestNavigatorMeshFormats)
#include "tst_navigatormeshformats.moc"
