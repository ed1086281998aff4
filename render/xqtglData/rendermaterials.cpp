/*
 * Holds the table of render materials, addressed by small integer indices, and fills it with a
 * fixed set of standard ones. Index 0 is a reserved blank entry, so 0 can mean "no material" in
 * the results of the create calls and of defaultSlot. Creating takes a released index if there is
 * one and otherwise appends an entry; lit, flat and line materials share one entry layout and
 * differ by their kind. A reset refills the one existing table in place, so references from
 * instance stay valid while earlier indices and material pointers do not.
 */
#include "rendermaterials.h"

#include <basic/color.h>
#include <basic/singletons.h>

#include <cstring>
#include <memory>

namespace xqtgl {

namespace {

// Materials with an alpha below this are drawn in the transparent pass.
constexpr float opaqueAlpha = 0.999999f;

// A function-local static is built on first use, so the holder is ready even when it is reached
// during the static initialisation of another source file.
std::unique_ptr<RenderMaterials>& table()
{
    static std::unique_ptr<RenderMaterials> materials;
    return materials;
}

// Registered at static initialisation with just the function's address; this creates no table.
const basic::SingletonResetRegistrar resetRegistrar(&RenderMaterials::resetInstance);

void setColour(float* target, const basic::Color4& colour)
{
    target[0] = colour.r;
    target[1] = colour.g;
    target[2] = colour.b;
    target[3] = colour.a;
}

// Sets or clears the one flag and keeps the others, so an update can also turn a transparent
// material opaque again. An alpha of 0.5 sets it, 1 clears it.
void updateTransparency(RenderMaterial& material, float alpha)
{
    if (alpha < opaqueAlpha)
        material.flags |= RenderMaterial::Transparent;
    else
        material.flags &= ~quint32(RenderMaterial::Transparent);
}

void setLit(RenderMaterial& material, const basic::Color4& ambient, const basic::Color4& diffuse,
    const basic::Color4& specular, float shininess, quint32 texture)
{
    material.texture = texture;
    setColour(material.colour, ambient);
    setColour(material.secondColour, diffuse);
    setColour(material.specular, specular);
    material.shininess = shininess;
    // The diffuse alpha alone decides; the alphas of the ambient and specular colours are stored
    // but have no say here.
    updateTransparency(material, diffuse.a);
}

void setLine(RenderMaterial& material, const basic::Color4& colour, float width)
{
    setColour(material.colour, colour);
    // A line material has no second colour, so the first float of that field carries its width.
    // Code that reads the field has to check the kind first.
    material.secondColour[0] = width;
    updateTransparency(material, colour.a);
}

// One row of the table below. The slot is the fixed number callers ask defaultSlot for, not the
// material's index; the width is ignored for flat rows.
struct StandardMaterial
{
    int slot;
    int kind;
    float red, green, blue;
    float width;
};

// In creation order, which fixes the index each slot receives (1 to 25).
const StandardMaterial standardMaterials[RenderMaterials::DefaultSlotCount] = {
    {0, RenderMaterial::Flat, 1, 1, 0, 0},
    {1, RenderMaterial::Flat, 0, 1, 0, 0},
    {2, RenderMaterial::Flat, 0.784f, 0.784f, 0.784f, 0},
    {5, RenderMaterial::Line, 1, 1, 0, 2},
    {6, RenderMaterial::Line, 0.784f, 0.784f, 0.784f, 1},
    {11, RenderMaterial::Line, 1, 0, 0, 1},
    {12, RenderMaterial::Line, 0, 1, 0, 6},
    {10, RenderMaterial::Line, 0, 0, 0, 1},
    {3, RenderMaterial::Line, 0, 0, 0, 2},
    {4, RenderMaterial::Line, 1, 0, 0, 2},
    {9, RenderMaterial::Line, 0.5f, 0.5f, 0.5f, 1},
    {7, RenderMaterial::Line, 0, 0, 0, 0.2f},
    {8, RenderMaterial::Line, 0.5f, 0.5f, 0.5f, 1},
    {13, RenderMaterial::Line, 0, 1, 0, 4},
    {14, RenderMaterial::Line, 0, 0, 1, 4},
    {15, RenderMaterial::Line, 1, 0, 0, 4},
    {16, RenderMaterial::Line, 0.5f, 0.5f, 0.5f, 2},
    {20, RenderMaterial::Line, 1, 1, 0, 8},
    {21, RenderMaterial::Line, 0.784f, 0.784f, 0.784f, 5},
    {22, RenderMaterial::Line, 0.5f, 0.5f, 0.5f, 5},
    {23, RenderMaterial::Line, 1, 1, 0, 4},
    {24, RenderMaterial::Line, 0.784f, 0.784f, 0.784f, 4},
    {17, RenderMaterial::Line, 0.6f, 0.6f, 0.6f, 1},
    {19, RenderMaterial::Line, 0, 0, 0, 2},
    {18, RenderMaterial::Line, 1, 1, 1, 2},
};

} // namespace

RenderMaterials& RenderMaterials::instance()
{
    std::unique_ptr<RenderMaterials>& materials = table();
    if (!materials)
        materials.reset(new RenderMaterials);
    return *materials;
}

void RenderMaterials::resetInstance()
{
    // Does nothing before the first call of instance, so a reset never creates the table.
    if (const std::unique_ptr<RenderMaterials>& instance = table())
        instance->initDefaults();
}

RenderMaterials::RenderMaterials()
{
    initDefaults();
}

// Takes the most recently released index first. It returns 0 when the table is full; the reserved
// entry counts towards MaxEntries, which leaves room for one material fewer.
int RenderMaterials::newEntry()
{
    int index;
    if (!m_freeIndices.empty()) {
        index = m_freeIndices.back();
        m_freeIndices.pop_back();
        m_released[size_t(index)] = false;
    } else {
        if (m_entries.size() >= size_t(MaxEntries))
            return 0;
        index = int(m_entries.size());
        m_entries.emplace_back();
        m_released.push_back(false);
    }
    // A reused entry still holds its former material. Clearing it removes old flags and values
    // that the new kind does not set, such as the texture of a lit material that becomes a flat
    // one.
    std::memset(&m_entries[size_t(index)], 0, sizeof(RenderMaterial));
    return index;
}

int RenderMaterials::createLitMaterial(const basic::Color4& ambient, const basic::Color4& diffuse,
    const basic::Color4& specular, float shininess, quint32 texture)
{
    const int index = newEntry();
    if (index) {
        RenderMaterial& material = m_entries[size_t(index)];
        material.kind = RenderMaterial::Lit;
        setLit(material, ambient, diffuse, specular, shininess, texture);
    }
    return index;
}

int RenderMaterials::createFlatMaterial(const basic::Color4& colour)
{
    const int index = newEntry();
    if (index) {
        RenderMaterial& material = m_entries[size_t(index)];
        material.kind = RenderMaterial::Flat;
        setColour(material.colour, colour);
        updateTransparency(material, colour.a);
    }
    return index;
}

int RenderMaterials::createLineMaterial(const basic::Color4& colour, float width)
{
    const int index = newEntry();
    if (index) {
        RenderMaterial& material = m_entries[size_t(index)];
        material.kind = RenderMaterial::Line;
        setLine(material, colour, width);
    }
    return index;
}

// Null for 0, negative and too large indices. A released index still yields its entry, with the
// old contents until newEntry hands it out again.
RenderMaterial* RenderMaterials::getMaterial(int index)
{
    if (index <= 0 || size_t(index) >= m_entries.size())
        return nullptr;
    return &m_entries[size_t(index)];
}

const RenderMaterial* RenderMaterials::getMaterial(int index) const
{
    if (index <= 0 || size_t(index) >= m_entries.size())
        return nullptr;
    return &m_entries[size_t(index)];
}

void RenderMaterials::releaseMaterial(int index)
{
    // A second release must not get through: the index would be on the free list twice, and two
    // later materials would share one entry.
    if (!getMaterial(index) || m_released[size_t(index)])
        return;
    m_released[size_t(index)] = true;
    m_freeIndices.push_back(index);
}

void RenderMaterials::updateLitMaterial(int index, const basic::Color4& ambient,
    const basic::Color4& diffuse, const basic::Color4& specular, float shininess, quint32 texture)
{
    RenderMaterial* material = getMaterial(index);
    // The kind has to match because the fields are shared: a lit update of a line material would
    // store the diffuse red as its line width.
    if (material && material->kind == RenderMaterial::Lit)
        setLit(*material, ambient, diffuse, specular, shininess, texture);
}

void RenderMaterials::updateLineMaterial(int index, const basic::Color4& colour, float width)
{
    RenderMaterial* material = getMaterial(index);
    if (material && material->kind == RenderMaterial::Line)
        setLine(*material, colour, width);
}

void RenderMaterials::initDefaults()
{
    m_entries.clear();
    m_released.clear();
    // The free list has to go together with the entries. A leftover index would be handed out by
    // newEntry although its entry no longer exists, and the standard materials would lose their
    // fixed order.
    m_freeIndices.clear();
    // The reserved entry has to be in place before the loop, so that the first standard material
    // receives index 1.
    m_entries.emplace_back();
    std::memset(&m_entries[0], 0, sizeof(RenderMaterial));
    m_released.push_back(false);

    for (const StandardMaterial& standard : standardMaterials) {
        const basic::Color4 colour(standard.red, standard.green, standard.blue, 1.0f);
        // Maps the slot to the index just created. The fourth row has slot 5 and receives index 4,
        // so defaultSlot(5) returns 4.
        m_defaultSlots[size_t(standard.slot)] = standard.kind == RenderMaterial::Flat
            ? createFlatMaterial(colour)
            : createLineMaterial(colour, standard.width);
    }
}

int RenderMaterials::defaultSlot(int slot) const
{
    // An unknown slot gives 0, for which getMaterial returns null.
    if (slot < 0 || slot >= DefaultSlotCount)
        return 0;
    return m_defaultSlots[size_t(slot)];
}

} // namespace xqtgl
