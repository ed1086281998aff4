#pragma once

#include <basic/color.h>
#include <geometry/imaterial.h>
#include <model/element.h>

#include <QPixmap>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainGeometry3D {

// The display material of geometric elements: ambient, diffuse and specular colour,
// transparency, shininess and an optional texture. Materials belong to their model's material
// set; elements only refer to them. A material owns four entries of the render-material table
// (a lit one for faces, and line ones of widths 1, 5 and 3 for edges and lines, points and
// alignments) and, with a texture, one render texture, and brings them after every change of
// its properties.
class Material : public model::Element, public geometry::IMaterial
{
public:
    // A new identifier.
    explicit Material(model::IContainer* parent);
    Material(model::IContainer* parent, const QString& id, const QString& name);
    // A copy would release the same render materials twice; assign() copies the appearance.
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    ~Material() override;

    const QString& getID() const override { return model::Element::getID(); }
    const QString& getName() const override { return model::Element::getName(); }
    // The geometry domain's type.
    int getType() const override { return 1; }

    void setAmbient(const basic::Color4& colour) override;
    const basic::Color4& getAmbient() const override { return m_ambient; }
    void setDiffuse(const basic::Color4& colour) override;
    const basic::Color4& getDiffuse() const override { return m_diffuse; }
    void setSpecular(const basic::Color4& colour) override;
    const basic::Color4& getSpecular() const override { return m_specular; }
    // Also gives the three colours the alpha 1 - transparency.
    void setTransparency(float transparency) override;
    float getTransparency() const override { return m_transparency; }
    void setShininess(float shininess) override;
    float getShininess() const override { return m_shininess; }
    void setTextureFile(const QString& fileName) override { m_textureFile = fileName; }
    const QString& getTextureFile() const override { return m_textureFile; }
    bool hasTexture() const override { return !m_texture.isNull(); }
    void setTexture(const QPixmap& texture) override;
    const QPixmap& getTexture() const override { return m_texture; }
    // Loads the texture from image bytes; false, and no texture, when they cannot be decoded or
    // the image is larger than 8192 pixels a side (refused with a warning, before decoding).
    bool setTextureData(const QByteArray& data, const char* format) override;
    QByteArray getTextureData(const char* format) const override;

    // Render-material indices: faces, edges and line elements, point elements, alignments.
    int getRenderMaterial() const { return m_renderMaterial; }
    int getLineRenderMaterial() const { return m_lineRenderMaterial; }
    int getPointRenderMaterial() const { return m_pointRenderMaterial; }
    int getAlignmentRenderMaterial() const { return m_alignmentRenderMaterial; }
    // The render texture, 0 for none.
    quint32 getTextureId() const { return m_textureId; }

    // Writes colours, shininess and texture into the render materials.
    void updateRenderMaterials();
    // Replaces the render texture by one made from the pixmap; none for a null pixmap or
    // without a render back end.
    void updateTexture();
    // Takes colours, transparency, shininess, texture file name and texture over; identifier
    // and name stay.
    void assign(const Material& other);
    // Same colours (alpha included), transparency, shininess and texture file name.
    bool equals(const Material& other) const;

    // A stand-in is the default material that a reader gives the elements its file gives no
    // material: they are shown with it, and a writer of that format writes them without a
    // material again and leaves the stand-in out, so that the file written says what the file
    // read said. False for a new material, and again after any change of the appearance.
    void setStandIn(bool standIn) { m_standIn = standIn; }
    bool isStandIn() const { return m_standIn; }

    // The element's keys and "diff", "ambi", "spec" (r, g, b, alpha), "tran" and "shin".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the five material keys (colours take the alpha 1 - transparency, the specular one
    // 1; components and transparency brought into 0 to 1); true when any of them was there.
    bool fromVariantMap(const QVariantMap& map) override;

private:
    void createRenderMaterials();

    basic::Color4 m_ambient {1.0f, 1.0f, 1.0f, 1.0f};
    basic::Color4 m_diffuse {1.0f, 1.0f, 1.0f, 1.0f};
    basic::Color4 m_specular {1.0f, 1.0f, 1.0f, 1.0f};
    float m_transparency = 0.0f;
    float m_shininess = 0.5f;
    QString m_textureFile;
    QPixmap m_texture;
    quint32 m_textureId = 0;
    int m_renderMaterial = 0;
    int m_lineRenderMaterial = 0;
    int m_pointRenderMaterial = 0;
    int m_alignmentRenderMaterial = 0;
    bool m_standIn = false;
};

// The "material" element of the model files: "ID" (the identifier given) and "name", the
// colours "diff", "amb" and "spec" (components × 255, truncated, and "a"), "trans", "shin" and,
// with a texture, "tex" (PNG as hexadecimal text). Always true.
bool writeMaterialXml(const QString& id, const Material& material, QXmlStreamWriter& writer);
// Reads from the "material" start element to its end (or the end of the document) into a new
// material without parent; none when no "material" element comes. The colours take the alpha
// 1 - transparency of a "trans" element read before them; "a" is not read. Colour components
// and the transparency are brought into 0 to 1 (0 for what is no number).
Material* readMaterialXml(QXmlStreamReader& reader);

} // namespace domainGeometry3D
