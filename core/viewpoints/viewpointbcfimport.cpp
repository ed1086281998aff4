/*
 * Unpacks a BCF archive into a temporary folder and turns each topic folder named by a GUID into a
 * viewpoint of the project, new or updated in place. The version found in the archive is carried
 * as 10, 20 or 21 and picks the reader: 10 is read as a stream, element by element, while 20 and
 * 21 go through keyed maps in which repeated elements come out last first. Within a topic the
 * order counts: markup, visualisation, assignment, extension, visible objects, then the extras
 * kept for a later export. Component keys that match no element gather in the viewpoint data and
 * decide which components the extras keep. Viewpoints and clipping planes with numbers beyond a
 * real site are left out and counted in one counter passed down by reference.
 */
#include "bcf.h"
#include "viewpointmodel.h"

#include <domainBim/bimproject.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>

#include <xqtglData/viewpointstatus.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>

#include <geometry/sitelimits.h>

#include <model/element.h>

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/mathutils.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/tempdirectory.h>
#include <basic/textutils.h>
#include <basic/zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmarCore {

namespace {

using geometry3D::Point;

// The key of the repeated entries under "Components", "Selection" and "Exceptions" alike, so the
// 2.0 and 2.1 branches can share bcfComponentsToElements.
const QString componentKey = QStringLiteral("Component");

// Drops the text from the first dot on, so "2015-06-08T12:30:45.123" is read as 12:30:45; text
// without a dot is parsed whole. Text that is no ISO date gives an invalid QDateTime and no error.
QDateTime bcfCommentDate(const QString& text)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    return QDateTime::fromString(dot < 0 ? text : text.left(dot), Qt::ISODate);
}

// Turns Windows line ends into plain line feeds: "a\r\nb" becomes "a\nb". The text is taken by
// value, so the caller's string stays as it was.
QString withoutCarriageReturns(QString text)
{
    return text.remove(QLatin1Char('\r'));
}

// The comparison is case-sensitive, and a missing key arrives as an invalid QVariant whose text is
// empty, so it counts as false. Callers for which a missing key means true have to test for the
// key first, as bcfComponentsToElements does for "Visible".
bool isTrueText(const QVariant& value)
{
    const QString text = value.toString();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// The texts of the markup's comments as written, blanks at either end included, in document
// order: one per "Comment" of the root, null for one without an inner "Comment". The map
// reader trims every text, which would change what the author wrote.
QStringList markupCommentTexts(const QString& path)
{
    QStringList texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader reader(&file);
    // The root element is at depth 1, its children at 2 and their children at 3. The count tells
    // the outer "Comment" of an entry from the inner "Comment" that holds its text, as both have
    // the same name.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (depth == 2 && reader.name() == QLatin1String("Comment")) {
            // A null text holds the place of the entry until its inner text is found. Without it
            // an entry lacking a text would shift the later ones, and readBcfMarkup2 pairs the
            // texts with its comments by position.
            texts.append(QString());
        } else if (depth == 3 && reader.name() == QLatin1String("Comment") && !texts.isEmpty()) {
            texts.last() = withoutCarriageReturns(basic::readXmlElementText(reader));
            // Reading the text has consumed the end element, which this loop will therefore not
            // see, so the level is taken back by hand.
            --depth;
        }
    }
    return texts;
}

// The values of every key of the name, the one later in the document first.
QVariantList valuesNamed(const QVariant& element, const QString& name)
{
    QVariantList entries;
    // A value that is no map, such as that of a missing key, converts to an empty map and gives an
    // empty list, so callers can pass on a lookup without testing it.
    const QVariantMap map = element.toMap();
    for (const QVariant& value : map.values(name))
        entries.append(value);
    return entries;
}

// A point of "X", "Y", "Z" keys; missing coordinates are 0, present ones fill the flags. False,
// the point left as it was, when a coordinate given is no number or beyond any real site.
bool readBcfPoint(const QVariant& value, Point& point, bool present[3] = nullptr)
{
    const QVariantMap map = value.toMap();
    const QString names[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    // The coordinates are collected here and reach the point after all three have passed, which is
    // what leaves it untouched on failure. The flags are written as the loop goes: with a good X
    // and a bad Y, present[0] is already set when false is returned. A missing element has no
    // coordinates and gives the origin and true.
    double coordinates[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        const bool has = map.contains(names[i]);
        if (has && !geometry3D::readSiteNumber(map.value(names[i]).toString(), coordinates[i]))
            return false;
        if (present)
            present[i] = has;
    }
    point = Point(coordinates[0], coordinates[1], coordinates[2]);
    return true;
}

// Whether every coordinate, scale, field of view and height anywhere in the element (camera,
// clipping planes, lines, bitmaps of a visualisation) is a number within any real site.
// Walks the map the XML reader built within its depth limit; readElement bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
bool bcfNumbersWithinSite(const QVariant& element)
{
    static const QStringList numberKeys = {QStringLiteral("X"), QStringLiteral("Y"),
        QStringLiteral("Z"), QStringLiteral("ViewToWorldScale"), QStringLiteral("FieldOfView"),
        QStringLiteral("Height")};
    const QVariantMap map = element.toMap();
    // Iterating visits repeated keys one by one, where a lookup by name would see just one of
    // several planes or lines. A map without number keys, an empty one included, counts as within
    // the site.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        double value = 0.0;
        // An element with children is walked whatever its key; a key from the list is read as a
        // number only when its value is no map.
        if (it.value().userType() == QMetaType::QVariantMap) {
            if (!bcfNumbersWithinSite(it.value()))
                return false;
        } else if (numberKeys.contains(it.key())
            && !geometry3D::readSiteNumber(it.value().toString(), value)) {
            return false;
        }
    }
    return true;
}

// The keyed map of an XML document held in memory; empty when it cannot be read.
QVariantMap xmlContentMap(const QByteArray& content)
{
    QXmlStreamReader reader(content);
    basic::ErrorCode result;
    return basic::readXmlToVariantMap(result, reader, false);
}

// A view-to-world scale (the height of the view in the world) or a field of view: true and the
// value for a number from 0 up to the site limit, false for any other text.
bool readBcfScale(const QString& text, double& scale)
{
    // Read into a local first, so that the caller's value stays as it was when the text is
    // refused.
    double value = 0.0;
    if (!geometry3D::readSiteNumber(text, value) || !geometry3D::withinSiteScale(value, 0.0))
        return false;
    scale = value;
    return true;
}

// Reads to the end of the current element; hands each start element inside to the function,
// which answers true when it has read on to that element's end.
template <typename Visit> void readUntilEnd(QXmlStreamReader& reader, Visit visit)
{
    // The reader must stand on the start of the element to be read, which counts as level 1. For a
    // "Topic" with a "Title", the title's start gives 2, a visitor that reads its text and answers
    // true brings it back to 1, and the topic's end gives 0 and stops the loop. When the visitor
    // answers false, the children of that element are visited too, so names are met at whatever
    // depth they occur. Damaged XML ends the loop through atEnd.
    int depth = 1;
    while (!reader.atEnd() && depth > 0) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // Copied, because the name the reader returns is valid only until it reads on, which
            // the visitor may do.
            const QString child = reader.qualifiedName().toString();
            if (visit(child))
                --depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
}

