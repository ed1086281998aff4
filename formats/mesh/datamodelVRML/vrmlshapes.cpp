#include "vrmlshapes.h"

#include <basic/filenumbers.h>

#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>

#include <cmath>

namespace datamodelVRML {

using geometry3D::Point;

namespace {

constexpr double Pi = 3.14159265358979323846;
// Shorter vectors count as no direction.
constexpr double DirectionTolerance = 1e-12;

// The cross-section plane of one spine point: its x, y and z axes.
struct Frame
{
    Point x;
    Point y;
    Point z;
};

bool hasDirection(const Point& v)
{
    return v.length() > DirectionTolerance;
}

// The rotation that turns the y axis into the direction d (unit length).
Linear3 rotationFromY(const Point& d)
{
    const Point y(0.0, 1.0, 0.0);
    const Point axis = y.cross(d);
    const double cosine = std::max(-1.0, std::min(1.0, y.dot(d)));
    if (!hasDirection(axis))
        return cosine > 0.0 ? Linear3() : Linear3::rotation(0.0, 0.0, 1.0, Pi);
    return Linear3::rotation(axis.x, axis.y, axis.z, std::acos(cosine));
}

// The spine-aligned cross-section planes of the spine points: y along the spine (from the
// point before to the point after), z perpendicular to the two spine segments at the point,
// kept turning less than 90 degrees from one point to the next, x = y cross z. A spine whose
// first and last points agree is closed and its ends take the directions through the seam.
QVector<Frame> spineFrames(const QVector<Point>& spine)
{
    const int n = spine.size();
    const bool closed = n > 2 && spine.first() == spine.last();
    QVector<Point> ys(n);
    QVector<Point> zs(n);
    QVector<bool> zDefined(n, false);
    for (int i = 0; i < n; ++i) {
        const bool end = i == 0 || i == n - 1;
        if (closed && end)
            ys[i] = spine.at(1) - spine.at(n - 2);
        else if (i == 0)
            ys[i] = spine.at(1) - spine.at(0);
        else if (i == n - 1)
            ys[i] = spine.at(n - 1) - spine.at(n - 2);
        else
            ys[i] = spine.at(i + 1) - spine.at(i - 1);
        Point z;
        if (closed && end)
            z = (spine.at(1) - spine.at(0)).cross(spine.at(n - 2) - spine.at(0));
        else if (!end)
            z = (spine.at(i + 1) - spine.at(i)).cross(spine.at(i - 1) - spine.at(i));
        if (hasDirection(z)) {
            zs[i] = z.normalized();
            zDefined[i] = true;
        }
    }
    // Spine points that coincide take the direction of the point before, or of the first
    // point that has one.
    int firstY = -1;
    for (int i = 0; i < n && firstY < 0; ++i) {
        if (hasDirection(ys.at(i)))
            firstY = i;
    }
    QVector<Frame> frames(n);
    if (firstY < 0) {
        // All points in one place: the plane of the node's own axes.
        for (Frame& frame : frames)
            frame = {Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)};
        return frames;
    }
    for (int i = 0; i < n; ++i) {
        if (!hasDirection(ys.at(i)))
            ys[i] = i < firstY ? ys.at(firstY) : ys.at(i - 1);
        ys[i] = ys.at(i).normalized();
    }
    int firstZ = -1;
    for (int i = 0; i < n && firstZ < 0; ++i) {
        if (zDefined.at(i))
            firstZ = i;
    }
    if (firstZ < 0) {
        // A straight spine: the node's axes turned from y onto the spine's direction.
        const Linear3 turn = rotationFromY(ys.at(firstY));
        const Point x = turn.apply(Point(1, 0, 0));
        const Point z = turn.apply(Point(0, 0, 1));
        for (int i = 0; i < n; ++i)
            frames[i] = {x, ys.at(i), z};
        return frames;
    }
    for (int i = 0; i < n; ++i) {
        if (!zDefined.at(i))
            zs[i] = i < firstZ ? zs.at(firstZ) : zs.at(i - 1);
        if (i > 0 && zs.at(i).dot(zs.at(i - 1)) < 0.0)
            zs[i] = zs.at(i) * -1.0;
    }
    for (int i = 0; i < n; ++i)
        frames[i] = {ys.at(i).cross(zs.at(i)).normalized(), ys.at(i), zs.at(i)};
    return frames;
}

void addTriangle(ShapeMesh& mesh, int a, int b, int c, bool ccw)
{
    if (ccw)
        mesh.triangles << a << b << c;
    else
        mesh.triangles << a << c << b;
}

using UV = basic::TriangleUV::Corner;

void addUV(ShapeMesh& mesh, const UV& a, const UV& b, const UV& c, bool ccw)
{
    basic::TriangleUV triple;
    triple.corners[0] = a;
    triple.corners[1] = ccw ? b : c;
    triple.corners[2] = ccw ? c : b;
    mesh.uvs.append(triple);
}

// How far along the chain of points each one lies, from 0 at the first to 1 at the last, by
// length; evenly spaced when the chain has no length.
QVector<float> fractionsAlong(const QVector<Point>& chain)
{
    QVector<double> lengths(chain.size(), 0.0);
    for (int i = 1; i < chain.size(); ++i)
        lengths[i] = lengths.at(i - 1) + chain.at(i).distance(chain.at(i - 1));
    QVector<float> fractions(chain.size(), 0.0f);
    const double total = lengths.isEmpty() ? 0.0 : lengths.last();
    for (int i = 1; i < chain.size(); ++i)
        fractions[i] = float(total > 0.0 ? lengths.at(i) / total : double(i) / (chain.size() - 1));
    return fractions;
}

// The cap over the ring of point indices, its triangles turning with the ring, with the
// texture coordinates of the ring's points.
void addCap(ShapeMesh& mesh, const QVector<int>& ring, const QVector<UV>& uvs, bool ccw)
{
    if (ring.size() < 3)
        return;
    geometry3D::Polygon polygon;
    for (int index : ring)
        polygon.points.append(mesh.points.at(index));
    geometry3D::MeshGenerator mesher;
    mesher.triangulate(polygon);
    const int size = ring.size();
    for (const geometry3D::IndexTriangle& t : qAsConst(polygon.triangles)) {
        if (t.a < 0 || t.b < 0 || t.c < 0 || t.a >= size || t.b >= size || t.c >= size)
            continue;
        addTriangle(mesh, ring.at(t.a), ring.at(t.b), ring.at(t.c), ccw);
        addUV(mesh, uvs.at(t.a), uvs.at(t.b), uvs.at(t.c), ccw);
    }
}

} // namespace

