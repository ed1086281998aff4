/*
 * Loads the data stored beside a project file when the project is opened: link rules, templates,
 * cutting lines, property programs, schedule details, object links and quantity take-off. The
 * steps fill the domain objects reached through NavigatorProject and take the opening options and
 * version text from its members, so both must be set beforehand. Schedules and models have to be
 * loaded before the steps that link to them, because tasks are looked up by id and mappings are
 * read per loaded schedule. Failures are reported as warnings or progress errors, and several
 * steps also register the file they could not read whole, through keepDamagedFile or
 * markUnreadFile.
 */
#include "navigatorproject.h"

#include "updatelinksdialog.h"

#include <persistence/persistenceactivities.h>
#include <persistence/persistencecalculationconfig.h>
#include <persistence/persistencedocuments.h>
#include <persistence/persistencegeometry.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/persistenceqto.h>
#include <persistence/projectsidefiles.h>

#include <datamodelZri/datazri.h>
#include <datamodelZri/zriactivitysectionreader.h>

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainBim/tools4d.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/tasktablereaders.h>

#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/quickinfomodel.h>
#include <domainGeometry3D/surface.h>
#include <domainGeometry3D/wiremodeschemafile.h>

#include <model/bookmarkmodels.h>
#include <model/globalpropertiesfile.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/propertytypetree.h>
#include <model/unreadfiles.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <basic/fileutils.h>
#include <basic/platform.h>
#include <basic/textutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QXmlStreamReader>

namespace velmarCore {

namespace {

// Two sections are read from the legacy XML: lrList holds the rules as lr elements, and lrMap
// holds lrMapItem elements, each pairing a task id (k) with a rule id (v).
const QLatin1String legacyRuleListElement("lrList");
const QLatin1String legacyRuleElement("lr");
const QLatin1String legacyMapElement("lrMap");
const QLatin1String legacyMapItemElement("lrMapItem");

// A missing attribute yields an empty string, the same as one that is present but empty, so
// callers cannot tell the two apart.
QString attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString();
}

// One rule of a legacy "lrList" for the schedules; the schedule side is the rule's own.
model::LinkRule* readLegacyLinkRule(const QXmlStreamReader& reader, int domainBit)
{
    // The stored ID is kept as the rule's id because the lrMap items refer to rules by it.
    auto* rule = new model::LinkRule(domainBit, attribute(reader, "ID"));
    rule->setName(attribute(reader, "name"));
    rule->setActive(basic::toBool(attribute(reader, "active")));
    // The cad attributes become the right property and the task attributes the left one. Swapping
    // them would make the rule compare the wrong sides. Name and type together form the key.
    rule->setRightProperty(model::PropertyTypeKey(
        attribute(reader, "cadPName"), model::stringToDataType(attribute(reader, "cadPType"))));
    rule->setLeftProperty(model::PropertyTypeKey(
        attribute(reader, "taskPName"), model::stringToDataType(attribute(reader, "taskPType"))));
    return rule;
}

} // namespace

// Streams only as far as the first project start element and returns its version attribute, so a
// large file is not parsed in full. The result is empty if the file cannot be opened, if the XML
// ends or breaks before that element, or if the attribute is missing.
QString NavigatorProject::readProjectFileVersion(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("project"))
            return attribute(reader, "version");
    }
    return QString();
}

// Side files share the project's directory and name and differ only in the suffix, which brings
// its own dot: directory /work, name Tower and suffix .templates give /work/Tower.templates.
QString NavigatorProject::siblingFile(const QString& suffix) const
{
    return QDir(getProjectDirectory()).filePath(getProjectName() + suffix);
}

// Compares text, not numbers: "1.4" sorts before "1.5" and is legacy, while "1.5" itself is not.
// An empty version text sorts before everything and therefore counts as legacy too.
bool NavigatorProject::isLegacyProject() const
{
    return m_openingVersionText < QLatin1String("1.5");
}

