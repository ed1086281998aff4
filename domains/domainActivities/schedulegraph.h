#pragma once

#include <domainGeometry3D/adjacencygraph.h>

#include <QHash>
#include <QList>

namespace graph {

// The nodes in an order in which every edge runs forward, taken level by level from the nodes
// that no edge reaches. The status is 1, or -1 when a cycle stops the order (the order found so
// far is answered). Works on in-degree counts; the graph is not changed.
template <typename Node, typename Value>
QList<Node> topologicalOrder(const Graph<Node, Value>& graph, int& status)
{
    status = 1;
    QHash<Node, int> inDegree;
    QList<Node> sources;
    inDegree.reserve(graph.getNodes().size());
    for (const Node& node : graph.getNodes()) {
        const int degree = graph.getColumn(node).getCells().size();
        inDegree.insert(node, degree);
        if (degree == 0)
            sources.append(node);
    }
    QList<Node> order;
    order.reserve(graph.getNodes().size());
    while (!sources.isEmpty()) {
        QList<Node> next;
        for (const Node& node : qAsConst(sources)) {
            order.append(node);
            for (const auto* cell : graph.getRow(node).getCells()) {
                if (--inDegree[cell->column] == 0)
                    next.append(cell->column);
            }
        }
        sources = next;
    }
    if (order.size() < graph.getNodes().size())
        status = -1;
    return order;
}

} // namespace graph
