#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <domainGeometry3D/geometrymodel.h>
#include <model/repository.h>

#include "../benchmemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <time.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;

namespace {

// ---------------------------------------------------------------------------------------------
// The generated building: storeys of bays, each bay a wall with two openings that a door and a
// window fill, a column and a slab, as a planning program exports them. Walls, openings,
// columns and slabs are extrusions (the kernel's work), doors faceted breps and windows
// triangulated face sets (the importer's own tessellation). Every element has its own property
// set of 5 to 10 values, every other one a second set of 5, and an element quantity of three.

const int productsPerBay = 7;
const int bayCount = 50000 / productsPerBay + 1;
const int storeyCount = 10;

// A GlobalId of 22 characters of the IFC alphabet, unique per number.
QByteArray globalId(long number)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    QByteArray id(22, '0');
    for (int at = 21; at >= 0 && number > 0; --at, number /= 64)
        id[at] = alphabet[number % 64];
    return id;
}

class Writer
{
public:
    QByteArray text;
    long next = 100;
    long guids = 1;

    static QByteArray ref(long id) { return "#" + QByteArray::number(qlonglong(id)); }
    static QByteArray num(double value) { return QByteArray::number(value, 'f', 3); }

    // Writes one instance and answers its reference.
    QByteArray add(const QByteArray& body)
    {
        const QByteArray id = ref(next++);
        text += id + "=" + body + ";\n";
        return id;
    }
    QByteArray guid() { return "'" + globalId(guids++) + "'"; }

