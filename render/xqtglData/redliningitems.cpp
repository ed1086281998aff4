/*
 * Draws marks over a view, tests whether a pixel hits them, and converts them to and from variant
 * maps and to XML. Drawing turns coordinates into bounded integers with pixel(), and the hit tests
 * build their boxes from the same pixels. The map methods of a subclass call those of its base
 * first and then handle their own keys. Pens and brushes travel as the hexadecimal text of their
 * data-stream bytes, which StreamCountCheck walks before Qt reads them.
 */
#include "redliningitems.h"

#include "xmlvalues.h"

#include <geometry/planetests.h>
#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace xqtgl {
namespace {

const QString penKey = QStringLiteral("pen");
const QString brushKey = QStringLiteral("brush");
const QString x1Key = QStringLiteral("x1");
const QString y1Key = QStringLiteral("y1");
const QString contentKey = QStringLiteral("content");
const QString arrowHeadTypeKey = QStringLiteral("arrowHeadType");
const QString pointListKey = QStringLiteral("pointlist");

// Left aligned, top aligned, wrapped at any character.
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
constexpr int textBoxWidth = 400;
constexpr int textBoxHeight = 24;
constexpr int textPointSize = 12;
constexpr int textMargin = 5;

// A coordinate as a pixel, truncated toward zero. Coordinates come from scripts and files:
// they are kept within a billion pixels (NaN gives 0) so that every sum below stays an int.
int pixel(double v)
{
    // std::clamp would hand a NaN through, and casting that to int is undefined, so it is caught
    // first.
    if (std::isnan(v))
        return 0;
    // The clamp has to come before the cast, which is undefined for a value that no int can hold.
    // Two results add up to 2000000000 at most, below the int maximum of 2147483647. For example,
    // -2.7 gives -2 and infinity gives 1000000000.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

QPoint pixelPoint(const geometry2D::Point& p)
{
    return QPoint(pixel(p.x), pixel(p.y));
}

void insertAll(QVariantMap& map, const QVariantMap& more)
{
    // An entry of more replaces one already in map under the same key.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        map.insert(it.key(), it.value());
}

// Within the box spanned by the pixels of a and b, grown by tolerance, bounds included.
bool inPixelBox(
    int x, int y, const geometry2D::Point& a, const geometry2D::Point& b, double tolerance)
{
    // The ends are cut to pixels so that the box lies where the line is painted.
    const geometry2D::Point p(x, y);
    return p.isInSegmentBox(geometry2D::Point(pixel(a.x), pixel(a.y)),
        geometry2D::Point(pixel(b.x), pixel(b.y)), tolerance);
}

// The pixel box of a rectangle's corners, ordered by their real coordinates.
struct PixelBox
{
    // A negative grow shrinks the box, and left may then pass right. Such a box contains nothing:
    // 10 to 13 shrunk by 2 runs from 12 to 11.
    PixelBox(const geometry2D::Rectangle& rect, double grow)
        : left(pixel(std::min(rect.p1.x, rect.p2.x)) - grow)
        , right(pixel(std::max(rect.p1.x, rect.p2.x)) + grow)
        , top(pixel(std::min(rect.p1.y, rect.p2.y)) - grow)
        , bottom(pixel(std::max(rect.p1.y, rect.p2.y)) + grow)
    {
    }

    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }

    // Above 1 outside the inscribed ellipse, 1 on it, below 1 inside. A box that has shrunk
    // to nothing on an axis has no inside.
    double ellipseMeasure(int x, int y) const
    {
        const double halfWidth = (right - left) / 2.0;
        const double halfHeight = (bottom - top) / 2.0;
        // A flat box would divide by zero, and one turned inside out would pass for a real one
        // because the squares drop the sign.
        if (halfWidth <= 0.0 || halfHeight <= 0.0)
            return HUGE_VAL;
        // Offsets from the centre in units of the half axes: in a box of 0 to 10 by 0 to 4, the
        // pixel (10, 2) gives u = 1 and v = 0, so it lies on the ellipse.
        const double u = (x - (left + right) / 2.0) / halfWidth;
        const double v = (y - (top + bottom) / 2.0) / halfHeight;
        return u * u + v * v;
    }

    double left;
    double right;
    double top;
    double bottom;
};

// An arrow's head: the tip at the end pixel and the two back points, 30 degrees to either
// side of the line at the head length.
struct ArrowHead
{
    ArrowHead(const geometry2D::Line& line, int minLength)
        : tip(pixelPoint(line.p2))
    {
        const QPoint start = pixelPoint(line.p1);
        const double dx = tip.x() - start.x();
        const double dy = tip.y() - start.y();
        // Half the line's length within the two bounds: with a minLength of 10, lines of 12, 60
        // and 300 give 10, 30 and 50.
        const int length = std::clamp(pixel(line.length() * 0.5), minLength, 50);
        // The sines and cosines below are matched to this form of the angle. For a line from (0,
        // 0) to (100, 0), phi is pi and the length 50, so left is about (56.7, 25) and right about
        // (56.7, -25). A line without length also gives pi, and its head points right.
        const double phi = std::atan2(dy, -dx);
        left = QPointF(tip)
            + QPointF(length * std::sin(phi + M_PI - M_PI / 3.0),
                length * std::cos(phi + M_PI - M_PI / 3.0));
        right = QPointF(tip)
            + QPointF(length * std::sin(phi + M_PI / 3.0), length * std::cos(phi + M_PI / 3.0));
    }

