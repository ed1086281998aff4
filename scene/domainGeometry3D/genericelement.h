#pragma once

#include <domainGeometry3D/geometrybaseelement.h>

namespace domainGeometry3D {

// An object of the geometry domain without geometry of its own, created by importers and
// factories for objects that carry only properties.
class GenericElement : public GeometryBaseElement
{
public:
    GenericElement(model::IContainer* parent, const QString& id, const QString& name);
    ~GenericElement() override;

    // The element's flag for the key "name"; false for every other key.
    virtual bool isKeyFlagged(const QString& key) const;
    // Whether the key is blank.
    virtual bool isBlankKey(const QString& key) const;

private:
    bool m_nameFlag = false;
};

} // namespace domainGeometry3D
