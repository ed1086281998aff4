// The OBJ reader and writer on a generated file of 5 million triangles (100 objects of 50,000
// triangles each, 2.5 million vertices), against tinyobjloader reading the same file in the
// same run; and both readers, with the peak memory of each against the file's size, on a file
// of many small groups, as a building exported piece by piece holds them: the shared sample
// house (regr01, 55 groups written by Max2Obj) tiled 730 times over a grid, about 40,000 groups.
// Goals: the reader no slower than tinyobjloader, the writer at least as fast as the reader;
// on the many groups within 1.2 times tinyobjloader's time.

#include "../benchmemory.h"
#include "../benchsamples.h"
#include "benchapplication.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/objwriter.h>

#include <domainGeometry3D/geometrymodel.h>

#include <benchmark/benchmark.h>

#include <tiny_obj_loader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

// The writing loops and the triangle total below both use these three sizes, so a change here
// alters the generated file and the reported rate together.
constexpr int Objects = 100;
constexpr int Columns = 250;
constexpr int Rows = 100;
// Each grid cell gives two triangles: 100 * 250 * 100 * 2 = 5,000,000. The first factor is widened
// so that the whole product is computed in 64 bits.
constexpr qint64 Triangles = qint64(Objects) * Columns * Rows * 2;

// The generated file, made once per run in a temporary folder.
class GeneratedObj
{
public:
    // The file is made on the first call, not at program start, so a run that selects only the
    // group benchmarks doesn't pay for it. The temporary folder is removed when the static is
    // destroyed at exit.
    static GeneratedObj& instance()
    {
        static GeneratedObj file;
        return file;
    }
    QString path() const { return m_folder.filePath(QStringLiteral("generated.obj")); }
    QString outputPath() const { return m_folder.filePath(QStringLiteral("written.obj")); }

private:
    GeneratedObj()
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        std::string block;
        // Vertices written by the earlier objects. OBJ indices run through the whole file and
        // don't restart at an "o" line, so each object's faces must add this.
        qint64 base = 0;
        for (int object = 0; object < Objects; ++object) {
            block += "o part" + std::to_string(object) + "\n";
            // Both loops include their upper bound because a grid of 100 by 250 cells has 101 by
            // 251 corners, 25,351 vertices per object.
            for (int row = 0; row <= Rows; ++row) {
                for (int column = 0; column <= Columns; ++column) {
                    char line[96];
                    // An object is 250 * 0.75 = 187.5 wide and the next starts 300 further on, so
                    // they don't overlap. The longest line is well under 96 characters, so the
                    // returned size is the full text length and can be passed to append.
                    const int size = std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n",
                        object * 300.0 + column * 0.75, row * 0.5, 0.01 * ((row * column) % 97));
                    block.append(line, std::size_t(size));
                }
            }
            for (int row = 0; row < Rows; ++row) {
                for (int column = 0; column < Columns; ++column) {
                    // The lower corner of the cell, counted from 1 as OBJ requires. For object 1,
                    // row 2, column 3: 25,351 + 2 * 251 + 3 + 1 = 25,857, with b = 25,858, c =
                    // 26,108 and d = 26,109. Both triangles share the diagonal a-d and have the
                    // same winding.
                    const qint64 a = base + row * (Columns + 1) + column + 1;
                    const qint64 b = a + 1;
                    const qint64 c = a + Columns + 1;
                    const qint64 d = c + 1;
                    block += "f " + std::to_string(a) + ' ' + std::to_string(b) + ' '
                        + std::to_string(d) + "\nf " + std::to_string(a) + ' ' + std::to_string(d)
                        + ' ' + std::to_string(c) + '\n';
                }
            }
            base += qint64(Rows + 1) * (Columns + 1);
            // Writing once per object keeps the text in memory to one object's size.
            file.write(block.data(), qint64(block.size()));
            block.clear();
        }
    }

    QTemporaryDir m_folder;
};

