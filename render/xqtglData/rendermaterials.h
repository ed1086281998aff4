#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

namespace basic {
class Color4;
} // namespace basic

namespace xqtgl {

// One appearance the back end applies to a mesh. The meaning of the colour fields depends on
// the kind: a lit material keeps ambient, diffuse, specular and shininess; a flat colour only
// its colour; a line colour its colour and, in the first float of the second colour, its
// width in pixels.
struct RenderMaterial
{
    enum Kind { Lit = 0, Flat = 1, Line = 2 };
    enum Flag : quint32 { Transparent = 0x1 };

    bool isTransparent() const { return flags & Transparent; }
    float lineWidth() const { return secondColour[0]; }

    qint32 kind;
    quint32 flags; // derived from the alpha, never set by callers
    quint32 texture; // lit materials: OpenGL texture name, 0 = none
    float colour[4]; // lit: ambient
    float secondColour[4]; // lit: diffuse; line: width in the first float
    float specular[4];
    float shininess; // 0 to 128
};

static_assert(sizeof(RenderMaterial) == 64, "material entries are 64-byte records");

// The process-wide table of render materials by index; 0 means no material. It also holds
// the standard materials, whose indices are kept in 25 default slots. Indices of released
// materials are reused last in, first out, so loading and unloading models does not grow it.
class RenderMaterials
{
public:
    static constexpr int DefaultSlotCount = 25;
    // Indices share a sort key with other bits, so the table stays below this size.
    static constexpr int MaxEntries = 1 << 27;

    // The table, made with its standard materials on first use.
    static RenderMaterials& instance();
    // Returns the table, when there is one, to its state at creation (for tests): every index
    // handed out is void. The table itself stays for the rest of the process, as elements and
    // materials that outlive every project still hold indices into it.
    static void resetInstance();

    RenderMaterials(const RenderMaterials&) = delete;
    RenderMaterials& operator=(const RenderMaterials&) = delete;

    // Each returns the new index, or 0 when the table is full.
    int createLitMaterial(const basic::Color4& ambient, const basic::Color4& diffuse,
        const basic::Color4& specular, float shininess, quint32 texture);
    int createFlatMaterial(const basic::Color4& colour);
    int createLineMaterial(const basic::Color4& colour, float width);

    // The entry, or none for 0 and indices outside the table. It may be read and changed in
    // place until the next create or initDefaults.
    RenderMaterial* getMaterial(int index);
    const RenderMaterial* getMaterial(int index) const;
    // Puts the index on the free list; an index without entry or already released is ignored.
    // The entry keeps its content until the index is handed out again.
    void releaseMaterial(int index);

    // Only for an existing entry of the same kind; others are ignored.
    void updateLitMaterial(int index, const basic::Color4& ambient, const basic::Color4& diffuse,
        const basic::Color4& specular, float shininess, quint32 texture);
    void updateLineMaterial(int index, const basic::Color4& colour, float width);

    // Empties the table and creates the standard materials again: the next new index is 26.
    void initDefaults();
    // The index of a standard material; 0 for a slot outside 0 to 24.
    int defaultSlot(int slot) const;
    // Entries including the empty entry 0.
    int size() const { return int(m_entries.size()); }

private:
    RenderMaterials();

    int newEntry();

    std::vector<RenderMaterial> m_entries;
    // Parallel to the entries: whether the index waits on the free list.
    std::vector<bool> m_released;
    std::vector<int> m_freeIndices;
    std::array<int, DefaultSlotCount> m_defaultSlots;
};

} // namespace xqtgl
