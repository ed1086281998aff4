#pragma once

#include "objecthierarchymodel.h"

#include <model/idmapping.h>

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class SelectionSetsContainer;
class SelectionSetTree;
class SmartSetContainer;

// Selection sets in XML: the "container" element of a set with its "set" of members and its
// sub-sets, and the files of their own that sets can be kept in, one per set, in the folder
// "D/N.set" beside the project. A set's file is named after the short hash of its identifier,
// "H.set.xml"; a set whose hash another set's file already uses gets "H-2.set.xml" (and so
// on), and keeps the name it was read with. A set file is written only when its set changed
// and read only when the set is first needed; the smart sets inside it keep their rules in it.
class SelectionSetFiles : public SelectionSetFileStore
{
public:
    explicit SelectionSetFiles(SelectionSetTree& sets);

    // "D/N.set" of the project's directory and name; empty while the project has neither.
    QString getSelectionSetFolder() const;
    // The file the set of the identifier is kept in; empty without a folder.
    QFileInfo getSelectionSetFileInfo(const QString& id) const override;

    // The content of the set's "container": a "set" of its members' mapped identifiers, then a
    // "container" per sub-set, which for a sub-set kept in a file of its own names the file
    // ("fn") and writes it when it changed; a sub-set whose file cannot be written is written
    // here instead. Smart sets written here join the table. The sets written become unchanged.
    void writeSelectionSetContent(QXmlStreamWriter& writer, SelectionSetsContainer* set,
        QSet<SmartSetContainer*>& smartSets, const model::IdIndexMapper& mapper);
    // Writes the set's own file when the set changed, or when its content is in memory and the
    // file is missing; answers the file's name, empty (with -1) when it could not be written.
    QString writeSelectionSetFile(basic::ErrorCode& result, SelectionSetsContainer* set);

    // A "set" element, the reader standing on its start tag: a member reference for each
    // identifier that names a geometric element or composite container of the project; every
    // other identifier counts as missing.
    void readSelectionSetMembers(QXmlStreamReader& reader, SelectionSetsContainer* set,
        const model::IdMapping& mapping, int& missing);
    // A "container" element, the reader standing on its start tag, up to its end tag: a new
    // set (a smart set, entered in the table, when "smart" says so) under the parent with its
    // members and sub-sets. A set with "fn" is left unread for loadSelectionSetFile.
    SelectionSetsContainer* readSelectionSetContainer(QXmlStreamReader& reader,
        const model::IdMapping& mapping, model::IContainer* parent,
        QHash<QString, SmartSetContainer*>& smartSets, int& missing);
    // Reads the set's own file into the unread set; the progress (may be null) shows what
    // happens. -1 when the file cannot be opened, -2 when it is damaged; the set stays unread
    // then. A set whose content is in memory is left as it is.
    void loadSelectionSetFile(basic::ErrorCode& result, SelectionSetsContainer* set,
        basic::IProgress* progress) override;
    // Appends the file of the set of the identifier and those of the sub-sets its file refers
    // to, at all depths. -1 when a file cannot be opened, -2 when one is damaged.
    void collectSelectionSetFiles(
        basic::ErrorCode& result, const QString& id, QList<QFileInfo>& files);
    // Deletes the set files of the folder that no set of the tree refers to any more; other
    // entries of the folder stay. The message lists the deleted names, joined with ";". -1
    // when one cannot be deleted; nothing is deleted when a set's file cannot be read through.
    basic::ErrorCode removeOrphanSelectionSetFiles();

private:
    struct Listing;

    SelectionSetsContainer* readContainer(QXmlStreamReader& reader, const model::IdMapping& mapping,
        model::IContainer* parent, QHash<QString, SmartSetContainer*>& smartSets, int& missing,
        int depth);
    // Reads the children of a "container" element into the set, up to its end tag.
    void readContainerContent(QXmlStreamReader& reader, SelectionSetsContainer* set,
        const model::IdMapping& mapping, QHash<QString, SmartSetContainer*>& smartSets,
        int& missing, int depth);
    void listFiles(Listing& listing, const QString& fileName);
    // The name the set is written under: the one it has unless another set of the tree holds
    // it, else the first free one of its hash that no other set's file on disk has taken.
    QString chooseFileName(SelectionSetsContainer* set, const QString& folder) const;
    QString fileNameOf(const QString& id) const;

    SelectionSetTree& m_sets;
};

} // namespace domainGeometry3D
