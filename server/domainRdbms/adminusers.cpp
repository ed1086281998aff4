#include "adminhelpers.h"
#include "adminmodels.h"
#include "schema.h"

#include <basic/email.h>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QSqlQuery>

namespace domainRdbms {

using namespace adminHelpers;

namespace {

// A record handed out by the administration carries no password digest.
UserRecordPtr withoutDigest(const UserRecord& record)
{
    auto copy = std::make_shared<UserRecord>(record);
    copy->data.passwordHash.clear();
    copy->data.passwordSalt.clear();
    return copy;
}

int compareTexts(const QString& a, const QString& b, Qt::SortOrder order)
{
    const int compared = QString::localeAwareCompare(a, b);
    return order == Qt::AscendingOrder ? compared : -compared;
}

} // namespace

// --- Users ---------------------------------------------------------------------------------

UserModel::UserModel(DataRDBMS* owner)
    : basic::TableModel(owner)
    , m_owner(owner)
{
}

UserModel::~UserModel() = default;

const QStringList& UserModel::headerLabels() const
{
    static const QStringList labels {tableModelText("User Name / E-Mail"),
        tableModelText("First Name"), tableModelText("Last Name")};
    return labels;
}

QString UserModel::itemText(int i) const
{
    return i >= 0 && i < m_users.size() ? m_users.at(i)->getDisplayText() : QString();
}

QString UserModel::cellText(const UserRecord& user, int column) const
{
    switch (column) {
    case ColumnEmail:
        return user.data.ID;
    case ColumnFirstName:
        return user.data.getFirstName();
    case ColumnLastName:
        return user.data.getLastName();
    default:
        return QString();
    }
}

QVariant UserModel::data(const QModelIndex& index, int role) const
{
    if (m_users.isEmpty() || !index.isValid() || index.row() >= m_users.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() > ColumnLastName)
            return QVariant();
        return cellText(*m_users.at(index.row()), index.column());
    }
    if (role == Qt::SizeHintRole)
        return QSize(-1, 24);
    return QVariant();
}

Qt::ItemFlags UserModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = basic::TableModel::flags(index);
    if (!index.isValid() || index.row() >= m_users.size() || !m_currentUser)
        return flags;
    if (m_users.at(index.row())->RecID == m_currentUser->RecID
        || m_currentUser->data.globalPermissions.user >= 2)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool UserModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_users.size()
        || index.column() > ColumnLastName)
        return false;
    const UserRecord& row = *m_users.at(index.row());
    const QString text = value.toString();
    if (text == cellText(row, index.column()))
        return false;
    if (index.column() == ColumnEmail && !basic::isValidEmail(text))
        return false;
    UserData changed = row.data;
    if (index.column() == ColumnEmail)
        changed.ID = text;
    else if (index.column() == ColumnFirstName)
        changed.setFirstName(text);
    else
        changed.setLastName(text);
    basic::ErrorCode result;
    updateUser(result, row.RecID, changed, 0);
    if (result.code < 1)
        return false;
    emit dataChanged(index, index);
    return true;
}

void UserModel::sort(int column, Qt::SortOrder order)
{
    if (column < ColumnEmail || column > ColumnLastName)
        return;
    beginResetModel();
    const int shown = std::min(cachedRowCount(), int(m_users.size()));
    std::stable_sort(m_users.begin(), m_users.begin() + shown,
        [this, column, order](const UserRecordPtr& a, const UserRecordPtr& b) {
            return compareTexts(cellText(*a, column), cellText(*b, column), order) < 0;
        });
    endResetModel();
}

bool UserModel::refresh()
{
    if (!m_currentUser)
        return false;
    QList<UserRecord> users;
    try {
        users = m_owner->getSchema()->selectUsers(m_currentUser.get(), QUuid());
    } catch (const DbError&) {
        return false;
    }
    beginResetModel();
    m_users.clear();
    for (const UserRecord& user : users)
        m_users << withoutDigest(user);
    setCachedRowCount(m_users.size());
    endResetModel();
    return true;
}

