/*
 * Lets scripts control which geometric elements are in wire mode, and read or edit the property
 * scripts held in the code tables of the data providers. Wire mode calls turn semicolon-separated
 * IDs into elements and hand them to the geometry project, which keeps the wired state. Script
 * calls turn a domain text into PropertyCodeModel tables; reading and changing work on the first
 * table that has the name and data type, while adding, removing and cache clearing go through
 * every selected table. Unit, display name and inheritance belong to the PropertyType found under
 * the script's key, not to the script.
 */
#include "automationapi.h"

#include "bimproject.h"
#include "dataproviderbase.h"
#include "domaingeometry.h"
#include "propertycode.h"
#include "propertycodemodel.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/model.h>
#include <model/propertytype.h>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

QVariantMap scriptEntry(const PropertyCode& script)
{
    const model::PropertyTypeKey& key = script.getPropertyKey();
    QVariantMap entry {{QStringLiteral("Name"), key.getName()},
        {QStringLiteral("DataType"), model::dataTypeToString(key.getDataType())}};
    // The lookup can return null, and then the entry holds only Name and DataType. Readers must
    // treat the other three keys as optional.
    if (const model::PropertyType* type = model::PropertyType::lookupByKey(key)) {
        entry.insert(QStringLiteral("DisplayName"), type->getDisplayName());
        entry.insert(QStringLiteral("Unit"), type->getUnit());
        entry.insert(QStringLiteral("IsInheritable"), type->isInheritable());
    }
    return entry;
}

} // namespace

QList<domainGeometry3D::GeometricElement*> AutomationAPI::geometricElements(const QString& ids) const
{
    QList<domainGeometry3D::GeometricElement*> elements;
    // Parts are looked up exactly as written, without trimming: "A; B" searches for "A" and for "
    // B" with its leading blank. IDs that lead to no geometric element are left out silently.
    for (const QString& id : ids.split(QLatin1Char(';'))) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
                findElement(id, AllDomains)))
            elements.append(element);
    }
    return elements;
}

void AutomationAPI::showWireModeSchema(const QString& name)
{
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    // The word "reset" is reserved in any letter case, so a schema of that name cannot be shown
    // through this call.
    if (name.toLower() == QLatin1String("reset"))
        geometry->resetWireMode();
    else
        geometry->showWireModeSchema(name, false);
}

void AutomationAPI::clearWireMode()
{
    getBimProject()->getDomainGeometry()->getProject()->resetWireMode();
}

void AutomationAPI::setObjectsToWireMode(const QString& ids, bool wired)
{
    getBimProject()->getDomainGeometry()->getProject()->setObjectsToWireMode(
        geometricElements(ids), wired, false);
}

QString AutomationAPI::createWireModeSchema(const QString& ids, const QString& wmName, bool)
{
    // A list of GeometricElement pointers does not convert to a list of model::Element pointers,
    // so each pointer is converted on its own.
    QList<model::Element*> objects;
    for (domainGeometry3D::GeometricElement* element : geometricElements(ids))
        objects.append(element);
    return getBimProject()->getDomainGeometry()->getProject()->createWireModeSchema(wmName, objects);
}

QString AutomationAPI::createWireModeSchema(const QString& ids, const QString& wmName)
{
    return createWireModeSchema(ids, wmName, false);
}

QString AutomationAPI::getWired()
{
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    QString ids;
    for (model::IModel* model : geometry->getModels()) {
        QList<domainGeometry3D::GeometricElement*> elements;
        domainGeometry3D::collectGeometricElements(model->getRootContainer(), elements);
        for (const domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            // Only a result of exactly 1 counts as wired; any other value leaves the element out.
            // Each ID is followed by a semicolon, including the last, so two wired elements give
            // "A;B;".
            if (geometry->isWired(element) == 1)
                ids += element->getID() + QLatin1Char(';');
        }
    }
    return ids;
}

int AutomationAPI::countWired()
{
    // Counts the separators, which works because getWired() ends each ID with one: "A;B;" gives 2
    // and an empty text gives 0. Dropping the trailing semicolon there would make this result one
    // too low.
    return int(getWired().count(QLatin1Char(';')));
}

