/*
 * Writes viewpoints as XML elements and reads them back. Writing goes straight from the viewpoint
 * to the stream. Reading first gathers a whole element in a ViewpointRecord and hands it to the
 * viewpoint only when no error came up. The list reader adds a second stage: it settles the
 * identifiers, keeps finished viewpoints in a local vector and gives them to the model after the
 * list has ended or broken off. Clip planes carry no index, so both directions depend on their
 * order in the element.
 */
#include "viewpointxml.h"

#include "xqglview.h"
#include "xqglviewmodel.h"

#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <xqtglData/redliningitems.h>
#include <xqtglData/redliningxml.h>
#include <xqtglData/xmlvalues.h>

#include <QDebug>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace xqtgl {

namespace {

// Writing and reading share these names, so changing one keeps the reader from finding that value
// in documents written before.
const QString listName = QStringLiteral("viewpointlist");
const QString viewpointName = QStringLiteral("vpt");
const QString planeName = QStringLiteral("plane");
const QString idName = QStringLiteral("ID");
const QString nameName = QStringLiteral("name");
const QString firstClipActiveName = QStringLiteral("clp");
const QString createdName = QStringLiteral("created");
const QString createdByName = QStringLiteral("createdBy");
const QString swName = QStringLiteral("sw");
const QString shName = QStringLiteral("sh");
const QString saveSelName = QStringLiteral("saveSel");
const QString saveVisName = QStringLiteral("saveVis");
const QString annotationName = QStringLiteral("annotation");
const QString longAnnotationName = QStringLiteral("longAnnotation");
const QString bcfVpIDName = QStringLiteral("bcfVpID");
const QString thumbName = QStringLiteral("thumb");
const QString largeThumbName = QStringLiteral("largeThumb");
const QString cameraName = QStringLiteral("camera");
const QString clipOptionsName = QStringLiteral("clipoptions");
const QString enabledName = QStringLiteral("enabled");

// Local time to the second, without a zone.
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// A local time is written as it always was; a time that came with its zone (a BCF topic's
// "09:30:00+02:00", a "Z" time) keeps it, so that it reads back as the same time of day.
QString createdText(const QDateTime& created)
{
    // An invalid time is written as empty text, which readViewpointList parses back into an
    // invalid time.
    if (!created.isValid())
        return {};
    if (created.timeSpec() == Qt::LocalTime)
        return created.toString(dateTimeFormat);
    // The reading side parses both forms with Qt::ISODate: text without a zone is taken as local
    // time, text with an offset or "Z" keeps it.
    return created.toString(Qt::ISODate);
}

using ItemReader = RedliningItem* (*)(QXmlStreamReader*);

ItemReader itemReader(const QStringRef& name)
{
    // The lambdas are needed because a function returning a pointer to a derived item does not
    // convert to an ItemReader; each one converts the returned pointer instead. As they capture
    // nothing, they fit a plain function pointer.
    static const std::pair<const char*, ItemReader> readers[] = {
        {"line", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningLine(r); }},
        {"oval", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningOval(r); }},
        {"rect", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningRect(r); }},
        {"text", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningText(r); }},
        {"draw", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningDraw(r); }},
        {"arrow", [](QXmlStreamReader* r) -> RedliningItem* { return readRedliningArrow(r); }},
    };
    for (const auto& entry : readers) {
        if (name == QLatin1String(entry.first))
            return entry.second;
    }
    // Null tells readChild that the name is no redlining item, and it goes on to test the
    // remaining names.
    return nullptr;
}

// A text child's content; empty content leaves the value unset.
void readTextChild(QXmlStreamReader* reader, std::optional<QString>& value)
{
    // The content is fetched before it is tested, so an empty element is consumed like a filled
    // one. When a name occurs twice, the last content that is not empty wins.
    const QString text = readXmlContent(reader);
    if (!text.isEmpty())
        value = text;
}

QByteArray hexBytes(const QString& text)
{
    // Reverses the toHex of writeViewpoint: "89504e47" gives the four bytes 0x89, 0x50, 0x4e,
    // 0x47. QByteArray::fromHex skips characters that are not hex digits, so white space in the
    // text does not matter.
    return QByteArray::fromHex(text.toLatin1());
}

