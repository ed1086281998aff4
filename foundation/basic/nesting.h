#pragma once

#include <QString>

namespace basic {

// The deepest nesting that the system's readers follow: of elements in an XML document, of
// nodes in a scene, of blocks in a text format. A reader that descends one call per level stops
// past it with nestingDepthError(), so that a hostile file cannot exhaust the stack; real files
// stay far below it.
constexpr int maximumNestingDepth = 1024;

// The error a file nested deeper than maximumNestingDepth gives.
QString nestingDepthError();

// One level of a descent that counts its levels in a counter of its own: the counter is one
// higher while the level lives. A level past maximumNestingDepth is not within the limit; the
// reader then gives up with nestingDepthError().
class NestingLevel
{
public:
    explicit NestingLevel(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    [[nodiscard]] bool withinLimit() const { return m_depth <= maximumNestingDepth; }

private:
    int& m_depth;
};

} // namespace basic
