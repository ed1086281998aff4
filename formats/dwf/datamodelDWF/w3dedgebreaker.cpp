/*
 * Rebuilds the triangles of a shell from an Edgebreaker block, in which one op code per triangle
 * tells how it joins the boundary of what is still undecoded. decode checks the header, then runs
 * readTables, splitPieces, triangulate and compact in that order, as each relies on members filled
 * by the ones before. splitPieces finds the length of every starting loop, triangulate replays the
 * ops on linked loops, and compact turns vertex numbers into point indices. The result in m_faces
 * is a run of 3, a, b, c per triangle. A failure leaves it empty and puts the cause in m_reason.
 */
#include "w3dedgebreaker.h"

#include <basic/filenumbers.h>

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// The values are the bytes as they stand in the block.
enum Op : unsigned char { OpC = 0, OpL = 1, OpE = 2, OpR = 3, OpS = 4 };

// HasDummies and HasPatches each announce a count in the table. HasNormalBits is accepted, but
// nothing is read for it here.
enum TableFlags : quint32 { HasDummies = 0x08, HasPatches = 0x10, HasNormalBits = 0x80 };

// Two scheme bytes at 0 and 1, then little-endian 32-bit values: op count at 4, table length at 8,
// points length at 12 and point count at 16.
constexpr int headerLength = 24;
// The only block scheme read: the header with the normals' length.
constexpr unsigned char readScheme = 2;

// Does no bounds check; the caller makes sure that four bytes are there.
qint32 int32At(const char* data, qint64 position)
{
    return basic::plainFromLittleEndian<qint32>(data + position);
}

// Rounds up to a multiple of 4, as the parts of a block start on such offsets: 5 gives 8, and 8
// stays 8.
qint64 padded(qint64 length)
{
    return (length + 3) / 4 * 4;
}

// One place of the loop that bounds what is still to be decoded: a vertex and its neighbours
// on the loop. A vertex where the loop was split stands in both loops, once in each.
struct LoopNode
{
    // The vertex number goes into the triangles. The two links are indices into the node array
    // rather than pointers, because that array can move when it grows.
    qint32 vertex;
    int next;
    int previous;
};

} // namespace

// Gives the declared point count without decoding, or -1 if the block is too short for a header.
// The schemes are not checked.
qint32 W3DEdgebreaker::headerPointCount(const char* block, int length)
{
    return length >= headerLength ? int32At(block, 16) : -1;
}

// Clearing the faces here means a failed decode hands out no partial shell.
W3DEdgebreaker::Status W3DEdgebreaker::fail(Status status, const QString& reason)
{
    m_faces.clear();
    m_reason = reason;
    return status;
}

