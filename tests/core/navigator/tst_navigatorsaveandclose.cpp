#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBimGui/savingprogressdialog.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainDB/databasemodel.h>

#include <domainQA/attributecheckmodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <db/connectiondata.h>

#include <model/changerecord.h>
#include <model/metadata.h>

#include <basic/identifiers.h>
#include <basic/scriptedcall.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

class MarkerPainter : public xqtgl::xQGLPainter
{
public:
    void paintGL(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { }
    void paintGLFast(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { }
};

// A navigator with a 3D view and a default model, saving into the folder "project" of a
// temporary folder; closing at the end deletes what the test added.
struct Project
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);

    Project()
    {
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        navigator.setGLWidget(view.get());
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    ~Project()
    {
        navigator.closeProject(false);
        navigator.setGLWidget(nullptr);
        navigator.removeProgress(&progress);
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    QString file(const QString& name) const
    {
        return root.filePath(QStringLiteral("project/") + name);
    }
    domainGeometry3D::Model* addModel(const QString& source, const QString& stored = QString())
    {
        auto* model = new domainGeometry3D::Model(basic::createId());
        model->getMetaData().setExportFileName(source);
        model->getMetaData().setProjectFileName(stored);
        if (stored.isEmpty())
            model->getMetaData().setModified();
        navigator.addModelToGeometryProject(model);
        return model;
    }
    bool save(const QString& name = QStringLiteral("P.pfs"))
    {
        return navigator.saveProjectWait(0, false, false, file(name));
    }
};

} // namespace

// The steps of saving and closing a project: their order, backups, failures that mark or let
// the later steps run, and what closing saves, forgets and writes.
class TestNavigatorSaveAndClose : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The steps of a save, each with its text, in the order in which the files are written:
    // the small files of the first steps, the models, the domains, the settings and, last, the
    // project data file that names them all.
    void saveStepsKeepTheirOrder()
    {
        Project project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        QVERIFY(project.save());
        const QStringList expected {QStringLiteral("Preparing data ... OK"),
            QStringLiteral("Writing color schemes ... "),
            QStringLiteral("Writing View Points ... "),
            QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... OK"),
            QStringLiteral("Writing Geometry Model List ..."),
            QStringLiteral("Writing Geometry Project ... "),
            QStringLiteral("Writing Schedule List ... OK"),
            QStringLiteral("Writing Activities Project ... "),
            QStringLiteral("Writing Top Views ... "),
            QStringLiteral("Writing Global Project Properties ... "),
            QStringLiteral("Writing Task Visualisation and Configuration ... "),
            QStringLiteral("Writing Task Restrictions ... "),
            QStringLiteral("Writing locked Objects ... "),
            QStringLiteral("Writing Wire Mode Schemas ... "),
            QStringLiteral("Writing Domain Project Building Structure ... "),
            QStringLiteral("Writing Domain Project Documents ... "),
            QStringLiteral("Writing Types / Property Sets ... "),
            QStringLiteral("Writing Process Components ... "),
            QStringLiteral("Writing Bill of Quantities ... "),
            QStringLiteral("Writing Model Check ... "),
            QStringLiteral("Writing Clash Detection ... "),
            QStringLiteral("Writing Cloud Settings and Cache ... "),
            QStringLiteral("Writing Resources ... "), QStringLiteral("Writing Scripts ... "),
            QStringLiteral("Writing Project Location ... "),
            QStringLiteral("Writing Session Data ... "),
            QStringLiteral("Writing Cutting Lines ... "),
            QStringLiteral("Writing Regions of Alignments ... "),
            QStringLiteral("Writing Property Types ... "),
            QStringLiteral("Writing Property Types Bookmarks ... "),
            QStringLiteral("Writing 'Pack Project' Bookmarks ... "),
            QStringLiteral("Writing WebForms Config ... "),
            QStringLiteral("Writing project data file [P.pfs] ... OK")};
        const QStringList& report = project.navigator.getSaveReport();
        int at = -1;
        for (const QString& begin : expected) {
            int next = at + 1;
            while (next < report.size() && !report.at(next).startsWith(begin))
                ++next;
            QVERIFY2(next < report.size(),
                qPrintable(QStringLiteral("'%1' missing or out of order in:\n%2")
                               .arg(begin, report.join(QLatin1Char('\n')))));
            at = next;
        }
    }