// The text of the current element, read on to its end.
QString nextText(QXmlStreamReader& reader)
{
    // Leaves the reader on the end of the element, so a visitor that calls this has to answer true
    // to readUntilEnd; otherwise the depth count would be one too high and reading would run past
    // the parent.
    return basic::readXmlElementText(reader);
}

// The point of a 1.0 "CameraViewPoint", "CameraDirection" or "CameraUpVector" element, read on
// to its end; missing coordinates are 0. False when a coordinate given is no number or beyond
// any real site.
bool readStreamPoint(QXmlStreamReader& reader, Point& point)
{
    static const QStringList axes = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    bool within = true;
    // In the order of the axes list, so the index of a name there picks the coordinate. An axis
    // that is not given leaves the point's coordinate alone, which is why callers pass a fresh
    // Point.
    double* const coordinates[3] = {&point.x, &point.y, &point.z};
    readUntilEnd(reader, [&](const QString& child) {
        const int axis = axes.indexOf(child);
        if (axis < 0)
            return false;
        // The read stands before "within" in the condition, so the text is consumed even after an
        // earlier coordinate has failed. Turned round, the skipped read would leave the reader
        // inside the element while true is still answered.
        within = geometry3D::readSiteNumber(nextText(reader), *coordinates[axis]) && within;
        return true;
    });
    return within;
}

// Why the markup file cannot be read as a topic's markup; empty when it can.
QString markupDamage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ViewPointModel::tr("BCF Import: Markup XML file not found or no <Markup> tag: [%1]")
            .arg(path);
    // Held in memory because it is parsed twice: once in full for well-formedness, so that damage
    // near the end is noticed before anything is imported, and once for the root and the topic.
    const QByteArray content = file.readAll();
    QString error;
    if (!basic::isWellFormedXml(content, &error))
        return ViewPointModel::tr("BCF Import: Markup file [%1] is damaged: %2").arg(path, error);
    QXmlStreamReader reader(content);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Markup"))
        return ViewPointModel::tr("BCF Import: Markup XML file not found or no <Markup> tag: [%1]")
            .arg(path);
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Topic")) {
            // Moves past the element with its children; without it the next readNextStartElement
            // would step into the element instead of on to its sibling.
            reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        // A topic without a "Guid" passes, as the viewpoint gets its id from the folder name; a
        // "Guid" that is present has to be valid. The first topic decides and the loop ends there.
        if (attributes.hasAttribute(QStringLiteral("Guid"))
            && !basic::isGuid(attributes.value(QStringLiteral("Guid")).toString()))
            return ViewPointModel::tr("BCF Import: Markup file [%1] names no valid topic GUID [%2]")
                .arg(path, attributes.value(QStringLiteral("Guid")).toString());
        break;
    }
    return QString();
}

// The "Viewpoints" entries of a markup file in document order, each with its "Viewpoint" and
// "Snapshot" file names.
struct MarkupViewpoint
{
    QString visualization;
    QString snapshot;
};

QList<MarkupViewpoint> markupViewpoints(const QString& markup)
{
    QList<MarkupViewpoint> entries;
    QFile file(markup);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Markup"))
        return entries;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Viewpoints")) {
            reader.skipCurrentElement();
            continue;
        }
        // A child that is missing leaves its name empty, and the entry is appended all the same,
        // so the list has one item for each "Viewpoints" element read.
        MarkupViewpoint entry;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("Viewpoint"))
                entry.visualization = reader.readElementText().trimmed();
            else if (reader.name() == QLatin1String("Snapshot"))
                entry.snapshot = reader.readElementText().trimmed();
            else
                reader.skipCurrentElement();
        }
        entries.append(entry);
    }
    return entries;
}

// The files of a topic folder: of each kind the last in name order. The snapshot is the one
// the markup pairs with that visualisation in its viewpoint entries (none when the entry names
// no snapshot); a markup without an entry for it has the format's default "snapshot.png", and
// without that the last picture in name order.
struct TopicFiles
{
    QString markup;
    QString visualization;
    QString snapshot;
    QString visibleObjects;
    QString extension;
    QString assignment;

    explicit TopicFiles(const QString& folder)
    {
        // Sorted by name regardless of case. Each match below overwrites the one before, so with
        // "a.bcfv" and "b.bcfv" in the folder the visualisation is "b.bcfv".
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            // The suffix is what follows the last dot and is compared with case. The two fixed
            // file names are tested before the "xml" suffix, so neither of those files can be
            // taken for the assignment.
            const QString suffix = entry.suffix();
            const QString path = entry.absoluteFilePath();
            if (suffix == QLatin1String("bcf"))
                markup = path;
            else if (suffix == QLatin1String("bcfv"))
                visualization = path;
            else if (suffix == QLatin1String("png"))
                snapshot = path;
            else if (entry.fileName() == bcfVisibleObjectsFileName)
                visibleObjects = path;
            else if (entry.fileName() == bcfExtensionFileName)
                extension = path;
            else if (suffix == QLatin1String("xml"))
                assignment = path;
        }
        // The pairing below needs both files; without them the last picture found stays the
        // snapshot.
        if (markup.isEmpty() || visualization.isEmpty())
            return;
        const QString read = QFileInfo(visualization).fileName();
        for (const MarkupViewpoint& entry : markupViewpoints(markup)) {
            if (entry.visualization == read) {
                // The search ends at the first entry that names the visualisation, even when its
                // snapshot is missing: the topic then has no snapshot, instead of a picture that
                // may belong to another viewpoint.
                snapshot = existingFile(folder, entry.snapshot);
                return;
            }
        }
        const QString defaultSnapshot = existingFile(folder, QStringLiteral("snapshot.png"));
        if (!defaultSnapshot.isEmpty())
            snapshot = defaultSnapshot;
    }

    // The file of the name in the folder, empty when there is none.
    static QString existingFile(const QString& folder, const QString& name)
    {
        // The name can come from the markup, so it may be empty or name nothing in the folder. The
        // isFile test also rules out a directory of that name.
        const QString path = name.isEmpty() ? QString() : basic::fileInFolder(folder, name);
        return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    }
};

} // namespace

// Any text other than the three, an empty one or another case such as "error" included, gives 0.
int bcfStatusFromText(const QString& text)
{
    if (text == QLatin1String("Error"))
        return 1;
    if (text == QLatin1String("Warning"))
        return 2;
    if (text == QLatin1String("Info"))
        return 3;
    return 0;
}