Linear3 Linear3::operator*(const Linear3& other) const
{
    Linear3 product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            product.m[i][j]
                = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        }
    }
    return product;
}

Linear3 Linear3::transposed() const
{
    Linear3 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = m[j][i];
    }
    return result;
}

Linear3 Linear3::scaling(const Point& factors)
{
    Linear3 result;
    result.m[0][0] = factors.x;
    result.m[1][1] = factors.y;
    result.m[2][2] = factors.z;
    return result;
}

Linear3 Linear3::rotation(double x, double y, double z, double angle)
{
    Linear3 result;
    if (std::abs(x) + std::abs(y) + std::abs(z) <= 0.001)
        return result;
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    result.m[0][0] = x * x * t + c;
    result.m[0][1] = x * y * t - s * z;
    result.m[0][2] = x * z * t + s * y;
    result.m[1][0] = x * y * t + s * z;
    result.m[1][1] = y * y * t + c;
    result.m[1][2] = y * z * t - s * x;
    result.m[2][0] = x * z * t - s * y;
    result.m[2][1] = y * z * t + s * x;
    result.m[2][2] = z * z * t + c;
    return result;
}

ShapeMesh sphereMesh(double radius, int slices, int stacks)
{
    ShapeMesh mesh;
    if (!(radius > 0.0) || slices < 3 || stacks < 2)
        return mesh;
    mesh.points.append(Point(0.0, radius, 0.0));
    for (int k = 1; k < stacks; ++k) {
        const double phi = Pi * k / stacks;
        const double y = radius * std::cos(phi);
        const double ring = radius * std::sin(phi);
        for (int s = 0; s < slices; ++s) {
            const double theta = 2.0 * Pi * s / slices;
            mesh.points.append(Point(ring * std::sin(theta), y, ring * std::cos(theta)));
        }
    }
    mesh.points.append(Point(0.0, -radius, 0.0));
    const int south = mesh.points.size() - 1;
    auto at = [slices](int ring, int slice) { return 1 + (ring - 1) * slices + slice % slices; };
    for (int s = 0; s < slices; ++s) {
        // Slice 0 faces +z, half way round the texture; the seam lies at -z.
        const float shift = s < slices / 2 ? 0.5f : -0.5f;
        auto uv = [=](int ring, double slice) {
            return UV {float(slice / slices) + shift, 1.0f - float(ring) / float(stacks)};
        };
        addTriangle(mesh, 0, at(1, s), at(1, s + 1), true);
        addUV(mesh, uv(0, s + 0.5), uv(1, s), uv(1, s + 1), true);
        for (int k = 1; k + 1 < stacks; ++k) {
            addTriangle(mesh, at(k, s), at(k + 1, s), at(k + 1, s + 1), true);
            addUV(mesh, uv(k, s), uv(k + 1, s), uv(k + 1, s + 1), true);
            addTriangle(mesh, at(k, s), at(k + 1, s + 1), at(k, s + 1), true);
            addUV(mesh, uv(k, s), uv(k + 1, s + 1), uv(k, s + 1), true);
        }
        addTriangle(mesh, south, at(stacks - 1, s + 1), at(stacks - 1, s), true);
        addUV(mesh, uv(stacks, s + 0.5), uv(stacks - 1, s + 1), uv(stacks - 1, s), true);
    }
    return mesh;
}

