/*
 * Gives the geometric elements computed deviation values, two per configured status, and evaluates
 * the rules that statuses and intervals are written in. Opening a project reads the configuration
 * and the user list; a request in getProperty() then finds the status by its name and lets it
 * compute the value. The computation may come back here for rules, intervals and geometry values,
 * and through the geometry project even to getProperty(), so open computations are recorded to
 * stop circles. Values depend on foreign data, so onUpdateFinished() drops the status caches and
 * the list of property types. The last answered value belongs to the provider and lives only until
 * the next request.
 */
#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"
#include "statusdefinition.h"

#include <navigator/navigatorproject.h>
#include <navigator/packprojectwidget.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainDB/databasemodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/webservice.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/filenumbers.h>
#include <basic/platform.h>
#include <basic/tempdirectory.h>
#include <basic/textutils.h>
#include <basicGui/promptservice.h>
#include <model/contentgate.h>
#include <model/domainmask.h>
#include <model/filter.h>
#include <model/filterevaluation.h>
#include <model/property.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>

#include <unistd.h>

namespace velmarCore {

namespace {

// The statuses read inside one another's values: beyond this many, a value is none.
constexpr int maximumStatusNesting = 16;

// A status value being worked out for an object, open while it lives.
class OpenStatus
{
public:
    using Open = QVector<QPair<const StatusDefinition*, const model::IObject*>>;
    // Opens the value on construction and closes it on destruction, so every return path of the
    // caller closes it. Instances must be locals that end in reverse order, because the destructor
    // removes whatever entry is last.
    OpenStatus(Open& open, const StatusDefinition* status, const model::IObject* object)
        : m_open(open)
    {
        m_open.append(qMakePair(status, object));
    }
    ~OpenStatus() { m_open.removeLast(); }
    // A copy would remove a second entry for a single append.
    OpenStatus(const OpenStatus&) = delete;
    OpenStatus& operator=(const OpenStatus&) = delete;
    // Whether the same value was open already, further out.
    bool isAskedAgain() const { return m_open.indexOf(m_open.last()) < m_open.size() - 1; }

private:
    Open& m_open;
};

} // namespace

namespace {

// As a rule's first word this stands for the object's own name, which ruleMatches() takes from
// getName() instead of a property value.
const QString objectNameKey = QStringLiteral("_OBJECT_NAME_");

// The datatypes that ruleMatches() compares as text. Numbers and dates are tested there
// separately, and a type of none of these groups is skipped unless the rule has a wildcard.
bool isText(int dataType)
{
    switch (dataType) {
    case model::DataTypeString:
    case model::DataTypeBoolean:
    case model::DataTypeID:
    case model::DataTypeIDREF:
    case model::DataTypeAnyURI:
        return true;
    default:
        return false;
    }
}

// "<<n>>" becomes the date n days from today.
QString replaceRelativeDates(QString part)
{
    // Only the first placeholder of a part is replaced, and text around it stays. In "<<-7>>" open
    // is 0 and close is 4, so the two characters "-7" are read and all six are replaced by the
    // date a week before today. Without a closing ">>" the part stays as it is.
    const int open = part.indexOf(QLatin1String("<<"));
    if (open < 0)
        return part;
    const int close = part.indexOf(QLatin1String(">>"), open + 2);
    if (close < 0)
        return part;
    const QString number = part.mid(open + 2, close - open - 2);
    const QString date = QDate::currentDate()
                             .addDays(basic::plainInteger(number.trimmed()))
                             .toString(QStringLiteral("yyyy-MM-dd"));
    part.replace(open, close + 2 - open, date);
    return part;
}

} // namespace

QString defaultStatusServiceUrl()
{
    return QStringLiteral(
        "http://statusdb.customer.local:7003/statusDataExchangeService/statusDataExchange/"
        "velmarService/");
}

DataProviderFanek::DataProviderFanek(NavigatorProject* navigatorProject)
    : navigator(navigatorProject)
    , sollColor(220, 220, 220)
    , sollIstColor(220, 220, 220)
    , emptyColor(255, 255, 255)
{
    // Read before the navigator test, so the path list is there even for a provider without a
    // navigator.
    readConfigPathList();
    if (!navigator)
        return;
    // A created project takes the same path as an opened one.
    connect(navigator, &NavigatorProject::projectOpened, this, &DataProviderFanek::onProjectOpened);
    connect(
        navigator, &NavigatorProject::projectCreated, this, &DataProviderFanek::onProjectOpened);
    connect(navigator, &NavigatorProject::projectClosed, this, &DataProviderFanek::onProjectClosed);
    connect(navigator->getDocumentModel(), &domainBim::DocumentModel::transactionFinished, this,
        &DataProviderFanek::onDocumentsAdded);
    connect(&model::ContentGate::instance(), &model::ContentGate::unlocked, this,
        &DataProviderFanek::onGateOpened);
}

DataProviderFanek::~DataProviderFanek()
{
    // The reply is let go first, while the members its slots work on still exist.
    releaseReply();
    delete m_lastValue;
    qDeleteAll(propertyKeyCache);
    clearStatuses();
    // A panel that no window took over goes with the provider.
    if (panel && !panel->parent())
        delete panel.data();
    // The pointer is a QPointer, so it is null, and the delete does nothing, when the window has
    // already been destroyed elsewhere.
    delete packProjectWidget.data();
}

// The links run both ways: the provider reads from the database and the schedules, while the
// geometry project reads from the provider. As the provider also reads the geometry project, a
// request can return to it, which getProperty() has to expect. The provider gets no QObject
// parent, so no parent's destruction deletes it.
DataProviderFanek* DataProviderFanek::install(NavigatorProject& navigator)
{
    auto* provider = new DataProviderFanek(&navigator);
    navigator.customerPanels.append(
        qMakePair<QWidget*, QString>(provider->widget(), provider->getProviderName()));
    if (domainDB::DataBaseModel* database = navigator.getDataBaseModel())
        provider->addPropertyProvider(database, false);
    provider->addPropertyProvider(navigator.getDomainActivities()->getProject(), true);
    navigator.getDomainGeometry()->getProject()->addPropertyProvider(provider, true);
    return provider;
}

// Makes the panel on first use, and again if its window has destroyed it meanwhile, since the
// QPointer is then null. The pages start disabled, and the provider's progress goes to the new
// panel.
velmarCoreGui::DataProviderFanekWidget* DataProviderFanek::widget()
{
    if (!panel) {
        panel = new velmarCoreGui::DataProviderFanekWidget(nullptr);
        panel->setProvider(this);
        panel->setPagesEnabled(false);
        setProgress(panel);
    }
    return panel;
}

// Other objects are passed over because getProperty() computes values for geometric elements only.
// The list of property types is kept.
void DataProviderFanek::invalidateObjects(const QVector<model::IObject*>& objects)
{
    for (model::IObject* object : objects) {
        if (!dynamic_cast<domainGeometry3D::GeometricElement*>(object))
            continue;
        for (StatusDefinition* status : qAsConst(statuses))
            status->removeFromCaches(object);
    }
}

domainGeometry3D::Project* DataProviderFanek::geometryProject() const
{
    return navigator ? navigator->getDomainGeometry()->getProject() : nullptr;
}

model::IPropertyDatabase* DataProviderFanek::getOpenDatabase() const
{
    return navigator ? navigator->getActiveDatabase() : nullptr;
}

// Without a project directory the path is still put together, but no folder is made. The callers
// here therefore test the project directory first.
void DataProviderFanek::determineDataDirectory()
{
    const QString directory = navigator ? navigator->getProjectDirectory() : QString();
    dataDirectory = directory + QStringLiteral("/Config.") + getProviderName();
    if (!directory.isEmpty())
        QDir().mkpath(dataDirectory);
}

// Meaningful only after determineDataDirectory() has run for the current project.
QString DataProviderFanek::userFilePath() const
{
    return dataDirectory + QStringLiteral("/statusDB.Users.xml");
}

// The name is also part of the data folder's name: with another one, the user lists of existing
// projects would no longer be found.
QString DataProviderFanek::getProviderName() const
{
    return QStringLiteral("Tor Fanek");
}

void DataProviderFanek::clearStatuses()
{
    qDeleteAll(statuses);
    statuses.clear();
}

// --- Project hooks ---

void DataProviderFanek::onProjectOpened(const domainBim::ProjectOpenedInfo& info)
{
    // The configuration is read before the user list, and the containers are synchronised last. A
    // project without a directory has no data folder, so the user list is skipped for it.
    projectFile = info.fileName;
    readProjectConfig(projectFile);
    if (navigator && !navigator->getProjectDirectory().isEmpty()) {
        determineDataDirectory();
        userModel.readUsersFile(userFilePath());
    }
    syncPlanManagementContainers();
}

void DataProviderFanek::syncPlanManagementContainers()
{
    // Cleared first, so that each run decides anew whether anything is still waiting. It stays
    // false when no container has its automatic synchronisation on.
    planSyncHeldBack = false;
    if (!navigator || !navigator->getDomainDocuments())
        return;
    QList<model::IContainerObject*> objects;
    navigator->getDomainDocuments()->getProject()->getAllObjects(objects);
    for (model::IContainerObject* object : qAsConst(objects)) {
        auto* container = dynamic_cast<domainDocuments::WebServiceTorFanekPMI*>(object);
        if (container && container->isAutoSync()) {
            container->synchronize(navigator->progress());
            // A locked gate means the container has sent nothing, so onGateOpened() has to repeat
            // the run.
            planSyncHeldBack = model::ContentGate::isLocked();
        }
    }
}

void DataProviderFanek::onGateOpened()
{
    // Without the flag every unlock would synchronise again, including one after the project was
    // closed, which resets it.
    if (planSyncHeldBack)
        syncPlanManagementContainers();
}

// The link and the user list are written independently: when the link fails, the user list is
// still tried. The result is true only if everything that applied was written, and each failure
// adds its reason to the errors.
bool DataProviderFanek::writeProjectFiles(const QString& projectFile, QStringList& errors)
{
    if (cfgUser.isEmpty())
        cfgUser = basic::currentUserName();
    QString reason;
    bool written = writeProjectConfig(projectFile, reason);
    if (!written)
        errors.append(reason);
    // Without a project directory there is no user list to write, so the link alone decides the
    // result.
    if (!navigator || navigator->getProjectDirectory().isEmpty())
        return written;
    determineDataDirectory();
    // The folder is the project's own: one that another user made, or a link to a folder
    // elsewhere, takes no file of this user's.
    const QFileInfo folder(dataDirectory);
    // The link is tested separately because isDir() also accepts a link that leads to a folder.
    // isDir() is false as well when determineDataDirectory() could not make the folder.
    if (basic::isSymbolicLink(dataDirectory) || !folder.isDir()
        || folder.ownerId() != ::geteuid()) {
        errors.append(tr("The folder [%1] is not a folder of the user's own; the user list is "
                         "not written into it.")
                          .arg(QDir::toNativeSeparators(dataDirectory)));
        return false;
    }
    if (!userModel.writeUsersFile(userFilePath(), reason)) {
        errors.append(reason);
        written = false;
    }
    return written;
}

void DataProviderFanek::onDocumentsAdded()
{
    // The update is empty on purpose: nothing is set in between, and the bracket itself is what
    // counts, as in close() and onPropertyValuesChanged().
    beginUpdate();
    endUpdate();
}

void DataProviderFanek::close()
{
    // An enabled save button is the mark of unsaved changes. The question has to come before the
    // members are emptied, as afterwards there would be nothing left to save.
    if (panel && panel->saveConfigButton()->isEnabled()) {
        const QString text
            = tr("There are unsaved changes.") + QLatin1Char('\n') + tr("Save Config Files?");
        if (basicGui::question(panel, tr("Tor Fanek - Property Provider"), text)
            == QMessageBox::Yes)
            saveConfigFiles();
    }
    beginUpdate();
    endUpdate();
    configFile.clear();
    userList.clear();
    activeProperties.clear();
    desc.clear();
    cfgUser.clear();
    cfgPath.clear();
    cfgBatchUsers.clear();
    projectFile.clear();
    clearStatuses();
    intervalListFile.clear();
    // Refreshed last, so that the panel shows the emptied state and holds on to no deleted status.
    if (panel)
        panel->refresh();
}

// --- Property provider ---

void DataProviderFanek::onUpdateFinished()
{
    // The statuses themselves stay; only their computed values go. The property types are dropped
    // too, as new ones may have appeared, and resetting the flag makes propertyKeysNamed() list
    // them again.
    for (StatusDefinition* status : qAsConst(statuses))
        status->clearCaches();
    qDeleteAll(propertyKeyCache);
    propertyKeyCache.clear();
    propertyKeysLoaded = false;
}

void DataProviderFanek::onPropertyValuesChanged(
    int changeNumber, const QList<model::IObject*>& objects, const QString&)
{
    // The same change can arrive from more than one linked provider. If change 7 is reported
    // twice, the second report ends here. The number is stored before the consumers are notified,
    // so a report that comes back during the notification ends here too.
    if (changeNumber == m_lastValuesChangeNumber)
        return;
    m_lastValuesChangeNumber = changeNumber;
    beginUpdate();
    endUpdate();
    notifyPropConsumersPropertyValuesChanged(changeNumber, objects);
}

void DataProviderFanek::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!model::maskContains(1, domainMask))
        return;
    // A status named "X" yields the integer "X-Abw" and the text "X-AbwIntervall". getProperty()
    // builds the same names, so the suffixes and datatypes must be changed in both places.
    for (const StatusDefinition* status : qAsConst(statuses)) {
        for (const auto& [suffix, dataType] :
            {std::make_pair(QStringLiteral("-Abw"), int(model::DataTypeInt)),
                std::make_pair(QStringLiteral("-AbwIntervall"), int(model::DataTypeString))}) {
            const model::PropertyTypeKey key(status->name + suffix, dataType);
            model::PropertyType::registerType(
                key.getName(), dataType, 1, QString(), true, QString());
            types.insert(key.toString(), key);
        }
    }
}

