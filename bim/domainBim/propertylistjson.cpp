/*
 * Carries property values of project objects to a JSON map and back. A selection step gathers
 * objects and property types per domain; the export walks them in a fixed order and files each
 * value under a short type number, whose name, datatype and unit go into a section of their own.
 * The import uses that section to turn the numbers back into properties, so both directions rely
 * on the same keys. Outcomes are told through result codes, and the progress sink may be null.
 */
#include "bimproject.h"

#include "logline.h"
#include "propertylistoptions.h"

#include <domainDB/databasemodel.h>

#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/project.h>
#include <model/projectstatus.h>
#include <model/propertydatabase.h>
#include <model/propertytypetree.h>

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QFileDevice>
#include <QTextStream>

#include <algorithm>

namespace domainBim {

namespace {

const QString MetaKey = QStringLiteral("meta");
const QString DomainsKey = QStringLiteral("domains");
const QString PropertyTypesKey = QStringLiteral("proptypes");
// These two share a map with the type numbers of an object's entry; the export's numbers are plain
// digits, so they cannot collide.
const QString IdKey = QStringLiteral("ID");
const QString NameKey = QStringLiteral("Name");

void send(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

void resetProgress(basic::IProgress* progress)
{
    if (!progress)
        return;
    progress->setProgress(0.0);
    progress->status(QString());
}

// Updates the display only when the count is a multiple of five: 10 of 40 sets 0.25 and the text
// 10/40, while 11 changes nothing. A total of zero shows 0.0 instead of dividing.
void showCount(basic::IProgress* progress, const QString& domain, int count, int total)
{
    if (!progress || count % 5 != 0)
        return;
    progress->setProgress(total > 0 ? double(count) / total : 0.0);
    progress->status(QStringLiteral("[%1] %2/%3").arg(domain).arg(count).arg(total));
}

// Writes the list as JSON text and flushes it through to the device; false when any of it
// was not taken (the device is not open for writing, the disk is full, ...).
bool writeJson(QTextStream& stream, const QVariantMap& list)
{
    stream << basic::toJsonString(list);
    // The text stream buffers, so a device that refuses the data may show in the status only after
    // the flush.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

// The map can hold domains with empty sets, so its own size does not tell whether a type is
// selected.
bool hasAnyKey(const model::KeysPerDomain& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(),
        [](const QSet<model::PropertyTypeKey>& domainKeys) { return !domainKeys.isEmpty(); });
}

// Objects by identifier and types by key text, so that an export comes out alike every time.
QList<model::Element*> sortedById(const QSet<model::Element*>& objects)
{
    QList<model::Element*> sorted = objects.values();
    std::sort(sorted.begin(), sorted.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return sorted;
}

QList<model::PropertyTypeKey> sortedByText(const QSet<model::PropertyTypeKey>& keys)
{
    QList<model::PropertyTypeKey> sorted = keys.values();
    std::sort(sorted.begin(), sorted.end(),
        [](const model::PropertyTypeKey& a, const model::PropertyTypeKey& b) {
            return a.toString() < b.toString();
        });
    return sorted;
}

// The property types of an export, numbered from 1 in the order they are first used.
class TypeNumbers
{
public:
    // Assigns the next number when a key is first seen and finds it again by its text later. If
    // the first object has only Height and the second has Area and Height, Height becomes 1 and
    // Area 2.
    QString numberOf(const model::PropertyTypeKey& key)
    {
        const QString keyText = key.toString();
        auto found = m_numbers.constFind(keyText);
        if (found == m_numbers.cend()) {
            m_keys.append(key);
            found = m_numbers.insert(keyText, QString::number(m_keys.size()));
        }
        return found.value();
    }

    // The entries of the registered types; unregistered ones only with `reportNull`.
    QVariantMap entries(bool reportNull) const
    {
        QVariantMap entries;
        for (const model::PropertyTypeKey& key : m_keys) {
            const model::PropertyType* type = model::PropertyType::lookupByKey(key);
            // Values of a type left out here stay in the objects' entries; the import skips them
            // because their number is not listed.
            if (!type && !reportNull)
                continue;
            entries.insert(m_numbers.value(key.toString()),
                QVariantMap {{QStringLiteral("name"), key.getName()},
                    {QStringLiteral("type"), model::dataTypeToString(key.getDataType())},
                    {QStringLiteral("unit"), type ? type->getUnit() : QString()}});
        }
        return entries;
    }

private:
    QList<model::PropertyTypeKey> m_keys;
    QHash<QString, QString> m_numbers;
};

} // namespace

// Determines the types per domain from one source, then the objects of each project. The old
// content is cleared up front, so an unknown or empty bookmark returns with nothing selected.
void BimProject::collectPropertyListSelection(const PropertyListExportOptions& options,
    PropertyListSelection& selection, basic::IProgress* progress)
{
    selection.objects.clear();
    selection.propertyTypes.clear();
    const QList<model::IProject*> projects = getProjects(options.domains);
    model::KeysPerDomain types;
    if (!options.propertyTypes.isEmpty()) {
        for (const model::IProject* project : projects)
            types.insert(project->getType(), options.propertyTypes);
    } else if (!options.bookmarkName.isEmpty()) {
        const model::PropertyTypeBookmarkModel* bookmarks = m_propertyTypeModel->getBookmarkModel();
        const model::PropertyTypeBookmark* bookmark = bookmarks->findByName(options.bookmarkName);
        if (!bookmark) {
            send(progress,
                tr("Could not find bookmark [%1]. Got no objects and properties.")
                    .arg(options.bookmarkName));
            return;
        }
        int status = 0;
        types = bookmarks->getActiveKeysOfBookmark(bookmark, status);
        // Status 1 alone is not enough: a bookmark without a single active type also ends here,
        // before objects are gathered.
        if (status != 1 || !hasAnyKey(types)) {
            send(progress,
                tr("Could not get property types from bookmark [%1]. Got no objects and "
                   "properties.")
                    .arg(options.bookmarkName));
            return;
        }
        send(
            progress, tr("Got active property types from bookmark [%1]").arg(options.bookmarkName));
    } else if (options.useActiveTypes) {
        types = m_propertyTypeModel->getActiveKeysPerDomain();
        send(progress, tr("Got currently active properties."));
    } else {
        types = m_propertyTypeModel->getKeysPerDomain();
        send(progress, tr("Got all properties."));
    }

    // Objects and types are stored independently and only when not empty, so a domain may have one
    // without the other; the export skips such a domain.
    for (model::IProject* project : projects) {
        const int domain = project->getType();
        const QSet<model::PropertyTypeKey> domainTypes = types.value(domain);
        if (!domainTypes.isEmpty())
            selection.propertyTypes.insert(domain, domainTypes);
        QSet<model::Element*> objects;
        if (options.visibleOnly)
            project->getVisibleObjects(objects);
        else
            project->getAllElements(objects);
        if (!objects.isEmpty())
            selection.objects.insert(domain, objects);
    }
}

// Builds the whole map in memory and writes it to the stream, if given, at the end. The result is
// set only on a cancel (-4) or a failed write (-5), so the caller must give it a starting value.
QVariantMap BimProject::getPropertyListAsJSON(const PropertyListSelection& selection,
    const PropertyListExportOptions& options, basic::IProgress* progress, QTextStream* stream,
    int& result)
{
    send(progress, tr("Starting export to JSON ..."));
    QVariantMap list;
    list.insert(MetaKey,
        QVariantMap {{QStringLiteral("created"), QDateTime::currentDateTime()},
            {QStringLiteral("createdBy"), basic::currentUserName()},
            {DomainsKey, options.domains}});

    QList<int> domains;
    int total = 0;
    // The domain list gives an order that does not depend on the selection's hash. Domains lacking
    // objects or types are dropped before the total is formed.
    for (int domain : model::domainsToList(model::DomainAll)) {
        if (!selection.objects.contains(domain) || selection.propertyTypes.value(domain).isEmpty())
            continue;
        domains.append(domain);
        total += selection.objects.value(domain).size();
    }
    send(progress, tr("Exporting %1 objects ...").arg(total));

    QVariantMap exported;
    TypeNumbers numbers;
    int count = 0;
    for (int domain : qAsConst(domains)) {
        model::IProject* project = getProjects(domain).value(0);
        if (!project)
            continue;
        const QString domainName = model::domainsToString(domain);
        send(progress, tr("Export domain %1 ...").arg(domainName));
        const QList<model::PropertyTypeKey> keys
            = sortedByText(selection.propertyTypes.value(domain));
        QVariantList entries;
        for (model::Element* object : sortedById(selection.objects.value(domain))) {
            // Asked before each object. A cancel returns the meta section alone, and nothing has
            // been written to the stream by then.
            if (progress && progress->isCanceled()) {
                send(progress, tr("Export to JSON aborted."));
                resetProgress(progress);
                result = -4;
                return QVariantMap {{MetaKey, list.value(MetaKey)}};
            }
            QVariantMap entry;
            for (const model::PropertyTypeKey& key : keys) {
                // A number is requested only when something is stored under it, so a type without
                // values takes none. With reportNull an empty variant is stored, which uses up a
                // number too.
                const QVariant value = project->getPropertyValue(object, key,
                    options.evaluateFormulas, options.inheritedValues, nullptr, false, {});
                if (value.isValid())
                    entry.insert(numbers.numberOf(key), value);
                else if (options.reportNull)
                    entry.insert(numbers.numberOf(key), QVariant());
            }
            // Tested before ID and Name are added, since no entry would be empty afterwards.
            // Objects left out here are not counted, so the count can stay below the total.
            if (entry.isEmpty())
                continue;
            entry.insert(IdKey, object->getID());
            entry.insert(NameKey, object->getName());
            entries.append(entry);
            showCount(progress, domainName, ++count, total);
        }
        exported.insert(domainName, entries);
    }
    list.insert(DomainsKey, exported);
    // Has to follow the loop, because the numbers are handed out while the values are collected.
    list.insert(PropertyTypesKey, numbers.entries(options.reportNull));

    if (stream && !writeJson(*stream, list)) {
        resetProgress(progress);
        // Only a file device can name its error; a stream on a string or another device gets the
        // general text.
        const auto* file = qobject_cast<const QFileDevice*>(stream->device());
        const QString reason = file && file->error() != QFileDevice::NoError
            ? file->errorString()
            : tr("the stream does not take the text");
        if (progress)
            progress->error(tr("Could not write the property list as JSON: %1").arg(reason));
        result = -5;
        return list;
    }
    resetProgress(progress);
    send(progress, tr("Export to JSON finished."));
    return list;
}

// Finds each entry's object by ID and sets its values one at a time. The result is 1 when the list
// was worked through, -6 without the needed sections, -4 after a cancel and -3 at the first value
// that could not be set. An unknown object is only logged.
void BimProject::setPropertyListAsJSON(const QVariantMap& list,
    const ImportOptionsProperties& options, basic::IProgress* progress, QTextStream* log,
    int& result)
{
    result = 0;
    if (!list.contains(PropertyTypesKey) || !list.contains(DomainsKey)) {
        writeLogLine(log, tr("Tags 'proptypes' or tag 'domains' not found in JSON object."));
        result = -6;
        return;
    }
    const auto report = [progress, log](const QString& text) {
        send(progress, text);
        writeLogLine(log, text);
    };
    send(progress, tr("Starting import from JSON ..."));
    writeLogLine(log, tr("Start reading from JSON object ..."));
    writeLogLine(log, tr("Set values ..."));

    const QVariantMap types = list.value(PropertyTypesKey).toMap();
    const QVariantMap domains = list.value(DomainsKey).toMap();
    report(tr("Importing %1 property types ...").arg(types.size()));
    int total = 0;
    // An exported entry holds ID and Name besides its values, hence the 2: five members add three.
    // The sum serves only the message and the progress display.
    for (const QVariant& entries : domains) {
        for (const QVariant& entry : entries.toList())
            total += entry.toMap().size() - 2;
    }
    report(tr("Importing %1 object properties ...").arg(total));
    if (log) {
        writeLogLine(log, tr("Property Types: "));
        // The map iterates in text order of its keys, so with ten types number 10 is logged
        // between 1 and 2. The logged index starts at 0 and is not the type's number.
        int row = 0;
        for (const QVariant& type : types) {
            const QVariantMap entry = type.toMap();
            writeLogLine(log,
                QStringLiteral("(%1) [%2 / %3]")
                    .arg(row++)
                    .arg(entry.value(QStringLiteral("name")).toString(),
                        entry.value(QStringLiteral("type")).toString()));
        }
    }

    // Declared outside the loop so that it spans all domains; each project is added before its
    // first value is set.
    model::ProjectUpdateLock updates;
    if (options.target == ImportOptionsProperties::TargetDatabase
        && getActiveDatabase() == m_dataBaseModel)
        updates.holdDatabaseTransaction(m_dataBaseModel);
    int count = 0;
    for (auto domain = domains.cbegin(); domain != domains.cend(); ++domain) {
        // A domain text that yields no bits, or bits without a project, is skipped without an
        // error.
        const int mask = model::domainsFromString(domain.key());
        model::IProject* project = mask ? getProjects(mask).value(0) : nullptr;
        if (!project)
            continue;
        send(progress, tr("Importing to domain %1 ...").arg(model::domainsToString(mask)));
        updates.lock(project);
        for (const QVariant& item : domain.value().toList()) {
            const QVariantMap entry = item.toMap();
            const QString id = entry.value(IdKey).toString();
            model::Element* object = project->findObject(id, nullptr);
            if (!object) {
                writeLogLine(log, tr("ERROR: Object [%1] not found in project").arg(id));
                continue;
            }
            if (progress && progress->isCanceled()) {
                report(tr("Import from JSON file [%1] aborted.").arg(options.fileName));
                resetProgress(progress);
                result = -4;
                return;
            }
            // ID and Name are no properties, and a number missing from the types section has no
            // name or datatype to import under.
            for (auto value = entry.cbegin(); value != entry.cend(); ++value) {
                if (value.key() == IdKey || value.key() == NameKey || !types.contains(value.key()))
                    continue;
                const QVariantMap type = types.value(value.key()).toMap();
                const QString name = type.value(QStringLiteral("name")).toString();
                // One refused value ends the whole import; the entries after it are not processed.
                if (!setImportedPropertyValue(object, name,
                        model::stringToDataType(type.value(QStringLiteral("type")).toString()),
                        type.value(QStringLiteral("unit")).toString(), project, value.value(),
                        options, log)) {
                    send(progress,
                        tr("Import of Property [%1] to Object [%2] failed!").arg(name, id));
                    resetProgress(progress);
                    result = -3;
                    return;
                }
                showCount(progress, domain.key(), ++count, total);
            }
        }
    }
    result = 1;
}

} // namespace domainBim
