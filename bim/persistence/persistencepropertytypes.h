#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QString>

namespace model {
class PropertyTypeBookmarkModel;
} // namespace model

namespace domainBim {

class BimProject;

// The project's property-type file ".ptype.xml" (display names, units and inheritable flags of
// the registered property types) and its property-type bookmarks "bkmPropTypes.xml", the
// shared ones in the global folder, the user's own in the session folder.
class PersistencePropertyTypes
{
    Q_DECLARE_TR_FUNCTIONS(PersistencePropertyTypes)

public:
    // Every registered type, in key order, so that the file always holds the whole setting;
    // the written types no longer count as modified. 1 written, -1 the file cannot be written
    // (the old file stays).
    static int writePropertyTypes(const QString& path);
    // Sets display name, unit and inheritable flag of each registered type the file names and
    // marks it updated; types the file names but the registry lacks are skipped. Afterwards no
    // type counts as modified. A missing file or malformed XML changes nothing.
    static void readPropertyTypes(const QString& path);

    // The shared bookmarks to the global folder, the user's to the session folder; no folder is
    // created. Code 1, -1 the global file or -2 the session file was not written.
    static basic::ErrorCode writeBookmarks(BimProject& project);
    // The global file, then the session file, added to the project's bookmarks under unique
    // names; a missing or damaged file is skipped.
    static void readBookmarks(BimProject& project);
    // The bookmarks of the type (every bookmark for 0). Code 1 or -1.
    static basic::ErrorCode writeBookmarkFile(
        const model::PropertyTypeBookmarkModel& model, const QString& path, int type);
    static void readBookmarkFile(model::PropertyTypeBookmarkModel& model, const QString& path);
};

} // namespace domainBim
