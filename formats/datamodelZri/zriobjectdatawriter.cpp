/*
 * Turns the meshes, line sets, texts, alignments and boxes of one or more models into the
 * "objectDataSection" of an XML stream. The collect methods first walk the container trees and
 * flatten them into a list of items in document order. The list is then cut into batches and each
 * batch into runs, which are formatted on several threads into byte writers of their own and
 * inserted into the stream in run order. Alignments are the exception: they are formatted
 * beforehand on the calling thread and copied into their place in a run. The item list points into
 * the models, so these must stay unchanged until the section is finished. Counter and total serve
 * the progress display and start afresh with each section.
 */
#include <datamodelZri/zriwriter.h>

#include <datamodelZri/recordbatches.h>
#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <basic/parallel.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace datamodelZri {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// Progress is reported at each fiftieth item counted, so a section of 49 items shows no count at
// all.
const int statusEvery = 50;
// Rotations about x and y below this are not written: the item carries "r" alone.
const double rotationTolerance = 1e-6;
// The data elements formatted at once: enough for every core, and few enough that the bytes of
// a batch stay small beside the model.
const int batchItems = 4096;
// This limit of 262144 is compared with the weights of itemWeight, which add the vertices and one
// per item to the triangles, so it is not a plain triangle count.
const qint64 batchTriangles = 1 << 18;
// Elements nest in "objects" and "objectDataSection".
const int dataDepth = 2;

// Joins the values with single blanks into one attribute. The text being empty marks the first
// value, so no blank stands at either end.
void writeFixedList(
    XmlBytesWriter& writer, QLatin1String name, std::initializer_list<double> values)
{
    QByteArray text;
    for (const double value : values) {
        if (!text.isEmpty())
            text.append(' ');
        appendFixed(text, value);
    }
    writer.writeAttribute(name, QLatin1String(text.constData(), text.size()));
}

// The number written is the vertex index, counted from 0. Triangles, rings and segments name their
// corners by it, so points must keep the numbering of the element they come from.
void writePoint(XmlBytesWriter& writer, int number, const geometry3D::Point& point)
{
    writer.writeEmptyElement(names::point);
    writer.writeAttribute(names::pointNumber, qint64(number));
    writer.writeFixedAttribute(names::pointX, point.x);
    writer.writeFixedAttribute(names::pointY, point.y);
    writer.writeFixedAttribute(names::pointZ, point.z);
}

void writeGeneral(XmlBytesWriter& writer, QLatin1String name, double value)
{
    writer.writeAttribute(name, QStringView(formatGeneral(value)));
}

// The children of a large element are formatted in parts of this many, on several threads.
const int childrenPerPart = 8192;

// Writes count children, write(part, i) each, into the element the writer stands in; a long
// run in parts on several threads, put in in their order.
template <typename Write> void writeChildren(XmlBytesWriter& writer, int count, Write write)
{
    // From 16384 children on the work is split, which gives at least two parts. For 20000 children
    // the rounding up below gives three: 0 to 8191, 8192 to 16383 and 16384 to 19999.
    if (count < 2 * childrenPerPart) {
        for (int i = 0; i < count; ++i)
            write(writer, i);
        return;
    }
    QVector<XmlBytesWriter> parts(
        (count + childrenPerPart - 1) / childrenPerPart, writer.forChildren());
    // The plain pointer is taken once, before the threads start, because indexing a non-const
    // QVector may detach it, which must not happen on several threads at once.
    XmlBytesWriter* const part = parts.data();
    // Several threads call write at the same time, so it may only read what it shares with other
    // calls and must put its output into the writer it is given. This can also run inside a run of
    // writeObjectData, which is on a thread of its own already.
    basic::forEachOnThreads(size_t(parts.size()), 1, 0, [&](size_t index) {
        const int first = int(index) * childrenPerPart;
        for (int i = first; i < std::min(count, first + childrenPerPart); ++i)
            write(part[index], i);
    });
    // Appending goes by part index on the calling thread, so the children come out in order
    // whichever part was ready first.
    for (XmlBytesWriter& written : parts)
        writer.appendChildren(written);
}

