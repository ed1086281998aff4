#pragma once

#include <basic/errorcode.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <memory>

namespace domainRdbms {

// A RecID as the server stores it: upper-case hexadecimal with dashes, no braces; empty for
// the null RecID.
QString recIdText(const QUuid& recId);
// The RecID of a stored text (with or without braces); null for anything else.
QUuid recIdFromText(const QString& text);
// A new random RecID.
QUuid newRecId();

// The bookkeeping fields every row record shares.
class IRecord : public basic::ISerializable
{
public:
    IRecord() = default;
    IRecord(const QUuid& recId, const QUuid& scopeRecId);
    IRecord(const IRecord&) = default;
    IRecord& operator=(const IRecord&) = default;
    virtual ~IRecord() = default;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    virtual void clear();

    QUuid RecID;
    QUuid ScopeRecID;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
};

// Permission values: -1 undefined, 0 none, 1 read, 2 modify, 3 create, 4 delete.
class IPermissionSet
{
public:
    // Every value -1.
    virtual void clear() = 0;
    // Every value 1.
    virtual void setAllRead() = 0;
    // No value is -1.
    virtual bool isValid() const = 0;
    virtual ~IPermissionSet() = default;
};

// A value outside -1 to 4 is undefined.
int permissionValue(int value);

// A user's global permissions.
class PermissionSetUser : public IPermissionSet
{
public:
    void clear() override;
    void setAllRead() override;
    bool isValid() const override;
    // Each value outside -1 to 4 becomes -1.
    void setPermissions(int project, int user, int role, int propertyType);

    int project = -1;
    int user = -1;
    int role = -1;
    int propertyType = -1;
};

// The six permission values of a role.
class PermissionSetRole : public IPermissionSet
{
public:
    void clear() override;
    void setAllRead() override;
    bool isValid() const override;
    void setPermissions(int project, int user, int propertyType, int defaultDomain,
        int defaultModel, int defaultProperty);

    int project = -1;
    int user = -1;
    int propertyType = -1;
    int defaultDomain = -1;
    int defaultModel = -1;
    int defaultProperty = -1;
};

// The effective permissions of a user in a project variant: the highest value over his roles,
// and per property type, domain and model identifier the highest value of their rows.
class EffectivePermissionSet : public PermissionSetRole
{
public:
    QMap<QString, int> propertyTypePermissions;
    QMap<QString, int> domainPermissions;
    QMap<QString, int> modelPermissions;
};

// Free details and an avatar, shared by users and groups.
class UserGroupData : public basic::ISerializable
{
public:
    virtual ~UserGroupData() = default;
    virtual void clear();
    virtual bool isValid() const = 0;

    // The details as JSON text; empty for no details.
    QString getDetailsJson() const;
    // Copies the keys of the JSON object into the details, emptied first when asked.
    void setDetailsFromJson(const QString& text, bool clearFirst);
    // Scaled to fit 240 by 240; a null picture is ignored.
    void setAvatar(const QPixmap& picture);
    // The avatar as bytes of the format, a null value without one.
    QVariant getAvatarData(const char* format = "PNG") const;
    // Loads bytes of any picture format; empty bytes leave the avatar.
    void setAvatarData(const QByteArray& bytes);

    QVariantMap details;
    QPixmap avatar;
};

class UserData : public UserGroupData
{
public:
    UserData() = default;
    explicit UserData(const QString& id);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    void clear() override;
    bool isValid() const override;

    // Stores the salted digest of the password (SHA-1, 8192 rounds) and its salt, a new random
    // salt when there is none; false for an empty password. The password itself is kept in
    // typedPassword only, for the user's server account.
    bool setPassword(const QString& password);
    // The rounds of the digest setPassword makes, which the server makes alike.
    static constexpr int PasswordRounds = 8192;
    // The details "FirstName" and "LastName"; empty when absent.
    QString getFirstName() const;
    QString getLastName() const;
    void setFirstName(const QString& name);
    void setLastName(const QString& name);

