// The whole CityGML import a user waits for (the city model with its surfaces meshed), on the
// shared sample city models tiled: the LOD3 building to about 28 MB, the Zurich LOD2 district
// 200 times (23 MB), the Berlin building with its appearances 400 times (7 MB), and the Zurich
// district in geographic coordinates 200 times; and as an outside reviewer tiles them, to tens of
// megabytes, where a city file of a surveying authority lies: the Berlin building to about 10 MB
// and 45 MB, the district in degrees (the kind a geographic city model gives) to about 10 MB and
// 40 MB, and the LOD3 building 8 times, where the fixed costs of a file weigh more; and the
// district's buildings at the density of a city tile of a surveying authority, to its size.
//
// Each round imports the file and then reads it with GDAL's GML driver in this process the plain
// fast way: with the schema file (.gfs) GDAL writes beside the input on its first opening, so
// that it does not scan the file twice, every feature of every layer read with its geometry. As
// GDAL takes every element named boundedBy for the envelope of GML, it reads none of a building's
// wall, roof and ground surfaces: the plain reading ("gdal ms") gives the attributes alone. GDAL
// also reads a copy with that property named anew, gathering every geometry of a feature ("gdal
// surfaces ms"), the anchor that reads what the import reads. The rounds interleave, the medians
// of three are reported with the ratios to GDAL, and the peak memory of the import (the largest of
// the rounds) above what the process held before it. GDAL streams the features, each freed when
// read; its peak is not taken here, as the memory the allocator keeps from the imports hides it.
// Set CITYGML_BENCH_DIGEST to print, per file, a digest of every object, property and triangle
// the import gives, to hold a change of the reader against the result before it;
// CITYGML_BENCH_FILES names further files whose digests are printed.

#include "../benchmemory.h"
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
#include <ogr_api.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

// The district's buildings as dense as the buildings of a city tile of a surveying authority
// (536,690 triangles in 103 MB, about 5,200 a MB, where the district's layout gives 1,300): the
// file without the blanks between its tags and the envelopes of the wall, roof and ground
// surfaces, every four-cornered polygon cut into 4 x 4 polygons of its plane (without
// identifiers of their own), as a finer survey gives them. Each polygon so gives 32 triangles.
QByteArray atCityTileDensity(const QByteArray& content)
{
    const int cuts = 4;
    QString text = QString::fromUtf8(content);
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    text.replace(
        QRegularExpression(QStringLiteral(
            "(<bldg:(?:Wall|Roof|Ground)Surface[^>]*>)<gml:boundedBy>.*?</gml:boundedBy>")),
        QStringLiteral("\\1"));
    const QRegularExpression polygon(QStringLiteral(
        "<gml:surfaceMember><gml:Polygon[^>]*><gml:exterior><gml:LinearRing[^>]*><gml:posList "
        "srsDimension=\"3\">([^<]+)</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"
        "</gml:surfaceMember>"));
    QString out;
    int last = 0;
    auto match = polygon.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        const QStringList values
            = found.captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (values.size() != 15)
            continue;
        double corner[4][3];
        for (int k = 0; k < 12; ++k)
            corner[k / 3][k % 3] = values.at(k).toDouble();
        // The point at (u, w) of the quadrilateral, bilinearly: in its plane when it is flat.
        const auto at = [&](double u, double w, int axis) {
            return corner[0][axis] * (1 - u) * (1 - w) + corner[1][axis] * u * (1 - w)
                + corner[2][axis] * u * w + corner[3][axis] * (1 - u) * w;
        };
        out += text.mid(last, found.capturedStart() - last);
        for (int i = 0; i < cuts; ++i) {
            for (int j = 0; j < cuts; ++j) {
                const double u[5] = {double(i), i + 1.0, i + 1.0, double(i), double(i)};
                const double w[5] = {double(j), double(j), j + 1.0, j + 1.0, double(j)};
                QStringList coordinates;
                for (int k = 0; k < 5; ++k) {
                    coordinates << QString::number(at(u[k] / cuts, w[k] / cuts, 0), 'f', 3)
                                << QString::number(at(u[k] / cuts, w[k] / cuts, 1), 'f', 3)
                                << QString::number(at(u[k] / cuts, w[k] / cuts, 2), 'f', 5);
                }
                out += QStringLiteral("<gml:surfaceMember><gml:Polygon><gml:exterior><gml:"
                                      "LinearRing><gml:posList srsDimension=\"3\">")
                    + coordinates.join(QLatin1Char(' '))
                    + QStringLiteral("</gml:posList></gml:LinearRing></gml:exterior></"
                                     "gml:Polygon></gml:surfaceMember>");
            }
        }
        last = found.capturedEnd();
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
    bool tileDensity = false;
};

