#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace model {
class IPropertyProvider;
} // namespace model

namespace domainBim {

// The options every model exporter shares; the format's own options extend them. The defaults
// write everything in full, with formulas evaluated.
struct ExportOptions
{
    // The providers whose property types are exported; not owned.
    QList<model::IPropertyProvider*> propertyProviders;
    bool visibleOnly = false;
    // The objects' current materials; false writes the original ones.
    bool currentMaterials = false;
    // Leaves out the types inactive in the project's property-type model.
    bool activePropertyTypesOnly = false;
    bool inheritedValues = false;
    // Values that are formulas (texts starting with "=") are written as their results.
    bool evaluateFormulas = true;
    // A container is written only when it holds exported content.
    bool keptContainersOnly = false;
    // The project's offset becomes the translation of the root container.
    bool writeTranslation = false;
    // Put in front of every column name of the CSV export.
    QString columnNamePrefix;
    // When set, the types inactive in this property-type bookmark are left out, in place of
    // activePropertyTypesOnly.
    QString propertyTypeBookmark;
    // The format's own options by name, as scripts give them, for an export that reaches its
    // writer through the exporter registered for the format; the exporter reads the names it
    // knows and keeps its defaults for the others.
    QVariantMap formatOptions;
};

} // namespace domainBim
