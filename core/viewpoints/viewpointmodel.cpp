/*
 * Ties the saved viewpoints of a project to its geometry project, its 3D view and a folder of
 * preview images. Storing copies the IDs of the visible and selected elements into a viewpoint's
 * data; activating looks those IDs up again and applies the elements found to the geometry. Sets
 * hold IDs and not element pointers, so an element that has gone is simply not found later. The
 * last status entry feeds the extra columns, the search text and the tool tip. The map functions
 * at the end carry the same sets and statuses to and from scripts.
 */
#include "viewpointmodel.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>

#include <xqtglData/viewpointstatus.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/element.h>

#include <basic/displaydates.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velmarCore {

namespace {

// These keys are shared by the writer and the reader of the map form, and callers can name them in
// excludeKeys, so a changed spelling breaks maps that already exist.
const QString visibleListKey = QStringLiteral("vptVEList");
const QString selectedListKey = QStringLiteral("vptSEList");
const QString statusListKey = QStringLiteral("vptStatusList");

// The current status of a viewpoint: its last status entry, or null.
const xqtgl::ViewpointStatus* lastStatus(const xqtgl::xQGLView* viewpoint)
{
    const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
    return data && !data->statuses.isEmpty() ? data->statuses.last() : nullptr;
}

// A QSet iterates in no fixed order. Sorting gives equal sets equal lists, so {"b", "a"} and {"a",
// "b"} both come out as "a", "b".
QVariantList sortedIdList(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QVariantList list;
    list.reserve(sorted.size());
    for (const QString& id : qAsConst(sorted))
        list.append(id);
    return list;
}

QString htmlText(const QString& text)
{
    // Escaping has to come first: done after the replacement, it would turn the inserted line
    // breaks into visible text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace

ViewPointModel::ViewPointModel(domainBim::BimProject* project)
    : xqtgl::xQGLViewModel(nullptr)
    , m_project(project)
{
    setShowCreatedColumn(true);
}

ViewPointModel::~ViewPointModel() = default;

domainGeometry3D::Project* ViewPointModel::geometryProject() const
{
    // Neither pointer is checked here, and callers use the result directly, so the project needs
    // its geometry before any method that touches elements is called.
    return m_project->getDomainGeometry()->getProject();
}

// Callers test the result for null, so storing and restoring element sets also work on the
// geometry project without a 3D widget.
xqtgl::xQGLWidget* ViewPointModel::view() const
{
    return m_project->getDomainGeometry()->getGLWidget();
}

model::Element* ViewPointModel::findElement(const QString& id) const
{
    return geometryProject()->findObject(id, nullptr);
}

QString ViewPointModel::imagePath(const QString& id) const
{
    // Without this test an empty identifier would give the name "vp_.png", one file shared by all
    // viewpoints lacking an ID. An ID "abc" gives "vp_abc.png".
    if (id.isEmpty())
        return QString();
    return basic::fileInFolder(
        m_project->getViewpointsFolder(), QStringLiteral("vp_") + id + QStringLiteral(".png"));
}

// An empty path or a null image returns before any file is opened, so an image stored earlier
// stays as it is.
bool ViewPointModel::saveImage(const QString& id, const QPixmap& image)
{
    const QString path = imagePath(id);
    if (path.isEmpty() || image.isNull())
        return false;
    basic::WholeFile file(path);
    // The chain stops at the first failure: commitWhole() is reached only after the file was
    // opened and the PNG was encoded completely.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commitWhole();
}

void ViewPointModel::removeImage(const QString& id)
{
    const QString path = imagePath(id);
    if (!path.isEmpty())
        QFile::remove(path);
}

// Gives a null pixmap when there is no path, no file, or a file that cannot be decoded; callers
// can test it with isNull().
QPixmap ViewPointModel::loadImage(const QString& id)
{
    const QString path = imagePath(id);
    QPixmap image;
    if (!path.isEmpty() && QFileInfo::exists(path))
        image.load(path);
    return image;
}

QStringList ViewPointModel::getExtraColumnHeaders() const
{
    // The order here fixes the column numbers that getExtraColumnText() answers: 0 for the
    // assignment, 1 for the verbal status.
    return {tr("Assigned to"), tr("Verbal Status")};
}

QString ViewPointModel::getExtraColumnText(const xqtgl::xQGLView* viewpoint, int column) const
{
    const xqtgl::ViewpointStatus* status = lastStatus(viewpoint);
    if (!status)
        return QString();
    // Two lines of text: the assignee and the time, parted by a slash, then the translated "by"
    // and the assigner.
    if (column == 0)
        return status->assignedTo + QStringLiteral(" / ") + basic::displayDateTime(status->assigned)
            + QLatin1Char('\n') + tr("by") + QLatin1Char(' ') + status->assignedBy;
    if (column == 1)
        return status->verbalStatus;
    return QString();
}

QString ViewPointModel::getExtraSearchText(const xqtgl::xQGLView* viewpoint) const
{
    const xqtgl::ViewpointStatus* status = lastStatus(viewpoint);
    if (!status)
        return QString();
    // The status code goes in as the one character it stands for, so a code of 65 is found by
    // searching for "A".
    return status->verbalStatus + status->assignedTo + status->assignedBy
        + QChar(uchar(status->bcfStatus)) + status->comment;
}

QVariant ViewPointModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::ToolTipRole)
        return xqtgl::xQGLViewModel::data(index, role);
    const xqtgl::xQGLView* viewpoint = getViewpoint(index);
    // An index without a viewpoint gets an invalid variant, which Qt treats as no tool tip.
    if (!viewpoint)
        return QVariant();
    QString html = QStringLiteral("<html><table width=\"100%\">");
    // Names, identifiers and comments are free text inside HTML, so each passes through
    // htmlText(); a "<" in a name would otherwise be read as the start of a tag.
    html += QStringLiteral("<tr><td colspan=\"2\"><b>%1</b></td></tr>")
                .arg(htmlText(viewpoint->name));
    html += QStringLiteral("<tr><td style=\"white-space: nowrap\" colspan=\"2\">%1</td></tr>")
                .arg(htmlText(viewpoint->id));
    if (const xqtgl::ViewpointStatus* status = lastStatus(viewpoint)) {
        // arg() applies only to the literal directly before it, so a percent sign in the
        // translated label is left alone. The two values are passed in one call, which keeps a
        // "%2" inside the assignee's name from being taken for the second placeholder.
        html += QStringLiteral("<tr><td>") + tr("Assigned to:")
            + QStringLiteral(" </td><td>%1 / %2 </td></tr>")
                  .arg(htmlText(status->assignedTo),
                      basic::displayDateTime(status->assigned));
        html += QStringLiteral("<tr><td>") + tr("Assigned by:")
            + QStringLiteral(" </td><td>%1</td></tr>").arg(htmlText(status->assignedBy));
        html += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(htmlText(status->comment));
    }
    html += QStringLiteral("</table></html>");
    return html;
}

