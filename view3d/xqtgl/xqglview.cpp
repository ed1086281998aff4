/*
 * Keeps a saved view state and reports its changes to the list model that holds it. Setters
 * compare first, store, and then call notifyModel, so the model reads the new state; the images,
 * the BCF identifier and the clearing of markup change without a report. Redlining items are raw
 * pointers owned by the list, and a removed one passes to m_undoneItem until it is put back or
 * replaced. The insert and remove methods therefore have to move ownership and the undo and redo
 * fields together.
 */
#include "xqglview.h"

#include "viewpointdata.h"
#include "viewpointmeasureitems.h"
#include "xqglviewmodel.h"
#include "xqglwidget.h"

#include <basic/identifiers.h>
#include <xqtglData/redliningitems.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <set>

namespace xqtgl {

namespace {

const QLatin1String homeName("home");

// Checked before an index is cast to size_t, where -1 would turn into a huge array index.
bool validClipIndex(int index)
{
    return index >= 0 && index < xQGLView::ClipPlaneCount;
}

QByteArray pngBytes(const QPixmap& pixmap)
{
    QByteArray bytes;
    if (pixmap.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

// Thumbnails are small; a larger picture in a file is refused before it is decoded.
constexpr int largestThumbnailSide = 4096;

QPixmap pixmapFromPng(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is asked for before read(), so an oversized picture costs no pixel memory. A size
    // that cannot be determined counts as a refusal too and gives a null pixmap.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestThumbnailSide
        || size.height() > largestThumbnailSide)
        return QPixmap();
    return QPixmap::fromImage(reader.read());
}

// The coordinates are placeholders that addRedliningItemFromMap overwrites from its map. The
// caller owns the result, which is null for an unknown code.
RedliningItem* newRedliningItem(int type)
{
    switch (type) {
    case RedliningItem::ArrowType: {
        auto* arrow = new RedliningArrow(0, 0, 0, 0);
        arrow->arrowHeadType = RedliningArrow::BarbedHead;
        return arrow;
    }
    case RedliningItem::DrawType:
        return new RedliningDraw({});
    case RedliningItem::LineType:
        return new RedliningLine(0, 0, 0, 0);
    case RedliningItem::OvalType:
        return new RedliningOval(0, 0, 0, 0);
    case RedliningItem::RectType:
        return new RedliningRect(0, 0, 0, 0);
    case RedliningItem::TextType:
        return new RedliningText(0, 0, QString());
    default:
        return nullptr;
    }
}

// Plane equality that also takes two zero planes as the same.
bool samePlane(const geometry3D::Plane& a, const geometry3D::Plane& b)
{
    return a == b || (a.normal == b.normal && a.d == b.d);
}

template <typename T> bool assignIfDifferent(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// Own becomes a copy of the other's, or none; true when there was or is one.
template <typename T> bool replaceByCopy(std::unique_ptr<T>& own, const std::unique_ptr<T>& other)
{
    // Must be read before own is replaced, or the removal of an existing object would go
    // unreported. The contents are not compared, so replacing one object by an equal one still
    // counts as a change.
    const bool changed = own || other;
    own = other ? std::make_unique<T>(*other) : nullptr;
    return changed;
}

} // namespace

xQGLView::xQGLView(const QString& id, const QString& createdBy, const QDateTime& created)
    : id(id)
    , createdBy(createdBy)
    , created(created)
{
    // The name is still empty and the camera in its default state here, so the first fingerprint
    // rests on the identifier and those defaults.
    initClipPlanes();
    updateFingerprint();
}

xQGLView::~xQGLView()
{
    clearRedliningItems();
}

xQGLView& xQGLView::operator=(const xQGLView& other)
{
    if (&other == this)
        return *this;
    // The results are gathered with |= because it always runs its right side; a short-circuiting
    // || would stop copying after the first difference. The model pointer is not copied, as it
    // belongs to the list this viewpoint is in.
    bool changed = assignIfDifferent(id, other.id);
    changed |= assignIfDifferent(name, other.name);
    changed |= assignIfDifferent(camera, other.camera);
    for (int i = 0; i < ClipPlaneCount; ++i) {
        if (!samePlane(m_clipPlanes[size_t(i)], other.m_clipPlanes[size_t(i)])) {
            m_clipPlanes[size_t(i)] = other.m_clipPlanes[size_t(i)];
            changed = true;
        }
        changed
            |= assignIfDifferent(m_clipPlaneActive[size_t(i)], other.m_clipPlaneActive[size_t(i)]);
    }
    changed |= assignIfDifferent(m_annotation, other.m_annotation);
    changed |= assignIfDifferent(sw, other.sw);
    changed |= assignIfDifferent(sh, other.sh);
    changed |= assignIfDifferent(createdBy, other.createdBy);
    changed |= assignIfDifferent(created, other.created);
    changed |= assignIfDifferent(clipOptions, other.clipOptions);
    changed |= assignIfDifferent(saveVis, other.saveVis);
    changed |= assignIfDifferent(saveSel, other.saveSel);
    m_thumbnail = other.m_thumbnail;
    m_largeThumbnail = other.m_largeThumbnail;
    changed |= copyExtrasFrom(other, false);
    // Taken over together with its follow flag: a fixed identifier stays fixed in the copy, and a
    // fingerprint goes on following the camera. The camera was assigned directly above, so nothing
    // has recomputed the identifier in between.
    changed |= assignIfDifferent(m_bcfVpID, other.m_bcfVpID);
    m_bcfVpIDFollowsCamera = other.m_bcfVpIDFollowsCamera;
    if (changed)
        notifyModel();
    m_lastAddedItem = nullptr;
    m_undoneItem.reset();
    return *this;
}

void xQGLView::copyContentFrom(const xQGLView& other)
{
    if (&other == this)
        return;
    name = other.name;
    camera = other.camera;
    m_thumbnail = other.m_thumbnail;
    m_largeThumbnail = other.m_largeThumbnail;
    m_annotation = other.m_annotation;
    sw = other.sw;
    sh = other.sh;
    createdBy = other.createdBy;
    created = other.created;
    saveVis = other.saveVis;
    saveSel = other.saveSel;
    m_clipPlanes = other.m_clipPlanes;
    m_clipPlaneActive = other.m_clipPlaneActive;
    clipOptions = other.clipOptions;
    m_bcfVpID = other.m_bcfVpID;
    m_bcfVpIDFollowsCamera = other.m_bcfVpIDFollowsCamera;
    copyExtrasFrom(other, true);
    m_lastAddedItem = nullptr;
    m_undoneItem.reset();
}

// With keepOwnWhenOtherHasNone false, as in assignment, a missing object on the other side deletes
// the own one; with true it is kept. Pointers handed out earlier by getViewpointData or
// getMeasureItems dangle once their object is replaced.
bool xQGLView::copyExtrasFrom(const xQGLView& other, bool keepOwnWhenOtherHasNone)
{
    bool changed = false;
    if (other.m_viewpointData || !keepOwnWhenOtherHasNone)
        changed |= replaceByCopy(m_viewpointData, other.m_viewpointData);
    if (other.m_measureItems || !keepOwnWhenOtherHasNone)
        changed |= replaceByCopy(m_measureItems, other.m_measureItems);
    return changed;
}

void xQGLView::setName(const QString& newName)
{
    if (newName == name)
        return;
    name = newName;
    // The markup goes before the notification, so the model sees the home viewpoint already
    // without it. A new name does not renew the BCF identifier; it enters the hash at the next
    // camera change that the identifier follows, or through updateFingerprint.
    if (name.toLower() == homeName)
        clearRedliningItems();
    notifyModel();
}

void xQGLView::setAnnotation(const QString& annotation)
{
    if (assignIfDifferent(m_annotation, annotation))
        notifyModel();
}

void xQGLView::setLongAnnotation(const QString& annotation)
{
    if (assignIfDifferent(m_longAnnotation, annotation))
        notifyModel();
}

void xQGLView::setSw(int width)
{
    if (assignIfDifferent(sw, width))
        notifyModel();
}

void xQGLView::setSh(int height)
{
    if (assignIfDifferent(sh, height))
        notifyModel();
}

void xQGLView::setCamera(const xQGLCamera& newCamera)
{
    if (newCamera == camera)
        return;
    // The camera is stored first because fingerprint() hashes the stored one.
    camera = newCamera;
    if (m_bcfVpIDFollowsCamera)
        m_bcfVpID = fingerprint();
    notifyModel();
}

void xQGLView::setBcfVpID(const QString& bcfVpID)
{
    m_bcfVpID = bcfVpID;
    m_bcfVpIDFollowsCamera = false;
}

void xQGLView::updateFingerprint()
{
    m_bcfVpID = fingerprint();
    m_bcfVpIDFollowsCamera = true;
}

QString xQGLView::fingerprint() const
{
    return fingerprintOf(id, name, camera);
}

QString xQGLView::fingerprintOf(const QString& id, const QString& name, const xQGLCamera& camera)
{
    // The same three texts always give the same identifier. Changing their order or the camera's
    // text form would give existing viewpoints other fingerprints.
    return basic::hashToGuid(id + name + camera.toString());
}

void xQGLView::initClipPlanes()
{
    m_clipPlanes.fill(geometry3D::Plane());
    m_clipPlaneActive.fill(false);
}

geometry3D::Plane xQGLView::getClipPlane(int index) const
{
    return validClipIndex(index) ? m_clipPlanes[size_t(index)] : geometry3D::Plane();
}

bool xQGLView::isClipPlaneActive(int index) const
{
    return validClipIndex(index) && m_clipPlaneActive[size_t(index)];
}

void xQGLView::setClipPlane(const geometry3D::Plane& plane, int index)
{
    if (!validClipIndex(index) || samePlane(m_clipPlanes[size_t(index)], plane))
        return;
    m_clipPlanes[size_t(index)] = plane;
    notifyModel();
}

void xQGLView::setClipPlaneActive(bool active, int index)
{
    if (validClipIndex(index) && assignIfDifferent(m_clipPlaneActive[size_t(index)], active))
        notifyModel();
}

void xQGLView::deactivateClipPlanes(bool notify)
{
    // Read before the flags are cleared, since afterwards no plane would count as active.
    const bool wasActive = hasActiveClipPlane();
    m_clipPlaneActive.fill(false);
    if (notify && wasActive)
        notifyModel();
}

bool xQGLView::hasActiveClipPlane() const
{
    return std::any_of(
        m_clipPlaneActive.cbegin(), m_clipPlaneActive.cend(), [](bool active) { return active; });
}

void xQGLView::setThumbnail(const QPixmap& thumbnail, bool fit)
{
    // Pictures are only ever shrunk: 400 by 200 becomes 100 by 50, while 60 by 40 is stored
    // unscaled.
    if (fit && (thumbnail.width() > ThumbnailSize || thumbnail.height() > ThumbnailSize)) {
        m_thumbnail = thumbnail.scaled(
            ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    } else {
        m_thumbnail = thumbnail;
    }
}

void xQGLView::setLargeThumbnail(const QPixmap& thumbnail)
{
    m_largeThumbnail = thumbnail;
}

QPixmap xQGLView::getPreview() const
{
    return m_largeThumbnail.isNull() ? m_thumbnail : m_largeThumbnail;
}

QByteArray xQGLView::getThumbnailAsPng() const
{
    return pngBytes(m_thumbnail);
}

QByteArray xQGLView::getPreviewAsPng() const
{
    return pngBytes(getPreview());
}

void xQGLView::setThumbnailFromPng(const QByteArray& png)
{
    m_thumbnail = pixmapFromPng(png);
}

void xQGLView::setLargeThumbnailFromPng(const QByteArray& png)
{
    m_largeThumbnail = pixmapFromPng(png);
}

// Releasing instead of deleting matters in redo, where the kept item has just gone back into the
// list, which owns it again.
void xQGLView::dropUndoneItem(const RedliningItem* keep)
{
    if (m_undoneItem.get() == keep)
        m_undoneItem.release();
    else
        m_undoneItem.reset();
}

void xQGLView::addRedliningItem(RedliningItem* item)
{
    insertRedliningItem(item, -1);
}

void xQGLView::insertRedliningItem(RedliningItem* item, int position)
{
    if (!item)
        return;
    if (position < 0 || position > redliningItems.size())
        position = redliningItems.size();
    redliningItems.insert(position, item);
    // A redone item passes through here as well, so it can be undone once more.
    m_lastAddedItem = item;
    dropUndoneItem(item);
    notifyModel();
}

bool xQGLView::removeRedliningItem(RedliningItem* item)
{
    const int lastIndex = item ? redliningItems.lastIndexOf(item) : -1;
    if (lastIndex < 0)
        return false;
    const int removed = redliningItems.removeAll(item);
    dropUndoneItem(item);
    // Ownership moves from the list to the redo slot. The earlier occupant was deleted by the line
    // above, so one step is kept at most.
    m_undoneItem.reset(item);
    m_lastAddedItem = nullptr;
    // The position is that of the last occurrence, less the occurrences removed before it.
    // Removing A from [A, B, A, C] gives 2 - 2 + 1 = 1, and redo turns [B, C] into [B, A, C].
    m_redoPosition = lastIndex - removed + 1;
    notifyModel();
    return true;
}

// Removal clears m_lastAddedItem, so a second undo in a row does nothing.
void xQGLView::undoRedlining()
{
    if (m_lastAddedItem)
        removeRedliningItem(m_lastAddedItem);
}

void xQGLView::redoRedlining()
{
    if (m_undoneItem)
        insertRedliningItem(m_undoneItem.get(), m_redoPosition);
}

void xQGLView::clearRedliningItems()
{
    // An item listed twice is deleted once.
    const std::set<RedliningItem*> items(redliningItems.cbegin(), redliningItems.cend());
    // The list is emptied before the items are deleted, so it never holds pointers to deleted
    // items.
    redliningItems.clear();
    for (RedliningItem* item : items)
        delete item;
    m_lastAddedItem = nullptr;
    m_undoneItem.reset();
}

// Each copy goes through addRedliningItem, so the model is told once per item and again for each
// differing size. The last copy becomes the item that undo removes.
void xQGLView::copyRedliningFrom(const xQGLView& other)
{
    // Adding to itself must not walk the list it grows.
    const QList<RedliningItem*> items = other.redliningItems;
    for (const RedliningItem* item : items)
        addRedliningItem(item->clone());
    setSh(other.sh);
    setSw(other.sw);
}

void xQGLView::addRedliningItemFromMap(int type, const QVariantMap& map)
{
    if (map.isEmpty())
        return;
    RedliningItem* item = newRedliningItem(type);
    if (!item)
        return;
    // The item is filled before it is added, so the notification already shows its final content.
    item->fromVariantMap(map);
    addRedliningItem(item);
}

QList<RedliningText*> xQGLView::getRedliningTextItems() const
{
    QList<RedliningText*> texts;
    for (RedliningItem* item : redliningItems) {
        // The type code is what makes the static_cast valid. The returned pointers stay owned by
        // the viewpoint.
        if (item->type() == RedliningItem::TextType)
            texts.append(static_cast<RedliningText*>(item));
    }
    return texts;
}

QString xQGLView::getRedliningText() const
{
    QString text;
    const QList<RedliningText*> texts = getRedliningTextItems();
    for (const RedliningText* item : texts)
        text += QLatin1Char(' ') + item->text;
    return text;
}

ViewpointData* xQGLView::getViewpointData(bool create)
{
    if (!m_viewpointData && create)
        m_viewpointData = std::make_unique<ViewpointData>();
    return m_viewpointData.get();
}

ViewpointMeasureItems* xQGLView::getMeasureItems(bool create)
{
    if (!m_measureItems && create)
        m_measureItems = std::make_unique<ViewpointMeasureItems>();
    return m_measureItems.get();
}

void xQGLView::deleteMeasureItems()
{
    m_measureItems.reset();
}

void xQGLView::notifyModel()
{
    if (m_model)
        m_model->emitViewpointChanged(this);
}

void xQGLView::paint(xQGLWidget* widget, QPainter* painter)
{
    const int w = widget->width();
    const int h = widget->height();
    // A widget without area must not leave its size as the drawing size, and it would make the
    // scale zero.
    if (w < 1 || h < 1)
        return;
    // Written directly instead of through setSw and setSh, so that painting does not notify the
    // model.
    if (sw < 1)
        sw = w;
    if (sh < 1)
        sh = h;
    painter->save();
    const double s = double(h) / sh;
    painter->scale(s, s);
    // The shift is applied after the scale and so counts in drawing units, hence the division by
    // s. For an 800 by 600 drawing on a 1600 by 900 widget, s is 1.5 and the shift 400 / 3 = 133.3
    // units, which is 200 pixels on either side. On a narrower widget it turns negative and both
    // sides are cut equally.
    painter->translate((w - sw * s) / (s * 2.0), 0.0);
    for (const RedliningItem* item : qAsConst(redliningItems))
        item->paint(painter);
    painter->restore();
}

} // namespace xqtgl
