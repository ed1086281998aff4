// The whole CityGML import a user waits for (the city model with its surfaces meshed), on the
// shared sample city models tiled: the LOD3 building to about 28 MB, the Zurich LOD2 district
// 200 times (23 MB), the Berlin building with its appearances 400 times (7 MB), and the Zurich
// district in geographic coordinates 200 times, and the LOD3 building 8 and the Berlin building
// 20 times; against GDAL's GML driver reading every feature with its geometry into its memory
// driver (ogr2ogr -f Memory) on the same file in the same run.

#include "../benchsamples.h"
#include "benchapplication.h"

#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>

#include <domainGeometry3D/geometrymodel.h>

#include <basic/errorcode.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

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
    // Few copies, as an outside reviewer tiles them: the fixed costs of a file weigh more.
    {"lod3-x8", "SIG3D_Building_LOD3-EPSG25832.gml", 8, false},
    {"berlin-x20", "Berlin_Moabit_1Bldg_v2.gml", 20, false},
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

void importCityModel(benchmark::State& state)
{
    formatsBench::application();
    const QString& path = cityFile(int(state.range(0)));
    state.SetLabel(cityFiles[state.range(0)].name);
    int surfaces = 0;
    for (auto _ : state) {
        datamodelCityGML::Factory factory;
        datamodelCityGML::DataCityGML reader(nullptr);
        basic::ErrorCode status;
        reader.importFile(&factory, path, status, nullptr);
        state.PauseTiming();
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        if (status.code != 1) {
            state.SkipWithError("the import failed");
            return;
        }
        surfaces = model ? model->getRepository()->getObjects().size() : 0;
        model.reset();
        state.ResumeTiming();
    }
    const double bytes = double(QFile(path).size());
    state.counters["MB"] = bytes / 1e6;
    state.counters["objects"] = surfaces;
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

// GDAL reads every feature and its geometry into a data source in memory; its schema file is
// written into the run's folder, never beside the input.
void readWithGdal(benchmark::State& state)
{
    const QString& path = cityFile(int(state.range(0)));
    state.SetLabel(cityFiles[state.range(0)].name);
    const QTemporaryDir output;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("ogr2ogr"),
            {QStringLiteral("-f"), QStringLiteral("Memory"), output.filePath(QStringLiteral("m")),
                path, QStringLiteral("--config"), QStringLiteral("GML_SAVE_RESOLVED_TO"),
                QStringLiteral("NONE"), QStringLiteral("-oo"), QStringLiteral("WRITE_GFS=NO")});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("ogr2ogr failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError())));
            return;
        }
    }
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}

} // namespace

BENCHMARK(importCityModel)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readWithGdal)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
