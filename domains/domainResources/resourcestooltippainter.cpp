/*
 * Draws labels and icons for the selected and visible resource instances over one view and
 * resolves clicks on them. The project's change signals refill two cached lists and ask for a
 * repaint; paint then has layout sort the cached resources into labels and icons, draws them and
 * records their hit areas. clickAt works on the areas of the latest paint, so the two belong
 * together. The caches hold plain pointers, which layout checks against the project's current sets
 * before it reads them.
 */
#include "resourcestooltippainter.h"

#include "resourceitems.h"
#include "resourcesproject.h"

#include <xqtgl/xqglwidget.h>
#include <xqtglData/xqgllocation.h>

#include <domainGeometry3D/geometryproject.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>

namespace domainResourcesGL {

namespace {

const QString LabelPicture = QStringLiteral(":/resources/Resources/resources/bulldozer_32x32.png");
const QString Icon = QStringLiteral(":/resources/Resources/resources/bulldozer_grey_16x16.png");
const QString SelectedIcon
    = QStringLiteral(":/resources/Resources/resources/bulldozer_selected_16x16.png");

// The resource instances among the elements, by identifier.
QList<domainResources::ResourceInstance*> instances(const QSet<model::Element*>& elements)
{
    QList<domainResources::ResourceInstance*> result;
    for (model::Element* element : elements)
        if (auto* instance = dynamic_cast<domainResources::ResourceInstance*>(element))
            result.append(instance);
    // A QSet has no fixed order; sorting by identifier keeps the drawing order of overlapping
    // resources the same from one repaint to the next.
    std::sort(result.begin(), result.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return result;
}

} // namespace

ResourcesTooltipPainter::ResourcesTooltipPainter(
    domainResources::ResourcesProject* project, xqtgl::xQGLWidget* view, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_view(view)
{
    // Without a project the lists stay empty and no signal is connected, which is why the two
    // slots can use m_project without a test.
    if (!m_project)
        return;
    QSet<model::Element*> elements;
    m_project->getSelectedObjects(elements);
    m_selected = instances(elements);
    elements.clear();
    m_project->getVisibleObjects(elements);
    m_visible = instances(elements);
    connect(m_project, &model::IProject::selectionChangeFinished, this,
        &ResourcesTooltipPainter::onSelectionChanged);
    connect(m_project, &model::IProject::visibilityChangeFinished, this,
        &ResourcesTooltipPainter::onVisibilityChanged);
}

ResourcesTooltipPainter::~ResourcesTooltipPainter() = default;

void ResourcesTooltipPainter::onSelectionChanged()
{
    QSet<model::Element*> elements;
    m_project->getSelectedObjects(elements);
    m_selected = instances(elements);
    if (m_view)
        m_view->repaint();
}

void ResourcesTooltipPainter::onVisibilityChanged()
{
    QSet<model::Element*> elements;
    m_project->getVisibleObjects(elements);
    m_visible = instances(elements);
    if (m_view)
        m_view->repaint();
}

geometry3D::Point ResourcesTooltipPainter::resourcePosition(
    const domainResources::ResourceInstance* resource) const
{
    const model::LocationMetaData& location = resource->getLocation();
    // The own position, else that of the building-structure element the resource stands at.
    const basic::GeoLocation gps = m_project->getGpsLocation(resource);
    const xqtgl::xQGLLocation* conversion = m_view ? m_view->getLocation() : nullptr;
    if (!conversion && m_project->getGeometryProject())
        conversion = &m_project->getGeometryProject()->getLocationData();
    // A valid position without a conversion cannot be placed, so it falls through to the model
    // reference point and, without that, to a default point. In the converted case the height is
    // set to 0.0.
    if (gps.isValid() && conversion) {
        const geometry2D::Point xy = conversion->geographicToModel(gps.latitude, gps.longitude);
        return geometry3D::Point(xy.x, xy.y, 0.0);
    }
    if (location.hasModelRefPoint())
        return location.getModelRefPoint();
    return geometry3D::Point();
}

QString ResourcesTooltipPainter::labelText(const QString& name)
{
    // The label is HTML, so the name is escaped: a resource called A & B, or one with angle
    // brackets, appears as typed instead of being read as markup.
    return QStringLiteral("<table><tr><td><img src=\"") + LabelPicture
        + QStringLiteral("\"></td></tr><tr><td>") + name.toHtmlEscaped()
        + QStringLiteral("</td></tr></table>");
}

ResourcesTooltipPainter::Layout ResourcesTooltipPainter::layout() const
{
    Layout result;
    if (!m_project || !m_view)
        return result;
    const xqtgl::OverlayScope scope(*m_view);

    // A later entry of a resource replaces its earlier one.
    const auto drop = [](QList<Entry>& entries, const domainResources::ResourceInstance* resource) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                          [&](const Entry& entry) { return entry.resource == resource; }),
            entries.end());
    };
    // A position outside the scope gives no entry at all. Inside it, a near resource gets a label
    // whether selected or not; for a distant one the selection decides between the two icon lists.
    const auto consider = [&](domainResources::ResourceInstance* resource, bool selected) {
        const geometry3D::Point position = resourcePosition(resource);
        if (!scope.contains(position))
            return;
        drop(result.labels, resource);
        drop(result.icons, resource);
        drop(result.selectedIcons, resource);
        const Entry entry {resource->getName(), position, selected, resource};
        if (scope.isNear(position))
            result.labels.append(entry);
        else if (selected)
            result.selectedIcons.append(entry);
        else
            result.icons.append(entry);
    };
    // Deleting resources announces no change of selection or visibility: resources the
    // project no longer holds in either set may be gone, so they are left out unread.
    QSet<model::Element*> selectedNow;
    QSet<model::Element*> visibleNow;
    m_project->getSelectedObjects(selectedNow);
    m_project->getVisibleObjects(visibleNow);
    // A resource that is both selected and visible is taken by the first loop only. One the
    // project has just selected but m_selected does not yet hold is left out by both loops until
    // the signal refreshes the list.
    for (domainResources::ResourceInstance* resource : m_selected)
        if (selectedNow.contains(resource))
            consider(resource, true);
    for (domainResources::ResourceInstance* resource : m_visible)
        if (visibleNow.contains(resource) && !selectedNow.contains(resource))
            consider(resource, false);

