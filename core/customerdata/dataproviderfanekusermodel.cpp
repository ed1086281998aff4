/*
 * Keeps the project's users as editable rows of a Qt table and moves them between that table, an
 * XML file and a list of variant maps. The model owns the heap-allocated users behind its pointer
 * list, and one column-to-member mapping serves both showing and editing a cell. Structural
 * changes are announced as full model resets, so attached views read everything again. Users that
 * still carry the placeholder id stay visible in the table but are skipped by both exports.
 */
#include "dataproviderfanekusermodel.h"

#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

// The fields in column order.
QString* field(FanekProjectUser* user, int column)
{
    // The pointer aims into the user itself, so setData can write through it. The cases must stay
    // in step with the header texts and the fixed count of four columns; any other column, such as
    // the -1 of an invalid index, gives null.
    switch (column) {
    case 0:
        return &user->firstName;
    case 1:
        return &user->lastName;
    case 2:
        return &user->userId;
    case 3:
        return &user->email;
    default:
        return nullptr;
    }
}

// Expects the reader on a User start tag and leaves it on the matching end tag, so the caller's
// loop can go on with the next user. Unknown elements are passed over. On broken XML atEnd() turns
// true and the user keeps what was read so far.
void readUser(QXmlStreamReader& reader, FanekProjectUser& user)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("User"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        QString* target = nullptr;
        if (name == QLatin1String("FirstName"))
            target = &user.firstName;
        else if (name == QLatin1String("LastName"))
            target = &user.lastName;
        else if (name == QLatin1String("UserId"))
            target = &user.userId;
        else if (name == QLatin1String("EMail"))
            target = &user.email;
        if (target)
            *target = reader.readElementText().trimmed();
    }
}

} // namespace

FanekProjectUser::~FanekProjectUser() = default;

bool FanekProjectUser::isPlaceholder() const
{
    // The id is lowered first, so the literal has to be lower case: the default "<userId>" becomes
    // "<userid>" and matches.
    return userId.toLower() == QLatin1String("<userid>");
}

DataProviderFanekUserModel::~DataProviderFanekUserModel()
{
    qDeleteAll(users);
}

int DataProviderFanekUserModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : users.size();
}

int DataProviderFanekUserModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant DataProviderFanekUserModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    static const char* const headers[] = {"First Name", "Last Name", "User Id", "EMail"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromLatin1(headers[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant DataProviderFanekUserModel::data(const QModelIndex& index, int role) const
{
    // The edit role returns the same text as the display role, so a cell editor opens with the
    // current value.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.row() < 0
        || index.row() >= users.size())
        return QVariant();
    const QString* value = field(users.at(index.row()), index.column());
    return value ? QVariant(*value) : QVariant();
}

Qt::ItemFlags DataProviderFanekUserModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool DataProviderFanekUserModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (index.row() < 0 || index.row() >= users.size())
        return false;
    QString* target = field(users.at(index.row()), index.column());
    if (!target)
        return false;
    *target = value.toString();
    // Views repaint the cell on this signal; without it another view of the same model would keep
    // the old text.
    emit dataChanged(index, index);
    return true;
}

void DataProviderFanekUserModel::createUser()
{
    addUser(new FanekProjectUser);
}

void DataProviderFanekUserModel::addUser(FanekProjectUser* user)
{
    beginResetModel();
    users.append(user);
    endResetModel();
}

void DataProviderFanekUserModel::removeUser(int row)
{
    beginResetModel();
    if (row >= 0 && row < users.size())
        delete users.takeAt(row);
    endResetModel();
}

void DataProviderFanekUserModel::clearUsers()
{
    beginResetModel();
    qDeleteAll(users);
    users.clear();
    endResetModel();
}

void DataProviderFanekUserModel::readUsersFile(const QString& path)
{
    beginResetModel();
    // The old users go before the file is opened, so a file that cannot be opened leaves an empty
    // list.
    qDeleteAll(users);
    users.clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement() || reader.name() != QLatin1String("Users"))
                continue;
            while (!reader.atEnd()) {
                reader.readNext();
                // The closing User tags are consumed inside readUser, so this loop sees the tags
                // between users and stops at the end of the list.
                if (reader.isEndElement() && reader.name() == QLatin1String("Users"))
                    break;
                if (reader.isStartElement() && reader.name() == QLatin1String("User")) {
                    auto* user = new FanekProjectUser;
                    readUser(reader, *user);
                    users.append(user);
                }
            }
        }
    }
    endResetModel();
}

bool DataProviderFanekUserModel::writeUsersFile(const QString& path, QString& reason) const
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = tr("The file [%1] could not be written: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Users"));
    for (const FanekProjectUser* user : users) {
        if (user->isPlaceholder())
            continue;
        writer.writeStartElement(QStringLiteral("User"));
        writer.writeTextElement(QStringLiteral("FirstName"), user->firstName);
        writer.writeTextElement(QStringLiteral("LastName"), user->lastName);
        writer.writeTextElement(QStringLiteral("UserId"), user->userId);
        writer.writeTextElement(QStringLiteral("EMail"), user->email);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // The commit comes last and is reached only when the XML writer reports no error, so a
    // half-written document is not committed.
    if (!writer.hasError() && file.commitWhole())
        return true;
    reason = tr("The file [%1] could not be written: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

QVariantList DataProviderFanekUserModel::usersToVariantList() const
{
    QVariantList list;
    for (const FanekProjectUser* user : users) {
        if (user->isPlaceholder())
            continue;
        QVariantMap map;
        // These keys differ from the XML element names; the email travels as "mail_address".
        map.insert(QStringLiteral("first_name"), user->firstName);
        map.insert(QStringLiteral("last_name"), user->lastName);
        map.insert(QStringLiteral("mail_address"), user->email);
        map.insert(QStringLiteral("user_id"), user->userId);
        list.append(map);
    }
    return list;
}

} // namespace velmarCore