// Moves a position from global to model coordinates by the offset between the two reference
// points: with the global one at X 1000 and the model one at X 100 the offset is 900, and a point
// at X 950 becomes X 50. It is meant for positions such as the eye or the location of a plane; a
// direction has no place and must not be shifted. Without a location the point stays as it is.
void bcfPointToModel(Point& point, const domainGeometry::LocationData* location)
{
    if (location)
        point -= location->globalRefPoint() - location->modelRefPoint();
}

// Works out for 2.0, which lists single components, what holds for those not listed. One component
// marked as hidden means the list names exceptions, so the rest is visible; a list without a
// hidden one names what is to be seen, so the rest is not. For example, A "false" and B "true"
// gives true and hides A alone, while A and B both "true" gives false and shows just these two.
bool bcfComponentsDefaultVisible(const QVariantMap& components)
{
    const QVariantList entries = valuesNamed(components, componentKey);
    if (entries.isEmpty())
        return true;
    for (const QVariant& entry : entries) {
        const QString visible = entry.toMap().value(QStringLiteral("Visible")).toString();
        if (visible == QLatin1String("false") || visible == QLatin1String("0"))
            return true;
    }
    return false;
}

// Slots come in pairs for X, Y and Z: 2 * axis for a normal along the positive axis, one more for
// the negative. The normal (0, 0, -1) is at 90 degrees to X and Y and at 180 to Z, so it gets slot
// 5. (1, 1, 1) is about 54.7 degrees from each axis and gets -1. No vector is closer than 45
// degrees to two axes, so the order of the axes does not affect the result.
int clipPlaneSlotOfNormal(const Point& normal)
{
    const double length = normal.length();
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero.
    if (!(length > 0.0))
        return -1;
    const double components[3] = {normal.x, normal.y, normal.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Rounding can push the quotient slightly outside -1 to 1, where acos gives no number and
        // both comparisons below would fail; hence the clamping.
        const double angle
            = std::acos(std::max(-1.0, std::min(1.0, components[axis] / length))) * 180.0 / M_PI;
        if (angle < 45.0)
            return 2 * axis;
        if (angle > 135.0)
            return 2 * axis + 1;
    }
    return -1;
}

// Enters each element under its full id and under the id without namespace, as a file may name
// either. importBcfTopic calls this for each topic before readBcfViewpoint looks elements up. The
// table holds plain pointers that it does not own, so it has to be rebuilt once elements have been
// added or deleted.
void ViewPointModel::rebuildBcfElementTable()
{
    m_bcfElementTable.clear();
    QSet<model::Element*> elements;
    geometryProject()->getAllElements(elements);
    for (model::Element* element : qAsConst(elements)) {
        m_bcfElementTable.insert(element->getID(), element);
        m_bcfElementTable.insert(basic::removeNamespace(element->getID()), element);
    }
}

// Gives the version as a number that can be compared: 21, 20 or 10, and -1 for another text such
// as "3.0". A file that cannot be read or has no "VersionId" yields an empty text and counts as
// 1.0.
int ViewPointModel::readBcfVersion(const QString& path)
{
    basic::ErrorCode result;
    const QVariantMap map = basic::readXmlFileToVariantMap(result, path, false);
    const QString version = map.value(QStringLiteral("Version"))
                                .toMap()
                                .value(QStringLiteral("VersionId"))
                                .toString();
    if (version == QLatin1String("2.1"))
        return 21;
    if (version == QLatin1String("2.0"))
        return 20;
    if (version.isEmpty() || version == QLatin1String("1.0"))
        return 10;
    return -1;
}

// Answers code 1 with a summary for the user when at least one topic was read, and -1 with the
// reason otherwise. The files are gone through once for the version and the folders before a topic
// is read, because the version file may stand anywhere in the list and decides how the topics are
// read.
basic::ErrorCode ViewPointModel::importBcf(const QString& archive)
{
    basic::TempDirectory folder;
    const QString path = folder.create();
    if (path.isEmpty())
        return basic::ErrorCode(-1, tr("BCF Import: No temporary folder for [%1]").arg(archive));
    const QStringList files = basic::extractZip(archive, path, m_project->progress());
    if (files.isEmpty())
        return basic::ErrorCode(-1, tr("BCF Import: Could not extract archive [%1]").arg(archive));

    // Holds for an archive that brings no version file.
    int version = 10;
    QSet<QString> folderSet;
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo file(files.at(i));
        if (file.suffix() == QLatin1String("version"))
            version = readBcfVersion(file.absoluteFilePath());
        // Read as an older version, a newer archive would lose its comments and hide the model.
        if (version < 0)
            return basic::ErrorCode(-1,
                tr("BCF Import: The BCF version of [%1] cannot be read; versions 1.0, 2.0 and "
                   "2.1 can.")
                    .arg(archive));
        m_project->progressMessage(
            tr("BCF: Uncompressed file %1/%2 [%3]").arg(i).arg(files.size()).arg(file.fileName()));
        // The parent folder of each file is collected, the root of the archive among them; the
        // GUID test further down sorts out folders that are no topics.
        folderSet.insert(file.absolutePath());
    }
    QStringList folders(folderSet.cbegin(), folderSet.cend());
    // A QSet has no fixed order; sorting makes the topics come in the same order on each import of
    // the archive.
    folders.sort();
    const int before = getViewpoints().size();
    int imported = 0;
    int viewpoints = 0;
    int beyondSite = 0;
    for (const QString& topicFolder : qAsConst(folders)) {
        // The tests stand in this order so that importBcfTopic runs on nothing but an existing
        // folder named by a GUID. That name becomes the id of the viewpoint.
        const QFileInfo info(topicFolder);
        if (!info.isDir() || !basic::isGuid(info.completeBaseName())
            || !importBcfTopic(info, version, beyondSite))
            continue;
        ++imported;
        // The topic's own viewpoint and the others it keeps for the next export.
        if (!TopicFiles(topicFolder).visualization.isEmpty())
            ++viewpoints;
        // Filled by keepBcfTopicExtras during the import just done, so the lookup has to come
        // after it.
        if (const BcfTopicExtras* extras = bcfTopicExtras(info.completeBaseName()))
            viewpoints += extras->otherViewpoints.size();
    }
    if (imported == 0)
        return basic::ErrorCode(
            -1, tr("BCF Import: No topic could be read from [%1]").arg(archive));
    // A topic the project holds already updates its viewpoint in place: without saying so, an
    // archive just exported from the project would seem to have brought nothing.
    const int added = getViewpoints().size() - before;
    // With 5 topics read and a list of viewpoints grown from 10 to 12, the text reports 2 added
    // and 3 updated.
    QString message = tr("%n topic(s)", nullptr, imported) + QLatin1Char(' ')
        + tr("with %n viewpoint(s) imported: ", nullptr, viewpoints)
        + tr("%1 added, %2 already in the project updated.").arg(added).arg(imported - added);
    if (beyondSite > 0)
        message += QLatin1Char('\n')
            + tr("BCF Import: %n viewpoint(s) or clipping plane(s) with a number beyond any real "
                 "site left out of [%1]",
                nullptr, beyondSite)
                  .arg(archive);
    return basic::ErrorCode(1, message);
}

