/*
 * Holds the look of a surface (colours, transparency, shininess, texture) and mirrors it into four
 * entries of the shared render material table, one lit and three for lines, points and alignments.
 * A setter stores its value and then pushes the whole state to the table; a new texture is
 * uploaded to the render backend before that, so that the table gets its current id. The same
 * state goes to and from variant maps and XML. There a colour's own alpha is written but not read
 * back: the readers supply one, as a rule 1 minus the transparency.
 */
#include "material.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendermaterials.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainGeometry3D {

namespace {

constexpr float lineWidth = 1.0f;
// Points are drawn with a material of the line kind as well, so their size is given as a width.
constexpr float pointWidth = 5.0f;
constexpr float alignmentWidth = 3.0f;
// Shininess is kept from 0 to 1; the lit render material takes 0 to 128.
constexpr float shininessScale = 128.0f;
constexpr int linearFilter = 1;
// Larger textures are refused: a few hundred kilobytes of PNG can hold an image of gigabytes.
constexpr int maxTextureSide = 8192;

// A value read from a file or map as a colour component or transparency: 0 to 1, and 0 for
// something that is no number.
float unitValue(double value)
{
    // NaN is caught first because std::clamp would hand it through. Otherwise 1.7 becomes 1 and
    // -0.2 becomes 0.
    return std::isnan(value) ? 0.0f : float(std::clamp(value, 0.0, 1.0));
}

// A component × 255 as the files write it, truncated; values that are no number or far out of
// range are brought into it first.
int scaledComponent(float value)
{
    // Converting a float outside the range of int is undefined, hence the limit. 0.5 gives 127.5
    // and is written as 127; a component of 2 is written as 510, and the reader brings it back to
    // 1.
    constexpr float limit = 1.0e6f;
    return std::isnan(value) ? 0 : int(std::clamp(value * 255.0f, -limit, limit));
}

basic::Color4 withAlpha(const basic::Color4& colour, float alpha)
{
    return basic::Color4(colour.r, colour.g, colour.b, alpha);
}

QVariantList colourList(const basic::Color4& colour)
{
    // Four entries go out, but readColour takes just the first three, so the alpha is for other
    // readers of the map.
    return QVariantList {double(colour.r), double(colour.g), double(colour.b), double(colour.a)};
}

// The first three entries of a key's list; false when the key is absent.
bool readColour(const QVariantMap& map, const QString& key, float alpha, basic::Color4& colour)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    const QVariantList list = it->toList();
    // A list that is too short leaves the colour as it was, yet the result is true, since the key
    // was there. The alpha comes from the caller; a fourth entry is ignored.
    if (list.size() >= 3) {
        colour = basic::Color4(unitValue(basic::plainNumber(list[0])),
            unitValue(basic::plainNumber(list[1])), unitValue(basic::plainNumber(list[2])), alpha);
    }
    return true;
}

QString numberText(float value)
{
    // Six digits hide the noise of the widening to double: 0.1f is 0.100000001490116 as a double
    // and is written as 0.1.
    return QString::number(double(value), 'g', 6);
}

void writeColour(QXmlStreamWriter& writer, const QString& name, const basic::Color4& colour)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("r"), QString::number(scaledComponent(colour.r)));
    writer.writeAttribute(QStringLiteral("b"), QString::number(scaledComponent(colour.b)));
    writer.writeAttribute(QStringLiteral("g"), QString::number(scaledComponent(colour.g)));
    // Alpha is written as a fraction, unlike the three components, which are scaled to 255.
    writer.writeAttribute(QStringLiteral("a"), numberText(colour.a));
    writer.writeEndElement();
}

// Shininess that is no number a float can hold reads as the default.
float finiteShininess(double value)
{
    // The comparison is false for NaN and for both infinities, so they end at the default, as does
    // 1e39, which is beyond the largest float (about 3.4e38).
    return std::abs(value) <= double(std::numeric_limits<float>::max()) ? float(value) : 0.5f;
}

void writeValue(QXmlStreamWriter& writer, const QString& name, float value)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("v"), numberText(value));
    writer.writeEndElement();
}

double attributeNumber(const QXmlStreamReader& reader, const QString& name)
{
    return basic::plainNumber(reader.attributes().value(name));
}

