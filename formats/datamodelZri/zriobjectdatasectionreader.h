#pragma once

#include <domainBim/importoptions.h>

#include <basic/triangleuv.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class QXmlStreamReader;

namespace geometry3D {
class PointList;
} // namespace geometry3D

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class GeometryBoundedElement;
class ObjectAlignment;
class ObjectLines;
class ObjectText;
class Surface;
class TextItem;
} // namespace domainGeometry3D

namespace datamodelZri {

class DataZri;
class FastXmlReader;
class ZriSectionFeed;

// Reads the "objectDataSection" of a zrixml document: the meshes, line sets, texts, alignments
// and optimal boxes of the objects the object section declared. A data element names its
// object by "refID"; data of a missing or skipped object, or of an object of another class,
// changes nothing. Every point and direction goes through the transformation of the root
// container in which the object was declared. Corner and segment numbers are checked against
// the points read before them; what names no point is dropped with a diagnostic.
class ZriObjectDataSectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriObjectSectionReader)

public:
    // The corners of a triangle, first two and third.
    using TriangleKey = QPair<quint64, quint32>;

    // Takes a copy of the factory's import options; the driver must have a factory.
    explicit ZriObjectDataSectionReader(DataZri& driver);

    // From the start tag of "objectDataSection" to its end tag. False when the stream carries
    // an error afterwards (cancelled, or the document is damaged).
    bool readObjectDataSection(QXmlStreamReader& reader);
    // The same for a reader of the section's bytes, from its start tag to its end tag.
    template <typename Reader> bool readSection(Reader& reader);

    // The data elements, each from its start tag to its end tag.
    template <typename Reader> void readData3D(Reader& reader);
    template <typename Reader> void readDataLines(Reader& reader);
    template <typename Reader> void readDataText(Reader& reader);
    template <typename Reader> void readDataAlignment(Reader& reader);
    template <typename Reader> void readDataContainer(Reader& reader);

    // The children of "data3D" and "dataLines", each from its start tag to its end tag.
    template <typename Reader> void readPoint(Reader& reader);
    template <typename Reader> void readTriangle(Reader& reader);
    // Appends the texture record of a "tex" child when its "coords" hold six numbers.
    template <typename Reader>
    void readTexCoords(Reader& reader, QVector<basic::TriangleUV>& records);
    // Reads the ring of a "pl" start tag; the reader stays on the start tag, since the
    // tessellation triangles inside it belong to the surface.
    template <typename Reader> void readPolyline(Reader& reader);
    template <typename Reader> void readLine(Reader& reader);
    // The optimal box and plan box of the target; null reads and drops them.
    template <typename Reader>
    void readOptObb(Reader& reader, domainGeometry3D::GeometryBoundedElement* target);
    template <typename Reader>
    void readOptObbXY(Reader& reader, domainGeometry3D::GeometryBoundedElement* target);

    // Six numbers separated by blanks, as the texture coordinates u, v of three corners.
    static bool parseTexCoords(QStringView text, basic::TriangleUV& record);

