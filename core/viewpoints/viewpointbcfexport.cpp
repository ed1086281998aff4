/*
 * Turns viewpoints into BCF topics of version 10, 20 or 21 and delivers them as topic folders, one
 * archive per viewpoint or a single archive. A viewpoint becomes nested QVariantMaps, whose keys
 * from an XmlKeyCounter fix the element order, and these are written as XML. Within a topic the
 * viewpoint file comes first, because it yields the GUID that markup and extension repeat. Extras
 * of an imported topic, found by viewpoint id in m_bcfExtras, are merged back: components and
 * further viewpoints in version 21 only, the camera in every version. Both export methods build in
 * a temporary folder and report 1 for success, -1 for failure.
 */
#include "bcf.h"
#include "viewpointmodel.h"

#include <domainBim/bimproject.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglview.h>

#include <xqtglData/viewpointstatus.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>

#include <model/element.h>

#include <basicGui/promptservice.h>

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/tempdirectory.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>
#include <basic/zip.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QVector>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmarCore {

// keptFileName compares against all five of these names. A further file written into the topic
// folder needs its name added there too, or a kept file of an imported topic could take the same
// place.
const QString bcfMarkupFileName = QStringLiteral("markup.bcf");
const QString bcfViewpointFileName = QStringLiteral("viewpoint.bcfv");
const QString bcfSnapshotFileName = QStringLiteral("snapshot.png");
const QString bcfExtensionFileName = QStringLiteral("extension.velmar.xml");
const QString bcfVisibleObjectsFileName = QStringLiteral("visibleObjects.velmar.xml");
// Goes both to the key counter that builds a map and to the XML writer that takes it apart, so the
// two must agree on it.
const QString bcfKeySeparator = QStringLiteral("###");

