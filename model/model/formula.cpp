/*
 * Evaluates the formulas that property values may hold as text beginning with "=".
 * getPropertyValue() is the usual way in: plain values are returned, aggregates walk the model
 * tree below the node, and linked sums and other expressions have their placeholders expanded and
 * run as scripts. A placeholder may lead back into getPropertyValue(), so script evaluations
 * register on a shared frame stack that stops endless recursion. Aggregate results are kept in
 * m_formulaCaches, and the shared error counter keeps a sum spoiled by a failed formula out of it.
 */
#include "formula.h"

#include "domainmask.h"
#include "formulaengine.h"
#include "objectlinks.h"
#include "project.h"
#include "property.h"

#include <basic/progress.h>
#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QColor>
#include <QCoreApplication>
#include <QLocale>
#include <QMap>
#include <QVector>

#include <cmath>

namespace model {

namespace {

const char* const TranslationContext = "model::IProject";

const QString Sum = QStringLiteral("=SUM");
const QString SumInherited = QStringLiteral("=SUM_INH");
const QString Average = QStringLiteral("=AVG");
const QString AverageInherited = QStringLiteral("=AVG_INH");
const QString MinMax = QStringLiteral("=MINMAX");
const QString MinMaxInherited = QStringLiteral("=MINMAX_INH");
// Used as a prefix, unlike the names above: the expression follows in parentheses, as in
// "=SUM_LINKED(2*3)".
const QString SumLinked = QStringLiteral("=SUM_LINKED");
const QString PlaceholderOpen = QStringLiteral("[[");
const QString PlaceholderClose = QStringLiteral("]]");
const QString GeometryPlaceholder = QStringLiteral("##geometry");
// Divides a placeholder into property name and data type: [[name##type]].
const QString KeySeparator = QStringLiteral("##");

// Range bounds before any value was found.
constexpr double NoMinimum = 1e12;
// With the minimum above the maximum, the first value replaces both: for 5, qMin(1e12, 5) and
// qMax(-1e12, 5) are both 5.
constexpr double NoMaximum = -1e12;

// A placeholder whose value is a formula starts a fresh evaluation, so formulas that reach
// themselves again through placeholders would recurse without end. Script and linked-sum
// evaluations keep a stack of what they evaluate (GUI thread only). A formula that is entered
// again while it is on the stack runs away: it and everything it evaluates meanwhile answer an
// error text instead of evaluating their scripts, until it returns. Formulas outside it, before
// and after, evaluate as usual. A chain deeper than the limit stops at its deepest formula.
constexpr int MaxFormulaNesting = 32;

// One evaluation in progress. The same node with the same formula text on the stack twice means
// that the formula has reached itself.
struct FormulaFrame
{
    const IContainerObject* node;
    // For property formulas the property's key stands in front, so that equal texts in two
    // properties of a node are not taken for the same formula.
    QString formula;
};

QVector<FormulaFrame>& formulaFrames()
{
    static QVector<FormulaFrame> frames;
    return frames;
}

// The depth of the formula that runs away (1 outermost); 0 while none does.
int runawayDepth = 0;

// Every error text a formula evaluation answers counts, so that a result computed with one is
// not cached.
unsigned formulaErrors = 0;

// Scope guard of one evaluation: it pushes a frame when built and pops it when destroyed. It has
// to be a local variable of the evaluating method, so that frames leave in reverse order on every
// return path.
class FormulaNesting
{
public:
    FormulaNesting(const IContainerObject* node, const QString& formula)
    {
        QVector<FormulaFrame>& frames = formulaFrames();
        // Depth, counted from 1, of the frame that must stop; 0 for none. With A and B on the
        // stack and A entered again, the match at index 0 gives 1, so both runs of A and the B
        // between them answer errors until the outer A is left.
        int stopAt = 0;
        for (int i = 0; i < frames.size() && stopAt == 0; ++i) {
            if (frames.at(i).node == node && frames.at(i).formula == formula)
                stopAt = i + 1;
        }
        // Pushed even when the formula must stop, because the destructor pops unconditionally.
        frames.append(FormulaFrame {node, formula});
        // The 33rd frame gets stopAt 33, so only this deepest formula stops and the 32 around it
        // go on.
        if (stopAt == 0 && frames.size() > MaxFormulaNesting)
            stopAt = frames.size();
        // The outermost depth wins: a running stop at 3 is widened by a new one at 1, but not the
        // other way round.
        if (stopAt > 0 && (runawayDepth == 0 || stopAt < runawayDepth))
            runawayDepth = stopAt;
    }
    ~FormulaNesting()
    {
        QVector<FormulaFrame>& frames = formulaFrames();
        // Compared before the pop, while the stack size is still this frame's own depth.
        if (frames.size() == runawayDepth)
            runawayDepth = 0;
        frames.removeLast();
    }
    // A copy would pop a second frame.
    FormulaNesting(const FormulaNesting&) = delete;
    FormulaNesting& operator=(const FormulaNesting&) = delete;

