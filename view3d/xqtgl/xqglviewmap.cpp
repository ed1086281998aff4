/*
 * Turns an xQGLView into a nested QVariantMap and reads such a map back into an existing
 * viewpoint. Writing puts the parts under their own keys and strips the excluded keys at the end;
 * reading asks for the known keys in a fixed order and skips absent ones. Clip planes are matched
 * by list position, redlining items by the name of their kind. Older shapes of the clip and
 * redlining data are accepted on reading only. The readers answer whether something in the map
 * counted, not whether all of it was understood.
 */
#include "viewpointdata.h"
#include "viewpointmeasureitems.h"
#include "xqglview.h"

#include <xqtglData/redliningitems.h>

#include <basic/filenumbers.h>

#include <QDebug>

#include <algorithm>
#include <functional>

// The map form of a viewpoint, exchanged with scripts as JSON and written into the extension
// file of the BCF export.

namespace xqtgl {
namespace {

// Changing a key that fromVariantMap reads makes values stored under the old text go unnoticed,
// since an absent key is no error.
const QString idKey = QStringLiteral("ID");
const QString nameKey = QStringLiteral("name");
const QString createdKey = QStringLiteral("created");
const QString createdByKey = QStringLiteral("createdBy");
const QString saveSelKey = QStringLiteral("saveSel");
const QString saveVisKey = QStringLiteral("saveVis");
const QString annotationKey = QStringLiteral("annotation");
const QString longAnnotationKey = QStringLiteral("longAnnotation");
const QString thumbKey = QStringLiteral("thumb");
const QString largeThumbKey = QStringLiteral("largeThumb");
const QString cameraKey = QStringLiteral("camera");
const QString clippingListKey = QStringLiteral("clippinglist");
const QString enabledKey = QStringLiteral("enabled");
const QString clipOptionsKey = QStringLiteral("clipoptions");
const QString redliningKey = QStringLiteral("redlining");
const QString swKey = QStringLiteral("sw");
const QString shKey = QStringLiteral("sh");
const QString itemListKey = QStringLiteral("rlitemlist");
const QString measureItemsKey = QStringLiteral("measureItems");
// An older form kept only the active flag of the first clip plane.
const QString firstClipActiveKey = QStringLiteral("clp");

// A normal no longer than this counts as no plane. Writing and reading share the limit, so a plane
// that is written out also passes the test on reading.
constexpr double minNormalLength = 1e-5;

// Item names by type code, and the per-kind item lists of the older form.
struct RedliningKind
{
    int type;
    const char* name;
    const char* legacyListKey;
};

// A kind without a row here is written under an empty name, and that name reads back as type 0.
constexpr RedliningKind redliningKinds[] = {
    {RedliningItem::ArrowType, "arrow", "arrowlist"},
    {RedliningItem::DrawType, "draw", "drawlist"},
    {RedliningItem::LineType, "line", "linelist"},
    {RedliningItem::OvalType, "oval", "ovallist"},
    {RedliningItem::RectType, "rect", "rectlist"},
    {RedliningItem::TextType, "text", "textlist"},
};

QString redliningTypeName(int type)
{
    for (const RedliningKind& kind : redliningKinds) {
        if (kind.type == type)
            return QLatin1String(kind.name);
    }
    return QString();
}

// 0 for a name that is no kind's.
int redliningType(const QString& name, bool legacyListKey)
{
    // With legacyListKey set, "arrowlist" gives ArrowType and "arrow" gives 0; without it the
    // results are the other way round.
    for (const RedliningKind& kind : redliningKinds) {
        if (name == QLatin1String(legacyListKey ? kind.legacyListKey : kind.name))
            return kind.type;
    }
    return 0;
}

bool isList(const QVariant& value)
{
    // QVariant::toList converts a string list as well, so both types can go through the same loop.
    return value.userType() == QMetaType::QVariantList
        || value.userType() == QMetaType::QStringList;
}

QString base64(const QByteArray& bytes)
{
    // Base64 is plain ASCII, so the Latin-1 conversions here and in fromBase64 lose nothing.
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray fromBase64(const QVariant& value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

bool hasPlaneKeys(const QVariantMap& entry)
{
    // Asking for all four keys keeps a partial entry from mixing its numbers with the defaults of
    // a fresh Plane.
    return entry.contains(QStringLiteral("nx")) && entry.contains(QStringLiteral("ny"))
        && entry.contains(QStringLiteral("nz")) && entry.contains(QStringLiteral("d"));
}

// Reads the map into a copy of the value and takes the copy over when it then differs.
template <typename T> bool takeIfDifferent(T& value, const QVariantMap& map)
{
    // The reading works on a copy, so the old value is still there to compare with. A map that
    // brings no change gives false and does not count as found.
    T read(value);
    read.fromVariantMap(map);
    if (read == value)
        return false;
    value = read;
    return true;
}

} // namespace

// The identifier and the creation stamp are written here but not read by fromVariantMap, so a
// viewpoint that reads a foreign map keeps its own.
QVariantMap xQGLView::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(idKey, id);
    map.insert(nameKey, name);
    map.insert(createdKey, created);
    map.insert(createdByKey, createdBy);
    map.insert(saveSelKey, saveSel);
    map.insert(saveVisKey, saveVis);
    map.insert(annotationKey, m_annotation);
    map.insert(longAnnotationKey, m_longAnnotation);
    map.insert(thumbKey, base64(getThumbnailAsPng()));
    map.insert(largeThumbKey, base64(getPreviewAsPng()));
    map.insert(cameraKey, camera.toVariantMap(excludeKeys));

    QVariantList clipping;
    for (int i = 0; i < ClipPlaneCount; ++i) {
        // Each position gets an entry because the reader assigns planes by position: with only
        // plane 2 active, entries 0 and 1 must still stand before it. An inactive or degenerate
        // plane is replaced by a default one.
        const geometry3D::Plane& plane = m_clipPlanes[size_t(i)];
        const bool active = m_clipPlaneActive[size_t(i)];
        QVariantMap entry = active && plane.normal.length() > minNormalLength
            ? plane.toVariantMap(excludeKeys)
            : geometry3D::Plane().toVariantMap(excludeKeys);
        // This is the flag itself, so it can be true beside a default plane when the normal was
        // too short.
        entry.insert(enabledKey, active);
        clipping.append(entry);
    }
    map.insert(clippingListKey, clipping);
    map.insert(clipOptionsKey, clipOptions.toVariantMap(excludeKeys));

    // Tested before the items are converted; the removal at the end would only throw away finished
    // work.
    if (!excludeKeys.contains(redliningKey)) {
        QVariantMap redlining;
        redlining.insert(swKey, sw);
        redlining.insert(shKey, sh);
        QVariantList items;
        // Each item becomes a map with a single key, such as {"arrow": {...}}. The list keeps the
        // item order and allows several items of one kind, which one map keyed by kind could not.
        for (const RedliningItem* item : redliningItems)
            items.append(
                QVariantMap {{redliningTypeName(item->type()), item->toVariantMap(excludeKeys)}});
        redlining.insert(itemListKey, items);
        basic::removeKeys(redlining, excludeKeys);
        map.insert(redliningKey, redlining);
    }
    if (m_measureItems && !excludeKeys.contains(measureItemsKey))
        map.insert(measureItemsKey, m_measureItems->toVariantMap(excludeKeys));
    // The nested maps were handed excludeKeys themselves; this strips the top level.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool xQGLView::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    // Hands the value of a key that is present to its reading, which tells whether it counts.
    const auto read
        = [&map, &found](const QString& key, const std::function<bool(const QVariant&)>& apply) {
              const auto it = map.constFind(key);
              // The reading runs even when found is already true; a short-circuiting || in place
              // of |= would skip the later keys.
              if (it != map.constEnd())
                  found |= apply(*it);
          };
    read(nameKey, [this](const QVariant& value) {
        setName(value.toString());
        return true;
    });
    // Read before the clipping list, so a usable entry for plane 0 in that list has the last word.
    read(firstClipActiveKey, [this](const QVariant& value) {
        setClipPlaneActive(value.toBool(), 0);
        return true;
    });
    // The two flags count only as a pair; a map with just one of them leaves both as they are.
    if (map.contains(saveSelKey) && map.contains(saveVisKey)) {
        saveSel = map.value(saveSelKey).toBool();
        saveVis = map.value(saveVisKey).toBool();
        // Element sets whose flag is now off are dropped, so the stored data agree with the flags.
        if (m_viewpointData) {
            if (!saveVis)
                m_viewpointData->clearVisible();
            if (!saveSel)
                m_viewpointData->clearSelected();
        }
        found = true;
    }
    read(annotationKey, [this](const QVariant& value) {
        setAnnotation(value.toString());
        return true;
    });
    read(longAnnotationKey, [this](const QVariant& value) {
        setLongAnnotation(value.toString());
        return true;
    });
    read(thumbKey, [this](const QVariant& value) {
        setThumbnailFromPng(fromBase64(value));
        return true;
    });
    read(largeThumbKey, [this](const QVariant& value) {
        setLargeThumbnailFromPng(fromBase64(value));
        return true;
    });
    // Taken over as it stands: a camera from a map leaves the BCF identifier alone.
    read(cameraKey,
        [this](const QVariant& value) { return takeIfDifferent(camera, value.toMap()); });
    read(clippingListKey, [this](const QVariant& value) { return readClipPlanes(value.toList()); });
    read(clipOptionsKey,
        [this](const QVariant& value) { return takeIfDifferent(clipOptions, value.toMap()); });
    read(redliningKey, [this](const QVariant& value) { return readRedlining(value.toMap()); });
    read(measureItemsKey, [this](const QVariant& value) {
        // Must be noted before getMeasureItems(true) is called, as the member may be set
        // afterwards. Newly made measure items count as found even if their map brings nothing.
        const bool created = !m_measureItems;
        return getMeasureItems(true)->fromVariantMap(value.toMap()) || created;
    });
    return found;
}

bool xQGLView::readClipPlanes(const QVariantList& entries)
{
    bool applied = false;
    // Surplus entries are ignored, and planes beyond a short list stay as they are.
    const int count = std::min(int(ClipPlaneCount), int(entries.size()));
    for (int i = 0; i < count; ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        // Without all four keys the plane keeps its default, which the length test then judges.
        // The test is a negated comparison so that a NaN length also skips the entry.
        geometry3D::Plane plane;
        if (hasPlaneKeys(entry))
            plane.fromVariantMap(entry);
        // An entry without a usable plane (an inactive one is written so) changes nothing.
        if (!(plane.normal.length() > minNormalLength))
            continue;
        setClipPlane(plane, i);
        // A usable plane without the enabled key is set but switched off.
        setClipPlaneActive(entry.value(enabledKey, false).toBool(), i);
        applied = true;
    }
    return applied;
}

bool xQGLView::readRedlining(const QVariantMap& map)
{
    bool found = false;
    auto it = map.constFind(shKey);
    if (it != map.constEnd()) {
        setSh(basic::plainInteger(*it));
        found = true;
    }
    it = map.constFind(swKey);
    if (it != map.constEnd()) {
        setSw(basic::plainInteger(*it));
        found = true;
    }
    // A map of one item kind's name and the item's map.
    const auto addNamedItem = [this](const QVariantMap& named) {
        // firstKey and first need a non-empty map, so each caller checks that beforehand.
        addRedliningItemFromMap(redliningType(named.firstKey(), false), named.first().toMap());
    };
    // QMap iterates by ascending key, so older lists arrive grouped by kind, "arrowlist" before
    // "drawlist". Plain numbers such as sh and sw are neither list nor map and fall through.
    for (it = map.constBegin(); it != map.constEnd(); ++it) {
        qDebug() << "map iteration key" << it.key();
        if (isList(*it)) {
            const QVariantList list = it->toList();
            if (it.key() == itemListKey) {
                for (const QVariant& element : list) {
                    // An element that is no map converts to an empty one and is skipped.
                    const QVariantMap named = element.toMap();
                    if (!named.isEmpty())
                        addNamedItem(named);
                }
                found |= !list.isEmpty();
            } else {
                // An older list holds one kind, so its key decides the type of all its elements.
                // An unknown key gives 0 and does not count as found.
                const int type = redliningType(it.key(), true);
                for (const QVariant& element : list)
                    addRedliningItemFromMap(type, element.toMap());
                found |= type != 0 && !list.isEmpty();
            }
        } else if (it->userType() == QMetaType::QVariantMap) {
            // A single item may stand without a list. Under "rlitemlist" it lies one level deeper:
            // {"x": {"arrow": {...}}} is unwrapped to {"arrow": {...}}.
            QVariantMap named = it->toMap();
            if (named.isEmpty())
                continue;
            if (it.key() == itemListKey)
                named = named.first().toMap();
            // Unwrapping can leave an empty map, so this test also guards the firstKey call in
            // addNamedItem.
            if (named.size() == 1)
                addNamedItem(named);
            else
                qDebug() << "unexpected number of keys in redlining item";
        }
    }
    return found;
}

} // namespace xqtgl
