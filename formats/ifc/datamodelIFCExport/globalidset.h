#pragma once

#include <QtGlobal>

#include <string>
#include <unordered_set>
#include <vector>

namespace datamodelIFC {

// The GlobalIds used in one file, for the check that none repeats. A GlobalId of 22
// characters of the IFC alphabet whose first one is 0 to 3 (every compressed UUID) is kept as
// its 128 bits in an open-addressing table; any other text is kept as it is.
class GlobalIdSet
{
public:
    // False, with nothing changed, when the text is in the set already.
    bool insert(const std::string& globalId);
    bool contains(const std::string& globalId) const;
    size_t size() const { return m_count + m_others.size(); }

private:
    struct Bits
    {
        quint64 high = 0;
        quint64 low = 0;
    };
    static bool pack(const std::string& globalId, Bits& bits);
    // The slot of the bits, or of the free slot where they go.
    size_t slotOf(const Bits& bits) const;
    void grow();

    std::vector<Bits> m_slots;
    std::vector<bool> m_used;
    size_t m_count = 0;
    std::unordered_set<std::string> m_others;
};

} // namespace datamodelIFC
