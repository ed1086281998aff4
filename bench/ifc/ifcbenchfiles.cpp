// Writes the large files of the IFC import benchmark:
//   ifcBenchFiles building OUT.ifc             the generated building of 50,000 products
//   ifcBenchFiles tiled SAMPLE.ifc N OUT.ifc   N copies of the sample side by side
//   ifcBenchFiles houses N OUT.ifc             N generated houses whose walls are not boxes
//   ifcBenchFiles typed OUT.ifc                a house whose windows are placed from types

#include "benchfiles.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool written = false;
    if (argc == 3 && std::strcmp(argv[1], "building") == 0) {
        written = benchFiles::writeGeneratedBuilding(QString::fromLocal8Bit(argv[2]));
    } else if (argc == 3 && std::strcmp(argv[1], "typed") == 0) {
        written = benchFiles::writeTypedHouse(QString::fromLocal8Bit(argv[2]));
    } else if (argc == 4 && std::strcmp(argv[1], "houses") == 0) {
        written = benchFiles::writeGeneratedHouses(QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[2]).toInt());
    } else if (argc == 5 && std::strcmp(argv[1], "tiled") == 0) {
        written = benchFiles::writeTiledCopies(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt(),
            QString::fromLocal8Bit(argv[4]));
    } else {
        std::fprintf(stderr,
            "usage: ifcBenchFiles building OUT.ifc | ifcBenchFiles tiled SAMPLE.ifc COPIES OUT.ifc"
            " | ifcBenchFiles houses COPIES OUT.ifc | ifcBenchFiles typed OUT.ifc\n");
        return 2;
    }
    if (!written)
        std::fprintf(stderr, "ifcBenchFiles: the file could not be written\n");
    return written ? 0 : 1;
}
