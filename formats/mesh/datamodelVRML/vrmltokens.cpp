#include "vrmltokens.h"

namespace datamodelVRML {

void Tokenizer::finish(QStringList& tokens)
{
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
        } else if (c.isSpace()) {
            finish(tokens);
        } else {
            m_current += c;
        }
    }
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

} // namespace datamodelVRML
