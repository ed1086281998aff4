#pragma once

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/linelist.h>
#include <domainGeometry3D/placedvertices.h>

#include <xqtglData/renderobjects.h>

#include <QVector>

class QDataStream;

namespace domainGeometry3D {

// A set of straight line segments over the element's vertices, as drawings and survey data
// deliver them. It draws itself as one line mesh in its material's line render material, which
// reads the set's own vertices and lines when it is first drawn.
class ObjectLines : public GeometricElement, private xqtgl::VertexSource
{
public:
    // Two vertex indices.
    using Line = LineList::Line;

    // No vertices, no lines, no mesh.
    ObjectLines(model::IContainer* parent, const QString& id, const QString& name);
    ~ObjectLines() override;

    // Replaces the geometry: every index of the list (taken in pairs, a trailing single index
    // ignored) contributes its point, points closer than the tolerance merge into one vertex
    // (a negative tolerance keeps every one), and the pairs become lines over the merged
    // vertices. A pair whose ends merged, or that names a point the list does not hold, is
    // dropped.
    void setLines(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        double tolerance);
    // The same on points and indices handed over: each is released as soon as the merge no
    // longer needs it, so that a large set of lines is made in less room.
    void setLines(
        QVector<geometry3D::Point>&& points, QVector<quint32>&& indices, double tolerance);
    // The same as setLines with the indices of chains of points: chain k runs from
    // chainStarts[k] to the next chain's start (the last one to the end of the points), and
    // each of its points makes a line to the next. The points are released as soon as the
    // merge no longer needs them.
    void setChains(QVector<geometry3D::Point>&& points, const QVector<int>& chainStarts,
        double tolerance);
    // Replaces vertices and lines by copies of the other set's; nothing for null or itself.
    void copyGeometry(const ObjectLines* other);
    // Replaces vertices and lines by those given, merged already: the vertices and lines a set
    // holds after setLines or setChains, so that the same points merged again give the same set
    // without the merge.
    void setMergedLines(const QVector<geometry3D::Point>& vertices, const LineList& lines);
    // The same over vertices of a definition shared with other sets, which this set shows
    // placed by the steps: the vertices are not copied. Moving the set adds to its steps;
    // a change of single vertices gives it a copy of its own first.
    void setPlacedLines(const PlacedVertices::Definition& vertices,
        const PlacedVertices::Steps& steps, const LineList& lines);
    // Reads the line-set section of the binary model format: the vertex count, the vertices
    // (three doubles each), the line count and the lines (two int32 indices each), in the
    // caller's byte order. Lines that name no vertex are skipped. A damaged section (a count
    // beyond what the stream still holds, a truncated stream) gives false and leaves the
    // element unchanged. The cached box is not recomputed.
    bool readFromStream(QDataStream& stream);
    // The same, decoded straight from the stream's bytes from its start (bytes, size) when they
    // are in memory, the device being random-access and of that size; the stream is then put
    // after the section. Otherwise, or without bytes, it reads from the stream.
    bool readFromStream(QDataStream& stream, const char* bytes, qint64 size);
    // The summed length of the lines; 0 without lines.
    double computeLength() const;

    const LineList& getLines() const { return m_lines; }
    // 0 without lines.
    quint32 getLineMesh() const { return m_lineMesh; }

    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return m_lines.size(); }
    // Moves the vertices, then rebuilds the line mesh.
    void transform(const geometry3D::STR& str) override;
    // Replaces the line mesh and tells the scene.
    void rebuildRenderData() override;
    // "vertexList" (x, y, z per vertex) and "lineList" (two indices per line).
    QVariantMap geometryToVariantMap() const override;
    // Replaces vertices and lines from the map form: every complete triple of "vertexList"
    // becomes a vertex, those closer than 1e-5 merged; a pair of "lineList" becomes a line
    // when both name vertices that did not merge into one. False, and nothing changed,
    // without "vertexList".
    bool geometryFromVariantMap(const QVariantMap& map) override;
    // Points the line mesh at the material's line render material.
    void onMaterialChanged(Material* material) override;

    // While the render data is held, a rebuild of the line mesh is only noted, and nothing
    // tells the scene: setLines then touches nothing but the element, so that line sets can
    // be set on several threads at once. releaseRenderData builds the noted mesh.
    void holdRenderData();
    bool renderDataHeld() const { return m_renderHeld; }
    void releaseRenderData();
    // While the render data is held: makes the noted line mesh of a set without one in the
    // render registry now, on the calling thread, in the reservation's slot (see
    // RenderObjects::createDeferredMesh), with the material the set has now; releaseRenderData
    // then only tells the scene. A rebuild noted afterwards makes it again at release.
    void prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t slot);

private:
    // setLines; the points and indices are emptied once used when they are handed over.
    void buildLines(const QVector<geometry3D::Point>& points, const QVector<quint32>& indices,
        double tolerance, QVector<geometry3D::Point>* handedPoints,
        QVector<quint32>* handedIndices);
    void replaceGeometry(const QVector<geometry3D::Point>& vertices, const LineList& lines);
    // Takes the merged vertices and the lines over them, then makes the box and the line mesh.
    void takeMergedLines(std::unique_ptr<geometry3D::Point[]> merged, int count, LineList&& lines);
    // The positions of the vertices and the indices of the lines for the line mesh.
    void positions(quint32 first, quint32 count, float* out) const override;
    bool indices(quint32* out, quint32 count) const override;
    // The box of placed vertices within the site, as their positions give it.
    bool box(float* minimum, float* maximum) const override;
    // Frees the line mesh, when there is one.
    void dropLineMesh();

    LineList m_lines;
    quint32 m_lineMesh = 0;
    bool m_renderHeld = false;
    bool m_renderNoted = false;
    // The noted mesh was made while the render data was held.
    bool m_renderPlaced = false;
};

} // namespace domainGeometry3D
