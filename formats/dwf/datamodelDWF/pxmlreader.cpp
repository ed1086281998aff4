/*
 * Parses a pXML document as a stream and attaches the properties it finds to objects known to a
 * Factory. importFile drives the whole pass: material elements come first in elementSection, then
 * type definitions fill m_types, and property values look their type up there, so a type has to
 * stand before the values that use it. The nested readers share one QXmlStreamReader and leave it
 * at the end of the element they were given. Cancelling is turned into an XML error, which ends
 * the nested loops the same way as malformed input. readProjectLocation is a separate, shorter
 * pass that needs no Factory.
 */
#include "pxmlreader.h"

#include "factory.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cmath>

namespace datamodelDWF {

namespace {

// Serves as a marker as well as a message: checkCancel raises it as the reader's error, and
// importFile compares the error text with it to tell a cancelled import from a malformed file.
const QString abortedText = QStringLiteral("Aborted");

// Text that does not parse, and infinite or NaN values, become 0.0, so a caller cannot tell a bad
// coordinate from a real zero.
double number(const QStringRef& text)
{
    bool ok = false;
    const double value = basic::plainNumber(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The result refers to text held by the reader. Use it or copy it with toString() before the
// reader moves on to another element.
QStringRef attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name));
}

// An attribute whose name is compared in any case.
QString attributeAnyCase(const QXmlStreamReader& xml, const char* name)
{
    // The first match in document order wins. An absent attribute and an empty one both come back
    // as an empty string.
    for (const QXmlStreamAttribute& entry : xml.attributes()) {
        if (entry.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return entry.value().toString();
    }
    return QString();
}

// Maps a unit key of the file to the unit text shown in the model and the factor its numbers are
// multiplied by.
struct UnitKey
{
    const char* key;
    const char* unit;
    double factor;
};

const UnitKey unitKeys[] = {{"DUT_AMPERES", "A", 1.0}, {"DUT_CANDELAS", "cd", 1.0},
    {"DUT_CELSIUS", "\u00b0C", 1.0}, {"DUT_CUBIC_METERS", "m3", 1.0},
    {"DUT_DECIMAL_DEGREES", "\u00b0", 57.29577951308232}, {"DUT_HERTZ", "Hz", 1.0},
    {"DUT_KELVIN", "K", 1.0}, {"DUT_LITERS_PER_SECOND", "l/s", 28.316846592},
    {"DUT_LUMENS", "lm", 1.0}, {"DUT_LUMENS_PER_WATT", "lm/W", 1.0}, {"DUT_LUX", "lx", 1.0},
    {"DUT_RADIANS", "rad", 1.0}, {"DUT_SQUARE_METERS", "m2", 1.0}, {"DUT_VOLTS", "V", 1.0},
    {"DUT_VOLT_AMPERES", "V*A", 1.0}, {"DUT_WATTS", "W", 1.0}, {"DUT_PASCALS", "Pa", 1.0},
    {"DUT_KILOPASCALS", "kPa", 1.0}, {"DUT_MEGAPASCALS", "MPa", 1.0},
    {"DUT_KILONEWTONS", "kN", 1.0}, {"DUT_KILONEWTONS_PER_CUBIC_METER", "kN/m3", 1.0},
    {"DUT_KILOWATT_HOURS", "kW*h", 1.0}, {"DUT_INV_CELSIUS", "1/\u00b0C", 1.0},
    {"DUT_SLOPE_DEGREES", "DUT_SLOPE_DEGREES", 1.0}, {"DUT_PERCENTAGE", "%", 1.0},
    {"DUT_FAHRENHEIT", "\u00b0F", 1.0}, {"DUT_SECONDS", "s", 1.0}};

// Yields an empty unit for "n/a" in any case, the table entry for a known key, and otherwise the
// key itself with factor 1.0. An empty key therefore also ends as an empty unit.
void unitOfKey(const QString& key, QString& unit, double& factor)
{
    factor = 1.0;
    if (key.compare(QLatin1String("n/a"), Qt::CaseInsensitive) == 0) {
        unit.clear();
        return;
    }
    for (const UnitKey& entry : unitKeys) {
        if (key == QLatin1String(entry.key)) {
            // The table holds the degree sign as UTF-8 bytes, so a Latin-1 conversion here would
            // garble it.
            unit = QString::fromUtf8(entry.unit);
            factor = entry.factor;
            return;
        }
    }
    unit = key;
}

bool isNumeric(int dataType)
{
    return dataType == model::DataTypeLong || dataType == model::DataTypeInt
        || dataType == model::DataTypeDouble || dataType == model::DataTypeFloat;
}

} // namespace

// The catalog is a shared instance that the reader uses but does not own.
PxmlReader::PxmlReader()
    : m_unitCatalog(basic::UnitCatalog::instance())
{
}

PxmlReader::~PxmlReader() = default;

// Fields are written as their elements are met, so values missing from the file keep what the
// caller put in the structure. The search ends at the first projectLocation, and the rest of the
// file is not parsed.
bool PxmlReader::readProjectLocation(const QString& fileName, PxmlProjectLocation& location)
{
    QFile file(fileName);
    if (!file.exists()) {
        m_result = basic::ErrorCode(-1, tr("File [%1] does not exist.").arg(fileName));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_result
            = basic::ErrorCode(-1, tr("File [%1] could not be opened for reading.").arg(fileName));
        return false;
    }
    bool found = false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !found) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("projectSection")) {
            // readNextStartElement returns false at the end tag of the enclosing element, which
            // works only if each child is consumed completely. Testing found first keeps the
            // reader from advancing once the location is known.
            while (!found && xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("siteLocation")) {
                    location.latitude = number(attribute(xml, "latitude"));
                    location.longitude = number(attribute(xml, "longitude"));
                    location.elevation = number(attribute(xml, "elevation"));
                    xml.skipCurrentElement();
                } else if (xml.name() == QLatin1String("projectLocationList")) {
                    while (!found && xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("projectLocation")) {
                            location.x = number(attribute(xml, "x"));
                            location.y = number(attribute(xml, "y"));
                            location.z = number(attribute(xml, "z"));
                            location.angle = number(attribute(xml, "angle"));
                            // Ends all three loops, after the skip below has moved past this
                            // element.
                            found = true;
                        }
                        xml.skipCurrentElement();
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == QLatin1String("elementSection")
            || xml.name() == QLatin1String("propertySection")) {
            // Steps over the whole section at once, so that names inside it are not compared with
            // projectSection.
            xml.skipCurrentElement();
        }
    }
    file.close();
    if (xml.hasError()) {
        qDebug("<%s> ERROR: XML parse error in file [%s], %s, line %lld, column %lld, char offset "
               "%lld!",
            Q_FUNC_INFO, qUtf8Printable(fileName), qUtf8Printable(xml.errorString()),
            xml.lineNumber(), xml.columnNumber(), xml.characterOffset());
        m_result = basic::ErrorCode(-2, QStringLiteral("Xml parsing error"));
    }
    return found;
}

