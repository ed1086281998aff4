#pragma once

#include <xqtgl/overlaylabels.h>
#include <xqtgl/xqglpainter.h>

#include <geometry/point3d.h>

#include <QList>
#include <QObject>
#include <QString>

namespace domainResources {
class ResourceInstance;
class ResourcesProject;
} // namespace domainResources

namespace domainResourcesGL {

// An overlay of the 3D view that shows the resources of the project where they stand: near
// ones (closer than 2000 m, or any in an orthographic view) as labels with a picture and the
// name, far ones as 16-pixel icons, selected ones highlighted. Hidden resources are drawn
// only while selected. Beyond the overlay options' maxItems labels the warning "More than %1
// resources !" is drawn and every label becomes an icon. A left click on a label or icon
// selects or deselects its resource. The project and the view are not owned.
class ResourcesTooltipPainter : public QObject, public xqtgl::IPainter
{
    Q_OBJECT

public:
    // One resource drawn in a paint.
    struct Entry
    {
        QString name;
        geometry3D::Point position;
        bool selected = false;
        domainResources::ResourceInstance* resource = nullptr;
    };
    // What a paint draws, each list by identifier.
    struct Layout
    {
        QList<Entry> labels;
        QList<Entry> icons;
        QList<Entry> selectedIcons;
        // More label candidates than maxItems: the labels became icons.
        bool tooMany = false;
    };

    ResourcesTooltipPainter(domainResources::ResourcesProject* project, xqtgl::xQGLWidget* view,
        QObject* parent = nullptr);
    ~ResourcesTooltipPainter() override;

    // The place of a resource in model coordinates: its own GPS position through the view's
    // location (the geometry project's location data when the view has none) at height 0;
    // else its model position when set; else the origin.
    geometry3D::Point resourcePosition(const domainResources::ResourceInstance* resource) const;
    // The rich text of a label: the picture above the name, which is shown as plain text.
    static QString labelText(const QString& name);
    // The resources in view sorted into labels and icons.
    Layout layout() const;
    // The clickable places of the last paint.
    const QList<xqtgl::TooltipHitArea>& hitAreas() const { return m_hitAreas; }

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;
    int clickAt(int& result, int x, int y, int width, int height, int mode, bool shift,
        bool single) override;

private slots:
    void onSelectionChanged();
    void onVisibilityChanged();

private:
    // Draws the icon of each entry and records its hit area.
    void paintIcons(QPainter* painter, const QList<Entry>& entries, const QString& icon);

    domainResources::ResourcesProject* m_project;
    xqtgl::xQGLWidget* m_view;
    QList<domainResources::ResourceInstance*> m_selected;
    QList<domainResources::ResourceInstance*> m_visible;
    QList<xqtgl::TooltipHitArea> m_hitAreas;
};

} // namespace domainResourcesGL