UserRecordPtr UserModel::getUserByRecID(
    basic::ErrorCode& result, const QUuid& userRecId, bool liveOnly)
{
    result.reset();
    LogScope scope(QStringLiteral("UserModel::getUserByRecID()"), &result, m_owner->getLog());
    if (!m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    if (userRecId.isNull()) {
        result.code = ERR_PARAMETERS;
        return nullptr;
    }
    for (const UserRecordPtr& user : qAsConst(m_users)) {
        if (user->RecID == userRecId) {
            result.code = SUCCESS;
            return user;
        }
    }
    try {
        const std::unique_ptr<UserRecord> stored
            = m_owner->getSchema()->selectUser(userRecId, liveOnly);
        if (!stored) {
            result.code = SUCCESS_NO_MATCH;
            return nullptr;
        }
        result.code = SUCCESS;
        return withoutDigest(*stored);
    } catch (const DbError&) {
        return nullptr;
    }
}

void UserModel::setCurrentUser(const UserRecord& record)
{
    m_currentUser = std::make_unique<UserRecord>(record);
}

UserRecordPtr UserModel::createUser(
    basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId)
{
    result.reset();
    if (!m_currentUser) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    if (!data.typedPassword.isEmpty()
        && !DataRDBMS::isPasswordLongEnough(result, data.typedPassword))
        return nullptr;
    try {
        const UserRecord inserted
            = m_owner->getSchema()->insertUser(m_currentUser.get(), data, scopeRecId);
        UserRecordPtr record = withoutDigest(inserted);
        m_users << record;
        resetModel();
        result.code = SUCCESS;
        m_owner->keepAccount(result, inserted.RecID, data.typedPassword);
        return record;
    } catch (const DbError& error) {
        error.copyTo(result);
        return nullptr;
    }
}

void UserModel::updateUser(
    basic::ErrorCode& result, const QUuid& userRecId, const UserData& data, int deleted)
{
    result.reset();
    LogScope scope(QStringLiteral("UserModel::updateUser()"), &result, m_owner->getLog());
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    if (!m_currentUser) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (!data.typedPassword.isEmpty()
        && !DataRDBMS::isPasswordLongEnough(result, data.typedPassword))
        return;
    Schema* schema = m_owner->getSchema();
    try {
        schema->updateUser(m_currentUser.get(), userRecId, data, deleted);
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    if (userRecId == m_currentUser->RecID) {
        std::unique_ptr<UserRecord> stored;
        try {
            stored = schema->selectUser(userRecId, true);
        } catch (const DbError&) {
        }
        if (!stored) {
            const QString text = QStringLiteral(
                "UserModel::updateUser() : Failed to fetch User Record after Update!");
            m_owner->getLog()->write(text);
            result = basic::ErrorCode(ERR_DATABASE, text);
            m_owner->closeDB(ERR_DATABASE);
            return;
        }
        setCurrentUser(*stored);
    }
    refresh();
    result.code = SUCCESS;
    // A deletion keeps the account after its transaction.
    if (!m_owner->isInTransaction())
        m_owner->keepAccount(result, userRecId, data.typedPassword);
}

void UserModel::deleteUser(basic::ErrorCode& result, const QUuid& userRecId)
{
    result.reset();
    LogScope scope(QStringLiteral("UserModel::deleteUser()"), &result, m_owner->getLog());
    basic::ErrorCode step;
    const UserRecordPtr stored = getUserByRecID(step, userRecId, true);
    if (!stored) {
        const QString text
            = QStringLiteral("UserModel::deleteUser() : Failed to fetch User Record to delete!");
        m_owner->getLog()->write(text);
        result = basic::ErrorCode(ERR_PRECONDITIONS, text);
        return;
    }
    const UserData data = stored->data;
    inTransaction(result, m_owner, [&] {
        updateUser(step, userRecId, data, 1);
        if (step.code < 1)
            throw DbError(step.code, step.text);
        const QVector<QVariant> keys {recIdText(userRecId)};
        for (const char* table : {"zrtLinkUserGroup", "zrtLinkProjectUserRole"}) {
            deleteRows(step, m_owner->connection(), m_owner->getCurrentUserName(),
                QLatin1String(table), QStringLiteral("UserRecID"), keys, false, QString());
            if (step.code < 1)
                throw DbError(step.code, step.text);
        }
    });
    if (result.code < 1)
        return;
    result.code = SUCCESS;
    // Kept after the transaction, whose end the account statements would force: the
    // deleted user's account goes at once.
    m_owner->keepAccount(result, userRecId, QString());
}

// --- Groups --------------------------------------------------------------------------------

GroupModelStructure::GroupModelStructure(DataRDBMS* owner)
    : m_owner(owner)
{
}

GroupModelStructure::~GroupModelStructure()
{
    clear();
}

IRecord* GroupModelStructure::parentOf(IRecord* item) const
{
    GroupModel* model = m_owner->getGroupModel();
    if (!item || !model || item == model->root())
        return nullptr;
    return m_memberGroup.contains(item) ? m_memberGroup.value(item) : model->root();
}

int GroupModelStructure::rowOf(IRecord* item) const
{
    GroupModel* model = m_owner->getGroupModel();
    if (!item || !model || item == model->root())
        return -1;
    if (GroupRecord* group = m_memberGroup.value(item))
        return m_members.value(group).indexOf(static_cast<UserRecord*>(item));
    const QList<std::shared_ptr<GroupRecord>>& groups = model->groups();
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).get() == item)
            return i;
    }
    return -1;
}

