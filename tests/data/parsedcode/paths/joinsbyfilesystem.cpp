// Names joined onto a folder by std::filesystem::path's operator /, at once or step by step, and
// the honest neighbours: the program's own names after the operator, and the helper.
#include <basic/fileutils.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>

QImage textureBesideTheModel(const QString& folder, const QString& name)
{
    const std::filesystem::path file
        = std::filesystem::path(folder.toStdString()) / name.toStdString();
    return QImage(QString::fromStdString(file.string())); // expect: QImage opens a path joined by hand
}

bool readBeside(const std::filesystem::path& folder, const std::string& name)
{
    std::ifstream in(folder / name); // expect: basic_ifstream opens a path joined by hand
    return in.good();
}

bool joinedStepByStep(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path file = folder;
    file /= name;
    std::ifstream in(file); // expect: basic_ifstream opens a path joined by hand
    return in.good();
}

QImage ownNames(const QString& folder)
{
    const std::filesystem::path file
        = std::filesystem::path(folder.toStdString()) / "textures" / "wood.png";
    return QImage(QString::fromStdString(file.string()));
}

QImage throughTheHelper(const QString& folder, const QString& name)
{
    return QImage(basic::fileInFolder(folder, name));
}
