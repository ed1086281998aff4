// Rings that pass something that looks like a bound and bounds nothing, and a ring through a
// table of handlers.
#include "nesting.h"

struct Walker
{
    void readCounted(Node* node, int depth);
    void readAsked(Node* node);
    void readNamedLimit(Node* node);
    int m_depth = 0;
};

// A depth counted and never compared.
void Walker::readCounted(Node* node, int depth)
{
    const int nextDepth = depth + 1;
    for (Node* item : node->children)
        readCounted(item, nextDepth);
} // expect: recursion without a bound: seemingbounds.cpp:14 Walker::readCounted

// A level asked, its answer dropped.
void Walker::readAsked(Node* node)
{
    const basic::NestingLevel level(m_depth);
    level.withinLimit();
    for (Node* item : node->children)
        readAsked(item);
} // expect: recursion without a bound: seemingbounds.cpp:22 Walker::readAsked

constexpr int maximumWalkDepth = 64;

// A limit named, never compared with a depth.
void Walker::readNamedLimit(Node* node)
{
    static_assert(maximumWalkDepth > 0, "a limit");
    for (Node* item : node->children)
        readNamedLimit(item);
} // expect: recursion without a bound: seemingbounds.cpp:33 Walker::readNamedLimit

void readElement(Node* node);
void readLeaf(Node*) {}
using Handler = void (*)(Node*);
const Handler handlers[] = {&readElement, &readLeaf};

// Each child read by the handler of its kind, this function among them.
void readElement(Node* node)
{
    for (Node* item : node->children)
        handlers[item->next ? 1 : 0](item);
} // expect: recursion without a bound: seemingbounds.cpp:46 readElement

struct Copier
{
    void readCopied(Node* node);
    void readHanded(Node* node, int depth);
    int m_depth = 0;
};

// A level over a counter that each call starts afresh.
void Copier::readCopied(Node* node)
{
    int depth = m_depth;
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return;
    for (Node* item : node->children)
        readCopied(item);
} // expect: recursion without a bound: seemingbounds.cpp:60 Copier::readCopied

// A level over a counter each call is handed, changed by the level for the calls below.
void Copier::readHanded(Node* node, int depth)
{
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return;
    for (Node* item : node->children)
        readHanded(item, depth);
}
