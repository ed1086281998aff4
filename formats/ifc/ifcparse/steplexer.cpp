/*
 * Splits STEP text into instance statements and header entities, and turns parameter lists into
 * Argument values. The work has two stages: readInstance and readHeaderEntity run
 * scanParameterList over the text, which checks it without building values and leaves views into
 * it; parseParameterList or parseParameterArray later build the values through ListParser. Both
 * stages share the same token functions (blanksEnd, wordEnd, simpleValueEnd), so they agree on
 * where a token ends. The scanning side reports through ScanError and a null or Error result, the
 * parsing side throws IfcException. ListParser works in a buffer that belongs to the thread and is
 * borrowed through Scratch.
 */
#include "steplexer.h"

#include <basic/filenumbers.h>

#include "argumentarray.h"
#include "exception.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <vector>

namespace IfcParse {
namespace step {
namespace {

// Deeper nesting than this is refused; IFC files nest lists three or four levels deep.
constexpr int maximumDepth = 64;

// Compares against ASCII ranges, so that neither the locale nor a negative char matters, as it
// would with std::isdigit.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The hyphen and the digits belong to a word once it has begun; wordEnd itself sees to it that a
// word begins with a letter.
inline bool isKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '-';
}

inline bool isHex(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The hot paths of the scan, inline here; the exported functions below call them.
inline const char* blanksEnd(const char* p, const char* end)
{
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < end && !(q[0] == '*' && q[1] == '/'))
                ++q;
            if (q + 1 >= end)
                return end;
            p = q + 2;
        } else {
            break;
        }
    }
    return p;
}

