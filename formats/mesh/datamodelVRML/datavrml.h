#pragma once

#include "vrmlshapes.h"

#include <geometry/point3d.h>

#include <basic/namenumbers.h>
#include <basic/progress.h>
#include <basic/triangleuv.h>

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelVRML {

class Factory;

// Reads a VRML 2.0 (VRML97) text scene into the factory's geometry model: model "VRML Model
// [<file name>]", an import root container (identifier the file name without blanks, name the
// file name, "ImportFileName") and below it one container per Transform or Group that holds
// geometry, each a direct child of the root. Read are Transform and Group with their
// translation, rotation, scale, scaleOrientation and center, Shape with its Appearance
// (Material, ImageTexture) and one geometry of IndexedFaceSet, IndexedLineSet, Box, Cylinder,
// Cone, Sphere, Extrusion or ElevationGrid; DEF names name containers, elements and materials,
// USE repeats a Transform, Group, Shape, geometry, Appearance, Material or Coordinate defined
// before. PROTO instances and Inline files are read as the nodes they stand for (see
// SceneExpander). A Switch reads the choice its whichChoice names, none for -1. Every other node
// is passed over whole, but the Transforms, Groups and Shapes inside it (the levels of a LOD,
// ...) are read. Points are placed by
// the Transforms around them and then by the import options as every mesh reader places them
// (datamodelMesh::transformPoint: axis selectors, scale, offset, rotation).
//
// What the scene draws and the reader does not read (Text, PointSet, nodes of unknown types,
// Inlines it may not follow, ...) is named with its number in one message at the end. A scene
// that gives no element at all is a failure.
//
// The identifier prefix is the file name without folder and blanks; importFile writes it into
// the options' namespace. Identifiers are unique within the model: a second element or
// container of a taken identifier gets "-1", "-2", ... appended.
//
// importFile answers an ErrorCode. On every code but 1 the model is deleted, except on a
// cancel while the file is read (0) and a file that cannot be opened (-1, nothing is made).
// A file that ends before its structure does (braces that do not pair, a list, a string or a
// top-level statement left open, a file of comments only without its last line end) is read as
// no scene.
class DataVRML : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataVRML)

public:
    enum ErrorCode {
        Success = 1,
        Cancelled = 0,
        ErrorOpen = -1,
        // A number of a point or texture-coordinate list does not parse.
        ErrorNumber = -3,
        // A token of an index list is no integer.
        ErrorIndex = -4,
        // An expected "{" or "[" is missing, or a list ends early.
        ErrorBlock = -5,
        // Lines were to be built without a line element.
        ErrorNoLines = -6,
        // A Shape has no geometry that was read, or a Box does not give three sizes.
        ErrorGeometry = -7,
        // A node starts too close to the end of the file, or a list has no closing "]".
        ErrorEnd = -9,
        // A coordinate index list without points, or an empty point list.
        ErrorNoPoints = -10,
        // A field of a Transform or Material is no number.
        ErrorFieldValue = -12,
        // An ImageTexture url has no value.
        ErrorUrl = -13,
        // A texture file is missing or does not load.
        ErrorTexture = -14,
        // A texture without material, or a Material named with USE that is unknown.
        ErrorMaterial = -15,
        // A Coordinate named with USE that is unknown.
        ErrorCoordinateUse = -19,
        // A polygon with fewer than three usable corners.
        ErrorPolygon = -21,
        // The braces of the file do not pair.
        ErrorBraces = -22,
        // The file ends inside a string, a list or a statement: it was cut off.
        ErrorCutOff = -23,
        // Transforms and Groups are nested deeper than basic::maximumNestingDepth.
        ErrorNesting = -24,
        // USE repeats more nodes, or more of the file, than any real scene: definitions that
        // each use the one before twice would double the work with every line.
        ErrorRepeats = -25,
        // The scene gives no element.
        ErrorNoGeometry = -26,
        // PROTO instances and Inline files nest too deep or grow the scene past its limit.
        ErrorExpansion = -27
    };

    DataVRML();
    ~DataVRML() override;

    int importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);

    // Empties the reader: no current element, material or container, counters 0, no tokens.
    void clear();

