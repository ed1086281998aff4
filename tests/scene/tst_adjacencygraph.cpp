/*
 * Checks a graph that files each edge cell under the row of its first node and the column of its
 * second. Nodes are added first and createLines() gives them their rows and columns; edges are
 * accepted only after that. The tests then read cells and neighbours back in node order, count
 * cell values to show that each is deleted once, and collect connected parts while a set of
 * unvisited nodes shrinks.
 */
#include <domainGeometry3D/adjacencygraph.h>

#include <geometry/triangle.h>

#include <testSupport/testregistry.h>

#include <QPair>
#include <QtTest>

using geometry3D::TriangleIndex;

namespace {

using TriangleGraph = graph::Graph<TriangleIndex, QPair<bool, double>>;
using TriangleCell = graph::GraphCell<TriangleIndex, QPair<bool, double>>;

// An edge value that counts its live copies.
struct Counted
{
    // Default and copy construction both count up, so the temporaries handed to addEdge() cancel
    // out and the number left is that of the values held in cells.
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
    static int alive;
};

int Counted::alive = 0;

QVector<TriangleIndex> range(TriangleIndex count)
{
    QVector<TriangleIndex> nodes;
    for (TriangleIndex i = 0; i < count; ++i)
        nodes.append(i);
    return nodes;
}

// The lines are created once, after the last node; without them addEdge() refuses the edges.
void addNodes(TriangleGraph& graph, TriangleIndex count)
{
    for (TriangleIndex node : range(count))
        graph.addNode(node);
    graph.createLines();
}

// "row-column" of every cell.
QStringList pairs(const QVector<TriangleCell*>& cells)
{
    QStringList texts;
    for (const TriangleCell* cell : cells)
        texts << QStringLiteral("%1-%2").arg(cell->row).arg(cell->column);
    return texts;
}

QVector<TriangleIndex> neighbours(const TriangleGraph& graph, TriangleIndex node)
{
    QVector<TriangleIndex> found;
    graph.forEachNeighbour(node, [&found](TriangleIndex n, const TriangleCell&) { found << n; });
    return found;
}

} // namespace

class TestAdjacencyGraph : public QObject
{
    Q_OBJECT

private slots:
    void nodesWithoutLinesShareOneEmptyLine()
    {
        TriangleGraph graph;
        graph.addNode(1);
        const auto& unknownRow = graph.getRow(7);
        QVERIFY(unknownRow.getCells().isEmpty());
        // Addresses are compared, not contents: a missing row and a missing column are expected to
        // be the very same object.
        QCOMPARE(&graph.getColumn(8), &unknownRow);
        // Added but without lines yet.
        QCOMPARE(&graph.getRow(1), &unknownRow);

        graph.createLines();
        QVERIFY(&graph.getRow(1) != &unknownRow);
        QVERIFY(&graph.getRow(1) != &graph.getColumn(1));
        TriangleGraph other;
        // The empty line is shared between graphs too, not only within one.
        QCOMPARE(&other.getRow(1), &unknownRow);
    }

    void edgesAreFiledInRowAndColumnInNodeOrder()
    {
        TriangleGraph graph;
        addNodes(graph, 5);
        QVERIFY(graph.addEdge(0, 3, {true, 0.5}));
        QVERIFY(graph.addEdge(2, 3, {true, 0.9}));
        // Added after 0-3 although its column is lower, so the expected order below cannot come
        // from insertion order.
        QVERIFY(graph.addEdge(0, 1, {true, 1.0}));
        QVERIFY(graph.addEdge(1, 3, {false, 0.1}));

        QCOMPARE(pairs(graph.getRow(0).getCells()), QStringList({"0-1", "0-3"}));
        QCOMPARE(pairs(graph.getColumn(3).getCells()), QStringList({"0-3", "1-3", "2-3"}));
        QCOMPARE(pairs(graph.getCells()), QStringList({"0-1", "0-3", "1-3", "2-3"}));
        QCOMPARE(graph.getRow(2).getCells().first()->value, qMakePair(true, 0.9));
        // Row first by ascending column, then column by ascending row.
        QCOMPARE(neighbours(graph, 1), QVector<TriangleIndex>({3, 0}));
        QCOMPARE(neighbours(graph, 3), QVector<TriangleIndex>({0, 1, 2}));
        QVERIFY(neighbours(graph, 4).isEmpty());

        // One cell per pair, and only between nodes with lines.
        QVERIFY(!graph.addEdge(0, 3, {true, 0.7}));
        QVERIFY(!graph.addEdge(0, 9, {true, 0.7}));
        QVERIFY(!graph.addEdge(9, 0, {true, 0.7}));
        QCOMPARE(graph.getCells().size(), 4);
        // The refused second 0-3 must not overwrite the value: 0.5 stays, not 0.7.
        QCOMPARE(graph.getRow(0).getCells().last()->value, qMakePair(true, 0.5));
        QVERIFY(graph.getRow(9).getCells().isEmpty());
    }

