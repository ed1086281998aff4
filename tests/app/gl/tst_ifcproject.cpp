/*
 * Runs the project script on IFC files in temporary folders and checks its exit code, its two
 * output streams and what it leaves on disk. Most tests go through makeProject, which returns
 * these results as a ScriptRun; contents takes snapshots of a folder so that two states can be
 * compared byte by byte. One test hands the path printed by the script to the program and looks at
 * the view it draws, and another starts the run script directly to check how it refuses bad
 * arguments.
 */
#include "programrun.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDirIterator>
#include <QtTest>

using namespace programRun;

namespace {

// The exit code stays -1 when the script did not start, ran out of time or crashed. Tests for
// success ask for 0 and tests for refusal ask for more than 0, so -1 passes neither.
struct ScriptRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// scripts/ifc-project.sh with the tool of this build: what scripts/run.sh --ifc runs before
// it opens the project. The tool writes its logs into a home of its own.
ScriptRun makeProject(const QStringList& arguments)
{
    // Declared before the process and so destroyed after it: the home lasts as long as the
    // QProcess that uses it.
    const testSupport::TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // These variables take precedence over HOME where they are set, so changing HOME alone could
    // still lead the tool to the real user's folders. Each gets a path named after itself, such as
    // XDG_DATA_HOME inside the temporary home.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(
            QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    QProcess script;
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"),
        QStringList {QStringLiteral(VELMAR_IFC_PROJECT_SCRIPT), QStringLiteral(VELMAR_BUILD_DIR)}
            + arguments);
    ScriptRun run;
    // False after five minutes or when bash could not be started; the untouched result with -1 is
    // returned then.
    if (!script.waitForFinished(300000) || script.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = script.exitCode();
    // Trimming drops the line end after the printed path, so callers can compare it with a path or
    // pass it on as an argument.
    run.output = QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
    run.errors = QString::fromLocal8Bit(script.readAllStandardError());
    return run;
}

// Every file below the folder with its bytes, by its path inside the folder.
QMap<QString, QByteArray> contents(const QString& folder)
{
    // Two of these maps are equal only if they have the same paths and the same bytes, so an
    // added, missing or changed file shows up in one comparison. Hidden files count; folders
    // without files do not appear.
    QMap<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        files.insert(QDir(folder).relativeFilePath(path), testSupport::readFile(path));
    }
    return files;
}

// The script puts its project beside the file by default, so working on a copy keeps the test data
// folder unchanged.
QString copyOfSample(const testSupport::TempFolder& folder, const QString& name)
{
    return folder.writeFile(
        name, testSupport::readFile(testSupport::dataPath(QStringLiteral("formats/ifc/") + name)));
}

} // namespace

