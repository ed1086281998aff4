#pragma once

#include <QString>

class QXmlStreamReader;

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class ObjectLines;
class ObjectPoint;
class ObjectText;
class Surface;

// Readers of the element XML fragment, one per element kind. Each takes the reader positioned
// on the kind's start element, constructs its element below the parent with the identifier
// and the "name" attribute, and reads the element's children at any depth. Coordinates,
// heights and angles read as locale-independent decimals and indices as unsigned integers;
// missing or unreadable numbers read as 0.

// "object3D": its "p" points and "t" triangles (Surface::readXml). Answers the surface even
// when the document ends inside the element.
Surface* createObject3DFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader);
// "objectPoint": the first "p" becomes the point; without one the point has no vertex.
ObjectPoint* createObjectPointFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader);
// "objectLines": its "p" points and "l" segments; a segment may name a point that follows it.
// Segments naming no point, and those whose ends merge within 1e-5, are dropped.
ObjectLines* createObjectLinesFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader);
// "objectText": each "textItem" with a text "c" becomes an item at its own vertex ("x", "y",
// "z"), with height "h" and the angles "rx", "ry", "rz" in degrees. Null, and the element gone
// from the parent again, when no item has a text.
ObjectText* createObjectTextFromXml(
    model::IContainer* parent, const QString& id, QXmlStreamReader& reader);

} // namespace domainGeometry3D
