/*
 * Loads and saves three integer tooltip options as small XML elements. Reading first gathers the
 * values from the whole file and only then sets them on the options object, while writing puts all
 * three into one painter element under the caller's root element. Both directions share the
 * element names below.
 */
#include "persistencetooltipoptions.h"

#include "persistencefolders.h"
#include "projectfiles.h"

#include <xqtglData/overlaypainteroptions.h>

#include <basic/filenumbers.h>
#include <basic/serializable.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace domainBim {

namespace {

const QString PainterElement = QStringLiteral("tooltipPainter");
const QString MaxItemsElement = QStringLiteral("maxItems");
const QString BorderWidthElement = QStringLiteral("borderWidthSelected");
const QString WidthThumbsElement = QStringLiteral("widthThumbs");
const QString ValueAttribute = QStringLiteral("v");

void writeValue(QXmlStreamWriter& writer, const QString& element, int value)
{
    // The attribute must follow at once, as the writer adds it to the element just begun: 5 for
    // "maxItems" gives one empty element with "v" set to 5.
    writer.writeEmptyElement(element);
    writer.writeAttribute(ValueAttribute, QString::number(value));
}

} // namespace

void PersistenceTooltipOptions::read(xqtgl::OverlayPainterOptions& options, const QString& path)
{
    QByteArray content;
    // A damaged file is read up to its error.
    if (readXmlFile(path, content) == -1)
        return;
    // An unset optional means that the element was not met, and its option then keeps its present
    // value. That differs from an element without a usable number, which sets 0.
    std::optional<int> maxItems;
    std::optional<int> borderWidth;
    std::optional<int> widthThumbs;
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Parent elements are not checked, and a repeated element overrides the earlier one:
        // "maxItems" with 5 and later with 8 gives 8.
        const int value = basic::plainInteger(reader.attributes().value(ValueAttribute));
        if (reader.name() == MaxItemsElement)
            maxItems = value;
        else if (reader.name() == BorderWidthElement)
            borderWidth = value;
        else if (reader.name() == WidthThumbsElement)
            widthThumbs = value;
    }
    if (maxItems)
        options.setMaxItems(*maxItems);
    if (borderWidth)
        options.setBorderWidthSelected(*borderWidth);
    if (widthThumbs)
        options.setWidthThumbs(*widthThumbs);
}

void PersistenceTooltipOptions::write(int& status, const QString& rootElement,
    const xqtgl::OverlayPainterOptions& options, const QString& path)
{
    const bool written
        = writeProjectXmlFile(path, rootElement, [&options](QXmlStreamWriter& writer) {
              writer.writeStartElement(PainterElement);
              writeValue(writer, MaxItemsElement, options.maxItems());
              writeValue(writer, BorderWidthElement, options.borderWidthSelected());
              writeValue(writer, WidthThumbsElement, options.widthThumbs());
              writer.writeEndElement();
          });
    // Success leaves the status untouched, so a failure recorded earlier by the caller is not
    // lost.
    if (!written)
        status = -1;
}

} // namespace domainBim