// A user's own IFC file made into a project beside it, as the build makes the sample project,
// and opened by the program.
class TestIfcProject : public QObject
{
    Q_OBJECT

private slots:
    void sampleFileBecomesAProjectBesideIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("house") << QStringLiteral("IfcOpenHouse_IFC4.ifc");
        QTest::newRow("composite profiles")
            << QStringLiteral("ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc");
        QTest::newRow("sample entities") << QStringLiteral("Sample_entities.ifc");
    }
    void sampleFileBecomesAProjectBesideIt()
    {
        QFETCH(QString, file);
        testSupport::TempFolder folder;
        const QString ifc = copyOfSample(folder, file);
        // Folder and project file both take the name without its last suffix: Sample_entities.ifc
        // gives Sample_entities/Sample_entities.pfs.
        const QString name = QFileInfo(ifc).completeBaseName();

        const ScriptRun run = makeProject({ifc});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const QString project
            = folder.filePath(name + QLatin1Char('/') + name + QStringLiteral(".pfs"));
        // Standard output has to be the path and nothing else; messages belong in the error
        // stream.
        QCOMPARE(run.output, project);
        QVERIFY(QFileInfo(project).isFile());
        // The project folder also holds a copy of the IFC file under its own name, equal to the
        // source byte for byte.
        QCOMPARE(testSupport::readFile(folder.filePath(name + QLatin1Char('/') + file)),
            testSupport::readFile(ifc));
    }

    void projectOpensWithTheBuildingShown()
    {
        testSupport::TempFolder folder;
        const QString ifc = copyOfSample(folder, QStringLiteral("IfcOpenHouse_IFC4.ifc"));
        // The optional second argument names the folder that receives the project. Neither level
        // of it has been created here, so the script has to make both.
        const QString projects = folder.filePath(QStringLiteral("named/projects"));
        const ScriptRun made = makeProject({ifc, projects});
        QVERIFY2(made.exitCode == 0, qPrintable(made.errors));
        QCOMPARE(
            made.output, projects + QStringLiteral("/IfcOpenHouse_IFC4/IfcOpenHouse_IFC4.pfs"));

        ProgramRun run;
        QVERIFY(run.windows.isValid());
        QVERIFY(run.start(QStringLiteral(VELMAR_PROGRAM), {made.output}));
        QTRY_VERIFY_WITH_TIMEOUT(run.channelStarted() || !run.running(), 180000);
        QVERIFY(run.showToken());
        // Waits for a project of whatever name first; a wrong name then fails at the check below
        // with the received messages, not by running out of time.
        QTRY_VERIFY_WITH_TIMEOUT(
            run.companion.received(QStringLiteral("<projectOpened ")) || !run.running(), 180000);
        QVERIFY2(run.running(), run.program.readAllStandardError().constData());
        QVERIFY2(
            run.companion.received(QStringLiteral("<projectOpened name=\"IfcOpenHouse_IFC4\"")),
            qPrintable(run.companion.messages.join(QLatin1Char('\n'))));
        xcb_window_t window = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (window = run.windows.mainWindow(run.program.processId())) != 0, 30000);
        QImage view;
        const int colours = buildingColours(run.windows, window, &view);
        const QString kept
            = QDir::current().absoluteFilePath(QStringLiteral("ifc-project-view.png"));
        // Saved before the check, since a failing QVERIFY2 returns from the test at once.
        if (colours < 4)
            view.save(kept);
        QVERIFY2(colours >= 4,
            qPrintable(
                QStringLiteral("%1 colours; the view is kept in %2").arg(colours).arg(kept)));
        run.windows.requestClose(window);
        QVERIFY(run.program.waitForFinished(120000));
        QCOMPARE(run.program.exitCode(), 0);
    }

    void fileThatCannotBeImportedLeavesNoFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("namedFolder");
        QTest::newRow("text named .ifc") << QStringLiteral("notes.ifc")
                                         << QByteArray("These are notes, not a model.\n") << false;
        QTest::newRow("empty file") << QStringLiteral("empty.ifc") << QByteArray() << false;
        // The content starts like an IFC file, so this row differs from the others in its suffix.
        QTest::newRow("not an IFC name")
            << QStringLiteral("plan.txt") << QByteArray("ISO-10303-21;\n") << false;
        // The header is complete but the first data record breaks off in the middle. This is also
        // the row that names a target folder.
        QTest::newRow("cut off, into a new folder")
            << QStringLiteral("cut.ifc")
            << QByteArray("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition "
                          "[CoordinationView]'),'2;1');\n"
                          "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n#1=IFCPROJECT('"
                          "0YvctVUKr0kugbFTf53O9L',$,")
            << true;
    }
    void fileThatCannotBeImportedLeavesNoFolder()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, namedFolder);
        testSupport::TempFolder folder;
        const QString file = folder.writeFile(name, content);
        const QStringList arguments = namedFolder
            ? QStringList {file, folder.filePath(QStringLiteral("projects"))}
            : QStringList {file};

        const ScriptRun run = makeProject(arguments);
        // Not merely unequal to 0: the -1 of a script that never finished must not count as a
        // refusal.
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.output.isEmpty());
        QVERIFY2(run.errors.contains(QStringLiteral("The IFC file gave no model")),
            qPrintable(run.errors));
        // The input must be the only entry left, hidden ones included. For the last row that means
        // just cut.ifc, with no "projects" folder, not even an empty one.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {name});
    }

    // The second run asks nothing and keeps every byte the user saved in the first project.
    void secondRunOpensTheFirstProjectUnchanged()
    {
        testSupport::TempFolder folder;
        const QString ifc = copyOfSample(folder, QStringLiteral("IfcOpenHouse_IFC4.ifc"));
        const ScriptRun first = makeProject({ifc});
        QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
        const QString projectFolder = folder.filePath(QStringLiteral("IfcOpenHouse_IFC4"));
        // What the user saved since: a changed project file and a file of their own.
        QFile project(first.output);
        // One added line end is enough to tell the saved file from a freshly made one.
        QVERIFY(project.open(QIODevice::Append));
        project.write("\n");
        project.close();
        QFile own(projectFolder + QStringLiteral("/notes.txt"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("kept");
        own.close();
        // Taken after both files are closed, so their buffered bytes are on disk and part of the
        // snapshot.
        const QMap<QString, QByteArray> saved = contents(projectFolder);

        const ScriptRun second = makeProject({ifc});
        QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
        QCOMPARE(second.output, first.output);
        QVERIFY2(!second.errors.contains(QStringLiteral("Unanswered prompt")),
            qPrintable(second.errors));
        QCOMPARE(contents(projectFolder), saved);
    }

    // scripts/run.sh refuses what --ifc cannot use before it installs or builds anything.
    void runRefusesWhatItCannotUse_data()
    {
        // A file that does not exist gives exit code 1, a wrong use of the options gives 2.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing file")
            << QStringList {QStringLiteral("--ifc"), QStringLiteral("/nonexistent/model.ifc")} << 1
            << QStringLiteral("No IFC file [/nonexistent/model.ifc]");
        QTest::newRow("no file named")
            << QStringList {QStringLiteral("--ifc")} << 2 << QStringLiteral("--ifc needs a value");
        QTest::newRow("folder alone")
            << QStringList {QStringLiteral("--folder"), QStringLiteral("/tmp")} << 2
            << QStringLiteral("--folder goes with --ifc");
    }
    void runRefusesWhatItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QProcess run;
        run.start(
            QStringLiteral("bash"), QStringList {QStringLiteral(VELMAR_RUN_SCRIPT)} + arguments);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), exitCode);
        // Compares the whole error stream, so a further message beside the expected line fails
        // too.
        QCOMPARE(QString::fromLocal8Bit(run.readAllStandardError()).trimmed(), line);
    }

    // A folder of the project's name that holds no project is not the user's project: refused,
    // and left as it is.
    void folderInTheWayIsLeftAlone()
    {
        testSupport::TempFolder folder;
        const QString ifc = copyOfSample(folder, QStringLiteral("IfcOpenHouse_IFC4.ifc"));
        // The folder has the name the script would choose for this IFC file, but there is no .pfs
        // file in it.
        folder.writeFile(QStringLiteral("IfcOpenHouse_IFC4/drawing.dxf"), "0\nEOF\n");

        const ScriptRun run = makeProject({ifc});
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.errors.contains(QStringLiteral("is in the way")));
        // The parentheses around the map keep the macro from splitting its braces at the comma.
        QCOMPARE(contents(folder.filePath(QStringLiteral("IfcOpenHouse_IFC4"))),
            (QMap<QString, QByteArray> {{QStringLiteral("drawing.dxf"), QByteArray("0\nEOF\n")}}));
    }
};

VELMAR_TEST(TestIfcProject)
#include "tst_ifcproject.moc"