// After raiseError the reader counts as being at its end and readNextStartElement returns false,
// so the loops at every level stop without a flag of their own. Callers that go on to use the
// current element test hasError() right after this call.
void PxmlReader::checkCancel(QXmlStreamReader& xml) const
{
    if (progressCanceled())
        xml.raiseError(abortedText);
}

void PxmlReader::reportOffset(const QXmlStreamReader& xml) const
{
    // The size test guards the division below against an empty file.
    if (m_fileSize > 0 && xml.characterOffset() % m_progressStep == 0)
        progressValue(double(xml.characterOffset()) / double(m_fileSize));
}

// Each return after setProgress is preceded by popProgress, and a new exit has to keep that
// pairing. The type tables and the counters are not cleared here, so a second import with the same
// reader would start from the types and totals of the first.
bool PxmlReader::importFile(Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    setProgress(progress);
    m_factory = factory;
    m_result = basic::ErrorCode(0, QString());
    m_version.clear();
    progressMessage(tr("Reading properties from [%1] ...").arg(fileName));
    QFile file(fileName);
    if (!file.exists()) {
        const QString text = tr("File [%1] does not exist.").arg(fileName);
        progressError(text);
        m_result = basic::ErrorCode(-1, text);
        popProgress();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = tr("File [%1] could not be opened for reading.").arg(fileName);
        progressError(text);
        m_result = basic::ErrorCode(-1, text);
        popProgress();
        return false;
    }
    m_fileSize = file.size();
    // Adding 1 keeps the step above zero, as reportOffset takes a remainder by it. A file of
    // 250000 bytes gives 2501, one of 50 bytes gives 1.
    m_progressStep = int(m_fileSize / 100 + 1);
    QXmlStreamReader xml(&file);
    // Names are matched at any depth, since elements without a branch here are simply entered.
    // That is how sections below the root pXML element are reached.
    while (!xml.atEnd()) {
        // If this raises the abort error, readNext below returns an invalid token and the loop
        // ends through atEnd().
        checkCancel(xml);
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("pXML")) {
            m_version = attribute(xml, "version").toString();
            progressMessage(tr("Start reading PXML file (version %1) ...")
                                .arg(m_version.isEmpty() ? QStringLiteral("?") : m_version));
        } else if (name == QLatin1String("elementSection")) {
            readMaterials(xml);
        } else if (name == QLatin1String("propertySection")) {
            readPropertySection(xml);
        } else if (name == QLatin1String("pTypeList")) {
            // Reached for a type list that stands outside a propertySection; one inside it is
            // consumed by readPropertySection. The same goes for the value list below.
            readPropertyTypes(xml);
        } else if (name == QLatin1String("pList")) {
            readPropertyValues(xml);
        }
    }
    file.close();
    if (xml.hasError()) {
        // An abort is reported with code 0 yet still returns false. Materials and properties
        // created up to that point are not taken back here.
        if (xml.errorString() == abortedText) {
            progressMessage(tr("Import aborted!"));
            m_result = basic::ErrorCode(0, abortedText);
        } else {
            qDebug("<%s> ERROR: XML parse error in file [%s], %s, line %lld, column %lld, char "
                   "offset %lld!",
                Q_FUNC_INFO, qUtf8Printable(fileName), qUtf8Printable(xml.errorString()),
                xml.lineNumber(), xml.columnNumber(), xml.characterOffset());
            progressError(tr("File could not be parsed correctly!"));
            m_result = basic::ErrorCode(-2, QStringLiteral("Xml parsing error"));
        }
        popProgress();
        return false;
    }
    // m_added counts what readValue attached. The Id and Guid properties of materials are not part
    // of it, so a file with nothing but materials ends below with -3.
    if (m_added > 0) {
        progressMessage(
            tr("Done. %1 properties added to model (%2 which could not be assigend skipped).")
                .arg(m_added)
                .arg(m_skipped));
        m_result = basic::ErrorCode(1, QString());
        popProgress();
        return true;
    }
    qDebug("<%s> WARNING: No valid properties found in file [%s]!", Q_FUNC_INFO,
        qUtf8Printable(fileName));
    progressMessage(tr("WARNING: No properties added to model!"));
    m_result = basic::ErrorCode(-3, QStringLiteral("No properties added"));
    popProgress();
    return false;
}

