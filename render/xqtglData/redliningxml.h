#pragma once

class QXmlStreamReader;

namespace xqtgl {

class RedliningArrow;
class RedliningDraw;
class RedliningLine;
class RedliningOval;
class RedliningRect;
class RedliningText;

// Readers of the redlining items' XML elements ("line", "rect", "oval", "arrow", "text",
// "draw"), the counterparts of the items' writeXml. Each is entered with the reader on the
// item's start tag and leaves it on the item's end tag. The coordinates are required; an
// arrow without a head type gets the barbed head. A pen or brush that does not decode leaves
// the item's own. Damaged input (a missing or wrong coordinate, the end of the input inside the
// element) gives null and an error on the reader. The caller owns the item.
RedliningLine* readRedliningLine(QXmlStreamReader* reader);
RedliningRect* readRedliningRect(QXmlStreamReader* reader);
RedliningOval* readRedliningOval(QXmlStreamReader* reader);
RedliningArrow* readRedliningArrow(QXmlStreamReader* reader);
RedliningText* readRedliningText(QXmlStreamReader* reader);
RedliningDraw* readRedliningDraw(QXmlStreamReader* reader);

} // namespace xqtgl
