// Our mesh and point-cloud readers against the open readers on the same generated files, in
// one run: OBJ of 5 million triangles against tinyobjloader, FBX and Collada of 1 million
// triangles (the OBJ grids written by assimp's exporter) against assimp reading them as our
// reader has it read them, PLY (5 million points), PTS and
// XYZ (1 million points each) against open3d, each cloud once with few colours and once with
// a colour of its own nearly every point. Every read runs in a child process of its own, so
// that its peak memory is the child's own: the high-water mark of its resident set since it
// started (VmHWM), or that of a worker process it ran when larger (getrusage of its children);
// the kernel's figure of the spawned child would count this program's own peak, which the
// child inherits until it starts, as the child's. The time is the
// reader's own, measured in the child around the read, without the start of the process or
// of the Python interpreter; the CPU seconds are the whole child's, over all its threads and
// with its start. The peak of a child that starts and reads nothing is printed too,
// and the peaks less that start.
//
// The "tobj" rows read real models of the shared samples tiled: the textured spider (groups,
// materials, texture coordinates and normals on every face) to 5.2 million triangles, and the
// house of 57 groups with colour materials 527 times (30,039 surfaces); the "groups" row
// 30,000 generated groups of small grids; the "tdae" row the
// Collada duck of the samples tiled 250 times (1 million triangles) against assimp.
//
// The "names" rows read 20,000 objects of one name (OBJ objects, Collada nodes of one mesh,
// VRML uses of one shape in a named group) against the same files with a name each.
//
//   readersBench [obj|groups|tobj|fbx|dae|tdae|ply|pts|xyz|names ...] [FILE ...]
//       generates the files in a temporary folder and prints the table, of the formats named or
//       of all; files named (OBJ, DAE, FBX, PLY, PTS or XYZ files of other programs, such as the
//       shared samples) are read by both sides too
//   readersBench --child READER FILE   one read (used by the run itself)

#include "../benchsamples.h"
#include "benchapplication.h"

#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelFBX/sceneworker.h>
#include <datamodelLaserScan/importfile.h>
#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>

#include <domainBim/importoptions.h>
#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <tiny_obj_loader.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

constexpr int ObjObjects = 100;
constexpr int SceneObjects = 20;
constexpr int ObjColumns = 250;
constexpr int ObjRows = 100;
constexpr long long ObjTriangles = 1LL * ObjObjects * ObjColumns * ObjRows * 2;
constexpr long long PlyPoints = 5000000;
constexpr long long TextPoints = 1000000;

// Grids of 250 x 100 squares, two triangles each, as a modelling program writes them.
void writeObj(const std::string& path, int objects = ObjObjects)
{
    FILE* file = std::fopen(path.c_str(), "w");
    long long base = 0;
    for (int object = 0; object < objects; ++object) {
        std::fprintf(file, "o part%d\n", object);
        for (int row = 0; row <= ObjRows; ++row) {
            for (int column = 0; column <= ObjColumns; ++column)
                std::fprintf(file, "v %.6f %.6f %.6f\n", object * 300.0 + column * 0.75,
                    row * 0.5, 0.01 * ((row * column) % 97));
        }
        for (int row = 0; row < ObjRows; ++row) {
            for (int column = 0; column < ObjColumns; ++column) {
                const long long a = base + row * (ObjColumns + 1) + column + 1;
                const long long c = a + ObjColumns + 1;
                std::fprintf(file, "f %lld %lld %lld\nf %lld %lld %lld\n", a, a + 1, c + 1, a,
                    c + 1, c);
            }
        }
        base += 1LL * (ObjRows + 1) * (ObjColumns + 1);
    }
    std::fclose(file);
}

// The grids of SceneObjects objects in the format assimp's exporter names ("collada", "fbxa":
// its binary FBX of this size it cannot read back). Run in a child of its own, so that the
// memory it takes is not in the peaks of the reads.
int writeScene(const std::string& objPath, const std::string& path, const std::string& format)
{
    writeObj(objPath, SceneObjects);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(objPath, 0);
    if (!scene || Assimp::Exporter().Export(scene, format, path) != AI_SUCCESS)
        return 1;
    std::printf("0 0 0\n");
    return 0;
}

