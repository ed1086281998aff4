/*
 * Holds one attribute value of a STEP file in 16 bytes: a kind, a size and a payload. Numbers,
 * references and short texts sit in the payload itself, while longer texts, non-empty lists and
 * typed values own a heap block. ownsBlock decides which is the case, and copying and releasing
 * both depend on its answer. The static functions build values, the to... methods read them and
 * throw IfcException on a wrong kind, and appendStep writes them back as STEP text. Most readers
 * first unwrap typed values through untyped.
 */
#include "argument.h"

#include "characterdecoder.h"
#include "exception.h"
#include "schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace IfcParse {
namespace {

// Being noreturn, it lets the readers end on this call without a return value.
[[noreturn]] void wrongKind(const char* wanted, Argument::Kind found)
{
    throw IfcException(std::string("expected ") + wanted + ", found " + kindName(found));
}

void appendReal(std::string& out, double value)
{
    // STEP has no notation for infinity or NaN, so these are written as zero.
    if (!std::isfinite(value)) {
        out += "0.";
        return;
    }
    char buffer[32];
    // Gives the shortest text that reads back as the same double, without a terminator; the text
    // therefore ends at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // STEP reals carry a point: 1 becomes 1., 1e-05 becomes 1.E-05.
    const size_t exponent = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponent);
    if (mantissa.find('.') == std::string::npos)
        mantissa += '.';
    out += mantissa;
    if (exponent != std::string::npos) {
        out += 'E';
        out += text.substr(exponent + 1);
    }
}

// The size field has 32 bits; a longer text or list throws instead of being cut.
std::uint32_t checkedSize(size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw IfcException("value too long");
    return static_cast<std::uint32_t>(size);
}

// Raw memory only. The caller constructs the items in it, and release destroys them before it
// frees the block.
Argument* allocateItems(size_t count)
{
    return static_cast<Argument*>(::operator new(count * sizeof(Argument)));
}

} // namespace

static_assert(sizeof(Argument) == 16, "an argument is a kind, a size and one 8-byte payload");

const char* kindName(Argument::Kind kind)
{
    switch (kind) {
    case Argument::Kind::Null:
        return "no value ($)";
    case Argument::Kind::Derived:
        return "a derived value (*)";
    case Argument::Kind::Integer:
        return "an integer";
    case Argument::Kind::Real:
        return "a real";
    case Argument::Kind::String:
        return "a string";
    case Argument::Kind::Enumeration:
        return "an enumeration";
    case Argument::Kind::Binary:
        return "a binary";
    case Argument::Kind::Reference:
        return "an instance reference";
    case Argument::Kind::List:
        return "a list";
    case Argument::Kind::Typed:
        break;
    }
    return "a typed value";
}

Argument::Argument(const Argument& other)
{
    copyFrom(other);
}

// Takes over the block. The source becomes Null so that releasing it later frees nothing.
Argument::Argument(Argument&& other) noexcept : kind_(other.kind_), size_(other.size_), payload_(other.payload_)
{
    other.kind_ = Kind::Null;
    other.size_ = 0;
}

