/*
 * Splits VRML text into tokens line by line and checks the structure of the resulting list.
 * Tokenizer carries an open quoted string from one addLine call to the next, so one object has to
 * get the lines in file order. pairBraces should succeed before cutOffAt runs, since cutOffAt
 * counts braces without looking for a missing partner.
 */
#include "vrmltokens.h"

namespace datamodelVRML {

void Tokenizer::finish(QStringList& tokens)
{
    // Runs of blanks and commas add no tokens, while an empty quoted string still adds one,
    // because its quotes are part of the text.
    if (!m_current.isEmpty())
        tokens.append(m_current);
    m_current.clear();
}

void Tokenizer::addLine(const QString& line, QStringList& tokens)
{
    if (m_inString)
        m_current += QLatin1Char('\n');
    for (const QChar c : line) {
        if (m_inString) {
            m_current += c;
            // In "a\"b" the backslash sets m_escape, the quote after it only clears the flag, and
            // the last quote ends the token.
            if (m_escape)
                m_escape = false;
            else if (c == QLatin1Char('\\'))
                m_escape = true;
            else if (c == QLatin1Char('"')) {
                m_inString = false;
                finish(tokens);
            }
            continue;
        }
        if (c == QLatin1Char('#'))
            break;
        if (c == QLatin1Char('"')) {
            finish(tokens);
            m_current = c;
            m_inString = true;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[')
            || c == QLatin1Char(']')) {
            finish(tokens);
            tokens.append(QString(c));
        } else if (c.isSpace() || c == QLatin1Char(',')) {
            // Commas are white space between values.
            finish(tokens);
        } else {
            m_current += c;
        }
    }
    // This also ends a word that stood directly before a "#"; an open string stays in m_current
    // for the next line.
    if (!m_inString)
        finish(tokens);
}

bool pairBraces(const QStringList& tokens, QVector<int>& blockEnd, int& badToken)
{
    blockEnd.fill(-1, tokens.size());
    QVector<int> open;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (token == QLatin1String("{")) {
            open.append(i);
        } else if (token == QLatin1String("}")) {
            if (open.isEmpty()) {
                badToken = i;
                return false;
            }
            // The innermost open brace takes this one: { { } } gives 3, 2, -1, -1.
            blockEnd[open.takeLast()] = i;
        }
    }
    if (!open.isEmpty()) {
        badToken = open.first();
        return false;
    }
    badToken = -1;
    return true;
}

int cutOffAt(const QStringList& tokens)
{
    QVector<int> openLists;
    int depth = 0;
    // The statement on the top level that is not whole yet: its first token, the names it still
    // needs, and for "EXTERNPROTO" the lists closed so far (its interface, then maybe its URLs).
    int pending = -1;
    int namesLeft = 0;
    bool externProto = false;
    int listsClosed = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        const bool topLevel = depth == 0 && openLists.isEmpty();
        if (token == QLatin1String("[")) {
            if (topLevel && pending < 0)
                pending = i;
            openLists.append(i);
        } else if (token == QLatin1String("]")) {
            if (!openLists.isEmpty())
                openLists.removeLast();
            // The first closed list is the interface, so only the second one can be the URLs and
            // end the statement.
            if (depth == 0 && openLists.isEmpty() && externProto && ++listsClosed == 2)
                pending = -1;
        } else if (token == QLatin1String("{")) {
            if (topLevel && pending < 0)
                pending = i;
            ++depth;
        } else if (token == QLatin1String("}")) {
            --depth;
            if (depth == 0 && openLists.isEmpty())
                pending = -1;
        } else if (topLevel && pending < 0) {
            pending = i;
            externProto = token == QLatin1String("EXTERNPROTO");
            listsClosed = 0;
            // "ROUTE" waits for three tokens: source, "TO" and target. With 0 the statement stays
            // pending until a block closes or, for "EXTERNPROTO", its URL comes. USE A DEF B
            // therefore gives 2, the position of "DEF".
            namesLeft = token == QLatin1String("USE") ? 1 : token == QLatin1String("ROUTE") ? 3 : 0;
        } else if (topLevel && namesLeft > 0) {
            if (--namesLeft == 0)
                pending = -1;
        } else if (topLevel && externProto && listsClosed == 1
            && token.startsWith(QLatin1Char('"'))) {
            pending = -1;
        }
        if (pending < 0)
            externProto = false;
    }
    // An open list wins over a pending statement, even one that began earlier.
    if (!openLists.isEmpty())
        return openLists.first();
    return pending;
}

} // namespace datamodelVRML
