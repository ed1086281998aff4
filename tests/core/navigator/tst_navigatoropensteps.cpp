/*
 * Checks how a navigator project is opened, locked, saved and closed, using real files in a
 * temporary folder. The fixture first writes a complete project with a second navigator, so a test
 * only has to remove, damage or add the one file it is about. It then opens the project and judges
 * the result by the returned code, the lines recorded by the progress and the boxes recorded by
 * the scripted prompts. Answers to prompts have to be queued before the opening, because the
 * questions come up inside that call. Later saves, closings and openings run on the same navigator
 * and folder, so the order of steps within a test matters.
 */
#include "testnavigator.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/importoptions.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/tasktablereaders.h>

#include <domainDocuments/documentproject.h>

#include <persistence/projectsidefiles.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttooltipmodel.h>

#include <model/linkrule.h>
#include <model/linkrulemodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A project folder with the project data file "P.pfs" and the files whose absence would be a
// warning, and a navigator with a recording progress whose project is that file.
struct StepsFixture
{
    // Declared first and therefore destroyed last: the folder is still there while the navigator
    // closes its project and is taken down.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    // The navigator gets the address of this member, which is destroyed before it because it is
    // declared later. That is why the destructor has to deregister it.
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    // A separate navigator writes the files, so that the one under test starts without a project
    // and learns of them only through the call that a test makes.
    StepsFixture()
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
        velmarCore::NavigatorProject writer;
        testSupport::setVersion(writer);
        domainBim::NavigatorProjectInfo info;
        info.setFileName(projectFile());
        writer.setProjectInfo(info);
        QVERIFY(QDir().mkpath(directory()));
        // Starts at 0 because the writers report success as 1: a call that left the status
        // untouched would fail the check.
        int status = 0;
        writer.writeProjectDataFile(projectFile(), velmarCore::SavingOptions(), status);
        QCOMPARE(status, 1);
        // The model has no cutting objects yet, but the file has to exist, because a missing
        // .cut.xml alone already adds a warning to the closing line of an opening.
        domainGeometry3D::CuttingObjectsModel::writeFile(
            writer.getDomainGeometry()->getProject()->getCuttingObjectsModel(),
            siblingFile(QStringLiteral(".cut.xml")), {}, status);
        QCOMPARE(status, 1);
        QVERIFY(writer.getDomainGeometry()
                    ->getProject()
                    ->getColorSchemeModel()
                    .writeColorSchemeFile(siblingFile(QStringLiteral(".cs.xml")))
                    .succeeded());
        // An empty root element is enough for the top views and the regions: the files exist and
        // are well formed, so they cause neither a warning nor a damage report.
        root.writeFile(QStringLiteral("project/P.tv.xml"), "<tvlist/>");
        root.writeFile(QStringLiteral("project/P.rgn.xml"), "<regionList/>");
    }
    ~StepsFixture()
    {
        // The project is closed while the progress is still registered, so that lines reported
        // during the closing have a receiver. Only then is the progress taken away, before its own
        // destruction.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    QString directory() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return directory() + QStringLiteral("/P.pfs"); }
    // The suffix is put straight after the base name and brings its own dot: ".lock" gives
    // "project/P.lock" and ".cut.xml" gives "project/P.cut.xml".
    QString siblingFile(const QString& suffix) const
    {
        return directory() + QStringLiteral("/P") + suffix;
    }
    QString lockFile() const { return siblingFile(QStringLiteral(".lock")); }
    // Makes the navigator's project the fixture's file without opening it.
    void setProjectFile()
    {
        domainBim::NavigatorProjectInfo info;
        info.setFileName(projectFile());
        navigator.setProjectInfo(info);
    }
    // Opens the fixture's file and hands back the result. In the tests below code 1 is an opened
    // project, also when files are missing, 2 is a project opened although a file could not be
    // read whole, and -2 is an opening that the user aborted.
    basic::ErrorCode open()
    {
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
    // A lock file as another session leaves it.
    void lockByOther() const
    {
        // Three lines in the order in which a navigator writes them: user, session, time. The
        // session line differs from the navigator's own id, which makes the lock foreign, and the
        // user name contains markup characters.
        root.writeFile(QStringLiteral("project/P.lock"),
            "<b>someone</b>\nother-session\n2026-03-04T05:06:07\n");
    }
};

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot of the
// same name, which then runs once for each row. The fixture is a local variable of the test, so it
// is gone before cleanup() runs.
class TestNavigatorOpenSteps : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each table row, so that state left in the singletons by an earlier
    // test cannot decide the result of this one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The version comes from the first project element in document order, at whatever depth it
    // stands. Everything else, from a missing attribute to text that is not XML, has to give an
    // empty string and not an error.
    void projectFileVersion_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        QTest::newRow("root") << QByteArray("<project version=\"2.1\"><a/></project>")
                              << QStringLiteral("2.1");
        // Two project elements on the same level: the first one wins, so the result is 1.4 and not
        // 9.
        QTest::newRow("nested") << QByteArray(
            "<archive><info/><project version=\"1.4\"/><project version=\"9\"/>"
            "</archive>") << QStringLiteral("1.4");
        QTest::newRow("no attribute") << QByteArray("<project name=\"x\"/>") << QString();
        QTest::newRow("not XML") << QByteArray("version=\"2.1\" project") << QString();
        QTest::newRow("no project") << QByteArray("<other version=\"2.1\"/>") << QString();
    }
    void projectFileVersion()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("P.pfs"), content);
        QCOMPARE(velmarCore::NavigatorProject::readProjectFileVersion(path), version);
        // A file that does not exist gives the same empty answer as one without a version, so a
        // caller cannot tell the two apart by this result.
        QVERIFY(velmarCore::NavigatorProject::readProjectFileVersion(folder.filePath("none.pfs"))
                    .isEmpty());
    }

    // Calls the reading step directly, without opening a project. The tasks have to exist
    // beforehand, because the assignments in the file refer to them by ID.
    void legacyLinkRulesAndTheirTasks()
    {
        StepsFixture project;
        domainActivities::ActivityProject* schedules
            = project.navigator.getDomainActivities()->getProject();
        auto* schedule = new domainActivities::TaskModel(QStringLiteral("s"), QStringLiteral("S"));
        schedules->addModel(schedule);
        model::Element* t1 = schedules->createTask(
            schedule->getRootTask(), QStringLiteral("t1"), QStringLiteral("T1"));
        model::Element* t2 = schedules->createTask(
            schedule->getRootTask(), QStringLiteral("t2"), QStringLiteral("T2"));
        // The order of the parts is the point of this text. The first map names r2 before any rule
        // is read, the second map follows r1 and r2, and the text breaks off inside a tag after
        // r3. The three rules before the break must survive it.
        const QString path = project.root.writeFile(QStringLiteral("project/P.vis.xml"),
            "<visConfig>"
            "<lrMap><lrMapItem k=\"t2\" v=\"r2\"/></lrMap>"
            "<lrList>"
            "<lr ID=\"r1\" name=\"One\" active=\" TRUE \" cadPName=\"Height\" "
            "cadPType=\"xs:double\" taskPName=\"Code\" taskPType=\"xs:string\"/>"
            "<lr ID=\"r2\" name=\"Two\" active=\"yes\"/>"
            "</lrList>"
            "<lrMap><lrMapItem k=\"t1\" v=\"r1\"/><lrMapItem k=\"t1\" v=\"nope\"/>"
            "<lrMapItem k=\"missing\" v=\"r2\"/></lrMap>"
            "<lrList><lr ID=\"r3\" name=\"Three\" active=\"1\"/><lr");

        project.navigator.readLegacyLinkRules(path);

        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Reading Link Rules (Activities) from [%1] ...").arg(path)));
        model::LinkRuleModel* rules = schedules->getLinkRuleModel();
        QCOMPARE(rules->getLinkRules().size(), 3);
        model::LinkRule* one = rules->findLinkRuleById(QStringLiteral("r1"));
        QVERIFY(one);
        QCOMPARE(one->getType(), 2);
        QCOMPARE(one->getName(), QStringLiteral("One"));
        // The active flag is read without regard to blanks and case, so " TRUE " counts, as does
        // the "1" of r3. The "yes" of r2 is not accepted and leaves that rule inactive.
        QVERIFY(one->isActive());
        // The cad attributes end up as the right property and the task attributes as the left one.
        // The XML schema type names are translated on the way, here xs:double to DataTypeDouble.
        QCOMPARE(one->getRightProperty(),
            model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble));
        QCOMPARE(one->getLeftProperty(),
            model::PropertyTypeKey(QStringLiteral("Code"), model::DataTypeString));
        QVERIFY(!rules->findLinkRuleById(QStringLiteral("r2"))->isActive());
        QVERIFY(rules->findLinkRuleById(QStringLiteral("r3"))->isActive());
        // Only the item naming both a task and a rule read before it assigns.
        QCOMPARE(rules->getLinkRuleOfElement(t1), one);
        QCOMPARE(rules->getLinkRuleOfElement(t2), nullptr);

        // The messages are cleared so that the next check sees only the second call. A missing
        // file is passed over without a line and without touching the rules already read.
        project.progress.messages.clear();
        project.navigator.readLegacyLinkRules(project.siblingFile(QStringLiteral(".none.xml")));
        QVERIFY(project.progress.messages.isEmpty());
        QCOMPARE(rules->getLinkRules().size(), 3);
    }

    void objectInfoListsWithoutTemplatesFolder_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no folder") << false;
        QTest::newRow("folder") << true;
    }
    // The lists of objects in .tip.xml are read whether or not the .templates folder exists; the
    // folder only decides whether the progress lines appear.
    void objectInfoListsWithoutTemplatesFolder()
    {
        QFETCH(bool, folder);
        StepsFixture project;
        // Only names the project's file. The reading steps are called directly below and take no
        // path, so they depend on this name to find the files beside it.
        project.setProjectFile();
        basic::ErrorCode result;
        domainGeometry3D::Model* model = project.navigator.importNativeGeometry(
            testSupport::dataPath(QStringLiteral("formats/zrixml/golden-surface.zrixml")),
            domainBim::ImportOptions(), result);
        QVERIFY(model);
        project.navigator.addModelToGeometryProject(model);
        model::Element* element = nullptr;
        // Takes the object with the smallest ID, so that the choice does not depend on the order
        // in which the repository hands out its objects.
        for (model::Element* candidate : model->getRepository()->getObjects())
            if (!element || candidate->getID() < element->getID())
                element = candidate;
        QVERIFY(element);
        domainGeometry3D::ObjectTooltipModel& tooltips
            = project.navigator.getDomainGeometry()->getProject()->getTooltipModel();
        tooltips.addObjectList(0, {element});
        // The ID is remembered before the lists are cleared, because it is the key under which the
        // list is looked up after the reading.
        const QString templateId = tooltips.getTemplateId(0);
        QVERIFY(tooltips.writeObjectLists(project.siblingFile(QStringLiteral(".tip.xml"))));
        tooltips.clear();
        // Proves that the list is really gone, so that finding it again at the end can only come
        // from the file.
        QVERIFY(tooltips.getObjectList(templateId).isEmpty());
        if (folder)
            QVERIFY(QDir().mkpath(project.siblingFile(QStringLiteral(".templates"))));

        project.navigator.readQuickInfoTemplates();
        project.navigator.readObjectInfoTemplates();

        const QStringList lines {QStringLiteral("Reading QuickInfo Templates ..."),
            QStringLiteral("Reading QuickInfo Templates. Done."),
            QStringLiteral("Reading ObjectInfo Templates ..."),
            QStringLiteral("Reading ObjectInfo Templates. Done.")};
        // Compares with the row's flag, so one loop checks both cases: all four lines with the
        // folder, none of them without it.
        for (const QString& line : lines)
            QCOMPARE(project.progress.messages.contains(line), folder);
        QCOMPARE(tooltips.getObjectList(templateId), QSet<model::Element*> {element});
    }

    // A missing side file is a warning and not a failure: the code stays 1, and the reading step
    // still reports its start and its end.
    void missingCuttingLinesEndTheOpeningWithAWarning()
    {
        StepsFixture project;
        QVERIFY(QFile::remove(project.siblingFile(QStringLiteral(".cut.xml"))));

        QCOMPARE(project.open().code, 1);

        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Cutting Lines ... ")));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Cutting Lines. Done.")));
        // The closing line arrives among the errors because of the warning, and it has to be the
        // last one. The two blanks after "opened" belong to the expected text.
        QCOMPARE(project.progress.errors.last(),
            QStringLiteral("Project [%1] opened  (with warnings: not found: .cut.xml).")
                .arg(project.projectFile()));
    }

    // The calendars read before the damage stay, and the file is named to the user and kept.
    void damagedCalendarFileIsNamedAndKept()
    {
        StepsFixture project;
        // The first calendar is complete and the second breaks off inside its tag, so the reader
        // has something to keep before it meets the damage.
        const QByteArray damaged = "<calModel><calList><cal ID=\"c1\" name=\"Site\"/><cal";
        const QString path = project.root.writeFile(QStringLiteral("project/P.cal.xml"), damaged);

        QCOMPARE(project.open().code, 2);

        QVERIFY(project.progress.errors.join(QLatin1Char('\n')).contains(path));
        QVERIFY(
            project.navigator.getDomainActivities()->getProject()->getCalendarModel().findCalendar(
                QStringLiteral("c1")));
        // The write reports success although the file keeps its bytes, as the comparison below
        // shows. A true result therefore does not mean that this path was rewritten.
        QVERIFY(domainActivities::writeCalendarFile(
            path, project.navigator.getDomainActivities()->getProject()->getCalendarModel()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    // A side file that the opening cannot read whole is named and marked unread: the save
    // leaves it byte for byte as it was and writes what the project holds of it beside it.
    // Every side file the opening reads is one of the project's side files.
    void damagedSideFileIsKeptThroughTheSave_data()
    {
        QTest::addColumn<QString>("suffix");
        // The rows come from the list of side files itself, so a suffix added there is tested
        // without a change here.
        for (const QString& suffix : domainBim::sideFiles::all())
            QTest::newRow(qPrintable(suffix)) << suffix;
    }
    void damagedSideFileIsKeptThroughTheSave()
    {
        QFETCH(QString, suffix);
        // With the quantity take-off, whose list only a program with costing reads.
        velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
        config.versionMajor = 3;
        config.costingInterface10 = true;
        // Declared after the configuration and so destroyed before it: the navigator is given the
        // address of that local object and must not outlive it.
        StepsFixture project;
        project.navigator.setApplicationConfig(&config);
        // Breaks off inside the second item. The same bytes serve for every suffix, since the test
        // is about text that cannot be read to its end and not about one format.
        const QByteArray damaged = "<?xml version=\"1.0\"?>\n<list><item name=\"a\"/><item";
        const QString path = project.siblingFile(suffix);
        // Replaces the intact file where the fixture has already written one, for example .cut.xml
        // or .cs.xml.
        project.root.writeFile(QStringLiteral("project/P") + suffix, damaged);

        const basic::ErrorCode opened = project.open();
        QCOMPARE(opened.code, 2);
        QVERIFY2(opened.text.contains(path), qPrintable(opened.text));
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("The file [%1] could not be read whole; it is kept as it is.")
                .arg(path)));

        // Changes to the colour schemes and the top views are what make their files written.
        const QString beside = path + QStringLiteral(".new");
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!project.prompts.askedTitles().isEmpty());
        QCOMPARE(project.prompts.askedTitles().last(), QStringLiteral("Damaged Project Files"));
        // Counted after the opening, so that the box shown by the first save can be told apart
        // from the one about the damaged files.
        const int asked = project.prompts.askedTitles().size();
        // Sets both change marks on every call, so that a repeated save has as much reason to
        // write these two files as the first one.
        const auto save = [&project] {
            project.navigator.getDomainGeometry()->getProject()->getColorSchemeModel().setModified(
                true);
            project.navigator.setTopViewsChanged(true);
            project.navigator.saveProjectWait(0, false, false, project.projectFile());
        };
        // A file of an older program is read, never written: it stays, and no copy is made.
        if (domainBim::sideFiles::isReadOnly(path)) {
            // The box must not promise a copy that will never be written for a read-only kind.
            QVERIFY2(!project.prompts.askedTexts().last().contains(beside),
                qPrintable(project.prompts.askedTexts().last()));
            save();
            // The second save makes sure that the file is left alone not just the first time.
            save();
            QCOMPARE(testSupport::readFile(path), damaged);
            QVERIFY(!QFile::exists(beside));
            return;
        }
        QVERIFY2(project.prompts.askedTexts().last().contains(beside),
            qPrintable(project.prompts.askedTexts().last()));
        save();
        QCOMPARE(testSupport::readFile(path), damaged);
        QVERIFY(QFile::exists(beside));
        // The save says in a box which file stayed and where the project's state went.
        QCOMPARE(project.prompts.askedTitles().size(), asked + 1);
        QVERIFY(project.prompts.askedTexts().last().contains(path));
        QVERIFY(project.prompts.askedTexts().last().contains(beside));
        // Kept as the reference for the project's state: the copy after the second opening and the
        // restored file at the end are both compared with it.
        const QByteArray written = testSupport::readFile(beside);

        // Opened again, the project reads the copy in place of the file that is still damaged,
        // says so, and its saves write the same copy again: no second copy is made.
        QVERIFY(project.navigator.closeProject(false));
        // The code is still 2, because the damaged original lies there unchanged even though its
        // copy could be read.
        QCOMPARE(project.open().code, 2);
        QVERIFY(project.prompts.askedTexts().last().contains(
            QStringLiteral("read from <b>%1</b>").arg(beside)));
        save();
        QCOMPARE(testSupport::readFile(path), damaged);
        // The same state again, the times of the saves apart.
        const auto state = [](const QByteArray& data) {
            // Drops the attributes holding times and keeps the rest. The pattern stops at the next
            // quote, so <list saved="x" n="1"> becomes <list n="1">.
            return QString::fromUtf8(data).remove(
                QRegularExpression(" (saved|created|date)=\"[^\"]*\""));
        };
        QCOMPARE(state(testSupport::readFile(beside)), state(written));
        QVERIFY(!QFile::exists(path + QStringLiteral(".new-2")));

        // Removed by the user, the file gives way to the copy, and the next save writes it again.
        QVERIFY(project.navigator.closeProject(false));
        QVERIFY(QFile::remove(path));
        // The returned code is not looked at here; what counts is that the missing file is named
        // among the errors.
        project.open();
        QVERIFY(project.progress.errors.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("The file [%1] is missing").arg(path)));
        save();
        QCOMPARE(state(testSupport::readFile(path)), state(written));
    }

    // The files a saved project holds beside its project file, as the opening opens them, are
    // its side files, its default model and its lock: a file the opening reads that the side
    // files do not list fails here.
    void openingReadsOnlyTheSideFiles()
    {
        // The first round of opening, saving and closing puts the files on disk that a saved
        // project has, so that the observed opening finds them there.
        StepsFixture project;
        QCOMPARE(project.open().code, 1);
        project.navigator.getDomainGeometry()->getProject()->getColorSchemeModel().setModified(
            true);
        project.navigator.setTopViewsChanged(true);
        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        QVERIFY(project.navigator.closeProject(false));

        // The watch starts only after the closing, so the files opened by the first round do not
        // count. IN_NONBLOCK lets the reading loop below end once the queue is empty; a blocking
        // read would wait for ever.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // A failing check returns from the test at once, so the descriptor is closed by a guard
        // and not by a last line.
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        // The watch covers the entries directly in the project folder, not those in its
        // subfolders. A failed call returns -1, hence the comparison with 0.
        QVERIFY(
            inotify_add_watch(watch, QFile::encodeName(project.directory()).constData(), IN_OPEN)
            >= 0);
        QCOMPARE(project.open().code, 1);

        QStringList opened;
        // The bytes are read as inotify_event records, so the buffer needs the alignment of that
        // type, which a plain char array does not promise.
        alignas(inotify_event) char buffer[65536];
        // One read delivers several whole records, so the inner loop walks through them. The outer
        // loop ends when read returns -1 because nothing is waiting.
        for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // A record without a name concerns the watched folder itself, and IN_ISDIR marks a
                // subfolder. Neither is a file that the project reads.
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    opened.append(QFile::decodeName(event->name));
                // The records differ in length, because len counts the name with its padding. A
                // header of 16 bytes and a name padded to 16 bytes move the position on by 32.
                at += sizeof(inotify_event) + event->len;
            }
        }
        // Without this check an empty list would pass the loop below and hide that the watch saw
        // nothing.
        QVERIFY(!opened.isEmpty());
        QStringList known {
            QStringLiteral("P.pfs"), QStringLiteral("P.velmar.zrixml"), QStringLiteral("P.lock")};
        for (const QString& suffix : domainBim::sideFiles::all())
            known.append(QStringLiteral("P") + suffix);
        for (const QString& name : qAsConst(opened))
            QVERIFY2(known.contains(name), qPrintable(name));
    }

    // A document list in the older format must not be taken for a damaged file: the code is 1 and
    // not 2, one model results, and no error mentions the documents.
    void legacyDocumentListCountsAsRead()
    {
        StepsFixture project;
        QFile legacy(testSupport::dataPath(QStringLiteral("persistence/legacy.doc.xml")));
        QVERIFY(legacy.open(QIODevice::ReadOnly));
        project.root.writeFile(QStringLiteral("project/P.doc.xml"), legacy.readAll());

        QCOMPARE(project.open().code, 1);

        QCOMPARE(project.navigator.getDomainDocuments()->getProject()->getModels().size(), 1);
        for (const QString& error : qAsConst(project.progress.errors))
            QVERIFY2(!error.contains(QStringLiteral("while reading Documents")), qPrintable(error));
    }

    // Goes through the codes of the lock. Locking gives 0 on success, -1 for an empty path, -2
    // when the folder does not exist and -3 when another session holds the lock; removing one's
    // own lock gives 1.
    void lockFileOfASession()
    {
        StepsFixture project;
        velmarCore::NavigatorProject other;
        // Starts at a value other than 0, so that the 0 checked below must have been set by the
        // call.
        int code = 1;
        QString text;
        QVERIFY(project.navigator.lockProject(project.projectFile(), code, text));
        QCOMPARE(code, 0);
        QFile file(project.lockFile());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        file.close();
        QCOMPARE(lines.at(1), project.navigator.getSessionId());
        QVERIFY(QDateTime::fromString(lines.at(2), Qt::ISODate).isValid());

        // A second navigator in the same process has its own session, so it is refused like a
        // stranger.
        QVERIFY(!other.lockProject(project.projectFile(), code, text));
        QCOMPARE(code, -3);
        QVERIFY(text.contains(QStringLiteral("Project already opened by")));
        // The user name is placed inside markup, so it has to appear in escaped form.
        QVERIFY(text.contains(QStringLiteral("<b>%1</b>").arg(lines.at(0).toHtmlEscaped())));
        QString message;
        // Only the session that made the lock may remove it; the refusal leaves the file where it
        // is.
        other.removeProjectLock(project.projectFile(), code, message);
        QCOMPARE(code, -3);
        QCOMPARE(message, QStringLiteral("Locked by a different user or session."));
        QVERIFY(QFile::exists(project.lockFile()));

        project.navigator.removeProjectLock(project.projectFile(), code, message);
        QCOMPARE(code, 1);
        QVERIFY(!QFile::exists(project.lockFile()));
        QVERIFY(!project.navigator.lockProject(QString(), code, text));
        QCOMPARE(code, -1);
        QVERIFY(!project.navigator.lockProject(
            project.root.filePath(QStringLiteral("gone/P.pfs")), code, text));
        QCOMPARE(code, -2);
    }

    // Three openings in one folder: without a lock, with a foreign lock and a refusal, and with
    // the same foreign lock and consent to remove it.
    void lockedProjectOnOpening()
    {
        StepsFixture project;
        project.navigator.setProjectLocking(true);
        QCOMPARE(project.open().code, 1);
        QVERIFY(project.prompts.askedTitles().isEmpty());
        QVERIFY(QFile::exists(project.lockFile()));
        QVERIFY(project.navigator.closeProject(false));
        QVERIFY(!QFile::exists(project.lockFile()));

        project.lockByOther();
        // Answers the question about the lock with a refusal, which has to end the opening and
        // leave the navigator without a project name.
        project.prompts.enqueue(false);
        const basic::ErrorCode cancelled = project.open();
        QCOMPARE(cancelled.code, -2);
        QCOMPARE(cancelled.message(), QStringLiteral("Aborted by User."));
        QVERIFY(
            project.progress.messages.contains(QStringLiteral("Opening Project aborted by User.")));
        QVERIFY(project.navigator.getProjectInfo().getFileName().isEmpty());
        // The other session's lock survives the closing of the failed opening.
        QFile lock(project.lockFile());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.readAll().startsWith("<b>someone</b>\nother-session"));
        lock.close();

        // Accepts with the check box for removing the lock set, so the opening goes on although
        // the other session's file is still there.
        project.prompts.enqueue(QVariantMap {{QStringLiteral("checkBoxRemoveLock"), true}});
        QCOMPARE(project.open().code, 1);
        // The foreign lock is renamed and not deleted. The pattern asks for a tilde after the P,
        // so the navigator's new P.lock is not counted.
        const QStringList aside
            = QDir(project.directory()).entryList({QStringLiteral("P~*.lock")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The same path now holds a new file, the one with the navigator's own session.
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.readAll().contains(project.navigator.getSessionId().toUtf8()));
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file and not in a header.
VELMAR_TEST(TestNavigatorOpenSteps)
#include "tst_navigatoropensteps.moc"
