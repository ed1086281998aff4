#pragma once

#include <string>
#include <string_view>

namespace IfcParse {

// Decodes the text of a STEP string (between its quotes, as the file holds it) and encodes text
// for writing. The escapes: '' for a quote, \\ for a backslash, \S\c for the character c + 128
// of the current ISO 8859 page (page 1 until \P?\ selects page ? = A to I), \X\hh for the ISO
// 8859-1 character hh, \X2\hhhh...\X0\ for UTF-16 code units and \X4\hhhhhhhh...\X0\ for code
// points. Bytes above 127 written directly into the file are taken as UTF-8 where they form it,
// else as characters of the system code page. An escape that is malformed or unterminated is
// kept as written: nothing of the text is lost.
//
// The output: in the conversion mode Default (0) UTF-8, the platform's 8-bit encoding; with the
// compatibility mode switched on, characters above 127 in the system code page
// (basic::systemCodePage, Windows-1252 by default) instead, with "?" for a character that page
// lacks. Both settings are process-wide: set them before a parse, on the thread that parses.
class CharacterDecoder
{
public:
    enum ConversionMode { Default = 0 };

    static void setConversionMode(ConversionMode mode);
    static void setCompatibilityMode(bool on);
    static bool compatibilityMode();

    static std::string decode(std::string_view raw);

    // The STEP text (without the surrounding quotes) of a UTF-8 text: printable ASCII as it is
    // (quote and backslash doubled), everything else as \X2\ or \X4\ escapes, so the file stays
    // 7-bit. Invalid UTF-8 bytes are written as \X\hh.
    static std::string encode(std::string_view utf8);
};

} // namespace IfcParse
