/*
 * Checks how a navigator project routes files to importers and models to exporters, and what it
 * records and tells the user on success, refusal or failure. Test importers and exporters are put
 * into the project's registries under a format key; they note what they were handed and return a
 * prepared result, so no real file format is parsed. The tests then compare those notes with the
 * documents, change records, progress lines and prompts of the project. Two data tables serve two
 * tests each: one run with the format connected, one without it. Registration has to come before
 * the import or export call that looks the key up.
 */
#include <navigator/appconfig.h>
#include <navigator/fileformats.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopemodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/globalproject.h>
#include <model/repository.h>

#include <basic/zip.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

using domainBim::Document;
using domainGeometry3D::Model;

// One call that reached a registered importer.
struct ImporterCall
{
    // Format is the registry key, not the file's ending: "sheet.dwfx" arrives under "dwf".
    QString format;
    QString file;
    domainBim::ImportOptions options;
    bool interactive = false;
};

// The kind of model a test importer builds.
enum class Built { Geometry, Schedule, BillOfQuantities };

// A project with recorded progress, scripted prompts and a folder for test files. Importers made
// by registerImporter keep a pointer to the fixture, so it must stay in place and outlive their
// use.
struct Fixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::LogRecordingPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    QList<ImporterCall> calls;

    Fixture()
    {
        // The navigator receives the addresses of config and progress, both members of this
        // fixture, so they have to be in place before a test makes its first call.
        config.userName = QStringLiteral("tester");
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
    }
    // Members are destroyed in reverse order, so progress and config would go before navigator.
    // Closing the project and detaching progress in the destructor's body happens while all of
    // them still exist.
    ~Fixture()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    // An importer under the key that records its calls and builds one model of the kind.
    void registerImporter(const QString& format, Built built)
    {
        // Format is captured by value because the caller's string, often a temporary, may be gone
        // when the importer runs.
        navigator.getImporters().add(format,
            [this, format, built](velmarCore::ProjectBase&, const QString& file,
                const domainBim::ImportOptions& options, bool interactive, basic::IProgress*) {
                // The call is recorded before the id is made, so the first model is "m1" and the
                // second "m2". Two files imported in one go therefore never yield geometry or
                // schedule models with the same id.
                calls.append({format, file, options, interactive});
                const QString id = QStringLiteral("m%1").arg(calls.size());
                velmarCore::ModelImport result;
                // Handing the options back unchanged lets a test see what the navigator itself put
                // into them; status 1 stands for success.
                result.options = options;
                result.status = 1;
                if (built == Built::Schedule)
                    result.model = std::make_unique<domainActivities::TaskModel>(id, id);
                else if (built == Built::BillOfQuantities)
                    result.model = std::make_unique<domainWorkScope::WorkScopeModel>();
                else
                    result.model = std::make_unique<Model>(id);
                return result;
            });
    }

    // The texts keep the order of the change records, which the tests rely on when they look at
    // the first one or compare the whole list.
    QStringList changeTexts() const
    {
        QStringList texts;
        for (const model::ChangeRecord& record : navigator.getChangeRecords())
            texts << record.getText();
        return texts;
    }
    int documentCount() const { return navigator.getDocumentModel()->getDocuments().size(); }
};

// Three of the test files end in .xml, so their root elements have to tell LandXML, MS Project and
// Tilos apart. The other names get filler, which is enough because the test importers never open
// the file.
QByteArray fileContent(const QString& name)
{
    if (name == QLatin1String("site.xml"))
        return "<LandXML version=\"1.2\"/>";
    if (name == QLatin1String("tasks.xml"))
        return "<Project xmlns=\"http://schemas.microsoft.com/project\"/>";
    if (name == QLatin1String("works.xml"))
        return "<LPXFData/>";
    return "content";
}

// Chooses a model that fits the expected document kind; a kind other than schedule or work scope
// yields geometry. It takes an int because the test table holds the kind as an int.
Built builtFor(int kind)
{
    if (kind == Document::KindSchedule)
        return Built::Schedule;
    if (kind == Document::KindWorkScope)
        return Built::BillOfQuantities;
    return Built::Geometry;
}

// What each export slot of a registered writer is.
enum class ExportSlot { DocumentObj, DocumentSkp, DocumentIfc, ProjectObj, ProjectSkp, ProjectIfc };