    QByteArray placement(const QByteArray& relativeTo, double x, double y, double z)
    {
        const QByteArray point = add("IFCCARTESIANPOINT((" + num(x) + "," + num(y) + "," + num(z) + "))");
        const QByteArray axes = add("IFCAXIS2PLACEMENT3D(" + point + ",$,$)");
        return add("IFCLOCALPLACEMENT(" + relativeTo + "," + axes + ")");
    }
    QByteArray shape(const QByteArray& kind, const QByteArray& item)
    {
        const QByteArray representation = add("IFCSHAPEREPRESENTATION(#5,'Body','" + kind + "',(" + item + "))");
        return add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + representation + "))");
    }
    QByteArray extrusion(const QByteArray& profile, double depth)
    {
        return shape("SweptSolid", add("IFCEXTRUDEDAREASOLID(" + profile + ",$,#2," + num(depth) + ")"));
    }

    // A box of the given size as a faceted brep: eight points, six quadrilateral faces.
    QByteArray brepBox(double dx, double dy, double dz)
    {
        std::array<QByteArray, 8> points;
        for (int c = 0; c < 8; ++c) {
            points[c] = add("IFCCARTESIANPOINT((" + num(c & 1 ? dx : 0.0) + "," + num(c & 2 ? dy : 0.0) + ","
                + num(c & 4 ? dz : 0.0) + "))");
        }
        static const int quads[6][4] = {
            {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        QByteArray faces;
        for (const auto& quad : quads) {
            const QByteArray loop = add("IFCPOLYLOOP((" + points[quad[0]] + "," + points[quad[1]] + ","
                + points[quad[2]] + "," + points[quad[3]] + "))");
            const QByteArray bound = add("IFCFACEOUTERBOUND(" + loop + ",.T.)");
            faces += (faces.isEmpty() ? "" : ",") + add("IFCFACE((" + bound + "))");
        }
        const QByteArray shell = add("IFCCLOSEDSHELL((" + faces + "))");
        return shape("Brep", add("IFCFACETEDBREP(" + shell + ")"));
    }

    // A box of the given size as a closed triangulated face set of twelve triangles.
    QByteArray meshBox(double dx, double dy, double dz)
    {
        QByteArray points;
        for (int c = 0; c < 8; ++c) {
            points += QByteArray(c ? "," : "") + "(" + num(c & 1 ? dx : 0.0) + "," + num(c & 2 ? dy : 0.0) + ","
                + num(c & 4 ? dz : 0.0) + ")";
        }
        const QByteArray list = add("IFCCARTESIANPOINTLIST3D((" + points + "))");
        return shape("Tessellation",
            add("IFCTRIANGULATEDFACESET(" + list
                + ",$,.T.,((1,3,4),(1,4,2),(5,6,8),(5,8,7),(1,2,6),(1,6,5),(3,7,8),(3,8,4),(1,5,7),(1,7,3),"
                  "(2,4,8),(2,8,6)),$)"));
    }

    QByteArray product(const QByteArray& type, const QByteArray& name, const QByteArray& placement,
        const QByteArray& shape, const QByteArray& tail)
    {
        return add(type + "(" + guid() + ",$,'" + name + "','" + name + " of the generated building',$," + placement
            + "," + shape + ",'" + name + "'," + tail + ")");
    }

    // The element's property sets and quantities, each through its own relation.
    void properties(const QByteArray& element, const QByteArray& kind, long index)
    {
        const int valueCount = 5 + int(index % 6);
        QByteArray values;
        for (int v = 0; v < valueCount; ++v) {
            QByteArray value;
            switch (v % 5) {
            case 0: value = "IFCLABEL('" + kind + " type " + QByteArray::number(int(index % 17)) + "')"; break;
            case 1: value = QByteArray("IFCBOOLEAN(") + (index % 2 ? ".T." : ".F.") + ")"; break;
            case 2: value = "IFCTHERMALTRANSMITTANCEMEASURE(" + num(0.2 + (index % 9) * 0.05) + ")"; break;
            case 3: value = "IFCIDENTIFIER('F" + QByteArray::number(int(index % 90)) + "')"; break;
            default: value = "IFCREAL(" + num(index * 0.5) + ")"; break;
            }
            values += (values.isEmpty() ? "" : ",")
                + add("IFCPROPERTYSINGLEVALUE('Value" + QByteArray::number(v) + "',$," + value + ",$)");
        }
        define(element, add("IFCPROPERTYSET(" + guid() + ",$,'Pset_" + kind + "Common',$,(" + values + "))"));
        if (index % 2 == 0) {
            QByteArray extra;
            for (int v = 0; v < 5; ++v) {
                extra += (extra.isEmpty() ? "" : ",")
                    + add("IFCPROPERTYSINGLEVALUE('Data" + QByteArray::number(v) + "',$,IFCTEXT('entry "
                        + QByteArray::number(qlonglong(index)) + "'),$)");
            }
            define(element, add("IFCPROPERTYSET(" + guid() + ",$,'Planning data',$,(" + extra + "))"));
        }
        const QByteArray length = add("IFCQUANTITYLENGTH('Length',$,$," + num(1.0 + index % 5) + ",$)");
        const QByteArray area = add("IFCQUANTITYAREA('Area',$,$," + num(2.0 + index % 7) + ",$)");
        const QByteArray volume = add("IFCQUANTITYVOLUME('Volume',$,$," + num(0.5 + index % 3) + ",$)");
        define(element, add("IFCELEMENTQUANTITY(" + guid() + ",$,'Qto_" + kind + "BaseQuantities',$,$,(" + length
                            + "," + area + "," + volume + "))"));
    }
    void define(const QByteArray& element, const QByteArray& definition)
    {
        add("IFCRELDEFINESBYPROPERTIES(" + guid() + ",$,$,$,(" + element + ")," + definition + ")");
    }
};

const QByteArray header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
                          "FILE_NAME('building.ifc','2026-01-01T00:00:00',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                          "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n"
                          "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                          "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                          "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
                          "#8=IFCPROJECT('0project0000000000000a',$,'Building',$,$,$,$,(#5),#7);\n"
                          "#9=IFCLOCALPLACEMENT($,#4);\n"
                          "#10=IFCSITE('0site000000000000000a',$,'Site',$,$,#9,$,$,.ELEMENT.,$,$,$,$,$);\n"
                          "#11=IFCLOCALPLACEMENT(#9,#4);\n"
                          "#12=IFCBUILDING('0building00000000000a',$,'Building',$,$,#11,$,$,.ELEMENT.,$,$,$);\n"
                          "#13=IFCRELAGGREGATES('0aggregate0000000000a',$,$,$,#8,(#10));\n"
                          "#14=IFCRELAGGREGATES('0aggregate0000000000b',$,$,$,#10,(#12));\n"
                          "#20=IFCCARTESIANPOINT((2.,0.1));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                          "#22=IFCRECTANGLEPROFILEDEF(.AREA.,'Wall',#21,4.,0.2);\n"
                          "#23=IFCCARTESIANPOINT((2.,2.5));\n#24=IFCAXIS2PLACEMENT2D(#23,$);\n"
                          "#25=IFCRECTANGLEPROFILEDEF(.AREA.,'Slab',#24,4.,5.);\n"
                          "#26=IFCCIRCLEPROFILEDEF(.AREA.,'Column',$,0.15);\n"
                          "#27=IFCCARTESIANPOINT((0.5,0.2));\n#28=IFCAXIS2PLACEMENT2D(#27,$);\n"
                          "#29=IFCRECTANGLEPROFILEDEF(.AREA.,'Door opening',#28,1.,0.4);\n"
                          "#30=IFCCARTESIANPOINT((0.6,0.2));\n#31=IFCAXIS2PLACEMENT2D(#30,$);\n"
                          "#32=IFCRECTANGLEPROFILEDEF(.AREA.,'Window opening',#31,1.2,0.4);\n";

void writeBay(Writer& w, const QByteArray& storeyPlacement, long index, QByteArray& contained)
{
    const long inStorey = index % ((bayCount + storeyCount - 1) / storeyCount);
    const QByteArray at = w.placement(storeyPlacement, (inStorey % 30) * 6.0, (inStorey / 30) * 7.0, 0.0);
    const QByteArray number = QByteArray::number(qlonglong(index));

    const QByteArray wall = w.product("IFCWALL", "Wall " + number, at, w.extrusion("#22", 3.0), ".STANDARD.");
    const char* const openingProfiles[2] = {"#29", "#32"};
    const double openingAt[2][3] = {{0.5, -0.1, 0.0}, {2.5, -0.1, 1.0}};
    const double openingDepth[2] = {2.1, 1.2};
    QByteArray openings[2];
    for (int k = 0; k < 2; ++k) {
        const QByteArray placement = w.placement(at, openingAt[k][0], openingAt[k][1], openingAt[k][2]);
        openings[k] = w.product("IFCOPENINGELEMENT", "Opening " + number + "." + QByteArray::number(k), placement,
            w.extrusion(openingProfiles[k], openingDepth[k]), ".OPENING.");
        w.add("IFCRELVOIDSELEMENT(" + w.guid() + ",$,$,$," + wall + "," + openings[k] + ")");
    }
    const QByteArray door = w.product("IFCDOOR", "Door " + number, w.placement(at, 0.5, 0.075, 0.0),
        w.brepBox(1.0, 0.05, 2.1), "2.1,1.,.DOOR.,.SINGLE_SWING_LEFT.,$");
    w.add("IFCRELFILLSELEMENT(" + w.guid() + ",$,$,$," + openings[0] + "," + door + ")");
    const QByteArray window = w.product("IFCWINDOW", "Window " + number, w.placement(at, 2.5, 0.075, 1.0),
        w.meshBox(1.2, 0.05, 1.2), "1.2,1.2,.WINDOW.,.SINGLE_PANEL.,$");
    w.add("IFCRELFILLSELEMENT(" + w.guid() + ",$,$,$," + openings[1] + "," + window + ")");
    const QByteArray column = w.product("IFCCOLUMN", "Column " + number, w.placement(at, 5.0, 0.0, 0.0),
        w.extrusion("#26", 3.0), ".COLUMN.");
    const QByteArray slab = w.product("IFCSLAB", "Slab " + number, w.placement(at, 0.0, 0.2, -0.2),
        w.extrusion("#25", 0.2), ".FLOOR.");

    w.properties(wall, "Wall", index);
    w.properties(door, "Door", index + 1);
    w.properties(window, "Window", index + 2);
    w.properties(column, "Column", index + 3);
    w.properties(slab, "Slab", index + 4);
    for (const QByteArray& element : {wall, door, window, column, slab})
        contained += (contained.isEmpty() ? "" : ",") + element;
}

QString temporaryTemplate()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm/ifcImportBench-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/ifcImportBench-XXXXXX");
}