// Returns true only for a positive status. Zero and -1 give false without marking the file as
// damaged; any other negative status gives false and hands the path to keepDamagedFile.
bool NavigatorProject::readProjectProperties()
{
    int status = 0;
    const QString path = sideFileToRead(siblingFile(domainBim::sideFiles::projectProperties));
    model::readGlobalPropertiesFile(*getPropertyModel(), path, status);
    if (status < 0 && status != -1)
        keepDamagedFile(path);
    return status > 0;
}

// The reader requires a status variable, but its value is not passed on: callers get no result
// from this step. The same holds for the activities configuration below.
void NavigatorProject::readLegacyGeometryConfig(const QString& projectFile)
{
    int status = 0;
    domainBim::PersistenceGeometry::readConfigV14(*this, projectFile, status);
}

void NavigatorProject::readLegacyActivitiesConfig(const QString& projectFile)
{
    int status = 0;
    domainBim::PersistenceActivities::readConfigV14(
        *getDomainActivities()->getProject(), projectFile, status);
}

// Reads rules and their task assignments in one forward pass. An assignment can only be resolved
// if its rule has already been added and its task is loaded, so lrList has to precede lrMap in the
// file and the schedules must be in the project before the call. A file that cannot be opened is
// skipped silently.
void NavigatorProject::readLegacyLinkRules(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    progressMessage(tr("Reading Link Rules (Activities) from [%1] ...").arg(fileName));
    domainActivities::ActivityProject* project = getDomainActivities()->getProject();
    model::LinkRuleModel* rules = project->getLinkRuleModel();
    QXmlStreamReader reader(&file);
    // At an XML error the reader reports atEnd, which ends the inner and outer loops alike; rules
    // and assignments taken over up to that point remain in the model.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == legacyRuleListElement) {
            // The inner loop consumes the section up to its own end tag. The order in the
            // condition matters: readNext advances the reader first, then name() refers to the new
            // token.
            while (!reader.atEnd()
                && !(reader.readNext() == QXmlStreamReader::EndElement
                    && reader.name() == legacyRuleListElement)) {
                if (reader.isStartElement() && reader.name() == legacyRuleElement)
                    rules->addLinkRule(readLegacyLinkRule(reader, project->getType()));
            }
        } else if (reader.name() == legacyMapElement) {
            while (!reader.atEnd()
                && !(reader.readNext() == QXmlStreamReader::EndElement
                    && reader.name() == legacyMapElement)) {
                if (!reader.isStartElement() || reader.name() != legacyMapItemElement)
                    continue;
                model::Element* task = project->findObject(attribute(reader, "k"), nullptr);
                model::LinkRule* rule = rules->findLinkRuleById(attribute(reader, "v"));
                // Items whose task or rule is unknown are dropped, so an assignment to a task that
                // no longer exists does not stop the rest.
                if (task && rule)
                    rules->setLinkRuleToElement(task, rule, true);
            }
        }
    }
}

// Returns false and leaves the project unchanged when the reader delivers no model; otherwise the
// new model is added to the documents project.
bool NavigatorProject::readLegacyDocumentList(const QString& fileName)
{
    domainDocuments::DocumentProject* project = getDomainDocuments()->getProject();
    domainDocuments::DocumentModel* model
        = domainBim::PersistenceDocuments(this).readLegacyDocuments(fileName, project);
    if (!model)
        return false;
    project->addModel(model);
    return true;
}

// The .templates folder is optional, so its absence is no error. The object info templates are
// read from the same folder by the next method.
void NavigatorProject::readQuickInfoTemplates()
{
    const QString folder = siblingFile(QStringLiteral(".templates"));
    if (!QFileInfo(folder).isDir())
        return;
    progressMessage(tr("Reading QuickInfo Templates ..."));
    getDomainGeometry()->getProject()->getQuickInfoModel().readTemplateFolder(folder);
    progressMessage(tr("Reading QuickInfo Templates. Done."));
}

