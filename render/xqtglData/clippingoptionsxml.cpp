/*
 * Writes the clip plane options as one XML element and reads them back from it. Both directions
 * share the attribute names below. Reading fills a copy first and assigns it at the end, so
 * listeners see no half-read state.
 */
#include "clippingoptions.h"

#include "colortext.h"
#include "xmlvalues.h"

#include <basic/textutils.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace xqtgl {

namespace {

const QString elementName = QStringLiteral("clipoptions");
const QString drawEdgesName = QStringLiteral("drawEdges");
const QString edgeColorName = QStringLiteral("edgeColor");
const QString edgeWidthName = QStringLiteral("edgeWidth");
const QString drawFacesName = QStringLiteral("drawFaces");
const QString fillColorModeName = QStringLiteral("fillColorMode");
// Used by readXml alone; writeXml puts out fillOpaqueOnly in its place.
const QString fillModeName = QStringLiteral("fillMode");
const QString fillOpaqueOnlyName = QStringLiteral("fillOpaqueOnly");
const QString fillColorName = QStringLiteral("fillColor");

// A fill colour text this short is no colour of the written form.
constexpr int minFillColorLength = 6;

} // namespace

// Default options give an edgeColor of "#ffaa00ff", an edgeWidth of "2" and a fillColor of
// "#647882ff".
void ClippingOptions::writeXml(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(elementName);
    writer->writeAttribute(drawEdgesName, basic::boolToString(m_drawEdges));
    writer->writeAttribute(edgeColorName, colorToText(m_edgeColor));
    writer->writeAttribute(edgeWidthName, QString::number(m_edgeWidth));
    writer->writeAttribute(drawFacesName, basic::boolToString(m_drawFaces));
    writer->writeAttribute(fillColorModeName, QString::number(m_fillColorMode));
    writer->writeAttribute(fillOpaqueOnlyName, basic::boolToString(m_fillOpaqueOnly));
    writer->writeAttribute(fillColorName, colorToText(m_fillColor));
    writer->writeEndElement();
}

bool ClippingOptions::readXml(QXmlStreamReader* reader)
{
    // The setters run on this copy, which has no connections, so their signals reach nobody. An
    // attribute that is absent leaves the value held now.
    ClippingOptions read(*this);
    XmlAttributeReader attributes(reader);
    if (attributes.has(drawEdgesName))
        read.setDrawEdges(attributes.boolean(drawEdgesName));
    if (attributes.has(edgeColorName))
        read.setEdgeColor(colorFromText(attributes.text(edgeColorName)));
    int number = 0;
    if (attributes.integer(edgeWidthName, number) && number > 0)
        read.setEdgeWidth(number);
    if (attributes.has(drawFacesName))
        read.setDrawFaces(attributes.boolean(drawFacesName));
    if (attributes.integer(fillColorModeName, number))
        read.setFillColorMode(number);
    // A fillMode of 0 turns opaque only on and any other number turns it off. This has to stay
    // ahead of fillOpaqueOnly, as the later setter wins.
    if (attributes.integer(fillModeName, number))
        read.setFillOpaqueOnly(number == 0);
    if (attributes.has(fillOpaqueOnlyName))
        read.setFillOpaqueOnly(attributes.boolean(fillOpaqueOnlyName));
    const QString fillColor = attributes.text(fillColorName);
    if (fillColor.size() >= minFillColorLength)
        read.setFillColor(colorFromText(fillColor));
    // The attributes are taken before this call because it moves the reader on. Child elements are
    // ignored.
    if (!readXmlUntilEnd(reader, elementName, [](const QStringRef&) {}))
        return false;
    *this = read;
    return true;
}

} // namespace xqtgl