int countObjects(const domainGeometry3D::Model* model)
{
    QList<model::IContainerObject*> objects;
    model::collectChildObjects(model->getRootContainer(), objects);
    return objects.size();
}

// What formatting the element costs, roughly, to cut the batches.
qint64 itemWeight(const model::IContainerObject* node)
{
    // A surface with 12 triangles and 8 vertices weighs 21. The leading 1 keeps an empty surface
    // from weighing nothing.
    if (const auto* surface = dynamic_cast<const Surface*>(node))
        return 1 + surface->getTriangleCount() + surface->getVertexCount();
    // Line sets, texts, alignments and containers count as one, whatever their size.
    return 1;
}

} // namespace

// Sets the total before handing over, because writeObjectData resets the counter at its start but
// needs the total while it runs.
bool ZriWriter::writeObjectDataSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer)
{
    progressStatus(tr("[%1] Writing 'objectDataSection' ... ").arg(m_writerLabel));
    m_objectTotal = countObjects(model) + 1;
    return writeObjectData({model}, writer);
}

// Writes the data of all the models into a single section, in list order. The total is one more
// than the sum of their objects, so progress runs through the models without starting again.
bool ZriWriter::writeObjectDataSection(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    progressStatus(tr("Writing Object Data Section ... "));
    m_objectTotal = 1;
    for (const domainGeometry3D::Model* model : models)
        m_objectTotal += countObjects(model);
    return writeObjectData(models, writer);
}

