#pragma once

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <QHash>
#include <QSet>
#include <QString>

namespace model {
class Element;
}

namespace domainBim {

// How imported property values reach objects that exist already: the IFC property import and
// the import of property lists read it. A plain copyable value.
class ImportOptionsProperties
{
public:
    enum Target { TargetDatabase = 1, TargetProject = 2, TargetProjectProvider = 3 };
    enum HandleExisting { Override = 0, KeepExisting = 1, BackupExisting = 2 };

    ImportOptionsProperties() = default;
    ImportOptionsProperties(const ImportOptionsProperties& other) = default;
    ImportOptionsProperties& operator=(const ImportOptionsProperties& other) = default;
    virtual ~ImportOptionsProperties();

    // 1 the project's database, 2 the object's domain project (which makes the type when
    // needed), 3 the property provider of that project; any other value imports nothing.
    int target = TargetProject;
    // The file an import reads; its messages name it.
    QString fileName;
    // An imported property is named prefix + name + suffix.
    QString prefix;
    QString suffix;
    // Carried with the record; no import reads it.
    int spareNumber = 0;
    // What happens to a value the object has already: override it, keep it, or keep it under
    // the imported name followed by "@" and the date ("yyyy-MM-dd") and then override it.
    int handleExisting = Override;
};

// What an export of property values writes: which objects, which property types and how.
struct ExportOptionsProperties
{
    QString fileName;
    bool exportVisibleObjects = true;
    bool activePropertiesOnly = true;
    bool exportInheritedProperties = false;
    // Computed values of providers and property scripts.
    bool evaluateProperties = true;
    bool reportNull = false;
    // Carried with the record; no export reads them.
    QString spareText;
    int spareNumber = 0;
    // A property-type bookmark whose active types are exported.
    QString bookmarkId;
    int domains = model::DomainAll;
    // When not empty, these types and no others.
    QSet<model::PropertyTypeKey> propertyTypes;
    // Carried with the record; no export reads it.
    bool spareFlag = true;
};

// The options of an export of a property list as a JSON map. The property types are chosen by
// the first rule that applies: `propertyTypes` when not empty (for every domain), the types the
// bookmark `bookmarkName` leaves active, the currently active types with `useActiveTypes`, else
// all types.
struct PropertyListExportOptions
{
    PropertyListExportOptions() = default;
    // The same choices in the form the property exports share; the bookmark identifier is
    // taken as the bookmark's name.
    explicit PropertyListExportOptions(const ExportOptionsProperties& options);

    // Only the visible objects of each domain, else all its elements.
    bool visibleOnly = true;
    bool useActiveTypes = true;
    bool inheritedValues = false;
    bool evaluateFormulas = true;
    // A null for a selected type an object has no value of, and an entry also for types that
    // are not registered.
    bool reportNull = false;
    QString bookmarkName;
    int domains = model::DomainAll;
    QSet<model::PropertyTypeKey> propertyTypes;
};

// What a property list export writes: per domain bit, the objects and the property types.
struct PropertyListSelection
{
    QHash<int, QSet<model::Element*>> objects;
    QHash<int, QSet<model::PropertyTypeKey>> propertyTypes;
};

} // namespace domainBim
