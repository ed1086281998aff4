// Calls that look like recursion and are none; recursion marked as bounded.
#include "nesting.h"

#include <QString>

#include <functional>

struct Item
{
    QString name() const { return m_name + m_next->m_name; }
    int size(int from) const { return size() - from; }
    int size() const { return 3; }
    QString m_name;
    Item* m_next = nullptr;
};

// log("again")
void log(const char* text)
{
    const char* log = text;
    (void)log;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree, which the readers built bounded
void collectBelow(Node* node)
{
    for (Node* child : node->children)
        collectBelow(child);
}

void collectAbove(Node* node) // NOLINT(misc-no-recursion): climbs the model tree
{
    if (node->next)
        collectAbove(node->next);
}

void flat(Node* node) // NOLINT(misc-no-recursion): stale
{
    (void)node;
} // expect: norecursion.cpp:37 flat: marked as bounded recursion, but it is in no ring

void unexplained(Node* node) // NOLINT(misc-no-recursion)
{
    unexplained(node->next);
} // expect: norecursion.cpp:42 unexplained: marked as bounded recursion without a reason

// Walks a JSON value that Qt's parser read, which refuses deep nesting.
// NOLINTNEXTLINE(misc-no-recursion)
void walkValue(Node* node)
{
    walkValue(node->next);
}

// A layer asking the one below through a virtual of another hierarchy reaches that one only.
struct Layer
{
    virtual ~Layer() = default;
    virtual QString title() const = 0;
};

struct Store : Layer
{
    QString title() const override { return QString(); }
};

struct Front : Layer
{
    QString title() const override { return m_store->title(); }
    Store* m_store = nullptr;
};

// A walk marked as bounded hands its callback down: the callback's lambdas make no ring.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void forEachBelow(Node* node, const std::function<void(Node*)>& operation)
{
    for (Node* child : node->children) {
        operation(child);
        forEachBelow(child, operation);
    }
}

void markAll(Node* root)
{
    forEachBelow(root, [](Node* node) { node->next = nullptr; });
}
