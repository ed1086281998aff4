#pragma once

#include <QList>

namespace model {
class IPropertyProvider;
}

namespace domainBim {

class BimProject;
class PropertyCode;

// Before an export: the chosen providers get ready for fast reading. The project's property
// database, when chosen, reads all its values in one pass; the geometry scripts that compute
// their values afresh each time start caching them, so that every value is computed once for
// the whole export. Answers the scripts switched, in the order of the provider's script table.
QList<PropertyCode*> prepareExportCaches(
    BimProject* project, const QList<model::IPropertyProvider*>& providers);
// After the export: the scripts stop caching again and drop the values cached meanwhile.
void releaseExportCaches(const QList<PropertyCode*>& scripts);

// Prepares the providers for the export it lives for and puts them back when it goes, whichever
// way the export ends.
class ExportCachesScope
{
public:
    ExportCachesScope(BimProject* project, const QList<model::IPropertyProvider*>& providers);
    ~ExportCachesScope();
    ExportCachesScope(const ExportCachesScope&) = delete;
    ExportCachesScope& operator=(const ExportCachesScope&) = delete;

    const QList<PropertyCode*>& getSwitchedScripts() const { return m_scripts; }

private:
    QList<PropertyCode*> m_scripts;
};

} // namespace domainBim
