/*
 * Runs point-cloud files through a navigator project: adding, saving, reopening, and the refusal
 * to export them to model formats. A fixture connects the laser-scan and IFC formats before any
 * file is added and finds the scan models again through the document list. Round trips compare the
 * points as texts taken before the project is closed. Export tests read the last export result,
 * the texts shown to the user and the existence of the target file, which together must tell the
 * same outcome.
 */
#include <navigator/ifcexport.h>
#include <navigator/laserscanformats.h>
#include <navigator/navigatorproject.h>

#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>
#include <model/model.h>

#include <basic/identifiers.h>

#include "testnavigator.h"
#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// A navigator with laser-scan and IFC support in a temporary folder. It is built anew in each test
// and must not be moved, since the navigator is given the address of its progress member.
struct ScanProject
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::LogRecordingPrompts prompts;

    // The formats are connected before any file can be added, so that the navigator knows them by
    // then. The subfolder is made here because the project file is later saved into it.
    ScanProject()
    {
        testSupport::setVersion(navigator);
        velmarCore::connectLaserScanFormats(navigator);
        velmarCore::connectIfcFormat(navigator);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        // The new model is handed to the geometry project and is not deleted anywhere in this
        // code.
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
    }
    // The progress is taken off first, so closing the project no longer reports to it.
    ~ScanProject()
    {
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }
    // Keeps the order of the document list, on which the tests rely when they take scan 0 for the
    // first file. Documents without a model or with another kind of model are left out by the
    // cast.
    QList<domainLaserScan::Model*> scans() const
    {
        QList<domainLaserScan::Model*> list;
        for (domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
            if (auto* scan = dynamic_cast<domainLaserScan::Model*>(document->model))
                list.append(scan);
        }
        return list;
    }
    // Compares pointers, not ids, and answers null if no document holds the model.
    domainBim::Document* documentOf(const model::IModel* model) const
    {
        for (domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
            if (document->model == model)
                return document;
        }
        return nullptr;
    }
};

// Writes one text per point, in the order of the cloud, so two clouds can be compared as lists and
// a difference shows up readably. With 17 significant digits two different doubles never give the
// same text. A point at 4, 5, 6 with the colour 0, 0, 255 becomes "4 5 6 0 0 255".
QStringList pointTexts(const domainLaserScan::Model* scan)
{
    QStringList texts;
    for (const domainLaserScan::ScanPoint& point : scan->getPointCloud()->points())
        texts << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(point.position.x, 0, 'g', 17)
                     .arg(point.position.y, 0, 'g', 17)
                     .arg(point.position.z, 0, 'g', 17)
                     .arg(point.r)
                     .arg(point.g)
                     .arg(point.b);
    return texts;
}

} // namespace