    // Whether the formula evaluated now is one that runs away or lies inside one.
    static bool stopped() { return runawayDepth > 0 && formulaFrames().size() >= runawayDepth; }
};

QString runawayMessage()
{
    return QCoreApplication::translate(TranslationContext, "the formula refers to itself");
}

QString errorText(const QString& message, const QString& expression)
{
    // sumValues() compares this counter before and after its walk to learn whether a formula below
    // it failed.
    ++formulaErrors;
    return QStringLiteral("ERROR: %1 [%2]").arg(message, expression);
}

Element* elementOf(IContainerObject* node)
{
    return node ? dynamic_cast<Element*>(node->getObject()) : nullptr;
}

IObject* objectOf(IContainerObject* node)
{
    return node ? node->getObject() : nullptr;
}

// A container that the sums descend into.
IContainer* containerWithChildren(IContainerObject* node)
{
    // An empty container gives null and is so treated like a leaf: its own value enters averages
    // and ranges.
    auto* container = dynamic_cast<IContainer*>(node);
    return container && container->childCount() > 0 ? container : nullptr;
}

} // namespace

const QStringList& aggregateFormulaNames()
{
    // One list for the whole run; callers may keep the reference or take iterators from separate
    // calls.
    static const QStringList names {
        Sum, SumInherited, Average, AverageInherited, MinMax, MinMaxInherited};
    return names;
}

QStringList formulaNames()
{
    return QStringList {QString()} + aggregateFormulaNames() + QStringList {SumLinked};
}

// Returns each distinct text between the delimiters once, in order of first appearance:
// "[[a]]+[[b]]*[[a]]" gives a, b.
QStringList extractPlaceholders(const QString& text, const QString& open, const QString& close)
{
    QStringList found;
    // With both delimiters empty the search would match at the same place for ever.
    if (open.isEmpty() || close.isEmpty())
        return found;
    QSet<QString> seen;
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0)
            break;
        const int inner = start + open.size();
        const int end = text.indexOf(close, inner);
        // An opening delimiter that is never closed ends the search; the rest is ordinary text.
        if (end < 0)
            break;
        const QString placeholder = text.mid(inner, end - inner);
        if (!seen.contains(placeholder)) {
            seen.insert(placeholder);
            found.append(placeholder);
        }
        // The closing delimiter is used up: with equal delimiters it opens nothing.
        from = end + close.size();
    }
    return found;
}

// Quotes a text so that a script reads it back unchanged. Backslashes, single quotes and line ends
// are escaped, since they would alter or end the literal: it's becomes 'it\'s'.
QString toScriptStringLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\'':
            literal += QLatin1String("\\'");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        // U+2028 and U+2029 count as line terminators in ECMAScript, and earlier editions do not
        // allow them inside a string literal.
        case 0x2028:
            literal += QLatin1String("\\u2028");
            break;
        case 0x2029:
            literal += QLatin1String("\\u2029");
            break;
        default:
            literal += c;
        }
    }
    literal += QLatin1Char('\'');
    return literal;
}

// Gives 1234.5 as "1234,5000". The decimal comma makes this a text for display, not one to put
// into a script.
QString formatFormulaNumber(double value)
{
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value, 'f', 4);
}

// --- FormulaCaches ---------------------------------------------------------------------------

QString FormulaCaches::cacheKey(const QString& name, int dataType, bool inherited)
{
    // The flag belongs to the key because the same property can give different results with and
    // without inherited values.
    return PropertyTypeKey::makeKeyString(name, dataType) + basic::boolToString(inherited);
}

