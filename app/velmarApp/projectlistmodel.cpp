/*
 * Keeps the recent projects in one vector whose order is both the row order and the order of the
 * saved entries. An entry string is split into path and time on the way in and joined again on the
 * way out; the name and location are read from the project's own files once, when its path is
 * first added. Role texts are built from the items on request. The current position lives in
 * file-level variables that the distance sort and the position text both read, so a new position
 * changes the texts at once but the row order only at the next sort.
 */
#include "projectlistmodel.h"

#include <basic/displaydates.h>
#include <basic/singletons.h>
#include <basic/textutils.h>
#include <navigator/projectdatafile.h>

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

const QString EntrySeparator = QStringLiteral("##");
const int NameLength = 35;
const int FolderLength = 50;

double s_currentLatitude = 0.0;
double s_currentLongitude = 0.0;
// Needed beside the coordinates because 0/0 is itself a valid position on the earth.
bool s_hasCurrentPosition = false;

void resetCurrentPosition()
{
    s_currentLatitude = 0.0;
    s_currentLongitude = 0.0;
    s_hasCurrentPosition = false;
}

const basic::SingletonResetRegistrar positionReset(&resetCurrentPosition);

QString nameOf(const ProjectListItem& item)
{
    // The name stays empty when the project file could not be read, so the fallback also gives
    // such a row a text: "/data/house.v2.prj" yields "house.v2".
    return item.name.isEmpty() ? QFileInfo(item.path).completeBaseName() : item.name;
}

// Whether a is later than b, a missing time being earlier than every valid one.
bool isLater(const QDateTime& a, const QDateTime& b)
{
    // An entry without a time therefore never replaces a stored one, and an equal time does not
    // count as later.
    if (!a.isValid())
        return false;
    return !b.isValid() || a > b;
}

// The distance key of the nearest-first order: -1 inside the outline, else the distance to it.
double distanceKey(const ProjectListItem& item)
{
    // The -1 puts a model that holds the position ahead of one whose outline is 0 away from it.
    if (item.location.outlineContains(s_currentLatitude, s_currentLongitude))
        return -1.0;
    return item.location.outlineDistance(s_currentLatitude, s_currentLongitude);
}

// Sorts by the key of each item, computed once per item; equal keys keep their order.
template <typename KeyOf>
void stableSortBy(
    std::vector<std::unique_ptr<ProjectListItem>>& items, KeyOf keyOf, bool smallestFirst)
{
    using Key = decltype(keyOf(*items.front()));
    // The items are moved out into key and item pairs, sorted there and moved back, so the vector
    // holds null pointers in between. Run it only inside a model reset, as sort does. An empty
    // list is fine: the front() in decltype is never evaluated.
    std::vector<std::pair<Key, std::unique_ptr<ProjectListItem>>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) {
        Key key = keyOf(*item);
        keyed.emplace_back(std::move(key), std::move(item));
    }
    // Both directions use a strict comparison. Negating "less" for the descending case would make
    // equal keys count as ordered both ways, which std::stable_sort does not allow.
    std::stable_sort(keyed.begin(), keyed.end(), [smallestFirst](const auto& a, const auto& b) {
        return smallestFirst ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        items[i] = std::move(keyed[i].second);
}

QString nameKey(const ProjectListItem& item)
{
    return nameOf(item).toLower();
}

// A missing time counts as the oldest.
qint64 timeKey(const ProjectListItem& item)
{
    // The minimum value lies below every real time, so undated items come last with the largest
    // first and first with the smallest first.
    return item.lastOpened.isValid() ? item.lastOpened.toMSecsSinceEpoch()
                                     : std::numeric_limits<qint64>::min();
}

} // namespace

ProjectListModel::ProjectListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

ProjectListModel::~ProjectListModel() = default;

int ProjectListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent, which is one of the rows, must report 0.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    const ProjectListItem& item = *m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole:
        return basic::elideMiddle(nameOf(item), NameLength);
    case PathRole:
        return basic::elideMiddle(QFileInfo(item.path).path(), FolderLength);
    case LastOpenedRole: {
        const QString text = basic::displayDateTime(item.lastOpened);
        return text.isEmpty() ? QStringLiteral("...") : text;
    }
    case PositionRole:
        return positionText(item);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return {{NameRole, "prjName"}, {PathRole, "prjPath"}, {LastOpenedRole, "prjLastOpened"},
        {PositionRole, "prjPos"}};
}

