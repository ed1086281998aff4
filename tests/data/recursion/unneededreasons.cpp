// A reason at a function the check bounds on its own would hide a bound that an edit breaks: it is
// not needed. A reason the bounds do not make good is.
#include "nesting.h"

struct Walker
{
    void readOwn(Node* node);
    void readParent(Node* node);
    void readChild(Node* node);
    void readFresh(Node* node);
    void readTree(Node* node);
    int m_depth = 0;
};

// NOLINTNEXTLINE(misc-no-recursion): a nesting level bounds the chunks
void Walker::readOwn(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (!level.withinLimit())
        return;
    for (Node* item : node->children)
        readOwn(item);
} // expect: unneededreasons.cpp:16 Walker::readOwn: reason not needed: the function is bounded

// The parent's level bounds the ring the child is in.
void Walker::readParent(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (level.withinLimit())
        readChild(node);
}

void Walker::readChild(Node* node) // NOLINT(misc-no-recursion): its parent counts the nesting
{
    for (Node* item : node->children)
        readParent(item);
} // expect: unneededreasons.cpp:33 Walker::readChild: reason not needed: the function is bounded

// A level over a counter of this call only bounds nothing: the reason is needed.
// NOLINTNEXTLINE(misc-no-recursion): the model tree is as deep as the readers let it be
void Walker::readFresh(Node* node)
{
    int depth = 0;
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return;
    for (Node* item : node->children)
        readFresh(item);
}

// No bound the check sees: the reason is needed.
void Walker::readTree(Node* node) // NOLINT(misc-no-recursion): the model tree ends in leaves
{
    for (Node* item : node->children)
        readTree(item);
}
