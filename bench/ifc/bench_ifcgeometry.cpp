/*
 * Times the conversion of IFC products to triangles with the IfcGeom iterator, at several thread
 * counts. The input is either a generated grid of walls, written to a temporary folder and parsed
 * on first use, or a sample file parsed on each call of its benchmark. Both go through the same
 * measuring function, which gets an already parsed file, so parsing stays outside the timed part.
 * Failure to write or read an input skips the run with an error instead of reporting figures.
 */
#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include "../benchmemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using IfcParse::IfcFile;

namespace {

// The generated file: walls in a grid, each an extruded rectangle of 4 x 0.2 x 3 m with two
// openings (a door and a window, boxes) cut through it. 10,000 walls unless the environment
// names another count in VELMAR_BENCH_WALLS (for a quick run).
int wallCount()
{
    // ok stays false for an unset or non-numeric variable, so these fall back to 10,000 just as 0
    // or -5 do.
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELMAR_BENCH_WALLS", &ok);
    return ok && count > 0 ? count : 10000;
}

// Returns the STEP lines of wall i and advances next past the ids used: 7 for the wall and 8 for
// each opening, 23 in all. Wall 0 takes #100 to #122 and wall 1 starts at #123. Each line refers
// only to ids already given out here or to the shared entities #2 to #12 of the file's start.
QByteArray wallBlock(int i, long& next)
{
    QByteArray text;
    const auto ref = [](long id) { return "#" + QByteArray::number(qlonglong(id)); };
    const long point = next++;
    // A hundred walls to a row, 5 m apart both ways: wall 250 stands at x = 250, y = 10. The dot
    // after the integer makes it a STEP real.
    text += ref(point) + "=IFCCARTESIANPOINT((" + QByteArray::number((i % 100) * 5) + ".,"
        + QByteArray::number((i / 100) * 5) + ".,0.));\n";
    const long axes = next++;
    text += ref(axes) + "=IFCAXIS2PLACEMENT3D(" + ref(point) + ",$,$);\n";
    const long placement = next++;
    text += ref(placement) + "=IFCLOCALPLACEMENT(#9," + ref(axes) + ");\n";
    const long solid = next++;
    text += ref(solid) + "=IFCEXTRUDEDAREASOLID(#12,$,#2,3.);\n";
    const long representation = next++;
    text += ref(representation) + "=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(" + ref(solid) + "));\n";
    const long shape = next++;
    text += ref(shape) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(representation) + "));\n";
    const long wall = next++;
    text += ref(wall) + "=IFCWALL('w" + QByteArray::number(i) + "',$,'Wall " + QByteArray::number(i) + "',$,$,"
        + ref(placement) + "," + ref(shape) + ",$,.STANDARD.);\n";
    // Corner and size of each box, relative to the wall's placement. In y a box runs from -0.1 to
    // 0.3 while the wall runs from 0 to 0.2, so it sticks out 0.1 m on both sides and no cut face
    // coincides with a wall face. In x the boxes cover 0.5 to 1.5 and 2.5 to 3.7, so they neither
    // meet nor reach the wall's ends.
    const char* openings[2][2] = {{"0.5,-0.1,0.", "1.,0.4,2.1"}, {"2.5,-0.1,1.", "1.2,0.4,1.2"}};
    for (int k = 0; k < 2; ++k) {
        const long at = next++;
        text += ref(at) + "=IFCCARTESIANPOINT((" + openings[k][0] + "));\n";
        const long openingAxes = next++;
        text += ref(openingAxes) + "=IFCAXIS2PLACEMENT3D(" + ref(at) + ",$,$);\n";
        const long openingPlacement = next++;
        text += ref(openingPlacement) + "=IFCLOCALPLACEMENT(" + ref(placement) + "," + ref(openingAxes) + ");\n";
        const long block = next++;
        text += ref(block) + "=IFCBLOCK(#4," + openings[k][1] + ");\n";
        const long openingRepresentation = next++;
        text += ref(openingRepresentation) + "=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(" + ref(block) + "));\n";
        const long openingShape = next++;
        text += ref(openingShape) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(openingRepresentation) + "));\n";
        const long opening = next++;
        text += ref(opening) + "=IFCOPENINGELEMENT('o" + QByteArray::number(i) + "_" + QByteArray::number(k)
            + "',$,'Opening',$,$," + ref(openingPlacement) + "," + ref(openingShape) + ",$,.OPENING.);\n";
        text += ref(next++) + "=IFCRELVOIDSELEMENT('v" + QByteArray::number(i) + "_" + QByteArray::number(k)
            + "',$,$,$," + ref(wall) + "," + ref(opening) + ");\n";
    }
    return text;
}

QString temporaryTemplate()
{
    // /dev/shm is held in memory on Linux, which keeps disk speed out of writing and parsing the
    // file.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm/ifcGeometryBench-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/ifcGeometryBench-XXXXXX");
}

// The generated file, parsed once for all runs.
struct GeneratedWalls
{
    QTemporaryDir folder {temporaryTemplate()};
    IfcFile file;
    // Becomes true only once the file is completely written and parsed; every earlier exit leaves
    // it false.
    bool ok = false;

