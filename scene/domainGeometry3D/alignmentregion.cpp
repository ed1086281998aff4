/*
 * Keeps a region's station ranges sorted and free of shared interiors while ranges are added, cut
 * and cleared. Adding and cutting both scan the list first, noting what must go and what replaces
 * it, and change it only after the scan, so no loop runs over a list that is being altered. Both
 * then sort, because new ranges are appended at the end.
 */
#include "alignmentregion.h"

#include <algorithm>

namespace domainGeometry3D {

AlignmentRegion::AlignmentRegion(const QString& id)
    : m_id(id)
{
}

AlignmentRegion::~AlignmentRegion() = default;

void AlignmentRegion::addRange(double a, double b)
{
    const basic::RangeD added(a, b);
    if (!added.isValid())
        return;
    basic::RangeD merged = added;
    QVector<basic::RangeD> absorbed;
    // One pass is enough: stored ranges do not overlap each other, so growing over one of them
    // cannot reach into another. With 0-10 and 20-30 stored, adding 5-25 absorbs both and leaves
    // 0-30.
    for (const basic::RangeD& range : qAsConst(m_ranges)) {
        if (range.containsRange(added, false))
            return;
        if (range.overlaps(added, false)) {
            absorbed.append(range);
            merged.extend(range.min);
            merged.extend(range.max);
        }
    }
    for (const basic::RangeD& range : qAsConst(absorbed))
        m_ranges.removeAll(range);
    m_ranges.append(merged);
    sortRanges();
}

void AlignmentRegion::removeRange(double a, double b)
{
    const basic::RangeD cut(a, b);
    if (!cut.isValid())
        return;
    QVector<basic::RangeD> removed;
    QVector<basic::RangeD> pieces;
    for (const basic::RangeD& range : qAsConst(m_ranges)) {
        if (!range.overlaps(cut, false))
            continue;
        removed.append(range);
        if (cut.containsRange(range, false))
            continue;
        // A cut inside a range can leave a piece on either side: 10-20 out of 0-30 leaves 0-10 and
        // 20-30. The branches below handle a cut that covers just one end.
        if (range.containsRange(cut, false)) {
            for (const basic::RangeD& piece :
                {basic::RangeD(range.min, cut.min), basic::RangeD(cut.max, range.max)}) {
                if (piece.isValid())
                    pieces.append(piece);
            }
        } else if (range.min < cut.min) {
            pieces.append(basic::RangeD(range.min, cut.min));
        } else {
            pieces.append(basic::RangeD(cut.max, range.max));
        }
    }
    for (const basic::RangeD& range : qAsConst(removed))
        m_ranges.removeAll(range);
    m_ranges += pieces;
    sortRanges();
}

int AlignmentRegion::clearRanges()
{
    const int count = m_ranges.size();
    m_ranges.clear();
    return count;
}

void AlignmentRegion::sortRanges()
{
    std::stable_sort(m_ranges.begin(), m_ranges.end());
}

} // namespace domainGeometry3D