// What a "vpt" element holds, read whole before any of it reaches the viewpoint.
struct ViewpointRecord
{
    // Must run while the reader stands on the start tag, since the attributes belong to the
    // current element and are gone once the reader moves on to the children.
    explicit ViewpointRecord(QXmlStreamReader* reader)
    {
        XmlAttributeReader attributes(reader);
        elementId = attributes.text(idName);
        name = attributes.text(nameName);
        firstClipActive = attributes.boolean(firstClipActiveName);
        attributes.integer(shName, sh);
        attributes.integer(swName, sw);
        // Empty text leaves the flag unset instead of false, so that applyTo keeps the value the
        // viewpoint already has. The same holds for saveVis.
        if (!attributes.text(saveSelName).isEmpty())
            saveSel = attributes.boolean(saveSelName);
        if (!attributes.text(saveVisName).isEmpty())
            saveVis = attributes.boolean(saveVisName);
    }

    // False for a damaged element; the reader then holds the error.
    bool readChildren(QXmlStreamReader* reader)
    {
        // Converting the attributes in the constructor may already have put an error on the
        // reader; the children are then not read at all.
        if (reader->hasError())
            return false;
        return readXmlUntilEnd(reader, viewpointName,
            [this, reader](const QStringRef& child) { readChild(reader, child); });
    }

    // Stores one child in the record. Redlining items and planes add up, other children replace an
    // earlier one of the same name, and an unknown name matches no branch and leaves the record as
    // it is.
    void readChild(QXmlStreamReader* reader, const QStringRef& child)
    {
        if (child == annotationName) {
            readTextChild(reader, annotation);
        } else if (child == longAnnotationName) {
            readTextChild(reader, longAnnotation);
        } else if (child == bcfVpIDName) {
            readTextChild(reader, bcfVpID);
        } else if (child == thumbName) {
            readTextChild(reader, thumbHex);
        } else if (child == largeThumbName) {
            readTextChild(reader, largeThumbHex);
        } else if (const ItemReader readItem = itemReader(child)) {
            std::unique_ptr<RedliningItem> item(readItem(reader));
            // A null item is not stored, so that applyTo has only real items to pass on.
            if (item)
                items.push_back(std::move(item));
        } else if (child == cameraName) {
            // Read into a fresh object, so that a camera that fails halfway never reaches the
            // record. The clipping options below are handled the same way.
            auto read = std::make_unique<xQGLCamera>();
            if (read->readXml(reader))
                camera = std::move(read);
        } else if (child == clipOptionsName) {
            auto read = std::make_unique<ClippingOptions>();
            if (read->readXml(reader))
                clipOptions = std::move(read);
        } else if (child == planeName) {
            bool enabled = false;
            const geometry3D::Plane plane = readPlane(reader, &enabled);
            // Planes beyond the sixth are dropped.
            if (planes.size() < size_t(xQGLView::ClipPlaneCount))
                planes.emplace_back(plane, enabled);
        }
    }

    // Call this once, after readChildren has succeeded: the redlining items are released to the
    // viewpoint, which leaves null pointers in the record.
    void applyTo(xQGLView* viewpoint)
    {
        viewpoint->setName(name);
        // This flag counts only for an element without planes. With clp true and a first "plane"
        // that is not enabled, the loop over the planes below sets plane 0 inactive again.
        viewpoint->setClipPlaneActive(firstClipActive, 0);
        viewpoint->setSh(sh);
        viewpoint->setSw(sw);
        if (saveSel)
            viewpoint->saveSel = *saveSel;
        if (saveVis)
            viewpoint->saveVis = *saveVis;
        if (annotation)
            viewpoint->setAnnotation(*annotation);
        if (longAnnotation)
            viewpoint->setLongAnnotation(*longAnnotation);
        if (thumbHex)
            viewpoint->setThumbnailFromPng(hexBytes(*thumbHex));
        if (largeThumbHex)
            viewpoint->setLargeThumbnailFromPng(hexBytes(*largeThumbHex));
        for (std::unique_ptr<RedliningItem>& item : items)
            viewpoint->addRedliningItem(item.release());
        if (camera)
            viewpoint->setCamera(*camera);
        if (clipOptions)
            viewpoint->clipOptions = *clipOptions;
        // The position in the element is the plane's index. The limit in readChild keeps it below
        // ClipPlaneCount, and with two planes read only 0 and 1 are set while the others stay as
        // they were.
        for (size_t i = 0; i < planes.size(); ++i) {
            viewpoint->setClipPlane(planes[i].first, int(i));
            viewpoint->setClipPlaneActive(planes[i].second, int(i));
        }
        applyBcfVpID(viewpoint);
    }

