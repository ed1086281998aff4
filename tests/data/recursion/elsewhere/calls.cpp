// A source of the same name in another folder, its code shifted by more includes: what only its
// own file sees is its own, named at its own line.
#include <QString>
#include <QVector>

#include "nesting.h"

namespace {

void walkSiblings(Node* node)
{
    if (node->next)
        walkSiblings(node->next);
} // expect: recursion without a bound: elsewhere/calls.cpp:10 walkSiblings

} // namespace

static void walkChildren(Node* node)
{
    for (Node* child : node->children)
        walkChildren(child);
} // expect: recursion without a bound: elsewhere/calls.cpp:18 walkChildren
