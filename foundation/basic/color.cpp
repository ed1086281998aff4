/*
 * Constructs and compares float colours; byte components are divided by 255, so 51 becomes 0.2.
 */
#include "color.h"

namespace basic {

Color3::Color3(float red, float green, float blue)
    : r(red)
    , g(green)
    , b(blue)
{
}

Color3::Color3(int red, int green, int blue)
    : r(static_cast<float>(red) / 255.0f)
    , g(static_cast<float>(green) / 255.0f)
    , b(static_cast<float>(blue) / 255.0f)
{
}

bool Color3::operator==(const Color3& other) const
{
    // The identity test makes a colour equal to itself even when a component is NaN.
    return this == &other || (r == other.r && g == other.g && b == other.b);
}

Color4::Color4(float red, float green, float blue, float alpha)
    : Color3(red, green, blue)
    , a(alpha)
{
}

Color4::Color4(int red, int green, int blue, float alpha)
    : Color3(red, green, blue)
    , a(alpha)
{
}

bool Color4::operator==(const Color4& other) const
{
    // The base comparison covers red, green and blue; alpha must match as well.
    return this == &other || (Color3::operator==(other) && a == other.a);
}

} // namespace basic