struct GeneratedBuilding
{
    QTemporaryDir folder {temporaryTemplate()};
    QString path;
    qint64 bytes = 0;

    GeneratedBuilding()
    {
        path = folder.filePath(QStringLiteral("building.ifc"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        bool written = file.write(header) == header.size();
        Writer w;
        QByteArray storeys;
        const int baysPerStorey = (bayCount + storeyCount - 1) / storeyCount;
        for (int s = 0; s < storeyCount && written; ++s) {
            const QByteArray placement = w.placement("#11", 0.0, 0.0, 3.2 * s);
            const QByteArray storey = w.add("IFCBUILDINGSTOREY(" + w.guid() + ",$,'Level " + QByteArray::number(s)
                + "',$,$," + placement + ",$,$,.ELEMENT.," + Writer::num(3.2 * s) + ")");
            storeys += (storeys.isEmpty() ? "" : ",") + storey;
            QByteArray contained;
            for (int b = s * baysPerStorey; b < qMin(bayCount, (s + 1) * baysPerStorey); ++b)
                writeBay(w, placement, b, contained);
            w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.guid() + ",$,$,$,(" + contained + ")," + storey + ")");
            written = file.write(w.text) == w.text.size();
            w.text.clear();
        }
        w.add("IFCRELAGGREGATES(" + w.guid() + ",$,$,$,#12,(" + storeys + "))");
        w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
        written = written && file.write(w.text) == w.text.size() && file.flush();
        bytes = written ? file.size() : 0;
    }
};

GeneratedBuilding& generated()
{
    static GeneratedBuilding building;
    return building;
}

// ---------------------------------------------------------------------------------------------
// The phases, timed from outside: a sink that stamps every line the import logs. A phase runs
// from the line that opens it to the line that opens the next one; parsing from the call. The
// hierarchy takes in the units, the repair of extrusion depths, grids, annotations and
// alignments; the geometry the elements made for products outside the hierarchy.

struct Phase
{
    const char* counter;
    const char* opensWith;
};

const std::array<Phase, 7> phases = {{
    {"%parse", nullptr},
    {"%hierarchy", "... initialized, ok."},
    {"%geometry", "Creating geometry from extrusions and boolean operations ..."},
    {"%tessellation", "Creating faceted geometry ..."},
    {"%properties", "Creating Properties ..."},
    {"%post", "Post Processing ..."},
    {"%cleanup", "Cleaning up temporary IFC data, please wait ..."},
}};
const size_t geometryPhase = 2;

// The processor time of the whole process (every thread) in seconds.
double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class StampingProgress : public basic::IProgress
{
public:
    using Clock = std::chrono::steady_clock;

    struct Stamp
    {
        Clock::time_point at;
        double processor = 0.0;
        QString line;
    };

    // The seconds and processor seconds of one phase.
    struct Span
    {
        double seconds = 0.0;
        double processor = 0.0;
    };

    void setProgress(double) override { }
    void message(const QString& text) override { lines.push_back({Clock::now(), processSeconds(), text}); }

    // Each phase in the order of phases, between the stamps of the call; empty when a phase's
    // line is missing.
    std::vector<Span> phaseSpans(const Stamp& start, const Stamp& end) const
    {
        std::vector<Stamp> opened {start};
        for (size_t p = 1; p < phases.size(); ++p) {
            const QLatin1String opening(phases[p].opensWith);
            const auto found = std::find_if(lines.begin(), lines.end(), [&](const Stamp& stamp) {
                return stamp.line == opening && stamp.at >= opened.back().at;
            });
            if (found == lines.end())
                return {};
            opened.push_back(*found);
        }
        opened.push_back(end);
        std::vector<Span> spans;
        for (size_t p = 0; p < phases.size(); ++p) {
            spans.push_back({std::chrono::duration<double>(opened[p + 1].at - opened[p].at).count(),
                opened[p + 1].processor - opened[p].processor});
        }
        return spans;
    }

    std::vector<Stamp> lines;
};

// The import's debug lines would time the terminal, not the import.
void dropDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

QApplication& application()
{
    qInstallMessageHandler(dropDebugLines);
    static int argc = 1;
    static char name[] = "ifcImportBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The whole import of the file into a new model, the geometry on every core; per phase its
// share of the total in percent, the total, the peak memory above what the process held before
// (the mapped file included), and how many cores the kernel's geometry kept busy on average.
void importWhole(benchmark::State& state, const QString& path)
{
    application();
    std::vector<double> sums(phases.size(), 0.0);
    double total = 0.0;
    double geometryProcessor = 0.0;
    qint64 peak = 0;
    int products = 0;
    int properties = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        benchMemory::resetPeakMemory();
        Factory factory;
        DataIFC importer;
        StampingProgress progress;
        basic::ErrorCode result;
        const StampingProgress::Stamp start {StampingProgress::Clock::now(), processSeconds(), QString()};
        importer.importFile(result, &factory, path, &progress);
        const StampingProgress::Stamp end {StampingProgress::Clock::now(), processSeconds(), QString()};
        peak = std::max(peak, benchMemory::statusValue("VmHWM:") - before);
        if (!result.succeeded()) {
            state.SkipWithError(qPrintable(QStringLiteral("the import failed: ") + result.text));
            delete factory.model;
            return;
        }
        const std::vector<StampingProgress::Span> spans = progress.phaseSpans(start, end);
        if (spans.empty()) {
            state.SkipWithError("the import did not log the opening line of every phase");
            delete factory.model;
            return;
        }
        for (size_t p = 0; p < phases.size(); ++p)
            sums[p] += spans[p].seconds;
        geometryProcessor += spans[geometryPhase].processor;
        total += std::chrono::duration<double>(end.at - start.at).count();
        products = importer.productCount;
        properties = factory.model->getRepository()->propertyCount();
        state.PauseTiming();
        delete factory.model;
        state.ResumeTiming();
    }
    for (size_t p = 0; p < phases.size(); ++p)
        state.counters[phases[p].counter] = total > 0.0 ? 100.0 * sums[p] / total : 0.0;
    state.counters["geometry_cores"] = sums[geometryPhase] > 0.0 ? geometryProcessor / sums[geometryPhase] : 0.0;
    state.counters["total_s"] = total / double(state.iterations());
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["products"] = products;
    state.counters["properties"] = properties;
}

void importGenerated(benchmark::State& state)
{
    GeneratedBuilding& building = generated();
    if (building.bytes == 0) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    state.counters["MB"] = double(building.bytes) / 1e6;
    importWhole(state, building.path);
}

void importSample(benchmark::State& state, const char* name)
{
    importWhole(state, QStringLiteral(VELMAR_IFC_SAMPLES "/") + QLatin1String(name));
}

} // namespace

BENCHMARK(importGenerated)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(importSample, IfcOpenHouse_IFC4, "IfcOpenHouse_IFC4.ifc")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(importSample, Sample_entities, "Sample_entities.ifc")->Unit(benchmark::kMillisecond)->UseRealTime();
