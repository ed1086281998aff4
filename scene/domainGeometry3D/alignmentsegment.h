#pragma once

#include <geometry/point3d.h>

#include <QString>
#include <QVector>

#include <limits>

namespace domainGeometry3D {

// One horizontal design segment as an importer hands it to ObjectAlignment::setSegments. The
// texts, the two directions and the two flags belong to the importers and are carried
// unchanged; the alignment reads the type, the station, the lengths, the points and the
// samples.
struct AlignmentSegment
{
    // The segment types of geometry3D::Segment: 0 undefined, 1 line, 2 curve, 3 spiral.
    int type = 0;
    QString texts[8];
    // The most negative double: no station given.
    double station = -std::numeric_limits<double>::max();
    double length = 0.0;
    // The radius of a curve, the start radius of a spiral.
    double radius = 0.0;
    // Radians.
    double startDirection = 0.0;
    int startFlag = 1;
    double radiusEnd = 0.0;
    // Radians.
    double endDirection = 0.0;
    int endFlag = 1;
    geometry3D::Point startPoint;
    geometry3D::Point centerPoint;
    geometry3D::Point intersectionPoint;
    geometry3D::Point endPoint;
    bool hasIntersection = false;
    // The importer's points along the segment, from start to end.
    QVector<geometry3D::Point> points;
};

// One segment as the exchange readers parse it: the type text and the numbers of its points
// in the list of points read with it (-1 for none).
struct AlignmentSegmentRecord
{
    QString type;
    int start = -1;
    int end = -1;
    int center = -1;
    int intersect = -1;
    double length = 0.0;
    double radius = 0.0;
    double radiusEnd = 0.0;
};

} // namespace domainGeometry3D
