// Levels that bound a ring, levels that a ring goes round, and levels nothing asks.
#include "nesting.h"

struct Reader
{
    void readGroup(Node* node);
    void readItems(Node* node);
    void readLink(Node* node);
    void readLink(Node* node, int& depth);
    void readFlat(Node* node);
    void readXml(QXmlStreamReader& reader, Node* node);
    void readOwnLimit(Node* node, int depth);
    int m_depth = 0;
};

void Reader::readGroup(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (level.withinLimit())
        readItems(node);
}

void Reader::readItems(Node* node)
{
    for (Node* item : node->children)
        item->next ? readGroup(item) : readLink(item);
}

void Reader::readLink(Node* node)
{
    readItems(node->next);
} // expect: recursion without a bound: levels.cpp:16 Reader::readGroup + levels.cpp:23 Reader::readItems + levels.cpp:29 Reader::readLink

void Reader::readFlat(Node* node) {
    const basic::NestingLevel level(m_depth); // expect: levels.cpp:35: a nesting level whose withinLimit() nothing asks
    for (Node* item : node->children)
        readFlat(item);
} // expect: recursion without a bound: levels.cpp:34 Reader::readFlat

void Reader::readXml(QXmlStreamReader& reader, Node* node)
{
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    for (Node* item : node->children)
        readXml(reader, item);
}

constexpr int maximumDepth = 64;

void Reader::readOwnLimit(Node* node, int depth)
{
    if (depth > maximumDepth)
        return;
    for (Node* item : node->children)
        readOwnLimit(item, depth + 1);
}

bool withinLimit(const basic::NestingLevel& level)
{
    return level.withinLimit();
}

void Reader::readLink(Node* node, int& depth)
{
    const basic::NestingLevel level(depth);
    if (withinLimit(level))
        readLink(node->next, depth);
}

// A guard whose constructor stops the reader beyond a limit bounds the function that holds it.
struct Guard
{
    explicit Guard(int& depth)
        : m_depth(depth)
    {
        if (++m_depth > maximumDepth)
            throw 1;
    }
    ~Guard() { --m_depth; }
    int& m_depth;
};

void readGuarded(Node* node, int& depth)
{
    const Guard guard(depth);
    for (Node* item : node->children)
        readGuarded(item, depth);
}