namespace {

using geometry3D::Point;

// Passed to the XML writer as the names to write as attributes of their parent rather than as
// child elements. The lists differ per file, since a name such as "Guid" or "Color" matters only
// in some of them.
const QStringList markupAttributes {QStringLiteral("Guid"), QStringLiteral("IfcProject")};
const QStringList visualizationAttributes {QStringLiteral("Guid"), QStringLiteral("IfcGuid"),
    QStringLiteral("DefaultVisibility"), QStringLiteral("Visible"), QStringLiteral("Selected"),
    QStringLiteral("Color")};
const QStringList extensionAttributes {QStringLiteral("ID"), QStringLiteral("name"),
    QStringLiteral("saveSel"), QStringLiteral("saveVis"), QStringLiteral("x"), QStringLiteral("y"),
    QStringLiteral("z"), QStringLiteral("near"), QStringLiteral("far"), QStringLiteral("angle"),
    QStringLiteral("orthoH"), QStringLiteral("pro"), QStringLiteral("drawEdges"),
    QStringLiteral("edgeColor"), QStringLiteral("edgeWidth"), QStringLiteral("drawFaces"),
    QStringLiteral("fillColorMode"), QStringLiteral("fillOpaqueOnly"), QStringLiteral("fillColor"),
    QStringLiteral("sh"), QStringLiteral("sw")};
// What the extension file leaves to the standard files or drops.
const QStringList extensionExcludedKeys {QStringLiteral("clippinglist"), QStringLiteral("clp"),
    QStringLiteral("largeThumb"), QStringLiteral("thumb"), QStringLiteral("annotation"),
    QStringLiteral("longAnnotation"), QStringLiteral("created"), QStringLiteral("createdBy"),
    QStringLiteral("name")};

// A ".bcfv" up vector: vertical for a horizontal view, else perpendicular to the view in its
// vertical plane; a view straight up or down takes +Y.
// Numbers are written with as many digits as they need to read back exactly: coordinates of a
// georeferenced project run into millions of metres.
constexpr int exactNumbers = QLocale::FloatingPointShortest;

// The z part is chosen so that the dot product with the direction is zero: x² + y² from the
// horizontal part, minus the same amount from z. Direction (0.6, 0, -0.8) gives (0.6, 0, 0.45), of
// length 0.75, and so (0.8, 0, 0.6).
Point bcfUpVector(const Point& direction)
{
    // The division by z below needs this case taken out first; a nearly level view would otherwise
    // give a huge z part.
    if (std::abs(direction.z) < 1e-5)
        return Point(0, 0, 1);
    const Point up(direction.x, direction.y,
        -(direction.x * direction.x + direction.y * direction.y) / direction.z);
    // With x and y both zero the vector has no length and cannot be normalized.
    if (up.length() < 1e-12)
        return Point(0, 1, 0);
    return up.normalized();
}

// The three keys are drawn in the order X, Y, Z from the counter of the whole file. A QVariantMap
// sorts by key and not by insertion, so it is the drawing order that counts.
QVariantMap pointMap(const Point& point, basic::XmlKeyCounter& keys)
{
    QVariantMap map;
    map.insert(keys.nextKey(QStringLiteral("X")), point.x);
    map.insert(keys.nextKey(QStringLiteral("Y")), point.y);
    map.insert(keys.nextKey(QStringLiteral("Z")), point.z);
    return map;
}

// Qt::ISODate writes whole seconds without milliseconds; an invalid time gives an empty string.
QString isoDate(const QDateTime& time)
{
    return time.toString(Qt::ISODate);
}

// The iteration order of a QSet is not defined and may change between runs; sorting makes the same
// viewpoint give the same file.
QStringList sortedIds(const QSet<QString>& ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Copies an existing file to "<name>.<yyyy-MM-dd-hh-mm>.bak" unless that copy exists already.
bool backUpFile(const QString& path)
{
    // A missing file has nothing to keep and counts as success, so callers can chain this call in
    // front of the first write as well.
    if (!QFileInfo::exists(path))
        return true;
    const QString backup = path + QLatin1Char('.')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm"))
        + QStringLiteral(".bak");
    // QFile::copy refuses an existing target, so without the first test a second export within the
    // same minute would fail. The copy made first in that minute stays, and it holds the older
    // state.
    return QFileInfo::exists(backup) || QFile::copy(path, backup);
}

// The conditions run from left to right, so the file is committed only after the whole image was
// encoded into it.
bool writePng(const QPixmap& image, const QString& path)
{
    basic::WholeFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commitWhole();
}

// Whether an identifier can name a folder of its own.
bool isFolderName(const QString& id)
{
    // The identifier is used unchanged as folder name and as topic GUID, so one that
    // toValidFileName would alter is refused instead of being renamed.
    return basic::isSafeFileName(id) && basic::toValidFileName(id) == id;
}

QString bcfArchiveSuffix(int bcfVersion)
{
    return QLatin1Char('.') + basic::bcfSuffix(bcfVersion);
}

} // namespace

// An IFC GUID has 22 characters: 17 come from the hash of the identifier and 5 are the fixed
// ending. The same identifier gives the same result on each export, but the identifier cannot be
// recovered from it; addBcfComponents therefore writes it beside the GUID.
QString derivedBcfIfcGuid(const QString& id)
{
    const QString ifcGuid = basic::toIfcGuid(basic::hashToGuid(id));
    return ifcGuid.left(17) + QStringLiteral("zrbcf");
}

// Tries the cheapest match first: the identifier without its namespace is an IFC GUID already,
// then it is an ordinary GUID to convert, and last a value is derived. The derived value hashes
// the full identifier with its namespace. With derive false an identifier that matches nothing
// gives an empty string.
QString toBcfIfcGuid(const QString& id, bool ifcMode, bool derive)
{
    const QString part = basic::removeNamespace(id);
    // In ifcMode text may follow the GUID, so just the leading 22 characters are tested; otherwise
    // the whole part has to match.
    const QString candidate = ifcMode ? part.left(22) : part;
    if (basic::isIfcGuid(candidate))
        return candidate;
    if (ifcMode) {
        // The lengths of a GUID with braces and hyphens, with hyphens alone, and as bare hex
        // digits. The longest comes first. For a hyphenated GUID followed by "_1" the first 38
        // characters do not match, but the first 36 do. QString::left gives the whole text when it
        // is shorter than the length asked for.
        for (const int length : {38, 36, 32}) {
            const QString guid = part.left(length);
            if (basic::isGuid(guid))
                return basic::toIfcGuid(guid);
        }
    } else if (basic::isGuid(part)) {
        return basic::toIfcGuid(part);
    }
    return derive ? derivedBcfIfcGuid(id) : QString();
}

// visibilityMode 0 marks each component as not visible and 1 as visible. Any other value, such as
// the 2 from componentList, writes neither Visible nor Selected, because there the enclosing
// element tells what the list means.
void addBcfComponents(QVariantMap& map, const QStringList& ids, int visibilityMode,
    const QSet<QString>& selected, basic::XmlKeyCounter& keys)
{
    for (const QString& id : ids) {
        QVariantMap component;
        const QString guid = toBcfIfcGuid(id, false, true);
        if (!guid.isEmpty())
            component.insert(keys.nextKey(QStringLiteral("IfcGuid")), guid);
        if (visibilityMode == 0 || visibilityMode == 1)
            component.insert(
                keys.nextKey(QStringLiteral("Visible")), basic::boolToString(visibilityMode == 1));
        // The selection can be expressed only in a list of visible components.
        // bcfComponentsToVariantMap therefore makes hidden the default for version 20 as soon as
        // anything is selected.
        if (visibilityMode == 1 && selected.contains(id))
            component.insert(keys.nextKey(QStringLiteral("Selected")), QStringLiteral("true"));
        // The component's GUID was converted or derived here, so the project's own identifier goes
        // along with it. Where both are equal the GUID alone is enough.
        if (id != guid) {
            component.insert(
                keys.nextKey(QStringLiteral("OriginatingSystem")), QStringLiteral("VELMAR"));
            component.insert(keys.nextKey(QStringLiteral("AuthoringToolId")), id);
        }
        map.insert(keys.nextKey(QStringLiteral("Component")), component);
    }
}

namespace {

// The components as they were read, each under a key of the counter.
void addKeptComponents(QVariantMap& map, const QVariantList& components, basic::XmlKeyCounter& keys)
{
    // Three fields are carried over and empty ones are left out, so that no empty attributes or
    // elements appear in the file.
    for (const QVariant& value : components) {
        const QVariantMap kept = value.toMap();
        QVariantMap component;
        for (const char* name : {"IfcGuid", "OriginatingSystem", "AuthoringToolId"}) {
            const QString text = kept.value(QLatin1String(name)).toString();
            if (!text.isEmpty())
                component.insert(keys.nextKey(QLatin1String(name)), text);
        }
        // A component with none of the three fields would name no object and is dropped.
        if (!component.isEmpty())
            map.insert(keys.nextKey(QStringLiteral("Component")), component);
    }
}

// A list of components: the program's own ones, then those kept from an imported topic.
QVariantMap componentList(
    const QStringList& ids, const QVariantList& kept, basic::XmlKeyCounter& keys)
{
    QVariantMap list;
    // The selected set is empty because mode 2 does not look at it.
    addBcfComponents(list, ids, 2, QSet<QString>(), keys);
    addKeptComponents(list, kept, keys);
    return list;
}

// The values of every key of the name in document order.
QVariantList valuesInOrder(const QVariant& element, const QString& name)
{
    // QMap::values returns the most recently inserted value first, so reversing the list gives
    // back the order of insertion.
    QVariantList values = element.toMap().values(name);
    std::reverse(values.begin(), values.end());
    return values;
}

// The "Coloring" element as it was read: its colours, each with its components.
QVariantMap keptColoring(const QVariant& coloring, basic::XmlKeyCounter& keys)
{
    QVariantMap written;
    // The name "Color" occurs at two levels: the outer key holds a map for one colour entry, the
    // inner one the colour's text. The components of an entry follow its colour text.
    for (const QVariant& value : valuesInOrder(coloring, QStringLiteral("Color"))) {
        const QVariantMap color = value.toMap();
        QVariantMap entry;
        entry.insert(
            keys.nextKey(QStringLiteral("Color")), color.value(QStringLiteral("Color")).toString());
        addKeptComponents(entry, valuesInOrder(color, QStringLiteral("Component")), keys);
        written.insert(keys.nextKey(QStringLiteral("Color")), entry);
    }
    return written;
}

// A write may store fewer bytes than given or return -1; comparing with the size catches both
// before the commit.
bool writeWhole(const QString& path, const QByteArray& content)
{
    basic::WholeFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && file.commitWhole();
}

// The name a kept viewpoint file takes in the topic folder: its own unless that is one the
// export writes itself.
QString keptFileName(const QString& name, const QString& guid, const QString& suffix)
{
    // With the GUID "g1", a kept "viewpoint.bcfv" becomes "g1.bcfv", while "other.bcfv" keeps its
    // name. bcfMarkupToVariantMap and writeBcfTopic must both call this with the same arguments,
    // or the markup names a file that is not in the folder.
    if (name != bcfViewpointFileName && name != bcfSnapshotFileName && name != bcfMarkupFileName
        && name != bcfExtensionFileName && name != bcfVisibleObjectsFileName)
        return name;
    return basic::toValidFileName(guid) + suffix;
}

} // namespace

const domainGeometry::LocationData& ViewPointModel::location() const
{
    return geometryProject()->getLocationData();
}

// Empty extras remove the entry, so a topic has an entry only when there is something to bring
// back, and callers need to test just the pointer from bcfTopicExtras.
void ViewPointModel::setBcfTopicExtras(const QString& topicId, const BcfTopicExtras& extras)
{
    if (extras.isEmpty())
        m_bcfExtras.remove(topicId);
    else
        m_bcfExtras.insert(topicId, extras);
}

// The pointer leads into m_bcfExtras itself: use it at once and do not keep it across a call of
// setBcfTopicExtras.
const BcfTopicExtras* ViewPointModel::bcfTopicExtras(const QString& topicId) const
{
    const auto found = m_bcfExtras.constFind(topicId);
    return found == m_bcfExtras.constEnd() ? nullptr : &found.value();
}

// Writes visibility as one default plus the objects that differ from it. Version 20 gets a flat
// list whose components carry Visible and Selected themselves; version 21 gets separate Selection,
// Visibility and Coloring elements. The caller passes the key counter of the whole file.
void ViewPointModel::bcfComponentsToVariantMap(QVariantMap& map, const QSet<QString>& visible,
    const QSet<QString>& selected, int bcfVersion, basic::XmlKeyCounter& keys,
    const BcfTopicExtras* extras) const
{
    // What a 2.1 topic named of objects the project does not hold goes back as it came.
    if (bcfVersion != 21)
        extras = nullptr;
    QSet<model::Element*> elements;
    geometryProject()->getAllElements(elements);
    QStringList all;
    all.reserve(elements.size());
    for (const model::Element* element : qAsConst(elements))
        all.append(element->getID());
    // The elements come from a set without a defined order; sorting the identifiers keeps repeated
    // exports comparable.
    std::sort(all.begin(), all.end());

    // Picks the default that leaves the shorter list of exceptions. Of 10 objects with 4 visible,
    // 4 < 5 makes hidden the default and lists the 4; with 5 visible the default is visible and
    // the 5 hidden ones are listed. The division drops the remainder, so of 9 objects 4 visible
    // ones still give a visible default.
    const bool defaultHidden
        = visible.size() < all.size() / 2 || (bcfVersion == 20 && !selected.isEmpty());
    QStringList selectedIds;
    QStringList exceptions;
    for (const QString& id : qAsConst(all)) {
        if (selected.contains(id))
            selectedIds.append(id);
        // Both cases in one test: under a hidden default the visible objects are exceptions, under
        // a visible default the hidden ones. Only objects of the project are walked, so an
        // identifier in visible that the project lacks is not written here.
        if (defaultHidden == visible.contains(id))
            exceptions.append(id);
    }

    // The key is drawn before those of the children and used only at the end, if there is any
    // content. An unused key leaves just a gap in the numbering.
    const QString componentsKey = keys.nextKey(QStringLiteral("Components"));
    QVariantMap components;
    if (bcfVersion == 20) {
        addBcfComponents(components, exceptions, defaultHidden ? 1 : 0,
            QSet<QString>(selectedIds.cbegin(), selectedIds.cend()), keys);
    } else {
        const QVariantList foreignSelection = extras ? extras->foreignSelection : QVariantList();
        // Exceptions to the other default would say the opposite: they are left out, and the
        // new default tells what they told.
        const QVariantList foreignExceptions
            = extras && extras->exceptionsDefaultVisible == !defaultHidden
            ? extras->foreignExceptions
            : QVariantList();
        const bool hasSelection = !selectedIds.isEmpty() || !foreignSelection.isEmpty();
        const bool hasExceptions = !exceptions.isEmpty() || !foreignExceptions.isEmpty();
        const bool hasColoring = extras && extras->coloring.isValid();
        if (hasSelection) {
            // The key is drawn in a statement of its own because C++ does not fix the order in
            // which arguments are evaluated. Inside the insert call, componentList could advance
            // the counter first. The same pattern recurs below wherever the value draws keys too.
            const QString selectionKey = keys.nextKey(QStringLiteral("Selection"));
            components.insert(selectionKey, componentList(selectedIds, foreignSelection, keys));
        }
        // Components always hold a Visibility: without exceptions it gives the default alone.
        if (hasSelection || hasExceptions || hasColoring) {
            const QString visibilityKey = keys.nextKey(QStringLiteral("Visibility"));
            QVariantMap visibility;
            // The flag is inverted here: the code tracks whether objects are hidden by default,
            // the file states whether they are visible.
            visibility.insert(keys.nextKey(QStringLiteral("DefaultVisibility")),
                basic::boolToString(!defaultHidden));
            if (hasExceptions) {
                const QString exceptionsKey = keys.nextKey(QStringLiteral("Exceptions"));
                visibility.insert(
                    exceptionsKey, componentList(exceptions, foreignExceptions, keys));
            }
            components.insert(visibilityKey, visibility);
        }
        if (hasColoring) {
            const QString coloringKey = keys.nextKey(QStringLiteral("Coloring"));
            components.insert(coloringKey, keptColoring(extras->coloring, keys));
        }
    }
    if (!components.isEmpty())
        map.insert(componentsKey, components);
}

// Builds the content of the viewpoint file. The camera is written for every version, Components
// and ClippingPlanes from version 20 on, the Guid in version 21 only. One counter serves the whole
// tree, so siblings appear in the order their keys were drawn.
QVariantMap ViewPointModel::bcfVisualizationInfoToVariantMap(const xqtgl::xQGLView* viewpoint,
    const QString& viewpointGuid, int bcfVersion, const QString& separator) const
{
    basic::XmlKeyCounter keys;
    keys.separator = separator;
    QVariantMap info;
    if (bcfVersion == 21)
        info.insert(keys.nextKey(QStringLiteral("Guid")), viewpointGuid);
    const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
    if (bcfVersion >= 20 && data)
        bcfComponentsToVariantMap(
            info, data->visible, data->selected, bcfVersion, keys, bcfTopicExtras(viewpoint->id));

    const domainGeometry::LocationData& place = location();
    // Leads from model coordinates to global ones. With the global reference point at x = 500000
    // and the model's at x = 100 the offset is 499900, and an eye at x = 5 is written as 499905.
    // Positions take the offset, directions do not.
    const Point offset = place.globalRefPoint() - place.modelRefPoint();
    const xqtgl::xQGLCamera& camera = viewpoint->camera;
    const Point direction = camera.getDirection();
    const bool orthographic = camera.isOrthographic();
    Point eyeOut = camera.getEye() + offset;
    Point directionOut = direction;
    Point upOut = bcfUpVector(direction);
    // The camera a topic brought, unchanged since: its numbers as they came. The project's
    // viewpoint file keeps a camera to a tenth of a millimetre.
    const BcfTopicExtras* extras = bcfTopicExtras(viewpoint->id);
    // The kept camera is brought into model coordinates and compared with the present one. It
    // replaces the computed values only if the projection is the same and both eye and point of
    // interest agree. After a move of the camera, or a change of the project's reference points,
    // the comparison fails and the computed values go out.
    if (extras && extras->camera && extras->camera->orthographic == orthographic) {
        const BcfTopicExtras::Camera& kept = *extras->camera;
        const Point eye = kept.eye - offset;
        // The kept camera has a direction but no point of interest, so one is rebuilt: 1000 times
        // the direction away for an orthographic camera, once the direction for a perspective one.
        const Point poi = eye + kept.direction * (orthographic ? 1000.0 : 1.0);
        const auto same = [](const Point& a, const Point& b) {
            // Allows for the rounding of a stored camera: 12.34567 kept as 12.3457 differs by
            // 0.00003 and still matches, while a shift of 0.001 on one axis does not.
            constexpr double stored = 1e-4;
            return std::abs(a.x - b.x) <= stored && std::abs(a.y - b.y) <= stored
                && std::abs(a.z - b.z) <= stored;
        };
        if (same(eye, camera.getEye()) && same(poi, camera.getPointOfInterest())) {
            eyeOut = kept.eye;
            directionOut = kept.direction;
            upOut = kept.up;
        }
    }
    const QString cameraKey = keys.nextKey(
        orthographic ? QStringLiteral("OrthogonalCamera") : QStringLiteral("PerspectiveCamera"));
    QVariantMap cameraMap;
    const QString eyeKey = keys.nextKey(QStringLiteral("CameraViewPoint"));
    cameraMap.insert(eyeKey, pointMap(eyeOut, keys));
    const QString directionKey = keys.nextKey(QStringLiteral("CameraDirection"));
    cameraMap.insert(directionKey, pointMap(directionOut, keys));
    const QString upKey = keys.nextKey(QStringLiteral("CameraUpVector"));
    cameraMap.insert(upKey, pointMap(upOut, keys));
    // An orthographic height is written 5 percent larger: 10 becomes 10.5. A perspective angle is
    // multiplied by 1.25 and held between 45 and 60: 30 gives 37.5 and is raised to 45, 40 gives
    // 50, and 50 gives 62.5 and is cut to 60. These values are computed from the present camera
    // even when the kept one supplied the vectors.
    if (orthographic)
        cameraMap.insert(
            keys.nextKey(QStringLiteral("ViewToWorldScale")), camera.getOrthoHeight() * 1.05);
    else
        cameraMap.insert(keys.nextKey(QStringLiteral("FieldOfView")),
            std::min(60.0, std::max(45.0, camera.getAngle() * 1.25)));
    info.insert(cameraKey, cameraMap);

    if (bcfVersion >= 20 && viewpoint->hasActiveClipPlane()) {
        const QString planesKey = keys.nextKey(QStringLiteral("ClippingPlanes"));
        QVariantMap planes;
        // Keys keep the order of creation: the highest index is written first.
        for (int i = xqtgl::xQGLView::ClipPlaneCount - 1; i >= 0; --i) {
            if (!viewpoint->isClipPlaneActive(i))
                continue;
            const geometry3D::Plane plane = viewpoint->getClipPlane(i);
            const QString planeKey = keys.nextKey(QStringLiteral("ClippingPlane"));
            QVariantMap entry;
            const QString locationKey = keys.nextKey(QStringLiteral("Location"));
            // The plane is given by a point and a direction: normal (0, 0, 1) with d = 3 gives the
            // point (0, 0, 3), which then takes the same offset as the eye.
            entry.insert(locationKey, pointMap(plane.normal * plane.d + offset, keys));
            const QString normalKey = keys.nextKey(QStringLiteral("Direction"));
            // The file gets the reverse of the stored normal; the direction takes no offset.
            entry.insert(normalKey, pointMap(Point(0, 0, 0) - plane.normal, keys));
            planes.insert(planeKey, entry);
        }
        info.insert(planesKey, planes);
    }
    return QVariantMap {{QStringLiteral("VisualizationInfo"), info}};
}

// Builds the content of the markup file. Version 10 gets the header, the topic's Guid and Title
// and the comments; later versions add author, date, assignee, description and the Viewpoints
// entries. viewpointGuid must be the one written into the viewpoint file, because comments and
// Viewpoints refer to it.
QVariantMap ViewPointModel::bcfMarkupToVariantMap(const xqtgl::xQGLView* viewpoint,
    const QString& viewpointGuid, int bcfVersion, const QString& separator, bool withSnapshot) const
{
    basic::XmlKeyCounter keys;
    keys.separator = separator;
    QVariantMap markup;
    const QString headerKey = keys.nextKey(QStringLiteral("Header"));
    markup.insert(headerKey, QVariantMap {{keys.nextKey(QStringLiteral("File")), QString()}});

    const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
    const QString topicKey = keys.nextKey(QStringLiteral("Topic"));
    QVariantMap topic;
    topic.insert(keys.nextKey(QStringLiteral("Guid")), viewpoint->id);
    topic.insert(keys.nextKey(QStringLiteral("Title")), viewpoint->name);
    if (bcfVersion >= 20) {
        topic.insert(keys.nextKey(QStringLiteral("CreationDate")), isoDate(viewpoint->created));
        topic.insert(keys.nextKey(QStringLiteral("CreationAuthor")), viewpoint->createdBy);
        // The assignee is taken from the last entry of the status list; a viewpoint without
        // entries gets no AssignedTo.
        if (data && !data->statuses.isEmpty())
            topic.insert(
                keys.nextKey(QStringLiteral("AssignedTo")), data->statuses.last()->assignedTo);
        topic.insert(keys.nextKey(QStringLiteral("Description")), viewpoint->getAnnotation());
    }
    markup.insert(topicKey, topic);

    if (data) {
        // Readers of 2.x take the comments last first, the 1.0 reader in document order: both
        // bring the entries back in their order.
        const int count = data->statuses.size();
        for (int n = 0; n < count; ++n) {
            // With three entries, version 10 takes the indexes 0, 1, 2 and the later versions 2,
            // 1, 0.
            const int i = bcfVersion == 10 ? n : count - 1 - n;
            markup.insert(keys.nextKey(QStringLiteral("Comment")),
                data->statuses.at(i)->toBcfCommentMap(viewpoint->id, viewpointGuid,
                    viewpoint->getAnnotation(), bcfVersion, separator));
        }
    }
    if (bcfVersion >= 20) {
        QVariantMap viewpoints;
        viewpoints.insert(keys.nextKey(QStringLiteral("Guid")), viewpointGuid);
        viewpoints.insert(keys.nextKey(QStringLiteral("Viewpoint")), bcfViewpointFileName);
        // The markup names a snapshot only when the caller has written one, so that the reference
        // does not lead nowhere.
        if (withSnapshot)
            viewpoints.insert(keys.nextKey(QStringLiteral("Snapshot")), bcfSnapshotFileName);
        markup.insert(keys.nextKey(QStringLiteral("Viewpoints")), viewpoints);
        const BcfTopicExtras* extras = bcfTopicExtras(viewpoint->id);
        // Further viewpoints of an imported topic follow the topic's own one. An empty file or
        // snapshot name leaves out its element, and writeBcfTopic skips the file under the same
        // condition.
        if (bcfVersion == 21 && extras) {
            for (const BcfTopicExtras::Viewpoint& other : extras->otherViewpoints) {
                QVariantMap entry;
                entry.insert(keys.nextKey(QStringLiteral("Guid")), other.guid);
                if (!other.fileName.isEmpty())
                    entry.insert(keys.nextKey(QStringLiteral("Viewpoint")),
                        keptFileName(other.fileName, other.guid, QStringLiteral(".bcfv")));
                if (!other.snapshotName.isEmpty())
                    entry.insert(keys.nextKey(QStringLiteral("Snapshot")),
                        keptFileName(other.snapshotName, other.guid,
                            QLatin1Char('.') + QFileInfo(other.snapshotName).suffix()));
                markup.insert(keys.nextKey(QStringLiteral("Viewpoints")), entry);
            }
        }
    }
    return QVariantMap {{QStringLiteral("Markup"), markup}};
}

// Uses the BCF identifier the viewpoint already has, else its fingerprint. The choice is handed
// back through viewpointGuid, which may be null, so that the other files of the topic name the
// same viewpoint. It is set before writing and therefore also when the write fails.
bool ViewPointModel::writeBcfViewpointFile(
    const xqtgl::xQGLView* viewpoint, const QString& path, int bcfVersion, QString* viewpointGuid)
{
    const QString guid
        = viewpoint->getBcfVpID().isEmpty() ? viewpoint->fingerprint() : viewpoint->getBcfVpID();
    if (viewpointGuid)
        *viewpointGuid = guid;
    return basic::writeVariantMapToXmlFile(
        bcfVisualizationInfoToVariantMap(viewpoint, guid, bcfVersion, bcfKeySeparator), path,
        visualizationAttributes, exactNumbers, bcfKeySeparator);
}

// Call it after writeBcfViewpointFile, which supplies viewpointGuid, and after the snapshot was
// dealt with, since withSnapshot decides whether the markup names one.
bool ViewPointModel::writeBcfMarkupFile(const xqtgl::xQGLView* viewpoint,
    const QString& viewpointGuid, const QString& path, int bcfVersion, bool withSnapshot)
{
    return basic::writeVariantMapToXmlFile(
        bcfMarkupToVariantMap(viewpoint, viewpointGuid, bcfVersion, bcfKeySeparator, withSnapshot),
        path, markupAttributes, exactNumbers, bcfKeySeparator);
}

// Streams the XML directly instead of going through a QVariantMap, and lists the visible objects
// one by one without a default.
bool ViewPointModel::writeBcfVisibleObjectsFile(
    const xqtgl::xQGLView* viewpoint, const QString& path)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("VisibleObjectsExtension"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:xsd"), basic::xmlSchemaInstanceNamespace());
    xqtgl::writeViewpoint(viewpoint, &writer);
    // A viewpoint without data gets no VisibleObjects element at all, whereas one whose visible
    // set is empty gets an empty element.
    if (const xqtgl::ViewpointData* data = viewpoint->getViewpointData()) {
        writer.writeStartElement(QStringLiteral("VisibleObjects"));
        for (const QString& id : sortedIds(data->visible)) {
            writer.writeEmptyElement(QStringLiteral("obj"));
            writer.writeAttribute(QStringLiteral("id"), id);
        }
        writer.writeEndElement();
    }
    // Also closes the root element, which is still open here.
    writer.writeEndDocument();
    return !writer.hasError() && file.commitWhole();
}

// Works on a copy that carries the viewpoint's GUID, so the viewpoint itself stays unchanged. The
// user name and time given to the copy do not reach the file under "createdBy" and "created", as
// both keys are excluded.
bool ViewPointModel::writeBcfExtensionFile(
    const xqtgl::xQGLView* viewpoint, const QString& viewpointGuid, const QString& path)
{
    xqtgl::xQGLView copy(viewpointGuid, basic::currentUserName(), QDateTime::currentDateTime());
    copy.copyContentFrom(*viewpoint);
    copy.copyRedliningFrom(*viewpoint);
    QVariantMap content = copy.toVariantMap(extensionExcludedKeys);
    // Inserting replaces a value already under "ID", so the file names the viewpoint's GUID and
    // not the topic's identifier.
    content.insert(QStringLiteral("ID"), viewpointGuid);
    const QVariantMap root {{QStringLiteral("VelmarExtensionBCF"),
        QVariantMap {{QStringLiteral("viewpointlist"),
            QVariantMap {{QStringLiteral("viewpoint"), content}}}}}};
    return basic::writeVariantMapToXmlFile(
        root, path, extensionAttributes, exactNumbers, QString());
}

// Returns the topic folder, or an empty string with the reason in error, which may be null. It
// stops at the first file that fails and leaves the earlier ones in place; the export methods
// therefore call it on temporary folders.
QString ViewPointModel::writeBcfTopic(
    xqtgl::xQGLView* viewpoint, const QString& parentFolder, int bcfVersion, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QString();
    };
    if (!isFolderName(viewpoint->id))
        return fail(
            tr("The identifier of viewpoint [%1] cannot name a folder.").arg(viewpoint->id));
    // mkpath below would create missing parents as well, so a wrong parent folder has to be caught
    // here.
    if (!QFileInfo(parentFolder).isDir())
        return fail(tr("Folder [%1] does not exist.").arg(QDir::toNativeSeparators(parentFolder)));
    const QString topic = parentFolder + QLatin1Char('/') + viewpoint->id;
    if (!QDir().mkpath(topic))
        return fail(tr("Could not create folder [%1].").arg(QDir::toNativeSeparators(topic)));
    const auto notWritten = [&fail](const QString& path) {
        return fail(tr("Could not write file [%1].").arg(QDir::toNativeSeparators(path)));
    };