    // Saving onto the project's own file keeps the former property-program files as backups;
    // saving under another name leaves them alone.
    void propertyProgramFilesGetBackups_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("own file") << QStringLiteral("P.pfs") << true;
        QTest::newRow("other file") << QStringLiteral("Q.pfs") << false;
    }
    void propertyProgramFilesGetBackups()
    {
        QFETCH(QString, target);
        QFETCH(bool, backedUp);
        Project project;
        QVERIFY(project.save());
        for (const char* suffix : {".prg.xml", ".prgAP.xml"})
            project.root.writeFile(QStringLiteral("project/P") + QLatin1String(suffix), "former");

        QVERIFY(project.save(target));

        for (const char* suffix : {".prg.xml", ".prgAP.xml"}) {
            QFile backup(project.file(QStringLiteral("P%1.bak").arg(QLatin1String(suffix))));
            QCOMPARE(backup.exists(), backedUp);
            if (backedUp) {
                QVERIFY(backup.open(QIODevice::ReadOnly));
                QCOMPARE(backup.readAll(), QByteArray("former"));
            }
        }
    }

    // A failure early in the save marks the geometry block, each schedule and the activities
    // block with errors, even though their own files were written; the later steps still run.
    void earlyFailureMarksTheLaterBlocks_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("default model blocked") << true;
        QTest::newRow("all written") << false;
    }
    void earlyFailureMarksTheLaterBlocks()
    {
        QFETCH(bool, blocked);
        Project project;
        auto* schedule = new domainActivities::TaskModel(QStringLiteral("s"), QStringLiteral("S"));
        schedule->getMetaData().setExportFileName(QStringLiteral("/p/Plan.mpp"));
        schedule->getMetaData().setModified();
        project.navigator.getDomainActivities()->getProject()->addModel(schedule);
        if (blocked)
            QVERIFY(QDir(project.file(QString())).mkdir(QStringLiteral("P.velmar.zrixml")));

        QCOMPARE(project.save(), !blocked);

        const QStringList& report = project.navigator.getSaveReport();
        // The line of the text with the marks that follow it, up to the next line of text.
        const auto marked = [&report](const QString& begin) {
            int at = 0;
            while (at < report.size() && !report.at(at).startsWith(begin))
                ++at;
            QString text = at < report.size() ? report.at(at) : QString();
            for (++at; at < report.size() && report.at(at) == QLatin1String("ERRORS"); ++at)
                text += QLatin1Char(' ') + report.at(at);
            return text;
        };
        for (const QString& begin : {QStringLiteral("Writing Geometry Config"),
                 QStringLiteral("Writing Relations [Plan.tsmap]"),
                 QStringLiteral("Writing Activities Config")}) {
            const QString line = marked(begin);
            QVERIFY2(!line.isEmpty(), qPrintable(begin));
            QVERIFY2(line.contains(QLatin1String("ERRORS")) == blocked, qPrintable(line));
        }
        // A failed save puts none of its files in place.
        QCOMPARE(QFile::exists(project.file(QStringLiteral("Plan.tsxml"))), !blocked);
        QCOMPARE(QFile::exists(project.file(QStringLiteral("P.pfs"))), !blocked);
    }

    // Saving in place with the saving dialog announces the project again at its end; without
    // the dialog it is announced once and nothing is shown. A project without a
    // file asks for one, and writes nothing when that is cancelled.
    void savingInPlace_data()
    {
        QTest::addColumn<bool>("withDialog");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<int>("savedSignals");
        QTest::addColumn<QStringList>("prompts");
        // The saving dialog stays open after the save; nothing is asked.
        QTest::newRow("dialog") << true << true << 2 << QStringList();
        QTest::newRow("no dialog") << false << true << 1 << QStringList();
        QTest::newRow("no file") << true << false << 0
                                 << QStringList {QStringLiteral("Save Project")};
    }
    void savingInPlace()
    {
        QFETCH(bool, withDialog);
        QFETCH(bool, hasFile);
        QFETCH(int, savedSignals);
        QFETCH(QStringList, prompts);
        Project project;
        if (hasFile) {
            domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
            info.setFileName(project.file(QStringLiteral("P.pfs")));
            project.navigator.setProjectInfo(info);
        }
        if (!hasFile)
            project.prompts.enqueue(QString());
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);

        if (withDialog)
            project.navigator.saveProject();
        else
            project.navigator.saveProjectNoDialog();

        QCOMPARE(saved.count(), savedSignals);
        QCOMPARE(project.prompts.askedTitles().size(), prompts.size());
        if (!prompts.isEmpty() && !prompts.first().isEmpty())
            QCOMPARE(project.prompts.askedTitles(), prompts);
        QCOMPARE(QFile::exists(project.file(QStringLiteral("P.pfs"))), hasFile);
    }

    // A file of an early, a middle or a late step that cannot be written marks its line and
    // the save, and every later step still runs.
    void failingStepLetsTheLaterStepsRun_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("colour schemes")
            << QStringLiteral("P.cs.xml") << QStringLiteral("Writing color schemes to file [");
        QTest::newRow("selection sets")
            << QStringLiteral("P.setGEO.xml") << QStringLiteral("Writing Selection Sets ... ");
        QTest::newRow("property types")
            << QStringLiteral("P.ptype.xml") << QStringLiteral("Writing Property Types ... ");
    }
    void failingStepLetsTheLaterStepsRun()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, failedLine);
        Project project;
        project.geometry()->getColorSchemeModel().setModified(true);
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.file(QString())).mkdir(blocked));

        QVERIFY(!project.save());

        const QStringList& report = project.navigator.getSaveReport();
        const QString line = testSupport::saveReportLine(project.navigator, failedLine);
        QVERIFY2(line.endsWith(QLatin1String("ERRORS")), qPrintable(line));
        QVERIFY(report.contains(QStringLiteral("Writing WebForms Config ... OK")));
        QVERIFY(report.contains(QStringLiteral("Writing project data file [P.pfs] ... OK")));
        QCOMPARE(report.last(),
            QStringLiteral("Error(s) saving Project %1 !")
                .arg(project.file(QStringLiteral("P.pfs"))));
    }

    // Models and schedules kept in the server database get the highlighted note line, with
    // long names cut to 50 characters.
    void databaseModelsGetTheNoteLine()
    {
        Project project;
        const QString longName = QString(56, QLatin1Char('m')) + QStringLiteral(".geodb");
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/a/M.ifc"), longName);
        model->getMetaData().setProjectModelRecID(QStringLiteral("rec-1"));
        auto* schedule = new domainActivities::TaskModel(QStringLiteral("s"), QStringLiteral("S"));
        schedule->getMetaData().setProjectFileName(QStringLiteral("S.tsdb"));
        schedule->getMetaData().setProjectModelRecID(QStringLiteral("rec-2"));
        project.navigator.getDomainActivities()->getProject()->addModel(schedule);

        project.navigator.beginSaving(true);
        const QString html = [&project, model, schedule] {
            const QString before = project.navigator.getSavingDialog()->html();
            project.navigator.writeGeometryModelStep(model, project.file(QString()), 0);
            project.navigator.writeScheduleFile(schedule, project.file(QString()));
            return project.navigator.getSavingDialog()->html().mid(before.size());
        }();
        project.navigator.endSaving();

        const QString shown = QString(50, QLatin1Char('m')) + QStringLiteral("...");
        QVERIFY2(html.contains(
                     QStringLiteral("<font color=\"#a1c057\">Writing Model [%1] to DB </font>... ")
                         .arg(shown)),
            qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral(
                     "<font color=\"#a1c057\">Writing Model [S.tsdb] to DB </font>")),
            qPrintable(html));
        // The server database stores no models.
        QVERIFY(html.contains(QStringLiteral("ERRORS")));
    }

    // A model saved before keeps its file name, also when a new model of the same source
    // stands before it in the list; the new one takes a free name.
    void storedModelKeepsItsName()
    {
        Project project;
        domainGeometry3D::Model* added = project.addModel(QStringLiteral("/b/Bridge.ifc"));
        domainGeometry3D::Model* stored = project.addModel(
            QStringLiteral("/a/Bridge.ifc"), QStringLiteral("Bridge.velmar.zr2"));
        QVERIFY(project.save());
        QCOMPARE(stored->getMetaData().getProjectFileName(), QStringLiteral("Bridge.velmar.zr2"));
        QVERIFY(!stored->getMetaData().isModified());
        QCOMPARE(added->getMetaData().getProjectFileName(), QStringLiteral("Bridge(2).velmar.zr2"));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Bridge(2).velmar.zr2"))));
    }

    // The set files of selection sets that are gone leave the project's set folder; other
    // files there stay.
    void saveRemovesFilesOfGoneSelectionSets()
    {
        Project project;
        const QString orphan = project.root.writeFile(
            QStringLiteral("project/P.set/4711.set.xml"), "<container name=\"gone\"/>");
        const QString other
            = project.root.writeFile(QStringLiteral("project/P.set/notes.txt"), "x");

        QVERIFY(project.save());

        QVERIFY(!QFile::exists(orphan));
        QVERIFY(QFile::exists(other));
    }

    // The object checks have no line of their own; a file that cannot be written fails the
    // save all the same.
    void unwritableObjectChecksFailTheSave()
    {
        Project project;
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.file(QString())).mkdir(QStringLiteral("P.qa.xml")));

        QVERIFY(!project.save());

        const QString path = project.file(QStringLiteral("P.qa.xml"));
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("Could not write file [%1].").arg(path)));
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Error(s) saving Project %1 !")
                .arg(project.file(QStringLiteral("P.pfs"))));
    }

    // A property database that was copied beside the new project file but does not open there
    // fails the step and the save, with the reason in the project's progress.
    void propertyDatabaseThatDoesNotReopenIsReported()
    {
        Project project;
        QVERIFY(testSupport::openProjectDatabase(project.navigator,
            project.file(QStringLiteral("P.pfs")), project.file(QStringLiteral("P.db"))));
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        // The file is damaged under the open database; the copy takes the damage along.
        project.root.writeFile(QStringLiteral("project/P.db"), QByteArray(4096, 'x'));

        QVERIFY(!project.save(QStringLiteral("Q.pfs")));

        QVERIFY(project.navigator.getSaveReport().contains(
            QStringLiteral("Saving project database ... ERRORS")));
        QVERIFY(!project.progress.errors
                     .filter(QStringLiteral("Database [%1] could not be opened.")
                                 .arg(project.file(QStringLiteral("Q.db"))))
                     .isEmpty());
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Error(s) saving Project %1 !")
                .arg(project.file(QStringLiteral("Q.pfs"))));
        QVERIFY(!database->isOpen());
    }

    // The save prompt of closing, answered "save": a project without a file asks for one, and
    // cancelling that keeps the project open without a further box; a project with a file is
    // saved, announced twice, then closed.
    void closingSavesOnlyWhenItCan_data()
    {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("savedSignals");
        QTest::newRow("save as cancelled") << false << false << 0;
        QTest::newRow("saved") << true << true << 2;
    }
    void closingSavesOnlyWhenItCan()
    {
        QFETCH(bool, hasFile);
        QFETCH(bool, closed);
        QFETCH(int, savedSignals);
        Project project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        if (hasFile) {
            domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
            info.setFileName(project.file(QStringLiteral("P.pfs")));
            project.navigator.setProjectInfo(info);
        }
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);
        project.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonYes"), true}});
        // The file dialog (cancelled); the saving dialog stays open after the save, unasked.
        if (!hasFile)
            project.prompts.enqueue(QString());

        QCOMPARE(project.navigator.closeProject(true), closed);

        QCOMPARE(saved.count(), savedSignals);
        QCOMPARE(project.prompts.askedTitles().size(), hasFile ? 1 : 2);
        // The file is asked for with the dialog of saving as.
        if (!hasFile)
            QCOMPARE(project.prompts.askedTitles().at(1), QStringLiteral("Save Project"));
        QCOMPARE(project.prompts.pendingAnswers(), 0);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QCOMPARE(
            project.navigator.getDomainGeometry()->getProject()->getModels().isEmpty(), closed);
    }

    // Every route of the navigator that leaves a project with unsaved changes asks the host's
    // one question first: the opening of another project (with or without its ask-first
    // flag), a new project and a closing that ask. Stay keeps the project with its changes
    // and answers why; Do not save leaves it. Without a host the navigator's save prompt asks,
    // and with nobody at the window it is answered as cancelled: the project stays.
    void everyRouteAsksBeforeLeavingChanges_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("leave");
        for (const char* route : {"open", "open asking", "new project", "close asking"}) {
            QTest::addRow("%s, stay", route) << route << true << false;
            QTest::addRow("%s, do not save", route) << route << true << true;
            QTest::addRow("%s, nobody at the window", route) << route << false << false;
        }
    }
    void everyRouteAsksBeforeLeavingChanges()
    {
        QFETCH(QString, route);
        QFETCH(bool, host);
        QFETCH(bool, leave);
        Project project;
        QVERIFY(project.save());
        // Another project, with a version of its own.
        const QString other = project.file(QStringLiteral("B.pfs"));
        {
            velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR"));
            config.versionMajor = 3;
            velmarCore::NavigatorProject writer;
            writer.setApplicationConfig(&config);
            domainBim::NavigatorProjectInfo info;
            info.setFileName(other);
            writer.setProjectInfo(info);
            int status = 0;
            writer.writeProjectDataFile(other, velmarCore::SavingOptions(), status);
            QCOMPARE(status, 1);
        }
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        QVERIFY(project.navigator.hasUnsavedChanges());
        struct Question : velmarCore::ILeaveProjectQuestion
        {
            bool hasChangesToSave() const override { return false; }
            Answer askLeaveProject() override
            {
                ++asked;
                return answer;
            }
            Answer answer = Answer::Stay;
            int asked = 0;
        } question;
        question.answer = leave ? Question::Answer::DoNotSave : Question::Answer::Stay;
        if (host)
            project.navigator.setLeaveQuestion(&question);
        std::unique_ptr<basic::ScriptedCall> unattended;
        if (!host)
            unattended = std::make_unique<basic::ScriptedCall>(
                basic::ScriptedCall::Attendance::Unattended);

        basic::ErrorCode result(1, QString());
        model::OpenProjectOptions asking;
        // No question about the file's version.
        asking.flags[6] = false;
        asking.flags[7] = false;
        model::OpenProjectOptions notAsking = asking;
        notAsking.flags[0] = false;
        if (route == QLatin1String("open")) {
            result = project.navigator.readProjectFile(other, notAsking);
        } else if (route == QLatin1String("open asking")) {
            result = project.navigator.readProjectFile(other, asking);
        } else if (route == QLatin1String("new project")) {
            velmarCore::NewProjectOptions options;
            options.closeCurrentProject = true;
            options.askBeforeClosing = true;
            project.navigator.newProject(options);
        } else {
            project.navigator.closeProject(true);
        }
        const QStringList notes = unattended ? unattended->notices() : QStringList();
        unattended.reset();
        project.navigator.setLeaveQuestion(nullptr);

        QCOMPARE(question.asked, host ? 1 : 0);
        QCOMPARE(project.prompts.askedTitles(), QStringList());
        QCOMPARE(project.navigator.hasUnsavedChanges(), !leave);
        if (leave)
            return;
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.file("P.pfs"));
        QVERIFY2(result.succeeded() || result.code == -2, qPrintable(result.message()));
        if (route.startsWith(QLatin1String("open")))
            QVERIFY2(result.message().startsWith(
                         QStringLiteral("User cancelled closing of current project.")),
                qPrintable(result.message()));
        if (!host) {
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().startsWith(QStringLiteral("Not asked with nobody at the window")),
                qPrintable(notes.first()));
        }
    }

    // Closing leaves nothing of the project behind for the next one: no object checks, no
    // markers of a coordinate transformation, no measurements in the view.
    void closingForgetsChecksMarkersAndMeasurements()
    {
        Project project;
        auto* run = new domainQABase::CheckRunAttributes(
            project.navigator.getAttributeCheckModel()->getRoot());
        run->setName(QStringLiteral("Run"));
        QPointer<MarkerPainter> marker = new MarkerPainter;
        project.navigator.addCoordsTransformationMarker(marker);
        project.navigator.setPendingCoordSchema(
            std::make_unique<domainGeometry3D::CoordTransformationSchema>());
        project.view->getMeasureItemsPainter()->items().appendPoint(
            geometry3D::Point(1.0, 2.0, 3.0));

        QVERIFY(project.navigator.closeProject(false));

        QVERIFY(project.navigator.getAttributeCheckModel()->getCheckRuns().isEmpty());
        QVERIFY(project.navigator.getCoordsTransformationMarkers().isEmpty());
        QVERIFY(marker.isNull());
        QVERIFY(!project.navigator.getPendingCoordSchema());
        QVERIFY(project.view->getMeasureItemsPainter()->items().isEmpty());
    }

    // Closing keeps the user's view of a project that has a file, saved or not.
    void closingWritesTheSessionData()
    {
        Project project;
        QVERIFY(project.save());
        const QString projectFile = project.file(QStringLiteral("P.pfs"));
        const QString session
            = velmarCore::NavigatorProject::sessionFolder(projectFile) + QStringLiteral("/vp.xml");
        QVERIFY(QFile::remove(session));

        QVERIFY(project.navigator.closeProject(false));

        QVERIFY(QFile::exists(session));
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Writing Session Data [%1]... ").arg(projectFile)));
    }

    // The documents domain and its configuration, written on their own beside the project
    // file; nothing without a project file.
    void documentsConfigIsWrittenAlone()
    {
        Project project;
        QCOMPARE(project.navigator.saveDocumentsConfig(), 0);
        QVERIFY(project.save());
        QStringList configs;
        for (QDirIterator it(project.file(QString()), {QStringLiteral("cfgDOC.xml")}, QDir::Files,
                 QDirIterator::Subdirectories);
             it.hasNext();)
            configs << it.next();
        // The user's configuration in the session folder, the shared one in the global folder.
        QCOMPARE(configs.size(), 2);
        for (const QString& config : std::as_const(configs))
            QVERIFY(QFile::remove(config));

        QVERIFY(project.navigator.saveDocumentsConfig() > 0);

        for (const QString& config : std::as_const(configs))
            QVERIFY2(QFile::exists(config), qPrintable(config));
        QVERIFY(project.navigator.getSaveReport().contains(
            QStringLiteral("Writing Documents Config ... OK")));
    }
};

VELMAR_TEST(TestNavigatorSaveAndClose)
#include "tst_navigatorsaveandclose.moc"
