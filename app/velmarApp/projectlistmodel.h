#pragma once

#include <domainGeometry3D/locationdata.h>

#include <QAbstractListModel>
#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

// One recent project of the start page. The path is the item's key, compared case-sensitively.
struct ProjectListItem
{
    // The project file's path, unchanged from the entry.
    QString path;
    // The project file's short description; empty when the file could not be read.
    QString name;
    // Invalid when the entry carried no time.
    QDateTime lastOpened;
    // Read from the project's location file; empty when there is none.
    domainGeometry::LocationData location;
};

// The recent-project list behind the start page, one row per project in display order (the
// order in which the entries are also saved). The items are created and owned by the model.
//
// Entries, the form in which the main window keeps the list in its settings, are the project
// path, "##" and the last-opened time in ISO 8601 ("2020-09-01T14:05:30"); an entry without a
// time is the path and "##".
//
// The current GPS position is shared by every instance; there is none until the first
// setCurrentPosition. A project has a position when its location ties the model to the earth
// (a global reference point) and has an outline to measure against.
class ProjectListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        // The short description, or the file's complete base name without one; at most 35
        // characters, a longer text shortened in the middle.
        NameRole = 33,
        // The folder of the path, not made absolute; at most 50 characters.
        PathRole = 34,
        // The time in the user's form of dates, or "..." without a valid time.
        LastOpenedRole = 35,
        // Rich text: the green line "YOUR POSITION IS WITHIN THIS MODEL", the distance and the
        // project's GPS position, or a single space when either side has no position or the
        // project has no outline.
        PositionRole = 36
    };

    enum SortColumn { SortByName = 0, SortByLastOpened = 1, SortByDistance = 2 };

    explicit ProjectListModel(QObject* parent = nullptr);
    ~ProjectListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The role texts; an invalid variant for a row outside the list or any other role.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Column 0 (and any column but 1 and 2) by display name, lower-cased; 1 by last-opened
    // time, an item without one counting as the oldest; 2 by distance from the current
    // position, an item whose outline holds the position counting as -1 and one without an
    // outline as the farthest. A nonzero order puts the smallest first, 0 the largest. Items
    // with equal keys keep their order. Resets the model.
    void sort(int column, int order);

    // Adds an item for a new path at the end, reading the project's name and location
    // (resets the model). For a known path only a later valid time replaces the item's time
    // (reported as a changed row); its name and location stay.
    void addProject(const QString& entry);
    void addProjects(const QStringList& entries);
    // The entries of all items in list order.
    QStringList getProjectEntries() const;

    // Stores the shared current position, then resets the model so that every distance text
    // is recomputed.
    void setCurrentPosition(double latitude, double longitude);
    // The paths, in list order, of the items whose outline holds the given position; the
    // current position is neither read nor changed.
    QStringList getProjectsAtPosition(double latitude, double longitude) const;
    // The short description of the item of the path, or its file's complete base name
    // without one (not shortened); empty for an unknown path.
    QString displayName(const QString& path) const;

public slots:
    // Emit sigShowProjectInfo, or sigOpenProject, with the row's path; nothing for a row
    // outside the list.
    void showProject(int row);
    void openProject(int row);
    // Removes the row when it exists; resets the model in every case.
    void removeProject(int row);
    void modelReset();

signals:
    void sigOpenProject(const QString& path);
    void sigShowProjectInfo(const QString& path);

private:
    int findPath(const QString& path) const;
    QString positionText(const ProjectListItem& item) const;

    std::vector<std::unique_ptr<ProjectListItem>> m_items;
};