void NavigatorProject::readObjectInfoTemplates()
{
    domainGeometry3D::ObjectTooltipModel& tooltips
        = getDomainGeometry()->getProject()->getTooltipModel();
    const QString folder = siblingFile(QStringLiteral(".templates"));
    if (QFileInfo(folder).isDir()) {
        progressMessage(tr("Reading ObjectInfo Templates ..."));
        tooltips.readTemplateFolder(folder);
        progressMessage(tr("Reading ObjectInfo Templates. Done."));
    }
    // The object lists are a separate file and are read even when there is no template folder.
    // Only an existing file that fails to read is kept as damaged; a missing one is normal.
    const QString lists = sideFileToRead(siblingFile(domainBim::sideFiles::objectLists));
    if (QFileInfo::exists(lists) && !tooltips.readObjectLists(lists))
        keepDamagedFile(lists);
}

void NavigatorProject::readCuttingLines(QStringList& warnings)
{
    const QString suffix = domainBim::sideFiles::cuttingLines;
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    domainGeometry3D::CuttingObjectsModel& cuttings = geometry->getCuttingObjectsModel();
    progressMessage(tr("Reading Cutting Lines ... "));
    int status = 0;
    // The path is held in a variable so that a failed read registers exactly the file that was
    // read, which need not be the plain sibling name.
    const QString path = sideFileToRead(siblingFile(suffix));
    domainGeometry3D::CuttingObjectsModel::readFile(cuttings, path, geometry, status, progress());
    // Status -1 means the file was not found and only adds a warning. Other negative values are
    // reading errors and also keep the file. The model is reset only after a read without error.
    if (status == -1) {
        warnings.append(tr("not found: %1").arg(suffix));
    } else if (status < 0) {
        warnings.append(tr("reading error: %1").arg(suffix));
        keepDamagedFile(path);
    } else
        cuttings.resetModel();
    // The item count decides here, not the status, so objects that are in the model after a failed
    // read are applied to the geometry as well.
    if (cuttings.itemCount() > 0) {
        QList<domainGeometry3D::GeometryBaseElement*> failed;
        const int updated = reapplyCuttingLines(failed);
        progressMessage(tr("Cutting Objects ... done (%1 updated, %2 failed).")
                            .arg(updated)
                            .arg(failed.size()));
    }
    progressMessage(tr("Reading Cutting Lines. Done."));
}

// Returns the number reported by updateAll and fills the list with the elements that failed;
// whatever the caller had in the list is cleared first. The view is repainted only if there is
// one.
int NavigatorProject::reapplyCuttingLines(QList<domainGeometry3D::GeometryBaseElement*>& failed)
{
    failed.clear();
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    domainGeometry3D::CuttingObjectsModel& cuttings = geometry->getCuttingObjectsModel();
    const int cut = cuttings.updateAll(failed);
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->update();
    return cut;
}

void NavigatorProject::readPropertyProgramFiles()
{
    progressMessage(tr("Reading Property Programs ... "));
    // Each program file is paired with the data provider that receives it, so a further domain
    // needs just another entry here.
    const QList<QPair<QString, domainBim::DataProviderBase*>> files {
        {sideFileToRead(siblingFile(domainBim::sideFiles::geometryPrograms)),
            getDomainGeometry()->getDataProvider()},
        {sideFileToRead(siblingFile(domainBim::sideFiles::schedulePrograms)),
            getDomainActivities()->getDataProvider()}};
    for (const auto& [path, provider] : files) {
        // The existence check comes first, so a missing file is never imported. Only result code
        // -6 leads to keepDamagedFile; other codes pass without a message from this step.
        if (QFileInfo::exists(path)
            && domainBim::PersistencePropertyPrograms::importFile(*provider, path).code == -6)
            keepDamagedFile(path);
    }
    progressMessage(tr("Reading Property Programs. Done."));
}

