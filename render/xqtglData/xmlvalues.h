#pragma once

#include <QString>
#include <QXmlStreamAttributes>

#include <functional>

class QXmlStreamReader;

namespace xqtgl {

// A number as fixed-point text with a point as decimal separator, whatever the locale. A
// value that is not finite is written as 0, so that every written document reads back.
QString xmlReal(double value, int decimals);

// The attributes of the reader's current start tag, read in the forms of the view's XML files.
// A present value that is not in its form (a real that is no number within the site limit,
// geometry3D::readSiteNumber; an integer that is no whole number) raises an error on the
// reader, which stops every loop reading on; the value then stays as it was.
class XmlAttributeReader
{
public:
    explicit XmlAttributeReader(QXmlStreamReader* reader);

    bool has(const QString& name) const { return m_attributes.hasAttribute(name); }
    QString text(const QString& name) const { return m_attributes.value(name).toString(); }
    // True for "true" in any letter case or "1"; false for anything else, absence included.
    bool boolean(const QString& name) const;

    // Sets value and answers true when the attribute is present and valid.
    bool real(const QString& name, double& value);
    bool integer(const QString& name, int& value);
    // The value of a real attribute, 0 when it is absent.
    double realOrZero(const QString& name);

private:
    void fail(const QString& message);

    QXmlStreamReader* m_reader;
    QXmlStreamAttributes m_attributes;
    QString m_element;
};

// The text content of the element whose start tag the reader stands on; the reader is left on
// its end tag.
QString readXmlContent(QXmlStreamReader* reader);

// Reads on from the start tag of an element until an end tag of its name, at any depth, handing
// every start tag on the way to onStart, which may read that element. False when the input ended
// or an error was raised first; an error then stands on the reader.
bool readXmlUntilEnd(QXmlStreamReader* reader, const QString& name,
    const std::function<void(const QStringRef& child)>& onStart);

} // namespace xqtgl