// A viewpoint counts as soon as one currently selected element is in its stored selection. With
// nothing selected the result is empty.
QSet<xqtgl::xQGLView*> ViewPointModel::getViewpointsWithSelection() const
{
    QSet<model::Element*> selected;
    geometryProject()->getSelectedObjects(selected);
    QSet<xqtgl::xQGLView*> result;
    for (xqtgl::xQGLView* viewpoint : getViewpoints()) {
        // Passing false can give null for a viewpoint without data, which is skipped here;
        // storeElementSets() passes true and uses the result unchecked.
        const xqtgl::ViewpointData* data = viewpoint->getViewpointData(false);
        if (!data)
            continue;
        const bool holds = std::any_of(
            selected.cbegin(), selected.cend(), [data](const model::Element* element) {
                return data->selected.contains(element->getID());
            });
        if (holds)
            result.insert(viewpoint);
    }
    return result;
}

void ViewPointModel::storeElementSets(xqtgl::xQGLView* viewpoint)
{
    if (!viewpoint)
        return;
    xqtgl::ViewpointData* data = viewpoint->getViewpointData(true);
    // Both sets are emptied before the flags are looked at, so a viewpoint with saveVis or saveSel
    // off ends up with an empty set and not with a stale one.
    data->clearVisible();
    data->clearSelected();
    domainGeometry3D::Project* geometry = geometryProject();
    if (viewpoint->saveVis) {
        QSet<model::Element*> visible;
        geometry->getVisibleObjects(visible);
        // Locked objects are collected into the same set as the visible ones; an object that is
        // both is stored once.
        geometry->getLockedObjects(visible);
        for (const model::Element* element : qAsConst(visible))
            data->addVisible(element);
    }
    if (viewpoint->saveSel) {
        QSet<model::Element*> selected;
        geometry->getSelectedObjects(selected);
        for (const model::Element* element : qAsConst(selected))
            data->addSelected(element);
    }
    // Stored anew, a viewpoint of the list is saved again even when its camera stayed.
    if (viewpoint->getModel() == this)
        setModified(true);
}

// The elements are asked for their IDs, so this must run while they still exist, before they are
// deleted.
void ViewPointModel::removeObjectsFromViewpoints(const QList<model::Element*>& objects)
{
    if (objects.isEmpty())
        return;
    for (xqtgl::xQGLView* viewpoint : getViewpoints()) {
        xqtgl::ViewpointData* data = viewpoint->getViewpointData(false);
        if (!data)
            continue;
        for (const model::Element* element : objects) {
            // Both removals are done before the test. Written directly into the "or", the second
            // would be skipped whenever the first succeeded, leaving the element in the selected
            // set.
            const bool wasVisible = data->visible.remove(element->getID());
            const bool wasSelected = data->selected.remove(element->getID());
            if (wasVisible || wasSelected)
                setModified(true);
        }
    }
}

