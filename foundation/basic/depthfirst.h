#pragma once

#include <QVector>

#include <utility>
#include <vector>

namespace basic {

// Walks a tree depth first, in the order a function calling itself for each child would take,
// but on a list of its own: a tree of any depth (folders on a disk, which links or a peer's
// archive can make deeper than any path) takes no more stack.
//
// enter(node, children) is asked once for each node, its ancestors entered before it, and fills
// children with the nodes to walk below it, in their order; leave(node) once all of them are
// walked. Either stops the walk by answering false, and the walk then answers false.
template <typename Node, typename Enter, typename Leave>
bool walkDepthFirst(Node root, Enter enter, Leave leave)
{
    struct Open
    {
        Node node;
        QVector<Node> children;
        int next = 0;
    };
    std::vector<Open> open;
    open.push_back(Open{std::move(root), {}, 0});
    if (!enter(open.back().node, open.back().children))
        return false;
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next < top.children.size()) {
            Node child = top.children.at(top.next++);
            open.push_back(Open{std::move(child), {}, 0});
            if (!enter(open.back().node, open.back().children))
                return false;
            continue;
        }
        if (!leave(top.node))
            return false;
        open.pop_back();
    }
    return true;
}

} // namespace basic
