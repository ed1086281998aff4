#include "scriptsideeffects.h"

#include <QSet>
#include <QStack>

namespace model {

namespace {

// Words that bind, delete or define something, or that can assign without "=" ("for (x in
// o)" writes x); "new" is allowed before Date alone, "var" declares a variable of the formula's
// own context.
const QSet<QString>& forbiddenWords()
{
    static const QSet<QString> words {QStringLiteral("function"), QStringLiteral("delete"),
        QStringLiteral("with"), QStringLiteral("try"), QStringLiteral("catch"),
        QStringLiteral("finally"), QStringLiteral("throw"), QStringLiteral("in"),
        QStringLiteral("debugger"), QStringLiteral("const"), QStringLiteral("let"),
        QStringLiteral("class"), QStringLiteral("import"), QStringLiteral("export"),
        QStringLiteral("yield")};
    return words;
}

// Words after which "(" opens a condition or a group, not a call, and "/" a regular expression.
const QSet<QString>& statementWords()
{
    static const QSet<QString> words {QStringLiteral("if"), QStringLiteral("else"),
        QStringLiteral("while"), QStringLiteral("for"), QStringLiteral("do"),
        QStringLiteral("switch"), QStringLiteral("case"), QStringLiteral("default"),
        QStringLiteral("break"), QStringLiteral("continue"), QStringLiteral("return"),
        QStringLiteral("typeof"), QStringLiteral("void"), QStringLiteral("instanceof"),
        QStringLiteral("new"), QStringLiteral("var")};
    return words;
}

// Statement words whose "(" holds a condition, after which "{" opens a block.
const QSet<QString>& conditionWords()
{
    static const QSet<QString> words {QStringLiteral("if"), QStringLiteral("while"),
        QStringLiteral("for"), QStringLiteral("switch")};
    return words;
}

// Built-in functions that change nothing, neither their object nor their arguments, and call
// no function that a script could hand them. Functions of regular expressions, and those of
// texts that take one (match, replace, search, split), are missing: every match changes the
// RegExp statics; so is "parse", which JSON.parse shares with Date.parse and which calls the
// function it is given.
const QSet<QString>& harmlessCalls()
{
    static const QSet<QString> names {// Math
        QStringLiteral("abs"), QStringLiteral("acos"), QStringLiteral("asin"),
        QStringLiteral("atan"), QStringLiteral("atan2"), QStringLiteral("ceil"),
        QStringLiteral("cos"), QStringLiteral("exp"), QStringLiteral("floor"),
        QStringLiteral("log"), QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("pow"),
        QStringLiteral("random"), QStringLiteral("round"), QStringLiteral("sin"),
        QStringLiteral("sqrt"), QStringLiteral("tan"),
        // Global functions and conversions
        QStringLiteral("parseInt"), QStringLiteral("parseFloat"), QStringLiteral("isNaN"),
        QStringLiteral("isFinite"), QStringLiteral("Number"), QStringLiteral("String"),
        QStringLiteral("Boolean"), QStringLiteral("Date"), QStringLiteral("encodeURIComponent"),
        QStringLiteral("decodeURIComponent"), QStringLiteral("encodeURI"),
        QStringLiteral("decodeURI"),
        // Numbers and every object
        QStringLiteral("toFixed"), QStringLiteral("toPrecision"), QStringLiteral("toExponential"),
        QStringLiteral("toString"), QStringLiteral("toLocaleString"), QStringLiteral("valueOf"),
        QStringLiteral("hasOwnProperty"),
        // Texts
        QStringLiteral("charAt"), QStringLiteral("charCodeAt"), QStringLiteral("indexOf"),
        QStringLiteral("lastIndexOf"), QStringLiteral("substring"), QStringLiteral("substr"),
        QStringLiteral("slice"), QStringLiteral("toUpperCase"), QStringLiteral("toLowerCase"),
        QStringLiteral("toLocaleUpperCase"), QStringLiteral("toLocaleLowerCase"),
        QStringLiteral("trim"), QStringLiteral("concat"), QStringLiteral("localeCompare"),
        QStringLiteral("fromCharCode"),
        // Arrays
        QStringLiteral("join"),
        // Dates
        QStringLiteral("getFullYear"), QStringLiteral("getMonth"), QStringLiteral("getDate"),
        QStringLiteral("getDay"), QStringLiteral("getHours"), QStringLiteral("getMinutes"),
        QStringLiteral("getSeconds"), QStringLiteral("getMilliseconds"), QStringLiteral("getTime"),
        QStringLiteral("getTimezoneOffset"), QStringLiteral("getUTCFullYear"),
        QStringLiteral("getUTCMonth"), QStringLiteral("getUTCDate"), QStringLiteral("getUTCDay"),
        QStringLiteral("getUTCHours"), QStringLiteral("getUTCMinutes"),
        QStringLiteral("getUTCSeconds"), QStringLiteral("toISOString"),
        QStringLiteral("toDateString"), QStringLiteral("toTimeString"),
        QStringLiteral("toLocaleDateString"), QStringLiteral("toLocaleTimeString"),
        QStringLiteral("UTC"), QStringLiteral("now")};
    return names;
}

// Punctuators, longest first. "++" and "--" are not allowed (a line break before "++" makes it
// count for the next name), the assigning ones only after a variable.
const char* const Punctuators[]
    = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
        "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", "(", ")", "{", "}", "[", "]",
        ";", ",", ".", "<", ">", "+", "-", "*", "/", "%", "&", "|", "^", "!", "~", "?", ":", "="};

bool steps(QLatin1String punctuator)
{
    return punctuator == QLatin1String("++") || punctuator == QLatin1String("--");
}

bool assigns(QLatin1String punctuator)
{
    if (!punctuator.endsWith(QLatin1Char('=')))
        return false;
    return punctuator != QLatin1String("==") && punctuator != QLatin1String("===")
        && punctuator != QLatin1String("!=") && punctuator != QLatin1String("!==")
        && punctuator != QLatin1String("<=") && punctuator != QLatin1String(">=");
}

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_')
        || c == QLatin1Char('$');
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// What the previous token was, for the meaning of "(", "/" and "{".
enum class Previous {
    Start,
    Name, // a name, also this, true, null ...
    Word, // a statement word: if, else, typeof ...
    Value, // a number or a text
    Closing, // "]", or ")" of a group or a call
    Condition, // ")" after the condition of if, while, for or switch
    Other, // any other punctuator
};

// Reads a script token by token. Without declared names it only collects the names that
// "var" declares (the formula's own variables, wherever they are declared); with them it
// answers whether the script is harmless.
class Scanner
{
public:
    Scanner(const QString& code, const QSet<QString>* declared)
        : m_code(code)
        , m_declared(declared)
    {
    }

