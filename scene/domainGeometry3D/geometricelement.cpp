/*
 * Keeps an element's vertices in one of two states, an array of its own or shared vertices shown
 * placed, and derives boxes, materials and child lists around them. The two pointers share one
 * union, so m_showsPlaced decides which may be read, and the code tests it before touching either.
 * Reading works in both states; handing out a changeable vertex first turns placed vertices into
 * an own array. Computing the box of placed vertices also records whether they lie within the
 * site, and that result holds until they move, are replaced or a box is set from outside.
 */
#include "geometricelement.h"

#include <basic/filenumbers.h>

#include "material.h"
#include "placedvertices.h"
#include "surface.h"

#include <geometry/sitelimits.h>
#include <geometry/str.h>

namespace domainGeometry3D {

namespace {

// Squared distance (m²) under which findVertex takes a vertex for the point asked for.
constexpr double vertexMatchTolerance = 1e-12;

// Six codes pass, -3 to 2; -4 and 3 are refused.
bool isAxisCode(int code)
{
    return code >= -3 && code <= 2;
}

} // namespace

// The virtual base IContainerObject is missing from this list because the class is abstract: the
// concrete class has to initialise it.
GeometricElement::GeometricElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : GeometryBoundedElement(parent, id, name)
    , model::IContainer(parent, true)
{
}

GeometricElement::~GeometricElement()
{
    releaseVertices();
}

bool GeometricElement::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void GeometricElement::computeBoundingBox()
{
    // The reference is to the cached box itself, so extending it below fills the cache directly.
    geometry3D::BoundingBox& box = resetBoundingBox();
    if (m_showsPlaced) {
        // The one pass over the placed vertices that their box, the site check and the render
        // box share until the next move.
        bool within = true;
        for (int i = 0; i < m_vertexCount; ++i) {
            const geometry3D::Point point = m_placed->at(i);
            box.extend(point);
            within = within && geometry3D::withinSite(point);
        }
        m_placedBoxTaken = true;
        m_placedWithinSite = within;
        return;
    }
    for (int i = 0; i < m_vertexCount; ++i)
        box.extend(m_vertices[i]);
}

geometry3D::OBB GeometricElement::computeOBBRotated(
    double angle1, double angle2, double angle3) const
{
    return geometry3D::OBB::fromPointsRotated(vertexVector(), angle1, angle2, angle3);
}

geometry3D::OBB GeometricElement::computeOBB(double tolerance) const
{
    return geometry3D::OBB::fromPoints(vertexVector(), tolerance);
}

geometry2D::OBB GeometricElement::computeOBB2DAtAngle(double angle) const
{
    return geometry2D::OBB::fromPointsAtAngle(planVertexVector(), angle);
}

geometry2D::OBB GeometricElement::computeOBB2D(double tolerance) const
{
    return geometry2D::OBB::fromPoints(planVertexVector(), tolerance);
}

void GeometricElement::transform(const geometry3D::STR& str)
{
    if (m_showsPlaced) {
        m_placed->moveBy(str);
        // The recorded box and site result belong to the old position; left set,
        // verticesWithinSite would answer for where the vertices used to be.
        m_placedBoxTaken = false;
    }
    // While vertices are shown placed, m_vertices is the same storage as m_placed and points to no
    // array of points, so the loop must not run.
    for (int i = 0; !m_showsPlaced && i < m_vertexCount; ++i)
        str.transform(m_vertices[i]);
    GeometryBoundedElement::transform(str);
}

bool GeometricElement::isCompositePart() const
{
    model::IContainer* parent = getParent();
    return parent && dynamic_cast<GeometricElement*>(parent->getObject()) != nullptr;
}

// Walks until childAt gives null instead of using a count, and an opening counts as well, since it
// is a geometric element too.
bool GeometricElement::hasCompositeParts() const
{
    const model::IContainerObject* child = nullptr;
    for (int i = 0; (child = childAt(i)) != nullptr; ++i) {
        if (dynamic_cast<const GeometricElement*>(child))
            return true;
    }
    return false;
}

void GeometricElement::getCompositeParts(QList<model::IObject*>& parts) const
{
    // The qualified call takes the container's own count even where a derived class overrides
    // childCount to leave openings out; the filter below does that here.
    for (int i = 0; i < model::IContainer::childCount(); ++i) {
        model::IContainerObject* child = childAt(i);
        const auto* element = dynamic_cast<const GeometricElement*>(child);
        model::IObject* object = child->getObject();
        // A child that is no geometric element is kept as a part; only elements marked as openings
        // are skipped.
        if (object && (!element || !element->isOpening()))
            parts.append(object);
    }
}

void GeometricElement::addOpening(Surface* opening)
{
    if (!opening)
        return;
    // Marked before it is added, so that it is already an opening when it joins the children.
    opening->setOpening(true);
    addChild(opening, true);
}

bool GeometricElement::hasOpenings() const
{
    QList<Surface*> openings;
    getOpenings(openings);
    return !openings.isEmpty();
}

void GeometricElement::getOpenings(QList<Surface*>& openings) const
{
    for (int i = 0; i < model::IContainer::childCount(); ++i) {
        auto* surface = dynamic_cast<Surface*>(childAt(i));
        if (surface && surface->isOpening())
            openings.append(surface);
    }
}

// The pointers lead into the element's array and dangle once the vertices are replaced or the
// element is destroyed. Changing a point through them does not update the cached box.
QList<geometry3D::Point*> GeometricElement::getVertexList()
{
    QList<geometry3D::Point*> vertices;
    if (m_showsPlaced)
        ownPlacedVertices();
    vertices.reserve(m_vertexCount);
    for (int i = 0; i < m_vertexCount; ++i)
        vertices.append(&m_vertices[i]);
    return vertices;
}

void GeometricElement::permuteAxes(int a, int b, int c)
{
    if ((a == 0 && b == 1 && c == 2) || !isAxisCode(a) || !isAxisCode(b) || !isAxisCode(c))
        return;
    if (m_showsPlaced)
        ownPlacedVertices();
    for (int i = 0; i < m_vertexCount; ++i)
        m_vertices[i].reorderAxes(a, b, c);
}

// The limit is on the squared distance, so a match must be closer than 1e-6 m: 5e-7 m gives
// 2.5e-13 and matches, 2e-6 m gives 4e-12 and does not. Placed vertices are copied even if nothing
// is found, because the result may be changed by the caller.
geometry3D::Point* GeometricElement::findVertex(double x, double y, double z)
{
    const geometry3D::Point point(x, y, z);
    if (m_showsPlaced)
        ownPlacedVertices();
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertices[i].squaredDistance(point) < vertexMatchTolerance)
            return &m_vertices[i];
    }
    return nullptr;
}

