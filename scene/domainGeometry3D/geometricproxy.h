#pragma once

#include <domainGeometry3D/geometrybaseelement.h>

namespace model {
class IProject;
} // namespace model

namespace domainGeometry3D {

// A tree node that stands for another geometric object, found by its identifier. Until the
// target is known the proxy keeps the identifier; as a tree node it stands for its target
// (null while unresolved). It never deletes its target.
class GeometricProxy : public GeometryBaseElement, public model::IContainer, public model::IProxy
{
public:
    GeometricProxy(model::IContainer* parent, const QString& id, const QString& name);
    ~GeometricProxy() override;

    model::IObject* getObject() override;
    // A blank type text only, as for every container.
    bool acceptsChildType(const QString& type) const override;

    GeometryBaseElement* getReferencedObject() const { return m_referencedObject; }
    void setReferencedObject(GeometryBaseElement* object) { m_referencedObject = object; }
    const QString& getReferencedId() const { return m_referencedId; }
    // Only while no target is set.
    void setReferencedId(const QString& id);

private:
    GeometryBaseElement* m_referencedObject = nullptr;
    QString m_referencedId;
};

// Gives every proxy below the root (at any depth, proxies' own children included) that has no
// target but an identifier the object the project finds under it, when that is a geometric
// object. The application's project calls this after a geometry document was listed.
void resolveGeometricProxies(model::IContainer* root, model::IProject& project);

} // namespace domainGeometry3D
