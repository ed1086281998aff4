// Status snapshots as selection sets with their materials and colour schemes, the status CSV
// files and the release of a project with its interval list.

#include "dataproviderfanek.h"

#include "statusdefinition.h"

#include <navigator/navigatorproject.h>
#include <navigator/packprojectwidget.h>

#include <domainBim/domaingeometry.h>

#include <domainDB/databasemodel.h>
#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/platform.h>
#include <basic/wholefile.h>
#include <basicGui/promptservice.h>
#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/repository.h>
#include <xqtgl/xqglwidget.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QTextStream>

namespace velmarCore {

namespace {

// Marks a selection set as the root of one status: the property's value is the status name.
// createSelectionSetsVisible writes it on a new root and reads it on the next run, so a root is
// found again by this value and not by its own name.
const QString rootKey = QStringLiteral("TF-Status-Root");

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void allSets(model::IContainer* container, QList<domainGeometry3D::SelectionSetsContainer*>& sets)
{
    // Collects depth first, each set before the sets nested in it. The starting container itself
    // is not added, so the caller appends it. Children of any other type are passed over together
    // with whatever lies below them.
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(child)) {
            sets.append(set);
            allSets(set, sets);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void allContainersBelow(model::IContainer* container, QList<model::IContainer*>& containers)
{
    // Same walk as allSets, but the result is typed for setMaterialOfChildren. A parent comes
    // before its nested sets, so createColorScheme assigns the material of an inner set after that
    // of the outer one.
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* below = dynamic_cast<model::IContainer*>(child)) {
            if (dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(child)) {
                containers.append(below);
                allContainersBelow(below, containers);
            }
        }
    }
}

// A CSV cell: quoted when it holds the separator, a quote or a line break.
QString csvCell(const QString& text)
{
    // Plain text goes out unchanged. The separator is the semicolon, so a comma alone needs no
    // quotes.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too. Example: the cell a;b"c becomes "a;b""c".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Entry point driven by an option map. Because it passes a non-null options pointer,
// createSelectionSetsVisible asks the user nothing about existing snapshots and follows the
// Overwrite value. A key missing from the map leaves the default of StatusCreationOptions in
// place. The date must be in ISO form, such as 2024-03-05.
void DataProviderFanek::createStatus(const QString& date, const QVariantMap& options)
{
    progressMessage(tr("Create Status ..."));
    StatusCreationOptions creation;
    if (options.contains(QStringLiteral("Overwrite")))
        creation.overwrite = options.value(QStringLiteral("Overwrite")).toBool();
    if (options.contains(QStringLiteral("Statuslist")))
        creation.statusList = options.value(QStringLiteral("Statuslist")).toStringList();
    createSelectionSets(QDate::fromString(date, Qt::ISODate), progress(), &creation);
    progressMessage(tr("Create Status. OK."));
}

// Like createStatus, but it leaves the current visibility alone and reads only Overwrite; a
// Statuslist entry in the map has no effect here.
void DataProviderFanek::createStatusVisible(const QString& date, const QVariantMap& options)
{
    progressMessage(tr("Create Status of visible Objects ..."));
    StatusCreationOptions creation;
    if (options.contains(QStringLiteral("Overwrite")))
        creation.overwrite = options.value(QStringLiteral("Overwrite")).toBool();
    createSelectionSetsVisible(QDate::fromString(date, Qt::ISODate), progress(), &creation);
    progressMessage(tr("Create Status of visible Objects. OK."));
}

// Makes every object visible first, because the snapshot is built from visible objects only. The
// visibility from before the call is not put back. Without a view widget the project itself is
// switched.
void DataProviderFanek::createSelectionSets(
    const QDate& date, basic::IProgress* sink, const StatusCreationOptions* options)
{
    if (xqtgl::xQGLWidget* view = navigator->getViewWidget())
        view->showAll();
    else
        geometryProject()->setVisibleAll(true);
    createSelectionSetsVisible(date, sink, options);
}

// Builds one snapshot per processed status: a tree of selection sets grouped by deviation
// interval, a colour scheme of the same name and, if the status wants it, a CSV file. With null
// options it selects statuses by their active flag and asks before replacing a snapshot. With a
// null sink it runs without messages and cannot be canceled.
void DataProviderFanek::createSelectionSetsVisible(
    const QDate& date, basic::IProgress* sink, const StatusCreationOptions* options)
{
    auto say = [sink](const QString& text) {
        if (sink)
            sink->message(text);
    };
    // Also reports the cancel as a side effect, so callers only need to return. It is false
    // whenever there is no sink.
    auto canceled = [sink, &say]() {
        if (!sink || !sink->isCanceled())
            return false;
        say(tr("Canceled by user."));
        return true;
    };
    if (sink)
        sink->clear();
    domainGeometry3D::Project* geometry = geometryProject();
    domainGeometry3D::ColorSchemeModel& schemes = geometry->getColorSchemeModel();
    // Remembered here because createColorScheme changes the materials of the elements for every
    // snapshot; the scheme is applied again after the loop.
    const QString activeScheme = schemes.getActiveSchemeName();

    say(tr("Get visible Objects ..."));
    QSet<model::Element*> visibleSet;
    geometry->getVisibleObjects(visibleSet);
    QList<model::Element*> visible;
    for (model::Element* element : qAsConst(visibleSet)) {
        if (dynamic_cast<domainGeometry3D::GeometricElement*>(element))
            visible.append(element);
    }
    // A QSet has no defined iteration order. Sorting by ID gives the grouping below the same input
    // order on every run.
    std::sort(visible.begin(), visible.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    say(tr("Create Selection Sets and Color Scheme for %1 visible Objects ...")
            .arg(visible.size()));
    say(tr("Setup Object Index ..."));
    domainDB::DataBaseModel* database = navigator->getDataBaseModel();
    if (database && database->isOpen())
        database->loadObjectIndexMap();
    // First point where a cancel takes effect; no selection set has been created or removed yet.
    if (canceled())
        return;
    say(tr("Setup Object Index. Ok."));

    // The types must be registered before the loop: setValue looks them up by name and writes
    // nothing when the lookup returns null.
    for (const char* name : {"TF-Status-Root", "TF-Status-Name", "TF-Status-ID",
             "TF-Status-Created", "TF-Status-CreatedBy"})
        model::PropertyType::registerType(
            QString::fromLatin1(name), model::DataTypeString, 1, QString(), false, QString());

    domainGeometry3D::SelectionSetTree& tree = geometry->getSelectionSets();
    QSet<QString> statusNames;
    for (const StatusDefinition* status : qAsConst(statuses))
        statusNames.insert(status->name);
    QList<domainGeometry3D::SelectionSetsContainer*> sets;
    // The tree root is added by hand because allSets leaves out the container it starts from.
    sets.append(tree.getRoot());
    allSets(tree.getRoot(), sets);
    QSet<QString> existingNames;
    QHash<QString, domainGeometry3D::SelectionSetsContainer*> roots;
    for (domainGeometry3D::SelectionSetsContainer* set : qAsConst(sets)) {
        // Every set name counts as taken, whether or not the set belongs to a status, since a new
        // snapshot must not share its name with an unrelated set.
        existingNames.insert(set->getName());
        const model::IProperty* value
            = geometry->getProperty(set, rootKey, model::DataTypeString, false, nullptr);
        const QString rootName = value ? value->getValue().toString() : QString();
        // The first set found for a status name becomes its root; further sets carrying the same
        // value are ignored. Values that match no current status are ignored as well.
        if (statusNames.contains(rootName) && !roots.contains(rootName))
            roots.insert(rootName, set);
    }
    // Scheme names count as taken too, because a snapshot and its colour scheme share one name.
    for (const domainGeometry3D::ColorScheme* scheme : schemes.getColorSchemes())
        existingNames.insert(scheme->getName());
    QHash<QString, model::PropertyTypeKey> types;
    // The loop consults this map to see whether a status has any interval property at all. It is
    // keyed by the text form of the property type key, hence key.toString() further down.
    geometry->getPropertyTypes(0xffffff, types);
    if (database && database->isOpen()) {
        database->clearGenericCache(model::DataTypeInt);
        database->clearGenericCache(model::DataTypeString);
        database->clearDateCache();
    }

    model::Repository* repository = geometry->getRepository();
    auto setValue = [repository](model::Element* set, const char* name, const QString& text) {
        model::PropertyType* type
            = model::PropertyType::lookupByName(QString::fromLatin1(name), model::DataTypeString);
        if (type)
            repository->setProperty(set->getID(), type->createProperty(text));
    };
    // Snapshot names and status properties use dots in the date, while the CSV file name and its
    // headers use hyphens.
    const QString dateText = date.toString(QStringLiteral("yyyy.MM.dd"));
    bool yesToAll = false;
    for (int i = 0; i < statuses.size(); ++i) {
        StatusDefinition* status = statuses.at(i);
        if (sink) {
            // The cast avoids integer division. With four statuses the values are 0, 0.25, 0.5 and
            // 0.75; 1.0 is set after the loop.
            sink->setProgress(double(i) / statuses.size());
            if (canceled())
                return;
        }
        // A non-empty status list replaces the active flag instead of adding to it: an inactive
        // status that is listed is processed, an active one that is not listed is skipped.
        bool processed = status->active;
        if (options && !options->statusList.isEmpty()) {
            processed = false;
            for (const QString& pattern : options->statusList) {
                // The pattern must cover the whole name and respects case: Roh* matches Rohbau,
                // but neither rohbau nor Alt-Rohbau.
                if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(status->name))
                    processed = true;
            }
        }
        if (!processed) {
            say(tr("Status [%1] is not active. Skip status.").arg(status->name));
            continue;
        }
        say(tr("Create Selection Sets and Color Scheme [%1] ...").arg(status->name));
        // All snapshots of a status hang below one root set, which is created directly under the
        // tree root on first use. Storing it in roots lets a later status of the same name in this
        // run find it.
        domainGeometry3D::SelectionSetsContainer* root = roots.value(status->name);
        if (!root) {
            root = tree.createSelectionSet(tree.getRoot(), QString(), status->name);
            setValue(root, "TF-Status-Root", status->name);
            roots.insert(status->name, root);
        }
        // The placeholders are numbered against their order: %1 is the date and %2 the status
        // name. Rohbau on 5 March 2024 gives Rohbau-2024.03.05. The two-argument arg() fills both
        // in one pass, so a percent sign in the status name is not taken for a placeholder.
        const QString plainName = QStringLiteral("%2-%1").arg(dateText, status->name);
        QString snapshotName = plainName;
        int n = 0;
        bool replace = false;
        // A taken name is settled in one of three ways: the options decide, an earlier "Yes to
        // all" decides, or the user is asked. Refusing does not skip the status; it leads to a
        // numbered snapshot next to the old one.
        if (existingNames.contains(plainName)) {
            if (options) {
                replace = options->overwrite;
            } else if (yesToAll) {
                replace = true;
            } else {
                const QMessageBox::StandardButton answer = basicGui::question(nullptr,
                    tr("Create Status"),
                    tr("Status [%1] already exists.\nDelete existing status?").arg(plainName),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QMessageBox::Yes);
                // Once set, this stays true for the rest of the run, because the question is not
                // reached again.
                yesToAll = answer == QMessageBox::YesToAll;
                replace = answer == QMessageBox::Yes || yesToAll;
            }
        }
        if (replace) {
            say(tr("Delete and Overwrite [%1] ...").arg(plainName));
            // The name may be taken by a selection set alone, so a scheme of that name need not
            // exist. snapshotName keeps the plain name and n stays 0 when replacing.
            if (domainGeometry3D::ColorScheme* scheme = schemes.getColorScheme(plainName))
                schemes.deleteColorScheme(scheme);
            navigator->removeSelectionSets(plainName);
        } else {
            // Counts up until the name is free. If Rohbau-2024.03.05 and Rohbau-2024.03.05~(1)
            // exist, the result is Rohbau-2024.03.05~(2) with n at 2. A free plain name skips the
            // loop and leaves n at 0.
            while (existingNames.contains(snapshotName))
                snapshotName
                    = plainName + QStringLiteral("~(") + QString::number(++n) + QLatin1Char(')');
            say(tr("Create Status [%1] ...").arg(snapshotName));
        }
        if (canceled())
            return;
        // Texts of the switched-off intervals, passed on as exclusions when the sets are built.
        // They carry the status prefix, just like the material names of the active intervals
        // below.
        QSet<QString> excluded;
        for (const DeviationInterval* interval : status->intervals) {
            if (!interval->active)
                excluded.insert(status->prefix + interval->text);
        }
        // The same property is the first column of the CSV file, so its name has to be built alike
        // here and in writeStatusCsv.
        const model::PropertyTypeKey key(
            status->name + QStringLiteral("-AbwIntervall"), model::DataTypeString);
        domainGeometry3D::SelectionSetsContainer* snapshot = nullptr;
        // If no such property type exists, snapshot stays null: the status then gets no sets and
        // no colour scheme, but writeStatusCsv is still called for it.
        if (types.contains(key.toString())) {
            snapshot = tree.createSelectionSetsFromProperties(
                visible, {key}, 0, -1.0, snapshotName, excluded, sink, root);
            if (canceled())
                return;
            if (snapshot) {
                say(tr("Create SelectionSet and ColorSchema [%1] ... ").arg(snapshotName));
                setValue(snapshot, "TF-Status-Name", status->name);
                // Joins name, date and counter, for example Rohbau##2024.03.05##2. The counter
                // keeps numbered snapshots of one day apart.
                setValue(snapshot, "TF-Status-ID",
                    QStringLiteral("%1##%2##%3").arg(status->name, dateText).arg(n));
                setValue(snapshot, "TF-Status-Created", dateText);
                setValue(snapshot, "TF-Status-CreatedBy", basic::currentUserName());
            }
        }
        if (canceled())
            return;
        // These materials must exist before createColorScheme runs. It finds materials by the name
        // of each set and creates one by name alone if there is none, without the colour and
        // transparency configured for the interval.
        domainGeometry3D::MaterialModel& materials = geometry->getMaterialModel();
        materials.getOrCreateMaterial(QStringLiteral("n.v. (SOLL)"), sollColor, 0.0);
        materials.getOrCreateMaterial(QStringLiteral("n.v. (SOLL/IST)"), sollIstColor, 0.0);
        materials.getOrCreateMaterial(QStringLiteral("(empty)"), emptyColor, 0.0);
        for (const DeviationInterval* interval : status->intervals) {
            if (interval->active)
                materials.getOrCreateMaterial(
                    status->prefix + interval->text, interval->color, interval->trans);
        }
        if (snapshot)
            createColorScheme(snapshot, snapshotName);
        // Runs once per processed status and independently of the snapshot, which may be null.
        writeStatusCsv(date, status);
    }
    if (sink)
        sink->setProgress(1.0);
    say(tr("Reset Project ..."));
    // The models are reset once after the loop, not for each status.
    if (model::IObjectHierarchy* hierarchy = tree.getHierarchy())
        hierarchy->resetModel();
    geometry->getMaterialModel().resetModel();
    // Brings back the colours the user had before the run. With no active scheme at the start,
    // nothing is applied.
    if (!activeScheme.isEmpty())
        schemes.applyColorScheme(activeScheme, true);
    geometry->notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    // A cancel that arrives after the last check inside the loop is reported here, although the
    // sets of the last status have been created by then.
    say(sink && sink->isCanceled() ? tr("Canceled.") : tr("Selection Sets created. Done."));
    if (sink)
        sink->setProgress(0.0);
}

// Gives the elements of each set below the snapshot the material named after that set, then adds
// the colour scheme. The order matters: materials are reset first, so colours of the previous
// snapshot do not carry over, and the scheme is added only after all assignments. The snapshot
// container itself gets no material of its own.
void DataProviderFanek::createColorScheme(
    domainGeometry3D::SelectionSetsContainer* snapshot, const QString& name)
{
    domainGeometry3D::Project* geometry = geometryProject();
    domainGeometry3D::MaterialModel& materials = geometry->getMaterialModel();
    materials.resetMaterials(QSet<domainGeometry3D::GeometricElement*>(), false);
    QList<model::IContainer*> containers;
    allContainersBelow(snapshot, containers);
    for (model::IContainer* container : qAsConst(containers)) {
        // The name of the set is the link to the interval materials. A container without an object
        // yields an empty name.
        const QString label
            = container->getObject() ? container->getObject()->getName() : QString();
        domainGeometry3D::Material* material = materials.getMaterialByName(label);
        if (!material)
            material = materials.createMaterial(label);
        if (material)
            domainGeometry3D::setMaterialOfChildren(container, material);
    }
    geometry->getColorSchemeModel().addColorScheme(name, true);
}

// Colours the visible elements directly by the text of one property and adds no colour scheme.
// Elements without the property keep their present material. The status name serves only for the
// closing message.
void DataProviderFanek::showMissingSollIst(const QString& propertyName, const QString& statusName)
{
    domainGeometry3D::Project* geometry = geometryProject();
    domainGeometry3D::MaterialModel& materials = geometry->getMaterialModel();
    progressMessage(tr("Get objects ..."));
    QSet<model::Element*> visibleSet;
    geometry->getVisibleObjects(visibleSet);
    QList<model::Element*> visible = visibleSet.values();
    std::sort(visible.begin(), visible.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    // Counts every visible object, including those skipped below because they are not geometric
    // elements or lack the property.
    int position = 0;
    for (model::Element* object : qAsConst(visible)) {
        progressMessage(tr("Get property of object %1/%2 ...").arg(++position).arg(visible.size()));
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (!element)
            continue;
        const model::IProperty* value
            = geometry->getProperty(element, propertyName, model::DataTypeString, true, nullptr);
        if (!value)
            continue;
        const QString text = value->getValue().toString();
        domainGeometry3D::Material* material = nullptr;
        // The comparison is exact. The material names here start with a slash, which keeps them
        // separate from the materials createSelectionSetsVisible creates for the same values.
        if (text == QLatin1String("n.v. (SOLL)")) {
            material
                = materials.getOrCreateMaterial(QStringLiteral("/n.v. (SOLL)"), sollColor, 0.0);
        } else if (text == QLatin1String("n.v. (SOLL/IST)")) {
            material = materials.getOrCreateMaterial(
                QStringLiteral("/n.v. (SOLL/IST)"), sollIstColor, 0.0);
        } else {
            // Any other text, an ordinary interval for instance, means nothing is missing: the
            // element turns light grey and half transparent.
            material = materials.getOrCreateMaterial(
                QStringLiteral("/ ---"), QColor(250, 250, 250, 255), 0.0);
            if (material)
                material->setTransparency(0.5f);
        }
        if (material)
            element->setMaterial(material);
    }
    if (xqtgl::xQGLWidget* view = navigator->getViewWidget())
        view->update();
    progressMessage(tr("Materials changed for %1.").arg(statusName));
}

// --- CSV ---

void DataProviderFanek::writeStatusCsv(const QDate& date, StatusDefinition* status)
{
    // The active flag is checked again here, so an inactive status chosen through the status list
    // gets its sets but no CSV file.
    if (!status || !status->active || !status->csv)
        return;
    const QString folder = navigator->getProjectDirectory();
    if (folder.isEmpty()) {
        basicGui::warning(nullptr, tr("Saving CSV Files"),
            tr("Empty project path. Project must be saved first."));
        return;
    }
    // The status name comes with the project's interval list: it names one file of the
    // project's folder or none.
    const QString path = basic::fileInFolder(folder,
        status->name + QStringLiteral("-%1.csv").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
    // Only this file is dropped. The method returns nothing, so the caller carries on with the
    // next status.
    if (path.isEmpty()) {
        progressError(tr("The status name [%1] names no file of the project folder; its CSV file "
                         "is not written.")
                          .arg(status->name));
        return;
    }
    progressMessage(tr("Write CSV [%1]").arg(status->name));
    // The two deviation columns are fixed. The planned and actual columns follow only if the
    // status names a property for them, so a file has two to four property columns.
    QList<model::PropertyTypeKey> columns {
        model::PropertyTypeKey(
            status->name + QStringLiteral("-AbwIntervall"), model::DataTypeString),
        model::PropertyTypeKey(status->name + QStringLiteral("-Abw"), model::DataTypeInt)};
    if (!status->sollKey.getName().isEmpty())
        columns.append(status->sollKey);
    if (!status->istKey.getName().isEmpty())
        columns.append(status->istKey);
    writeCsvFile(path, status->name, columns, date);
}

// Collects the whole table in memory and writes it in one go. It covers all geometric elements of
// the project, not just the visible ones used for the snapshot. Returns false after reporting the
// reason if opening, writing or committing fails.
bool DataProviderFanek::writeCsvFile(const QString& path, const QString& statusName,
    const QList<model::PropertyTypeKey>& columns, const QDate& date)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        progressError(tr("Could not write the CSV file [%1]: %2").arg(path, file.errorString()));
        return false;
    }
    // Two header lines come first: property names with the date, then data types. For Rohbau the
    // first one begins zrID;Rohbau-AbwIntervall-2024-03-05;Rohbau-Abw-2024-03-05; and every cell,
    // the last included, is followed by a semicolon.
    QString text = QStringLiteral("zrID;");
    const QString dateSuffix = date.toString(QStringLiteral("-yyyy-MM-dd"));
    for (const model::PropertyTypeKey& key : columns)
        text += csvCell(key.getName() + dateSuffix) + QLatin1Char(';');
    text += QStringLiteral("\nxs:ID;");
    for (const model::PropertyTypeKey& key : columns)
        text += model::dataTypeToString(key.getDataType()) + QLatin1Char(';');
    text += QLatin1Char('\n');
    QList<domainGeometry3D::GeometricElement*> elements;
    geometryProject()->getAllGeometricElements(elements);
    for (int i = 0; i < elements.size(); ++i) {
        // Reports every tenth element only, at 1, 11, 21 and so on.
        if (i % 10 == 0)
            progressMessage(tr("Writing CSV [%3] (%1 / %2) ...")
                                .arg(i + 1)
                                .arg(elements.size())
                                .arg(statusName));
        domainGeometry3D::GeometricElement* element = elements.at(i);
        text += csvCell(element->getID()) + QLatin1Char(';');
        for (const model::PropertyTypeKey& key : columns) {
            // A missing property leaves the cell empty. The separator is written outside this
            // block, so later columns stay aligned.
            if (const model::IProperty* value
                = readGeometryProperty(element, key.getName(), key.getDataType(), true)) {
                const QVariant variant = value->getValue();
                // Dates are written in a fixed form instead of the variant's default text.
                text += csvCell(variant.type() == QVariant::Date
                        ? variant.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                        : variant.toString());
            }
            text += QLatin1Char(';');
        }
        text += QLatin1Char('\n');
    }
    const QByteArray bytes = text.toUtf8();
    // The length is compared in UTF-8 bytes, which can exceed the number of characters. A short
    // write counts as a failure, and then commitWhole is not called.
    if (file.write(bytes) != bytes.size() || !file.commitWhole()) {
        progressError(tr("Could not write the CSV file [%1]: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// --- Release ---

bool DataProviderFanek::releaseProject()
{
    // Writes the current interval list into the project folder, saves and packs the project, then
    // returns the folder to the interval list it had before. The result is true only if packing
    // reported no failure and the old list could be put back.
    progressMessage(tr("Release Project ..."));
    const QString folder = navigator->getProjectDirectory();
    if (folder.isEmpty()) {
        progressError(tr("The project has no folder yet. Save the project before releasing it."));
        return false;
    }
    const QString intervalFile = folder + QStringLiteral("/IntervalList.TF.xml");
    const QString backupFile = folder + QStringLiteral("/IntervalList.TF.velmarBak");
    // The interval file of the folder is kept in memory as well, so that it comes back
    // whether or not the backup copy could be made.
    bool hadIntervalFile = false;
    // Filled before anything in the folder changes. hadIntervalFile is kept separately because an
    // existing but empty file also gives empty bytes.
    QByteArray original;
    {
        QFile file(intervalFile);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                // Without the old content it could not be put back later, so the release stops
                // before the list is overwritten.
                progressError(tr("Could not read the interval list [%1]: %2")
                                  .arg(intervalFile, file.errorString()));
                return false;
            }
            original = file.readAll();
            hadIntervalFile = true;
        }
    }
    if (hadIntervalFile) {
        // QFile::copy does not overwrite an existing target, so the old backup has to go first. A
        // failed backup is reported but does not stop the release.
        if (QFileInfo::exists(backupFile) && !QFile::remove(backupFile))
            progressError(tr("Could not replace the backup [%1].").arg(backupFile));
        else if (!QFile::copy(intervalFile, backupFile))
            progressError(tr("Could not write the backup [%1].").arg(backupFile));
    }
    // Must come before packing, which picks the list up from the folder by its file name.
    writeIntervalList(intervalFile);
    domainGeometry3D::SelectionSetTree& tree = geometryProject()->getSelectionSets();
    // Sorted before saving, so that the saved project holds the sorted order.
    if (model::IObjectHierarchy* hierarchy = tree.getHierarchy())
        hierarchy->sortContainerByColumn(tree.getRoot(), 0, false, 0);
    navigator->saveProject();
    // The failure is only remembered at this point. Returning now would leave the released
    // interval list in the folder.
    const QString packFailure = packProject();
    progressMessage(tr("Reset Project ..."));
    bool restored = true;
    if (hadIntervalFile) {
        basic::WholeFile file(intervalFile);
        // Each step runs only if the one before it succeeded; a partial write is not committed.
        restored = file.open(QIODevice::WriteOnly) && file.write(original) == original.size()
            && file.commitWhole();
        if (!restored)
            progressError(tr("Could not put the interval list [%1] back: %2")
                              .arg(intervalFile, file.errorString()));
    } else {
        // The folder had no list before the release, so the one written for packing is removed
        // again.
        QFile::remove(intervalFile);
    }
    if (!packFailure.isEmpty()) {
        progressError(tr("Packing the project failed: %1").arg(packFailure));
        return false;
    }
    progressMessage(tr("Project released."));
    return restored;
}

// Returns the failure text of the pack dialog. An empty text means no failure was reported; it is
// also returned when the user declines to save or the project still has no name.
QString DataProviderFanek::packProject()
{
    QString projectFileName = navigator->getProjectInfo().getFileName();
    if (projectFileName.isEmpty()) {
        const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
            basicGui::IPromptService::Icon::Information, tr("Pack Project"),
            tr("The Project has no name yet.\nBefore packing a project the project must be saved "
               "first."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer != QMessageBox::Ok)
            return QString();
        // Saving can give the project its file name, so the name is read again. If it is still
        // empty, there is nothing to pack.
        navigator->saveProject();
        projectFileName = navigator->getProjectInfo().getFileName();
        if (projectFileName.isEmpty())
            return QString();
    }
    // Created on first use and kept for later calls; only the file tree is filled anew each time.
    if (!packProjectWidget) {
        packProjectWidget = new velmarCoreGui::PackProjectWidget(
            nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        packProjectWidget->setProjectNavigator(navigator);
    }
    packProjectWidget->fillFileTree(projectFileName, {QStringLiteral("IntervalList.TF.xml")});
    packProjectWidget->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so the loop below keeps this call waiting while it goes on handling
    // events.
    packProjectWidget->show();
    // The release puts the folder's own interval list back only once the user has packed the
    // released one or given up.
    while (packProjectWidget && packProjectWidget->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return packProjectWidget ? packProjectWidget->writeFailure() : QString();
}

} // namespace velmarCore
