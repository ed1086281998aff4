/*
 * Keeps what the opcodes of one open W3D segment set: colours, texture, matrix, lines and
 * elements. The setters pair a value with a has flag, and the flag has to be asked first, since
 * the fields hold defaults or older values when it is false. W3DSegment::reset clears the
 * geometry, the matrix and the tag but leaves label, user options and colour data as they are.
 */
#include "w3dsegment.h"

#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <QDebug>

namespace datamodelDWF {

namespace {

bool inUnitRange(float value)
{
    // Both ends belong to the range; a NaN fails the comparisons and is refused.
    return value >= 0.0f && value <= 1.0f;
}

} // namespace

W3DColorData::W3DColorData()
    : colorRGB(255, 255, 255, 1.0f)
    , diffuse(255, 255, 255, 1.0f)
{
}

W3DColorData::~W3DColorData() = default;

bool W3DColorData::setColorRGB(float r, float g, float b)
{
    if (!inUnitRange(r) || !inUnitRange(g) || !inUnitRange(b)) {
        qDebug("*** WARNING *** try to set wrong RGB color in W3DColorData -> skip setColorRGB() "
               "(%f, %f, %f)",
            double(r), double(g), double(b));
        return false;
    }
    // The alpha set before is kept, as the stream's colour has three channels.
    colorRGB = basic::Color4(r, g, b, colorRGB.a);
    hasColorRGB = true;
    return true;
}

void W3DColorData::setDiffuse(float r, float g, float b)
{
    // Unlike setColorRGB, a value out of range withdraws the flag: a diffuse colour set earlier
    // then counts as unset, although its numbers stay.
    hasDiffuse = inUnitRange(r) && inUnitRange(g) && inUnitRange(b);
    if (hasDiffuse)
        diffuse = basic::Color4(r, g, b, diffuse.a);
}

void W3DColorData::setSpecular(float r, float g, float b)
{
    hasSpecular = inUnitRange(r) && inUnitRange(g) && inUnitRange(b);
    if (hasSpecular)
        specular = basic::Color4(r, g, b, 1.0f);
}

void W3DColorData::setTransmission(float value)
{
    hasTransmission = inUnitRange(value);
    if (hasTransmission)
        transmission = value;
}

void W3DColorData::setGloss(float value)
{
    hasGloss = inUnitRange(value);
    if (hasGloss)
        gloss = value;
}

void W3DColorData::setTextureName(const QString& name)
{
    textureName = name;
    hasTexture = !name.isEmpty();
}

void W3DColorData::setTexturePixmap(QPixmap* pixmap)
{
    // A null pixmap clears the flag even when a name is set, so the texture setter called last
    // decides hasTexture.
    texturePixmap = pixmap;
    hasTexture = pixmap != nullptr;
}

void W3DColorData::addGeometryMask(int mask, bool replace)
{
    geometryMask = replace ? mask : (geometryMask | mask);
}

W3DSegment::W3DSegment(const QString& label)
    : label(label)
    , matrix(4)
{
    reset();
}

W3DSegment::~W3DSegment() = default;

void W3DSegment::reset()
{
    hasMatrix = false;
    hasLines = false;
    hasElements = false;
    object = nullptr;
    matrix.setIdentity();
    tag = -1;
    lines.clear();
    // Drops the pointers without deleting the elements.
    elements.clear();
}

void W3DSegment::setMatrix(const float* m)
{
    // Row j of m becomes column j here, so the translation in m[12] to m[14] lands in matrix[0][3]
    // to matrix[2][3].
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            matrix[i][j] = double(m[4 * j + i]);
    }
    hasMatrix = true;
}

void W3DSegment::addLine(const geometry3D::Point& a, const geometry3D::Point& b)
{
    lines.append(Line(a, b));
    hasLines = true;
}

void W3DSegment::addPolyline(const QVector<geometry3D::Point>& points)
{
    // Four points give three lines; one point or none adds nothing and leaves hasLines as it was.
    for (int i = 1; i < points.size(); ++i) {
        lines.append(Line(points.at(i - 1), points.at(i)));
        hasLines = true;
    }
}

void W3DSegment::addElement(domainGeometry3D::GeometricElement* element)
{
    elements.append(element);
    hasElements = true;
}

bool W3DSegment::hasColorData() const
{
    // A specular colour alone does not count, nor does a transmission of 0.
    return colorData.hasColorRGB || colorData.hasDiffuse || colorData.hasGloss
        || (colorData.hasTransmission && colorData.transmission > 0.0f) || colorData.hasTexture;
}

IncludeObject::~IncludeObject()
{
    // qDeleteAll needs the complete types to run their destructors, hence the two domainGeometry3D
    // includes above.
    qDeleteAll(surfaces);
    qDeleteAll(lines);
}

} // namespace datamodelDWF