    QPolygon triangle() const { return QPolygon({tip, left.toPoint(), right.toPoint()}); }

    // The tip, the back points and the notch halfway between their middle and the tip.
    QPolygon barbed() const
    {
        // With back points (57, 25) and (57, -25) and the tip (100, 0), the middle is (57, 0) and
        // the notch (79, 0), as 78.5 is rounded up.
        const QPoint l = left.toPoint();
        const QPoint r = right.toPoint();
        const QPoint middle = (QPointF(l + r) / 2.0).toPoint();
        const QPoint notch = (QPointF(middle + tip) / 2.0).toPoint();
        return QPolygon({tip, l, notch, r});
    }

    QPoint tip;
    QPointF left;
    QPointF right;
};

QFont textFont(QFont font)
{
    font.setPointSize(textPointSize);
    return font;
}

QRect textBox(const geometry2D::Point& position)
{
    // The width decides where the text wraps. The rectangle measured from this box grows downward
    // when the lines need more than its height.
    return QRect(pixel(position.x), pixel(position.y), textBoxWidth, textBoxHeight);
}

void writeCorners(
    QXmlStreamWriter* writer, const geometry2D::Point& p1, const geometry2D::Point& p2)
{
    // The writer takes attributes only while the start tag is open, so this must run before a
    // child element is written.
    writer->writeAttribute(x1Key, xmlReal(p1.x, 3));
    writer->writeAttribute(y1Key, xmlReal(p1.y, 3));
    writer->writeAttribute(QStringLiteral("x2"), xmlReal(p2.x, 3));
    writer->writeAttribute(QStringLiteral("y2"), xmlReal(p2.y, 3));
}

// Rectangles and ovals share this layout; the element name alone tells them apart.
void writeRectElement(QXmlStreamWriter* writer, const QString& name, const RedliningRect& item)
{
    writer->writeStartElement(name);
    writeCorners(writer, item.rect.p1, item.rect.p2);
    writer->writeTextElement(penKey, penToHex(item.pen));
    writer->writeTextElement(brushKey, brushToHex(item.brush));
    writer->writeEndElement();
}

QString streamHex(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout of pens and brushes depends on this version. penFromHex, brushFromHex and
    // StreamCountCheck set the same one, and a change in one place alone would make them misread
    // the bytes.
    out.setVersion(QDataStream::Qt_4_8);
    write(out);
    return QString::fromLatin1(bytes.toHex());
}

// Walks pen and brush bytes in the data-stream layout of Qt 4.8 and checks that every list
// count fits in the bytes that are left. Qt's own reading reserves a list's count before it
// reads the elements, so a garbled count would otherwise ask for gigabytes.
class StreamCountCheck
{
public:
    explicit StreamCountCheck(const QByteArray& bytes)
        : m_stream(bytes)
    {
        m_stream.setVersion(QDataStream::Qt_4_8);
    }

    // The walk uses up the stream, so one checker serves one pen or one brush. True means that no
    // list count is too large, not that the bytes form a pen: bytes that end early pass too, and
    // penFromHex finds those by the stream status.
    bool penFits()
    {
        quint16 style = 0;
        bool cosmetic = false;
        double width = 0.0;
        basic::readPlainValues(m_stream, style, cosmetic, width);
        // The brush, the mitre limit and the dash pattern; the dash offset follows.
        return brushFits() && (!skip(sizeof(double)) || listFits(sizeof(double)));
    }

