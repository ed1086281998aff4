/*
 * Keeps a set of GlobalIds and answers whether a text is new to it. Both insert and contains first
 * try pack: a text that packs lives in the open-addressing table, which slotOf searches, and any
 * other lives in the set of strings, so a text has one possible home. The table is empty until
 * insert first grows it, and it has to keep a free slot, as the search for an absent id ends at
 * one.
 */
#include "globalidset.h"

namespace datamodelIFC {

namespace {

// The value of a character of the GlobalId alphabet "0-9A-Za-z_$", -1 for any other.
int digitOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    if (c == '_')
        return 62;
    if (c == '$')
        return 63;
    return -1;
}

} // namespace

bool GlobalIdSet::pack(const std::string& globalId, Bits& bits)
{
    if (globalId.size() != 22)
        return false;
    // 2 bits of the first character and 6 of each other one: 128 bits.
    const int first = digitOf(globalId[0]);
    if (first < 0 || first > 3)
        return false;
    bits.high = 0;
    bits.low = quint64(first);
    for (size_t i = 1; i < globalId.size(); ++i) {
        const int digit = digitOf(globalId[i]);
        if (digit < 0)
            return false;
        // The top six bits of low move into high before low is shifted; in the other order they
        // would be lost.
        bits.high = (bits.high << 6) | (bits.low >> 58);
        bits.low = (bits.low << 6) | quint64(digit);
    }
    return true;
}

size_t GlobalIdSet::slotOf(const Bits& bits) const
{
    // The size is 1024 doubled some number of times, a power of two, so size - 1 works as a bit
    // mask and the search wraps from the last slot to the first.
    const size_t mask = m_slots.size() - 1;
    size_t slot = size_t((bits.high ^ (bits.low * 0x9E3779B97F4A7C15ULL)) >> 7) & mask;
    while (m_used[slot] && (m_slots[slot].high != bits.high || m_slots[slot].low != bits.low))
        slot = (slot + 1) & mask;
    return slot;
}

void GlobalIdSet::grow()
{
    // The first insert comes here as 2 > 0, and the insert that finds 512 ids held as 1026 > 1024,
    // which gives 2048 slots.
    std::vector<Bits> kept(m_slots.empty() ? 1024 : m_slots.size() * 2);
    std::vector<bool> used(kept.size(), false);
    kept.swap(m_slots);
    used.swap(m_used);
    // A slot depends on the table size, so each kept id is searched for anew; m_count stays as it
    // is.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (used[i]) {
            const size_t slot = slotOf(kept[i]);
            m_slots[slot] = kept[i];
            m_used[slot] = true;
        }
    }
}

bool GlobalIdSet::insert(const std::string& globalId)
{
    Bits bits;
    if (!pack(globalId, bits))
        return m_others.insert(globalId).second;
    // At most half of the slots are used, so that a search ends soon.
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const size_t slot = slotOf(bits);
    if (m_used[slot])
        return false;
    m_slots[slot] = bits;
    m_used[slot] = true;
    ++m_count;
    return true;
}

bool GlobalIdSet::contains(const std::string& globalId) const
{
    Bits bits;
    if (!pack(globalId, bits))
        return m_others.count(globalId) > 0;
    // slotOf must not run on an empty table, where it would read a slot that does not exist.
    return !m_slots.empty() && m_used[slotOf(bits)];
}

} // namespace datamodelIFC