void NavigatorProject::readScheduleFiles(QStringList& warnings)
{
    // In legacy projects the link rules sit in the task visualisation file. It is therefore read
    // twice: here for the rules, and again in the loop below for the visualisation data.
    if (isLegacyProject())
        readLegacyLinkRules(siblingFile(domainBim::sideFiles::taskVisualisation));
    domainActivities::ActivityProject& activities = *getDomainActivities()->getProject();
    using Reader = int (*)(const QString&, domainActivities::ActivityProject&, QString*);
    // After the schedules, so that the assignments find their tasks.
    const QList<QPair<QString, Reader>> files {
        {domainBim::sideFiles::taskVisualisation, &domainActivities::readTaskVisualisationFile},
        {domainBim::sideFiles::taskRestrictions, &domainActivities::readTaskRestrictionsFile},
        {domainBim::sideFiles::calendars, &domainActivities::readCalendarFile}};
    // Two kinds of result lead to a warning: a negative return is a reading error, while a
    // non-negative one with a text means the reader finished but has something to report. An empty
    // text with a non-negative return is silent. One failing file does not keep the others from
    // being read.
    for (const auto& file : files) {
        QString error;
        if (file.second(sideFileToRead(siblingFile(file.first)), activities, &error) < 0) {
            warnings.append(tr("reading error: %1 (%2); the file is kept and not saved over")
                                .arg(file.first, error));
        } else if (!error.isEmpty()) {
            warnings.append(QStringLiteral("%1: %2").arg(file.first, error));
        }
    }
}