W3DEdgebreaker::Status W3DEdgebreaker::decode(const char* block, int length, int pointCount)
{
    m_faces.clear();
    m_reason.clear();
    m_dummies.clear();
    m_patches.clear();
    m_pieces.clear();
    m_branchLength.clear();
    m_triangles.clear();
    m_vertexCount = 0;
    if (length < headerLength)
        return fail(Damaged, QStringLiteral("an edgebreaker block of %1 bytes").arg(length));
    const auto scheme = static_cast<unsigned char>(block[0]);
    const auto tableScheme = static_cast<unsigned char>(block[1]);
    // A scheme outside the supported one is reported as Unread, apart from Damaged, which stands
    // for contents that contradict themselves.
    if (scheme != readScheme || tableScheme != 0)
        return fail(Unread,
            QStringLiteral("edgebreaker scheme %1 with table scheme %2")
                .arg(scheme)
                .arg(tableScheme));
    const qint32 declaredOps = int32At(block, 4);
    const qint32 tableLength = int32At(block, 8);
    const qint32 pointsLength = int32At(block, 12);
    const qint32 count = int32At(block, 16);
    // One byte per op code, all of them within the block.
    const auto opsLength = basic::fileCount(declaredOps, length - headerLength);
    // The table needs at least 4 bytes because it starts with its flags.
    if (!opsLength || tableLength < 4 || pointsLength < 0 || count != pointCount)
        return fail(Damaged,
            QStringLiteral("an edgebreaker header of %1 op codes, a table of %2 bytes and %3 "
                           "points for a shell of %4")
                .arg(declaredOps)
                .arg(tableLength)
                .arg(count)
                .arg(pointCount));
    // Computed in 64 bits so that large declared lengths cannot overflow the sums. With 5 ops and
    // a table of 12 bytes, the table starts at 24 + 8 = 32 and the points at 44.
    const qint64 tableStart = headerLength + padded(opsLength->value());
    const qint64 pointsStart = tableStart + padded(tableLength);
    if (pointsStart + pointsLength > length)
        return fail(Damaged,
            QStringLiteral("edgebreaker parts of %1 bytes in a block of %2")
                .arg(pointsStart + pointsLength)
                .arg(length));
    const Status tables = readTables(block, length, int(tableStart), tableLength);
    if (tables != Decoded)
        return fail(tables, m_reason);
    const auto* ops = reinterpret_cast<const unsigned char*>(block + headerLength);
    if (!splitPieces(ops, *opsLength))
        return fail(Damaged, m_reason);
    // Each vertex the ops produce has to be a point of its own, a dummy or a patch. A lone E makes
    // a loop of 3 vertices and so needs 3 points when the tables are empty.
    if (m_vertexCount != qint64(pointCount) + m_dummies.size() + m_patches.size())
        return fail(Damaged,
            QStringLiteral("edgebreaker op codes of %1 vertices for %2 points, %3 dummies and %4 "
                           "patches")
                .arg(m_vertexCount)
                .arg(pointCount)
                .arg(m_dummies.size())
                .arg(m_patches.size()));
    if (!triangulate(ops, opsLength->toInt()) || !compact())
        return fail(Damaged, m_reason);
    return Decoded;
}

// The table holds the flags, then the dummy count and the patch value count if flagged, then the
// dummy steps, and last the patch pairs.
W3DEdgebreaker::Status W3DEdgebreaker::readTables(
    const char* block, int length, int tableStart, int tableLength)
{
    const qint64 end = std::min<qint64>(qint64(tableStart) + tableLength, length);
    qint64 at = tableStart;
    // Leaves the value untouched when fewer than four bytes remain.
    const auto next = [&](qint32& value) {
        if (at + 4 > end)
            return false;
        value = int32At(block, at);
        at += 4;
        return true;
    };
    qint32 flags = 0;
    next(flags);
    // An unknown flag could bring data of unknown layout, so the table is given up as Unread
    // instead of being misread.
    const quint32 unread = quint32(flags) & ~quint32(HasDummies | HasPatches | HasNormalBits);
    if (unread != 0) {
        m_reason = QStringLiteral("edgebreaker table flags 0x%1").arg(unread, 0, 16);
        return Unread;
    }
    qint32 dummyCount = 0;
    qint32 patchValues = 0;
    // The order of the two reads is the order in the table. Patches come as pairs, hence the even
    // count. As the size of both lists is checked here, the reads in the loops below cannot run
    // out and their results are ignored.
    if (((flags & HasDummies) && !next(dummyCount)) || ((flags & HasPatches) && !next(patchValues))
        || dummyCount < 0 || patchValues < 0 || patchValues % 2 != 0
        || (qint64(dummyCount) + patchValues) * 4 > end - at) {
        m_reason = QStringLiteral("an edgebreaker table of %1 dummies and %2 patch values in %3 "
                                  "bytes")
                       .arg(dummyCount)
                       .arg(patchValues)
                       .arg(tableLength);
        return Damaged;
    }
    // Both lists count up from the entry before: the first entry as it stands, every further one
    // at least one more.
    qint64 vertex = 0;
    // Steps of 4, 1 and 3 stand for the vertices 4, 5 and 8. The sum is kept in 64 bits so that
    // going past the 32-bit range is noticed.
    for (int i = 0; i < dummyCount; ++i) {
        qint32 step = 0;
        next(step);
        vertex += step;
        if (step < (i == 0 ? 0 : 1) || vertex > std::numeric_limits<qint32>::max()) {
            m_reason = QStringLiteral("an edgebreaker dummy vertex that does not follow the one "
                                      "before");
            return Damaged;
        }
        m_dummies.append(qint32(vertex));
    }
    vertex = 0;
    // The step counts up as above, but the second number is an index as it stands: the pairs (6,
    // 2) and (1, 0) patch vertex 6 with point 2 and vertex 7 with point 0.
    for (int i = 0; i < patchValues / 2; ++i) {
        qint32 step = 0;
        qint32 earlier = 0;
        next(step);
        next(earlier);
        vertex += step;
        if (step < (i == 0 ? 0 : 1) || earlier < 0 || earlier >= vertex
            || vertex > std::numeric_limits<qint32>::max()) {
            m_reason = QStringLiteral("an edgebreaker patch of vertex %1 with vertex %2")
                           .arg(vertex)
                           .arg(earlier);
            return Damaged;
        }
        m_patches.append({qint32(vertex), earlier});
    }
    return Decoded;
}