// Creates one generic element per material entry under the factory's materials container and gives
// it its two identifiers as properties.
void PxmlReader::readMaterials(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("materialList")) {
            xml.skipCurrentElement();
            continue;
        }
        // Counted per materialList, so each list gets its own closing message.
        int count = 0;
        while (xml.readNextStartElement()) {
            checkCancel(xml);
            if (xml.hasError())
                return;
            if (xml.name() != QLatin1String("material")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString id = attribute(xml, "ID").toString();
            QString guid = attribute(xml, "GUID").toString();
            const QString name = attribute(xml, "name").toString();
            // The attributes were copied above because this call moves the reader off the element.
            xml.skipCurrentElement();
            progressStatus(tr("Creating Material Object '%1' ...").arg(name));
            // A material without a GUID gets a fresh one, which is then also the value of its Guid
            // property.
            if (guid.isEmpty())
                guid = basic::createId();
            domainGeometry3D::GenericElement* element
                = m_factory->createGenericElement(m_factory->getMaterialsContainer(), guid, name);
            // Ties the file's ID to the new element so that property values whose objID names this
            // material can find it. Without an ID there is nothing to register.
            if (!id.isEmpty())
                m_factory->addGuidObjectId(id, element->getID());
            // Both properties are created even when the file gave no ID; the Id property then has
            // an empty value.
            for (const auto& [propertyName, value] :
                {std::pair<QString, QString>(QStringLiteral("Id"), id),
                    std::pair<QString, QString>(QStringLiteral("Guid"), guid)}) {
                model::zriPropertyData data;
                data.name = propertyName;
                data.value = value;
                data.objectId = element->getID();
                data.dataType = model::DataTypeID;
                m_factory->createProperty(data);
            }
            ++count;
        }
        progressMessage(tr("%1 Material Objects created.").arg(count));
    }
}

