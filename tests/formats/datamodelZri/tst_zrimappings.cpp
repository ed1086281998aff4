/*
 * Checks the files that store links between objects: "eMap" entries join geometry objects to each
 * other, "taskMap" entries join tasks to geometry objects. Each link test builds a MappingContext,
 * brings links in by hand or by an import, and then looks at the link sets through records() or at
 * the bytes that ZriWriter produced. Object links are imported through DataZri and task links
 * through ZriActivitySectionReader, so many tests run once for each way, chosen by the column
 * "tasks". The two ways differ in how they report damage, and only the task import puts a prefix
 * before user names.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/zriactivitysectionreader.h>
#include <datamodelZri/zrimappings.h>
#include <datamodelZri/zriwriter.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>

#include <model/objectlinks.h>
#include <model/repository.h>

#include <basic/platform.h>

#include "../../bim/testbimproject.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using datamodelZri::DataZri;
using datamodelZri::ZriActivitySectionReader;
using datamodelZri::ZriWriter;
using domainActivities::Task;
using domainActivities::TaskModel;

namespace {

// Fixed times let the written stamps be compared as text; Tuesday stands in the file as
// 2026-05-05T14:30:00.
const QDateTime Monday(QDate(2026, 5, 4), QTime(9, 0));
const QDateTime Tuesday(QDate(2026, 5, 5), QTime(14, 30));

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
}

// Gives empty bytes when the file cannot be opened, so the failure shows up in the caller's
// comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY leaves the enclosing function with a plain return, which is why this helper returns
    // nothing.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The document without the time of writing, which every write sets anew.
QByteArray withoutWriteTime(QByteArray bytes)
{
    // The searched text is ten characters long, so start + 10 is the first character of the value.
    // Its leading blank and closing quote keep "createdBy" from matching. Only the first match is
    // cut, which is the one in the head of the file; the stamps of the entries stay in the
    // comparison.
    const int start = bytes.indexOf(" created=\"");
    const int end = bytes.indexOf('"', start + 10);
    return bytes.remove(start, end + 1 - start);
}

// Every record of the link set as "source>targets by user created/updatedBy updated", sorted.
QStringList records(const model::ObjectToObjectSet& links)
{
    QStringList texts;
    QList<model::IObject*> sources;
    links.getStampedObjects(sources);
    for (model::IObject* source : qAsConst(sources)) {
        for (const model::LinkStamp* record : *links.getStamps(source)) {
            // A record outlives the removal of its last target. It is passed over here just as the
            // writer passes it over.
            if (!record->hasTargets())
                continue;
            // A record that was never updated has an empty user and an empty time, so its text
            // ends in a slash and a blank, as in "slab>door by bob 2026-05-01T08:00:00/ ".
            texts << QStringLiteral("%1>%2 by %3 %4/%5 %6")
                         .arg(source->getID(), record->getSortedTargetIds().join(QLatin1Char(',')),
                             record->getCreatedBy(), record->getCreated().toString(Qt::ISODate),
                             record->getUpdatedBy(), record->getUpdated().toString(Qt::ISODate));
        }
    }
    // Sorting makes the list independent of the order in which the link set hands out its sources.
    texts.sort();
    return texts;
}

// A global project with the geometry elements "wall", "slab", "roof" and "door" and a schedule
// "s1" whose root holds the tasks "t-dig" and "t-roof".
struct MappingContext
{
    MappingContext()
        : geometry(project.getDomainGeometry()->getProject())
        , model(project.getDomainGeometry()->createModel("M", true, QString(), QString()))
        , activities(project.getDomainActivities()->getProject())
        , schedule(new TaskModel(QStringLiteral("s1"), QStringLiteral("Schedule")))
    {
        // The elements go below the first child of the root container, not below the root
        // container itself.
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        for (const char* id : {"wall", "slab", "roof", "door"}) {
            auto* element = new domainGeometry3D::GenericElement(
                top, QString::fromLatin1(id), QString::fromLatin1(id));
            model->getRepository()->addObject(element);
        }
        // Found by identifier, but no geometry object.
        material = new domainGeometry3D::Material(nullptr, QStringLiteral("red"), "Red");
        model->addMaterial(material);
        model->getRepository()->addObject(material);
        activities->addModel(schedule);
        activities->createTask(schedule->getRootTask(), QStringLiteral("t-dig"), QString());
        activities->createTask(schedule->getRootTask(), QStringLiteral("t-roof"), QString());
    }
    // The body of the destructor runs before the members are destroyed, so the documents are
    // cleared while the project is still whole.
    ~MappingContext()
    {
        project.deletesDocuments = true;
        project.getDocumentModel()->clear();
    }

    model::Element* object(const char* id) const
    {
        return geometry->findObject(QString::fromLatin1(id), nullptr);
    }
    model::Element* task(const char* id) const
    {
        return schedule->getRepository()->getObject(QString::fromLatin1(id));
    }
    // These return references to the projects' own sets, so a link added through them is what the
    // writer later finds.
    model::ObjectToObjectSet& objectLinks() const { return *geometry->getLinkSet(); }
    model::ObjectToObjectSet& taskLinks() const { return *activities->getLinkSet(); }

    bool importObjects(const QString& path)
    {
        // Each import gets a new driver, so no mapping table of one file can reach the next.
        DataZri driver(&project);
        return driver.importObjectMappingFile(path, &progress);
    }
    // The prefix goes before the user names read from the file; an empty one leaves them as they
    // are. Both projects are passed because a task link joins a task of the schedule to an object
    // of the geometry project.
    bool importTasks(const QString& path, const QString& prefix)
    {
        ZriActivitySectionReader reader;
        return reader.importMappingFile(path, prefix, schedule, geometry, activities, &progress);
    }

    // Has to stay the first member: the constructor takes the pointers below from it, and members
    // are built in the order of their declaration.
    bimTestSupport::TestBimProject project;
    domainGeometry3D::Project* geometry;
    domainGeometry3D::Model* model;
    domainActivities::ActivityProject* activities;
    TaskModel* schedule;
    domainGeometry3D::Material* material;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    QTemporaryDir folder;
};

} // namespace

class TestZriMappings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row as well as before every plain test, so no row sees singletons
    // left by another.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void objectMappingsWriteOneEntryPerRecord()
    {
        MappingContext context;
        model::ObjectToObjectSet& links = context.objectLinks();
        // A record belongs to one source and one user. The two links from "wall" therefore make
        // two records, and two entries with the same refID, because ann and bob each made one.
        links.addLink(context.object("wall"), context.object("slab"), "ann", Monday);
        links.addLink(context.object("wall"), context.object("roof"), "bob", Tuesday);
        // A record whose linked objects were all removed writes nothing.
        links.addLink(context.object("slab"), context.object("door"), "ann", Monday);
        links.removeLink(context.object("slab"), context.object("door"), "ann", Tuesday);

        ZriWriter writer(&context.project);
        const QString path = context.folder.filePath(QStringLiteral("house.objMap.xml"));
        // Code 1 stands for success; the tests of failed writes expect -1.
        QCOMPARE(writer.writeObjectMappingFile(context.geometry, path, &context.progress).code, 1);
        const QString text = QString::fromUtf8(readFile(path));
        // Equal counts show that both entries come from "wall" and that the emptied record of
        // "slab" added no third.
        QCOMPARE(text.count(QStringLiteral("<eMap refID=\"1\"")), 2);
        QCOMPARE(text.count(QStringLiteral("<eMap ")), 2);
        // The 2 is the number given to "roof", the only target that bob linked. Missing update
        // stamps are written as empty attributes and not left out.
        QVERIFY(text.contains(QStringLiteral(
            "<eMap refID=\"1\" created=\"2026-05-05T14:30:00\" createdBy=\"bob\" updated=\"\" "
            "updatedBy=\"\">2</eMap>")));
        QVERIFY(text.contains(QStringLiteral(
            "<objects xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"ZRI-Objects.xsd\" projectID=\"\" createdBy=\"\" "
            "sourceApp=\"\" sourceFormat=\"\" created=\"")));
        QVERIFY(text.contains(QStringLiteral("zriversion=\"\" sourceFileName=\"\">")));
        QCOMPARE(context.progress.messages.last(), QStringLiteral("Ok."));

        // An empty link set writes an empty section.
        links.clear();
        QCOMPARE(writer.writeObjectMappingFile(context.geometry, path, &context.progress).code, 1);
        QVERIFY(readFile(path).contains("<objectMappingSection version=\"1.0\"/>"));
    }

    void mappingFilesRoundTrip_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::newRow("objects") << false;
        QTest::newRow("activities") << true;
    }

    void mappingFilesRoundTrip()
    {
        QFETCH(bool, tasks);
        MappingContext context;
        const QString source = fixture(tasks ? QStringLiteral("mapping-activities.xml")
                                             : QStringLiteral("mapping-objects.xml"));
        QVERIFY(tasks ? context.importTasks(source, QString()) : context.importObjects(source));
        // A good file is imported without asking the user anything.
        QVERIFY(context.prompts.askedTitles().isEmpty());

        // Targets are listed by sorted identifier, whatever their order in the file. The first
        // task record and the last object record also carry an update stamp, so both forms of an
        // entry make the round trip.
        const QStringList expected = tasks
            ? QStringList {"t-dig>door by bob 2026-05-01T09:00:00/bob 2026-05-02T07:15:00",
                "t-dig>wall by ann 2026-05-01T08:00:00/ ",
                "t-roof>slab by bob 2026-05-03T10:00:00/ "}
            : QStringList {"slab>door by bob 2026-05-01T08:00:00/ ",
                "wall>door by bob 2026-05-03T10:00:00/ ",
                "wall>roof,slab by ann 2026-05-01T08:00:00/ann 2026-05-02T12:30:00"};
        QCOMPARE(records(tasks ? context.taskLinks() : context.objectLinks()), expected);

        // Written again, the file is the same but for the time of writing.
        ZriWriter writer(&context.project);
        const QString path = context.folder.filePath(QStringLiteral("again.xml"));
        const basic::ErrorCode result = tasks
            ? writer.writeActivityMappingFile(
                context.schedule, context.activities, path, &context.progress)
            : writer.writeObjectMappingFile(context.geometry, path, &context.progress);
        QCOMPARE(result.code, 1);
        const QByteArray written = readFile(path);
        // The files must differ as a whole, which proves that the time of writing was set anew and
        // that the next comparison needs it removed.
        QVERIFY(written != readFile(source));
        QCOMPARE(withoutWriteTime(written), withoutWriteTime(readFile(source)));
    }

    void userPrefixMarksImportedTaskLinks()
    {
        MappingContext context;
        QVERIFY(context.importTasks(fixture("mapping-activities.xml"), "import-"));
        // Records are found by source and creating user, so the prefixed name is the key here and
        // the plain name must find nothing.
        const model::LinkStamp* record
            = context.taskLinks().getStamp(context.task("t-dig"), "import-bob");
        QVERIFY(record);
        QCOMPARE(record->getUpdatedBy(), QStringLiteral("import-bob"));
        QVERIFY(!context.taskLinks().getStamp(context.task("t-dig"), "bob"));
    }

    void entriesAsRead_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<QByteArray>("entries");
        // Records as records() lists them; "$user" stands for the logon name.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("debugLine");

        // Shared by most rows: 1 is "wall", 2 is "slab" and 3 is "t-dig".
        const QByteArray ids = "<IDMapping><ID k=\"1\" v=\"wall\"/><ID k=\"2\" v=\"slab\"/>"
                               "<ID k=\"3\" v=\"t-dig\"/></IDMapping>";
        // The second entry holds only a blank and stops the reading, so the link from slab to wall
        // in the third entry never appears.
        QTest::newRow("objects: blank entry ends the section")
            << false
            << ids
                + "<objectMappingSection><eMap refID=\"1\" createdBy=\"ann\" "
                  "created=\"2026-05-04T09:00:00\">2</eMap><eMap refID=\"2\"> </eMap>"
                  "<eMap refID=\"2\" createdBy=\"ann\" created=\"2026-05-04T09:00:00\">1</eMap>"
                  "</objectMappingSection>"
            << QStringList {"wall>slab by ann 2026-05-04T09:00:00/ "} << QString();
        // No table entry and no object answers to 9, so the first entry is dropped whole. In the
        // second only the targets 8 and "nowhere" are dropped, and 2 is still linked.
        QTest::newRow("objects: unknown source and targets are passed over")
            << false
            << ids
                + "<objectMappingSection><eMap refID=\"9\" createdBy=\"ann\">2</eMap>"
                  "<eMap refID=\"1\" createdBy=\"ann\" created=\"2026-05-04T09:00:00\">8 2 "
                  "nowhere</eMap></objectMappingSection>"
            << QStringList {"wall>slab by ann 2026-05-04T09:00:00/ "} << QString();
        // Keys without a table entry serve as identifiers. Any white space parts the targets, here
        // a blank, a line feed and a tab together.
        QTest::newRow("objects: no table, identifiers as written")
            << false
            << QByteArray("<objectMappingSection><eMap refID=\"wall\" createdBy=\"ann\" "
                          "created=\"2026-05-04T09:00:00\">roof \n\tdoor</eMap>"
                          "</objectMappingSection>")
            << QStringList {"wall>door,roof by ann 2026-05-04T09:00:00/ "} << QString();
        // A missing creator becomes the logon name and a missing creation time the current time,
        // while missing update stamps stay empty.
        QTest::newRow("objects: stamps missing")
            << false
            << ids + "<objectMappingSection><eMap refID=\"1\">2</eMap></objectMappingSection>"
            << QStringList {"wall>slab by $user now/ "} << QString();
        // An unreadable creation time counts as missing. An unreadable update time stays empty,
        // and the user beside it is kept.
        QTest::newRow("objects: unreadable stamps")
            << false
            << ids
                + "<objectMappingSection><eMap refID=\"1\" created=\"monday\" "
                  "updated=\"later\" updatedBy=\"bob\">2</eMap></objectMappingSection>"
            << QStringList {"wall>slab by $user now/bob "} << QString();
        // Number 1 is "wall", which is no task, so the first entry is dropped. In the second entry
        // the target 3 is itself a task and is passed over, leaving only "wall".
        QTest::newRow("tasks: geometry object as task is passed over")
            << true
            << ids
                + "<activityMappingSection><taskMap refID=\"1\" createdBy=\"ann\">2</taskMap>"
                  "<taskMap refID=\"3\" createdBy=\"ann\" created=\"2026-05-04T09:00:00\">1 "
                  "3</taskMap></activityMappingSection>"
            << QStringList {"t-dig>wall by import-ann 2026-05-04T09:00:00/ "} << QString();
        // "red" is not in the table and is looked up as written. That finds the material, which is
        // no geometry object; the reader reports it and goes on to the next target.
        QTest::newRow("tasks: objects that are no geometry are skipped")
            << true
            << ids
                + "<activityMappingSection><taskMap refID=\"3\" createdBy=\"ann\" "
                  "created=\"2026-05-04T09:00:00\">red 1</taskMap></activityMappingSection>"
            << QStringList {"t-dig>wall by import-ann 2026-05-04T09:00:00/ "}
            << QStringLiteral("ZriActivitySectionReader::readActivityMappingSection() : did not "
                              "find object [red]");
        // The creator is missing and is filled in with the logon name, which gets no prefix; bob
        // comes from the file and gets one.
        QTest::newRow("tasks: prefix only for named users") << true
                                                            << ids
                + "<activityMappingSection><taskMap refID=\"3\" updatedBy=\"bob\">1</taskMap>"
                  "</activityMappingSection>" << QStringList {"t-dig>wall by $user now/import-bob "}
                                                            << QString();
        // Here the blank entry comes first, so nothing is linked at all.
        QTest::newRow("tasks: blank entry ends the section") << true
                                                             << ids
                + "<activityMappingSection><taskMap refID=\"3\">  </taskMap>"
                  "<taskMap refID=\"3\">1</taskMap></activityMappingSection>"
                                                             << QStringList() << QString();
    }

    void entriesAsRead()
    {
        QFETCH(bool, tasks);
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, expected);
        QFETCH(QString, debugLine);
        MappingContext context;
        // The message has to be announced before the import, and the test fails if it does not
        // appear.
        if (!debugLine.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(debugLine));
        const QString path = context.folder.filePath(QStringLiteral("entries.xml"));
        // The table and the section are two elements side by side, so they need a common root to
        // be well formed.
        writeFile(path, "<objects>" + entries + "</objects>");
        // Stamps are turned into text without milliseconds. One set at 10:00:05.700 reads back as
        // 10:00:05, so the limit lies a second earlier than the start of the import.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(tasks ? context.importTasks(path, QStringLiteral("import-"))
                      : context.importObjects(path));

        QStringList found = records(tasks ? context.taskLinks() : context.objectLinks());
        // Stamps of the current time read as "now".
        static const QRegularExpression time(QStringLiteral(" (\\S+)/"));
        for (QString& text : found) {
            // The first run of characters between a blank and a slash is the creation time,
            // because the user name before it is followed by a blank.
            const QRegularExpressionMatch match = time.match(text);
            if (QDateTime::fromString(match.captured(1), Qt::ISODate) >= before)
                text.replace(match.capturedStart(1), match.capturedLength(1), "now");
        }
        expected.replaceInStrings(QStringLiteral("$user"), basic::currentUserName());
        QCOMPARE(found, expected);
    }

    void damagedFilesKeepWhatWasRead_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("links");
        QTest::addColumn<QStringList>("prompts");

        const QStringList box {QStringLiteral("XML parse error")};
        // Both entries are complete when the wrong end tag is met, so two links are kept. The
        // object import shows the error in a box.
        QTest::newRow("objects: mismatched end tag")
            << false
            << QByteArray("<objects><objectMappingSection><eMap refID=\"wall\">slab</eMap>"
                          "<eMap refID=\"slab\">door</eMap></objects>")
            << 2 << box;
        QTest::newRow("objects: not xml") << false << QByteArray("eMap wall slab") << 0 << box;
        // The input ends inside the table, before any entry. The task import writes a debug
        // message and asks nothing.
        QTest::newRow("tasks: unclosed table")
            << true << QByteArray("<objects><IDMapping><ID k=\"1\" v=\"t-dig\"/>") << 0
            << QStringList();
        // The second entry is itself closed by the wrong tag, yet its text was read by then, so
        // its link counts too.
        QTest::newRow("tasks: mismatched end tag")
            << true
            << QByteArray("<objects><activityMappingSection><taskMap refID=\"t-dig\">wall"
                          "</taskMap><taskMap refID=\"t-roof\">door</eMap></objects>")
            << 2 << QStringList();
    }

    void damagedFilesKeepWhatWasRead()
    {
        QFETCH(bool, tasks);
        QFETCH(QByteArray, xml);
        QFETCH(int, links);
        QFETCH(QStringList, prompts);
        MappingContext context;
        const QString path = context.folder.filePath(QStringLiteral("damaged.xml"));
        writeFile(path, xml);
        // The pattern leaves the argument list open, since only the name of the function and the
        // error mark matter.
        if (tasks)
            QTest::ignoreMessage(QtDebugMsg,
                QRegularExpression(
                    "^<bool datamodelZri::ZriActivitySectionReader::"
                    "importMappingFile\\(.*\\)> \\*\\*\\* XML PARSE ERROR \\*\\*\\* "));
        // A damaged file makes the import return false even though the links read before the
        // damage stay.
        QVERIFY(!(tasks ? context.importTasks(path, QString()) : context.importObjects(path)));
        QCOMPARE(records(tasks ? context.taskLinks() : context.objectLinks()).size(), links);
        QCOMPARE(context.prompts.askedTitles(), prompts);
        // Whatever the damage, the link set is left outside any transaction.
        QCOMPARE(context.taskLinks().getTransactionDepth(), 0);
    }

    void missingFilesChangeNothing_data()
    {
        QTest::addColumn<bool>("tasks");
        QTest::newRow("objects") << false;
        QTest::newRow("activities") << true;
    }

    void missingFilesChangeNothing()
    {
        QFETCH(bool, tasks);
        MappingContext context;
        const QString path = context.folder.filePath(QStringLiteral("none.tsmap"));
        QVERIFY(!(tasks ? context.importTasks(path, QString()) : context.importObjects(path)));
        // A missing file is reported through the progress object, with no prompt. The suffix plays
        // no part: both imports get the same path.
        QCOMPARE(
            context.progress.errors.last(), QStringLiteral("File [%1] does not exist.").arg(path));
        QVERIFY(context.prompts.askedTitles().isEmpty());
    }

    void failedWritesAreReportedAndKeepTheOldFile()
    {
        MappingContext context;
        context.objectLinks().addLink(
            context.object("wall"), context.object("slab"), "ann", Monday);
        ZriWriter writer(&context.project);
        const QString missingFolder
            = context.folder.filePath(QStringLiteral("gone/house.objMap.xml"));
        // The writer works without a progress object, and it does not create the missing folder.
        QCOMPARE(writer.writeObjectMappingFile(context.geometry, missingFolder, nullptr).code, -1);
        QVERIFY(!QFile::exists(missingFolder));

        // A folder in the way of the file: the old content stays.
        const QString blocked = context.folder.filePath(QStringLiteral("blocked.tsmap"));
        // A folder that bears the name of the target file makes the write fail even though the
        // parent folder exists.
        QVERIFY(QDir(context.folder.path()).mkdir(QStringLiteral("blocked.tsmap")));
        const basic::ErrorCode result = writer.writeActivityMappingFile(
            context.schedule, context.activities, blocked, nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY(QFileInfo(blocked).isDir());
    }

    void mappingFilesSitBesideTheirFiles()
    {
        QCOMPARE(datamodelZri::objectMappingFilePath(QStringLiteral("/p/house.vproj")),
            QStringLiteral("/p/house.objMap.xml"));
        // Only the last suffix is replaced, so the "v2" in the middle of the name stays.
        QCOMPARE(datamodelZri::activityMappingFilePath(QStringLiteral("/p/s/plan.v2.tsxml")),
            QStringLiteral("/p/s/plan.v2.tsmap"));
    }
};

VELMAR_TEST(TestZriMappings)
#include "tst_zrimappings.moc"