// Fills m_pieces, m_branchLength and m_vertexCount, which triangulate needs before it can lay out
// its first loop.
bool W3DEdgebreaker::splitPieces(const unsigned char* ops, basic::FileCount opCount)
{
    const int count = opCount.toInt();
    // Every op changes the length of the loop it works on: C lengthens it by one, L and R
    // shorten it by one, E closes a loop of three, S splits off a first branch that ends with its
    // own E. Going through the ops once gives the length each loop starts from.
    struct Branch
    {
        // The branch's first op, the net change of its loop length so far, and the S that waits
        // for its first branch to end.
        int firstOp;
        qint64 change;
        int splitOp;
    };
    QVector<Branch> open;
    Branch current {0, 0, -1};
    bool inPiece = false;
    // Stays -1 for every op other than S.
    m_branchLength.fill(-1, count);
    qint64 cOps = 0;
    for (int i = 0; i < count; ++i) {
        if (!inPiece) {
            current = {i, 0, -1};
            inPiece = true;
        }
        switch (ops[i]) {
        case OpC:
            ++current.change;
            ++cOps;
            break;
        case OpL:
        case OpR:
            --current.change;
            break;
        // The outer loop waits on the stack while its first branch is measured from the next op
        // on.
        case OpS:
            current.splitOp = i;
            open.append(current);
            current = {i + 1, 0, -1};
            break;
        case OpE: {
            // E needs a loop of exactly 3, so the starting length is 3 less the net change. L then
            // E has a change of -1 and starts from 4; C then E starts from 2, the shortest loop
            // allowed.
            const qint64 loop = 3 - current.change;
            if (loop < 2) {
                m_reason = QStringLiteral("edgebreaker op codes closing a loop of %1 at op %2")
                               .arg(loop)
                               .arg(i);
                return false;
            }
            // With no S waiting, this E ends the whole piece, and the next op, if there is one,
            // begins another.
            if (open.isEmpty()) {
                m_pieces.append({current.firstOp, int(loop)});
                m_vertexCount += loop;
                inPiece = false;
                break;
            }
            current = open.takeLast();
            m_branchLength[current.splitOp] = int(loop);
            // The first branch takes its length less one off the outer loop, as the tip stays in
            // both. For S, E, E the first branch has length 3, the change becomes -2, and the
            // piece starts from a loop of 5.
            current.change -= loop - 1;
            break;
        }
        // Bytes outside the five codes are refused here, which lets triangulate treat whatever is
        // not C, L, R or E as S.
        default:
            m_reason = QStringLiteral("edgebreaker op code %1 at op %2").arg(ops[i]).arg(i);
            return false;
        }
    }
    // Also catches an S still waiting for a branch, since a piece is not left while the stack
    // holds entries.
    if (inPiece) {
        m_reason = QStringLiteral("edgebreaker op codes that end inside a piece");
        return false;
    }
    // Besides the starting loops, C is the one op that brings in a new vertex.
    m_vertexCount += cOps;
    return true;
}

