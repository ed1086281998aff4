#pragma once

#include <QString>

#include <functional>

class QXmlStreamReader;

namespace basic {
class ErrorCode;
}

namespace model {
class Element;
}

namespace domainResources {

// Makes the element of the domain's element at a start element of the reader; null when it
// makes none. `recognised` tells whether the element's name is one of the domain's.
using XmlElementMaker
    = std::function<model::Element*(const QXmlStreamReader& reader, bool& recognised)>;

// Reads the XML fragment up to the first start element that the maker turns into an element
// and answers that element with code 1. Reading stops there, so the text after it is not
// examined. Null with -5 for a text that breaks before, -4 when the domain's elements made
// nothing, -10 when the text holds none of them. `context` is the translation context of the
// messages.
model::Element* createElementFromXml(
    basic::ErrorCode& result, const QString& xml, const char* context, const XmlElementMaker& make);

} // namespace domainResources
