#pragma once

#include <geometry/point3d.h>

#include <QString>

class QXmlStreamReader;

namespace datamodelLandXML {

// The metres of one linear unit of a LandXML "Metric" or "Imperial" element ("meter",
// "millimeter", "centimeter", "kilometer", "foot", "USSurveyFoot", "inch", "mile", in any
// letter case); 1 for a unit it does not name.
double linearUnitFactor(const QString& unit);

// A LandXML point text, northing, easting and an optional elevation apart by blanks, as x =
// easting, y = northing, z = elevation (0 when missing), each times the factor. False for fewer
// than two numbers.
bool parsePoint(const QString& text, double factor, geometry3D::Point& point);

// The first alignment's "Start", the first surface point "P" or the first "CgPoint" of
// "CgPoints" of a LandXML file, in metres. False when the file cannot be opened, its root is no
// "LandXML", there is no such point or its text holds fewer than two numbers.
bool readFirstAlignmentStart(const QString& path, geometry3D::Point& point);
bool readFirstSurfacePoint(const QString& path, geometry3D::Point& point);
bool readFirstCgPoint(const QString& path, geometry3D::Point& point);

} // namespace datamodelLandXML
