#include "geometryboundedelement.h"

#include <geometry/str.h>

#include <xqtglData/renderobjects.h>

namespace domainGeometry3D {

namespace {

// The tolerance of the plan box search after a tilting transformation.
constexpr double planBoxTolerance = 0.001;

} // namespace

GeometryBoundedElement::GeometryBoundedElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : GeometryBaseElement(parent, id, name)
    , m_renderObjectId(xqtgl::RenderObjects::instance().createObject())
{
}

GeometryBoundedElement::~GeometryBoundedElement()
{
    xqtgl::RenderObjects::instance().deleteObject(m_renderObjectId);
}

const geometry3D::BoundingBox* GeometryBoundedElement::cachedBoundingBox() const
{
    return m_boundingBox.get();
}

const geometry3D::BoundingBox& GeometryBoundedElement::getBoundingBox()
{
    if (!m_boundingBox)
        computeBoundingBox();
    // A derived class that computes nothing still leaves a box to answer with.
    if (!m_boundingBox)
        resetBoundingBox();
    return *m_boundingBox;
}

void GeometryBoundedElement::setBoundingBox(const geometry3D::BoundingBox& box)
{
    if (m_boundingBox)
        *m_boundingBox = box;
    else
        m_boundingBox = std::make_unique<geometry3D::BoundingBox>(box);
}

bool GeometryBoundedElement::hasBoundingBox() const
{
    return m_boundingBox != nullptr;
}

geometry3D::Sphere GeometryBoundedElement::getBoundingSphere()
{
    return geometry3D::Sphere::fromBox(getBoundingBox());
}

bool GeometryBoundedElement::hasOBB() const
{
    return m_obb != nullptr;
}

geometry3D::OBB GeometryBoundedElement::getOBB() const
{
    return m_obb ? *m_obb : geometry3D::OBB();
}

const geometry3D::OBB* GeometryBoundedElement::cachedOBB() const
{
    return m_obb.get();
}

void GeometryBoundedElement::setOBB(const geometry3D::OBB& box)
{
    if (m_obb)
        *m_obb = box;
    else
        m_obb = std::make_unique<geometry3D::OBB>(box);
}

bool GeometryBoundedElement::hasOBB2D() const
{
    return m_obb2D != nullptr;
}

geometry2D::OBB GeometryBoundedElement::getOBB2D() const
{
    return m_obb2D ? *m_obb2D : geometry2D::OBB();
}

const geometry2D::OBB* GeometryBoundedElement::cachedOBB2D() const
{
    return m_obb2D.get();
}

void GeometryBoundedElement::setOBB2D(const geometry2D::OBB& box)
{
    if (m_obb2D)
        *m_obb2D = box;
    else
        m_obb2D = std::make_unique<geometry2D::OBB>(box);
}

void GeometryBoundedElement::clearOBB()
{
    m_obb.reset();
}

void GeometryBoundedElement::clearOBB2D()
{
    m_obb2D.reset();
}

void GeometryBoundedElement::transform(const geometry3D::STR& str)
{
    if (m_boundingBox)
        computeBoundingBox();
    if (m_obb2D) {
        const int axes = str.rotationAxes();
        if (axes != 0 && axes != 4)
            updateOBB2D(planBoxTolerance);
        else
            m_obb2D->transform(str);
    }
    if (m_obb)
        m_obb->transform(str);
}

void GeometryBoundedElement::updateOBB(double tolerance)
{
    setOBB(computeOBB(tolerance));
}

void GeometryBoundedElement::updateOBB2D(double tolerance)
{
    setOBB2D(computeOBB2D(tolerance));
}

void GeometryBoundedElement::setGeometryChangedCallback(
    void* receiver, GeometryChangedCallback callback)
{
    m_callbackReceiver = receiver;
    m_callback = callback;
}

geometry3D::BoundingBox& GeometryBoundedElement::resetBoundingBox()
{
    if (m_boundingBox)
        m_boundingBox->reset();
    else
        m_boundingBox = std::make_unique<geometry3D::BoundingBox>();
    return *m_boundingBox;
}

void GeometryBoundedElement::notifyGeometryChanged()
{
    if (m_callback)
        m_callback(m_callbackReceiver, this);
}

} // namespace domainGeometry3D