// Returns false after an encoding or write error and leaves the reason in m_result. A cancellation
// ends the loop between two batches but does not by itself make the result false. In each case the
// section's end tag is still written, so the start tag does not stay open.
bool ZriWriter::writeObjectData(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    m_objectCounter = 0;
    writer.writeStartElement(names::objectDataSection);
    writer.writeAttribute(names::version, names::objectDataSectionVersion);
    QVector<DataItem> items;
    for (domainGeometry3D::Model* model : models)
        collectObjectData(model->getRoot(), items);

    // Each batch is formatted in runs of items, one writer each, while the batch before is
    // written to the file; the two sets of writers alternate and keep their memory, so that
    // the pages of a batch are not taken anew from the system each time.
    XmlBytesInsertion insertion(writer, dataDepth);
    const XmlBytesWriter blank = XmlBytesWriter::forStream(writer, dataDepth);
    // Having four runs for each core evens out the load when some runs take longer than others.
    // With 8 cores this makes 32 runs, and 64 writers in the two sets.
    const int runCount = int(4 * basic::coreCount());
    QVector<XmlBytesWriter> runs[2]
        = {QVector<XmlBytesWriter>(runCount, blank), QVector<XmlBytesWriter>(runCount, blank)};
    bool written = true;
    QVector<int> runStart;
    // The set index goes 0, 1, 0 and so on. The third batch clears the writers of the first, so
    // the first must be fully written by then, while the second may still be on its way to the
    // file.
    for (int first = 0, set = 0; written && first < items.size() && !isCancelled(); set ^= 1) {
        // The end is exclusive and becomes the next start, so a batch must hold at least one item,
        // even one heavier than the limit, or the loop would not advance. Run number r covers the
        // items from runStart[r] up to runStart[r + 1], which takes runCount + 1 entries.
        const int end = cutBatch(
            first, items.size(), batchItems, batchTriangles, runCount,
            [&items](int item) { return itemWeight(items.at(item).node); }, runStart);
        // The alignments go through the stream writer's own code, on this thread.
        QVector<QByteArray> alignments(end - first);
        // The array is indexed from the start of the batch: with first at 4096, the alignment of
        // item 4100 is kept at 4. Entries of other kinds stay empty and are not read.
        for (int i = first; i < end; ++i) {
            if (items.at(i).kind == DataItem::Alignment) {
                alignments[i - first] = alignmentBytes(
                    dynamic_cast<domainGeometry3D::ObjectAlignment*>(items.at(i).node), writer);
            }
        }
        // Any run may set the flag while others are working, hence the atomic. It only ever goes
        // from false to true, so the order of the runs does not matter.
        std::atomic<bool> encodingError {false};
        XmlBytesWriter* const made = runs[set].data();
        // Each run touches the one writer of its own index. The shared lists are read through
        // at(), which does not detach them.
        basic::forEachOnThreads(size_t(runCount), 1, 0, [&](size_t run) {
            XmlBytesWriter& element = made[run];
            // The writer still holds the bytes of the batch before last, which would otherwise be
            // written a second time.
            element.clearBytes();
            for (int i = runStart.at(int(run)); i < runStart.at(int(run) + 1); ++i) {
                const DataItem& item = items.at(i);
                if (item.kind == DataItem::Alignment)
                    element.appendElements(alignments.at(i - first));
                else
                    writeItem(item, element);
            }
            if (element.hasEncodingError())
                encodingError = true;
        });
        // This is tested before the bytes are handed on, so nothing of the faulty batch reaches
        // the stream, though earlier batches have been handed over already.
        if (encodingError) {
            m_result = basic::ErrorCode(-1, tr("A text holds a character that XML cannot hold."));
            written = false;
            break;
        }
        // Runs hold consecutive items, so listing their bytes by run index restores the document
        // order.
        QVector<QByteArray> pieces;
        pieces.reserve(runCount);
        for (int run = 0; run < runCount; ++run)
            pieces.append(made[run].bytes());
        written = insertion.insertAhead(pieces);
        countWritten(end - first);
        first = end;
    }
    // Also after a failure: the write ahead ends before the stream writer goes on.
    const bool finished = insertion.finish();
    written = written && finished;
    writer.writeEndElement();
    m_objectCounter = 0;
    m_objectTotal = 0;
    // A negative code means that a more exact reason, such as the encoding error above, is already
    // set. The general message must not replace it.
    if (!written && m_result.code >= 0)
        m_result = basic::ErrorCode(-1, tr("The object data could not be written."));
    return written;
}

