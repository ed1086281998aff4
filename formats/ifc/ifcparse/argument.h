#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace IfcParse {

// One parameter of a STEP instance as the file writes it, typed on demand: $ (not set), *
// (derived), an integer, a real, a string (kept as written, decoded when read), an enumeration
// literal (.T., .ELEMENT.), a binary ("0FF"), an instance reference (#12), a list, or a typed
// value of a select (IFCLABEL('x')). A value type: copying copies the tree.
//
// The to* readers throw IfcException when the value is of another kind; they look through a
// typed value to the value inside it. toDouble takes an integer as well, so that a real written
// without a point still reads.
class Argument
{
public:
    enum class Kind : unsigned char { Null, Derived, Integer, Real, String, Enumeration, Binary, Reference, List, Typed };

    Argument() = default;
    static Argument derived();
    static Argument integer(long long value);
    static Argument real(double value);
    // A string from UTF-8 text; it is encoded for the file (CharacterDecoder::encode).
    static Argument string(std::string_view utf8);
    // A string as the file writes it between the quotes, escapes included.
    static Argument stepString(std::string raw);
    static Argument enumeration(std::string literal); // without the dots
    static Argument boolean(bool value);               // .T. or .F.
    static Argument binary(std::string hexDigits);
    static Argument reference(unsigned int id);
    static Argument list(std::vector<Argument> items);
    static Argument typed(std::string typeName, Argument value); // typeName in file spelling

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    // The value inside a typed value, or the value itself.
    const Argument& untyped() const;

    long long toInt() const;
    double toDouble() const;
    bool toBool() const;           // .T. true, .F. false; anything else throws
    std::string toString() const;  // a string, decoded by CharacterDecoder
    const std::string& stepText() const; // a string as written, an enumeration's literal, binary digits
    std::string toEnum() const;
    unsigned int toReference() const;
    const std::vector<Argument>& items() const; // a list's members
    // The type name of a typed value in the schema's spelling ("IfcLabel") when the schema knows
    // it, else as the file writes it; empty for any other value.
    std::string typeName() const;

    // The value as STEP text, e.g. "(#1,#2)", "'a''b'", "1.5", "$".
    std::string toStep() const;
    void appendStep(std::string& out) const;

    bool operator==(const Argument& other) const;
    bool operator!=(const Argument& other) const { return !(*this == other); }

private:
    Kind kind_ = Kind::Null;
    long long integer_ = 0;
    double real_ = 0.0;
    std::string text_;
    std::vector<Argument> items_;
};

// The readable name of a kind, for messages ("a real", "a list").
const char* kindName(Argument::Kind kind);

} // namespace IfcParse