    // Taken after the camera, so that an identifier from elsewhere survives it, while a
    // fingerprint keeps following the camera. A viewpoint read under a new identifier is a copy
    // of one the list holds already: it gets a fingerprint of its own, as two viewpoints of
    // one project must not share a BCF identifier.
    void applyBcfVpID(xQGLView* viewpoint) const
    {
        if (!bcfVpID)
            return;
        // An element with the identifier "A" read into a viewpoint "B" is a copy. An element
        // without an identifier is not, so an identifier from elsewhere is kept for it.
        const bool isCopy = !elementId.isEmpty() && elementId != viewpoint->id;
        // Both fingerprints are compared after applyTo has set the name and the camera; called
        // earlier, this would compare with the values from before the read.
        const bool isFingerprint = *bcfVpID == viewpoint->fingerprint()
            || *bcfVpID == xQGLView::fingerprintOf(elementId, viewpoint->name, viewpoint->camera);
        if (isCopy || isFingerprint)
            viewpoint->updateFingerprint();
        else
            viewpoint->setBcfVpID(*bcfVpID);
    }

    QString elementId;
    QString name;
    bool firstClipActive = false;
    int sw = 0;
    int sh = 0;
    // An optional or pointer left empty means that the element gave no usable value; applyTo then
    // leaves the viewpoint's own value alone.
    std::optional<bool> saveSel;
    std::optional<bool> saveVis;
    std::optional<QString> annotation;
    std::optional<QString> longAnnotation;
    std::optional<QString> bcfVpID;
    std::optional<QString> thumbHex;
    std::optional<QString> largeThumbHex;
    std::vector<std::unique_ptr<RedliningItem>> items;
    std::unique_ptr<xQGLCamera> camera;
    std::unique_ptr<ClippingOptions> clipOptions;
    std::vector<std::pair<geometry3D::Plane, bool>> planes;
};

} // namespace

void writeViewpointList(const QVector<xQGLView*>& viewpoints, QXmlStreamWriter* writer)
{
    writer->writeStartElement(listName);
    for (const xQGLView* viewpoint : viewpoints)
        writeViewpoint(viewpoint, writer);
    writer->writeEndElement();
}

QMap<QString, QString> readViewpointList(xQGLViewModel* model, QXmlStreamReader* reader)
{
    // Taken once before reading, which is enough because nothing is added to the model until the
    // loop at the end.
    const QSet<QString> modelIds = model->getViewpointIds();
    QSet<QString> listIds;
    QMap<QString, QString> replacedIds;
    std::vector<std::unique_ptr<xQGLView>> viewpoints;
    const bool complete = readXmlUntilEnd(reader, listName, [&](const QStringRef& child) {
        if (child != viewpointName)
            return;
        XmlAttributeReader attributes(reader);
        QString id = attributes.text(idName);
        // An identifier that repeats within the list is replaced without an entry in replacedIds,
        // since its first holder keeps it.
        if (id.isEmpty() || listIds.contains(id)) {
            id = basic::createId();
        } else if (modelIds.contains(id)) {
            const QString newId = basic::createId();
            // If the model holds "A" and the list is A, A, B, B, both A get new identifiers and
            // the map ends with the second one. The first B keeps its identifier, the second gets
            // a new one that is not recorded.
            replacedIds.insert(id, newId);
            id = newId;
        }
        listIds.insert(id);
        // Made before readViewpoint moves the reader, because creator and creation time come from
        // the attributes of the start tag and are not part of the record.
        auto viewpoint = std::make_unique<xQGLView>(id, attributes.text(createdByName),
            QDateTime::fromString(attributes.text(createdName), Qt::ISODate));
        if (readViewpoint(reader, viewpoint.get()))
            viewpoints.push_back(std::move(viewpoint));
    });
    // Damaged input gives the viewpoints read whole before the damage.
    if (!complete)
        replacedIds.clear();
    int key = 0;
    for (std::unique_ptr<xQGLView>& viewpoint : viewpoints) {
        // The model takes the viewpoint over, so the raw pointer is kept to reach its identifier
        // and preview after the call.
        xQGLView* added = viewpoint.release();
        model->addViewpoint(key++, added);
        model->saveImage(added->id, added->getPreview());
    }
    return replacedIds;
}

