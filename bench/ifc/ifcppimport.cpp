// Reads an IFC file with IFC++ and converts every product into meshes with its Carve back end,
// the way a viewer built on it would, and prints one line of figures for scripts/bench-ifc.sh:
//   reader total_s parse_s geometry_s geometry_cores peak_MB products triangles
// An anchor of the import benchmark, not part of the program.

#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

double wallSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The peak resident memory of the process in bytes, 0 when unknown.
double peakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stod(line.substr(6)) * 1024.0;
    }
    return 0.0;
}

// IFC++ reports every warning of the file; the benchmark times the reader, not the terminal.
// It calls back only with an object, any object.
int listener = 0;

// With IFCPP_VERBOSE set they go to the standard error.
void onMessage(void*, shared_ptr<StatusCallback::Message> message)
{
    if (message && std::getenv("IFCPP_VERBOSE"))
        std::fprintf(stderr, "%ls\n", message->m_message_text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ifcppImport FILE.ifc\n");
        return 2;
    }
    const std::string path = argv[1];
    const double start = wallSeconds();
    const double startProcessor = processSeconds();
    shared_ptr<BuildingModel> model(new BuildingModel());
    shared_ptr<ReaderSTEP> reader(new ReaderSTEP());
    model->setMessageCallBack(&listener, onMessage);
    reader->setMessageCallBack(&listener, onMessage);
    // loadModelFromFile gives up unless an en_US locale is installed; the text is the same.
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    reader->loadModelFromString(content, model);
    content = std::string();
    const double parsed = wallSeconds();
    const double parsedProcessor = processSeconds();

    GeometryConverter converter(model);
    converter.setMessageCallBack(&listener, onMessage);
    converter.convertGeometry();
    size_t products = 0;
    size_t triangles = 0;
    for (const auto& entry : converter.getShapeInputData()) {
        size_t productTriangles = 0;
        for (const auto& representation : entry.second->m_vec_representations) {
            for (const auto& item : representation->m_vec_item_data) {
                for (const auto* meshsets : {&item->m_meshsets, &item->m_meshsets_open}) {
                    for (const auto& meshset : *meshsets) {
                        for (const auto* mesh : meshset->meshes) {
                            for (const auto* face : mesh->faces)
                                productTriangles += face->nVertices() >= 3 ? face->nVertices() - 2 : 0;
                        }
                    }
                }
            }
        }
        products += productTriangles > 0 ? 1 : 0;
        triangles += productTriangles;
    }
    const double end = wallSeconds();
    const double geometry = end - parsed;
    const double processor = processSeconds();
    std::printf("ifc++ %.3f %.3f %.3f %.2f %.1f %zu %zu %.3f\n", end - start, parsed - start, geometry,
        geometry > 0.0 ? (processor - parsedProcessor) / geometry : 0.0, peakBytes() / 1e6, products,
        triangles, processor - startProcessor);
    return products > 0 ? 0 : 1;
}
