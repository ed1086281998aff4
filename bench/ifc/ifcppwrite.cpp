// Reads an IFC file with IFC++ and writes the model it read with IFC++'s STEP writer, timing the
// writing only, for the export benchmark:
//   ifcppWrite FILE.ifc TARGET.ifc   prints   write_s bytes
// An anchor of the benchmark, not part of the program.

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>
#include <ifcpp/writer/WriterSTEP.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ifcppWrite FILE.ifc TARGET.ifc\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    shared_ptr<BuildingModel> model(new BuildingModel());
    shared_ptr<ReaderSTEP> reader(new ReaderSTEP());
    // loadModelFromFile gives up unless an en_US locale is installed; the text is the same.
    reader->loadModelFromString(content, model);
    content = std::string();
    const auto start = std::chrono::steady_clock::now();
    shared_ptr<WriterSTEP> writer(new WriterSTEP());
    std::stringstream stream;
    writer->writeModelToStream(stream, model);
    const std::string text = stream.str();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 2;
    }
    std::printf("%.3f %zu\n", seconds, text.size());
    return 0;
}
