/*
 * Turns an XML fragment into one new model element and writes a surface's triangles back as XML.
 * An import finds the parent, walks the stream to the first element kind it knows, lets the reader
 * of that kind construct the element and consume its children, then registers the result in the
 * repository. The readers share one forward-only stream, so attributes must be taken before the
 * children are read. An element already hangs in the model while its XML is still being read, so a
 * parse error met on the way takes it out again.
 */
#include "elementxml.h"

#include "genericelement.h"
#include "geometriccontainer.h"
#include "geometricproxy.h"
#include "geometrymodel.h"
#include "material.h"
#include "objectlines.h"
#include "objectpoint.h"
#include "objecttext.h"
#include "surface.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/mathutils.h>
#include <basic/textutils.h>
#include <geometry/pointlist.h>
#include <geometry/sitelimits.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/project.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>

namespace domainGeometry3D {

namespace {

// Points of a fragment closer than this (m) merge.
constexpr double xmlMergeTolerance = 1e-5;
// The angle (degrees) within which neighbouring triangles of a read surface form one face.
constexpr double xmlFaceAngle = 15.0;

// The result codes of importObjectsXml.
constexpr int codeCreated = 1;
constexpr int codeNoParent = -1;
// A known element was met but gave no object, as with a text element whose items are all empty.
constexpr int codeNothingCreated = -4;
constexpr int codeNotWellFormed = -5;
constexpr int codeNoKnownElement = -10;

const QString object3DName = QStringLiteral("object3D");
const QString objectLinesName = QStringLiteral("objectLines");
const QString objectTextName = QStringLiteral("objectText");
const QString objectPointName = QStringLiteral("objectPoint");
const QString genericObjectName = QStringLiteral("genericObject");
const QString containerName = QStringLiteral("container");
const QString objectProxyName = QStringLiteral("objectProxy");

// The default material of an element kind, taken when "matID" names none.
struct DefaultMaterial
{
    QString name;
    QColor colour;
};

// The kind "object3D" has no branch of its own and takes the last, white default.
DefaultMaterial defaultMaterialOf(const QStringRef& kind)
{
    if (kind == objectLinesName)
        return {QStringLiteral("default-mat-lines"), QColor(127, 127, 127, 255)};
    if (kind == objectTextName)
        return {QStringLiteral("default-mat-text"), QColor(0, 0, 0, 255)};
    if (kind == objectPointName)
        return {QStringLiteral("default-mat-point"), QColor(127, 127, 255, 255)};
    return {QStringLiteral("default-mat"), QColor(255, 255, 255, 255)};
}

// Empty when the attribute is missing. Attributes belong to the current start element, so this
// must run before the reader moves on.
QString text(const QXmlStreamReader& reader, const char* attribute)
{
    return reader.attributes().value(QLatin1String(attribute)).toString();
}

// Locale-independent; 0 when missing, unreadable, no number or beyond any real site ("nan",
// "inf", 1e999, 1e300).
double number(const QXmlStreamReader& reader, const char* attribute)
{
    double value = 0.0;
    geometry3D::readSiteNumber(reader.attributes().value(QLatin1String(attribute)), value);
    return value;
}

// 0 when missing or unreadable.
quint32 index(const QXmlStreamReader& reader, const char* attribute)
{
    return basic::plainUnsigned(reader.attributes().value(QLatin1String(attribute)));
}

geometry3D::Point point(const QXmlStreamReader& reader)
{
    return geometry3D::Point(number(reader, "x"), number(reader, "y"), number(reader, "z"));
}

// Compares the local name, without a namespace prefix, while importObjectsXml picks the element
// kind by its qualified name.
bool isStart(const QXmlStreamReader& reader, const char* name)
{
    return reader.isStartElement() && reader.name() == QLatin1String(name);
}

// Nesting is not counted: the first end tag of that name ends the loops that wait for it.
bool isEnd(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.name() == name;
}

// Six significant digits with a decimal point in every locale: 12.3456789 becomes "12.3457" and
// 1234567 becomes "1.23457e+06".
QString formatCoordinate(double value)
{
    return QString::number(value, 'g', 6);
}

// Takes the object out of the model again: through the application's project when the model
// belongs to one, otherwise out of the repository and the tree.
void discardObject(Model& model, GeometryBaseElement* object)
{
    model::IProject* project = model.getProject();
    if (model::IGlobalProject* global = project ? project->getGlobalProject() : nullptr) {
        // The list is handed over as a variable because its state afterwards decides: if it comes
        // back empty, the object is not touched again here; otherwise the steps below remove it.
        QList<model::Element*> elements {object};
        global->deleteElements(elements, false);
        if (elements.isEmpty())
            return;
    }
    // The object goes last. Its identifier is still needed for the repository and its parent for
    // the tree, and deleting it before removeChild would leave the parent with a dangling pointer.
    model::Repository* repository = model.getRepository();
    repository->removeProperties(object->getID());
    repository->removeObjectById(object->getID());
    if (model::IContainer* parent = object->getParent())
        parent->removeChild(object);
    delete object;
}

} // namespace

// Collects all points and triangles first and sets them in one go. When the document ends inside
// the element it returns before setTriangles, so nothing read so far reaches the surface.
bool Surface::readXml(QXmlStreamReader& reader)
{
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    while (!isEnd(reader, object3DName)) {
        reader.readNext();
        if (reader.atEnd())
            return false;
        if (isStart(reader, "p")) {
            points.append(point(reader));
        } else if (isStart(reader, "t")) {
            const quint32 corners[3]
                = {index(reader, "p1"), index(reader, "p2"), index(reader, "p3")};
            // Counts only the points read so far, so a triangle must follow its points. With three
            // points read, the corners 0, 1, 2 are kept and 0, 1, 3 are dropped, even if a fourth
            // point comes later.
            const quint32 count = quint32(points.size());
            if (corners[0] < count && corners[1] < count && corners[2] < count)
                indices << corners[0] << corners[1] << corners[2];
        }
    }
    // The faces are formed from the merged triangles, so setTriangles has to come before
    // computeFaces.
    setTriangles(points, indices, {}, xmlMergeTolerance);
    computeFaces(xmlFaceAngle);
    computeEdges();
    return true;
}

// Points go out in vertex order ahead of the triangles, so the corner indices match the positions
// that readXml counts. The element carries no "name" and no "matID"; a fragment read back as it
// stands gets an empty name and the default material.
void Surface::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(object3DName);
    for (int i = 0; i < getVertexCount(); ++i) {
        const geometry3D::Point* p = getVertex(i);
        writer.writeStartElement(QStringLiteral("p"));
        writer.writeAttribute(QStringLiteral("x"), formatCoordinate(p->x));
        writer.writeAttribute(QStringLiteral("y"), formatCoordinate(p->y));
        writer.writeAttribute(QStringLiteral("z"), formatCoordinate(p->z));
        writer.writeEndElement();
    }
    for (const Triangle& t : m_triangles) {
        writer.writeStartElement(QStringLiteral("t"));
        writer.writeAttribute(QStringLiteral("p1"), QString::number(t.a));
        writer.writeAttribute(QStringLiteral("p2"), QString::number(t.b));
        writer.writeAttribute(QStringLiteral("p3"), QString::number(t.c));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

Surface* createObject3DFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader)
{
    auto* surface = new Surface(parent, id, text(reader, "name"));
    // The result can be ignored: a document that ends too early leaves the reader in its error
    // state, which importObjectsXml checks before it reports success.
    surface->readXml(reader);
    return surface;
}

ObjectPoint* createObjectPointFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader)
{
    auto* element = new ObjectPoint(parent, id, text(reader, "name"));
    while (!isEnd(reader, objectPointName)) {
        reader.readNext();
        if (reader.atEnd())
            break;
        // Only the first point counts. The loop stops there and leaves the reader inside the
        // element.
        if (isStart(reader, "p")) {
            element->setPoint(point(reader));
            break;
        }
    }
    return element;
}

