#include <navigator/navigatorproject.h>

#include <navigator/appconfig.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <db/connectiondata.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>

#include <basic/identifiers.h>

#include "testnavigator.h"
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <utility>

namespace {

// A project built in code: one imported geometry model per source name, saved into the
// folder "project" of a temporary folder.
struct SaveFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;
    QList<domainGeometry3D::Model*> models;

    explicit SaveFixture(int storageFormat = domainBim::ApplicationConfig::StorageZr2)
    {
        config.storageFormat = storageFormat;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    ~SaveFixture()
    {
        navigator.removeProgress(&progress);
        for (domainGeometry3D::Model* model : std::as_const(models)) {
            geometry()->removeModel(model);
            delete model;
        }
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }

    domainGeometry3D::Model* addModel(const QString& source)
    {
        auto* model = new domainGeometry3D::Model(basic::createId());
        model->getMetaData().setExportFileName(source);
        model->getMetaData().setModified();
        navigator.addModelToGeometryProject(model);
        models.append(model);
        return model;
    }
    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, file(QStringLiteral("P.pfs")));
    }
    // The report line that begins with the text.
    QString line(const QString& begin) const
    {
        return testSupport::saveReportLine(navigator, begin);
    }
};

} // namespace

class TestNavigatorSave : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void writesFileSetInStorageFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("modelFile");
        QTest::newRow("zrixml") << 0 << QStringLiteral("Bridge.velmar.zrixml");
        QTest::newRow("zrb") << 1 << QStringLiteral("Bridge.velmar.zrb");
        QTest::newRow("zr2") << 2 << QStringLiteral("Bridge.velmar.zr2");
    }
    void writesFileSetInStorageFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, modelFile);
        SaveFixture project(format);
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);

        QVERIFY(project.save());
        QCOMPARE(model->getMetaData().getProjectFileName(), modelFile);
        QVERIFY(!model->getMetaData().isModified());
        for (const QString& name :
            {QStringLiteral("P.pfs"), QStringLiteral("P.velmar.zrixml"), modelFile})
            QVERIFY2(QFileInfo(project.file(name)).size() > 0, qPrintable(name));
        QCOMPARE(project.line(QStringLiteral("Preparing data")),
            QStringLiteral("Preparing data ... OK"));
        QCOMPARE(project.line(QStringLiteral("Writing Project Model")),
            QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... OK"));
        QCOMPARE(project.line(QStringLiteral("Writing Model [")),
            QStringLiteral("Writing Model [%1] OK").arg(modelFile));
        const QStringList& report = project.navigator.getSaveReport();
        QVERIFY(report.contains(QStringLiteral("Writing Selection Sets ... OK")));
        QVERIFY(report.contains(QStringLiteral("Writing Property Types ... OK")));
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.ptype.xml"))));
        QCOMPARE(project.line(QStringLiteral("Writing project data file")),
            QStringLiteral("Writing project data file [P.pfs] ... OK"));
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Project %1 saved.").arg(project.file(QStringLiteral("P.pfs"))));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(project.navigator.getProjectInfo().getFileName(),
            project.file(QStringLiteral("P.pfs")));
        QVERIFY(!project.navigator.getProjectInfo().getProjectID().isEmpty());

        // Unchanged, the model is not written again.
        QFile::remove(project.file(modelFile));
        QVERIFY(project.save());
        QCOMPARE(project.line(QStringLiteral("Writing Model [")),
            QStringLiteral("Writing Model [%1] Up to date").arg(modelFile));
        QVERIFY(!QFile::exists(project.file(modelFile)));
    }

    void modelFromOneSourceGetFreeNames()
    {
        SaveFixture project;
        domainGeometry3D::Model* first = project.addModel(QStringLiteral("/a/Bridge.ifc"));
        domainGeometry3D::Model* second = project.addModel(QStringLiteral("/b/Bridge.ifc"));
        domainGeometry3D::Model* third = project.addModel(QStringLiteral("/c/P.velmar.ifc"));
        QVERIFY(project.save());
        QCOMPARE(first->getMetaData().getProjectFileName(), QStringLiteral("Bridge.velmar.zr2"));
        QCOMPARE(
            second->getMetaData().getProjectFileName(), QStringLiteral("Bridge(2).velmar.zr2"));
        // The default model's name is taken.
        QCOMPARE(third->getMetaData().getProjectFileName(), QStringLiteral("P(2).velmar.zr2"));
        for (const domainGeometry3D::Model* model : {first, second, third})
            QVERIFY(QFile::exists(project.file(model->getMetaData().getProjectFileName())));
    }

    // A failing model write keeps the model changed, marks its line and the save, and the
    // remaining files are still written.
    void failingModelWriteIsReported_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("geometry model") << QStringLiteral(
            "Bridge.velmar.zr2") << QStringLiteral("Writing Model [Bridge.velmar.zr2] ERRORS");
        QTest::newRow("default model")
            << QStringLiteral("P.velmar.zrixml")
            << QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... ERRORS");
    }
    void failingModelWriteIsReported()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, failedLine);
        SaveFixture project;
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.folder()).mkdir(blocked));

        QVERIFY(!project.save());
        QVERIFY(project.navigator.getSaveReport().contains(failedLine));
        QCOMPARE(model->getMetaData().isModified(), blocked.startsWith(QLatin1String("Bridge")));
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.pfs"))));
        const QString finalLine = QStringLiteral("Error(s) saving Project %1 !")
                                      .arg(project.file(QStringLiteral("P.pfs")));
        QCOMPARE(project.navigator.getSaveReport().last(), finalLine);
        QCOMPARE(project.progress.errors.last(), finalLine);
    }

    void unwritableTargetFolderFailsEveryStep()
    {
        SaveFixture project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // The target's folder is a file.
        const QString target
            = project.root.writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/P.pfs");
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);
        QVERIFY(!project.navigator.saveProjectWait(0, true, false, target));
        // Without its project data file the project is not saved.
        QCOMPARE(saved.count(), 0);
        const QStringList& report = project.navigator.getSaveReport();
        QVERIFY(report.contains(
            QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... ERRORS")));
        QVERIFY(report.contains(QStringLiteral("Writing Model [Bridge.velmar.zr2] ERRORS")));
        QVERIFY(report.contains(QStringLiteral("Writing project data file [P.pfs] ... ERRORS")));
        QCOMPARE(report.last(), QStringLiteral("Error(s) saving Project %1 !").arg(target));
    }

    // The project's property database moves along with the project; a database already beside
    // the target is replaced by the copy, and a copy that cannot be made is reported while the
    // old database stays open.
    void propertyDatabaseMovesWithTheProject_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("new name") << true;
        QTest::newRow("unwritable target") << false;
    }
    void propertyDatabaseMovesWithTheProject()
    {
        QFETCH(bool, writable);
        SaveFixture project;
        QVERIFY(testSupport::openProjectDatabase(project.navigator,
            project.file(QStringLiteral("P.pfs")), project.file(QStringLiteral("P.db"))));
        const QString target = writable
            ? project.file(QStringLiteral("Q.pfs"))
            : project.root.writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/Q.pfs");
        const QString targetDatabase = QFileInfo(target).absolutePath() + QStringLiteral("/Q.db");
        if (writable)
            project.root.writeFile(QStringLiteral("project/Q.db"), "stale");

        QCOMPARE(project.navigator.saveProjectWait(0, false, false, target), writable);
        const QString mark = writable ? QStringLiteral("OK") : QStringLiteral("ERRORS");
        QVERIFY(project.navigator.getSaveReport().contains(
            QStringLiteral("Saving project database ... ") + mark));
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        QVERIFY(database->isOpen());
        QCOMPARE(database->getConnectionData().FileName,
            writable ? targetDatabase : project.file(QStringLiteral("P.db")));
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.db"))));
        if (writable)
            QVERIFY(QFileInfo(targetDatabase).size() > 5);
        else
            QVERIFY(!project.progress.errors.filter(QStringLiteral("project database")).isEmpty());
        database->closeDB(0);
    }

    void billsOfQuantitiesOfOneHashGetFreeNames()
    {
        SaveFixture project;
        // Two identifiers of one short hash.
        QHash<quint16, QString> seen;
        QString first;
        QString second;
        for (int n = 0; second.isEmpty(); ++n) {
            const QString id = QStringLiteral("boq-%1").arg(n);
            const quint16 hash = basic::shortHash(id);
            if (seen.contains(hash)) {
                first = seen.value(hash);
                second = id;
            }
            seen.insert(hash, id);
        }
        model::IProject* boq = project.navigator.getDomainBoq()->getProject();
        auto* a = new domainWorkScope::WorkScopeModel(first, QStringLiteral("A"), first + 'r');
        auto* b = new domainWorkScope::WorkScopeModel(second, QStringLiteral("B"), second + 'r');
        boq->addModel(a);
        boq->addModel(b);
        project.navigator.assignBoqFileNames();
        const QString hash = QString::number(basic::shortHash(first));
        QCOMPARE(a->getMetaData().getProjectFileName(), hash + QStringLiteral(".modBOQ.xml"));
        QCOMPARE(b->getMetaData().getProjectFileName(), hash + QStringLiteral("_2.modBOQ.xml"));
        for (model::IModel* model :
            {static_cast<model::IModel*>(a), static_cast<model::IModel*>(b)}) {
            boq->removeModel(model);
            delete model;
        }
    }

    void busyNavigatorDoesNotSave()
    {
        SaveFixture project;
        project.navigator.beginOpening();
        QVERIFY(!project.save());
        project.navigator.endOpening();
        QVERIFY(!QFile::exists(project.file(QStringLiteral("P.pfs"))));
    }

    void saveBeforeCloseSaves()
    {
        SaveFixture project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        QVERIFY(project.navigator.saveBeforeClose(project.file(QStringLiteral("P.pfs"))));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Bridge.velmar.zr2"))));
        // Without a file it asks for one; cancelled, nothing is saved.
        QVERIFY(!project.navigator.saveBeforeClose(QString()));
    }
};

VELMAR_TEST(TestNavigatorSave)
#include "tst_navigatorsave.moc"