class TestNavigatorLaserScan : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Point-cloud files added to the project become laser-scan models in the geometry
    // project; saved, each is written into its zrls file, and the reopened project has them
    // back point for point.
    void pointCloudsAreAddedSavedAndReopened()
    {
        ScanProject project;
        // The fractions .25, .125 and .5 are exact in binary, so no rounding of the decimal text
        // can blur the comparison after reopening.
        const QStringList files {
            project.root.writeFile(QStringLiteral("a.pts"), "2\n1 2 3 255 0 0\n4 5 6 0 0 255\n"),
            project.root.writeFile(QStringLiteral("b.ply"),
                "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\nproperty double "
                "y\nproperty double z\nend_header\n636110.25 849345.125 512.5\n1 2 3\n")};
        project.navigator.addDocuments(files, false, domainBim::ImportOptions());
        QList<domainLaserScan::Model*> scans = project.scans();
        QCOMPARE(scans.size(), 2);
        QCOMPARE(scans.at(0)->getPointCloud()->getPointCount(), 2);
        // Being listed as a document is not enough: the scan has to be among the models of the
        // geometry project as well.
        QVERIFY(
            project.navigator.getDomainGeometry()->getProject()->getModels().contains(scans.at(1)));
        // Taken as texts now, because closing the project ends the use of these models. The list
        // of scans is filled again after reopening.
        const QStringList first = pointTexts(scans.at(0));
        const QStringList second = pointTexts(scans.at(1));

        const QString projectFile = project.root.filePath(QStringLiteral("project/P.pfs"));
        QVERIFY(project.navigator.saveProjectWait(0, false, false, projectFile));
        // The stored name is relative to the folder of the project file, which is why the folder
        // is put in front of it to look for the file.
        const QString stored = scans.at(1)->getMetaData().getProjectFileName();
        QVERIFY2(stored.endsWith(QLatin1String(".zrls")), qPrintable(stored));
        QVERIFY(QFile::exists(project.root.filePath(QStringLiteral("project/") + stored)));
        QVERIFY(project.navigator.closeProject(false));

        model::OpenProjectOptions options;
        options.flags[0] = false;
        const basic::ErrorCode opened = project.navigator.readProjectFile(projectFile, options);
        // Codes above 0 mean success; the message is printed if the project could not be opened.
        QVERIFY2(opened.code > 0, qPrintable(opened.message()));
        scans = project.scans();
        QCOMPARE(scans.size(), 2);
        QCOMPARE(pointTexts(scans.at(0)), first);
        QCOMPARE(pointTexts(scans.at(1)), second);
    }

    // An E57 file of another program joins the project through the add-file route, coloured.
    void e57FileIsAdded()
    {
        ScanProject project;
        const QString file = testSupport::dataPath(
            QStringLiteral("formats/laserscan/samples/e57/ColouredCubeFloat.e57"));
        project.navigator.addDocuments({file}, false, domainBim::ImportOptions());
        const QList<domainLaserScan::Model*> scans = project.scans();
        QCOMPARE(scans.size(), 1);
        domainLaserScan::PointCloud* cloud = scans.at(0)->getPointCloud();
        QCOMPARE(cloud->getPointCount(), 7680);
        // The cube reaches from -0.5 to 0.5 in x, so a scaled or shifted import would leave these
        // bounds.
        QVERIFY(cloud->getBoundingBox().maxX <= 0.5 && cloud->getBoundingBox().minX >= -0.5);
    }

    // No model file has a record for a point cloud: whichever reader made it, each export of
    // a model or of a project holding one refuses, tells the user why, leaves no file and
    // answers the failure.
    void pointCloudsAreNotExportedToModelFiles_data()
    {
        // Five files times seven kinds make 35 rows. The format column is the name used in the
        // message, which is upper case for IFC and lower case for the others.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        const QList<QPair<const char*, const char*>> kinds {{"zrb", "zrb"}, {"zr2", "zr2"},
            {"zr2 project", "zr2"}, {"zrixml", "zrixml"}, {"zrixml project", "zrixml"},
            {"ifc", "IFC"}, {"ifc project", "IFC"}};
        for (const char* file : {"samples/pts/bunny_xyz.pts", "samples/xyz/open3d_simple.xyz",
                 "samples/ply/cube_binary_header_CRLF.ply", "samples/e57/ColouredCubeFloat.e57",
                 "zrls/two.zrls"}) {
            for (const auto& kind : kinds) {
                // The row name joins suffix and kind, such as "pts zrb". The five suffixes differ,
                // so no two rows share a name.
                const QString name = QFileInfo(QString::fromLatin1(file)).suffix()
                    + QLatin1Char(' ') + QLatin1String(kind.first);
                QTest::newRow(qPrintable(name))
                    << QString::fromLatin1(file) << QString::fromLatin1(kind.first)
                    << QString::fromLatin1(kind.second);
            }
        }
    }
    void pointCloudsAreNotExportedToModelFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, format);
        ScanProject project;
        project.navigator.addDocuments(
            {testSupport::dataPath(QStringLiteral("formats/laserscan/") + file)}, false,
            domainBim::ImportOptions());
        const QList<domainLaserScan::Model*> scans = project.scans();
        QCOMPARE(scans.size(), 1);
        domainLaserScan::Model* scan = scans.first();
        // An empty cloud might be refused or let through for other reasons, so the file must have
        // given points.
        QVERIFY(scan->getPointCloud()->getPointCount() > 0);
        // A project export meets the cloud after a model it could write.
        auto* plain = new domainGeometry3D::Model(QStringLiteral("plain"));
        testSupport::listGeometryModel(project.navigator, plain);
        // The order matters: with the scan last, an exporter that checked the models one by one
        // while writing would already have begun a file that may not remain.
        const QList<domainGeometry3D::Model*> models {plain, scan};
        domainBim::Document* document = project.documentOf(scan);
        const QString path = project.root.filePath(QStringLiteral("cloud.out"));
        if (kind == QLatin1String("zrb"))
            project.navigator.exportDocumentToZrb(document, path);
        else if (kind == QLatin1String("zr2"))
            project.navigator.exportDocumentToZr2(document, path, datamodelZr2::ExportOptions());
        else if (kind == QLatin1String("zr2 project"))
            project.navigator.exportProjectToZr2(path, models, datamodelZr2::ExportOptions());
        else if (kind == QLatin1String("zrixml"))
            project.navigator.exportDocumentToZri(document, path, datamodelZri::ExportOptions());
        else if (kind == QLatin1String("zrixml project"))
            project.navigator.exportProjectToZri(path, models, datamodelZri::ExportOptions());
        else if (kind == QLatin1String("ifc"))
            project.navigator.exportDocumentToIfc(document, path, domainBim::ExportOptions());
        else
            project.navigator.exportProjectToIfc(path, models, domainBim::ExportOptions());

        // The same sentence is expected from all seven exports, with the name of the scan and the
        // format filled in.
        const QString reason = QStringLiteral("The model '%1' holds point clouds that the %2 "
                                              "format cannot carry; nothing was written.")
                                   .arg(scan->getName(), format);
        const basic::ErrorCode& last = project.navigator.getLastExportResult();
        QCOMPARE(last.code, -1);
        QCOMPARE(last.message(), reason);
        QVERIFY(!QFile::exists(path));
        // Some exports ask through a prompt and others show a log. Joining the two lets the check
        // hold for both ways.
        const QString shown = (project.prompts.askedTexts() + project.prompts.logs).join('\n');
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QCOMPARE(project.navigator.getExportDepth(), 0);
    }

    // With visible objects only, a project export writes nothing of a model whose elements are
    // all hidden, so a hidden point cloud does not stop it; a shown one still does.
    void hiddenPointCloudsLeaveAVisibleOnlyProjectExport_data()
    {
        // Each kind runs twice, with the cloud hidden and with it shown. The second run proves
        // that the export succeeds because of the hiding and not for some other reason.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hidden");
        for (const char* kind : {"zrixml project", "ifc project"}) {
            QTest::addRow("%s, cloud hidden", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, cloud shown", kind) << QString::fromLatin1(kind) << false;
        }
    }
    void hiddenPointCloudsLeaveAVisibleOnlyProjectExport()
    {
        QFETCH(QString, kind);
        QFETCH(bool, hidden);
        ScanProject project;
        project.navigator.addDocuments(
            {testSupport::dataPath(QStringLiteral("formats/laserscan/zrls/two.zrls"))}, false,
            domainBim::ImportOptions());
        QCOMPARE(project.scans().size(), 1);
        domainLaserScan::Model* scan = project.scans().first();
        domainGeometry3D::Model* walls
            = testSupport::createWallModel(QStringLiteral("w"), QStringLiteral("Walls"), 2);
        testSupport::listGeometryModel(project.navigator, walls);
        domainGeometry3D::Project* geometry = project.navigator.getDomainGeometry()->getProject();
        // Visibility is set per element, so all elements below the root container are collected.
        // The list must not be empty, or the loop would hide nothing.
        QList<domainGeometry3D::GeometricElement*> clouds;
        domainGeometry3D::collectGeometricElements(scan->getRootContainer(), clouds);
        QVERIFY(!clouds.isEmpty());
        if (hidden) {
            for (domainGeometry3D::GeometricElement* cloud : qAsConst(clouds))
                geometry->setVisible(cloud, false);
            // A hidden element answers -1, which confirms that the hiding took effect before the
            // export is judged.
            QCOMPARE(geometry->isVisible(clouds.first()), -1);
        }
        const QList<domainGeometry3D::Model*> models {walls, scan};
        const QString path = project.root.filePath(QStringLiteral("project.out"));
        // The two exports take different option types, so visibleOnly has to be set in each
        // branch.
        if (kind == QLatin1String("zrixml project")) {
            datamodelZri::ExportOptions options;
            options.visibleOnly = true;
            project.navigator.exportProjectToZri(path, models, options);
        } else {
            domainBim::ExportOptions options;
            options.visibleOnly = true;
            project.navigator.exportProjectToIfc(path, models, options);
        }

        const basic::ErrorCode& last = project.navigator.getLastExportResult();
        // Success is expected exactly when the cloud is hidden, so this one line covers both rows;
        // the check for the file follows the same rule.
        QVERIFY2((last.code > 0) == hidden, qPrintable(last.message()));
        QCOMPARE(QFile::exists(path), hidden);
        if (hidden) {
            const QByteArray written = testSupport::readFile(path);
            // The walls are numbered from 0, so "Wall 1" is the second and last of the two. The id
            // of the cloud must be absent, which shows that the scan was left out and not written
            // as an empty model.
            QVERIFY(written.contains("Wall 1"));
            QVERIFY(!written.contains(clouds.first()->getID().toUtf8()));
        }
    }

    // A damaged point-cloud file adds no model, and the progress says why.
    void damagedFileAddsNoModel()
    {
        ScanProject project;
        // The header promises 5 records of one 4-byte float, 20 bytes in all, but 5 bytes follow.
        // The first record is complete and the second has a single byte, so the message has to
        // name record 2.
        const QString file = project.root.writeFile(QStringLiteral("cut.ply"),
            "ply\nformat binary_little_endian 1.0\nelement vertex 5\nproperty float x\nend_header\n"
            "\1\2\3\4\5");
        project.navigator.addDocuments({file}, false, domainBim::ImportOptions());
        QVERIFY(project.scans().isEmpty());
        QVERIFY(project.progress.messages.join('\n').contains(QLatin1String("record 2")));
    }
};

// The test class sits in a .cpp file, so its moc output is included below the class.
VELMAR_TEST(TestNavigatorLaserScan)
#include "tst_navigatorlaserscan.moc"