bool FormulaCaches::findSum(const IContainer* container, const QString& key, double& sum) const
{
    // constFind() adds no entry for an unknown container, and `sum` is left as it was when nothing
    // is found.
    const auto values = m_sums.constFind(container);
    if (values == m_sums.constEnd() || !values->contains(key))
        return false;
    sum = values->value(key);
    return true;
}

void FormulaCaches::storeSum(const IContainer* container, const QString& key, double sum)
{
    m_sums[container].insert(key, sum);
}

bool FormulaCaches::findAverage(
    const IContainer* container, const QString& key, double& average) const
{
    const auto values = m_averages.constFind(container);
    if (values == m_averages.constEnd() || !values->contains(key))
        return false;
    average = values->value(key);
    return true;
}

void FormulaCaches::storeAverage(const IContainer* container, const QString& key, double average)
{
    m_averages[container].insert(key, average);
}

bool FormulaCaches::findRange(
    const IContainer* container, const QString& key, basic::MinMaxD& range) const
{
    const auto values = m_ranges.constFind(container);
    if (values == m_ranges.constEnd() || !values->contains(key))
        return false;
    range = values->value(key);
    return true;
}

void FormulaCaches::storeRange(
    const IContainer* container, const QString& key, const basic::MinMaxD& range)
{
    m_ranges[container].insert(key, range);
}

void FormulaCaches::clear()
{
    // Entries are keyed by container address and do not notice changed values or visibility. They
    // stay until this call, so it has to come before outdated results could be read or a
    // container's address be reused.
    m_sums.clear();
    m_averages.clear();
    m_ranges.clear();
}

// --- The formula operations of the project ----------------------------------------------------

void IProject::getFormulaNames(QStringList& names) const
{
    names.append(formulaNames());
}

void IProject::getPlaceholders(QStringList&)
{
}

QColor IProject::getFormulaColor(const QString& formula) const
{
    if (formula == Sum || formula == SumInherited)
        return QColor(100, 150, 50);
    if (formula == Average || formula == AverageInherited)
        return QColor(200, 150, 50);
    if (formula == MinMax || formula == MinMaxInherited)
        return QColor(0, 140, 0);
    if (formula.startsWith(SumLinked))
        return QColor(50, 100, 150);
    return QColor(0, 0, 0);
}

bool IProject::isFormula(const QString& text) const
{
    // Aggregates must match exactly, a linked sum by its beginning. "=SUM" is a formula in this
    // sense, "=SUM+1" is not and runs as a script.
    return aggregateFormulaNames().contains(text) || text.startsWith(SumLinked);
}

// Decides in a fixed order: no property gives an invalid value, text without "=" the plain value,
// `evaluate` off the formula's own text, a skipped formula an invalid value. Only then is anything
// computed.
QVariant IProject::getPropertyValue(IContainerObject* node, const PropertyTypeKey& key,
    bool evaluate, bool inherited, bool* foundInherited, bool asText,
    const QSet<QString>& skipFormulas)
{
    IProperty* property
        = getProperty(node, key.getName(), key.getDataType(), inherited, foundInherited);
    if (!property)
        return QVariant();
    const int dataType = key.getDataType();
    const bool floating = dataType == DataTypeDouble || dataType == DataTypeFloat;
    const QString text = property->toString();
    if (!text.startsWith(QLatin1Char('='))) {
        if (!asText)
            return property->getValue();
        const QVariant value = property->getValue();
        // A floating property whose value is no number is returned as it is instead of being
        // formatted.
        if (floating)
            return isNumber(value) ? QVariant(formatFormulaNumber(basic::plainNumber(value)))
                                   : value;
        return text;
    }
    if (!evaluate)
        return text;
    // Compares the whole text, so a set of aggregate names does not skip "=SUM_LINKED(...)".
    if (skipFormulas.contains(text))
        return QVariant();

    if (isFormula(text)) {
        const QVariant result = evaluateAggregateFormula(property, node);
        // Ranges and error messages are already text and pass through unformatted.
        if (asText && result.userType() == QMetaType::Double)
            return formatFormulaNumber(basic::plainNumber(result));
        return result;
    }
    const QVariant result = evaluateScriptFormula(property, node);
    // A text result, which includes error messages, is the same in both modes.
    if (!asText || result.userType() == QMetaType::QString)
        return result;
    // Whole-number properties are written without the four decimals that floating ones get.
    if (dataType == DataTypeLong || dataType == DataTypeInt)
        return result.toString();
    if (floating && isNumber(result))
        return formatFormulaNumber(basic::plainNumber(result));
    return result;
}

