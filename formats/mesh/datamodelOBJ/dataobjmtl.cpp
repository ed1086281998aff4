#include "dataobj.h"

#include "factory.h"
#include "objtokens.h"

#include <meshImport/meshfactory.h>

#include <domainGeometry3D/imagefiles.h>
#include <domainGeometry3D/material.h>

#include <basic/textutils.h>

#include <basic/color.h>
#include <basicGui/promptservice.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace datamodelOBJ {

namespace {

const QString MtlSuffix = QStringLiteral(".mtl");

// The number of values an option of a texture map line takes at most; 0 for a word that is no
// option (a file name may begin with a hyphen).
int optionValues(std::string_view option)
{
    if (option == "-o" || option == "-s" || option == "-t")
        return 3;
    if (option == "-mm")
        return 2;
    if (option == "-blendu" || option == "-blendv" || option == "-clamp" || option == "-boost"
        || option == "-bm" || option == "-texres" || option == "-imfchan" || option == "-type"
        || option == "-colorspace" || option == "-cc")
        return 1;
    return 0;
}

// The index of the first word after the options of a texture map line ("map_Kd -s 1 1 1 a
// b.png"): the file name, blanks and all, runs from there to the end of the line; the size of
// the line when the options take every word and no name is left. The values of -o, -s, -t and
// -mm are numbers, of which the later ones may be left out.
int textureNameIndex(const ObjTokens& parts)
{
    int i = 1;
    while (i < parts.size()) {
        const int values = optionValues(parts.at(i));
        if (values == 0)
            break;
        ++i;
        for (int taken = 0; taken < values && i < parts.size(); ++taken) {
            double number = 0.0;
            if (taken > 0 && !parseDouble(parts.at(i), number))
                break;
            ++i;
        }
    }
    return i;
}

// What a name in an OBJ or MTL file becomes inside the folder of that file: written with
// either separator, "./" in front or not; empty when it would leave the folder (an absolute
// name, one that climbs out).
basic::FolderPath nameInFolder(const QString& folder, QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    return basic::pathInFolder(folder, name);
}

} // namespace

int DataOBJ::readMaterialLibraryLine(const QString& objFolder, const QString& line)
{
    QString rest = line;
    rest.remove(QStringLiteral("mtllib"));
    QVector<basic::FolderPath> paths;
    bool named = false;
    while (rest.contains(MtlSuffix)) {
        rest = rest.trimmed();
        const QString name = rest.left(rest.indexOf(MtlSuffix)) + MtlSuffix;
        rest.remove(name);
        named = true;
        const basic::FolderPath path = nameInFolder(objFolder, name);
        if (path.isEmpty())
            progressMessage(
                tr("WARNING: Material file [%1] lies outside the folder of the OBJ file and is "
                   "not read")
                    .arg(name));
        else
            paths.append(path);
    }
    if (!named)
        return ObjNoMaterialFile;
    progressMessage(tr("Reading materials ..."));
    std::for_each(paths.crbegin(), paths.crend(),
        [this](const basic::FolderPath& path) { readMaterialFile(path); });
    progressMessage(tr("%1 material(s) read.").arg(m_factory->materialCount()));
    return ObjDone;
}