    const QString viewpointFile = topic + QLatin1Char('/') + bcfViewpointFileName;
    QString viewpointGuid;
    if (!backUpFile(viewpointFile)
        || !writeBcfViewpointFile(viewpoint, viewpointFile, bcfVersion, &viewpointGuid))
        return notWritten(viewpointFile);
    // The image stored under the viewpoint's id is preferred; the preview is only the fallback.
    QPixmap snapshot = loadImage(viewpoint->id);
    if (snapshot.isNull())
        snapshot = viewpoint->getPreview();
    const QString snapshotFile = topic + QLatin1Char('/') + bcfSnapshotFileName;
    // A viewpoint without any picture has no snapshot to give, and its markup names none.
    if (!snapshot.isNull() && (!backUpFile(snapshotFile) || !writePng(snapshot, snapshotFile)))
        return notWritten(snapshotFile);
    const QString markupFile = topic + QLatin1Char('/') + bcfMarkupFileName;
    if (!backUpFile(markupFile)
        || !writeBcfMarkupFile(
            viewpoint, viewpointGuid, markupFile, bcfVersion, !snapshot.isNull()))
        return notWritten(markupFile);
    const BcfTopicExtras* extras = bcfTopicExtras(viewpoint->id);
    // Kept files are written back byte for byte. Their names come from the same keptFileName calls
    // as in the markup, which keeps them off the files written above.
    if (bcfVersion == 21 && extras) {
        for (const BcfTopicExtras::Viewpoint& other : extras->otherViewpoints) {
            const QString file = topic + QLatin1Char('/')
                + keptFileName(other.fileName, other.guid, QStringLiteral(".bcfv"));
            if (!other.fileName.isEmpty() && !writeWhole(file, other.content))
                return notWritten(file);
            if (other.snapshotName.isEmpty())
                continue;
            const QString picture = topic + QLatin1Char('/')
                + keptFileName(other.snapshotName, other.guid,
                    QLatin1Char('.') + QFileInfo(other.snapshotName).suffix());
            if (!writeWhole(picture, other.snapshot))
                return notWritten(picture);
        }
    }
    // Version 10 has no Components in its viewpoint file, so the visible objects travel in a file
    // of their own.
    if (bcfVersion == 10) {
        const QString visibleFile = topic + QLatin1Char('/') + bcfVisibleObjectsFileName;
        if (!writeBcfVisibleObjectsFile(viewpoint, visibleFile))
            return notWritten(visibleFile);
    }
    const QString extensionFile = topic + QLatin1Char('/') + bcfExtensionFileName;
    if (!writeBcfExtensionFile(viewpoint, viewpointGuid, extensionFile))
        return notWritten(extensionFile);
    // The version file lies beside the topic folders and not inside one. With several topics under
    // one parent it is written again for each, with the same version.
    const QString versionFile = parentFolder + QStringLiteral("/bcf.version");
    if (!basic::writeBcfVersionFile(versionFile, bcfVersion))
        return notWritten(versionFile);
    return topic;
}