int GeometricElement::getVertexCount() const
{
    return m_vertexCount;
}

int GeometricElement::getPolygonCount() const
{
    return 0;
}

bool GeometricElement::geometryFromVariantMap(const QVariantMap&)
{
    return false;
}

void GeometricElement::drawPlan(QPainter&) const
{
}

void GeometricElement::prepareSelectionRenderData(bool, bool) { }

void GeometricElement::onMaterialChanged(Material*)
{
}

geometry3D::Point* GeometricElement::getVertex(int index)
{
    if (index < 0 || index >= m_vertexCount)
        return nullptr;
    if (m_showsPlaced)
        ownPlacedVertices();
    return &m_vertices[index];
}

const geometry3D::Point* GeometricElement::getVertex(int index) const
{
    if (index < 0 || index >= m_vertexCount)
        return nullptr;
    // A constant address needs no own copy, so the element goes on showing the shared vertices.
    return m_showsPlaced ? m_placed->placedArray() + index : &m_vertices[index];
}

// The index is not checked here, unlike in getVertex; callers keep it within the count.
geometry3D::Point GeometricElement::vertexAt(int index) const
{
    return m_showsPlaced ? m_placed->at(index) : m_vertices[index];
}

geometry3D::Point* GeometricElement::getFirstVertex()
{
    return getVertex(0);
}

// After setMaterial(A) and setMaterial(B), B is current and A original, so resetMaterial returns
// to A. The test is on the current material: if that is null, an original already recorded is
// replaced. Setting the same material again still notifies.
void GeometricElement::setMaterial(Material* material)
{
    if (!material)
        return;
    if (!m_material)
        m_originalMaterial = material;
    m_material = material;
    notifyMaterialChanged();
}

void GeometricElement::resetMaterial()
{
    if (!m_originalMaterial)
        return;
    m_material = m_originalMaterial;
    notifyMaterialChanged();
}

void GeometricElement::setInitialMaterial(Material* material)
{
    if (!material)
        return;
    m_material = material;
    m_originalMaterial = material;
    notifyMaterialChanged();
}

Material* GeometricElement::getOriginalMaterial() const
{
    return m_originalMaterial ? m_originalMaterial : m_material;
}

