#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace domainActivities {

class ExportConfiguration;

// The two files that carry the matching between a schedule and a scheduling program's file,
// as every export and synchronisation run reads and writes them:
//
// - the ID mapping file: "root" / "mapping" / "pair" elements with the attributes "type" ("pp"
//   Asta Powerproject, "mpp" MS Project, others passed through), "tsID" (the program file's
//   complete base name, "::" and the program's own identifier) and "velmarID" (the schedule
//   task). One file holds the pairs of several program files; a run uses those of its type and
//   file and keeps all others, written back unchanged;
// - the attribute mapping file: every "mapItem" element, wherever it stands, gives one item
//   [pName, pType, inh, tsName] (a missing attribute an empty text).
//
// The key form in idMap differs by program: Asta Powerproject keeps the file prefix in the
// key ("Plan::42"), MS Project strips it ("17", or the bare GUID) and puts it back on writing.
class ScheduleMappingFiles
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleMappingFiles)

public:
    enum Program : int { MsProject = 0, AstaPowerproject = 1 };

    explicit ScheduleMappingFiles(Program program);

    // "mpp" or "pp".
    QString pairType() const;

    // Reads the pairs of the file (prefix: the program file's complete base name and "::").
    // Answers 1 read (an empty file holds no pairs), 0 the file does not exist (the tables stay as
    // they are), -1 the file exists but cannot be opened, -2 an XML error ("Parsing error: %1" in
    // the message; the pairs read before it stay in the tables). A later pair with an equal key
    // replaces the earlier one.
    basic::ErrorCode readIdMapping(const QString& path, const QString& prefix);
    // Writes the pairs of idMap (the MS Project keys with the prefix again), then otherPairs
    // as they were read, through a whole-file write: on failure the old file stays. Code 1
    // written, -1 with the message otherwise.
    basic::ErrorCode writeIdMapping(const QString& path, const QString& prefix) const;
    // Appends the items of the file to attributeMap; the same codes as readIdMapping.
    basic::ErrorCode readAttributeMapping(const QString& path);

    // The mapping files of a run, read before it changes anything: the ID mapping file (the
    // tables are emptied first) and the attribute mapping file. A file that does not exist
    // yet, or an empty one, is fine: the run starts with empty tables. A file that exists but
    // cannot be read, or holds broken XML, stops the run with code -1 and a message naming the
    // file: with empty tables the run would take every task for new, or delete every task of the
    // program.
    basic::ErrorCode readMappings(const ExportConfiguration& configuration, const QString& prefix);

    // Program-side identifier (key form above) -> schedule task identifier.
    QHash<QString, QString> idMap;
    // Schedule task identifier -> program-side identifier.
    QHash<QString, QString> reverseIdMap;
    // Every other pair: tsID as read -> velmarID "##" type.
    QHash<QString, QString> otherPairs;
    // [pName, pType, inh, tsName] per "mapItem", in file order.
    QList<QStringList> attributeMap;

private:
    Program m_program;
};

} // namespace domainActivities
