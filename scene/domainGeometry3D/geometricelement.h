#pragma once

#include <domainGeometry3D/geometryboundedelement.h>

#include <geometry/point3d.h>

#include <QList>
#include <QVariantMap>
#include <QVector>

#include <memory>

class QPainter;

namespace domainGeometry3D {

class Material;
class PlacedVertices;
class Surface;

// The base of every element with geometry of its own (surfaces, lines, points, texts,
// alignments, point clouds). It owns the element's vertices (metres), refers to a current and
// an original material of its model, and is at the same time the container of its openings
// and composite parts, which are geometric elements themselves: element and container are one
// node of the object tree.
class GeometricElement : public GeometryBoundedElement, public model::IContainer
{
public:
    // Called with the registered user data, the element and its new current material after
    // every change of the current material.
    using ChangeCallback = void (*)(void* userData, GeometricElement* element, Material* material);

    // No vertices, no materials, no callbacks. The concrete class joins the parent, when
    // given, as a counted child.
    GeometricElement(model::IContainer* parent, const QString& id, const QString& name);
    ~GeometricElement() override;

    // A blank type text only, as for every container.
    bool acceptsChildType(const QString& type) const override;

    // Resets the box and extends it by every vertex.
    void computeBoundingBox() override;
    void setBoundingBox(const geometry3D::BoundingBox& box) override;
    geometry3D::OBB computeOBBRotated(double angle1, double angle2, double angle3) const override;
    geometry3D::OBB computeOBB(double tolerance) const override;
    // Over the vertices' x and y.
    geometry2D::OBB computeOBB2DAtAngle(double angle) const override;
    geometry2D::OBB computeOBB2D(double tolerance) const override;
    // Moves every vertex, then brings the cached volumes after it.
    void transform(const geometry3D::STR& str) override;

    // Rebuilds derived data and render data after the geometry changed.
    virtual void rebuildRenderData() = 0;
    // Makes the render data that only a selected element shows, when asked for the first time:
    // the lines of its triangles (tessellation) and of its normal vectors. Nothing by default.
    virtual void prepareSelectionRenderData(bool tessellation, bool normals);
    // Whether the object of the element's parent node is a geometric element.
    virtual bool isCompositePart() const;
    // Whether any child of the element is a geometric element.
    virtual bool hasCompositeParts() const;
    // Whether the element is an opening of its parent element rather than a part of it.
    virtual bool isOpening() const { return false; }
    // A cloud of points, drawn as its point meshes.
    virtual bool isPointCloud() const { return false; }
    // Pointers to the vertices, in array order.
    virtual QList<geometry3D::Point*> getVertexList();
    // Reorders the coordinates of every vertex (geometry3D::Point::reorderAxes): each code
    // picks the source of one new coordinate, 0, 1, 2 for x, y, z and -1, -2, -3 for their
    // negatives. The identity order (0, 1, 2), and any code outside -3 to 2, leave the
    // vertices as they are.
    virtual void permuteAxes(int a, int b, int c);
    // The first vertex whose squared distance to the point is below 1e-12, or null.
    virtual geometry3D::Point* findVertex(double x, double y, double z);
    virtual int getVertexCount() const;
    virtual int getPolygonCount() const;
    virtual int getTriangleCount() const = 0;
    virtual int getLineCount() const = 0;
    // The element's geometry as a key/value map, apart from its identity map.
    virtual QVariantMap geometryToVariantMap() const = 0;
    // Reads the geometry back; false here, where there is nothing to read.
    virtual bool geometryFromVariantMap(const QVariantMap& map);
    // Draws the element in plan; nothing here.
    virtual void drawPlan(QPainter& painter) const;
    // Lets the element show the new current material (null for none); nothing here.
    virtual void onMaterialChanged(Material* material);