ObjectLines* createObjectLinesFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader)
{
    auto* element = new ObjectLines(parent, id, text(reader, "name"));
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    // Unlike in Surface::readXml, the index pairs are collected unchecked, because a segment may
    // come before its points and the number of points is known only at the end.
    while (!isEnd(reader, objectLinesName) && !reader.atEnd()) {
        reader.readNext();
        if (isStart(reader, "p"))
            points.append(point(reader));
        else if (isStart(reader, "l"))
            indices << index(reader, "p1") << index(reader, "p2");
    }
    // Pairs that name no point read are dropped here.
    element->setLines(points, indices, xmlMergeTolerance);
    return element;
}

ObjectText* createObjectTextFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader)
{
    auto* element = new ObjectText(parent, id, text(reader, "name"));
    geometry3D::PointList positions;
    QVector<TextItem> items;
    QVector<int> itemPositions;
    while (!isEnd(reader, objectTextName) && !reader.atEnd()) {
        reader.readNext();
        if (!isStart(reader, "textItem"))
            continue;
        // An item without text is skipped before anything is stored, which keeps items and
        // itemPositions the same length, entry for entry.
        const QString content = text(reader, "c");
        if (content.isEmpty())
            continue;
        TextItem item;
        item.text = content;
        item.height = number(reader, "h");
        // The file holds degrees and the item takes radians: 90 is passed on as about 1.5708.
        item.setRotationX(basic::degToRad(number(reader, "rx")));
        item.setRotationY(basic::degToRad(number(reader, "ry")));
        item.setRotationZ(basic::degToRad(number(reader, "rz")));
        items.append(item);
        itemPositions.append(positions.add(point(reader)));
    }

    // The constructor was given the parent, so the element is taken out of it before it is
    // deleted. Callers must expect null here, which the other readers do not return.
    if (items.isEmpty()) {
        if (parent)
            parent->removeChild(element);
        delete element;
        return nullptr;
    }
    int count = 0;
    // The array returned by merge belongs to this function, hence the unique_ptr. The negative
    // tolerance goes with each item having a vertex of its own, even where two items share a
    // place.
    const std::unique_ptr<geometry3D::Point[]> vertices(positions.merge(count, -1.0));
    element->setPositions(QVector<geometry3D::Point>(vertices.get(), vertices.get() + count));
    for (int i = 0; i < items.size(); ++i) {
        // add gave an index into the unmerged list. mergedIndex translates it into the array set
        // above, so it can be asked only after merge.
        items[i].position = positions.mergedIndex(itemPositions.at(i));
        element->addTextItem(items.at(i));
    }
    return element;
}