// The LOD3 building's 22 KB tiled 1,280 times is about 28 MB; the Berlin building's 19 KB 530
// and 2,650 times about 10 and 45 MB; the district in degrees (118 KB) 85 and 340 times about
// 10 and 40 MB.
const CityFile cityFiles[] = {
    {"lod3", "SIG3D_Building_LOD3-EPSG25832.gml", 1280, false},
    {"zurich", "zurich-lod2-citygml1.xml", 200, false},
    {"berlin", "Berlin_Moabit_1Bldg_v2.gml", 400, false},
    {"zurich-degrees", "zurich-lod2-citygml1.xml", 200, true},
    {"lod3-x8", "SIG3D_Building_LOD3-EPSG25832.gml", 8, false},
    {"berlin-10MB", "Berlin_Moabit_1Bldg_v2.gml", 530, false},
    {"berlin-45MB", "Berlin_Moabit_1Bldg_v2.gml", 2650, false},
    {"degrees-10MB", "zurich-lod2-citygml1.xml", 85, true},
    {"degrees-40MB", "zurich-lod2-citygml1.xml", 340, true},
    // 345 copies of the district at a city tile's density: about 102 MB and 537,000 triangles,
    // as the tile.
    {"tile-density-100MB", "zurich-lod2-citygml1.xml", 345, false, true},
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
    if (given.tileDensity)
        content = atCityTileDensity(content);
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
QByteArray modelDigest(
    const domainGeometry3D::Model& model, int& triangles, int& properties, const QString& listing)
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
                const int size = std::snprintf(
                    text, sizeof text, "%.17g %.17g %.17g;", point->x, point->y, point->z);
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
bool importOnce(
    const QString& path, double& elapsed, std::unique_ptr<domainGeometry3D::Model>& model)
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

// The model with the thematic surfaces' property ("bldg:boundedBy") named anew, for GDAL's GML
// driver: it passes over every element named boundedBy as the envelope of GML, and with it every
// wall, roof and ground surface of a building, whose geometry it then never reads.
QByteArray withSurfacesForGdal(const QByteArray& content)
{
    QString text = QString::fromUtf8(content);
    text.replace(QRegularExpression(QStringLiteral("<(/?)(?!gml:)(\\w+):boundedBy\\b")),
        QStringLiteral("<\\1\\2:boundedSurface"));
    return text.toUtf8();
}

// What GDAL read: its features, and those of them with a geometry.
struct GdalRead
{
    qint64 features = 0;
    qint64 geometries = 0;
};

// GDAL's GML driver reading every feature of every layer with its geometry, as a program of
// GDAL's reads a vector file; the schema file beside the input, written by the first opening,
// spares the later ones the scan of the whole file that finds the layers. `allGeometries` has it
// gather every geometry of a feature, not only its first.
bool readWithGdal(const QString& path, bool allGeometries, double& elapsed, GdalRead& read)
{
    static const bool registered = [] {
        GDALAllRegister();
        return true;
    }();
    (void)registered;
    CPLSetThreadLocalConfigOption("GML_FETCH_ALL_GEOMETRIES", allGeometries ? "YES" : nullptr);
    const QByteArray name = QFile::encodeName(path);
    const auto start = std::chrono::steady_clock::now();
    GDALDatasetH source = GDALOpenEx(name.constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!source)
        return false;
    read = GdalRead();
    for (int layerIndex = 0; layerIndex < GDALDatasetGetLayerCount(source); ++layerIndex) {
        OGRLayerH layer = GDALDatasetGetLayer(source, layerIndex);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            ++read.features;
            if (OGR_F_GetGeometryRef(feature))
                ++read.geometries;
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(source);
    elapsed = seconds(start);
    CPLSetThreadLocalConfigOption("GML_FETCH_ALL_GEOMETRIES", nullptr);
    return read.features > 0;
}

// The peak memory of `read` above what the process held before it, in bytes.
template <typename Read> double peakOf(const Read& read)
{
    benchMemory::resetPeakMemory();
    const qint64 before = benchMemory::statusValue("VmRSS:");
    read();
    return double(benchMemory::statusValue("VmHWM:") - before);
}

// The copy of the file beside it that GDAL reads with its surfaces; empty when it cannot be
// written.
QString gdalCopyOf(const QString& path)
{
    QFile file(path);
    const QString copyPath = path.chopped(4) + QStringLiteral("-surfaces.gml");
    QFile copy(copyPath);
    if (!file.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)
        || copy.write(withSurfacesForGdal(file.readAll())) < 0)
        return QString();
    return copyPath;
}

double largest(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

void importBesideGdal(benchmark::State& state)
{
    formatsBench::application();
    const int index = int(state.range(0));
    const QString& path = cityFile(index);
    const QString surfacesPath = gdalCopyOf(path);
    state.SetLabel(cityFiles[index].name);
    const double bytes = double(QFile(path).size());
    const int rounds = 3;
    std::unique_ptr<domainGeometry3D::Model> model;
    GdalRead plain;
    GdalRead surfaces;
    double warmUp = 0.0;
    // The first openings write GDAL's schema files beside the inputs, as a user's first one does.
    if (surfacesPath.isEmpty() || !readWithGdal(path, false, warmUp, plain)
        || !readWithGdal(surfacesPath, true, warmUp, surfaces)) {
        state.SkipWithError("GDAL could not read the file");
        return;
    }
    for (auto _ : state) {
        std::vector<double> own;
        std::vector<double> gdal;
        std::vector<double> gdalSurfaces;
        std::vector<double> ownPeak;
        for (int round = 0; round < rounds; ++round) {
            double elapsed = 0.0;
            model.reset();
            bool done = false;
            ownPeak.push_back(peakOf([&] { done = importOnce(path, elapsed, model); }));
            if (!done) {
                state.SkipWithError("the import failed");
                return;
            }
            own.push_back(elapsed);
            if (round + 1 < rounds)
                model.reset();
            if (!readWithGdal(path, false, elapsed, plain)) {
                state.SkipWithError("GDAL could not read the file");
                return;
            }
            gdal.push_back(elapsed);
            if (!readWithGdal(surfacesPath, true, elapsed, surfaces)) {
                state.SkipWithError("GDAL could not read the file with its surfaces");
                return;
            }
            gdalSurfaces.push_back(elapsed);
        }
        state.SetIterationTime(median(own));
        state.counters["ms"] = median(own) * 1e3;
        state.counters["gdal ms"] = median(gdal) * 1e3;
        state.counters["gdal surfaces ms"] = median(gdalSurfaces) * 1e3;
        state.counters["x gdal"] = median(own) / median(gdal);
        state.counters["x gdal surfaces"] = median(own) / median(gdalSurfaces);
        // The largest of the rounds: memory the allocator kept from a round before hides
        // part of a later one's peak.
        state.counters["peak MB"] = largest(ownPeak) / 1e6;
    }
    state.counters["gdal features"] = double(plain.features);
    state.counters["gdal geometries"] = double(plain.geometries);
    state.counters["gdal surfaces geometries"] = double(surfaces.geometries);
    int triangles = 0;
    int properties = 0;
    // A folder in CITYGML_BENCH_DIGEST takes the digest's lines, a file per city model.
    const QString folder = qEnvironmentVariable("CITYGML_BENCH_DIGEST");
    const QString listing = folder.isEmpty()
        ? QString()
        : QDir(folder).filePath(
            QString::fromLatin1(cityFiles[index].name) + QStringLiteral(".txt"));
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