    // Null for an index outside the vertex array. An element that shows shared vertices placed
    // takes a copy of its own first for the address of a changeable vertex, and answers the
    // placed array that is made once for the address of a constant one.
    geometry3D::Point* getVertex(int index);
    const geometry3D::Point* getVertex(int index) const;
    // Vertex index, placed when the element shows shared vertices; 0 <= index < count.
    geometry3D::Point vertexAt(int index) const;
    // The shared vertices the element shows placed; null when it holds its own.
    const PlacedVertices* placedVertices() const { return m_showsPlaced ? m_placed : nullptr; }
    // Whether every coordinate of every vertex is a number within the site limit
    // (geometry3D::withinSite). Placed vertices answer what their box found when it was taken
    // after their last move, without placing them again.
    bool verticesWithinSite() const;
    // Null for an element without vertices.
    geometry3D::Point* getFirstVertex();

    // Makes the material current; the first material the element receives also becomes its
    // original material. Null is ignored.
    void setMaterial(Material* material);
    // Makes the original material current again; nothing when there is none.
    void resetMaterial();
    // Makes the material both current and original, for program-made elements that get their
    // default material. Null is ignored.
    void setInitialMaterial(Material* material);
    Material* getMaterial() const { return m_material; }
    // The original material, or the current one when no original is recorded, or null.
    Material* getOriginalMaterial() const;
    // The identifier of the current material; empty without one.
    QString getMaterialID() const;

    // The counted children that are not openings (a container's childCount).
    int getCompositePartCount() const { return childCount(); }
    // Appends the object of every counted child that is not an opening; the list is not
    // cleared first.
    void getCompositeParts(QList<model::IObject*>& parts) const;
    // Marks the surface as an opening and adds it at the end of the counted children; a
    // surface with another parent leaves it. Nothing for null.
    void addOpening(Surface* opening);
    // Whether any counted child is a surface marked as an opening.
    bool hasOpenings() const;
    // Appends the counted children that are surfaces marked as openings, in child order; the
    // list is not cleared first.
    void getOpenings(QList<Surface*>& openings) const;

    // Registers the user data and the function; a null function unregisters.
    void setChangeCallback(void* userData, ChangeCallback callback);

protected:
    // The points of a flat coordinate list "x, y, z, x, y, z, ..." of a geometry map; an
    // incomplete last point is dropped.
    static QVector<geometry3D::Point> pointsFromVariantList(const QVariantList& coordinates);
    // Takes the array of count points over as the element's vertices, releasing the former
    // ones. A null array or a count below 1 leaves the element without vertices.
    void setVertices(std::unique_ptr<geometry3D::Point[]> vertices, int count);
    // Shows the shared vertices placed instead of vertices of its own.
    void setPlacedVertices(std::unique_ptr<PlacedVertices> placed);
    // The cached box of the placed vertices when it was taken from them after their last move
    // and every one of them lies within the site; null otherwise, and for own vertices.
    const geometry3D::BoundingBox* placedBoxWithinSite() const;
    // Sets the current and the original material without telling anyone, for an element that
    // takes over another element's geometry and look at once.
    void assignMaterialsQuietly(Material* current, Material* original);

private:
    void notifyMaterialChanged();
    // Takes a copy of the placed vertices as the element's own, for a change of them; only
    // while it shows placed vertices.
    void ownPlacedVertices();
    // Frees the vertices, own or placed: the element has none then.
    void releaseVertices();
    QVector<geometry3D::Point> vertexVector() const;
    QVector<geometry2D::Point> planVertexVector() const;

    const ElementCallback<ChangeCallback>* m_materialChanged = nullptr;
    // The element's own vertices (an array of m_vertexCount), or, while m_showsPlaced, the
    // shared vertices it shows placed: one word for either, as every element of a model holds
    // it. The element owns what it points to.
    union {
        geometry3D::Point* m_vertices = nullptr;
        PlacedVertices* m_placed;
    };
    Material* m_material = nullptr;
    Material* m_originalMaterial = nullptr;
    int m_vertexCount = 0;
    bool m_showsPlaced = false;
    // While m_showsPlaced: the cached box was taken from the placed vertices after their last
    // move, and whether every one of them lay within the site then.
    bool m_placedBoxTaken = false;
    bool m_placedWithinSite = false;
};

} // namespace domainGeometry3D