// The shared sample house tiled over a grid, its groups renamed per copy and its vertex
// indices moved on, written once per run beside a copy of its material file; empty when the
// sample is not found.
class TiledGroupsObj
{
public:
    static constexpr int Copies = 730;
    static TiledGroupsObj& instance()
    {
        static TiledGroupsObj file;
        return file;
    }
    QString path() const { return m_path; }
    qint64 size() const { return m_size; }

private:
    TiledGroupsObj()
    {
        const QString sample
            = benchSamples::samplePath(QStringLiteral("obj/regr01_house/regr01.obj"));
        QFile in(sample);
        // Returning here leaves the path empty, which is how the benchmarks know to skip.
        if (sample.isEmpty() || !in.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> lines = in.readAll().split('\n');
        // The tiled file keeps the sample's mtllib line, so the material file has to lie beside it
        // under the same name.
        QFile::copy(QFileInfo(sample).dir().filePath(QStringLiteral("regr01.mtl")),
            m_folder.filePath(QStringLiteral("regr01.mtl")));
        // The counts of points, texture points and normals, by which each copy's indices move.
        qint64 counts[3] = {0, 0, 0};
        // The space in each prefix matters: without it "v" would also match the vt and vn lines.
        for (const QByteArray& line : lines) {
            counts[0] += line.startsWith("v ") ? 1 : 0;
            counts[1] += line.startsWith("vt ") ? 1 : 0;
            counts[2] += line.startsWith("vn ") ? 1 : 0;
        }
        const QString path = m_folder.filePath(QStringLiteral("tiled-groups.obj"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        QByteArray block;
        for (int copy = 0; copy < Copies; ++copy) {
            // 27 copies per row, 60 units apart; the division for dy is an integer one. Copy 28
            // lands at (60, 60), and the last, copy 729, at (0, 1620), alone in its row.
            const double dx = (copy % 27) * 60.0;
            const double dy = (copy / 27) * 60.0;
            // Taken by value because the line ending is chopped off, while the original lines are
            // needed again for the next copy.
            for (QByteArray line : lines) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (line.startsWith("mtllib")) {
                    // One reference to the material file is enough for the whole tiled file.
                    if (copy == 0)
                        block += line + '\n';
                } else if (line.startsWith("v ")) {
                    const QList<QByteArray> xyz = line.simplified().split(' ');
                    if (xyz.size() < 4)
                        continue;
                    block += "v " + QByteArray::number(xyz[1].toDouble() + dx, 'f', 4) + ' '
                        + QByteArray::number(xyz[2].toDouble() + dy, 'f', 4) + ' ' + xyz[3] + '\n';
                } else if (line.startsWith("f ")) {
                    block += 'f';
                    // A corner is v, v/vt, v//vn or v/vt/vn, and k picks the matching count. With
                    // 8 points and 6 normals per copy, "5//7" in copy 2 becomes "21//19"; the
                    // empty middle field stays empty but keeps its slash. This relies on absolute
                    // indices, not negative relative ones.
                    for (const QByteArray& corner : line.simplified().split(' ').mid(1)) {
                        const QList<QByteArray> indices = corner.split('/');
                        for (int k = 0; k < indices.size() && k < 3; ++k) {
                            block += k == 0 ? ' ' : '/';
                            if (!indices[k].isEmpty())
                                block += QByteArray::number(
                                    indices[k].toLongLong() + copy * counts[k]);
                        }
                    }
                    block += '\n';
                } else if (line.startsWith("g ") && line.size() > 2) {
                    // The suffix keeps the copies' groups apart: "g wall" in copy 3 becomes "g
                    // wall_3".
                    block += line.trimmed() + '_' + QByteArray::number(copy) + '\n';
                } else if (!line.startsWith('#')) {
                    // Texture points and normals are repeated unchanged, since moving a copy
                    // doesn't affect them, yet they must be written each time because the face
                    // indices advance by their counts. Comment lines are dropped.
                    block += line + '\n';
                }
            }
            out.write(block);
            block.clear();
        }
        // QFile flushes its buffer before answering, so this is the full size. The path is set
        // last, after the whole file has been written.
        m_size = out.size();
        m_path = path;
    }

    QTemporaryDir m_folder;
    QString m_path;
    qint64 m_size = 0;
};

using formatsBench::application;

// The file is generated before the timed loop starts. Freeing the model is kept out of the
// measurement by pausing the timer, and it must happen each iteration so that models don't pile
// up.
void readWithVelmar(benchmark::State& state)
{
    application();
    const QString path = GeneratedObj::instance().path();
    for (auto _ : state) {
        datamodelOBJ::Factory factory;
        const int status = datamodelOBJ::DataOBJ().importFile(&factory, path, nullptr);
        if (status != 1)
            state.SkipWithError("the OBJ reader failed");
        state.PauseTiming();
        factory.deleteModel();
        state.ResumeTiming();
    }
    // The counter is multiplied by the iterations and divided by the elapsed time, so three passes
    // count as 15 million triangles.
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
}

void readWithTinyObjLoader(benchmark::State& state)
{
    const std::string path = GeneratedObj::instance().path().toStdString();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        config.triangulate = true;
        if (!reader.ParseFromFile(path, config))
            state.SkipWithError("tinyobjloader failed");
        // Using the result keeps the compiler from treating the parse as unused.
        benchmark::DoNotOptimize(reader.GetShapes().size());
    }
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
}

// The model is read once, outside the timed loop, and every iteration writes that same model to
// the same output path. It is deleted only after the loop, so neither reading nor freeing is
// timed.
void writeWithVelmar(benchmark::State& state)
{
    application();
    datamodelOBJ::Factory factory;
    if (datamodelOBJ::DataOBJ().importFile(&factory, GeneratedObj::instance().path(), nullptr)
        != 1) {
        state.SkipWithError("the OBJ reader failed");
        return;
    }
    const QString output = GeneratedObj::instance().outputPath();
    for (auto _ : state) {
        datamodelOBJ::ObjWriter writer;
        if (writer.exportToFile({factory.model}, {}, output, nullptr).code != 1)
            state.SkipWithError("the OBJ writer failed");
    }
    state.counters["triangles/s"]
        = benchmark::Counter(double(Triangles), benchmark::Counter::kIsIterationInvariantRate);
    factory.deleteModel();
}

// The peak memory of the reading against the file's size, from the memory held before it.
void countPeak(benchmark::State& state, qint64 before, qint64 file)
{
    // VmHWM is the highest resident size since the last reset, so callers must reset it before
    // reading. With 100 MB held before, a peak of 700 MB and a file of 300 MB, the ratio is 2.0.
    const qint64 peak = benchMemory::statusValue("VmHWM:") - before;
    state.counters["peakPerFile"] = file > 0 ? double(peak) / double(file) : 0.0;
    state.counters["MB"] = double(file) / 1e6;
}

void readGroupsWithVelmar(benchmark::State& state)
{
    application();
    const TiledGroupsObj& tiled = TiledGroupsObj::instance();
    if (tiled.path().isEmpty()) {
        state.SkipWithError("the shared sample regr01.obj is not found");
        return;
    }
    // The order matters: the tiled file already exists by now, so its building is in neither
    // figure, and the reset discards the peak that building left behind.
    const qint64 before = benchMemory::statusValue("VmRSS:");
    benchMemory::resetPeakMemory();
    for (auto _ : state) {
        datamodelOBJ::Factory factory;
        if (datamodelOBJ::DataOBJ().importFile(&factory, tiled.path(), nullptr) != 1)
            state.SkipWithError("the OBJ reader failed");
        state.PauseTiming();
        // Freed before the next pass; otherwise the peak would add up over the iterations instead
        // of showing one reading.
        factory.deleteModel();
        state.ResumeTiming();
    }
    countPeak(state, before, tiled.size());
}

void readGroupsWithTinyObjLoader(benchmark::State& state)
{
    const TiledGroupsObj& tiled = TiledGroupsObj::instance();
    if (tiled.path().isEmpty()) {
        state.SkipWithError("the shared sample regr01.obj is not found");
        return;
    }
    const std::string path = tiled.path().toStdString();
    // Same sequence as in the other group benchmark, so that the two peaks can be compared.
    const qint64 before = benchMemory::statusValue("VmRSS:");
    benchMemory::resetPeakMemory();
    for (auto _ : state) {
        tinyobj::ObjReader reader;
        tinyobj::ObjReaderConfig config;
        config.triangulate = true;
        if (!reader.ParseFromFile(path, config))
            state.SkipWithError(("tinyobjloader failed: " + reader.Error()).c_str());
        benchmark::DoNotOptimize(reader.GetShapes().size());
        // Read while the reader is still alive; the value shows how many shapes the tiled groups
        // became.
        state.counters["groups"] = double(reader.GetShapes().size());
    }
    countPeak(state, before, tiled.size());
}

} // namespace

// Benchmarks run in the order registered, so the group readers take their memory figures before
// the large generated file is built or read. The rates use wall-clock time, which also covers work
// done on other threads.
BENCHMARK(readGroupsWithTinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(readGroupsWithVelmar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(readWithTinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(readWithVelmar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(writeWithVelmar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