private:
    struct PieceElement;
    struct PieceReading;
    struct Piece;

    // The content of the section whose start tag the reader has read, in pieces cut at the
    // starts of its data elements: each piece is read on a thread of its own, and what the
    // pieces read is made into the model here, in the order of the document. From the first
    // thing a piece leaves to the section reader (a damage, an element other than the data
    // elements, a cut that proves no element boundary) on, rest reads the section the usual
    // way, from that element to the section's end tag; rest is null when the section was
    // cancelled. False when the section is read in one piece (nothing was read then).
    bool readInPieces(
        FastXmlReader& reader, const ZriSectionFeed& feed, std::unique_ptr<FastXmlReader>& rest);
    // The section's data elements from the reader on, up to its end tag; false after an error.
    template <typename Reader> bool readElements(Reader& reader);
    // The data element the reader stands on the start tag of, by its name.
    template <typename Reader> void readDataElement(Reader& reader);
    // Reads one piece on a worker thread: the data elements from its start up to the start of
    // the next piece. What the section reader itself must read (anything it would report on) is
    // left to it. Releasing: the bytes are a read-only file mapping, whose pages the piece
    // hands back once it is read.
    static void readPiece(Piece& piece, const char* data, const char* dataEnd, bool releasing);
    // A "data3D" element, from its start tag to its end tag, into the piece's arrays; false
    // when the section reader must read it (the reader is then after the element, or carries
    // an error).
    static bool readPieceSurface(FastXmlReader& reader, PieceReading& reading, PieceElement& read);
    // The same for a "dataLines" element: its points and the corners of its segments.
    static bool readPieceLines(FastXmlReader& reader, PieceReading& reading, PieceElement& read);
    // The same for a "dataText" element: its items, the element's own one first.
    static bool readPieceText(FastXmlReader& reader, PieceReading& reading, PieceElement& read);
    // Keeps the refId of the element just opened in the piece's texts; false without memory.
    static bool keepRefId(FastXmlReader& reader, PieceReading& reading, PieceElement& read);
    // Makes what a piece read of one surface element into the model, as readData3D does.
    void takeSurface(const PieceReading& reading, const PieceElement& read);
    // The same for a line set, as readDataLines does.
    void takeLines(const PieceReading& reading, const PieceElement& read);
    // The same for a text, as readDataText does.
    void takeText(const PieceReading& reading, const PieceElement& read);
    // Gives the text the items read, at their positions (transformed already), which merge.
    void setTextItems(domainGeometry3D::ObjectText* text, geometry3D::PointList& points,
        QVector<domainGeometry3D::TextItem>& items);
    // The optimal box and plan box of the texts of "optOBB" and "optOBBxy".
    void setOptObb(const QStringView (&texts)[4], domainGeometry3D::GeometryBoundedElement* target);
    void setOptObbXY(const QStringView (&texts)[4],
        domainGeometry3D::GeometryBoundedElement* target);

    // The object of the element's "refID" when it is of class T, its root container's
    // transformation selected; null (with a diagnostic for a missing object or a wrong class)
    // when the element is to be passed over.
    template <typename T, typename Reader> T* findObject(Reader& reader, const char* function);
    template <typename T> T* findObject(QStringView refId, const char* function);
    domainGeometry3D::GeometricContainer* containerRoot(
        domainGeometry3D::GeometricContainer* container) const;
    void selectRoot(domainGeometry3D::GeometricContainer* root);
    template <typename Reader> bool cancelled(Reader& reader) const;
    template <typename Reader> void reportOffset(const Reader& reader) const;
    // Corner 1, 2 or 3 ("p1", "p2", "p3") when it names a point read before.
    template <typename Reader>
    bool readCorner(const Reader& reader, const char* function, int corner, quint32& number) const;
    template <typename Reader> geometry3D::Point readTransformedPoint(const Reader& reader) const;
    void clearSurfaceBuffers();
    // Hands what was read of the current surface on; its mesh is made with those of the next
    // surfaces, on all cores.
    void finishSurface();
    // Also finishes the pending line sets and texts.
    void finishPendingSurfaces();
    void dropPendingSurfaces();
    // Hands a text whose items were added with its render data held on; the meshes of its
    // items are made with those of the next texts, on all cores.
    void finishText(domainGeometry3D::ObjectText* text, qint64 weight);
    void finishPendingTexts();
    // Hands the points (transformed already) and segment corners read of a line set on; its
    // lines are set with those of the next line sets, on all cores.
    void finishLines(domainGeometry3D::ObjectLines* lines, QVector<geometry3D::Point> points,
        QVector<quint32> indices);
    void finishPendingLines();
    // What a surface becomes once it has its mesh: lines when only rings were read, a generic
    // element when nothing was.
    void settleSurface(domainGeometry3D::Surface* surface, bool withoutRings);
    void replaceByLines(domainGeometry3D::Surface* surface);
    // Passes the element over; a data element does not nest in another one.
    template <typename Reader>
    bool readAlignment(
        domainGeometry3D::ObjectAlignment& alignment, Reader& reader, bool& withinSite);
    template <typename Reader> bool skipNestedData(Reader& reader, const char* function) const;
    void replaceElement(domainGeometry3D::GeometricElement* old, model::Element* replacement);
    QString logPrefix() const;

    DataZri& m_driver;
    domainBim::ImportOptions m_options;

    domainGeometry3D::GeometricContainer* m_root = nullptr;
    bool m_rootSelected = false;
    // The element reader left the stream on the token the section loop takes next.
    bool m_pendingToken = false;

    domainGeometry3D::Surface* m_surface = nullptr;
    QVector<geometry3D::Point> m_points;
    QVector<quint32> m_indices;
    QVector<basic::TriangleUV> m_texCoords;
    QVector<qint32> m_polygonIndices;
    // The face of each triangle (-1 for none), the planarity of each face, and the face being
    // read and its depth.
    QVector<qint32> m_faceIndices;
    QVector<int> m_facePlanarity;
    qint32 m_face = -1;
    int m_faceDepth = -1;
    // Whether the surface's triangles stand in faces: it is then not grouped again.
    bool m_facesGiven = false;
    QVector<QVector<quint32>> m_rings;
    bool m_insidePolygon = false;
    QSet<TriangleKey> m_triangleKeys;

    // What was read of surfaces whose meshes are not made yet, in the order of the document.
    struct PendingSurface
    {
        domainGeometry3D::Surface* surface;
        QVector<geometry3D::Point> points;
        QVector<quint32> indices;
        QVector<basic::TriangleUV> texCoords;
        QVector<qint32> polygonIndices;
        QVector<qint32> faceIndices;
        QVector<int> facePlanarity;
        QVector<QVector<quint32>> rings;
        bool facesGiven;
    };
    std::vector<PendingSurface> m_pendingSurfaces;
    QSet<const model::Element*> m_pendingObjects;
    qint64 m_pendingWeight = 0;
    // The texts whose meshes are not made yet, in the order of the document, and the characters
    // of their items.
    std::vector<domainGeometry3D::ObjectText*> m_pendingTexts;
    qint64 m_pendingTextWeight = 0;
    // The line sets whose lines are not set yet, in the order of the document, and their points
    // and corners.
    struct PendingLines
    {
        domainGeometry3D::ObjectLines* lines;
        QVector<geometry3D::Point> points;
        QVector<quint32> indices;
    };
    std::vector<PendingLines> m_pendingLines;
    qint64 m_pendingLinesWeight = 0;
};

} // namespace datamodelZri
