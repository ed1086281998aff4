#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace basic {

// Numbers the names that repeat. Where a search ended is kept per name, so that n repeats of
// one name cost about n look-ups in all instead of n*n/2. The names are the ones a search from
// `first` would give as long as a name once taken stays taken; forget() starts over after
// names were freed.
class NameNumbers
{
public:
    using Taken = std::function<bool(const QString&)>;
    // The base while it is free, else the base, the separator and the first free number.
    QString unique(
        const QString& base, const Taken& taken, const QString& separator, int first = 1);
    // The prefix, the first free number from `first` on and the suffix.
    QString numbered(
        const QString& prefix, const QString& suffix, const Taken& taken, int first);
    void forget() { m_next.clear(); }

private:
    QHash<QString, int> m_next;
};

} // namespace basic