    bool brushFits()
    {
        quint8 style = 0;
        QColor colour;
        basic::readPlainValues(m_stream, style, colour);
        // Textures and gradients have data between the colour and the transformation; other styles
        // have none.
        if (style == Qt::TexturePattern) {
            // The image is read instead of skipped, as its length is not known beforehand.
            QImage texture;
            m_stream >> texture;
        } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
            || style == Qt::ConicalGradientPattern) {
            qint32 gradientType = 0;
            basic::readPlain(m_stream, gradientType);
            // Spread, coordinate mode and interpolation mode; then stops of a double and a colour.
            if (!skip(3 * sizeof(qint32)))
                return true;
            if (!listFits(sizeof(double) + colourSize))
                return false;
            const int pointSize = 2 * sizeof(double);
            // A linear gradient ends in two points, a radial one in centre, focal point and
            // radius, a conical one in centre and angle. A wrong size here would shift the reads
            // that follow, and a pen's dash count would come from the wrong bytes.
            if (gradientType == QGradient::LinearGradient)
                skip(2 * pointSize);
            else if (gradientType == QGradient::RadialGradient)
                skip(2 * pointSize + sizeof(double));
            else
                skip(pointSize + sizeof(double));
        }
        skip(9 * sizeof(double)); // transformation
        return true;
    }

private:
    // Spec byte, then alpha, red, green, blue and padding as 16-bit numbers.
    static constexpr int colourSize = 1 + 5 * 2;

    bool skip(int bytes) { return m_stream.skipRawData(bytes) == bytes; }

    // False only for a count that the bytes left cannot hold; a count cut short is harmless.
    bool listFits(int elementSize)
    {
        quint32 count = 0;
        basic::readPlain(m_stream, count);
        if (m_stream.status() != QDataStream::Ok)
            return true;
        const qint64 left = m_stream.device()->bytesAvailable();
        // Multiplied in 64 bits, because a garbled count near four billion would overflow an int.
        // Three doubles need 24 bytes; a count of a million needs 8000000 and fails when fewer are
        // left.
        if (qint64(count) * elementSize > left)
            return false;
        // The product fits an int here, since it is no larger than the bytes left of one
        // QByteArray.
        skip(int(count) * elementSize);
        return true;
    }

    QDataStream m_stream;
};

} // namespace

QString penToHex(const QPen& pen)
{
    return streamHex([&pen](QDataStream& out) { out << pen; });
}

// The bytes are walked by the checker first and then read by Qt into a local pen. Text that is
// empty, cut short or holds an oversized count leaves pen as it was, and the caller is not told.
void penFromHex(const QString& hex, QPen& pen)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (!StreamCountCheck(bytes).penFits())
        return;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QPen read;
    in >> read;
    if (in.status() == QDataStream::Ok)
        pen = read;
}

QString brushToHex(const QBrush& brush)
{
    return streamHex([&brush](QDataStream& out) { out << brush; });
}

// Same steps as penFromHex; the local brush keeps a partly read value from reaching the caller's.
void brushFromHex(const QString& hex, QBrush& brush)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (!StreamCountCheck(bytes).brushFits())
        return;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QBrush read;
    in >> read;
    if (in.status() == QDataStream::Ok)
        brush = read;
}

// ---- RedliningItem

QVariantMap RedliningItem::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(penKey, penToHex(pen));
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningItem::fromVariantMap(const QVariantMap& map)
{
    const auto it = map.constFind(penKey);
    if (it == map.constEnd())
        return false;
    // The result says that the key was there, not that its text could be read: with unreadable
    // text the old pen stays and true is still returned.
    penFromHex(it->toString(), pen);
    return true;
}

// The base has a pen but no shape, so it paints nothing and writes no element.
void RedliningItem::paint(QPainter*) const
{
}

void RedliningItem::writeXml(QXmlStreamWriter*) const
{
}

int RedliningItem::hitTolerance() const
{
    // Half the pen width plus one and a half, truncated: widths 1 and 2 give 2, and width 4 gives
    // 3. A pen of width 0 still leaves 1, so that thin lines can be hit. The sum is made in
    // double, where a huge width cannot overflow.
    return pixel((double(pen.width()) + 3.0) * 0.5);
}

