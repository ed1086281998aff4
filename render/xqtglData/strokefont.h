#pragma once

#include <xqtglData/rendercommands.h>

namespace xqtgl {

// The built-in stroke font draws texts of the 3D scene as line segments, so that they are
// depth-tested and transformed like any other geometry. It covers the codes 32 to 126 and
// Ä, Ö, Ü, ä, ö, ü (Latin-1). A glyph spans x from 0 to 100/114 and y from -25/114 to 100/114
// (cap height) in units in which every character advances by 1.0.

// The line segments of one glyph: consecutive pairs of points, in stroke order.
struct GlyphLines
{
    static constexpr int MaxPoints = 64;

    float points[MaxPoints][2];
    int count = 0;
};

// The glyph lines of a character; a character without a glyph gives 0 points.
GlyphLines strokeGlyph(char character);
// The number of points strokeGlyph gives for the character, to size vertex arrays.
int strokeGlyphVertexCount(char character);
// The horizontal advance of every character, with or without a glyph.
inline float strokeGlyphAdvance()
{
    return 1.0f;
}

// Rotation about the x axis by a, then about y by b, then about z by c (fixed axes, radians),
// for points taken as row vectors (p' = p · R; see Matrix4 for the layout).
Matrix4 eulerRotationMatrix(float a, float b, float c);
// The placement of a text for row vectors: rotated by the angles, then scaled along the world
// axes, then moved to the position.
Matrix4 strokeTextTransform(const Vec3f& position, const Vec3f& angles, const Vec3f& scale);
// The point (x, y, 0) of a text's own plane placed by a transform of strokeTextTransform.
Vec3f strokeTextPoint(const Matrix4& transform, float x, float y);

// Adds the line vertices of a zero-terminated Latin-1 text to the immediate batch that the
// caller has opened with the render back end's beginLines (and ends afterwards): every two
// vertices form one segment. Nothing happens without a back end. Vertices beyond the back
// end's capacity are dropped, so a text may end early.
void drawStrokeText(RenderCommands& commands, const char* text, const Vec3f& position,
    const Vec3f& angles, const Vec3f& scale);

} // namespace xqtgl
