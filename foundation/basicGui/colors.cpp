#include "colors.h"

#include <QtGlobal>

#include <cmath>

namespace basicGui {
namespace {

// A component times 255 in double precision, cut towards zero. Non-finite and absurdly
// large components are held within int so that the conversion stays defined.
int scaledComponent(float component)
{
    const double scaled = static_cast<double>(component) * 255.0;
    if (std::isnan(scaled))
        return 0;
    return static_cast<int>(qBound(-2147483647.0, scaled, 2147483647.0));
}

QString hexComponent(float component)
{
    // Qt writes negative numbers of other bases as unsigned; keep the sign instead.
    const qint64 value = scaledComponent(component);
    const QString digits = QString::number(qAbs(value), 16);
    return (value < 0 ? QLatin1Char('-') + digits : digits).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString colorToHexString(const basic::Color4& color)
{
    return QStringLiteral("#%1%2%3%4")
        .arg(hexComponent(color.r), hexComponent(color.g), hexComponent(color.b),
            hexComponent(color.a));
}

QColor toQColor(const basic::Color3& color)
{
    return QColor(
        scaledComponent(color.r), scaledComponent(color.g), scaledComponent(color.b), 255);
}

QColor toQColor(const basic::Color4& color)
{
    return QColor(scaledComponent(color.r), scaledComponent(color.g), scaledComponent(color.b),
        scaledComponent(color.a));
}

basic::Color3 toColor3(const QColor& color)
{
    return basic::Color3(static_cast<float>(color.red() / 255.0),
        static_cast<float>(color.green() / 255.0), static_cast<float>(color.blue() / 255.0));
}

basic::Color4 toColor4(const QColor& color)
{
    return basic::Color4(static_cast<float>(color.red() / 255.0),
        static_cast<float>(color.green() / 255.0), static_cast<float>(color.blue() / 255.0),
        static_cast<float>(color.alphaF()));
}

} // namespace basicGui
