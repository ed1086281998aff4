#include "resourcestooltippainter.h"

#include "resourceitems.h"
#include "resourcesproject.h"

#include <xqtgl/xqglwidget.h>
#include <xqtglData/xqgllocation.h>

#include <domainGeometry3D/geometryproject.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace domainResourcesGL {

namespace {

const QString LabelPicture = QStringLiteral(":/resources/Resources/resources/bulldozer_32x32.png");
const QString Icon = QStringLiteral(":/resources/Resources/resources/bulldozer_grey_16x16.png");
const QString SelectedIcon
    = QStringLiteral(":/resources/Resources/resources/bulldozer_selected_16x16.png");
constexpr double FrustumTolerance = 0.00001;

// The resource instances among the elements, by identifier.
QList<domainResources::ResourceInstance*> instances(const QSet<model::Element*>& elements)
{
    QList<domainResources::ResourceInstance*> result;
    for (model::Element* element : elements)
        if (auto* instance = dynamic_cast<domainResources::ResourceInstance*>(element))
            result.append(instance);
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
    const basic::GeoLocation& gps = location.getGeoLocation();
    const xqtgl::xQGLLocation* conversion = m_view ? m_view->getLocation() : nullptr;
    if (!conversion && m_project->getGeometryProject())
        conversion = &m_project->getGeometryProject()->getLocationData();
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
    return QStringLiteral("<table><tr><td><img src=\"") + LabelPicture
        + QStringLiteral("\"></td></tr><tr><td>") + name.toHtmlEscaped()
        + QStringLiteral("</td></tr></table>");
}

ResourcesTooltipPainter::Layout ResourcesTooltipPainter::layout() const
{
    Layout result;
    if (!m_project || !m_view)
        return result;
    const geometry3D::Point& eye = m_view->getCamera().getEye();
    const bool orthographic = m_view->getCamera().isOrthographic();
    QList<geometry3D::Plane> frustum;
    m_view->getSelectionFrustum(frustum, 0, 0, m_view->width(), m_view->height(), true);

    // A later entry of a resource replaces its earlier one.
    const auto drop = [](QList<Entry>& entries, const domainResources::ResourceInstance* resource) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                          [&](const Entry& entry) { return entry.resource == resource; }),
            entries.end());
    };
    const auto consider = [&](domainResources::ResourceInstance* resource, bool selected) {
        const geometry3D::Point position = resourcePosition(resource);
        if (!xqtgl::isPointInFrustum(frustum, position, FrustumTolerance))
            return;
        drop(result.labels, resource);
        drop(result.icons, resource);
        drop(result.selectedIcons, resource);
        const Entry entry {resource->getName(), position, selected, resource};
        if (orthographic || 10.0 / (position - eye).length() > 0.005)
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
    for (domainResources::ResourceInstance* resource : m_selected)
        if (selectedNow.contains(resource))
            consider(resource, true);
    for (domainResources::ResourceInstance* resource : m_visible)
        if (visibleNow.contains(resource) && !selectedNow.contains(resource))
            consider(resource, false);

    const int maxItems = m_project->overlayOptions().maxItems();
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
    m_hitAreas.clear();
    if (!m_project || !widget || !painter || widget != m_view)
        return;
    const Layout drawn = layout();
    const xqtgl::OverlayPainterOptions& options = m_project->overlayOptions();
    if (drawn.tooMany) {
        QFont font = painter->font();
        font.setPointSize(14);
        painter->setFont(font);
        painter->setPen(Qt::red);
        if (options.maxItems() > 0)
            painter->drawText(QPoint(20, 20),
                QCoreApplication::translate("ResourcesTooltipPainter", "More than %1 resources !")
                    .arg(options.maxItems()));
    } else if (!drawn.labels.isEmpty()) {
        const QString selectedStyle
            = QStringLiteral("QLabel { border: %1px solid #ff0; padding: 5 }")
                  .arg(options.borderWidthSelected());
        const QString plainStyle
            = QStringLiteral("QLabel { border: 1px solid #2196f3; padding: 5 }");
        painter->setOpacity(0.85);
        std::vector<std::unique_ptr<QLabel>> labels;
        QVector<QRect> rects;
        for (const Entry& entry : drawn.labels) {
            auto label = std::make_unique<QLabel>();
            label->setTextFormat(Qt::RichText);
            label->setStyleSheet(entry.selected ? selectedStyle : plainStyle);
            label->setText(labelText(entry.name));
            label->move(widget->worldToScreen(entry.position));
            label->adjustSize();
            rects.append(label->geometry());
            labels.push_back(std::move(label));
        }
        xqtgl::separateOverlappingLabels(rects);
        for (int i = 0; i < drawn.labels.size(); ++i) {
            QLabel* label = labels[std::size_t(i)].get();
            label->move(rects.at(i).topLeft());
            label->render(painter, label->pos(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            m_hitAreas.append({label->pos(), rects.at(i), drawn.labels.at(i).resource});
        }
    }
    paintIcons(painter, drawn.icons, Icon);
    paintIcons(painter, drawn.selectedIcons, SelectedIcon);
}

void ResourcesTooltipPainter::paintIcons(
    QPainter* painter, const QList<Entry>& entries, const QString& icon)
{
    const QPixmap picture(icon);
    for (const Entry& entry : entries) {
        const QPoint at = m_view->worldToScreen(entry.position);
        painter->drawPixmap(QRect(at, QSize(16, 16)), picture);
        m_hitAreas.append({at, QRect(at, at + QPoint(16, 16)), entry.resource});
    }
}

int ResourcesTooltipPainter::clickAt(int& result, int x, int y, int, int, int, bool shift, bool)
{
    xqtgl::handleTooltipClick(m_project, m_hitAreas, result, x, y, shift);
    return result;
}

} // namespace domainResourcesGL