void PxmlReader::readPropertySection(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        checkCancel(xml);
        if (xml.hasError())
            return;
        if (xml.name() == QLatin1String("pTypeList"))
            readPropertyTypes(xml);
        else if (xml.name() == QLatin1String("pList"))
            readPropertyValues(xml);
        else
            xml.skipCurrentElement();
    }
}

// Fills m_types, keyed by the file's type id, and m_groupKeys, which readValue uses to decide
// whether a name needs its group in front.
void PxmlReader::readPropertyTypes(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        checkCancel(xml);
        if (xml.hasError())
            return;
        reportOffset(xml);
        if (xml.name() != QLatin1String("pType")) {
            xml.skipCurrentElement();
            continue;
        }
        // These four attribute names are accepted in any case, whereas "unit" further down has to
        // be written in lower case.
        const QString group = attributeAnyCase(xml, "group");
        const QString name = attributeAnyCase(xml, "name");
        const QString id = attributeAnyCase(xml, "id");
        QString dataTypeText = attributeAnyCase(xml, "dt");
        // Both spellings lead to the same data type; the conversion below is only ever given the
        // short one.
        if (dataTypeText == QLatin1String("xs:integer"))
            dataTypeText = QStringLiteral("xs:int");
        QString unit;
        double factor = 1.0;
        unitOfKey(attribute(xml, "unit").toString(), unit, factor);
        xml.skipCurrentElement();
        if (name.isEmpty() || id.isEmpty()) {
            qDebug("ERROR: Invalid property type data (empty name or id)");
            continue;
        }
        const int dataType = model::stringToDataType(dataTypeText);
        // An unknown type is logged but still entered, so values that refer to it are not lost for
        // lack of a definition.
        if (dataType == model::DataTypeUnknown)
            qDebug("WARNING: Unknown data type!");
        // A unit the catalog lacks is registered under its own text. If the catalog knows it, the
        // catalog's spelling replaces the one from the file, so equal units end up with equal
        // text.
        if (!unit.isEmpty()) {
            const QString known = basic::UnitCatalog::findUnit(unit);
            if (known.isEmpty()) {
                basic::UnitCatalog::registerUnit(unit, unit, 0, 2, unit, 1.0);
                m_unitCatalog->addUnit(unit);
            } else {
                unit = known;
            }
        }
        TypeEntry entry {group, model::PropertyType(dataType, name, 1, unit, true, true), factor};
        // The first definition of an id stays and later ones are dropped. An entry of undefined
        // data type is not stored either.
        if (!m_types.contains(id) && entry.type.getDataType() != model::DataTypeUndefined
            && !name.isEmpty()) {
            // A multi-hash keeps one entry per stored definition, so two types with the same key
            // string give a count of 2 even if their groups are equal.
            m_groupKeys.insert(entry.type.getKeyString(), group);
            m_types.insert(id, entry);
        } else {
            qDebug("WARNING: Id (%s) of property type is used more than once!", qUtf8Printable(id));
        }
    }
}

void PxmlReader::readPropertyValues(QXmlStreamReader& xml)
{
    // Counts this list alone, while m_added and m_skipped in the message below run on over all
    // lists.
    int elements = 0;
    while (xml.readNextStartElement()) {
        checkCancel(xml);
        if (xml.hasError())
            return;
        if (xml.name() == QLatin1String("p")) {
            ++elements;
            readValue(xml);
        } else {
            xml.skipCurrentElement();
        }
        reportOffset(xml);
    }
    qDebug(
        "\n=== %d Properties processed, %d added, %d skipped ===\n", elements, m_added, m_skipped);
}

