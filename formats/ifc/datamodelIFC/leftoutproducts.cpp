/*
 * Tallies the products left without geometry in two maps, one for those the model holds and one
 * for those it does not. add and addNotImported both count through note, which groups by type and
 * reason, and the line methods all format through linesOf. QMap keeps its keys sorted, so the
 * lines do not depend on the order of adding.
 */
#include "leftoutproducts.h"

#include <QCoreApplication>

namespace datamodelIFC {

void LeftOutProducts::note(
    Counts& counts, const QString& type, const QString& reason, const QString& label)
{
    // A missing entry is made here with count 0, so the first product brings it to 1.
    Entry& entry = counts[qMakePair(type, reason)];
    ++entry.count;
    // Labels stop at the limit while the count goes on; linesOf derives the rest from the
    // difference.
    if (!label.isEmpty() && entry.labels.size() < namesPerLine)
        entry.labels << label;
}

void LeftOutProducts::add(
    const QString& type, const QString& reason, const QString& product, const QString& label)
{
    note(m_counts, type, reason, label);
    if (!product.isEmpty())
        m_products << QStringLiteral("%1: imported without geometry, %2").arg(product, reason);
}

void LeftOutProducts::addNotImported(
    const QString& type, const QString& reason, const QString& product, const QString& label)
{
    note(m_notImported, type, reason, label);
    if (!product.isEmpty())
        m_products << QStringLiteral("%1: not imported, %2").arg(product, reason);
}

int LeftOutProducts::sum(const Counts& counts)
{
    int total = 0;
    for (const Entry& entry : counts)
        total += entry.count;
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
    // An unknown pair yields a default entry, so it adds 0 and neither map grows.
    return m_counts.value(key).count + m_notImported.value(key).count;
}

QStringList LeftOutProducts::linesOf(const Counts& counts, bool named)
{
    QStringList result;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        QString line
            = QStringLiteral("%1 %2: %3").arg(it->count).arg(it.key().first, it.key().second);
        if (named && !it->labels.isEmpty()) {
            QString names = it->labels.join(QStringLiteral(", "));
            // Covers products past the label limit and those noted without a label: 12 products
            // with 10 labels leave 2 more.
            const int more = it->count - it->labels.size();
            if (more > 0)
                names += QCoreApplication::translate("DataIFC", " and %1 more").arg(more);
            line += QStringLiteral(" (%1)").arg(names);
        }
        result << line;
    }
    return result;
}

QStringList LeftOutProducts::lines() const
{
    return linesOf(m_counts, false);
}

QStringList LeftOutProducts::notImportedLines() const
{
    return linesOf(m_notImported, false);
}

QStringList LeftOutProducts::namedLines() const
{
    return linesOf(m_counts, true);
}

QStringList LeftOutProducts::notImportedNamedLines() const
{
    return linesOf(m_notImported, true);
}

} // namespace datamodelIFC