// Counts one by one, so that no report is jumped over within a batch: going from 40 to 160 reports
// at 50, 100 and 150. A total below 1 suppresses the report and with it a division by zero.
void ZriWriter::countWritten(int count)
{
    for (int i = 0; i < count; ++i) {
        ++m_objectCounter;
        if (m_objectCounter % statusEvery != 0 || m_objectTotal < 1)
            continue;
        progressStatus(
            tr("[%1] Writing 'objectDataSection' ... %2 ")
                .arg(m_writerLabel, tr("(%1/%2)").arg(m_objectCounter).arg(m_objectTotal)));
        progressValue(double(m_objectCounter) / double(m_objectTotal));
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::collectObjectData(GeometricContainer* container, QVector<DataItem>& items) const
{
    // The order is the container's reference element, then its own boxes, then its children. Being
    // hidden keeps the reference out only when visible objects alone are exported.
    domainGeometry3D::GeometricElement* reference = container->getReference();
    if (reference && !(m_exportOptions.visibleOnly && isHidden(reference)))
        collectElementData(reference, items);
    // Whether boxes are exported is asked later, in writeDataContainer. With that option off the
    // item still yields an element, which then carries just its "refID".
    if (container->hasOBB() || container->hasOBB2D())
        items.append({DataItem::Container, container});
    for (int i = 0; i < container->countedChildCount(); ++i) {
        if (!isBeyondFirstRoot(container, i))
            collectNodeData(container->childAt(i), items);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::collectNodeData(model::IContainerObject* node, QVector<DataItem>& items) const
{
    // The data follow what the object section declared, so that every "refID" names an object
    // of the document.
    if (auto* container = dynamic_cast<GeometricContainer*>(node)) {
        // A container that fails the filter takes its whole subtree with it, since its children
        // are reached only through this call.
        if (passesExportFilter(node))
            collectObjectData(container, items);
        return;
    }
    // Proxies are left out with all they hold when only visible objects are exported or proxies
    // are switched off.
    if (auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(node)) {
        if (m_exportOptions.visibleOnly || !m_exportOptions.exportProxies)
            return;
        for (int i = 0; i < proxy->countedChildCount(); ++i) {
            // Nested proxies are walked in the same way. Other children go straight to
            // collectElementData, so the export filter is not applied to them one by one.
            model::IContainerObject* child = proxy->childAt(i);
            if (dynamic_cast<domainGeometry3D::GeometricProxy*>(child))
                collectNodeData(child, items);
            else
                collectElementData(child, items);
        }
        return;
    }
    // A surface listed in m_visibleContainers is kept even if it fails the filter itself. Its
    // parts are collected through it, so dropping it here would lose the shown ones too.
    const bool surfaceOfShownParts
        = dynamic_cast<Surface*>(node) && m_visibleContainers.contains(node);
    if (passesExportFilter(node) || surfaceOfShownParts)
        collectElementData(node, items);
}

// Files the element under its kind; an object of none of these classes adds nothing. The kind is a
// promise to writeItem, which casts by it without testing for null, so a new class needs a branch
// here and a case there.
void ZriWriter::collectElementData(model::IContainerObject* node, QVector<DataItem>& items) const
{
    if (auto* surface = dynamic_cast<Surface*>(node))
        collectSurfaceData(surface, items);
    else if (dynamic_cast<domainGeometry3D::ObjectLines*>(node))
        items.append({DataItem::Lines, node});
    else if (dynamic_cast<domainGeometry3D::ObjectText*>(node))
        items.append({DataItem::Text, node});
    else if (dynamic_cast<domainGeometry3D::ObjectAlignment*>(node))
        items.append({DataItem::Alignment, node});
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::collectSurfaceData(Surface* surface, QVector<DataItem>& items) const
{
    // The surface goes before its children, and each child before its own, so the list follows the
    // tree from the top down.
    items.append({DataItem::Data3D, surface});
    // Openings and parts follow, each in an element of its own, as the object section
    // declared them.
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        auto* child = dynamic_cast<Surface*>(surface->childAt(i));
        if (!child || (m_exportOptions.visibleOnly && isHidden(child)))
            continue;
        // The test stands before the recursive call, so with this mode a composite part is left
        // out together with everything below it. The hidden test above works the same way.
        if (m_exportOptions.surfaceMode == 2 && child->isCompositePart())
            continue;
        collectSurfaceData(child, items);
    }
}

// Runs on worker threads, many items at a time. It is const and writes to nothing but the given
// writer, and the methods it calls must keep to that.
void ZriWriter::writeItem(const DataItem& item, XmlBytesWriter& writer) const
{
    switch (item.kind) {
    case DataItem::Data3D:
        writeData3D(dynamic_cast<Surface*>(item.node), writer);
        break;
    case DataItem::Lines:
        writeDataLines(dynamic_cast<domainGeometry3D::ObjectLines*>(item.node), writer);
        break;
    case DataItem::Text:
        writeDataText(dynamic_cast<domainGeometry3D::ObjectText*>(item.node), writer);
        break;
    case DataItem::Container:
        writeDataContainer(dynamic_cast<GeometricContainer*>(item.node), writer);
        break;
    // Nothing to do: writeObjectData copies the bytes made beforehand and does not pass alignments
    // to this method.
    case DataItem::Alignment:
        break;
    }
}

// Writes the points, then the triangles in three groups (free ones, those of faces, those of
// polygons), then the boxes. The points must come first, because the reader checks corner numbers
// against the points it has read so far.
void ZriWriter::writeData3D(Surface* surface, XmlBytesWriter& writer) const
{
    writer.writeStartElement(names::data3D);
    writer.writeAttribute(names::refId, QStringView(indexText(surface->getID())));
    writeChildren(writer, surface->getVertexCount(),
        [surface](XmlBytesWriter& part, int i) { writePoint(part, i, *surface->getVertex(i)); });

    // A surface without material is written whole as well: the object section names the
    // default material for it, and its mesh must not get lost.
    int code = 0;
    // The answer is kept, since it decides on both the start tag here and the matching end tag
    // after the polygons. The code it fills in is not used.
    const bool closed = surface->isClosedShell(code);
    if (closed)
        writer.writeStartElement(names::solid);
    // Triangles that belong to no face share one face element without a shape, as there is no face
    // to ask whether it is planar.
    if (surface->getFreeTriangleCount() > 0) {
        writer.writeStartElement(names::face);
        writeTriangles(surface, surface->getFreeTriangles(), writer);
        writer.writeEndElement();
    }
    // A triangle of a polygon is written once, in the polygon's tessellation, even when a
    // face holds it as well: read back twice it would be doubled.
    QVector<bool> inPolygon(surface->getTriangleCount(), false);
    for (const Surface::Polygon& polygon : surface->getPolygons()) {
        for (const geometry3D::TriangleIndex index : polygon.triangles) {
            // An index past the last triangle would write outside the flags, so it is passed over.
            if (index < geometry3D::TriangleIndex(inPolygon.size()))
                inPolygon[int(index)] = true;
        }
    }
    for (int i = 0; i < surface->getFaceCount(); ++i) {
        QVector<geometry3D::TriangleIndex> triangles;
        for (const geometry3D::TriangleIndex index : surface->getFaces().at(i).triangles) {
            // With triangles 2 and 3 in a polygon, a face holding 1, 2 and 3 keeps only 1. An
            // index out of range is let through here and dropped by writeTriangles.
            if (index >= geometry3D::TriangleIndex(inPolygon.size()) || !inPolygon.at(int(index)))
                triangles.append(index);
        }
        // A face whose triangles all lie in polygons would otherwise leave an empty element.
        if (triangles.isEmpty())
            continue;
        writer.writeStartElement(names::face);
        writer.writeAttribute(
            names::shape, surface->isFacePlanar(i) ? names::planar : names::curved);
        writeTriangles(surface, triangles, writer);
        writer.writeEndElement();
    }
    for (const Surface::Polygon& polygon : surface->getPolygons()) {
        writer.writeStartElement(names::face);
        writer.writeAttribute(names::shape, names::planar);
        writer.writeStartElement(names::polyline);
        writer.writeAttribute(names::polylineType, names::polygonType);
        // The length is the number of corners listed in the points attribute: an outline of 4, 5,
        // 6, 7 gives a length of 4 and the text "4 5 6 7".
        writer.writeAttribute(names::polylineLength, qint64(polygon.outline.size()));
        QByteArray numbers;
        for (const quint32 number : polygon.outline) {
            if (!numbers.isEmpty())
                numbers.append(' ');
            numbers.append(QByteArray::number(number));
        }
        writer.writeAttribute(
            names::polylinePoints, QLatin1String(numbers.constData(), numbers.size()));
        if (polygon.outline.size() > 2 && !polygon.triangles.isEmpty()) {
            writer.writeStartElement(names::tessellation);
            writeTriangles(surface, polygon.triangles, writer);
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeEndElement();
    }
    if (closed)
        writer.writeEndElement();
    if (m_exportOptions.exportOptimalBoxes) {
        // The pointer is tested before the box is asked whether it is valid. Box and plan box are
        // independent, so either may be written without the other.
        if (const geometry3D::OBB* box = surface->peekOBB(); box && box->isValid())
            writeOptObb(*box, writer);
        if (const geometry2D::OBB* box = surface->peekPlanOBB(); box && box->isValid())
            writeOptObbXY(*box, writer);
    }
    writer.writeEndElement();
}

// The list holds indices into all triangles of the surface, not triangles, so the same index finds
// the corners and the texture record. It may run in parts on several threads, which only read the
// surface.
void ZriWriter::writeTriangles(const Surface* surface,
    const QVector<geometry3D::TriangleIndex>& triangles, XmlBytesWriter& writer) const
{
    const QVector<Surface::Triangle>& all = surface->getTriangles();
    const QVector<basic::TriangleUV>& uvs = surface->triangleUVs();
    const bool textured = surface->hasTextureCoordinates();
    writeChildren(writer, triangles.size(), [&](XmlBytesWriter& part, int i) {
        const geometry3D::TriangleIndex index = triangles.at(i);
        // An index without a triangle writes nothing, and the rest of the list goes on.
        if (index >= geometry3D::TriangleIndex(all.size()))
            return;
        const Surface::Triangle& triangle = all.at(int(index));
        part.writeStartElement(names::triangle);
        part.writeAttribute(names::corner1, qint64(triangle.a));
        part.writeAttribute(names::corner2, qint64(triangle.b));
        part.writeAttribute(names::corner3, qint64(triangle.c));
        // The texture records may be fewer than the triangles. A triangle beyond their end is
        // written without a "tex" child.
        if (textured && index < geometry3D::TriangleIndex(uvs.size())) {
            const basic::TriangleUV::Corner* c = uvs.at(int(index)).corners;
            // The order is u and v of the first corner, then of the second and the third, the six
            // numbers parseTexCoords expects.
            part.writeEmptyElement(names::triangleTexture);
            writeFixedList(
                part, names::textureCoords, {c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v});
        }
        part.writeEndElement();
    });
}

// The reference point is the centre of the box, and each axis is written as a whole vector, so its
// length is kept along with its direction.
void ZriWriter::writeOptObb(const geometry3D::OBB& box, XmlBytesWriter& writer) const
{
    const geometry3D::Point centre = box.center();
    writer.writeEmptyElement(names::optObb);
    writeFixedList(writer, names::obbReference, {centre.x, centre.y, centre.z});
    const QLatin1String edges[] = {names::obbEdgeX, names::obbEdgeY, names::obbEdgeZ};
    for (int i = 0; i < 3; ++i) {
        const geometry3D::Point& edge = box.axis(i);
        writeFixedList(writer, edges[i], {edge.x, edge.y, edge.z});
    }
}

void ZriWriter::writeOptObbXY(const geometry2D::OBB& box, XmlBytesWriter& writer) const
{
    const geometry2D::Point& a = box.axis(0);
    const geometry2D::Point& b = box.axis(1);
    writer.writeEmptyElement(names::optObbXY);
    // The origin is a corner here, so half of both edges is added to reach the centre. An origin
    // of (2, 3) with edges (4, 0) and (0, 2) gives (4, 4).
    writeFixedList(writer, names::obbReference,
        {box.origin.x + (a.x + b.x) * 0.5, box.origin.y + (a.y + b.y) * 0.5});
    writeFixedList(writer, names::obbEdgeX, {a.x, a.y});
    writeFixedList(writer, names::obbEdgeY, {b.x, b.y});
    writer.writeFixedAttribute(names::obbHeight, box.height);
}

void ZriWriter::writeDataLines(
    const domainGeometry3D::ObjectLines* element, XmlBytesWriter& writer) const
{
    writer.writeStartElement(names::dataLines);
    writer.writeAttribute(names::refId, QStringView(indexText(element->getID())));
    for (int i = 0; i < element->getVertexCount(); ++i)
        writePoint(writer, i, element->vertexAt(i));
    // Each segment names its two points by the numbers just written, so a path over points 0, 1
    // and 2 is written as the pairs 0 1 and 1 2.
    for (const domainGeometry3D::ObjectLines::Line line : element->getLines()) {
        writer.writeEmptyElement(names::line);
        writer.writeAttribute(names::corner1, qint64(line.first));
        writer.writeAttribute(names::corner2, qint64(line.second));
    }
    writer.writeEndElement();
}

void ZriWriter::writeDataText(
    const domainGeometry3D::ObjectText* element, XmlBytesWriter& writer) const
{
    writer.writeStartElement(names::dataText);
    writer.writeAttribute(names::refId, QStringView(indexText(element->getID())));
    for (const domainGeometry3D::TextItem& item : element->getItems()) {
        // An item without a place cannot be read back anywhere.
        const geometry3D::Point* position = element->getVertex(item.position);
        if (!position)
            continue;
        writer.writeEmptyElement(names::dataTextItem);
        // The text may hold any characters. One that XML cannot hold shows up as the writer's
        // encoding error, which writeObjectData tests after the run.
        writer.writeAttribute(names::textContent, QStringView(item.text));
        writeGeneral(writer, names::textHeight, item.height);
        // Both angles must be below the tolerance for the short form: 2e-7 and 0 give "r" alone
        // and the tiny tilt is dropped, while 0.5 and 0 give all three rotations.
        if (std::fabs(item.rx) < rotationTolerance && std::fabs(item.ry) < rotationTolerance) {
            writeGeneral(writer, names::textRotation, item.rz);
        } else {
            writeGeneral(writer, names::textRotationX, item.rx);
            writeGeneral(writer, names::textRotationY, item.ry);
            writeGeneral(writer, names::textRotationZ, item.rz);
        }
        writeGeneral(writer, names::pointX, position->x);
        writeGeneral(writer, names::pointY, position->y);
        writeGeneral(writer, names::pointZ, position->z);
    }
    writer.writeEndElement();
}

// Not const, unlike the other element writers, because the alignment's writeXml is handed this
// object itself. That is why it is called before the threads start and not from writeItem.
QByteArray ZriWriter::alignmentBytes(
    domainGeometry3D::ObjectAlignment* element, const QXmlStreamWriter& stream)
{
    // Written below stand-ins of the elements that hold it, so that it gets the indentation of
    // its place; its bytes start after the '>' that closes the inner stand-in.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    // The same formatting as in the target stream is needed, or the copied lines would be indented
    // differently from those around them.
    writer.setAutoFormatting(stream.autoFormatting());
    writer.setAutoFormattingIndent(stream.autoFormattingIndent());
    // Two elements are opened, the same depth as dataDepth. They are not closed, so no end tag of
    // theirs gets into the bytes.
    writer.writeStartElement(names::objects);
    writer.writeStartElement(names::objectDataSection);
    // QXmlStreamWriter leaves a start tag open until something follows it. If 30 bytes are written
    // by now, byte 30 becomes the '>' and the alignment starts at 31.
    const qint64 start = buffer.pos() + 1;
    element->writeXml(writer, *this);
    // When the alignment writes nothing, the tag is never closed and the start lies past the end,
    // so the result is empty.
    return start < buffer.data().size() ? buffer.data().mid(int(start)) : QByteArray();
}

// A container has no geometry of its own here, just its "refID" and those of its boxes that are
// present and valid.
void ZriWriter::writeDataContainer(
    const GeometricContainer* container, XmlBytesWriter& writer) const
{
    writer.writeStartElement(names::dataContainer);
    writer.writeAttribute(names::refId, QStringView(indexText(container->getID())));
    if (m_exportOptions.exportOptimalBoxes) {
        if (const geometry3D::OBB* box = container->peekOBB(); box && box->isValid())
            writeOptObb(*box, writer);
        if (const geometry2D::OBB* box = container->peekPlanOBB(); box && box->isValid())
            writeOptObbXY(*box, writer);
    }
    writer.writeEndElement();
}

} // namespace datamodelZri
