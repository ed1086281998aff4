#pragma once

#include <domainGeometry3D/elementcallback.h>
#include <domainGeometry3D/geometrybaseelement.h>

#include <geometry/boundingbox.h>
#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <memory>

namespace geometry3D {
class STR;
} // namespace geometry3D

namespace domainGeometry3D {

// A geometric object with cached bounding volumes: an axis-aligned box computed on demand, and
// an oriented box and a plan oriented box that exist only once set. It also carries the
// geometry-changed callback through which the scene learns that the object's geometry, and
// with it its render data and box, changed.
class GeometryBoundedElement : public GeometryBaseElement
{
public:
    using GeometryChangedCallback = void (*)(void* receiver, GeometryBoundedElement* element);

    GeometryBoundedElement(model::IContainer* parent, const QString& id, const QString& name);
    ~GeometryBoundedElement() override;

    // The cached box or null; never computes.
    virtual const geometry3D::BoundingBox* peekBoundingBox() const;
    // The cached box, computed first when none is cached.
    virtual const geometry3D::BoundingBox& getBoundingBox();
    virtual void setBoundingBox(const geometry3D::BoundingBox& box);
    virtual bool hasBoundingBox() const;
    // Recomputes the cached box from the object's geometry.
    virtual void computeBoundingBox() = 0;
    // Around the centre of the box, through its minimum corner. A cached box is used as it is,
    // even when the geometry moved since.
    virtual geometry3D::Sphere getBoundingSphere();

    virtual bool hasOBB() const;
    // A copy of the cached oriented box; the all-zero box when none is cached.
    virtual geometry3D::OBB getOBB() const;
    // The cached oriented box or null.
    virtual const geometry3D::OBB* peekOBB() const;
    // Caches a copy and rebuilds its outline meshes.
    virtual void setOBB(const geometry3D::OBB& box);
    // The oriented box of the object's points in the frame of three rotation angles (radians).
    virtual geometry3D::OBB computeOBBRotated(
        double angle1, double angle2, double angle3) const = 0;
    // The oriented box of least volume, searched down to the angle tolerance.
    virtual geometry3D::OBB computeOBB(double tolerance) const = 0;

    virtual bool hasOBB2D() const;
    // A copy of the cached plan box; the all-zero box when none is cached.
    virtual geometry2D::OBB getOBB2D() const;
    // The cached plan box or null.
    virtual const geometry2D::OBB* peekPlanOBB() const;
    // Caches a copy and rebuilds its outline meshes.
    virtual void setOBB2D(const geometry2D::OBB& box);
    // The plan box whose axes are turned by the angle (radians).
    virtual geometry2D::OBB computeOBB2DAtAngle(double angle) const = 0;
    // The plan box of least area, searched down to the angle tolerance.
    virtual geometry2D::OBB computeOBB2D(double tolerance) const = 0;

    // Drop the cached box and its outline meshes.
    virtual void clearOBB();
    virtual void clearOBB2D();

    // Brings the cached volumes after the geometry: derived classes move their own points
    // first, then call this. A cached box is recomputed and a cached oriented box transformed;
    // a cached plan box is transformed when the rotation turns about z alone (or not at all)
    // and searched anew otherwise, since a tilted object has a different plan.
    virtual void transform(const geometry3D::STR& str);

    // Searches and caches the oriented box or plan box.
    void updateOBB(double tolerance);
    void updateOBB2D(double tolerance);

    // Replace the outline meshes of the oriented box (OrientedBoxOutlineMeshTag) or of the
    // plan box (PlanBoxOutlineMeshTag) in the render object: the three edges leaving the
    // origin corner in the three axis colours and the other nine edges as one mesh, all
    // auxiliary. Without a cached box only the old outline goes. The plan box outline is a
    // prism from the bottom to the top of the axis-aligned box, which it recomputes first.
    // Both end with the geometry-changed callback.
    void rebuildOBBOutline();
    void rebuildOBB2DOutline();

    // The element's render object, which holds every render mesh of the element; it lives as
    // long as the element and keeps its identifier.
    quint32 getRenderObjectId() const { return m_renderObjectId; }
    // A number no other element of the process had or will have, also when a new element is
    // made where a deleted one lay: the key of values kept for the element.
    quint64 getSerial() const { return m_serial; }

    // Registers the receiver and its function; a null function unregisters.
    void setGeometryChangedCallback(void* receiver, GeometryChangedCallback callback);

protected:
    // The cached box, created when absent and reset to the empty box: where
    // computeBoundingBox starts.
    geometry3D::BoundingBox& resetBoundingBox();
    // Calls the geometry-changed callback when one is registered.
    void notifyGeometryChanged();

private:
    // The oriented boxes, which few elements have.
    struct OrientedBoxes
    {
        std::unique_ptr<geometry3D::OBB> box;
        std::unique_ptr<geometry2D::OBB> plan;
    };
    geometry3D::OBB* obb() const { return m_orientedBoxes ? m_orientedBoxes->box.get() : nullptr; }
    geometry2D::OBB* planObb() const
    {
        return m_orientedBoxes ? m_orientedBoxes->plan.get() : nullptr;
    }
    OrientedBoxes& orientedBoxes();
    // Frees the boxes' holder once neither box is there.
    void dropEmptyOrientedBoxes();

    quint32 m_renderObjectId = 0;
    // The serial and whether the cached box is there share one word.
    quint64 m_serial : 63;
    quint64 m_hasBoundingBox : 1;
    const ElementCallback<GeometryChangedCallback>* m_geometryChanged = nullptr;
    // The cached box, valid while m_hasBoundingBox is set. Nearly every element has one, and
    // a drawing makes elements by the hundred thousand: it is part of the element rather than
    // a block of its own.
    geometry3D::BoundingBox m_boundingBox;
    std::unique_ptr<OrientedBoxes> m_orientedBoxes;
};

} // namespace domainGeometry3D