QString GeometricElement::getMaterialID() const
{
    return m_material ? m_material->getID() : QString();
}

void GeometricElement::setChangeCallback(void* userData, ChangeCallback callback)
{
    m_materialChanged = ElementCallback<ChangeCallback>::of(userData, callback);
}

// The former vertices go first, even when the new array is refused. The cached box is left as it
// was.
void GeometricElement::setVertices(std::unique_ptr<geometry3D::Point[]> vertices, int count)
{
    releaseVertices();
    if (!vertices || count < 1)
        return;
    m_vertices = vertices.release();
    m_vertexCount = count;
}

void GeometricElement::setPlacedVertices(std::unique_ptr<PlacedVertices> placed)
{
    releaseVertices();
    if (!placed || placed->count() < 1)
        return;
    // The count is read before release(), which leaves the unique_ptr null.
    m_vertexCount = placed->count();
    m_placed = placed.release();
    m_showsPlaced = true;
}

void GeometricElement::setBoundingBox(const geometry3D::BoundingBox& box)
{
    // A box given from outside says nothing about the placed vertices, so the recorded site result
    // is dropped and verticesWithinSite tests them one by one again.
    m_placedBoxTaken = false;
    GeometryBoundedElement::setBoundingBox(box);
}

bool GeometricElement::verticesWithinSite() const
{
    if (m_showsPlaced && m_placedBoxTaken)
        return m_placedWithinSite;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (!geometry3D::withinSite(vertexAt(i)))
            return false;
    }
    return true;
}

const geometry3D::BoundingBox* GeometricElement::placedBoxWithinSite() const
{
    return m_showsPlaced && m_placedBoxTaken && m_placedWithinSite ? peekBoundingBox() : nullptr;
}

// The copy is finished before the placed object is deleted, and that happens before m_vertices is
// assigned: both pointers share storage, so an earlier assignment would lose the object.
// m_placedBoxTaken may stay set, as its readers check m_showsPlaced first.
void GeometricElement::ownPlacedVertices()
{
    auto* own = new geometry3D::Point[size_t(m_vertexCount)];
    for (int i = 0; i < m_vertexCount; ++i)
        own[i] = m_placed->at(i);
    delete m_placed;
    m_vertices = own;
    m_showsPlaced = false;
}

// The flag picks the matching delete for the union's pointer. Clearing it with the pointer and
// count returns the element to an empty own array, so a repeated call deletes only null.
void GeometricElement::releaseVertices()
{
    if (m_showsPlaced)
        delete m_placed;
    else
        delete[] m_vertices;
    m_vertices = nullptr;
    m_vertexCount = 0;
    m_showsPlaced = false;
    m_placedBoxTaken = false;
}

void GeometricElement::assignMaterialsQuietly(Material* current, Material* original)
{
    m_material = current;
    m_originalMaterial = original;
}

// The element's own hook runs before the registered callback, so the receiver meets an element
// that has already reacted to the material.
void GeometricElement::notifyMaterialChanged()
{
    onMaterialChanged(m_material);
    if (const ElementCallback<ChangeCallback>* callback = m_materialChanged)
        callback->function(callback->receiver, this, m_material);
}

QVector<geometry3D::Point> GeometricElement::vertexVector() const
{
    if (!m_showsPlaced)
        return QVector<geometry3D::Point>(m_vertices, m_vertices + m_vertexCount);
    QVector<geometry3D::Point> points;
    points.reserve(m_vertexCount);
    for (int i = 0; i < m_vertexCount; ++i)
        points.append(m_placed->at(i));
    return points;
}

QVector<geometry2D::Point> GeometricElement::planVertexVector() const
{
    QVector<geometry2D::Point> points;
    points.reserve(m_vertexCount);
    for (int i = 0; i < m_vertexCount; ++i)
        points.append(vertexAt(i).toPoint2D());
    return points;
}

// Seven numbers give two points: i takes 0 and 3, and at 6 the test 8 < 7 fails, so the seventh
// number is dropped.
QVector<geometry3D::Point> GeometricElement::pointsFromVariantList(const QVariantList& coordinates)
{
    QVector<geometry3D::Point> points;
    points.reserve(coordinates.size() / 3);
    for (int i = 0; i + 2 < coordinates.size(); i += 3) {
        points.append(geometry3D::Point(basic::plainNumber(coordinates.at(i)),
            basic::plainNumber(coordinates.at(i + 1)), basic::plainNumber(coordinates.at(i + 2))));
    }
    return points;
}

} // namespace domainGeometry3D
