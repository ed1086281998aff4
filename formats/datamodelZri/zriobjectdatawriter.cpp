#include <datamodelZri/zriwriter.h>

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

#include <QStringList>
#include <QXmlStreamWriter>

#include <cmath>

namespace datamodelZri {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

const int statusEvery = 50;
// Rotations about x and y below this are not written: the item carries "r" alone.
const double rotationTolerance = 1e-6;

QString fixedNumbers(std::initializer_list<double> values)
{
    QStringList texts;
    for (const double value : values)
        texts.append(formatFixed(value));
    return texts.join(QLatin1Char(' '));
}

// The names written for every point and triangle of a mesh, converted once to the QString the
// stream writer takes instead of once per element.
struct MeshNames
{
    const QString point = names::point;
    const QString number = names::pointNumber;
    const QString x = names::pointX;
    const QString y = names::pointY;
    const QString z = names::pointZ;
    const QString triangle = names::triangle;
    const QString corners[3] = {names::corner1, names::corner2, names::corner3};
};

const MeshNames& meshNames()
{
    static const MeshNames converted;
    return converted;
}

void writePoint(QXmlStreamWriter& writer, int number, const geometry3D::Point& point)
{
    const MeshNames& mesh = meshNames();
    writer.writeEmptyElement(mesh.point);
    writer.writeAttribute(mesh.number, QString::number(number));
    writer.writeAttribute(mesh.x, formatFixed(point.x));
    writer.writeAttribute(mesh.y, formatFixed(point.y));
    writer.writeAttribute(mesh.z, formatFixed(point.z));
}

int countObjects(const domainGeometry3D::Model* model)
{
    QList<model::IContainerObject*> objects;
    model::collectChildObjects(model->getRootContainer(), objects);
    return objects.size();
}

} // namespace

void ZriWriter::writeObjectDataStart(QXmlStreamWriter& writer)
{
    m_objectCounter = 0;
    writer.writeStartElement(names::objectDataSection);
    writer.writeAttribute(names::version, names::objectDataSectionVersion);
}

void ZriWriter::writeObjectDataSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer)
{
    progressStatus(tr("[%1] Writing 'objectDataSection' ... ").arg(m_writerLabel));
    m_objectTotal = countObjects(model) + 1;
    writeObjectDataStart(writer);
    writeObjectData(model->getRoot(), writer);
    writer.writeEndElement();
    m_objectCounter = 0;
    m_objectTotal = 0;
}

void ZriWriter::writeObjectDataSection(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    progressStatus(tr("Writing Object Data Section ... "));
    m_objectTotal = 1;
    for (const domainGeometry3D::Model* model : models)
        m_objectTotal += countObjects(model);
    writeObjectDataStart(writer);
    for (domainGeometry3D::Model* model : models) {
        if (!writeObjectData(model->getRoot(), writer))
            break;
    }
    writer.writeEndElement();
    m_objectCounter = 0;
    m_objectTotal = 0;
}

void ZriWriter::countObject()
{
    ++m_objectCounter;
    if (m_objectCounter % statusEvery != 0 || m_objectTotal < 1)
        return;
    progressStatus(tr("[%1] Writing 'objectDataSection' ... %2 ")
                       .arg(m_writerLabel, tr("(%1/%2)").arg(m_objectCounter).arg(m_objectTotal)));
    progressValue(double(m_objectCounter) / double(m_objectTotal));
}

bool ZriWriter::writeObjectData(GeometricContainer* container, QXmlStreamWriter& writer)
{
    domainGeometry3D::GeometricElement* reference = container->getReference();
    if (reference && !(m_exportOptions.visibleOnly && isHidden(reference)))
        writeElementData(reference, writer);
    if (container->hasOBB() || container->hasOBB2D())
        writeDataContainer(container, writer);
    for (int i = 0; i < container->countedChildCount(); ++i) {
        if (isCancelled())
            return false;
        if (isBeyondFirstRoot(container, i))
            continue;
        if (!writeNodeData(container->childAt(i), writer))
            return false;
    }
    return true;
}

bool ZriWriter::writeNodeData(model::IContainerObject* node, QXmlStreamWriter& writer)
{
    // The data follow what the object section declared, so that every "refID" names an object
    // of the document.
    if (auto* container = dynamic_cast<GeometricContainer*>(node))
        return !passesExportFilter(node) || writeObjectData(container, writer);
    if (auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(node)) {
        if (m_exportOptions.visibleOnly || !m_exportOptions.exportProxies)
            return true;
        for (int i = 0; i < proxy->countedChildCount(); ++i) {
            if (isCancelled())
                return false;
            model::IContainerObject* child = proxy->childAt(i);
            if (dynamic_cast<domainGeometry3D::GeometricProxy*>(child))
                writeNodeData(child, writer);
            else
                writeElementData(child, writer);
        }
        return true;
    }
    const bool surfaceOfShownParts
        = dynamic_cast<Surface*>(node) && m_visibleContainers.contains(node);
    if (passesExportFilter(node) || surfaceOfShownParts)
        writeElementData(node, writer);
    return true;
}

