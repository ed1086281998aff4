/*
 * Draws the documents of a project over the 3D view as name labels, thumbnails or pins, and
 * answers clicks on them. Signals and notifications from the project keep the lists of selected
 * and visible elements current. Each paint sorts these elements into a layout, draws it and
 * records the hit areas that the click methods search afterwards, so clicks refer to what was
 * painted last.
 */
#include "documentstooltippainter.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"
#include "objecthierarchy.h"

#include <xqtgl/xqglwidget.h>
#include <xqtglData/xqgllocation.h>

#include <domainGeometry3D/geometryproject.h>

#include <modelGui/openlinkwidget.h>

#include <model/globalproject.h>
#include <model/propertytype.h>

#include <basicGui/widgethelpers.h>

#include <basic/geovalues.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace domainDocumentsGL {

namespace {

const QString PinnedIcon
    = QStringLiteral(":/documents/Resources/documents/document_pinned_16x16.png");
const QString PinnedSelectedIcon
    = QStringLiteral(":/documents/Resources/documents/document_pinned_yellow_16x16.png");
const QString PhotoIcon
    = QStringLiteral(":/documents/Resources/documents/photo_landscape_16x16.png");
const QString PhotoSelectedIcon
    = QStringLiteral(":/documents/Resources/documents/photo_landscape_selected_16x16.png");
const QString DefaultPin = QStringLiteral(":/map/Resources/map/location_pin_blue_16x16.png");
const QString DefaultSelectedPin
    = QStringLiteral(":/map/Resources/map/location_pin_yellow_16x16.png");

// The link popup lives until the application goes.
QPointer<modelGui::OpenLinkWidget>& popupInstance()
{
    // The guarded pointer turns null when the widget is deleted elsewhere, so callers must test it
    // before use.
    static QPointer<modelGui::OpenLinkWidget> popup;
    return popup;
}

void deletePopup()
{
    delete popupInstance().data();
}

QList<model::Element*> byId(const QSet<model::Element*>& elements)
{
    // A set has no stable iteration order. Sorting by identifier keeps the drawing order, and with
    // it the order of the hit areas, the same from one repaint to the next.
    QList<model::Element*> sorted = elements.values();
    std::sort(sorted.begin(), sorted.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return sorted;
}

// Replaces the entry of the same document in the list, or appends it.
void put(
    QList<DocumentsTooltipPainter::Entry>& entries, const DocumentsTooltipPainter::Entry& entry)
{
    // The document pointer is the key; a replaced entry keeps its place in the list.
    for (DocumentsTooltipPainter::Entry& existing : entries) {
        if (existing.document == entry.document) {
            existing = entry;
            return;
        }
    }
    entries.append(entry);
}

} // namespace

DocumentsTooltipPainter::DocumentsTooltipPainter(
    domainDocuments::DocumentProject* project, xqtgl::xQGLWidget* view, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_view(view)
{
    // Without a project nothing is registered or connected, and both lists stay empty.
    if (!m_project)
        return;
    m_project->setTooltipPainter(this);
    // The signals connected below report later changes only, so the present state is read once
    // here.
    QSet<model::Element*> elements;
    m_project->getSelectedObjects(elements);
    m_selected = byId(elements);
    elements.clear();
    m_project->getVisibleObjects(elements);
    m_visible = byId(elements);
    connect(m_project, &model::IProject::selectionChangeFinished, this,
        &DocumentsTooltipPainter::onSelectionChanged);
    connect(m_project, &model::IProject::visibilityChangeFinished, this,
        &DocumentsTooltipPainter::onVisibilityChanged);
}

DocumentsTooltipPainter::~DocumentsTooltipPainter()
{
    // Another painter may have registered with the project in the meantime; its registration must
    // survive this one's end.
    if (m_project && m_project->getTooltipPainter() == this)
        m_project->setTooltipPainter(nullptr);
}

void DocumentsTooltipPainter::onSelectionChanged()
{
    QSet<model::Element*> elements;
    m_project->getSelectedObjects(elements);
    m_selected = byId(elements);
    if (m_view)
        m_view->repaint();
}

void DocumentsTooltipPainter::onVisibilityChanged()
{
    QSet<model::Element*> elements;
    m_project->getVisibleObjects(elements);
    m_visible = byId(elements);
    if (m_view)
        m_view->repaint();
}

void DocumentsTooltipPainter::onDocumentCreated(model::Element* element)
{
    // An element already listed needs neither a new query nor a repaint.
    if (!m_visible.contains(element))
        onVisibilityChanged();
}

void DocumentsTooltipPainter::onObjectsDeleted(const QSet<model::Element*>& elements)
{
    const int visible = m_visible.size();
    // Elements are compared by address alone and never dereferenced, because the project reports
    // them after their deletion.
    const auto deleted = [&](model::Element* element) { return elements.contains(element); };
    m_visible.erase(std::remove_if(m_visible.begin(), m_visible.end(), deleted), m_visible.end());
    m_selected.erase(
        std::remove_if(m_selected.begin(), m_selected.end(), deleted), m_selected.end());
    // Only visible elements are drawn, so losing one that was merely selected needs no repaint.
    if (m_visible.size() != visible)
        onVisibilityChanged();
}

// Tries the model reference point first, which needs no conversion, then the "GpsLocation"
// property, then the position in the document's own metadata. Returns false and leaves the output
// untouched when no position is valid or no location data can convert it.
bool DocumentsTooltipPainter::documentPosition(
    const domainDocuments::Document* document, geometry3D::Point& position) const
{
    const model::LocationMetaData& metaData = document->getLocationMetaData();
    if (metaData.hasModelRefPoint()) {
        position = metaData.getModelRefPoint();
        return true;
    }
    basic::GeoLocation gps;
    // The property is only asked for documents that belong to one of the project's models.
    if (m_project->findDocumentModel(document)) {
        const QVariant value
            = m_project->getPropertyValue(const_cast<domainDocuments::Document*>(document),
                model::PropertyTypeKey(QStringLiteral("GpsLocation"), model::DataTypeString), false,
                true, nullptr, false, QSet<QString>());
        gps = basic::GeoLocation::fromString(value.toString());
    }
    // The documents model keeps no value of its own for documents that carry their position.
    if (!gps.isValid())
        gps = metaData.getGeoLocation();
    if (!gps.isValid())
        return false;
    // The view's own location takes precedence; the geometry project's serves when the view has
    // none.
    const xqtgl::xQGLLocation* conversion = m_view ? m_view->getLocation() : nullptr;
    if (!conversion && m_project->getGeometryProject())
        conversion = &m_project->getGeometryProject()->getLocationData();
    if (!conversion)
        return false;
    const geometry2D::Point xy = conversion->geographicToModel(gps.latitude, gps.longitude);
    // Heights in the model count from the local origin: an altitude of 520 with the origin at 500
    // gives z = 20. Without an altitude the document lies at z = 0.
    const double z
        = gps.hasAltitude ? gps.altitude - conversion->modelToGlobal(0.0, 0.0, 0.0).z : 0.0;
    position = geometry3D::Point(xy.x, xy.y, z);
    return true;
}

DocumentsTooltipPainter::Layout DocumentsTooltipPainter::layout() const
{
    Layout result;
    if (!m_project || !m_view)
        return result;
    const xqtgl::OverlayScope scope(*m_view);

    QList<Entry> near;
    // Containers, documents without a position and positions outside the scope are left out. Near
    // documents are held back as label candidates, while the others become pins at once.
    const auto consider = [&](model::Element* element, bool selected) {
        auto* document = dynamic_cast<domainDocuments::Document*>(element);
        geometry3D::Point position;
        if (!document || !documentPosition(document, position) || !scope.contains(position))
            return;
        Entry entry {
            document->getName(), position, selected, document, QString(), QString(), QImage()};
        const QString location = domainDocuments::locationText(document->getUrl());
        // Other endings leave both icons empty, which makes paintPins use the default pins.
        if (location.endsWith(QLatin1String("json"))) {
            entry.icon = PinnedIcon;
            entry.selectedIcon = PinnedSelectedIcon;
        } else if (location.toLower().endsWith(QLatin1String("jpg"))) {
            entry.icon = PhotoIcon;
            entry.selectedIcon = PhotoSelectedIcon;
        }
        if (scope.isNear(position))
            put(near, entry);
        else
            put(selected ? result.selectedPins : result.pins, entry);
    };
    // A selected document must also be visible to be drawn. The second loop skips selected ones,
    // so each document is considered with one selection state.
    for (model::Element* element : m_selected)
        if (m_project->isVisible(element) == 1)
            consider(element, true);
    for (model::Element* element : m_visible)
        if (m_project->isSelected(element) != 1)
            consider(element, false);

    // The limit itself is still allowed: with a maximum of 20, 20 near documents get labels, while
    // 21 all turn into pins and raise the warning.
    if (near.size() > m_project->getOverlayPainterOptions().maxItems()) {
        result.tooMany = true;
        for (const Entry& entry : qAsConst(near))
            put(entry.selected ? result.selectedPins : result.pins, entry);
    } else {
        const auto* tree = dynamic_cast<const domainDocuments::ObjectHierarchy*>(
            m_project->getObjectHierarchy());
        const int width = m_project->getOverlayPainterOptions().widthThumbs();
        for (Entry& entry : near) {
            const QImage picture = tree ? tree->getThumbnail(entry.document) : QImage();
            // Pictures are scaled only once the labels are certain. A width of 0 or less leaves
            // the thumbnail null, and paint then shows the name instead.
            if (!picture.isNull() && width > 0)
                entry.thumbnail = picture.scaledToWidth(width, Qt::FastTransformation);
        }
        result.labels = near;
    }
    return result;
}

void DocumentsTooltipPainter::paint(xqtgl::xQGLWidget* widget, QPainter* painter)
{
    // Cleared before the early return, so that no click can reach an area from an earlier paint.
    m_hitAreas.clear();
    if (!m_project || !widget || !painter || widget != m_view)
        return;
    const Layout drawn = layout();
    const xqtgl::OverlayPainterOptions& options = m_project->getOverlayPainterOptions();
    if (drawn.tooMany) {
        xqtgl::drawTooManyTooltipsWarning(painter, options,
            QCoreApplication::translate("DocumentsTooltipPainter", "More than %1 documents!"));
    } else if (!drawn.labels.isEmpty()) {
        painter->setOpacity(0.85);
        xqtgl::OverlayLabels labels;
        for (const Entry& entry : drawn.labels) {
            // A document without a name gets neither label nor hit area here, even if it has a
            // thumbnail.
            if (entry.name.isEmpty())
                continue;
            const QString style = xqtgl::tooltipLabelStyle(options, entry.selected);
            const QPoint anchor = widget->worldToScreen(entry.position);
            // Escaping keeps characters such as "<" in a name from acting as markup.
            if (entry.thumbnail.isNull())
                labels.add(entry.name.toHtmlEscaped(), style, anchor, entry.document);
            else
                labels.addPicture(
                    QPixmap::fromImage(entry.thumbnail), style, anchor, entry.document);
        }
        painter->setBrush(Qt::white);
        painter->setPen(QColor(QStringLiteral("#2196f3")));
        // Label areas are recorded before those of the pins, so secondaryClickAt, which takes the
        // first match, prefers a label where both overlap.
        m_hitAreas.append(labels.paint(painter));
    }
    paintPins(painter, drawn.pins, false);
    // Selected pins are painted last and therefore lie on top of the others.
    paintPins(painter, drawn.selectedPins, true);
}

void DocumentsTooltipPainter::paintPins(
    QPainter* painter, const QList<Entry>& entries, bool selected)
{
    for (const Entry& entry : entries) {
        const QString& own = selected ? entry.selectedIcon : entry.icon;
        const QString& icon = !own.isEmpty() ? own : (selected ? DefaultSelectedPin : DefaultPin);
        // The document travels with the area, which lets a later click find it again.
        m_hitAreas.append(xqtgl::drawOverlayIcon(
            painter, m_view->worldToScreen(entry.position), QPixmap(icon), entry.document));
    }
}

int DocumentsTooltipPainter::clickAt(int& result, int x, int y, int, int, int, bool shift, bool)
{
    xqtgl::handleTooltipClick(m_project, m_hitAreas, result, x, y, shift);
    return result;
}

int DocumentsTooltipPainter::secondaryClickAt(int& result, int x, int y)
{
    // The result stays 1 unless a document lies under the point; it becomes -1 once the popup is
    // about to open.
    result = 1;
    const auto hit = std::find_if(
        m_hitAreas.cbegin(), m_hitAreas.cend(), [&](const xqtgl::TooltipHitArea& area) {
            return area.element && area.rect.contains(x, y);
        });
    const auto* document = hit != m_hitAreas.cend()
        ? dynamic_cast<const domainDocuments::Document*>(hit->element)
        : nullptr;
    if (!document || !m_project)
        return result;
    QPointer<modelGui::OpenLinkWidget>& popup = popupInstance();
    // Created at the first click that needs it and reused after that; a popup deleted in between
    // is simply created anew.
    if (!popup) {
        // Without a frame on every platform, so that the popup stands exactly at the point.
        popup = new modelGui::OpenLinkWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        popup->setLinkTarget(m_project->getGlobalProject());
        // Post routines run while the application object is being destroyed, which is the last
        // moment a widget may be deleted.
        qAddPostRoutine(deletePopup);
    }
    result = -1;
    // The popup gets the resolved address, because a stored location may be relative, such as
    // "../x".
    popup->setLink(domainDocuments::locationText(m_project->getAbsoluteUrl(document)));
    // The click arrives in view coordinates, but a top-level window is placed in screen
    // coordinates. The on-screen correction has to follow this move, since it works on the new
    // position.
    popup->move(m_view ? m_view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    basicGui::keepWidgetOnScreen(popup, m_view, 10);
    popup->show();
    return result;
}

modelGui::OpenLinkWidget* DocumentsTooltipPainter::linkPopup()
{
    // Null until a secondary click has first hit a document.
    return popupInstance().data();
}

} // namespace domainDocumentsGL
