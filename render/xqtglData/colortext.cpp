/*
 * Turns a colour into text and back: 255, 170, 0 with alpha 128 becomes "#ffaa0080", of which the
 * reader takes "#ffaa00" and "80".
 */
#include "colortext.h"
#include <basic/filenumbers.h>

namespace xqtgl {

QString colorToText(const QColor& colour)
{
    return colour.name() + QStringLiteral("%1").arg(colour.alpha(), 2, 16, QLatin1Char('0'));
}

QColor colorFromText(const QString& text)
{
    QColor colour(text.left(7));
    bool ok = false;
    const int alpha = basic::plainInteger(text.right(2), &ok, 16);
    if (colour.isValid() && ok && alpha >= 0 && alpha <= 255)
        colour.setAlpha(alpha);
    return colour;
}

} // namespace xqtgl
