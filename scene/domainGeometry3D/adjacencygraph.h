#pragma once

#include <QSet>
#include <QVector>
#include <QtAlgorithms>

#include <algorithm>
#include <map>
#include <memory>

namespace graph {

// One edge of a graph, filed in the row of its first node and in the column of its second.
template <typename Node, typename Value> class GraphCell
{
public:
    GraphCell(const Node& row, const Node& column, const Value& value)
        : row(row)
        , column(column)
        , value(value)
    {
    }

    Node row;
    Node column;
    Value value;
};

// The cells of one node, in ascending order of the node at their other end. A line only refers
// to its cells; the graph owns them.
template <typename Node, typename Value> class GraphLine
{
public:
    using Cell = GraphCell<Node, Value>;

    virtual ~GraphLine() = default;

    // Files the cell under its other node; false, and nothing filed, when that node has a cell
    // in this line already.
    virtual bool addCell(Cell* cell) = 0;

    const QVector<Cell*>& getCells() const { return m_cells; }

protected:
    bool insertCell(Cell* cell, Node Cell::*otherNode)
    {
        const Node& key = cell->*otherNode;
        const auto position = std::lower_bound(m_cells.begin(), m_cells.end(), key,
            [otherNode](const Cell* filed, const Node& node) { return filed->*otherNode < node; });
        if (position != m_cells.end() && !(key < (*position)->*otherNode))
            return false;
        m_cells.insert(position, cell);
        return true;
    }

private:
    // Sorted: a triangle has few neighbours, so a vector beats a map here.
    QVector<Cell*> m_cells;
};

// The cells that leave a node, filed under their column node.
template <typename Node, typename Value> class GraphRow : public GraphLine<Node, Value>
{
public:
    using Cell = GraphCell<Node, Value>;

    bool addCell(Cell* cell) override { return this->insertCell(cell, &Cell::column); }
};

// The cells that reach a node, filed under their row node.
template <typename Node, typename Value> class GraphColumn : public GraphLine<Node, Value>
{
public:
    using Cell = GraphCell<Node, Value>;

    bool addCell(Cell* cell) override { return this->insertCell(cell, &Cell::row); }
};

// A sparse graph kept like an orthogonal sparse matrix: every edge is one cell, filed in the row
// of its first node and in the column of its second, so that it can be walked from either end.
// The graph owns its lines and cells. Usage: add every node, create the lines once, then add
// the edges.
template <typename Node, typename Value> class Graph
{
public:
    using Cell = GraphCell<Node, Value>;
    using Line = GraphLine<Node, Value>;

    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    virtual ~Graph() { clear(); }

    // The node gets no lines until createLines.
    void addNode(const Node& node) { m_nodes.insert(node); }
    const QSet<Node>& getNodes() const { return m_nodes; }

    // An empty row and column for every node that has none yet.
    void createLines()
    {
        for (const Node& node : qAsConst(m_nodes))
            m_lines.try_emplace(node);
    }

    // The row (cells leaving the node) or column (cells reaching it) of a node; for a node
    // without lines one shared empty line, which never holds cells.
    const Line& getRow(const Node& node) const
    {
        const auto found = m_lines.find(node);
        return found == m_lines.end() ? emptyLine() : found->second.row;
    }
    const Line& getColumn(const Node& node) const
    {
        const auto found = m_lines.find(node);
        return found == m_lines.end() ? emptyLine() : found->second.column;
    }

    // Creates the cell (row, column, value) and files it in the row of `row` and the column of
    // `column`; the graph owns it. Null, and nothing added, when either node has no lines or
    // the pair has a cell already.
    Cell* addEdge(const Node& row, const Node& column, const Value& value)
    {
        const auto rowLines = m_lines.find(row);
        const auto columnLines = m_lines.find(column);
        if (rowLines == m_lines.end() || columnLines == m_lines.end())
            return nullptr;
        auto cell = std::make_unique<Cell>(row, column, value);
        if (!rowLines->second.row.addCell(cell.get()))
            return nullptr;
        // Cells are filed only here, in pairs: a column is free for a pair whenever its row is.
        columnLines->second.column.addCell(cell.get());
        return cell.release();
    }

    // Every cell once: the cells of each row, rows in ascending node order.
    QVector<Cell*> getCells() const
    {
        QVector<Cell*> cells;
        for (const auto& entry : m_lines)
            cells += entry.second.row.getCells();
        return cells;
    }

    // Calls visit(neighbour, cell) for the column node of every cell of the node's row, then
    // for the row node of every cell of its column, each in ascending order.
    template <typename Visit> void forEachNeighbour(const Node& node, Visit visit) const
    {
        for (const Cell* cell : getRow(node).getCells())
            visit(cell->column, *cell);
        for (const Cell* cell : getColumn(node).getCells())
            visit(cell->row, *cell);
    }

    // The connected part of the seed among the unvisited nodes, breadth first: the seed, then,
    // for each node of the list in turn (including those appended meanwhile), every neighbour
    // still unvisited in forEachNeighbour order. Each joining node leaves the unvisited set and
    // join(cell) is called with the cell through which it joined. The walk keeps its own list
    // rather than the call stack, since one part may hold millions of nodes.
    template <typename Join>
    QVector<Node> collectConnected(const Node& seed, QSet<Node>& unvisited, Join join) const
    {
        QVector<Node> part {seed};
        unvisited.remove(seed);
        for (int i = 0; i < part.size(); ++i) {
            const Node current = part.at(i);
            forEachNeighbour(
                current, [&part, &unvisited, &join](const Node& neighbour, const Cell& cell) {
                    if (unvisited.remove(neighbour)) {
                        join(cell);
                        part.append(neighbour);
                    }
                });
        }
        return part;
    }

    // Forgets the nodes and deletes every line and cell.
    void clear()
    {
        m_nodes.clear();
        for (const auto& entry : m_lines)
            qDeleteAll(entry.second.row.getCells());
        m_lines.clear();
    }

private:
    struct Lines
    {
        GraphRow<Node, Value> row;
        GraphColumn<Node, Value> column;
    };

    static const Line& emptyLine()
    {
        static const GraphRow<Node, Value> line;
        return line;
    }

    QSet<Node> m_nodes;
    std::map<Node, Lines> m_lines;
};

} // namespace graph
