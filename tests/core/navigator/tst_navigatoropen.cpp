/*
 * Opens project files written to a temporary folder and checks what the navigator makes of them:
 * the result code, the progress lines, the prompts asked and the files left on disk. OpenFixture
 * carries the work: its constructor has a second navigator write a complete project, and its own
 * navigator stays empty until a test calls open(). Between the two a test damages, removes or
 * renames a file, or queues the answers that the prompts will take. Tests that also save
 * afterwards check that a file which could not be read still has its bytes.
 */
#include <navigator/createobjectoptions.h>
#include <navigator/navigatorproject.h>

#include <persistence/persistenceactivities.h>
#include <persistence/persistenceboq.h>
#include <persistence/persistencebuildingstructure.h>
#include <persistence/persistenceclashdetection.h>
#include <persistence/persistencedocuments.h>
#include <persistence/persistencegeometry.h>
#include <persistence/persistenceprocesscomponents.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/persistenceqa.h>
#include <persistence/persistenceresources.h>
#include <persistence/persistencetypes.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/propertymodel.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include "testnavigator.h"
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <xqtgl/xqglwidget.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using domainBim::Document;

namespace {

// Gives an empty array when the file cannot be opened, so a missing fixture raises no failure
// here. The project would then be written with empty model files, and the tests would fail later,
// on the result of the opening.
QByteArray fixture(const QString& relative)
{
    QFile file(testSupport::dataPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Path below the test data folder. The same bytes serve as the stored model and as the default
// model of the project that OpenFixture writes.
const QString zrixmlFixture = QStringLiteral("formats/zrixml/golden-surface.zrixml");

using testSupport::setVersion;

// A project folder with the project data file "P.pfs" that the navigator's own writer wrote
// for one stored geometry model, the default model, the geometry project's files, and a
// navigator with a recording progress that opens it.
struct OpenFixture
{
    // The member order matters at destruction, which runs backwards: prompts and progress go
    // before the navigator, and the folder object goes last. The navigator must therefore let go
    // of the progress in the destructor's body, while both still live.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    // The progress is attached before any project work of this navigator. The lines of
    // writeProject() do not mix into it, because that method uses a navigator of its own.
    OpenFixture()
    {
        setVersion(navigator);
        navigator.setProgress(&progress);
        writeProject();
    }
    ~OpenFixture()
    {
        // Detached first, because progress is destroyed before navigator and a pointer left behind
        // would dangle. As a result the messages of the closing below are not recorded.
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    // The project lies one level below the temporary root. That leaves room for files outside the
    // project but still inside the temporary folder, which the tests on paths such as
    // "../a.modGEO.zrixml" need.
    QString directory() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return directory() + QStringLiteral("/P.pfs"); }
    QString colorSchemeFile() const { return directory() + QStringLiteral("/P.cs.xml"); }
    QString storedModel() const { return directory() + QStringLiteral("/a.modGEO.zrixml"); }

    // Builds the whole project on disk. It returns void because QCOMPARE and QVERIFY leave the
    // function with a plain return on failure. A failed check ends this method but not the
    // constructor or the test that called it, so the test runs on with a partly written project
    // and its later failures may be mere consequences.
    void writeProject()
    {
        root.writeFile(QStringLiteral("project/a.modGEO.zrixml"), fixture(zrixmlFixture));
        root.writeFile(QStringLiteral("project/P.velmar.zrixml"), fixture(zrixmlFixture));
        velmarCore::NavigatorProject writer;
        setVersion(writer);
        // The file name has to be set before the writers run: those for types and process
        // components get no folder as an argument, just the navigator they were built with.
        domainBim::NavigatorProjectInfo info;
        info.setFileName(projectFile());
        writer.setProjectInfo(info);
        // One document stands for the one stored model. Its ID "id-a" is what
        // opensWithItsLinesInOrder looks for after the opening, and its file name
        // "a.modGEO.zrixml" is the text that several tests replace in the project file.
        QList<Document*> documents {new Document};
        documents.first()->modelID = QStringLiteral("id-a");
        documents.first()->modelName = QStringLiteral("Model A");
        documents.first()->metaData.setProjectFileName(QStringLiteral("a.modGEO.zrixml"));
        writer.loadDocumentList(
            documents, projectFile(), QStringLiteral("3.0.0"), model::OpenProjectOptions());
        // Checks the setup itself. Without the entry the project file would name no model, and the
        // tests on missing or replaced models would have nothing to find.
        QCOMPARE(writer.getDocumentModel()->itemCount(), 1);
        // Starts at 0 while success is 1, so a writer that left the status untouched would fail
        // the check below.
        int status = 0;
        writer.writeProjectDataFile(projectFile(), velmarCore::SavingOptions(), status);
        QCOMPARE(status, 1);
        QCOMPARE(domainBim::PersistenceGeometry::writeSelectionSets(
                     *writer.getDomainGeometry()->getProject(), directory()),
            1);
        // From here on come the files beside the project file. An opening that lacks the colour
        // scheme, top views or cutting lines file reports a "not found" warning, as
        // missingSiblingFileIsAWarning shows, so each must exist for the openings that expect no
        // errors.
        writeDomainFiles(writer);
        basic::ErrorCode regions;
        writer.writeAlignmentRegions(directory() + QStringLiteral("/P.rgn.xml"), regions, nullptr);
        QCOMPARE(regions.code, 1);
        QVERIFY(writer.getDomainGeometry()
                    ->getProject()
                    ->getColorSchemeModel()
                    .writeColorSchemeFile(colorSchemeFile())
                    .succeeded());
        writer.setTopViewsChanged(true);
        QCOMPARE(writer.writeTopViewsFile(directory() + QStringLiteral("/P.tv.xml")), 1);
        domainGeometry3D::CuttingObjectsModel::writeFile(
            writer.getDomainGeometry()->getProject()->getCuttingObjectsModel(),
            directory() + QStringLiteral("/P.cut.xml"), {}, status);
        QCOMPARE(status, 1);
        writer.closeProject(false);
    }
    // Each domain's files, written by its own writer.
    void writeDomainFiles(velmarCore::NavigatorProject& writer)
    {
        // The writers do not share one signature: some take the folder, some the database as well,
        // and two take nothing. Those that return a status give 1 for success, which is why 1 is
        // compared and not just tested for truth.
        const QString folder = directory();
        domainRdbms::DataRDBMS* database = writer.getDomainRdbms()->getDataRDBMS();
        QCOMPARE(domainBim::PersistenceActivities::writeProject(
                     *writer.getDomainActivities()->getProject(), folder),
            1);
        QCOMPARE(
            domainBim::PersistenceDocuments(&writer).writeProject(folder, database, nullptr), 1);
        QCOMPARE(domainBim::PersistenceBuildingStructure(&writer).writeProject(
                     folder, database, nullptr),
            1);
        QCOMPARE(domainBim::PersistenceBoq(&writer).writeProject(folder, nullptr), 1);
        QCOMPARE(domainBim::PersistenceTypes(&writer).writeProject(), 1);
        QCOMPARE(domainBim::PersistenceProcessComponents(&writer).writeProject(), 1);
        QCOMPARE(
            domainBim::PersistenceResources(&writer).writeProject(folder, database, nullptr), 1);
        QCOMPARE(domainBim::PersistenceQA(&writer).writeProject(folder), 1);
        QCOMPARE(domainBim::PersistenceClashDetection(&writer).writeProject(folder), 1);
        // No rules are written, just an empty folder for them. mkpath also succeeds when the
        // folder already exists.
        QVERIFY(QDir(folder).mkpath(QStringLiteral("P.automation")));
    }
    // Writes the version into the project data file.
    void setFileVersion(const QString& version)
    {
        // The file is read whole and closed before it is opened again for writing, since one QFile
        // object cannot be opened twice at a time.
        QFile file(projectFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // Depends on the writer having stored exactly 3.0.0. With "1.4" the text version="3.0.0"
        // becomes version="1.4". A second call with another version on the same file would fail
        // the check below, because the original text is gone by then.
        const QByteArray own = "version=\"3.0.0\"";
        QVERIFY(bytes.contains(own));
        bytes.replace(own, "version=\"" + version.toUtf8() + '"');
        // The old content must go first, as the new text can be shorter: 1.4 in place of 3.0.0
        // saves two bytes, and two bytes of the old end would otherwise stay after the closing
        // tag. The file is closed when the QFile leaves scope, so the caller's next opening sees
        // the new bytes.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The tests read the returned code like this: 1 is an opened project, also one with warnings
    // about absent side files; 2 is an opened project with a file that could not be read and is
    // named in the message; a negative code is a refused or aborted opening.
    basic::ErrorCode open()
    {
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
    // Counts the models in the project's list. The default model is held apart from them, so the
    // untouched fixture gives 1 and not 2.
    int geometryModels() const
    {
        return navigator.getDomainGeometry()->getProject()->getModels().size();
    }
};

} // namespace

// A test builds its own OpenFixture as a local object, so the fixture is destroyed, and its
// project closed, before cleanup() runs. Tests with a _data partner run once for each row, with a
// new fixture for each.
class TestNavigatorOpen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Resetting on both sides
    // keeps singleton state, such as the CreateObjectOptions that pinScaleOfTheProjectFile
    // changes, from passing between tests, also when other code ran before the first one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The one full check of an undisturbed opening: its messages, their order, the loaded data and
    // the signals. The tests that follow change one thing in the same project.
    void opensWithItsLinesInOrder()
    {
        OpenFixture project;
        // Both spies must exist before open(), since a QSignalSpy records nothing that was emitted
        // earlier.
        QSignalSpy opened(&project.navigator, &domainBim::BimProject::projectOpened);
        QSignalSpy aboutToOpen(&project.navigator, &domainBim::BimProject::projectAboutToBeOpened);

        const basic::ErrorCode result = project.open();

        QCOMPARE(result.code, 1);
        QVERIFY(result.message().isEmpty());
        QVERIFY(project.prompts.askedTitles().isEmpty());
        // The errors are joined into one string so that a failure prints their texts instead of a
        // mere difference in list length.
        QCOMPARE(project.progress.errors.join(QLatin1Char('|')), QString());
        const QString file = project.projectFile();
        // Lines are compared whole, blanks included: some of them end in "..." and others in "...
        // ", and that difference has to match too.
        const QStringList expected {QStringLiteral("Opening project [%1] ...").arg(file),
            QStringLiteral("Files checked."), QStringLiteral("Reading document list ..."),
            QStringLiteral("Reading document list. Done."),
            QStringLiteral("Reading Cutting Lines ... "),
            QStringLiteral("Reading Cutting Lines. Done."),
            QStringLiteral("Reading Geometry Project (Project Properties, Selection Sets) ..."),
            QStringLiteral("Reading Geometry Project. Done."),
            QStringLiteral("Reading Regions of Alignments ... "),
            QStringLiteral("Reading Regions of Alignments. Done."),
            QStringLiteral("Reading Activities ..."), QStringLiteral("Reading Activities. Done."),
            QStringLiteral("Reading Color Scheme ... "),
            QStringLiteral("Reading Color Scheme. Done."),
            QStringLiteral("Reading TopViews from [%1] ... ")
                .arg(project.directory() + QStringLiteral("/P.tv.xml")),
            QStringLiteral("Reading TopViews. Done."),
            QStringLiteral("Reading Property Programs ... "),
            QStringLiteral("Reading Property Programs. Done."),
            QStringLiteral("Reading Documents ... "), QStringLiteral("Reading Documents. Done."),
            QStringLiteral("Reading Building Structure ... "),
            QStringLiteral("Reading Building Structure. Done."), QStringLiteral("Reading BoQ ... "),
            QStringLiteral("Reading BoQ. Done."), QStringLiteral("Reading Types ... "),
            QStringLiteral("Reading Types. Done."),
            QStringLiteral("Reading Process Components ... "),
            QStringLiteral("Reading Process Components. Done."),
            QStringLiteral("Reading Resources ... "), QStringLiteral("Reading Resources. Done."),
            QStringLiteral("Reading Object Checks ... "),
            QStringLiteral("Reading Object Checks. Done."),
            QStringLiteral("Reading Clash Detection ... "),
            QStringLiteral("Reading Clash Detection. Done."),
            QStringLiteral("Reading Automation Rules ..."),
            QStringLiteral("Reading Automation Rules. Done."),
            QStringLiteral("Reading Property Types ... "),
            QStringLiteral("Reading Property Types. Done."),
            QStringLiteral("Reading Config Files ... "),
            QStringLiteral("Reading Config Files. Done."), QStringLiteral("Reading Bookmarks ..."),
            QStringLiteral("Reading Bookmarks. Done."),
            QStringLiteral("Project [%1] opened.").arg(file)};
        // Each search starts behind the previous hit, so other lines may stand in between but the
        // order must hold. The first search starts at index 0. If a line is found at 4, the next
        // is sought from 5; if it was reported earlier or not at all, indexOf gives -1, which is
        // not greater than 4, and the test names the line.
        int at = -1;
        for (const QString& line : expected) {
            const int next = project.progress.messages.indexOf(line, at + 1);
            QVERIFY2(next > at, qPrintable(line));
            at = next;
        }
        // The loop above would accept a repeated line, so reading the document list twice has to
        // be ruled out by a count.
        QCOMPARE(project.progress.messages.count(QStringLiteral("Reading document list ...")), 1);
        // The document is sought by its ID and not taken by position, so the test does not depend
        // on where the stored model stands in the list.
        const QList<Document*>& loaded = project.navigator.getDocumentModel()->getDocuments();
        const auto stored
            = std::find_if(loaded.begin(), loaded.end(), [](const Document* document) {
                  return document->getModelID() == QLatin1String("id-a");
              });
        // The end check comes first because the iterator must not be dereferenced when nothing was
        // found. A non-null model shows that the model file was loaded and not just listed.
        QVERIFY(stored != loaded.end() && (*stored)->model);
        // The stored model in the list, the default model as the project's default.
        QCOMPARE(project.geometryModels(), 1);
        QVERIFY(project.navigator.getDomainGeometry()->getProject()->getDefaultModel());
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), file);
        QCOMPARE(project.navigator.getLastProjectDirectory(), project.directory());
        // Back at 0, the navigator no longer counts as opening. A depth left above 0 would make it
        // refuse the next opening, as refusesWhileBusy shows with -4.
        QCOMPARE(project.navigator.getOpeningDepth(), 0);
        QCOMPARE(aboutToOpen.count(), 1);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<domainBim::ProjectOpenedInfo>().fileName, file);
    }

    // Each row is a refusal with its own code. A %1 in the message stands for the full path, which
    // is unknown until the fixture has made its folder.
    void refusesBeforeClosing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("Q.pfs") << QString() << -6
                                 << QStringLiteral("Project\n%1\ndoes not exist.");
        QTest::newRow("wrong-case suffix")
            << QStringLiteral("P.PFS") << QString() << -7
            << QStringLiteral("Unexpected file extension: .PFS. Should be .pfs or .zra!");
        QTest::newRow("no version")
            << QStringLiteral("P.pfs") << QStringLiteral("abc") << -11
            << QStringLiteral(
                   "Unable to read version information. The file may be damaged or corrupted.");
    }
    // A project is opened first so that there is something to lose: the refusals must come before
    // the navigator closes it. The version is changed after that first opening, which needs the
    // file intact.
    void refusesBeforeClosing()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, version);
        QFETCH(int, code);
        QFETCH(QString, message);
        OpenFixture project;
        QVERIFY(project.open().succeeded());
        const int documents = project.navigator.getDocumentModel()->itemCount();
        if (!version.isEmpty())
            project.setFileVersion(version);
        const QString path = project.directory() + QLatin1Char('/') + fileName;
        // The copy makes the file exist under the odd suffix. Otherwise the opening could be
        // refused with -6 for a missing file, and the suffix check with its -7 would go untested.
        if (fileName == QLatin1String("P.PFS"))
            QVERIFY(QFile::copy(project.projectFile(), path));

        const basic::ErrorCode result
            = project.navigator.readProjectFile(path, model::OpenProjectOptions());

        QCOMPARE(result.code, code);
        // arg() is called just for messages with a marker, because QString::arg prints a warning
        // for a string that has no place to fill.
        QCOMPARE(
            result.message(), message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        QVERIFY(project.prompts.askedTitles().isEmpty());
        // The open project stays as it was.
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        QCOMPARE(project.navigator.getDocumentModel()->itemCount(), documents);
    }

    // The export alone gives -5. With an opening begun on top of it the answer changes to -4, so a
    // running opening takes precedence over a running export. Both counters are wound back before
    // the fixture closes the project, and neither attempt may have left a project name.
    void refusesWhileBusy()
    {
        OpenFixture project;
        project.navigator.beginExport();
        QCOMPARE(project.open().code, -5);
        project.navigator.beginOpening();
        QCOMPARE(project.open().code, -4);
        project.navigator.endOpening();
        project.navigator.endExport();
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), QString());
    }

    // An answer of 0 means that no prompt is expected and none is queued; the two real answers, Ok
    // and Cancel, are not 0. The asked column holds a part of the prompt's text, and is empty for
    // the row that asks nothing.
    void asksAboutOtherVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("asked");
        QTest::newRow("older, ok") << QStringLiteral("1.4") << int(QMessageBox::Ok) << 1
                                   << QStringLiteral("previous version");
        QTest::newRow("older, cancel") << QStringLiteral("1.4") << int(QMessageBox::Cancel) << -2
                                       << QStringLiteral("previous version");
        QTest::newRow("newer, cancel") << QStringLiteral("9.9") << int(QMessageBox::Cancel) << -2
                                       << QStringLiteral("newer VELMAR version <i>9.9</i>");
        QTest::newRow("same") << QStringLiteral("3.0.0") << 0 << 1 << QString();
    }
    void asksAboutOtherVersions()
    {
        QFETCH(QString, version);
        QFETCH(int, answer);
        QFETCH(int, code);
        QFETCH(QString, asked);
        OpenFixture project;
        project.setFileVersion(version);
        // The answer has to be queued before the opening starts, because the prompt appears and is
        // answered inside open().
        if (answer != 0)
            project.prompts.enqueue(answer);

        const basic::ErrorCode result = project.open();

        QCOMPARE(result.code, code);
        if (asked.isEmpty()) {
            QVERIFY(project.prompts.askedTitles().isEmpty());
        } else {
            QCOMPARE(
                project.prompts.askedTitles(), QStringList {QStringLiteral("Opening Project")});
            QVERIFY(project.prompts.askedTexts().first().contains(asked));
        }
        if (code < 0)
            QCOMPARE(result.message(), QStringLiteral("Aborted by User."));
        // No project was open before, so a cancelled opening has to leave the name empty, and an
        // accepted one sets it.
        QCOMPARE(project.navigator.getProjectInfo().getFileName(),
            code > 0 ? project.projectFile() : QString());
    }

    // An opening given up after the project was closed and named leaves no project under the
    // name, so that no later save writes an empty document list over the file. A model named
    // outside the project folder is as missing as a removed one, even where a file of that name
    // stands.
    void missingModelFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("answer");
        QTest::newRow("removed: abort") << "a.modGEO.zrixml" << int(QMessageBox::Abort);
        QTest::newRow("removed: continue") << "a.modGEO.zrixml" << int(QMessageBox::Yes);
        QTest::newRow("named outside the folder: abort")
            << "../a.modGEO.zrixml" << int(QMessageBox::Abort);
        // Seen from the project folder, "sub/../../a.modGEO.zrixml" goes down one level and up
        // two, and so ends at the same place as "../a.modGEO.zrixml". A check for a leading ".."
        // alone would miss it.
        QTest::newRow("climbing through a subfolder: abort")
            << "sub/../../a.modGEO.zrixml" << int(QMessageBox::Abort);
        // The absolute path cannot stand in the table, since the temporary folder is made later.
        // The test puts the real root in place of {root}.
        QTest::newRow("named by its absolute path: abort")
            << "{root}/a.modGEO.zrixml" << int(QMessageBox::Abort);
    }
    void missingModelFile()
    {
        QFETCH(QString, stored);
        QFETCH(int, answer);
        OpenFixture project;
        stored.replace(QLatin1String("{root}"), project.root.path());
        // The first two rows remove the file. The others put a readable copy at the outside place
        // and rewrite the entry in the project file, so that the model counts as missing because
        // of where it is named and not because nothing is there.
        if (stored == QLatin1String("a.modGEO.zrixml")) {
            QVERIFY(QFile::remove(project.storedModel()));
        } else {
            project.root.writeFile(
                QStringLiteral("a.modGEO.zrixml"), testSupport::readFile(project.storedModel()));
            project.root.writeFile(QStringLiteral("project/P.pfs"),
                testSupport::readFile(project.projectFile())
                    .replace("a.modGEO.zrixml", stored.toUtf8()));
        }
        project.prompts.enqueue(answer);

        const basic::ErrorCode result = project.open();

        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Open project error")});
        // Prompt and error line show the name as the project file stores it, for example
        // "../a.modGEO.zrixml", and not a resolved path.
        QVERIFY(project.prompts.askedTexts().first().contains(
            QStringLiteral("- <b>%1</b><br>").arg(stored)));
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("Model file does not exist: [%1]").arg(stored)));
        QCOMPARE(project.navigator.getOpeningDepth(), 0);
        // Abort must undo everything: no name, no documents, no content. The other answer, Yes,
        // goes on and ends with code 2, as for a model that could not be read.
        if (answer == QMessageBox::Abort) {
            QCOMPARE(result.code, -2);
            QCOMPARE(result.message(), QStringLiteral("Aborted by User."));
            QVERIFY(project.progress.messages.contains(
                QStringLiteral("Opening project aborted by user.")));
            QCOMPARE(project.navigator.getProjectInfo().getFileName(), QString());
            QCOMPARE(project.navigator.getDocumentModel()->itemCount(), 0);
            QVERIFY(!project.navigator.hasProjectContent());
        } else {
            // The project opens, naming the model it could not read.
            QCOMPARE(result.code, 2);
            QVERIFY(result.message().endsWith(QStringLiteral("/a.modGEO.zrixml")));
            QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        }
    }

    // A model file replaced by a link out of the project is kept like a damaged one: the
    // opening names it, the save keeps its entry and writes nothing through the link.
    void modelFileReplacedByALinkIsKept()
    {
        OpenFixture project;
        // The copy has to be made before the model is removed, because it is read from there. The
        // link then takes the model's own path and points at the copy outside the project folder.
        const QString outside = project.root.writeFile(
            QStringLiteral("elsewhere/a.zrixml"), testSupport::readFile(project.storedModel()));
        QVERIFY(QFile::remove(project.storedModel()));
        QVERIFY(QFile::link(outside, project.storedModel()));
        const QByteArray held = testSupport::readFile(outside);

        const basic::ErrorCode result = project.open();
        QCOMPARE(result.code, 2);
        QVERIFY2(result.message().endsWith(project.storedModel()), qPrintable(result.message()));

        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        QVERIFY(testSupport::readFile(project.projectFile()).contains("a.modGEO.zrixml"));
        // Two checks for two ways to go wrong: a save that replaced the link with a plain file
        // would fail here, and one that wrote through the link would change the bytes compared
        // below.
        QVERIFY(QFileInfo(project.storedModel()).isSymLink());
        QCOMPARE(testSupport::readFile(outside), held);
    }

    // Opened by the user, a project with a model it could not read says which.
    void userIsToldWhichModelCouldNotBeRead()
    {
        OpenFixture project;
        // The model ends inside a tag, so it cannot be parsed, but the file exists. That leads to
        // a message after the opening and not to the question about missing files.
        project.root.writeFile(QStringLiteral("project/a.modGEO.zrixml"), "<zri><object3D");
        QVERIFY(project.navigator.closeProject(false));
        // Answers the box that names the model. It is queued before the call because
        // openProjectWithCheck shows the box before it returns.
        project.prompts.enqueue(int(QMessageBox::Ok));

        project.navigator.openProjectWithCheck(project.projectFile());

        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Opening Project")});
        QVERIFY(project.prompts.askedTexts().first().endsWith(project.storedModel()));
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
    }

    // The pin options of a project file are taken when their scale is one the program's controls
    // could set; another scale is named to the user and the current one stays.
    void pinScaleOfTheProjectFile_data()
    {
        // The value 0.2 is the scale in force before the opening, and refused rows expect it back.
        // The accepted range is 0.01 to 1e+10: 0.5 lies inside, 0 and -3 lie below, and 1e300 is a
        // valid double but far above.
        QTest::addColumn<QString>("scale");
        QTest::addColumn<double>("taken");
        QTest::newRow("usable") << "0.5" << 0.5;
        QTest::newRow("no number") << "nan" << 0.2;
        QTest::newRow("endless") << "inf" << 0.2;
        QTest::newRow("negative") << "-3" << 0.2;
        QTest::newRow("zero") << "0" << 0.2;
        QTest::newRow("beyond any site") << "1e300" << 0.2;
        QTest::newRow("no text") << "x" << 0.2;
    }
    void pinScaleOfTheProjectFile()
    {
        QFETCH(QString, scale);
        QFETCH(double, taken);
        OpenFixture project;
        QFile file(project.projectFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The element may have been written empty, self-closed with attributes, or with content,
        // and the pattern has a branch for each. The dot must match line ends too, because the
        // content may span lines. Being static, the expression is built once for all rows.
        static const QRegularExpression element(
            QStringLiteral("<createObjectOptions(/>|[^/][^>]*/>|>.*?</createObjectOptions>)"),
            QRegularExpression::DotMatchesEverythingOption);
        // Without this check a project file that lacks the element would be written back
        // unchanged, and the test would read the default options instead of its own.
        QVERIFY(text.contains(element));
        text.replace(
            element, QStringLiteral("<createObjectOptions type=\"1\" scale=\"%1\"/>").arg(scale));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();

        QCOMPARE(project.open().code, 1);
        // The type is taken in every row, so a refused scale does not discard the option that
        // stands beside it.
        QCOMPARE(velmarCore::CreateObjectOptions::instance().type, 1);
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, taken);
        // The comparison works both ways: the warning must appear for refused scales and must not
        // appear for 0.5. It quotes the text of the file, such as [1e300] or [x], and not a parsed
        // number.
        const bool warned = project.progress.errors.contains(
            QStringLiteral("The pin scale [%1] of the project file is no number or lies outside "
                           "0.01 to 1e+10; the scale 0.2 is kept.")
                .arg(scale));
        QVERIFY2(warned == (taken != 0.5), qPrintable(project.progress.errors.join('|')));
    }

    // A stored model that holds an element beyond any real site opens without it, and the
    // user is told how many were left out.
    void storedModelElementsBeyondAnySiteAreLeftOut()
    {
        OpenFixture project;
        // Template for one surface, with %1 as both ID and name. It is copied before each use
        // because QByteArray::replace changes the array in place.
        const QByteArray surface = R"(<object3D ID="%1" name="%1"/>)";
        // Builds one triangle from the points (x, 0, 0), (1, 0, 0) and (0, 1, 0). With x = 0 it is
        // an ordinary small one; with x = 1e300 a single coordinate exceeds the limit of 1e+10,
        // and that is enough for the whole object to be left out.
        const auto mesh = [](const char* id, const char* x) {
            return QByteArray("<data3D refID='") + id + "'><p x='" + x
                + "' y='0' z='0'/><p x='1' y='0' z='0'/><p x='0' y='1' z='0'/>"
                  "<t p1='0' p2='1' p3='2'/></data3D>";
        };
        project.root.writeFile(QStringLiteral("project/a.modGEO.zrixml"),
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
                + QByteArray(surface).replace("%1", "near")
                + QByteArray(surface).replace("%1", "far")
                + "</rootContainer></objectSection><objectDataSection>" + mesh("near", "0")
                + mesh("far", "1e300") + "</objectDataSection></objects>");

        // The code is 1 and not 2: the file itself was read whole, and the object left out is
        // reported through the progress errors.
        QCOMPARE(project.open().code, 1);
        QCOMPARE(project.geometryModels(), 1);
        const model::IModel* opened
            = project.navigator.getDomainGeometry()->getProject()->getModels().first();
        QVERIFY(opened->getRepository()->getObject(QStringLiteral("near")));
        QVERIFY(!opened->getRepository()->getObject(QStringLiteral("far")));
        QVERIFY2(project.progress.errors.contains(QStringLiteral(
                     "WARNING: 1 object(s) with coordinates beyond any real site (more than "
                     "1e+10 from the origin) or that are no number were left out.")),
            qPrintable(project.progress.errors.join('|')));
    }

    // Damaged property programs are named and kept; the rest of the project opens.
    void damagedPropertyProgramsAreKept()
    {
        OpenFixture project;
        // The name comes from the persistence class, so that the damaged file stands under a name
        // the opening looks for.
        const QString programs = domainBim::PersistencePropertyPrograms::fileName(2);
        const QString path
            = project.root.writeFile(QStringLiteral("project/P.prgs/") + programs, "<broken");

        const basic::ErrorCode result = project.open();

        QCOMPARE(result.code, 2);
        QVERIFY2(result.message().endsWith(path), qPrintable(result.message()));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Activities ...")));
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        // The save is the real test of "kept": it must not write its own state over the file that
        // the opening could not read.
        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        QCOMPARE(testSupport::readFile(path), QByteArray("<broken"));
    }

    // Empty content means that the file is removed and not replaced. The damaged contents all
    // break off before their root element is closed.
    void missingSiblingFileIsAWarning_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("colour scheme missing") << QStringLiteral(".cs.xml") << QByteArray();
        QTest::newRow("colour scheme damaged")
            << QStringLiteral(".cs.xml") << QByteArray("<materialMappingList><mmsList>");
        QTest::newRow("top views missing") << QStringLiteral(".tv.xml") << QByteArray();
        // A damaged file adds none of its top views.
        QTest::newRow("top views damaged")
            << QStringLiteral(".tv.xml") << QByteArray("<tvlist><tv name=\"a\"/><tv>");
        QTest::newRow("cutting lines missing") << QStringLiteral(".cut.xml") << QByteArray();
        QTest::newRow("cutting lines damaged")
            << QStringLiteral(".cut.xml") << QByteArray("<CuttingObjectsModel><a>");
    }
    void missingSiblingFileIsAWarning()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        OpenFixture project;
        QVERIFY(QFile::remove(project.directory() + QStringLiteral("/P") + suffix));
        if (!content.isEmpty())
            project.root.writeFile(QStringLiteral("project/P") + suffix, content);

        // A damaged file is kept as it is, and the opening names it.
        const QString path = project.directory() + QStringLiteral("/P") + suffix;
        // An absent file is a mere warning and leaves the code at 1. A damaged one raises it to 2,
        // because there is something on disk that must be kept.
        QCOMPARE(project.open().code, content.isEmpty() ? 1 : 2);

        const QString warning = (content.isEmpty() ? QStringLiteral("not found: %1")
                                                   : QStringLiteral("reading error: %1"))
                                    .arg(suffix);
        // Holds in all rows: the fixture's project has no top views, and in the damaged file even
        // the complete entry named "a" before the break must not be added.
        QVERIFY(project.navigator.getTopViews().empty());
        // The final line carries the warning with the suffix alone, for example "(with warnings:
        // not found: .cs.xml)." It goes to the errors and not to the messages.
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("Project [%1] opened  (with warnings: %2).")
                .arg(project.projectFile(), warning)));
        QCOMPARE(project.progress.errors.contains(
                     QStringLiteral("The file [%1] could not be read whole; it is kept as it is.")
                         .arg(path)),
            !content.isEmpty());
        // Bookmarks are the last part read, so this line shows that the opening went through to
        // its end despite the warning.
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reading Bookmarks. Done.")));
    }

    // A side file cut in its middle opens with what was read before the cut, and stays on disk
    // as it was: the next save writes the project's lines and records beside it.
    void aCutSideFileKeepsWhatWasReadBeforeTheCut_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        // Lines or records read whole before the cut.
        QTest::addColumn<int>("kept");
        // One complete cutting line, with %1 for its id. The arrays below put three of them into
        // an object whose closing tag is missing, as is that of the root.
        const QByteArray line = "<cutline id=\"%1\" mode=\"1\" dist=\"0\"><p1 x=\"0\" y=\"0\" "
                                "z=\"0\"/><p2 x=\"1\" y=\"0\" z=\"0\"/><created/>"
                                "<createdBy>me</createdBy></cutline>";
        const QByteArray lines = "<?xml version=\"1.0\"?><CuttingObjectsModel version=\"2.2.1\">"
                                 "<options closeCuts=\"true\"/><object id=\"s-wall\" refX=\"0\" "
                                 "refY=\"0\" refZ=\"0\">"
            + QByteArray(line).replace("%1", "l1") + QByteArray(line).replace("%1", "l2")
            + QByteArray(line).replace("%1", "l3");
        // The last 40 bytes cover the 35 of the third line's createdBy element and closing tag,
        // and 5 of the created tag, so the text ends in "<crea". The lines l1 and l2 are whole,
        // which gives 2. The next row keeps all three lines and lacks just the outer closing tags,
        // which gives 3.
        QTest::newRow("cutting lines cut in a line")
            << QStringLiteral(".cut.xml") << lines.left(lines.size() - 40) << 2;
        QTest::newRow("cutting lines cut after a line")
            << QStringLiteral(".cut.xml") << lines << 3;
        // The records Site and Lot are complete and the third breaks off inside its name
        // attribute, so 2 remain.
        const QByteArray records
            = "<?xml version=\"1.0\"?><GlobalProperties><PropertyModel>"
              "<propRec name=\"Site\" dt=\"xs:string\" value=\"North\"/>"
              "<propRec name=\"Lot\" dt=\"xs:string\" value=\"7\"/><propRec name=\"Co";
        QTest::newRow("property records")
            << QStringLiteral(".prjProp.xml") << records << 2;
    }
    void aCutSideFileKeepsWhatWasReadBeforeTheCut()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(int, kept);
        OpenFixture project;
        const QString path
            = project.root.writeFile(QStringLiteral("project/P") + suffix, content);

        QCOMPARE(project.open().code, 2);
        // The two kinds of file fill different models, so the suffix decides which one is counted.
        const int read = suffix == QLatin1String(".cut.xml")
            ? project.navigator.getDomainGeometry()
                  ->getProject()
                  ->getCuttingObjectsModel()
                  .itemCount()
            : project.navigator.getPropertyModel()->itemCount();
        QCOMPARE(read, kept);
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("The file [%1] could not be read whole; it is kept as it is.")
                .arg(path)));

        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        QCOMPARE(testSupport::readFile(path), content);
        // QFileInfo::size() is 0 for a file that does not exist, so one check covers both that the
        // file beside was written and that it is not empty.
        QVERIFY(QFileInfo(model::besideUnreadFile(path)).size() > 0);
    }

    // A calendar file whose hours a day no working day can have opens with its calendar on
    // 8 hours and a warning that names the file, the calendar and the value.
    void calendarOfNoWorkingHoursIsAWarning()
    {
        OpenFixture project;
        // The hpd value of 0 is the one at fault; the calendar around it is well formed. It must
        // therefore still be found by its ID "c", while the warning calls it by its name "Site".
        project.root.writeFile(QStringLiteral("project/P.cal.xml"),
            "<calModel><calList><cal ID=\"c\" name=\"Site\"><options hpd=\"0\" dpm=\"20\"/>"
            "</cal></calList></calModel>");

        QCOMPARE(project.open().code, 1);

        const domainActivities::Calendar* site = project.navigator.getDomainActivities()
                                                     ->getProject()
                                                     ->getCalendarModel()
                                                     .findCalendar(QStringLiteral("c"));
        QVERIFY(site);
        QCOMPARE(site->getHoursPerDay(), 8.0);
        // filter() looks for a part of a line, since this warning is embedded in the longer
        // closing line of the opening. The check below must come before first(), which may not be
        // called on an empty list.
        const QStringList warned = project.progress.errors.filter(QStringLiteral(
            ".cal.xml: Site: A working day of 0 hours is refused: a day has more than 0 and at "
            "most 24 hours; 8 hours are kept."));
        QVERIFY2(!warned.isEmpty(), qPrintable(project.progress.errors.join('|')));
        QVERIFY(warned.first().startsWith(
            QStringLiteral("Project [%1] opened  (with warnings:").arg(project.projectFile())));
    }

    // Offline, a database model is read from the file of its name that stands in the project
    // folder; one named outside the folder is not looked for there.
    void offlineOpeningMapsDatabaseModelsToFiles_data()
    {
        // The columns are the name in the project file, the place of the model file below the
        // temporary root, the name expected after the opening, and the number of models loaded. In
        // the second row the file stands exactly where "../a.zrixml" would lead, yet the name
        // stays "../a.geodb" and nothing is loaded.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<int>("models");
        QTest::newRow("in the folder") << "a.geodb" << "project/a.zrixml" << "a.zrixml" << 1;
        QTest::newRow("named outside the folder")
            << "../a.geodb" << "a.zrixml" << "../a.geodb" << 0;
    }
    void offlineOpeningMapsDatabaseModelsToFiles()
    {
        QFETCH(QString, stored);
        QFETCH(QString, placed);
        QFETCH(QString, mapped);
        QFETCH(int, models);
        OpenFixture project;
        QByteArray bytes = testSupport::readFile(project.projectFile());
        QVERIFY(bytes.contains("a.modGEO.zrixml"));
        project.root.writeFile(
            QStringLiteral("project/P.pfs"), bytes.replace("a.modGEO.zrixml", stored.toUtf8()));
        // The model file is moved, not copied, so that no file is left under its old name.
        QVERIFY(QFile::rename(project.storedModel(), project.root.filePath(placed)));
        // The options are built here because open() sets flags[0] alone, and this opening needs
        // flags[8] as well.
        model::OpenProjectOptions options;
        options.flags[0] = false;
        options.flags[8] = true;

        // Code 1 is expected in both rows: a database model without a usable file neither stops
        // the opening nor raises a prompt, unlike the missing files in missingModelFile.
        QCOMPARE(project.navigator.readProjectFile(project.projectFile(), options).code, 1);

        QVERIFY(project.prompts.askedTitles().isEmpty());
        // The stored model in the list, the default model as the project's default.
        QCOMPARE(project.geometryModels(), models);
        QStringList names;
        for (const Document* document : project.navigator.getDocumentModel()->getDocuments())
            names << document->metaData.getProjectFileName();
        QVERIFY2(names.contains(mapped), qPrintable(names.join(QLatin1Char('|'))));
    }

    void openSlotsShowTheErrorBox()
    {
        OpenFixture project;
        QCOMPARE(project.open().code, 1);
        const int documents = project.navigator.getDocumentModel()->itemCount();
        const QString missing = project.directory() + QStringLiteral("/Q.pfs");
        // Answers are taken in the order of the queue: the path goes to the file dialog, the Ok to
        // the error box that follows.
        project.prompts.enqueue(missing);
        project.prompts.enqueue(int(QMessageBox::Ok));

        project.navigator.openProject();

        QCOMPARE(project.prompts.askedTitles(),
            (QStringList {
                QStringLiteral("Open Project"), QStringLiteral("Opening Project failed")}));
        // The box shows the message of the refused opening with its code in brackets, here -6 for
        // a missing file.
        QCOMPARE(project.prompts.askedTexts().last(),
            QStringLiteral("An unrecoverable error occurred while loading the project.\nReported "
                           "Error:\nProject\n%1\ndoes not exist. (-6)")
                .arg(missing));
        // The open project was not touched by the failed opening.
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        QCOMPARE(project.navigator.getDocumentModel()->itemCount(), documents);

        // A cancelled version prompt shows no error box.
        project.setFileVersion(QStringLiteral("1.4"));
        // Clearing removes the titles recorded so far; otherwise the list compared below would
        // still begin with the two from the first part.
        project.prompts.clear();
        project.prompts.enqueue(int(QMessageBox::Cancel));
        project.navigator.openProjectWithCheck(project.projectFile());
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Opening Project")});
    }

    // The structure elements are drawn in the view of every opened project, until it closes.
    // A view owns what draws in it: one that goes takes the painter along, and the view of the
    // next opening gets a new one.
    void anOpenedProjectDrawsItsStructure()
    {
        OpenFixture project;
        // Declared after the fixture, the view is destroyed before the navigator. The navigator
        // therefore has to be told to drop it whenever the view goes.
        auto view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(view.get());
        domainBim::DomainBuildingStructure* structure
            = project.navigator.getDomainBuildingStructure();
        QVERIFY(!structure->isPainterEnabled());
        QSignalSpy enabled(structure, &domainBim::DomainBuildingStructure::painterEnabled);
        QCOMPARE(project.open().code, 1);
        // The painter follows the project and not the view: setting the view alone left it off,
        // the opening turns it on, and closing turns it off again. The last recorded signal has to
        // agree with the state each time.
        QVERIFY(structure->isPainterEnabled());
        QCOMPARE(enabled.last().first().toBool(), true);
        project.navigator.closeProject(false);
        QVERIFY(!structure->isPainterEnabled());
        QCOMPARE(enabled.last().first().toBool(), false);

        QCOMPARE(project.open().code, 1);
        // The view is taken from the navigator before it is deleted, while the project is still
        // open. In the other order the navigator would hold a pointer to a deleted widget.
        project.navigator.setGLWidget(nullptr);
        view.reset();
        auto next = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(next.get());
        QCOMPARE(project.open().code, 1);
        QVERIFY(structure->isPainterEnabled());
        // The second view is a local object too and dies before the fixture, whose destructor
        // still closes the project.
        project.navigator.setGLWidget(nullptr);
    }

    // A default model that cannot be read is named and kept; the project opens with the one a
    // new project gets.
    void damagedDefaultModelIsKept()
    {
        OpenFixture project;
        const QString path
            = project.root.writeFile(QStringLiteral("project/P.velmar.zrixml"), "not a model");

        const basic::ErrorCode result = project.open();

        // A damaged default model gives 2 and is named. An absent one gives 1, as the next test
        // shows, since there is then no file to keep.
        QCOMPARE(result.code, 2);
        QVERIFY2(result.message().contains(path), qPrintable(result.message()));
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), project.projectFile());
        // The navigator still has a default model, but not the one from the file. The save below
        // must not write this substitute over the damaged file.
        QVERIFY(project.navigator.getDomainGeometry()->getProject()->getDefaultModel());
        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        QCOMPARE(testSupport::readFile(path), QByteArray("not a model"));
    }

    // A project without its default-model file gets the colour scheme a new project gets.
    void missingDefaultModelGivesTheBuiltInColourScheme()
    {
        OpenFixture project;
        QVERIFY(QFile::remove(project.directory() + QStringLiteral("/P.velmar.zrixml")));

        QCOMPARE(project.open().code, 1);

        const domainGeometry3D::Model* defaultModel
            = project.navigator.getDomainGeometry()->getProject()->getDefaultModel();
        QVERIFY(defaultModel);
        // The name tells that the model came from the built-in colour scheme. The materials are
        // checked as well, because a model with the right name could still be empty.
        QCOMPARE(
            defaultModel->getName(), QStringLiteral("Default Model [material-colorscheme.zrixml]"));
        QVERIFY(!defaultModel->getMaterials().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc generates for it has to
// be included here, after the class definition.
VELMAR_TEST(TestNavigatorOpen)
#include "tst_navigatoropen.moc"