// Replays the ops forward. The gate, the loop edge from left to right, is where the next triangle
// is attached, and each op picks that triangle's tip and moves the gate.
bool W3DEdgebreaker::triangulate(const unsigned char* ops, int count)
{
    QVector<LoopNode> nodes;
    // One node per vertex and at most one copy per op. The cap limits what is reserved up front,
    // not what may be stored.
    nodes.reserve(int(std::min<qint64>(m_vertexCount + count, qint64(1) << 28)));
    const auto add = [&nodes](qint32 vertex) {
        nodes.append({vertex, -1, -1});
        return nodes.size() - 1;
    };
    const auto link = [&nodes](int from, int to) {
        nodes[from].next = to;
        nodes[to].previous = from;
    };
    // The second branch of an S, kept until the first has been closed. Last in, first out matches
    // the order in which splitPieces paired the E ops.
    struct Gate
    {
        int left;
        int right;
        qint64 loop;
    };
    QVector<Gate> pending;
    m_triangles.reserve(int(std::min<qint64>(3 * qint64(count), qint64(1) << 28)));
    const auto triangle = [this, &nodes](int tip, int left, int right) {
        m_triangles << nodes.at(tip).vertex << nodes.at(left).vertex << nodes.at(right).vertex;
    };
    // The S ops walk along the loop to the vertex they meet; a walk longer than real shells need
    // is taken for damage rather than followed for ever.
    qint64 walk = 64 * qint64(count) + (1 << 20);
    // Numbering runs on across pieces: the starting loop first, then the tip of each C in op
    // order. The dummy and patch tables refer to these numbers.
    qint32 vertex = 0;
    for (const Piece& piece : qAsConst(m_pieces)) {
        const int first = nodes.size();
        for (int k = 0; k < piece.loopLength; ++k)
            add(vertex++);
        for (int k = 0; k < piece.loopLength; ++k)
            link(first + k, first + (k + 1) % piece.loopLength);
        // The gate runs from the loop's first vertex to its second; the triangle beyond it is
        // (tip, left, right) counter-clockwise.
        int left = first;
        int right = first + 1;
        qint64 loop = piece.loopLength;
        for (int i = piece.firstOp; i < count; ++i) {
            const unsigned char op = ops[i];
            // L, R and S take their tip from the loop, so it must have a vertex besides left and
            // right. C brings its own tip and works on a loop of 2.
            if (op != OpC && op != OpE && loop < 3) {
                m_reason = QStringLiteral("edgebreaker op %1 on a loop of %2").arg(i).arg(loop);
                return false;
            }
            if (op == OpC) {
                // The new vertex goes between left and right, and the gate moves to the edge from
                // the tip to the right vertex.
                const int tip = add(vertex++);
                triangle(tip, left, right);
                link(left, tip);
                link(tip, right);
                left = tip;
                ++loop;
            } else if (op == OpL) {
                // The tip is the vertex before left. Left drops out of the loop, and the gate runs
                // from the tip to right.
                const int tip = nodes.at(left).previous;
                triangle(tip, left, right);
                link(tip, right);
                left = tip;
                --loop;
            } else if (op == OpR) {
                // The mirror case: the tip is the vertex after right, which drops out of the loop.
                const int tip = nodes.at(right).next;
                triangle(tip, left, right);
                link(left, tip);
                right = tip;
                --loop;
            } else if (op == OpE) {
                if (loop != 3) {
                    m_reason
                        = QStringLiteral("edgebreaker op %1 closing a loop of %2").arg(i).arg(loop);
                    return false;
                }
                triangle(nodes.at(right).next, left, right);
                // Leaves the op loop, as the piece is complete; the next piece starts from its own
                // firstOp.
                if (pending.isEmpty())
                    break;
                const Gate gate = pending.takeLast();
                left = gate.left;
                right = gate.right;
                loop = gate.loop;
            } else {
                // The first branch takes the loop from the right vertex to the tip, the second
                // the rest from the left vertex over a copy of the tip.
                const qint64 steps = qint64(m_branchLength.at(i)) - 1;
                // The upper bound leaves at least two vertices for the second loop. The walk
                // budget is charged only after both range tests have passed.
                if (steps < 1 || steps > loop - 2 || (walk -= steps) < 0) {
                    m_reason = QStringLiteral("edgebreaker op %1 splitting a loop of %2 after %3")
                                   .arg(i)
                                   .arg(loop)
                                   .arg(steps);
                    return false;
                }
                int tip = right;
                for (qint64 k = 0; k < steps; ++k)
                    tip = nodes.at(tip).next;
                triangle(tip, left, right);
                const int copy = add(nodes.at(tip).vertex);
                // The copy has to take over the tip's successor before the tip is linked back to
                // right, which overwrites it. On a loop A B C D E with gate A to B and a branch
                // length of 3, the walk of 2 steps reaches D; B C D becomes the first loop and A,
                // the copy of D, and E the second.
                link(copy, nodes.at(tip).next);
                link(left, copy);
                link(tip, right);
                pending.append({left, copy, loop - steps});
                left = tip;
                loop = steps + 1;
            }
        }
    }
    return true;
}

