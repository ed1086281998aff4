/*
 * Turns the text pattern of a filter into conditions and tests values against them.
 * createFilterItems picks one kind for the whole pattern, splits it into terms and builds
 * conditions from them; a condition's constructor takes off the operator first and reads the rest
 * as text, number or date, and matches later branches on that operator. Characters encoded by
 * Filter::literal pass through splitting, operator detection and wildcard search unrecognised, and
 * are decoded after those steps.
 */
#include <model/filter.h>

#include <basic/textutils.h>

#include <cmath>

namespace model {

namespace {

const QString objectNameKey = QStringLiteral("_OBJECT_NAME_");
const QString anyValue = QStringLiteral("*");
const QString notOperator = QStringLiteral("!");

// A literal text (Filter::literal) carries the characters that mean something in a pattern as
// private-use characters at this offset from their code; conditions read them back as the
// characters themselves.
constexpr ushort LiteralOffset = 0xE000;
const QString patternCharacters = QStringLiteral(" \t\"*?!<>=#");

QChar decodedLiteral(QChar c)
{
    const ushort code = c.unicode();
    if (code < LiteralOffset || code >= LiteralOffset + 0x80)
        return c;
    // For example 0xE02A gives back "*" (0x2A), while 0xE041 would give "A", which literal never
    // encodes, so that private-use character stays as the text had it.
    const QChar original(ushort(code - LiteralOffset));
    return patternCharacters.contains(original) ? original : c;
}

QString decodedLiterals(QString text)
{
    for (QChar& c : text)
        c = decodedLiteral(c);
    return text;
}

// "*" any run and "?" one character; everything else, brackets included, is literal. The
// expression must match the whole text.
QRegularExpression wildcardExpression(const QString& pattern)
{
    QString expression;
    QString literal;
    const auto flushLiteral = [&]() {
        expression += QRegularExpression::escape(literal);
        literal.clear();
    };
    // Wildcards are recognised before decoding, so an encoded "*" lands in the literal run and is
    // escaped there. The pattern "a.b*?" ends up as "a\.b.*." between the anchors.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) {
            flushLiteral();
            expression += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            flushLiteral();
            expression += QLatin1Char('.');
        } else {
            literal += decodedLiteral(c);
        }
    }
    flushLiteral();
    // "\z" holds at the very end alone, where "$" would also match before a final line break; the
    // option lets "*" and "?" cover line breaks inside a value.
    return QRegularExpression(QLatin1String("\\A(?:") + expression + QLatin1String(")\\z"),
        QRegularExpression::DotMatchesEverythingOption);
}

// Wildcard patterns know no character sets, yet stored patterns escape brackets this way; the
// tested texts get the same escapes so that both sides compare alike.
QString escapeBrackets(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('['), QLatin1String("&brLft&"));
    escaped.replace(QLatin1Char(']'), QLatin1String("&brRgt&"));
    return escaped;
}

template <typename T> bool compareOrdered(const QString& op, const T& value, const T& reference)
{
    if (op == QLatin1String(">"))
        return value > reference;
    if (op == QLatin1String("<"))
        return value < reference;
    if (op == QLatin1String(">="))
        return value >= reference;
    if (op == QLatin1String("<="))
        return value <= reference;
    return false;
}

} // namespace

bool isComparisonOperator(const QString& text)
{
    return text == QLatin1String(">") || text == QLatin1String("<") || text == notOperator
        || text == QLatin1String(">=") || text == QLatin1String("<=");
}

FilterItem::FilterItem(int kind)
    : m_kind(kind)
{
}

FilterItem::~FilterItem() = default;

bool FilterItem::operator==(const FilterItem& other) const
{
    return this == &other || m_operator == other.m_operator;
}

FilterItem& FilterItem::operator=(const FilterItem& other)
{
    if (this != &other) {
        m_operator = other.m_operator;
        m_kind = other.m_kind;
    }
    return *this;
}

QString FilterItem::takeOperator(const QString& text)
{
    // Two characters come first, or ">=5" would be split into ">" and "=5". "!=5" does become "!"
    // with the value "=5", since "!=" is no operator.
    for (const int length : {2, 1}) {
        const QString head = text.left(length);
        if (head.size() == length && isComparisonOperator(head)) {
            m_operator = head;
            return text.mid(length);
        }
    }
    m_operator.clear();
    return text;
}

FilterItemString::FilterItemString(const QString& text)
    : FilterItemString(text, false)
{
}

FilterItemString::FilterItemString(const QString& text, bool caseSensitive)
    : FilterItem(KindText)
    , m_caseSensitive(caseSensitive)
{
    const QString prepared = prepare(takeOperator(text));
    // Built from the still encoded text, as decoding first would turn an encoded "*" back into a
    // wildcard. The decoded pattern serves the ordering comparison and the test for a lone "*".
    m_expression = wildcardExpression(prepared);
    m_pattern = decodedLiterals(prepared);
}

QString FilterItemString::prepare(const QString& text) const
{
    const QString escaped = escapeBrackets(text);
    return m_caseSensitive ? escaped : escaped.toLower();
}

