#pragma once

#include <geometry/point3d.h>

#include <QStringList>
#include <QVariantMap>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry3D {

// A straight segment from p1 to p2; measurements, structure files and clash results keep
// them by value in lists.
class Line
{
public:
    Line() = default;
    Line(const Point& p1, const Point& p2)
        : p1(p1)
        , p2(p2)
    {
    }

    double length() const { return p1.distance(p2); }
    Point midpoint() const { return Point::midpoint(p1, p2); }

    // One empty element "geo3dLine" with "X1", "Y1", "Z1", "X2", "Y2" and "Z2", six
    // significant digits.
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dLine" element; a missing
    // attribute gives 0. False when the input ends first, and false with the line left as it
    // was when a coordinate lies beyond the site limit.
    bool readXml(QXmlStreamReader& reader);

    Point p1;
    Point p2;
};

// Keys "x1", "y1", "z1" (p1) and "x2", "y2", "z2" (p2), less the excluded ones.
QVariantMap toVariantMap(const Line& line, const QStringList& excludeKeys = QStringList());
// Sets both points only when all six keys are present and hold numbers within the site limit;
// otherwise false and line unchanged.
bool fromVariantMap(const QVariantMap& map, Line& line);

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::Line, Q_PRIMITIVE_TYPE);
