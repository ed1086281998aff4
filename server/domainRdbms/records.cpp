/*
 * Holds the in-memory records for users, groups, roles, scopes and project variants, and converts
 * them to and from variant maps and JSON. IRecord carries a row's identity and change stamps, and
 * the user, group, role and scope records add their data to it. Reading a map applies the keys it
 * contains and reports whether a known one was there, so a partial map updates an object in place.
 * The shared statements at the end delete rows by key, softly or for good, and build lists for SQL
 * IN conditions.
 */
#include "records.h"

#include "rdbmserror.h"
#include "schema.h"
#include "userrights.h"

#include <basic/email.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace domainRdbms {

namespace {

// Side, in pixels, of the square into which an avatar is fitted.
constexpr int AvatarSize = 240;

} // namespace

// A null ID gives a null text instead of a row of zeros. makeGroupId hashes this text, so a change
// of its form, even of the letter case, would change the IDs of the groups.
QString recIdText(const QUuid& recId)
{
    if (recId.isNull())
        return QString();
    return recId.toString(QUuid::WithoutBraces).toUpper();
}

// Takes the ID with or without braces and with blanks around it. A text that is no UUID gives a
// null QUuid, the same as an empty text, so the caller cannot tell the two apart.
QUuid recIdFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUuid();
    return trimmed.startsWith(QLatin1Char('{'))
        ? QUuid(trimmed)
        : QUuid(QLatin1Char('{') + trimmed + QLatin1Char('}'));
}

QUuid newRecId()
{
    return recIdFromText(basic::createGuid());
}

// --- IRecord -------------------------------------------------------------------------------

IRecord::IRecord(const QUuid& recId, const QUuid& scopeRecId)
    : RecID(recId)
    , ScopeRecID(scopeRecId)
{
}

QVariantMap IRecord::toVariantMap(const QStringList& excludeKeys) const
{
    // The ID goes out in two forms, but fromVariantMap reads only "recid" back; a changed
    // "recid_base64" has no effect.
    QVariantMap map {{QStringLiteral("recid"), recIdText(RecID)},
        {QStringLiteral("recid_base64"), basic::toIfcGuid(RecID)},
        {QStringLiteral("scope_recid"), recIdText(ScopeRecID)},
        {QStringLiteral("created_on"), CreatedOn}, {QStringLiteral("created_by"), CreatedBy},
        {QStringLiteral("updated_on"), UpdatedOn}, {QStringLiteral("updated_by"), UpdatedBy}};
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool IRecord::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    // Presence of the key decides, not its content: a key with an empty value overwrites the
    // field, so an empty "recid" sets a null ID and still counts as applied.
    auto take = [&](const char* key, auto apply) {
        const auto it = map.constFind(QLatin1String(key));
        if (it == map.constEnd())
            return;
        apply(it.value());
        applied = true;
    };
    take("recid", [this](const QVariant& v) { RecID = recIdFromText(v.toString()); });
    take("scope_recid", [this](const QVariant& v) { ScopeRecID = recIdFromText(v.toString()); });
    take("created_on", [this](const QVariant& v) { CreatedOn = v.toDateTime(); });
    take("created_by", [this](const QVariant& v) { CreatedBy = v.toString(); });
    take("updated_on", [this](const QVariant& v) { UpdatedOn = v.toDateTime(); });
    take("updated_by", [this](const QVariant& v) { UpdatedBy = v.toString(); });
    return applied;
}

void IRecord::clear()
{
    RecID = QUuid();
    ScopeRecID = QUuid();
}

// --- Permissions ---------------------------------------------------------------------------

int permissionValue(int value)
{
    // A value out of range becomes -1 and is not clamped to the nearest limit: 7 gives -1, not 4.
    // The isValid methods then report the whole set as invalid.
    return value < -1 || value > 4 ? -1 : value;
}

void PermissionSetUser::clear()
{
    project = user = role = propertyType = -1;
}

void PermissionSetUser::setAllRead()
{
    project = user = role = propertyType = 1;
}

// A single -1 makes the set invalid, whereas 0 is a proper value and passes.
bool PermissionSetUser::isValid() const
{
    return project != -1 && user != -1 && role != -1 && propertyType != -1;
}

