#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace datamodelVRML {

// Whether a token is the keyword or field name.
inline bool is(const QString& token, const char* word)
{
    return token == QLatin1String(word);
}

// Splits the text of VRML files into tokens. Braces and brackets are tokens of their own,
// white space separates the others, "#" outside a quoted string starts a comment up to the end
// of its line, and a quoted string (with \" and \\ inside) is one token, quotes included, also
// when it runs over several lines. Commas stay inside their tokens: the number readers remove
// them where a list allows them.
class Tokenizer
{
public:
    // Appends the tokens of one line (its line break not included) to the list.
    void addLine(const QString& line, QStringList& tokens);
    // Whether the last line ended inside a quoted string.
    bool inString() const { return m_inString; }

private:
    void finish(QStringList& tokens);

    QString m_current;
    bool m_inString = false;
    bool m_escape = false;
};

// For every "{" of the tokens the position of its "}" (and -1 for every other token), so that
// each node handler ends at its own closing brace. False when the braces do not pair; badToken
// is then the position of the first "}" without its "{", or of the first "{" left open.
bool pairBraces(const QStringList& tokens, QVector<int>& blockEnd, int& badToken);

// Where tokens whose braces pair end before their structure does, or -1 when they end whole:
// the first "[" left open, or else the first token of a statement after the last whole one
// that is not whole itself (a node without its block, "DEF" without its node, "USE" or "ROUTE"
// short of their names, "EXTERNPROTO" without its URL).
int cutOffAt(const QStringList& tokens);

} // namespace datamodelVRML
