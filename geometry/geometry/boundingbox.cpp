/*
 * Implements an axis-aligned box and the sphere derived from it, covering growth, overlap and
 * distance tests, and storage in a variant map or XML. Boxes are normally built by starting from
 * the empty box and extending it, which relies on its inverted bounds losing the first comparison.
 * The storage methods and the tolerant comparison loop over one shared table of bounds, and both
 * readers pass their values through takeBound and work on a copy. The geometric queries mostly do
 * not test validity themselves, so callers check isValid where an empty or inverted box can occur.
 */
#include "boundingbox.h"

#include "line.h"

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace geometry3D {

namespace {

const QString boxElement = QStringLiteral("geo3dBBox");

// The six bounds with their key and attribute names, in the order of the fields.
struct BoundRef
{
    // Serves both as map key and as XML attribute name, so renaming one breaks reading of stored
    // data in both forms.
    const char* name;
    double BoundingBox::*bound;
    // Decides which sign of the huge empty-box value takeBound accepts for this bound.
    bool lower;
};

const BoundRef bounds[6] = {
    {"minX", &BoundingBox::minX, true},
    {"minY", &BoundingBox::minY, true},
    {"minZ", &BoundingBox::minZ, true},
    {"maxX", &BoundingBox::maxX, false},
    {"maxY", &BoundingBox::maxY, false},
    {"maxZ", &BoundingBox::maxZ, false},
};

// The empty box's bounds as written with six digits: the largest double, rounded down.
constexpr double writtenEmptyBound = 1.79769e308;

// Takes a bound read: one within the site limit, or the empty box's own bound (a lower bound at
// the largest double, an upper one at the lowest, as the empty box is written); false for any
// other value, NaN and the infinities among them.
bool takeBound(double value, const BoundRef& b, BoundingBox& box)
{
    const double emptyBound
        = b.lower ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    // The largest double is about 1.797693e308 but is written as 1.79769e+308, which reads back
    // slightly smaller. Comparing against the rounded value catches it, and storing the exact
    // bound makes the result equal to a default box again. The finite test comes first because
    // infinity would pass the comparison too.
    if (std::isfinite(value)
        && (b.lower ? value >= writtenEmptyBound : value <= -writtenEmptyBound)) {
        box.*b.bound = emptyBound;
        return true;
    }
    if (!withinSite(value))
        return false;
    box.*b.bound = value;
    return true;
}

} // namespace

BoundingBox::BoundingBox(
    double minX, double maxX, double minY, double maxY, double minZ, double maxZ)
    : minX(minX)
    , minY(minY)
    , minZ(minZ)
    , maxX(maxX)
    , maxY(maxY)
    , maxZ(maxZ)
{
}

// The corners are not sorted: a minCorner above maxCorner on some axis gives a box that isValid
// rejects.
BoundingBox::BoundingBox(const Point& minCorner, const Point& maxCorner)
    : BoundingBox(minCorner.x, maxCorner.x, minCorner.y, maxCorner.y, minCorner.z, maxCorner.z)
{
}

// The map holds the full doubles, whereas writeXml rounds to six digits.
QVariantMap BoundingBox::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    for (const BoundRef& b : bounds)
        map.insert(QLatin1String(b.name), this->*b.bound);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool BoundingBox::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    // Reading into a copy keeps the box whole: if minX is good but minY is not, minX stays
    // unchanged as well.
    BoundingBox read = *this;
    for (const BoundRef& b : bounds) {
        const auto it = map.constFind(QLatin1String(b.name));
        if (it == map.constEnd())
            continue;
        bool ok = false;
        const double value = basic::plainNumber(*it, &ok);
        if (!ok || !takeBound(value, b, read))
            return false;
        found = true;
    }
    *this = read;
    // A map with none of the keys also answers false, although no value was bad.
    return found;
}

BoundingBox BoundingBox::fromTriangle(const Point& a, const Point& b, const Point& c)
{
    BoundingBox box;
    box.extend(a);
    box.extend(b);
    box.extend(c);
    return box;
}

BoundingBox BoundingBox::fromSegments(const QVector<Line>& lines)
{
    BoundingBox box;
    for (const Line& line : lines) {
        box.extend(line.p1);
        box.extend(line.p2);
    }
    return box;
}

void BoundingBox::reset()
{
    *this = BoundingBox();
}

