#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace model {

// What the opening read of one file of the project.
struct ProjectFileContent
{
    // 1 read whole; 0 no file there; -1 the file could not be opened, or is a link out of the
    // project folder (source is empty then); -2 it could not be read whole: cut short, or XML
    // that is not well-formed (error tells where).
    int status = 0;
    // The file that was read: the file itself, or the copy an earlier save wrote beside it
    // while the file stays damaged (see fileToRead).
    QString source;
    QByteArray data;
    QString error;

    bool isRead() const { return status == 1; }
};

// The opening's reader of the project's files: every file the opening reads comes in through
// it. It reads the copy a save wrote beside a file that stays damaged in the file's place
// (fileToRead), reads the file whole, and holds an XML file to being well-formed. A file it
// cannot read whole, and one its reader finds damaged (damagedProjectFile), is marked unread:
// it is named to the user, kept byte for byte (no save replaces it; what the project holds of
// it goes beside it, see unreadFileTarget), and the rest of the project opens.
// An XML file is one whose name says so (".xml", ".tsmap", ...) or that starts with an XML
// declaration; asXml holds any file to being well-formed XML.
ProjectFileContent readProjectFile(const QString& path, bool asXml = false);
// The same for the model files of the document list, which their loaders open themselves and
// whose damage keeps their entries (keepUnreadEntry): an XML model file is read whole and
// checked, any other is left to its loader, which names its damage. No copy is read in a model
// file's place, since no save writes one. Answers path.
QString modelFileToOpen(const QString& path);
// For the reader of a file read through the opening's reader that finds what the reading of
// the file alone does not: a structure that ends early, a count beyond what is left. The
// file is marked unread and named with the reason.
void damagedProjectFile(const QString& path, const QString& reason);
// Every file the opening's reader read since the project was closed, by its absolute path, in
// the order they were read.
QStringList projectFilesRead();
// The reason given for each damaged file, "path: reason", in the order they were found.
QStringList damagedProjectFileReasons();
// The user decided about the damaged file at path (dropped what it held): saves write it again.
void releaseDamagedProjectFile(const QString& path);

// The folder of the open project (empty when none is open): a file inside it that a link, of
// its own or of a folder on the way, carries out of it is neither read nor written through.
// readProjectFile and modelFileToOpen give its reader nothing to read, and the keeper of
// whole-file writes (unreadFileTarget) writes beside it; such a file is named to the user as
// a damaged one. A link that stays inside the folder is followed.
void setProjectFolder(const QString& folder);
bool leadsOutOfProjectFolder(const QString& path);

} // namespace model
