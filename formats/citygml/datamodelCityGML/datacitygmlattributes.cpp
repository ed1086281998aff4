/*
 * Turns the attribute elements of a city object into properties of its container. A feature reader
 * offers each start element to readAttributes, which tries the core, classification and generic
 * readers in turn; true means that the element was consumed, false that the reader has not moved
 * and the caller may try something else. Generic attributes go to the owner passed in, the core
 * and classification ones to currentContainer. Addresses and descriptions have methods of their
 * own, which the feature readers call directly.
 */
#include "datacitygml.h"

#include "cityxmlreader.h"
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QDate>

namespace datamodelCityGML {

namespace {

bool atEnd(const CityXmlReader& xml, const QStringView& localName)
{
    return xml.isEndElement() && xml.name() == localName;
}

QString simplifiedText(CityXmlReader& xml)
{
    return xml.readElementText().simplified();
}

QString unitOf(const CityXmlReader& xml)
{
    // The unit is an attribute of the start tag, so this must be called before the element's text
    // is read. A reference such as "#m" becomes "m".
    QString unit = xml.attributes().value(QLatin1String("uom")).toString();
    if (unit.startsWith(QLatin1Char('#')))
        unit.remove(0, 1);
    return unit;
}

} // namespace

bool DataCityGML::readAttributes(CityXmlReader& xml)
{
    // The order matters only for speed, as the three readers accept different element names. The
    // first one that returns true ends the chain, since the reader then stands on another event.
    return readCoreAttribute(xml, attributeContainer)
        || readClassificationAttribute(xml, attributeContainer)
        || readGenericAttribute(xml, attributeContainer);
}

bool DataCityGML::readGenericAttribute(
    CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner)
{
    if (!xml.isStartElement() || !owner)
        return false;
    // A copy is needed because the name is still compared with end tags after the reader has moved
    // on.
    const QString kind = xml.name().toString();
    static const QStringList kinds {QStringLiteral("stringAttribute"),
        QStringLiteral("intAttribute"), QStringLiteral("doubleAttribute"),
        QStringLiteral("dateAttribute"), QStringLiteral("uriAttribute"),
        QStringLiteral("measureAttribute")};
    if (!kinds.contains(kind))
        return false;
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    const QString ownerId = owner->getID();
    // The first child must be the value; anything else leaves the attribute without a value.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() || atEnd(xml, QStringView(kind)))
            break;
    }
    // The loop stopped at the end tag or at the end of the document: the attribute has no child.
    // It still counts as handled, so the result is true.
    if (!xml.isStartElement())
        return true;
    if (xml.name() != QLatin1String("value")) {
        // The foreign child is skipped as a whole, then the rest up to the end tag of the
        // attribute, so the caller does not meet a later value element on its own.
        xml.skipCurrentElement();
        while (!xml.atEnd() && !atEnd(xml, QStringView(kind)))
            xml.readNext();
        return true;
    }
    // The unit must be fetched before readElementText, which leaves the start tag that carries it.
    const QString unit = unitOf(xml);
    const QString text = xml.readElementText();
    bool ok = false;
    // Empty strings and URIs, unreadable numbers and impossible dates such as 2010-02-30 create no
    // property, yet the element is consumed and the method returns true.
    if (kind == QLatin1String("stringAttribute")) {
        if (!text.isEmpty())
            factory->createProperty(ownerId, name, model::DataTypeString, text);
    } else if (kind == QLatin1String("uriAttribute")) {
        if (!text.isEmpty())
            factory->createProperty(ownerId, name, model::DataTypeAnyURI, text);
    } else if (kind == QLatin1String("intAttribute")) {
        const int value = basic::plainInteger(text.trimmed(), &ok, 10);
        if (ok)
            factory->createProperty(ownerId, name, model::DataTypeInt, value);
    } else if (kind == QLatin1String("doubleAttribute")) {
        const double value = basic::plainNumber(text.trimmed(), &ok);
        if (ok)
            factory->createProperty(ownerId, name, model::DataTypeDouble, value);
    } else if (kind == QLatin1String("dateAttribute")) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (date.isValid())
            factory->createProperty(ownerId, name, model::DataTypeDate, date);
    } else {
        // Only measureAttribute is left for this branch. Its unit is made known to the catalogue
        // before a property refers to it.
        basic::UnitCatalog::ensureUnit(unit);
        factory->createProperty(
            ownerId, name, model::DataTypeDouble, basic::plainNumber(text.trimmed()), unit);
    }
    // Reads on to the end tag of the attribute, so that nothing following the value reaches the
    // caller's loop.
    while (!xml.atEnd() && !atEnd(xml, QStringView(kind)))
        xml.readNext();
    return true;
}