    QString ID;
    QString passwordHash;
    QString passwordSalt;
    // The password as typed, set by setPassword: never stored nor copied into a map, it goes
    // to the server account once and is empty in every record read back.
    QString typedPassword;
    // The details' text as the database held it when the data was read (a null text for none);
    // invalid for data not read from it. An update is refused when another user changed the
    // details since.
    QVariant detailsRead;
    PermissionSetUser globalPermissions;
    bool admin = false;
};

class GroupData : public UserGroupData
{
public:
    GroupData() = default;
    // From a stored group ID: the name is the part before the first "###".
    explicit GroupData(const QString& storedId);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    void clear() override;
    bool isValid() const override { return !name.isEmpty(); }
    void setNameFromStoredId(const QString& storedId);

    QString name;
};

// The stored ID of a group: the name, "###" and the signed hash of the scope's RecID text.
QString makeGroupId(const QString& name, const QUuid& scopeRecId);

class UserRecord : public IRecord
{
public:
    UserRecord() = default;
    UserRecord(const UserData& data, const QUuid& recId, const QUuid& scopeRecId);
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // The record keys and "user_data".
    bool fromVariantMap(const QVariantMap& map) override;
    QString getId() const { return data.ID; }
    // E-mail, first name and last name, separated by blanks.
    QString getDisplayText() const;

    UserData data;
};

class GroupRecord : public IRecord
{
public:
    GroupRecord() = default;
    GroupRecord(const GroupData& data, const QUuid& recId, const QUuid& scopeRecId);
    QString getStoredId() const { return makeGroupId(data.name, ScopeRecID); }

    GroupData data;
};

struct RoleData
{
    QString name;
    QString description;
    PermissionSetRole permissions;
};

class RoleRecord : public IRecord
{
public:
    RoleRecord() = default;
    RoleRecord(const QUuid& recId, const QUuid& scopeRecId, const RoleData& data = RoleData());
    // Name and description, separated by a blank.
    QString getDisplayText() const;

    RoleData data;
};

class ScopeRecord : public IRecord
{
public:
    ScopeRecord() = default;
    ScopeRecord(const QUuid& recId, const QString& name, const QString& description);

    QString Name;
    QString Description;
};

class ProjectRecord : public IRecord
{
public:
    QString Name;
    QString Info;
};

// The descriptive data of a project variant; its two maps are stored as JSON in the Info
// column.
class ProjectVariantData
{
public:
    virtual ~ProjectVariantData() = default;
    // Takes "ProjectInfo" and "LocationData" when present; everything else stays.
    void fromJson(const QString& text);
    QString toJson() const;

    QUuid projectRecId;
    QString clientProjectId;
    QString name;
    QVariantMap projectInfo;
    QVariantMap locationData;
};

class ProjectVariantRecord : public IRecord
{
public:
    ProjectVariantData data;
    int VariantNumber = 0;
};

// The project and variant of the current project login.
struct ActiveProject
{
    ProjectRecord project;
    ProjectVariantRecord variant;
};

// What project creation made; the variant is null unless the project has exactly one.
struct ProjectCreationResult
{
    QUuid projectRecId;
    QUuid variantRecId;
};

struct UserGroupLinkRecord
{
    UserGroupLinkRecord() = default;
    UserGroupLinkRecord(const QUuid& userRecId, const QUuid& groupRecId);

    QUuid UserRecID;
    QUuid GroupRecID;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
    bool IsDeleted = false;
};

struct UserRoleLinkRecord
{
    UserRoleLinkRecord() = default;
    UserRoleLinkRecord(const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId);

    QUuid ProjectVariantRecID;
    QUuid UserRecID;
    QUuid RoleRecID;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
    bool IsDeleted = false;
};

using UserRecordPtr = std::shared_ptr<UserRecord>;
using RoleRecordPtr = std::shared_ptr<RoleRecord>;

// Deletes (hard) or marks deleted (soft) the rows of the table whose key column holds one of
// the keys, and returns the select column's values of those rows (live rows for a soft
// delete). Code 1 done, 3 nothing to delete when a select column was given and no row had
// it, -1 a failed statement; every key and the author are bound. Table and column names are
// constants of the caller.
QVector<QVariant> deleteRows(basic::ErrorCode& result, QSqlDatabase connection,
    const QString& updatedBy, const QString& table, const QString& keyColumn,
    const QVector<QVariant>& keys, bool hard, const QString& selectColumn);

// "('a','b')" of record keys the program holds, a quote inside a key doubled. No keys give
// "(NULL)", which every dialect accepts and which matches no row.
QString makeInList(const QVector<QVariant>& values);
QString makeInList(const QVector<QString>& values);

} // namespace domainRdbms
