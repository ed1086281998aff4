#pragma once

namespace basic {

// An RGB colour with float components from 0 to 1, the form the OpenGL view consumes.
// Nothing clamps: values outside 0 to 1 are kept as given.
class Color3
{
public:
    Color3() = default;
    Color3(float red, float green, float blue);
    // Byte components 0 to 255, divided by 255.
    Color3(int red, int green, int blue);
    Color3(const Color3& other) = default;
    Color3& operator=(const Color3& other) = default;
    virtual ~Color3() = default;

    // Exact component-wise comparison.
    bool operator==(const Color3& other) const;
    bool operator!=(const Color3& other) const { return !(*this == other); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// An RGB colour with alpha (0 transparent, 1 opaque); the default is transparent black.
class Color4 : public Color3
{
public:
    Color4() = default;
    Color4(float red, float green, float blue, float alpha);
    // Byte components 0 to 255 for red, green and blue; alpha as a float from 0 to 1.
    Color4(int red, int green, int blue, float alpha);
    Color4(const Color4& other) = default;
    Color4& operator=(const Color4& other) = default;
    ~Color4() override = default;

    bool operator==(const Color4& other) const;
    bool operator!=(const Color4& other) const { return !(*this == other); }

    float a = 0.0f;
};

} // namespace basic