ShapeMesh extrusionMesh(const ExtrusionFields& fields)
{
    ShapeMesh mesh;
    const int n = fields.spine.size();
    const int m = fields.crossSection.size();
    if (n < 2 || m < 2 || qint64(n) * m > MaxShapePoints)
        return mesh;
    const QVector<Frame> frames = spineFrames(fields.spine);
    mesh.points.reserve(n * m);
    for (int i = 0; i < n; ++i) {
        const Vec2 scale = fields.scale.isEmpty()
            ? Vec2(1.0, 1.0)
            : fields.scale.at(std::min(i, int(fields.scale.size()) - 1));
        Linear3 turn;
        if (!fields.orientation.isEmpty()) {
            const Rotation& r
                = fields.orientation.at(std::min(i, int(fields.orientation.size()) - 1));
            turn = Linear3::rotation(r[0], r[1], r[2], r[3]);
        }
        const Frame& frame = frames.at(i);
        for (const Vec2& corner : fields.crossSection) {
            const Point local
                = turn.apply(Point(corner.first * scale.first, 0.0, corner.second * scale.second));
            mesh.points.append(
                fields.spine.at(i) + frame.x * local.x + frame.y * local.y + frame.z * local.z);
        }
    }
    // The texture runs along the cross section in u and along the spine in v.
    QVector<Point> section;
    double low[2] = {fields.crossSection.first().first, fields.crossSection.first().second};
    double high[2] = {low[0], low[1]};
    for (const Vec2& corner : fields.crossSection) {
        section.append(Point(corner.first, 0.0, corner.second));
        low[0] = std::min(low[0], corner.first);
        low[1] = std::min(low[1], corner.second);
        high[0] = std::max(high[0], corner.first);
        high[1] = std::max(high[1], corner.second);
    }
    const QVector<float> across = fractionsAlong(section);
    const QVector<float> along = fractionsAlong(fields.spine);
    auto side = [&](int i, int j) { return UV {across.at(j), along.at(i)}; };
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < m; ++j) {
            const int a = i * m + j;
            const int b = a + 1;
            const int c = b + m;
            const int d = a + m;
            addTriangle(mesh, a, b, c, fields.ccw);
            addUV(mesh, side(i, j), side(i, j + 1), side(i + 1, j + 1), fields.ccw);
            addTriangle(mesh, a, c, d, fields.ccw);
            addUV(mesh, side(i, j), side(i + 1, j + 1), side(i + 1, j), fields.ccw);
        }
    }
    // On the caps the texture spans the larger extent of the cross section, u along its x
    // and v along its z. A closed cross section repeats its first point last; the caps take it
    // once.
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    const double size = extent > 0.0 ? extent : 1.0;
    auto cap = [&](int j) {
        return UV {float((fields.crossSection.at(j).first - low[0]) / size),
            float((fields.crossSection.at(j).second - low[1]) / size)};
    };
    const int corners = fields.crossSection.first() == fields.crossSection.last() ? m - 1 : m;
    if (fields.beginCap) {
        QVector<int> ring;
        QVector<UV> uvs;
        for (int j = corners - 1; j >= 0; --j) {
            ring.append(j);
            uvs.append(cap(j));
        }
        addCap(mesh, ring, uvs, fields.ccw);
    }
    if (fields.endCap) {
        QVector<int> ring;
        QVector<UV> uvs;
        for (int j = 0; j < corners; ++j) {
            ring.append((n - 1) * m + j);
            uvs.append(cap(j));
        }
        addCap(mesh, ring, uvs, fields.ccw);
    }
    return mesh;
}

ShapeMesh elevationGridMesh(int xDimension, int zDimension, double xSpacing, double zSpacing,
    const QVector<double>& heights, bool ccw)
{
    ShapeMesh mesh;
    // A height for every point of the grid.
    const auto points = basic::fileCount(qint64(xDimension) * zDimension, heights.size());
    if (xDimension < 2 || zDimension < 2 || !points)
        return mesh;
    mesh.points.reserve(points->toInt());
    for (int j = 0; j < zDimension; ++j) {
        for (int i = 0; i < xDimension; ++i)
            mesh.points.append(Point(i * xSpacing, heights.at(i + j * xDimension), j * zSpacing));
    }
    auto uv = [=](int i, int j) {
        return UV {float(i) / float(xDimension - 1), float(j) / float(zDimension - 1)};
    };
    for (int j = 0; j + 1 < zDimension; ++j) {
        for (int i = 0; i + 1 < xDimension; ++i) {
            const int a = i + j * xDimension;
            const int b = a + xDimension;
            const int c = b + 1;
            const int d = a + 1;
            addTriangle(mesh, a, b, d, ccw);
            addUV(mesh, uv(i, j), uv(i, j + 1), uv(i + 1, j), ccw);
            addTriangle(mesh, d, b, c, ccw);
            addUV(mesh, uv(i + 1, j), uv(i, j + 1), uv(i + 1, j + 1), ccw);
        }
    }
    return mesh;
}

} // namespace datamodelVRML
