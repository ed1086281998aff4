#pragma once

#include "quadmesh.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/renderobjects.h>
#include <xqtglData/scenegraphinterface.h>

#include <geometry/point3d.h>

#include <QList>
#include <QVector>

#include <algorithm>
#include <limits>

// A scene graph with nothing in it: every query answers empty and every operation does
// nothing. A test derives the few operations it looks at.
class StubSceneGraph : public xqtgl::ISceneGraph
{
public:
    xqtgl::SelectionStatistics getSelectionStatistics(qint32) const override { return {}; }
    void draw(xqtgl::RenderCommands&) override { }
    void drawPickIds(xqtgl::RenderCommands&) override { }
    void selectByIds(const quint32*, quint32, int, bool) override { }
    void selectInRegion(const float*, const float*, quint32, bool) override { }
    void selectByRay(const float*, const float*, bool) override { }
    void applySelectionOperation(int, qint32) override { }
    void applyVisibilityOperation(int, qint32) override { }
    vmp::Vector getNormalAtPoint(const geometry3D::Point&, const geometry3D::Point&) const override
    {
        return vmp::Vector(3);
    }
    geometry3D::BoundingBox getBoundingBox() const override { return {}; }
    geometry3D::BoundingBox getVisibleBoundingBox(qint32) const override { return {}; }
    geometry3D::BoundingBox getSelectedBoundingBox(qint32) const override { return {}; }
    void getVisibleElements(QList<model::Element*>&, qint32) const override { }
    void showGroup(qint32) override { }
    void hideGroup(qint32) override { }
};

// A render mesh of a square of side 2 × half in the plane x = x, facing +x, drawn in the
// material.
inline quint32 xFacingSquare(double x, float half, int material)
{
    return createQuadFacingX(float(x), -half, half, -half, half, material);
}

// A scene of items drawn through the render back end, as the scene graph draws them: each
// item is its number, the render meshes it draws and its box. Meshes are drawn clipped by the
// frame's clip planes and picked by the item's number; the selecting operations record what
// they were asked, and the ray and region selections also tell which items they would select.
class ItemSceneGraph : public StubSceneGraph
{
public:
    struct Item
    {
        quint32 id;
        quint32 mesh;
        geometry3D::BoundingBox box;
    };

    void addItem(quint32 id, quint32 mesh, const geometry3D::BoundingBox& box)
    {
        m_items.append({id, mesh, box});
    }
    const QList<Item>& items() const { return m_items; }

    QList<int> operations;
    QVector<quint32> pickedIds;
    int pickMode = -1;
    bool pickGroups = false;
    int pickCalls = 0;
    // What holdsSelectedComposite answers.
    bool compositeSelected = false;
    bool holdsSelectedComposite(const quint32*, quint32) const override
    {
        return compositeSelected;
    }
    // The items wholly inside the region, leaving out what the clip planes remove.
    QList<quint32> inRegion;
    QVector<float> regionClipPlanes;
    bool rayCast = false;
    geometry3D::Point rayOrigin;
    geometry3D::Point rayDirection;
    // The item whose box the ray meets first; 0 when it meets none.
    quint32 rayHit = 0;

    void draw(xqtgl::RenderCommands& commands) override
    {
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        backend->setClipCommands(commands);
        for (const Item& item : qAsConst(m_items))
            backend->addMesh(commands, item.mesh);
        backend->resetClipCommands(commands);
    }
    void drawPickIds(xqtgl::RenderCommands& commands) override
    {
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        backend->setClipCommands(commands);
        for (const Item& item : qAsConst(m_items))
            backend->addIdMesh(commands, item.mesh, item.id);
        backend->resetClipCommands(commands);
    }
    void selectByIds(const quint32* ids, quint32 count, int mode, bool groups) override
    {
        ++pickCalls;
        pickedIds = QVector<quint32>(ids, ids + count);
        pickMode = mode;
        pickGroups = groups;
    }
    void selectInRegion(
        const float* frustum, const float* clipPlanes, quint32 clipPlaneCount, bool) override
    {
        regionClipPlanes = QVector<float>(clipPlanes, clipPlanes + 4 * clipPlaneCount);
        for (const Item& item : qAsConst(m_items)) {
            if (keptCornersInside(frustum, item.box))
                inRegion << item.id;
        }
    }
    void selectByRay(const float* origin, const float* direction, bool) override
    {
        rayCast = true;
        rayOrigin = geometry3D::Point(origin[0], origin[1], origin[2]);
        rayDirection = geometry3D::Point(direction[0], direction[1], direction[2]);
        rayHit = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (const Item& item : qAsConst(m_items)) {
            const double distance = rayDistance(item.box);
            if (distance < nearest) {
                nearest = distance;
                rayHit = item.id;
            }
        }
    }
    void applySelectionOperation(int operation, qint32) override { operations << operation; }
    geometry3D::BoundingBox getBoundingBox() const override
    {
        geometry3D::BoundingBox box;
        for (const Item& item : m_items)
            box.extend(item.box);
        return box;
    }
    geometry3D::BoundingBox getVisibleBoundingBox(qint32) const override
    {
        return getBoundingBox();
    }

private:
    // Some corner is kept by every clip plane, and every such corner lies on the inner side
    // of the six frustum planes.
    bool keptCornersInside(const float* frustum, const geometry3D::BoundingBox& box) const
    {
        bool anyKept = false;
        for (int corner = 0; corner < 8; ++corner) {
            const double p[3] = {corner & 1 ? box.maxX : box.minX, corner & 2 ? box.maxY : box.minY,
                corner & 4 ? box.maxZ : box.minZ};
            if (!onInnerSide(regionClipPlanes.constData(), regionClipPlanes.size() / 4, p))
                continue;
            anyKept = true;
            if (!onInnerSide(frustum, 6, p))
                return false;
        }
        return anyKept;
    }
    static bool onInnerSide(const float* planes, int count, const double* p)
    {
        for (int plane = 0; plane < count; ++plane) {
            const float* f = planes + 4 * plane;
            if (f[0] * p[0] + f[1] * p[1] + f[2] * p[2] + f[3] < 0.0)
                return false;
        }
        return true;
    }
    // How far along the ray it enters the box (slab test); infinity when it misses.
    double rayDistance(const geometry3D::BoundingBox& box) const
    {
        const double origin[3] = {rayOrigin.x, rayOrigin.y, rayOrigin.z};
        const double direction[3] = {rayDirection.x, rayDirection.y, rayDirection.z};
        const double lower[3] = {box.minX, box.minY, box.minZ};
        const double upper[3] = {box.maxX, box.maxY, box.maxZ};
        double enter = 0.0;
        double leave = std::numeric_limits<double>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            if (direction[axis] == 0.0) {
                if (origin[axis] < lower[axis] || origin[axis] > upper[axis])
                    return std::numeric_limits<double>::infinity();
                continue;
            }
            double t0 = (lower[axis] - origin[axis]) / direction[axis];
            double t1 = (upper[axis] - origin[axis]) / direction[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave ? enter : std::numeric_limits<double>::infinity();
    }

    QList<Item> m_items;
};