QVariant IProject::evaluateAggregateFormula(IProperty* property, IContainerObject* node)
{
    if (!property)
        return QVariant();
    const QString text = property->toString();
    const PropertyTypeKey key = property->getPropertyTypeKey();
    // Tested before the container check: a linked sum follows links, not children, so it works on
    // a leaf as well.
    if (text.startsWith(SumLinked))
        return evaluateSumLinked(node, key, text);
    auto* container = dynamic_cast<IContainer*>(node);
    if (!container)
        return QVariant();
    const QString& name = key.getName();
    const int dataType = key.getDataType();
    if (text == Sum || text == SumInherited)
        return sumValues(container, name, dataType, text == SumInherited);
    if (text == Average || text == AverageInherited)
        return averageValues(container, name, dataType, text == AverageInherited);
    if (text == MinMax || text == MinMaxInherited) {
        double min = NoMinimum;
        double max = NoMaximum;
        minMaxValues(container, name, dataType, text == MinMaxInherited, min, max);
        // A text, not a number, written in the default locale. When no element had a value, it
        // shows the starting bounds 1e12 and -1e12.
        return QStringLiteral("%L1 / %L2").arg(min).arg(max);
    }
    return QVariant();
}

double IProject::valueOfElement(Element* element, const QString& name, int dataType, bool inherited)
{
    // Hidden elements and those without the property count as 0, so they leave a sum unchanged.
    if (!element || isVisible(element) <= 0)
        return 0.0;
    IProperty* property = getProperty(element, name, dataType, inherited, nullptr);
    if (!property)
        return 0.0;
    const QString text = property->toString();
    if (text.startsWith(SumLinked))
        return basic::plainNumber(evaluateSumLinked(element, property->getPropertyTypeKey(), text));
    if (text.startsWith(QLatin1Char('=')))
        return basic::plainNumber(evaluateScriptFormula(property, element));
    return basic::plainNumber(property->getValue());
}

// Walks the model tree; the formulas of the values it sums hold the formula guard.
// NOLINTNEXTLINE(misc-no-recursion)
double IProject::sumValues(IContainer* container, const QString& name, int dataType, bool inherited)
{
    if (!container)
        return 0.0;
    const QString key = FormulaCaches::cacheKey(name, dataType, inherited);
    double sum = 0.0;
    if (m_formulaCaches.findSum(container, key, sum))
        return sum;
    // Taken before the walk; if the counter has moved afterwards, the sum is returned but not
    // stored.
    const unsigned errorsBefore = formulaErrors;
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        // A container adds its own value as well as those below it: one with value 5 and children
        // 1 and 2 adds 8. A hidden container adds 0 itself, but its children are still visited.
        sum += valueOfElement(elementOf(child), name, dataType, inherited);
        if (IContainer* below = containerWithChildren(child))
            sum += sumValues(below, name, dataType, inherited);
    }
    // A formula below that answered an error counted as 0: the next evaluation tries again.
    if (formulaErrors == errorsBefore)
        m_formulaCaches.storeSum(container, key, sum);
    return sum;
}

// Walks the model tree; the formulas of the values it adds hold the formula guard.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::addAverageParts(IContainer* container, const QString& name, int dataType,
    bool inherited, double& sum, int& count)
{
    // Only leaves are counted; a container with children passes its sum and count on to the same
    // totals. The result is the mean of all leaves, not a mean of means: 2 and 4 in one container
    // and 9 in another give 15 / 3 = 5, not 6.
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        if (IContainer* below = containerWithChildren(child)) {
            addAverageParts(below, name, dataType, inherited, sum, count);
            continue;
        }
        Element* element = elementOf(child);
        if (!element || isVisible(element) <= 0)
            continue;
        // An element without the property is not counted, while one with the value 0 is and lowers
        // the average.
        if (IProperty* property = getProperty(child, name, dataType, inherited, nullptr)) {
            sum += basic::plainNumber(property->getValue());
            ++count;
        }
    }
}

