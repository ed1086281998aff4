#pragma once

#include <model/propertytype.h>

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace model {

// ">", "<", "!", ">=" and "<="; "=" is no operator.
bool isComparisonOperator(const QString& text);

// One condition of a filter pattern: an optional comparison operator and a value. The kinds
// test one value each; the conditions of one pattern are alternatives.
class FilterItem
{
public:
    // The kind of a condition. Text and identifier conditions share KindText.
    enum Kind { KindNone = 0, KindText = 1, KindNumber = 2, KindDate = 3 };

    virtual ~FilterItem();

    const QString& getOperator() const { return m_operator; }
    int getKind() const { return m_kind; }

    // Conditions compare by their operators only: two conditions with different values but
    // the same operator are equal.
    bool operator==(const FilterItem& other) const;
    bool operator!=(const FilterItem& other) const { return !(*this == other); }
    // Takes over the operator and the kind, nothing else.
    FilterItem& operator=(const FilterItem& other);

protected:
    explicit FilterItem(int kind);
    FilterItem(const FilterItem& other) = default;

    // Takes a leading operator (two characters before one) off the text and keeps it; answers
    // the value part, untrimmed.
    QString takeOperator(const QString& text);

private:
    QString m_operator;
    int m_kind = KindNone;
};

// A wildcard condition on a text ("*" any run, "?" one character), matching the whole text.
// Brackets are literal. With an ordering operator the text is compared with the pattern by
// character codes.
class FilterItemString : public FilterItem
{
public:
    explicit FilterItemString(const QString& text);

    // Missing values are tested as empty texts.
    bool matches(const QString& text) const;
    // The value part with brackets escaped (and lower-cased for texts).
    const QString& getPattern() const { return m_pattern; }

protected:
    FilterItemString(const QString& text, bool caseSensitive);

private:
    QString prepare(const QString& text) const;

    QString m_pattern;
    QRegularExpression m_expression;
    bool m_caseSensitive = false;
};

// The text condition for identifiers, which compare case-sensitively.
class FilterItemID : public FilterItemString
{
public:
    explicit FilterItemID(const QString& text);
};

// A number condition. "*" stands for any value: without an operator it accepts every present
// value, with "!" only a missing one.
class FilterItemDouble : public FilterItem
{
public:
    // The value is read with a decimal point, else with a decimal comma, else it is 0.
    explicit FilterItemDouble(const QString& text);

    // A null value is a missing one. Without an operator the value must lie closer than the
    // tolerance, with "!" at least that far away.
    bool matches(const double* value, double tolerance) const;
    double getValue() const { return m_value; }
    bool isAny() const { return m_any; }

private:
    double m_value = 0.0;
    bool m_any = false;
};

// A date condition, written "yyyy-MM-dd" or "yyyy-MM-ddThh:mm:ss". Without an operator it
// accepts every time of the condition's day and "!" every time of the other days; the ordering
// operators compare exact date-times. "*" stands for any value as with numbers.
class FilterItemDateTime : public FilterItem
{
public:
    explicit FilterItemDateTime(const QString& text);

    // A null value is a missing one.
    bool matches(const QDateTime* value) const;
    // Invalid when the value part is no date.
    const QDateTime& getValue() const { return m_value; }
    bool isAny() const { return m_any; }

private:
    QDateTime m_value;
    bool m_any = false;
};

// "Show the objects whose value of this property matches this pattern": a pattern of
// blank-separated conditions, the key of the property it tests and whether inherited values
// count. A plain value.
class Filter
{
public:
    // The kind of all the conditions that a pattern makes.
    enum FilterKind {
        FilterKindNone = 0,
        FilterKindText = 1,
        FilterKindNumber = 2,
        FilterKindDate = 3,
        FilterKindIdentifier = 4
    };

    // An empty pattern, the default key and inherited values counting.
    Filter() = default;
    Filter(const QString& pattern, const PropertyTypeKey& key, bool checkInh = true);

    const QString& getPattern() const { return m_pattern; }
    void setPattern(const QString& pattern) { m_pattern = pattern; }
    const PropertyTypeKey& getKey() const { return m_key; }
    void setKey(const PropertyTypeKey& key) { m_key = key; }
    bool getCheckInh() const { return m_checkInh; }
    void setCheckInh(bool checkInh) { m_checkInh = checkInh; }

    // Splits the pattern at blanks (quoted parts stay whole) into conditions, appended to
    // items in pattern order; the caller owns and deletes them. A "#" term is skipped and an
    // operator term joins the term after it. The kind is text for the object name and for any
    // pattern with "*", else it follows the key's datatype; a datatype without a kind makes no
    // conditions.
    void createFilterItems(QList<FilterItem*>& items, int& kind) const;
    // The kind createFilterItems chooses for this filter.
    int filterKind() const;
    // The text as a part of a pattern that stands for exactly that text: its blanks, quotes,
    // wildcards, "#" and operators mean nothing there. Values put into a pattern go this way.
    static QString literal(const QString& text);

private:
    QString m_pattern;
    PropertyTypeKey m_key;
    bool m_checkInh = true;
};

} // namespace model
