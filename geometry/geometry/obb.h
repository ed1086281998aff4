#pragma once

#include <geometry/boundingbox.h>
#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QVector>

class QDataStream;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry2D {
class OBB;
} // namespace geometry2D

namespace geometry3D {

class STR;

// An oriented box: { origin + s e0 + t e1 + u e2 : s, t, u in [0, 1] }. Every box built here
// has pairwise orthogonal edges; searched boxes form a right-handed frame. The default box is
// all zeros and not valid. Every change of an edge vector recomputes its length.
class OBB
{
public:
    OBB() = default;
    OBB(const OBB& other) = default;
    OBB& operator=(const OBB& other) = default;
    virtual ~OBB() = default;

    void setOrigin(double x, double y, double z) { origin = Point(x, y, z); }
    // i is clamped to 0..2.
    Point& axis(int i) { return axes[clampedAxis(i)]; }
    const Point& axis(int i) const { return axes[clampedAxis(i)]; }
    // i is clamped to 0..2.
    double axisLength(int i) const { return lengths[clampedAxis(i)]; }
    // Sets edge 0, 1 or 2 and its length; any other i does nothing.
    void setAxis(int i, const Point& v);
    void setAxis(int i, double x, double y, double z) { setAxis(i, Point(x, y, z)); }

    // At least one edge longer than 0.
    bool isValid() const;
    Point center() const { return origin + (axes[0] + axes[1] + axes[2]) * 0.5; }
    // e0 . (e1 x e2): positive for right-handed boxes.
    double volume() const { return tripleProduct(axes[0], axes[1], axes[2]); }
    // origin, +e0, +e0+e1, +e1, then the same four plus e2.
    QVector<Point> corners() const;
    // Every edge longer than 0 grows by margin, half on each side; zero edges stay.
    void enlarge(double margin);

    // The edge most aligned with z (ties to the lower index): its length, and its index
    // through index when given.
    double height(int* index = nullptr) const;
    // The longer of the two other edges; on equal lengths the one two after the height edge.
    double length(int* index = nullptr) const;
    // The shorter of the two other edges; on equal lengths the one two after the height edge.
    double width(int* index = nullptr) const;
    // The edges in the roles height, length and width; on equal lengths the edge after the
    // height edge is the length edge, so the three stay distinct.
    void axisOrder(int& heightIndex, int& lengthIndex, int& widthIndex) const;

    // Face 0 L x H, 1 W x H, 2 H x L, 3 H x W, 4 W x L, 5 L x W (H, L, W the edges of
    // axisOrder), divided by its length when normalize is set; (0, 0, 0) for other faces.
    Point faceNormal(int face, bool normalize) const;
    // The plane of face 0..5 with its normal pointing out of the box: 0 and 2 the width
    // faces, 1 and 3 the length faces, 4 the bottom and 5 the top (when H points up). The
    // default plane for other faces.
    Plane facePlane(int face) const;

    // Moves the origin and the tips of the three edges; angles stay.
    void transform(const STR& str);

    // An upright box on box2d at base height z0, its plan edges turning counter-clockwise and
    // its third edge (0, 0, height). Carries the plan box's angle as its third angle.
    static OBB fromOBB2D(const geometry2D::OBB& box2d, double z0);
    // The box of the points in the frame M = Rx(a1) Ry(a2) Rz(a3); its edges are the rows of
    // M scaled by the extents. No points give the zero box. The angles stay 0.
    static OBB fromPointsRotated(const QVector<Point>& points, double a1, double a2, double a3);
    // One refinement of a cell of the angle search (three angle ranges of equal width): of
    // the centre and its six neighbours half a width away, the first with the least volume
    // wins; a winning centre shrinks the cell to a third. Unchanged when tol is above the
    // width.
    static BoundingBox refineAngleBox(
        const QVector<Point>& points, const BoundingBox& cell, double tol);
    // The box of least volume around the points: the frames of the faces of their convex
    // hull (a box face on a hull face, a side along the least rectangle seen along it), the
    // best of them polished by the angle search down to the angle tolerance tol (radians).
    // The list's own frame stays unless a clearly smaller box is found. Flat and collinear
    // lists, where the hull has no faces, take the angle search over [0, 90 degrees] each.
    // No points, or a tol that is not positive, give the zero box.
    static OBB fromPoints(const QVector<Point>& points, double tol);

    // Separating-axis test of two boxes: false on the first axis that
    // separates them strictly (touching boxes overlap). The face axes of both boxes come
    // first, then, unless faceAxesOnly, the nine edge-pair axes. eps is added to the absolute
    // rotation terms to guard near-parallel edges. ratio becomes the degree of overlap in
    // [0, 1] built from the per-axis overlap fractions once the face axes pass (1 when one box
    // lies inside the other), and 0 when a face axis separates the boxes. An edge of length 0
    // (a flat box) takes a direction at right angles to the others and counts as wholly
    // overlapped along its axis, so that a flat box measured against itself gives 1.
    static bool overlaps(const OBB& a, const OBB& b, double& ratio, bool faceAxesOnly, double eps);

    // Origin + offset, the angles, e0, e1, e2: 15 doubles in the stream's settings.
    void writeToStream(QDataStream& stream, const Point& offset) const;
    // Reads what writeToStream wrote (the offset stays in); on a stream error false and the
    // box is unchanged.
    bool readFromStream(QDataStream& stream);

    // One empty element "geo3dOptBBox" with "ref" (origin), "vx", "vy" and "vz" (the edges),
    // each "x y z" with six decimals.
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dOptBBox" element; missing
    // components give 0, the angles stay. False when the input ends first, and false with the
    // box left as it was when a component lies beyond the site limit.
    bool readXml(QXmlStreamReader& reader);

    double angles[3] = {0.0, 0.0, 0.0};
    Point origin;
    Point axes[3];
    double lengths[3] = {0.0, 0.0, 0.0};

private:
    static int clampedAxis(int i) { return i < 0 ? 0 : (i > 2 ? 2 : i); }
    // The angle search from 3 x 3 x 3 cells of 30 degrees, with the frames of the hull faces
    // of small lists.
    static OBB fromPointsByAngles(const QVector<Point>& points, double tol);
};

} // namespace geometry3D
