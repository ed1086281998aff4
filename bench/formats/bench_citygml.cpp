// The whole CityGML import a user waits for (the city model with its surfaces meshed), on the
// shared sample city models tiled: the LOD3 building to about 28 MB, the Zurich LOD2 district
// 200 times (23 MB), the Berlin building with its appearances 400 times (7 MB), and the Zurich
// district in geographic coordinates 200 times; and as an outside reviewer tiles them, with few
// copies, where the fixed costs of a file weigh more: the LOD3 building 8 times, the Berlin
// building 20 times and the district in degrees (the kind a geographic city model of a
// surveying authority gives) 14 times. Each round imports the file and then reads it with
// GDAL's GML driver into its memory driver, in this process (GDALVectorTranslate, what
// "ogr2ogr -f Memory" runs) and as the ogr2ogr program, so that both meet the same machine
// state; the medians of the rounds are reported, with the ratio to GDAL in this process. Set
// CITYGML_BENCH_DIGEST to print, per file, a digest of every object, property and triangle the
// import gives, to hold a change of the reader against the result before it; CITYGML_BENCH_FILES
// names further files whose digests are printed.

#include "../benchsamples.h"
#include "benchapplication.h"

#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/repository.h>

#include <basic/errorcode.h>

#include <benchmark/benchmark.h>

#include <cpl_conv.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

