// Lambdas that call themselves: through a parameter, a std::function, a callback.
#include "nesting.h"

#include <functional>

int count(Node* root)
{
    const auto step = [](const auto& self, Node* node) -> int {
        int found = 1;
        for (Node* child : node->children)
            found += self(self, child);
        return found;
    };
    return step(step, root);
} // expect: recursion without a bound: lambdas.cpp:8 count [step]

void visit(Node* root)
{
    std::function<void(Node*)> step;
    step = [&](Node* node) {
        if (node)
            step(node->next);
    };
    step(root);
} // expect: recursion without a bound: lambdas.cpp:20 visit [step]

void forEachChild(Node* node, const std::function<void(Node*)>& action)
{
    for (Node* child : node->children)
        action(child);
}

void collect(Node* root)
{
    forEachChild(root, [](Node* child) { collect(child); });
} // expect: recursion without a bound: lambdas.cpp:27 forEachChild + lambdas.cpp:33 collect + lambdas.cpp:35 collect [lambda]

void boundedVisit(Node* root, int& depth)
{
    std::function<void(Node*)> step = [&](Node* node) {
        const basic::NestingLevel level(depth);
        if (node && level.withinLimit())
            step(node->next);
    };
    step(root);
}
