#pragma once

#include <basic/color.h>

#include <QVariantMap>

namespace domainGeometry3DGL {

// Every switch of how the geometry of the open project is painted and picked in the 3D view.
// The geometry project keeps the current record; the scene reads it through a pointer.
class PainterOptions
{
public:
    PainterOptions() = default;

    // All 27 keys; "drawWired" and "drawEdges" both carry drawEdges, colours are lists of
    // three numbers (red, green, blue).
    QVariantMap toVariantMap() const;
    // Changes only the fields whose keys the map holds; with both "drawWired" and "drawEdges"
    // the latter decides. A colour list shorter than three leaves the missing components 0.
    void fromVariantMap(const QVariantMap& map);

    bool drawSolid = true;
    bool drawEdges = true;
    bool drawTextures = true;
    int edgesWidth = 1; // 0 or less is painted 1 pixel wide
    basic::Color3 edgesColor {0.5f, 0.5f, 0.5f};
    bool drawParts = true; // parts of composites drawn, their composite element suppressed
    bool drawNegative = true; // openings drawn
    bool drawComposites = true; // edges of parts inside a shown composite stay drawn
    bool backfaceCulling = false;
    bool cullSmallGeometry = true;
    int pixelThreshold = 10;
    int alignmentsWidth = 5;
    bool alignmentsDrawLabels = true;
    double alignmentsLabelScaleFactor = 2.0;
    bool alignmentsDrawConstructionLines = false;
    bool alignmentsSelectSegments = false;
    basic::Color3 selectionColor {1.0f, 1.0f, 0.0f};
    basic::Color3 lockColor {0.784f, 0.784f, 0.784f};
    bool drawTesselation = false;
    bool drawNormalVectors = false;
    double scaleFactorNormals = 1.0;
    bool drawOOBB = false;
    bool drawOOBBxy = false;
    bool selectCompositeParts = true;
    bool selectAllCompositeParts = false;
    bool selectVisibleCompPartsOnly = true;
};

} // namespace domainGeometry3DGL