bool FilterItemString::matches(const QString& text) const
{
    const QString value = prepare(text);
    const QString& op = getOperator();
    // The expression for "*" also matches an empty text, so a missing value is singled out here:
    // "*" rejects it and "!*" accepts it.
    const bool emptyForAny = value.isEmpty() && m_pattern == anyValue;
    if (op.isEmpty())
        return !emptyForAny && m_expression.match(value).hasMatch();
    if (op == notOperator)
        return emptyForAny || !m_expression.match(value).hasMatch();
    // An empty text sorts before any other, so without this "<m" would accept objects that have no
    // value.
    if (value.isEmpty())
        return false;
    return compareOrdered(op, QString::compare(value, m_pattern), 0);
}

FilterItemID::FilterItemID(const QString& text)
    : FilterItemString(text, true)
{
}

FilterItemDouble::FilterItemDouble(const QString& text)
    : FilterItem(KindNumber)
{
    const QString valuePart = decodedLiterals(takeOperator(text));
    if (valuePart == anyValue)
        m_any = true;
    else
        m_value = basic::toDoublePlainFirst(valuePart, nullptr);
}

bool FilterItemDouble::matches(const double* value, double tolerance) const
{
    const QString& op = getOperator();
    if (m_any) {
        if (op.isEmpty())
            return value != nullptr;
        if (op == notOperator)
            return value == nullptr;
    }
    // A missing number fails even "!5", while "!*" accepts it. Text conditions differ: "!abc"
    // accepts an empty text.
    if (!value)
        return false;
    // The bound is strict: with the condition value 5 and tolerance 0.5, 5.25 matches and 5.5
    // falls to "!". A tolerance of 0 lets nothing match without an operator.
    if (op.isEmpty())
        return std::fabs(*value - m_value) < tolerance;
    if (op == notOperator)
        return std::fabs(*value - m_value) >= tolerance;
    return compareOrdered(op, *value, m_value);
}

FilterItemDateTime::FilterItemDateTime(const QString& text)
    : FilterItem(KindDate)
{
    const QString valuePart = decodedLiterals(takeOperator(text));
    if (valuePart == anyValue) {
        m_any = true;
        return;
    }
    const QString trimmed = valuePart.trimmed();
    // A condition without a time becomes midnight, so ">" already accepts one second past midnight
    // of the named day. If neither form fits, the value stays invalid: the plain condition then
    // accepts no valid date and "!" accepts each of them.
    m_value = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (!m_value.isValid())
        m_value = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
}

bool FilterItemDateTime::matches(const QDateTime* value) const
{
    const QString& op = getOperator();
    if (m_any) {
        if (op.isEmpty())
            return value != nullptr;
        if (op == notOperator)
            return value == nullptr;
    }
    if (!value)
        return false;
    // A date names a whole day: "!" takes every value that the plain condition leaves out.
    if (op.isEmpty())
        return value->date() == m_value.date();
    if (op == notOperator)
        return value->date() != m_value.date();
    return compareOrdered(op, *value, m_value);
}

Filter::Filter(const QString& pattern, const PropertyTypeKey& key, bool checkInh)
    : m_pattern(pattern)
    , m_key(key)
    , m_checkInh(checkInh)
{
}

QString Filter::literal(const QString& text)
{
    QString encoded = text;
    for (QChar& c : encoded) {
        if (patternCharacters.contains(c))
            c = QChar(ushort(LiteralOffset + c.unicode()));
    }
    return encoded;
}

int Filter::filterKind() const
{
    // This test precedes the datatype, so "1*" on a number property makes a text condition, and a
    // datatype otherwise without a kind still gets conditions. An encoded "*" does not count.
    if (m_key.getName() == objectNameKey || m_pattern.contains(QLatin1Char('*')))
        return FilterKindText;
    switch (m_key.getDataType()) {
    case DataTypeString:
    case DataTypeBoolean:
    case DataTypeAnyURI:
        return FilterKindText;
    case DataTypeLong:
    case DataTypeInt:
    case DataTypeDouble:
    case DataTypeFloat:
        return FilterKindNumber;
    case DataTypeDate:
    case DataTypeDateTime:
        return FilterKindDate;
    case DataTypeID:
    case DataTypeIDREF:
        return FilterKindIdentifier;
    default:
        return FilterKindNone;
    }
}

void Filter::createFilterItems(QList<FilterItem*>& items, int& kind) const
{
    kind = filterKind();
    if (kind == FilterKindNone)
        return;
    const QStringList terms = basic::splitQuoted(m_pattern, QLatin1Char(' '));
    for (int i = 0; i < terms.size(); ++i) {
        QString text = terms.at(i);
        if (text == QLatin1String("#"))
            continue;
        // The terms ">" and "5" become ">5", and the index moves past the second. The join takes
        // whatever follows, so "! #" gives "!#" although a lone "#" is skipped; an operator at the
        // end keeps an empty value.
        if (isComparisonOperator(text) && i + 1 < terms.size())
            text += terms.at(++i);
        switch (kind) {
        case FilterKindText:
            items.append(new FilterItemString(text));
            break;
        case FilterKindNumber:
            items.append(new FilterItemDouble(text));
            break;
        case FilterKindDate:
            items.append(new FilterItemDateTime(text));
            break;
        default:
            items.append(new FilterItemID(text));
            break;
        }
    }
}

} // namespace model