basic::Color4 readColour(const QXmlStreamReader& reader, float alpha)
{
    // Scales the file's 0 to 255 back to 0 to 1 and cuts the rest: 127 gives about 0.498, 300
    // gives 1. The "a" attribute is not read; the caller's alpha takes its place.
    return basic::Color4(unitValue(attributeNumber(reader, QStringLiteral("r")) / 255.0),
        unitValue(attributeNumber(reader, QStringLiteral("g")) / 255.0),
        unitValue(attributeNumber(reader, QStringLiteral("b")) / 255.0), alpha);
}

// One child element of "material"; alpha is the running alpha of the colours.
void readMaterialChild(QXmlStreamReader& reader, Material& material, float& alpha)
{
    const QStringRef name = reader.name();
    if (name == QLatin1String("amb")) {
        material.setAmbient(readColour(reader, alpha));
    } else if (name == QLatin1String("diff")) {
        material.setDiffuse(readColour(reader, alpha));
    } else if (name == QLatin1String("spec")) {
        material.setSpecular(readColour(reader, alpha));
    } else if (name == QLatin1String("trans")) {
        const float transparency = unitValue(attributeNumber(reader, QStringLiteral("v")));
        // A transparency of 0.3 gives alpha 0.7. Colours that follow are read with it, and those
        // already read get it from the calls below, so "trans" may stand before or after them.
        alpha = 1.0f - transparency;
        material.setAmbient(withAlpha(material.getAmbient(), alpha));
        material.setDiffuse(withAlpha(material.getDiffuse(), alpha));
        material.setTransparency(transparency);
    } else if (name == QLatin1String("shin")) {
        material.setShininess(finiteShininess(attributeNumber(reader, QStringLiteral("v"))));
    } else if (name == QLatin1String("tex")) {
        // readElementText leaves the reader on the end element of "tex", so the caller's next
        // readNext() goes on with the following sibling. Data that cannot be decoded leaves the
        // material without a texture.
        material.setTextureData(QByteArray::fromHex(reader.readElementText().toLatin1()), "png");
    } else if (name == QLatin1String("texfile")) {
        // The text is read and dropped, which moves the reader past it to the end element, as with
        // "tex".
        reader.readElementText();
    }
}

} // namespace

Material::Material(model::IContainer* parent)
    : Material(parent, basic::createId(), QString())
{
}

Material::Material(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
    // Has to run before any setter, since the setters update the table through the four handles
    // made here.
    createRenderMaterials();
}

Material::~Material()
{
    // Id 0 stands for no texture. The backend may be gone or not yet there, so its pointer is
    // tested; the table entries are released in either case.
    if (m_textureId != 0) {
        if (xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance())
            backend->deleteTexture(m_textureId);
    }
    xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
    table.releaseMaterial(m_renderMaterial);
    table.releaseMaterial(m_lineRenderMaterial);
    table.releaseMaterial(m_pointRenderMaterial);
    table.releaseMaterial(m_alignmentRenderMaterial);
}

void Material::createRenderMaterials()
{
    xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
    // Built from the members' initial values. A shininess of 0.5 reaches the renderer as 64, and
    // the 0 at the end means no texture yet.
    m_renderMaterial = table.createLitMaterial(
        m_ambient, m_diffuse, m_specular, m_shininess * shininessScale, 0);
    const basic::Color4 lineColour = withAlpha(m_diffuse, 1.0f);
    m_lineRenderMaterial = table.createLineMaterial(lineColour, lineWidth);
    m_pointRenderMaterial = table.createLineMaterial(lineColour, pointWidth);
    m_alignmentRenderMaterial = table.createLineMaterial(lineColour, alignmentWidth);
}

void Material::setAmbient(const basic::Color4& colour)
{
    m_ambient = colour;
    updateRenderMaterials();
}

void Material::setDiffuse(const basic::Color4& colour)
{
    m_diffuse = colour;
    updateRenderMaterials();
}

void Material::setSpecular(const basic::Color4& colour)
{
    m_specular = colour;
    updateRenderMaterials();
}

void Material::setTransparency(float transparency)
{
    // The value is not clamped here, so callers pass 0 to 1, as the XML reader does. A
    // transparency of 0.25 gives all three colours an alpha of 0.75 and replaces whatever alpha
    // they had.
    m_transparency = transparency;
    const float alpha = 1.0f - transparency;
    setAmbient(withAlpha(m_ambient, alpha));
    setDiffuse(withAlpha(m_diffuse, alpha));
    setSpecular(withAlpha(m_specular, alpha));
    updateRenderMaterials();
}

