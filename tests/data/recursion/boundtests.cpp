// Tests of depth that guard the call that descends, and tests that guard something else.
#include "nesting.h"

constexpr int maximumDepth = 64;

struct Walker
{
    bool readReturned(Node* node);
    void readInLoop(Node* node, int depth);
    bool readChained(Node* node, int depth, int maxDepth);
    bool readTested(Node* node);
    void readInverted(Node* node);
    void readWarned(Node* node, int depth);
    void readAfter(Node* node);
    void readOtherBranch(Node* node, int depth);
    void readCase(Node* node, int kind, int depth);
    int m_depth = 0;
};

bool Walker::readReturned(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (!level.withinLimit())
        return false;
    return readReturned(node->next);
}

void Walker::readInLoop(Node* node, int depth)
{
    for (Node* item = node; item && depth < maximumDepth; item = item->next)
        readInLoop(item->children[0], depth + 1);
}

bool Walker::readChained(Node* node, int depth, int maxDepth)
{
    if (!node || depth > maxDepth) {
        node = nullptr;
        return false;
    }
    return readTested(node);
}

bool Walker::readTested(Node* node)
{
    if (!node)
        return false;
    const basic::NestingLevel level(m_depth);
    return (level.withinLimit() ? readTested(node->next) : false)
        && (!level.withinLimit() || readChained(node->children[0], 0, maximumDepth));
}

void Walker::readInverted(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (!level.withinLimit())
        readInverted(node->next);
} // expect: recursion without a bound: boundtests.cpp:52 Walker::readInverted

void Walker::readWarned(Node* node, int depth)
{
    if (depth > maximumDepth)
        node = nullptr;
    readWarned(node->next, depth + 1);
} // expect: recursion without a bound: boundtests.cpp:59 Walker::readWarned

void Walker::readAfter(Node* node)
{
    const basic::NestingLevel level(m_depth);
    readAfter(node->next);
    if (!level.withinLimit())
        return;
} // expect: recursion without a bound: boundtests.cpp:66 Walker::readAfter

void Walker::readOtherBranch(Node* node, int depth)
{
    if (depth > maximumDepth && node->next)
        return;
    readOtherBranch(node->next, depth + 1);
} // expect: recursion without a bound: boundtests.cpp:74 Walker::readOtherBranch

void Walker::readCase(Node* node, int kind, int depth)
{
    switch (kind) {
    case 0:
        if (depth > maximumDepth)
            return;
        readCase(node->next, 0, depth + 1);
        break;
    default:
        readCase(node->next, 1, depth + 1);
    }
} // expect: recursion without a bound: boundtests.cpp:81 Walker::readCase

[[noreturn]] void malformed(const char* what);

// Past the limit the reader stops by a call that never returns.
void readStopped(Node* node, int depth)
{
    if (depth > maximumDepth)
        malformed("nested too deeply");
    readStopped(node->next, depth + 1);
}

void warned(const char* what);

void readWarnedOnly(Node* node, int depth)
{
    if (depth > maximumDepth)
        warned("nested too deeply");
    readWarnedOnly(node->next, depth + 1);
} // expect: recursion without a bound: boundtests.cpp:106 readWarnedOnly