void ZriWriter::writeElementData(model::IContainerObject* node, QXmlStreamWriter& writer)
{
    if (auto* surface = dynamic_cast<Surface*>(node))
        writeData3D(surface, writer);
    else if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(node))
        writeDataLines(lines, writer);
    else if (auto* text = dynamic_cast<domainGeometry3D::ObjectText*>(node))
        writeDataText(text, writer);
    else if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(node))
        writeDataAlignment(alignment, writer);
}

void ZriWriter::writeData3D(Surface* surface, QXmlStreamWriter& writer)
{
    countObject();
    writer.writeStartElement(names::data3D);
    writer.writeAttribute(names::refId, indexText(surface->getID()));
    for (int i = 0; i < surface->getVertexCount(); ++i)
        writePoint(writer, i, *surface->getVertex(i));

    // A surface without material is written whole as well: the object section names the
    // default material for it, and its mesh must not get lost.
    int code = 0;
    const bool closed = surface->isClosedShell(code);
    if (closed)
        writer.writeStartElement(names::solid);
    if (!surface->getFreeTriangles().isEmpty()) {
        writer.writeStartElement(names::face);
        writeTriangles(surface, surface->getFreeTriangles(), writer);
        writer.writeEndElement();
    }
    // A triangle of a polygon is written once, in the polygon's tessellation, even when a
    // face holds it as well: read back twice it would be doubled.
    QVector<bool> inPolygon(surface->getTriangleCount(), false);
    for (const Surface::Polygon& polygon : surface->getPolygons()) {
        for (const geometry3D::TriangleIndex index : polygon.triangles) {
            if (index < geometry3D::TriangleIndex(inPolygon.size()))
                inPolygon[int(index)] = true;
        }
    }
    for (int i = 0; i < surface->getFaceCount(); ++i) {
        QVector<geometry3D::TriangleIndex> triangles;
        for (const geometry3D::TriangleIndex index : surface->getFaces().at(i).triangles) {
            if (index >= geometry3D::TriangleIndex(inPolygon.size()) || !inPolygon.at(int(index)))
                triangles.append(index);
        }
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
        writer.writeAttribute(names::polylineLength, QString::number(polygon.outline.size()));
        QStringList numbers;
        for (const quint32 number : polygon.outline)
            numbers.append(QString::number(number));
        writer.writeAttribute(names::polylinePoints, numbers.join(QLatin1Char(' ')));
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
        if (const geometry3D::OBB* box = surface->peekOBB(); box && box->isValid())
            writeOptObb(*box, writer);
        if (const geometry2D::OBB* box = surface->peekPlanOBB(); box && box->isValid())
            writeOptObbXY(*box, writer);
    }
    writer.writeEndElement();

    // Openings and parts follow, each in an element of its own, as the object section
    // declared them.
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        auto* child = dynamic_cast<Surface*>(surface->childAt(i));
        if (!child || (m_exportOptions.visibleOnly && isHidden(child)))
            continue;
        if (m_exportOptions.surfaceMode == 2 && child->isCompositePart())
            continue;
        writeData3D(child, writer);
    }
}

void ZriWriter::writeTriangles(
    Surface* surface, const QVector<geometry3D::TriangleIndex>& triangles, QXmlStreamWriter& writer)
{
    const QVector<Surface::Triangle>& all = surface->getTriangles();
    const QVector<basic::TriangleUV>& uvs = surface->triangleUVs();
    const bool textured = surface->hasTextureCoordinates();
    const MeshNames& mesh = meshNames();
    for (const geometry3D::TriangleIndex index : triangles) {
        if (index >= geometry3D::TriangleIndex(all.size()))
            continue;
        const Surface::Triangle& triangle = all.at(int(index));
        writer.writeStartElement(mesh.triangle);
        writer.writeAttribute(mesh.corners[0], QString::number(triangle.a));
        writer.writeAttribute(mesh.corners[1], QString::number(triangle.b));
        writer.writeAttribute(mesh.corners[2], QString::number(triangle.c));
        if (textured && index < geometry3D::TriangleIndex(uvs.size())) {
            const basic::TriangleUV::Corner* c = uvs.at(int(index)).corners;
            writer.writeEmptyElement(names::triangleTexture);
            writer.writeAttribute(names::textureCoords,
                fixedNumbers({c[0].u, c[0].v, c[1].u, c[1].v, c[2].u, c[2].v}));
        }
        writer.writeEndElement();
    }
}