// Tells the slots that export a document from those that export a list of models; the two groups
// differ in the metadata they leave on the model.
bool isDocumentSlot(ExportSlot slot)
{
    return slot == ExportSlot::DocumentObj || slot == ExportSlot::DocumentSkp
        || slot == ExportSlot::DocumentIfc;
}

// Turns a table row into the matching navigator call. The document's model must be a geometry
// model, since the cast is not checked at run time; addGeometryDocument provides one. Project
// slots get the same model in a list of one, so both groups can be held to the same expectations.
void runExportSlot(velmarCore::NavigatorProject& navigator, ExportSlot slot, Document* document,
    const QString& path, const domainBim::ExportOptions& options)
{
    const QList<Model*> models {static_cast<Model*>(document->model)};
    switch (slot) {
    case ExportSlot::DocumentObj:
        navigator.exportDocumentToObj(document, path, options);
        break;
    case ExportSlot::DocumentSkp:
        navigator.exportDocumentToSkp(document, path, options);
        break;
    case ExportSlot::DocumentIfc:
        navigator.exportDocumentToIfc(document, path, options);
        break;
    case ExportSlot::ProjectObj:
        navigator.exportProjectToObj(path, models, options);
        break;
    case ExportSlot::ProjectSkp:
        navigator.exportProjectToSkp(path, models, options);
        break;
    case ExportSlot::ProjectIfc:
        navigator.exportProjectToIfc(path, models, options);
        break;
    }
}

// Builds the smallest project an export can start from: one geometry model with the id "g" and no
// surfaces of its own, entered both in the geometry project and, through a document, in the
// document model. The id is what the test exporter reports back.
Document* addGeometryDocument(velmarCore::NavigatorProject& navigator)
{
    auto* model = new Model(QStringLiteral("g"));
    model->setName(QStringLiteral("Walls"));
    navigator.addModelToGeometryProject(model);
    auto* document = new Document;
    document->kind = Document::KindGeometry;
    document->model = model;
    navigator.getDocumentModel()->addDocument(document);
    return document;
}

} // namespace

// Lets QtTest keep an ExportSlot in a table column and fetch it again. The macro has to stand
// outside the unnamed namespace and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(ExportSlot)