// Does not refuse bad input: a value out of range is stored as -1, so isValid has to be asked
// afterwards.
void PermissionSetUser::setPermissions(
    int projectValue, int userValue, int roleValue, int propertyTypeValue)
{
    project = permissionValue(projectValue);
    user = permissionValue(userValue);
    role = permissionValue(roleValue);
    propertyType = permissionValue(propertyTypeValue);
}

void PermissionSetRole::clear()
{
    setPermissions(-1, -1, -1, -1, -1, -1);
}

void PermissionSetRole::setAllRead()
{
    setPermissions(1, 1, 1, 1, 1, 1);
}

bool PermissionSetRole::isValid() const
{
    return project != -1 && user != -1 && propertyType != -1 && defaultDomain != -1
        && defaultModel != -1 && defaultProperty != -1;
}

// Six parameters of the same type follow each other, so the compiler does not notice two that are
// swapped. Unlike the user's set, this one has no value for roles.
void PermissionSetRole::setPermissions(int projectValue, int userValue, int propertyTypeValue,
    int defaultDomainValue, int defaultModelValue, int defaultPropertyValue)
{
    project = permissionValue(projectValue);
    user = permissionValue(userValue);
    propertyType = permissionValue(propertyTypeValue);
    defaultDomain = permissionValue(defaultDomainValue);
    defaultModel = permissionValue(defaultModelValue);
    defaultProperty = permissionValue(defaultPropertyValue);
}

// --- Users and groups ----------------------------------------------------------------------

void UserGroupData::clear()
{
    details.clear();
    avatar = QPixmap();
}

// Empty details give a null text and not "{}".
QString UserGroupData::getDetailsJson() const
{
    if (details.isEmpty())
        return QString();
    return basic::toJsonString(details);
}

// Without clearFirst the keys are merged: details {a:1, b:2} and a text {"b":3} give {a:1, b:3}.
// With it only the keys of the text remain.
void UserGroupData::setDetailsFromJson(const QString& text, bool clearFirst)
{
    if (clearFirst)
        details.clear();
    const QVariantMap map = basic::fromJsonString(text);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        details.insert(it.key(), it.value());
}

