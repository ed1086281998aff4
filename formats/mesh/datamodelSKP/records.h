#pragma once

#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

// The records in which the SketchUp reader hands a file to the model builder: plain values that
// hold no reference into the SketchUp interface. Lengths, coordinates and areas are in the
// file's inches; colours are red, green, blue and alpha bytes; an attributes list is empty
// exactly when its has-attributes flag is clear.
namespace datamodelSKP {

struct ColourBytes
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 0;
};

// One value of an attribute dictionary with the datatype code of the property it becomes.
struct AttributeInfo
{
    QString dictionary;
    QString key;
    QVariant value;
    int datatype = -1;
};

using AttributeList = QList<AttributeInfo>;

struct MaterialInfo
{
    QString name;
    bool hasColour = false;
    ColourBytes colour;
    bool hasOpacity = false;
    double opacity = 0.0;
    bool hasTexture = false;
    QString textureFileName;
    double textureScaleS = 0.0;
    double textureScaleT = 0.0;
    // Shared by the copies; null without texture.
    std::shared_ptr<QPixmap> textureImage;
};

struct LayerInfo
{
    QString name;
    bool hasMaterial = false;
    bool visible = true;
    MaterialInfo material;
};

struct FaceVertex
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    float frontU = 0.0f;
    float frontV = 0.0f;
    float backU = 0.0f;
    float backV = 0.0f;
};

struct FaceInfo
{
    QString layerName;
    QString frontMaterialName;
    QString backMaterialName;
    bool hasFrontTexture = false;
    bool frontMaterialAffine = false;
    bool hasBackTexture = false;
    bool backMaterialAffine = false;
    // The builder triangulates the vertex ring itself; the reader never sets it.
    bool singleLoopPolygon = false;
    bool hasAttributes = false;
    bool complex = false;
    double area = 0.0;
    QVector<FaceVertex> vertices;
    QVector<quint64> indices;
    AttributeList attributes;
};

struct EdgeInfo
{
    QString layerName;
    bool hasLayer = false;
    bool hasColour = true;
    bool hasAttributes = false;
    ColourBytes colour;
    geometry3D::Point start;
    geometry3D::Point end;
    AttributeList attributes;
};

struct CurveInfo
{
    bool hasAttributes = false;
    QList<EdgeInfo> edges;
    // Those of the curve's first edge.
    AttributeList attributes;
};

struct PolylineInfo
{
    QString layerName;
    bool hasLayer = false;
    bool hasColour = true;
    bool hasAttributes = false;
    ColourBytes colour;
    QList<geometry3D::Point> points;
    AttributeList attributes;
};

// The 4 x 4 identity.
vmp::aMatrix identityTransform();

struct InstanceInfo
{
    QString guid;
    QString name;
    int entityId = -1;
    QString definitionName;
    QString definitionDescription;
    QString layerName;
    QString materialName;
    bool hasAttributes = false;
    AttributeList attributes;
    vmp::aMatrix transformation = identityTransform();
};

class GroupInfo;

// The content of one entities collection. The groups are owned: a copy copies them deeply.
struct EntitiesInfo
{
    EntitiesInfo();
    EntitiesInfo(const EntitiesInfo& other);
    EntitiesInfo& operator=(const EntitiesInfo& other);
    ~EntitiesInfo();

    // Empties the six lists.
    void clear();
    bool isEmpty() const;

    QList<InstanceInfo> instances;
    QList<GroupInfo*> groups;
    QList<FaceInfo> faces;
    QList<EdgeInfo> edges;
    QList<CurveInfo> curves;
    QList<PolylineInfo> polylines;
};

class GroupInfo
{
public:
    GroupInfo();
    GroupInfo(const GroupInfo& other);
    GroupInfo& operator=(const GroupInfo& other);
    virtual ~GroupInfo();

    QString guid;
    QString name;
    int entityId = -1;
    QString layerName;
    QString spareText;
    bool hasAttributes = false;
    AttributeList attributes;
    vmp::aMatrix transformation = identityTransform();
    // Owned; never null.
    std::unique_ptr<EntitiesInfo> content;
};

struct ComponentDefinitionInfo
{
    QString name;
    QString guid;
    int entityId = -1;
    QString spareText;
    bool hasAttributes = false;
    AttributeList attributes;
    EntitiesInfo entities;
};

struct ModelInfo
{
    QString name;
    QString version;
    QString unit;
    QList<LayerInfo> layers;
    QList<MaterialInfo> materials;
    QList<ComponentDefinitionInfo> componentDefinitions;
    EntitiesInfo entities;
};

} // namespace datamodelSKP
