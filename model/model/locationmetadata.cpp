/*
 * Turns a field record into a variant map and back, and answers for its optional model reference
 * point and reference period. Writing fills a map from the members and drops the excluded keys at
 * the end. Reading touches only members whose key is present, and lets coordinates through only
 * once they have proved to be finite numbers. Property entries are added rather than replaced, so
 * reading a map merges it into what the record already holds.
 */
#include <model/locationmetadata.h>

#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QLocale>
#include <QVector>

#include <cmath>

namespace model {

namespace {

// Writer and reader share these texts, which are the stored form. With one of them changed, maps
// written earlier would still load, but the field under the old key would be passed over without
// notice.
const QString idKey = QStringLiteral("ID");
const QString createdByKey = QStringLiteral("CREATEDBY");
const QString createdKey = QStringLiteral("CREATED");
const QString refDateKey = QStringLiteral("REFDATE");
const QString locationKey = QStringLiteral("LOCATION");
const QString modelRefPointKey = QStringLiteral("MODELREFPOINT");
const QString bsIdKey = QStringLiteral("BS_ID");
const QString bsRefLocationKey = QStringLiteral("BS_REFLOCATION");
const QString typeKey = QStringLiteral("TYPE");
const QString propertySetKey = QStringLiteral("PSET");
const QString nameKey = QStringLiteral("pName");
const QString dataTypeKey = QStringLiteral("pType");
const QString valueKey = QStringLiteral("value");
const QString unitKey = QStringLiteral("pUnit");

// Leaves the target alone when the key is missing. A key that is present counts as read even when
// its value yields an empty text, so an empty value clears the member.
bool readText(const QVariantMap& map, const QString& key, QString& target)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    target = it.value().toString();
    return true;
}

// The list under the key. The XML form of variant maps reads a list of one element back as a
// map of one "<key>ListNode" item, which stands for that one-element list here.
QVariantList listValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    // Without this case a "PSET" holding a single entry would be lost, because toList() gives an
    // empty list for a map. A map with several items or another item name still ends that way.
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap items = value.toMap();
        const QString itemName = basic::xmlListItemName(key);
        if (items.size() == 1 && items.firstKey() == itemName)
            return {items.first()};
    }
    return value.toList();
}

