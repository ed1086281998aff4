#pragma once

#include <QObject>
#include <QString>

namespace xqtgl {
class xQGLWidget;
} // namespace xqtgl

namespace domainGeometry3D {

// How the application-wide project object holds the 3D view. The project navigator implements
// it: its setter also connects the view to the geometry project and hands it the scene.
class IProjectVersion
{
public:
    virtual ~IProjectVersion() = default;
    virtual QString getVersionText() const = 0;
    virtual xqtgl::xQGLWidget* getViewWidget() const { return m_viewWidget; }
    virtual void setGLWidget(xqtgl::xQGLWidget* widget) { m_viewWidget = widget; }

protected:
    IProjectVersion() = default;

private:
    xqtgl::xQGLWidget* m_viewWidget = nullptr;
};

} // namespace domainGeometry3D

Q_DECLARE_INTERFACE(domainGeometry3D::IProjectVersion, "domainGeometry3D::IProjectVersion")
