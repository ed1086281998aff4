#pragma once

#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <QMetaType>

namespace geometry3D {

// The user-level transformation: a per-axis scale, a translation and a rotation about a
// centre. Normal order scales, translates, then rotates; reversed order runs the three steps
// backwards. A plain value, handed around by signals and applied per vertex.
//
// A constructed STR is all zeros (it maps every point to the centre); owners call reset() to
// get the identity. The rotation is always a 3 x 3 matrix, element (row, column), applied to
// points taken as row vectors.
class STR
{
public:
    STR();
    STR(const STR& other) = default;
    STR& operator=(const STR& other) = default;
    ~STR() = default;

    // Scale 1, zero translation and centre, identity rotation, normal order.
    void reset();

    void transform(Point& p) const;

    // Rotations present as bits: 4 about z, 2 about y, 1 about x. Only the elements that carry
    // each rotation in the matrices this program builds are looked at.
    int rotationAxes() const;
    double rotationX() const;
    double rotationY() const;
    double rotationZ() const;
    // Axis and angle of the rotation. The axis comes in as the preferred direction: when the
    // found axis points away from it, both axis and angle are flipped. False (nothing
    // written) when the matrix is no rotation (determinant not 1).
    bool rotationAxisAngle(Point& axis, double& angle) const;

    // Scale, translation and rotation within tol of the identity; centre and order ignored.
    bool isIdentity(double tol) const;
    // Undoes transform for an orthonormal rotation and non-zero scale factors.
    STR inverse() const;

    Point scale;
    Point translation;
    Point center;
    vmp::aMatrix rotation;
    bool reversedOrder = false;
};

} // namespace geometry3D

Q_DECLARE_METATYPE(geometry3D::STR)