// Resolves one value's type and object, converts the value, settles the property's final name, and
// then creates or overwrites the property.
void PxmlReader::readValue(QXmlStreamReader& xml)
{
    const QString objId = attribute(xml, "objID").toString();
    QString typeId;
    // Either attribute may carry the type id. If both are present, the later one in the document
    // wins.
    for (const QXmlStreamAttribute& entry : xml.attributes()) {
        if (entry.name() == QLatin1String("typeID") || entry.name() == QLatin1String("refID"))
            typeId = entry.value().toString();
    }
    QString value = attribute(xml, "value").toString();
    // Needed even when the value attribute is filled, because it also moves the reader to the end
    // of this element, where the calling loop expects it.
    const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (value.isEmpty())
        value = text;
    const auto found = m_types.constFind(typeId);
    // A value without a known type is logged but counted neither as added nor as skipped.
    if (found == m_types.constEnd()) {
        qDebug("WARNING: No property type with ID=%s found. Property [%s] will be skipped!",
            qUtf8Printable(typeId), qUtf8Printable(value));
        return;
    }
    const TypeEntry& entry = found.value();
    const int dataType = entry.type.getDataType();
    // Turns a decimal comma into a point before the number is parsed, so "3,5" is read as 3.5.
    if (dataType == model::DataTypeDouble || dataType == model::DataTypeFloat)
        value.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString objectId = m_factory->getObjectIdByGuid(objId);
    // Skipped are values for an object the factory does not know, empty values, and an IDREF of
    // -1, which is treated as no reference.
    if (objectId.isEmpty() || value.isEmpty()
        || (dataType == model::DataTypeIDREF && value == QLatin1String("-1"))) {
        ++m_skipped;
        return;
    }
    // Only double and float values become numbers and are scaled by the unit factor. Integers,
    // booleans and the rest are handed on as text.
    QVariant typed = value;
    if (dataType == model::DataTypeDouble || dataType == model::DataTypeFloat)
        typed = basic::plainNumber(value) * entry.factor;
    QString name = entry.type.getName();
    const bool groupProperties = m_factory->options.groupProperties;
    // With grouping on, the group goes in front unless it is empty or the one exempt name. With
    // grouping off, it is added only where at least two definitions share the key string, and not
    // for the two dimension groups. For example, Height defined in groups A and B becomes
    // "A:Height" and "B:Height".
    const bool prefixed = groupProperties
        ? (!entry.group.isEmpty() && entry.group != QLatin1String("velmar"))
        : (m_groupKeys.count(entry.type.getKeyString()) >= 2 && !entry.group.isEmpty()
            && entry.group != QLatin1String("Abmessungen")
            && entry.group != QLatin1String("Dimensions"));
    if (prefixed)
        name = entry.group + QLatin1Char(':') + name;
    model::Repository* repository = m_factory->model->getRepository();
    QString oldValue;
    bool hadOld = false;
    // The old value is copied as text now, because createProperty below may replace it and the
    // comparison comes afterwards.
    if (model::IProperty* existing = repository->getProperty(objectId, name, dataType)) {
        oldValue = existing->toString();
        // A number or boolean takes the place of a text property of the same name on this object,
        // unless the definitions read so far include a string type with that key. Otherwise the
        // object would carry the name twice with different types.
        hadOld = true;
    } else if ((isNumeric(dataType) || dataType == model::DataTypeBoolean)
        && !m_groupKeys.contains(model::PropertyTypeKey(name, model::DataTypeString).toString())) {
        if (model::IProperty* text
            = repository->getProperty(objectId, name, model::DataTypeString)) {
            qDebug("NOTICE: OBJID [%s] PROPKEY=%s, VAL=%s REPLACED BY PROPKEY=%s, VAL=%s",
                qUtf8Printable(objectId), qUtf8Printable(text->getKeyString()),
                qUtf8Printable(text->toString()), qUtf8Printable(name), qUtf8Printable(value));
            repository->removeProperty(
                objectId, model::PropertyTypeKey(name, model::DataTypeString));
        }
    }
    model::zriPropertyData data;
    data.name = name;
    data.unit = entry.type.getUnit();
    data.value = typed;
    data.objectId = objectId;
    data.dataType = dataType;
    // A property that could not be created changes neither counter.
    if (!m_factory->createProperty(data))
        return;
    if (hadOld) {
        // Compared by meaning where the type allows it, since "2.50" and "2.5" differ as text but
        // not as numbers. A numeric change of up to 0.00001 passes silently. The outcome decides
        // about the warning alone; the new value is already in place.
        bool differs = oldValue != typed.toString();
        if (isNumeric(dataType))
            differs = std::fabs(basic::plainNumber(oldValue) - basic::plainNumber(typed)) > 1e-5;
        else if (dataType == model::DataTypeBoolean)
            differs = basic::toBool(oldValue) != basic::toBool(typed.toString());
        if (differs)
            qDebug("%s",
                qUtf8Printable(
                    QStringLiteral("WARNING: Object [%1], Property with Key %2 was "
                                   "overwritten (old value: %3, new value: %4)")
                        .arg(objectId, entry.type.getKeyString(), oldValue, typed.toString())));
    }
    ++m_added;
    // Reporting every 31st property limits the number of status updates.
    if (m_added % 31 == 0)
        progressStatus(tr("Add property #%1").arg(m_added));
}

} // namespace datamodelDWF
