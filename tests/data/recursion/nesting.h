// The nesting levels of the libraries as the recursion check sees them.
#pragma once

class QXmlStreamReader;

namespace basic {

class NestingLevel
{
public:
    explicit NestingLevel(int& depth);
    ~NestingLevel();
    [[nodiscard]] bool withinLimit() const;
};

class XmlNestingLevel
{
public:
    explicit XmlNestingLevel(QXmlStreamReader& reader);
    ~XmlNestingLevel();
    [[nodiscard]] bool withinLimit() const;
};

bool checkXmlDepth(QXmlStreamReader& reader, int depth);

} // namespace basic

struct Node
{
    Node* children[2] = {};
    Node* next = nullptr;
    virtual ~Node() = default;
    virtual void read();
};