class TestNavigatorFormats : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function and after each row of a table, so shared
    // singletons do not carry state from one row to the next.
    void cleanup() { testSupport::resetSingletons(); }

    // Every format whose library plugs in through the registry: the file, the importer key it
    // reaches, the dialog flag the importer is handed in a batch run, the document kind, the
    // progress line of success and the format name a missing importer is reported under.
    void addedFileReachesItsImporter_data()
    {
        // The order of the columns is the order in which each row streams its values. The column
        // formatName is not fetched by the test of this name but by
        // fileWithoutImporterIsRefusedByName, which fills its table through this function.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("formatName");
        // QtTest checks that a streamed value has the type of its column, so the kinds are turned
        // into int here and in the bill rows below.
        const int geometry = Document::KindGeometry;
        const int schedule = Document::KindSchedule;
        const QString imported = QStringLiteral("Model imported.");
        QTest::newRow("3ds") << "house.3ds"
                             << "3ds" << false << geometry << imported << "3DS";
        // Several endings lead to a key of another name: .dwfx to "dwf", .dae to "fbx", .d58 to
        // "reb". The name shown to the user can differ from both, as "DAE" does for the key "fbx".
        QTest::newRow("dwfx") << "sheet.dwfx"
                              << "dwf" << false << geometry << imported << "DWF";
        QTest::newRow("obj") << "mesh.obj"
                             << "obj" << false << geometry << imported << "OBJ";
        QTest::newRow("dae") << "scene.dae"
                             << "fbx" << false << geometry << imported << "DAE";
        QTest::newRow("skp") << "shop.skp"
                             << "skp" << false << geometry << imported << "SKP";
        QTest::newRow("wrl") << "world.wrl"
                             << "wrl" << false << geometry << imported << "VRML";
        QTest::newRow("reb") << "road.d58"
                             << "reb" << false << geometry << imported << "REB";
        // This row and the two other .xml rows share their ending, yet must reach three different
        // importers.
        QTest::newRow("LandXML") << "site.xml"
                                 << "landxml" << false << geometry << "Model imported (LandXML)."
                                 << "LandXML";
        QTest::newRow("geojson") << "parcels.geojson"
                                 << "shapexml" << false << geometry << "Model imported (ShapeXML)."
                                 << "GIS";
        QTest::newRow("CityGML") << "city.gml"
                                 << "citygml" << false << geometry << "Model imported (CityGML)."
                                 << "CityGML";
        // A batch add reads point clouds without the dialog, as every other format.
        QTest::newRow("pts") << "scan.pts"
                             << "laserscan" << false << geometry << imported << "Point cloud";
        QTest::newRow("zrls") << "scan.zrls"
                              << "laserscan" << false << geometry << imported << "Point cloud";
        QTest::newRow("ortho image")
            << "photo.tif"
            << "orthoimage" << false << geometry << imported << "Ortho-image";
        QTest::newRow("mpp") << "plan.mpp"
                             << "mpp" << false << schedule << imported << "MS Project MPP";
        QTest::newRow("MS Project XML")
            << "tasks.xml"
            << "mpx" << false << schedule << imported << "MS Project XML";
        QTest::newRow("Tilos") << "works.xml"
                               << "tilos" << false << schedule << imported << "Tilos";
        QTest::newRow("ppl") << "plan.ppl"
                             << "ppl" << false << schedule << imported << "pro-Plan PPL";
        QTest::newRow("Asta") << "plan.pp"
                              << "astapp" << false << schedule << imported << "Asta Powerproject";
        // A bill is named with its items, a model to look at it is not.
        QTest::newRow("GAEB") << "boq.x83"
                              << "gaeb" << false << int(Document::KindWorkScope)
                              << "Bill of quantities imported: newBoQModel, 0 items."
                              << "GAEB";
        QTest::newRow("GAEB invoice")
            << "bill.x89"
            << "gaeb" << false << int(Document::KindWorkScope)
            << "Bill of quantities imported: newBoQModel, 0 items." << "GAEB";
    }
    void addedFileReachesItsImporter()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, interactive);
        QFETCH(int, kind);
        QFETCH(QString, line);
        Fixture project;
        // The importer sits under the expected key. A file routed to another key would leave calls
        // empty and fail the count below.
        project.registerImporter(format, builtFor(kind));
        const QString path = project.root.writeFile(name, fileContent(name));
        // The second argument is the interactive flag, which must reach the importer as the false
        // of the table.
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());

        QCOMPARE(project.calls.size(), 1);
        QCOMPARE(project.calls.first().format, format);
        QCOMPARE(project.calls.first().file, path);
        QCOMPARE(project.calls.first().interactive, interactive);
        // Compares two truths: importedBy must be empty for a schedule and filled for geometry and
        // bills of quantities.
        QCOMPARE(
            project.calls.first().options.importedBy.isEmpty(), kind == Document::KindSchedule);
        QCOMPARE(project.documentCount(), 1);
        QCOMPARE(int(project.navigator.getDocumentModel()->getDocuments().first()->kind), kind);
        QVERIFY2(project.progress.messages.contains(line),
            qPrintable(project.progress.messages.join(QLatin1Char('\n'))));
        // The first change record has to close with the full path in square brackets and must not
        // speak of a failure.
        QVERIFY(project.changeTexts().first().endsWith(QStringLiteral("[%1]").arg(path)));
        QVERIFY(!project.changeTexts().first().contains(QLatin1String("could not")));
        QVERIFY(!project.prompts.askedTitles().contains(QStringLiteral("Import Error")));
    }

    // Every reader the program connects hands its model to the project through one check: an
    // element with a coordinate beyond any real site, or one that is no number, is left out and
    // the user reads how many. The formats are those the program registers, so that a reader
    // connected later passes the same check.
    void everyConnectedReaderPassesTheSiteCheck()
    {
        Fixture project;
        // Fills the registry with the formats of the program. The list of keys is taken once,
        // before the loop replaces the importers behind them.
        velmarCore::connectFileFormats(project.navigator);
        const QStringList formats = project.navigator.getImporters().formats();
        // Names formats that must be present. Without this, an empty or shortened list would let
        // the loop below pass with little or nothing tested.
        for (const char* format : {"3ds", "citygml", "dwf", "fbx", "gaeb", "landxml", "laserscan",
                 "mpx", "obj", "orthoimage", "reb", "shapexml", "tilos", "wrl"})
            QVERIFY2(formats.contains(QLatin1String(format)), format);
        const QString path = project.root.writeFile(QStringLiteral("any.file"), "content");
        for (const QString& format : formats) {
            // The same project serves all formats, so a warning left by the previous one would
            // otherwise satisfy the check for the next.
            project.progress.errors.clear();
            // Puts a prepared importer in the place of the format's own under the same key. What
            // is tested is the path behind the reader, so the content of "any.file" does not
            // matter.
            project.navigator.getImporters().add(format,
                [](velmarCore::ProjectBase&, const QString&,
                    const domainBim::ImportOptions& options, bool, basic::IProgress*) {
                    velmarCore::ModelImport result;
                    result.options = options;
                    result.status = 1;
                    auto model = std::make_unique<Model>(QStringLiteral("read"));
                    // Builds three triangles that differ in the x of their first corner: 0, 1e300
                    // and not a number. Formatting the number into the id gives "at 0", "at
                    // 1e+300" and "at nan". The last two must go, hence the 2 in the expected
                    // warning.
                    for (const double x : {0.0, 1e300, qQNaN()}) {
                        auto* surface = new domainGeometry3D::Surface(
                            model->getRoot(), QStringLiteral("at %1").arg(x), QString());
                        surface->setTriangles(
                            {geometry3D::Point(x, 0, 0), geometry3D::Point(1, 0, 0),
                                geometry3D::Point(0, 1, 0)},
                            {0, 1, 2}, {}, -1.0);
                        model->getRepository()->addObject(surface);
                    }
                    result.model = std::move(model);
                    return result;
                });
            model::IModel* read = nullptr;
            int status = 0;
            // Called directly instead of through addDocuments, so that the format is named
            // outright and the file's ending plays no part.
            project.navigator.importRegistered(
                format, format, path, domainBim::ImportOptions(), read, false, status);
            QCOMPARE(status, 1);
            QVERIFY2(read, qPrintable(format));
            QVERIFY(read->getRepository()->getObject(QStringLiteral("at 0")));
            QVERIFY(!read->getRepository()->getObject(QStringLiteral("at 1e+300")));
            QVERIFY(!read->getRepository()->getObject(QStringLiteral("at nan")));
            QVERIFY2(project.progress.errors.contains(QStringLiteral(
                         "WARNING: 2 object(s) with coordinates beyond any real site (more than "
                         "1e+10 from the origin) or that are no number were left out.")),
                qPrintable(format + QLatin1Char(':') + project.progress.errors.join('|')));
            // The kept triangle has the corners (0,0,0), (1,0,0) and (0,1,0), so the box must end
            // at x = 1. A box that still counted a removed surface would reach to 1e300, even with
            // the object gone from the repository.
            const geometry3D::BoundingBox& box
                = static_cast<Model*>(read)->getRoot()->getBoundingBox();
            QCOMPARE(box.maxX, 1.0);
        }
    }

    // Without the format's library the file is refused under the format's name and nothing
    // joins the project; only an interactive run shows the refusal in a box.
    void fileWithoutImporterIsRefusedByName_data() { addedFileReachesItsImporter_data(); }
    void fileWithoutImporterIsRefusedByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QString, formatName);
        const QString refusal
            = QStringLiteral("%1 files cannot be imported: this program has no importer for them.")
                  .arg(formatName);
        // Both modes run within one row, each with a new fixture, so prompts and errors of the
        // interactive run cannot be mistaken for those of the batch run.
        for (const bool interactive : {true, false}) {
            Fixture project;
            // Makes sure the key is empty, whatever the navigator may have registered on its own.
            project.navigator.getImporters().remove(format);
            const QString path = project.root.writeFile(name, fileContent(name));
            project.navigator.addDocuments({path}, interactive, domainBim::ImportOptions());

            QCOMPARE(project.documentCount(), 0);
            // The refusal goes to the progress errors in both modes; the box comes on top of it
            // when interactive.
            QVERIFY(project.progress.errors.contains(refusal));
            if (interactive) {
                QCOMPARE(
                    project.prompts.askedTitles(), QStringList {QStringLiteral("Import Error")});
                QCOMPARE(project.prompts.askedTexts().first(), refusal);
            } else {
                QVERIFY(project.prompts.askedTitles().isEmpty());
            }
            // A refused file must not leave a change record claiming that it was added.
            for (const QString& text : project.changeTexts())
                QVERIFY2(!text.startsWith(QLatin1String("File added")), qPrintable(text));
        }
    }

    // The files of the two scheduling programs need the programs themselves, which this system
    // lacks: nothing joins the project and the user reads why.
    void schedulingProgramFilesNeedTheirProgram_data()
    {
        // The reason is a fragment to look for, not the whole message.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("MS Project") << "plan.mpp"
                                    << "Could not connect to MS Project";
        QTest::newRow("Asta Powerproject") << "plan.pp"
                                           << "Asta PP application";
    }
    void schedulingProgramFilesNeedTheirProgram()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // No importer is added or removed here, so the navigator's own handling of these files
        // gives the answer.
        Fixture project;
        const QString path = project.root.writeFile(name, "not read here");
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());
        QCOMPARE(project.documentCount(), 0);
        // Progress messages, errors and prompt texts are joined, so the reason may arrive by any
        // of the three ways.
        const QString said
            = (project.progress.messages + project.progress.errors + project.prompts.askedTexts())
                  .join(QLatin1Char('\n'));
        QVERIFY2(said.contains(reason), qPrintable(said));
    }

    // Each schedule of one call gets an identifier of its own; the model name is the route's.
    void schedulesOfOneCallGetIdentifiersOfTheirOwn()
    {
        Fixture project;
        project.registerImporter(QStringLiteral("mpp"), Built::Schedule);
        const QString first = project.root.writeFile(QStringLiteral("a.mpp"), "a");
        const QString second = project.root.writeFile(QStringLiteral("b.mpp"), "b");
        // The options passed in carry no model id or name, so what the importer sees in them was
        // filled in by the navigator, file by file.
        project.navigator.addDocuments({first, second}, false, domainBim::ImportOptions());

        QCOMPARE(project.calls.size(), 2);
        const QString firstId = project.calls.at(0).options.modelId;
        QVERIFY(!firstId.isEmpty());
        QVERIFY(!project.calls.at(1).options.modelId.isEmpty());
        QVERIFY(project.calls.at(1).options.modelId != firstId);
        // The name joins the format's name with the file's name in brackets, without the folder.
        QCOMPARE(project.calls.at(1).options.modelName, QStringLiteral("MS Project MPP [b.mpp]"));
        QCOMPARE(project.changeTexts(),
            QStringList({QStringLiteral("Time schedule added: [%1]").arg(first),
                QStringLiteral("Time schedule added: [%1]").arg(second)}));
    }

    // Called on their own: an empty path imports nothing, an unnamed schedule is named by its
    // file.
    void scheduleAndBoqImportsCheckTheirPath()
    {
        Fixture project;
        project.registerImporter(QStringLiteral("ppl"), Built::Schedule);
        project.registerImporter(QStringLiteral("gaeb"), Built::BillOfQuantities);
        domainActivities::TaskModel* schedule = nullptr;
        domainWorkScope::WorkScopeModel* boq = nullptr;
        int status = 0;
        // The interactive flag is set, yet an empty path must not bring up a box: the check of
        // askedTitles at the end covers these two calls as well.
        project.navigator.importPpl(QString(), {}, schedule, true, status);
        QCOMPARE(status, -1);
        // Reset, because the -1 of the call before would make the next check pass by itself.
        status = 0;
        project.navigator.importGaeb(QString(), {}, boq, true, status);
        QCOMPARE(status, -1);
        QVERIFY(project.calls.isEmpty());

        const QString path = project.root.writeFile(QStringLiteral("works.ppl"), "p");
        const domainBim::ImportOptions used
            = project.navigator.importPpl(path, {}, schedule, false, status);
        QCOMPARE(status, 1);
        QVERIFY(schedule);
        // The name must be in the options the importer received and also in those handed back to
        // the caller.
        QCOMPARE(project.calls.first().options.modelName, QStringLiteral("works.ppl"));
        QCOMPARE(used.modelName, QStringLiteral("works.ppl"));
        QVERIFY(project.prompts.askedTitles().isEmpty());
    }

    // A stored point cloud names where it came from and where it was read.
    void storedPointCloudRecordsItsSource()
    {
        Fixture project;
        const QString path = project.root.writeFile(QStringLiteral("cloud.zrls"), "z");
        // An importer of its own is needed here, since those of registerImporter set no name and
        // no metadata on the model.
        project.navigator.getImporters().add(QStringLiteral("laserscan"),
            [](velmarCore::ProjectBase&, const QString&, const domainBim::ImportOptions& options,
                bool, basic::IProgress*) {
                velmarCore::ModelImport result;
                result.options = options;
                result.status = 1;
                result.model = std::make_unique<Model>(QStringLiteral("cloud"));
                // A name that differs from the one in the options, to show that the requested name
                // wins over the one stored in the file.
                result.model->setName(QStringLiteral("name in the file"));
                result.model->getMetaData().setExportFileName(QStringLiteral("/old/cloud.zrls"));
                result.model->getMetaData().setExportFormatName(QStringLiteral("ZRLS"));
                return result;
            });
        domainBim::ImportOptions options;
        options.modelName = QStringLiteral("PointCloud [cloud.zrls]");
        model::IModel* cloud = nullptr;
        int status = 0;
        project.navigator.importLaserScan(path, options, cloud, true, status);
        QCOMPARE(status, 1);
        QVERIFY(cloud);
        const model::MetaData& metaData = cloud->getMetaData();
        // What the file recorded as its export becomes the source of the model: "/old/cloud.zrls"
        // and "ZRLS" move to the source fields, and the export file name then holds the path just
        // read.
        QCOMPARE(metaData.getSourceFileName(), QStringLiteral("/old/cloud.zrls"));
        QCOMPARE(metaData.getSourceFormat(), QStringLiteral("ZRLS"));
        QCOMPARE(metaData.getExportFileName(), path);
        QVERIFY(!metaData.getImportedBy().isEmpty());
        QCOMPARE(cloud->getName(), options.modelName);
    }

    // An ortho-image importer that succeeds without a model fails the status with "No Model!".
    void orthoImageWithoutModelFails()
    {
        Fixture project;
        project.navigator.getImporters().add(QStringLiteral("orthoimage"),
            [](velmarCore::ProjectBase&, const QString&, const domainBim::ImportOptions& options,
                bool, basic::IProgress*) {
                velmarCore::ModelImport result;
                result.options = options;
                // Reports success but leaves result.model empty, a combination the navigator has
                // to turn into a failure.
                result.status = 1;
                return result;
            });
        const QString path = project.root.writeFile(QStringLiteral("photo.png"), "p");
        Model* image = nullptr;
        basic::ErrorCode status;
        project.navigator.importOrthoImage(path, {}, image, true, status);
        QCOMPARE(status.code, -1);
        QVERIFY(!image);
        // Comparing the whole list also shows that the user is asked just once.
        QCOMPARE(project.prompts.askedTexts(), QStringList {QStringLiteral("No Model!")});
        QCOMPARE(project.documentCount(), 0);
    }

    // A web-form module unpacks into the project's modules folder; without a project folder
    // nothing is asked.
    void webFormModuleUnpacksIntoTheProject()
    {
        Fixture project;
        // At this point no project file name has been set and no answer is queued; a prompt would
        // show up in askedTitles.
        project.navigator.importWebFormModule();
        QVERIFY(project.prompts.askedTitles().isEmpty());

        // info is a local copy, so the new file name takes effect through setProjectInfo. The test
        // never writes site.pfs itself; its path gives the project folder.
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(project.root.filePath(QStringLiteral("project/site.pfs")));
        project.navigator.setProjectInfo(info);
        project.root.writeFile(QStringLiteral("module/form.html"), "<html/>");
        const QString archive = project.root.filePath(QStringLiteral("form.zip"));
        QVERIFY(basic::compressFolderToZip(
            project.root.filePath(QStringLiteral("module")), archive, nullptr, true));
        // The queued answer plays the part of the file chosen in the prompt, so it must be in
        // place before the import starts.
        project.prompts.enqueue(archive);
        project.navigator.importWebFormModule();
        QCOMPARE(
            project.prompts.askedTitles(), QStringList {QStringLiteral("Import VELMAR Webform")});
        // The packed folder's own name does not appear in the target: module/form.html ends up
        // directly under velmar.modules.
        QVERIFY(QFile::exists(
            project.root.filePath(QStringLiteral("project/velmar.modules/form.html"))));
    }

    // Each export slot of a connected writer hands the models and the options to its exporter
    // and reports the slot's own success line.
    void exportReachesItsExporter_data()
    {
        // The line is a pattern whose %1 is replaced by the output path in the test. The project
        // slot for skp is the one that puts the path in quotes.
        QTest::addColumn<ExportSlot>("slot");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("line");
        QTest::newRow("document obj") << ExportSlot::DocumentObj << "obj"
                                      << "Geometry exported to file %1";
        QTest::newRow("document skp") << ExportSlot::DocumentSkp << "skp"
                                      << "Geometry and Properties exported to file %1";
        QTest::newRow("document ifc") << ExportSlot::DocumentIfc << "ifc"
                                      << "Geometry and Properties exported to file %1";
        QTest::newRow("project obj") << ExportSlot::ProjectObj << "obj"
                                     << "Geometry exported to file %1";
        QTest::newRow("project skp") << ExportSlot::ProjectSkp << "skp"
                                     << "Geometry and Properties exported to file '%1'";
        QTest::newRow("project ifc") << ExportSlot::ProjectIfc << "ifc"
                                     << "Geometry and Properties exported to file %1";
    }
    void exportReachesItsExporter()
    {
        QFETCH(ExportSlot, slot);
        QFETCH(QString, format);
        QFETCH(QString, line);
        Fixture project;
        Document* document = addGeometryDocument(project.navigator);
        QStringList reached;
        project.navigator.getExporters().add(format,
            [&reached, format](velmarCore::ProjectBase&, const QList<Model*>& models,
                const QString& path, const domainBim::ExportOptions& options, basic::IProgress*) {
                // Each call adds four entries to one flat list, so the comparison below checks the
                // arguments and also that the exporter ran exactly once. visibleOnly is set to
                // true and therefore appears as "1".
                reached << format << path << models.first()->getID()
                        << QString::number(options.visibleOnly);
                return basic::ErrorCode(1, QString());
            });
        domainBim::ExportOptions options;
        options.visibleOnly = true;
        const QString path = project.root.filePath(QStringLiteral("out.") + format);
        runExportSlot(project.navigator, slot, document, path, options);

        QCOMPARE(reached, QStringList({format, path, QStringLiteral("g"), QStringLiteral("1")}));
        QCOMPARE(project.prompts.logs.size(), 1);
        QVERIFY(project.prompts.logs.first().contains(line.arg(path)));
        // The export depth must be back at zero once the call returns, as it must after a refused
        // export.
        QCOMPARE(project.navigator.getExportDepth(), 0);
        // Document exports note the creating program on the model; project exports leave that
        // field empty.
        QCOMPARE(document->model->getMetaData().getExportCreatedBy(),
            isDocumentSlot(slot) ? QStringLiteral("VELMAR QUON") : QString());
    }

    // Shares the rows of the successful exports; the column with the success line is simply not
    // fetched here.
    void exportWithoutExporterIsRefusedByName_data() { exportReachesItsExporter_data(); }
    void exportWithoutExporterIsRefusedByName()
    {
        QFETCH(ExportSlot, slot);
        QFETCH(QString, format);
        Fixture project;
        Document* document = addGeometryDocument(project.navigator);
        const QString path = project.root.filePath(QStringLiteral("out.") + format);
        // The fixture connects no formats and this test adds no exporter, so each slot meets an
        // empty key.
        runExportSlot(project.navigator, slot, document, path, {});

        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Export Error")});
        // The user reads the key in capitals, for example "OBJ" for "obj".
        QCOMPARE(project.prompts.askedTexts().first(),
            QStringLiteral("%1 files cannot be written: this program has no exporter for them.")
                .arg(format.toUpper()));
        // A refusal is shown in a box and not as an export log, and it must not leave an empty
        // file behind.
        QVERIFY(project.prompts.logs.isEmpty());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(project.navigator.getExportDepth(), 0);
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it;
// otherwise its meta-object code would be missing at link time.
VELMAR_TEST(TestNavigatorFormats)
#include "tst_navigatorformats.moc"
