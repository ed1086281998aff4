#pragma once

#include <domainGeometry3D/objecttext.h>

#include <geometry/boundingbox.h>
#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <model/propertydata.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

namespace domainGeometry3D {
class Material;
}

namespace datamodelDWG {

class Entity;

// The kinds of entity record (Entity::getType).
enum EntityKind {
    KindGeneric = 0,
    KindLines = 1,
    KindSolid = 2,
    KindText = 3,
    KindBlockRef = 4,
    KindComposite = 5,
    KindPoint = 6,
};

// The import's record of one drawing entity, or of one part of a composite, between reading
// and the creation of model objects. It keeps everything the model building needs in drawing
// units and coordinates, with no reference to the drawing layer.
class Entity
{
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();
    virtual int getType() const { return KindGeneric; }

    QString handle;
    QString id;
    QString className;
    QString layerHandle;
    QString ownerBlockHandle;
    QString originalClassName;
    QString originalDxfName;
    QString appDescription;
    bool visible = true;
    bool ignored = false;
    int colorIndex = 257;
    domainGeometry3D::Material* material = nullptr;
    bool hasBoundingBox = false;
    geometry3D::BoundingBox boundingBox;
    // By property name; setting a name again replaces its datatype and value.
    QHash<QString, model::zriPropertyData> properties;

    void setProperty(const QString& name, int dataType, const QVariant& value);
};

struct Segment
{
    geometry3D::Point start;
    geometry3D::Point end;
};

class EntityLines : public Entity
{
public:
    int getType() const override { return KindLines; }
    QVector<Segment> segments;
};

struct Triangle
{
    geometry3D::Point corners[3];
};

class EntitySolid : public Entity
{
public:
    int getType() const override { return KindSolid; }
    void appendTriangles(const QVector<Triangle>& more) { triangles += more; }
    QVector<Triangle> triangles;
};

class EntityText : public Entity
{
public:
    int getType() const override { return KindText; }
    QVector<domainGeometry3D::TextItem> textItems;
    // The insertion point of each item, by index.
    QVector<geometry3D::Point> insertionPoints;
};

class EntityBlockRef : public Entity
{
public:
    EntityBlockRef();
    ~EntityBlockRef() override;
    int getType() const override { return KindBlockRef; }
    QString referencedBlock;
    geometry3D::Point position;
    double rotation = 0.0;
    geometry3D::Point scaleFactors = geometry3D::Point(1, 1, 1);
    geometry3D::Point normal;
    vmp::aMatrix transform;
    // An array of placements (a multiple insert): columns by rows, each cell moved from the
    // insertion point by its column times columnStep and its row times rowStep (in world
    // coordinates, the reference's rotation included, its scale not). A count whose spacing
    // is zero counts as one, since all its cells would lie on one another.
    int columns = 1;
    int rows = 1;
    geometry3D::Point columnStep;
    geometry3D::Point rowStep;
    // Owned.
    QList<EntityText*> attributes;

    geometry3D::Point cellOffset(int column, int row) const
    {
        return columnStep * double(column) + rowStep * double(row);
    }
};

class EntityComposite : public Entity
{
public:
    ~EntityComposite() override;
    int getType() const override { return KindComposite; }
    // Owned, each in the order the parts were made.
    QList<EntitySolid*> solids;
    QList<EntityLines*> lines;
    QList<EntityText*> texts;
};

class EntityPoint : public Entity
{
public:
    int getType() const override { return KindPoint; }
    geometry3D::Point point;
};

// The record of one layer table record.
struct Layer
{
    QString handle;
    QString name;
    QString description;
    bool off = false;
    bool frozen = false;
    int colorIndex = 257;
    domainGeometry3D::Material* material = nullptr;
};

// The group tables of small entities merged inside one block, by group kind.
enum GroupKind {
    GroupLines = 0,
    GroupLwPolylines,
    Group2dPolylines,
    Group3dPolylines,
    GroupArcs,
    GroupFaces,
    GroupKindCount
};

// The record of one block table record with its entity records, which it owns.
class Block
{
public:
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();

    // (effective colour index, layer handle as a number).
    using GroupKey = QPair<int, quint64>;

    bool isExternalReference = false;
    QString path;
    QString handle;
    QString name;
    geometry3D::Point basePoint;
    geometry3D::BoundingBox extents;
    // In the order the records were added, each once.
    QList<Entity*> entities;
    // The twelve merge maps: per group kind one for visible and one for invisible entities.
    QHash<GroupKey, Entity*> mergeMaps[GroupKindCount][2];
    int colorIndex = 257;
    domainGeometry3D::Material* material = nullptr;

    // Adds the record unless it is there already; false then.
    bool addEntity(Entity* entity);
    // Hands the records over to the caller, in their order: the block keeps none, and its
    // merge maps are emptied.
    QList<Entity*> takeEntities();

private:
    QSet<Entity*> m_entitySet;
};

} // namespace datamodelDWG