Argument& Argument::operator=(const Argument& other)
{
    if (this != &other) {
        // The copy is made first: if it throws, this value is unchanged, and other may lie inside
        // the value about to be released.
        Argument copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Argument& Argument::operator=(Argument&& other) noexcept
{
    if (this != &other) {
        // Taken before releasing: other may be a part of this value.
        const Kind kind = other.kind_;
        const std::uint32_t size = other.size_;
        const Payload payload = other.payload_;
        other.kind_ = Kind::Null;
        other.size_ = 0;
        // For a value assigned from an item of its own list, this destroys that item too. Being
        // Null by now, the item does not free the block just taken from it.
        release();
        kind_ = kind;
        size_ = size;
        payload_ = payload;
    }
    return *this;
}

// Texts own a block only above inlineText bytes, and an empty list has none. A typed value does
// even with an empty name, because the block holds its inner value.
bool Argument::ownsBlock() const
{
    switch (kind_) {
    case Kind::String:
    case Kind::Enumeration:
    case Kind::Binary:
        return size_ > inlineText;
    case Kind::List:
        return size_ > 0;
    case Kind::Typed:
        return true;
    default:
        return false;
    }
}

// A value without a block returns at once and keeps its kind and size, so whoever reuses the
// object must set them, as the move assignment does.
void Argument::release() noexcept
{
    if (!ownsBlock())
        return;
    if (kind_ == Kind::List) {
        std::destroy_n(payload_.items, size_);
        ::operator delete(payload_.items);
    } else if (kind_ == Kind::Typed) {
        // The block was allocated raw, so the inner value is destroyed by hand. The name bytes
        // behind it need no destructor.
        payload_.typed->~Argument();
        ::operator delete(payload_.typed);
    } else {
        ::operator delete(payload_.block);
    }
    kind_ = Kind::Null;
    size_ = 0;
}

// Walks the argument lists the STEP lexer read, nested at most its maximumDepth.
// NOLINTNEXTLINE(misc-no-recursion)
void Argument::copyFrom(const Argument& other)
{
    kind_ = other.kind_;
    size_ = other.size_;
    // For a value with a block, this payload still points at other's memory. Each branch below
    // must replace it, or reset the kind, before this value may be released.
    payload_ = other.payload_;
    if (!other.ownsBlock())
        return;
    if (kind_ == Kind::List) {
        Argument* items = allocateItems(size_);
        try {
            // If a copy throws, the items built so far are destroyed by the library; only the raw
            // block and the borrowed payload remain to be dealt with.
            std::uninitialized_copy_n(other.payload_.items, size_, items);
        } catch (...) {
            ::operator delete(items);
            kind_ = Kind::Null;
            size_ = 0;
            throw;
        }
        payload_.items = items;
    } else if (kind_ == Kind::Typed) {
        const std::string_view name = other.textView();
        // Set to Null before the assignment, whose release would otherwise free the block that
        // still belongs to other.
        kind_ = Kind::Null;
        size_ = 0;
        *this = typed(name, other.typedValue());
    } else {
        payload_.block = static_cast<char*>(::operator new(size_));
        std::memcpy(payload_.block, other.payload_.block, size_);
    }
}

// The bytes are kept without a terminator, in the payload up to inlineText and in a block beyond.
Argument Argument::text(Kind kind, std::string_view text)
{
    Argument a;
    a.size_ = checkedSize(text.size());
    char* target = a.payload_.text;
    if (text.size() > inlineText) {
        a.payload_.block = static_cast<char*>(::operator new(text.size()));
        target = a.payload_.block;
    }
    if (!text.empty())
        std::memcpy(target, text.data(), text.size());
    // Set last: if the allocation throws, the value is still not a text and nothing is freed.
    a.kind_ = kind;
    return a;
}

// The view points into this value or its block, so it ends when the value is changed, moved or
// destroyed. The name of a typed value starts right behind the inner Argument.
std::string_view Argument::textView() const
{
    if (kind_ == Kind::Typed)
        return std::string_view(reinterpret_cast<const char*>(payload_.typed + 1), size_);
    return std::string_view(size_ > inlineText ? payload_.block : payload_.text, size_);
}

// Only valid for a Typed value; the kind is not checked here.
const Argument& Argument::typedValue() const
{
    return *payload_.typed;
}

// An empty list never sets its items pointer, so it must not be read.
ArgumentSpan Argument::listItems() const
{
    return ArgumentSpan(size_ > 0 ? payload_.items : nullptr, size_);
}

Argument Argument::derived()
{
    Argument a;
    a.kind_ = Kind::Derived;
    return a;
}

Argument Argument::integer(long long value)
{
    Argument a;
    a.kind_ = Kind::Integer;
    a.payload_.integer = value;
    return a;
}

Argument Argument::real(double value)
{
    Argument a;
    a.kind_ = Kind::Real;
    a.payload_.real = value;
    return a;
}

// Takes plain UTF-8 and encodes it for STEP, whereas stepString expects text that is encoded
// already.
Argument Argument::string(std::string_view utf8)
{
    return stepString(CharacterDecoder::encode(utf8));
}

Argument Argument::stepString(std::string_view raw)
{
    return text(Kind::String, raw);
}

Argument Argument::enumeration(std::string_view literal)
{
    return text(Kind::Enumeration, literal);
}

// Booleans have no kind of their own: they are the enumerations .T. and .F.
Argument Argument::boolean(bool value)
{
    return enumeration(value ? "T" : "F");
}

Argument Argument::binary(std::string_view hexDigits)
{
    return text(Kind::Binary, hexDigits);
}

Argument Argument::reference(unsigned int id)
{
    Argument a;
    a.kind_ = Kind::Reference;
    a.payload_.id = id;
    return a;
}

Argument Argument::list(std::vector<Argument> items)
{
    return takeList(items.data(), items.size());
}

// Moves the items out of the caller's array, leaving Null values there; the array itself remains
// the caller's. A count of 0 gives a list without a block.
Argument Argument::takeList(Argument* first, size_t count)
{
    Argument a;
    a.kind_ = Kind::List;
    if (count == 0)
        return a;
    a.size_ = checkedSize(count);
    a.payload_.items = allocateItems(count);
    std::uninitialized_move_n(first, count, a.payload_.items);
    return a;
}

Argument Argument::typed(std::string_view typeName, Argument value)
{
    Argument a;
    a.size_ = checkedSize(typeName.size());
    // One allocation holds the inner value with the name behind it: IFCLABEL takes 16 + 8 = 24
    // bytes. textView relies on this layout.
    void* block = ::operator new(sizeof(Argument) + typeName.size());
    a.payload_.typed = new (block) Argument(std::move(value));
    if (!typeName.empty())
        std::memcpy(static_cast<char*>(block) + sizeof(Argument), typeName.data(), typeName.size());
    a.kind_ = Kind::Typed;
    return a;
}

// Steps through nested types as well, so IFCLABEL('x') reads as the plain string 'x'.
const Argument& Argument::untyped() const
{
    const Argument* a = this;
    while (a->kind_ == Kind::Typed)
        a = &a->typedValue();
    return *a;
}

long long Argument::toInt() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::Integer)
        wrongKind("an integer", a.kind_);
    return a.payload_.integer;
}

