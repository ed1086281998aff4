#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {

class IObject;
class IProject;
class Repository;

// The reader side of identifier numbering: number texts found in a file mapped to the
// identifiers they stand for. A mapping can ask the readers for fresh identifiers: reading into
// a project, an object whose identifier the project (or the model being read) holds already
// gets a new one, and the mapping gives the new one for the file's text and for the old
// identifier, so that the file's later references reach the new object.
class IdMapping : public QHash<QString, QString>
{
public:
    IdMapping() = default;
    // The pairs of a plain table, without renewal.
    IdMapping(const QHash<QString, QString>& pairs)
        : QHash<QString, QString>(pairs)
    {
    }
    IdMapping(std::initializer_list<std::pair<QString, QString>> pairs)
        : QHash<QString, QString>(pairs)
    {
    }

    // The project whose identifiers the readers renew; null (the default) for no renewal.
    IProject* renewalProject() const { return m_renewalProject; }
    bool renewsIds() const { return m_renewalProject != nullptr; }
    void setRenewIds(IProject* project) { m_renewalProject = project; }
    // Old identifier to new one, for every identifier renewed so far.
    const QHash<QString, QString>& renewedIds() const { return m_renewed; }
    // The identifier renewed for `id`, or `id` itself.
    QString renewedId(const QString& id) const { return m_renewed.value(id, id); }

private:
    friend QString takeObjectId(IdMapping&, const QString&, const Repository*, const QString&);

    IProject* m_renewalProject = nullptr;
    QHash<QString, QString> m_renewed;
};

// Numbers object identifiers from 1 in the order in which a file writer first asks for them,
// so that files carry small numbers in place of long identifiers plus one "IDMapping" table.
// File writers derive from it; it is a plain value.
class IdIndexMapper
{
public:
    IdIndexMapper() = default;

    // The identifier's number; an identifier seen for the first time gets the next one.
    int getIndex(const QString& id);
    // The identifier's number, or -1 when it has none. Numbers nothing.
    int indexOf(const QString& id) const;
    // The number as decimal text, or the identifier itself when it has none. Numbers nothing.
    QString indexText(const QString& id) const;
    // Forgets every number; the next identifier gets 1 again.
    void clear();
    // Numbers the objects afresh: clear(), then getIndex for each identifier in list order.
    void mapObjects(const QList<IObject*>& objects);

    // How many identifiers are numbered.
    int count() const { return m_numbers.size(); }
    // The numbers sorted by identifier text, which is the order the table is written in. Built
    // when asked for after numbering, so it is not for a thread that runs beside getIndex.
    const QMap<QString, int>& indexes() const;

    void writeIdMapping(QXmlStreamWriter& writer) const;

private:
    int m_nextIndex = 0;
    // Writers look an identifier up for every reference they write.
    QHash<QString, int> m_numbers;
    mutable QMap<QString, int> m_sorted;
    mutable bool m_sortedStale = false;
};

// "IDMapping", the name of the table's element, which the readers of the sections that carry
// a table look for.
const QString& idMappingElementName();

// Writes the "IDMapping" element: one "ID" per identifier, "k" its number and "v" the
// identifier, in the map's order.
void writeIdMapping(QXmlStreamWriter& writer, const QMap<QString, int>& indexes);

// Reads an "IDMapping" element, the reader standing on its start tag, into the mapping. Status 1
// when its end tag was reached, -1 when the stream ended first (the pairs read so far stay).
// With a key list, every key read is appended to it in document order.
void readIdMapping(
    QXmlStreamReader& reader, IdMapping& mapping, int& status, QStringList* keys = nullptr);

// The identifier entered for the text, or the text itself: files without a table read their
// plain identifiers unchanged.
QString mapId(const IdMapping& mapping, const QString& text);
// The table a section reads with: the outer table (of the file) when the section has no table of
// its own, else the section's table with every identifier passed through the outer one.
IdMapping sectionIdMapping(const IdMapping& own, const IdMapping& outer);
void setIdMapping(IdMapping& mapping, const QString& key, const QString& value);
// The identifier of a new object that the file names by `text`: the mapped identifier, or, when
// the mapping renews identifiers and the renewal project or `repository` (the model being read)
// holds an object of it already, or it is empty, a fresh one that the mapping records. A fresh
// identifier ends with `suffix` (the "-oh" of a model's root). Without renewal, an identifier
// that `repository` holds already (the file repeats it) is numbered (uniqueObjectId), so that
// the new object never takes the place of the earlier one.
QString takeObjectId(IdMapping& mapping, const QString& text, const Repository* repository,
    const QString& suffix = QString());
void replaceIdMapping(IdMapping& mapping, const QString& key, const QString& value);

} // namespace model
