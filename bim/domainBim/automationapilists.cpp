/*
 * Translates the option maps of the property list calls into the option structures that BimProject
 * works with, then runs the export or import there. For an export the options are checked first,
 * next the selection is collected, and last the map is built from that selection. Option errors
 * come back as a map with the single key ERROR, so callers have to look for it before using the
 * result.
 */
#include "automationapi.h"

#include "bimproject.h"
#include "propertylistoptions.h"

#include <basic/filenumbers.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/propertytypetree.h>

namespace domainBim {

namespace {

QVariantMap errorMap(const QString& text)
{
    return {{QStringLiteral("ERROR"), text}};
}

} // namespace

QVariantMap AutomationAPI::getPropertyListAsJSON(const QVariantMap& options)
{
    PropertyListExportOptions exportOptions;
    exportOptions.visibleOnly = options.value(QStringLiteral("ExportVisibleObjects"), false).toBool();
    exportOptions.inheritedValues
        = options.value(QStringLiteral("ExportInheritedProperties"), true).toBool();
    exportOptions.evaluateFormulas = options.value(QStringLiteral("EvaluateProperties"), true).toBool();
    exportOptions.reportNull = options.value(QStringLiteral("ReportNull"), false).toBool();
    exportOptions.useActiveTypes = false;
    const QVariant domains = options.value(QStringLiteral("Domains"));
    // A missing Domains option means all domains. A given one starts from 0, so that a bad value
    // ends in the error below instead of an export of everything.
    int mask = model::DomainAll;
    if (domains.isValid()) {
        mask = 0;
        if (domains.type() == QVariant::String) {
            mask = model::domainsFromString(domains.toString());
        } else if (domains.canConvert<QVariantList>() && domains.type() != QVariant::Double
            && domains.type() != QVariant::Int) {
            // The entries are combined bit by bit, so one valid entry is enough, while an empty
            // list leaves the mask at 0.
            for (const QVariant& entry : domains.toList())
                mask |= model::domainsFromString(entry.toString());
        }
    }
    if (mask == 0)
        return errorMap(QStringLiteral("'Domains' has invalid value(s)."));
    exportOptions.domains = mask;
    // An explicit type list takes precedence; the bookmark option is then not looked at.
    if (options.contains(QStringLiteral("PropertyTypeList"))) {
        for (const QVariant& entry : options.value(QStringLiteral("PropertyTypeList")).toList())
            exportOptions.propertyTypes.insert(model::PropertyTypeKey::fromString(entry.toString()));
        // Also reached when the option holds a number, for instance, since toList() then gives an
        // empty list.
        if (exportOptions.propertyTypes.isEmpty())
            return errorMap(QStringLiteral("'PropertyTypeList' defined but empty"));
    } else if (options.contains(QStringLiteral("ActivePropertiesBookmark"))) {
        const QString name = options.value(QStringLiteral("ActivePropertiesBookmark")).toString();
        model::PropertyTypeModel_Model* types = getBimProject()->getPropertyTypeModel();
        if (!types || !types->getBookmarkModel()->findByName(name))
            return errorMap(QStringLiteral("Bookmark '%1' not found").arg(name));
        exportOptions.bookmarkName = name;
    }
    PropertyListSelection selection;
    getBimProject()->collectPropertyListSelection(exportOptions, selection, progress());
    int result = 0;
    return getBimProject()->getPropertyListAsJSON(selection, exportOptions, progress(), nullptr, result);
}

void AutomationAPI::setPropertyListAsJSON(const QVariantMap& propmap, const QVariantMap& opt)
{
    ImportOptionsProperties options;
    options.prefix = opt.value(QStringLiteral("Prefix")).toString();
    options.suffix = opt.value(QStringLiteral("Suffix")).toString();
    // Without these options the target is TargetProject and the handling is 0; a missing Prefix or
    // Suffix becomes an empty string.
    options.target = basic::plainInteger(
        opt.value(QStringLiteral("Target"), int(ImportOptionsProperties::TargetProject)));
    options.handleExisting = basic::plainInteger(opt.value(QStringLiteral("HandleExisting"), 0));
    int result = 0;
    getBimProject()->setPropertyListAsJSON(propmap, options, progress(), nullptr, result);
}

} // namespace domainBim