bool BoundingBox::isValid() const
{
    return minX <= maxX && minY <= maxY && minZ <= maxZ;
}

bool BoundingBox::operator==(const BoundingBox& other) const
{
    return minX == other.minX && minY == other.minY && minZ == other.minZ && maxX == other.maxX
        && maxY == other.maxY && maxZ == other.maxZ;
}

bool BoundingBox::isEqual(const BoundingBox& a, const BoundingBox& b, double tol)
{
    for (const BoundRef& r : bounds) {
        // Written as a negated <= so that a NaN difference counts as unequal.
        if (!(std::abs(a.*r.bound - b.*r.bound) <= tol))
            return false;
    }
    return true;
}

// The argument order matters: std::min and std::max return their first argument when the second is
// NaN, so a NaN coordinate leaves that bound as it was.
void BoundingBox::extend(const Point& p)
{
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    minZ = std::min(minZ, p.z);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    maxZ = std::max(maxZ, p.z);
}

// Only the empty box is sure to be neutral. An inverted box, such as the intersection of two boxes
// apart, can still move bounds.
void BoundingBox::extend(const BoundingBox& other)
{
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    minZ = std::min(minZ, other.minZ);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
    maxZ = std::max(maxZ, other.maxZ);
}

void BoundingBox::enlarge(double margin)
{
    if (!isValid()) {
        *this = BoundingBox(-margin, margin, -margin, margin, -margin, margin);
    } else {
        minX -= margin;
        minY -= margin;
        minZ -= margin;
        maxX += margin;
        maxY += margin;
        maxZ += margin;
    }
    // A side [0, 2] with margin -1.5 becomes [1.5, 0.5] and the box is emptied; with -1 it becomes
    // [1, 1], which is still valid.
    if (!isValid())
        reset();
}

Point BoundingBox::center() const
{
    return Point((minX + maxX) * 0.5, (minY + maxY) * 0.5, (minZ + maxZ) * 0.5);
}

double BoundingBox::diagonal() const
{
    return minPoint().distance(Point(maxX, maxY, maxZ));
}

double BoundingBox::volume() const
{
    // Meaningful for a valid box only: one inverted on two axes gives a positive product, as in -1
    // * -2 * 3 = 6.
    return (maxX - minX) * (maxY - minY) * (maxZ - minZ);
}

Point BoundingBox::corner(int i) const
{
    switch (i) {
    case 0:
        return Point(minX, minY, minZ);
    case 1:
        return Point(maxX, minY, minZ);
    case 2:
        return Point(maxX, maxY, minZ);
    case 3:
        return Point(minX, maxY, minZ);
    case 4:
        return Point(minX, minY, maxZ);
    case 5:
        return Point(maxX, minY, maxZ);
    case 6:
        return Point(maxX, maxY, maxZ);
    case 7:
        return Point(minX, maxY, maxZ);
    default:
        return Point();
    }
}

QList<Point> BoundingBox::corners() const
{
    QList<Point> list;
    if (!isValid())
        return list;
    list.reserve(8);
    for (int i = 0; i < 8; ++i)
        list.append(corner(i));
    return list;
}

bool BoundingBox::contains(const Point& p, double tol) const
{
    return minX - tol <= p.x && p.x <= maxX + tol && minY - tol <= p.y && p.y <= maxY + tol
        && minZ - tol <= p.z && p.z <= maxZ + tol;
}

bool BoundingBox::intersects(
    const BoundingBox& a, const BoundingBox& b, double tol, bool anyOverlap)
{
    // Being apart on one axis is enough. With tol 1, [0, 10] and [9.5, 20] overlap by only 0.5 and
    // are rejected, since 9.5 + 1 > 10.
    if (b.minX + tol > a.maxX || b.minY + tol > a.maxY || b.minZ + tol > a.maxZ
        || a.minX + tol > b.maxX || a.minY + tol > b.maxY || a.minZ + tol > b.maxZ)
        return false;
    // Equality is settled first because with tol 0 identical boxes would each pass as lying inside
    // the other below and be rejected.
    if (anyOverlap || isEqual(a, b, tol))
        return true;

    // A box that lies wholly inside the other is not a crossing.
    BoundingBox shrunkB = b;
    // With tol 1, a side [0, 10] shrinks to [1, 9]: a box spanning [2, 8] on each axis is inside,
    // one starting at 0.5 is not. A box too thin to shrink becomes empty and contains nothing.
    shrunkB.enlarge(-tol);
    bool aInsideB = true;
    // Boxes are convex, so eight corners inside mean the whole box is inside. The tolerance is
    // already in the shrunk box, hence 0 here.
    for (int i = 0; i < 8 && aInsideB; ++i)
        aInsideB = shrunkB.contains(a.corner(i), 0.0);
    if (aInsideB)
        return false;

    BoundingBox shrunkA = a;
    shrunkA.enlarge(-tol);
    for (int i = 0; i < 8; ++i) {
        if (!shrunkA.contains(b.corner(i), 0.0))
            return true;
    }
    return false;
}

