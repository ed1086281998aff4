#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainGeometry3D/geometryproject.h>

#include <db/connectiondata.h>

#include "testnavigator.h"
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

namespace {

QByteArray fixture(const QString& relative)
{
    QFile file(testSupport::dataPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project folder "project" with a project data file "P.pfs" of the version the navigator
// runs, and a navigator with a recording progress that opens it.
struct ProjectFolder
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    ProjectFolder()
    {
        testSupport::setVersion(navigator);
        navigator.setProgress(&progress);
    }
    ~ProjectFolder()
    {
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    QString directory() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return directory() + QStringLiteral("/P.pfs"); }
    QString writeProject(const QByteArray& body) const
    {
        return root.writeFile(QStringLiteral("project/P.pfs"),
            "<?xml version=\"1.0\"?>\n<project version=\"3.0.0\" saved=\"\">" + body
                + "</project>\n");
    }
    basic::ErrorCode open()
    {
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(projectFile(), options);
    }
};

} // namespace

// What the navigator checks when it opens a project: a damaged project file, default models
// outside the folder, missing listed files and the answers that hold for one kind.
class TestNavigatorOpenChecks : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A project file that breaks off still names its version; it must not open as an empty
    // project that the next save would write over the file.
    void damagedProjectFileDoesNotOpen()
    {
        ProjectFolder project;
        project.writeProject("<documentlist><document modelID=\"a\" modelName=\"A\">"
                             "<prfFileName>a.zrixml</prfFileName></document></documentlist>");
        QByteArray bytes = readAll(project.projectFile());
        bytes.chop(QByteArrayLiteral("</project>\n").size());
        project.root.writeFile(QStringLiteral("project/P.pfs"), bytes);

        const basic::ErrorCode result = project.open();

        QCOMPARE(result.code, -11);
        QCOMPARE(result.message(),
            QStringLiteral("Unable to read the project file. The file may be damaged or corrupted."));
        QVERIFY(project.progress.errors.join('\n').contains(
            QStringLiteral("Error reading file [%1]").arg(project.projectFile())));
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), QString());
        QVERIFY(!project.navigator.hasProjectContent());
        QCOMPARE(project.navigator.getOpeningDepth(), 0);
        QCOMPARE(readAll(project.projectFile()), bytes);
    }

    // The default model's stored name comes from the file; one that leads out of the project
    // folder is refused, and nothing is read from there.
    void defaultModelOutsideTheFolderIsRefused_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::newRow("parent folder") << QStringLiteral("../outside.zrixml");
        QTest::newRow("absolute") << QStringLiteral("%1/outside.zrixml");
    }
    void defaultModelOutsideTheFolderIsRefused()
    {
        QFETCH(QString, storedName);
        ProjectFolder project;
        project.root.writeFile(QStringLiteral("outside.zrixml"),
            fixture(QStringLiteral("formats/zrixml/golden-surface.zrixml")));
        if (storedName.contains(QLatin1String("%1")))
            storedName = storedName.arg(project.root.path());
        project.writeProject("<documentlist><document default=\"true\" modelID=\"d\" "
                             "modelName=\"D\"><prfFileName>"
            + storedName.toUtf8() + "</prfFileName></document></documentlist>");

        const basic::ErrorCode result = project.open();

        QCOMPARE(result.code, -9);
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("Model file [%1] lies outside the project folder.").arg(storedName)));
        QVERIFY(!project.navigator.getDomainGeometry()->getProject()->getDefaultModel());
        QCOMPARE(project.navigator.getProjectInfo().getFileName(), QString());
    }

    // Only the "project" element is read; a file of another root changes nothing, and a
    // "project" further down is still found.
    void onlyTheProjectElementIsRead()
    {
        testSupport::TempFolder folder;
        velmarCore::NavigatorProject navigator;
        domainBim::NavigatorProjectInfo info;
        info.setProjectID(QStringLiteral("kept"));
        navigator.setProjectInfo(info);
        db::ConnectionData connection;
        basic::ErrorCode result;

        navigator.readProjectDataFile(folder.writeFile(QStringLiteral("other.pfs"),
                                          "<other version=\"1.0\"><projectInfo prjID=\"x\"/>"
                                          "<RemoteData><VEL Url=\"http://a\"/></RemoteData></other>"),
            connection, result);
        QCOMPARE(result.code, 1);
        QCOMPARE(navigator.getProjectInfo().getProjectID(), QStringLiteral("kept"));
        QCOMPARE(navigator.getProjectInfo().getSavedWithVersion(), QString());
        QCOMPARE(navigator.getRemoteData().url, QString());

        navigator.readProjectDataFile(
            folder.writeFile(QStringLiteral("nested.pfs"),
                "<wrap><project version=\"2.5.0\"><projectInfo prjID=\"inner\"/>"
                "<RemoteData><KVT Url=\"http://older\"/></RemoteData></project></wrap>"),
            connection, result);
        QCOMPARE(result.code, 1);
        QCOMPARE(navigator.getProjectInfo().getProjectID(), QStringLiteral("inner"));
        QCOMPARE(navigator.getProjectInfo().getSavedWithVersion(), QStringLiteral("2.5.0"));
        QCOMPARE(navigator.getRemoteData().url, QStringLiteral("http://older"));
    }

    // A listed file that is missing keeps its source path: the warning tells of it, and the
    // next save still names the file.
    void missingListedFileKeepsItsSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("information system") << QStringLiteral("/nowhere/site.bis");
        QTest::newRow("access database") << QStringLiteral("/nowhere/props.accdb");
    }
    void missingListedFileKeepsItsSource()
    {
        QFETCH(QString, source);
        ProjectFolder project;
        project.prompts.enqueue(int(QMessageBox::Ok));
        auto* document = new domainBim::Document;
        document->metaData.setExportFileName(source);
        QList<domainBim::Document*> documents {document};

        project.navigator.loadDocumentList(
            documents, project.projectFile(), QStringLiteral("3.0.0"), model::OpenProjectOptions());

        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("File not found")});
        QVERIFY(documents.isEmpty());
        const QList<domainBim::Document*>& listed
            = project.navigator.getDocumentModel()->getDocuments();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first()->getMetaData().getExportFileName(), source);
    }
    // The answers are kept per kind of model: "No to All" for the geometry answers the later
    // geometry models, while the first changed schedule still asks.
    void finalAnswerHoldsForItsKindOnly()
    {
        ProjectFolder project;
        project.prompts.enqueue(int(QMessageBox::NoToAll));
        project.prompts.enqueue(int(QMessageBox::No));
        const QString geometryFixture = QStringLiteral("formats/zrixml/golden-surface.zrixml");
        const QString scheduleFixture = QStringLiteral("formats/tsxml/schedule-nested.tsxml");
        QList<domainBim::Document*> documents;
        const auto add = [&](const QString& stored, const QString& sourceName,
                             const QString& relative) {
            project.root.writeFile(QStringLiteral("project/") + stored, fixture(relative));
            auto* document = new domainBim::Document;
            document->modelID = QStringLiteral("id-%1").arg(documents.size());
            document->modelName = stored;
            document->metaData.setProjectFileName(stored);
            document->metaData.setExportFileName(project.root.writeFile(
                QStringLiteral("sources/") + sourceName, fixture(relative)));
            document->metaData.setImported(QDateTime::currentDateTime().addDays(-1));
            documents.append(document);
        };
        add(QStringLiteral("a.zrixml"), QStringLiteral("a.zrixml"), geometryFixture);
        add(QStringLiteral("b.zrixml"), QStringLiteral("b.zrixml"), geometryFixture);
        add(QStringLiteral("s.tsxml"), QStringLiteral("s.tsxml"), scheduleFixture);

        const auto result = project.navigator.loadDocumentList(
            documents, project.projectFile(), QStringLiteral("3.0.0"), model::OpenProjectOptions());

        QCOMPARE(project.prompts.askedTitles(),
            (QStringList {QStringLiteral("New Geometry model source file available!"),
                QStringLiteral("New %1 model source file available!")
                    .arg(project.navigator.getDomainActivities()
                             ->getProject()
                             ->domainNames()
                             .displayName)}));
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QVERIFY(result.updatedModels.isEmpty());
        QCOMPARE(project.navigator.getDocumentModel()->itemCount(), 3);
        QVERIFY(documents.isEmpty());
    }
};

VELMAR_TEST(TestNavigatorOpenChecks)
#include "tst_navigatoropenchecks.moc"
