#pragma once

#include <QColor>
#include <QString>

namespace xqtgl {

// A colour as "#rrggbbaa": QColor's name followed by the alpha as two lower-case hexadecimal
// digits.
QString colorToText(const QColor& colour);
// The first seven characters as a "#rrggbb" name (an invalid colour when they are none) and
// the last two as the alpha of a valid colour; the alpha stays 255 when they are no hexadecimal
// number from 0 to 255. A text without alpha digits therefore takes the blue digits as alpha.
QColor colorFromText(const QString& text);

} // namespace xqtgl