// Reads one topic folder into the viewpoint whose id is the folder name, creating it when the
// project has none. False means that the topic was left out before the project was touched; past
// the markup check the answer is true, even when the visualisation itself is left out.
bool ViewPointModel::importBcfTopic(const QFileInfo& folder, int bcfVersion, int& beyondSite)
{
    const TopicFiles files(folder.absoluteFilePath());
    if (files.markup.isEmpty()) {
        m_project->progressMessage(tr("BCF Import: Topic folder [%1] has no markup file; skipped.")
                                       .arg(folder.absoluteFilePath()));
        return false;
    }
    // A damaged markup would leave the viewpoint half updated: the topic is left out whole.
    const QString damage = markupDamage(files.markup);
    if (!damage.isEmpty()) {
        m_project->progressMessage(damage);
        return false;
    }
    // A topic with a visible objects file is read by the 1.0 readers whatever the archive says,
    // and so keeps no extras either.
    const int version = files.visibleObjects.isEmpty() ? bcfVersion : 10;
    rebuildBcfElementTable();

    const QString id = folder.completeBaseName();
    // Owns a new viewpoint until it is complete and handed to the model at the end. For one the
    // project already holds it stays empty, and that is how the later steps tell the two cases
    // apart.
    std::unique_ptr<xqtgl::xQGLView> created;
    xqtgl::xQGLView* view = getViewpointById(id);
    if (!view) {
        created = std::make_unique<xqtgl::xQGLView>(
            id, QStringLiteral("bcfImport"), QDateTime::currentDateTime());
        view = created.get();
    }

    if (!files.snapshot.isEmpty()) {
        QFile snapshotFile(files.snapshot);
        QPixmap image;
        // The pictures are replaced only once the file has been opened and decoded; a snapshot
        // that cannot be read leaves an existing viewpoint its old ones.
        if (snapshotFile.open(QIODevice::ReadOnly) && image.loadFromData(snapshotFile.readAll())) {
            saveImage(id, image);
            view->setThumbnail(image, true);
            view->setLargeThumbnail(image);
        }
    }
    view->deleteMeasureItems();
    // A topic without a visualisation brings its comments and no view: it changes neither the
    // camera nor what is shown.
    view->saveVis = !files.visualization.isEmpty();
    view->saveSel = false;
    // Has to run before the assignment below, which takes up the last status added from the
    // comments.
    readBcfMarkup(view, files.markup, version);
    // A viewpoint whose camera is beyond any real site is left out whole, as if the topic had
    // none: its extension and visible objects with it.
    const bool leftOut = !files.visualization.isEmpty()
        && !readBcfViewpoint(view, files.visualization, version, beyondSite);
    if (leftOut)
        view->saveVis = false;
    if (!files.assignment.isEmpty())
        readBcfAssignment(view, files.assignment);
    // Comes after the visualisation, because for an existing viewpoint the extension is matched
    // against the id that readBcfVisualizationInfo2 has set.
    if (!files.extension.isEmpty() && !leftOut)
        readBcfExtension(view, files.extension, bool(created));
    // Comes after the extension: the file's list replaces the visible objects set so far and has
    // the last word.
    if (!files.visibleObjects.isEmpty() && !leftOut)
        readBcfVisibleObjects(view, files.visibleObjects);
    // Last, as it relies on the unresolved component keys noted while the visualisation was read.
    keepBcfTopicExtras(view, folder.absoluteFilePath(), files.markup, files.visualization, !leftOut,
        version, beyondSite);
    // The model takes over the pointer, so it is released here and not deleted at the end of this
    // method.
    if (created)
        addViewpoint(0, created.release());
    resetModel();
    return true;
}

bool ViewPointModel::readBcfMarkup(xqtgl::xQGLView* view, const QString& path, int bcfVersion)
{
    xqtgl::ViewpointData* data = view->getViewpointData(true);
    const auto append
        = [view](const QString& text) { view->setAnnotation(view->getAnnotation() + text); };
    append(QStringLiteral("\n-- ") + QDateTime::currentDateTime().toString(Qt::ISODate)
        + QStringLiteral("--"));
    if (bcfVersion > 10)
        return readBcfMarkup2(view, data, path, bcfVersion);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_project->progressMessage(tr("Could not open file [%1]").arg(path));
        return false;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Refers to storage of the reader that is valid until it reads on. The comparisons below
        // form one chain, so the name is not looked at again once a branch has moved the reader.
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("Header")) {
            readUntilEnd(reader, [&](const QString& child) {
                if (child == QLatin1String("File")) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    append(QStringLiteral("\nIfcProject: ")
                        + attributes.value(QStringLiteral("IfcProject")).toString());
                    append(QStringLiteral("\nIfcSpatialStructureElement: ")
                        + attributes.value(QStringLiteral("IfcSpatialStructureElement"))
                              .toString());
                }
                // Only the attributes were read and the reader still stands on the start element,
                // so readUntilEnd is left to find the end.
                return false;
            });
        } else if (name == QLatin1String("Topic")) {
            readUntilEnd(reader, [&](const QString& child) {
                if (child == QLatin1String("ReferenceLink")) {
                    append(QLatin1Char('\n') + nextText(reader));
                } else if (child == QLatin1String("Title")) {
                    const QString title = nextText(reader);
                    // A name that is already set is kept, unlike in readBcfMarkup2, where the
                    // title of the topic replaces it.
                    if (view->name.isEmpty())
                        view->setName(title);
                } else {
                    return false;
                }
                return true;
            });
            append(QStringLiteral("\n(BCF)"));
        } else if (name == QLatin1String("Comment")) {
            xqtgl::ViewpointStatus status;
            status.id = reader.attributes().value(QStringLiteral("Guid")).toString();
            // The inner "Comment" with the text is consumed in here, so the outer loop does not
            // take it for a further comment.
            readUntilEnd(reader, [&](const QString& child) {
                if (child == QLatin1String("VerbalStatus")) {
                    status.verbalStatus = nextText(reader);
                } else if (child == QLatin1String("Status")) {
                    status.bcfStatus = bcfStatusFromText(nextText(reader));
                } else if (child == QLatin1String("Date")) {
                    status.assigned = bcfCommentDate(nextText(reader));
                } else if (child == QLatin1String("Author")) {
                    status.assignedBy = nextText(reader);
                } else if (child == QLatin1String("Comment")) {
                    status.comment = withoutCarriageReturns(nextText(reader));
                } else if (child == QLatin1String("Topic")) {
                    // Skipped whole, so that elements below it cannot overwrite fields of this
                    // status; skipCurrentElement ends on the end element, which fits the answer
                    // true.
                    reader.skipCurrentElement();
                } else {
                    return false;
                }
                return true;
            });
            data->addStatus(status, true);
        }
    }
    return !reader.hasError();
}

