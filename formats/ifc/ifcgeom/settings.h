#pragma once

namespace IfcGeom {

// The linear deflection of the products' meshes, in metres.
constexpr double meshDeflection = 0.001;

// The settings word of a geometry pass: bit flags that the importer composes from its options.
class IteratorSettings
{
public:
    enum Setting {
        SewShells = 0x10,                 // face sets whose shells close become solids
        FasterBooleans = 0x20,            // all openings of a product cut in one operation
        DisableOpeningSubtractions = 0x40, // openings are not cut from their elements
        NoNormals = 0x800,                 // the meshes carry no normals (the importer computes its own)
        SimplifyReinforcingBar = 0x4000,   // reinforcing bars swept with a square profile
        RenewCachePeriodically = 0x8000    // every 128th product starts a fresh kernel
    };

    IteratorSettings() = default;
    explicit IteratorSettings(int word) : word_(word) {}

    int word() const { return word_; }
    bool get(Setting setting) const { return (word_ & setting) != 0; }
    void set(Setting setting, bool on) { word_ = on ? (word_ | setting) : (word_ & ~setting); }

private:
    int word_ = 0;
};

} // namespace IfcGeom
