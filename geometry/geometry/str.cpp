/*
 * Applies a scale, a translation and a rotation to points, and reads the turn back out of the
 * matrix as per-axis angles or as one axis and angle. Nothing is cached, so each query works from
 * the fields as they stand. The order flag links the methods: transform() picks its step order by
 * it, and inverse() toggles it while transposing the matrix.
 */
#include "str.h"

#include <basic/mathutils.h>

#include <cmath>

namespace geometry3D {

namespace {

// Elements below this count as no rotation, and determinants within it of 1 as rotations.
constexpr double rotationTolerance = 0.000001;
constexpr double twoPi = 6.283185307179586;

} // namespace

STR::STR()
    : rotation(3)
{
}

void STR::reset()
{
    scale = Point(1, 1, 1);
    translation = Point();
    center = Point();
    rotation = vmp::aMatrix(3);
    rotation.setIdentity();
    reversedOrder = false;
}

void STR::transform(Point& p) const
{
    // The order matters: with scale 2, translation 3 and no rotation, x = 1 becomes 5 in normal
    // order and 8 in reversed order.
    if (reversedOrder) {
        p.rotate(center, rotation);
        p += translation;
        p.scale(scale);
    } else {
        p.scale(scale);
        p += translation;
        p.rotate(center, rotation);
    }
}

int STR::rotationAxes() const
{
    int axes = 0;
    if (std::fabs(rotation.at(0, 1)) > rotationTolerance)
        axes |= 4;
    // A transposed matrix holds the y and x elements in its last row instead of its last column.
    if (reversedOrder) {
        if (std::fabs(rotation.at(2, 0)) > rotationTolerance)
            axes |= 2;
        if (std::fabs(rotation.at(2, 1)) > rotationTolerance)
            axes |= 1;
    } else {
        if (std::fabs(rotation.at(0, 2)) > rotationTolerance)
            axes |= 2;
        if (std::fabs(rotation.at(1, 2)) > rotationTolerance)
            axes |= 1;
    }
    return axes;
}

double STR::rotationX() const
{
    return basic::angleFromSinCos(rotation.at(2, 2), rotation.at(1, 2));
}

double STR::rotationY() const
{
    return -basic::angleFromSinCos(rotation.at(2, 2), rotation.at(0, 2));
}

double STR::rotationZ() const
{
    // A turn about y alone puts its own cosine in (0, 0): at 120 degrees that is -0.5, which would
    // pass for a half turn about z. Row 1 stays 0, 1, 0 there.
    if (rotationAxes() & (4 | 1))
        return basic::angleFromSinCos(rotation.at(0, 0), rotation.at(0, 1));
    return basic::angleFromSinCos(rotation.at(1, 1), -rotation.at(1, 0));
}

bool STR::rotationAxisAngle(Point& axis, double& angle) const
{
    const vmp::Matrix& m = rotation;
    if (std::fabs(1.0 - m.determinant()) > rotationTolerance)
        return false;

    // Unit quaternion (w, q) of the matrix, taken from the largest diagonal element when the
    // trace is too small for a stable square root.
    double w = 0.0;
    double q[3] = {0.0, 0.0, 0.0};
    const double trace = m.at(0, 0) + m.at(1, 1) + m.at(2, 2);
    if (trace > 0.0) {
        const double r = std::sqrt(trace + 1.0);
        w = r / 2.0;
        q[0] = (m.at(2, 1) - m.at(1, 2)) * 0.5 / r;
        q[1] = (m.at(0, 2) - m.at(2, 0)) * 0.5 / r;
        q[2] = (m.at(1, 0) - m.at(0, 1)) * 0.5 / r;
    } else {
        // A half turn about x has diagonal 1, -1, -1: i stays 0, r is 2, q[0] is 1 and w is 0,
        // giving the angle pi.
        int i = 0;
        if (m.at(0, 0) < m.at(1, 1))
            i = 1;
        if (m.at(2, 2) > m.at(i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const double r = std::sqrt(m.at(i, i) - (m.at(k, k) + m.at(j, j)) + 1.0);
        q[i] = r / 2.0;
        w = (m.at(k, j) - m.at(j, k)) * 0.5 / r;
        q[j] = (m.at(j, i) + m.at(i, j)) * 0.5 / r;
        q[k] = (m.at(k, i) + m.at(i, k)) * 0.5 / r;
    }

    angle = 2.0 * std::acos(w);
    if (std::fabs(angle) >= rotationTolerance) {
        Point found = Point(q[0], q[1], q[2]) / std::sin(angle / 2.0);
        // Turning the axis round keeps the same rotation only if the angle becomes its complement
        // to a full turn.
        if (found.dot(axis) < 0.0) {
            found *= -1.0;
            angle = twoPi - angle;
        }
        axis = found;
    } else {
        angle = 0.0;
    }
    return true;
}

bool STR::isIdentity(double tol) const
{
    if (std::fabs(1.0 - scale.x) > tol || std::fabs(1.0 - scale.y) > tol
        || std::fabs(1.0 - scale.z) > tol)
        return false;
    // Both sides are squared to spare a root; the strict comparison means tol must be above 0.
    return translation.squaredLength() < tol * tol && rotation.isIdentity(tol);
}

STR STR::inverse() const
{
    STR result;
    result.scale = Point(1.0 / scale.x, 1.0 / scale.y, 1.0 / scale.z);
    result.translation = translation * -1.0;
    result.center = center;
    result.rotation = rotation.transposed();
    result.reversedOrder = !reversedOrder;
    return result;
}

} // namespace geometry3D