// ---- RedliningText

RedliningText::RedliningText(double x, double y, const QString& text)
    : position(x, y)
    , text(text)
{
}

QVariantMap RedliningText::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = RedliningItem::toVariantMap(excludeKeys);
    map.insert(x1Key, position.x);
    map.insert(y1Key, position.y);
    map.insert(contentKey, text);
    // Needed a second time, because the base removed the excluded keys before these were inserted.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningText::fromVariantMap(const QVariantMap& map)
{
    bool found = RedliningItem::fromVariantMap(map);
    // A position beyond the site limit or no number is not taken.
    if (map.contains(x1Key)) {
        geometry3D::readSiteValue(map.value(x1Key), position.x);
        found = true;
    }
    if (map.contains(y1Key)) {
        geometry3D::readSiteValue(map.value(y1Key), position.y);
        found = true;
    }
    if (map.contains(contentKey)) {
        text = map.value(contentKey).toString();
        found = true;
    }
    return found;
}

void RedliningText::paint(QPainter* painter) const
{
    // Font, render hint, pen and brush change below and would otherwise carry over to whatever is
    // painted next.
    painter->save();
    painter->setFont(textFont(painter->font()));
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Measured after the font is set, so that the panel fits the wrapped text. The panel is drawn
    // before the text, which its fill would otherwise cover.
    const QRect box = painter->boundingRect(textBox(position), textFlags, text);
    painter->setPen(QPen(Qt::white));
    painter->setBrush(QBrush(QColor(240, 240, 240, 160)));
    painter->drawRect(box.adjusted(-textMargin, -textMargin, textMargin, textMargin));
    painter->setPen(pen);
    painter->drawText(box, textFlags, text);
    painter->restore();
}

bool RedliningText::contains(int x, int y) const
{
    // No painter is at hand here, so the default font is measured, with the point size, box and
    // margin that paint uses.
    const QRect box
        = QFontMetrics(textFont(QFont())).boundingRect(textBox(position), textFlags, text);
    return box.adjusted(-textMargin, -textMargin, textMargin, textMargin).contains(x, y);
}

void RedliningText::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("text"));
    writer->writeAttribute(x1Key, xmlReal(position.x, 3));
    writer->writeAttribute(y1Key, xmlReal(position.y, 3));
    writer->writeTextElement(contentKey, text);
    writer->writeTextElement(penKey, penToHex(pen));
    writer->writeEndElement();
}

// The copy is made on the heap and nothing here keeps it, so it belongs to the caller. The same
// holds for the other clone methods.
RedliningItem* RedliningText::clone() const
{
    return new RedliningText(*this);
}

// ---- RedliningLine

RedliningLine::RedliningLine(double x1, double y1, double x2, double y2)
    : line(geometry2D::Point(x1, y1), geometry2D::Point(x2, y2))
{
}

QVariantMap RedliningLine::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = RedliningItem::toVariantMap(excludeKeys);
    insertAll(map, line.toVariantMap(excludeKeys));
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningLine::fromVariantMap(const QVariantMap& map)
{
    const bool penFound = RedliningItem::fromVariantMap(map);
    // The line is read on the left of the "or" on purpose: with the operands swapped, a found pen
    // would keep the coordinates from being read.
    return line.fromVariantMap(map) || penFound;
}

void RedliningLine::paint(QPainter* painter) const
{
    painter->setPen(pen);
    painter->drawLine(pixelPoint(line.p1), pixelPoint(line.p2));
}

bool RedliningLine::contains(int x, int y) const
{
    const double tolerance = hitTolerance();
    // Limits the hit to the surroundings of the two ends before the distance is looked at.
    if (!inPixelBox(x, y, line.p1, line.p2, tolerance))
        return false;
    // Equal ends give no direction to measure a distance from, so the box alone decides.
    if (line.p1 == line.p2)
        return true;
    return std::fabs(geometry2D::distanceToLine(geometry2D::Point(x, y), line.p1, line.p2))
        < tolerance;
}

void RedliningLine::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("line"));
    writeCorners(writer, line.p1, line.p2);
    writer->writeTextElement(penKey, penToHex(pen));
    writer->writeEndElement();
}

RedliningItem* RedliningLine::clone() const
{
    return new RedliningLine(*this);
}

// ---- RedliningRect