// Whether the item reads as a finite number: "nan" and "inf" are no coordinates.
bool readCoordinate(const QVariant& item, double& value)
{
    bool ok = false;
    const double number = basic::plainNumber(item, &ok);
    // The target is written only after both tests, so callers can pass a member directly and keep
    // its old value on failure.
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// The list's values when it holds exactly `count` finite numbers, else nothing.
QVector<double> numbers(const QVariantList& list, int count)
{
    // The empty result doubles as the failure sign, which works because the callers ask for 2 or 3
    // numbers and never for 0. One bad item rejects the whole list.
    if (list.size() != count)
        return {};
    QVector<double> result(count);
    for (int i = 0; i < count; ++i) {
        if (!readCoordinate(list.at(i), result[i]))
            return {};
    }
    return result;
}

// A coordinate as the text of all its digits: the XML form of variant maps writes doubles with
// six significant digits, which puts a latitude of 52.123456789 about 5 m off and a model
// coordinate of 4523456.789 m 3 m off.
QString coordinateText(double value)
{
    // The shortest text that converts back to the same double: 0.1 becomes "0.1", where a fixed 17
    // digits would give "0.10000000000000001".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The map writer puts the datatype code here; names such as "xs:double" are read as well.
int dataTypeFromVariant(const QVariant& value)
{
    const QString text = value.toString();
    bool ok = false;
    // The number is tried first: "7" is taken as code 7, while "xs:double" fails as an integer and
    // goes to the name lookup.
    const int code = basic::plainInteger(text, &ok);
    return ok ? code : stringToDataType(text);
}

} // namespace

void LocationMetaData::setModelRefPoint(const geometry3D::Point& point)
{
    m_modelRefPoint = point;
    // The flag, not the coordinates, tells whether a point is set, so a point at 0, 0, 0 is a real
    // position.
    m_hasModelRefPoint = true;
}

void LocationMetaData::clearModelRefPoint()
{
    m_modelRefPoint = geometry3D::Point();
    m_hasModelRefPoint = false;
}

QDateTime LocationMetaData::getReferenceEndDate() const
{
    // When neither date is valid, the stored invalid end is returned.
    if (!m_referenceEndDate.isValid() && m_referenceDate.isValid())
        return m_referenceDate;
    return m_referenceEndDate;
}

QVariantMap LocationMetaData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(idKey, m_id);
    map.insert(createdByKey, m_createdBy);
    map.insert(createdKey, m_created);
    // The effective end is written, not the stored one. A record with only a start therefore reads
    // back with an end equal to it, and that end no longer follows later changes of the start.
    map.insert(refDateKey, QVariantList {m_referenceDate, getReferenceEndDate()});
    map.insert(locationKey,
        QVariantList {
            coordinateText(m_geoLocation.latitude), coordinateText(m_geoLocation.longitude)});
    // The missing key is the only sign of "no point" in the map; writing zeros would turn into a
    // set point on reading.
    if (m_hasModelRefPoint) {
        map.insert(modelRefPointKey,
            QVariantList {coordinateText(m_modelRefPoint.x), coordinateText(m_modelRefPoint.y),
                coordinateText(m_modelRefPoint.z)});
    }
    map.insert(bsIdKey, m_buildingStructureId);
    map.insert(bsRefLocationKey,
        QVariantList {coordinateText(m_bsRefPosition.x), coordinateText(m_bsRefPosition.y)});
    map.insert(typeKey, m_type);
    QVariantList entries;
    for (const zriPropertyData& entry : m_propertyEntries) {
        entries.append(QVariantMap {{nameKey, entry.name}, {dataTypeKey, entry.dataType},
            {valueKey, entry.value}, {unitKey, entry.unit}});
    }
    map.insert(propertySetKey, entries);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool LocationMetaData::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    found |= readText(map, idKey, m_id);
    found |= readText(map, createdByKey, m_createdBy);
    found |= readText(map, bsIdKey, m_buildingStructureId);
    found |= readText(map, typeKey, m_type);
    if (map.contains(createdKey)) {
        m_created = map.value(createdKey).toDateTime();
        found = true;
    }
    if (map.contains(refDateKey)) {
        // A list of one date sets the start and leaves the end as it was.
        const QVariantList dates = listValue(map, refDateKey);
        if (!dates.isEmpty()) {
            m_referenceDate = dates.at(0).toDateTime();
            found = true;
        }
        if (dates.size() > 1)
            m_referenceEndDate = dates.at(1).toDateTime();
    }
    if (map.contains(locationKey)) {
        const QVector<double> position = numbers(listValue(map, locationKey), 2);
        if (!position.isEmpty()) {
            m_geoLocation = basic::GeoLocation(position.at(0), position.at(1));
            found = true;
        }
    }
    // Without the key, a point already held stays set; reading never clears it.
    if (map.contains(modelRefPointKey)) {
        const QVector<double> point = numbers(listValue(map, modelRefPointKey), 3);
        if (!point.isEmpty()) {
            setModelRefPoint(geometry3D::Point(point.at(0), point.at(1), point.at(2)));
            found = true;
        }
    }
    if (map.contains(bsRefLocationKey)) {
        // Unlike the two positions above, x and y are taken one by one: "12.5" and "nan" set x to
        // 12.5 and keep the old y.
        const QVariantList position = listValue(map, bsRefLocationKey);
        if (!position.isEmpty() && readCoordinate(position.at(0), m_bsRefPosition.x))
            found = true;
        if (position.size() > 1)
            readCoordinate(position.at(1), m_bsRefPosition.y);
    }
    if (map.contains(propertySetKey)) {
        const QVariantList entries = listValue(map, propertySetKey);
        for (const QVariant& item : entries) {
            const QVariantMap fields = item.toMap();
            zriPropertyData entry;
            entry.name = fields.value(nameKey).toString();
            entry.dataType = dataTypeFromVariant(fields.value(dataTypeKey));
            entry.value = fields.value(valueKey).toString();
            entry.unit = basic::UnitCatalog::ensureUnit(fields.value(unitKey).toString());
            // Reading the same map twice into one record doubles its entries.
            m_propertyEntries.append(entry);
            found = true;
        }
    }
    return found;
}

} // namespace model
