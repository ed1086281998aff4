#pragma once

#include <domainBim/objectselector.h>

namespace domainBim {

// The post-processing operator "delete": deletes the selected geometry elements.
class ObjectDeleter : public ObjectSelector
{
public:
    explicit ObjectDeleter(domainGeometry3D::Project* project);

    bool run(bool useRules, QSet<model::Element*>& created) override;
    QString getElementName() const override;
    void readAttributes(const QXmlStreamReader& reader) override;
    void writeAttributes(QXmlStreamWriter& writer) const override;

    // Read and written with the element; the deletion does not consult it.
    bool removeEmptyContainer = false;
};

} // namespace domainBim