// The sample's own path, and the files beside it (materials, textures) copied into the
// folder; empty when the sample is not found.
QString sampleWithCompanions(const QString& sample, const QString& folder)
{
    const QFileInfo info(benchSamples::samplePath(sample));
    if (!info.exists())
        return {};
    for (const QFileInfo& file : QDir(info.absolutePath()).entryInfoList(QDir::Files)) {
        if (file.fileName() != info.fileName())
            QFile::copy(file.absoluteFilePath(), QDir(folder).filePath(file.fileName()));
    }
    return info.absoluteFilePath();
}

constexpr int TiledSpiders = 3800;
// 57 surfaces a copy: 30,039 in all.
constexpr int TiledHouses = 527;
constexpr int Groups = 30000;
constexpr int GroupColumns = 4;

// Groups of small grids (4 x 4 squares, 32 triangles each), each under a group of its own, as
// an exported building model of many parts has them.
void writeGroups(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    long long base = 0;
    for (int group = 0; group < Groups; ++group) {
        std::fprintf(file, "g part%d\n", group);
        for (int row = 0; row <= GroupColumns; ++row) {
            for (int column = 0; column <= GroupColumns; ++column)
                std::fprintf(file, "v %.6f %.6f %.6f\n", (group % 200) * 5.0 + column * 0.75,
                    (group / 200) * 5.0 + row * 0.5, 0.01 * ((row * column + group) % 97));
        }
        for (int row = 0; row < GroupColumns; ++row) {
            for (int column = 0; column < GroupColumns; ++column) {
                const long long a = base + row * (GroupColumns + 1) + column + 1;
                const long long c = a + GroupColumns + 1;
                std::fprintf(file, "f %lld %lld %lld\nf %lld %lld %lld\n", a, a + 1, c + 1, a,
                    c + 1, c);
            }
        }
        base += 1LL * (GroupColumns + 1) * (GroupColumns + 1);
    }
    std::fclose(file);
}

// The OBJ sample (a path in the shared samples) tiled: the copies side by side along x, each with its groups, materials and
// smoothing groups as the file has them and its references moved past the copies before it;
// the material file and textures copied beside it. False when the sample is not found.
bool writeTiledObj(
    const QString& sample, const QString& folder, const std::string& path, int copies)
{
    QFile source(sampleWithCompanions(sample, folder));
    if (source.fileName().isEmpty() || !source.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = source.readAll().split('\n');
    long long counts[3] = {0, 0, 0};
    double width = 0.0;
    double low = 0.0;
    for (const QByteArray& line : lines) {
        if (line.startsWith("v ")) {
            ++counts[0];
            const double x = line.simplified().split(' ').value(1).toDouble();
            width = std::max(width, x);
            low = std::min(low, x);
        } else if (line.startsWith("vt ")) {
            ++counts[1];
        } else if (line.startsWith("vn ")) {
            ++counts[2];
        }
    }
    const double step = (width - low) * 1.1;
    FILE* file = std::fopen(path.c_str(), "w");
    for (const QByteArray& line : lines) {
        if (line.startsWith("mtllib"))
            std::fprintf(file, "%s\n", line.trimmed().constData());
    }
    for (int copy = 0; copy < copies; ++copy) {
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith("mtllib") || line.startsWith('#') || line.isEmpty())
                continue;
            if (line.startsWith("v ")) {
                const QList<QByteArray> parts = line.simplified().split(' ');
                std::fprintf(file, "v %.6f %s %s\n", parts.value(1).toDouble() + copy * step,
                    parts.value(2).constData(), parts.value(3).constData());
            } else if (line.startsWith("f ")) {
                std::string face = "f";
                for (const QByteArray& corner : line.simplified().split(' ').mid(1)) {
                    const QList<QByteArray> references = corner.split('/');
                    face += ' ';
                    for (int k = 0; k < references.size() && k < 3; ++k) {
                        if (k > 0)
                            face += '/';
                        if (!references.at(k).isEmpty())
                            face
                                += std::to_string(references.at(k).toLongLong() + copy * counts[k]);
                    }
                }
                std::fprintf(file, "%s\n", face.c_str());
            } else {
                std::fprintf(file, "%s\n", line.constData());
            }
        }
    }
    std::fclose(file);
    return true;
}

constexpr int TiledDucks = 250;

