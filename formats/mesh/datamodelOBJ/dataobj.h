#pragma once

#include "surfacemerge.h"

#include <basic/fileutils.h>
#include <basic/progress.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelOBJ {

class Factory;
class ObjTokens;

// The results of the reader and of its line handlers.
enum ObjStatus : int {
    ObjDone = 1,
    ObjCancelled = 0,
    ObjFileNotOpenable = -1,
    // A "v" line with fewer than three coordinates.
    ObjTooFewCoordinates = -2,
    // A coordinate of a "v" or "vt" line that is no number.
    ObjBadNumber = -3,
    // A face or line reference that is no number, 0, or beyond the vertices or texture
    // coordinates read so far.
    ObjBadReference = -4,
    ObjBadTextureReference = -5,
    // Of one material file: it cannot be opened.
    ObjMaterialFileNotOpenable = -7,
    ObjUnknownMaterial = -9,
    // Of one material file: a colour or transparency line before any "newmtl" or without value.
    ObjMaterialWithoutValue = -10,
    // Of one material file: a value that is no number.
    ObjMaterialBadNumber = -11,
    ObjNoTextureValues = -13,
    ObjNoMaterialFile = -14,
    // The file was read to its end but holds no face or line that could be imported.
    ObjNothingImported = -15
};

// Reads one Wavefront OBJ file, with the MTL libraries it names, into the factory's geometry
// model: model "OBJ Model [<file name>]", an import root container (a new identifier, the file
// name as name, the property "ImportFileName") and below it a container per "g" group
// (namespace + "::C-" + group name), surfaces (namespace + "::S-" + object name, or the
// material's name for unnamed objects) and line objects ("::L-"), identifiers made unique with
// "-1", "-2", ... Points are placed by the import options (axes, scale, offset, rotation; see
// datamodelMesh::transformPoint). A line ending in "\" continues on the next one. Convex faces
// are fanned into triangles, concave ones triangulated by the face mesher; references may count
// back from the last vertex or texture coordinate read (-1). Lines take "v" or "v/vt"
// references. Vertex normals, smoothing groups and other keywords are ignored; vertex colours,
// points and free-form curves and surfaces are not imported and are counted in a warning. One
// reader serves one import.
//
// importFile answers an ObjStatus: 1 read (the factory holds the model), 0 cancelled (the
// objects made so far stay), -1 the file cannot be opened (nothing made), -2, -3 and -13 a
// vertex or texture line that stops the import (what was made stays; the caller adds no
// document), -15 a file that gives no surface and no line object (cut off before its first
// face, or holding only what is not imported), which the caller adds no document for either.
// Errors of face, line, "usemtl" and "mtllib" lines are reported as warnings and the
// line is skipped; an MTL error ends the reading of that MTL file only. A file whose last line
// holds something but no line end is read with a warning that it may be cut off: OBJ has no end
// mark, and a statement cut there (a number short of its last digits) reads like a whole one.
class DataOBJ : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataOBJ)

public:
    DataOBJ();
    ~DataOBJ() override;

    int importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);

    // The material library line (the "mtllib" keyword and one or more names ending in ".mtl",
    // which may hold blanks) of an OBJ file in the folder: each named file is read, the last
    // named first; relative names are taken in the folder. 1, or -14 when no name is found.
    int readMaterialLibraryLine(const QString& objFolder, const QString& line);
    // One MTL file into the factory's material table. "d" is the opacity and "Tr" the
    // transparency, as the programs that write MTL mean them ("Tr 0" is opaque); a material's
    // "d" wins over its "Tr", and a colour line without a fourth value keeps what they gave.
    // A black "Ka" leaves the ambient colour to follow the material's "Kd".
    // 1 read to its end, -7 not openable, -10
    // a colour or transparency line without material or value, -11 a value that is no number
    // (the values read before stay).
    int readMaterialFile(const basic::FolderPath& path);

private:
    struct FaceTriangle
    {
        int vertex[3];
        int texture[3];
    };

    void reset();
    // Frees the file's vertices and texture coordinates and the tables of finishing elements.
    void releaseParseData();
    int handleVertex(const ObjTokens& parts);
    int handleTextureCoordinate(const ObjTokens& parts);
    int handleFace(const ObjTokens& parts);
    int handleLine(const ObjTokens& parts);
    void handleObject(const ObjTokens& parts);
    void handleGroup(const ObjTokens& parts);
    int handleUseMaterial(const ObjTokens& parts);
    void finishObjects();
    void finishLines();
    void finishSurface();
    domainGeometry3D::Material* fallbackMaterial(const char* name, float diffuse);
    void beginLocalVertices();
    // The element's own index of a 1-based reference into the file's vertices.
    quint32 localVertex(int reference);
    void endLocalVertices();
    int readMaterialText(const QString& path, std::string_view text);
    // A texture that is not where the material file says: reported, and the user asked to
    // ignore it (for this one or for all of the file) or to choose the file. The chosen path,
    // else empty.
    QString missingTexture(const QString& path);

    // Statements whose numbers were refused: how many, and the line of the first.
    struct BadNumbers
    {
        int count = 0;
        int firstLine = 0;
        void note(int line)
        {
            if (count++ == 0)
                firstLine = line;
        }
    };
    // Whether the vertex (from 1) of a face or line is one whose numbers were refused.
    bool isBadVertex(int vertex) const { return m_badVertices[std::size_t(vertex - 1)] != 0; }
    void reportBadNumbers();

    Factory* m_factory = nullptr;
    QString m_nameSpace;
    QVector<geometry3D::Point> m_vertices;
    QVector<float> m_textureCoordinates;
    // Per vertex and texture coordinate: whether one of its numbers is no number or lies beyond
    // any real site; the faces and lines that use such a vertex are left out, the faces that
    // use such a texture coordinate go without texture.
    std::vector<char> m_badVertices;
    std::vector<char> m_badTextureCoordinates;
    BadNumbers m_badVertexCount;
    BadNumbers m_badTextureCount;
    int m_leftOutElements = 0;
    int m_untexturedFaces = 0;
    QVector<FaceTriangle> m_triangles;
    QVector<quint32> m_segments;
    // The vertices of the element being finished, and where each file vertex stands among
    // them (-1: not used); only the entries touched are reset.
    QVector<geometry3D::Point> m_localPoints;
    std::vector<int> m_localIndex;
    std::vector<int> m_touched;
    SurfaceMergeQueue m_merges;
    domainGeometry3D::GeometricContainer* m_container = nullptr;
    domainGeometry3D::Surface* m_surface = nullptr;
    domainGeometry3D::ObjectLines* m_lines = nullptr;
    domainGeometry3D::Material* m_material = nullptr;
    domainGeometry3D::Material* m_mtlMaterial = nullptr;
    QString m_objectName;
    std::string m_lastKeyword;
    int m_groupCount = 0;
    int m_surfaceCount = 0;
    int m_linesCount = 0;
    // The face and line statements met, and the surfaces and line objects finished with at
    // least one triangle or segment.
    int m_elementStatements = 0;
    int m_filledElements = 0;
    int m_lineNumber = 0;
    int m_crossingFaces = 0;
    int m_freeFormStatements = 0;
    int m_colouredVertices = 0;
    bool m_importTextures = true;
    bool m_ignoreMissingTextures = false;
};

} // namespace datamodelOBJ