void ZriWriter::writeOptObb(const geometry3D::OBB& box, QXmlStreamWriter& writer)
{
    const geometry3D::Point centre = box.center();
    writer.writeEmptyElement(names::optObb);
    writer.writeAttribute(names::obbReference, fixedNumbers({centre.x, centre.y, centre.z}));
    const QLatin1String edges[] = {names::obbEdgeX, names::obbEdgeY, names::obbEdgeZ};
    for (int i = 0; i < 3; ++i) {
        const geometry3D::Point& edge = box.axis(i);
        writer.writeAttribute(edges[i], fixedNumbers({edge.x, edge.y, edge.z}));
    }
}

void ZriWriter::writeOptObbXY(const geometry2D::OBB& box, QXmlStreamWriter& writer)
{
    const geometry2D::Point& a = box.axis(0);
    const geometry2D::Point& b = box.axis(1);
    writer.writeEmptyElement(names::optObbXY);
    writer.writeAttribute(names::obbReference,
        fixedNumbers({box.origin.x + (a.x + b.x) * 0.5, box.origin.y + (a.y + b.y) * 0.5}));
    writer.writeAttribute(names::obbEdgeX, fixedNumbers({a.x, a.y}));
    writer.writeAttribute(names::obbEdgeY, fixedNumbers({b.x, b.y}));
    writer.writeAttribute(names::obbHeight, formatFixed(box.height));
}

void ZriWriter::writeDataLines(domainGeometry3D::ObjectLines* element, QXmlStreamWriter& writer)
{
    countObject();
    writer.writeStartElement(names::dataLines);
    writer.writeAttribute(names::refId, indexText(element->getID()));
    for (int i = 0; i < element->getVertexCount(); ++i)
        writePoint(writer, i, *element->getVertex(i));
    for (const domainGeometry3D::ObjectLines::Line& line : element->getLines()) {
        writer.writeEmptyElement(names::line);
        writer.writeAttribute(names::corner1, QString::number(line.first));
        writer.writeAttribute(names::corner2, QString::number(line.second));
    }
    writer.writeEndElement();
}

void ZriWriter::writeDataText(domainGeometry3D::ObjectText* element, QXmlStreamWriter& writer)
{
    countObject();
    writer.writeStartElement(names::dataText);
    writer.writeAttribute(names::refId, indexText(element->getID()));
    for (const domainGeometry3D::TextItem& item : element->getItems()) {
        // An item without a place cannot be read back anywhere.
        const geometry3D::Point* position = element->getVertex(item.position);
        if (!position)
            continue;
        writer.writeEmptyElement(names::dataTextItem);
        writer.writeAttribute(names::textContent, item.text);
        writer.writeAttribute(names::textHeight, formatGeneral(item.height));
        if (std::fabs(item.rx) < rotationTolerance && std::fabs(item.ry) < rotationTolerance) {
            writer.writeAttribute(names::textRotation, formatGeneral(item.rz));
        } else {
            writer.writeAttribute(names::textRotationX, formatGeneral(item.rx));
            writer.writeAttribute(names::textRotationY, formatGeneral(item.ry));
            writer.writeAttribute(names::textRotationZ, formatGeneral(item.rz));
        }
        writer.writeAttribute(names::pointX, formatGeneral(position->x));
        writer.writeAttribute(names::pointY, formatGeneral(position->y));
        writer.writeAttribute(names::pointZ, formatGeneral(position->z));
    }
    writer.writeEndElement();
}

void ZriWriter::writeDataAlignment(
    domainGeometry3D::ObjectAlignment* element, QXmlStreamWriter& writer)
{
    countObject();
    element->writeXml(writer, *this);
}

void ZriWriter::writeDataContainer(GeometricContainer* container, QXmlStreamWriter& writer)
{
    countObject();
    writer.writeStartElement(names::dataContainer);
    writer.writeAttribute(names::refId, indexText(container->getID()));
    if (m_exportOptions.exportOptimalBoxes) {
        if (const geometry3D::OBB* box = container->peekOBB(); box && box->isValid())
            writeOptObb(*box, writer);
        if (const geometry2D::OBB* box = container->peekPlanOBB(); box && box->isValid())
            writeOptObbXY(*box, writer);
    }
    writer.writeEndElement();
}

} // namespace datamodelZri
