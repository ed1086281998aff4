/*
 * Lists the property types and values of objects and evaluates properties whose names carry a date
 * after an '@'. The type listings collect keys in a hash table, bring them into text order and
 * resolve each key to its type before building the maps for the caller. The date methods rest on
 * that listing: historyDates() cuts the dates out of the matching type names and sorts them, and
 * the list, first, last and by-date queries take their answer from the sorted result. Deprecated
 * entry points report themselves through progressError() and then still do their work.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <model/domainmask.h>
#include <model/element.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <algorithm>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;
const QString DeprecatedLine = QStringLiteral("USE OF DEPRECATED METHOD [%1]");

// The keys of the table in the order of their key texts, so that lists do not change from run
// to run.
QList<model::PropertyTypeKey> sortedKeys(const QHash<QString, model::PropertyTypeKey>& types)
{
    // Plain text comparison: upper-case letters come before lower-case ones, and "a10" comes
    // before "a2".
    QStringList texts = types.keys();
    std::sort(texts.begin(), texts.end());
    QList<model::PropertyTypeKey> keys;
    for (const QString& text : qAsConst(texts))
        keys.append(types.value(text));
    return keys;
}

// historyDates() reads "pName" back out of this map, so renaming that key would leave the date
// queries without any dates.
QVariantMap typeEntry(const model::PropertyType& type)
{
    return {{QStringLiteral("pName"), type.getName()},
        {QStringLiteral("pType"), model::dataTypeToString(type.getDataType())},
        {QStringLiteral("pUnit"), type.getUnit()},
        {QStringLiteral("pDomain"), model::domainsToString(type.getDomainMask())}};
}

// An ISO date or date-time; a date alone stands for its noon.
QDateTime historyDate(const QString& text)
{
    // "2024-05-01T08:30:00" is taken as it stands, while "2024-05-01" becomes 12:00 on that day.
    // Text that does not parse gives an invalid QDateTime, which the callers test for or sort to
    // the front.
    if (text.contains(QLatin1Char('T')))
        return QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(QDate::fromString(text, Qt::ISODate), QTime(12, 0));
}

} // namespace

QList<QVariant> CoreAPI::getPropertyValuesByObject(const QString& objId, const QString& filterpattern)
{
    QList<QVariant> entries;
    if (objId.isEmpty())
        return entries;
    model::IProject* project = nullptr;
    // The search also fills in the project that holds the object; both are needed, since the
    // project resolves the types and the values.
    auto* node = dynamic_cast<model::IContainerObject*>(
        m_project->findObjectAndProject(objId, AllDomains, project));
    if (!node || !project)
        return entries;
    QHash<QString, model::PropertyTypeKey> types;
    project->getPropertyTypesMatching2(objId, filterpattern, project->getType(), types);
    for (const model::PropertyTypeKey& key : sortedKeys(types)) {
        // A key may have no registered type; such keys are dropped from the listing.
        const model::PropertyType* type = model::PropertyType::lookupByKey(key);
        if (!type)
            continue;
        QVariantMap entry {{QStringLiteral("Name"), type->getName()},
            {QStringLiteral("DisplayName"), type->getDisplayName()},
            {QStringLiteral("Type"), model::dataTypeToString(type->getDataType())},
            {QStringLiteral("Unit"), type->getUnit()}};
        bool inherited = false;
        // A type can match without the object having a property of it. The entry is then still
        // listed, but without "isInherited" and "Value", so callers must test for those keys.
        if (const model::IProperty* property
            = project->getProperty(node, key.getName(), key.getDataType(), true, &inherited)) {
            entry.insert(QStringLiteral("isInherited"), inherited);
            entry.insert(QStringLiteral("Value"), property->getValue());
        }
        entries.append(entry);
    }
    return entries;
}

QList<QVariant> CoreAPI::getPropertyValuesByObject(const QString& objId)
{
    return getPropertyValuesByObject(objId, QStringLiteral("*"));
}

// An unknown object, whose domain is 0, still gets a map with its identifier and an empty list.
QVariantMap CoreAPI::getPropertyTypesByObject(const QString& objId, const QString& filterPattern)
{
    QVariantList list;
    const int domain = m_project->getDomainOfObject(objId);
    for (model::IProject* project : domain ? m_project->getProjects(domain) : QList<model::IProject*>()) {
        // The table is new for each project, so the order holds within one project only, and a
        // type known to two projects of the domain is listed twice.
        QHash<QString, model::PropertyTypeKey> types;
        project->getPropertyTypesMatching2(objId, filterPattern, project->getType(), types);
        for (const model::PropertyTypeKey& key : sortedKeys(types)) {
            if (const model::PropertyType* type = model::PropertyType::lookupByKey(key))
                list.append(typeEntry(*type));
        }
    }
    return {{QStringLiteral("id"), objId}, {QStringLiteral("list"), list}};
}

QVariantMap CoreAPI::getPropertyTypesByObject(const QString& objId)
{
    return getPropertyTypesByObject(objId, QStringLiteral("*"));
}

QVariantMap CoreAPI::getPropertyTypesByDomain(const QString& domainName, const QString& filterPattern)
{
    progressError(DeprecatedLine.arg(
        QStringLiteral("QVariantMap domainBim::CoreAPI::getPropertyTypesByDomain(QString,QString)")));
    progressError(QStringLiteral("Use CoreAPI::getPropertyTypeList() instead!"));
    const int mask = model::domainsFromString(domainName);
    // One table serves all projects here, so a type that several of them know appears once in the
    // list.
    QHash<QString, model::PropertyTypeKey> types;
    for (model::IProject* project : m_project->getProjects(mask))
        project->getPropertyTypesMatching(filterPattern, mask, types);
    QVariantList list;
    for (const model::PropertyTypeKey& key : sortedKeys(types)) {
        if (const model::PropertyType* type = model::PropertyType::lookupByKey(key))
            list.append(typeEntry(*type));
    }
    return {{QStringLiteral("domain"), domainName}, {QStringLiteral("list"), list}};
}

QVariantMap CoreAPI::getPropertyTypesByDomain(const QString& domainName)
{
    return getPropertyTypesByDomain(domainName, QStringLiteral("*"));
}

// Gives the dates in ascending order with unparsable ones at the front. Equal dates are not
// merged.
QList<QDateTime> CoreAPI::historyDates(const QString& objId, const QString& baseName)
{
    QList<QDateTime> dates;
    const QVariantList types
        = getPropertyTypesByObject(objId, baseName + QLatin1Char('*')).value(QStringLiteral("list")).toList();
    for (const QVariant& entry : types) {
        // "Cost@2024-03-01" splits into "Cost" and "2024-03-01", and the second part is the date.
        // A name without '@' gives a single part and is passed over.
        const QStringList parts = entry.toMap().value(QStringLiteral("pName")).toString().split(QLatin1Char('@'));
        if (parts.size() >= 2)
            dates.append(historyDate(parts.at(1)));
    }
    // Invalid dates go before valid ones, so the last entry is a valid date whenever there is at
    // least one. Keeping them apart also gives the sort a consistent order.
    std::sort(dates.begin(), dates.end(), [](const QDateTime& a, const QDateTime& b) {
        if (a.isValid() != b.isValid())
            return !a.isValid();
        return a < b;
    });
    return dates;
}

// The third parameter is ignored. Dates that did not parse are filtered out, so the list may be
// shorter than the number of matching types.
QVariantList CoreAPI::getPropertyDateList(
    const QString& objectId, const QString& propertyBaseName, const QString&)
{
    QVariantList dates;
    for (const QDateTime& date : historyDates(objectId, propertyBaseName)) {
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

QVariantMap CoreAPI::getPropertyDateListAsJSON(
    const QString& objId, const QString& propName, const QString&, bool)
{
    progressError(DeprecatedLine.arg(QStringLiteral("getPropertyDateListAsJSON")));
    progressError(QStringLiteral("Use getPropertyDateList() instead!"));
    QVariantList dates;
    // No filter here: entries that did not parse stay in the list as invalid dates.
    for (const QDateTime& date : historyDates(objId, propName))
        dates.append(date);
    return {{QStringLiteral("list"), dates}};
}

QVariantMap CoreAPI::getPropertyDateListAsJSON(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyDateListAsJSON(objId, propName, propType, true);
}

QDateTime CoreAPI::getPropertyLastDate(
    const QString& objId, const QString& propName, const QString&, bool)
{
    progressError(DeprecatedLine.arg(QStringLiteral("getPropertyLastDate")));
    progressError(QStringLiteral("Use getPropertyDateList() and take last entry!"));
    const QList<QDateTime> dates = historyDates(objId, propName);
    // Without any dated property the current time is returned, which a caller cannot tell from a
    // stored date.
    return dates.isEmpty() ? QDateTime::currentDateTime() : dates.last();
}

QDateTime CoreAPI::getPropertyLastDate(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyLastDate(objId, propName, propType, true);
}

QDateTime CoreAPI::getPropertyFirstDate(
    const QString& objId, const QString& propName, const QString&, bool)
{
    progressError(DeprecatedLine.arg(QStringLiteral("getPropertyFirstDate")));
    progressError(QStringLiteral("Use getPropertyDateList() and take first entry!"));
    const QList<QDateTime> dates = historyDates(objId, propName);
    return dates.isEmpty() ? QDateTime::currentDateTime() : dates.first();
}

// Reads the value that was in force at the date in the name. With entries for 2024-01-01,
// 2024-04-01 and 2024-06-01, "Cost@2024-05-10" picks the April entry and reads "Cost@2024-04-01".
QVariant CoreAPI::getPropertyValueByDate(
    const QString& objId, const QString& propName, const QString& propType, bool inh)
{
    const QStringList parts = propName.split(QLatin1Char('@'));
    const QString baseName = parts.first();
    QDateTime chosen;
    if (parts.size() >= 2 && !parts.at(1).isEmpty()) {
        // Both sides go through historyDate(), so a plain date matches the entry of the same day,
        // noon against noon. A wanted time of 08:00 lies before that noon and falls back to an
        // earlier entry.
        const QDateTime wanted = historyDate(parts.at(1));
        // The dates ascend, so the last one that passes the test is the latest not after the
        // wanted date.
        for (const QDateTime& date : historyDates(objId, baseName)) {
            if (date.isValid() && date <= wanted)
                chosen = date;
        }
    } else {
        // A name without a date asks for the newest entry. This goes through a deprecated method,
        // so its messages are reported too.
        chosen = getPropertyLastDate(objId, baseName, propType, inh);
    }
    // If every entry is later than the wanted date, nothing was chosen and the undated property is
    // read.
    const QString name = chosen.isValid()
        ? baseName + QLatin1Char('@') + chosen.date().toString(QStringLiteral("yyyy-MM-dd"))
        : baseName;
    return getPropertyValue(objId, name, propType, inh);
}

QVariant CoreAPI::getPropertyValueByDate(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyValueByDate(objId, propName, propType, true);
}

} // namespace domainBim