int DataOBJ::readMaterialFile(const basic::FolderPath& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        progressMessage(tr("WARNING: Material file [%1] not found").arg(path));
        return ObjMaterialFileNotOpenable;
    }
    const QByteArray bytes = file.readAll();
    return readMaterialText(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

int DataOBJ::readMaterialText(const QString& path, std::string_view text)
{
    const QString folder = QFileInfo(path).absolutePath();
    m_mtlMaterial = nullptr;
    // The transparency the material's "d" or "Tr" line gives (-1: none yet), and whether "d"
    // gave it: "d" is the opacity and wins over "Tr", the transparency, wherever it stands.
    float given = -1.0f;
    bool byOpacity = false;
    // Whether the material's "Ka" is black, as Blender writes it for a material without an
    // ambient colour of its own: the ambient colour then follows "Kd", so that faces turned
    // away from the light show their colour and texture darkened instead of black.
    bool ambientFollowsDiffuse = false;
    ObjTokens parts;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        parts.split(text.substr(begin, end - begin));
        begin = end + 1;
        if (parts.isEmpty() || parts.at(0).front() == '#')
            continue;
        const std::string_view keyword = parts.at(0);
        if (keyword == "newmtl") {
            const QString written = parts.size() > 1 ? parts.rest(1) : QString();
            const QString name
                = written.isEmpty() ? QStringLiteral("obj-default-mat-unnamed") : written;
            progressMessage(tr("... found material [%1]").arg(written));
            m_mtlMaterial = m_factory->startMaterial(basic::qualifiedName(name, m_nameSpace), name);
            given = -1.0f;
            byOpacity = false;
            ambientFollowsDiffuse = false;
        } else if (keyword == "Ka" || keyword == "Kd" || keyword == "Ks" || keyword == "ka"
            || keyword == "kd" || keyword == "ks") {
            if (!m_mtlMaterial || parts.size() < 2)
                return ObjMaterialWithoutValue;
            float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            const int count = std::min(parts.size() - 1, 4);
            for (int i = 0; i < count; ++i) {
                double value = 0.0;
                if (!parseDouble(parts.at(i + 1), value))
                    return ObjMaterialBadNumber;
                values[i] = float(std::clamp(value, 0.0, 1.0));
            }
            if (count == 1)
                values[1] = values[2] = values[0];
            else if (count == 2)
                values[2] = values[0];
            const float transparency = count == 4 ? 1.0f - values[3] : qMax(0.0f, given);
            const basic::Color4 colour(values[0], values[1], values[2], 1.0f);
            const char kind = char(keyword[1] | 0x20);
            if (kind == 'a') {
                ambientFollowsDiffuse = values[0] == 0.0f && values[1] == 0.0f && values[2] == 0.0f;
                const basic::Color4& diffuse = m_mtlMaterial->getDiffuse();
                m_mtlMaterial->setAmbient(ambientFollowsDiffuse
                        ? basic::Color4(diffuse.r, diffuse.g, diffuse.b, 1.0f)
                        : colour);
            } else if (kind == 'd') {
                m_mtlMaterial->setDiffuse(colour);
                if (ambientFollowsDiffuse)
                    m_mtlMaterial->setAmbient(colour);
            } else {
                m_mtlMaterial->setSpecular(colour);
            }
            m_mtlMaterial->setTransparency(transparency);
        } else if (keyword == "d" || keyword == "Tr" || keyword == "tr") {
            if (!m_mtlMaterial || parts.size() < 2)
                return ObjMaterialWithoutValue;
            double value = 0.0;
            if (!parseDouble(parts.at(1), value))
                return ObjMaterialBadNumber;
            const bool opacity = keyword == "d";
            if (!opacity && byOpacity)
                continue;
            byOpacity = byOpacity || opacity;
            value = std::clamp(value, 0.0, 1.0);
            given = float(opacity ? 1.0 - value : value);
            m_mtlMaterial->setTransparency(given);
        } else if (keyword == "map_Kd" || keyword == "map_Ka" || keyword == "map_kd"
            || keyword == "map_ka") {
            if (!m_importTextures || parts.size() < 2)
                continue;
            const int nameIndex = textureNameIndex(parts);
            if (nameIndex >= parts.size()) {
                progressMessage(
                    tr("WARNING: Texture line without a file name in [%1]: %2")
                        .arg(path, QString::fromUtf8(parts.at(0).data(), int(parts.at(0).size()))));
                continue;
            }
            const QString written = parts.rest(nameIndex);
            const basic::FolderPath wanted = nameInFolder(folder, written);
            if (wanted.isEmpty()) {
                progressMessage(tr("WARNING: Texture file [%1] lies outside the folder of [%2]; "
                                   "the material goes without it")
                                    .arg(written, path));
                continue;
            }
            const basic::FolderPath found = datamodelMesh::findFile(wanted);
            const QString texturePath = found.isEmpty() ? missingTexture(wanted) : found.path();
            if (texturePath.isEmpty())
                continue;
            const QImage image = found.isEmpty()
                ? domainGeometry3D::readChosenImageFile(texturePath)
                : domainGeometry3D::readImageFile(found);
            if (image.isNull()) {
                progressError(tr("WARNING: Texture file [%1] cannot be read as an image; the "
                                 "material goes without it")
                                  .arg(texturePath));
                continue;
            }
            if (!m_mtlMaterial)
                m_mtlMaterial
                    = m_factory->startMaterial(QStringLiteral("dummy"), QStringLiteral("dummy"));
            m_mtlMaterial->setTextureFile(written);
            m_mtlMaterial->setTexture(QPixmap::fromImage(image));
        }
    }
    return ObjDone;
}

QString DataOBJ::missingTexture(const QString& path)
{
    progressMessage(tr("WARNING: Texture file [%1] not found").arg(path));
    if (m_ignoreMissingTextures)
        return QString();
    const QMessageBox::StandardButton answer = basicGui::warning(nullptr, tr("Open OBJ File"),
        tr("Could not find file %1\nIgnore?").arg(path),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::YesToAll)
        m_ignoreMissingTextures = true;
    if (answer != QMessageBox::No)
        return QString();
    return basicGui::prompts().openFileName(
        nullptr, tr("Open Texture File"), path, tr("Images (*.png *.xpm *.jpg)"));
}

} // namespace datamodelOBJ
