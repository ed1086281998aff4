#pragma once

#include "drawingdatabase.h"

#include <utility>
#include <vector>

namespace drawing {

// The fill of a hatch as triangles over points in its object coordinates, the areas chosen by
// its style from the rings of its loops (an area: a ring less the rings directly inside it).
// False when there is no area or one cannot be meshed.
bool meshFill(
    const HatchData& hatch, std::vector<Point>& points, std::vector<std::vector<int>>& triangles);

// The dashes of the hatch's pattern lines inside its areas (even-odd), in its object
// coordinates at the elevation of its loops; at most a limited number.
void patternSegments(const HatchData& hatch, std::vector<std::pair<Point, Point>>& segments);

} // namespace drawing
