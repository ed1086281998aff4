/*
 * Reads, writes and deletes property values by object id and gathers the distinct values of a
 * property for automation callers. The writing methods first turn the data type's text into a
 * number and then let the projects of the domains, or the project that holds the object, do the
 * change; their result codes differ from method to method. getPropertyValues merges the answers of
 * several projects by comparing texts, so its values pass through valueText and valueOfText.
 * getPropertyValuesByObjectList returns the projects' values as they come. The shorter overloads
 * supply defaults and forward.
 */
#include "automationapi.h"

#include "bimproject.h"

#include <model/domainmask.h>
#include <model/model.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertymodel.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;
// Stands in for an object id in setPropertyValue and deleteProperty and directs them to the
// property model of the whole project.
const QString GlobalProjectId = QStringLiteral("GlobalProject");

// The text under which equal values of several domains count once.
QString valueText(const QVariant& value, int dataType)
{
    switch (dataType) {
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        // Six decimals make nearly equal numbers one: 2.0 and 2.00000001 both become "2.000000".
        // It also limits what callers get back, as 1.23456789 becomes "1.234568".
        return QString::number(basic::plainNumber(value), 'f', 6);
    case model::DataTypeDate:
        return value.toDate().toString(Qt::ISODate);
    case model::DataTypeDateTime:
        // This format has no milliseconds, so two times within the same second count as one value.
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// The inverse of valueText for the types handled by name; the two must agree on formats, or merged
// values would not be read back. Other types stay text.
QVariant valueOfText(const QString& text, int dataType)
{
    switch (dataType) {
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        return basic::plainNumber(text);
    case model::DataTypeLong:
        return basic::plainLong(text, nullptr, 10);
    case model::DataTypeInt:
        return basic::plainInteger(text, nullptr, 10);
    case model::DataTypeDate:
        return QDate::fromString(text, Qt::ISODate);
    case model::DataTypeDateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    default:
        return text;
    }
}

} // namespace

// Returns 1 when set, -1 without a project or when no domain took the value, -2 for a bad data
// type and -3 when the change was refused.
int AutomationAPI::setPropertyValue(const QString& objId, const QString& propName,
    const QString& propDataType, const QVariant& value)
{
    BimProject* project = getBimProject();
    if (!project)
        return -1;
    const int dataType = model::stringToDataType(propDataType);
    if (dataType <= 0)
        return -2;
    if (objId == GlobalProjectId)
        return project->getPropertyModel()->setPropertyValue(propName, dataType, value) ? 1 : -3;
    // Projects are asked in turn until one gives an answer other than 0. Answers of 0, 0, 1 give
    // success, whereas 0, -1 ends with -3 and later projects are not asked.
    for (model::IProject* domain : project->getProjects(AllDomains)) {
        const int answer = domain->setPropertyValue(objId, propName, dataType, value);
        if (answer > 0)
            return 1;
        if (answer < 0)
            return -3;
    }
    return -1;
}

// Unlike setPropertyValue, this finds the one project that holds the object and writes there. The
// createType flag is handed on to that project; the overload without it passes true.
int AutomationAPI::setPropertyValueRepository(const QString& objId, const QString& propName,
    const QString& propDataType, const QVariant& value, bool createType)
{
    BimProject* project = getBimProject();
    if (!project)
        return -1;
    const int dataType = model::stringToDataType(propDataType);
    if (dataType <= 0)
        return -2;
    // Refused before the object is looked up, so the result is -3 even for an unknown object. Both
    // parts must match: the same name with another data type goes on.
    if (propName == QLatin1String("zrID") && dataType == model::DataTypeID)
        return -3;
    const int domain = project->getDomainOfObject(objId);
    // A domain of 0 leaves the holder null, which the next test reports as -1, just like an object
    // the project cannot find.
    model::IProject* holder = domain ? project->getFirstProject(domain) : nullptr;
    if (!holder || !holder->findObject(objId, nullptr))
        return -1;
    return holder->setObjectPropertyValue(objId, propName, dataType, value, createType) ? 1 : -3;
}

int AutomationAPI::setPropertyValueRepository(const QString& objId, const QString& propName,
    const QString& propDataType, const QVariant& value)
{
    return setPropertyValueRepository(objId, propName, propDataType, value, true);
}

// Returns 2 when the property was removed and 1 when there was none, or for the global project,
// where the outcome is not examined. Negative results are -1 for no project or object, -2 for no
// holder or model, -3 for missing rights and -4 if the property is still there afterwards.
int AutomationAPI::deleteProperty(
    const QString& objId, const QString& propName, const QString& propDatatype)
{
    BimProject* project = getBimProject();
    if (!project)
        return -1;
    const int dataType = model::stringToDataType(propDatatype);
    if (objId == GlobalProjectId) {
        project->getPropertyModel()->deleteProperty(propName, dataType);
        return 1;
    }
    QString id = objId;
    // Accepts one trailing semicolon, as left by a list with a single id: "abc;" becomes "abc".
    // Only one is cut.
    if (id.endsWith(QLatin1Char(';')))
        id.chop(1);
    model::IProject* holder = nullptr;
    auto* element
        = dynamic_cast<model::Element*>(project->findObjectAndProject(id, AllDomains, holder));
    if (!element)
        return -1;
    if (!holder)
        return -2;
    auto* node = dynamic_cast<model::IContainerObject*>(element);
    const model::PropertyTypeKey key(propName, dataType);
    // Bit 0x4 has to be set: rights of 0x7 pass, 0x3 do not. The test comes before the three
    // attempts below, so nothing has changed when -3 is returned.
    if (!(holder->getObjectAccessRights(node, key) & 0x4))
        return -3;
    // Called after each successful removal, and only then, so that listeners read the state
    // without the property.
    const auto announce = [holder] {
        holder->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
    };
    // The places are tried in a fixed order: the project's repository, then the repository of the
    // object's model, then the project's own setter. The first one that has the property ends the
    // search.
    if (holder->getRepository()->getProperty(id, propName, dataType)) {
        holder->getRepository()->removeProperty(id, key);
        announce();
        return 2;
    }
    model::IModel* owner = holder->getModelOfObject(element);
    if (!owner)
        return -2;
    if (owner->getRepository()->getProperty(id, propName, dataType)) {
        owner->getRepository()->removeProperty(id, key);
        // The value was stored with the model, so the model itself is marked as modified; removal
        // from the project's repository does not do this.
        owner->getMetaData().setModified();
        announce();
        return 2;
    }
    if (!holder->getProperty(node, propName, dataType, false, nullptr))
        return 1;
    // The property exists but is in neither repository, so it is overwritten with an invalid
    // QVariant. Reading it again shows whether that removed it.
    holder->setPropertyValue(id, propName, dataType, QVariant());
    if (holder->getProperty(node, propName, dataType, false, nullptr))
        return -4;
    announce();
    return 2;
}

// Collects distinct values over all projects of the mask. Each project gets maxValues anew and the
// merged list is not cut, so with a limit of 10 and two projects the result may hold more than 10
// values.
QList<QVariant> AutomationAPI::getPropertyValues(const QString& propName,
    const QString& propDatatype, int maxValues, const QString& domainName, bool getNullValues)
{
    QList<QVariant> values;
    BimProject* project = getBimProject();
    const int mask = model::domainsFromString(domainName);
    if (!project || mask == 0)
        return values;
    const int dataType = model::stringToDataType(propDatatype);
    const model::PropertyTypeKey key(propName, dataType);
    // In the order first met; the set only answers whether a text was met already.
    QStringList texts;
    QSet<QString> seen;
    for (model::IProject* domain : project->getProjects(mask)) {
        QList<model::IContainerObject*> objects;
        domain->getAllObjects(objects);
        bool stopped = false;
        for (const QVariant& value : domain->getDistinctValues(objects, key, true, false, false,
                 maxValues, &stopped, progress(), getNullValues)) {
            const QString text = valueText(value, dataType);
            if (!seen.contains(text)) {
                seen.insert(text);
                texts.append(text);
            }
        }
    }
    // Values are rebuilt from the texts, so they have the type asked for but also the rounding
    // applied by valueText.
    for (const QString& text : qAsConst(texts))
        values.append(valueOfText(text, dataType));
    return values;
}

QList<QVariant> AutomationAPI::getPropertyValues(
    const QString& propName, const QString& propDatatype, int maxValues, const QString& domainName)
{
    return getPropertyValues(propName, propDatatype, maxValues, domainName, false);
}

QList<QVariant> AutomationAPI::getPropertyValues(
    const QString& propName, const QString& propDatatype, int maxValues)
{
    return getPropertyValues(propName, propDatatype, maxValues, QStringLiteral("all"), false);
}

QList<QVariant> AutomationAPI::getPropertyValues(
    const QString& propName, const QString& propDatatype)
{
    return getPropertyValues(propName, propDatatype, 0, QStringLiteral("all"), false);
}

// Reports its replacement through progressError on each call and then answers just as
// getPropertyValues does.
QList<QVariant> AutomationAPI::getAvailablePropertyValues(
    const QString& propName, const QString& propDatatype, int maxValues, const QString& domainName)
{
    progressError(QStringLiteral("USE OF DEPRECATED METHOD [%1]")
                      .arg(QStringLiteral("domainBim::AutomationAPI::getAvailablePropertyValues("
                                          "QString,QString,int,QString)")));
    progressError(QStringLiteral("Use AutomationAPI::getPropertyValues() instead!"));
    return getPropertyValues(propName, propDatatype, maxValues, domainName, false);
}

QList<QVariant> AutomationAPI::getAvailablePropertyValues(
    const QString& propName, const QString& propDatatype, int maxValues)
{
    // The default here is the geometry domain, whereas the short forms of getPropertyValues use
    // all domains.
    return getAvailablePropertyValues(
        propName, propDatatype, maxValues, QStringLiteral("geometry"));
}

// Looks only at the listed objects. An empty name, a bad data type, an unknown domain or a list
// without a single known object gives an empty result. Ids that are not found are skipped.
QList<QVariant> AutomationAPI::getPropertyValuesByObjectList(const QString& propName,
    const QString& propDatatype, bool, const QString& objIdList, int maxValues,
    const QString& domainName, bool getNullValues)
{
    QList<QVariant> values;
    BimProject* project = getBimProject();
    const int dataType = model::stringToDataType(propDatatype);
    const int mask = model::domainsFromString(domainName);
    if (!project || propName.isEmpty() || dataType <= 0 || mask == 0)
        return values;
    QList<model::IContainerObject*> nodes;
    for (const QString& id : objIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A fresh copy for each id, so the lookup cannot alter the mask used for the next id and
        // for the projects below.
        int found = mask;
        if (auto* node = dynamic_cast<model::IContainerObject*>(project->findObject(id, found)))
            nodes.append(node);
    }
    if (nodes.isEmpty())
        return values;
    const model::PropertyTypeKey key(propName, dataType);
    for (model::IProject* domain : project->getProjects(mask)) {
        bool stopped = false;
        // Results are appended without comparing them, so a value reported by two projects appears
        // twice, unlike in getPropertyValues.
        values += domain->getDistinctValues(
            nodes, key, true, true, false, maxValues, &stopped, progress(), getNullValues);
    }
    return values;
}

QList<QVariant> AutomationAPI::getPropertyValuesByObjectList(const QString& propName,
    const QString& propDatatype, bool checkInh, const QString& objIdList, int maxValues,
    const QString& domainName)
{
    return getPropertyValuesByObjectList(
        propName, propDatatype, checkInh, objIdList, maxValues, domainName, false);
}

QList<QVariant> AutomationAPI::getPropertyValuesByObjectList(const QString& propName,
    const QString& propDatatype, bool checkInh, const QString& objIdList, int maxValues)
{
    return getPropertyValuesByObjectList(
        propName, propDatatype, checkInh, objIdList, maxValues, QStringLiteral("all"), false);
}

QList<QVariant> AutomationAPI::getPropertyValuesByObjectList(
    const QString& propName, const QString& propDatatype, bool checkInh, const QString& objIdList)
{
    return getPropertyValuesByObjectList(
        propName, propDatatype, checkInh, objIdList, 0, QStringLiteral("all"), false);
}

} // namespace domainBim
