#pragma once

#include <geometry/point3d.h>

#include <QString>
#include <QVector>

#include <array>
#include <limits>

namespace domainGeometry3D {

// One horizontal segment of an alignment as an importer hands it to the alignment element.
// The alignment reads the type, station, length, radii, the four points, the intersection
// flag and the sample points; the texts, the directions and the two orientation codes are
// the importers' own and are carried unchanged.
struct AlignmentSegment
{
    // The alignment's segment type numbers; 0 undefined.
    qint32 type = 0;
    std::array<QString, 8> texts;
    // The station of the segment start; the most negative double when none is given.
    double station = std::numeric_limits<double>::lowest();
    double length = 0.0;
    double radius = 0.0;
    // Radians.
    double startDirection = 0.0;
    qint32 startOrientation = 1;
    double endRadius = 0.0;
    // Radians.
    double endDirection = 0.0;
    qint32 endOrientation = 1;
    geometry3D::Point startPoint;
    geometry3D::Point centrePoint;
    geometry3D::Point intersectionPoint;
    geometry3D::Point endPoint;
    bool hasIntersectionPoint = false;
    // The importer's points along the segment, from start to end.
    QVector<geometry3D::Point> samplePoints;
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
