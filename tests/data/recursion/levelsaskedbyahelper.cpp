// A level handed to a helper that asks it and tells the damage, as the readers do: over a counter
// that each call starts afresh it bounds nothing, as when it is asked directly.
#include "nesting.h"

struct ChunkWalker
{
    bool withinNestingLimit(const basic::NestingLevel& level);
    void readFresh(Node* node);
    void readKept(Node* node);
    int m_depth = 0;
};

bool ChunkWalker::withinNestingLimit(const basic::NestingLevel& level)
{
    return level.withinLimit();
}

// The helper asks a level over a counter of this call only.
void ChunkWalker::readFresh(Node* node)
{
    int depth = m_depth;
    const basic::NestingLevel level(depth);
    if (!withinNestingLimit(level))
        return;
    for (Node* item : node->children)
        readFresh(item);
} // expect: recursion without a bound: levelsaskedbyahelper.cpp:19 ChunkWalker::readFresh

// The helper asks a level over the walker's own counter.
void ChunkWalker::readKept(Node* node)
{
    const basic::NestingLevel level(m_depth);
    if (!withinNestingLimit(level))
        return;
    for (Node* item : node->children)
        readKept(item);
}
