/*
 * Offers the start elements of an XML text to the maker one after another and returns the first
 * element it makes, or null with a code that tells why there is none.
 */
#include "xmlfragment.h"

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace domainResources {

model::Element* createElementFromXml(
    basic::ErrorCode& result, const QString& xml, const char* context, const XmlElementMaker& make)
{
    QXmlStreamReader reader(xml);
    bool seen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        bool recognised = false;
        if (model::Element* element = make(reader, recognised)) {
            result = basic::ErrorCode(1, QString());
            return element;
        }
        seen = seen || recognised;
    }
    // The read error is tested first, so a text that breaks after a recognised element gives -5,
    // not -4.
    if (reader.hasError()) {
        result = basic::ErrorCode(-5,
            QCoreApplication::translate(context, "The XML text cannot be read: %1")
                .arg(reader.errorString()));
    } else if (seen) {
        result = basic::ErrorCode(
            -4, QCoreApplication::translate(context, "No element could be created."));
    } else {
        result = basic::ErrorCode(
            -10, QCoreApplication::translate(context, "The XML text holds no element to create."));
    }
    return nullptr;
}

} // namespace domainResources
