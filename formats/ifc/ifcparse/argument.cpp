#include "argument.h"

#include "characterdecoder.h"
#include "exception.h"
#include "schema.h"

#include <charconv>
#include <cmath>

namespace IfcParse {
namespace {

[[noreturn]] void wrongKind(const char* wanted, Argument::Kind found)
{
    throw IfcException(std::string("expected ") + wanted + ", found " + kindName(found));
}

void appendReal(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "0.";
        return;
    }
    char buffer[32];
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

} // namespace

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
    a.integer_ = value;
    return a;
}

Argument Argument::real(double value)
{
    Argument a;
    a.kind_ = Kind::Real;
    a.real_ = value;
    return a;
}

Argument Argument::string(std::string_view utf8)
{
    return stepString(CharacterDecoder::encode(utf8));
}

Argument Argument::stepString(std::string raw)
{
    Argument a;
    a.kind_ = Kind::String;
    a.text_ = std::move(raw);
    return a;
}

Argument Argument::enumeration(std::string literal)
{
    Argument a;
    a.kind_ = Kind::Enumeration;
    a.text_ = std::move(literal);
    return a;
}

Argument Argument::boolean(bool value)
{
    return enumeration(value ? "T" : "F");
}

Argument Argument::binary(std::string hexDigits)
{
    Argument a;
    a.kind_ = Kind::Binary;
    a.text_ = std::move(hexDigits);
    return a;
}

Argument Argument::reference(unsigned int id)
{
    Argument a;
    a.kind_ = Kind::Reference;
    a.integer_ = id;
    return a;
}

Argument Argument::list(std::vector<Argument> items)
{
    Argument a;
    a.kind_ = Kind::List;
    a.items_ = std::move(items);
    return a;
}

Argument Argument::typed(std::string typeName, Argument value)
{
    Argument a;
    a.kind_ = Kind::Typed;
    a.text_ = std::move(typeName);
    a.items_.push_back(std::move(value));
    return a;
}

const Argument& Argument::untyped() const
{
    const Argument* a = this;
    while (a->kind_ == Kind::Typed && !a->items_.empty())
        a = &a->items_.front();
    return *a;
}

long long Argument::toInt() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::Integer)
        wrongKind("an integer", a.kind_);
    return a.integer_;
}

double Argument::toDouble() const
{
    const Argument& a = untyped();
    if (a.kind_ == Kind::Real)
        return a.real_;
    if (a.kind_ == Kind::Integer)
        return static_cast<double>(a.integer_);
    wrongKind("a real", a.kind_);
}

bool Argument::toBool() const
{
    const Argument& a = untyped();
    if (a.kind_ == Kind::Enumeration && (a.text_ == "T" || a.text_ == "F"))
        return a.text_ == "T";
    wrongKind("a boolean (.T. or .F.)", a.kind_);
}

std::string Argument::toString() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::String)
        wrongKind("a string", a.kind_);
    return CharacterDecoder::decode(a.text_);
}

const std::string& Argument::stepText() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::String && a.kind_ != Kind::Enumeration && a.kind_ != Kind::Binary)
        wrongKind("a string, enumeration or binary", a.kind_);
    return a.text_;
}

std::string Argument::toEnum() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::Enumeration)
        wrongKind("an enumeration", a.kind_);
    return a.text_;
}

unsigned int Argument::toReference() const
{
    if (kind_ != Kind::Reference)
        wrongKind("an instance reference", kind_);
    return static_cast<unsigned int>(integer_);
}

const std::vector<Argument>& Argument::items() const
{
    const Argument& a = untyped();
    if (a.kind_ != Kind::List)
        wrongKind("a list", a.kind_);
    return a.items_;
}

std::string Argument::typeName() const
{
    if (kind_ != Kind::Typed)
        return std::string();
    const TypeDef* type = Schema::findType(text_);
    return type ? std::string(type->name) : text_;
}

std::string Argument::toStep() const
{
    std::string out;
    appendStep(out);
    return out;
}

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
        out += std::to_string(integer_);
        break;
    case Kind::Real:
        appendReal(out, real_);
        break;
    case Kind::String:
        out += '\'';
        out += text_;
        out += '\'';
        break;
    case Kind::Enumeration:
        out += '.';
        out += text_;
        out += '.';
        break;
    case Kind::Binary:
        out += '"';
        out += text_;
        out += '"';
        break;
    case Kind::Reference:
        out += '#';
        out += std::to_string(integer_);
        break;
    case Kind::Typed:
        out += text_;
        [[fallthrough]];
    case Kind::List:
        out += '(';
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i > 0)
                out += ',';
            items_[i].appendStep(out);
        }
        out += ')';
        break;
    }
}

bool Argument::operator==(const Argument& other) const
{
    return kind_ == other.kind_ && integer_ == other.integer_ && real_ == other.real_ && text_ == other.text_
        && items_ == other.items_;
}

} // namespace IfcParse