double IProject::averageValues(
    IContainer* container, const QString& name, int dataType, bool inherited)
{
    if (!container)
        return 0.0;
    const QString key = FormulaCaches::cacheKey(name, dataType, inherited);
    double average = 0.0;
    if (m_formulaCaches.findAverage(container, key, average))
        return average;
    double sum = 0.0;
    int count = 0;
    addAverageParts(container, name, dataType, inherited, sum, count);
    // Avoids the division by zero. The 0 returned here is not cached, so the next call walks the
    // tree again.
    if (count < 1)
        return 0.0;
    average = sum / count;
    m_formulaCaches.storeAverage(container, key, average);
    return average;
}

// Walks the model tree; the formulas of the values it compares hold the formula guard.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::minMaxValues(IContainer* container, const QString& name, int dataType,
    bool inherited, double& min, double& max)
{
    // Set first, so that a null container leaves the caller with the bounds that mean "no value".
    min = NoMinimum;
    max = NoMaximum;
    if (!container)
        return;
    const QString key = FormulaCaches::cacheKey(name, dataType, inherited);
    basic::MinMaxD range;
    if (m_formulaCaches.findRange(container, key, range)) {
        min = range.min();
        max = range.max();
        return;
    }
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        if (IContainer* below = containerWithChildren(child)) {
            // Separate variables are needed because the call resets its two outputs; passing `min`
            // and `max` would lose what the earlier children gave.
            double belowMin = NoMinimum;
            double belowMax = NoMaximum;
            minMaxValues(below, name, dataType, inherited, belowMin, belowMax);
            min = qMin(min, belowMin);
            max = qMax(max, belowMax);
            continue;
        }
        Element* element = elementOf(child);
        if (!element || isVisible(element) <= 0)
            continue;
        if (IProperty* property = getProperty(child, name, dataType, inherited, nullptr)) {
            const double value = basic::plainNumber(property->getValue());
            min = qMin(min, value);
            max = qMax(max, value);
        }
    }
    // Still NoMinimum when no value was found; then nothing is stored.
    if (min < NoMinimum) {
        range.set(min, max);
        m_formulaCaches.storeRange(container, key, range);
    }
}

bool IProject::runScript(
    const QString& script, QVariant& result, QString& error, const QString& formula)
{
    // Never the project's engine: globals that one formula sets or built-ins it replaces
    // must not change the result of another, nor the project's scripts.
    return FormulaEngine::evaluate(script, formula, result, error);
}

QVariant IProject::evaluateSumLinked(
    IContainerObject* node, const PropertyTypeKey& key, const QString& formulaText)
{
    // Registered before anything is expanded, because the expansion may evaluate other formulas.
    const FormulaNesting nesting(node, key.toString() + formulaText);
    // From the first "(" to the last ")", so the expression may hold parentheses:
    // "=SUM_LINKED((1+2)*3)" gives "(1+2)*3". Without a proper pair the expression is empty.
    const int open = formulaText.indexOf(QLatin1Char('('));
    const int close = formulaText.lastIndexOf(QLatin1Char(')'));
    const QString expression
        = open >= 0 && close > open ? formulaText.mid(open + 1, close - open - 1) : QString();
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expression);

    IObject* object = objectOf(node);
    QSet<IObject*> linked;
    if (object)
        m_linkSet->getLinkedObjects(object, linked);
    // The node's own placeholders are the same for all linked objects, so they are expanded once,
    // ahead of the loop.
    const QString expanded = expandPlaceholders(expression, object);
    // Asked again, because a formula evaluated during the expansion may have reached this one and
    // marked it as running away.
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expression);

    double sum = 0.0;
    // Sorted, so that the order of addition and the object named in an error do not depend on the
    // order of the set.
    const QList<IObject*> ordered = sortedById(linked);
    for (IObject* linkedObject : ordered) {
        const QString script = expandLinkedPlaceholders(expanded, linkedObject);
        QVariant value;
        // Preset for the case that stopped() is true, when runScript() is not called and so cannot
        // give a message.
        QString error = runawayMessage();
        if (FormulaNesting::stopped() || !runScript(script, value, error, formulaText)) {
            // Counted by hand, as this message is not built by errorText(). The first failing
            // object ends the evaluation; no partial sum is returned.
            ++formulaErrors;
            return QStringLiteral("ERROR: %1 [%2/%3] [%4]")
                .arg(error, linkedObject->getName(), linkedObject->getID(), script);
        }
        sum += basic::plainNumber(value);
    }
    return sum;
}