inline const char* wordEnd(const char* p, const char* end)
{
    // Works on a copy of p: a "!" without a letter behind it is no keyword, and p must then come
    // back unmoved, since callers recognise "no keyword" by an unchanged position.
    const char* q = p;
    if (q < end && *q == '!')
        ++q;
    if (q >= end || !((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z')))
        return p;
    while (q < end && isKeywordChar(*q))
        ++q;
    return q;
}

// The end of the string whose opening quote is at p, behind its closing quote; null when the
// text ends first.
const char* stringEnd(const char* p, const char* end)
{
    ++p;
    while (p < end) {
        const void* quote = std::memchr(p, '\'', static_cast<size_t>(end - p));
        if (!quote)
            return nullptr;
        // Two quotes in a row stand for one quote inside the string: in 'it''s' the first quote
        // found is followed by another, so both are passed and the search goes on to the last one.
        // The doubled quote stays in the text that is handed on.
        p = static_cast<const char*>(quote) + 1;
        if (p < end && *p == '\'')
            ++p;
        else
            return p;
    }
    return nullptr;
}

// The end of the number at p; null when there is none.
const char* numberEnd(const char* p, const char* end)
{
    // Accepts "-1", "5.", ".5" and "1.E-3"; refuses ".", a bare sign and "1E". Digits may be
    // absent on one side of the point, not on both, and an "E" must be followed by at least one
    // digit.
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* digits = p;
    while (p < end && isDigit(*p))
        ++p;
    if (p < end && *p == '.') {
        ++p;
        const char* fraction = p;
        while (p < end && isDigit(*p))
            ++p;
        // Some writers leave out the leading zero (-.5); the fraction then carries the digits.
        if (fraction == digits + 1 && p == fraction)
            return nullptr;
    } else if (p == digits) {
        return nullptr;
    }
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* exponent = p;
        while (p < end && isDigit(*p))
            ++p;
        if (p == exponent)
            return nullptr;
    }
    return p;
}

// Returns null as a position, so that a scanning function can record the error and leave in one
// return statement.
const char* fail(ScanError& error, const char* at, const char* what)
{
    error.at = at;
    error.what = what;
    return nullptr;
}

// The end of one simple value at p (not a list, not a typed value); null with error when none.
const char* simpleValueEnd(const char* p, const char* end, ScanError& error)
{
    // Reads *p without a bounds check: callers must have made sure that p is before end.
    const char c = *p;
    switch (c) {
    case '\'': {
        const char* e = stringEnd(p, end);
        return e ? e : fail(error, p, "unterminated string");
    }
    case '#': {
        const char* q = p + 1;
        while (q < end && isDigit(*q))
            ++q;
        return q > p + 1 ? q : fail(error, p, "instance reference without number");
    }
    case '$':
    case '*':
        return p + 1;
    case '.': {
        // The enumeration is tried first: ".T." ends in a point and is taken. In ".5E-3" the loop
        // runs over "5E-3", as these are all keyword characters, finds no closing point, and the
        // number branch below takes over.
        const char* q = p + 1;
        while (q < end && isKeywordChar(*q))
            ++q;
        if (q > p + 1 && q < end && *q == '.')
            return q + 1;
        // .5 is a real without its leading zero, not an enumeration.
        const char* number = p + 1 < end && isDigit(p[1]) ? numberEnd(p, end) : nullptr;
        return number ? number : fail(error, p, "malformed enumeration");
    }
    case '"': {
        const char* q = p + 1;
        // No digit is required, so an empty binary (two quotes in a row) is accepted.
        while (q < end && isHex(*q))
            ++q;
        return q < end && *q == '"' ? q + 1 : fail(error, p, "malformed binary");
    }
    default:
        break;
    }
    if (isDigit(c) || c == '+' || c == '-') {
        const char* e = numberEnd(p, end);
        return e ? e : fail(error, p, "malformed number");
    }
    return fail(error, p, "unexpected character");
}

} // namespace

const char* keywordEnd(const char* p, const char* end)
{
    return wordEnd(p, end);
}

namespace {

[[noreturn]] void malformed(const char* what)
{
    throw IfcException(std::string("malformed parameter list: ") + what);
}

// Parses into one growing scratch buffer, used as a stack: a list's items are parsed onto its
// end and then moved into storage of exactly their count, so that no list keeps spare capacity.
class ListParser
{
public:
    // Keeps pointers into the text and a reference to the scratch buffer; both must outlive the
    // parser. The end may lie far behind the list, since parseItems stops at the matching ")".
    ListParser(const char* p, const char* end, std::vector<Argument>& scratch) : p_(p), end_(end), scratch_(scratch) {}

    // Parses a list; its items are the scratch's last ones, from the index returned.
    size_t parseItems(int depth)
    {
        // The outermost list has depth 0 here but 1 in scanParameterList, so nesting that the scan
        // lets through does not fail at this test.
        if (depth > maximumDepth)
            malformed("nested too deeply");
        expect('(');
        // An index and not a pointer: nested values grow the same vector, which may move its
        // storage.
        const size_t first = scratch_.size();
        skip();
        if (peek() == ')') {
            ++p_;
            return first;
        }
        while (true) {
            // The value is complete before it is pushed. parseValue leaves the scratch at the size
            // it found, so the items of this list lie side by side from first on, with nothing of
            // a nested list between them.
            Argument value = parseValue(depth);
            scratch_.push_back(std::move(value));
            skip();
            const char c = next();
            if (c == ')')
                return first;
            if (c != ',')
                malformed("expected ',' or ')'");
        }
    }

    // For callers whose text must end with the list. Trailing blanks and comments are allowed;
    // parseParameterArray does without this call because its text goes on behind the list.
    void finish()
    {
        skip();
        if (p_ != end_)
            malformed("text after the list");
    }

private:
    // Yields '\0' at the end of the text, which matches none of the characters tested for. A
    // caller that needs to tell the end from a real '\0' has to compare p_ with end_.
    char peek() const { return p_ < end_ ? *p_ : '\0'; }
    char next()
    {
        if (p_ >= end_)
            malformed("unexpected end");
        return *p_++;
    }
    void expect(char c)
    {
        skip();
        if (next() != c)
            malformed("unexpected character");
    }
    void skip() { p_ = blanksEnd(p_, end_); }

    Argument parseValue(int depth)
    {
        skip();
        const char c = peek();
        if (c == '(') {
            // Example "(1,(2,3),4)": the scratch holds [1] when the inner list starts, so first is
            // 1; it grows to [1,2,3], the last two become the list, and resize cuts it back to
            // [1]. The outer parseItems then pushes the list and later 4.
            const size_t first = parseItems(depth + 1);
            Argument list = Argument::takeList(scratch_.data() + first, scratch_.size() - first);
            scratch_.resize(first);
            return list;
        }
        const char* keyword = wordEnd(p_, end_);
        if (keyword != p_) {
            const std::string_view name(p_, static_cast<size_t>(keyword - p_));
            p_ = keyword;
            skip();
            // A typed value such as IFCLABEL('x') is parsed as a list of one item, which also
            // makes it count as a nesting level. Both IFCLABEL() and IFCLABEL('x','y') are refused
            // by the count, and the single item is taken off the scratch again.
            const size_t first = parseItems(depth + 1);
            if (scratch_.size() - first != 1)
                malformed("typed value without exactly one value");
            Argument value = std::move(scratch_.back());
            scratch_.pop_back();
            return Argument::typed(name, std::move(value));
        }
        ScanError error;
        // Has to come before simpleValueEnd, which reads the character at p_ unchecked.
        if (p_ >= end_)
            malformed("unexpected end");
        const char* e = simpleValueEnd(p_, end_, error);
        if (!e)
            malformed(error.what.c_str());
        const char* start = p_;
        p_ = e;
        switch (c) {
        case '\'':
            // The length drops both quotes. Doubled quotes inside are still doubled in the text
            // passed on.
            return Argument::stepString(std::string_view(start + 1, static_cast<size_t>(e - start - 2)));
        case '#': {
            unsigned long long id = 0;
            const auto r = basic::plainFromChars(start + 1, e, id);
            // Ids are held in 32 bits, so 4294967295 is the largest accepted; without the
            // comparison the cast below would cut a larger one down to the number of some other
            // instance.
            if (r.ec != std::errc() || id > 0xFFFFFFFFull)
                malformed("instance number out of range");
            return Argument::reference(static_cast<unsigned int>(id));
        }
        case '$':
            return Argument();
        case '*':
            return Argument::derived();
        case '.':
            // A closing point marks an enumeration. A real such as .5 ends in a digit, leaves the
            // switch and is converted by number().
            if (e - start >= 2 && e[-1] == '.')
                return Argument::enumeration(std::string_view(start + 1, static_cast<size_t>(e - start - 2)));
            break;
        case '"':
            return Argument::binary(std::string_view(start + 1, static_cast<size_t>(e - start - 2)));
        default:
            break;
        }
        return number(start, e);
    }

    static Argument number(const char* start, const char* e)
    {
        // A leading plus is left out of the conversion, a minus is kept as part of the number.
        const char* digits = *start == '+' ? start + 1 : start;
        bool isReal = false;
        for (const char* q = start; q < e; ++q)
            if (*q == '.' || *q == 'E' || *q == 'e')
                isReal = true;
        // An integer too large for long long falls through and becomes a real:
        // 99999999999999999999 is returned as about 1e20 and not refused.
        if (!isReal) {
            long long value = 0;
            const auto r = basic::plainFromChars(digits, e, value);
            if (r.ec == std::errc() && r.ptr == e)
                return Argument::integer(value);
        }
        double value = 0.0;
        const auto r = basic::plainFromChars(digits, e, value);
        // A number beyond the range of double ends the parse, where the integer overflow above
        // does not.
        if (r.ec == std::errc::result_out_of_range)
            malformed("number out of range");
        if (r.ec != std::errc())
            malformed("malformed number");
        return Argument::real(value);
    }

    const char* p_;
    const char* end_;
    std::vector<Argument>& scratch_;
};

} // namespace

const char* skipSpace(const char* p, const char* end)
{
    return blanksEnd(p, end);
}

// Walks the list in a loop without recursion: depth counts the open brackets and state says what
// may come next. For "(1,IFCLABEL('x'))" the depth is 1 at the number, 2 behind the keyword's
// bracket, back to 1 at the first ")" and 0 at the second, where the position behind it is
// returned.
const char* scanParameterList(const char* p, const char* end, ScanError& error)
{
    // ListStart differs from Value in that a ")" may follow at once: "()" is an empty list,
    // whereas "(1,)" lacks a value.
    enum class State { ListStart, Value, AfterValue };
    if (p >= end || *p != '(')
        return fail(error, p, "expected '('");
    int depth = 1;
    bool typed[maximumDepth + 1] = {}; // the list at that depth holds the value of a typed value
    ++p;
    State state = State::ListStart;
    while (true) {
        p = blanksEnd(p, end);
        if (p >= end)
            return fail(error, end, "unexpected end of file");
        const char c = *p;
        if (state == State::AfterValue) {
            if (c == ',') {
                // Without this flag, IFCLABEL('a','b') would pass the scan and fail only when its
                // values are parsed.
                if (typed[depth])
                    return fail(error, p, "typed value with more than one value");
                state = State::Value;
                ++p;
                continue;
            }
            if (c != ')')
                return fail(error, p, "expected ',' or ')'");
        } else if (c == ')' && state == State::Value) {
            return fail(error, p, "missing value");
        }
        if (c == ')') {
            ++p;
            if (--depth == 0)
                return p;
            state = State::AfterValue;
            continue;
        }
        if (c == '(') {
            // Tested before typed[depth] is written: the array has maximumDepth + 1 entries, so
            // maximumDepth is the last valid index.
            if (++depth > maximumDepth)
                return fail(error, p, "lists nested too deeply");
            typed[depth] = false;
            ++p;
            state = State::ListStart;
            continue;
        }
        const char* keyword = wordEnd(p, end);
        if (keyword != p) {
            p = blanksEnd(keyword, end);
            if (p >= end || *p != '(')
                return fail(error, p, "typed value without '('");
            if (++depth > maximumDepth)
                return fail(error, p, "lists nested too deeply");
            typed[depth] = true;
            ++p;
            // Starting in Value and not in ListStart makes IFCLABEL() an error, "missing value".
            state = State::Value;
            continue;
        }
        p = simpleValueEnd(p, end, error);
        // error was already filled by simpleValueEnd.
        if (!p)
            return nullptr;
        state = State::AfterValue;
    }
}

// Moves p over leading blanks at once, but behind the statement only when its ";" was found. After
// an error p therefore stands at the beginning of the statement, and instance keeps its former
// content.
ReadResult readInstance(const char*& p, const char* end, InstanceText& instance, ScanError& error)
{
    p = blanksEnd(p, end);
    if (p >= end) {
        fail(error, end, "unexpected end of file");
        return ReadResult::Error;
    }
    if (*p != '#') {
        const char* keyword = wordEnd(p, end);
        // Compared with regard to case. Without a keyword at p the view is empty and does not
        // match.
        if (std::string_view(p, static_cast<size_t>(keyword - p)) == "ENDSEC") {
            const char* q = blanksEnd(keyword, end);
            if (q < end && *q == ';') {
                p = q + 1;
                return ReadResult::EndOfSection;
            }
            fail(error, q, "expected ';'");
            return ReadResult::Error;
        }
        fail(error, p, "expected '#'");
        return ReadResult::Error;
    }
    const char* digits = p + 1;
    const char* q = digits;
    unsigned long long id = 0;
    while (q < end && isDigit(*q)) {
        id = id * 10 + static_cast<unsigned>(*q - '0');
        // Checked after each digit, so that id cannot overflow 64 bits however many digits follow.
        // Leading zeros are harmless: #0012 is 12.
        if (id > 0xFFFFFFFFull) {
            fail(error, p, "instance number out of range");
            return ReadResult::Error;
        }
        ++q;
    }
    if (q == digits) {
        fail(error, p, "instance without number");
        return ReadResult::Error;
    }
    q = blanksEnd(q, end);
    if (q >= end || *q != '=') {
        fail(error, q, "expected '='");
        return ReadResult::Error;
    }
    q = blanksEnd(q + 1, end);
    std::string_view type;
    const char* parameters = nullptr;
    const char* parametersEnd = nullptr;
    if (q < end && *q == '(') {
        // A complex instance: one or more TYPE(...) records inside brackets.
        parameters = q;
        // Each record's list is scanned on its own, starting again at depth 1. No commas are
        // expected between records.
        q = blanksEnd(q + 1, end);
        bool any = false;
        while (q < end && *q != ')') {
            const char* keyword = wordEnd(q, end);
            if (keyword == q) {
                fail(error, q, "expected an entity name");
                return ReadResult::Error;
            }
            q = scanParameterList(blanksEnd(keyword, end), end, error);
            if (!q)
                return ReadResult::Error;
            q = blanksEnd(q, end);
            any = true;
        }
        if (q >= end || !any) {
            fail(error, q, q >= end ? "unexpected end of file" : "empty complex instance");
            return ReadResult::Error;
        }
        // Steps over the outer ")", so the parameter text of a complex instance includes its
        // brackets: "(A(1)B(2))".
        parametersEnd = ++q;
    } else {
        const char* keyword = wordEnd(q, end);
        // The order matters: at the end of the text wordEnd returns q itself, and *q is then not
        // read.
        if (keyword == q || *q == '!') {
            fail(error, q, "expected an entity name");
            return ReadResult::Error;
        }
        type = std::string_view(q, static_cast<size_t>(keyword - q));
        parameters = blanksEnd(keyword, end);
        parametersEnd = scanParameterList(parameters, end, error);
        if (!parametersEnd)
            return ReadResult::Error;
        q = parametersEnd;
    }
    q = blanksEnd(q, end);
    if (q >= end || *q != ';') {
        fail(error, q, "expected ';'");
        return ReadResult::Error;
    }
    p = q + 1;
    instance.id = static_cast<unsigned int>(id);
    instance.type = type;
    instance.parameters = std::string_view(parameters, static_cast<size_t>(parametersEnd - parameters));
    return ReadResult::Instance;
}

// Compares with regard to case. p is written only on success, which lets a caller try one keyword
// after another from the same position.
bool readKeywordStatement(const char*& p, const char* end, std::string_view keyword)
{
    const char* q = blanksEnd(p, end);
    const char* e = wordEnd(q, end);
    if (std::string_view(q, static_cast<size_t>(e - q)) != keyword)
        return false;
    q = blanksEnd(e, end);
    if (q >= end || *q != ';')
        return false;
    p = q + 1;
    return true;
}

// Unlike readInstance, leaves p untouched on an error, blanks included. An ENDSEC without its ";"
// is not taken as the end of the section: it goes on as an entity name and fails for want of "(".
ReadResult readHeaderEntity(const char*& p, const char* end, std::string_view& name, std::string_view& parameters,
                            ScanError& error)
{
    if (readKeywordStatement(p, end, "ENDSEC"))
        return ReadResult::EndOfSection;
    const char* start = blanksEnd(p, end);
    const char* keyword = wordEnd(start, end);
    if (keyword == start) {
        fail(error, start, start >= end ? "unexpected end of file" : "expected a header entity");
        return ReadResult::Error;
    }
    const char* open = blanksEnd(keyword, end);
    const char* close = scanParameterList(open, end, error);
    if (!close)
        return ReadResult::Error;
    const char* q = blanksEnd(close, end);
    if (q >= end || *q != ';') {
        fail(error, q, "expected ';'");
        return ReadResult::Error;
    }
    p = q + 1;
    name = std::string_view(start, static_cast<size_t>(keyword - start));
    parameters = std::string_view(open, static_cast<size_t>(close - open));
    return ReadResult::Instance;
}

namespace {

// The parser's scratch buffer of this thread, emptied after each use and given back when a long
// list made it large.
class Scratch
{
public:
    // Borrows the buffer, so two Scratch objects must not be alive on one thread at once: the
    // second would clear the items of the first.
    Scratch() : buffer_(threadBuffer()) { buffer_.clear(); }
    // Runs also when the parser throws, so half-parsed items do not stay behind in the thread's
    // buffer.
    ~Scratch()
    {
        buffer_.clear();
        // clear() keeps the memory; swapping with an empty vector gives it back. The limit counts
        // arguments, not bytes.
        if (buffer_.capacity() > keptCapacity)
            std::vector<Argument>().swap(buffer_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<Argument>& buffer() { return buffer_; }

private:
    static constexpr size_t keptCapacity = 4096;
    static std::vector<Argument>& threadBuffer()
    {
        thread_local std::vector<Argument> buffer;
        return buffer;
    }

    std::vector<Argument>& buffer_;
};

} // namespace

// The scratch starts empty, so after parseItems it holds exactly the items of the outermost list.
// They are moved into a vector built to their number, before Scratch clears the buffer.
std::vector<Argument> parseParameterList(std::string_view text)
{
    Scratch scratch;
    ListParser parser(text.data(), text.data() + text.size(), scratch.buffer());
    parser.parseItems(0);
    parser.finish();
    return std::vector<Argument>(std::make_move_iterator(scratch.buffer().begin()),
                                 std::make_move_iterator(scratch.buffer().end()));
}

// Passes "#", digits and "=" where they are present and checks nothing, relying on the earlier
// readInstance. In "#12= IFCWALL (" it stops at "(" behind the name; in "#12=(A(1)B(2))" it
// returns the first bracket before any name is looked for.
const char* parameterListStart(const char* p, const char* end)
{
    const char* q = blanksEnd(p, end);
    if (q < end && *q == '#')
        ++q;
    while (q < end && isDigit(*q))
        ++q;
    q = blanksEnd(q, end);
    if (q < end && *q == '=')
        ++q;
    q = blanksEnd(q, end);
    if (q < end && *q == '(')
        return q;
    return blanksEnd(wordEnd(q, end), end);
}

// Suits the text of a simple instance. In a complex one with two records, "(A(1)B(2))", A(1) reads
// as a typed value and the B behind it, where "," or ")" is due, makes the parser throw.
ArgumentArray* parseParameterArray(const char* p, const char* end)
{
    Scratch scratch;
    ListParser parser(p, end, scratch.buffer());
    parser.parseItems(0);
    return ArgumentArray::create(scratch.buffer().data(), scratch.buffer().size(), scratch.buffer().size());
}

} // namespace step
} // namespace IfcParse