// Order matters: visibility is restored first, then the selection, then the measure items. A
// viewpoint without data, or with both flags off, leaves the elements alone and still gets its
// measure items applied.
void ViewPointModel::onViewPointActivated(xqtgl::xQGLView* viewpoint)
{
    if (!viewpoint)
        return;
    domainGeometry3D::Project* geometry = geometryProject();
    xqtgl::xQGLWidget* widget = view();
    if (const xqtgl::ViewpointData* data = viewpoint->getViewpointData(false)) {
        const auto lookup = [this](const QString& id) { return findElement(id); };
        if (viewpoint->saveVis) {
            // Everything is hidden first because the stored list names only what to show; without
            // this, objects visible before would stay visible.
            geometry->setVisibleAll(false);
            geometry->setVisibleList(data->visibleElements(lookup), true);
        }
        if (viewpoint->saveSel) {
            if (widget)
                widget->unselectAll();
            const QList<model::Element*> selected = data->selectedElements(lookup);
            // Selected elements are made visible as well, so with saveSel on and saveVis off, a
            // hidden element of the stored selection appears.
            geometry->setVisibleList(selected, true);
            geometry->setSelectedList(selected, true);
        }
    }
    applyMeasureItems(*viewpoint);
}

void ViewPointModel::applyMeasureItems(const xqtgl::xQGLView& viewpoint) const
{
    xqtgl::xQGLWidget* widget = view();
    if (!widget)
        return;
    // A tool that works on picked points drops them: a half-made measurement or cutting line
    // belongs to the view that was left, whether or not the viewpoint brings measurements.
    const QString mode = widget->navigationMode();
    if (mode.startsWith(QLatin1String("measure")) || mode == QLatin1String("cutting")
        || mode == QLatin1String("clipping")) {
        if (auto* tool = qobject_cast<xqtgl::xQGLWidgetOverlayHandler*>(widget->currentHandler()))
            tool->resetTool();
    }
    const xqtgl::ViewpointMeasureItems* items = viewpoint.getMeasureItems();
    // A viewpoint without measurements clears those on display, so that items of the view left
    // behind do not linger in this one.
    if (!items) {
        xqtgl::MeasureItemsPainter* current = widget->getMeasureItemsPainter();
        if (current && !current->items().isEmpty())
            current->clear();
        return;
    }
    items->applyToWidget(widget);
}

QString ViewPointModel::fromJsonObject(basic::ErrorCode& result, const QVariantMap& map)
{
    result.reset();
    QString name = map.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("newViewpoint");
    if (getViewpointByName(name, true)) {
        QString free;
        // The empty string only gets the loop started. With "A" and "A~(0)" taken, the candidates
        // are "A~(0)", then "A~(1)", which is kept.
        for (int n = 0; free.isEmpty() || getViewpointByName(free, true); ++n)
            free = QStringLiteral("%1~(%2)").arg(name).arg(n);
        name = free;
    }
    QString id = map.value(QStringLiteral("ID")).toString();
    // An identifier already in the model is replaced by a new GUID, so callers must go on with the
    // returned one and not the one they sent.
    if (id.isEmpty() || getViewpointById(id))
        id = basic::createGuid();
    auto* viewpoint = new xqtgl::xQGLView(
        id, map.value(QStringLiteral("createdBy")).toString(), QDateTime::currentDateTime());
    viewpoint->fromVariantMap(map);
    // Set after fromVariantMap(), so the free name found above holds even if the map brought the
    // taken one.
    viewpoint->setName(name);
    addViewpoint(0, viewpoint);
    resetModel();
    result = basic::ErrorCode(1, QString());
    return id;
}

void ViewPointModel::viewpointDataToVariantMap(
    QVariantMap& map, const xqtgl::ViewpointData& data, const QStringList& excludeKeys)
{
    if (!excludeKeys.contains(visibleListKey))
        map.insert(visibleListKey, sortedIdList(data.visible));
    if (!excludeKeys.contains(selectedListKey))
        map.insert(selectedListKey, sortedIdList(data.selected));
    if (!excludeKeys.contains(statusListKey)) {
        QVariantList statuses;
        // The entries keep their order, since the last one counts as the current status. The same
        // excludeKeys are handed down to each entry.
        for (const xqtgl::ViewpointStatus* status : data.statuses)
            statuses.append(status->toVariantMap(excludeKeys));
        map.insert(statusListKey, statuses);
    }
}

bool ViewPointModel::viewpointDataFromVariantMap(
    xqtgl::ViewpointData& data, const QVariantMap& map) const
{
    // A missing key leaves the set untouched and answers false; a key with an empty list clears
    // the set and answers true. Entries are looked up and unknown ones dropped: "a", "x" with only
    // "a" in the project gives {"a"}.
    const auto readList = [this, &map](const QString& key, QSet<QString>& ids) {
        if (!map.contains(key))
            return false;
        ids.clear();
        for (const QVariant& entry : map.value(key).toList()) {
            if (const model::Element* element = findElement(entry.toString()))
                ids.insert(element->getID());
        }
        return true;
    };
    // Each list is read in a statement of its own, so the selected list is read even when the
    // visible one was present. Status entries in the map are not touched here.
    const bool visible = readList(visibleListKey, data.visible);
    const bool selected = readList(selectedListKey, data.selected);
    return visible || selected;
}

} // namespace velmarCore
