/*
 * Checks how a project's document list is loaded: which stored model files are read, what happens
 * to entries whose file is missing, damaged or outside the project folder, and when a changed
 * source is imported again. ProjectFolder sets up the files and Document entries, and its load
 * method passes them to loadDocumentList, which takes the documents over and empties the list.
 * Files, entries and queued answers must therefore be in place before load. The tests then read
 * the document model, the domain projects, the prompts, the progress lines and the change records.
 * The last test covers closing the loaded project with its save prompt.
 */
#include <navigator/boqformats.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainDB/databasemodel.h>

#include <domainGeometry3D/geometryproject.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <persistence/persistenceboq.h>

#include <model/changerecord.h>
#include <model/model.h>
#include <model/repository.h>
#include <model/project.h>
#include <model/unreadfiles.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <utility>

using domainBim::Document;

namespace {

// The navigator with a save whose result the test chooses.
class ListNavigator : public velmarCore::NavigatorProject
{
public:
    // Replaces the save made on closing: nothing is written, the call is counted and the scripted
    // result is returned. That lets a test play a failed save. Other ways of saving, such as
    // saveProjectWait, are not replaced.
    bool saveBeforeClose(const QString&) override
    {
        ++saves;
        return saveSucceeds;
    }

    bool saveSucceeds = true;
    int saves = 0;
};

// Gives an empty array when the file cannot be opened, without failing the test here.
QByteArray fixture(const QString& relative)
{
    QFile file(testSupport::dataPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves both as stored model and as source, so a model imported again can be told from the stored
// one only by its marks and records, not by its content.
const QString zrixmlFixture = QStringLiteral("formats/zrixml/golden-surface.zrixml");

// A project folder "project" inside a temporary folder, with its stored models, the sources
// they were imported from, and the document list that names them.
struct ProjectFolder
{
    testSupport::TempFolder root;
    ListNavigator navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    // Raw pointers that belong to the fixture until load passes them to the navigator. Whatever is
    // still in the list at the end is deleted by the destructor.
    QList<Document*> documents;
    // One day back, so a source file written during the test is newer than its import.
    QDateTime imported = QDateTime::currentDateTime().addDays(-1);

    ProjectFolder() { navigator.setProgress(&progress); }
    ~ProjectFolder()
    {
        navigator.removeProgress(&progress);
        // The document model lets go of its entries before the remaining documents are deleted. A
        // document must not be in both places by then.
        navigator.getDocumentModel()->clear();
        qDeleteAll(documents);
    }

    // A subfolder of the temporary folder, so that a path such as "../outside.zrixml" leaves the
    // project and still lies within the test's own area.
    QString directory() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return directory() + QStringLiteral("/P.pfs"); }
    // Copies a test data file into the project folder under the given name and returns its full
    // path.
    QString stored(const QString& name, const QString& relative)
    {
        return root.writeFile(QStringLiteral("project/") + name, fixture(relative));
    }
    // A source written now, after the import time.
    QString source(const QString& name, const QByteArray& bytes)
    {
        return root.writeFile(QStringLiteral("sources/") + name, bytes);
    }
    Document* add(const QString& storedName, const QString& sourcePath = QString())
    {
        auto* document = new Document;
        // The ids count up with the list: the first document is "id-0", the second "id-1". Tests
        // compare with these ids, so documents must not be removed between two adds.
        document->modelID = QStringLiteral("id-%1").arg(documents.size());
        document->modelName = QStringLiteral("Model %1").arg(documents.size());
        // The project file name is the stored model, relative to the project folder. The export
        // file name below is the source it was imported from; it stays empty when the test is not
        // about sources.
        document->metaData.setProjectFileName(storedName);
        document->metaData.setExportFileName(sourcePath);
        document->metaData.setImported(imported);
        documents.append(document);
        // The pointer is returned so that a test can change the entry before the load.
        return document;
    }
    // Passes the member list itself, so after the call it shows which documents the navigator did
    // not take.
    velmarCore::NavigatorProject::DocumentListResult load(
        model::OpenProjectOptions options = model::OpenProjectOptions(),
        const QString& version = QStringLiteral("3.0.0"))
    {
        return navigator.loadDocumentList(documents, projectFile(), version, options);
    }
    int loadedDocuments() const { return navigator.getDocumentModel()->itemCount(); }
    // Tests compare this with a count taken before the load, since the project need not start
    // without models.
    int geometryModels() const
    {
        return navigator.getDomainGeometry()->getProject()->getModels().size();
    }
    QStringList changeTexts() const
    {
        QStringList texts;
        for (const model::ChangeRecord& record : navigator.getChangeRecords())
            texts.append(record.getText());
        return texts;
    }
};

} // namespace

class TestNavigatorDocumentList : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void loadsStoredModelsOfEachFormat()
    {
        ProjectFolder project;
        project.stored(QStringLiteral("a.modGEO.zrixml"), zrixmlFixture);
        project.stored(
            QStringLiteral("b.modGEO.zr2"), QStringLiteral("formats/zr2/one-surface.zr2"));
        project.stored(
            QStringLiteral("s.modTS.tsxml"), QStringLiteral("formats/tsxml/schedule-nested.tsxml"));
        // This source is no path of an existing file; it must be passed over without a question,
        // as the empty title list below shows.
        project.add(QStringLiteral("a.modGEO.zrixml"), QStringLiteral("CREATED_BY_VELMAR"));
        project.add(QStringLiteral("b.modGEO.zr2"));
        project.add(QStringLiteral("s.modTS.tsxml"));
        const int modelsBefore = project.geometryModels();
        // Attached before the load, because a spy records only the signals sent after it was made.
        QSignalSpy started(
            project.navigator.getDocumentModel(), &domainBim::DocumentModel::transactionStarted);

