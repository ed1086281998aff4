/*
 * Fills materials from the material blocks of a 3DS file and finds their texture images.
 * readMaterial starts each block with no material and an alpha of 1, and readMaterialChunks passes
 * both by reference through its nested calls, so the name chunk creates the material that later
 * chunks change. Colours and percentages sit in a chunk of their own inside their parent, which
 * readColour and readPercentage open. readTexture looks for the image near the model file and in
 * folders picked earlier, and asks the user only when both fail. Those folders live in one list
 * shared by all readers.
 */
#include "data3ds.h"

#include "factorybase.h"

#include <meshImport/meshfactory.h>

#include <domainGeometry3D/imagefiles.h>
#include <domainGeometry3D/material.h>

#include <basicGui/promptservice.h>

#include <basic/singletons.h>

#include <QDebug>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace datamodel3DS {

namespace {

// The A-numbers are met at the level of a material or its texture map; the 0x001x and 0x003x
// numbers are looked for only inside a colour or a percentage chunk.
enum MaterialChunkId : quint16 {
    MaterialNameChunk = 0xA000,
    AmbientChunk = 0xA010,
    DiffuseChunk = 0xA020,
    SpecularChunk = 0xA030,
    ShininessChunk = 0xA040,
    TransparencyChunk = 0xA050,
    TextureMapChunk = 0xA200,
    MapFileNameChunk = 0xA300,
    ColourFloatChunk = 0x0010,
    Colour24Chunk = 0x0011,
    LinearColour24Chunk = 0x0012,
    LinearColourFloatChunk = 0x0013,
    IntPercentageChunk = 0x0030,
    FloatPercentageChunk = 0x0031
};

// The folders the user picked for missing textures, for the whole program run.
QStringList& textureFolders()
{
    // Built on first use, so a reset or a query is valid at any time, even while other static
    // objects are still being set up.
    static QStringList folders;
    return folders;
}

void resetTextureFolders()
{
    textureFolders().clear();
}

const basic::SingletonResetRegistrar textureFoldersReset(&resetTextureFolders);

// Drops null characters and turns backslashes round, so "MAPS\WOOD.JPG" becomes "MAPS/WOOD.JPG".
// Material names pass through here as well, so the key in m_materials is the cleaned form.
QString cleanName(QString name)
{
    name.remove(QChar(0));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

} // namespace

// Answers a copy: changing it does not change the folders that are searched.
QStringList Data3ds::rememberedTextureFolders()
{
    return textureFolders();
}

void Data3ds::forgetTextureFolders()
{
    resetTextureFolders();
}

void Data3ds::readMaterial(ChunkReader& reader)
{
    domainGeometry3D::Material* material = nullptr;
    float alpha = 1.0f;
    readMaterialChunks(reader, material, alpha);
}

// Handles one level of chunks and calls itself for a texture map. A damaged chunk ends this level,
// but a material already made stays in the factory and in m_materials.
void Data3ds::readMaterialChunks(
    ChunkReader& reader, domainGeometry3D::Material*& material, float& alpha)
{
    const basic::NestingLevel level(m_depth);
    if (!withinNestingLimit(level))
        return;
    Chunk chunk;
    while (!reader.atEnd()) {
        if (!reader.nextChunk(chunk)) {
            reportDamage(tr("3ds: ERROR a material is damaged or cut off."));
            return;
        }
        // The body reader ends where the chunk ends, so a wrong length inside cannot lead into the
        // next chunk.
        ChunkReader body(m_bytes, chunk.body, chunk.end);
        switch (chunk.id) {
        case MaterialNameChunk: {
            const QString name = cleanName(body.readText(30));
            material = m_factory->createMaterial(identifierOf(name), name);
            // Keyed by the name in the file, not by the identifier, which the factory may have
            // numbered to keep it unique.
            m_materials.insert(name, material);
            break;
        }
        case AmbientChunk:
        case DiffuseChunk:
        case SpecularChunk: {
            // Takes the alpha known so far: a colour that follows the transparency chunk gets its
            // alpha here, while ambient and diffuse colours that came before are corrected in the
            // transparency case.
            const basic::Color4 colour = readColour(body, alpha);
            // A colour before the material's name has no material to go to.
            if (!material)
                break;
            if (chunk.id == AmbientChunk)
                material->setAmbient(colour);
            else if (chunk.id == DiffuseChunk)
                material->setDiffuse(colour);
            else
                material->setSpecular(colour);
            break;
        }
        case ShininessChunk: {
            const float shininess = readPercentage(body);
            if (material)
                material->setShininess(shininess);
            break;
        }
        case TransparencyChunk: {
            const float transparency = readPercentage(body);
            if (!material)
                break;
            // A transparency of 0.25 gives an alpha of 0.75. The two colours are fetched before
            // setTransparency and written back after it, so the alpha set here is the one that
            // stays.
            alpha = 1.0f - transparency;
            basic::Color4 ambient = material->getAmbient();
            basic::Color4 diffuse = material->getDiffuse();
            material->setTransparency(transparency);
            ambient.a = alpha;
            diffuse.a = alpha;
            material->setAmbient(ambient);
            material->setDiffuse(diffuse);
            break;
        }
        case TextureMapChunk:
            qDebug() << "read MAT_TEXMAP";
            // The map's file name is a chunk inside this one; passing the same material on lets it
            // reach the material named outside.
            readMaterialChunks(body, material, alpha);
            break;
        case MapFileNameChunk: {
            const QString name = cleanName(body.readText(64));
            if (material && m_factory->options.importTextures)
                readTexture(material, name);
            break;
        }
        default:
            break;
        }
        // Goes to the chunk's end whether its content was used, unknown or only partly read, so
        // the next round starts at a chunk header.
        reader.skipTo(chunk.end);
    }
}

// Looks at the first chunk inside only. Bytes are divided by 255, so 51 becomes 0.2, and floats
// are taken as they are; linear variants are read like the plain ones. Values cut short, or
// another kind of chunk, give an error line and black with the alpha passed in.
basic::Color4 Data3ds::readColour(ChunkReader& reader, float alpha)
{
    Chunk chunk;
    if (reader.nextChunk(chunk)) {
        ChunkReader body(m_bytes, chunk.body, chunk.end);
        switch (chunk.id) {
        case ColourFloatChunk:
        case LinearColourFloatChunk: {
            const float r = body.readFloat();
            const float g = body.readFloat();
            const float b = body.readFloat();
            if (!body.failed())
                return basic::Color4(r, g, b, alpha);
            break;
        }
        case Colour24Chunk:
        case LinearColour24Chunk: {
            const int r = body.readByte();
            const int g = body.readByte();
            const int b = body.readByte();
            if (!body.failed())
                return basic::Color4(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
            break;
        }
        default:
            break;
        }
    }
    progressError(tr("ReadColor - error this is not a color chunk"));
    return basic::Color4(0.0f, 0.0f, 0.0f, alpha);
}

// An integer percentage is divided by 100, so 50 gives 0.5, while a float is taken unchanged. No
// chunk, or one of another kind, gives 0.
float Data3ds::readPercentage(ChunkReader& reader)
{
    Chunk chunk;
    if (!reader.nextChunk(chunk))
        return 0.0f;
    ChunkReader body(m_bytes, chunk.body, chunk.end);
    if (chunk.id == IntPercentageChunk)
        return body.readUInt16() / 100.0f;
    if (chunk.id == FloatPercentageChunk)
        return body.readFloat();
    return 0.0f;
}

void Data3ds::readTexture(domainGeometry3D::Material* material, const QString& storedName)
{
    material->setTextureFile(storedName);
    const QString folder = m_file.absolutePath();
    const QString fileName = QFileInfo(storedName).fileName();
    // The part before the first dot: "wood.old.tga" gives "wood", so wood.jpg and wood.png are
    // tried.
    const QString baseName = fileName.section(QLatin1Char('.'), 0, 0);
    // The name as stored, beside the file with either image suffix, and in the folders the
    // user chose for earlier textures; a name that leaves its folder is no candidate.
    QVector<basic::FolderPath> candidates {basic::pathInFolder(folder, storedName),
        basic::fileInFolder(folder, baseName + QStringLiteral(".jpg")),
        basic::fileInFolder(folder, baseName + QStringLiteral(".png"))};
    for (const QString& remembered : qAsConst(textureFolders()))
        candidates.append(basic::fileInFolder(remembered, fileName));
    basic::FolderPath beside;
    for (const basic::FolderPath& candidate : qAsConst(candidates)) {
        // The first candidate that exists wins, so a remembered folder counts only when nothing
        // was found beside the model file.
        beside = datamodelMesh::findFile(candidate);
        if (!beside.isEmpty())
            break;
    }
    QString found = beside;
    QString refusal;
    QImage image = domainGeometry3D::readImageFile(beside, &refusal);
    const QString stored = QDir(folder).filePath(storedName);
    if (found.isEmpty() && !m_ignoreMissingTextures) {
        const QMessageBox::StandardButton answer = basicGui::warning(nullptr, tr("Open 3ds File"),
            tr("Could not find file %1\nIgnore?").arg(stored),
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::YesToAll) {
            // Stops the question for the missing textures that follow; a plain Yes skips this one
            // only.
            m_ignoreMissingTextures = true;
        } else if (answer == QMessageBox::No) {
            found = basicGui::prompts().openFileName(
                nullptr, tr("Open Texture File"), stored, tr("Images (*.png *.xpm *.jpg)"));
            // An empty name means the file dialog was cancelled, and the material then goes on
            // without an image.
            if (!found.isEmpty()) {
                image = domainGeometry3D::readChosenImageFile(found, &refusal);
                const QString chosenFolder = QFileInfo(found).absolutePath();
                if (!textureFolders().contains(chosenFolder))
                    textureFolders().append(chosenFolder);
            }
        }
    }
    // Warns only of a file that was found but gave no image; a missing one has been dealt with
    // above.
    if (!found.isEmpty() && image.isNull())
        progressError(tr("WARNING: Texture file [%1] cannot be read as an image: %2")
                          .arg(found, refusal));
    progressMessage(tr("Texture [%1], read from [%2]").arg(storedName, found));
    material->setTexture(QPixmap::fromImage(image));
}

} // namespace datamodel3DS