void Material::setShininess(float shininess)
{
    m_shininess = shininess;
    updateRenderMaterials();
}

void Material::setTexture(const QPixmap& texture)
{
    m_texture = texture;
    // The upload comes before the table update, which passes the texture id on; the other way
    // round the table would keep the id of a texture just deleted.
    updateTexture();
    updateRenderMaterials();
}

bool Material::setTextureData(const QByteArray& data, const char* format)
{
    // The size comes from the image header, before anything is decoded.
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so this must precede open().
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    QImage image;
    // A side of exactly 8192 is still accepted; a square of that size takes 256 MiB at four bytes
    // a pixel. When the header tells no size, both sides are -1, the test lets it through and
    // read() decides.
    if (size.width() > maxTextureSide || size.height() > maxTextureSide) {
        qWarning().noquote() << QCoreApplication::translate("domainGeometry3D::Material",
            "The texture of the material '%1' is refused: %2 x %3 pixels exceed %4 pixels a side.")
                                    .arg(getName(), QString::number(size.width()),
                                        QString::number(size.height()),
                                        QString::number(maxTextureSide));
    } else {
        image = reader.read();
    }
    // A refused or undecodable image replaces the former texture with none, so false means that
    // the material now has no texture, not that the old one stayed.
    m_texture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    updateTexture();
    updateRenderMaterials();
    return !image.isNull();
}

QByteArray Material::getTextureData(const char* format) const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the pixmap anew on each call instead of returning the bytes once given to
    // setTextureData, so the format can differ from the source. Without a texture nothing is
    // written and the result is empty.
    m_texture.save(&buffer, format && *format ? format : nullptr);
    return data;
}

void Material::updateRenderMaterials()
{
    // Every change of the appearance comes here: a changed default is the model's own.
    m_standIn = false;
    xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
    // The entries are changed in place and the four handles stay the same, so whoever holds one
    // need not fetch it again.
    table.updateLitMaterial(m_renderMaterial, m_ambient, m_diffuse, m_specular,
        m_shininess * shininessScale, m_textureId);
    // The diffuse colour goes in with its alpha, so transparency reaches lines, points and
    // alignments too.
    table.updateLineMaterial(m_lineRenderMaterial, m_diffuse, lineWidth);
    table.updateLineMaterial(m_pointRenderMaterial, m_diffuse, pointWidth);
    table.updateLineMaterial(m_alignmentRenderMaterial, m_diffuse, alignmentWidth);
}

void Material::updateTexture()
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    // The old texture is deleted before a new one is made, as m_textureId is the only record of
    // it.
    if (m_textureId != 0 && backend)
        backend->deleteTexture(m_textureId);
    m_textureId = 0;
    // The id stays 0 without a picture or a backend. A picture set while there is no backend is
    // kept, but is uploaded only when this method runs again.
    if (m_texture.isNull() || !backend)
        return;
    // Rows from the bottom up, each pixel as the bytes R, G, B and an opaque A.
    const QImage image
        = m_texture.toImage().mirrored(false, true).convertToFormat(QImage::Format_RGBX8888);
    // Four bytes a pixel leave no padding at the row ends, so the bits form one block of width x
    // height x 4 bytes.
    m_textureId = backend->createTexture(
        quint32(image.width()), quint32(image.height()), linearFilter, true, image.constBits());
}

// Takes over the look, not id or name. Fields are copied directly because setTransparency would
// overwrite the alpha of the colours.
void Material::assign(const Material& other)
{
    m_transparency = other.m_transparency;
    m_shininess = other.m_shininess;
    m_ambient = other.m_ambient;
    m_diffuse = other.m_diffuse;
    m_specular = other.m_specular;
    m_textureFile = other.m_textureFile;
    m_texture = other.m_texture;
    // Makes a texture of its own. The other's id is not copied, since each material deletes its id
    // in the destructor and two owners would delete it twice.
    updateTexture();
    updateRenderMaterials();
}

// Compares the look only: id and name take no part, and of the texture just the file name counts,
// not the pixels. Numbers are compared without tolerance.
bool Material::equals(const Material& other) const
{
    return m_ambient == other.m_ambient && m_diffuse == other.m_diffuse
        && m_specular == other.m_specular && m_transparency == other.m_transparency
        && m_shininess == other.m_shininess && m_textureFile == other.m_textureFile;
}

