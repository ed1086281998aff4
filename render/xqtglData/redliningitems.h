#pragma once

#include <basic/serializable.h>
#include <geometry/point2d.h>
#include <geometry/polygon2d.h>

#include <QBrush>
#include <QList>
#include <QPen>
#include <QString>

class QPainter;
class QXmlStreamWriter;

namespace xqtgl {

// The pen, brush and kind of item with which the redlining handler makes new items.
struct RedliningSettings
{
    // The handler's kinds of item; Erase removes the item under the pointer.
    enum Mode { Rect = 1, Oval = 2, Line = 3, Text = 4, Freehand = 5, Erase = 6, Arrow = 7 };

    QPen pen {QBrush(Qt::red), 5.0};
    QBrush brush;
    int mode = Freehand;
};

// One piece of 2D markup over a view. Coordinates are pixels of the view the markup was drawn
// on: x to the right, y downwards, origin at the top left. Items paint themselves, decide
// whether a pixel hits them (within a tolerance that grows with the pen width) and convert to
// and from their map form, in which pens and brushes are kept as the hexadecimal text of
// their Qt 4.8 data-stream bytes.
class RedliningItem : public basic::ISerializable
{
public:
    // The type codes of the items' map and XML forms.
    enum Type {
        ArrowType = 1,
        DrawType = 2,
        LineType = 3,
        OvalType = 4,
        RectType = 5,
        TextType = 6
    };

    // "pen".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // True when "pen" was present.
    bool fromVariantMap(const QVariantMap& map) override;

    virtual ~RedliningItem() = default;

    virtual int type() const = 0;
    virtual void paint(QPainter* painter) const;
    virtual bool contains(int x, int y) const = 0;
    virtual void writeXml(QXmlStreamWriter* writer) const;
    // A new, independent copy owned by the caller.
    virtual RedliningItem* clone() const = 0;

    QPen pen;

protected:
    RedliningItem() = default;
    RedliningItem(const RedliningItem& other) = default;

    // int((pen width + 3) / 2) pixels.
    int hitTolerance() const;
};

// A note in a box at most 400 pixels wide whose top left is the position.
class RedliningText : public RedliningItem
{
public:
    RedliningText(double x, double y, const QString& text);

    // "pen", "x1", "y1", "content".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int type() const override { return TextType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;

    geometry2D::Point position;
    QString text;
};

class RedliningLine : public RedliningItem
{
public:
    RedliningLine(double x1, double y1, double x2, double y2);

    // "pen", "x1", "y1", "x2", "y2"; the line is read only when all four are present.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int type() const override { return LineType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;

    geometry2D::Line line;
};

// A rectangle between two opposite corners given in any order. An empty brush leaves it
// unfilled, and it is then hit only on its outline.
class RedliningRect : public RedliningItem
{
public:
    RedliningRect(double x1, double y1, double x2, double y2);

    // "pen", "x1", "y1", "x2", "y2", "brush"; a map without "brush" keeps the brush.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int type() const override { return RectType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;

    geometry2D::Rectangle rect;
    QBrush brush;
};

// The ellipse inscribed in the rectangle.
class RedliningOval : public RedliningRect
{
public:
    using RedliningRect::RedliningRect;

    int type() const override { return OvalType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;
};

// A line with a head at its end point.
class RedliningArrow : public RedliningLine
{
public:
    // 0 an open head of two strokes, 1 a filled triangle, 2 a filled head with a notch.
    enum HeadType { OpenHead = 0, TriangleHead = 1, BarbedHead = 2 };

    using RedliningLine::RedliningLine;

    // The line's keys, then "arrowHeadType".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int type() const override { return ArrowType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;

    int arrowHeadType = OpenHead;
};

// A freehand stroke through its points in drawing order.
class RedliningDraw : public RedliningItem
{
public:
    explicit RedliningDraw(const QList<geometry2D::Point>& points);

    // "pen", "pointlist" (one map with "x" and "y" per point).
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int type() const override { return DrawType; }
    void paint(QPainter* painter) const override;
    bool contains(int x, int y) const override;
    void writeXml(QXmlStreamWriter* writer) const override;
    RedliningItem* clone() const override;

    QList<geometry2D::Point> points;
};

// Pens and brushes as the hexadecimal text of their data-stream bytes (Qt 4.8 layout), the
// form of the items' maps and XML. They are read in the layout they were written in; bytes
// that do not hold a whole pen or brush (too few, or a list count beyond them) leave the value
// alone.
QString penToHex(const QPen& pen);
void penFromHex(const QString& hex, QPen& pen);
QString brushToHex(const QBrush& brush);
void brushFromHex(const QString& hex, QBrush& brush);

} // namespace xqtgl