// The Collada sample (a path in the shared samples) tiled: its geometry copied under new identifiers, each copy placed by a node
// of its own beside the others, the texture copied beside the file. False when the sample is
// not found or holds no geometry placed by a node.
bool writeTiledDae(const QString& sample, const QString& folder, const std::string& path)
{
    QFile source(sampleWithCompanions(sample, folder));
    if (source.fileName().isEmpty() || !source.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(source.readAll());
    const int geometryBegin = text.indexOf(QLatin1String("<geometry "));
    const int geometryEnd = text.indexOf(QLatin1String("</geometry>"), geometryBegin);
    const int instance = text.indexOf(QLatin1String("<instance_geometry"));
    const int nodeBegin = text.lastIndexOf(QLatin1String("<node"), instance);
    const int nodeEnd = text.indexOf(QLatin1String("</node>"), instance);
    const int idBegin = text.indexOf(QLatin1String("id=\""), geometryBegin) + 4;
    const int idEnd = text.indexOf(QLatin1Char('"'), idBegin);
    if (geometryBegin < 0 || geometryEnd < 0 || instance < 0 || nodeBegin < 0 || nodeEnd < 0
        || idBegin < 4 || idEnd < 0)
        return false;
    const QString id = text.mid(idBegin, idEnd - idBegin);
    const QString geometry
        = text.mid(geometryBegin, geometryEnd + int(qstrlen("</geometry>")) - geometryBegin);
    const QString node = text.mid(nodeBegin, nodeEnd + int(qstrlen("</node>")) - nodeBegin);
    QString geometries;
    QString nodes;
    for (int copy = 0; copy < TiledDucks; ++copy) {
        const QString copyId = id + QStringLiteral("-%1").arg(copy);
        geometries += QString(geometry).replace(id, copyId) + QLatin1Char('\n');
        QString placed = QString(node).replace(id, copyId);
        placed.replace(
            QRegularExpression(QStringLiteral("<node id=\"([^\"]*)\" name=\"([^\"]*)\"")),
            QStringLiteral("<node id=\"\\1-%1\" name=\"\\2-%1\"").arg(copy));
        placed.insert(placed.indexOf(QLatin1Char('>')) + 1,
            QStringLiteral("<translate>%1 0 %2</translate>")
                .arg((copy % 16) * 250)
                .arg(copy / 16 * 250));
        nodes += placed + QLatin1Char('\n');
    }
    QString tiled = text;
    tiled.replace(nodeBegin, nodeEnd + int(qstrlen("</node>")) - nodeBegin, nodes);
    tiled.replace(
        geometryBegin, geometryEnd + int(qstrlen("</geometry>")) - geometryBegin, geometries);
    FILE* file = std::fopen(path.c_str(), "w");
    const QByteArray bytes = tiled.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fclose(file);
    return true;
}

constexpr int RepeatedNames = 20000;

// The three files of RepeatedNames objects, all of one name or each of its own.
void writeRepeatedNames(const std::string& folder, bool same)
{
    const std::string suffix = same ? "-same" : "-distinct";
    FILE* obj = std::fopen((folder + "/names" + suffix + ".obj").c_str(), "w");
    std::fprintf(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    for (int i = 0; i < RepeatedNames; ++i)
        same ? std::fprintf(obj, "o part\nf 1 2 3\n") : std::fprintf(obj, "o part%d\nf 1 2 3\n", i);
    std::fclose(obj);

    FILE* dae = std::fopen((folder + "/names" + suffix + ".dae").c_str(), "w");
    std::fprintf(dae, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                      "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
                      "<asset><unit meter=\"1\" name=\"m\"/><up_axis>Z_UP</up_axis></asset>\n"
                      "<library_geometries>\n");
    const int meshes = same ? 1 : RepeatedNames;
    for (int i = 0; i < meshes; ++i)
        std::fprintf(dae,
            "<geometry id=\"g%d\" name=\"part%s\"><mesh><source id=\"p%d\"><float_array "
            "id=\"a%d\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor "
            "source=\"#a%d\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param "
            "name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
            "</technique_common></source><vertices id=\"v%d\"><input semantic=\"POSITION\" "
            "source=\"#p%d\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" "
            "source=\"#v%d\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>\n",
            i, same ? "" : std::to_string(i).c_str(), i, i, i, i, i, i);
    std::fprintf(dae, "</library_geometries>\n<library_visual_scenes><visual_scene id=\"s\">\n");
    for (int i = 0; i < RepeatedNames; ++i)
        std::fprintf(dae, "<node><instance_geometry url=\"#g%d\"/></node>\n", same ? 0 : i);
    std::fprintf(dae, "</visual_scene></library_visual_scenes><scene><instance_visual_scene "
                      "url=\"#s\"/></scene></COLLADA>\n");
    std::fclose(dae);

    FILE* wrl = std::fopen((folder + "/names" + suffix + ".wrl").c_str(), "w");
    const char* shape = "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 "
                        "0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }\n";
    std::fprintf(wrl, "#VRML V2.0 utf8\n%sGroup { children [ %s%s", same ? "DEF Wall " : "",
        same ? "DEF S " : "", shape);
    for (int i = 1; i < RepeatedNames; ++i)
        same ? std::fprintf(wrl, "USE S\n") : std::fprintf(wrl, "%s", shape);
    std::fprintf(wrl, "] }\n");
    std::fclose(wrl);
}

struct CloudPoint
{
    float x, y, z;
    unsigned char r, g, b;
};

// A scanned facade: points on a 4000-wide raster. Few colours: eight tones. Many colours: a
// photograph's colours, nearly every point its own (a fixed pseudo-random 24-bit value).
CloudPoint cloudPoint(long long i, bool manyColours)
{
    CloudPoint p;
    p.x = float(i % 4000) * 0.01f;
    p.y = float((i / 4000) % 4000) * 0.01f;
    p.z = float(i % 977) * 0.003f;
    if (manyColours) {
        unsigned long long h = (unsigned long long)(i) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
        p.r = (unsigned char)(h);
        p.g = (unsigned char)(h >> 8);
        p.b = (unsigned char)(h >> 16);
    } else {
        const int tone = int((i / 50000) % 8);
        p.r = (unsigned char)(tone * 30);
        p.g = (unsigned char)(255 - tone * 30);
        p.b = (unsigned char)(tone * 17);
    }
    return p;
}

void writePly(const std::string& path, bool manyColours)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fprintf(file,
        "ply\nformat binary_little_endian 1.0\nelement vertex %lld\nproperty float x\n"
        "property float y\nproperty float z\nproperty uchar red\nproperty uchar green\n"
        "property uchar blue\nend_header\n",
        PlyPoints);
    for (long long i = 0; i < PlyPoints; ++i) {
        const CloudPoint p = cloudPoint(i, manyColours);
        char record[15];
        std::memcpy(record, &p.x, 4);
        std::memcpy(record + 4, &p.y, 4);
        std::memcpy(record + 8, &p.z, 4);
        record[12] = char(p.r);
        record[13] = char(p.g);
        record[14] = char(p.b);
        std::fwrite(record, 1, sizeof record, file);
    }
    std::fclose(file);
}

// PTS: the count, then x y z intensity r g b. XYZ: x y z r g b.
void writeText(const std::string& path, bool pts, bool manyColours)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (pts)
        std::fprintf(file, "%lld\n", TextPoints);
    for (long long i = 0; i < TextPoints; ++i) {
        const CloudPoint p = cloudPoint(i, manyColours);
        if (pts)
            std::fprintf(file, "%.3f %.3f %.3f %d %d %d %d\n", p.x, p.y, p.z, int(i % 2048) - 1024,
                p.r, p.g, p.b);
        else
            std::fprintf(file, "%.3f %.3f %.3f %d %d %d\n", p.x, p.y, p.z, p.r, p.g, p.b);
    }
    std::fclose(file);
}