double Argument::toDouble() const
{
    const Argument& a = untyped();
    if (a.kind_ == Kind::Real)
        return a.payload_.real;
    if (a.kind_ == Kind::Integer)
        return static_cast<double>(a.payload_.integer);
    wrongKind("a real", a.kind_);
}

bool Argument::toBool() const
{
    const Argument& a = untyped();
    // Other literals, such as the .U. of a logical, are not booleans and throw.
    if (a.kind_ == Kind::Enumeration && (a.textView() == "T" || a.textView() == "F"))
        return a.textView() == "T";
    wrongKind("a boolean (.T. or .F.)", a.kind_);
}

std::string Argument::toString() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::String)
        wrongKind("a string", a.kind_);
    return CharacterDecoder::decode(a.textView());
}

// The text as stored, without decoding. The view lives no longer than the value.
std::string_view Argument::stepText() const
{
    const Argument& a = untyped();
    if (!a.hasText())
        wrongKind("a string, enumeration or binary", a.kind_);
    return a.textView();
}

std::string Argument::toEnum() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::Enumeration)
        wrongKind("an enumeration", a.kind_);
    return std::string(a.textView());
}

// Unlike the other readers, this does not unwrap: a reference inside a typed value throws.
unsigned int Argument::toReference() const
{
    if (kind_ != Kind::Reference)
        wrongKind("an instance reference", kind_);
    return payload_.id;
}

ArgumentSpan Argument::items() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::List)
        wrongKind("a list", a.kind_);
    return a.listItems();
}

// Gives the schema's spelling when the type is known there, otherwise the name as stored; empty
// for an untyped value.
std::string Argument::typeName() const
{
    if (kind_ != Kind::Typed)
        return std::string();
    const std::string_view name = textView();
    const TypeDef* type = Schema::findType(name);
    return std::string(type ? std::string_view(type->name) : name);
}

std::string Argument::toStep() const
{
    std::string out;
    appendStep(out);
    return out;
}

// Walks the argument lists the STEP lexer read, nested at most its maximumDepth.
// NOLINTNEXTLINE(misc-no-recursion)
void Argument::appendStep(std::string& out) const
{
    switch (kind_) {
    case Kind::Null:
        out += '$';
        break;
    case Kind::Derived:
        out += '*';
        break;
    case Kind::Integer:
        out += std::to_string(payload_.integer);
        break;
    case Kind::Real:
        appendReal(out, payload_.real);
        break;
    case Kind::String:
        out += '\'';
        // Written as it stands, because a string is held in its encoded form.
        out += textView();
        out += '\'';
        break;
    case Kind::Enumeration:
        out += '.';
        out += textView();
        out += '.';
        break;
    case Kind::Binary:
        out += '"';
        out += textView();
        out += '"';
        break;
    case Kind::Reference:
        out += '#';
        out += std::to_string(payload_.id);
        break;
    case Kind::Typed:
        out += textView();
        out += '(';
        typedValue().appendStep(out);
        out += ')';
        break;
    case Kind::List: {
        out += '(';
        const ArgumentSpan items = listItems();
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ',';
            items[i].appendStep(out);
        }
        out += ')';
        break;
    }
    }
}

// Walks the argument lists the STEP lexer read, nested at most its maximumDepth.
// NOLINTNEXTLINE(misc-no-recursion)
bool Argument::operator==(const Argument& other) const
{
    // No conversion between kinds: the integer 1 and the real 1. differ, and so do a typed value
    // and its bare content.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Null:
    case Kind::Derived:
        return true;
    case Kind::Integer:
        return payload_.integer == other.payload_.integer;
    case Kind::Real:
        return payload_.real == other.payload_.real;
    case Kind::Reference:
        return payload_.id == other.payload_.id;
    case Kind::String:
    case Kind::Enumeration:
    case Kind::Binary:
        return textView() == other.textView();
    case Kind::Typed:
        return textView() == other.textView() && typedValue() == other.typedValue();
    case Kind::List:
        break;
    }
    const ArgumentSpan items = listItems();
    const ArgumentSpan otherItems = other.listItems();
    // The sizes are compared first because std::equal reads as many items from the second list as
    // the first one has.
    return items.size() == otherItems.size() && std::equal(items.begin(), items.end(), otherItems.begin());
}

} // namespace IfcParse