// Reads the markup of 2.0 and 2.1 from a keyed map. Title, author and creation date change the
// viewpoint only where the topic gives them, so importing again keeps the earlier value of one
// that is missing; the annotation is always replaced by the description.
bool ViewPointModel::readBcfMarkup2(
    xqtgl::xQGLView* view, xqtgl::ViewpointData* data, const QString& path, int /*bcfVersion*/)
{
    if (!view || !data || path.isEmpty())
        return false;
    basic::ErrorCode result;
    const QVariantMap root = basic::readXmlFileToVariantMap(result, path, false);
    if (!root.contains(QStringLiteral("Markup"))) {
        m_project->progressMessage(
            tr("BCF Import: Markup XML file not found or no <Markup> tag: [%1]").arg(path));
        return false;
    }
    const QVariantMap markup = root.value(QStringLiteral("Markup")).toMap();
    const QVariantMap topic = markup.value(QStringLiteral("Topic")).toMap();
    if (topic.contains(QStringLiteral("Title")))
        view->setName(topic.value(QStringLiteral("Title")).toString());
    const QString description = topic.value(QStringLiteral("Description")).toString();
    if (topic.contains(QStringLiteral("CreationAuthor")))
        view->createdBy = topic.value(QStringLiteral("CreationAuthor")).toString()
            + QStringLiteral(" (BCF Import)");
    if (topic.contains(QStringLiteral("CreationDate")))
        view->created = QDateTime::fromString(
            topic.value(QStringLiteral("CreationDate")).toString(), Qt::ISODate);
    const QString assignedTo = topic.value(QStringLiteral("AssignedTo")).toString();

    const QVariantList comments = valuesNamed(markup, QStringLiteral("Comment"));
    // A second pass over the file for the texts with their blanks, which the map has trimmed. The
    // two lists run in opposite directions: of 3 comments, comments.at(0) is the third in the
    // document and belongs to written.at(2). If the counts differ the pairing cannot be relied on,
    // and the trimmed text is used.
    const QStringList written = markupCommentTexts(path);
    for (int i = 0; i < comments.size(); ++i) {
        const QVariantMap comment = comments.at(i).toMap();
        xqtgl::ViewpointStatus status;
        const auto text
            = [&comment](const char* key) { return comment.value(QLatin1String(key)).toString(); };
        if (comment.contains(QStringLiteral("Guid")))
            status.id = text("Guid");
        if (comment.contains(QStringLiteral("VerbalStatus")))
            status.verbalStatus = text("VerbalStatus");
        if (comment.contains(QStringLiteral("Status")))
            status.bcfStatus = bcfStatusFromText(text("Status"));
        if (comment.contains(QStringLiteral("Date")))
            status.assigned = bcfCommentDate(text("Date"));
        if (comment.contains(QStringLiteral("Author")))
            status.assignedBy = text("Author");
        // The comments come last in the document first.
        if (written.size() == comments.size() && !written.at(comments.size() - 1 - i).isNull())
            status.comment = written.at(comments.size() - 1 - i);
        else if (comment.contains(QStringLiteral("Comment")))
            status.comment = withoutCarriageReturns(text("Comment"));
        data->addStatus(status, true);
    }
    // The assignee is held by a status and not by the viewpoint, so at least one status is needed
    // to take it.
    if (!assignedTo.isEmpty() && !data->statuses.isEmpty())
        data->statuses.last()->assignedTo = assignedTo;
    view->setAnnotation(description);
    return true;
}

// Adds the assignee from a separate file to the last status: the status is taken off the list,
// completed and added again. A file without "AssignTo" puts it back with the assignee it had.
void ViewPointModel::readBcfAssignment(xqtgl::xQGLView* view, const QString& path)
{
    xqtgl::ViewpointData* data = view->getViewpointData(true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_project->progressMessage(tr("Could not open file [%1]").arg(path));
        return;
    }
    // Reached only with the file open, so a file that cannot be opened leaves the status list
    // alone.
    xqtgl::ViewpointStatus status;
    data->takeLastStatus(status);
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("AssignTo"))
            status.assignedTo = nextText(reader);
    }
    data->addStatus(status, false);
}

// Reads the camera and the selected components. False is answered only for a camera beyond the
// site; a file that cannot be opened gives true, so that the caller does not count the viewpoint
// as left out. In the 1.0 part the findings are collected first and applied after the whole file
// is read, so a refused camera changes nothing in the view.
bool ViewPointModel::readBcfViewpoint(
    xqtgl::xQGLView* view, const QString& path, int bcfVersion, int& beyondSite)
{
    xqtgl::ViewpointData* data = view->getViewpointData(true);
    if (bcfVersion > 10)
        return readBcfVisualizationInfo2(view, data, path, bcfVersion, beyondSite);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_project->progressMessage(tr("Could not open file [%1]").arg(path));
        return true;
    }
    const domainGeometry::LocationData* place = &location();
    xqtgl::xQGLCamera camera;
    QHash<QString, QString> pairs;
    // The hash has no order, so the list keeps the one of the document for adding the selection.
    // An authoring id that occurs twice keeps its first place and takes the "IfcGuid" given last.
    QStringList pairOrder;
    QXmlStreamReader reader(&file);
    bool cameraWithinSite = true;
    const auto readCamera = [&](bool orthographic) {
        camera.setProjection(orthographic ? 1 : 0);
        readUntilEnd(reader, [&](const QString& child) {
            Point point;
            if (child == QLatin1String("CameraViewPoint")) {
                // The point is read before the flag is tested, so the element is consumed even
                // when an earlier one has failed.
                cameraWithinSite = readStreamPoint(reader, point) && cameraWithinSite;
                bcfPointToModel(point, place);
                camera.setEye(point);
                return true;
            }
            if (child == QLatin1String("CameraDirection")) {
                cameraWithinSite = readStreamPoint(reader, point) && cameraWithinSite;
                // The eye has to be set by now, so "CameraViewPoint" must come before this
                // element. From an eye at (10, 0, 5) the direction (0, 1, 0) leads to (10, 1, 5)
                // in perspective and to (10, 1000, 5) for an orthographic camera.
                camera.setPointOfInterest(camera.getEye() + point * (orthographic ? 1000.0 : 1.0));
                return true;
            }
            if (child == QLatin1String("CameraUpVector")) {
                // Checked for its range and read to its end; the camera built here takes no up
                // vector.
                cameraWithinSite = readStreamPoint(reader, point) && cameraWithinSite;
                return true;
            }
            // A scale or field of view that is no number keeps the camera's own.
            double value = 0.0;
            // A scale of 40 gives an orthographic height of 10, and a field of view of 60 an angle
            // of 48. These conversions belong to 1.0; readBcfVisualizationInfo2 has its own.
            if (orthographic && child == QLatin1String("ViewToWorldScale")) {
                if (readBcfScale(nextText(reader), value))
                    camera.setOrthoHeight(value * 0.25);
            } else if (!orthographic && child == QLatin1String("FieldOfView")) {
                if (readBcfScale(nextText(reader), value))
                    camera.setAngle(value / 1.25);
            } else {
                return false;
            }
            return true;
        });
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("Component")) {
            const QString ifcGuid = reader.attributes().value(QStringLiteral("IfcGuid")).toString();
            readUntilEnd(reader, [&](const QString& child) {
                if (child != QLatin1String("AuthoringToolId"))
                    return false;
                const QString authoringId = nextText(reader);
                if (!authoringId.isEmpty()) {
                    if (!pairs.contains(authoringId))
                        pairOrder.append(authoringId);
                    pairs.insert(authoringId, ifcGuid);
                }
                return true;
            });
        } else if (name == QLatin1String("OrthogonalCamera")) {
            readCamera(true);
        } else if (name == QLatin1String("PerspectiveCamera")) {
            readCamera(false);
        }
    }
    if (!cameraWithinSite) {
        ++beyondSite;
        return false;
    }
    view->setCamera(camera);
    for (const QString& authoringId : qAsConst(pairOrder)) {
        const QString ifcGuid = pairs.value(authoringId);
        // Tried in turn: the authoring id, the "IfcGuid" as it stands, and the "IfcGuid" converted
        // to the form of an XML id. A component that none of them finds is passed over.
        model::Element* element = m_bcfElementTable.value(authoringId);
        if (!element && !ifcGuid.isEmpty())
            element = m_bcfElementTable.value(ifcGuid);
        if (!element && !ifcGuid.isEmpty())
            element = m_bcfElementTable.value(basic::ifcGuidToXmlId(ifcGuid));
        if (element)
            data->addSelected(element);
    }
    return true;
}

