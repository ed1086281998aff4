/*
 * Decodes the stored graphics of a proxy entity, a chain of records that each begin with their
 * length and kind, into ordinary entities. ProxyDecoder walks the chain and passes each record to
 * read through a RecordReader that cannot go past the record's end. Colour, layer and matrix
 * records change state that later drawing records pick up through piece, place and turn, so the
 * order of records matters. A record that is too short or holds a bad number adds no piece, but a
 * broken length ends the decoding, and explodeProxy then hands over nothing.
 */
#include "drawingproxy.h"

#include <basic/filenumbers.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace drawing {

namespace {

// The kinds of record of proxy graphics.
enum ProxyRecord {
    Circle = 2,
    Circle3p = 3,
    CircularArc = 4,
    CircularArc3p = 5,
    Polyline = 6,
    Polygon = 7,
    Mesh = 8,
    Shell = 9,
    Text = 10,
    Text2 = 11,
    AttributeColor = 14,
    AttributeLayer = 16,
    AttributeTrueColor = 22,
    PushMatrix = 29,
    PushMatrix2 = 30,
    PopMatrix = 31,
    PolylineWithNormals = 32,
    UnicodeText = 36,
    UnicodeText2 = 38,
};

// A proxy's graphics may hold so many points and faces at most.
const quint32 maxCount = 1u << 22;

// Reads little-endian values of one record; every read past its end fails the record.
class RecordReader
{
public:
    // Keeps the pointer without copying, so the data must outlive the reader.
    RecordReader(const char* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // Once false it stays false, and later numbers read as zero. Callers can therefore read all
    // fields of a record in a row and check once before using them.
    bool ok() const { return m_ok; }

    quint32 u32()
    {
        quint32 value = 0;
        if (!take(&value, 4))
            return 0;
        return value;
    }
    qint32 i32() { return qint32(u32()); }
    double real()
    {
        double value = 0.0;
        // A NaN or an infinity fails the record like a short read, so numbers used after a check
        // of ok() are finite.
        if (!take(&value, 8) || !std::isfinite(value)) {
            m_ok = false;
            return 0.0;
        }
        return value;
    }
    Point point()
    {
        // Separate statements fix the order of the reads; as arguments of one call they could be
        // evaluated in any order.
        const double x = real();
        const double y = real();
        const double z = real();
        return Point(x, y, z);
    }
    // A string ended by a zero, the record then going on at the next multiple of four.
    QString text(bool unicode)
    {
        QString result;
        const size_t unit = unicode ? 2 : 1;
        size_t end = m_pos;
        // Steps by whole characters, so a single zero byte within a two-byte character does not
        // end the string.
        while (end + unit <= m_size) {
            bool zero = m_data[end] == 0 && (!unicode || m_data[end + 1] == 0);
            if (zero)
                break;
            end += unit;
        }
        // No terminator was found before the end of the record.
        if (end + unit > m_size) {
            m_ok = false;
            return result;
        }
        if (unicode) {
            for (size_t i = m_pos; i < end; i += 2)
                result += QChar(basic::plainFromLittleEndian<quint16>(m_data + i));
        } else {
            result = QString::fromLocal8Bit(m_data + m_pos, int(end - m_pos));
        }
        // Five one-byte characters from position 0 end at 5; with the terminator and rounding the
        // next read starts at 8. The limit to m_size covers a last string whose padding is absent.
        m_pos = std::min(m_size, (end + unit + 3) & ~size_t(3));
        return result;
    }
    // Whether so many values of the size are still there.
    bool has(quint32 count, size_t size)
    {
        // The count is capped before it is multiplied, which keeps the product small. Nothing is
        // consumed: the values still have to be read.
        if (count > maxCount || m_pos + size_t(count) * size > m_size)
            m_ok = false;
        return m_ok;
    }

private:
    bool take(void* target, size_t size)
    {
        // On failure the target and the position are left alone, so the callers' zero values
        // stand.
        if (!m_ok || m_pos + size > m_size) {
            m_ok = false;
            return false;
        }
        std::memcpy(target, m_data + m_pos, size);
        m_pos += size;
        return true;
    }

    const char* m_data;
    size_t m_size;
    // Counted from the start of the record's data, after its length and kind, and never beyond
    // m_size.
    size_t m_pos = 0;
    bool m_ok = true;
};

// A point given in world coordinates, in the object coordinates of the normal.
Point wcsToOcs(const Point& p, const Point& normal)
{
    Point ax;
    Point ay;
    Point az;
    ocsAxes(normal, ax, ay, az);
    // The axes have unit length and stand at right angles, so dot products are enough to change
    // into their system.
    return Point(p.dot(ax), p.dot(ay), p.dot(az));
}

// The circle through three points: its centre and normal; false when they lie on one line.
bool circleThrough(const Point& a, const Point& b, const Point& c, Point& center, Point& normal)
{
    const Point ab = b - a;
    const Point ac = c - a;
    // As long as twice the area of the triangle, and pointing to the side from which a, b, c run
    // counter-clockwise. The arc through three points relies on that direction.
    const Point n = ab.cross(ac);
    const double n2 = n.dot(n);
    if (n2 <= 1e-24)
        return false;
    // For (0,0,0), (2,0,0) and (0,2,0), n is (0,0,4) and n2 is 16; the bracket gives (32,32,0),
    // and divided by 32 the centre is (1,1,0).
    center = a + (n.cross(ab) * ac.dot(ac) + ac.cross(n) * ab.dot(ab)) * (1.0 / (2.0 * n2));
    normal = n * (1.0 / std::sqrt(n2));
    return true;
}

// Holds the drawing state that lasts from one record to the next. It keeps references to the proxy
// and the list of parts, so both must outlive it.
class ProxyDecoder
{
public:
    ProxyDecoder(
        const Entity& proxy, const Database* database, std::vector<std::unique_ptr<Entity>>& parts)
        : m_proxy(proxy)
        , m_database(database)
        , m_parts(parts)
    {
        // These hold for pieces that come before the first colour or layer record.
        m_color.index = 256;
        m_layerHandle = proxy.layerHandle;
    }

