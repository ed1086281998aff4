/*
 * Times the IFC parser on a large generated file and on small samples, and look-ups by type on the
 * generated one. The generated file is written on first use and then shared by the parse and
 * look-up benchmarks, which reach it through one static object. Parsing is judged by the return
 * value of init and, in the parse benchmarks, also by the parser's log, which is therefore cleared
 * before each parse. The generated parse reports its peak memory besides its time.
 */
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
#include <memory>
#include <string>

using IfcParse::IfcFile;

namespace {

// The generated file: blocks of one wall with a faceted brep of 24 faces (points, loops,
// bounds, faces, shell, brep, representation, placement) and a property set of eight values
// defined through a relation, as exporters write them; about 200 MB.
const int blockCount = 44000;

// Numbers the instances consecutively from next and leaves next at the first free number, so
// blocks never share one. A block takes 97 numbers: 8 points, 24 x 3 for the faces, 7 from shell
// to wall, 8 values, the set and the relation. Starting at 10, the first block fills #10 to #106
// and the second starts at #107. It also refers to #1 and #2, which the caller must have written.
QByteArray generatedBlock(long& next)
{
    QByteArray text;
    const auto ref = [](long id) { return "#" + QByteArray::number(qlonglong(id)); };
    const long first = next;
    long points[8];
    for (int i = 0; i < 8; ++i) {
        points[i] = next++;
        // The fixed format always writes decimals, as a STEP real needs its point: i = 7 gives
        // (1000.875,1993.500,2101.75).
        text += ref(points[i]) + "=IFCCARTESIANPOINT((" + QByteArray::number(1000.0 + i * 0.125, 'f', 3) + ","
            + QByteArray::number(2000.5 - i, 'f', 3) + "," + QByteArray::number(i * 300.25, 'f', 2) + "));\n";
    }
    QByteArray faces = "(";
    for (int f = 0; f < 24; ++f) {
        const long loop = next++;
        // The offsets 0, 1, 3 and 5 stay distinct modulo 8, so a loop never repeats a corner: face
        // 7 takes points 7, 0, 2 and 4. From face 8 on the same corners come round again under new
        // numbers.
        text += ref(loop) + "=IFCPOLYLOOP((" + ref(points[f % 8]) + "," + ref(points[(f + 1) % 8]) + ","
            + ref(points[(f + 3) % 8]) + "," + ref(points[(f + 5) % 8]) + "));\n";
        const long bound = next++;
        text += ref(bound) + "=IFCFACEOUTERBOUND(" + ref(loop) + ",.T.);\n";
        const long face = next++;
        text += ref(face) + "=IFCFACE((" + ref(bound) + "));\n";
        // The list grows along with the faces, because the shell that needs it is written after
        // them.
        faces += (f ? "," : "") + ref(face);
    }
    faces += ")";
    const long shell = next++;
    text += ref(shell) + "=IFCCLOSEDSHELL(" + faces + ");\n";
    const long brep = next++;
    text += ref(brep) + "=IFCFACETEDBREP(" + ref(shell) + ");\n";
    const long representation = next++;
    text += ref(representation) + "=IFCSHAPEREPRESENTATION(#2,'Body','Brep',(" + ref(brep) + "));\n";
    const long shape = next++;
    text += ref(shape) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(representation) + "));\n";
    const long origin = next++;
    text += ref(origin) + "=IFCAXIS2PLACEMENT3D(" + ref(points[0]) + ",$,$);\n";
    const long placement = next++;
    text += ref(placement) + "=IFCLOCALPLACEMENT($," + ref(origin) + ");\n";
    const long wall = next++;
    // Padding to four digits keeps the identifier at the 22 characters of an IFC GlobalId: 10
    // becomes 0010.
    text += ref(wall) + "=IFCWALLSTANDARDCASE('2O2Fr$t4X7Zf8NOew3" + QByteArray::number(qlonglong(first % 10000)).rightJustified(4, '0')
        + "',#1,'Wall " + QByteArray::number(qlonglong(first)) + "','Exterior wall, M\\X2\\00FC\\X0\\ller',$," + ref(placement)
        + "," + ref(shape) + ",'W-" + QByteArray::number(qlonglong(first)) + "',.STANDARD.);\n";
    QByteArray values = "(";
    for (int v = 0; v < 8; ++v) {
        const long value = next++;
        text += ref(value) + "=IFCPROPERTYSINGLEVALUE('Property" + QByteArray::number(v) + "',$,IFCLABEL('value "
            + QByteArray::number(v) + "'),$);\n";
        values += (v ? "," : "") + ref(value);
    }
    values += ")";
    const long set = next++;
    text += ref(set) + "=IFCPROPERTYSET('1MkTq4fXD0GQjXCsvZPnV2',#1,'Pset_WallCommon',$," + values + ");\n";
    text += ref(next++) + "=IFCRELDEFINESBYPROPERTIES('0KwfbYW9j3NOrD6iQ7_6tU',#1,$,$,(" + ref(wall) + ")," + ref(set) + ");\n";
    return text;
}

// In memory (/dev/shm) where the system has it, so that the file neither fills the disk nor
// waits for it.
QString temporaryTemplate()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm/ifcBench-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/ifcBench-XXXXXX");
}

