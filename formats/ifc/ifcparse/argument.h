#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace IfcParse {

class ArgumentSpan;

// One parameter of a STEP instance as the file writes it, typed on demand: $ (not set), *
// (derived), an integer, a real, a string (kept as written, decoded when read), an enumeration
// literal (.T., .ELEMENT.), a binary ("0FF"), an instance reference (#12), a list, or a typed
// value of a select (IFCLABEL('x')). A value type: copying copies the tree.
//
// The to* readers throw IfcException when the value is of another kind; they look through a
// typed value to the value inside it. toDouble takes an integer as well, so that a real written
// without a point still reads.
//
// A parsed file holds millions of these, so a value is 16 bytes: its kind, a size and one
// payload (the number, or text of up to 8 characters in place, or an owned block of exactly the
// size needed for longer text, a list's items, or a typed value's name and value).
class Argument
{
public:
    enum class Kind : unsigned char { Null, Derived, Integer, Real, String, Enumeration, Binary, Reference, List, Typed };

    Argument() noexcept { payload_.integer = 0; }
    Argument(const Argument& other);
    Argument(Argument&& other) noexcept;
    Argument& operator=(const Argument& other);
    Argument& operator=(Argument&& other) noexcept;
    // Walks the argument lists the STEP lexer read, nested at most its maximumDepth.
    // NOLINTNEXTLINE(misc-no-recursion)
    ~Argument() { release(); }

    static Argument derived();
    static Argument integer(long long value);
    static Argument real(double value);
    // A string from UTF-8 text; it is encoded for the file (CharacterDecoder::encode).
    static Argument string(std::string_view utf8);
    // A string as the file writes it between the quotes, escapes included.
    static Argument stepString(std::string_view raw);
    static Argument enumeration(std::string_view literal); // without the dots
    static Argument boolean(bool value);                    // .T. or .F.
    static Argument binary(std::string_view hexDigits);
    static Argument reference(unsigned int id);
    static Argument list(std::vector<Argument> items);
    // A list of the count values at first; they are moved from there.
    static Argument takeList(Argument* first, size_t count);
    static Argument typed(std::string_view typeName, Argument value); // typeName in file spelling

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    // The value inside a typed value, or the value itself.
    const Argument& untyped() const;

    long long toInt() const;
    double toDouble() const;
    bool toBool() const;               // .T. true, .F. false; anything else throws
    std::string toString() const;      // a string, decoded by CharacterDecoder
    std::string_view stepText() const; // a string as written, an enumeration's literal, binary digits
    std::string toEnum() const;
    unsigned int toReference() const;
    ArgumentSpan items() const; // a list's members
    // The type name of a typed value in the schema's spelling ("IfcLabel") when the schema knows
    // it, else as the file writes it; empty for any other value.
    std::string typeName() const;

    // The value as STEP text, e.g. "(#1,#2)", "'a''b'", "1.5", "$".
    std::string toStep() const;
    void appendStep(std::string& out) const;

    bool operator==(const Argument& other) const;
    bool operator!=(const Argument& other) const { return !(*this == other); }

private:
    static constexpr size_t inlineText = 8;

    static Argument text(Kind kind, std::string_view text);
    bool hasText() const { return kind_ == Kind::String || kind_ == Kind::Enumeration || kind_ == Kind::Binary; }
    bool ownsBlock() const;
    // The text of a string, enumeration or binary, or a typed value's name.
    std::string_view textView() const;
    const Argument& typedValue() const;
    ArgumentSpan listItems() const;
    void copyFrom(const Argument& other);
    void release() noexcept;

    Kind kind_ = Kind::Null;
    // Text length or item count.
    std::uint32_t size_ = 0;
    union Payload {
        long long integer;
        double real;
        unsigned int id;
        char text[inlineText];
        char* block; // longer text
        Argument* items;
        Argument* typed; // the value, followed by the type name's size_ characters
    } payload_;
};

// A read-only view of consecutive arguments, such as a list's items. It stays valid as long as
// the arguments it looks at are not changed or destroyed.
class ArgumentSpan
{
public:
    using value_type = Argument;
    using size_type = size_t;
    using const_iterator = const Argument*;
    using iterator = const_iterator;

    ArgumentSpan() = default;
    ArgumentSpan(const Argument* first, size_t size) : first_(first), size_(size) {}

    const Argument* begin() const { return first_; }
    const Argument* end() const { return first_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Argument& operator[](size_t index) const { return first_[index]; }
    const Argument& front() const { return first_[0]; }
    const Argument& back() const { return first_[size_ - 1]; }

private:
    const Argument* first_ = nullptr;
    size_t size_ = 0;
};

// The readable name of a kind, for messages ("a real", "a list").
const char* kindName(Argument::Kind kind);

} // namespace IfcParse