        const auto result = project.load();

        QVERIFY(project.documents.isEmpty());
        QCOMPARE(project.loadedDocuments(), 3);
        // Three documents but one transaction: they join the model together and its views are told
        // once.
        QCOMPARE(started.count(), 1);
        // Two of the three files hold geometry; the third is a schedule and is counted with the
        // activities on the next line.
        QCOMPARE(project.geometryModels(), modelsBefore + 2);
        QCOMPARE(project.navigator.getDomainActivities()->getProject()->getModels().size(), 1);
        const QList<Document*>& loaded = project.navigator.getDocumentModel()->getDocuments();
        // The loaded list keeps the order of the project's list, so positions can be compared.
        QCOMPARE(loaded.at(0)->kind, qint32(Document::KindGeometry));
        QCOMPARE(loaded.at(0)->model->getID(), QStringLiteral("id-0"));
        QCOMPARE(
            loaded.at(0)->getMetaData().getProjectFileName(), QStringLiteral("a.modGEO.zrixml"));
        QCOMPARE(loaded.at(2)->kind, qint32(Document::KindSchedule));
        QVERIFY(result.updatedModels.isEmpty());
        QCOMPARE(project.prompts.askedTitles(), QStringList());
        QCOMPARE(project.progress.messages.last(), QStringLiteral("Reading document list. Done."));
    }

