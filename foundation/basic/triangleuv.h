#pragma once

#include <utility>

namespace basic {

// The texture coordinates of one triangle: a (u, v) pair per corner, in corner order.
struct TriangleUV
{
    struct Corner
    {
        float u = 0.0f;
        float v = 0.0f;
    };

    // Exchanges corners i and j (0, 1 or 2), as done when a mesh reverses a triangle;
    // equal or other indices change nothing.
    void swapCorners(int i, int j)
    {
        if (i != j && i >= 0 && i < 3 && j >= 0 && j < 3)
            std::swap(corners[i], corners[j]);
    }

    Corner corners[3];
};

} // namespace basic