// The peak resident memory of this process since it started, in kilobytes: its own high-water
// mark, or that of a child it ran and waited for (a worker process) when larger.
long long peakKilobytes()
{
    long long own = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %lld", &own) == 1)
                break;
        }
        std::fclose(status);
    }
    rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    return std::max(own, (long long)children.ru_maxrss);
}

// What a child prints: the seconds of the read, what it read and its peak.
void printChildRead(double seconds, long long count)
{
    std::printf("%.4f %lld %lld\n", seconds, count, peakKilobytes());
}

// The reads of a child: prints the seconds of the read, what it read and its peak.
int childRead(const std::string& reader, const std::string& path)
{
    if (reader == "tinyobjloader") {
        QElapsedTimer timer;
        timer.start();
        tinyobj::ObjReader objReader;
        tinyobj::ObjReaderConfig config;
        config.triangulate = true;
        if (!objReader.ParseFromFile(path, config))
            return 1;
        size_t triangles = 0;
        for (const tinyobj::shape_t& shape : objReader.GetShapes())
            triangles += shape.mesh.num_face_vertices.size();
        printChildRead(double(timer.nsecsElapsed()) * 1e-9, (long long)triangles);
        return 0;
    }
    if (reader == "assimp") {
        QElapsedTimer timer;
        timer.start();
        Assimp::Importer importer;
        const aiScene* scene = datamodelFBX::readWithAssimp(importer, path);
        if (!scene)
            return 1;
        size_t triangles = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i)
            triangles += scene->mMeshes[i]->mNumFaces;
        printChildRead(double(timer.nsecsElapsed()) * 1e-9, (long long)triangles);
        return 0;
    }
    // The start of the program alone, as the anchors' reads have it.
    if (reader == "bare") {
        printChildRead(0.0, 0);
        return 0;
    }
    formatsBench::application();
    if (reader == "idle") {
        printChildRead(0.0, 0);
        return 0;
    }
    const QString file = QString::fromStdString(path);
    QElapsedTimer timer;
    timer.start();
    if (file.endsWith(QLatin1String(".obj"))) {
        datamodelOBJ::Factory factory;
        if (datamodelOBJ::DataOBJ().importFile(&factory, file, nullptr) != 1)
            return 1;
        printChildRead(double(timer.nsecsElapsed()) * 1e-9, 0);
        return 0;
    }
    if (file.endsWith(QLatin1String(".wrl"))) {
        datamodelVRML::Factory factory;
        if (datamodelVRML::DataVRML().importFile(&factory, file, nullptr) != 1)
            return 1;
        printChildRead(double(timer.nsecsElapsed()) * 1e-9, 0);
        return 0;
    }
    if (file.endsWith(QLatin1String(".fbx")) || file.endsWith(QLatin1String(".dae"))) {
        datamodelFBX::Factory factory;
        if (datamodelFBX::DataFBX().importFile(&factory, file, nullptr) != 1)
            return 1;
        printChildRead(double(timer.nsecsElapsed()) * 1e-9, 0);
        return 0;
    }
    int status = 0;
    const std::unique_ptr<domainLaserScan::Model> model(
        datamodelLaserScan::importFile(file, domainBim::ImportOptions(), status, nullptr));
    if (!model || status != 1)
        return 1;
    printChildRead(double(timer.nsecsElapsed()) * 1e-9, model->getPointCloud()->getPointCount());
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0.0;
    double peakMb = 0.0;
    double cpuSeconds = 0.0; // user and system time of the whole child, every thread
    long long count = 0;
};

