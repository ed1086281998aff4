#include "namenumbers.h"

#include <algorithm>

namespace basic {

QString NameNumbers::unique(
    const QString& base, const Taken& taken, const QString& separator, int first)
{
    return taken(base) ? numbered(base + separator, QString(), taken, first) : base;
}

QString NameNumbers::numbered(
    const QString& prefix, const QString& suffix, const Taken& taken, int first)
{
    const QString key = prefix + QLatin1Char('\n') + suffix;
    int number = std::max(first, m_next.value(key, first));
    QString name = prefix + QString::number(number) + suffix;
    while (taken(name))
        name = prefix + QString::number(++number) + suffix;
    // The number just given is taken once the caller uses it; a caller that does not keeps it
    // free, and the next search begins with it again.
    m_next.insert(key, number);
    return name;
}

} // namespace basic