// Uses the vertex total that decode has already matched against the points, dummies and patches.
bool W3DEdgebreaker::compact()
{
    const int total = int(m_vertexCount);
    // Both markers are negative, so they cannot be taken for a point index.
    constexpr qint32 dummy = -1;
    constexpr qint32 unset = -2;
    QVector<qint32> point(total, unset);
    for (qint32 vertex : qAsConst(m_dummies)) {
        if (vertex >= total) {
            m_reason = QStringLiteral("edgebreaker dummy vertex %1 of %2").arg(vertex).arg(total);
            return false;
        }
        point[vertex] = dummy;
    }
    QVector<qint32> patchedTo(total, -1);
    for (const auto& patch : qAsConst(m_patches)) {
        // Vertices are known to be non-negative from readTables, so only the upper end is tested.
        // A vertex cannot be both dummy and patched.
        if (patch.first >= total || point.at(patch.first) == dummy) {
            m_reason = QStringLiteral("edgebreaker patch of vertex %1 of %2")
                           .arg(patch.first)
                           .arg(total);
            return false;
        }
        patchedTo[patch.first] = patch.second;
    }
    // The points are the vertices that are neither dummies nor patched, in their order; a
    // patched vertex is the point it names, one met before.
    qint32 next = 0;
    // With 6 vertices, dummy 2 and vertex 4 patched with point 1, the vertices 0 to 5 become
    // points 0, 1, none, 2, 1 and 3.
    for (int vertex = 0; vertex < total; ++vertex) {
        if (point.at(vertex) == dummy)
            continue;
        const qint32 patched = patchedTo.at(vertex);
        // An unpatched vertex holds -1 and passes this test, as next starts at 0.
        if (patched >= next) {
            m_reason
                = QStringLiteral("edgebreaker vertex %1 patched with point %2 of %3 met so far")
                      .arg(vertex)
                      .arg(patched)
                      .arg(next);
            return false;
        }
        point[vertex] = patched >= 0 ? patched : next++;
    }
    m_faces.reserve(m_triangles.size() / 3 * 4);
    for (int i = 0; i + 2 < m_triangles.size(); i += 3) {
        const qint32 a = point.at(m_triangles.at(i));
        const qint32 b = point.at(m_triangles.at(i + 1));
        const qint32 c = point.at(m_triangles.at(i + 2));
        // Drops triangles that touch a dummy vertex and those in which patching has made two
        // corners the same point, so there may be fewer faces than ops.
        if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
            continue;
        m_faces << 3 << a << b << c;
    }
    return true;
}