// Runs the command as a child and reads its last line of output: seconds, count and peak.
Run runChild(const std::vector<std::string>& command)
{
    Run run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The readers' messages and warnings are not part of the table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    // open3d writes its warnings to the standard output: the figures are the last line.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    const size_t lastLine = output.rfind('\n');
    const std::string figures = lastLine == std::string::npos ? output : output.substr(lastLine + 1);
    long long peakKb = 0;
    run.ok = std::sscanf(figures.c_str(), "%lf %lld %lld", &run.seconds, &run.count, &peakKb) == 3;
    run.peakMb = double(peakKb) / 1024.0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return run;
}

const char* open3dScript
    = "import sys, time, open3d as o3d\n"
      "def peak():\n"
      "    for line in open('/proc/self/status'):\n"
      "        if line.startswith('VmHWM:'): return int(line.split()[1])\n"
      "    return 0\n"
      "if sys.argv[1] == '-':\n"
      "    print(0, 0, peak()); sys.exit(0)\n"
      "t = time.perf_counter()\n"
      "p = o3d.io.read_point_cloud(sys.argv[1], format=sys.argv[2])\n"
      "print(time.perf_counter() - t, len(p.points), peak())\n";

void printRow(const char* input, const char* anchorName, const Run& ours, const Run& anchor,
    const Run& oursIdle, const Run& anchorIdle)
{
    if (!ours.ok || !anchor.ok) {
        std::printf("%-26s %s\n", input, !ours.ok ? "our reader failed" : "the anchor failed");
        return;
    }
    std::printf("%-26s %8.2f %8.2f %6.2fx %8.2f %8.2f %9.0f %9.0f %6.2fx %9.0f %9.0f %6.2fx  %s\n",
        input, ours.seconds, anchor.seconds, ours.seconds / anchor.seconds, ours.cpuSeconds,
        anchor.cpuSeconds, ours.peakMb, anchor.peakMb, ours.peakMb / anchor.peakMb,
        ours.peakMb - oursIdle.peakMb, anchor.peakMb - anchorIdle.peakMb,
        (ours.peakMb - oursIdle.peakMb) / (anchor.peakMb - anchorIdle.peakMb), anchorName);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return childRead(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--scene") == 0)
        return writeScene(argv[2], argv[3], argv[4]);

    std::vector<std::string> formats;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        if (QFileInfo::exists(QString::fromLocal8Bit(argv[i])))
            files.push_back(argv[i]);
        else
            formats.push_back(argv[i]);
    }
    if (formats.empty() && !files.empty())
        formats.push_back("none");
    const auto wanted = [&](const std::string& format) {
        return formats.empty() || std::find(formats.begin(), formats.end(), format) != formats.end();
    };

    QTemporaryDir folder;
    const auto at = [&](const char* name) { return folder.filePath(QLatin1String(name)).toStdString(); };
    const std::string self = "/proc/self/exe";
    char selfPath[4096] = {};
    if (readlink(self.c_str(), selfPath, sizeof selfPath - 1) <= 0)
        return 1;
    const std::string program = selfPath;
    const std::string python = "/usr/bin/python3";

    std::printf("generating the files ...\n");
    std::fflush(stdout);
    if (wanted("obj"))
        writeObj(at("mesh.obj"));
    if (wanted("groups"))
        writeGroups(at("groups.obj"));
    const bool tiledObj = wanted("tobj")
        && writeTiledObj(QStringLiteral("obj/spider/spider.obj"), folder.path(),
            at("spider-tiled.obj"), TiledSpiders);
    // The house of many groups and colour materials (30,039 surfaces in 527 copies).
    const bool tiledHouse = wanted("tobj")
        && writeTiledObj(QStringLiteral("obj/regr01_house/regr01.obj"), folder.path(),
            at("house-tiled.obj"), TiledHouses);
    const bool tiledDae = wanted("tdae")
        && writeTiledDae(QStringLiteral("dae/duck/duck.dae"), folder.path(),
            at("duck-tiled.dae"));
    const auto sceneMade = [&](const char* name, const char* format) {
        return runChild({program, "--scene", at("scene.obj"), at(name), format}).ok;
    };
    const bool fbx = wanted("fbx") && sceneMade("scene.fbx", "fbxa");
    const bool dae = wanted("dae") && sceneMade("scene.dae", "collada");
    if (wanted("names")) {
        writeRepeatedNames(folder.path().toStdString(), true);
        writeRepeatedNames(folder.path().toStdString(), false);
    }
    if (wanted("ply")) {
        writePly(at("few.ply"), false);
        writePly(at("many.ply"), true);
    }
    if (wanted("pts")) {
        writeText(at("few.pts"), true, false);
        writeText(at("many.pts"), true, true);
    }
    if (wanted("xyz")) {
        writeText(at("few.xyz"), false, false);
        writeText(at("many.xyz"), false, true);
    }

    const Run oursIdle = runChild({program, "--child", "idle", "-"});
    const Run tinyIdle = runChild({program, "--child", "bare", "-"});
    const Run open3dIdle = runChild({python, "-c", open3dScript, "-", "-"});
    std::printf("peak of a child that reads nothing: ours %.0f MB, the anchors' %.0f MB, python3 "
                "with open3d %.0f MB%s\n",
        oursIdle.peakMb, tinyIdle.peakMb, open3dIdle.peakMb,
        open3dIdle.ok ? "" : " (python3-open3d missing)");
    std::printf("%-26s %8s %8s %7s %8s %8s %9s %9s %7s %9s %9s %7s  %s\n", "input", "ours s",
        "peer s", "ratio", "ours cpu", "peer cpu", "ours MB", "peer MB", "ratio", "ours +MB",
        "peer +MB", "ratio", "peer");

    if (wanted("obj")) {
        const Run objOurs = runChild({program, "--child", "ours", at("mesh.obj")});
        const Run objTiny = runChild({program, "--child", "tinyobjloader", at("mesh.obj")});
        const std::string objName
            = "OBJ " + std::to_string(ObjTriangles / 1000000) + " M triangles";
        printRow(objName.c_str(), "tinyobjloader", objOurs, objTiny, oursIdle, tinyIdle);
    }

    if (wanted("groups")) {
        const Run ours = runChild({program, "--child", "ours", at("groups.obj")});
        const Run tiny = runChild({program, "--child", "tinyobjloader", at("groups.obj")});
        printRow("OBJ 30000 groups", "tinyobjloader", ours, tiny, oursIdle, tinyIdle);
    }
    if (tiledObj) {
        const Run ours = runChild({program, "--child", "ours", at("spider-tiled.obj")});
        const Run tiny = runChild({program, "--child", "tinyobjloader", at("spider-tiled.obj")});
        printRow("OBJ spider tiled 3800", "tinyobjloader", ours, tiny, oursIdle, tinyIdle);
    }
    if (tiledHouse) {
        const Run ours = runChild({program, "--child", "ours", at("house-tiled.obj")});
        const Run tiny = runChild({program, "--child", "tinyobjloader", at("house-tiled.obj")});
        printRow("OBJ house tiled 527", "tinyobjloader", ours, tiny, oursIdle, tinyIdle);
    }
    if (tiledDae) {
        const Run ours = runChild({program, "--child", "ours", at("duck-tiled.dae")});
        const Run assimp = runChild({program, "--child", "assimp", at("duck-tiled.dae")});
        printRow("DAE duck tiled 250", "assimp", ours, assimp, oursIdle, tinyIdle);
    }

    const std::string sceneName
        = std::to_string(ObjTriangles * SceneObjects / ObjObjects / 1000000) + " M triangles";
    for (const auto& [made, name, label] :
        {std::tuple {fbx, "scene.fbx", "FBX "}, std::tuple {dae, "scene.dae", "DAE "}}) {
        if (!made)
            continue;
        const Run ours = runChild({program, "--child", "ours", at(name)});
        const Run assimp = runChild({program, "--child", "assimp", at(name)});
        printRow((label + sceneName).c_str(), "assimp", ours, assimp, oursIdle, tinyIdle);
    }

    if (wanted("names")) {
        // The anchor of each row is the same file with a name per object, read by our reader.
        for (const char* format : {"obj", "dae", "wrl"}) {
            const std::string same = at("names-same.") + format;
            const std::string distinct = at("names-distinct.") + format;
            const Run ours = runChild({program, "--child", "ours", same});
            const Run anchor = runChild({program, "--child", "ours", distinct});
            const std::string label = std::string(format) + " 20000 of one name";
            printRow(label.c_str(), "distinct names", ours, anchor, oursIdle, oursIdle);
        }
    }

    struct Cloud
    {
        const char* file;
        const char* format;
        const char* label;
    };
    const Cloud clouds[] = {
        {"few.ply", "ply", "PLY 5 M, few colours"},
        {"many.ply", "ply", "PLY 5 M, many colours"},
        {"few.pts", "pts", "PTS 1 M, few colours"},
        {"many.pts", "pts", "PTS 1 M, many colours"},
        {"few.xyz", "xyzrgb", "XYZ 1 M, few colours"},
        {"many.xyz", "xyzrgb", "XYZ 1 M, many colours"},
    };
    for (const Cloud& cloud : clouds) {
        if (!wanted(std::string(cloud.file).substr(std::string(cloud.file).find('.') + 1)))
            continue;
        const Run ours = runChild({program, "--child", "ours", at(cloud.file)});
        const Run open3d = runChild({python, "-c", open3dScript, at(cloud.file), cloud.format});
        printRow(cloud.label, "open3d", ours, open3d, oursIdle, open3dIdle);
    }
    for (const std::string& file : files) {
        const QString suffix = QFileInfo(QString::fromStdString(file)).suffix().toLower();
        const std::string label = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
        const Run ours = runChild({program, "--child", "ours", file});
        if (suffix == QLatin1String("obj")) {
            const Run tiny = runChild({program, "--child", "tinyobjloader", file});
            printRow(label.c_str(), "tinyobjloader", ours, tiny, oursIdle, tinyIdle);
            continue;
        }
        if (suffix == QLatin1String("dae") || suffix == QLatin1String("fbx")) {
            const Run assimp = runChild({program, "--child", "assimp", file});
            printRow(label.c_str(), "assimp", ours, assimp, oursIdle, tinyIdle);
            continue;
        }
        const std::string format = suffix == QLatin1String("xyz") ? "xyzrgb" : suffix.toStdString();
        const Run open3d = runChild({python, "-c", open3dScript, file, format});
        printRow(label.c_str(), "open3d", ours, open3d, oursIdle, open3dIdle);
    }
    return 0;
}
