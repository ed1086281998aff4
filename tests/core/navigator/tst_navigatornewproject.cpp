/*
 * Creates projects through NavigatorProject::newProject and checks the outcome in memory, on disk
 * and in the emitted signals. Each test takes a NewProjectFixture, gets a filled set of options
 * from options(), changes the fields it is about and calls newProject. An empty folder name keeps
 * the project in memory, a folder name saves it below the parent folder, and a template path
 * copies the template's folder under the new name. The last test leaves newProject aside and loads
 * the default model from a file.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <basic/mathutils.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/platform.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// The navigator is given pointers to config and progress, which are declared after it and
// therefore destroyed before it.
struct NewProjectFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;

    NewProjectFixture()
    {
        // The version is filled in before the configuration is handed to the navigator.
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
    }
    ~NewProjectFixture()
    {
        // Closing happens in the destructor body, while the configuration, the progress and the
        // prompts still exist; progress is then detached before it is destroyed.
        navigator.closeProject(false, false);
        navigator.removeProgress(&progress);
    }

    velmarCore::NewProjectOptions options(const QString& folder, const QString& name) const
    {
        // Only the folder and the project name vary between tests. The fields not set here, such
        // as templatePath and askBeforeClosing, keep their defaults until a test changes them.
        velmarCore::NewProjectOptions options;
        options.shortDescription = QStringLiteral("Tower block");
        options.numberCode = QStringLiteral("N-17");
        options.parentFolder = root.path();
        options.folderName = folder;
        options.projectName = name;
        // Several tests call newProject more than once on the same navigator, so each call has to
        // close the project before it.
        options.closeCurrentProject = true;
        return options;
    }
};

QStringList entriesBelow(const QString& folder)
{
    QStringList names;
    // Folders are listed as well as files, at every depth. Links are not followed, since the
    // iterator is not asked to, and hidden entries are left out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // Paths are made relative to the folder and use forward slashes, for example
    // "Tower.scripts/Site.js", so tests can compare them without knowing the temporary path.
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

} // namespace

class TestNavigatorNewProject : public QObject
{
    Q_OBJECT

private slots:
    // Singletons are reset before a test as well as after it, so the first test also starts from a
    // fresh state.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void inMemoryProjectHasOneNewScript()
    {
        NewProjectFixture project;
        // A spy records only what is emitted after it is made, so it has to exist before
        // newProject is called.
        QSignalSpy created(&project.navigator, &domainBim::BimProject::projectCreated);
        const QString oldId = project.navigator.getProjectId();
        project.navigator.newProject(project.options(QString(), QStringLiteral("Tower")));

        QCOMPARE(created.count(), 1);
        // The outer first() is the first emission, the inner one its first argument.
        const auto info = created.first().first().value<domainBim::ProjectOpenedInfo>();
        QVERIFY(info.fileName.isEmpty());
        QVERIFY(!info.createdOnDisk);
        // The options do name the temporary folder as parent, yet nothing is written there: the
        // empty folder name is what keeps the project in memory.
        QVERIFY(
            QDir(project.root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        const auto& scripts = project.navigator.getScriptingModel().getScripts();
        QCOMPARE(scripts.size(), 1);
        QCOMPARE(scripts.first().name, QStringLiteral("newScript"));
        QVERIFY(scripts.first().code.startsWith(QStringLiteral("//  created ")));
        QVERIFY(!project.navigator.getProjectId().isEmpty());
        // The navigator had an id before newProject as well, so comparing with it shows that a new
        // one was given.
        QVERIFY(project.navigator.getProjectId() != oldId);
        QCOMPARE(project.navigator.getNumberCode(), QStringLiteral("N-17"));
        QCOMPARE(project.navigator.getShortDescription(), QStringLiteral("Tower block"));
        QCOMPARE(project.progress.messages.last(), QStringLiteral("Ready."));
    }

    void cancelledClosingChangesNothing()
    {
        NewProjectFixture project;
        project.navigator.newProject(
            project.options(QStringLiteral("First"), QStringLiteral("First")));
        const QString id = project.navigator.getProjectId();
        // Creating the first project may have asked something already, so the later count is
        // measured from this number.
        const int asked = project.prompts.askedTitles().size();
        QSignalSpy starting(&project.navigator, &domainBim::BimProject::projectAboutToBeCreated);
        auto options = project.options(QStringLiteral("Tower"), QStringLiteral("Tower"));
        options.askBeforeClosing = true;
        // This answer declines the question about closing. It must be queued before newProject,
        // which asks during the call.
        project.prompts.enqueue(false);
        project.navigator.newProject(options);
        QCOMPARE(project.prompts.askedTitles().size(), asked + 1);
        // The signal that announces a creation was not sent, so the refusal took effect before any
        // part of the creation began. The id and the missing folder confirm it from the outside.
        QCOMPARE(starting.count(), 0);
        QCOMPARE(project.navigator.getProjectId(), id);
        QVERIFY(!QFileInfo::exists(project.root.filePath(QStringLiteral("Tower"))));
    }

    // The built-in default model brings the origin marker, placed two units off the origin, which
    // then follows the turns of the project.
    void defaultModelCarriesTheOriginMarker()
    {
        NewProjectFixture project;
        velmarCore::NewProjectOptions options = project.options(QString(), QString());
        // With neither a parent folder nor a folder name the project stays in memory and no
        // template is given, so the default model is the built-in one.
        options.parentFolder.clear();
        project.navigator.newProject(options);
        domainGeometry3D::Model* model
            = project.navigator.getDomainGeometry()->getProject()->getDefaultModel();
        QVERIFY(model);
        domainGeometry3D::GeometricContainer* marker = model->getContainerById(QStringLiteral("RC1"));
        QVERIFY(marker);
        QCOMPARE(marker->getChildren().size(), 3);
        QCOMPARE(model->getTransformation(marker).translation, geometry3D::Point(2, 2, 0));

        project.navigator.rotateOriginMarker(basic::degToRad(90.0));
        // The transformation is read again after the turn. The marker turns in place: its
        // translation remains (2, 2, 0).
        const geometry3D::STR turned = model->getTransformation(marker);
        QCOMPARE(turned.translation, geometry3D::Point(2, 2, 0));
        // After 90 degrees the off-diagonal entry is the sine, 1 or -1 depending on the direction
        // of the turn; the inner qAbs accepts both. Without a turn it would be 0.
        QVERIFY(qAbs(qAbs(turned.rotation[0][1]) - 1.0) < 1e-9);
    }

    void projectWithFolderIsSavedAndOpened()
    {
        NewProjectFixture project;
        QSignalSpy created(&project.navigator, &domainBim::BimProject::projectCreated);
        project.navigator.newProject(
            project.options(QStringLiteral("Tower"), QStringLiteral("Tower")));
        // The path is put together from the parent folder, the folder name and the project name
        // with the suffix .pfs.
        const QString file = project.root.filePath(QStringLiteral("Tower/Tower.pfs"));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), file);
        QCOMPARE(created.count(), 1);
        const auto info = created.first().first().value<domainBim::ProjectOpenedInfo>();
        QCOMPARE(info.fileName, file);
        QVERIFY(info.createdOnDisk);
        QCOMPARE(project.navigator.getNumberCode(), QStringLiteral("N-17"));
        const QString opened = QStringLiteral("Project [%1] opened").arg(file);
        // The opening may be reported in two ways: as a line among the errors that begins with
        // this text and goes on with remarks, or as a plain message that ends in a full stop.
        // Either one will do.
        QVERIFY(std::any_of(project.progress.errors.cbegin(), project.progress.errors.cend(),
                    [&](const QString& line) { return line.startsWith(opened); })
            || project.progress.messages.contains(opened + QLatin1Char('.')));
        const QString firstId = project.navigator.getProjectId();
        QVERIFY(!firstId.isEmpty());

        project.navigator.newProject(project.options(QStringLiteral("Two"), QStringLiteral("Two")));
        // A project made without a template gets an id of its own, in contrast to the template
        // test below.
        QVERIFY(project.navigator.getProjectId() != firstId);
    }

    void templateFilesTakeTheNewName()
    {
        NewProjectFixture project;
        project.navigator.newProject(
            project.options(QStringLiteral("Site"), QStringLiteral("Site")));
        // Kept to show later that a project made from a template carries the template's id.
        const QString templateId = project.navigator.getProjectId();
        // Four cases for the copy: a file and a folder that carry the template's name, a file with
        // a neutral name, and a file already present in the target folder.
        project.root.writeFile(QStringLiteral("Site/Site.vp.xml"), "<vpList/>");
        project.root.writeFile(QStringLiteral("Site/Site.scripts/Site.js"), "// a");
        project.root.writeFile(QStringLiteral("Site/readme.txt"), "read me");
        project.root.writeFile(QStringLiteral("Tower/readme.txt"), "kept");

        // Both rounds expect the same result, whether the template is named by its project file or
        // by the packed file beside it.
        for (const QString& templateFile :
            {QStringLiteral("Site.pfs"), QStringLiteral("Site.zra")}) {
            const QString folder = QStringLiteral("Tower");
            auto options = project.options(folder, QStringLiteral("Tower"));
            options.templatePath = project.root.filePath(QStringLiteral("Site/") + templateFile);
            // The content is no real archive, so the files expected below can only come from the
            // folder around it.
            if (templateFile.endsWith(QLatin1String(".zra")))
                project.root.writeFile(QStringLiteral("Site/Site.zra"), "packed");
            project.navigator.newProject(options);

            const QStringList entries = entriesBelow(project.root.filePath(folder));
            QVERIFY2(entries.contains(QStringLiteral("Tower.pfs")), qPrintable(entries.join(',')));
            QVERIFY(entries.contains(QStringLiteral("Tower.vp.xml")));
            // The folder takes the new name, "Site.scripts" becoming "Tower.scripts", but the
            // script inside keeps its own.
            QVERIFY(entries.contains(QStringLiteral("Tower.scripts/Site.js")));
            QVERIFY(entries.contains(QStringLiteral("readme.txt")));
            // The packed file does not go along into the new project, not even renamed.
            QVERIFY(!entries.contains(QStringLiteral("Tower.zra")));
            QCOMPARE(project.navigator.getProjectInfo().getFileName(),
                project.root.filePath(QStringLiteral("Tower/Tower.pfs")));
            QCOMPARE(project.navigator.getProjectId(), templateId);
            QFile kept(project.root.filePath(QStringLiteral("Tower/readme.txt")));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // The target folder already had a readme.txt when the template was copied; it must
            // keep its text and not turn into "read me".
            QCOMPARE(kept.readAll(), QByteArray("kept"));
            // The project is closed before its folder is deleted. The old readme.txt is then put
            // back, so that the second round meets the same starting point as the first.
            project.navigator.closeProject(false, false);
            QVERIFY(QDir(project.root.filePath(folder)).removeRecursively());
            project.root.writeFile(QStringLiteral("Tower/readme.txt"), "kept");
        }
    }

    void templateLinksToFoldersAreCopiedAsLinks()
    {
        NewProjectFixture project;
        project.navigator.newProject(
            project.options(QStringLiteral("Site"), QStringLiteral("Site")));
        project.root.writeFile(QStringLiteral("Site/Site.scripts/Site.js"), "// a");
        project.root.writeFile(QStringLiteral("Site/shared/data.txt"), "data");
        const QDir site(project.root.filePath(QStringLiteral("Site")));
        // Links back to the template's own parent and to its own folder, and one to a sibling.
        QVERIFY(QFile::link(QStringLiteral(".."), site.filePath(QStringLiteral("up"))));
        // Following either upward link would lead back into folders that contain it: "up" points
        // to the folder above Site, "back" to Site itself. A copy that entered them would not end.
        QVERIFY(QFile::link(QStringLiteral(".."), site.filePath(QStringLiteral("Site.scripts/back"))));
        // Read from inside Site.scripts, "../shared" is Site/shared, a folder that is itself part
        // of the template.
        QVERIFY(QFile::link(QStringLiteral("../shared"), site.filePath(QStringLiteral("Site.scripts/data"))));

        auto options = project.options(QStringLiteral("Tower"), QStringLiteral("Tower"));
        options.templatePath = site.filePath(QStringLiteral("Site.pfs"));
        project.navigator.newProject(options);

        const QDir tower(project.root.filePath(QStringLiteral("Tower")));
        QVERIFY(QFileInfo::exists(tower.filePath(QStringLiteral("Tower.scripts/Site.js"))));
        QVERIFY(QFileInfo::exists(tower.filePath(QStringLiteral("shared/data.txt"))));
        // Links are looked up under the renamed folder, while their targets, listed below in the
        // same order, are expected unchanged.
        const QStringList links {QStringLiteral("up"), QStringLiteral("Tower.scripts/back"),
            QStringLiteral("Tower.scripts/data")};
        const QStringList targets {QStringLiteral(".."), QStringLiteral(".."),
            QStringLiteral("../shared")};
        for (int i = 0; i < links.size(); ++i) {
            const QFileInfo link(tower.filePath(links.at(i)));
            QVERIFY2(link.isSymLink(), qPrintable(links.at(i)));
            // The stored text is compared and not the resolved target: QFileInfo would give an
            // absolute path and so hide whether the link remained relative.
            QCOMPARE(basic::symLinkText(link.filePath()), targets.at(i));
        }
        // The relative link leads into the new project's own copy.
        QCOMPARE(QFileInfo(tower.filePath(QStringLiteral("Tower.scripts/data"))).canonicalFilePath(),
            QFileInfo(tower.filePath(QStringLiteral("shared"))).canonicalFilePath());
        QVERIFY(QFileInfo::exists(project.root.filePath(QStringLiteral("Tower/Tower.pfs"))));
    }

    // A new project made inside its own template's folder copies the template once, without
    // copying itself.
    void projectInsideItsTemplateIsNotCopiedIntoItself()
    {
        NewProjectFixture project;
        project.navigator.newProject(
            project.options(QStringLiteral("Site"), QStringLiteral("Site")));
        project.root.writeFile(QStringLiteral("Site/plans/plan.txt"), "plan");
        const QDir site(project.root.filePath(QStringLiteral("Site")));

        auto options = project.options(QStringLiteral("New"), QStringLiteral("Tower"));
        // The new folder is Site/plans/New, which lies inside the tree being copied. Folder name
        // and project name differ here, so the project file is New/Tower.pfs.
        options.parentFolder = site.filePath(QStringLiteral("plans"));
        options.templatePath = site.filePath(QStringLiteral("Site.pfs"));
        project.navigator.newProject(options);

        const QDir tower(site.filePath(QStringLiteral("plans/New")));
        QVERIFY(QFileInfo::exists(tower.filePath(QStringLiteral("Tower.pfs"))));
        // The template's own plans folder is copied with its file, to
        // Site/plans/New/plans/plan.txt.
        QVERIFY(QFileInfo::exists(tower.filePath(QStringLiteral("plans/plan.txt"))));
        // Had the copy taken in its own target, a second New would appear here, and within it
        // another.
        QVERIFY(!QFileInfo::exists(tower.filePath(QStringLiteral("plans/New"))));
    }

    void defaultModelReadsFromItsFile()
    {
        NewProjectFixture project;
        basic::ErrorCode result;
        project.navigator.importDefaultModel(
            result, project.root.filePath(QStringLiteral("none.zrixml")));
        // A file that does not exist is reported through the result with the code -1.
        QCOMPARE(result.code, -1);

        // The sample is copied under another name, so the model name checked below can only stem
        // from the path that was passed in.
        const QString path = project.root.filePath(QStringLiteral("default.zrixml"));
        QVERIFY(QFile::copy(
            testSupport::dataPath(QStringLiteral("formats/zrixml/golden-surface.zrixml")), path));
        // The same result object is used again, so a success has to replace the -1 of the first
        // call.
        project.navigator.importDefaultModel(result, path);
        QVERIFY(result.code > 0);
        domainGeometry3D::Model* model
            = project.navigator.getDomainGeometry()->getProject()->getDefaultModel();
        QVERIFY(model);
        QCOMPARE(model->getName(), QStringLiteral("Default Model [default.zrixml]"));
    }
};

VELMAR_TEST(TestNavigatorNewProject)
#include "tst_navigatornewproject.moc"
