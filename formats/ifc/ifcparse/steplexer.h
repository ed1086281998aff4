#pragma once

#include "argument.h"

#include <string>
#include <string_view>
#include <vector>

// The lexical layer of ISO 10303-21 text: blanks and comments, the instance statements of a DATA
// section and their parameter lists. Works on a byte range of the whole file and never reads
// outside it.
namespace IfcParse {

class ArgumentArray;

namespace step {

// Where the text stopped being readable, and why ("unexpected ')'", "unterminated string").
struct ScanError
{
    const char* at = nullptr;
    std::string what;
};

// The position behind blanks, line ends and /* comments */ from p; end for an unterminated comment.
const char* skipSpace(const char* p, const char* end);

// The end of the keyword at p (letters first, then letters, digits, "_" and "-"; a leading "!"
// for user-defined ones); p itself when there is none.
const char* keywordEnd(const char* p, const char* end);

// Checks the parameter list that begins at p with "(" token by token: values separated by
// commas, nested lists, typed values, strings, numbers, enumerations, binaries, references,
// $ and *. The position behind its closing ")", or null with error filled.
const char* scanParameterList(const char* p, const char* end, ScanError& error);

// One instance statement "#id = TYPE ( ... ) ;". type is empty for a complex instance
// "#id = ( A(...) B(...) ) ;", whose whole bracketed text is then the parameter text.
struct InstanceText
{
    unsigned int id = 0;
    std::string_view type;
    std::string_view parameters; // from "(" to ")"
};

enum class ReadResult { Instance, EndOfSection, Error };

// Reads the statement at p (blanks before it skipped): an instance, or "ENDSEC;" which ends the
// section. p moves behind what was read; on Error, error says where the text stopped making sense.
ReadResult readInstance(const char*& p, const char* end, InstanceText& instance, ScanError& error);

// The keyword statement at p (blanks before it skipped), such as "HEADER;" or "DATA;": true with
// p behind its ";" when it is there, false with p unchanged otherwise.
bool readKeywordStatement(const char*& p, const char* end, std::string_view keyword);

// One entity of the HEADER section, "FILE_SCHEMA(('IFC4'));", or the "ENDSEC;" that ends the
// section. On Instance, name and parameters are set; instance numbers are not used there.
ReadResult readHeaderEntity(const char*& p, const char* end, std::string_view& name, std::string_view& parameters,
                            ScanError& error);

// The values of a checked parameter list (text from "(" to ")"). Throws IfcException for text
// that is not a parameter list.
std::vector<Argument> parseParameterList(std::string_view text);
// Where the parameter list of the instance statement at p opens (its "(", for a complex
// instance the "(" around its records), in a statement that readInstance read without error:
// found without reading the list.
const char* parameterListStart(const char* p, const char* end);

// The values of the parameter list that opens at p, in one block as an instance keeps its
// attributes, read up to the list's ")": what follows is not read. Throws IfcException for text
// that is not a parameter list.
ArgumentArray* parseParameterArray(const char* p, const char* end);

} // namespace step
} // namespace IfcParse