void UserGroupData::setAvatar(const QPixmap& picture)
{
    // A null picture leaves the present avatar in place; clear() is the way to remove it.
    if (picture.isNull())
        return;
    // The proportions are kept, so only the longer side reaches the full size: 480 x 240 becomes
    // 240 x 120. Smaller pictures are enlarged by the same rule, 60 x 30 to 240 x 120.
    avatar = picture.scaled(AvatarSize, AvatarSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QVariant UserGroupData::getAvatarData(const char* format) const
{
    // The typed null stands for "no avatar" and binds as SQL NULL, which an empty byte array would
    // not.
    if (avatar.isNull())
        return QVariant(QVariant::ByteArray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    avatar.save(&buffer, format);
    return bytes;
}

void UserGroupData::setAvatarData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // The bytes are decoded into a picture of their own first, so data that cannot be read leaves
    // the present avatar untouched. What is read passes through setAvatar and is scaled again.
    QPixmap picture;
    if (picture.loadFromData(bytes))
        setAvatar(picture);
}

UserData::UserData(const QString& id)
    : ID(id)
{
}

QVariantMap UserData::toVariantMap(const QStringList& excludeKeys) const
{
    // The left-out keys apply to the permissions as well.
    QVariantMap permissions {{QStringLiteral("project"), globalPermissions.project},
        {QStringLiteral("user"), globalPermissions.user},
        {QStringLiteral("role"), globalPermissions.role},
        {QStringLiteral("propertytype"), globalPermissions.propertyType}};
    for (const QString& key : excludeKeys)
        permissions.remove(key);
    // Hash and salt are part of the map unless excludeKeys names them; typedPassword is not put in
    // at all. The keys inside "details" are not filtered.
    QVariantMap map {{QStringLiteral("email"), ID}, {QStringLiteral("password_hash"), passwordHash},
        {QStringLiteral("password_salt"), passwordSalt}, {QStringLiteral("details"), details},
        {QStringLiteral("admin"), admin}, {QStringLiteral("permissions"), permissions}};
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

// Each key is applied on its own. A map that changes the password has to bring hash and salt
// together, because a hash can be checked only with the salt it was made with.
bool UserData::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    if (map.contains(QStringLiteral("email"))) {
        ID = map.value(QStringLiteral("email")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("password_hash"))) {
        passwordHash = map.value(QStringLiteral("password_hash")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("password_salt"))) {
        passwordSalt = map.value(QStringLiteral("password_salt")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("details"))) {
        // Merged: keys the map does not name stay.
        const QVariantMap read = map.value(QStringLiteral("details")).toMap();
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            details.insert(it.key(), it.value());
        applied = true;
    }
    if (map.contains(QStringLiteral("admin"))) {
        admin = map.value(QStringLiteral("admin")).toBool();
        applied = true;
    }
    if (map.contains(QStringLiteral("permissions"))) {
        // Each value only when present, as it stands.
        const QVariantMap permissions = map.value(QStringLiteral("permissions")).toMap();
        auto take = [&permissions](const char* key, int& value) {
            const auto it = permissions.constFind(QLatin1String(key));
            if (it != permissions.constEnd())
                value = basic::plainInteger(it.value());
        };
        take("project", globalPermissions.project);
        take("user", globalPermissions.user);
        take("role", globalPermissions.role);
        take("propertytype", globalPermissions.propertyType);
        // The key alone counts as applied, even when its map is empty and no permission was
        // changed.
        applied = true;
    }
    return applied;
}

void UserData::clear()
{
    UserGroupData::clear();
    ID.clear();
    passwordHash.clear();
    passwordSalt.clear();
    typedPassword.clear();
    detailsRead.clear();
    globalPermissions.clear();
    admin = false;
}

// Checks the form only, not whether hash and salt belong together. One global permission at -1 is
// enough to make the user invalid.
bool UserData::isValid() const
{
    return !ID.isEmpty() && basic::isValidEmail(ID) && basic::isHashHex(passwordHash)
        && basic::isSha256Hex(passwordSalt) && globalPermissions.isValid();
}

bool UserData::setPassword(const QString& password)
{
    if (password.isEmpty())
        return false;
    // The present salt is handed in and the returned one is kept with the digest. Another hash
    // algorithm or number of rounds would give another digest for the same password, so stored
    // hashes would no longer match.
    const basic::PasswordDigest digest = basic::hashPasswordIterated(
        password, passwordSalt, QCryptographicHash::Sha1, PasswordRounds);
    // The fields are set only after this test, so a failure leaves the former hash and salt as a
    // matching pair.
    if (digest.digest.isEmpty())
        return false;
    passwordHash = digest.digest;
    passwordSalt = digest.salt;
    typedPassword = password;
    return true;
}

// The names have no fields of their own: they are entries of details and so travel with its JSON
// text and its map. A missing entry gives an empty text.
QString UserData::getFirstName() const
{
    return details.value(QStringLiteral("FirstName")).toString();
}

QString UserData::getLastName() const
{
    return details.value(QStringLiteral("LastName")).toString();
}

void UserData::setFirstName(const QString& name)
{
    details.insert(QStringLiteral("FirstName"), name);
}

void UserData::setLastName(const QString& name)
{
    details.insert(QStringLiteral("LastName"), name);
}

// Expects the stored form of the ID, with or without the "###" suffix, and keeps only the name
// part.
GroupData::GroupData(const QString& storedId)
{
    setNameFromStoredId(storedId);
}

QVariantMap GroupData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map {{QStringLiteral("name"), name}, {QStringLiteral("details"), details}};
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool GroupData::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    if (map.contains(QStringLiteral("name"))) {
        name = map.value(QStringLiteral("name")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("details"))) {
        // The details are replaced as a whole, unlike those of UserData, which are merged.
        details = map.value(QStringLiteral("details")).toMap();
        applied = true;
    }
    return applied;
}

void GroupData::clear()
{
    UserGroupData::clear();
    name.clear();
}

void GroupData::setNameFromStoredId(const QString& storedId)
{
    // Cuts at the first marker: "Planners###-12" gives "Planners". A group name therefore must not
    // contain "###" itself, or it would come back shortened.
    const int marker = storedId.indexOf(QLatin1String("###"));
    name = marker < 0 ? storedId : storedId.left(marker);
}

QString makeGroupId(const QString& name, const QUuid& scopeRecId)
{
    // The suffix ties the name to its scope, so that the same name can be used in several scopes.
    // The conversion to 32 signed bits can make it negative: 3000000000 becomes -1294967296.
    // Stored IDs contain this number, so its calculation has to stay as it is.
    const qint32 hash = qint32(basic::stringHash37(recIdText(scopeRecId)));
    return name + QStringLiteral("###") + QString::number(hash);
}

UserRecord::UserRecord(const UserData& userData, const QUuid& recId, const QUuid& scopeRecId)
    : IRecord(recId, scopeRecId)
    , data(userData)
{
}

QVariantMap UserRecord::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = IRecord::toVariantMap(excludeKeys);
    // The same excludeKeys work on every level: on the record, the user data and the permissions
    // in it. "user_data" leaves out the whole nested map.
    if (!excludeKeys.contains(QStringLiteral("user_data")))
        map.insert(QStringLiteral("user_data"), data.toVariantMap(excludeKeys));
    return map;
}

