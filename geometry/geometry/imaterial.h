#pragma once

#include <QtGlobal>

class QByteArray;
class QPixmap;
class QString;

namespace basic {
class Color4;
} // namespace basic

namespace geometry {

// A display material as the geometry writers and the script side see it: three colours with
// alpha, transparency, shininess and an optional texture.
class IMaterial
{
public:
    virtual ~IMaterial() = default;

    virtual const QString& getID() const = 0;
    virtual const QString& getName() const = 0;
    virtual void setAmbient(const basic::Color4& colour) = 0;
    virtual const basic::Color4& getAmbient() const = 0;
    virtual void setDiffuse(const basic::Color4& colour) = 0;
    virtual const basic::Color4& getDiffuse() const = 0;
    virtual void setSpecular(const basic::Color4& colour) = 0;
    virtual const basic::Color4& getSpecular() const = 0;
    // 0 opaque to 1 fully transparent.
    virtual void setTransparency(float transparency) = 0;
    virtual float getTransparency() const = 0;
    virtual void setShininess(float shininess) = 0;
    virtual float getShininess() const = 0;
    // A name only; nothing is loaded from it.
    virtual void setTextureFile(const QString& fileName) = 0;
    virtual const QString& getTextureFile() const = 0;
    virtual bool hasTexture() const = 0;
    virtual void setTexture(const QPixmap& texture) = 0;
    virtual const QPixmap& getTexture() const = 0;
    // Loads the texture from encoded image bytes; false when they cannot be decoded.
    virtual bool setTextureData(const QByteArray& data, const char* format) = 0;
    // The texture encoded in the format (the pixmap's default for an empty one).
    virtual QByteArray getTextureData(const char* format) const = 0;
};

} // namespace geometry