    const int maxItems = m_project->overlayOptions().maxItems();
    // With a limit of 5, five labels stay, while six all become icons and leave labels empty;
    // tooMany then makes paint add the warning.
    if (result.labels.size() > maxItems) {
        result.tooMany = true;
        for (const Entry& entry : qAsConst(result.labels))
            (entry.selected ? result.selectedIcons : result.icons).append(entry);
        result.labels.clear();
    }
    return result;
}

void ResourcesTooltipPainter::paint(xqtgl::xQGLWidget* widget, QPainter* painter)
{
    // Cleared before the early return, so a paint that draws nothing leaves no area of an earlier
    // picture to click on.
    m_hitAreas.clear();
    if (!m_project || !widget || !painter || widget != m_view)
        return;
    const Layout drawn = layout();
    const xqtgl::OverlayPainterOptions& options = m_project->overlayOptions();
    if (drawn.tooMany) {
        xqtgl::drawTooManyTooltipsWarning(painter, options,
            QCoreApplication::translate("ResourcesTooltipPainter", "More than %1 resources !"));
    } else if (!drawn.labels.isEmpty()) {
        painter->setOpacity(0.85);
        xqtgl::OverlayLabels labels;
        for (const Entry& entry : drawn.labels)
            labels.add(labelText(entry.name), xqtgl::tooltipLabelStyle(options, entry.selected),
                widget->worldToScreen(entry.position), entry.resource);
        m_hitAreas.append(labels.paint(painter));
    }
    paintIcons(painter, drawn.icons, Icon);
    // Drawn last, so selected icons cover others at the same spot.
    paintIcons(painter, drawn.selectedIcons, SelectedIcon);
}

void ResourcesTooltipPainter::paintIcons(
    QPainter* painter, const QList<Entry>& entries, const QString& icon)
{
    const QPixmap picture(icon);
    for (const Entry& entry : entries) {
        m_hitAreas.append(xqtgl::drawOverlayIcon(
            painter, m_view->worldToScreen(entry.position), picture, entry.resource));
    }
}

int ResourcesTooltipPainter::clickAt(int& result, int x, int y, int, int, int, bool shift, bool)
{
    // The outcome is left in result, which is both handed back by reference and returned. Before
    // the first paint m_hitAreas is empty, so no resource can be hit.
    xqtgl::handleTooltipClick(m_project, m_hitAreas, result, x, y, shift);
    return result;
}

} // namespace domainResourcesGL
