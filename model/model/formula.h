#pragma once

#include <basic/range.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace model {

class IContainer;

// A property value whose text begins with "=" is a formula. The aggregate formulas summarise
// the holding property over the objects below a container; "=SUM_LINKED(expression)" sums a
// script expression over the linked objects; any other formula is a script expression whose
// placeholders "[[name##xs:type]]" stand for property values of the same object.

// "=SUM", "=SUM_INH", "=AVG", "=AVG_INH", "=MINMAX", "=MINMAX_INH": the formulas that filters
// leave unevaluated.
const QStringList& aggregateFormulaNames();
// "" and the aggregate names, then "=SUM_LINKED": the choices a formula editor offers.
QStringList formulaNames();

// The distinct texts between an opening delimiter and the next closing one, in the order of
// their first appearance. The search for the next opening delimiter starts at the closing one.
QStringList extractPlaceholders(const QString& text, const QString& open, const QString& close);
// Replaces every "[[name]]" whose name the table holds, in one pass: text that a replacement
// brings in is never searched again. Names the table lacks stay as they are.
QString replacePlaceholders(const QString& text, const QHash<QString, QString>& replacements);
// The text as a single-quoted script string literal. Quotes, backslashes and line breaks are
// escaped, so that no value can end the literal or change the script around it.
QString toScriptStringLiteral(const QString& text);
// A value as a script expression that stands for nothing but that value: a finite number or
// a boolean bare, anything else as a string literal.
QString toScriptValue(const QVariant& value);
// A number as formula cells show it: German format, fixed, 4 decimals, no digit grouping
// (1234.5 shows as "1234,5000").
QString formatFormulaNumber(double value);

// The results of aggregate formulas per container and key text ("Area##xs:double" followed by
// "true" or "false" for inherited values). They stay valid until the project's next update
// bracket closes, when they are dropped together.
class FormulaCaches
{
public:
    static QString cacheKey(const QString& name, int dataType, bool inherited);

    bool findSum(const IContainer* container, const QString& key, double& sum) const;
    void storeSum(const IContainer* container, const QString& key, double sum);
    bool findAverage(const IContainer* container, const QString& key, double& average) const;
    void storeAverage(const IContainer* container, const QString& key, double average);
    bool findRange(const IContainer* container, const QString& key, basic::MinMaxD& range) const;
    void storeRange(const IContainer* container, const QString& key, const basic::MinMaxD& range);
    void clear();

private:
    QHash<const IContainer*, QHash<QString, double>> m_sums;
    QHash<const IContainer*, QHash<QString, double>> m_averages;
    QHash<const IContainer*, QHash<QString, basic::MinMaxD>> m_ranges;
};

} // namespace model
