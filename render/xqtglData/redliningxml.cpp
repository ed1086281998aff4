/*
 * Builds redlining items from their XML elements while the stream reader moves from an item's
 * start tag to its end tag. The coordinates sit in the start tag's attributes, so each reader
 * takes them first, makes the item and hands it to readItem, which walks the child elements for
 * the pen, the brush and whatever the item's own callback picks up. A unique_ptr holds the item
 * until its end tag is reached, so damaged input frees it and the caller gets null.
 */
#include "redliningxml.h"

#include "redliningitems.h"
#include "xmlvalues.h"

#include <QXmlStreamReader>

#include <memory>
#include <type_traits>

namespace xqtgl {

namespace {

const QString penName = QStringLiteral("pen");
const QString brushName = QStringLiteral("brush");

struct Corners
{
    explicit Corners(QXmlStreamReader* reader)
    {
        XmlAttributeReader attributes(reader);
        x1 = attributes.realOrZero(QStringLiteral("x1"));
        y1 = attributes.realOrZero(QStringLiteral("y1"));
        x2 = attributes.realOrZero(QStringLiteral("x2"));
        y2 = attributes.realOrZero(QStringLiteral("y2"));
    }

    double x1;
    double y1;
    double x2;
    double y2;
};

// Reads the item's element to its end tag; "pen" (and "brush" for filled items) go into the
// item, other children to onOther. The item, or null when the element was damaged.
template <typename Item>
Item* readItem(QXmlStreamReader* reader, std::unique_ptr<Item> item, const QString& name,
    const std::function<void(const QStringRef& child)>& onOther = {})
{
    // A bad coordinate has already put its error on the reader by now, so the item is dropped
    // before any child is looked at.
    if (reader->hasError())
        return nullptr;
    const bool read = readXmlUntilEnd(reader, name, [&](const QStringRef& child) {
        if (child == penName) {
            penFromHex(readXmlContent(reader), item->pen);
        } else if (child == brushName) {
            // Only RedliningRect and what derives from it have a brush member, so this is compiled
            // for those alone; a brush element in another item changes nothing.
            if constexpr (std::is_base_of_v<RedliningRect, Item>)
                brushFromHex(readXmlContent(reader), item->brush);
        } else if (onOther) {
            onOther(child);
        }
    });
    return read ? item.release() : nullptr;
}

template <typename Item> Item* readCornerItem(QXmlStreamReader* reader, const QString& name)
{
    const Corners c(reader);
    return readItem(reader, std::make_unique<Item>(c.x1, c.y1, c.x2, c.y2), name);
}

} // namespace

RedliningLine* readRedliningLine(QXmlStreamReader* reader)
{
    return readCornerItem<RedliningLine>(reader, QStringLiteral("line"));
}

RedliningRect* readRedliningRect(QXmlStreamReader* reader)
{
    return readCornerItem<RedliningRect>(reader, QStringLiteral("rect"));
}

RedliningOval* readRedliningOval(QXmlStreamReader* reader)
{
    return readCornerItem<RedliningOval>(reader, QStringLiteral("oval"));
}

RedliningArrow* readRedliningArrow(QXmlStreamReader* reader)
{
    const Corners c(reader);
    auto arrow = std::make_unique<RedliningArrow>(c.x1, c.y1, c.x2, c.y2);
    // Set before the attribute is read, because a new RedliningArrow starts with an open head.
    arrow->arrowHeadType = RedliningArrow::BarbedHead;
    XmlAttributeReader(reader).integer(QStringLiteral("arrowHeadType"), arrow->arrowHeadType);
    return readItem(reader, std::move(arrow), QStringLiteral("arrow"));
}

RedliningText* readRedliningText(QXmlStreamReader* reader)
{
    XmlAttributeReader attributes(reader);
    const double x = attributes.realOrZero(QStringLiteral("x1"));
    const double y = attributes.realOrZero(QStringLiteral("y1"));
    auto item = std::make_unique<RedliningText>(x, y, QString());
    // Taken before the move: ownership passes to readItem, but the object stays where it is, so
    // the callback can still write to it.
    RedliningText* text = item.get();
    return readItem(
        reader, std::move(item), QStringLiteral("text"), [reader, text](const QStringRef& child) {
            if (child == QLatin1String("content"))
                text->text = readXmlContent(reader);
        });
}

RedliningDraw* readRedliningDraw(QXmlStreamReader* reader)
{
    // The stroke is made from the points once they are all read.
    QList<geometry2D::Point> points;
    RedliningDraw* draw = readItem(reader, std::make_unique<RedliningDraw>(points),
        QStringLiteral("draw"), [reader, &points](const QStringRef& child) {
            // Only "p" elements add points, in document order, which becomes the order of the
            // stroke.
            if (child != QLatin1String("p"))
                return;
            XmlAttributeReader attributes(reader);
            const double x = attributes.realOrZero(QStringLiteral("x"));
            const double y = attributes.realOrZero(QStringLiteral("y"));
            points.append(geometry2D::Point(x, y));
        });
    if (draw)
        draw->points = points;
    return draw;
}

} // namespace xqtgl
