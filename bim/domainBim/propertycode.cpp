/*
 * Keeps each script text, its parsed program and its cached results in step. Setting a different
 * text replaces the program and empties only the cache that belongs to it: a new foreground colour
 * script leaves values and background colours cached.
 */
#include "propertycode.h"

namespace domainBim {

namespace {

// Answers whether the text differed and was taken.
bool assignCode(QString& text, QScriptProgram& program, const QString& code)
{
    if (text == code)
        return false;
    // Text and program change together; the program counts its lines from 1.
    text = code;
    program = QScriptProgram(code, QString(), 1);
    return true;
}

} // namespace

void PropertyCode::setCode(const QString& code)
{
    if (assignCode(m_code, m_codeProgram, code))
        m_valueCache.clear();
}

void PropertyCode::setFgColorCode(const QString& code)
{
    if (assignCode(m_fgColorCode, m_fgColorProgram, code))
        m_fgColorCache.clear();
}

void PropertyCode::setBgColorCode(const QString& code)
{
    if (assignCode(m_bgColorCode, m_bgColorProgram, code))
        m_bgColorCache.clear();
}

void PropertyCode::setCached(bool cached)
{
    if (m_cached == cached)
        return;
    m_cached = cached;
    clearCache();
}

void PropertyCode::clearCache()
{
    m_valueCache.clear();
    m_fgColorCache.clear();
    m_bgColorCache.clear();
}

} // namespace domainBim
