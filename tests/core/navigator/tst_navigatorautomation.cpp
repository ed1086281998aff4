/*
 * Drives a real navigator through adding, removing, saving, opening and closing, and checks which
 * automation runs answer. Each test builds its own fixture, whose recorder collects the automation
 * project's messages; counting the result lines for a word tells how often that event's run fired.
 * The content gate is reached through static calls, so its state is shared rather than owned by a
 * navigator, and the later tests follow it from locked to unlocked and back.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/exportoptions.h>

#include <domainBim/automationproject.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <persistence/persistenceautomation.h>

#include <model/contentgate.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDateTime>
#include <QFile>
#include <QtTest>

namespace {

// One run per model event, each answering its own word: "added", "removed", "updated".
const QByteArray EventRuns
    = "<automation>"
      "<automationrun name=\"Added\" trigger=\"onModelAdded\"><src>'added'</src></automationrun>"
      "<automationrun name=\"Removed\" trigger=\"onModelRemoved\"><src>'removed'</src>"
      "</automationrun>"
      "<automationrun name=\"Updated\" trigger=\"onModelUpdated\"><src>'updated'</src>"
      "</automationrun>"
      "</automation>";

// A navigator with a project folder below a temporary root, the automation's lines recorded.
struct AutomationFixture
{
    // Declared first and so destroyed last: the folder outlives the navigator that has files open
    // or saved in it.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    AutomationFixture()
    {
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.getAutomationProject()->setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
    }
    // The order matters: closing comes first so the recorder still hears it, then the recorder is
    // detached. It is declared after the navigator and destroyed before it, so the automation
    // project would otherwise keep a pointer to a dead object.
    ~AutomationFixture()
    {
        navigator.closeProject(false);
        navigator.getAutomationProject()->removeProgress(&progress);
    }

    QString path(const QString& name) const { return root.filePath(name); }
    // How often a run answered the word.
    int answers(const char* word) const
    {
        // A substring match over the messages since the last clear. The brackets keep words apart:
        // "added" counts "Result [added]" but not a longer word ending in it.
        return progress.messages.filter(QStringLiteral("Result [%1]").arg(QLatin1String(word)))
            .size();
    }
    void loadRuns()
    {
        const QString file = root.writeFile(QStringLiteral("runs.automation.xml"), EventRuns);
        domainBim::PersistenceAutomation::readFile(file, *navigator.getAutomationProject());
    }
};

} // namespace

class TestNavigatorAutomation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, when the local fixture has already been
    // destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void modelsAddedAndRemovedThroughTheNavigatorRunTheirRules()
    {
        AutomationFixture fixture;
        fixture.loadRuns();
        testSupport::listGeometryModel(
            fixture.navigator, testSupport::createWallModel(QStringLiteral("a"), "Walls", 2));
        QCOMPARE(fixture.answers("added"), 1);
        QCOMPARE(fixture.answers("removed"), 0);

        // Row 0 is the only model listed, so this removal should raise exactly one event.
        fixture.navigator.getDocumentModel()->removeItem(
            fixture.navigator.getDocumentModel()->index(0, 0));
        QCOMPARE(fixture.answers("removed"), 1);
        QCOMPARE(fixture.answers("added"), 1);
        QCOMPARE(fixture.answers("updated"), 0);
    }

    // A project read from a file may come from anyone: its rules wait for the user's unlock,
    // a model re-imported while it opened among them; the models it brings add nothing, and
    // closing it removes nothing a rule hears of.
    void aProjectReadFromAFileRunsItsRulesOnlyAfterTheUnlock()
    {
        AutomationFixture fixture;
        velmarCore::NavigatorProject& navigator = fixture.navigator;
        domainBim::Document* walls = testSupport::listGeometryModel(
            navigator, testSupport::createWallModel(QStringLiteral("a"), "Walls", 2));
        const QString source = fixture.path("walls.zrixml");
        fixture.prompts.enqueue(true);
        navigator.exportDocumentToZri(walls, source, datamodelZri::ExportOptions());
        // Replaces the in-memory model with one loaded from the exported file, giving the saved
        // project a source file that can change on disk.
        navigator.getDocumentModel()->removeDocument(walls);
        navigator.addDocuments({source}, false, domainBim::ImportOptions());
        QCOMPARE(navigator.getDocumentModel()->getDocuments().size(), 1);
        const QString projectFile = fixture.path("project/P.pfs");
        QVERIFY2(navigator.saveProjectWait(0, false, false, projectFile),
            qPrintable(navigator.getSaveReport().join('\n')));
        // Placed in the project's own folder instead of going through loadRuns, so the runs arrive
        // only when the project is opened; the run count of 3 below confirms that they did.
        fixture.root.writeFile(
            QStringLiteral("project/P.automation/events.automation.xml"), EventRuns);
        QVERIFY(navigator.closeProject(false));
        QFile changed(source);
        // setFileTime needs an open file, and ReadWrite opens it without truncating the model.
        // Moving the time 3600 seconds ahead makes the source look changed without waiting for the
        // clock.
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QVERIFY(changed.setFileTime(
            QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        changed.close();
        // Drops what was recorded during the setup, so the counts below start at the opening.
        fixture.progress.messages.clear();

        model::OpenProjectOptions reimport;
        reimport.flags[2] = false;
        QCOMPARE(navigator.readProjectFile(projectFile, reimport).code, 1);
        QCOMPARE(navigator.getAutomationProject()->runCount(), 3);
        QVERIFY(model::ContentGate::isLocked());
        QCOMPARE(fixture.answers("updated"), 0);
        QCOMPARE(fixture.answers("added"), 0);

        // No model changes between the two checks, so the step from 0 to 1 shows that the update
        // raised while opening was held back, not dropped.
        model::ContentGate::unlock();
        QCOMPARE(fixture.answers("updated"), 1);
        QCOMPARE(fixture.answers("added"), 0);

        // The gate is already open here, so a count of 0 cannot be put down to the lock.
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(fixture.answers("removed"), 0);
    }

    // Every way into a project goes through reading its file: the start page, the command line
    // and the remote channel alike. A new project made here holds nothing anyone else wrote.
    void readingAProjectLocksItsContentAndANewProjectDoesNot()
    {
        AutomationFixture fixture;
        velmarCore::NavigatorProject& navigator = fixture.navigator;
        const QString projectFile = fixture.path("project/P.pfs");
        QVERIFY(navigator.saveProjectWait(0, false, false, projectFile));
        QVERIFY(!model::ContentGate::isLocked());
        QVERIFY(navigator.closeProject(false));

        QCOMPARE(navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        QVERIFY(model::ContentGate::isLocked());
        // Without this unlock, the lock checked after the second reading could simply be left over
        // from the first.
        model::ContentGate::unlock();
        // A second project of the session is locked again.
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        QVERIFY(model::ContentGate::isLocked());

        // The project just read is still open and locked, so newProject itself has to bring the
        // gate back to unlocked; nothing here calls unlock.
        velmarCore::NewProjectOptions fresh;
        fresh.closeCurrentProject = true;
        navigator.newProject(fresh);
        QVERIFY(!model::ContentGate::isLocked());
    }
};

// The moc include must stay below the class: with Q_OBJECT in a source file, the generated code
// needs the full class definition.
VELMAR_TEST(TestNavigatorAutomation)
#include "tst_navigatorautomation.moc"