// Works in four steps: write all topics into a staging folder, plan the moves, prepare the
// targets, then rename. Returns the archives or topic folders in list order, or an empty list with
// the reason in result. overwrite has a say only in the naming of archives; in topic folders,
// files of the same name are replaced.
QStringList ViewPointModel::exportBcf(basic::ErrorCode& result,
    const QList<xqtgl::xQGLView*>& viewpoints, const QString& folder, int bcfVersion,
    bool oneArchiveEach, bool overwrite)
{
    result.reset();
    if (viewpoints.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Viewpoint list is empty"));
        return {};
    }
    if (bcfVersion != 10 && bcfVersion != 20 && bcfVersion != 21) {
        result = basic::ErrorCode(-1, tr("Unknown BCF version %1").arg(bcfVersion));
        return {};
    }
    if (!QDir().mkpath(folder)) {
        result = basic::ErrorCode(
            -1, tr("Path [%1] does not exist and cannot be created.").arg(folder));
        return {};
    }
    // Everything is written into a private folder beside the targets first and takes its
    // place only when the whole export was written: a failure leaves the folder as it was.
    QTemporaryDir staging(folder + QStringLiteral("/.bcf-export-XXXXXX"));
    if (!staging.isValid()) {
        result = basic::ErrorCode(-1,
            tr("Could not create folder [%1].")
                .arg(QDir::toNativeSeparators(folder + QStringLiteral("/.bcf-export"))));
        return {};
    }
    const QString stage = staging.path();
    // Messages name the places the files are meant for.
    const auto failWith = [&](QString text) {
        // The error texts hold paths with native separators, so both sides of the replacement are
        // converted the same way; otherwise the text would not match where the separators differ.
        text.replace(QDir::toNativeSeparators(stage), QDir::toNativeSeparators(folder));
        result = basic::ErrorCode(-1, text);
        return QStringList();
    };
    QStringList staged;
    for (xqtgl::xQGLView* viewpoint : viewpoints) {
        QString parent = stage;
        // Each viewpoint gets a parent folder of its own. For the id "A" the topic goes to "A/A"
        // and the version file to "A/bcf.version", so that compressing "A" takes in both.
        if (oneArchiveEach) {
            parent = stage + QLatin1Char('/') + viewpoint->id;
            // The identifier is tested before mkpath because the path is built from it.
            if (!isFolderName(viewpoint->id) || !QDir().mkpath(parent))
                return failWith(tr("Path of viewpoint [%1] does not exist and cannot be created.")
                                    .arg(QDir::toNativeSeparators(parent)));
        }
        QString error;
        if (writeBcfTopic(viewpoint, parent, bcfVersion, &error).isEmpty())
            return failWith(error);
        staged.append(viewpoint->id);
    }

    // What goes where: staged file and its target.
    QVector<QPair<QString, QString>> moves;
    QStringList answer;
    if (oneArchiveEach) {
        const QString suffix = bcfArchiveSuffix(bcfVersion);
        for (const QString& id : qAsConst(staged)) {
            const QString base = basic::toValidFileName(id).trimmed();
            QString archive = folder + QLatin1Char('/') + base + suffix;
            // Without overwrite a taken name gets "~1", then "~2" and so on before the suffix. The
            // archives of this run are still in the staging folder, so checking the disk alone
            // would miss them; hence the look into answer.
            for (int n = 1; !overwrite && (QFileInfo::exists(archive) || answer.contains(archive));
                 ++n)
                archive = folder + QLatin1Char('/') + base + QLatin1Char('~') + QString::number(n)
                    + suffix;
            const QString packed = stage + QLatin1Char('/') + QFileInfo(archive).fileName();
            m_project->progressMessage(QStringLiteral("Compress viewpoints to [%1]").arg(archive));
            // Lets the message appear, but also runs handlers of pending input. From here on the
            // loop uses identifiers and paths, no longer the viewpoint pointers.
            QCoreApplication::processEvents();
            if (!basic::compressFolderToZip(
                    stage + QLatin1Char('/') + id, packed, m_project->progress(), true)) {
                basicGui::warning(nullptr, tr("BCF Export Viewpoints"),
                    QStringLiteral("Could not compress viewpoints to %1").arg(archive));
                return failWith(tr("Could not compress viewpoint to %1").arg(archive));
            }
            moves.append({packed, archive});
            answer.append(archive);
        }
    } else {
        const QString versionFile = stage + QStringLiteral("/bcf.version");
        if (QFileInfo::exists(versionFile))
            moves.append({versionFile, folder + QStringLiteral("/bcf.version")});
        for (const QString& id : qAsConst(staged)) {
            const QString target = folder + QLatin1Char('/') + id;
            // A plain file where the topic folder belongs is found while planning, before any
            // target is touched.
            if (QFileInfo::exists(target) && !QFileInfo(target).isDir())
                return failWith(
                    tr("Could not create folder [%1].").arg(QDir::toNativeSeparators(target)));
            const QFileInfoList files
                = QDir(stage + QLatin1Char('/') + id).entryInfoList(QDir::Files, QDir::Name);
            // Files are moved one by one into the topic folder, so files of other names that are
            // already there stay.
            for (const QFileInfo& file : files)
                moves.append({file.filePath(), target + QLatin1Char('/') + file.fileName()});
            answer.append(target);
        }
    }
    // All target folders and backups are made before the first rename, so a file that cannot be
    // backed up ends the export while the earlier files are still in place. The backups in
    // writeBcfTopic look only at the staging folder and do not cover the targets.
    for (const auto& move : qAsConst(moves)) {
        const QString targetFolder = QFileInfo(move.second).absolutePath();
        // The standard files of an earlier export are kept as backups.
        const QString name = QFileInfo(move.second).fileName();
        const bool standard = name == bcfMarkupFileName || name == bcfViewpointFileName
            || name == bcfSnapshotFileName;
        if (!QDir().mkpath(targetFolder) || (standard && !backUpFile(move.second)))
            return failWith(
                tr("Could not write file [%1].").arg(QDir::toNativeSeparators(move.second)));
    }
    for (const auto& move : qAsConst(moves)) {
        // QFile::rename refuses an existing target, while std::rename replaces it on POSIX
        // systems. It takes byte strings, hence the conversion with encodeName.
        if (std::rename(QFile::encodeName(move.first).constData(),
                QFile::encodeName(move.second).constData())
            != 0)
            return failWith(
                tr("Could not write file [%1].").arg(QDir::toNativeSeparators(move.second)));
    }
    m_project->progressMessage(QString());
    result = basic::ErrorCode(1, QString());
    return answer;
}

