#include "point2d.h"

#include <QDataStream>

namespace geometry2D {

QVariantMap Point::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("x"), x);
    map.insert(QStringLiteral("y"), y);
    return map;
}

bool Point::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    auto it = map.constFind(QStringLiteral("x"));
    if (it != map.constEnd()) {
        x = it->toDouble();
        found = true;
    }
    it = map.constFind(QStringLiteral("y"));
    if (it != map.constEnd()) {
        y = it->toDouble();
        found = true;
    }
    return found;
}

QDataStream& operator<<(QDataStream& stream, const Point& point)
{
    return stream << point.x << point.y;
}

QDataStream& operator>>(QDataStream& stream, Point& point)
{
    return stream >> point.x >> point.y;
}

} // namespace geometry2D