QByteArray sampleFile(const QString& name)
{
    QFile file(benchSamples::samplePath(QStringLiteral("citygml/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The city model with its city object members repeated `copies` times, every identifier and
// every reference to one given the copy's number.
QByteArray tiledCityModel(const QByteArray& content, int copies)
{
    const int first = content.indexOf("<cityObjectMember");
    const QByteArray end = "</cityObjectMember>";
    const int last = content.lastIndexOf(end);
    if (first < 0 || last < 0)
        return {};
    const QString members = QString::fromUtf8(content.mid(first, last + end.size() - first));
    const QRegularExpression identifier(
        QStringLiteral("(gml:id=\"|xlink:href=\"#|<app:target>#|<target>#|uri=\"#)([^\"<]+)"));
    QByteArray out = content.left(first);
    for (int copy = 0; copy < copies; ++copy) {
        QString tile = members;
        tile.replace(identifier, QStringLiteral("\\1\\2_%1").arg(copy));
        out += tile.toUtf8();
        out += '\n';
    }
    out += content.mid(last + end.size());
    return out;
}

// The model with every coordinate triple as latitude, longitude and height in degrees about a
// point in Tokyo, every reference system named EPSG:6697: the city model as a geographic file
// gives it.
QByteArray inDegrees(const QByteArray& content)
{
    const double lat0 = 35.68;
    const double lon0 = 139.76;
    const double perDegree = 111195.0;
    const double lonScale = perDegree * std::cos(lat0 * M_PI / 180.0);
    QString text = QString::fromUtf8(content);
    text.replace(QRegularExpression(QStringLiteral("srsName=\"[^\"]*\"")),
        QStringLiteral("srsName=\"http://www.opengis.net/def/crs/EPSG/0/6697\""));
    const QRegularExpression element(
        QStringLiteral("(<gml:(?:posList|pos|lowerCorner|upperCorner)[^>]*>)([^<]*)(</gml:)"));
    QString out;
    int last = 0;
    bool first = true;
    double x0 = 0.0;
    double y0 = 0.0;
    auto match = element.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        const QStringList values
            = found.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList mapped;
        for (int i = 0; i + 2 < values.size(); i += 3) {
            const double x = values.at(i).toDouble();
            const double y = values.at(i + 1).toDouble();
            if (first) {
                x0 = x;
                y0 = y;
                first = false;
            }
            mapped << QString::number(lat0 + (y - y0) / perDegree, 'g', 17)
                   << QString::number(lon0 + (x - x0) / lonScale, 'g', 17) << values.at(i + 2);
        }
        out += text.mid(last, found.capturedStart(2) - last) + mapped.join(QLatin1Char(' '));
        last = found.capturedEnd(2);
    }
    out += text.mid(last);
    return out.toUtf8();
}

struct CityFile
{
    const char* name;
    const char* sample;
    int copies;
    bool degrees;
};

// The LOD3 building's 22 KB tiled 1,280 times is about 28 MB.
const CityFile cityFiles[] = {
    {"lod3", "SIG3D_Building_LOD3-EPSG25832.gml", 1280, false},
    {"zurich", "zurich-lod2-citygml1.xml", 200, false},
    {"berlin", "Berlin_Moabit_1Bldg_v2.gml", 400, false},
    {"zurich-degrees", "zurich-lod2-citygml1.xml", 200, true},
    {"lod3-x8", "SIG3D_Building_LOD3-EPSG25832.gml", 8, false},
    {"berlin-x20", "Berlin_Moabit_1Bldg_v2.gml", 20, false},
    {"degrees-x14", "zurich-lod2-citygml1.xml", 14, true},
};

const QString& cityFile(int index)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    auto found = files.find(index);
    if (found != files.end())
        return found->second;
    const CityFile& given = cityFiles[index];
    QByteArray content = sampleFile(QString::fromLatin1(given.sample));
    if (given.degrees)
        content = inDegrees(content);
    content = tiledCityModel(content, given.copies);
    const QString path = folder.filePath(QString::fromLatin1(given.name) + QStringLiteral(".gml"));
    QFile file(path);
    if (content.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(content) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();
    return files.emplace(index, path).first->second;
}

// The identifier with every generated part (a GUID) as "*".
QString withoutGuids(QString id)
{
    static const QRegularExpression guid(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    return id.replace(guid, QStringLiteral("*"));
}

// What the import gave, object by object: its class, identifier (its generated parts left out,
// as they differ from run to run), name, parent, properties, vertices and triangles, faces and
// edges; the lines sorted, so that only the result counts, not the order of the repository.
QByteArray modelDigest(const domainGeometry3D::Model& model, int& triangles, int& properties,
    const QString& listing)
{
    const model::Repository& repository = *model.getRepository();
    QList<QByteArray> lines;
    triangles = 0;
    properties = 0;
    const auto idText = [](const QString& id) { return withoutGuids(id); };
    for (model::Element* object : repository.getObjects()) {
        QByteArray line = typeid(*object).name();
        line += '|' + idText(object->getID()).toUtf8() + '|' + object->getName().toUtf8();
        if (const auto* parent = dynamic_cast<const model::Element*>(object->getParent()))
            line += '|' + idText(parent->getID()).toUtf8();
        QVector<model::IProperty*> values;
        repository.getProperties(object->getID(), values);
        QStringList texts;
        for (const model::IProperty* value : qAsConst(values))
            texts << value->getKeyString() + QLatin1Char('=') + value->getValue().toString();
        texts.sort();
        properties += texts.size();
        line += '|' + texts.join(QLatin1Char(';')).toUtf8();
        if (const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(object)) {
            QCryptographicHash mesh(QCryptographicHash::Md5);
            for (int i = 0; i < surface->getVertexCount(); ++i) {
                const geometry3D::Point* point = surface->getVertex(i);
                char text[96];
                const int size
                    = std::snprintf(text, sizeof text, "%.17g %.17g %.17g;", point->x, point->y,
                        point->z);
                mesh.addData(text, size);
            }
            for (const domainGeometry3D::Surface::Triangle& triangle : surface->getTriangles()) {
                const quint32 corners[3] = {triangle.a, triangle.b, triangle.c};
                mesh.addData(reinterpret_cast<const char*>(corners), sizeof corners);
            }
            triangles += surface->getTriangleCount();
            line += QByteArray("|") + QByteArray::number(surface->getTriangleCount()) + ' '
                + QByteArray::number(surface->getFaceCount()) + ' '
                + QByteArray::number(surface->getEdgeCount()) + ' ' + mesh.result().toHex();
        }
        lines << line;
    }
    std::sort(lines.begin(), lines.end());
    QFile list(listing);
    if (!listing.isEmpty() && list.open(QIODevice::WriteOnly))
        list.write(lines.join('\n'));
    QCryptographicHash all(QCryptographicHash::Md5);
    for (const QByteArray& line : qAsConst(lines)) {
        all.addData(line);
        all.addData("\n", 1);
    }
    return all.result().toHex();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One whole import; false when it failed. The model is deleted outside the timing.
bool importOnce(const QString& path, double& elapsed, std::unique_ptr<domainGeometry3D::Model>& model)
{
    const auto start = std::chrono::steady_clock::now();
    datamodelCityGML::Factory factory;
    datamodelCityGML::DataCityGML reader(nullptr);
    basic::ErrorCode status;
    reader.importFile(&factory, path, status, nullptr);
    elapsed = seconds(start);
    model.reset(factory.model);
    factory.model = nullptr;
    return status.code == 1;
}

// GDAL's GML driver reading every feature with its geometry into its memory driver, as
// ogr2ogr -f Memory does, without writing a schema file beside the input.
bool readWithGdal(const QString& path, double& elapsed)
{
    static const bool registered = [] {
        GDALAllRegister();
        CPLSetConfigOption("GML_SAVE_RESOLVED_TO", "NONE");
        return true;
    }();
    (void)registered;
    const QByteArray name = QFile::encodeName(path);
    const char* openOptions[] = {"WRITE_GFS=NO", nullptr};
    const char* translateArguments[] = {"-f", "Memory", nullptr};
    const auto start = std::chrono::steady_clock::now();
    GDALDatasetH source = GDALOpenEx(name.constData(), GDAL_OF_VECTOR, nullptr, openOptions, nullptr);
    if (!source)
        return false;
    GDALVectorTranslateOptions* options
        = GDALVectorTranslateOptionsNew(const_cast<char**>(translateArguments), nullptr);
    int failed = 0;
    GDALDatasetH target = GDALVectorTranslate("m", nullptr, 1, &source, options, &failed);
    GDALVectorTranslateOptionsFree(options);
    if (target)
        GDALClose(target);
    GDALClose(source);
    elapsed = seconds(start);
    return target && !failed;
}

// The ogr2ogr program on the same file, its start included.
bool runOgr2ogr(const QString& path, const QTemporaryDir& output, double& elapsed)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.start(QStringLiteral("ogr2ogr"),
        {QStringLiteral("-f"), QStringLiteral("Memory"), output.filePath(QStringLiteral("m")),
            path, QStringLiteral("--config"), QStringLiteral("GML_SAVE_RESOLVED_TO"),
            QStringLiteral("NONE"), QStringLiteral("-oo"), QStringLiteral("WRITE_GFS=NO")});
    const bool done = process.waitForFinished(-1) && process.exitCode() == 0;
    elapsed = seconds(start);
    return done;
}

void importBesideGdal(benchmark::State& state)
{
    formatsBench::application();
    const int index = int(state.range(0));
    const QString& path = cityFile(index);
    state.SetLabel(cityFiles[index].name);
    const double bytes = double(QFile(path).size());
    // Five rounds of each file, three of the large tiles.
    const int rounds = bytes > 1e7 ? 3 : 5;
    const QTemporaryDir output;
    std::unique_ptr<domainGeometry3D::Model> model;
    for (auto _ : state) {
        std::vector<double> own;
        std::vector<double> gdal;
        std::vector<double> program;
        for (int round = 0; round < rounds; ++round) {
            double elapsed = 0.0;
            if (!importOnce(path, elapsed, model)) {
                state.SkipWithError("the import failed");
                return;
            }
            own.push_back(elapsed);
            if (round + 1 < rounds)
                model.reset();
            if (!readWithGdal(path, elapsed)) {
                state.SkipWithError("GDAL could not read the file");
                return;
            }
            gdal.push_back(elapsed);
            if (!runOgr2ogr(path, output, elapsed)) {
                state.SkipWithError("ogr2ogr failed");
                return;
            }
            program.push_back(elapsed);
        }
        state.SetIterationTime(median(own));
        state.counters["ms"] = median(own) * 1e3;
        state.counters["gdal ms"] = median(gdal) * 1e3;
        state.counters["ogr2ogr ms"] = median(program) * 1e3;
        state.counters["x gdal"] = median(own) / median(gdal);
    }
    int triangles = 0;
    int properties = 0;
    // A folder in CITYGML_BENCH_DIGEST takes the digest's lines, a file per city model.
    const QString folder = qEnvironmentVariable("CITYGML_BENCH_DIGEST");
    const QString listing = folder.isEmpty()
        ? QString()
        : QDir(folder).filePath(QString::fromLatin1(cityFiles[index].name) + QStringLiteral(".txt"));
    const QByteArray digest = modelDigest(*model, triangles, properties, listing);
    const int objects = model->getRepository()->getObjects().size();
    model.reset();
    if (qEnvironmentVariableIsSet("CITYGML_BENCH_DIGEST"))
        std::fprintf(stderr, "%s: %d objects, %d properties, %d triangles, digest %s\n",
            cityFiles[index].name, objects, properties, triangles, digest.constData());
    state.counters["MB"] = bytes / 1e6;
    state.counters["objects"] = objects;
    state.counters["triangles"] = triangles;
}

// One import of a city model the caller names, for its digest alone.
void digestOfFile(benchmark::State& state, const QString& path)
{
    formatsBench::application();
    std::unique_ptr<domainGeometry3D::Model> model;
    for (auto _ : state) {
        double elapsed = 0.0;
        if (!importOnce(path, elapsed, model) || !model) {
            std::fprintf(stderr, "%s: the import failed\n", qPrintable(path));
            state.SkipWithError("the import failed");
            return;
        }
        state.SetIterationTime(elapsed);
    }
    int triangles = 0;
    int properties = 0;
    const QByteArray digest = modelDigest(*model, triangles, properties, QString());
    std::fprintf(stderr, "%s: %d objects, %d properties, %d triangles, digest %s\n",
        qPrintable(path), model->getRepository()->getObjects().size(), properties, triangles,
        digest.constData());
}

// CITYGML_BENCH_FILES, city model files apart by ':', adds one digest run for each.
const bool givenFilesRegistered = [] {
    const QStringList paths
        = qEnvironmentVariable("CITYGML_BENCH_FILES").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& path : paths)
        benchmark::RegisterBenchmark(("digest/" + path.toStdString()).c_str(),
            [path](benchmark::State& state) { digestOfFile(state, path); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK(importBesideGdal)
    ->DenseRange(0, int(std::size(cityFiles)) - 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
