/*
 * Cuts one line of bytes into views and turns single parts into text or numbers. split() sets the
 * line and its parts, which text() and rest() then decode, so the bytes given to split() must stay
 * alive and unchanged while the parts are used. The parsing functions keep no state and answer
 * false for a bad part.
 */
#include "objtokens.h"

#include <basic/platform.h>

#include <basic/filenumbers.h>

#include <QTextCodec>

#include <charconv>
#include <cmath>

namespace datamodelOBJ {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

QString decodeText(const char* data, int size)
{
    // Plain ASCII needs no decoder.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, size);
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = QTextCodec::codecForMib(106)->toUnicode(data, size, &state);
    // A name holding the byte 0xFC is no UTF-8 and goes on to the system code page; Latin-1 comes
    // last because it has a character for any byte.
    if (state.invalidChars == 0)
        return text;
    if (QTextCodec* codec = QTextCodec::codecForName(basic::systemCodePage()))
        return codec->toUnicode(data, size);
    return QString::fromLatin1(data, size);
}

void ObjTokens::split(std::string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    m_line = line.substr(begin, end - begin);
    m_parts.clear();
    std::size_t i = 0;
    while (i < m_line.size()) {
        while (i < m_line.size() && (m_line[i] == ' ' || m_line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < m_line.size() && m_line[i] != ' ' && m_line[i] != '\t')
            ++i;
        if (i > start)
            m_parts.push_back(m_line.substr(start, i - start));
    }
}

QString ObjTokens::text(int i) const
{
    const std::string_view part = at(i);
    return decodeText(part.data(), int(part.size()));
}

QString ObjTokens::rest(int i) const
{
    const std::string_view part = at(i);
    // Each part is a view into m_line, so the pointer distance is its offset. Blanks further on
    // are kept: rest(1) of "usemtl Dark  Oak" is "Dark  Oak". i must be below size().
    const std::size_t offset = std::size_t(part.data() - m_line.data());
    return decodeText(m_line.data() + offset, int(m_line.size() - offset));
}

bool parseDouble(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = basic::plainFromChars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole part, so "1.5x" is refused, as are infinity and NaN.
    return result.ec == std::errc() && result.ptr == text.data() + text.size()
        && std::isfinite(value);
}

bool parseInt(std::string_view text, int& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = basic::plainFromChars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace datamodelOBJ
