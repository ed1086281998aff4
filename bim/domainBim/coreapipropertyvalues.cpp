/*
 * Looks up property values, units and value ranges for scripts. An object id is first resolved to
 * a node and the project that holds it, and the project then answers for that node; the reserved
 * id for the global project skips this search and asks for a project property instead. The shorter
 * overloads forward to the longer ones with inheritance switched on or with the geometry domain as
 * filter. Deprecated methods first report their replacement through progressError() and then still
 * do their work.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <model/commonproperties.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace domainBim {

namespace {

// A reserved id, tested before the object search because it names the project itself rather than
// an element in it.
const QString GlobalProjectId = QStringLiteral("GlobalProject");
// The placeholder takes the full signature, so that the message tells overloads of the same name
// apart.
const QString DeprecatedLine = QStringLiteral("USE OF DEPRECATED METHOD [%1]");
// The low 24 bits set, passed as a domain mask so that the search is not narrowed to one domain.
constexpr int AllDomains = 0xffffff;

QString valueAsText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.30000000000000004 becomes "0.3". The
        // 'g' format drops trailing zeros and changes to an exponent for very large or very small
        // numbers.
        return QString::number(basic::plainNumber(value), 'g', 15);
    case QMetaType::QDate:
        // A fixed pattern, so the text does not vary with the user's locale and sorts by date.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        // Seconds are the finest part written; milliseconds and the time zone are lost in the
        // text.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Integers and texts come here; a type that QVariant cannot turn into text gives an empty
        // string.
        return value.toString();
    }
}

} // namespace

QVariant CoreAPI::getPropertySource(
    const QString& objId, const QString& propName, const QString& propType, bool inh)
{
    // The data type belongs to the lookup key, so the same name with another type is a different
    // property.
    const int dataType = model::stringToDataType(propType);
    if (objId == GlobalProjectId) {
        // The property returned here is owned by this method. Its value is taken out as a QVariant
        // before the pointer releases it.
        const std::unique_ptr<model::IProperty> property
            = m_project->getProjectProperty(propName, dataType);
        return property ? property->getValue() : QVariant();
    }
    model::IProject* project = nullptr;
    // The search also fills `project`. The cast gives null both for an unknown id and for an
    // object that is not a container object, so the one test below covers both.
    auto* node = dynamic_cast<model::IContainerObject*>(
        m_project->findObjectAndProject(objId, AllDomains, project));
    if (!node || !project)
        return QVariant();
    // The same request as in getPropertyValue() except for the third argument, which is false here
    // and true there.
    return project->getPropertyValue(node, model::PropertyTypeKey(propName, dataType), false, inh,
        nullptr, false, QSet<QString>());
}

QVariant CoreAPI::getPropertySource(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertySource(objId, propName, propType, true);
}

QString CoreAPI::getPropertyValueAsString(
    const QString& objId, const QString& propName, const QString& propType, bool inh)
{
    // Reported on each call, before the value is fetched, so the notice appears even when the
    // property does not exist.
    progressError(DeprecatedLine.arg(QStringLiteral(
        "QString domainBim::CoreAPI::getPropertyValueAsString(QString,QString,QString,bool)")));
    progressError(QStringLiteral("Use CoreAPI::getPropertyValue() instead!"));
    const QVariant value = getPropertyValue(objId, propName, propType, inh);
    // A missing property and an empty text value both end as an empty string; a caller that must
    // tell them apart needs getPropertyValue().
    return value.isValid() ? valueAsText(value) : QString();
}

QString CoreAPI::getPropertyValueAsString(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyValueAsString(objId, propName, propType, true);
}

QString CoreAPI::getPropertyUnit(
    const QString& objId, const QString& propName, const QString& propType, bool inh)
{
    progressError(DeprecatedLine.arg(
        QStringLiteral("QString domainBim::CoreAPI::getPropertyUnit(QString,QString,QString,bool)")));
    progressError(QStringLiteral("Use CoreAPI::getPropertyUnit(QString,QString) instead!"));
    const int dataType = model::stringToDataType(propType);
    if (objId == GlobalProjectId) {
        const std::unique_ptr<model::IProperty> property
            = m_project->getProjectProperty(propName, dataType);
        return property ? property->getUnit() : QString();
    }
    model::IProject* project = nullptr;
    auto* node = dynamic_cast<model::IContainerObject*>(
        m_project->findObjectAndProject(objId, AllDomains, project));
    // This pointer is not owned here and must not be deleted, unlike the project property above.
    const model::IProperty* property
        = node && project ? project->getProperty(node, propName, dataType, inh, nullptr) : nullptr;
    return property ? property->getUnit() : QString();
}

QString CoreAPI::getPropertyUnit(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyUnit(objId, propName, propType, true);
}

QString CoreAPI::getPropertyUnit(const QString& propName, const QString& propType)
{
    // Asks the registered property type and no object, so the answer is the unit of the type
    // itself.
    const model::PropertyType* type
        = model::PropertyType::lookupByName(propName, model::stringToDataType(propType));
    return type ? type->getUnit() : QString();
}

bool CoreAPI::isPropertyInherited(
    const QString& objId, const QString& propName, const QString& propType)
{
    // Project properties are answered without a search.
    if (objId == GlobalProjectId)
        return false;
    auto* node = dynamic_cast<model::IContainerObject*>(findElement(objId, AllDomains));
    const int domain = m_project->getDomainOfObject(objId);
    // Domain 0 means that no domain was found for the object. The lookup goes to the first project
    // of the domain.
    model::IProject* project = node && domain ? m_project->getFirstProject(domain) : nullptr;
    if (!project)
        return false;
    bool inherited = false;
    // Inheritance has to be switched on here; otherwise a property that comes from a parent would
    // not be found and could not be reported as inherited.
    const model::IProperty* property = project->getProperty(
        node, propName, model::stringToDataType(propType), true, &inherited);
    // Both parts are needed: a property set on the object itself leaves the flag false, and a
    // missing property is not inherited either.
    return property && inherited;
}

QString CoreAPI::getPropertyValueRange(const QString& idList, const QString& propName,
    const QString& propType, const QString& domainFilter)
{
    const QList<model::IProject*> projects
        = m_project->getProjects(model::domainsFromString(domainFilter));
    QList<model::IContainerObject*> nodes;
    for (const QString& id : idList.split(QLatin1Char(';'))) {
        // Skips the empty pieces that doubled or trailing separators produce: "a;;b;" yields the
        // two ids "a" and "b".
        if (id.trimmed().isEmpty())
            continue;
        for (model::IProject* project : projects) {
            if (auto* node = dynamic_cast<model::IContainerObject*>(project->findObject(id, nullptr))) {
                nodes.append(node);
                // The first project that knows the id supplies the node, so one id adds at most
                // one node. An id listed twice adds its node twice.
                break;
            }
        }
    }
    QStringList texts;
    const int dataType = model::stringToDataType(propType);
    for (model::IProject* project : projects) {
        // Each project is asked about the complete node list, including nodes found in other
        // projects.
        const QString text
            = model::CommonProperties(project).getCommonValue(nodes, propName, dataType, 0);
        // Projects without a common text leave no empty entry between the separators.
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QLatin1Char(';'));
}

QString CoreAPI::getPropertyValueRange(
    const QString& idList, const QString& propName, const QString& propType)
{
    return getPropertyValueRange(idList, propName, propType, QStringLiteral("geometry"));
}

QStringList CoreAPI::getPropertyValueList(
    const QString& propName, const QString& propType, int maxValues)
{
    progressError(DeprecatedLine.arg(
        QStringLiteral("QStringList domainBim::CoreAPI::getPropertyValueList(QString,QString,int)")));
    progressError(QStringLiteral("Use AutomationAPI::getPropertyValues() instead!"));
    const model::PropertyTypeKey key(propName, model::stringToDataType(propType));
    const QLocale german(QLocale::German);
    QStringList texts;
    // Values are collected project by project and not merged, so a value present in two projects
    // appears twice. `maxValues` is handed to each project separately, so it does not cap the
    // whole list.
    for (model::IProject* project : m_project->getProjects(AllDomains)) {
        QList<model::IContainerObject*> objects;
        project->getAllObjects(objects);
        bool stopped = false;
        for (const QVariant& value : project->getDistinctValues(
                 objects, key, true, true, false, maxValues, &stopped, progress(), false)) {
            // Decided by the requested data type rather than by the type of the single value, so
            // one list has one format.
            const bool number = key.getDataType() == model::DataTypeDouble
                || key.getDataType() == model::DataTypeFloat;
            // German notation with four decimals: 1234.5 becomes "1.234,5000". Such a text has to
            // be parsed with the same locale.
            texts.append(
                number ? german.toString(basic::plainNumber(value), 'f', 4) : value.toString());
        }
    }
    return texts;
}

} // namespace domainBim
