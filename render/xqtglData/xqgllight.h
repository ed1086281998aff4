#pragma once

#include <basic/color.h>
#include <basic/serializable.h>
#include <geometry/point3d.h>
#include <geometry/vector.h>

#include <QColor>
#include <QObject>

namespace xqtgl {

// One positional light source of the 3D view. Lights are values that are copied and compared
// as a whole; a copy has no parent. Every effective change is announced: a new position by
// positionChanged, any other change by changed. Reading the map form announces nothing.
class xQGLLight : public QObject, public basic::ISerializable
{
    Q_OBJECT

public:
    // glID is the OpenGL light constant, GL_LIGHT0 + n.
    explicit xQGLLight(int glID);
    xQGLLight(const xQGLLight& other);
    // Copies what differs; changed at most once, then positionChanged when the position moved.
    xQGLLight& operator=(const xQGLLight& other);

    // Position, glID, enabled and the three colours; direction and followsCamera do not count.
    bool operator==(const xQGLLight& other) const;
    bool operator!=(const xQGLLight& other) const { return !(*this == other); }

    int glID() const { return m_glID; }
    const geometry3D::Point& position() const { return m_position; }
    // Kept and written to the map; drawing does not use it.
    const vmp::Vector& direction() const { return m_direction; }
    bool isEnabled() const { return m_enabled; }
    // Kept and written to the map; the frame's light set-up does not use it.
    bool followsCamera() const { return m_followsCamera; }
    const basic::Color3& diffuse() const { return m_diffuse; }
    const basic::Color3& specular() const { return m_specular; }
    const basic::Color3& ambient() const { return m_ambient; }

    void setEnabled(bool enabled);
    void setFollowsCamera(bool follows);
    void setPosition(const geometry3D::Point& position);

    // Colours as 8-bit components, alpha 255.
    QColor getDiffuse() const;
    QColor getSpecular() const;
    QColor getAmbient() const;
    // Alpha is ignored.
    void setDiffuse(const QColor& colour);
    void setSpecular(const QColor& colour);
    void setAmbient(const QColor& colour);

    // "glID", "position" and "direction" (lists of three doubles), "enabled", "followsCamera",
    // and "ambient", "diffuse", "specular" (maps of "r", "g", "b" floats).
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // A colour, direction or position key whose three components do not all convert to finite
    // numbers resets that member to zeros and counts as not read.
    bool fromVariantMap(const QVariantMap& map) override;

signals:
    void changed(xqtgl::xQGLLight* light);
    void positionChanged(xqtgl::xQGLLight* light, geometry3D::Point position);

private:
    void setColour(basic::Color3& member, const QColor& colour);

    int m_glID;
    geometry3D::Point m_position {5.0, 5.0, 100.0};
    vmp::Vector m_direction {0.0, 0.0, 0.0};
    bool m_enabled = false;
    basic::Color3 m_diffuse {0.85f, 0.85f, 0.85f};
    basic::Color3 m_specular {0.1f, 0.1f, 0.1f};
    basic::Color3 m_ambient {0.1f, 0.1f, 0.1f};
    bool m_followsCamera = false;
};

} // namespace xqtgl