QList<PropertyCodeModel*> AutomationAPI::scriptTables(const QString& domain) const
{
    QList<PropertyCodeModel*> tables;
    // Without a project the list is empty, so callers that loop over the tables or search them
    // simply find nothing.
    if (!getBimProject())
        return tables;
    for (model::IPropertyProvider* provider :
        getBimProject()->getDataProviders(model::domainsFromString(domain))) {
        // Providers not derived from DataProviderBase have no code table to offer and are skipped.
        if (auto* scripts = dynamic_cast<DataProviderBase*>(provider))
            tables.append(scripts->getPropertyCodeModel());
    }
    return tables;
}

PropertyCode* AutomationAPI::findScript(
    const QString& domain, const QString& pname, const QString& datatype) const
{
    const model::PropertyTypeKey key(pname, model::stringToDataType(datatype));
    for (PropertyCodeModel* table : scriptTables(domain)) {
        int row = -1;
        // The first match in provider order wins, so a script with the same key in a later table
        // is not reached. The row is required by the call but not used here. Callers use the
        // pointer at once and do not delete it.
        if (PropertyCode* script = table->findPropertyCode(key, row))
            return script;
    }
    return nullptr;
}

QVariantMap AutomationAPI::getPropertyScriptList()
{
    QVariantMap list;
    if (!getBimProject())
        return list;
    for (model::IPropertyProvider* provider : getBimProject()->getDataProviders(AllDomains)) {
        auto* scripts = dynamic_cast<DataProviderBase*>(provider);
        model::IProject* project = scripts ? scripts->getProject() : nullptr;
        // The project type supplies the key of the result, so a provider without a project cannot
        // be listed.
        if (!project)
            continue;
        QVariantList entries;
        for (const PropertyCode* script : scripts->getPropertyCodeModel()->getPropertyCodes())
            entries.append(scriptEntry(*script));
        // A provider without scripts still appears, with an empty list. Inserting replaces, so if
        // two projects gave the same domain text, the later one would remain.
        list.insert(model::domainsToString(project->getType()), entries);
    }
    return list;
}

QString AutomationAPI::getPropertyScriptCode(
    const QString& domain, const QString& pname, const QString& datatype)
{
    const PropertyCode* script = findScript(domain, pname, datatype);
    // An empty result can mean either that no script was found or that its code is empty.
    return script ? script->getCode() : QString();
}

QString AutomationAPI::getPropertyScriptFgColor(
    const QString& domain, const QString& pname, const QString& datatype)
{
    const PropertyCode* script = findScript(domain, pname, datatype);
    return script ? script->getFgColorCode() : QString();
}

QString AutomationAPI::getPropertyScriptBgColor(
    const QString& domain, const QString& pname, const QString& datatype)
{
    const PropertyCode* script = findScript(domain, pname, datatype);
    return script ? script->getBgColorCode() : QString();
}

// Common path of the three setters, which differ only in the change they pass. The result is -1
// without a project, 0 when no script matches and 1 once the change has run.
int AutomationAPI::changeScript(const QString& domain, const QString& pname,
    const QString& datatype, const std::function<void(PropertyCode&)>& change)
{
    // Tested separately because findScript returns null both for a missing project and for an
    // unknown script.
    if (!getBimProject())
        return -1;
    PropertyCode* script = findScript(domain, pname, datatype);
    if (!script)
        return 0;
    change(*script);
    return 1;
}

int AutomationAPI::setPropertyScriptCode(
    const QString& domain, const QString& pname, const QString& datatype, const QString& code)
{
    // Capturing code by reference is fine here, since changeScript runs the function before it
    // returns and does not store it.
    return changeScript(domain, pname, datatype, [&code](PropertyCode& script) { script.setCode(code); });
}

int AutomationAPI::setPropertyScriptFgColor(
    const QString& domain, const QString& pname, const QString& datatype, const QString& code)
{
    return changeScript(
        domain, pname, datatype, [&code](PropertyCode& script) { script.setFgColorCode(code); });
}

int AutomationAPI::setPropertyScriptBgColor(
    const QString& domain, const QString& pname, const QString& datatype, const QString& code)
{
    return changeScript(
        domain, pname, datatype, [&code](PropertyCode& script) { script.setBgColorCode(code); });
}

