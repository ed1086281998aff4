#include "coordinatefields.h"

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
    if (locale.toDouble(text, &ok) == value && ok)
        return text;
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

double coordinateValue(const QLocale& locale, const QString& text)
{
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace basicGui
