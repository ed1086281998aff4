#pragma once

#include <geometry/point3d.h>

#include <basic/serializable.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry3D {

class BoundingBox;
class triangle;

// The oriented plane normal . p = d. Every constructor and setter that takes a normal stores
// it divided by its length, so that signed distances are true lengths; a zero normal gives
// NaN components, so callers pass a non-zero one. The default plane has the zero normal.
class Plane : public basic::ISerializable
{
public:
    // side() answers.
    enum Side { Above = 0, Below = 1, OnPlane = 2 };
    // classifyTriangle() answers Above, Below or OnPlane, or Crossing.
    static constexpr int Crossing = 3;

    Plane() = default;
    // d is kept as given, not rescaled by the normal's length.
    Plane(const Point& normal, double d);
    Plane(const Point& point, const Point& normal);
    // Counter-clockwise corners seen from above give a normal pointing towards the viewer.
    Plane(const Point& p0, const Point& p1, const Point& p2);

    // Keys "nx", "ny", "nz" and "d"; empty while the normal is (near) zero.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // The normal only when "nx", "ny" and "nz" are all present (normalised), d when "d" is
    // present; true when either was read. A value that is no number or lies beyond the site
    // limit changes nothing and answers false.
    bool fromVariantMap(const QVariantMap& map) override;

    // d unchanged.
    void setNormal(const Point& normal);
    void set(const Point& point, const Point& normal);
    // Normal (a, b, c); d stored as given.
    void set(double a, double b, double c, double d);

    // Positive above the plane (the side the normal points to), negative below.
    double signedDistance(const Point& p) const { return normal.dot(p) - d; }
    // The orthogonal foot point.
    Point projectPoint(const Point& p) const { return p - normal * signedDistance(p); }
    // Above when more than tol above, else Below when more than tol below, else OnPlane.
    int side(double x, double y, double z, double tol) const;
    int side(const Point& p, double tol) const { return side(p.x, p.y, p.z, tol); }
    // The common side of three points, or Crossing. Without strict, points on the plane are
    // ignored, so they never make a crossing.
    int classifyTriangle(
        const Point& a, const Point& b, const Point& c, bool strict, double tol) const;
    // Three consecutive points.
    int classifyTriangle(const Point* points, bool strict, double tol) const;
    int classifyTriangle(const triangle& t, bool strict, double tol) const;

    // The crossing of segment a-b with the plane, written to out. False when the segment is
    // parallel (|(b - a) . normal| < 1e-6) or when the crossing's segment parameter lies
    // outside [-tol, 1 + tol]: tol counts in parameters, not lengths.
    bool intersectSegment(const Point& a, const Point& b, Point& out, double tol) const;
    // True when the plane cuts the box: half the box's extent along the normal exceeds the
    // distance of its centre. A plane that only touches a face or corner does not cut it,
    // and nothing cuts the empty box.
    bool intersectsBox(const BoundingBox& box) const;

    // Normals and distances each within tol. Opposite planes are not equal, and a plane whose
    // normal is shorter than 0.00001 (the default plane) equals none.
    bool isEqual(const Plane& other, double tol) const;
    // isEqual with the tolerance 0.00001.
    bool operator==(const Plane& other) const;
    bool operator!=(const Plane& other) const { return !(*this == other); }

    // One empty element "geo3dPlane" with "nX", "nY", "nZ" and "d", six significant digits.
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dPlane" element, storing the
    // numbers as read (not normalised); false when the input ends first, and false with the
    // plane left as it was when a number lies beyond the site limit.
    bool readXml(QXmlStreamReader& reader);

    Point normal;
    double d = 0.0;
};

// True when every point lies below every plane by more than tol, or on a plane within tol
// when onCounts is set. False when either list is empty or holds a null entry. With outward
// normals, the planes of a convex region accept the points inside it.
bool pointsInsidePlanes(
    const QList<Point*>& points, const QList<Plane*>& planes, double tol, bool onCounts);

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::Plane, Q_MOVABLE_TYPE);
