/*
 * Imports an MS Project file by steering the program through automation and copying what it
 * returns into a task model. importFile runs the sequence: connect, open the file, fetch the
 * active project, load the field configuration and the working time, create the root task, then
 * read calendar, tasks and links. The steps share members: application object, id prefix, working
 * time and field list must be set before the tasks are read, and links come last because they look
 * up finished tasks. quitApplication ends the program and can be called repeatedly.
 */
#include "datampp.h"

#include <domainActivities/activityexchange.h>
#include <domainActivities/activityproject.h>
#include <domainActivities/automationobject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/errorcode.h>
#include <basic/platform.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>
#include <basicGui/promptservice.h>
#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/metadata.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <memory>

namespace datamodelMpp {

using domainActivities::AutomationObject;

namespace {

// The prototype names sixteen parameters, the twelfth being an enumeration; the calls in
// importFile pass just the first one, the path.
const QString fileOpenSignature = QStringLiteral("FileOpen(QVariant, QVariant, QVariant, QVariant, "
                                                 "QVariant, QVariant, QVariant, QVariant, "
                                                 "QVariant,")
    + QStringLiteral(" QVariant, QVariant, PjPoolOpen, QVariant, QVariant, QVariant, QVariant)");
// The leading slash is part of the value because findConfigurationFile appends it directly to a
// folder name.
const QString configurationName = QStringLiteral("/ConfigImport.mpp.xml");

// An answer other than Yes counts as giving up, which ends the retry loops of importFile.
bool askAgain(const QString& title, const QString& text)
{
    return basicGui::warning(nullptr, title, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

domainActivities::Task* Factory::createRootTask(const QString&)
{
    // The model is created on demand, so factory->model can be used only after this call. When
    // createModel fails, the result is null and the model is not touched.
    if (!model)
        return createModel() ? model->getRootTask() : nullptr;
    return project->createTask(model->getRootTask(), QString(), QStringLiteral("newTask"));
}

DataMpp::DataMpp(model::IGlobalProject* global)
    : globalProject(global)
{
}

// After a completed import the application pointer is already null and this does nothing; it
// matters when the object is destroyed while the program is still held.
DataMpp::~DataMpp()
{
    quitApplication();
}

void DataMpp::quitApplication()
{
    if (!m_application)
        return;
    // A wrapper without a program behind it cannot take the Quit call, but it still has to be
    // deleted below.
    if (!m_application->isNull())
        m_application->dynamicCall(QStringLiteral("Quit(PjSaveType)"), {0});
    m_application->clear();
    delete m_application;
    // The null pointer makes a second call, such as the one from the destructor, return at once.
    m_application = nullptr;
}

void DataMpp::importFile(
    Factory* given, const QString& path, basic::IProgress* progress, basic::ErrorCode* result)
{
    setProgress(progress);
    *result = basic::ErrorCode(0, QString());
    // Checked before anything is started, so a wrong path does not launch the program.
    if (!QFileInfo::exists(path)) {
        *result = basic::ErrorCode(-1, tr("File does not exist."));
        return;
    }
    // Kept in a member because the calendar, task and link readers all work on this factory.
    factory = given;
    domainBim::ImportOptions& options = factory->options;
    if (options.nameSpace.isEmpty()) {
        // The file name becomes the name space, with runs of blanks reduced to one underscore:
        // "Site  Plan.v2.mpp" gives "Site_Plan.v2" and the prefix "Site_Plan.v2::". It is written
        // back into the factory's options, since options is a reference.
        options.nameSpace = QFileInfo(path).completeBaseName().simplified().replace(
            QLatin1Char(' '), QLatin1Char('_'));
        m_idPrefix = options.nameSpace + QStringLiteral("::");
    } else if (options.nameSpace.endsWith(QLatin1Char('-')) && options.nameSpace.size() > 1) {
        // A name space ending in a hyphen is already a complete prefix: "A1-" and unique id 17
        // give "A1-17", while "A1" gives "A1::17". A lone "-" falls to the last branch and gives
        // "-::17".
        m_idPrefix = options.nameSpace;
    } else {
        m_idPrefix = options.nameSpace + QStringLiteral("::");
    }

    progressMessage(tr("Connecting to MS Project ..."));
    m_application = domainActivities::createAutomationObject(
        QString::fromLatin1(domainActivities::msProjectClassId));
    if (!m_application || m_application->isNull()) {
        progressError(tr("Could not connect to MS Project. COM Object is null."));
        *result = basic::ErrorCode(-2, tr("Could not connect to MS Project. COM Object is null"));
        // There is no running program to quit here, so the wrapper is deleted directly instead of
        // through quitApplication.
        delete m_application;
        m_application = nullptr;
        return;
    }
    progressMessage(tr("Connected."));
    progressMessage(tr("Open File ..."));
    if (!m_application->dynamicCall(fileOpenSignature, {path}).toBool()) {
        progressMessage(tr("ERROR: Could not open file."));
        // Repeats the same open call in the same program instance until it succeeds or the user
        // declines, which gives the user time to remove the cause, for example a lock on the file.
        for (;;) {
            if (!askAgain(tr("Could not open file"), tr("File could not be opened.\nTry again?"))) {
                qDebug("Could not open file %s!", qPrintable(path));
                *result = basic::ErrorCode(-3, tr("Could not open file"));
                quitApplication();
                return;
            }
            if (m_application->dynamicCall(fileOpenSignature, {path}).toBool()) {
                progressMessage(tr("OK."));
                break;
            }
        }
    }

    progressMessage(tr("Getting active document ..."));
    std::unique_ptr<AutomationObject> project(
        m_application->querySubObject(QStringLiteral("ActiveProject")));
    progressMessage(tr("Checking active document."));
    if (!project) {
        progressMessage(tr("ERROR: Could not get active document."));
        qDebug("Could not get active project.");
        int attempt = 0;
        // A retry does not just ask again for the active project: it ends the program, starts a
        // new instance and opens the file there.
        while (!project) {
            if (!askAgain(
                    tr("Get Active Document"), tr("Could not get active document.\nTry again?"))) {
                m_application->dynamicCall(QStringLiteral("Close()"));
                quitApplication();
                *result = basic::ErrorCode(0, QString());
                return;
            }
            progressMessage(tr("Trying again (%1) ...").arg(attempt++));
            // The old instance has to be ended before m_application is overwritten, or nothing
            // would be left to quit and delete it.
            quitApplication();
            m_application = domainActivities::createAutomationObject(
                QString::fromLatin1(domainActivities::msProjectClassId));
            m_application->dynamicCall(QStringLiteral("SetVisible(bool)"), {false});
            m_application->dynamicCall(fileOpenSignature, {path});
            project.reset(m_application->querySubObject(QStringLiteral("ActiveProject")));
        }
        progressMessage(tr("OK."));
    }

    progressMessage(tr("Reading import configuration ..."));
    basic::ErrorCode configuration;
    readConfiguration(findConfigurationFile(), configuration);
    // A missing or faulty configuration does not stop the import. setDefaultConfiguration clears
    // the list first, so fields read before an XML error do not mix with the built-in ones.
    if (configuration.code > 0) {
        progressMessage(tr("Ok."));
    } else {
        progressMessage(tr("Error, using default settings."));
        setDefaultConfiguration();
    }

    // Must precede readCalendar, which takes hours per day and days per month from it, and
    // readTasks, which converts lags with it.
    workingTime = domainActivities::readProgramWorkingTime(
        project.get(), [this](const QString& line) { progressMessage(line); });

    // The summary task is optional; without it, or with an empty name or Guid, the options keep
    // the values they had. They are set before createRootTask because that call creates the model.
    std::unique_ptr<AutomationObject> summary(
        project->querySubObject(QStringLiteral("ProjectSummaryTask()")));
    if (summary) {
        const QString name = summary->readProperty(QStringLiteral("Name")).toString();
        if (!name.isEmpty())
            options.modelName = QStringLiteral("MS Project MPP [") + name + QLatin1Char(']');
        const QString guid = summary->readProperty(QStringLiteral("Guid")).toString();
        if (!guid.isEmpty())
            options.modelId = guid;
    }

    domainActivities::Task* root = factory->createRootTask(path);
    model::MetaData& meta = factory->model->getMetaData();
    const QFileInfo info(path);
    meta.setImported(QDateTime::currentDateTime());
    meta.setImportedBy(basic::currentUserName());
    meta.setExportFileName(path);
    // The file's last modification time is taken as the time of export.
    meta.setExportCreated(info.lastModified());
    meta.setExportFormatName(QStringLiteral("mpp"));
    meta.setSourceModelID(info.completeBaseName());
    meta.setSourceFormat(QStringLiteral("mpp"));
    meta.setSourceApp(QStringLiteral("MS Project"));
    // readCalendar quotes this name in the calendar's comment, so the metadata is filled before
    // the calendar is read.
    meta.setSourceFileName(path);

    std::unique_ptr<AutomationObject> calendar(project->querySubObject(QStringLiteral("Calendar")));
    readCalendar(calendar.get());

    progressMessage(tr("Getting Task List ..."));
    std::unique_ptr<AutomationObject> tasks(project->querySubObject(QStringLiteral("Tasks")));
    if (!tasks) {
        progressError(tr("ERROR: Could not get Task List."));
        *result = basic::ErrorCode(-4, tr("Could not get Task List."));
        project.reset();
        quitApplication();
        return;
    }
    readTasks(tasks.get(), root);
    // A dependency can point to a task further down the list, so links are created only after the
    // whole list has been read.
    createLinks();

    qDebug("Quit MS Project ...");
    // The sub-objects are released by hand before the program quits; left to their destructors
    // they would outlive the application object they came from.
    tasks.reset();
    calendar.reset();
    summary.reset();
    project.reset();
    quitApplication();
    *result = basic::ErrorCode(1, QString());
}

QString DataMpp::findConfigurationFile() const
{
    QStringList candidates;
    // The project's folder is named after the project: directory "/p" and name "Bridge" give
    // "/p/Bridge.config". It comes first, so a project's own configuration wins over the general
    // ones.
    if (globalProject && !globalProject->getProjectDirectory().isEmpty())
        candidates << globalProject->getProjectDirectory() + QLatin1Char('/')
                + globalProject->getProjectName() + QStringLiteral(".config");
    candidates << QCoreApplication::applicationDirPath()
               << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString& folder : qAsConst(candidates))
        if (QFileInfo::exists(folder + configurationName))
            return folder + configurationName;
    qDebug("No configuration file 'ConfigImport.mpp.xml' found, neither in project dir, "
           "application dir nor installation dir!");
    // The bare name is returned instead of an empty string; if it cannot be opened,
    // readConfiguration reports an error and importFile uses the defaults.
    return configurationName;
}

void DataMpp::readConfiguration(const QString& path, basic::ErrorCode& result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result = basic::ErrorCode(-1, tr("Could not open file."));
        return;
    }
    // Cleared only once the file is open, so a failed open leaves the earlier fields in place.
    fieldConfiguration.clear();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    // A raised error also makes atEnd() true, so the loop below is not entered and the error is
    // reported at the end.
    if (reader.isStartElement() && reader.qualifiedName() != QLatin1String("ConfigImportMpp"))
        reader.raiseError(tr("No valid config file."));
    // Adds one field; a unit that is named is made known to the catalog before the property type
    // refers to it.
    const auto entry = [this](const QString& name, const QXmlStreamAttributes& attributes) {
        const QString unitCode = attributes.value(QStringLiteral("unit")).toString();
        if (!unitCode.isEmpty())
            basic::UnitCatalog::ensureUnit(unitCode);
        fieldConfiguration << model::PropertyType(
            model::stringToDataType(attributes.value(QStringLiteral("datatype")).toString()), name,
            model::DomainActivities, unitCode, true, true);
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QStringLiteral("name")).toString();
        const bool active = basic::toBool(attributes.value(QStringLiteral("active")).toString());
        const QStringRef element = reader.qualifiedName();
        if (element == QLatin1String("group")) {
            if (!active || name.isEmpty())
                continue;
            // A group is shorthand for numbered fields: name "Text%1" with the content "1;2;5"
            // adds Text1, Text2 and Text5 with the same type and unit. The name is copied for each
            // part because replace changes the string in place.
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            for (const QString& part : text.split(QLatin1Char(';')))
                entry(QString(name).replace(QStringLiteral("%1"), part), attributes);
        } else if (element == QLatin1String("property")) {
            if (active && !name.isEmpty())
                entry(name, attributes);
        } else if (element != QLatin1String("ConfigImportMpp")) {
            // Unknown elements are passed over with their whole content, so a property nested in
            // one is not picked up.
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError())
        result = basic::ErrorCode(-2, reader.errorString());
    else
        result = basic::ErrorCode(1, QString());
}

void DataMpp::setDefaultConfiguration()
{
    fieldConfiguration.clear();
    // The name serves twice: readTaskFields reads the automation property of that name and stores
    // the value under it.
    const auto add = [this](const QString& name, int dataType, const QString& unit = QString()) {
        fieldConfiguration << model::PropertyType(
            dataType, name, model::DomainActivities, unit, true, true);
    };
    for (int n = 1; n <= 30; ++n)
        add(QStringLiteral("Text%1").arg(n), model::DataTypeString);
    for (int n = 1; n <= 20; ++n)
        add(QStringLiteral("Number%1").arg(n), model::DataTypeDouble);
    for (int n = 1; n <= 20; ++n)
        add(QStringLiteral("Flag%1").arg(n), model::DataTypeBoolean);
    // The duration fields are the ones that carry a unit here; the others are added with an empty
    // one.
    const QString minutes = basic::UnitCatalog::findUnit(QStringLiteral("min"));
    for (int n = 1; n <= 10; ++n) {
        add(QStringLiteral("Start%1").arg(n), model::DataTypeDateTime);
        add(QStringLiteral("Finish%1").arg(n), model::DataTypeDateTime);
        add(QStringLiteral("Duration%1").arg(n), model::DataTypeDouble, minutes);
        add(QStringLiteral("Date%1").arg(n), model::DataTypeDateTime);
        add(QStringLiteral("Cost%1").arg(n), model::DataTypeDouble);
        add(QStringLiteral("OutlineCode%1").arg(n), model::DataTypeDouble);
    }
    add(QStringLiteral("Notes"), model::DataTypeString);
    add(QStringLiteral("ResourceNames"), model::DataTypeString);
    add(QStringLiteral("PercentComplete"), model::DataTypeDouble);
    add(QStringLiteral("PercentWorkComplete"), model::DataTypeDouble);
    add(QStringLiteral("PhysicalPercentComplete"), model::DataTypeDouble);
    add(QStringLiteral("EarlyStart"), model::DataTypeDateTime);
    add(QStringLiteral("EarlyFinish"), model::DataTypeDateTime);
    add(QStringLiteral("Cost"), model::DataTypeDouble);
    add(QStringLiteral("FixedCost"), model::DataTypeDouble);
    add(QStringLiteral("Critical"), model::DataTypeBoolean);
    add(QStringLiteral("FreeSlack"), model::DataTypeLong);
    add(QStringLiteral("Milestone"), model::DataTypeBoolean);
}

} // namespace datamodelMpp
