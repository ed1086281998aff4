/*
 * Links a property database shown as a table to the objects of the global project. A single value
 * passes through setPropertyValue, which checks object, type and number before handing it to
 * setPropertyValues. Change notifications raised during a transaction only set flags;
 * flushPendingNotifications sends at most one of each kind afterwards, and
 * clearPendingNotifications drops them.
 */
#include "basedbmodel.h"

#include "domainmask.h"
#include "globalproject.h"
#include "project.h"

#include <basic/filenumbers.h>

#include <QDir>
#include <QFileInfo>

namespace model {

namespace {

// The low 24 bits set, passed to findObject as the domain mask.
constexpr int AllDomains = 0xffffff;

} // namespace

BaseDbModel::BaseDbModel(IGlobalProject* globalProject, QObject* parent)
    : basic::TableModel(parent)
    , m_globalProject(globalProject)
{
}

BaseDbModel::~BaseDbModel() = default;

const QStringList& BaseDbModel::headerLabels() const
{
    // Built on the first call and shared by all instances, so the labels keep the translation in
    // force at that moment.
    static const QStringList labels
        = {tr("Name"), tr("Display Name"), tr("Value"), tr("Unit"), tr("Domain"), tr("Info")};
    return labels;
}

bool BaseDbModel::hasBackupFeature() const
{
    return false;
}

void BaseDbModel::setImmediateUpdate(bool immediate)
{
    if (immediate == m_immediateUpdate)
        return;
    m_immediateUpdate = immediate;
    emit sigImmediateUpdateChanged(immediate);
}

void BaseDbModel::close()
{
    closeDB(1);
}

// ValueNotHandled covers a closed database, an unknown property type and a cleared value;
// ValueReadOnly covers an object not found, text that is no number and a failed store.
int BaseDbModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    if (!isOpen())
        return ValueNotHandled;
    IProject* project = nullptr;
    // findObject also fills project, which is dereferenced only after the object has proved
    // non-null.
    Element* object
        = m_globalProject ? m_globalProject->findObject(objectId, AllDomains, &project) : nullptr;
    if (!object)
        return ValueReadOnly;

    // A type asked for under a data type the store keeps under another (xs:int as xs:long) is
    // the store's, so that one property never holds a second value elsewhere.
    dataType = storedDataType(dataType);
    QHash<QString, PropertyTypeKey> types;
    getPropertyTypes(project->getType(), types);
    if (!types.contains(PropertyTypeKey::makeKeyString(name, dataType)))
        return ValueNotHandled;

    const QString text = value.toString();
    const QList<Element*> objects = {object};
    // Empty text deletes the stored value. This must precede the number check, or a numeric
    // property could not be cleared.
    if (text.isEmpty()) {
        deletePropertyValues(name, dataType, objects);
        return ValueNotHandled;
    }
    if (isNumericDataType(dataType)) {
        bool isNumber = false;
        // Only the success flag matters here; the original value is what gets stored.
        basic::plainNumber(text, &isNumber);
        if (!isNumber)
            return ValueReadOnly;
    }
    const basic::ErrorCode result = setPropertyValues(
        objects, name, dataType, project->getType(), value, true, true, QString());
    return result.code > 0 ? ValueSet : ValueReadOnly;
}

void BaseDbModel::notifyPropConsumersAvailablePropertiesChanged(int changeNumber)
{
    if (isInTransaction())
        m_pendingTypes = true;
    else
        IPropertyProvider::notifyPropConsumersAvailablePropertiesChanged(changeNumber);
}

void BaseDbModel::notifyPropConsumersPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects)
{
    // The change number and the object list are dropped here; the flush draws a new number and
    // sends an empty list.
    if (isInTransaction())
        m_pendingValues = true;
    else
        IPropertyProvider::notifyPropConsumersPropertyValuesChanged(changeNumber, objects);
}

void BaseDbModel::collectSelectedObjects(QList<Element*>& objects)
{
    m_objectsPerDomain.clear();
    objects.clear();
    for (int domain : domainsToList(getSupportedDomainMask())) {
        QList<Element*> selected;
        if (m_globalProject)
            m_globalProject->getSelectedObjects(selected, domain);
        objects += selected;
        // Records how many consecutive entries of objects belong to this domain: 2 and then 3
        // selected make entries 0-1 and 2-4.
        m_objectsPerDomain.insert(domain, selected.size());
    }
}

void BaseDbModel::clearPendingNotifications()
{
    m_pendingTypes = false;
    m_pendingValues = false;
}

void BaseDbModel::flushPendingNotifications()
{
    if (m_pendingTypes) {
        // Cleared before sending, so a change flagged by a consumer during the call is not wiped.
        m_pendingTypes = false;
        IPropertyProvider::notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
    }
    if (m_pendingValues) {
        m_pendingValues = false;
        IPropertyProvider::notifyPropConsumersPropertyValuesChanged(
            nextPropertyValuesChangeNumber(), QList<IObject*>());
    }
}

bool BaseDbModel::isLocalProjectDatabase() const
{
    if (!m_globalProject || QFileInfo(m_databaseFile).suffix() != QLatin1String("db"))
        return false;
    const QString directory = m_globalProject->getProjectDirectory();
    if (directory.isEmpty())
        return false;
    // Whole path components: "/p/site2/x.db" does not lie in "/p/site".
    QString folder = QDir::cleanPath(directory);
    // cleanPath strips a trailing slash except from the root, hence the test: "/p/site" becomes
    // "/p/site/", while "/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::cleanPath(m_databaseFile).startsWith(folder);
}

void BaseDbModel::onAvailablePropertiesChanged()
{
    // During a transaction this only sets the flag, while the model reset below still happens at
    // once.
    notifyPropConsumersAvailablePropertiesChanged(nextAvailablePropertiesChangeNumber());
    resetModel();
}

void BaseDbModel::updateFromDB()
{
    // Without immediate update the rows stay as they are and only the signal goes out.
    if (!m_immediateUpdate) {
        emit sigChangeLock(true);
        return;
    }
    reload();
}

} // namespace model
