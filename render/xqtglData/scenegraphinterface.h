#pragma once

#include <geometry/boundingbox.h>
#include <geometry/vector.h>

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace geometry3D {
class Point;
} // namespace geometry3D

namespace model {
class Element;
} // namespace model

namespace xqtgl {

struct RenderCommands;

// Counts over the selected items of one group tag.
struct SelectionStatistics
{
    qint32 selectedCount = 0; // every counted item
    qint32 selectedElements = 0; // items with geometry of their own
    qint32 selectedContainers = 0;
    qint32 selectedCompositeContainers = 0;
    qint32 selectedCompositeParts = 0; // elements among them that belong to a composite
    qint32 selectedGenericElements = 0;
};

// The scene behind the 3D view: it draws, picks, selects and answers bounding boxes, and
// tells the view of its changes through six lists of callbacks, which it calls in a batch
// once per tick. A tag is the group tag of the items an operation acts on.
class ISceneGraph
{
public:
    enum CallbackList {
        BoundingBoxChanged = 0,
        VisibilityChanged = 1,
        SelectionChanged = 2,
        WireChanged = 3,
        LockChanged = 4,
        SceneChanged = 5,
        CallbackListCount = 6,
    };

    using Callback = void (*)(void* receiver);
    // The new scene box as centre and half extents, three floats each.
    using BoundingBoxCallback
        = void (*)(void* receiver, const float* centre, const float* halfExtents);

    ISceneGraph();
    virtual ~ISceneGraph();
    ISceneGraph(const ISceneGraph&) = delete;
    ISceneGraph& operator=(const ISceneGraph&) = delete;

    virtual SelectionStatistics getSelectionStatistics(qint32 tag) const = 0;
    // Adds the draw commands of the drawn meshes to the frame.
    virtual void draw(RenderCommands& commands) = 0;
    // Adds the identifier commands of the pickable meshes to the frame.
    virtual void drawPickIds(RenderCommands& commands) = 0;
    // Mode 1 toggles, any other mode adds to the selection.
    virtual void selectByIds(const quint32* ids, quint32 count, int mode, bool resolveComposites)
        = 0;
    // Whether a composite that one of the items belongs to is selected; a tap on it again
    // then picks the part. No scene knows composites unless it says so.
    virtual bool holdsSelectedComposite(const quint32* ids, quint32 count) const;
    // The frustum in the form of Frustum: six planes, then their absolute normals.
    virtual void selectInRegion(const float* frustum, const float* clipPlanes,
        quint32 clipPlaneCount, bool resolveComposites)
        = 0;
    virtual void selectByRay(const float* origin, const float* direction, bool resolveComposites)
        = 0;
    virtual void applySelectionOperation(int operation, qint32 tag) = 0;
    virtual void applyVisibilityOperation(int operation, qint32 tag) = 0;
    // The normal of a selected surface at the point, seen from the second point; three zeros
    // when none lies there.
    virtual vmp::Vector getNormalAtPoint(
        const geometry3D::Point& point, const geometry3D::Point& viewer) const = 0;
    virtual geometry3D::BoundingBox getBoundingBox() const = 0;
    virtual geometry3D::BoundingBox getVisibleBoundingBox(qint32 tag) const = 0;
    virtual geometry3D::BoundingBox getSelectedBoundingBox(qint32 tag) const = 0;
    // Appends the elements of the visible items of the tag.
    virtual void getVisibleElements(QList<model::Element*>& elements, qint32 tag) const = 0;
    virtual void showGroup(qint32 tag) = 0;
    virtual void hideGroup(qint32 tag) = 0;

    // Appends the pair to the list unless it is listed already. The first form takes every
    // list but BoundingBoxChanged, the second one only that one.
    void addCallback(CallbackList list, void* receiver, Callback function);
    void addCallback(void* receiver, BoundingBoxCallback function);
    // Takes every pair of the receiver out of all six lists, for a receiver that goes away
    // before the scene.
    void removeCallbacks(void* receiver);

protected:
    // Calls the list's pairs in the order they were added.
    void fireCallbacks(CallbackList list) const;
    void fireBoundingBoxCallbacks(const float* centre, const float* halfExtents) const;
    // Empties all six lists.
    void clearCallbacks();

private:
    struct Entry
    {
        void* receiver;
        Callback function;
        BoundingBoxCallback boxFunction;
    };

    std::vector<Entry> m_callbacks[CallbackListCount];
};

// The group tag of a text: from 0, h = h * 101 + c over the bytes of its Latin-1 form up to the
// first zero byte, each taken as a signed 8-bit value, wrapping in 32 bits. "abc" gives 999494.
qint32 groupTag(const QString& text);

} // namespace xqtgl
