// Functions that call themselves or each other.
#include "nesting.h"

void walk(Node* node)
{
    for (Node* child : node->children)
        walk(child);
} // expect: recursion without a bound: calls.cpp:4 walk

struct Tree
{
    int depth(const Node* node) const { return node ? 1 + Tree::depth(node->next) : 0; }
    void readItems(Node* node);
    void readGroup(Node* node) { readItems(node); }
}; // expect: recursion without a bound: calls.cpp:12 Tree::depth

void Tree::readItems(Node* node) {
    for (Node* item : node->children)
        readGroup(item);
} // expect: recursion without a bound: calls.cpp:14 Tree::readGroup + calls.cpp:17 Tree::readItems

// A child read through the base class reads with every override.
void Node::read()
{
    for (Node* child : children)
        child->read();
}

struct Group : Node
{
    void read() override;
};

void Group::read()
{
    Node::read();
} // expect: recursion without a bound: calls.cpp:23 Node::read + calls.cpp:34 Group::read

bool all(Node* node);

bool any(Node* node, bool (*test)(Node*))
{
    return test(node);
}

bool all(Node* node)
{
    return any(node->next, &all);
} // expect: recursion without a bound: calls.cpp:41 any + calls.cpp:46 all

namespace {

// NOLINTNEXTLINE(misc-no-recursion): a list of siblings ends
void walkSiblings(Node* node)
{
    if (node->next)
        walkSiblings(node->next);
}

} // namespace