// The types do not depend on the object: all objects get the full list, whatever id or mask is
// passed.
void DataProviderFanek::getPropertyTypesOfObject(
    const QString&, int, QHash<QString, model::PropertyTypeKey>& types)
{
    getPropertyTypes(getDomainMask(), types);
}

model::IProperty* DataProviderFanek::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool, bool*)
{
    // Every request, even one that finds nothing, ends the life of the previous answer. Callers
    // must read a value before they ask for the next.
    delete m_lastValue;
    m_lastValue = nullptr;
    if (name.isEmpty() || !node)
        return nullptr;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type) {
        // The statuses' types join the registry when they are first listed; a value asked
        // for before that registers them.
        QHash<QString, model::PropertyTypeKey> types;
        getPropertyTypes(1, types);
        if (types.contains(model::PropertyTypeKey(name, dataType).toString()))
            type = model::PropertyType::lookupByName(name, dataType);
    }
    if (!type)
        return nullptr;
    model::IObject* object = node->getObject();
    auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
    for (StatusDefinition* status : qAsConst(statuses)) {
        // Name and datatype must both fit: "X-Abw" asked for as text is not answered.
        const bool deviation
            = dataType == model::DataTypeInt && name == status->name + QLatin1String("-Abw");
        const bool interval = dataType == model::DataTypeString
            && name == status->name + QLatin1String("-AbwIntervall");
        if (!element || !(deviation || interval))
            continue;
        // A rule or a date of a status may name a status's own values: read while that value
        // is being worked out, of itself or over other statuses, it is none.
        const OpenStatus open(m_openStatuses, status, object);
        // The current value is already in the list, so 16 nested values are allowed and the 17th
        // is none. If A's rule reads B and B's rule reads A for the same object, the list is A, B,
        // A: the last entry is first found at 0, which is less than 2, so the inner A gets null.
        if (m_openStatuses.size() > maximumStatusNesting || open.isAskedAgain())
            return nullptr;
        if (deviation) {
            const int days = status->deviation(object);
            // NoDeviation marks a deviation that could not be determined; it must not be shown as
            // a number of days.
            if (days <= StatusDefinition::NoDeviation)
                return nullptr;
            return keepValue(new model::PropertyIntColor(days, type));
        }
        const QString text = status->intervalText(object);
        if (text.isEmpty())
            return nullptr;
        auto* value = new model::PropertyStringColor(text, type);
        value->setColor(status->intervalColor(object));
        return keepValue(value);
    }
    return nullptr;
}

