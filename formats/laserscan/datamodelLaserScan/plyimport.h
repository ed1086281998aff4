#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace basic {
class IProgress;
}
namespace domainBim {
class ImportOptions;
}
namespace domainLaserScan {
class Model;
}

namespace datamodelLaserScan {

struct PlyPropertyInfo
{
    QString name;
    // For a list property the type of its items.
    QString type;
    bool list = false;
    // The type of a list's count.
    QString countType;
};

struct PlyElementInfo
{
    QString name;
    int count = 0;
    QList<PlyPropertyInfo> properties;
};

struct PlyHeaderInfo
{
    QString magic;
    QString format;
    QString version;
    QStringList comments;
    QList<PlyElementInfo> elements;
    // Where the element data begin: right after the line "end_header"; -1 without one.
    qint64 bodyOffset = -1;
};

// Reads the header; -1 when the file cannot be opened or its format is none of "ascii",
// "binary_little_endian" and "binary_big_endian", else 0 or more. The caller looks at the
// magic.
qint64 readPlyHeaderFromFile(QString fileName, PlyHeaderInfo& info);

// The vertices of the element "vertex" become the cloud's points, with their colour when the
// file has one. Binary data in either byte order and text data are read; the other elements
// are passed over. A file that ends before the last record its header counts (of any element),
// text data cut off inside their last value (no line end after it), and text data that do not
// parse fail with a message.
domainLaserScan::Model* importFilePLY(const QString& fileName,
    const domainBim::ImportOptions& options, int& status, basic::IProgress* progress);

} // namespace datamodelLaserScan