// Puts all topics into the one archive at the given path. Unlike exportBcf it makes no backup of
// an earlier archive and chooses no other name.
void ViewPointModel::exportBcfTopics(basic::ErrorCode& result,
    const QList<xqtgl::xQGLView*>& viewpoints, const QString& archive, int bcfVersion)
{
    result.reset();
    if (viewpoints.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Viewpoint list is empty"));
        return;
    }
    if (bcfVersion != 10 && bcfVersion != 20 && bcfVersion != 21) {
        result = basic::ErrorCode(-1, tr("Unknown BCF version %1").arg(bcfVersion));
        return;
    }
    basic::TempDirectory work;
    // A trailing slash is cut off because writeBcfTopic adds its own between folder and topic. An
    // empty path is taken as failure below.
    QString folder = work.create();
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty()) {
        result = basic::ErrorCode(-1,
            tr("Path of viewpoint [%1] does not exist and cannot be created.")
                .arg(QDir::toNativeSeparators(QDir::tempPath())));
        return;
    }
    // All topics share one parent folder, so the archive holds a single version file beside them.
    // The first topic that fails ends the export before anything is compressed.
    for (xqtgl::xQGLView* viewpoint : viewpoints) {
        QString error;
        if (writeBcfTopic(viewpoint, folder, bcfVersion, &error).isEmpty()) {
            result = basic::ErrorCode(-1, error);
            return;
        }
    }
    m_project->progressMessage(QStringLiteral("Compress viewpoints to [%1]").arg(archive));
    QCoreApplication::processEvents();
    // A failure is shown in a message box and also reported in result, so a caller that displays
    // result tells the user twice.
    if (!basic::compressFolderToZip(folder, archive, m_project->progress(), true)) {
        basicGui::warning(nullptr, tr("BCF Export Viewpoints"),
            QStringLiteral("Could not compress viewpoints to %1").arg(archive));
        result = basic::ErrorCode(-1, tr("Could not compress viewpoint to %1").arg(archive));
        return;
    }
    // The archive's last line would stay in the status line on every page.
    m_project->progressMessage(QString());
    result = basic::ErrorCode(1, QString());
}

} // namespace velmarCore