    bool run()
    {
        const QByteArray& data = m_proxy.proxyGraphics;
        // The first eight bytes are passed over, and records start right after them. Data of just
        // these eight bytes is accepted and gives no pieces.
        if (data.size() < 8)
            return false;
        const size_t size = size_t(data.size());
        size_t at = 8;
        while (at + 8 <= size) {
            RecordReader header(data.constData() + at, 8);
            const quint32 length = header.u32();
            const quint32 kind = header.u32();
            // The length counts the eight bytes of the header too. A smaller one, above all zero,
            // would keep the loop from moving on.
            if (length < 8 || at + length > size)
                return false;
            // The reader covers this record alone, so a failure inside it does not affect the
            // next.
            RecordReader record(data.constData() + at + 8, length - 8);
            read(kind, record);
            // Moves on by the stated length, however much of the record was read.
            at += length;
        }
        return true;
    }

private:
    // All pieces carry the handle and owner of the proxy, so a handle does not tell them apart.
    // Layer and colour are those in force at this moment.
    std::unique_ptr<Entity> piece(EntityType type, const char* dxfName, const char* className)
    {
        auto result = std::make_unique<Entity>();
        result->type = type;
        result->dxfName = QLatin1String(dxfName);
        result->className = QLatin1String(className);
        result->handle = m_proxy.handle;
        result->ownerHandle = m_proxy.ownerHandle;
        result->layerHandle = m_layerHandle;
        result->color = m_color;
        result->visible = m_proxy.visible;
        return result;
    }

    Point place(const Point& p) const
    {
        // The last matrix already includes the ones around it, so it alone is applied.
        return m_matrices.empty() ? p : m_matrices.back().apply(p);
    }
    Point turn(const Point& v) const
    {
        // Directions must not take the offset of the map.
        return m_matrices.empty() ? v : m_matrices.back().applyLinear(v);
    }

