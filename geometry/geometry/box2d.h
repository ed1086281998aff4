#pragma once

#include <geometry/point2d.h>

#include <QVector>

#include <limits>

class QDataStream;

namespace geometry3D {
class STR;
} // namespace geometry3D

namespace geometry2D {

// Axis-aligned box in plan. The empty box runs from +largest double to -largest double, so
// that the first point extended into it sets both corners.
class BoundingBox
{
public:
    BoundingBox() = default;
    virtual ~BoundingBox() = default;

    void reset() { *this = BoundingBox(); }
    void extend(const Point& p)
    {
        if (p.x > maxX)
            maxX = p.x;
        if (p.x < minX)
            minX = p.x;
        if (p.y > maxY)
            maxY = p.y;
        if (p.y < minY)
            minY = p.y;
    }

    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max();
    double maxY = -std::numeric_limits<double>::max();
};

// Oriented rectangle in plan: { origin + s axis0 + t axis1 : s, t in [0, 1] }, with a height
// carried along for the upright box built from it and the frame angle the search found.
class OBB
{
public:
    OBB() = default;
    OBB(const OBB& other) = default;
    OBB& operator=(const OBB& other) = default;
    virtual ~OBB() = default;

    void setOrigin(double x, double y) { origin = Point(x, y); }
    // i is 0 or 1; any other value is taken as 1.
    Point& axis(int i) { return axes[i == 0 ? 0 : 1]; }
    const Point& axis(int i) const { return axes[i == 0 ? 0 : 1]; }
    // Sets axis 0 or 1; any other i does nothing.
    void setAxis(int i, double x, double y);
    void setAxis(int i, const Point& v) { setAxis(i, v.x, v.y); }

    // Either axis longer than 0.
    bool isValid() const;
    // axis0 x axis1: the signed area, positive when axis 1 turns counter-clockwise from axis 0.
    double orientation() const { return axes[0].x * axes[1].y - axes[1].x * axes[0].y; }
    // The length of the longer axis; index gets 0 only when axis 0 is strictly longer.
    double longerAxis(int* index = nullptr) const;
    // The length of the shorter axis; index gets 0 only when axis 0 is strictly shorter.
    double shorterAxis(int* index = nullptr) const;

    // The origin is transformed completely, the axes are only turned by the rotation (about the
    // coordinate origin), the height is scaled by the z factor. Returns the new height. Valid
    // for rotations about z alone; owners compute the box anew for other rotations.
    double transform(const geometry3D::STR& str);

    // The box of the points in the frame turned by angle (radians); no points give the zero box.
    // Height and angle stay 0.
    static OBB fromPointsAtAngle(const QVector<Point>& points, double angle);
    // The box of least area over frame angles in [a, b]: the interval is cut into n parts (5 on
    // every further level), the part with the least estimated area is kept, until the interval
    // is narrower than tol. The result carries the angle of its frame. Points or arguments
    // that are not finite, and tol <= 0, give the zero box.
    static OBB searchMinimumArea(
        const QVector<Point>& points, double a, double b, double tol, int n);
    // The box of least area over the full turn: the best of the frames along the edges of the
    // points' convex hull, carrying that frame's angle in [0, 2 pi). Points that are not
    // finite, no points, and a tol (radians) that is not positive give the zero box.
    static OBB fromPoints(const QVector<Point>& points, double tol);

    // Origin + offset, height, axis 0, axis 1: seven doubles. The angle is not stored.
    void writeToStream(QDataStream& stream, const Point& offset) const;
    // Reads what writeToStream wrote; on a stream error false and the box is unchanged.
    bool readFromStream(QDataStream& stream);

    Point origin;
    Point axes[2];
    double height = 0.0;
    double angle = 0.0;
};

} // namespace geometry2D
