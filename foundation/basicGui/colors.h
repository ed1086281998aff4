#pragma once

#include <basic/color.h>

#include <QColor>
#include <QString>

namespace basicGui {

// "#rrggbbaa" in lower-case hexadecimal; each component times 255, cut towards zero.
// Components outside 0 to 1 give more digits or a minus sign.
QString colorToHexString(const basic::Color4& color);

// Components times 255, cut towards zero (0.5 becomes 127); opaque for a Color3. Values
// outside 0 to 1 reach QColor unchanged and make it invalid.
QColor toQColor(const basic::Color3& color);
QColor toQColor(const basic::Color4& color);

// Components divided by 255; the alpha of a Color4 from QColor::alphaF.
basic::Color3 toColor3(const QColor& color);
basic::Color4 toColor4(const QColor& color);

} // namespace basicGui
