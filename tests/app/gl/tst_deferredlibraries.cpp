/*
 * Starts the program with no arguments, waits for its channel and main window, then holds the
 * names of the libraries mapped into the live process against a list of prefixes. Closing the
 * window comes last, because the mapping can only be read while the process runs.
 */
#include "programrun.h"

#include <testSupport/testregistry.h>

#include <QtTest>

using namespace programRun;

// The program started without a project loads none of the libraries that only some features
// need: they come with their modules at the first use (the navigator's tests use them).
class TestDeferredLibraries : public QObject
{
    Q_OBJECT

private slots:
    void startPageLoadsNoDeferredLibrary()
    {
        ProgramRun run;
        QVERIFY(run.start(QStringLiteral(VELMAR_PROGRAM), {}));
        // Also ends when the process dies, so a crash at startup fails at the next line with its
        // error output.
        QTRY_VERIFY_WITH_TIMEOUT(run.channelStarted() || !run.running(), 180000);
        QVERIFY2(run.running(), run.program.readAllStandardError().constData());
        xcb_window_t window = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (window = run.windows.mainWindow(run.program.processId())) != 0, 30000);

        const QStringList libraries = run.mappedLibraries();
        // A nearly empty list would let the prefix checks below pass without proving anything.
        QVERIFY(libraries.size() > 20);
        for (const char* deferred : {"libifcImport.so", "libdatamodelIFC.so", "libTKernel.so",
                 "liblaserScanE57.so", "libxerces-c", "libcurl", "libfbxImport.so",
                 "libdatamodelFBX.so", "libassimp", "libifcExport.so", "libifcparse.so",
                 "libmodelWebKit.so", "libQt5WebKit", "libgst"}) {
            const QString name = QString::fromLatin1(deferred);
            // Comparing beginnings also catches versioned names: "libcurl" matches libcurl.so.4.
            const bool loaded = std::any_of(libraries.cbegin(), libraries.cend(),
                [&](const QString& library) { return library.startsWith(name); });
            QVERIFY2(!loaded, deferred);
        }

        run.windows.requestClose(window);
        QVERIFY(run.program.waitForFinished(120000));
        QCOMPARE(run.program.exitCode(), 0);
    }
};

VELMAR_TEST(TestDeferredLibraries)
#include "tst_deferredlibraries.moc"