RedliningRect::RedliningRect(double x1, double y1, double x2, double y2)
    : rect(geometry2D::Point(x1, y1), geometry2D::Point(x2, y2))
{
}

QVariantMap RedliningRect::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = RedliningItem::toVariantMap(excludeKeys);
    insertAll(map, rect.toVariantMap(excludeKeys));
    map.insert(brushKey, brushToHex(brush));
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningRect::fromVariantMap(const QVariantMap& map)
{
    // Both results are stored before they are combined, so that a found pen does not keep the
    // rectangle from being read.
    const bool penFound = RedliningItem::fromVariantMap(map);
    const bool rectFound = rect.fromVariantMap(map);
    const auto it = map.constFind(brushKey);
    if (it == map.constEnd())
        return rectFound || penFound;
    brushFromHex(it->toString(), brush);
    return true;
}

void RedliningRect::paint(QPainter* painter) const
{
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawRect(QRect(pixel(rect.p1.x), pixel(rect.p1.y), pixel(rect.p2.x - rect.p1.x),
        pixel(rect.p2.y - rect.p1.y)));
}

bool RedliningRect::contains(int x, int y) const
{
    const double tolerance = hitTolerance();
    if (!PixelBox(rect, tolerance).contains(x, y))
        return false;
    // A brush other than the default makes the whole area count; without one, only a band along
    // the outline does. For corners at 10 and 50 and a tolerance of 2, the outer box is 8 to 52
    // and the inner one 12 to 48, so (11, 30) is hit either way and (30, 30) only with a brush.
    return brush != QBrush() || !PixelBox(rect, -tolerance).contains(x, y);
}

void RedliningRect::writeXml(QXmlStreamWriter* writer) const
{
    writeRectElement(writer, QStringLiteral("rect"), *this);
}

RedliningItem* RedliningRect::clone() const
{
    return new RedliningRect(*this);
}

// ---- RedliningOval

void RedliningOval::paint(QPainter* painter) const
{
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawEllipse(QRect(pixel(rect.p1.x), pixel(rect.p1.y), pixel(rect.p2.x - rect.p1.x),
        pixel(rect.p2.y - rect.p1.y)));
}

bool RedliningOval::contains(int x, int y) const
{
    const double tolerance = hitTolerance();
    if (PixelBox(rect, tolerance).ellipseMeasure(x, y) > 1.0)
        return false;
    // The band lies between the ellipses grown and shrunk by the tolerance. A box of 40 by 20 with
    // a tolerance of 2 has half axes of 22 and 12 outside, 18 and 8 inside; its centre measures 0
    // and needs a brush to be hit. An oval too thin to shrink measures HUGE_VAL and is hit
    // throughout.
    return brush != QBrush() || PixelBox(rect, -tolerance).ellipseMeasure(x, y) >= 1.0;
}

void RedliningOval::writeXml(QXmlStreamWriter* writer) const
{
    writeRectElement(writer, QStringLiteral("oval"), *this);
}

RedliningItem* RedliningOval::clone() const
{
    return new RedliningOval(*this);
}

// ---- RedliningArrow

QVariantMap RedliningArrow::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = RedliningLine::toVariantMap(excludeKeys);
    map.insert(arrowHeadTypeKey, arrowHeadType);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningArrow::fromVariantMap(const QVariantMap& map)
{
    const bool found = RedliningLine::fromVariantMap(map);
    const auto it = map.constFind(arrowHeadTypeKey);
    if (it != map.constEnd() && basic::plainInteger(*it) != arrowHeadType) {
        arrowHeadType = basic::plainInteger(*it);
        return true;
    }
    return found;
}

void RedliningArrow::paint(QPainter* painter) const
{
    // This also sets the pen, which the strokes of an open head rely on.
    RedliningLine::paint(painter);
    // The least head length is 10 here and 20 in contains, which gives short arrows a larger
    // target: a line of 30 is drawn with a head of 15 and tested with one of 20.
    const ArrowHead head(line, 10);
    switch (arrowHeadType) {
    case OpenHead:
        painter->drawLine(head.tip, QPoint(pixel(head.left.x()), pixel(head.left.y())));
        painter->drawLine(head.tip, QPoint(pixel(head.right.x()), pixel(head.right.y())));
        break;
    case TriangleHead:
    case BarbedHead: {
        // A copy, so that the mitred corners of the head do not change the item's own pen.
        QPen headPen(pen);
        headPen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(headPen);
        painter->setBrush(QBrush(pen.color()));
        // drawConvexPolygon requires a convex shape. The notch makes the barbed head concave, so
        // that one takes the general call.
        if (arrowHeadType == TriangleHead)
            painter->drawConvexPolygon(head.triangle());
        else
            painter->drawPolygon(head.barbed(), Qt::OddEvenFill);
        break;
    }
    // A map can bring in a number that is none of these types; the arrow is then painted as a
    // plain line.
    default:
        break;
    }
}