// Reads the visualisation of 2.0 and 2.1: camera, clipping planes, visible and selected
// components. False is answered only for a camera beyond the site, and that check comes before the
// first change to the view, so a refused viewpoint leaves it as it was. A missing file or root
// element gives a message and true.
bool ViewPointModel::readBcfVisualizationInfo2(xqtgl::xQGLView* view, xqtgl::ViewpointData* data,
    const QString& path, int bcfVersion, int& beyondSite)
{
    if (!view || !data || path.isEmpty())
        return true;
    basic::ErrorCode result;
    const QVariantMap root = basic::readXmlFileToVariantMap(result, path, false);
    if (!root.contains(QStringLiteral("VisualizationInfo"))) {
        m_project->progressMessage(
            tr("BCF Import: Visualization XML file not found or no <VisualizationInfo> tag: [%1]")
                .arg(path));
        return true;
    }
    const QVariantMap info = root.value(QStringLiteral("VisualizationInfo")).toMap();
    const domainGeometry::LocationData* place = &location();

    // If the file has both cameras, the orthographic one is taken.
    const bool orthographic = info.contains(QStringLiteral("OrthogonalCamera"));
    if (orthographic || info.contains(QStringLiteral("PerspectiveCamera"))) {
        const QVariantMap cameraMap = info.value(orthographic ? QStringLiteral("OrthogonalCamera")
                                                              : QStringLiteral("PerspectiveCamera"))
                                          .toMap();
        Point eye;
        Point direction;
        Point up;
        bool present[3] = {false, false, false};
        const bool hasDirection = cameraMap.contains(QStringLiteral("CameraDirection"));
        if (!readBcfPoint(cameraMap.value(QStringLiteral("CameraViewPoint")), eye)
            || !readBcfPoint(cameraMap.value(QStringLiteral("CameraDirection")), direction, present)
            || !readBcfPoint(cameraMap.value(QStringLiteral("CameraUpVector")), up)) {
            ++beyondSite;
            return false;
        }
        xqtgl::xQGLCamera camera;
        camera.setProjection(orthographic ? 1 : 0);
        bcfPointToModel(eye, place);
        camera.setEye(eye);
        if (hasDirection) {
            const double factor = orthographic ? 1000.0 : 1.0;
            // The eye already moved to model coordinates, while the direction is added unshifted.
            // The distance of 1 or 1000 matches readBcfViewpoint. An axis the direction does not
            // give sets that coordinate of the point of interest to 0.
            const Point& from = camera.getEye();
            camera.setPointOfInterest(Point(present[0] ? direction.x * factor + from.x : 0.0,
                present[1] ? direction.y * factor + from.y : 0.0,
                present[2] ? direction.z * factor + from.z : 0.0));
        } else {
            camera.setPointOfInterest(Point(0, 0, 0));
        }
        // A scale or field of view that is no number keeps the camera's own.
        double field = 0.0;
        // A field of view of 60 is mapped to 50 by a case of its own, where the division would
        // give 48; others are divided, so 45 gives 36. The small tolerance lets a value such as
        // 60.000001 count as 60.
        if (!orthographic
            && readBcfScale(cameraMap.value(QStringLiteral("FieldOfView")).toString(), field))
            camera.setAngle(basic::isEqual(field, 60.0, 1e-5) ? 50.0 : field / 1.25);
        double scale = 0.0;
        if (orthographic
            && readBcfScale(cameraMap.value(QStringLiteral("ViewToWorldScale")).toString(), scale))
            camera.setOrthoHeight(scale);
        view->setCamera(camera);
    }

    const QVariant planes = info.value(QStringLiteral("ClippingPlanes"));
    for (const QVariant& value : valuesNamed(planes, QStringLiteral("ClippingPlane"))) {
        const QVariantMap entry = value.toMap();
        Point direction;
        Point point;
        // Unlike a bad camera, a bad plane is left out alone: it is counted and the other planes
        // are still read.
        if (!readBcfPoint(entry.value(QStringLiteral("Direction")), direction)
            || !readBcfPoint(entry.value(QStringLiteral("Location")), point)) {
            ++beyondSite;
            continue;
        }
        // A plane without a direction has no normal, and the division below needs a length above
        // zero.
        if (!(direction.length() > 0.0))
            continue;
        // Scaled to length 1 and reversed: the direction (0, 0, 2) becomes the normal (0, 0, -1),
        // which goes into slot 5.
        const Point normal = direction * (-1.0 / direction.length());
        bcfPointToModel(point, place);
        const int slot = clipPlaneSlotOfNormal(normal);
        // There is one plane to a slot and an active one is not replaced. As valuesNamed hands out
        // the last plane first, of two planes in the file that face the same way the later one is
        // used. A plane too oblique for a slot is passed over.
        if (slot < 0 || view->isClipPlaneActive(slot))
            continue;
        view->setClipPlane(geometry3D::Plane(point, normal), slot);
        view->setClipPlaneActive(true, slot);
    }

    view->saveVis = true;
    view->saveSel = false;
    // The viewpoint data keeps ids and not pointers, so the sets of elements are converted before
    // they are stored.
    const auto toIds = [](const QSet<model::Element*>& elements) {
        QSet<QString> ids;
        for (const model::Element* element : elements)
            ids.insert(element->getID());
        return ids;
    };
    const QVariantMap components = info.value(QStringLiteral("Components")).toMap();
    // No "Components", or an empty one, says nothing about visibility, so the whole project is
    // shown.
    if (components.isEmpty()) {
        QSet<model::Element*> all;
        geometryProject()->getAllElements(all);
        data->visible = toIds(all);
    } else if (bcfVersion == 21) {
        // In 2.1 a default and a list of exceptions describe the visibility. Without the element
        // the visible set is left as it was.
        if (components.contains(QStringLiteral("Visibility"))) {
            const QVariantMap visibility = components.value(QStringLiteral("Visibility")).toMap();
            const bool defaultOn
                = isTrueText(visibility.value(QStringLiteral("DefaultVisibility")));
            data->visible = toIds(bcfComponentsToElements(
                valuesNamed(visibility.value(QStringLiteral("Exceptions")), componentKey),
                defaultOn, 21, false, &data->unresolved));
        }
        // The presence of the element decides, so an empty "Selection" is stored as an empty
        // selection.
        if (components.contains(QStringLiteral("Selection"))) {
            view->saveSel = true;
            data->selected = toIds(bcfComponentsToElements(
                valuesNamed(components.value(QStringLiteral("Selection")), componentKey), false, 21,
                true, &data->unresolved));
        }
    } else {
        // In 2.0 one list carries both facts, so it is evaluated twice: by "Visible" for what is
        // shown and by "Selected" for the selection. An empty result does not overwrite what the
        // viewpoint holds.
        const QVariantList entries = valuesNamed(components, componentKey);
        const QSet<model::Element*> visible = bcfComponentsToElements(
            entries, bcfComponentsDefaultVisible(components), 20, false, &data->unresolved);
        if (!visible.isEmpty())
            data->visible = toIds(visible);
        const QSet<model::Element*> selected
            = bcfComponentsToElements(entries, false, 20, true, &data->unresolved);
        if (!selected.isEmpty()) {
            view->saveSel = true;
            data->selected = toIds(selected);
        }
    }
    // readBcfExtension compares this id with the one in the extension when the viewpoint existed
    // before.
    if (info.contains(QStringLiteral("Guid")))
        view->setBcfVpID(info.value(QStringLiteral("Guid")).toString());
    return true;
}

