/*
 * Computes named geometric quantities of surfaces, composite containers and line objects, and
 * remembers most results in one cache table per quantity, keyed by the object's serial. A key name
 * is first turned into a number of the Quantity enum, which then selects the computation and the
 * table. Container areas are built from the values of the surfaces below, so they fill and reuse
 * the surfaces' entries as well. An invalid QVariant stands for "no value"; the functions that
 * return plain doubles signal it with -1.0 or with a found flag. Results stay as they are until
 * the tables are emptied.
 */
#include "geometricquantities.h"

#include "dataprovidergeometry.h"
#include "geometricvaluecaches.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace domainBim {

namespace {

// Triangles within 45 degrees of the vertical face up or down.
const double verticalAngle = M_PI / 4.0;

// The quantities by number, in the order of quantityNames.
enum Quantity {
    // The numbers index both the name list and the table array, so a new quantity needs its name
    // at the same position in quantityNames. The range checks further down also rely on the areas
    // and the box groups staying contiguous.
    Volume,
    VolumeUnchecked,
    VolumeInterval,
    Circumference,
    CentreX,
    CentreY,
    CentreZ,
    PartAreaMin,
    PartAreaMax,
    PartAreaList,
    // The areas that composite containers aggregate.
    SurfaceArea,
    TopArea,
    TopAreaContact,
    TopAreaPartMin,
    TopAreaPartMax,
    BaseArea,
    BaseAreaContact,
    BaseAreaPartMin,
    BaseAreaPartMax,
    LateralArea,
    LateralArea2,
    // The box groups, six values each in the order the surface computes them.
    FaceAreaFirst,
    // Each group takes six consecutive numbers: with FaceAreaFirst at 21, the part areas start at
    // 27, the contact areas at 33, and LinesLength is 39.
    PartAreaFirst = FaceAreaFirst + 6,
    ContactAreaFirst = PartAreaFirst + 6,
    LinesLength = ContactAreaFirst + 6,
    QuantityCount
};

const QStringList& quantityNames()
{
    // Built once on first use; the initialisation of a function-local static is thread-safe.
    static const QStringList names = [] {
        QStringList all {QStringLiteral("zrVolume"), QStringLiteral("zrVolumeUnchecked"),
            QStringLiteral("zrVolumeInterval"), QStringLiteral("zrCircumference"),
            QStringLiteral("zrCOGx"), QStringLiteral("zrCOGy"), QStringLiteral("zrCOGz"),
            QStringLiteral("zrSurfacePartAreaMin"), QStringLiteral("zrSurfacePartAreaMax"),
            QStringLiteral("zrSurfacePartAreaList"), QStringLiteral("zrSurfaceArea"),
            QStringLiteral("zrTopArea"), QStringLiteral("zrTopAreaContact"),
            QStringLiteral("zrTopAreaPartMin"), QStringLiteral("zrTopAreaPartMax"),
            QStringLiteral("zrBaseArea"), QStringLiteral("zrBaseAreaContact"),
            QStringLiteral("zrBaseAreaPartMin"), QStringLiteral("zrBaseAreaPartMax"),
            QStringLiteral("zrLateralArea"), QStringLiteral("zrLateralArea2")};
        const QStringList groups {QStringLiteral("zrSurfaceAreaOOBB_"),
            QStringLiteral("zrSurfacePartArea_OOBB_"), QStringLiteral("zrSurfaceContactAreaOOBB_")};
        const QStringList suffixes {QStringLiteral("LH_Max"), QStringLiteral("LH_Min"),
            QStringLiteral("HW_Max"), QStringLiteral("HW_Min"), QStringLiteral("LW_Max"),
            QStringLiteral("LW_Min")};
        // Group outside, suffix inside: this gives six names per group in a row, matching the
        // enum. ContactAreaFirst + 2, for example, is "zrSurfaceContactAreaOOBB_HW_Max".
        for (const QString& group : groups) {
            for (const QString& suffix : suffixes)
                all.append(group + suffix);
        }
        all.append(QStringLiteral("zrLinesLength"));
        return all;
    }();
    return names;
}

const QHash<QString, int>& quantitiesByName()
{
    // The inverse of quantityNames, derived from it so that the two cannot drift apart.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> all;
        for (int quantity = 0; quantity < QuantityCount; ++quantity)
            all.insert(quantityNames().at(quantity), quantity);
        return all;
    }();
    return byName;
}

// The cache table of each quantity, looked up by its name once. The tables are never removed
// (clearAll empties them), and a hash's values stay where they are when it grows.
GeometricValueCaches::Table& tableOf(int quantity)
{
    static const std::array<GeometricValueCaches::Table*, QuantityCount> tables = [] {
        std::array<GeometricValueCaches::Table*, QuantityCount> all {};
        for (int i = 0; i < QuantityCount; ++i)
            all[size_t(i)] = &GeometricValueCaches::table(quantityNames().at(i));
        return all;
    }();
    // The number must lie between 0 and QuantityCount - 1; the -1 of an unknown name must be
    // sorted out before this call.
    return *tables[size_t(quantity)];
}