    const QSet<QString>& declaredNames() const { return m_found; }

    bool harmless()
    {
        while (skipSpaceAndComments()) {
            if (m_at >= m_code.size())
                return !m_afterNew && m_groups.isEmpty();
            const QChar c = m_code.at(m_at);
            bool fine = false;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                fine = text(c);
            else if (isDigit(c)
                || (c == QLatin1Char('.') && m_at + 1 < m_code.size()
                    && isDigit(m_code.at(m_at + 1))))
                fine = number();
            else if (isNameStart(c))
                fine = name();
            else
                fine = punctuator();
            if (!fine)
                return false;
        }
        return false;
    }

private:
    // False at an unterminated comment.
    bool skipSpaceAndComments()
    {
        while (m_at < m_code.size()) {
            const QChar c = m_code.at(m_at);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                || c == QLatin1Char('\r') || c == QLatin1Char('\f') || c == QLatin1Char('\v')) {
                ++m_at;
            } else if (m_code.midRef(m_at, 2) == QLatin1String("//")) {
                const int end = m_code.indexOf(QLatin1Char('\n'), m_at);
                m_at = end < 0 ? m_code.size() : end;
            } else if (m_code.midRef(m_at, 2) == QLatin1String("/*")) {
                const int end = m_code.indexOf(QLatin1String("*/"), m_at + 2);
                if (end < 0)
                    return false;
                m_at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool text(QChar quote)
    {
        for (++m_at; m_at < m_code.size(); ++m_at) {
            const QChar c = m_code.at(m_at);
            if (c == QLatin1Char('\\')) {
                ++m_at;
            } else if (c == quote) {
                ++m_at;
                return value();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                return false;
            }
        }
        return false;
    }

    void skipDigits()
    {
        while (m_at < m_code.size() && isDigit(m_code.at(m_at)))
            ++m_at;
    }

    bool number()
    {
        const int size = m_code.size();
        const bool hex
            = m_code.midRef(m_at, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0;
        if (hex) {
            m_at += 2;
            while (m_at < size && isHexDigit(m_code.at(m_at)))
                ++m_at;
        } else {
            skipDigits();
            if (m_at < size && m_code.at(m_at) == QLatin1Char('.')) {
                ++m_at;
                skipDigits();
            }
            if (m_at < size
                && (m_code.at(m_at) == QLatin1Char('e') || m_code.at(m_at) == QLatin1Char('E'))) {
                ++m_at;
                if (m_at < size
                    && (m_code.at(m_at) == QLatin1Char('+') || m_code.at(m_at) == QLatin1Char('-')))
                    ++m_at;
                skipDigits();
            }
        }
        // "3in", "1.toString": nothing a formula needs.
        if (m_at < size && (isNamePart(m_code.at(m_at)) || m_code.at(m_at) == QLatin1Char('.')))
            return false;
        return value();
    }

    bool value()
    {
        if (m_afterNew)
            return false;
        m_previous = Previous::Value;
        return true;
    }

    bool name()
    {
        const int start = m_at;
        while (m_at < m_code.size() && isNamePart(m_code.at(m_at)))
            ++m_at;
        const bool declaration = m_previous == Previous::Word && m_name == QLatin1String("var");
        m_nameAfterDot = m_previous == Previous::Other && m_lastPunctuator == QLatin1String(".");
        m_name = m_code.mid(start, m_at - start);
        if (forbiddenWords().contains(m_name))
            return false;
        if (declaration)
            m_found.insert(m_name);
        if (m_afterNew && (m_name != QLatin1String("Date") || isVariable()))
            return false;
        m_afterNew = m_name == QLatin1String("new");
        m_previous = statementWords().contains(m_name) ? Previous::Word : Previous::Name;
        return true;
    }

    bool punctuator()
    {
        if (m_afterNew)
            return false;
        const QChar first = m_code.at(m_at);
        for (const char* candidate : Punctuators) {
            if (first != QLatin1Char(candidate[0]))
                continue;
            const QLatin1String punctuator(candidate);
            if (m_code.midRef(m_at, punctuator.size()) != punctuator)
                continue;
            m_at += punctuator.size();
            const bool fine = accept(punctuator);
            m_lastPunctuator = punctuator;
            return fine;
        }
        // A backslash (an escaped name), a character outside ASCII, or one of no meaning.
        return false;
    }

    // Whether the last name is one of the formula's variables, not a member's name.
    bool isVariable() const
    {
        return m_declared && !m_nameAfterDot && m_declared->contains(m_name);
    }

    bool accept(QLatin1String punctuator)
    {
        if (steps(punctuator))
            return false;
        if (assigns(punctuator))
            return !m_declared || (m_previous == Previous::Name && isVariable());
        const Previous previous = m_previous;
        m_previous = Previous::Other;
        if (punctuator == QLatin1String("(")) {
            const bool condition = previous == Previous::Word && conditionWords().contains(m_name);
            m_groups.push(condition);
            // A call: only of a harmless built-in, by its name, which no variable stands for.
            return previous != Previous::Closing && previous != Previous::Value
                && (previous != Previous::Name
                    || (harmlessCalls().contains(m_name)
                        && !(m_declared && m_declared->contains(m_name))));
        }
        if (punctuator == QLatin1String(")")) {
            if (m_groups.isEmpty())
                return false;
            m_previous = m_groups.pop() ? Previous::Condition : Previous::Closing;
            return true;
        }
        if (punctuator == QLatin1String("]")) {
            m_previous = Previous::Closing;
            return true;
        }
        // After a value a division; elsewhere a regular expression, whose matches stay.
        if (punctuator == QLatin1String("/"))
            return previous == Previous::Name || previous == Previous::Value
                || previous == Previous::Closing;
        // A block; an object literal could put any function under a harmless name.
        if (punctuator == QLatin1String("{"))
            return previous == Previous::Start || previous == Previous::Condition
                || (previous == Previous::Word
                    && (m_name == QLatin1String("else") || m_name == QLatin1String("do")))
                || (previous == Previous::Other
                    && (m_lastPunctuator == QLatin1String(";")
                        || m_lastPunctuator == QLatin1String("{")
                        || m_lastPunctuator == QLatin1String("}")));
        return true;
    }

    const QString& m_code;
    const QSet<QString>* m_declared;
    QSet<QString> m_found;
    bool m_nameAfterDot = false;
    int m_at = 0;
    Previous m_previous = Previous::Start;
    QString m_name;
    QLatin1String m_lastPunctuator;
    // Per open "(": whether it holds the condition of a statement.
    QStack<bool> m_groups;
    bool m_afterNew = false;
};

} // namespace

bool ScriptSideEffects::leavesNoTrace(const QString& code)
{
    // Most formulas declare nothing: then one reading decides.
    static const QSet<QString> none;
    if (!code.contains(QLatin1String("var")))
        return Scanner(code, &none).harmless();
    Scanner declarations(code, nullptr);
    if (!declarations.harmless())
        return false;
    return Scanner(code, &declarations.declaredNames()).harmless();
}

} // namespace model
