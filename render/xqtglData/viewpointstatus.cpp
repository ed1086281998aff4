/*
 * Holds the status and comment data of a viewpoint and converts it to and from variant maps. One
 * pair of methods works with fixed keys for storing and restoring; a further method writes a BCF
 * comment whose fields depend on the format version.
 */
#include "viewpointstatus.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/platform.h>

namespace xqtgl {
namespace {

const QString verbalStatusKey = QStringLiteral("VerbalStatus");
const QString bcfStatusKey = QStringLiteral("BcfStatus");
const QString assignedKey = QStringLiteral("Assigned");
const QString assignedByKey = QStringLiteral("AssignedBy");
const QString commentKey = QStringLiteral("Comment");
const QString idKey = QStringLiteral("ID");
const QString assignedToKey = QStringLiteral("AssignedTo");

// The status words of BCF comments; they are file content, not user texts.
QString bcfStatusText(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Error");
    case 2:
        return QStringLiteral("Warning");
    case 3:
        return QStringLiteral("Info");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

// A new status starts with the current time, the current user and a fresh identifier;
// fromVariantMap replaces them only where the map has the key.
ViewpointStatus::ViewpointStatus()
    : assigned(QDateTime::currentDateTime())
    , assignedBy(basic::currentUserName())
    , id(basic::createGuid())
{
}

QVariantMap ViewpointStatus::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(idKey, id);
    // This ISO form has whole seconds, so milliseconds do not survive a round trip.
    map.insert(assignedKey, assigned.toString(Qt::ISODate));
    map.insert(assignedByKey, assignedBy);
    map.insert(assignedToKey, assignedTo);
    map.insert(commentKey, comment);
    map.insert(bcfStatusKey, bcfStatus);
    map.insert(verbalStatusKey, verbalStatus);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool ViewpointStatus::fromVariantMap(const QVariantMap& map)
{
    // Tells whether at least one known key was present. Members whose keys are missing keep their
    // values, so a partial map is merged into the object.
    bool found = false;
    const auto readText = [&map, &found](const QString& key, QString& member) {
        const auto it = map.constFind(key);
        if (it == map.constEnd())
            return;
        member = it->toString();
        found = true;
    };
    readText(verbalStatusKey, verbalStatus);
    readText(assignedByKey, assignedBy);
    readText(commentKey, comment);
    readText(idKey, id);
    readText(assignedToKey, assignedTo);
    if (map.contains(bcfStatusKey)) {
        bcfStatus = basic::plainInteger(map.value(bcfStatusKey));
        found = true;
    }
    if (map.contains(assignedKey)) {
        // Text that is not an ISO date gives an invalid QDateTime, and the key still counts as
        // found.
        assigned = QDateTime::fromString(map.value(assignedKey).toString(), Qt::ISODate);
        found = true;
    }
    return found;
}

QVariantMap ViewpointStatus::toBcfCommentMap(const QString& topicGuid, const QString& viewpointGuid,
    const QString& commentText, int bcfVersion, const QString& separator) const
{
    // A QVariantMap sorts by key and forgets the order of insertion. Every key is drawn from this
    // one counter, so keep the order of the nextKey calls.
    basic::XmlKeyCounter keys;
    keys.counter = 0;
    keys.width = 5;
    keys.separator = separator;

    QVariantMap map;
    if (bcfVersion <= 20) {
        if (!verbalStatus.isEmpty())
            map.insert(keys.nextKey(verbalStatusKey), verbalStatus);
        map.insert(keys.nextKey(QStringLiteral("Status")), bcfStatusText(bcfStatus));
    }
    map.insert(keys.nextKey(QStringLiteral("Guid")), id);
    map.insert(keys.nextKey(QStringLiteral("Date")), assigned.toString(Qt::ISODate));
    map.insert(keys.nextKey(QStringLiteral("Author")), assignedBy);
    // The caller's text is used only below version 20 and only if not empty; version 20 and later
    // take the stored comment.
    map.insert(keys.nextKey(QStringLiteral("Comment")),
        bcfVersion < 20 && !commentText.isEmpty() ? commentText : comment);

    QVariantMap reference;
    // Up to version 20 the comment refers to its topic, from 21 on to its viewpoint. The inner
    // Guid draws its key before the element around it.
    if (bcfVersion < 21) {
        reference.insert(keys.nextKey(QStringLiteral("Guid")), topicGuid);
        map.insert(keys.nextKey(QStringLiteral("Topic")), reference);
    } else {
        reference.insert(keys.nextKey(QStringLiteral("Guid")), viewpointGuid);
        map.insert(keys.nextKey(QStringLiteral("Viewpoint")), reference);
    }
    return map;
}

} // namespace xqtgl
