#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace domainBim {

class BimProject;

// The configuration and bookmark files of each domain, one pattern for every domain: in the
// session folder the user's configuration of the domain's object table "cfgD.xml" (the user's
// column bookmarks and the visible columns) and the user's filter bookmarks "bkmDFilter.xml";
// in the global folder the shared column bookmarks "bkmD.xml", the shared filter bookmarks
// "bkmDFilter.xml" and, for some domains, a shared configuration "cfgD.xml" (tooltip options).
// The geometry domain has two tables: the project structure ("cfgPS.xml") and the selection
// sets ("cfgGeoSelSets.xml"). The domain groups (PersistenceGeometry, ...) call these with
// their domain. Statuses: below 0 error, 0 nothing to report, 1 done; no failure stops the
// later steps.
class PersistenceDomainConfig
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceDomainConfig)

public:
    enum class Domain {
        Geometry,
        BuildingStructure,
        Documents,
        QA,
        ClashDetection,
        Resources,
        Types,
        ProcessComponents,
        Boq,
        Activities
    };

    // Everything of the domain, after its models are loaded: the user's file first, so that the
    // shared column bookmarks follow the user's own. A damaged file gives what was read before
    // the damage and a negative status.
    static void readConfig(BimProject& project, Domain domain, const QString& folder, int& status);
    // Everything of the domain; failures are reported through the progress, when one is given:
    // -1 a global file (any file for geometry), -2 a user file.
    static void writeConfig(BimProject& project, Domain domain, const QString& folder,
        basic::IProgress* progress, int& status);

    // The user's configuration of the (first) object table; -2 for a damaged file, whose
    // bookmarks whole before the damage and columns read before it are taken.
    static void readUserConfig(
        BimProject& project, Domain domain, const QString& folder, int& status);
    // Creates the session folder; -1 when the file cannot be written, else 1 when it was 0.
    static void writeUserConfig(
        BimProject& project, Domain domain, const QString& folder, int& status);
    // The geometry's selection-sets table, as the user configuration.
    static void readSelectionSetsConfig(BimProject& project, const QString& folder, int& status);
    static void writeSelectionSetsConfig(BimProject& project, const QString& folder, int& status);
    // The shared configuration (where the domain has one) and the shared column bookmarks.
    static void readGlobalConfig(
        BimProject& project, Domain domain, const QString& folder, int& status);
    // Creates the global folder; -1 when it or a file cannot be written, else 1 when it was 0.
    static void writeGlobalConfig(
        BimProject& project, Domain domain, const QString& folder, int& status);

    // Projects saved before version 1.5 keep the geometry tables' configuration inside the
    // project file. -1 no such file, -2 malformed XML (nothing changed), else 1.
    static void readConfigV14(BimProject& project, const QString& projectFile, int& status);
};

} // namespace domainBim
