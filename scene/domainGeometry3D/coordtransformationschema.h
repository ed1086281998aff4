#pragma once

#include <geometry/boundingbox.h>
#include <geometry/str.h>

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {

class GeometricElement;

// One scale-translate-rotate transformation and the elements it was applied to, which it does
// not own.
class CoordTransformationEntry
{
public:
    QString text;
    QSet<GeometricElement*> elements;
    geometry3D::BoundingBox box;
    geometry3D::STR transformation;
};

// A record of transformations applied to groups of elements, kept so that they can be undone.
// It owns its entries; destroying it leaves the elements as they are.
class CoordTransformationSchema
{
public:
    CoordTransformationSchema() = default;
    CoordTransformationSchema(const CoordTransformationSchema&) = delete;
    CoordTransformationSchema& operator=(const CoordTransformationSchema&) = delete;
    ~CoordTransformationSchema() = default;

    // Applies the inverse of every entry's transformation to its elements, entry by entry in
    // list order. The schema stays as it is.
    void undo() const;
    // Forgets those of the objects that are geometric elements, in every entry.
    void removeElements(const QList<model::Element*>& objects);

    QString text;
    std::vector<std::unique_ptr<CoordTransformationEntry>> entries;
};

} // namespace domainGeometry3D
