#pragma once

#include <basic/serializable.h>

#include <QDateTime>
#include <QString>

namespace xqtgl {

// One entry of a viewpoint's status history, shaped after a BCF topic comment. A new entry is
// stamped with a fresh identifier, the current time and the current user.
class ViewpointStatus : public basic::ISerializable
{
public:
    ViewpointStatus();
    ViewpointStatus(const ViewpointStatus& other) = default;
    ViewpointStatus& operator=(const ViewpointStatus& other) = default;

    // "ID", "Assigned" (ISO 8601, to the second), "AssignedBy", "AssignedTo", "Comment",
    // "BcfStatus" and "VerbalStatus".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    virtual ~ViewpointStatus() = default;

    // The entry as one BCF comment of the given version (10, 20 or 21) whose keys keep the
    // element order: numbered keys "00000<separator>Name" and so on. Up to BCF 2.0 the comment
    // refers to its topic and carries the status; from BCF 2.1 on it refers to its viewpoint.
    // commentText replaces the entry's own comment in BCF 1.0 when it is not empty.
    QVariantMap toBcfCommentMap(const QString& topicGuid, const QString& viewpointGuid,
        const QString& commentText, int bcfVersion, const QString& separator) const;

    QString verbalStatus;
    int bcfStatus = 0; // 1 error, 2 warning, 3 info
    QDateTime assigned;
    QString assignedBy;
    QString comment;
    QString id;
    QString assignedTo;
};

} // namespace xqtgl