bool UserRecord::fromVariantMap(const QVariantMap& map)
{
    bool applied = IRecord::fromVariantMap(map);
    const auto it = map.constFind(QStringLiteral("user_data"));
    // The nested call has to stand left of the ||. With applied first, the short circuit would
    // skip the user data whenever the record's own keys had been found.
    if (it != map.constEnd())
        applied = data.fromVariantMap(it.value().toMap()) || applied;
    return applied;
}

QString UserRecord::getDisplayText() const
{
    return data.ID + QLatin1Char(' ') + data.getFirstName() + QLatin1Char(' ') + data.getLastName();
}

GroupRecord::GroupRecord(const GroupData& groupData, const QUuid& recId, const QUuid& scopeRecId)
    : IRecord(recId, scopeRecId)
    , data(groupData)
{
}

// The IDs come before the data here, the other way round from UserRecord and GroupRecord.
RoleRecord::RoleRecord(const QUuid& recId, const QUuid& scopeRecId, const RoleData& roleData)
    : IRecord(recId, scopeRecId)
    , data(roleData)
{
}

QString RoleRecord::getDisplayText() const
{
    return data.name + QLatin1Char(' ') + data.description;
}

// A scope belongs to no other scope, so its ScopeRecID is null.
ScopeRecord::ScopeRecord(const QUuid& recId, const QString& name, const QString& description)
    : IRecord(recId, QUuid())
    , Name(name)
    , Description(description)
{
}

// --- Project variants ----------------------------------------------------------------------

void ProjectVariantData::fromJson(const QString& text)
{
    // A section the text lacks keeps its present content, while one it contains replaces the old
    // map completely, without merging.
    const QVariantMap map = basic::fromJsonString(text);
    if (map.contains(QStringLiteral("ProjectInfo")))
        projectInfo = map.value(QStringLiteral("ProjectInfo")).toMap();
    if (map.contains(QStringLiteral("LocationData")))
        locationData = map.value(QStringLiteral("LocationData")).toMap();
}

// Both sections are written even when empty, as {"LocationData":{},"ProjectInfo":{}}. Other
// sections that a text read by fromJson contained are not kept and so are lost here.
QString ProjectVariantData::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("ProjectInfo"), QJsonObject::fromVariantMap(projectInfo));
    object.insert(QStringLiteral("LocationData"), QJsonObject::fromVariantMap(locationData));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

UserGroupLinkRecord::UserGroupLinkRecord(const QUuid& userRecId, const QUuid& groupRecId)
    : UserRecID(userRecId)
    , GroupRecID(groupRecId)
{
}

// Three IDs of the same type in a row: variant, user, role. Swapped arguments compile without a
// warning.
UserRoleLinkRecord::UserRoleLinkRecord(
    const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId)
    : ProjectVariantRecID(variantRecId)
    , UserRecID(userRecId)
    , RoleRecID(roleRecId)
{
}

// --- Shared statements ---------------------------------------------------------------------