// A positive tol loosens this test, while in intersects it tightens. It is applied once per axis,
// to the gap: [0, 1] and [1.5, 2] overlap with tol 0.5 but not with 0.4.
bool BoundingBox::overlapsWithinXY(const BoundingBox& other, double tol) const
{
    return !(maxX < other.minX - tol || minX > other.maxX + tol || maxY < other.minY - tol
        || minY > other.maxY + tol);
}

bool BoundingBox::overlapsWithin(const BoundingBox& other, double tol) const
{
    return overlapsWithinXY(other, tol) && !(maxZ < other.minZ - tol || minZ > other.maxZ + tol);
}

// Boxes apart give inverted bounds: [0, 4] and [6, 9] yield minimum 6 and maximum 4, which isValid
// reports.
BoundingBox BoundingBox::intersection(const BoundingBox& a, const BoundingBox& b)
{
    return BoundingBox(std::max(a.minX, b.minX), std::min(a.maxX, b.maxX), std::max(a.minY, b.minY),
        std::min(a.maxY, b.maxY), std::max(a.minZ, b.minZ), std::min(a.maxZ, b.maxZ));
}

double BoundingBox::intervalGap(double aMin, double aMax, double bMin, double bMax)
{
    if (aMax < bMin)
        return bMin - aMax;
    if (aMin > bMax)
        return aMin - bMax;
    return 0.0;
}

// Combines the gaps per axis as a right-angled distance: gaps of 3, 4 and 0 give 5. For an empty
// box the squares overflow, so it is infinitely far from any ordinary box.
double BoundingBox::distance(const BoundingBox& other) const
{
    const double dx = intervalGap(minX, maxX, other.minX, other.maxX);
    const double dy = intervalGap(minY, maxY, other.minY, other.maxY);
    const double dz = intervalGap(minZ, maxZ, other.minZ, other.maxZ);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double BoundingBox::distance2D(const BoundingBox& other) const
{
    const double dx = intervalGap(minX, maxX, other.minX, other.maxX);
    const double dy = intervalGap(minY, maxY, other.minY, other.maxY);
    return std::sqrt(dx * dx + dy * dy);
}

void BoundingBox::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(boxElement);
    // Rounding can shrink the box: a maxX of 1234574 is written as 1.23457e+06 and reads back as
    // 1234570.
    for (const BoundRef& b : bounds)
        writer.writeAttribute(QLatin1String(b.name), QString::number(this->*b.bound, 'g', 6));
    writer.writeEndElement();
}

// The reader is left on the end element. Advance it before reading another box, or the next call
// returns true at once with its box unchanged.
bool BoundingBox::readXml(QXmlStreamReader& reader)
{
    bool withinLimit = true;
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == boxElement)
            return withinLimit;
        if (reader.isStartElement() && reader.name() == boxElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            BoundingBox read = *this;
            for (const BoundRef& b : bounds) {
                // What is no number reads as 0.
                const double value = basic::plainNumber(attributes.value(QLatin1String(b.name)));
                if (!takeBound(value, b, read))
                    withinLimit = false;
            }
            // The box is replaced only when all six bounds were accepted; otherwise the flag stays
            // false until the end element returns it.
            if (withinLimit)
                *this = read;
        }
        reader.readNext();
    }
    return false;
}

Sphere Sphere::fromBox(const BoundingBox& box)
{
    const Point c = box.center();
    // The centre is equally far from all corners, so one distance suffices: a box from (0, 0, 0)
    // to (2, 4, 4) has centre (1, 2, 2) and radius 3.
    return Sphere(c, c.distance(box.minPoint()));
}

} // namespace geometry3D