IRecord* GroupModelStructure::childAt(IRecord* parent, int row) const
{
    GroupModel* model = m_owner->getGroupModel();
    if (!model || row < 0)
        return nullptr;
    if (!parent || parent == model->root()) {
        const QList<std::shared_ptr<GroupRecord>>& groups = model->groups();
        return row < groups.size() ? groups.at(row).get() : nullptr;
    }
    if (m_memberGroup.contains(parent))
        return nullptr;
    const QList<UserRecord*> members = m_members.value(parent);
    return row < members.size() ? members.at(row) : nullptr;
}

int GroupModelStructure::childCount(IRecord* group) const
{
    return m_members.value(group).size();
}

void GroupModelStructure::addMember(GroupRecord* group, UserRecord* member)
{
    m_members[group] << member;
    m_memberGroup.insert(member, group);
}

void GroupModelStructure::clear()
{
    for (auto it = m_memberGroup.cbegin(); it != m_memberGroup.cend(); ++it)
        delete static_cast<UserRecord*>(it.key());
    m_memberGroup.clear();
    m_members.clear();
}

GroupModel::GroupModel(DataRDBMS* owner)
    : QAbstractItemModel(owner)
    , m_owner(owner)
    , m_root(std::make_unique<GroupRecord>(GroupData(QStringLiteral("root")), QUuid(), QUuid()))
    , m_headers {QStringLiteral("Name"), QStringLiteral("RecID"), QStringLiteral("Created"),
          QStringLiteral("CreatedBy"), QStringLiteral("Updated"), QStringLiteral("UpdatedBy")}
    , m_structure(owner)
{
}

GroupModel::~GroupModel()
{
    m_structure.clear();
}

IRecord* GroupModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<IRecord*>(index.internalPointer()) : m_root.get();
}

int GroupModel::columnCount(const QModelIndex&) const
{
    return m_headers.size();
}

int GroupModel::rowCount(const QModelIndex& parent) const
{
    IRecord* item = itemOf(parent);
    if (item == m_root.get())
        return m_groups.size();
    return m_structure.isMember(item) ? 0 : m_structure.childCount(item);
}

QModelIndex GroupModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    IRecord* child = m_structure.childAt(itemOf(parent), row);
    return child && column >= 0 && column < m_headers.size() ? createIndex(row, column, child)
                                                             : QModelIndex();
}

QModelIndex GroupModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    IRecord* parentItem = m_structure.parentOf(itemOf(index));
    const int row = m_structure.rowOf(parentItem);
    return row < 0 ? QModelIndex() : createIndex(row, 0, parentItem);
}

QVariant GroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return QVariant();
    IRecord* item = itemOf(index);
    const bool member = m_structure.isMember(item);
    if (role == Qt::DisplayRole)
        return member ? static_cast<UserRecord*>(item)->data.ID
                      : static_cast<GroupRecord*>(item)->data.name;
    if (role == Qt::DecorationRole)
        return QPixmap(member ? QStringLiteral(":/user/Resources/user/user_16x16.png")
                              : QStringLiteral(":/user/Resources/user/users_relation_16x16.png"));
    return QVariant();
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section >= m_headers.size())
        return QVariant();
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.at(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole)
        return m_headers.at(section).trimmed();
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupModel::flags(const QModelIndex& index) const
{
    return QAbstractItemModel::flags(index);
}

void GroupModel::clear()
{
    m_structure.clear();
    m_groups.clear();
}

bool GroupModel::refresh(basic::ErrorCode& result)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return false;
    }
    QList<GroupRecord> groups;
    QList<QList<UserRecord>> members;
    try {
        Schema* schema = m_owner->getSchema();
        groups = schema->selectGroups(user, QUuid());
        for (const GroupRecord& group : qAsConst(groups))
            members << schema->selectGroupMembers(user, group.RecID);
    } catch (const DbError& error) {
        error.copyTo(result);
        return false;
    }
    beginResetModel();
    clear();
    for (int i = 0; i < groups.size(); ++i) {
        auto group = std::make_shared<GroupRecord>(groups.at(i));
        m_groups << group;
        for (const UserRecord& member : members.at(i))
            m_structure.addMember(group.get(), new UserRecord(member));
    }
    endResetModel();
    result.code = SUCCESS;
    return true;
}

QUuid GroupModel::findGroupByName(
    basic::ErrorCode& result, const QString& name, const QUuid& scopeRecId, bool liveOnly)
{
    result.reset();
    if (!m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return QUuid();
    }
    if (name.isEmpty()) {
        result.code = ERR_PARAMETERS;
        return QUuid();
    }
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("SELECT RecID FROM zrtUser WHERE ID = :groupName AND IsGroup = 1")
            + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":groupName"), makeGroupId(name, scopeRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return QUuid();
    }
    if (!query.next()) {
        result.code = SUCCESS_NO_MATCH;
        return QUuid();
    }
    result.code = SUCCESS;
    return recIdFromText(query.value(0).toString());
}

} // namespace domainRdbms