    void read(quint32 kind, RecordReader& r)
    {
        switch (kind) {
        case AttributeColor: {
            const quint32 index = r.u32();
            if (r.ok()) {
                // Starting from a fresh colour drops a true colour set by an earlier record.
                m_color = Color();
                // Limited while still unsigned, so a huge value cannot turn negative as an int.
                m_color.index = int(std::min<quint32>(index, 256));
            }
            break;
        }
        case AttributeTrueColor: {
            const quint32 raw = r.u32();
            if (!r.ok())
                break;
            m_color = Color();
            // The top byte tells how to take the rest: 0xC2FF8000 is a true colour of red 255,
            // green 128 and blue 0, while 0xC3000005 falls to the default and gives index 5.
            switch (raw >> 24) {
            case 0xC0:
                m_color.index = 256;
                break;
            case 0xC1:
                m_color.index = 0;
                break;
            case 0xC2:
                m_color.index = 7;
                m_color.hasTrueColor = true;
                m_color.red = quint8(raw >> 16);
                m_color.green = quint8(raw >> 8);
                m_color.blue = quint8(raw);
                break;
            default:
                m_color.index = int(raw & 0xff);
                break;
            }
            break;
        }
        case AttributeLayer: {
            const quint32 index = r.u32();
            // Without a database, or with an index beyond its layers, the layer in force stays.
            if (r.ok() && m_database && index < m_database->layers.size())
                m_layerHandle = m_database->layers[index].handle;
            break;
        }
        case PushMatrix:
        case PushMatrix2: {
            // Sixteen numbers by rows; the last row is (0, 0, 0, 1).
            double v[16];
            for (double& value : v)
                value = r.real();
            if (!r.ok())
                break;
            Affine map;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column)
                    map.m[row][column] = v[row * 4 + column];
            }
            // The offset is the fourth number of each of the first three rows.
            map.offset = Point(v[3], v[7], v[11]);
            // The new map works first and the enclosing one after it. Storing the product lets a
            // pop restore the former placement by dropping one entry.
            m_matrices.push_back(m_matrices.empty() ? map : m_matrices.back() * map);
            break;
        }
        case PopMatrix:
            // A pop without a matching push is ignored.
            if (!m_matrices.empty())
                m_matrices.pop_back();
            break;
        case Polyline:
        case Polygon:
        case PolylineWithNormals:
            readPolyline(r, kind == Polygon, kind == PolylineWithNormals);
            break;
        case Circle: {
            const Point center = r.point();
            const double radius = r.real();
            const Point normal = r.point();
            if (r.ok())
                addCircle(center, radius, normal, 0.0, 2.0 * M_PI, false);
            break;
        }
        case Circle3p: {
            const Point a = r.point();
            const Point b = r.point();
            const Point c = r.point();
            Point center;
            Point normal;
            // Three points on one line have no circle and give no piece.
            if (r.ok() && circleThrough(a, b, c, center, normal))
                addCircle(center, (a - center).length(), normal, 0.0, 2.0 * M_PI, false);
            break;
        }
        case CircularArc: {
            const Point center = r.point();
            const double radius = r.real();
            const Point normal = r.point();
            const Point startVector = r.point();
            const double sweep = r.real();
            if (!r.ok())
                break;
            Point ax;
            Point ay;
            Point az;
            ocsAxes(normal, ax, ay, az);
            // Only the direction of the vector matters, not its length, as atan2 uses the ratio of
            // the two projections.
            const double start = std::atan2(startVector.dot(ay), startVector.dot(ax));
            // Arcs are kept with rising angles, so a backward sweep swaps the ends: start 1 with
            // sweep -0.5 becomes 0.5 to 1.
            if (sweep >= 0.0)
                addCircle(center, radius, normal, start, start + sweep, true);
            else
                addCircle(center, radius, normal, start + sweep, start, true);
            break;
        }
        case CircularArc3p: {
            const Point a = r.point();
            const Point b = r.point();
            const Point c = r.point();
            Point center;
            Point normal;
            if (!r.ok() || !circleThrough(a, b, c, center, normal))
                break;
            Point ax;
            Point ay;
            Point az;
            ocsAxes(normal, ax, ay, az);
            const auto angle = [&](const Point& p) {
                const Point v = p - center;
                return std::atan2(v.dot(ay), v.dot(ax));
            };
            // About the normal of a, b, c the arc runs counter-clockwise from a to c.
            addCircle(center, (a - center).length(), normal, angle(a), angle(c), true);
            break;
        }
        case Shell:
            readShell(r);
            break;
        case Mesh:
            readMesh(r);
            break;
        case Text:
        case UnicodeText:
        case Text2:
        case UnicodeText2:
            readText(r, kind == UnicodeText || kind == UnicodeText2,
                kind == Text2 || kind == UnicodeText2);
            break;
        // Kinds not handled here are stepped over by their length in run.
        default:
            break;
        }
    }

