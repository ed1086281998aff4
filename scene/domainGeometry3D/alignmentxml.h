#pragma once

#include <domainGeometry3D/alignmentsegment.h>

#include <QVector>

class QXmlStreamReader;

namespace geometry3D {
class PointList;
} // namespace geometry3D

namespace domainGeometry3D {

// The readers of the children of a "dataAlignment" element, each called with the reader on the
// child's start element.

// Adds the point of a "p" element ("x", "y", "z"; 0 when missing or malformed) to the list and
// leaves the reader on the element's end. "nr" is not read: points count in document order. A
// coordinate that is no number or beyond any real site clears withinSite.
void readAlignmentPointXml(
    QXmlStreamReader& reader, geometry3D::PointList& points, bool& withinSite);
// Reads the vertex numbers of a "pl" element, separated by white space, and leaves the reader
// on the element's end. A number equal to the one before it in the text, or outside
// 0 ... pointCount - 1, is dropped; an empty or malformed piece counts as 0, so white space at
// either end of the text stands for a 0 there. Replaces numbers and answers true when the text
// has more than one piece and at least two numbers are kept; otherwise changes nothing.
bool readAlignmentPolylineXml(QXmlStreamReader& reader, int pointCount, QVector<int>& numbers);
// The record of a "seg" element: "type"; "start", "end", "center", "intersect" (-1 when absent);
// "len", "rA", "rE" (0 when absent or malformed; one that is no number or beyond any real site
// clears withinSite).
AlignmentSegmentRecord readAlignmentSegmentXml(const QXmlStreamReader& reader, bool& withinSite);

} // namespace domainGeometry3D