    void schedulesOfOldProjectsLoseTheIdentifierFlag_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("useGuid");
        // The project version decides: 2.0.3 loses the flag, 2.1.0 keeps it. The limit lies after
        // the first and at or before the second.
        QTest::newRow("2.0.3") << QStringLiteral("2.0.3") << false;
        QTest::newRow("2.1.0") << QStringLiteral("2.1.0") << true;
    }
    void schedulesOfOldProjectsLoseTheIdentifierFlag()
    {
        QFETCH(QString, version);
        QFETCH(bool, useGuid);
        ProjectFolder project;
        project.stored(
            QStringLiteral("s.tsxml"), QStringLiteral("formats/tsxml/schedule-nested.tsxml"));
        project.add(QStringLiteral("s.tsxml"));

        project.load(model::OpenProjectOptions(), version);

        QCOMPARE(project.loadedDocuments(), 1);
        QCOMPARE(
            project.navigator.getDocumentModel()->getDocuments().first()->importOptions.useGuid,
            useGuid);
    }

    // A stored model inside the project folder that cannot be read keeps its entry, without a
    // model, and its file is kept from the next save; one outside the folder is left out.
    void unreadableStoredModelKeepsItsEntry_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("kept");
        QTest::newRow("missing") << QStringLiteral("missing.zrixml") << true;
        QTest::newRow("outside the folder") << QStringLiteral("../outside.zrixml") << false;
        // The data function has no folder yet, so the row carries a placeholder that the test
        // replaces with the real path.
        QTest::newRow("absolute outside") << QStringLiteral("<root>/outside.zrixml") << false;
        QTest::newRow("damaged") << QStringLiteral("truncated.zrixml") << true;
        QTest::newRow("damaged schedule") << QStringLiteral("broken.tsxml") << true;
    }
    void unreadableStoredModelKeepsItsEntry()
    {
        QFETCH(QString, storedName);
        QFETCH(bool, kept);
        ProjectFolder project;
        // A readable model, so the rows outside the folder are refused for their place and not for
        // their content.
        project.root.writeFile(QStringLiteral("outside.zrixml"), fixture(zrixmlFixture));
        project.stored(
            QStringLiteral("truncated.zrixml"), QStringLiteral("formats/zrixml/truncated.zrixml"));
        // Markup that ends within a tag, so the schedule reader cannot finish it.
        project.root.writeFile(QStringLiteral("project/broken.tsxml"), "<schedule><task");
        storedName.replace(QStringLiteral("<root>"), project.root.path());
        const int modelsBefore = project.geometryModels();
        Document* document = project.add(storedName);

        project.load();

        QCOMPARE(project.loadedDocuments(), kept ? 1 : 0);
        // In none of the rows may a half-read geometry model stay in the project.
        QCOMPARE(project.geometryModels(), modelsBefore);
        QVERIFY(!project.progress.errors.isEmpty());
        // Resolves the dots, so that "project/../outside.zrixml" is compared as the file beside
        // the project folder.
        const QString path = QDir::cleanPath(project.directory() + QLatin1Char('/') + storedName);
        QCOMPARE(model::isUnreadFile(path), kept);
        if (kept) {
            QCOMPARE(project.navigator.getDocumentModel()->getDocuments().first(), document);
            QVERIFY(!document->model);
            // The document now belongs to the document model; taking it off this list, if it is
            // still there, keeps the destructor from deleting it too.
            project.documents.removeOne(document);
        } else {
            QVERIFY(project.documents.isEmpty());
        }
    }

    // The project's own schedule file cut in its middle loads with the tasks read before the
    // cut; the file is kept as it is, and a save writes the changed schedule beside it.
    void aCutStoredScheduleLoadsWhatWasReadAndStays()
    {
        ProjectFolder project;
        const QByteArray whole
            = fixture(QStringLiteral("formats/tsxml/schedule-nested.tsxml"));
        // Keeps all bytes before the task with ID 4. The closing tags are lost as well, so the
        // reader meets the end of the data inside the schedule.
        const QByteArray cut = whole.left(whole.indexOf("<task ID=\"4\""));
        const QString path = project.root.writeFile(QStringLiteral("project/s.tsxml"), cut);
        project.add(QStringLiteral("s.tsxml"));

        project.load();

        QCOMPARE(project.loadedDocuments(), 1);
        model::IModel* schedule = project.navigator.getDocumentModel()->getDocuments().first()->model;
        QVERIFY(schedule);
        // The task "t-pour" stands before the cut and "t-cure" after it; the first must be there
        // and the second must not.
        QVERIFY(schedule->getRepository()->getObject(QStringLiteral("t-pour")));
        QVERIFY(!schedule->getRepository()->getObject(QStringLiteral("t-cure")));
        // The file is marked although a model was loaded: saving over it would destroy the part
        // that could not be read.
        QVERIFY(model::isUnreadFile(path));
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("The file [%1] could not be read whole; it is kept as it is.").arg(path)));

        // Marks the schedule as changed, so that the save has a reason to write it.
        schedule->getMetaData().setModified();
        QVERIFY(project.navigator.saveProjectWait(0, false, false, project.projectFile()));
        // The cut file still has its bytes, and the schedule went to the name that
        // besideUnreadFile gives for it.
        QCOMPARE(testSupport::readFile(path), cut);
        QVERIFY(testSupport::readFile(model::besideUnreadFile(path)).contains("t-pour"));
    }

    void missingDatabases_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("storedName");
        const QStringList notFound {QStringLiteral("File not found")};
        const QStringList dbMissing {QStringLiteral("Database not found")};
        const QStringList choose {
            QStringLiteral("Database not found"), QStringLiteral("Choose Database")};
        // A missing Access database is only reported; its entry stays in the list without a stored
        // name.
        QTest::newRow("access") << QStringLiteral("/nowhere/props.accdb")
                                << QVariantList {int(QMessageBox::Ok)} << notFound << 1
                                << QString();
        // A missing SQLite database may be replaced by the user. Answering No, or cancelling the
        // chooser as in the next row, drops the document.
        QTest::newRow("sqlite, not chosen")
            << QStringLiteral("/nowhere/props.db") << QVariantList {int(QMessageBox::No)}
            << dbMissing << 0 << QString();
        QTest::newRow("sqlite, chooser cancelled")
            << QStringLiteral("/nowhere/props.db")
            << QVariantList {int(QMessageBox::Yes), QString()} << choose << 0 << QString();
        // The chosen file is the project's own P.db, so it becomes the stored name.
        QTest::newRow("sqlite, the project's own chosen")
            << QStringLiteral("/nowhere/props.db")
            << QVariantList {int(QMessageBox::Yes), QStringLiteral("<dir>/P.db")} << choose << 1
            << QStringLiteral("P.db");
        // The file lies in the same folder but is not the project's own database. The document
        // stays in the list, with an empty stored name.
        QTest::newRow("sqlite, another chosen")
            << QStringLiteral("/nowhere/props.db")
            << QVariantList {int(QMessageBox::Yes), QStringLiteral("<dir>/other.db")} << choose << 1
            << QString();
    }
    void missingDatabases()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, titles);
        QFETCH(int, loaded);
        QFETCH(QString, storedName);
        ProjectFolder project;
        // Taken by value, because the placeholder is replaced in the copy. Only text answers, the
        // chooser's paths, can hold one; button answers are integers.
        for (QVariant answer : answers) {
            if (answer.type() == QVariant::String)
                answer = answer.toString().replace(QStringLiteral("<dir>"), project.directory());
            project.prompts.enqueue(answer);
        }
        // The stored name points out of the project folder, so it must not survive: the checks
        // below find it replaced or emptied.
        Document* document = project.add(QStringLiteral("../escape.db"), source);
        // With the dot in the comparison, "props.accdb" does not match: its last three characters
        // are "cdb". Only the SQLite rows keep the stored name.
        if (!source.endsWith(QLatin1String(".db")))
            document->metaData.setProjectFileName(QString());

        project.load();

        QCOMPARE(project.prompts.askedTitles(), titles);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QCOMPARE(project.loadedDocuments(), loaded);
        if (loaded == 1) {
            const Document* listed = project.navigator.getDocumentModel()->getDocuments().first();
            // Compares emptiness for both kinds of row; the exact name is compared only where one
            // is expected.
            QCOMPARE(listed->getMetaData().getProjectFileName().isEmpty(), storedName.isEmpty());
            if (!storedName.isEmpty())
                QCOMPARE(listed->getMetaData().getProjectFileName(), storedName);
        }
    }

    void checkedOutCopyIsOfferedAndKept_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("onCopy");
        QTest::newRow("work on the copy") << int(QMessageBox::Yes) << true;
        QTest::newRow("work on the project database") << int(QMessageBox::No) << false;
    }
    void checkedOutCopyIsOfferedAndKept()
    {
        QFETCH(int, answer);
        QFETCH(bool, onCopy);
        ProjectFolder project;
        // The user's documents folder, which holds the checked-out copies, lies in the test's.
        const QByteArray home = qgetenv("HOME");
        // The variable holds for the whole process, so it has to be set before the copy folder is
        // asked for and put back afterwards.
        qputenv("HOME", project.root.filePath(QStringLiteral("home")).toUtf8());
        // The guard restores the value even when a failed check returns early. It refers to the
        // saved value, which is declared before it and so outlives it.
        const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
        domainBim::NavigatorProjectInfo info;
        info.setFileName(project.projectFile());
        project.navigator.setProjectInfo(info);
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        const QString folder = database->getLocalCopyFolder();
        QVERIFY(QDir().mkpath(folder));
        // The name comes without its suffix, which is added here.
        const QString copy = database->makeLocalCopyName(folder) + QStringLiteral("db");
        // Opening for writing creates an empty file; the temporary closes it at the end of the
        // statement.
        QVERIFY(QFile(copy).open(QIODevice::WriteOnly));
        // The project's database must exist as well, otherwise the question would be about a
        // missing database.
        project.root.writeFile(QStringLiteral("project/P.db"), QByteArray());
        project.add(QStringLiteral("P.db"), QStringLiteral("P.db"));
        project.prompts.enqueue(answer);

        project.load();

        QCOMPARE(
            project.prompts.askedTitles(), QStringList {QStringLiteral("Local Database found")});
        // Only the closing question is compared, as the text before it is not what this test is
        // about.
        QVERIFY(
            project.prompts.askedTexts().first().endsWith(QLatin1String("Work on local copy?")));
        QCOMPARE(project.loadedDocuments(), 1);
        // The answer No leaves the copy's name empty, so the project database stays in use.
        QCOMPARE(database->getLocalCopyFileName(), onCopy ? copy : QString());
        // Declining the copy must not delete it, since it may hold work that was not brought back.
        QVERIFY(QFile::exists(copy));
    }

    // Entries ending in geodb or tsdb have their model on the server. Without a connection they
    // keep their place and their kind, known from the suffix alone, and have no model.
    void serverModelsKeepTheirEntryWithoutConnection()
    {
        ProjectFolder project;
        project.add(QStringLiteral("a.geodb"));
        project.add(QStringLiteral("b.tsdb"));
        project.load();
        QCOMPARE(project.loadedDocuments(), 2);
        QVERIFY(project.documents.isEmpty());
        const QList<Document*>& loaded = project.navigator.getDocumentModel()->getDocuments();
        QCOMPARE(loaded.at(0)->kind, qint32(Document::KindGeometry));
        QCOMPARE(loaded.at(1)->kind, qint32(Document::KindSchedule));
        for (const Document* document : loaded) {
            QVERIFY(!document->model);
            // The error lines must name the model, so that the user learns which ones are missing.
            QVERIFY(project.progress.errors.join('\n').contains(document->modelName));
        }
    }

    void storedPainterOptionsReachTheGeometry()
    {
        ProjectFolder project;
        domainGeometry3DGL::PainterOptions options = project.navigator.getStoredPainterOptions();
        // Turned over from its present value, so the check cannot pass just because the default
        // arrived.
        options.drawEdges = !options.drawEdges;
        // The getter returns a reference, so this assignment changes the navigator's stored
        // options; the load must then hand them on.
        project.navigator.getStoredPainterOptions() = options;
        project.load();
        QCOMPARE(project.navigator.getDomainGeometry()->getProject()->getPainterOptions().drawEdges,
            options.drawEdges);
    }

    void pointFileOutsideTheFolderIsDropped()
    {
        ProjectFolder project;
        project.stored(QStringLiteral("a.zrixml"), zrixmlFixture);
        // Two entries share one stored model and differ only in the point file. The first path
        // climbs out of the project folder and is emptied, the second stays as written. No point
        // file exists, so the path alone decides, and both documents still load.
        project.add(QStringLiteral("a.zrixml"))->importOptions.pointFile
            = QStringLiteral("../../points.xyz");
        project.add(QStringLiteral("a.zrixml"))->importOptions.pointFile
            = QStringLiteral("scan/points.xyz");

        project.load();

        const QList<Document*>& loaded = project.navigator.getDocumentModel()->getDocuments();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0)->importOptions.pointFile, QString());
        QCOMPARE(loaded.at(1)->importOptions.pointFile, QStringLiteral("scan/points.xyz"));
    }

    void changedSourceFollowsTheAnswers_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("askFirst");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<int>("reimported");
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        // Two documents have a changed source, so single answers are asked twice and one of them
        // imports. An answer "to all" is asked once and covers both: 2 imports for yes, 0 for no.
        QTest::newRow("yes, no") << QList<int> {yes, no} << true << 2 << 1;
        QTest::newRow("no, yes") << QList<int> {no, yes} << true << 2 << 1;
        QTest::newRow("yes to all") << QList<int> {int(QMessageBox::YesToAll)} << true << 1 << 2;
        QTest::newRow("no to all") << QList<int> {int(QMessageBox::NoToAll)} << true << 1 << 0;
        // With the flag off nothing is asked and both sources are imported.
        QTest::newRow("without asking") << QList<int>() << false << 0 << 2;
    }
    void changedSourceFollowsTheAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, askFirst);
        QFETCH(int, prompts);
        QFETCH(int, reimported);
        ProjectFolder project;
        for (int answer : answers)
            project.prompts.enqueue(answer);
        project.stored(QStringLiteral("a.zrixml"), zrixmlFixture);
        project.stored(QStringLiteral("b.zrixml"), zrixmlFixture);
        // Both documents name this one file. It is written now, while their import time is a day
        // old, so it counts as changed for each of them.
        const QString source
            = project.source(QStringLiteral("wall.zrixml"), fixture(zrixmlFixture));
        project.add(QStringLiteral("a.zrixml"), source);
        project.add(QStringLiteral("b.zrixml"), source);
        model::OpenProjectOptions options;
        // This flag decides whether the user is asked before a changed source is imported.
        options.flags[2] = askFirst;

        const auto result = project.load(options);

        QCOMPARE(project.prompts.askedTitles().size(), prompts);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        if (prompts > 0) {
            QCOMPARE(project.prompts.askedTitles().first(),
                QStringLiteral("New Geometry model source file available!"));
        }
        // The result lists just the models that were imported again; the others are loaded from
        // their stored files, so two documents stand in the list in any case.
        QCOMPARE(result.updatedModels.size(), reimported);
        QCOMPARE(project.loadedDocuments(), 2);
        QVERIFY(project.documents.isEmpty());
        QCOMPARE(project.changeTexts().size(), reimported);
        for (model::IModel* updated : result.updatedModels) {
            // A model imported again takes the id of its document, so whatever refers to the model
            // by id still finds it.
            QVERIFY(updated->getID() == QStringLiteral("id-0")
                || updated->getID() == QStringLiteral("id-1"));
            // Marked as modified, because the stored file still holds the former state.
            QVERIFY(updated->getMetaData().isModified());
        }
        if (reimported > 0)
            QCOMPARE(project.changeTexts().first(),
                QStringLiteral("ZRI XML file updated [%1]").arg(source));
    }

    void unchangedOrUndatedSourceIsNotAsked_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::newRow("older source") << QStringLiteral("later");
        QTest::newRow("no import time") << QStringLiteral("none");
        // The project file keeps the import time without its milliseconds.
        QTest::newRow("stamp of the same second") << QStringLiteral("same second");
    }
    void unchangedOrUndatedSourceIsNotAsked()
    {
        QFETCH(QString, stamp);
        ProjectFolder project;
        project.stored(QStringLiteral("a.zrixml"), zrixmlFixture);
        const QString source
            = project.source(QStringLiteral("wall.zrixml"), fixture(zrixmlFixture));
        // Writing the time as ISO text and reading it back drops the milliseconds, as the project
        // file does. A time of 12:00:30.400 less 60 seconds becomes 11:59:30.000.
        const QDateTime second = QDateTime::fromString(
            QDateTime::currentDateTime().addSecs(-60).toString(Qt::ISODate), Qt::ISODate);
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The source is 700 ms later than the whole second. For the row "same second" it is
            // thus later than the stamp by less than a second, which must not count as changed.
            QVERIFY(file.setFileTime(second.addMSecs(700), QFileDevice::FileModificationTime));
        }
        Document* document = project.add(QStringLiteral("a.zrixml"), source);
        // "none" gives an invalid time, "later" a time one day after the file, and the remaining
        // row the whole second itself.
        document->metaData.setImported(stamp == QLatin1String("none") ? QDateTime()
                : stamp == QLatin1String("later")                     ? second.addDays(1)
                                                                      : second);

        const auto result = project.load();

        // No answer is queued in this test, and none may be needed.
        QCOMPARE(project.prompts.askedTitles(), QStringList());
        QVERIFY(result.updatedModels.isEmpty());
        QCOMPARE(project.loadedDocuments(), 1);
    }

    // A source that cannot be imported again leaves the stored model in place.
    void sourceThatCannotBeImportedKeepsTheStoredModel_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QByteArray>("bytes");
        // The three rows fail at different points: a known suffix without an importer, a suffix
        // nobody knows, and an importer that fails on cut content.
        QTest::newRow("importer not available") << QStringLiteral("house.ifc") << QByteArray("ISO");
        QTest::newRow("unknown suffix") << QStringLiteral("house.abc") << QByteArray("x");
        QTest::newRow("damaged") << QStringLiteral("house.zrixml")
                                 << fixture(QStringLiteral("formats/zrixml/truncated.zrixml"));
    }
    void sourceThatCannotBeImportedKeepsTheStoredModel()
    {
        QFETCH(QString, sourceName);
        QFETCH(QByteArray, bytes);
        ProjectFolder project;
        // The user agrees to the import in all rows, so it is the import that fails and not the
        // question.
        project.prompts.enqueue(int(QMessageBox::Yes));
        project.stored(QStringLiteral("a.zrixml"), zrixmlFixture);
        const QString source = project.source(sourceName, bytes);
        project.add(QStringLiteral("a.zrixml"), source);
        const int modelsBefore = project.geometryModels();

        const auto result = project.load();

        // Only the question is asked. The failure is told in the error lines, which must name the
        // source.
        QCOMPARE(project.prompts.askedTitles().size(), 1);
        QVERIFY(result.updatedModels.isEmpty());
        QCOMPARE(project.loadedDocuments(), 1);
        // One more model than before: the stored one. A failed import must leave no second model
        // behind.
        QCOMPARE(project.geometryModels(), modelsBefore + 1);
        const Document* kept = project.navigator.getDocumentModel()->getDocuments().first();
        QVERIFY(kept->model);
        QCOMPARE(kept->model->getID(), QStringLiteral("id-0"));
        QVERIFY(project.progress.errors.join('\n').contains(source));
        // Nothing was updated, so the project has no change to record.
        QVERIFY(project.changeTexts().isEmpty());
    }

    void changedScheduleSourceIsImportedOrFallsBack_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<int>("reimported");
        QTest::addColumn<QString>("warning");
        QTest::newRow("own schedule") << QStringLiteral("plan.tsxml") << 1 << QString();
        // The bytes are a readable schedule in both rows; the suffix mpp alone leads to the
        // warning and back to the stored file.
        QTest::newRow("MS Project") << QStringLiteral("plan.mpp") << 0
                                    << QStringLiteral("Import Time Schedule [MS Project]");
    }
    void changedScheduleSourceIsImportedOrFallsBack()
    {
        QFETCH(QString, sourceName);
        QFETCH(int, reimported);
        QFETCH(QString, warning);
        ProjectFolder project;
        project.prompts.enqueue(int(QMessageBox::Yes));
        // The warning box needs an answer after the question, but only in the row that expects
        // one.
        if (!warning.isEmpty())
            project.prompts.enqueue(int(QMessageBox::Ok));
        const QString scheduleFixture = QStringLiteral("formats/tsxml/schedule-nested.tsxml");
        project.stored(QStringLiteral("s.tsxml"), scheduleFixture);
        const QString source = project.source(sourceName, fixture(scheduleFixture));
        project.add(QStringLiteral("s.tsxml"), source);

        const auto result = project.load();

        // The title is built from the domain's own display name, as the program builds it.
        QCOMPARE(project.prompts.askedTitles().first(),
            QStringLiteral("New %1 model source file available!")
                .arg(project.navigator.getDomainActivities()
                         ->getProject()
                         ->domainNames()
                         .displayName));
        QCOMPARE(result.updatedModels.size(), reimported);
        // Schedules are listed a second time with their sources, and that list must grow along
        // with the updated models.
        QCOMPARE(result.updatedScheduleSources.size(), reimported);
        QCOMPARE(project.loadedDocuments(), 1);
        if (!warning.isEmpty())
            QCOMPARE(project.prompts.askedTitles().last(), warning);
    }

    // A changed GAEB source is read anew through the GAEB reader and replaces the stored
    // bill; a source that does not read, and the sources of other kinds, leave a warning and
    // the stored file.
    void changedBoqSourceIsImportedOrFallsBack_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("warningLine");
        QFile contract(
            testSupport::dataPath(QStringLiteral("formats/gaeb/samples/contract_3.3.x86")));
        QVERIFY(contract.open(QIODevice::ReadOnly));
        const QByteArray gaeb = contract.readAll();
        // The suffix is matched without regard to case, as X86 here and x89 in the next row show.
        QTest::newRow("GAEB read anew")
            << QStringLiteral("costs.X86") << gaeb << QString() << QString();
        // The bytes are those of the contract, so the content need not belong to the phase that
        // the suffix names.
        QTest::newRow("GAEB invoice read anew")
            << QStringLiteral("costs.x89") << gaeb << QString() << QString();
        // The first half of a good file: the GAEB reader accepts the type but cannot finish, and
        // the warning names the phase from the suffix, X83.
        QTest::newRow("GAEB cut off") << QStringLiteral("costs.X83") << gaeb.left(gaeb.size() / 2)
                                      << QStringLiteral("Import Bill Of Quantities [GAEB X83]")
                                      << QStringLiteral("File could not be parsed correctly.");
        QTest::newRow("own exchange file")
            << QStringLiteral("costs.boq.xml") << QByteArray("changed")
            << QStringLiteral("Import Bill Of Quantities [VELMAR BOQ XML]")
            << QStringLiteral("This program cannot import files of this type.");
        QTest::newRow("other") << QStringLiteral("costs.txt") << QByteArray("changed")
                               << QStringLiteral("Import Bill Of Quantities [unknown]")
                               << QStringLiteral("File does not exist.");
    }
    void changedBoqSourceIsImportedOrFallsBack()
    {
        QFETCH(QString, sourceName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        QFETCH(QString, warningLine);
        ProjectFolder project;
        // The fixture connects no formats itself; the GAEB reader comes with this call, which has
        // to precede the load.
        velmarCore::connectBoqFormats(project.navigator);
        domainWorkScope::WorkScopeProject* boq = project.navigator.getDomainBoq()->getProject();
        // The stored bill has no items and holds one object. A bill read from the source has more,
        // which is how the checks below tell the two apart.
        domainWorkScope::WorkScopeModel written(
            QStringLiteral("boq-1"), QStringLiteral("Costs"), QStringLiteral("root-1"));
        written.getMetaData().setProjectFileName(QStringLiteral("1.modBOQ.xml"));
        int status = 0;
        // Nothing was stored through the fixture in this test, so the project folder is made
        // before the bill is written into it.
        QDir().mkpath(project.directory());
        domainBim::PersistenceBoq::writeModelFile(project.directory(), &written, boq, status);
        QCOMPARE(status, 1);
        const QString source = project.source(sourceName, bytes);
        // Overrides the counted id, so that the entry names the bill written above.
        project.add(QStringLiteral("1.modBOQ.xml"), source)->modelID = QStringLiteral("boq-1");
        project.prompts.enqueue(int(QMessageBox::Yes));
        if (!warning.isEmpty())
            project.prompts.enqueue(int(QMessageBox::Ok));
        const int modelsBefore = boq->getModels().size();

        const auto result = project.load();

        QStringList titles {QStringLiteral("New %1 model source file available!")
                                .arg(boq->domainNames().displayName)};
        if (!warning.isEmpty())
            titles << warning;
        // The question comes first and the warning, where one is expected, directly after it; no
        // other prompt is allowed.
        QCOMPARE(project.prompts.askedTitles(), titles);
        if (!warning.isEmpty())
            QVERIFY(project.prompts.askedTexts().last().contains(warningLine));
        QCOMPARE(project.loadedDocuments(), 1);
        // One more in either case: the bill read anew takes the stored one's place and does not
        // stand beside it.
        QCOMPARE(boq->getModels().size(), modelsBefore + 1);
        model::IModel* loaded = boq->getModels().last();
        QCOMPARE(loaded->getID(), QStringLiteral("boq-1"));
        QCOMPARE(project.navigator.getDocumentModel()->getDocuments().first()->kind,
            qint32(Document::KindWorkScope));
        QCOMPARE(project.navigator.getDocumentModel()->getDocuments().first()->model, loaded);
        if (warning.isEmpty()) {
            // The bill of the source, with its items, under the stored file's name.
            QCOMPARE(result.updatedModels, QList<model::IModel*>({loaded}));
            QVERIFY(loaded->getRepository()->getObjects().size() > 1);
            // The stored file's name is kept, so the next save writes the new bill to the file
            // that the project already lists.
            QCOMPARE(loaded->getMetaData().getProjectFileName(), QStringLiteral("1.modBOQ.xml"));
            QCOMPARE(project.changeTexts(),
                QStringList({QStringLiteral("BoQ Model updated [%1]").arg(source)}));
        } else {
            QVERIFY(result.updatedModels.isEmpty());
            // One object means that the stored bill was loaded and nothing of the failed source
            // was mixed in.
            QCOMPARE(loaded->getRepository()->getObjects().size(), 1);
        }
    }

    void closingFollowsTheSavePrompt_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saves");
        // The answers name the button pressed in the save dialog; a plain false, as in the
        // "cancel" row, closes it without a choice.
        const QVariant no = QVariantMap {{QStringLiteral("pushButtonNo"), true}};
        const QVariant yes = QVariantMap {{QStringLiteral("pushButtonYes"), true}};
        QTest::newRow("discard") << no << true << true << 0;
        QTest::newRow("cancel") << QVariant(false) << true << false << 0;
        QTest::newRow("saved") << yes << true << true << 1;
        // A save that was tried and failed keeps the project open, as a cancel does, so that no
        // change is lost.
        QTest::newRow("save failed") << yes << false << false << 1;
    }
    void closingFollowsTheSavePrompt()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, closed);
        QFETCH(int, saves);
        ProjectFolder project;
        // The answers are queued in the order they are used: the save question, the file name if a
        // save follows, then Ok for the warning if the save fails.
        project.prompts.enqueue(answer);
        // The project has no file yet: saving asks for one first.
        if (saves > 0)
            project.prompts.enqueue(project.root.filePath(QStringLiteral("P.pfs")));
        if (!saveSucceeds)
            project.prompts.enqueue(int(QMessageBox::Ok));
        project.navigator.saveSucceeds = saveSucceeds;
        project.stored(QStringLiteral("a.zrixml"), zrixmlFixture);
        project.add(QStringLiteral("a.zrixml"));
        project.load();
        // Recorded after the load, so that there is something to save and closing has to ask.
        model::appendChangeRecord(&project.navigator, QStringLiteral("edited"));
        const int modelsBefore = project.geometryModels();
        // Made before the close, which sends the signal at most once and not at all when the
        // project stays open.
        QSignalSpy closedSpy(&project.navigator, &domainBim::BimProject::projectClosed);

        QCOMPARE(project.navigator.closeProject(true), closed);

        QCOMPARE(project.navigator.saves, saves);
        QCOMPARE(
            project.prompts.askedTitles().first(), QStringLiteral("Save Project and Comments"));
        QCOMPARE(closedSpy.count(), closed ? 1 : 0);
        QCOMPARE(project.loadedDocuments(), closed ? 0 : 1);
        // The change records go with the project: emptied by a close, kept when closing was
        // cancelled or the save failed.
        QCOMPARE(project.navigator.getChangeRecords().isEmpty(), closed);
        if (closed) {
            // Compared with "less than", because closing may remove further models besides the one
            // loaded here.
            QVERIFY(project.geometryModels() < modelsBefore);
            QCOMPARE(project.progress.messages.last(), QStringLiteral("Project closed."));
        }
    }
};

// The moc include that follows is required, as the class with its slots exists only in this source
// file.
VELMAR_TEST(TestNavigatorDocumentList)
#include "tst_navigatordocumentlist.moc"