bool RedliningArrow::contains(int x, int y) const
{
    if (RedliningLine::contains(x, y))
        return true;
    // An open head encloses no area, so the line alone counts.
    if (arrowHeadType == OpenHead)
        return false;
    const ArrowHead head(line, 20);
    const QPolygon polygon = arrowHeadType == BarbedHead ? head.barbed() : head.triangle();
    return polygon.containsPoint(QPoint(x, y), Qt::OddEvenFill);
}

void RedliningArrow::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("arrow"));
    writeCorners(writer, line.p1, line.p2);
    writer->writeAttribute(arrowHeadTypeKey, QString::number(arrowHeadType));
    writer->writeTextElement(penKey, penToHex(pen));
    writer->writeEndElement();
}

RedliningItem* RedliningArrow::clone() const
{
    return new RedliningArrow(*this);
}

// ---- RedliningDraw

RedliningDraw::RedliningDraw(const QList<geometry2D::Point>& points)
    : points(points)
{
}

QVariantMap RedliningDraw::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = RedliningItem::toVariantMap(excludeKeys);
    QVariantList list;
    list.reserve(points.size());
    // The points get no exclude list: excludeKeys applies to the keys of the item, not to those
    // inside its point list.
    for (const geometry2D::Point& p : points)
        list.append(p.toVariantMap());
    map.insert(pointListKey, list);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool RedliningDraw::fromVariantMap(const QVariantMap& map)
{
    const bool penFound = RedliningItem::fromVariantMap(map);
    const auto it = map.constFind(pointListKey);
    if (it == map.constEnd())
        return penFound;
    // Once the key is there the old points go, so a list that is empty or has no usable point
    // leaves an empty stroke. Without the key they stay.
    points.clear();
    const QVariantList list = it->toList();
    // A point without coordinates, or with one beyond the site limit, is left out.
    for (const QVariant& value : list) {
        geometry2D::Point p;
        if (p.fromVariantMap(value.toMap()))
            points.append(p);
    }
    return true;
}

void RedliningDraw::paint(QPainter* painter) const
{
    QPen strokePen(pen);
    // Round joins keep sharp turns of the stroke from growing spikes under a wide pen.
    strokePen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(strokePen);
    QPolygon polyline;
    polyline.reserve(points.size());
    for (const geometry2D::Point& p : points)
        polyline.append(pixelPoint(p));
    painter->drawPolyline(polyline);
}

bool RedliningDraw::contains(int x, int y) const
{
    const double tolerance = hitTolerance();
    const geometry2D::Point p(x, y);
    // Each step tests the segment that ends at point i, so a stroke of fewer than two points is
    // never hit.
    for (int i = 1; i < points.size(); ++i) {
        const geometry2D::Point& a = points.at(i - 1);
        const geometry2D::Point& b = points.at(i);
        // A repeated point makes a segment without direction, which is passed over; neighbouring
        // segments that have a length cover the spot.
        if (a == b || !inPixelBox(x, y, a, b, tolerance))
            continue;
        if (std::fabs(geometry2D::distanceToLine(p, a, b)) <= tolerance)
            return true;
    }
    return false;
}

void RedliningDraw::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("draw"));
    for (const geometry2D::Point& p : points) {
        // The empty element takes attributes until something else is written, so x and y must
        // follow at once.
        writer->writeEmptyElement(QStringLiteral("p"));
        writer->writeAttribute(QStringLiteral("x"), xmlReal(p.x, 2));
        writer->writeAttribute(QStringLiteral("y"), xmlReal(p.y, 2));
    }
    writer->writeTextElement(penKey, penToHex(pen));
    writer->writeEndElement();
}

RedliningItem* RedliningDraw::clone() const
{
    return new RedliningDraw(*this);
}

} // namespace xqtgl
