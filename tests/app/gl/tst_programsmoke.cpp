/*
 * Takes the program through one whole session on the sample project: start, channel, token, opened
 * project, drawn view, closed window. Each stage waits for the one before it, and the waits for
 * the channel and the project also end when the process dies, so that its error output can be
 * reported. The exit is checked last, together with the error stream and the channel.
 */
#include "programrun.h"

#include <testSupport/testregistry.h>

#include <QtTest>

using namespace programRun;

// The program itself, started on the bundled sample project: it opens the project, shows the
// building in its 3D view and ends cleanly when its window is closed.
class TestProgramSmoke : public QObject
{
    Q_OBJECT

private slots:
    void sampleProjectShowsTheBuildingAndTheProgramQuitsCleanly()
    {
        QVERIFY2(QFileInfo::exists(QStringLiteral(VELMAR_SAMPLE_PROJECT)), VELMAR_SAMPLE_PROJECT);
        ProgramRun run;
        QVERIFY(run.windows.isValid());
        QVERIFY(run.companion.server.isListening());
        QVERIFY(run.start(QStringLiteral(VELMAR_PROGRAM), {QStringLiteral(VELMAR_SAMPLE_PROJECT)}));

        QTRY_VERIFY_WITH_TIMEOUT(run.channelStarted() || !run.running(), 180000);
        QVERIFY(run.showToken());
        QTRY_VERIFY_WITH_TIMEOUT(
            run.companion.received(QStringLiteral("<projectOpened ")) || !run.running(), 180000);
        QVERIFY2(run.running(), run.program.readAllStandardError().constData());
        QVERIFY2(run.companion.received(QStringLiteral("<projectOpened name=\"IfcOpenHouse\"")),
            qPrintable(run.companion.messages.join(QLatin1Char('\n'))));
        xcb_window_t window = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (window = run.windows.mainWindow(run.program.processId())) != 0, 30000);

        QImage view;
        const int colours = buildingColours(run.windows, window, &view);
        const QString kept = QDir::current().absoluteFilePath(QStringLiteral("smoke-view.png"));
        // A view with too few colours is written to disk before the check below ends the test.
        if (colours < 4)
            view.save(kept);
        QVERIFY2(colours >= 4,
            qPrintable(QStringLiteral("%1 colours; the view is kept in %2").arg(colours).arg(kept)));

        run.windows.requestClose(window);
        QVERIFY(run.program.waitForFinished(120000));
        // Read after the process has ended, so reports that sanitizers print only at exit are
        // included.
        const QByteArray errors = run.program.readAllStandardError();
        QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"),
            errors.constData());
        // Checked first because the exit code means something only after a normal exit.
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        // The channel's token file goes with the channel.
        QVERIFY(!run.channelStarted());
    }
};

VELMAR_TEST(TestProgramSmoke)
#include "tst_programsmoke.moc"