private:
    struct TransformRecord
    {
        geometry3D::Point translation;
        double rotation[4] = {0.0, 0.0, 1.0, 0.0};
        geometry3D::Point scale = geometry3D::Point(1.0, 1.0, 1.0);
        double scaleOrientation[4] = {0.0, 0.0, 1.0, 0.0};
        geometry3D::Point center;
        QString name;
        bool group = false;
        domainGeometry3D::GeometricContainer* container = nullptr;
        // The fields as one map: a point p becomes linear p + offset.
        Linear3 linear;
        geometry3D::Point offset;

        // T * C * R * SR * S * -SR * -C, as the fields define a Transform.
        void compose();
    };

    struct MaterialValues
    {
        QString name;
        float diffuse[3] = {1.0f, 1.0f, 1.0f};
        float emissive[3] = {0.0f, 0.0f, 0.0f};
        float specular[3] = {1.0f, 1.0f, 1.0f};
        float ambientIntensity = 1.0f;
        float shininess = 0.5f;
        float transparency = 0.0f;
    };

    using UV = QPair<float, float>;

    bool readTokens(const QString& fileName, int& status);
    // Walks the tokens from begin up to end for Transform, Group and Shape nodes.
    int walk(int begin, int end);
    // The node at pos (DEF, USE, Transform, Group or Shape; any other token is passed over).
    int walkNode(int& pos);
    // The node's "{" right after pos (DEF and USE names already passed); -1 without one.
    int blockStart(int pos) const;
    int blockEndOf(int start) const { return m_blockEnd.at(start); }

    int handleTransform(int& pos, const QString& name, bool group);
    // The fields of the Transform whose block begins at start.
    int readTransformFields(int start, TransformRecord& record);
    int handleShape(int& pos);
    int handleUse(int& pos);
    // A Switch reads only the node its whichChoice names from "choice" (or "children"), and
    // none for -1 or a number beyond the list.
    int handleSwitch(int& pos);
    // The last token of the node (with DEF or USE) that begins at pos, within end.
    int nodeEndOf(int pos, int end) const;
    int readValues(int n, double* out, int& pos);
    // Remembers the token as the first value that is no number; the error.
    int badValue(int token, int error);

    int handleAppearance(int& pos);
    int handleMaterial(int& pos);
    int readMaterialFields(MaterialValues& values, int& pos);
    int handleImageTexture(int& pos);
    int handleGeometry(int& pos);
    // The geometry node whose type stands at pos.
    int handleGeometryNode(int& pos);
    // Moves pos from the "{" of a node inside a geometry node to its "}"; colours count as not
    // read.
    void passNode(int& pos);
    int handleIndexedFaceSet(int& pos);
    int handleIndexedLineSet(int& pos);
    int handleBox(int& pos);
    int handleCylinder(int& pos);
    int handleCone(int& pos);
    int handleSphere(int& pos);
    int handleExtrusion(int& pos);
    int handleElevationGrid(int& pos);
    // A surface of the mesh (in the node's coordinates) named by the default; a mesh without
    // triangles counts the node as not read.
    void addMesh(const ShapeMesh& mesh, const QString& fallback);
    // The numbers of the field value after pos: a bracketed list or the numbers that follow.
    // pos ends on the last token of the value.
    bool readNumbers(int& pos, int end, QVector<double>& out) const;
    int handleCoordinate(int& pos);
    int handlePointCoordinates(int& pos, QVector<geometry3D::Point>& points);
    int handleTextureCoordinates(int& pos);
    int handleCoordIndexFace(int& pos);
    int handleTexCoordIndex(int& pos);
    int handleCoordIndexLine(int& pos);
    int readIndexList(int& pos, QVector<QVector<int>>& faces);
    int tesselatePolygon(const QVector<int>& face, QVector<int>& out) const;
    int createLines(const QVector<geometry3D::Point>& points);

    domainGeometry3D::Material* materialFor(const MaterialValues& values);
    domainGeometry3D::Material* getDefaultMaterial();
    domainGeometry3D::Material* getDefaultLineMaterial();

    void updateContainer();
    // Name and identifier of a new element by the innermost Transform's name or the default;
    // the factory numbers an identifier another object holds when it registers the element.
    void nameElement(const QString& fallback, QString& id, QString& name) const;
    void registerElement(domainGeometry3D::GeometricElement* element);
    // The primitive surface just made joins the model under the name, registered and placed;
    // when it could not be made, the node of the type counts as not read.
    void addPrimitive(const QString& name, const QString& type);
    // By the Transforms around the node, innermost first (no axis selectors).
    geometry3D::Point placePoint(geometry3D::Point point) const;
    // placePoint, then the import options' placement.
    geometry3D::Point transformPoint(const geometry3D::Point& point) const;
    void transformElement(domainGeometry3D::GeometricElement* element) const;
    void finishShape();
    bool isCancelled();
    // Where the node named by the DEF closest before pos begins (its type); -1 when none.
    int definitionBefore(const QString& name, int pos) const;
    void collectDefinitions();
    // A node of a type no browser knows counts as not read.
    void noteNode(int pos);
    void reportNotRead(const QMap<QString, int>& expanderCounts);

    QStringList m_tokens;
    QVector<int> m_tokenLines;
    // The file of each token: an index into m_files (the scene, then its Inline files).
    QVector<int> m_tokenFiles;
    QStringList m_files;
    QVector<int> m_blockEnd;
    int m_tokenCount = 0;
    // The points of the current node, placed.
    QVector<geometry3D::Point> m_points;
    QVector<UV> m_textureCoordinates;
    QVector<int> m_triangles;
    QVector<basic::TriangleUV> m_textureTriples;
    QVector<QVector<int>> m_polylines;
    // Coordinate nodes named with DEF, as read (the Transforms of each USE place them).
    QHash<QString, QVector<geometry3D::Point>> m_coordinateSets;
    // The nodes named with DEF: the positions of their types, in the order of the file.
    QHash<QString, QVector<int>> m_definitions;
    // Nodes the scene draws that were not read, by type.
    QMap<QString, int> m_notRead;
    int m_elementCount = 0;
    // Materials made for Material nodes without name, by all their values.
    QHash<QString, domainGeometry3D::Material*> m_unnamedMaterials;
    basic::NameNumbers m_materialNames;
    QVector<TransformRecord> m_transforms;
    int m_useDepth = 0;
    // The Switch nodes read inside each other, each chosen node read within its Switch.
    int m_switchDepth = 0;
    // The token of the first value that is not a number, or -1.
    int m_badValueToken = -1;
    // The nodes walked again for USE so far, and the tokens of those nodes.
    int m_useRepeats = 0;
    qint64 m_useTokens = 0;
    int m_shapeCounter = 0;
    int m_groupCounter = 0;
    int m_totalShapes = 0;
    domainGeometry3D::Surface* m_surface = nullptr;
    domainGeometry3D::ObjectLines* m_lines = nullptr;
    domainGeometry3D::GeometricContainer* m_container = nullptr;
    domainGeometry3D::Material* m_material = nullptr;
    QString m_fileName;
    QString m_prefix;
    qint64 m_fileSize = 0;
    // The line of a string, or of the last line of a file without tokens, that the file's end
    // left open; 0 when none.
    int m_openLine = 0;
    int m_lastStatus = 0;
    Factory* m_factory = nullptr;
};

} // namespace datamodelVRML
