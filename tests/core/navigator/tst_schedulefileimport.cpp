// Schedule files of the scheduling programs added to a project through the add-file route.

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QtTest>

namespace {

// The navigator is handed the addresses of progress and config, which are declared after it and so
// are destroyed before it. The destructor body therefore closes the project and takes the progress
// back while every member still exists. Keep that cleanup there if the members are reordered or
// added to.
struct Fixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::LogRecordingPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    Fixture()
    {
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
    }
    ~Fixture()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    domainActivities::ActivityProject* activities() const
    {
        return navigator.getDomainActivities()->getProject();
    }
    QList<domainBim::Document*> documents() const
    {
        return navigator.getDocumentModel()->getDocuments();
    }
    // The index must be below documents().size(): value() yields a null pointer beyond the end,
    // and it is dereferenced here. Tests compare the document count first for that reason. The
    // cast gives null when the document holds another kind of model.
    domainActivities::TaskModel* schedule(int index) const
    {
        return dynamic_cast<domainActivities::TaskModel*>(documents().value(index)->model);
    }
};

// Counts the given task itself plus all its descendants, so a root with two childless children
// gives 3. The task must not be null.
int taskCount(const domainActivities::Task* task)
{
    int count = 1;
    for (const domainActivities::Task* child : task->getChildTasks())
        count += taskCount(child);
    return count;
}

} // namespace

class TestScheduleFileImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, while cleanupTestCase runs once after the last. Each test's Fixture
    // is a local, so it is gone before the next reset.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void msProjectPlanJoinsTheProject()
    {
        Fixture project;
        const QString path = project.root.filePath("plan.xml");
        QVERIFY(
            QFile::copy(testSupport::dataPath("formats/schedule/msproject-plan-200.xml"), path));
        // Taken before the import, so that the later check measures only what the file adds,
        // whatever calendars the project starts with.
        const int calendars = project.activities()->getCalendarModel().getCalendars().size();
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());

        QCOMPARE(project.documents().size(), 1);
        domainActivities::TaskModel* schedule = project.schedule(0);
        QVERIFY(schedule);
        // The root counts too: 201 means 200 tasks below it.
        QCOMPARE(taskCount(schedule->getRootTask()), 201);
        QCOMPARE(project.activities()->getTaskRelation().linkCount(), 235);
        QCOMPARE(project.activities()->getCalendarModel().getCalendars().size(), calendars + 2);
        // The options passed in were default ones; the name space matches the file name without
        // its extension, plan.xml giving "plan".
        QCOMPARE(project.documents().first()->importOptions.nameSpace, QString("plan"));
        QVERIFY(project.prompts.askedTitles().isEmpty());
    }

    void tilosAndPplFilesJoinTheProject()
    {
        Fixture project;
        const QString tilos = project.root.writeFile("works.xml",
            "<LPXFData><Projects><Project><ScheduleData><Tasks><Task><UID>1</UID><Name>A</Name>"
            "</Task></Tasks></ScheduleData></Project></Projects></LPXFData>");
        const QString ppl = project.root.filePath("plan.ppl");
        {
            // The block ends the archive objects before the import opens the file. The entry is
            // closed before the archive, which writes its directory of entries on closing.
            QuaZip zip(ppl);
            QVERIFY(zip.open(QuaZip::mdCreate));
            QuaZipFile file(&zip);
            QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo("plan.ppl")));
            file.write("<PPLFile><Items><Item><GUID>i1</GUID><Numbering>1</Numbering>"
                       "<PlainText>B</PlainText></Item></Items></PPLFile>");
            file.close();
            zip.close();
        }
        project.navigator.addDocuments({tilos, ppl}, false, domainBim::ImportOptions());
        QCOMPARE(project.documents().size(), 2);
        // The first document's object is found under the file's base name, "::" and the UID, here
        // "works" and 1; the second's under its bare GUID. The indexes rely on documents keeping
        // the order of the paths.
        QVERIFY(project.schedule(0)->getRepository()->getObject("works::1"));
        QVERIFY(project.schedule(1)->getRepository()->getObject("i1"));
    }

    void failedImportAddsNothing()
    {
        // The reader adds calendars and links while it reads; a file that breaks afterwards
        // leaves none of them behind.
        Fixture project;
        QByteArray content = testSupport::readFile(
            testSupport::dataPath("formats/schedule/msproject-plan-200.xml"));
        // Keeps the last "<Task>" tag, 6 bytes, and 6 bytes after it, so everything before that
        // task is intact and the XML ends inside an open element. The data file must contain the
        // tag, otherwise only 11 bytes remain and the reader gets nothing to undo.
        content.truncate(content.lastIndexOf("<Task>") + 12);
        const QString path = project.root.writeFile("broken.xml", content);
        const int calendars = project.activities()->getCalendarModel().getCalendars().size();
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());

        QCOMPARE(project.documents().size(), 0);
        // Links are compared with zero, calendars with the count from before the import.
        QCOMPARE(project.activities()->getTaskRelation().linkCount(), 0);
        QCOMPARE(project.activities()->getCalendarModel().getCalendars().size(), calendars);
        QVERIFY(project.activities()->getCalendarModel().getAssignment().isEmpty());
    }
};

VELMAR_TEST(TestScheduleFileImport)
#include "tst_schedulefileimport.moc"
