#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>

namespace velmarCore {

// A user of a customer project in the status service.
class FanekProjectUser
{
public:
    virtual ~FanekProjectUser();

    // Whether the user still has the placeholder id and so stays out of files and requests.
    bool isPlaceholder() const;

    QString firstName;
    QString lastName;
    QString userId = QStringLiteral("<userId>");
    QString email;
};

// The users of the project as the panel's users table shows and edits them.
class DataProviderFanekUserModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DataProviderFanekUserModel() = default;
    ~DataProviderFanekUserModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void createUser();
    // Takes the user over.
    void addUser(FanekProjectUser* user);
    void removeUser(int row);
    void clearUsers();
    void readUsersFile(const QString& path);
    // Writes the list whole; false, with the reason, when the file is refused or a write failed.
    bool writeUsersFile(const QString& path, QString& reason) const;
    QVariantList usersToVariantList() const;
    const QList<FanekProjectUser*>& getUsers() const { return users; }

private:
    QList<FanekProjectUser*> users;
};

} // namespace velmarCore