    GeneratedWalls()
    {
        const QString path = folder.filePath(QStringLiteral("walls.ifc"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        // Entities shared by all walls. The profile's centre at (2, 0.1) puts the 4 x 0.2
        // rectangle's corner on the wall's origin, which the opening offsets count from.
        out.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                  "FILE_NAME('walls.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                  "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n"
                  "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                  "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
                  "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n"
                  "#10=IFCCARTESIANPOINT((2.,0.1));\n#11=IFCAXIS2PLACEMENT2D(#10,$);\n"
                  "#12=IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,4.,0.2);\n");
        // Starts above the fixed ids #1 to #12; a lower start could produce duplicates.
        long next = 100;
        bool written = true;
        const int walls = wallCount();
        for (int i = 0; i < walls && written; ++i) {
            const QByteArray block = wallBlock(i, next);
            written = out.write(block) == block.size();
        }
        // Writes are buffered, so a full disk may show only at the flush; it has to succeed before
        // the file is parsed.
        written = written && out.write("ENDSEC;\nEND-ISO-10303-21;\n") > 0 && out.flush();
        out.close();
        ok = written && file.init(QFile::encodeName(path).toStdString());
    }
};

GeneratedWalls& generated()
{
    static GeneratedWalls walls;
    return walls;
}

// Every product converted and triangulated, the elements taken one by one as the importer
// takes them; per-product cost and the peak memory above the parsed file.
void convert(benchmark::State& state, IfcFile& file)
{
    const int threads = static_cast<int>(state.range(0));
    size_t products = 0;
    size_t elements = 0;
    qint64 peak = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        IfcParse::Logger::clear();
        // Hands freed heap pages back to the system, so that memory left from an earlier pass does
        // not raise the baseline and make the peak look smaller.
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        benchMemory::resetPeakMemory();
        // The clock starts before the iterator is constructed, so its setup counts towards the
        // cost per product.
        const auto start = std::chrono::steady_clock::now();
        IfcGeom::Iterator<double> iterator(IfcGeom::IteratorSettings(), &file, threads);
        elements = 0;
        // initialize() already stands on the first element, so the body counts it before next() is
        // called; false at once means no elements.
        for (bool more = iterator.initialize(); more; more = iterator.next())
            ++elements;
        products = iterator.total();
        // Assigned, not summed: with several iterations the counters describe the last pass.
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = benchMemory::statusValue("VmHWM:") - before;
    }
    state.counters["threads"] = threads;
    state.counters["products"] = static_cast<double>(products);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["ms/product"] = products ? seconds * 1000.0 / static_cast<double>(products) : 0.0;
    state.counters["peakMB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void convertGenerated(benchmark::State& state)
{
    GeneratedWalls& walls = generated();
    if (!walls.ok) {
        state.SkipWithError("the generated file could not be written or read");
        return;
    }
    convert(state, walls.file);
}

// The file is parsed anew whenever the library calls this function, but before the timed loop
// starts.
void convertSample(benchmark::State& state, const char* name)
{
    IfcFile file;
    if (!file.init(std::string(VELMAR_IFC_SAMPLES) + "/" + name)) {
        state.SkipWithError("the sample file could not be read");
        return;
    }
    convert(state, file);
}

// One thread, eight where there are that many cores, and all cores, without repeats: 4 cores give
// 1 and 4, 16 give 1, 8 and 16. hardware_concurrency() may return 0 when the count is unknown,
// which is taken as 1.
void threadCounts(benchmark::internal::Benchmark* benchmark)
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    benchmark->Arg(1);
    if (cores >= 8)
        benchmark->Arg(8);
    if (cores != 1 && cores != 8)
        benchmark->Arg(cores);
}

} // namespace

// Real time is used because the main thread's processor time would miss work done on other
// threads.
BENCHMARK(convertGenerated)->Apply(threadCounts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(convertSample, ifc2x3, "Sample_entities.ifc")->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(convertSample, openHouse, "IfcOpenHouse_IFC4.ifc")->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