QVariant IProject::evaluateScriptFormula(IProperty* property, IContainerObject* node)
{
    const QString text = property ? property->toString() : QString();
    // Outside the geometry domain such a formula is not run; its own text is the answer, and no
    // frame is pushed.
    if (m_domainBit != DomainGeometry && text.contains(GeometryPlaceholder))
        return text;
    const FormulaNesting nesting(node, (property ? property->getKeyString() : QString()) + text);
    // Drops the leading "=".
    const QString expression = text.mid(1);
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expression);
    const QString expanded = expandPlaceholders(expression, objectOf(node));
    // The expansion may have come back to this very formula, so the state is checked once more
    // before the script runs.
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expression);
    QVariant result;
    QString error;
    if (!runScript(expanded, result, error, text))
        return errorText(error, expression);
    return result;
}

QVariant IProject::evaluateFormula(
    const QString& expression, IContainerObject* node, IContainerObject* otherNode)
{
    // The expression is taken as it is, without a leading "=". Only `node` identifies the frame;
    // `otherNode` plays no part in detecting a loop.
    const FormulaNesting nesting(node, expression);
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expression);
    QString expanded = expandPlaceholders(expression, objectOf(node));
    // Works on the text already expanded for `node`, so the two kinds of placeholders are filled
    // one after the other.
    if (IObject* other = objectOf(otherNode))
        expanded = expandLinkedPlaceholders(expanded, other);
    if (FormulaNesting::stopped())
        return errorText(runawayMessage(), expanded);
    QVariant result;
    QString error;
    if (!runScript(expanded, result, error, expression))
        return errorText(error, expanded);
    // A success is always a number here, whereas evaluateScriptFormula() keeps the type that the
    // script returned.
    return basic::plainNumber(result);
}

// Expands the placeholders of a formula, whose evaluation holds the formula guard.
// NOLINTNEXTLINE(misc-no-recursion)
QString IProject::expandPlaceholders(const QString& text, IObject* object)
{
    auto* element = dynamic_cast<Element*>(object);
    if (!element)
        return text;
    // Keyed by the placeholder's text, so one that occurs several times is evaluated once.
    QHash<QString, QString> replacements;
    const QStringList placeholders = extractPlaceholders(text, PlaceholderOpen, PlaceholderClose);
    for (const QString& placeholder : placeholders) {
        const QStringList parts = placeholder.split(KeySeparator);
        // Anything but name and type, such as [[name]], gets no replacement and stays in the text
        // as written.
        if (parts.size() != 2)
            continue;
        const PropertyTypeKey key(parts.at(0), stringToDataType(parts.at(1)));
        const int dataType = key.getDataType();
        // Inherited values count. Without the property, a numeric type becomes 0.0 and a textual
        // one an empty literal, so the script remains complete; placeholders of other types stay.
        if (IProperty* property = getProperty(element, key.getName(), dataType, true, nullptr)) {
            replacements.insert(placeholder, placeholderValue(element, property));
        } else if (isNumericDataType(dataType)) {
            replacements.insert(placeholder, QStringLiteral("0.0"));
        } else if (isTextualDataType(dataType)) {
            replacements.insert(placeholder, QStringLiteral("''"));
        }
    }
    return replacePlaceholders(text, replacements);
}

// Tells whether this very property object is kept in the project's repository, at the node or at
// one of its ancestors. Pointers are compared, so an equal value from elsewhere does not count.
bool IProject::isProjectValue(IContainerObject* node, const IProperty* property)
{
    if (!property)
        return false;
    const PropertyTypeKey& key = property->getPropertyTypeKey();
    const auto kept = [&](IContainerObject* at) {
        return m_repository.getProperty(at, key.getName(), key.getDataType(), false, nullptr)
            == property;
    };
    // Two cases in one: a null node answers false, a node that keeps the property itself answers
    // true.
    if (!node || kept(node))
        return node != nullptr;
    auto* element = dynamic_cast<Element*>(node->getObject());
    for (IContainer* ancestor = element ? element->getParent() : nullptr; ancestor;
         ancestor = ancestor->getParent()) {
        if (kept(ancestor))
            return true;
    }
    return false;
}

