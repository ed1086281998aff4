#pragma once

#include <geometry/point3d.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

// The objects behind the references of the SketchUp interface (skpapi.h): a SketchUp model as
// plain C++ objects. The interface answers its calls from them, the SketchUp writer builds them,
// and a file back end (SketchUpFiles) turns them into files and back.
namespace datamodelSKP::su {

struct Colour
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;
};

// One value of an attribute dictionary: the type code of the interface (0 empty, 1 byte,
// 2 int16, 3 int32, 4 float, 5 double, 6 bool, 7 colour, 8 time, 9 string, 10 vector; other
// codes are kept as they are) and the value: a number, a bool, a UTF-8 text, a colour as
// (red, green, blue, alpha) list, milliseconds since 1970 for times, (x, y, z) for vectors.
struct TypedValue
{
    int type = 0;
    QVariant value;
};

struct Dictionary
{
    QString name;
    std::vector<std::pair<QString, TypedValue>> entries;
};

class Entity
{
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    Dictionary* dictionary(const QString& name, bool create);

    int id = 0;
    std::vector<std::unique_ptr<Dictionary>> dictionaries;
};

struct Texture
{
    QString fileName;
    int width = 0;
    int height = 0;
    double sScale = 1.0;
    double tScale = 1.0;
    int bitsPerPixel = 32;
    QByteArray pixels;
};

class Material : public Entity
{
public:
    QString name;
    // 0 coloured, 1 textured, 2 colourised texture.
    int type = 0;
    bool hasColour = true;
    Colour colour;
    bool useOpacity = false;
    double opacity = 1.0;
    std::unique_ptr<Texture> texture;
};

class Layer : public Entity
{
public:
    QString name;
    bool visible = true;
    Material* material = nullptr;
};

class DrawingElement : public Entity
{
public:
    Layer* layer = nullptr;
    Material* material = nullptr;
};

class Edge : public DrawingElement
{
public:
    geometry3D::Point start;
    geometry3D::Point end;
    Colour colour = Colour {0, 0, 0, 255};
    // Bounds a face; only the other edges are standalone.
    bool onFace = false;
};

class Curve : public Entity
{
public:
    // Edges of the entities that hold the curve.
    std::vector<Edge*> edges;
};

class Polyline3d : public DrawingElement
{
public:
    QVector<geometry3D::Point> points;
};

// A planar face: its outer loop and its holes. The interface tessellates it through the
// project's mesher.
class Face : public DrawingElement
{
public:
    QVector<geometry3D::Point> outer;
    QVector<QVector<geometry3D::Point>> holes;
    Material* front = nullptr;
    Material* back = nullptr;
    bool complex = false;
};

class Group;
class ComponentInstance;

struct Entities
{
    Entities();
    ~Entities();
    Entities(const Entities&) = delete;
    Entities& operator=(const Entities&) = delete;

    std::vector<std::unique_ptr<ComponentInstance>> instances;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<std::unique_ptr<Edge>> edges;
    std::vector<std::unique_ptr<Curve>> curves;
    std::vector<std::unique_ptr<Polyline3d>> polylines;
};

// Row-major 4 x 4 is not used: the sixteen values are stored column by column, the translation
// in values 12, 13 and 14.
struct Transformation
{
    double values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class ComponentDefinition : public DrawingElement
{
public:
    QString name;
    QString guid;
    QString description;
    Entities entities;
};

class ComponentInstance : public DrawingElement
{
public:
    QString name;
    QString guid;
    ComponentDefinition* definition = nullptr;
    Transformation transformation;
};

class Group : public DrawingElement
{
public:
    QString name;
    QString guid;
    Transformation transformation;
    Entities entities;
};

class Model : public Entity
{
public:
    // With the default layer "Layer0".
    Model();
    ~Model() override;

    // Gives every entity of the model without one a number of its own, and every drawing
    // element without a layer the first layer; false, and nothing numbered, when groups nest
    // deeper than basic::maximumNestingDepth.
    bool numberEntities();

    QString name;
    int versionMajor = 17;
    int versionMinor = 0;
    int versionBuild = 0;
    // 0 inches, 1 feet, 2 millimetres, 3 centimetres, 4 metres.
    int units = 0;
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<ComponentDefinition>> definitions;
    Entities entities;
    // The options by provider ("UnitsOptions") and key.
    std::vector<std::pair<QString, std::vector<std::pair<QString, TypedValue>>>> options;
    bool coplanarFacesMerged = false;
    int savedVersion = -1;
};

} // namespace datamodelSKP::su
