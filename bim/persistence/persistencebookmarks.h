#pragma once

#include <QCoreApplication>
#include <QString>

namespace model {
class IProject;
} // namespace model

namespace domainBim {

// The bookmark files of a domain project: its shared column bookmarks ("bkmGEO.xml", ... in the
// global folder) and its filter bookmarks, the shared ones in the global folder and the user's
// own in the session folder.
class PersistenceBookmarks
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceBookmarks)

public:
    // Root "domainBkm": "domainHierarchy" with the shared column bookmarks of the object
    // hierarchy, then, for a project with a second hierarchy, "selectionSets" with that
    // hierarchy's. The status becomes -1 when the file cannot be written, else 1 when it was 0.
    static void writeDomainBookmarks(model::IProject& project, const QString& path, int& status);
    // Adds the bookmarks of both parts to those already there. A missing file or malformed XML
    // changes nothing; nothing is reported.
    static void readDomainBookmarks(model::IProject& project, const QString& path);

    // The project's filter bookmarks of one kind as the file of the name in the global (shared
    // bookmarks) or the session folder (the user's), which is created when missing. The status
    // is 1 written or -1.
    static void writeGlobalFilterBookmarks(
        model::IProject& project, const QString& folder, const QString& fileName, int& status);
    static void writeSessionFilterBookmarks(
        model::IProject& project, const QString& folder, const QString& fileName, int& status);
    // Appends the bookmarks of the file of the name in the global or the session folder. When
    // the file exists the status is 1 read, or below 0 for a damaged file, which adds nothing;
    // without the file (or its folder) the status stays.
    static void readGlobalFilterBookmarks(
        int& status, model::IProject& project, const QString& folder, const QString& fileName);
    static void readSessionFilterBookmarks(
        int& status, model::IProject& project, const QString& folder, const QString& fileName);

private:
    static void writeFilterBookmarks(
        model::IProject& project, const QString& path, int kind, int& status);
    static void readFilterBookmarks(int& status, model::IProject& project, const QString& path);
};

} // namespace domainBim
