#pragma once

#include <domainBim/objectselector.h>

#include <model/containerutils.h>

namespace domainGeometry3D {
class GeometricContainer;
class Surface;
} // namespace domainGeometry3D

namespace domainBim {

// The post-processing operator "merge": melts the selected surfaces of each container into one
// new surface, which carries the identifiers of its sources in "zrMergedIDs".
class ObjectMerger : public ObjectSelector
{
public:
    explicit ObjectMerger(domainGeometry3D::Project* project);

    bool run(bool useRules, QSet<model::Element*>& created) override;
    QString getElementName() const override;
    void readAttributes(const QXmlStreamReader& reader) override;
    void writeAttributes(QXmlStreamWriter& writer) const override;

    // Puts the element in the place of the composite container that holds only it, with the
    // container's name and identifier. False when the container does not qualify (none, a
    // top-level container, more than one child, not composite, without parent container).
    bool replaceCompositeContainer(model::Element* element, domainGeometry3D::Model* model);

    // A single resulting surface takes the place of its composite container.
    bool replaceContainer = false;
    // The merged surface gets every property its sources share with equal values.
    bool keepCommonProps = false;
    // Surfaces that form a closed shell stay out of a merge.
    bool skipClosed = false;

private:
    using SurfaceGroup = QList<domainGeometry3D::Surface*>;

    bool isDwfModel() const;
    // The new surface of the group, registered in the target model, or null.
    domainGeometry3D::Surface* mergeGroup(domainGeometry3D::GeometricContainer* container,
        const SurfaceGroup& group, domainGeometry3D::Model* target, QSet<model::Element*>& created);
    void copyCommonProperties(const SurfaceGroup& sources, domainGeometry3D::Surface* merged,
        domainGeometry3D::Model* target) const;
};

// Normals and box anew; faces at 15 degrees and edges below 10000 triangles, else no edges.
void refreshSurface(domainGeometry3D::Surface* surface);

} // namespace domainBim
