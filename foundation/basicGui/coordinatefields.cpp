/*
 * Turns coordinates into field text and back. Both directions use basic::plainLocaleNumber, so
 * coordinateText tests its text with the parser that coordinateValue applies later.
 */
#include "coordinatefields.h"

#include <basic/filenumbers.h>
#include <cmath>

namespace basicGui {

QLocale coordinateLocale()
{
    return QLocale();
}

QString coordinateText(const QLocale& locale, double value)
{
    const QString text = locale.toString(value, 'f', 6);
    bool ok = false;
    // 1.5 reads back from 1.500000 and keeps that form; 0.12345678 would return as 0.123457, so it
    // gets the shortest exact form.
    if (basic::plainLocaleNumber(locale, text, &ok) == value && ok)
        return text;
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

double coordinateValue(const QLocale& locale, const QString& text)
{
    bool ok = false;
    double value = basic::plainLocaleNumber(locale, text, &ok);
    if (!ok)
        value = basic::plainLocaleNumber(QLocale::c(), text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace basicGui