// Takes ownership of the value. Call it only when the value is complete, since computing it can
// replace m_lastValue.
model::IProperty* DataProviderFanek::keepValue(model::IProperty* value)
{
    // The computation may have asked this provider again through the geometry project.
    delete m_lastValue;
    m_lastValue = value;
    return value;
}

// The geometry project may ask this provider in turn, so the result can be the value kept in
// m_lastValue. Read it at once and do not delete it.
model::IProperty* DataProviderFanek::readGeometryProperty(
    model::IObject* object, const QString& name, int dataType, bool inherited) const
{
    domainGeometry3D::Project* geometry = geometryProject();
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    if (!geometry || !node)
        return nullptr;
    return geometry->getProperty(node, name, dataType, inherited, nullptr);
}

// --- Intervals and rules ---

DeviationInterval* DataProviderFanek::bestInterval(
    const QList<DeviationInterval*>& intervals, int deviation) const
{
    if (deviation <= StatusDefinition::NoDeviation)
        return nullptr;
    DeviationInterval* best = nullptr;
    for (DeviationInterval* interval : intervals) {
        // Intervals with a rule are not chosen by number, and the limit itself does not count as
        // exceeded. With limits -5, 0 and 10, a deviation of 7 gives 0 (distance 7 against 12),
        // and a deviation of 0 gives -5.
        if (!interval->rule.isEmpty() || interval->abw >= deviation)
            continue;
        // At equal limits the interval that comes first in the list wins.
        if (!best || deviation - interval->abw < deviation - best->abw)
            best = interval;
    }
    return best;
}