QVector<QVariant> deleteRows(basic::ErrorCode& result, QSqlDatabase connection,
    const QString& updatedBy, const QString& table, const QString& keyColumn,
    const QVector<QVariant>& keys, bool hard, const QString& selectColumn)
{
    // The outcome is reported in result: 1 for success, 3 when selectColumn was given and no row
    // was found, -1 with a message for a failed statement. Without selectColumn the code is 1 even
    // if no row matched or keys is empty.
    result.reset();
    QVector<QVariant> collected;
    // Gives up the values collected so far. No transaction is opened here, so if the third key
    // fails, the first two stay deleted unless the caller has one open and rolls it back.
    auto fail = [&result](const QSqlQuery& query) {
        result = basic::ErrorCode(-1, getQueryFailureMessage(query));
        return QVector<QVariant>();
    };
    // The values are read before the deletion, because afterwards the rows are gone or no longer
    // meet IsDeleted=0.
    if (!selectColumn.isEmpty()) {
        // One execution per key: a batch keeps only the rows of its last execution.
        QSqlQuery select(connection);
        select.setForwardOnly(true);
        // Placeholders cannot stand for table or column names, so these are put into the text
        // itself and have to be names fixed in the program, never input. Only the key is bound.
        select.prepare(statementFor(connection,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=:condValue%4")
                .arg(selectColumn, table, keyColumn,
                    hard ? QString() : QStringLiteral(" AND IsDeleted=0"))));
        for (const QVariant& key : keys) {
            select.bindValue(QStringLiteral(":condValue"), key);
            if (!select.exec())
                return fail(select);
            while (select.next())
                collected << select.value(0);
        }
        // Nothing matched, so no deleting statement is sent.
        if (collected.isEmpty()) {
            result.code = 3;
            return collected;
        }
    }
    QSqlQuery remove(connection);
    // A user's account reads the role links only: it takes them through the server.
    const bool throughServer = !hard && table == QLatin1String(rights::RoleLinkTable)
        && rights::isUserAccount(connection.userName());
    // The column name goes to the procedure as a bound value here. updatedBy is not handed over on
    // this path.
    if (throughServer) {
        remove.prepare(QStringLiteral("CALL zrtTakeRoleLinks(:column, :condValue)"));
    } else if (hard) {
        remove.prepare(statementFor(connection,
            QStringLiteral("DELETE FROM %1 WHERE %2=:condValue").arg(table, keyColumn)));
    } else {
        // The condition IsDeleted=0 keeps the stamps of rows that were deleted earlier: a second
        // deletion does not overwrite who removed them and when.
        remove.prepare(statementFor(connection,
            QStringLiteral("UPDATE %1 SET IsDeleted=1, UpdatedOn=:updatedOn, "
                           "UpdatedBy=:updatedBy WHERE IsDeleted=0 AND %2=:condValue")
                .arg(table, keyColumn)));
    }
    // The statement is prepared once and run once per key. The bindings have to follow the same
    // three cases as the preparation above, as each statement has its own placeholders.
    for (const QVariant& key : keys) {
        if (throughServer) {
            remove.bindValue(QStringLiteral(":column"), keyColumn);
        } else if (!hard) {
            // The time is that of this computer and is taken anew for each key, so rows of one
            // call can differ slightly in UpdatedOn.
            remove.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
            remove.bindValue(QStringLiteral(":updatedBy"), updatedBy);
        }
        remove.bindValue(QStringLiteral(":condValue"), key);
        if (!remove.exec())
            return fail(remove);
    }
    result.code = 1;
    return collected;
}

QString makeInList(const QVector<QString>& values)
{
    // An empty "()" is a syntax error in MySQL. "IN (NULL)" is valid and matches no row; "NOT IN
    // (NULL)" matches none either, so an empty list needs care there.
    if (values.isEmpty())
        return QStringLiteral("(NULL)");
    QStringList quoted;
    // Each value is taken as a copy because replace changes the text in place. Two values A and B
    // give ('A','B').
    for (QString value : values)
        quoted << QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''"))
                + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Each value is written as quoted text, numbers included: 5 and 7 give ('5','7').
QString makeInList(const QVector<QVariant>& values)
{
    QVector<QString> texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts << value.toString();
    return makeInList(texts);
}

} // namespace domainRdbms
