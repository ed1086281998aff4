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
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>

namespace domainGeometry3D {
class Material;
}

namespace datamodelDWG {

class Entity;

// The properties of a record by name, in the order first set; setting a name again replaces
// its datatype and value. They are kept in one small array, as a drawing makes many records.
class RecordProperties
{
public:
    struct Entry
    {
        QString name;
        int dataType = 0;
        QVariant value;
    };

    void set(const QString& name, int dataType, const QVariant& value);
    bool contains(const QString& name) const { return find(name) >= 0; }
    // The entry of the name; an empty one for a name not set.
    Entry value(const QString& name) const;
    QStringList keys() const;
    int size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QVector<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QVector<Entry>::const_iterator end() const { return m_entries.cend(); }

private:
    int find(const QString& name) const;

    QVector<Entry> m_entries;
};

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
    // Makes in full what the record keeps in short form until the model is built (the ring of
    // a circle of the model space); nothing for most records.
    virtual void realise() {}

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
    RecordProperties properties;

    void setProperty(const QString& name, int dataType, const QVariant& value);
};

struct Segment
{
    geometry3D::Point start;
    geometry3D::Point end;
};

// The line segments of a record in the order appended, kept as chains of points: a segment
// that starts exactly where the one before it ended adds only its end point, so that a
// tessellated curve holds each of its points once.
class SegmentChains
{
public:
    class const_iterator
    {
    public:
        Segment operator*() const
        {
            return {m_chains->m_points[m_point], m_chains->m_points[m_point + 1]};
        }
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return m_point == other.m_point; }
        bool operator!=(const const_iterator& other) const { return m_point != other.m_point; }

    private:
        friend class SegmentChains;
        const_iterator(const SegmentChains* chains, int point, int chain)
            : m_chains(chains)
            , m_point(point)
            , m_chain(chain)
        {
        }
        const SegmentChains* m_chains;
        int m_point;
        int m_chain;
    };

    SegmentChains() = default;
    SegmentChains(std::initializer_list<Segment> segments);

    void append(const Segment& segment);
    int size() const { return m_points.size() - m_starts.size(); }
    bool isEmpty() const { return m_points.isEmpty(); }
    // Segment i, 0 <= i < size().
    Segment at(int i) const;
    Segment operator[](int i) const { return at(i); }
    Segment first() const { return at(0); }
    Segment last() const { return {m_points[m_points.size() - 2], m_points.last()}; }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, m_points.size(), m_starts.size()}; }
    // Makes room for the points and chains, so that appending that many allocates once.
    void reserve(int points, int chains);
    // Gives back the room that appending kept in reserve.
    void squeeze();
    // Hands the points over (see points()) and leaves no segments.
    QVector<geometry3D::Point> takePoints();

    // The points of all chains one after another, and the index of each chain's first point
    // among them: chain k runs from chainStarts()[k] to the next chain's start (exclusive).
    const QVector<geometry3D::Point>& points() const { return m_points; }
    const QVector<int>& chainStarts() const { return m_starts; }

private:
    QVector<geometry3D::Point> m_points;
    QVector<int> m_starts;
};

class EntityLines : public Entity
{
public:
    int getType() const override { return KindLines; }
    SegmentChains segments;
};

// A circle of the model space, whose ring of segments is sampled from its centre, plane and
// radius only when it is realised, as a drawing may hold very many circles: the segments are
// then those of a circle sampled at once.
class EntityCircle : public EntityLines
{
public:
    void realise() override;

    geometry3D::Point center;
    // The plane basis.
    geometry3D::Point u;
    geometry3D::Point v;
    double radius = 0.0;

private:
    bool m_realised = false;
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