QList<model::PropertyTypeKey> DataProviderFanek::propertyKeysNamed(const QString& name)
{
    // The flag, not the list, tells whether the types were read, so an empty result is not read
    // again for each rule. It holds until onUpdateFinished().
    if (!propertyKeysLoaded) {
        propertyKeysLoaded = true;
        QHash<QString, model::PropertyTypeKey> types;
        if (domainGeometry3D::Project* geometry = geometryProject())
            geometry->getPropertyTypes(1, types);
        QStringList keyTexts = types.keys();
        // A deterministic order, so that the first matching datatype is always the same.
        keyTexts.sort();
        for (const QString& keyText : qAsConst(keyTexts))
            propertyKeyCache.append(new model::PropertyTypeKey(types.value(keyText)));
    }
    // Copies are returned, so they stay valid if the cache is emptied while a rule is being
    // evaluated. One name can occur with several datatypes.
    QList<model::PropertyTypeKey> keys;
    for (const model::PropertyTypeKey* key : qAsConst(propertyKeyCache)) {
        if (key->getName() == name)
            keys.append(*key);
    }
    return keys;
}

// A rule is a property name followed by an operator and one or more values. In "Gewicht > 100" the
// operator and the value are joined to the condition ">100", which is tested against the object's
// value. True as soon as one datatype of that name fits.
bool DataProviderFanek::ruleMatches(const QString& rule, model::IObject* object)
{
    QStringList parts = basic::splitQuoted(rule, QLatin1Char(' '));
    // A name with a single further word is no rule and matches nothing; neither does an empty
    // rule.
    if (parts.size() < 3)
        return false;
    for (QString& part : parts)
        part = replaceRelativeDates(part);
    const QString& propertyName = parts.first();
    QString conditionText;
    for (int i = 1; i < parts.size(); ++i) {
        // Equality is what a bare value already means, so the sign is left out.
        if (parts.at(i) == QLatin1String("="))
            continue;
        // The parts are quoted again so that a value containing spaces survives the second split
        // below.
        conditionText += QLatin1Char('"') + parts.at(i) + QLatin1String("\" ");
    }
    const bool byName = propertyName == objectNameKey;
    QList<model::PropertyTypeKey> keys = propertyKeysNamed(propertyName);
    if (byName && keys.isEmpty())
        keys.append(model::PropertyTypeKey(propertyName, model::DataTypeString));
    for (const model::PropertyTypeKey& key : qAsConst(keys)) {
        enum Kind { None, Text, Number, DateTime } kind = None;
        // A wildcard forces a text comparison for numbers and dates as well, which is why the text
        // branch below also formats dates.
        if (byName || conditionText.contains(QLatin1Char('*')))
            kind = Text;
        else if (isText(key.getDataType()))
            kind = Text;
        else if (model::isNumericDataType(key.getDataType()))
            kind = Number;
        else if (key.getDataType() == model::DataTypeDate
            || key.getDataType() == model::DataTypeDateTime)
            kind = DateTime;
        if (kind == None)
            continue;
        QStringList conditions;
        const QStringList split = basic::splitQuoted(conditionText, QLatin1Char(' '));
        for (int i = 0; i < split.size(); ++i) {
            const QString part = split.at(i).trimmed();
            // An operator takes the next part with it; as the last part it remains a condition of
            // its own.
            if (model::isComparisonOperator(part) && i + 1 < split.size()) {
                conditions.append((part + split.at(++i).trimmed()).trimmed());
                continue;
            }
            conditions.append(part);
        }
        QList<model::FilterItem*> items;
        for (const QString& condition : qAsConst(conditions)) {
            if (kind == Text)
                items.append(new model::FilterItemString(condition));
            else if (kind == Number)
                items.append(new model::FilterItemDouble(condition));
            else
                items.append(new model::FilterItemDateTime(condition));
        }
        bool matched = false;
        // An object without the property is compared as empty text here, whereas the number and
        // date branches pass null for a missing value.
        if (kind == Text) {
            QString text;
            if (byName) {
                text = object ? object->getName() : QString();
            } else if (const model::IProperty* value
                = readGeometryProperty(object, key.getName(), key.getDataType(), true)) {
                const QVariant variant = value->getValue();
                if (key.getDataType() == model::DataTypeBoolean)
                    text = variant.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                else if (key.getDataType() == model::DataTypeDate
                    || key.getDataType() == model::DataTypeDateTime)
                    text = variant.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
                else
                    text = variant.toString().trimmed();
            }
            matched = model::anyTextConditionMatches(text, items);
        } else if (kind == Number) {
            const model::IProperty* value
                = readGeometryProperty(object, key.getName(), key.getDataType(), true);
            // The 0.0 only fills the variable: without a value the comparison gets a null pointer,
            // so a missing number is not taken for zero.
            const double number = value ? basic::plainNumber(value->getValue()) : 0.0;
            matched = model::anyNumberConditionMatches(value ? &number : nullptr, items, 1e-4);
        } else {
            const model::IProperty* value
                = readGeometryProperty(object, key.getName(), key.getDataType(), true);
            const QDateTime time = value ? value->getValue().toDateTime() : QDateTime();
            matched = model::anyDateConditionMatches(value ? &time : nullptr, items);
        }
        // The items belong to this round of the loop, so nothing may return between their creation
        // and this line.
        qDeleteAll(items);
        if (matched)
            return true;
    }
    return false;
}

} // namespace velmarCore