QString IProject::placeholderValue(IContainerObject* node, IProperty* property)
{
    const int dataType = property->getDataType();
    const QString text = property->toString();
    // Types other than numbers and booleans are quoted at once, so a text beginning with "=" in
    // them is not evaluated.
    if (!isNumericDataType(dataType) && dataType != DataTypeBoolean)
        return toScriptStringLiteral(text);
    // Only a formula that the project keeps for its objects runs on the way; a value that a
    // model file or another provider brings stays a value, whatever its text.
    if (!text.startsWith(QLatin1Char('=')))
        return toScriptValue(property->getValue());
    if (!isProjectValue(node, property))
        return toScriptStringLiteral(text);
    // This is where one formula evaluates another. The value is not requested as text, because
    // formatted numbers would carry a decimal comma; an error message arrives in the script as a
    // quoted string.
    return toScriptValue(
        getPropertyValue(node, property->getPropertyTypeKey(), true, true, nullptr, false, {}));
}

QList<QVariant> IProject::getDistinctValues(const QList<IContainerObject*>& nodes,
    const PropertyTypeKey& key, bool evaluate, bool inherited, bool asText, int maxCount,
    bool* stopped, basic::IProgress* progress, bool includeEmpty)
{
    if (stopped)
        *stopped = false;
    // By text, so that the answer comes in the same order on every run.
    QMap<QString, QVariant> values;
    for (int i = 0; i < nodes.size(); ++i) {
        // Also true for i = 0, so a run cancelled beforehand ends before the first value is read.
        // A cancelled run returns what it has gathered so far.
        if (progress && i % 250 == 0) {
            if (progress->isCanceled()) {
                if (stopped)
                    *stopped = true;
                break;
            }
            progress->status(QStringLiteral("%1 / %2").arg(i).arg(nodes.size()));
        }
        const QVariant value
            = getPropertyValue(nodes.at(i), key, evaluate, inherited, nullptr, asText, {});
        const bool empty = value.isNull() || value.toString().isEmpty();
        if (empty && !includeEmpty)
            continue;
        // All empty values share this key and so make up at most one entry.
        const QString text = empty ? QStringLiteral("-null-") : value.toString();
        values.insert(text, value);
        // A maxCount of 0 or less means no limit. With maxCount 2 and the values A, B, C, the
        // third makes the size 3, is taken out again and sets `stopped`; exactly two distinct
        // values do not set it.
        if (maxCount > 0 && values.size() > maxCount) {
            values.remove(text);
            if (stopped)
                *stopped = true;
            break;
        }
    }
    return values.values();
}

QString toScriptValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number.
        if (std::isfinite(basic::plainNumber(value)))
            return value.toString();
        // Infinity and NaN are not written as bare numbers; they are quoted below like any other
        // type.
        break;
    default:
        break;
    }
    return toScriptStringLiteral(value.toString());
}

// Replaces the delimited texts found as extractPlaceholders finds them in one pass, so that
// text a replacement brings in is never searched again.
QString replacePlaceholders(const QString& text, const QHash<QString, QString>& replacements)
{
    QString result;
    // End of the part of `text` already dealt with. It moves only at a replacement, so unknown
    // placeholders are copied along with the text around them.
    int copied = 0;
    int from = 0;
    for (;;) {
        const int start = text.indexOf(PlaceholderOpen, from);
        if (start < 0)
            break;
        const int inner = start + PlaceholderOpen.size();
        const int end = text.indexOf(PlaceholderClose, inner);
        if (end < 0)
            break;
        const auto found = replacements.constFind(text.mid(inner, end - inner));
        if (found != replacements.constEnd()) {
            result += text.midRef(copied, start - copied);
            result += *found;
            copied = end + PlaceholderClose.size();
        }
        from = end;
    }
    // Appends what follows the last replacement. With 2 for a alone, "[[a]]+[[b]]" becomes "2"
    // plus the rest "+[[b]]".
    result += text.midRef(copied);
    return result;
}

} // namespace model
