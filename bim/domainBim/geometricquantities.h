#pragma once

#include <QString>
#include <QVariant>

namespace model {
class IContainerObject;
}

namespace domainGeometry3D {
class GeometricContainer;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace domainBim {

class DataProviderGeometry;

// The computed quantities of the geometric properties: volumes, areas, part areas, box side
// areas, centres of gravity and line lengths of one surface (or lines object), and the sums
// and extremes of a composite container over the surfaces below it. Every value is kept in
// the process-wide geometric value caches under the property's key name until a geometry
// provider ends its update. An invalid variant means that the object has no such value.
class GeometricQuantities
{
public:
    explicit GeometricQuantities(DataProviderGeometry& provider);

    // Whether the key name is one of the quantities computed here.
    static bool isQuantity(const QString& keyName);
    // The number of a quantity for the reads that take one, which a caller may keep: it finds
    // the quantity without its name. -1 when the key name is none.
    static int quantityOf(const QString& keyName);

    // The quantity of a surface; invalid when it has none (a circumference of a solid, box
    // areas without a stored box).
    QVariant ofSurface(const QString& keyName, domainGeometry3D::Surface& surface);
    QVariant ofSurface(int quantity, domainGeometry3D::Surface& surface);
    // The aggregated quantity of a composite container; invalid for the quantities that only
    // surfaces have and for box areas without the container's stored box.
    QVariant ofComposite(const QString& keyName, domainGeometry3D::GeometricContainer& container);
    QVariant ofComposite(int quantity, domainGeometry3D::GeometricContainer& container);
    double linesLength(domainGeometry3D::ObjectLines& lines);

    // Whether the quantity is one of the areas that composite containers aggregate.
    static bool isAggregatedArea(int quantity);
    // Whether the quantity is one of the box's contact areas.
    static bool isBoxContactArea(int quantity);

private:
    double volume(domainGeometry3D::Surface& surface, bool& found);
    double importedVolume(domainGeometry3D::Surface& surface, bool& found);
    double surfaceArea(int quantity, domainGeometry3D::Surface& surface);
    double compositeArea(int quantity, domainGeometry3D::GeometricContainer& container);
    // -1 without a stored box.
    double boxGroupValue(int quantity, domainGeometry3D::Surface& surface);
    double compositeContactArea(int quantity, domainGeometry3D::GeometricContainer& container);

    DataProviderGeometry& m_provider;
};

} // namespace domainBim
