// Prints what an import of a DXF or OBJ file made, for comparing the import before and after a
// change: the model's objects by class, its triangles and line segments, its extent, and the
// digest of the model written as OBJ (with its lines), which holds every vertex, face and line
// in the order the model keeps them, and the material each object uses; and the faces and edges
// its surfaces found.
//
//   modelDigest FILE ...

#include "../benchmemory.h"
#include "benchapplication.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>
#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/objwriter.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <xqtglData/renderobjects.h>

#include <model/element.h>
#include <model/repository.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <typeinfo>

namespace {

// The counts, extent and digest of the model written as OBJ.
void printExport(domainGeometry3D::Model* model, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("written.obj"));
    datamodelOBJ::ObjWriter writer;
    if (writer.exportToFile({model}, {}, path, nullptr).code != 1) {
        std::printf("  the export failed\n");
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    long long objects = 0;
    long long vertices = 0;
    long long faces = 0;
    long long lines = 0;
    double low[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::max()};
    double high[3] = {-low[0], -low[1], -low[2]};
    // The comments (the time written among them) and the materials' identifiers, made afresh
    // by every import, are left out: a material counts by the order it is first used in.
    std::map<QByteArray, int> materials;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.startsWith('#'))
            continue;
        if (line.startsWith("usemtl ")) {
            const auto known = materials.emplace(line, int(materials.size())).first;
            line = "usemtl " + QByteArray::number(known->second) + '\n';
        }
        hash.addData(line);
        if (line.startsWith("o ")) {
            ++objects;
        } else if (line.startsWith("v ")) {
            ++vertices;
            const QList<QByteArray> parts = line.simplified().split(' ');
            for (int k = 0; k < 3 && k + 1 < parts.size(); ++k) {
                const double value = parts[k + 1].toDouble();
                low[k] = std::min(low[k], value);
                high[k] = std::max(high[k], value);
            }
        } else if (line.startsWith("f ")) {
            ++faces;
        } else if (line.startsWith("l ")) {
            ++lines;
        }
    }
    std::printf("  written: %lld objects, %lld vertices, %lld triangles, %lld lines\n", objects,
        vertices, faces, lines);
    std::printf("  extent: %.6f %.6f %.6f .. %.6f %.6f %.6f\n", low[0], low[1], low[2], high[0],
        high[1], high[2]);
    std::printf("  sha256: %s\n", hash.result().toHex().constData());
}

// The faces (their triangles and planarity) and edges of every surface, in the order of the
// model's objects.
void printFacesAndEdges(const domainGeometry3D::Model& model)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    long long faces = 0;
    long long edges = 0;
    for (const model::Element* element : model.getRepository()->getObjects()) {
        const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(element);
        if (!surface)
            continue;
        QByteArray text = "s";
        for (const domainGeometry3D::Surface::Face& face : surface->getFaces()) {
            text += " f" + QByteArray::number(face.planarity);
            for (const geometry3D::TriangleIndex triangle : face.triangles)
                text += ' ' + QByteArray::number(triangle);
        }
        for (const domainGeometry3D::Surface::Edge& edge : surface->getEdges())
            text += " e" + QByteArray::number(edge.first) + '-' + QByteArray::number(edge.second);
        hash.addData(text + '\n');
        faces += surface->getFaceCount();
        edges += surface->getEdgeCount();
    }
    std::printf(
        "  faces %lld, edges %lld, sha256: %s\n", faces, edges, hash.result().toHex().constData());
}

void printModel(domainGeometry3D::Model* model, const QTemporaryDir& folder)
{
    std::printf("  memory after the import: %.1f MB, its peak %.1f MB\n",
        double(benchMemory::statusValue("VmRSS:")) / 1e6,
        double(benchMemory::statusValue("VmHWM:")) / 1e6);
    const xqtgl::RenderMemoryUse drawn = xqtgl::RenderObjects::instance().memoryUse();
    std::printf("  drawn from: %.1f MB of arrays, %.1f MB of tables, %u meshes\n",
        double(drawn.arrayBytes) / 1e6, double(drawn.tableBytes) / 1e6, drawn.meshes);
    if (!model) {
        std::printf("  no model\n");
        return;
    }
    std::map<std::string, int> classes;
    for (const model::Element* element : model->getRepository()->getObjects())
        ++classes[typeid(*element).name()];
    for (const auto& [name, count] : classes)
        std::printf("  %s: %d\n", name.c_str(), count);
    printFacesAndEdges(*model);
    printExport(model, folder);
}

} // namespace

int main(int argc, char** argv)
{
    formatsBench::application();
    const QTemporaryDir folder;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
        if (path.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive)) {
            datamodelOBJ::Factory factory;
            const int status = datamodelOBJ::DataOBJ().importFile(&factory, path, nullptr);
            std::printf("  status %d\n", status);
            printModel(factory.model, folder);
            factory.deleteModel();
        } else {
            datamodelDWG::FactoryBase factory;
            datamodelDWG::DataDWG reader;
            int status = 0;
            reader.importFile(&factory, path, status, nullptr);
            std::printf("  status %d\n", status);
            printModel(factory.model, folder);
            factory.deleteModel();
        }
        std::fflush(stdout);
    }
    return 0;
}