void writeViewpoint(const xQGLView* viewpoint, QXmlStreamWriter* writer)
{
    if (!viewpoint)
        return;
    writer->writeStartElement(viewpointName);
    writer->writeAttribute(nameName, viewpoint->name);
    writer->writeAttribute(idName, viewpoint->id);
    // The state of plane 0 is written twice, here and in its own "plane" element below; on reading
    // the latter prevails.
    writer->writeAttribute(
        firstClipActiveName, basic::boolToString(viewpoint->isClipPlaneActive(0)));
    writer->writeAttribute(createdName, createdText(viewpoint->created));
    writer->writeAttribute(createdByName, viewpoint->createdBy);
    writer->writeAttribute(swName, QString::number(viewpoint->sw));
    writer->writeAttribute(shName, QString::number(viewpoint->sh));
    writer->writeAttribute(saveSelName, basic::boolToString(viewpoint->saveSel));
    writer->writeAttribute(saveVisName, basic::boolToString(viewpoint->saveVis));
    // The text elements are written even when empty; readTextChild takes an empty one as not
    // given.
    writer->writeTextElement(annotationName, viewpoint->getAnnotation());
    writer->writeTextElement(longAnnotationName, viewpoint->getLongAnnotation());
    writer->writeTextElement(bcfVpIDName, viewpoint->getBcfVpID());
    writer->writeTextElement(
        thumbName, QString::fromLatin1(viewpoint->getThumbnailAsPng().toHex()));
    writer->writeTextElement(
        largeThumbName, QString::fromLatin1(viewpoint->getPreviewAsPng().toHex()));
    viewpoint->camera.writeXml(writer);
    viewpoint->clipOptions.writeXml(writer);
    // Inactive planes are written too. Leaving one out would move the planes after it to a lower
    // index on reading.
    for (int i = 0; i < xQGLView::ClipPlaneCount; ++i) {
        const geometry3D::Plane plane = viewpoint->getClipPlane(i);
        writePlane(&plane, viewpoint->isClipPlaneActive(i), writer);
    }
    for (const RedliningItem* item : viewpoint->redliningItems)
        item->writeXml(writer);
    writer->writeEndElement();
}

bool readViewpoint(QXmlStreamReader* reader, xQGLView* viewpoint)
{
    // The constructor takes the attributes, readChildren the rest. On failure the record is
    // dropped, which also deletes the redlining items read so far, and the viewpoint stays
    // untouched.
    ViewpointRecord record(reader);
    if (!record.readChildren(reader)) {
        qDebug() << "xqtgl::readViewpoint() : ERROR reading xml file" << reader->errorString();
        return false;
    }
    record.applyTo(viewpoint);
    return true;
}

void writePlane(const geometry3D::Plane* plane, bool enabled, QXmlStreamWriter* writer)
{
    // The attributes have to follow directly, before anything else is written. The stream writer
    // closes an empty element itself, so there is no writeEndElement.
    writer->writeEmptyElement(planeName);
    writer->writeAttribute(enabledName, basic::boolToString(enabled));
    writer->writeAttribute(QStringLiteral("nx"), xmlReal(plane->normal.x, 6));
    writer->writeAttribute(QStringLiteral("ny"), xmlReal(plane->normal.y, 6));
    writer->writeAttribute(QStringLiteral("nz"), xmlReal(plane->normal.z, 6));
    writer->writeAttribute(QStringLiteral("d"), xmlReal(plane->d, 6));
}

geometry3D::Plane readPlane(QXmlStreamReader* reader, bool* enabled)
{
    *enabled = false;
    geometry3D::Plane plane;
    if (!reader->isStartElement() || reader->qualifiedName() != planeName)
        return plane;
    XmlAttributeReader attributes(reader);
    *enabled = attributes.boolean(enabledName);
    geometry3D::Point normal;
    normal.x = attributes.realOrZero(QStringLiteral("nx"));
    normal.y = attributes.realOrZero(QStringLiteral("ny"));
    normal.z = attributes.realOrZero(QStringLiteral("nz"));
    // Normalising the zero normal of an unset plane would give NaN.
    if (normal.length() > 0.0)
        plane.setNormal(normal);
    // The distance is taken as read, whatever the length of the normal: (0, 0, 2) with d = 4 gives
    // the normal (0, 0, 1) and still d = 4.
    plane.d = attributes.realOrZero(QStringLiteral("d"));
    return plane;
}

} // namespace xqtgl
