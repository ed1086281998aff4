/*
 * Reads and writes the pair tables that link a scheduling program's identifiers to schedule tasks,
 * and reads the list of attribute mappings. A run starts with readMappings, which empties the two
 * ID tables and fills them again; the caller then works on the public tables, and writeIdMapping
 * stores them. Reading sorts each pair into the run's own tables or into a table of foreign pairs,
 * and writing joins both again, so one file can serve several program files. Results travel as
 * codes: positive for read or written, zero for a file that does not exist, negative for a
 * failure.
 */
#include "schedulemappingfiles.h"

#include "scheduleconfigfiles.h"

#include <basic/wholefile.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainActivities {

namespace {

// The keys in text order: the files list their pairs alike from run to run.
QStringList sortedKeys(const QHash<QString, QString>& table)
{
    // A hash lists its keys in no dependable order. The sort compares characters, not numbers, so
    // "Plan::10" comes before "Plan::9".
    QStringList keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Opens the file for reading: 1 open, 0 it does not exist, -1 it exists but cannot be read.
int openForReading(QFile& file)
{
    // Asked first to keep a file that is not there yet (0) apart from one that refuses to open
    // (-1): readMappings goes on after the first and stops the run after the second.
    if (!QFileInfo::exists(file.fileName()))
        return 0;
    // A folder of that name exists too, but counts as unreadable.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return -1;
    return 1;
}

} // namespace

ScheduleMappingFiles::ScheduleMappingFiles(Program program)
    : m_program(program)
{
}

QString ScheduleMappingFiles::pairType() const
{
    return m_program == AstaPowerproject ? QStringLiteral("pp") : QStringLiteral("mpp");
}

basic::ErrorCode ScheduleMappingFiles::readIdMapping(const QString& path, const QString& prefix)
{
    QFile file(path);
    const int opened = openForReading(file);
    if (opened <= 0)
        return basic::ErrorCode(opened, tr("Could not read the mapping file [%1].").arg(path));
    // An empty file holds no pairs yet.
    if (file.size() == 0)
        return basic::ErrorCode(1, QString());
    QXmlStreamReader reader(&file);
    // A second spelling of the file prefix, with a dash in place of the colons: "Plan::" gives
    // "Plan-", so a Powerproject pair "Plan-42" is recognised as well as "Plan::42". Either stays
    // in the key as it was read.
    QString alternative = prefix;
    alternative.remove(QStringLiteral("::"));
    alternative += QLatin1Char('-');
    const QString ownType = pairType();
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("pair"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString type = attributes.value(QLatin1String("type")).toString();
        const QString tsId = attributes.value(QLatin1String("tsID")).toString();
        const QString velmarId = attributes.value(QLatin1String("velmarID")).toString();
        // With the prefix "Plan::", an MS Project run takes "Plan::17" and the bare "17", both
        // under the key "17", while "Other::17" goes to the foreign pairs. If two program
        // identifiers name the same task, idMap keeps both and reverseIdMap the later one.
        if (type == ownType && m_program == AstaPowerproject
            && (tsId.startsWith(prefix) || tsId.startsWith(alternative))) {
            idMap.insert(tsId, velmarId);
            reverseIdMap.insert(velmarId, tsId);
        } else if (type == ownType && m_program == MsProject
            && (tsId.startsWith(prefix) || !tsId.contains(QLatin1String("::")))) {
            const QString key = prefix.isEmpty() ? tsId : QString(tsId).remove(prefix);
            idMap.insert(key, velmarId);
            reverseIdMap.insert(velmarId, key);
        } else {
            // Task identifier and type are packed into one text, such as "a1##pp", which
            // writeIdMapping takes apart again.
            otherPairs.insert(tsId, velmarId + QStringLiteral("##") + type);
        }
    }
    // An XML error also ends the loop, so it can be told from the normal end only here, after the
    // pairs before it have been stored.
    if (reader.hasError())
        return basic::ErrorCode(-2, tr("Parsing error: %1").arg(reader.errorString()));
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode ScheduleMappingFiles::writeIdMapping(
    const QString& path, const QString& prefix) const
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return basic::ErrorCode(-1, tr("Could not write the mapping file [%1].").arg(path));
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("root"));
    writer.writeStartElement(QStringLiteral("mapping"));
    const QString ownType = pairType();
    for (const QString& key : sortedKeys(idMap)) {
        writer.writeEmptyElement(QStringLiteral("pair"));
        writer.writeAttribute(QStringLiteral("type"), ownType);
        // The counterpart of the stripping in readIdMapping: the key "17" becomes "Plan::17"
        // again, also when the file held the bare "17". Powerproject keys still carry their
        // prefix.
        writer.writeAttribute(QStringLiteral("tsID"), m_program == MsProject ? prefix + key : key);
        writer.writeAttribute(QStringLiteral("velmarID"), idMap.value(key));
    }
    for (const QString& key : sortedKeys(otherPairs)) {
        // "a1##pp" splits into the task identifier (part 0) and the type (part 1). Reading the
        // parts with value() gives an empty text where one is absent.
        const QStringList parts = otherPairs.value(key).split(QStringLiteral("##"));
        writer.writeEmptyElement(QStringLiteral("pair"));
        writer.writeAttribute(QStringLiteral("type"), parts.value(1));
        writer.writeAttribute(QStringLiteral("tsID"), key);
        writer.writeAttribute(QStringLiteral("velmarID"), parts.value(0));
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    // A failure can still show after a successful open, so the result of the commit decides
    // between the codes 1 and -1.
    if (!file.commitWhole())
        return basic::ErrorCode(-1, tr("Could not write the mapping file [%1].").arg(path));
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode ScheduleMappingFiles::readAttributeMapping(const QString& path)
{
    QFile file(path);
    const int opened = openForReading(file);
    if (opened <= 0)
        return basic::ErrorCode(opened, tr("Could not read the mapping file [%1].").arg(path));
    if (file.size() == 0)
        return basic::ErrorCode(1, QString());
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("mapItem"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // Items are appended, so reading a second file adds to the list instead of replacing it.
        attributeMap.append({attributes.value(QLatin1String("pName")).toString(),
            attributes.value(QLatin1String("pType")).toString(),
            attributes.value(QLatin1String("inh")).toString(),
            attributes.value(QLatin1String("tsName")).toString()});
    }
    if (reader.hasError())
        return basic::ErrorCode(-2, tr("Parsing error: %1").arg(reader.errorString()));
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode ScheduleMappingFiles::readMappings(
    const ExportConfiguration& configuration, const QString& prefix)
{
    // The readers insert into the tables without emptying them, so pairs from an earlier run on
    // this object would otherwise pass for pairs of this file.
    idMap.clear();
    reverseIdMap.clear();
    const QList<QString> paths {configuration.idMappingPath, configuration.attrMappingPath};
    for (int index = 0; index < paths.size(); ++index) {
        const QString& path = paths.at(index);
        if (path.isEmpty())
            continue;
        const basic::ErrorCode read
            = index == 0 ? readIdMapping(path, prefix) : readAttributeMapping(path);
        // Code 0, a file that does not exist yet, passes. Both failures, -1 and -2, are reported
        // as -1, with the reader's own text kept inside the message.
        if (read.code < 0) {
            return basic::ErrorCode(-1,
                tr("The mapping file [%1] exists but cannot be read (%2); the run was stopped "
                   "and nothing was changed.")
                    .arg(path, read.text));
        }
    }
    return basic::ErrorCode(1, QString());
}

} // namespace domainActivities