bool isInGroup(int quantity, int first)
{
    return quantity >= first && quantity < first + 6;
}

// Answers the stored value or computes and stores it. An invalid result is stored too and not
// computed again.
template <class Compute>
QVariant cached(GeometricValueCaches::Table& table, quint64 object, Compute compute)
{
    const auto hit = table.constFind(object);
    if (hit != table.constEnd())
        return hit.value();
    // The computation may itself insert into this same table, as compositeArea does for its
    // surfaces. That is harmless because the iterator from above is not used afterwards.
    const QVariant value = compute();
    table.insert(object, value);
    return value;
}

QList<domainGeometry3D::Surface*> surfacesBelow(domainGeometry3D::GeometricContainer& container)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    domainGeometry3D::collectGeometricElements(&container, elements);
    QList<domainGeometry3D::Surface*> surfaces;
    // Elements that are not surfaces, such as lines, are dropped here and add nothing to a
    // container's areas.
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
            surfaces.append(surface);
    }
    return surfaces;
}

} // namespace

GeometricQuantities::GeometricQuantities(DataProviderGeometry& provider)
    : m_provider(provider)
{
}

int GeometricQuantities::quantityOf(const QString& keyName)
{
    // -1 marks an unknown name; it falls outside every range check, so ofSurface and ofComposite
    // answer it with an invalid value.
    return quantitiesByName().value(keyName, -1);
}

bool GeometricQuantities::isAggregatedArea(int quantity)
{
    // Holds for the enum block from SurfaceArea to LateralArea2; an enumerator placed between them
    // becomes an aggregated area of containers too.
    return quantity >= SurfaceArea && quantity <= LateralArea2;
}

bool GeometricQuantities::isBoxContactArea(int quantity)
{
    return isInGroup(quantity, ContactAreaFirst);
}

bool GeometricQuantities::isQuantity(const QString& keyName)
{
    return quantityOf(keyName) >= 0;
}

QVariant GeometricQuantities::ofSurface(const QString& keyName, domainGeometry3D::Surface& surface)
{
    return ofSurface(quantityOf(keyName), surface);
}

QVariant GeometricQuantities::ofSurface(int quantity, domainGeometry3D::Surface& surface)
{
    switch (quantity) {
    case Volume: {
        // The flag is not evaluated here: a surface that is neither closed nor has an imported
        // volume yields 0.0, not an invalid value.
        bool found = false;
        return volume(surface, found);
    }
    case VolumeUnchecked:
        // Skips the closed-shell test that Volume makes, so an open surface also gets the computed
        // figure, kept in a table of its own.
        return cached(tableOf(quantity), surface.getSerial(),
            [&] { return QVariant(surface.computeVolume()); });
    case VolumeInterval:
        return cached(tableOf(quantity), surface.getSerial(), [&] {
            int code = 0;
            if (!surface.isClosedShell(code))
                return QVariant(QStringLiteral("not closed"));
            // Intervals are 5 wide and a boundary belongs to the upper one: a volume of 12.3 gives
            // k = 2 and the text for 10.0 to 15.0, while exactly 15 gives 15.0 to 20.0. %L formats
            // the numbers by the default locale.
            const double k = std::trunc(surface.computeVolume() / 5.0);
            return QVariant(QStringLiteral("(%L1/%L2)")
                                .arg(5.0 * k, 0, 'f', 1)
                                .arg(5.0 * (k + 1.0), 0, 'f', 1));
        });
    case Circumference: {
        const double length = surface.getCircumference();
        bool found = false;
        // A body with volume but no circumference has no meaningful value and gets an invalid one;
        // without a volume, the length is returned as it is, even when zero.
        if (length <= 0.0 && volume(surface, found) != 0.0)
            return QVariant();
        return length;
    }
    case CentreX:
    case CentreY:
    case CentreZ: {
        const quint64 key = surface.getSerial();
        GeometricValueCaches::Table& table = tableOf(quantity);
        // One centroid computation serves all three coordinates, so asking for x also fills the
        // tables of y and z.
        if (!table.contains(key)) {
            const geometry3D::Point centre = surface.computeCentroid();
            tableOf(CentreX).insert(key, centre.x);
            tableOf(CentreY).insert(key, centre.y);
            tableOf(CentreZ).insert(key, centre.z);
        }
        return table.value(key);
    }
    case PartAreaMin:
        return cached(tableOf(quantity), surface.getSerial(),
            [&] { return QVariant(surface.computeMinPartArea()); });
    case PartAreaMax:
        return cached(tableOf(quantity), surface.getSerial(),
            [&] { return QVariant(surface.computeMaxPartArea()); });
    case PartAreaList:
        return cached(tableOf(quantity), surface.getSerial(),
            [&] { return QVariant(surface.getPartAreaList()); });
    default:
        break;
    }
    if (isAggregatedArea(quantity))
        return surfaceArea(quantity, surface);
    if (isInGroup(quantity, FaceAreaFirst) || isInGroup(quantity, PartAreaFirst)
        || isInGroup(quantity, ContactAreaFirst)) {
        // Areas are not negative, so boxGroupValue can use a negative number for "no value", which
        // becomes an invalid QVariant here.
        const double value = boxGroupValue(quantity, surface);
        return value < 0.0 ? QVariant() : QVariant(value);
    }
    return QVariant();
}

