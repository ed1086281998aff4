// Counters set against a limit that the walk never changes, beside ones it does.
#include "nesting.h"

#include <QVector>

constexpr int maximumNestingDepth = 1024;
constexpr int maximumDepth = 64;

struct Scene
{
    void readOpen(Node* node);
    void readOtherList(Node* node);
    void readStill(Node* node);
    void readCounted(Node* node);
    QVector<Node*> m_open;
    QVector<Node*> m_shapes;
    int m_depth = 0;
};

void Scene::readOpen(Node* node)
{
    m_open.append(node);
    if (m_open.size() > maximumNestingDepth)
        return;
    for (Node* item : node->children)
        readOpen(item);
    m_open.removeLast();
}

// The list asked is one the walk does not grow.
void Scene::readOtherList(Node* node)
{
    m_open.append(node);
    if (m_shapes.size() > maximumNestingDepth)
        return;
    for (Node* item : node->children)
        readOtherList(item);
    m_open.removeLast();
} // expect: recursion without a bound: unadvanced.cpp:31 Scene::readOtherList

// A depth asked and never counted.
void Scene::readStill(Node* node)
{
    if (m_depth > maximumDepth)
        return;
    for (Node* item : node->children)
        readStill(item);
} // expect: recursion without a bound: unadvanced.cpp:42 Scene::readStill

void Scene::readCounted(Node* node)
{
    if (++m_depth > maximumDepth)
        return;
    for (Node* item : node->children)
        readCounted(item);
    --m_depth;
}

// A depth handed on: one of two ways down hands it on unchanged, and so never meets the limit.
int readList(Node* node, int depth);

int readItem(Node* node, int depth)
{
    if (node->next)
        return readList(node->next, depth + 1);
    return readList(node->children[0], depth);
}

int readList(Node* node, int depth)
{
    if (depth > maximumDepth)
        return 0;
    return readItem(node, depth);
} // expect: recursion without a bound: unadvanced.cpp:62 readItem + unadvanced.cpp:69 readList

int readValue(Node* node, int depth);

int readBlock(Node* node, int depth)
{
    if (depth > maximumDepth)
        return 0;
    const int below = depth + 1;
    return node->next ? readValue(node->next, below) : readBlock(node->children[0], depth + 1);
}

int readValue(Node* node, int depth)
{
    return readBlock(node, depth);
}