    void clearAndDestroyDeleteEveryCellOnce()
    {
        {
            // The inner block ends the graph's life before the last count is checked, which tests
            // the destructor.
            graph::Graph<int, Counted> graph;
            graph.clear();
            QVERIFY(graph.getNodes().isEmpty());

            for (int node = 0; node < 4; ++node)
                graph.addNode(node);
            graph.createLines();
            graph.addEdge(0, 1, Counted());
            graph.addEdge(1, 2, Counted());
            QCOMPARE(Counted::alive, 2);

            graph.clear();
            QCOMPARE(Counted::alive, 0);
            QVERIFY(graph.getNodes().isEmpty());
            QCOMPARE(&graph.getRow(0), &graph.getColumn(5));
            // Clearing removed the lines as well, so the edge is refused until nodes and lines are
            // made again.
            QVERIFY(!graph.addEdge(0, 1, Counted()));

            graph.addNode(0);
            graph.addNode(1);
            graph.createLines();
            graph.addEdge(0, 1, Counted());
            // An edge from a node to itself lies in row 1 and column 1 at once, so deleting
            // through both lists would destroy it twice.
            graph.addEdge(1, 1, Counted());
            QCOMPARE(Counted::alive, 2);
        }
        QCOMPARE(Counted::alive, 0);
    }

    void collectConnectedWalksBreadthFirst()
    {
        TriangleGraph graph;
        addNodes(graph, 7);
        // Part {0, 1, 2, 3} with a weak link 1-3, part {4, 6}, and 5 alone.
        graph.addEdge(0, 2, {true, 1.0});
        graph.addEdge(1, 2, {true, 1.0});
        graph.addEdge(1, 3, {true, 0.5});
        graph.addEdge(4, 6, {true, 1.0});
        QSet<TriangleIndex> unvisited(graph.getNodes());

        QStringList joins;
        const auto logJoin = [&joins](const TriangleCell& cell) {
            joins << QStringLiteral("%1-%2").arg(cell.row).arg(cell.column);
        };
        // From 2 the column gives 0 and 1, then row 1 leads on to 3. Each join is logged as
        // row-column, whichever end the walk came from.
        QCOMPARE(
            graph.collectConnected(2, unvisited, logJoin), QVector<TriangleIndex>({2, 0, 1, 3}));
        QCOMPARE(joins, QStringList({"0-2", "1-2", "1-3"}));
        // Reached nodes are taken out of the set, so the next call goes on with what is left.
        QCOMPARE(unvisited, QSet<TriangleIndex>({4, 5, 6}));

        joins.clear();
        QCOMPARE(graph.collectConnected(5, unvisited, logJoin), QVector<TriangleIndex>({5}));
        QVERIFY(joins.isEmpty());
        QCOMPARE(graph.collectConnected(6, unvisited, logJoin), QVector<TriangleIndex>({6, 4}));
        QVERIFY(unvisited.isEmpty());
    }

    void longChainNeedsNoDeepStack()
    {
        // Deep enough to overflow a walk that recursed once per node.
        const TriangleIndex count = 300000;
        TriangleGraph graph;
        addNodes(graph, count);
        for (TriangleIndex i = 0; i + 1 < count; ++i)
            graph.addEdge(i, i + 1, {true, 1.0});
        QSet<TriangleIndex> unvisited(graph.getNodes());

        int joined = 0;
        // Starting in the middle, at node 150000, makes the walk run towards both ends.
        const QVector<TriangleIndex> part = graph.collectConnected(
            count / 2, unvisited, [&joined](const TriangleCell&) { ++joined; });
        QCOMPARE(part.size(), int(count));
        QCOMPARE(joined, int(count) - 1);
        QVERIFY(unvisited.isEmpty());
    }
};

VELMAR_TEST(TestAdjacencyGraph)
#include "tst_adjacencygraph.moc"
