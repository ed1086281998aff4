/*
 * Turns characters into line segments and places them in the scene. One flat integer array holds
 * the glyphs; on first use it is indexed into a table of 256 pointers, one for each byte value.
 * Expanding a glyph walks its strokes from that pointer and writes point pairs scaled to the
 * advance. Drawing builds one matrix for the whole text, moves a pen along the text's own x axis
 * and passes each transformed point to the render back end. The array's layout is not checked at
 * run time, so point counts and end marks must be exact.
 */
#include "strokefont.h"

#include "renderbackend.h"

#include <array>
#include <cmath>

namespace xqtgl {

namespace {

// How the points of a stroke are joined: a loop also links the last point to the first, a polyline
// does not, and segments take the points two by two. ClosedLoopAlt is expanded exactly like
// ClosedLoop.
enum StrokeType { ClosedLoop = 0, Polyline = 1, Segments = 2, ClosedLoopAlt = 3 };

// The mark is compared only where a stroke type would stand. Coordinates may therefore be
// negative, as in the descenders, but a stroke type must never be -1.
constexpr int endOfGlyph = -1;
// Glyph units per advance: the cell is 100 units wide, a character advances by 1.0.
constexpr float fontUnit = 114.0f;

// Every glyph: its character code, then its strokes as stroke type, point count n and n
// points (x, y), then the end mark. Units: x 0 to 100, y -25 (descender) over 0 (baseline) to
// 100 (cap height); lower-case letters are 60 high.
// clang-format off
const int glyphData[] = {
    ' ',
        endOfGlyph,
    '!',
        Segments, 4, 50, 100, 50, 30, 50, 5, 50, 0,
        endOfGlyph,
    '"',
        Segments, 4, 35, 100, 35, 75, 65, 100, 65, 75,
        endOfGlyph,
    '#',
        Segments, 8, 35, 100, 25, 0, 75, 100, 65, 0, 10, 65, 90, 65, 10, 35, 90, 35,
        endOfGlyph,
    '$',
        Polyline, 12, 90, 80, 75, 90, 25, 90, 10, 78, 10, 62, 25, 52, 75, 48, 90, 38, 90, 22, 75,
            10, 25, 10, 10, 22,
        Segments, 2, 50, 100, 50, 0,
        endOfGlyph,
    '%',
        Segments, 2, 90, 100, 10, 0,
        ClosedLoop, 4, 15, 100, 35, 100, 35, 80, 15, 80,
        ClosedLoop, 4, 65, 20, 85, 20, 85, 0, 65, 0,
        endOfGlyph,
    '&',
        Polyline, 12, 90, 0, 20, 70, 20, 90, 35, 100, 55, 100, 65, 90, 65, 75, 10, 35, 10, 15, 25,
            0, 55, 0, 90, 40,
        endOfGlyph,
    '\'',
        Segments, 2, 50, 100, 50, 75,
        endOfGlyph,
    '(',
        Polyline, 5, 60, 100, 45, 85, 38, 50, 45, 15, 60, 0,
        endOfGlyph,
    ')',
        Polyline, 5, 40, 100, 55, 85, 62, 50, 55, 15, 40, 0,
        endOfGlyph,
    '*',
        Segments, 6, 50, 90, 50, 30, 25, 75, 75, 45, 75, 75, 25, 45,
        endOfGlyph,
    '+',
        Segments, 4, 50, 80, 50, 20, 20, 50, 80, 50,
        endOfGlyph,
    ',',
        Polyline, 3, 55, 10, 55, 0, 40, -20,
        endOfGlyph,
    '-',
        Segments, 2, 20, 50, 80, 50,
        endOfGlyph,
    '.',
        ClosedLoop, 4, 45, 0, 55, 0, 55, 10, 45, 10,
        endOfGlyph,
    '/',
        Segments, 2, 90, 100, 10, 0,
        endOfGlyph,
    '0',
        ClosedLoop, 8, 30, 0, 70, 0, 90, 20, 90, 80, 70, 100, 30, 100, 10, 80, 10, 20,
        Polyline, 2, 15, 15, 85, 85,
        endOfGlyph,
    '1',
        Polyline, 3, 25, 83, 50, 100, 50, 0,
        endOfGlyph,
    '2',
        Polyline, 7, 10, 80, 30, 100, 70, 100, 90, 80, 90, 60, 10, 0, 90, 0,
        endOfGlyph,
    '3',
        Polyline, 7, 10, 85, 25, 100, 75, 100, 90, 85, 90, 65, 75, 52, 40, 52,
        Polyline, 6, 75, 52, 90, 38, 90, 15, 75, 0, 25, 0, 10, 15,
        endOfGlyph,
    '4',
        Polyline, 4, 70, 0, 70, 100, 10, 30, 90, 30,
        endOfGlyph,
    '5',
        Polyline, 9, 90, 100, 15, 100, 10, 55, 65, 60, 90, 40, 90, 20, 70, 0, 30, 0, 10, 15,
        endOfGlyph,
    '6',
        Polyline, 12, 85, 90, 70, 100, 30, 100, 10, 80, 10, 20, 30, 0, 70, 0, 90, 20, 90, 40, 70,
            60, 30, 60, 10, 40,
        endOfGlyph,
    '7',
        Polyline, 3, 10, 100, 90, 100, 35, 0,
        endOfGlyph,
    '8',
        ClosedLoop, 8, 30, 55, 70, 55, 85, 70, 85, 85, 70, 100, 30, 100, 15, 85, 15, 70,
        ClosedLoop, 8, 30, 55, 70, 55, 90, 35, 90, 20, 70, 0, 30, 0, 10, 20, 10, 35,
        endOfGlyph,
    '9',
        Polyline, 12, 15, 10, 30, 0, 70, 0, 90, 20, 90, 80, 70, 100, 30, 100, 10, 80, 10, 60, 30,
            40, 70, 40, 90, 60,
        endOfGlyph,
    ':',
        Segments, 4, 50, 60, 50, 50, 50, 10, 50, 0,
        endOfGlyph,
    ';',
        Segments, 2, 50, 60, 50, 50,
        Polyline, 3, 55, 10, 55, 0, 40, -20,
        endOfGlyph,
    '<',
        Polyline, 3, 85, 85, 15, 50, 85, 15,
        endOfGlyph,
    '=',
        Segments, 4, 15, 65, 85, 65, 15, 35, 85, 35,
        endOfGlyph,
    '>',
        Polyline, 3, 15, 85, 85, 50, 15, 15,
        endOfGlyph,
    '?',
        Polyline, 7, 10, 80, 25, 100, 75, 100, 90, 80, 90, 65, 50, 45, 50, 25,
        Segments, 2, 50, 5, 50, 0,
        endOfGlyph,
    '@',
        ClosedLoop, 4, 40, 35, 70, 35, 70, 65, 40, 65,
        Polyline, 9, 70, 35, 90, 35, 90, 85, 75, 100, 25, 100, 10, 85, 10, 15, 25, 0, 80, 0,
        endOfGlyph,
    'A',
        Polyline, 3, 0, 0, 50, 100, 100, 0,
        Polyline, 2, 25, 50, 75, 50,
        endOfGlyph,
    'B',
        Polyline, 7, 10, 0, 10, 100, 70, 100, 90, 85, 90, 65, 70, 52, 10, 52,
        Polyline, 5, 70, 52, 90, 38, 90, 15, 75, 0, 10, 0,
        endOfGlyph,
    'C',
        Polyline, 8, 90, 85, 75, 100, 25, 100, 10, 85, 10, 15, 25, 0, 75, 0, 90, 15,
        endOfGlyph,
    'D',
        ClosedLoop, 6, 10, 0, 10, 100, 65, 100, 90, 75, 90, 25, 65, 0,
        endOfGlyph,
    'E',
        Polyline, 4, 90, 100, 10, 100, 10, 0, 90, 0,
        Segments, 2, 10, 52, 70, 52,
        endOfGlyph,
    'F',
        Polyline, 3, 90, 100, 10, 100, 10, 0,
        Segments, 2, 10, 52, 70, 52,
        endOfGlyph,
    'G',
        Polyline, 10, 90, 85, 75, 100, 25, 100, 10, 85, 10, 15, 25, 0, 75, 0, 90, 15, 90, 45, 55,
            45,
        endOfGlyph,
    'H',
        Segments, 6, 10, 0, 10, 100, 90, 0, 90, 100, 10, 52, 90, 52,
        endOfGlyph,
    'I',
        Segments, 6, 50, 0, 50, 100, 30, 100, 70, 100, 30, 0, 70, 0,
        endOfGlyph,
    'J',
        Polyline, 6, 90, 100, 90, 20, 70, 0, 30, 0, 10, 20, 10, 30,
        endOfGlyph,
    'K',
        Segments, 6, 10, 0, 10, 100, 90, 100, 10, 35, 35, 60, 90, 0,
        endOfGlyph,
    'L',
        Polyline, 3, 10, 100, 10, 0, 90, 0,
        endOfGlyph,
    'M',
        Polyline, 5, 10, 0, 10, 100, 50, 50, 90, 100, 90, 0,
        endOfGlyph,
    'N',
        Polyline, 4, 10, 0, 10, 100, 90, 0, 90, 100,
        endOfGlyph,
    'O',
        ClosedLoop, 8, 30, 0, 70, 0, 90, 20, 90, 80, 70, 100, 30, 100, 10, 80, 10, 20,
        endOfGlyph,
    'P',
        Polyline, 7, 10, 0, 10, 100, 70, 100, 90, 85, 90, 65, 70, 50, 10, 50,
        endOfGlyph,
    'Q',
        ClosedLoop, 8, 30, 0, 70, 0, 90, 20, 90, 80, 70, 100, 30, 100, 10, 80, 10, 20,
        Segments, 2, 60, 25, 95, -5,
        endOfGlyph,
    'R',
        Polyline, 7, 10, 0, 10, 100, 70, 100, 90, 85, 90, 65, 70, 50, 10, 50,
        Segments, 2, 50, 50, 90, 0,
        endOfGlyph,
    'S',
        Polyline, 12, 90, 85, 75, 100, 25, 100, 10, 85, 10, 65, 25, 52, 75, 48, 90, 35, 90, 15, 75,
            0, 25, 0, 10, 15,
        endOfGlyph,
    'T',
        Segments, 4, 10, 100, 90, 100, 50, 100, 50, 0,
        endOfGlyph,
    'U',
        Polyline, 6, 10, 100, 10, 20, 30, 0, 70, 0, 90, 20, 90, 100,
        endOfGlyph,
    'V',
        Polyline, 3, 10, 100, 50, 0, 90, 100,
        endOfGlyph,
    'W',
        Polyline, 5, 5, 100, 25, 0, 50, 60, 75, 0, 95, 100,
        endOfGlyph,
    'X',
        Segments, 4, 0, 0, 100, 100, 100, 0, 0, 100,
        endOfGlyph,
    'Y',
        Polyline, 3, 10, 100, 50, 50, 90, 100,
        Segments, 2, 50, 50, 50, 0,
        endOfGlyph,
    'Z',
        Polyline, 4, 10, 100, 90, 100, 10, 0, 90, 0,
        endOfGlyph,
    '[',
        Polyline, 4, 60, 100, 40, 100, 40, 0, 60, 0,
        endOfGlyph,
    '\\',
        Segments, 2, 10, 100, 90, 0,
        endOfGlyph,
    ']',
        Polyline, 4, 40, 100, 60, 100, 60, 0, 40, 0,
        endOfGlyph,
    '^',
        Polyline, 3, 25, 70, 50, 100, 75, 70,
        endOfGlyph,
    '_',
        Segments, 2, 0, -10, 100, -10,
        endOfGlyph,
    '`',
        Segments, 2, 40, 100, 60, 80,
        endOfGlyph,
    'a',
        Polyline, 5, 15, 55, 30, 60, 70, 60, 85, 50, 85, 0,
        Polyline, 7, 85, 30, 30, 30, 10, 20, 10, 10, 25, 0, 70, 0, 85, 10,
        endOfGlyph,
    'b',
        Segments, 2, 10, 100, 10, 0,
        Polyline, 8, 10, 45, 30, 60, 70, 60, 90, 45, 90, 15, 70, 0, 30, 0, 10, 15,
        endOfGlyph,
    'c',
        Polyline, 8, 90, 50, 75, 60, 25, 60, 10, 45, 10, 15, 25, 0, 75, 0, 90, 10,
        endOfGlyph,
    'd',
        Segments, 2, 90, 100, 90, 0,
        Polyline, 8, 90, 45, 70, 60, 30, 60, 10, 45, 10, 15, 30, 0, 70, 0, 90, 15,
        endOfGlyph,
    'e',
        Polyline, 10, 10, 30, 90, 30, 90, 45, 75, 60, 25, 60, 10, 45, 10, 15, 25, 0, 75, 0, 90, 10,
        endOfGlyph,
    'f',
        Polyline, 5, 80, 95, 65, 100, 45, 100, 35, 90, 35, 0,
        Segments, 2, 15, 60, 65, 60,
        endOfGlyph,
    'g',
        ClosedLoop, 8, 25, 15, 75, 15, 90, 30, 90, 45, 75, 60, 25, 60, 10, 45, 10, 30,
        Polyline, 5, 90, 60, 90, -10, 75, -25, 25, -25, 10, -15,
        endOfGlyph,
    'h',
        Segments, 2, 10, 100, 10, 0,
        Polyline, 5, 10, 45, 30, 60, 70, 60, 90, 45, 90, 0,
        endOfGlyph,
    'i',
        Segments, 4, 50, 60, 50, 0, 50, 85, 50, 75,
        endOfGlyph,
    'j',
        Polyline, 4, 60, 60, 60, -10, 45, -25, 25, -25,
        Segments, 2, 60, 85, 60, 75,
        endOfGlyph,
    'k',
        Segments, 6, 10, 100, 10, 0, 80, 60, 10, 20, 35, 35, 85, 0,
        endOfGlyph,
    'l',
        Polyline, 4, 40, 100, 40, 10, 50, 0, 60, 0,
        endOfGlyph,
    'm',
        Segments, 2, 5, 60, 5, 0,
        Polyline, 5, 5, 45, 20, 60, 40, 60, 50, 45, 50, 0,
        Polyline, 5, 50, 45, 65, 60, 85, 60, 95, 45, 95, 0,
        endOfGlyph,
    'n',
        Segments, 2, 10, 60, 10, 0,
        Polyline, 5, 10, 45, 30, 60, 70, 60, 90, 45, 90, 0,
        endOfGlyph,
    'o',
        ClosedLoop, 8, 25, 0, 75, 0, 90, 15, 90, 45, 75, 60, 25, 60, 10, 45, 10, 15,
        endOfGlyph,
    'p',
        Segments, 2, 10, 60, 10, -25,
        Polyline, 8, 10, 45, 30, 60, 70, 60, 90, 45, 90, 15, 70, 0, 30, 0, 10, 15,
        endOfGlyph,
    'q',
        Segments, 2, 90, 60, 90, -25,
        Polyline, 8, 90, 45, 70, 60, 30, 60, 10, 45, 10, 15, 30, 0, 70, 0, 90, 15,
        endOfGlyph,
    'r',
        Segments, 2, 15, 60, 15, 0,
        Polyline, 4, 15, 40, 35, 60, 70, 60, 85, 50,
        endOfGlyph,
    's',
        Polyline, 12, 90, 50, 75, 60, 25, 60, 10, 50, 10, 40, 25, 32, 75, 28, 90, 20, 90, 10, 75, 0,
            25, 0, 10, 10,
        endOfGlyph,
    't',
        Polyline, 5, 40, 90, 40, 10, 50, 0, 70, 0, 80, 5,
        Segments, 2, 15, 60, 75, 60,
        endOfGlyph,
    'u',
        Polyline, 5, 10, 60, 10, 15, 30, 0, 70, 0, 90, 15,
        Segments, 2, 90, 60, 90, 0,
        endOfGlyph,
    'v',
        Polyline, 3, 10, 60, 50, 0, 90, 60,
        endOfGlyph,
    'w',
        Polyline, 5, 5, 60, 25, 0, 50, 45, 75, 0, 95, 60,
        endOfGlyph,
    'x',
        Segments, 4, 10, 60, 90, 0, 10, 0, 90, 60,
        endOfGlyph,
    'y',
        Segments, 2, 10, 60, 50, 0,
        Polyline, 3, 90, 60, 35, -25, 20, -25,
        endOfGlyph,
    'z',
        Polyline, 4, 10, 60, 90, 60, 10, 0, 90, 0,
        endOfGlyph,
    '{',
        Polyline, 9, 65, 100, 50, 95, 45, 85, 45, 60, 30, 50, 45, 40, 45, 15, 50, 5, 65, 0,
        endOfGlyph,
    '|',
        Segments, 2, 50, 100, 50, -25,
        endOfGlyph,
    '}',
        Polyline, 9, 35, 100, 50, 95, 55, 85, 55, 60, 70, 50, 55, 40, 55, 15, 50, 5, 35, 0,
        endOfGlyph,
    '~',
        Polyline, 5, 15, 45, 30, 58, 50, 50, 70, 42, 85, 55,
        endOfGlyph,
    0xC4, // A with diaeresis
        Polyline, 3, 0, 0, 50, 80, 100, 0,
        Polyline, 2, 25, 40, 75, 40,
        Segments, 4, 30, 100, 30, 90, 70, 100, 70, 90,
        endOfGlyph,
    0xD6, // O with diaeresis
        ClosedLoop, 8, 30, 0, 70, 0, 90, 16, 90, 64, 70, 80, 30, 80, 10, 64, 10, 16,
        Segments, 4, 30, 100, 30, 90, 70, 100, 70, 90,
        endOfGlyph,
    0xDC, // U with diaeresis
        Polyline, 6, 10, 80, 10, 20, 30, 0, 70, 0, 90, 20, 90, 80,
        Segments, 4, 30, 100, 30, 90, 70, 100, 70, 90,
        endOfGlyph,
    0xE4, // a with diaeresis
        Polyline, 5, 15, 55, 30, 60, 70, 60, 85, 50, 85, 0,
        Polyline, 7, 85, 30, 30, 30, 10, 20, 10, 10, 25, 0, 70, 0, 85, 10,
        Segments, 4, 30, 85, 30, 75, 70, 85, 70, 75,
        endOfGlyph,
    0xF6, // o with diaeresis
        ClosedLoop, 8, 25, 0, 75, 0, 90, 15, 90, 45, 75, 60, 25, 60, 10, 45, 10, 15,
        Segments, 4, 30, 85, 30, 75, 70, 85, 70, 75,
        endOfGlyph,
    0xFC, // u with diaeresis
        Polyline, 5, 10, 60, 10, 15, 30, 0, 70, 0, 90, 15,
        Segments, 2, 90, 60, 90, 0,
        Segments, 4, 30, 85, 30, 75, 70, 85, 70, 75,
        endOfGlyph,
};
// clang-format on

// Per byte value: the glyph's first stroke in glyphData, or none.
std::array<const int*, 256> buildGlyphTable()
{
    // The braces set every pointer to null, and null is how the readers recognise a code without a
    // glyph.
    std::array<const int*, 256> table {};
    const int* cursor = glyphData;
    const int* const end = glyphData + sizeof(glyphData) / sizeof(glyphData[0]);
    while (cursor < end) {
        // The code is used directly as an index, so it must lie between 0 and 255. If a code stood
        // in the data twice, the later glyph would replace the earlier one.
        const int code = *cursor++;
        // The pointer goes to the first stroke type, behind the code. For the space that is
        // already the end mark, so its entry is not null but yields no strokes.
        table[size_t(code)] = cursor;
        // A stroke takes two integers for type and count plus two for each point. The '-' has one
        // stroke with 2 points, so the cursor moves by 2 + 2 * 2 = 6 and lands on the end mark. A
        // wrong count would make the walk read coordinates as types, here and in the functions
        // that expand a glyph.
        while (*cursor != endOfGlyph)
            cursor += 2 + 2 * cursor[1];
        // Steps over the end mark, so that the next round starts at a character code.
        ++cursor;
    }
    return table;
}

const int* glyphStrokes(char character)
{
    // The table is built by the first call and then shared; the language makes this initialisation
    // happen once even when threads call at the same time. The pointers stay valid because
    // glyphData has static storage.
    static const std::array<const int*, 256> table = buildGlyphTable();
    // Plain char may be signed. Without the cast 0xE4 could become -28, which as an index would
    // lie far outside the table.
    return table[static_cast<unsigned char>(character)];
}

// Gives the number of points after expansion, two for each line. It must follow the same rules as
// the switch in strokeGlyph, or arrays sized by strokeGlyphVertexCount would not fit the points.
int strokeVertexCount(int type, int pointCount)
{
    switch (type) {
    case ClosedLoop:
    case ClosedLoopAlt:
        // A loop has as many lines as points: 4 points give 4 lines and 8 vertices.
        return 2 * pointCount;
    case Polyline:
        // An open line has one line fewer than points: 5 points give 4 lines and 8 vertices.
        return 2 * pointCount - 2;
    case Segments:
        // The points already come in pairs, so nothing is doubled.
        return pointCount;
    default:
        return 0;
    }
}

void addPoint(GlyphLines& lines, const int* point)
{
    // Points beyond the array are dropped without notice. Strokes add their points in pairs and
    // MaxPoints is even, so the cut falls between two segments and never leaves half of one. The
    // '8' expands to 16 + 16 = 32 points and is well within the limit.
    if (lines.count >= GlyphLines::MaxPoints)
        return;
    // Dividing by the advance of 114 units, not by the cell width of 100, leaves a gap between
    // neighbours: x = 100 becomes about 0.877, while the next cell starts at 1.0.
    lines.points[lines.count][0] = float(point[0]) / fontUnit;
    lines.points[lines.count][1] = float(point[1]) / fontUnit;
    ++lines.count;
}

} // namespace

GlyphLines strokeGlyph(char character)
{
    // Only count starts with a value; the coordinates are left unset, so callers may read no more
    // than the first count points.
    GlyphLines lines;
    const int* stroke = glyphStrokes(character);
    if (!stroke)
        return lines;
    // Uses the same step as the table builder. A glyph may mix stroke types, as '%' does with one
    // segment and two loops.
    for (; *stroke != endOfGlyph; stroke += 2 + 2 * stroke[1]) {
        const int type = stroke[0];
        const int n = stroke[1];
        const int* points = stroke + 2;
        switch (type) {
        case ClosedLoop:
        case ClosedLoopAlt:
            for (int k = 0; k < n; ++k) {
                addPoint(lines, points + 2 * k);
                // The remainder closes the loop: with n = 4 the pairs are 0-1, 1-2, 2-3 and 3-0.
                addPoint(lines, points + 2 * ((k + 1) % n));
            }
            break;
        case Polyline:
            // Inner points are written twice, as the end of one line and the start of the next,
            // because the batch takes separate segments. With n = 3 the pairs are 0-1 and 1-2; a
            // single point gives no line.
            for (int k = 0; k + 1 < n; ++k) {
                addPoint(lines, points + 2 * k);
                addPoint(lines, points + 2 * (k + 1));
            }
            break;
        case Segments:
            // The count has to be even here. An odd one would pair its last point with the first
            // point of whatever follows and shift all later segments of the batch.
            for (int k = 0; k < n; ++k)
                addPoint(lines, points + 2 * k);
            break;
        default:
            break;
        }
    }
    return lines;
}

// Adds up the strokes without expanding them. It does not apply the MaxPoints limit, so it agrees
// with strokeGlyph as long as a glyph stays within 64 points. For 'A' it gives 4 + 2 = 6.
int strokeGlyphVertexCount(char character)
{
    int count = 0;
    const int* stroke = glyphStrokes(character);
    if (!stroke)
        return 0;
    for (; *stroke != endOfGlyph; stroke += 2 + 2 * stroke[1])
        count += strokeVertexCount(stroke[0], stroke[1]);
    return count;
}

// Multiplies the three axis rotations out in the order x, y, z. Each row is the image of one axis:
// with a = b = 0 and c at a quarter turn, the first row becomes (0, 1, 0) and the second (-1, 0,
// 0), so a text that ran along x now runs along y. Swapping rows and columns would turn the other
// way.
Matrix4 eulerRotationMatrix(float a, float b, float c)
{
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const float cb = std::cos(b);
    const float sb = std::sin(b);
    const float cc = std::cos(c);
    const float sc = std::sin(c);
    return {cc * cb, sc * cb, -sb, 0, //
        sb * sa * cc - sc * ca, sb * sa * sc + cc * ca, cb * sa, 0, //
        sb * ca * cc + sc * sa, sb * ca * sc - cc * sa, cb * ca, 0, //
        0, 0, 0, 1};
}

Matrix4 strokeTextTransform(const Vec3f& position, const Vec3f& angles, const Vec3f& scale)
{
    // R · S · T for row vectors: scaling multiplies column j of R by scale j, and the
    // translation becomes the last row.
    Matrix4 m = eulerRotationMatrix(angles[0], angles[1], angles[2]);
    // Scaling comes after the rotation, so it follows the world axes and not the text. With the
    // text turned a quarter about z, a scale of (2, 1, 1) doubles the letter height and leaves the
    // advance alone. The loop stops before the last row, so the position is not scaled.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            m[size_t(row * 4 + column)] *= scale[size_t(column)];
    }
    // Elements 12 to 14 form the last row, which a row vector with w = 1 adds unchanged.
    for (int column = 0; column < 3; ++column)
        m[size_t(12 + column)] = position[size_t(column)];
    return m;
}

