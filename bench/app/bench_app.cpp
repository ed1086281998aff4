#include "programrun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <functional>

using namespace programRun;

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "appBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Runs the events until the condition holds or the time is up; whether it holds.
bool waitUntil(const std::function<bool()>& condition, int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > msecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Closes the program's window and waits for its end.
void close(ProgramRun& run, xcb_window_t window)
{
    run.windows.requestClose(window);
    run.program.waitForFinished(60000);
}

const double megabyte = 1024.0 * 1024.0;

// The resident memory of the bare Qt window with an OpenGL view, the yardstick of the
// program's: measured as the program's, a second after its window appeared; 0 when it did not
// start or show.
qint64 bareWindowMemory()
{
    ProgramRun run;
    if (!run.start(QStringLiteral(VELMAR_BARE_GL_WINDOW), {}))
        return 0;
    xcb_window_t window = 0;
    if (!waitUntil(
            [&] { return (window = run.windows.mainWindow(run.program.processId())) != 0; },
            60000))
        return 0;
    waitUntil([] { return false; }, 1000);
    const qint64 memory = run.residentMemory();
    close(run, window);
    return memory;
}

} // namespace

// The program started without a project: resident memory once its window stands and a
// second has passed, and its ratio to the bare window's. Goal: below 150 MB.
static void BM_ProgramWithoutProject(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        ProgramRun run;
        if (!run.start(QStringLiteral(VELMAR_PROGRAM), {})) {
            state.SkipWithError("the program did not start");
            return;
        }
        xcb_window_t window = 0;
        if (!waitUntil(
                [&] {
                    return run.channelStarted()
                        && (window = run.windows.mainWindow(run.program.processId()));
                },
                60000)) {
            state.SkipWithError("the window did not appear");
            return;
        }
        waitUntil([] { return false; }, 1000);
        const qint64 memory = run.residentMemory();
        close(run, window);
        const qint64 bare = bareWindowMemory();
        if (bare <= 0) {
            state.SkipWithError("the bare window did not show");
            return;
        }
        state.counters["rss_MB"] = double(memory) / megabyte;
        state.counters["bare_window_MB"] = double(bare) / megabyte;
        state.counters["ratio"] = double(memory) / double(bare);
    }
}
BENCHMARK(BM_ProgramWithoutProject)->Unit(benchmark::kMillisecond)->Iterations(1);

// The program started on the sample project: the time from the start to the building in the
// 3D view, and the resident memory then. Goal: within two seconds.
static void BM_SampleShown(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        ProgramRun run;
        QElapsedTimer timer;
        timer.start();
        if (!run.start(QStringLiteral(VELMAR_PROGRAM), {QStringLiteral(VELMAR_SAMPLE_PROJECT)})) {
            state.SkipWithError("the program did not start");
            return;
        }
        xcb_window_t window = 0;
        // The program sends its notifications once the companion has shown the channel's token.
        bool tokenShown = false;
        const bool shown = waitUntil(
            [&] {
                if (!tokenShown && run.channelStarted())
                    tokenShown = run.showToken();
                if (!run.companion.received(QStringLiteral("<projectOpened ")))
                    return false;
                if (!window)
                    window = run.windows.mainWindow(run.program.processId());
                return window && dominantColours(viewArea(run.windows.geometry(window))) >= 4;
            },
            60000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError("the sample was not shown");
            return;
        }
        state.counters["rss_MB"] = double(run.residentMemory()) / megabyte;
        close(run, window);
    }
}
BENCHMARK(BM_SampleShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
