#include "leftoutproducts.h"

namespace datamodelIFC {

void LeftOutProducts::add(const QString& type, const QString& reason, const QString& product)
{
    ++m_counts[qMakePair(type, reason)];
    if (!product.isEmpty())
        m_products << QStringLiteral("%1: imported without geometry, %2").arg(product, reason);
}

void LeftOutProducts::addNotImported(
    const QString& type, const QString& reason, const QString& product)
{
    ++m_notImported[qMakePair(type, reason)];
    if (!product.isEmpty())
        m_products << QStringLiteral("%1: not imported, %2").arg(product, reason);
}

int LeftOutProducts::sum(const Counts& counts)
{
    int total = 0;
    for (int n : counts)
        total += n;
    return total;
}

int LeftOutProducts::total() const
{
    return sum(m_counts);
}

int LeftOutProducts::notImportedTotal() const
{
    return sum(m_notImported);
}

int LeftOutProducts::count(const QString& type, const QString& reason) const
{
    const QPair<QString, QString> key = qMakePair(type, reason);
    return m_counts.value(key) + m_notImported.value(key);
}

QStringList LeftOutProducts::linesOf(const Counts& counts)
{
    QStringList result;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        result << QStringLiteral("%1 %2: %3").arg(it.value()).arg(it.key().first, it.key().second);
    return result;
}

QStringList LeftOutProducts::lines() const
{
    return linesOf(m_counts);
}

QStringList LeftOutProducts::notImportedLines() const
{
    return linesOf(m_notImported);
}

} // namespace datamodelIFC