QVariantMap AutomationAPI::addPropertyScript(
    const QString& domain, const QString& pname, const QString& datatype, const QString& code)
{
    QVariantMap added;
    for (PropertyCodeModel* table : scriptTables(domain)) {
        const int row = table->addPropertyCode(
            pname, model::stringToDataType(datatype), QString(), code, QString(), true);
        // The script is read back from the table, so the result shows the key as stored there.
        // With several tables the map describes the last one that returned a script, and it stays
        // empty if none did.
        if (const PropertyCode* script = table->getPropertyCode(row)) {
            added = {{QStringLiteral("Name"), script->getPropertyKey().getName()},
                {QStringLiteral("DataType"),
                    model::dataTypeToString(script->getPropertyKey().getDataType())}};
        }
    }
    return added;
}

QVariantMap AutomationAPI::addPropertyScript(
    const QString& domain, const QString& pname, const QString& datatype)
{
    return addPropertyScript(domain, pname, datatype, QString());
}

int AutomationAPI::removePropertyScript(
    const QString& domain, const QString& pname, const QString& datatype)
{
    int removed = 0;
    // The result is the sum over all selected tables, so it can exceed 1 when several domains hold
    // the same key.
    for (PropertyCodeModel* table : scriptTables(domain))
        removed += table->removePropertyCode(pname, model::stringToDataType(datatype));
    return removed;
}

void AutomationAPI::propertyScriptClearCache()
{
    for (PropertyCodeModel* table : scriptTables(QStringLiteral("all")))
        table->clearAllCaches();
}

void AutomationAPI::propertyScriptClearCache(
    const QString& domain, const QString& pname, const QString& datatype)
{
    const model::PropertyTypeKey key(pname, model::stringToDataType(datatype));
    // Unlike findScript, this does not stop at the first match but passes the key to each selected
    // table.
    for (PropertyCodeModel* table : scriptTables(domain))
        table->clearCache(key);
}

QVariantMap AutomationAPI::getPropertyScriptOptions(
    const QString& domain, const QString& pname, const QString& datatype)
{
    const PropertyCode* script = findScript(domain, pname, datatype);
    // An empty map means that no script was found, because an existing one always reports
    // IsCached.
    if (!script)
        return QVariantMap();
    QVariantMap options {{QStringLiteral("IsCached"), script->isCached()}};
    if (const model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey())) {
        options.insert(QStringLiteral("IsInheritable"), type->isInheritable());
        options.insert(QStringLiteral("Unit"), type->getUnit());
        options.insert(QStringLiteral("DisplayName"), type->getDisplayName());
    }
    return options;
}

// Applies only the options present in the map: one that holds just "Unit" leaves caching,
// inheritance and display name as they are. The result is -1 without a project, 0 without a
// matching script and 1 otherwise.
int AutomationAPI::setPropertyScriptOptions(
    const QString& domain, const QString& pname, const QString& datatype, const QVariantMap& opt)
{
    if (!getBimProject())
        return -1;
    PropertyCode* script = findScript(domain, pname, datatype);
    if (!script)
        return 0;
    if (opt.contains(QStringLiteral("IsCached")))
        script->setCached(opt.value(QStringLiteral("IsCached")).toBool());
    // The property type is found by name and data type alone, without the domain. A change here
    // therefore also shows for scripts of other domains that have the same key.
    if (model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey())) {
        if (opt.contains(QStringLiteral("IsInheritable")))
            type->setInheritable(opt.value(QStringLiteral("IsInheritable")).toBool());
        if (opt.contains(QStringLiteral("Unit"))) {
            const QString unit = opt.value(QStringLiteral("Unit")).toString();
            // The unit is passed to the catalog first, before the property type starts to refer to
            // it.
            basic::UnitCatalog::ensureUnit(unit);
            type->setUnit(unit);
        }
        if (opt.contains(QStringLiteral("DisplayName")))
            type->setDisplayName(opt.value(QStringLiteral("DisplayName")).toString());
    }
    return 1;
}

} // namespace domainBim
