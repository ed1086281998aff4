#include "leftoutproducts.h"

namespace datamodelIFC {

void LeftOutProducts::add(const QString& type, const QString& reason)
{
    ++m_counts[qMakePair(type, reason)];
}

int LeftOutProducts::total() const
{
    int sum = 0;
    for (int n : m_counts)
        sum += n;
    return sum;
}

int LeftOutProducts::count(const QString& type, const QString& reason) const
{
    return m_counts.value(qMakePair(type, reason));
}

QStringList LeftOutProducts::lines() const
{
    QStringList result;
    for (auto it = m_counts.constBegin(); it != m_counts.constEnd(); ++it)
        result << QStringLiteral("%1 %2: %3").arg(it.value()).arg(it.key().first, it.key().second);
    return result;
}

} // namespace datamodelIFC