// Turns component entries into elements. With defaultOn the result starts as the whole project and
// each exception is removed; without it the result starts empty and each one is added. Selections
// are therefore asked for with defaultOn false. Keys that match no element go into the unresolved
// set if one is given. The table is built anew on each call and knows more kinds of key than
// m_bcfElementTable.
QSet<model::Element*> ViewPointModel::bcfComponentsToElements(const QVariantList& components,
    bool defaultOn, int bcfVersion, bool selection, QSet<QString>* unresolved) const
{
    QSet<model::Element*> all;
    geometryProject()->getAllElements(all);
    QHash<QString, model::Element*> table;
    for (model::Element* element : qAsConst(all)) {
        const QString bare = basic::removeNamespace(element->getID());
        table.insert(element->getID(), element);
        table.insert(bare, element);
        const QString ifcGuid = basic::toIfcGuid(bare);
        if (!ifcGuid.isEmpty())
            table.insert(ifcGuid, element);
        // The GlobalId the export derived for an identifier that is none, for programs that
        // hand back the GlobalId without the authoring identifier.
        table.insert(toBcfIfcGuid(element->getID(), false, true), element);
    }
    QSet<model::Element*> result = defaultOn ? all : QSet<model::Element*>();
    for (const QVariant& value : components) {
        const QVariantMap component = value.toMap();
        if (bcfVersion == 20 && selection
            && !isTrueText(component.value(QStringLiteral("Selected"))))
            continue;
        if (bcfVersion == 20 && !selection) {
            // A missing "Visible" counts as visible. A component that agrees with the default is
            // no exception: with defaultOn true one marked "true" is skipped, and one marked
            // "false" goes on to be removed.
            const bool visible = !component.contains(QStringLiteral("Visible"))
                || isTrueText(component.value(QStringLiteral("Visible")));
            if (visible == defaultOn)
                continue;
        }
        const QString authoringId = component.value(QStringLiteral("AuthoringToolId")).toString();
        // The authoring id comes first, and the "IfcGuid" is tried when it is missing or unknown
        // here.
        model::Element* element = authoringId.isEmpty() ? nullptr : table.value(authoringId);
        if (!element) {
            const QString ifcGuid = component.value(QStringLiteral("IfcGuid")).toString();
            element = ifcGuid.isEmpty() ? nullptr : table.value(ifcGuid);
            if (!element && unresolved && !(authoringId.isEmpty() && ifcGuid.isEmpty()))
                unresolved->insert(authoringId.isEmpty() ? ifcGuid : authoringId);
        }
        if (!element)
            continue;
        if (defaultOn) {
            result.remove(element);
            continue;
        }
        result.insert(element);
        // A composite brings its direct children into the result with it; children further down
        // are not followed.
        const auto* container = dynamic_cast<const domainGeometry3D::GeometricContainer*>(element);
        if (container && container->isComposite()) {
            for (model::IContainerObject* child : container->getChildren()) {
                if (auto* childElement = dynamic_cast<model::Element*>(child))
                    result.insert(childElement);
            }
        }
    }
    return result;
}

