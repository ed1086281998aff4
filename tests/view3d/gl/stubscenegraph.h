#pragma once

#include <xqtglData/scenegraphinterface.h>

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