void ProjectListModel::sort(int column, int order)
{
    // The order is a plain int, so this hides QAbstractItemModel::sort(int, Qt::SortOrder) instead
    // of overriding it. Qt's ascending order has the value 0, whereas 0 here puts the largest
    // first.
    const bool smallestFirst = order != 0;
    beginResetModel();
    if (column == SortByLastOpened)
        stableSortBy(m_items, &timeKey, smallestFirst);
    else if (column == SortByDistance)
        stableSortBy(m_items, &distanceKey, smallestFirst);
    else
        stableSortBy(m_items, &nameKey, smallestFirst);
    endResetModel();
}

void ProjectListModel::addProject(const QString& entry)
{
    // "/p/a.prj##2020-09-01T14:05:30" gives the path "/p/a.prj" and that time. "/p/a.prj##" gives
    // an empty second part, and "/p/a.prj" no second part; both end with an invalid time.
    const QStringList parts = entry.split(EntrySeparator);
    const QString path = parts.value(0);
    const QDateTime time
        = parts.size() > 1 ? QDateTime::fromString(parts.at(1), Qt::ISODate) : QDateTime();

    // This lookup keeps the paths unique, which findPath and displayName rely on when they stop at
    // the first match.
    const int row = findPath(path);
    if (row >= 0) {
        ProjectListItem& item = *m_items[static_cast<std::size_t>(row)];
        if (isLater(time, item.lastOpened)) {
            item.lastOpened = time;
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed);
        }
        return;
    }

    auto item = std::make_unique<ProjectListItem>();
    item->path = path;
    item->lastOpened = time;
    // Both files are read while the item is still outside the list, so the reset below covers only
    // the insertion.
    const domainBim::NavigatorProjectInfo info = velmarCore::readProjectInfo(path);
    if (info.getErrorMessage().isEmpty())
        item->name = info.getShortDescription();
    domainGeometry::LocationData::readFile(
        domainGeometry::LocationData::filePath(path), item->location, nullptr);

    beginResetModel();
    m_items.push_back(std::move(item));
    endResetModel();
}

void ProjectListModel::addProjects(const QStringList& entries)
{
    for (const QString& entry : entries)
        addProject(entry);
}

QStringList ProjectListModel::getProjectEntries() const
{
    QStringList entries;
    // An invalid time becomes an empty string, so the entry ends in "##" and addProject reads it
    // back as an item without a time. Qt::ISODate writes whole seconds, so milliseconds are not
    // kept.
    for (const auto& item : m_items)
        entries << item->path + EntrySeparator + item->lastOpened.toString(Qt::ISODate);
    return entries;
}

void ProjectListModel::setCurrentPosition(double latitude, double longitude)
{
    s_currentLatitude = latitude;
    s_currentLongitude = longitude;
    s_hasCurrentPosition = true;
    // The position is an input to every row's text, though no item has changed; the reset makes
    // the views ask for the texts again.
    modelReset();
}

QStringList ProjectListModel::getProjectsAtPosition(double latitude, double longitude) const
{
    QStringList paths;
    for (const auto& item : m_items) {
        if (item->location.outlineContains(latitude, longitude))
            paths << item->path;
    }
    return paths;
}

QString ProjectListModel::displayName(const QString& path) const
{
    const int row = findPath(path);
    return row < 0 ? QString() : nameOf(*m_items[static_cast<std::size_t>(row)]);
}

void ProjectListModel::showProject(int row)
{
    if (row >= 0 && row < rowCount())
        emit sigShowProjectInfo(m_items[static_cast<std::size_t>(row)]->path);
}

void ProjectListModel::openProject(int row)
{
    if (row >= 0 && row < rowCount())
        emit sigOpenProject(m_items[static_cast<std::size_t>(row)]->path);
}

void ProjectListModel::removeProject(int row)
{
    beginResetModel();
    if (row >= 0 && row < rowCount())
        m_items.erase(m_items.begin() + row);
    endResetModel();
}

void ProjectListModel::modelReset()
{
    beginResetModel();
    endResetModel();
}

int ProjectListModel::findPath(const QString& path) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->path == path)
            return static_cast<int>(i);
    }
    return -1;
}

QString ProjectListModel::positionText(const ProjectListItem& item) const
{
    const domainGeometry::LocationData& location = item.location;
    if (!s_hasCurrentPosition || !location.globalRefPointSet()
        || location.modelRange.points.isEmpty())
        return QStringLiteral(" ");
    if (location.outlineContains(s_currentLatitude, s_currentLongitude))
        return QStringLiteral(
            "<b><font color=\"#0f0\">YOUR POSITION IS WITHIN THIS MODEL</font></b>");
    const double distance = location.outlineDistance(s_currentLatitude, s_currentLongitude);
    // The distance is in metres: 1234.5 becomes "1.23 km".
    return QString::asprintf("Distance: %.2f km, GPS %.4f/%.4f", distance / 1000.0,
        location.latitude(), location.longitude());
}