QVariant GeometricQuantities::ofComposite(
    const QString& keyName, domainGeometry3D::GeometricContainer& container)
{
    return ofComposite(quantityOf(keyName), container);
}

QVariant GeometricQuantities::ofComposite(
    int quantity, domainGeometry3D::GeometricContainer& container)
{
    // Containers have values only for the aggregated areas and the contact areas; other
    // quantities, the volume included, end in the invalid value below.
    if (isAggregatedArea(quantity))
        return compositeArea(quantity, container);
    if (isBoxContactArea(quantity)) {
        const double value = compositeContactArea(quantity, container);
        return value < 0.0 ? QVariant() : QVariant(value);
    }
    return QVariant();
}

double GeometricQuantities::linesLength(domainGeometry3D::ObjectLines& lines)
{
    // The cache holds QVariants, so the length is converted back to a number on the way out.
    return basic::plainNumber(cached(
        tableOf(LinesLength), lines.getSerial(), [&] { return QVariant(lines.computeLength()); }));
}

// Prefers the volume computed from a closed shell and falls back to an imported property. The flag
// tells a real zero from a missing volume.
double GeometricQuantities::volume(domainGeometry3D::Surface& surface, bool& found)
{
    GeometricValueCaches::Table& table = tableOf(Volume);
    const auto hit = table.constFind(surface.getSerial());
    if (hit != table.constEnd()) {
        found = true;
        return basic::plainNumber(hit.value());
    }
    int code = 0;
    double value = 0.0;
    if (surface.isClosedShell(code)) {
        value = surface.computeVolume();
        found = true;
    } else {
        value = importedVolume(surface, found);
    }
    // Only a found volume is stored. A miss is looked up anew on the next call, so a property that
    // arrives later still counts.
    if (found)
        table.insert(surface.getSerial(), value);
    return value;
}

double GeometricQuantities::importedVolume(domainGeometry3D::Surface& surface, bool& found)
{
    // Set first, so that each early return below reports a miss.
    found = false;
    domainGeometry3D::Project* project = m_provider.getGeometryProject();
    if (!project)
        return 0.0;
    static const QStringList names {QStringLiteral("Volumen"), QStringLiteral("Volume"),
        QStringLiteral("Abmessungen:Volumen"), QStringLiteral("Dimensions:Volume")};
    // The first name with a property wins and the later ones are not consulted, so the order of
    // the list is a ranking.
    for (const QString& name : names) {
        const model::IProperty* property
            = project->getProperty(&surface, name, model::DataTypeDouble, false, nullptr);
        if (!property)
            continue;
        found = true;
        // The stored number is in the property's own unit; a value of 2500 with a scale factor of
        // 0.001 gives 2.5.
        return basic::plainNumber(property->getValue())
            * basic::UnitCatalog::scaleFactor(property->getUnit());
    }
    return 0.0;
}

// NOLINTNEXTLINE(misc-no-recursion): derives the quantity from base quantities: two levels at most
double GeometricQuantities::surfaceArea(int quantity, domainGeometry3D::Surface& surface)
{
    // The lateral area is what remains after base and top: 10 in total with 2 each leaves 6, and
    // LateralArea2 is half of that, 3. Both are derived on every call; only the three base
    // quantities are cached.
    if (quantity == LateralArea) {
        return surfaceArea(SurfaceArea, surface) - surfaceArea(BaseArea, surface)
            - surfaceArea(TopArea, surface);
    }
    if (quantity == LateralArea2)
        return surfaceArea(LateralArea, surface) / 2.0;
    return basic::plainNumber(cached(tableOf(quantity), surface.getSerial(), [&] {
        switch (quantity) {
        case SurfaceArea:
            return QVariant(surface.computeArea());
        case TopArea:
            return QVariant(surface.computeTopArea(verticalAngle));
        case BaseArea:
            return QVariant(surface.computeBottomArea(verticalAngle));
        case TopAreaContact:
            return QVariant(surface.computeTopmostArea(verticalAngle));
        case BaseAreaContact:
            return QVariant(surface.computeBottommostArea(verticalAngle));
        case TopAreaPartMin:
            return QVariant(surface.computeTopPartAreaMin(verticalAngle));
        case TopAreaPartMax:
            return QVariant(surface.computeTopPartAreaMax(verticalAngle));
        case BaseAreaPartMin:
            return QVariant(surface.computeBasePartAreaMin(verticalAngle));
        case BaseAreaPartMax:
            return QVariant(surface.computeBasePartAreaMax(verticalAngle));
        default:
            return QVariant(0.0);
        }
    }));
}