// For each schedule the links come from one of two files: the mapping beside the original source,
// if it changed since the import and the user agrees, or else the project's own mapping. Entries
// that are not task models are skipped.
void NavigatorProject::readObjectActivityMappings()
{
    domainActivities::ActivityProject* schedules = getDomainActivities()->getProject();
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    const QString directory = getProjectDirectory();
    // A copy of the list is walked, so changes to the project's list during an import cannot
    // invalidate the iteration.
    const QList<model::IModel*> models = schedules->getModels();
    for (model::IModel* entry : models) {
        auto* schedule = dynamic_cast<domainActivities::TaskModel*>(entry);
        if (!schedule)
            continue;
        model::MetaData& metaData = schedule->getMetaData();
        const QFileInfo source(metaData.getExportFileName());
        // The question is asked only with option flag 3 set; without it the project's own mapping
        // is used directly.
        if (m_openingOptions.flags[3] && source.suffix() == QLatin1String("tsxml")) {
            // Only the last suffix is exchanged: /plans/site.v2.tsxml leads to
            // /plans/site.v2.tsmap.
            const QFileInfo mapping(source.absolutePath() + QLatin1Char('/')
                + source.completeBaseName() + QStringLiteral(".tsmap"));
            if (mapping.exists() && mapping.lastModified() > metaData.getImported()) {
                emit signalCloseSplashScreen();
                const QString text = QStringLiteral("<html>") + tr("The Mapping File")
                    + QStringLiteral("<br><b>") + mapping.filePath().toHtmlEscaped()
                    + QStringLiteral("</b><br>") + tr("has changed since it has been imported.")
                    + QStringLiteral("<br><br>") + tr("Import the changed source file (Yes)?")
                    + QLatin1Char(' ') + tr("Else the project file will be loaded.")
                    + QStringLiteral("</html>");
                const QMessageBox::StandardButton answer = basicGui::prompts().message(
                    getViewWidget(), basicGui::IPromptService::Icon::Warning,
                    tr("Mapping File changed since last import"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
                if (answer == QMessageBox::Yes) {
                    progressMessage(tr("Import Object-Activity Mappings ... "));
                    if (datamodelZri::ZriActivitySectionReader().importMappingFile(
                            mapping.filePath(), QStringLiteral("import-"), schedule, geometry,
                            schedules, progress())) {
                        // The new import time is later than the mapping file's, so the comparison
                        // above no longer finds the file changed. The project's own mapping is
                        // then skipped, as the fresh import replaces it.
                        metaData.setImported(QDateTime::currentDateTime());
                        metaData.setImportedBy(basic::currentUserName());
                        continue;
                    }
                    // The project's own links come in as well, so that none of them is lost.
                    progressError(
                        tr("The mapping file [%1] could not be read whole; the project's own "
                           "mappings are read as well.")
                            .arg(mapping.filePath()));
                }
            }
        }
        // The own mapping lies in the project directory under the base name of the schedule's
        // project file: site.tsxml gives site.tsmap. This point is also reached after the answer
        // No and after an incomplete import.
        const QString own = sideFileToRead(
            QDir(directory).filePath(QFileInfo(metaData.getProjectFileName()).completeBaseName()
                + QStringLiteral(".tsmap")));
        if (!QFileInfo::exists(own))
            continue;
        progressMessage(tr("Reading Object-Activity Mappings ..."));
        if (datamodelZri::ZriActivitySectionReader().importMappingFile(
                own, QString(), schedule, geometry, schedules, progress())) {
            keepLinksOfUnreadModels(own, QDir(directory).filePath(metaData.getProjectFileName()));
            progressMessage(tr("Reading Object-Activity Mappings. Done."));
            continue;
        }
        // The links after the damage are only in the file: it stays as it is until the user
        // repairs or removes it.
        model::markUnreadFile(own);
        progressError(tr("The object-activity mappings [%1] could not be read whole; the file "
                         "is kept as it is.")
                          .arg(own));
    }
}

// Marks a mapping that was itself read whole, but whose links may have lost their targets. Needs
// the schedules and models to have been read before, since it asks which of them failed. If both
// causes apply, the message names the schedule.
void NavigatorProject::keepLinksOfUnreadModels(const QString& path, const QString& schedule)
{
    // An already marked file needs no second mark or message.
    if (model::isUnreadFile(path))
        return;
    const bool unreadSchedule = model::isUnreadFile(schedule);
    if (!unreadSchedule && !hasUnreadModels())
        return;
    // The links to the objects of a model that could not be read, and those of the tasks a
    // damaged schedule lost, are only in the file: it stays as it is, and saves write the
    // links the project holds beside it.
    model::markUnreadFile(path);
    if (unreadSchedule)
        progressError(tr("The links of [%1] belong to tasks of the schedule [%2], which could "
                         "not be read whole; the file is kept as it is until the schedule is "
                         "read again.")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(schedule)));
    else
        progressError(tr("The links of [%1] reach objects of models that could not be read; the "
                         "file is kept as it is until they are read again.")
                          .arg(QDir::toNativeSeparators(path)));
}

void NavigatorProject::readObjectMappingAndSchemas()
{
    // Mapping and wire mode schemas are independent of each other: a missing or damaged mapping
    // does not stop the schemas from being read.
    const QString mapping = sideFileToRead(siblingFile(domainBim::sideFiles::objectMapping));
    if (QFileInfo::exists(mapping)) {
        progressMessage(tr("Reading object mapping ..."));
        if (datamodelZri::DataZri(this).importObjectMappingFile(mapping, progress())) {
            keepLinksOfUnreadModels(mapping);
            progressMessage(tr("Reading object mapping. Done."));
        } else
            keepDamagedFile(mapping);
    }
    const QString schemas = sideFileToRead(siblingFile(domainBim::sideFiles::wireModeSchemas));
    if (QFileInfo::exists(schemas)) {
        progressMessage(tr("Reading Wire Mode Schemas ..."));
        domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
        if (domainGeometry3D::readWireModeSchemas(
                geometry->getWireModeSchemaModel(), *geometry, schemas)
                .code
            < 0)
            keepDamagedFile(schemas);
    }
}

// Returns true both without a quantity take-off domain and after reading, so the result says
// nothing about how the reading went. The programs are read before the project.
bool NavigatorProject::readQuantityTakeOff(const QString& directory)
{
    domainBim::DomainQto* domain = getDomainQto();
    if (!domain)
        return true;
    // Other failures of the programs pass without a warning here.
    QStringList ignored;
    readDomainPrograms(*domain->getDataProvider(), 64, directory, ignored);
    // With option flag 8 set the reader gets no database object but a null pointer.
    domainBim::PersistenceQTO(*domain->getProject())
        .readProject(
            directory, m_openingOptions.flags[8] ? nullptr : getDomainRdbms()->getDataRDBMS());
    return true;
}

// Points the document at a file that exists in the directory. Example: tower.geodb is tried as
// tower.zr2, then tower.zrb, then tower.zrixml, and the first one found is stored. If none exists,
// the metadata keeps its old name.
void NavigatorProject::mapOfflineModelFile(const QString& directory, domainBim::Document& document)
{
    model::MetaData& metaData = document.getMetaData();
    QString name = metaData.getProjectFileName();
    name.replace(QLatin1String(".geodb"), QLatin1String(".zr2"));
    name.replace(QLatin1String(".lsdb"), QLatin1String(".zrls"));
    name.replace(QLatin1String(".tsdb"), QLatin1String(".tsxml"));
    const auto present = [&directory](const QString& candidate) {
        return QFileInfo::exists(basic::pathInFolder(directory, candidate));
    };
    if (!present(name)) {
        // Names without .zr2 are not changed by the fallbacks, so a missing .zrls or .tsxml file
        // ends in the return below.
        name.replace(QLatin1String(".zr2"), QLatin1String(".zrb"));
        if (!present(name)) {
            name.replace(QLatin1String(".zrb"), QLatin1String(".zrixml"));
            if (!present(name))
                return;
        }
    }
    metaData.setProjectFileName(name);
}

// The view or its viewpoint model may be absent, in which case nothing happens.
void NavigatorProject::resetViewTableModel()
{
    xqtgl::xQGLWidget* view = getViewWidget();
    if (view && view->getViewpointModel())
        view->getViewpointModel()->resetModel();
}

void NavigatorProject::activateHomeBookmark()
{
    model::PropertyTypeBookmarkModel* bookmarks = getPropertyTypeModel()->getBookmarkModel();
    const QString home = QStringLiteral("home");
    // Projects need not have a home bookmark; without one the current state is left as it is.
    if (bookmarks->findByName(home))
        bookmarks->activateBookmark(home);
}

// Rebuilds the rule based links after schedules were updated. The list serves only to tell whether
// there was an update; the renewal covers the whole schedules project, not just the listed
// sources.
void NavigatorProject::renewScheduleLinks(const QStringList& updatedScheduleSources)
{
    if (updatedScheduleSources.isEmpty())
        return;
    domainActivities::ActivityProject* schedules = getDomainActivities()->getProject();
    // This default applies when option flag 3 is off and no dialog is shown: links made by rules
    // are renewed, others stay.
    int choice = velmarCoreGui::UpdateLinksDialog::DeleteRuleLinks;
    if (m_openingOptions.flags[3]) {
        velmarCoreGui::UpdateLinksDialog dialog(nullptr, Qt::Dialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        // Every button closes the dialog, so its run ends rejected; the choice tells.
        basicGui::prompts().runDialog(&dialog);
        choice = dialog.choice;
    }
    model::LinkRuleModel* rules = schedules->getLinkRuleModel();
    if (choice == velmarCoreGui::UpdateLinksDialog::DeleteAllLinks)
        schedules->getLinkSet()->clear();
    else if (choice == velmarCoreGui::UpdateLinksDialog::DeleteRuleLinks)
        rules->removeRuleBasedLinks();
    else
        return;
    // The old links must be gone before the rules are evaluated again. Any choice other than the
    // two deletions has returned by now, leaving the links untouched.
    rules->updateRuleBasedLinks(false);
}

} // namespace velmarCore
