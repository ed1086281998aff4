#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace datamodelOBJ {

// The parts of one line of an OBJ or MTL file: the line without its line end and surrounding
// blanks, split at blanks and tabs, empty parts dropped. Views into the line's bytes.
class ObjTokens
{
public:
    void split(std::string_view line);

    int size() const { return int(m_parts.size()); }
    bool isEmpty() const { return m_parts.empty(); }
    std::string_view at(int i) const { return m_parts[std::size_t(i)]; }
    std::string_view line() const { return m_line; }
    // Part i as text, and the rest of the line from part i on (see decodeText).
    QString text(int i) const;
    QString rest(int i) const;

private:
    std::string_view m_line;
    std::vector<std::string_view> m_parts;
};

// UTF-8, or, for bytes that are no UTF-8 (names written by Windows tools), the system code page.
QString decodeText(const char* data, int size);

// The whole part as a finite number (a leading "+" allowed); false for anything else.
bool parseDouble(std::string_view text, double& value);
bool parseInt(std::string_view text, int& value);

} // namespace datamodelOBJ