QVariantMap Material::toVariantMap(const QStringList& excludeKeys) const
{
    // The base has already applied excludeKeys to its own entries; they are applied again below
    // for the ones added here. Note that "ambi" and "tran" differ from the XML names "amb" and
    // "trans". The texture is not part of the map.
    QVariantMap map = model::Element::toVariantMap(excludeKeys);
    map.insert(QStringLiteral("diff"), colourList(m_diffuse));
    map.insert(QStringLiteral("ambi"), colourList(m_ambient));
    map.insert(QStringLiteral("spec"), colourList(m_specular));
    map.insert(QStringLiteral("tran"), double(m_transparency));
    map.insert(QStringLiteral("shin"), double(m_shininess));
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool Material::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    // Read before the colours, since their alpha depends on it: "tran" 0.25 makes diffuse and
    // ambient 0.75. Without the key the present transparency is used.
    const auto tran = map.constFind(QStringLiteral("tran"));
    if (tran != map.constEnd()) {
        m_transparency = unitValue(basic::plainNumber(*tran));
        found = true;
    }
    const auto shin = map.constFind(QStringLiteral("shin"));
    if (shin != map.constEnd()) {
        m_shininess = finiteShininess(basic::plainNumber(*shin));
        found = true;
    }
    const float alpha = 1.0f - m_transparency;
    // |= evaluates its right side in any case, so every colour is read even after one was found;
    // || would skip the rest.
    found |= readColour(map, QStringLiteral("diff"), alpha, m_diffuse);
    found |= readColour(map, QStringLiteral("ambi"), alpha, m_ambient);
    found |= readColour(map, QStringLiteral("spec"), 1.0f, m_specular);
    // The fields were written directly, so the table is brought up to date once here rather than
    // after each value.
    updateRenderMaterials();
    return found;
}

// The id is passed separately, so an entry can be written under another id than the material's
// own.
bool writeMaterialXml(const QString& id, const Material& material, QXmlStreamWriter& writer)
{
    writer.writeStartElement(QStringLiteral("material"));
    // Names come from models of other programs: a character XML cannot carry would make the
    // whole file unreadable.
    writer.writeAttribute(QStringLiteral("ID"), basic::xmlSafeText(id));
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(material.getName()));
    writeColour(writer, QStringLiteral("diff"), material.getDiffuse());
    writeColour(writer, QStringLiteral("amb"), material.getAmbient());
    writeColour(writer, QStringLiteral("spec"), material.getSpecular());
    writeValue(writer, QStringLiteral("trans"), material.getTransparency());
    writeValue(writer, QStringLiteral("shin"), material.getShininess());
    if (material.hasTexture()) {
        // Hex keeps the PNG bytes valid as XML text at two characters a byte: 1000 bytes become
        // 2000 characters.
        writer.writeTextElement(
            QStringLiteral("tex"), QString::fromLatin1(material.getTextureData("PNG").toHex()));
    }
    writer.writeEndElement();
    return true;
}

// The caller owns the result, which has no parent, and gets null when no "material" start was met.
// After an XML error the material comes back as far as it was read, so the reader's error has to
// be checked separately.
Material* readMaterialXml(QXmlStreamReader& reader)
{
    Material* material = nullptr;
    float alpha = 1.0f;
    while (!reader.atEnd() && !reader.hasError()) {
        // The current token is looked at before readNext(), so the reader may already stand on the
        // "material" start element.
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("material")) {
                // Just the first start element creates a material; a nested one would otherwise
                // leak it.
                if (!material) {
                    QString id = reader.attributes().value(QStringLiteral("ID")).toString();
                    if (id.isEmpty())
                        id = basic::createId();
                    material = new Material(
                        nullptr, id, reader.attributes().value(QStringLiteral("name")).toString());
                }
            } else if (material) {
                readMaterialChild(reader, *material, alpha);
            }
        } else if (material && reader.isEndElement()
            && reader.name() == QLatin1String("material")) {
            // Leaves without a further readNext(), so the reader stays on this end element and the
            // caller can go on to the next material.
            break;
        }
        reader.readNext();
    }
    return material;
}

} // namespace domainGeometry3D
