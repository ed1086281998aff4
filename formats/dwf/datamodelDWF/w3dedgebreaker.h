#pragma once

// The connectivity of a W3D shell written with connectivity compression: Rossignac's
// Edgebreaker. The block is laid out as
//   header   byte scheme, byte table scheme, byte points scheme, byte normals scheme,
//            int length of the op codes, int length of the table, int length of the points,
//            int point count, int length of the normals
//   op codes one byte per triangle: 0 C, 1 L, 2 E, 3 R, 4 S; padded to 4 bytes
//   table    int flags; the count of the dummy vertices (flag 8) and of the patch values
//            (flag 16); the dummy vertices; the patch values; the bits of the quantized
//            normals (flag 128, three ints); padded to 4 bytes
//   points   the quantized points and normals (not read here)
// Every connected piece starts from a loop of vertices, numbered before the vertices its C
// triangles bring; the loop's length follows from the op codes (a closed piece starts from the
// loop of its first edge, two vertices). Vertices are numbered in the order they are met.
// Dummy vertices close holes: they and their triangles are dropped (the list gives each as the
// distance from the one before). A patch names a vertex that is a point met before (as the
// distance from the vertex patched before) and the index of that point. The vertices that are
// neither are the shell's points, in the order they are written.

#include <basic/filenumbers.h>

#include <QPair>
#include <QString>
#include <QVector>

class W3DEdgebreaker
{
public:
    enum Status {
        Decoded,
        // A layout this reader does not know (another scheme or table flag); Reason says which.
        Unread,
        // Counts, op codes or tables that do not fit together; Reason says where.
        Damaged
    };

    // Decodes the block of length bytes into a face list of (3, a, b, c) per triangle, counter-
    // clockwise seen from outside, in indices of pointCount points.
    Status decode(const char* block, int length, int pointCount);

    const QVector<qint32>& faces() const { return m_faces; }
    const QString& reason() const { return m_reason; }
    // The point count of the header; -1 for a block too short to hold one.
    static qint32 headerPointCount(const char* block, int length);

private:
    struct Piece
    {
        int firstOp = 0;
        int loopLength = 0;
    };

    Status fail(Status status, const QString& reason);
    Status readTables(const char* block, int length, int tableStart, int tableLength);
    bool splitPieces(const unsigned char* ops, basic::FileCount opCount);
    bool triangulate(const unsigned char* ops, int count);
    bool compact();

    QVector<qint32> m_faces;
    QString m_reason;
    QVector<qint32> m_dummies;
    QVector<QPair<qint32, qint32>> m_patches;
    QVector<Piece> m_pieces;
    // For each S op, the length of the loop its first branch starts from; -1 for other ops.
    QVector<int> m_branchLength;
    qint64 m_vertexCount = 0;
    QVector<qint32> m_triangles;
};