// Keeps what the viewpoint itself cannot hold, so that a later export can write it again: the
// other viewpoints of the topic, components unknown to the project, the colouring and the camera
// as given. It must run after the visualisation has been read, since the unresolved keys come from
// there.
void ViewPointModel::keepBcfTopicExtras(const xqtgl::xQGLView* view, const QString& folder,
    const QString& markup, const QString& visualization, bool visualizationRead, int bcfVersion,
    int& beyondSite)
{
    // Removed before the version is looked at, so that importing a topic again cannot leave extras
    // from an earlier archive behind.
    m_bcfExtras.remove(view->id);
    if (bcfVersion != 21)
        return;
    BcfTopicExtras extras;
    const auto fileIn = [&folder](const QString& name, QByteArray& content) {
        // A name from the markup is a file of the topic folder, or nothing.
        const QString path = basic::fileInFolder(folder, name);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        content = file.readAll();
        return true;
    };
    basic::ErrorCode result;
    const QVariantMap markupRoot = basic::readXmlFileToVariantMap(result, markup, false);
    QVariantList entries
        = valuesNamed(markupRoot.value(QStringLiteral("Markup")), QStringLiteral("Viewpoints"));
    // valuesNamed gives the last entry first; turned round, the entries are kept in the order of
    // the document.
    std::reverse(entries.begin(), entries.end());
    const QString read = QFileInfo(visualization).fileName();
    for (const QVariant& value : qAsConst(entries)) {
        const QVariantMap entry = value.toMap();
        BcfTopicExtras::Viewpoint other;
        other.guid = entry.value(QStringLiteral("Guid")).toString();
        other.fileName = entry.value(QStringLiteral("Viewpoint")).toString();
        // This is the viewpoint already imported. The test for an empty name matters when the
        // topic has no visualisation: both names would then be empty, and an entry with nothing
        // but a snapshot would be lost.
        if (!other.fileName.isEmpty() && other.fileName == read)
            continue;
        // An entry may bring a snapshot without a visualisation. A visualisation with a number
        // beyond any real site is left out, so that no export writes it again.
        if (!fileIn(other.fileName, other.content)) {
            other.fileName.clear();
        } else if (!bcfNumbersWithinSite(xmlContentMap(other.content))) {
            ++beyondSite;
            other.fileName.clear();
            other.content.clear();
        }
        // Judged apart from the visualisation: an entry stays if either file could be read, and
        // one with neither is dropped, even if it has a "Guid".
        other.snapshotName = entry.value(QStringLiteral("Snapshot")).toString();
        if (!fileIn(other.snapshotName, other.snapshot))
            other.snapshotName.clear();
        if (!other.fileName.isEmpty() || !other.snapshotName.isEmpty())
            extras.otherViewpoints.append(other);
    }

    const xqtgl::ViewpointData* data = view->getViewpointData();
    if (visualizationRead && !visualization.isEmpty() && data) {
        const QVariantMap info = basic::readXmlFileToVariantMap(result, visualization, false)
                                     .value(QStringLiteral("VisualizationInfo"))
                                     .toMap();
        const QVariantMap components = info.value(QStringLiteral("Components")).toMap();
        // Picks from a list the components whose key was noted as unresolved, in document order.
        // Those that match an element are not kept here, as the viewpoint data already covers
        // them.
        const auto foreign = [data](const QVariant& list) {
            QVariantList kept;
            QVariantList all = valuesNamed(list, componentKey);
            std::reverse(all.begin(), all.end());
            for (const QVariant& value : qAsConst(all)) {
                const QVariantMap component = value.toMap();
                const QString authoringId
                    = component.value(QStringLiteral("AuthoringToolId")).toString();
                const QString key = authoringId.isEmpty()
                    ? component.value(QStringLiteral("IfcGuid")).toString()
                    : authoringId;
                if (!key.isEmpty() && data->unresolved.contains(key))
                    kept.append(component);
            }
            return kept;
        };
        extras.foreignSelection = foreign(components.value(QStringLiteral("Selection")));
        const QVariantMap visibility = components.value(QStringLiteral("Visibility")).toMap();
        extras.foreignExceptions = foreign(visibility.value(QStringLiteral("Exceptions")));
        extras.exceptionsDefaultVisible
            = isTrueText(visibility.value(QStringLiteral("DefaultVisibility")));
        if (components.contains(QStringLiteral("Coloring")))
            extras.coloring = components.value(QStringLiteral("Coloring"));
        // Stored in the coordinates of the file, without the shift to the model that the view's
        // camera has had.
        BcfTopicExtras::Camera camera;
        camera.orthographic = info.contains(QStringLiteral("OrthogonalCamera"));
        const QVariantMap cameraMap
            = info.value(camera.orthographic ? QStringLiteral("OrthogonalCamera")
                                             : QStringLiteral("PerspectiveCamera"))
                  .toMap();
        bool present[3] = {false, false, false};
        // The order of the conditions matters: the second read fills the flags that are tested
        // after it. The camera is kept only with all three coordinates of its direction given.
        if (readBcfPoint(cameraMap.value(QStringLiteral("CameraViewPoint")), camera.eye)
            && readBcfPoint(
                cameraMap.value(QStringLiteral("CameraDirection")), camera.direction, present)
            && present[0] && present[1] && present[2]
            && readBcfPoint(cameraMap.value(QStringLiteral("CameraUpVector")), camera.up))
            extras.camera = camera;
    }
    if (!extras.isEmpty())
        m_bcfExtras.insert(view->id, extras);
}

// Applies the program's own extension data to the viewpoint, over what the visualisation has set.
// Each test returns before the first change, so an extension that does not fit leaves the
// viewpoint as it is.
void ViewPointModel::readBcfExtension(xqtgl::xQGLView* view, const QString& path, bool isNew)
{
    basic::ErrorCode result;
    const QVariantMap root = basic::readXmlFileToVariantMap(result, path, true);
    const QVariant extension = root.value(QStringLiteral("VelmarExtensionBCF"));
    if (extension.userType() != QMetaType::QVariantMap)
        return;
    const QVariant list = extension.toMap().value(QStringLiteral("viewpointlist"));
    // A list without an entry, or with several, offers no viewpoint to apply.
    if (list.userType() != QMetaType::QVariantMap || list.toMap().isEmpty())
        return;
    QVariant first = list.toMap().first();
    if (first.userType() != QMetaType::QVariantMap)
        return;
    QVariantMap entry = first.toMap();
    if (entry.contains(QStringLiteral("ID"))) {
        // A new viewpoint takes the entry whatever its id. An existing one takes it only if the id
        // is that of the visualisation just read, so data of another viewpoint is not laid over
        // it.
        if (!isNew && entry.value(QStringLiteral("ID")).toString() != view->getBcfVpID())
            return;
        // Taken out after the comparison so that fromVariantMap is not given the id as one of the
        // values to apply.
        entry.remove(QStringLiteral("ID"));
    }
    // Cleared only once the entry is known to apply, so that the redlining of an existing
    // viewpoint is not lost to an extension that is passed over.
    view->clearRedliningItems();
    view->fromVariantMap(entry);
}

// Replaces the visible objects with those listed in the file. The old list is cleared after the
// file has been opened, so one that cannot be opened leaves visibility as the earlier steps set
// it.
void ViewPointModel::readBcfVisibleObjects(xqtgl::xQGLView* view, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_project->progressMessage(tr("Could not open file [%1]").arg(path));
        return;
    }
    xqtgl::ViewpointData* data = view->getViewpointData(true);
    view->saveVis = true;
    data->clearVisible();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("VisibleObjects"))
            continue;
        // Each "obj" carries its id as an attribute, so nothing is read on and the visitor answers
        // false; readUntilEnd then finds the end itself.
        readUntilEnd(reader, [&](const QString& child) {
            if (child == QLatin1String("obj"))
                data->addVisible(
                    findElement(reader.attributes().value(QStringLiteral("id")).toString()));
            return false;
        });
    }
}

} // namespace velmarCore