// Creates at most one object: the first known element that yields one ends the loop, and later
// siblings are not read. Known elements are found at any depth, since unknown ones around them are
// just passed over. A text element that yields nothing lets the search go on.
GeometryBaseElement* Model::importObjectsXml(
    basic::ErrorCode& error, const QString& id, const QString& parentId, const QString& xml)
{
    error.reset();
    // An unknown identifier and an object that cannot hold children both end as null here and give
    // the same code.
    auto* parent = dynamic_cast<model::IContainer*>(getRepository()->getObject(parentId));
    if (!parent) {
        error.code = codeNoParent;
        return nullptr;
    }

    QXmlStreamReader reader(xml);
    GeometryBaseElement* created = nullptr;
    bool knownElementMet = false;
    while (!reader.atEnd() && !created) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // A view into the reader's text, not a copy, so it is compared only before a reader
        // function moves the stream on.
        const QStringRef kind = reader.qualifiedName();
        if (kind == object3DName || kind == objectLinesName || kind == objectTextName
            || kind == objectPointName) {
            knownElementMet = true;
            // The material is looked up before the element is read, because afterwards the reader
            // no longer stands on the start element that carries "matID".
            Material* material = getMaterialById(text(reader, "matID"));
            if (!material) {
                const DefaultMaterial fallback = defaultMaterialOf(kind);
                material = getOrCreateMaterial(fallback.name, fallback.colour, 0.0);
            }
            GeometricElement* element = nullptr;
            if (kind == object3DName)
                element = createObject3DFromXml(parent, id, reader);
            else if (kind == objectLinesName)
                element = createObjectLinesFromXml(parent, id, reader);
            else if (kind == objectTextName)
                element = createObjectTextFromXml(parent, id, reader);
            else
                element = createObjectPointFromXml(parent, id, reader);
            if (element) {
                element->setMaterial(material);
                model::addFileObject(*getRepository(), element);
                created = element;
            }
        } else if (kind == genericObjectName) {
            knownElementMet = true;
            created = new GenericElement(parent, id, text(reader, "name"));
            model::addFileObject(*getRepository(), created);
            // The element is read to its end: broken XML inside it must not leave it behind.
            reader.skipCurrentElement();
        } else if (kind == containerName) {
            knownElementMet = true;
            auto* container = new GeometricContainer(parent, id, text(reader, "name"));
            container->setComposite(basic::toBool(text(reader, "composite")));
            model::addFileObject(*getRepository(), container);
            created = container;
            // The content is skipped, not imported: elements nested in the container create no
            // objects.
            reader.skipCurrentElement();
        } else if (kind == objectProxyName) {
            knownElementMet = true;
            auto* proxy = new GeometricProxy(parent, id, text(reader, "name"));
            model::addFileObject(*getRepository(), proxy);
            created = proxy;
            // Taken before skipCurrentElement, which moves the reader past these attributes.
            const QString referencedId = text(reader, "objID");
            model::IModel* owner = nullptr;
            model::Element* target
                = getProject() ? getProject()->findObject(referencedId, &owner) : nullptr;
            // The cast fails for a missing target, for a missing project and for an object of
            // another type. In these cases the proxy keeps just the identifier.
            if (auto* object = dynamic_cast<GeometryBaseElement*>(target))
                proxy->setReferencedObject(object);
            else
                proxy->setReferencedId(referencedId);
            reader.skipCurrentElement();
        }
    }

    // Comes before the test for success, since an element may have been created and registered
    // from XML that broke off inside it. The caller then gets null and the model keeps no
    // half-read object.
    if (reader.hasError()) {
        if (created)
            discardObject(*this, created);
        error.code = codeNotWellFormed;
        return nullptr;
    }
    if (created) {
        // Reached only on success, so a failed import does not count as a modification.
        getMetaData().addModification();
        error.code = codeCreated;
        return created;
    }
    error.code = knownElementMet ? codeNothingCreated : codeNoKnownElement;
    return nullptr;
}

} // namespace domainGeometry3D