    // The number of points decides the entity: two make a line even if closed, three or four
    // closed ones a face, more closed ones a mesh of a single face, and three or more open ones a
    // 2D polyline.
    void readPolyline(RecordReader& r, bool closed, bool withNormal)
    {
        const quint32 count = r.u32();
        // A point takes 24 bytes, three doubles; the normal after the points counts as one more.
        if (!r.has(count + (withNormal ? 1 : 0), 24))
            return;
        std::vector<Point> points;
        for (quint32 i = 0; i < count; ++i)
            points.push_back(place(r.point()));
        // Read for the check of the record's length only; its value is not used.
        if (withNormal)
            r.point();
        if (!r.ok() || points.size() < 2)
            return;
        if (points.size() == 2) {
            auto line = piece(EntityType::Line, "LINE", "AcDbLine");
            line->points = points;
            line->shape.points = points;
            m_parts.push_back(std::move(line));
            return;
        }
        if (closed && points.size() <= 4) {
            auto face = piece(EntityType::Face, "3DFACE", "AcDbFace");
            face->points = points;
            // A face has four corners, so a triangle repeats its last one. The shape takes just
            // the points given.
            while (face->points.size() < 4)
                face->points.push_back(points.back());
            face->shape.points = points;
            m_parts.push_back(std::move(face));
            return;
        }
        if (closed) {
            auto mesh = piece(EntityType::PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh");
            mesh->points = points;
            std::vector<int> face;
            for (int i = 0; i < int(points.size()); ++i)
                face.push_back(i);
            mesh->faces.push_back(face);
            mesh->shape.points = points;
            m_parts.push_back(std::move(mesh));
            return;
        }
        // A 2D polyline of the normal (0, 0, 1) keeps every vertex's own height.
        auto polyline = piece(EntityType::Polyline2d, "POLYLINE", "AcDb2dPolyline");
        polyline->points = points;
        // One zero per vertex: every side is straight.
        polyline->bulges.assign(points.size(), 0.0);
        polyline->shape.points = points;
        m_parts.push_back(std::move(polyline));
    }

    void addCircle(const Point& worldCenter, double radius, const Point& worldNormal, double start,
        double end, bool arc)
    {
        // Written as a negation so that NaN is refused along with zero and negative radii.
        if (!(radius > 0.0) || !std::isfinite(radius))
            return;
        const Point center = place(worldCenter);
        Point normal = turn(worldNormal);
        const double normalLength = normal.length();
        // A zero normal would leave the plane of the circle open, so the z axis stands in.
        if (!(normalLength > 0.0))
            normal = Point(0, 0, 1);
        // A turn of the placement keeps the circle's start; its scale scales the radius.
        const double scaled = m_matrices.empty() ? radius : radius * turn(Point(1, 0, 0)).length();
        auto circle = arc ? piece(EntityType::Arc, "ARC", "AcDbArc")
                          : piece(EntityType::Circle, "CIRCLE", "AcDbCircle");
        // The entity's centre is in the object coordinates of the normal, while the shape below
        // stays in world coordinates.
        circle->normal = normal;
        circle->center = wcsToOcs(center, normal);
        circle->radius = scaled;
        circle->startAngle = start;
        circle->endAngle = end;
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        EllipseArc shape;
        shape.center = center;
        // Both axes have the length of the radius, which makes the ellipse a circle.
        shape.major = ax * scaled;
        shape.minor = ay * scaled;
        shape.start = start;
        shape.end = end;
        // EllipseArc needs its end above its start, but angles from atan2 lie between -pi and pi:
        // an arc from 3 to -3 ends at about 3.28 here. The entity's own angles stay as given.
        while (shape.end <= shape.start)
            shape.end += 2.0 * M_PI;
        circle->shape.arcs.push_back(shape);
        m_parts.push_back(std::move(circle));
    }

    void readShell(RecordReader& r)
    {
        const quint32 count = r.u32();
        if (!r.has(count, 24))
            return;
        std::vector<Point> points;
        for (quint32 i = 0; i < count; ++i)
            points.push_back(place(r.point()));
        // Counts the integers of the face list, not the faces: two triangles stored as 3 0 1 2 3 0
        // 2 3 are eight entries.
        const quint32 entries = r.u32();
        if (!r.has(entries, 4))
            return;
        std::vector<std::vector<int>> faces;
        quint32 read = 0;
        while (read < entries && r.ok()) {
            const qint32 corners = r.i32();
            // The sign of the corner count is ignored. Widening first matters because the lowest
            // 32-bit integer has no positive counterpart.
            const quint32 n = quint32(std::abs(qint64(corners)));
            read += 1 + n;
            // Checked before the loop, so a corner count larger than the record ends the shell
            // with no piece.
            if (!r.has(n, 4))
                return;
            std::vector<int> face;
            for (quint32 k = 0; k < n; ++k) {
                const quint32 index = r.u32();
                // An index outside the point list is dropped, and the face survives if three
                // corners remain.
                if (index < count)
                    face.push_back(int(index));
            }
            if (face.size() >= 3)
                faces.push_back(face);
        }
        if (!r.ok())
            return;
        auto mesh = piece(EntityType::PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh");
        mesh->points = points;
        mesh->faces = faces;
        mesh->shape.points = points;
        m_parts.push_back(std::move(mesh));
    }

    void readMesh(RecordReader& r)
    {
        const quint32 rows = r.u32();
        const quint32 columns = r.u32();
        // The product is formed in 64 bits and cut to one above the limit, which has refuses; the
        // 32-bit product in the loop below therefore cannot wrap.
        if (!r.ok() || rows > maxCount || columns > maxCount
            || !r.has(quint32(std::min<quint64>(quint64(rows) * columns, maxCount + 1)), 24))
            return;
        std::vector<Point> points;
        for (quint32 i = 0; i < rows * columns; ++i)
            points.push_back(place(r.point()));
        if (!r.ok())
            return;
        auto mesh = piece(EntityType::PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh");
        // Adding one on the left instead of subtracting on the right keeps zero rows from wrapping
        // round. A grid of a single row or column gets no faces.
        for (quint32 row = 0; row + 1 < rows; ++row) {
            for (quint32 column = 0; column + 1 < columns; ++column) {
                // Points are stored row by row. With three columns, the cell at row 0 and column 1
                // has the corners 1, 2, 5 and 4, in order around it.
                const int a = int(row * columns + column);
                const int b = a + 1;
                const int c = int((row + 1) * columns + column) + 1;
                const int d = c - 1;
                mesh->faces.push_back({a, b, c, d});
            }
        }
        mesh->points = points;
        mesh->shape.points = points;
        m_parts.push_back(std::move(mesh));
    }

    void readText(RecordReader& r, bool unicode, bool second)
    {
        const Point start = place(r.point());
        Point normal = turn(r.point());
        const Point direction = turn(r.point());
        double height = 0.0;
        QString content;
        // The two layouts differ in order: here the string comes before the height, with two
        // integers between them; otherwise the height and two more numbers come first. The values
        // not kept are still read to reach the next field.
        if (second) {
            content = r.text(unicode);
            r.i32();
            r.i32();
            height = r.real();
        } else {
            height = r.real();
            r.real();
            r.real();
            content = r.text(unicode);
        }
        if (!r.ok())
            return;
        if (!(normal.length() > 0.0))
            normal = Point(0, 0, 1);
        auto text = piece(EntityType::Text, "TEXT", "AcDbText");
        text->insertion = start;
        text->normal = normal;
        text->height = height;
        text->text = content;
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        // The angle of the text direction, measured from the x axis of the normal's object
        // coordinate system.
        text->rotation = std::atan2(direction.dot(ay), direction.dot(ax));
        // The shape holds the insertion point alone, so the extent of the letters is not part of
        // its box.
        text->shape.points.push_back(start);
        m_parts.push_back(std::move(text));
    }

    const Entity& m_proxy;
    // May be null; layer records then have no effect.
    const Database* m_database;
    std::vector<std::unique_ptr<Entity>>& m_parts;
    Color m_color;
    QString m_layerHandle;
    // Each entry is the complete map into world coordinates; an empty stack leaves points as they
    // are.
    std::vector<Affine> m_matrices;
};

} // namespace

int explodeProxy(
    const Entity& proxy, const Database* database, std::vector<std::unique_ptr<Entity>>& parts)
{
    // Collected apart so that a broken chain of records leaves the caller's list untouched.
    std::vector<std::unique_ptr<Entity>> pieces;
    ProxyDecoder decoder(proxy, database, pieces);
    if (!decoder.run())
        return eNotApplicable;
    // Appended in record order behind what the list already holds. Graphics without a drawable
    // record add nothing and still count as success.
    for (auto& piece : pieces)
        parts.push_back(std::move(piece));
    return eOk;
}

} // namespace drawing
