/*
 * Turns numbers into XML text and reads attributes and element content back from a
 * QXmlStreamReader. The reader's error state links the parts: a malformed number or a premature
 * end raises an error there, after which numeric reads answer false and the element loop ends.
 * XmlAttributeReader copies the attributes and the element name when it is built, so it must be
 * created while the reader stands on the start tag.
 */
#include "xmlvalues.h"

#include <basic/filenumbers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <geometry/sitelimits.h>

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <cmath>

namespace xqtgl {

namespace {

QString translate(const char* text)
{
    return QCoreApplication::translate("xqtgl::XmlAttributeReader", text);
}

} // namespace

QString xmlReal(double value, int decimals)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', decimals);
}

XmlAttributeReader::XmlAttributeReader(QXmlStreamReader* reader)
    : m_reader(reader)
    , m_attributes(reader->attributes())
    , m_element(reader->qualifiedName().toString())
{
}

bool XmlAttributeReader::boolean(const QString& name) const
{
    return basic::toBool(text(name));
}

bool XmlAttributeReader::real(const QString& name, double& value)
{
    // An absent attribute is no error. Once an error stands, nothing more is converted, so the
    // first message is the one reported.
    if (!has(name) || m_reader->hasError())
        return false;
    if (!geometry3D::readSiteNumber(m_attributes.value(name), value)) {
        fail(translate("The attribute \"%1\" of \"%2\" is no number within the site limit: "
                       "\"%3\".")
                 .arg(name, m_element, text(name)));
        return false;
    }
    return true;
}

bool XmlAttributeReader::integer(const QString& name, int& value)
{
    if (!has(name) || m_reader->hasError())
        return false;
    bool ok = false;
    // Parsed into a local, so that value keeps its old content when the text is no whole number.
    const int read = basic::plainInteger(m_attributes.value(name), &ok);
    if (!ok) {
        fail(translate("The attribute \"%1\" of \"%2\" is no whole number: \"%3\".")
                 .arg(name, m_element, text(name)));
        return false;
    }
    value = read;
    return true;
}

double XmlAttributeReader::realOrZero(const QString& name)
{
    double value = 0.0;
    // The result can be ignored: on failure value is still 0.0, and a malformed attribute has left
    // its error on the reader.
    real(name, value);
    return value;
}

void XmlAttributeReader::fail(const QString& message)
{
    if (!m_reader->hasError())
        m_reader->raiseError(message);
}

QString readXmlContent(QXmlStreamReader* reader)
{
    return basic::readXmlElementText(*reader);
}

// A handler may read its element with this function again: each read holds a level of the
// reader's nesting, so that no handler can follow a file's nesting past the limit.
bool readXmlUntilEnd(QXmlStreamReader* reader, const QString& name,
    const std::function<void(const QStringRef& child)>& onStart)
{
    const basic::XmlNestingLevel level(*reader);
    if (!level.withinLimit())
        return false;
    // Tested before readNext(), because onStart may already have moved the reader on to an end
    // tag.
    while (!(reader->isEndElement() && reader->qualifiedName() == name)) {
        // atEnd() also holds after an error, so a broken document ends the loop.
        if (reader->atEnd()) {
            if (!reader->hasError())
                reader->raiseError(
                    translate("The document ends inside the element \"%1\".").arg(name));
            return false;
        }
        reader->readNext();
        if (reader->isStartElement())
            onStart(reader->qualifiedName());
    }
    return !reader->hasError();
}

} // namespace xqtgl