// Writes the file in its constructor and owns the folder it lies in, which is removed with the
// object. A bytes of 0 is the sign that writing failed.
struct GeneratedFile
{
    QTemporaryDir folder {temporaryTemplate()};
    QString path;
    qint64 bytes = 0;

    GeneratedFile()
    {
        path = folder.filePath(QStringLiteral("generated.ifc"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        bool written = true;
        file.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                   "FILE_NAME('generated.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                   "ENDSEC;\nDATA;\n#1=IFCOWNERHISTORY($,$,$,.ADDED.,$,$,$,0);\n"
                   "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,$,$);\n");
        // Must start above 2, as the header has already used #1 and #2.
        long next = 10;
        for (int b = 0; b < blockCount && written; ++b) {
            const QByteArray block = generatedBlock(next);
            // A short write, such as on a full disk, ends the loop at once.
            written = file.write(block) == block.size();
        }
        // Flushing brings out errors of data still in the buffer before the size is taken as
        // valid.
        written = written && file.write("ENDSEC;\nEND-ISO-10303-21;\n") > 0 && file.flush();
        bytes = written ? file.size() : 0;
    }
};

// The static object is built on the first call, so a run whose filter leaves out its users never
// writes the file, and it lasts until the program ends.
GeneratedFile& generated()
{
    static GeneratedFile file;
    return file;
}

using benchMemory::resetPeakMemory;
using benchMemory::statusValue;

// Searches the log as it stands, so callers clear it first; a message from an earlier parse would
// otherwise count against this one.
bool terminated()
{
    return IfcParse::Logger::log().find("Parsing terminated") != std::string::npos;
}

// Tokenizing, indexing by number and type and indexing the inverse attributes, from the mapped
// file; the peak memory of the parse, the mapped file included, as a multiple of the file's size.
void parseGenerated(benchmark::State& state)
{
    GeneratedFile& file = generated();
    if (file.bytes == 0) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    qint64 peak = 0;
    size_t instances = 0;
    for (auto _ : state) {
        // The order matters: freed heap goes back to the system first, so that memory kept from
        // the last iteration does not raise the baseline, then the baseline is read and the peak
        // reset before the parse.
        malloc_trim(0);
        const qint64 before = statusValue("VmRSS:");
        resetPeakMemory();
        IfcParse::Logger::clear();
        IfcFile ifc;
        if (!ifc.init(QFile::encodeName(file.path).toStdString()) || terminated()) {
            const std::string log = IfcParse::Logger::log();
            // Reports the end of the log, where the latest messages are: of 1,000 characters the
            // last 300, of 200 all.
            state.SkipWithError(log.substr(log.size() > 300 ? log.size() - 300 : 0).c_str());
            return;
        }
        instances = ifc.instanceCount();
        // Read while ifc is still alive; the largest growth of all iterations is kept.
        peak = std::max(peak, statusValue("VmHWM:") - before);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.counters["MB"] = double(file.bytes) / 1e6;
    state.counters["instances"] = double(instances);
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file"] = double(peak) / double(file.bytes);
}

// Look-up by type on the parsed generated file: the time per instance found.
void instancesByType(benchmark::State& state, int type)
{
    // Parsed once outside the loop, so that only the look-up is timed.
    IfcFile ifc;
    if (!ifc.init(QFile::encodeName(generated().path).toStdString())) {
        state.SkipWithError("the generated file did not parse");
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<IfcParse::IfcEntity*> result = ifc.instancesByType(type);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    // Items are the instances found, so the rate gives the time per instance; a type without
    // instances gives 0 items.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(found));
    state.counters["found"] = double(found);
}

// Parsing a sample file and reading every attribute of every instance once.
void parseSample(benchmark::State& state, const char* name)
{
    // The macro must expand to a string literal, since it is joined with the slash at compile
    // time.
    const QString path = QStringLiteral(VELMAR_IFC_SAMPLES "/") + QLatin1String(name);
    const qint64 bytes = QFileInfo(path).size();
    for (auto _ : state) {
        IfcParse::Logger::clear();
        IfcFile ifc;
        if (!ifc.init(QFile::encodeName(path).toStdString()) || terminated()) {
            state.SkipWithError("the sample did not parse");
            return;
        }
        // Part of the timed work; instances with a negative type are passed over.
        for (IfcParse::IfcEntity* entity : ifc.instances())
            if (entity->type() >= 0)
                benchmark::DoNotOptimize(entity->argumentCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

// A fixed count of three, as each iteration parses the whole generated file.
BENCHMARK(parseGenerated)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(instancesByType, IfcWall, Ifc4x1::Type::IfcWall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instancesByType, IfcProduct, Ifc4x1::Type::IfcProduct)->Unit(benchmark::kMillisecond);
// The 44,000 blocks of 24 faces put 1,056,000 of these into the file.
BENCHMARK_CAPTURE(instancesByType, IfcFace, Ifc4x1::Type::IfcFace)->Unit(benchmark::kMillisecond);
// The generated file holds no door, so this times a look-up that finds nothing, hence the finer
// unit.
BENCHMARK_CAPTURE(instancesByType, IfcDoor, Ifc4x1::Type::IfcDoor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(parseSample, Sample_entities, "Sample_entities.ifc")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(parseSample, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")->Unit(benchmark::kMicrosecond);