Vec3f strokeTextPoint(const Matrix4& m, float x, float y)
{
    // The third row, elements 8 to 10, is left out because z is 0 in the text's plane. The fourth
    // column is ignored too, as these transforms have no perspective.
    return {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], x * m[2] + y * m[6] + m[14]};
}

void drawStrokeText(RenderCommands& commands, const char* text, const Vec3f& position,
    const Vec3f& angles, const Vec3f& scale)
{
    RenderBackend* backend = RenderBackend::instance();
    // A null text is accepted and draws nothing.
    if (!backend || !text)
        return;
    // One matrix serves the whole text, since the pen is added before the transform and so follows
    // the text's rotation and scale.
    const Matrix4 transform = strokeTextTransform(position, angles, scale);
    // The vertex call takes a texture coordinate and a normal as well; lines of text have neither,
    // so zeros are passed.
    const Vec2f noTexCoord = {0, 0};
    const Vec3f noNormal = {0, 0, 0};
    float pen = 0.0f;
    // Works byte by byte with no decoding. In UTF-8 an umlaut would be two bytes, neither of which
    // has a glyph here, and would show as two empty cells. A line break has no glyph either and
    // only moves the pen.
    for (const char* c = text; *c; ++c) {
        const GlyphLines lines = strokeGlyph(*c);
        for (int p = 0; p < lines.count; ++p) {
            // Points must go out in the order of strokeGlyph, as two successive vertices make a
            // line. In "AB" the left edge of the 'B' lies at 1 + 10 / 114, about 1.088, before the
            // transform.
            backend->addVertex(commands,
                strokeTextPoint(transform, pen + lines.points[p][0], lines.points[p][1]),
                noTexCoord, noNormal);
        }
        // The pen moves even when the glyph was empty, so spaces and unknown characters keep their
        // cell.
        pen += strokeGlyphAdvance();
    }
}

} // namespace xqtgl