bool DataCityGML::readCoreAttribute(
    CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner)
{
    // The owner is only a precondition here; the properties are attached to currentContainer, so
    // both must be present.
    if (!xml.isStartElement() || !owner || !currentContainer)
        return false;
    const QStringView name = xml.name();
    const QString ownerId = currentContainer->getID();
    if (name == QLatin1String("creationDate") || name == QLatin1String("terminationDate")) {
        // The key is copied before the text is read, because the name is a view of the reader's
        // current element.
        const QString key = name.toString();
        const QDate date = QDate::fromString(simplifiedText(xml), Qt::ISODate);
        if (date.isValid())
            factory->createProperty(ownerId, key, model::DataTypeDate, date);
        return true;
    }
    if (name == QLatin1String("relativeToTerrain") || name == QLatin1String("relativeToWater")) {
        const QString key = name.toString();
        const QString text = simplifiedText(xml);
        if (!text.isEmpty())
            factory->createProperty(ownerId, key, model::DataTypeString, text);
        return true;
    }
    if (name != QLatin1String("externalReference"))
        return false;
    // Tells a name or uri inside externalObject from elements of the same name elsewhere in the
    // reference, which are passed over.
    bool inObject = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("externalReference"))
                break;
            if (xml.name() == QLatin1String("externalObject"))
                inObject = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        QString key;
        int dataType = model::DataTypeString;
        if (xml.name() == QLatin1String("informationSystem")) {
            key = QStringLiteral("informationSystem");
            dataType = model::DataTypeAnyURI;
        } else if (xml.name() == QLatin1String("externalObject")) {
            inObject = true;
            continue;
        } else if (inObject && xml.name() == QLatin1String("name")) {
            key = QStringLiteral("externalObjectName");
        } else if (inObject && xml.name() == QLatin1String("uri")) {
            key = QStringLiteral("externalObjectUri");
            dataType = model::DataTypeAnyURI;
        } else {
            // Other elements are entered, not skipped, so the wanted ones are found at whatever
            // depth they stand.
            continue;
        }
        // Reading the text consumes the end tag too, so the end-tag branch above never sees it.
        // Several references on one object use the same keys.
        const QString text = simplifiedText(xml);
        if (!text.isEmpty())
            factory->createProperty(ownerId, key, dataType, text);
    }
    return true;
}

bool DataCityGML::readClassificationAttribute(
    CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner)
{
    if (!xml.isStartElement() || !owner || !currentContainer)
        return false;
    const QStringView name = xml.name();
    if (name != QLatin1String("class") && name != QLatin1String("function")
        && name != QLatin1String("usage"))
        return false;
    const QString key = name.toString();
    // The text is stored as written, without the whitespace clean-up that the core attributes get.
    const QString text = xml.readElementText();
    if (!text.isEmpty())
        factory->createProperty(currentContainer->getID(), key, model::DataTypeString, text);
    return true;
}

void DataCityGML::readAddress(CityXmlReader& xml)
{
    // The parts are collected first because they may come in a different order from the one they
    // are joined in. If a part occurs twice, the last one stays.
    QString locality;
    QString street;
    QString number;
    QString postalCode;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("address"))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("LocalityName"))
            locality = xml.readElementText();
        else if (name == QLatin1String("ThoroughfareName"))
            street = xml.readElementText();
        else if (name == QLatin1String("ThoroughfareNumber"))
            number = xml.readElementText();
        else if (name == QLatin1String("PostalCodeNumber"))
            postalCode = xml.readElementText();
    }
    // One part is enough for a property. The separators are fixed: all four give "Street 5, 12345
    // Town", while a missing number gives "Street , 12345 Town".
    if (locality.isEmpty() && street.isEmpty() && number.isEmpty() && postalCode.isEmpty())
        return;
    if (currentContainer)
        factory->createProperty(currentContainer->getID(), QStringLiteral("citygml:Address"),
            model::DataTypeString,
            street + QLatin1Char(' ') + number + QStringLiteral(", ") + postalCode
                + QLatin1Char(' ') + locality);
}

void DataCityGML::readDescription(
    CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner)
{
    // The text is read before the owner is checked, so the element is consumed even if nothing can
    // be stored.
    const QString text = simplifiedText(xml);
    if (text.isEmpty() || !owner)
        return;
    const QString ownerId = owner->getID();
    // The first description of an owner stays; later ones are dropped rather than overwriting it.
    if (factory->model->getRepository()->getProperty(
            ownerId, QStringLiteral("Description"), model::DataTypeString))
        return;
    factory->createProperty(ownerId, QStringLiteral("Description"), model::DataTypeString, text);
}

void DataCityGML::createOwnProperty(
    const QString& name, int dataType, const QVariant& value, const QString& unit)
{
    // Without a current container the value is dropped silently.
    if (currentContainer)
        factory->createProperty(currentContainer->getID(), name, dataType, value, unit);
}

} // namespace datamodelCityGML
