/*
 * Numbers object identifiers for file writers and turns the numbers back into identifiers for
 * readers. On the writing side, IdIndexMapper hands out numbers on request and builds a sorted
 * copy only when the table is written. On the reading side, readIdMapping fills an IdMapping,
 * which mapId and takeObjectId then consult. The table must be read before the references that use
 * it, because mapId passes an unknown text through unchanged. Renewal changes the mapping while
 * objects are read, so a reference resolved after takeObjectId can give another identifier than
 * before.
 */
#include <model/idmapping.h>

#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/project.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/parallel.h>

#include <QPair>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

namespace {

const QString& idElementName()
{
    static const QString name = QStringLiteral("ID");
    return name;
}

const QString& keyAttributeName()
{
    static const QString name = QStringLiteral("k");
    return name;
}

const QString& valueAttributeName()
{
    static const QString name = QStringLiteral("v");
    return name;
}

} // namespace

const QString& idMappingElementName()
{
    static const QString name = QStringLiteral("IDMapping");
    return name;
}

int IdIndexMapper::getIndex(const QString& id)
{
    const auto it = m_numbers.constFind(id);
    if (it != m_numbers.constEnd())
        return it.value();
    // Incremented before use, so the first identifier gets 1 and 0 is never handed out.
    ++m_nextIndex;
    m_numbers.insert(id, m_nextIndex);
    // The sorted copy lacks the new identifier until indexes() builds it again.
    m_sortedStale = true;
    return m_nextIndex;
}

int IdIndexMapper::indexOf(const QString& id) const
{
    return m_numbers.value(id, -1);
}

QString IdIndexMapper::indexText(const QString& id) const
{
    const auto it = m_numbers.constFind(id);
    return it == m_numbers.constEnd() ? id : QString::number(it.value());
}

// The returned reference is to a member: a later call after new numbering, or clear(), changes its
// content.
const QMap<QString, int>& IdIndexMapper::indexes() const
{
    if (m_sortedStale) {
        QVector<QPair<QString, int>> pairs;
        pairs.reserve(m_numbers.size());
        for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
            pairs.append(qMakePair(it.key(), it.value()));
        basic::sortOnThreads(pairs.begin(), pairs.end(),
            [](const QPair<QString, int>& a, const QPair<QString, int>& b) {
                return a.first < b.first;
            });
        // Appended in key order, the map takes each pair at its end.
        m_sorted.clear();
        for (const QPair<QString, int>& pair : qAsConst(pairs))
            m_sorted.insert(m_sorted.cend(), pair.first, pair.second);
        m_sortedStale = false;
    }
    return m_sorted;
}

void IdIndexMapper::clear()
{
    m_numbers.clear();
    m_sorted.clear();
    // The emptied sorted map matches the emptied numbers, so nothing needs rebuilding.
    m_sortedStale = false;
    m_nextIndex = 0;
}

// Null entries are skipped and use up no number; an identifier that occurs twice keeps its first
// number.
void IdIndexMapper::mapObjects(const QList<IObject*>& objects)
{
    clear();
    for (const IObject* object : objects) {
        if (object)
            getIndex(object->getID());
    }
}

void IdIndexMapper::writeIdMapping(QXmlStreamWriter& writer) const
{
    // The qualified name is needed, since the member of the same name hides the free function.
    model::writeIdMapping(writer, indexes());
}

void writeIdMapping(QXmlStreamWriter& writer, const QMap<QString, int>& indexes)
{
    writer.writeStartElement(idMappingElementName());
    for (auto it = indexes.constBegin(); it != indexes.constEnd(); ++it) {
        writer.writeEmptyElement(idElementName());
        writer.writeAttribute(keyAttributeName(), QString::number(it.value()));
        writer.writeAttribute(valueAttributeName(), it.key());
    }
    writer.writeEndElement();
}

void readIdMapping(QXmlStreamReader& reader, IdMapping& mapping, int& status, QStringList* keys)
{
    status = 0;
    for (;;) {
        // Tested before the first readNext(), so a reader already standing on the end tag stops
        // there and consumes nothing further.
        if (reader.isEndElement() && reader.name() == idMappingElementName()) {
            status = 1;
            return;
        }
        reader.readNext();
        // Also true after a parse error, so malformed XML ends the loop with -1 too.
        if (reader.atEnd()) {
            status = -1;
            return;
        }
        if (reader.isStartElement() && reader.name() == idElementName()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString key = attributes.value(keyAttributeName()).toString();
            setIdMapping(mapping, key, attributes.value(valueAttributeName()).toString());
            if (keys)
                keys->append(key);
        }
    }
}

QString mapId(const IdMapping& mapping, const QString& text)
{
    const auto it = mapping.constFind(text);
    return it == mapping.constEnd() ? text : it.value();
}

// Example: own "1" to "A" and outer "A" to "B" give "1" to "B". Identifiers unknown to the outer
// table stay as they are. The result is a copy of one of the two tables and takes its renewal
// project from that one.
IdMapping sectionIdMapping(const IdMapping& own, const IdMapping& outer)
{
    if (own.isEmpty())
        return outer;
    IdMapping mapping = own;
    for (auto it = mapping.begin(); it != mapping.end(); ++it)
        it.value() = mapId(outer, it.value());
    return mapping;
}

void setIdMapping(IdMapping& mapping, const QString& key, const QString& value)
{
    mapping.insert(key, value);
}

// Example with renewal: the text "7" maps to "A" and the project holds "A". A fresh N is created,
// and both "7" and "A" then map to N, while renewedIds() lists "A" to N.
QString takeObjectId(
    IdMapping& mapping, const QString& text, const Repository* repository, const QString& suffix)
{
    const QString id = mapId(mapping, text);
    // Without renewal the mapping is left alone, even when the identifier gets numbered.
    if (!mapping.renewsIds())
        return repository && !id.isEmpty() ? uniqueObjectId(*repository, id) : id;
    const bool taken = !id.isEmpty()
        && (mapping.renewalProject()->findObject(id, nullptr)
            || (repository && repository->getObject(id)));
    if (!id.isEmpty() && !taken)
        return id;
    const QString renewed = basic::createId() + suffix;
    if (!text.isEmpty())
        replaceIdMapping(mapping, text, renewed);
    // An empty identifier is not recorded, as nothing could refer to it.
    if (!id.isEmpty()) {
        setIdMapping(mapping, id, renewed);
        mapping.m_renewed.insert(id, renewed);
    }
    return renewed;
}

void replaceIdMapping(IdMapping& mapping, const QString& key, const QString& value)
{
    mapping.remove(key);
    mapping.insert(key, value);
}

} // namespace model