// NOLINTNEXTLINE(misc-no-recursion): derives the quantity from base quantities: two levels at most
double GeometricQuantities::compositeArea(
    int quantity, domainGeometry3D::GeometricContainer& container)
{
    // Works on the container's sums, which equals adding up the lateral areas of its surfaces.
    if (quantity == LateralArea) {
        return compositeArea(SurfaceArea, container) - compositeArea(BaseArea, container)
            - compositeArea(TopArea, container);
    }
    if (quantity == LateralArea2)
        return compositeArea(LateralArea, container) / 2.0;
    // Container and surface results share one table per quantity, so this relies on their serials
    // being distinct.
    return basic::plainNumber(cached(tableOf(quantity), container.getSerial(), [&] {
        const QList<domainGeometry3D::Surface*> surfaces = surfacesBelow(container);
        const bool minimum = quantity == TopAreaPartMin || quantity == BaseAreaPartMin;
        const bool maximum = quantity == TopAreaPartMax || quantity == BaseAreaPartMax;
        double value = 0.0;
        // The first surface sets the starting value; starting from 0.0 instead, the minimum could
        // never rise above zero. A container without surfaces gives 0.0.
        bool first = true;
        for (domainGeometry3D::Surface* surface : surfaces) {
            const double part = surfaceArea(quantity, *surface);
            if (minimum)
                value = first ? part : std::min(value, part);
            else if (maximum)
                value = first ? part : std::max(value, part);
            else
                value += part;
            // For parts of 4, 2 and 3 the minimum ends at 2, the maximum at 4, and a plain area at
            // 9.
            first = false;
        }
        return QVariant(value);
    }));
}

// Computes a whole group of six at once and answers the one asked for; -1.0 means that the surface
// gave no complete set.
double GeometricQuantities::boxGroupValue(int quantity, domainGeometry3D::Surface& surface)
{
    GeometricValueCaches::Table& table = tableOf(quantity);
    const auto hit = table.constFind(surface.getSerial());
    if (hit != table.constEnd())
        return basic::plainNumber(hit.value());
    QVector<double> values;
    int first = ContactAreaFirst;
    if (isInGroup(quantity, FaceAreaFirst)) {
        first = FaceAreaFirst;
        surface.computeOBBSideAreas(values);
    } else if (isInGroup(quantity, PartAreaFirst)) {
        first = PartAreaFirst;
        surface.computeOBBSidePartAreas(values);
    } else {
        surface.computeOBBSidePlaneAreas(values);
    }
    // Nothing is stored in this case, so the next request tries again.
    if (values.size() != 6)
        return -1.0;
    // The position in the result selects the table: for ContactAreaFirst + 2, values.at(2) lands
    // in the requested table, from which it is read back below.
    for (int i = 0; i < values.size(); ++i)
        tableOf(first + i).insert(surface.getSerial(), values.at(i));
    return basic::plainNumber(table.value(surface.getSerial()));
}

double GeometricQuantities::compositeContactArea(
    int quantity, domainGeometry3D::GeometricContainer& container)
{
    GeometricValueCaches::Table& table = tableOf(quantity);
    const auto hit = table.constFind(container.getSerial());
    if (hit != table.constEnd())
        return basic::plainNumber(hit.value());
    // Without a box there are no sides to measure against; the -1.0 becomes an invalid value in
    // ofComposite and is not cached.
    const geometry3D::OBB* box = container.peekOBB();
    if (!box)
        return -1.0;
    // All surfaces are measured against the container's box, not their own, and add to the same
    // six sums. These are turned into the group's Max and Min values only after the last surface.
    double sums[6] = {0, 0, 0, 0, 0, 0};
    for (domainGeometry3D::Surface* surface : surfacesBelow(container))
        surface->addOBBSidePlaneAreas(*box, sums);
    QVector<double> values;
    domainGeometry3D::Surface::sidePlaneAreaPairs(sums, values);
    for (int i = 0; i < values.size() && i < 6; ++i)
        tableOf(ContactAreaFirst + i).insert(container.getSerial(), values.at(i));
    return basic::plainNumber(table.value(container.getSerial()));
}

} // namespace domainBim
