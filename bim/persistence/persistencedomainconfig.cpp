/*
 * Loads and saves the table columns, bookmarks, filter bookmarks and tooltip options of a project,
 * with one set of functions driven by a table row per domain. The row gives the file code, XML
 * root and texts, domainProject() gives the model to fill or save, and the file name helpers build
 * names that are joined to the session or global folder. readConfig and writeConfig run the steps
 * for one domain, while geometry branches off to its own pair, which also handles the second
 * table. Order matters when reading: the user's file replaces the bookmarks of its table, so the
 * shared ones must be read after it. Steps share no state beyond the BimProject passed in and the
 * int status handed along by reference.
 */
#include "persistencedomainconfig.h"

#include "persistencebookmarks.h"
#include "persistencefolders.h"
#include "persistencetooltipoptions.h"
#include "projectfiles.h"

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainActivities/scheduleconfigfiles.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/bookmark.h>
#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/projectfilereads.h>

#include <basic/fileutils.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

using Domain = PersistenceDomainConfig::Domain;

// What sets one domain's files apart: its code in the file names, the root of its user file,
// the translation context and the texts of its group.
struct Member
{
    // Must equal the context inside the row's QT_TRANSLATE_NOOP macros, because translated() looks
    // the texts up under it; with a mismatch the lookup finds nothing and the English source text
    // appears.
    const char* context;
    // Goes unchanged into the file names: "BoQ" gives cfgBoQ.xml, bkmBoQ.xml and bkmBoQFilter.xml.
    // A changed code would leave the files of existing projects unread.
    const char* code;
    // Matters for writing only: readUserFile looks for the elements inside and does not compare
    // the root.
    const char* userRoot;
    const char* readLine;
    // Null where writeConfig never uses it, so a domain that starts to report this error needs a
    // text here first. %1 takes the path and %2 the status.
    const char* globalError;
    const char* userError;
};

// Gives the fixed row of a domain. The rows are function statics, so the reference stays valid for
// the rest of the run and callers may keep it.
const Member& member(Domain domain)
{
    // Both error texts can be null because writeConfig hands geometry over to writeGeometryConfig,
    // which brings its own text for each step.
    static const Member geometry {"PersistenceProjectStructure", "GEO", "domainGeometryPS",
        QT_TRANSLATE_NOOP(
            "PersistenceProjectStructure", "Reading Project Structure Config from [%1] ..."),
        nullptr, nullptr};
    static const Member buildingStructure {"PersistenceBuildingStructure", "BS",
        "domainBuildingStructure",
        QT_TRANSLATE_NOOP(
            "PersistenceBuildingStructure", "Reading Building Structure Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceBuildingStructure",
            "Could not write Building Structure global config file to path <b>%1</b> (ErrCode: "
            "%2)."),
        QT_TRANSLATE_NOOP("PersistenceBuildingStructure",
            "Could not write Building Structure user config file to path <b>%1</b> (ErrCode: "
            "%2).")};
    // The documents' global step reports no error of its own: its status tells.
    static const Member documents {"PersistenceDocuments", "DOC", "domainDocuments",
        QT_TRANSLATE_NOOP("PersistenceDocuments", "Reading Documents User Config from [%1] ..."),
        nullptr,
        QT_TRANSLATE_NOOP("PersistenceDocuments",
            "Could not write Documents user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member qa {"PersistenceQA", "QA", "domainQA",
        QT_TRANSLATE_NOOP("PersistenceQA", "Reading Object Check Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceQA",
            "Could not write Model Check global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceQA",
            "Could not write Model Check user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member clashDetection {"PersistenceClashDetection", "CD", "domainClashDetection",
        QT_TRANSLATE_NOOP(
            "PersistenceClashDetection", "Reading Clash Detection Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceClashDetection",
            "Could not write Clash Detection global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceClashDetection",
            "Could not write Clash Detection user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member resources {"PersistenceResources", "RES", "domainResources",
        QT_TRANSLATE_NOOP("PersistenceResources", "Reading Resource Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceResources",
            "Could not write Resources global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceResources",
            "Could not write Resources user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member types {"PersistenceTypes", "TYP", "domainTypes",
        QT_TRANSLATE_NOOP("PersistenceTypes", "Reading Types Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceTypes",
            "Could not write Types global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceTypes",
            "Could not write Types user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member processComponents {"PersistenceProcessComponents", "PC", "domainPC",
        QT_TRANSLATE_NOOP(
            "PersistenceProcessComponents", "Reading Process Components Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceProcessComponents",
            "Could not write Process Components global config file to path <b>%1</b> (ErrCode: "
            "%2)."),
        QT_TRANSLATE_NOOP("PersistenceProcessComponents",
            "Could not write Process Components user config file to path <b>%1</b> (ErrCode: "
            "%2).")};
    static const Member boq {"PersistenceBoq", "BoQ", "domainBOQ",
        QT_TRANSLATE_NOOP("PersistenceBoq", "Reading Work Scope Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceBoq",
            "Could not write BoQ global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceBoq",
            "Could not write BoQ user config file to path <b>%1</b> (ErrCode: %2).")};
    static const Member activities {"PersistenceActivities", "AP", "domainActivities",
        QT_TRANSLATE_NOOP("PersistenceActivities", "Reading Activities Config from [%1] ..."),
        QT_TRANSLATE_NOOP("PersistenceActivities",
            "Could not write Activities global config file to path <b>%1</b> (ErrCode: %2)."),
        QT_TRANSLATE_NOOP("PersistenceActivities",
            "Could not write Activities user config file to path <b>%1</b> (ErrCode: %2).")};
    // Without a default label the compiler can warn when a new enumerator has no case. The return
    // after the switch only serves values outside the enumeration.
    switch (domain) {
    case Domain::Geometry:
        return geometry;
    case Domain::BuildingStructure:
        return buildingStructure;
    case Domain::Documents:
        return documents;
    case Domain::QA:
        return qa;
    case Domain::ClashDetection:
        return clashDetection;
    case Domain::Resources:
        return resources;
    case Domain::Types:
        return types;
    case Domain::ProcessComponents:
        return processComponents;
    case Domain::Boq:
        return boq;
    case Domain::Activities:
        return activities;
    }
    return geometry;
}

// Translates at call time, so the row can keep plain literals and the language in force at the
// call counts. The macros in the rows merely mark the literals for the translation tools and
// return them as they are.
QString translated(const Member& row, const char* text)
{
    return QCoreApplication::translate(row.context, text);
}

// Dereferences the domain and its project unchecked, so both must exist before any configuration
// is read or written.
model::IProject& domainProject(BimProject& project, Domain domain)
{
    switch (domain) {
    case Domain::Geometry:
        return *project.getDomainGeometry()->getProject();
    case Domain::BuildingStructure:
        return *project.getDomainBuildingStructure()->getProject();
    case Domain::Documents:
        return *project.getDomainDocuments()->getProject();
    case Domain::QA:
        return *project.getDomainQA()->getProject();
    case Domain::ClashDetection:
        return *project.getDomainClashDetection()->getProject();
    case Domain::Resources:
        return *project.getDomainResources()->getProject();
    case Domain::Types:
        return *project.getDomainTypes()->getProject();
    case Domain::ProcessComponents:
        return *project.getDomainProcessComponents()->getProject();
    case Domain::Boq:
        return *project.getDomainBoq()->getProject();
    case Domain::Activities:
        return *project.getDomainActivities()->getProject();
    }
    return *project.getDomainGeometry()->getProject();
}

// The shared tooltip options of the domains whose views have them, with the root element of
// their file; null for the others.
xqtgl::OverlayPainterOptions* tooltipOptions(BimProject& project, Domain domain)
{
    // A domain added here has its global cfg file read and written as tooltip options by
    // readGlobalConfig and writeGlobalConfig, and needs its root in tooltipRoot. Activities has to
    // stay out, because its cfgAP.xml in the global folder holds the activity options instead.
    switch (domain) {
    case Domain::Geometry:
        return &project.getDomainGeometry()->getProject()->getOverlayPainterOptions();
    case Domain::Documents:
        return &project.getDomainDocuments()->getProject()->getOverlayPainterOptions();
    case Domain::Resources:
        return &project.getDomainResources()->getProject()->overlayOptions();
    default:
        return nullptr;
    }
}

// Only asked for domains with tooltip options, so the default stands for resources. A further
// domain without its own case would get the resources root.
QString tooltipRoot(Domain domain)
{
    switch (domain) {
    case Domain::Geometry:
        return QStringLiteral("domainGeometry");
    case Domain::Documents:
        return QStringLiteral("domainDocuments");
    default:
        return QStringLiteral("domainResources");
    }
}

QString code(Domain domain)
{
    return QString::fromLatin1(member(domain).code);
}

// Geometry departs from the pattern: its user file is cfgPS.xml, while cfgGEO.xml is the tooltip
// file in the global folder. For the others the user name equals that of configFileName, for
// example cfgDOC.xml in both folders, and only the folder tells the two apart.
QString userFileName(Domain domain)
{
    return domain == Domain::Geometry ? QStringLiteral("cfgPS.xml")
                                      : QStringLiteral("cfg%1.xml").arg(code(domain));
}

QString configFileName(Domain domain)
{
    return QStringLiteral("cfg%1.xml").arg(code(domain));
}

QString bookmarkFileName(Domain domain)
{
    return QStringLiteral("bkm%1.xml").arg(code(domain));
}

// The shared and the user's filter bookmarks use this same name; they differ by folder alone.
QString filterFileName(Domain domain)
{
    return QStringLiteral("bkm%1Filter.xml").arg(code(domain));
}

const QString SelectionSetsFileName = QStringLiteral("cfgGeoSelSets.xml");
// Written as a wrapper around bookmarks and visible columns. The reading loop does not look for
// it, since it matches the two inner elements at any depth.
const QString ColumnsElement = QStringLiteral("columns");
const QString BookmarkListElement = QStringLiteral("cBookmarkList");
const QString VisibleColumnsElement = QStringLiteral("visibleColumns");

// The user's bookmarks replace those of the table, the listed columns become the visible ones.
// -1 no file (nothing logged), -2 malformed XML (what was read before the damage taken), 1 read.
int readUserFile(BimProject& project, model::IObjectHierarchy& hierarchy, const QString& path,
    const QString& logLine)
{
    // The whole file is loaded first. Only a result of -1 leaves the table untouched; with -2 the
    // content is still parsed up to the damage, and the -2 goes back to the caller at the end.
    QByteArray content;
    const int read = readXmlFile(path, content);
    if (read == -1)
        return -1;
    project.progressMessage(logLine.arg(path));
    model::TableColumnsModel& columns = *hierarchy.getTableColumnsModel();
    QXmlStreamReader reader(content);
    // atEnd() also turns true after an XML error, so a damaged file ends the loop instead of
    // spinning on it.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The helper gets the reader standing on the start element and reads on from there, so the
        // loop goes on from wherever the helper left it.
        if (reader.name() == BookmarkListElement)
            model::readBookmarks(*columns.getBookmarkModel(), reader, true, QString());
        else if (reader.name() == VisibleColumnsElement)
            model::readVisibleColumns(columns, reader, VisibleColumnsElement);
    }
    return read;
}

// Status goes in and out: a failure sets -1, a success raises 0 to 1, and any other value stays.
// An earlier -1 therefore survives a successful write.
void writeUserFile(model::IObjectHierarchy& hierarchy, const QString& folder,
    const QString& fileName, const QString& root, bool withUserAndDate, int& status)
{
    model::TableColumnsModel& columns = *hierarchy.getTableColumnsModel();
    // The && stops before the file is tried when the folder cannot be made; either failure ends in
    // the same -1.
    const bool written = ensureFolder(folder)
        && writeProjectXmlFile(
            folder + QLatin1Char('/') + fileName, root, [&](QXmlStreamWriter& writer) {
                if (withUserAndDate)
                    basic::writeUserAndDate(writer);
                writer.writeStartElement(ColumnsElement);
                // The table also holds the shared bookmarks, which have a file of their own. Only
                // the user's kind goes here, or shared ones would come back as part of the user's
                // list at the next read.
                model::writeBookmarks(
                    *columns.getBookmarkModel(), writer, model::ITypedBookmark::KindUser);
                model::writeVisibleColumns(*columns.getVisibleModel(), writer);
                writer.writeEndElement();
            });
    if (!written)
        status = -1;
    else if (status == 0)
        status = 1;
}

// A negative step status makes the running status -1; a later success never resets it.
void failOn(int stepStatus, int& status)
{
    if (stepStatus < 0)
        status = -1;
}

// Both filter bookmark files; their tables show the new bookmarks afterwards.
void readFilterBookmarks(
    model::IProject& domainProject, Domain domain, const QString& folder, int& status)
{
    // Each read gets a fresh status, so a failure of the shared file neither stops nor colours the
    // read of the user's file. Both end up as -1 through failOn.
    int global = 0;
    PersistenceBookmarks::readGlobalFilterBookmarks(
        global, domainProject, folder, filterFileName(domain));
    failOn(global, status);
    int session = 0;
    PersistenceBookmarks::readSessionFilterBookmarks(
        session, domainProject, folder, filterFileName(domain));
    failOn(session, status);
    domainProject.getFilterModel()->getBookmarkModel()->resetModel();
}

// The shared file outranks the user's: its failure sets -1 even over an earlier -2, whereas a
// failure of the session file sets -2 only while nothing has failed yet. If both fail, the result
// is -1; if only the session file fails after a status of 0, it is -2.
void writeFilterBookmarks(
    model::IProject& domainProject, Domain domain, const QString& folder, int& status)
{
    int global = 0;
    PersistenceBookmarks::writeGlobalFilterBookmarks(
        domainProject, folder, filterFileName(domain), global);
    if (global < 0)
        status = -1;
    int session = 0;
    PersistenceBookmarks::writeSessionFilterBookmarks(
        domainProject, folder, filterFileName(domain), session);
    if (session < 0 && status >= 0)
        status = -2;
}

// Without a progress the text is dropped, and the status alone carries the failure.
void reportError(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->error(text);
}

// The shared column bookmarks "bkmD.xml", added to those the table holds.
void readSharedBookmarks(BimProject& project, Domain domain, const QString& folder)
{
    // No status is passed back, so this step cannot change the result of a load.
    PersistenceBookmarks::readDomainBookmarks(domainProject(project, domain),
        globalFolder(project, folder) + QLatin1Char('/') + bookmarkFileName(domain));
}

// Does not reset the status: a negative value from the caller survives, and 0 becomes 1 once both
// user files went without error. A missing user file counts as no error. The filter bookmarks come
// last and can still turn that 1 into -1.
void readGeometryConfig(BimProject& project, const QString& folder, int& status)
{
    model::IProject& geometry = domainProject(project, Domain::Geometry);
    int local = 0;
    PersistenceDomainConfig::readUserConfig(project, Domain::Geometry, folder, local);
    failOn(local, status);
    local = 0;
    PersistenceDomainConfig::readSelectionSetsConfig(project, folder, local);
    failOn(local, status);
    if (status == 0)
        status = 1;
    // Has to follow the user configuration, which empties the project structure's bookmark list
    // before filling it; read earlier, the shared bookmarks would be lost.
    readSharedBookmarks(project, Domain::Geometry, folder);
    const QString global = globalFolder(project, folder);
    const QString configPath = global + QLatin1Char('/') + configFileName(Domain::Geometry);
    project.progressMessage(
        QCoreApplication::translate("PersistenceGeometry", "Reading Config from [%1] ...")
            .arg(configPath));
    PersistenceTooltipOptions::read(*tooltipOptions(project, Domain::Geometry), configPath);
    readFilterBookmarks(geometry, Domain::Geometry, folder, status);
}

void writeGeometryConfig(
    BimProject& project, const QString& folder, basic::IProgress* progress, int& status)
{
    // Turns any negative step result into one translated error line and a status of -1. It never
    // raises the status, so when all steps succeed the caller's starting value remains.
    const auto step = [&](int local, const char* error) {
        if (local < 0) {
            reportError(progress, QCoreApplication::translate("PersistenceGeometry", error));
            status = -1;
        }
    };
    int local = 0;
    PersistenceDomainConfig::writeUserConfig(project, Domain::Geometry, folder, local);
    step(local,
        QT_TRANSLATE_NOOP(
            "PersistenceGeometry", "Error writing user config for project structure."));
    local = 0;
    PersistenceDomainConfig::writeSelectionSetsConfig(project, folder, local);
    step(local,
        QT_TRANSLATE_NOOP("PersistenceGeometry", "Error writing user config for selection sets."));
    const QString global = globalFolder(project, folder);
    // The bookmarks are skipped when the global folder cannot be made, but the tooltip options
    // below are still tried and report their own result.
    local = ensureFolder(global) ? 0 : -1;
    if (local == 0)
        PersistenceBookmarks::writeDomainBookmarks(domainProject(project, Domain::Geometry),
            global + QLatin1Char('/') + bookmarkFileName(Domain::Geometry), local);
    step(local, QT_TRANSLATE_NOOP("PersistenceGeometry", "Error writing global bookmarks."));
    local = 0;
    PersistenceTooltipOptions::write(local, tooltipRoot(Domain::Geometry),
        *tooltipOptions(project, Domain::Geometry),
        global + QLatin1Char('/') + configFileName(Domain::Geometry));
    step(local, QT_TRANSLATE_NOOP("PersistenceGeometry", "Error writing tooltip options."));
    // Collected apart, because writeFilterBookmarks can answer -2 and geometry knows only -1 for a
    // failed file. This failure adds no error line of its own.
    int filters = 0;
    writeFilterBookmarks(
        domainProject(project, Domain::Geometry), Domain::Geometry, folder, filters);
    if (filters < 0)
        status = -1;
}

} // namespace

// The final status depends on the domain. With nothing wrong, activities end with 1, documents
// with 1 or with 0 when there is no user file, and the remaining domains other than geometry with
// 0. Callers should therefore test for a negative value rather than for 1.
void PersistenceDomainConfig::readConfig(
    BimProject& project, Domain domain, const QString& folder, int& status)
{
    if (domain == Domain::Geometry) {
        readGeometryConfig(project, folder, status);
        return;
    }
    model::IProject& target = domainProject(project, domain);
    const Member& row = member(domain);
    if (domain == Domain::Activities)
        project.progressMessage(translated(
            row, QT_TRANSLATE_NOOP("PersistenceActivities", "Reading Activities Config ...")));
    if (domain == Domain::Documents) {
        // The shared tooltip options first; the user's file then gives the status. The shared
        // column bookmarks follow the user's, which replace those of the table.
        int global = 0;
        // The status of this step is dropped, so the user's file and the filter bookmarks alone
        // decide the result for documents.
        readGlobalConfig(project, domain, folder, global);
        readUserConfig(project, domain, folder, status);
        readSharedBookmarks(project, domain, folder);
    } else {
        status = 0;
        int local = 0;
        // Read into a local so that failOn flattens it: a damaged user file gives -2 here and -1
        // in the status. Documents pass the status directly and keep the -2, unless a filter file
        // fails afterwards and makes it -1.
        readUserConfig(project, domain, folder, local);
        failOn(local, status);
        if (domain == Domain::Activities) {
            local = 0;
            readGlobalConfig(project, domain, folder, local);
            if (status == 0)
                status = 1;
        } else {
            // The local is not looked at afterwards; for these domains the shared configuration
            // does not affect the status.
            readGlobalConfig(project, domain, folder, local);
        }
    }
    // Runs for every domain that gets here, even after a failed step, and may lower the status but
    // not raise it.
    readFilterBookmarks(target, domain, folder, status);
    if (domain == Domain::Activities)
        project.progressMessage(translated(
            row, QT_TRANSLATE_NOOP("PersistenceActivities", "Reading Activities Config. Done.")));
}

// Starts from 0 and ends with 1 when nothing failed. Later steps can replace an earlier code: a
// failed global file gives -1, a failed user file then makes it -2, and a failed shared filter
// file sets it back to -1. The error lines, not the code, tell how many steps failed.
void PersistenceDomainConfig::writeConfig(BimProject& project, Domain domain, const QString& folder,
    basic::IProgress* progress, int& status)
{
    if (domain == Domain::Geometry) {
        writeGeometryConfig(project, folder, progress, status);
        return;
    }
    const Member& row = member(domain);
    const QString name = project.getProjectName();
    status = 0;
    if (domain == Domain::Documents) {
        // Written straight into the status and without an error line, since the row of the
        // documents has no global text to translate.
        writeGlobalConfig(project, domain, folder, status);
    } else {
        int local = 0;
        writeGlobalConfig(project, domain, folder, local);
        if (local < 0) {
            // The path shown is put together for the message only. For a project named Tower the
            // work scope domain would report /Tower.global/bkmBoQ.xml.
            reportError(progress,
                translated(row, row.globalError)
                    .arg(QStringLiteral("/%1.global/%2").arg(name, bookmarkFileName(domain)))
                    .arg(local));
            status = -1;
        }
    }
    int local = 0;
    writeUserConfig(project, domain, folder, local);
    if (local < 0) {
        reportError(progress,
            translated(row, row.userError)
                .arg(QStringLiteral("/%1.session.%2/%3")
                         .arg(name, project.getProjectUser(), userFileName(domain)))
                .arg(local));
        status = -2;
    }
    writeFilterBookmarks(domainProject(project, domain), domain, folder, status);
    // Raised only here, after the filter bookmarks, so that a failure in any of the steps above
    // keeps its negative code.
    if (status >= 0)
        status = 1;
}

void PersistenceDomainConfig::readUserConfig(
    BimProject& project, Domain domain, const QString& folder, int& status)
{
    const Member& row = member(domain);
    // For the other domains the status is left as the caller set it unless the file is damaged, so
    // they need to pass in a defined value.
    if (domain == Domain::Documents || domain == Domain::Activities)
        status = 0;
    const int read = readUserFile(project, *domainProject(project, domain).getObjectHierarchy(),
        sessionFolder(project, folder) + QLatin1Char('/') + userFileName(domain),
        translated(row, row.readLine));
    // With no user file, read is -1: activities still report 1, documents stay at 0 and the others
    // keep the caller's value. A first opening without such a file is thus no error for any
    // domain.
    if (read == -2)
        status = -2;
    else if (domain == Domain::Activities || (domain == Domain::Documents && read > 0))
        status = 1;
}

void PersistenceDomainConfig::writeUserConfig(
    BimProject& project, Domain domain, const QString& folder, int& status)
{
    // Only clash detection has the user and date written ahead of its columns.
    writeUserFile(*domainProject(project, domain).getObjectHierarchy(),
        sessionFolder(project, folder), userFileName(domain),
        QString::fromLatin1(member(domain).userRoot), domain == Domain::ClashDetection, status);
}

void PersistenceDomainConfig::readSelectionSetsConfig(
    BimProject& project, const QString& folder, int& status)
{
    model::IObjectHierarchy* selectionSets
        = domainProject(project, Domain::Geometry).getSecondObjectHierarchy();
    // A geometry project without a second table simply skips the step and leaves the status alone,
    // which callers see as no error.
    if (!selectionSets)
        return;
    const int read = readUserFile(project, *selectionSets,
        sessionFolder(project, folder) + QLatin1Char('/') + SelectionSetsFileName,
        QCoreApplication::translate(
            "PersistenceProjectStructure", "Reading Selection Sets Config from [%1] ..."));
    if (read == -2)
        status = -2;
}

void PersistenceDomainConfig::writeSelectionSetsConfig(
    BimProject& project, const QString& folder, int& status)
{
    model::IObjectHierarchy* selectionSets
        = domainProject(project, Domain::Geometry).getSecondObjectHierarchy();
    if (!selectionSets)
        return;
    writeUserFile(*selectionSets, sessionFolder(project, folder), SelectionSetsFileName,
        QStringLiteral("cfg"), false, status);
}

void PersistenceDomainConfig::readGlobalConfig(
    BimProject& project, Domain domain, const QString& folder, int& status)
{
    const QString global = globalFolder(project, folder);
    if (domain == Domain::Documents) {
        const QString path = global + QLatin1Char('/') + configFileName(domain);
        project.progressMessage(QCoreApplication::translate(
            "PersistenceDocuments", "Reading Documents Project Config from [%1] ...")
                                    .arg(path));
    }
    if (domain == Domain::Activities) {
        // Projects of older versions keep the 4D options beside the project file.
        // Named whatever it is, so that the opening's reader keeps one that a link carries out.
        const QString options = QDir(global).filePath(configFileName(domain));
        // exists() follows links and is false for a link whose target is gone, hence the extra
        // isSymLink() test: such a link still counts as the current file and does not bring in the
        // old one. Otherwise a project named Tower falls back to Tower.apCfg.xml in the project
        // folder.
        const QString path = QFileInfo::exists(options) || QFileInfo(options).isSymLink()
            ? options
            : QDir(folder).filePath(project.getProjectName() + QStringLiteral(".apCfg.xml"));
        // Read through the opening's reader, which keeps a damaged file as it is.
        domainActivities::readActivityConfigFile(
            model::readProjectFile(path).source, project.getDomainActivities()->getProject());
    }
    // Comes after the activity options on purpose: a project with only the old options file may
    // have no global folder, and returning earlier would skip that file. The status stays as it
    // was.
    if (!QDir(global).exists())
        return;
    if (xqtgl::OverlayPainterOptions* options = tooltipOptions(project, domain))
        PersistenceTooltipOptions::read(*options,
            model::readProjectFile(global + QLatin1Char('/') + configFileName(domain)).source);
    // Documents are left out because readConfig reads the user's file after this step, which would
    // wipe the shared bookmarks again; it loads them itself afterwards.
    if (domain != Domain::Documents)
        readSharedBookmarks(project, domain, folder);
    if (domain == Domain::Activities)
        status = 1;
}

void PersistenceDomainConfig::writeGlobalConfig(
    BimProject& project, Domain domain, const QString& folder, int& status)
{
    const QString global = globalFolder(project, folder);
    // Without the folder none of the files below can be placed, so this is the one failure that
    // ends the whole step.
    if (!ensureFolder(global)) {
        status = -1;
        return;
    }
    if (xqtgl::OverlayPainterOptions* options = tooltipOptions(project, domain))
        PersistenceTooltipOptions::write(status, tooltipRoot(domain), *options,
            global + QLatin1Char('/') + configFileName(domain));
    // Takes the cfg name in the global folder that other domains use for tooltip options. From the
    // next load on, readGlobalConfig finds this file and no longer turns to the old one beside the
    // project file.
    if (domain == Domain::Activities)
        domainActivities::writeActivityConfigFile(
            global + QLatin1Char('/') + configFileName(domain), project.getDomainActivities()->getProject());
    PersistenceBookmarks::writeDomainBookmarks(domainProject(project, domain),
        global + QLatin1Char('/') + bookmarkFileName(domain), status);
}

void PersistenceDomainConfig::readConfigV14(
    BimProject& project, const QString& projectFile, int& status)
{
    QByteArray content;
    const int read = readXmlFile(projectFile, content);
    // A missing file returns before the progress line, so the log names only files that were
    // really there.
    if (read == -1) {
        status = -1;
        return;
    }
    project.progressMessage(QCoreApplication::translate("PersistenceGeometry",
        "Reading Project Structure / Selection Sets Config (v1.4) from [%1] ...")
                                .arg(projectFile));
    // Stricter than readUserFile: damaged XML is turned down before the tables are touched, so no
    // bookmark list is replaced by half of an old one.
    if (read < 0) {
        status = read;
        return;
    }
    model::IProject& geometry = domainProject(project, Domain::Geometry);
    model::TableColumnsModel* structure = geometry.getObjectHierarchy()->getTableColumnsModel();
    // May be null; the selection set elements are then passed over while the project structure is
    // still read.
    model::IObjectHierarchy* second = geometry.getSecondObjectHierarchy();
    model::TableColumnsModel* selectionSets = second ? second->getTableColumnsModel() : nullptr;
    // The old format keeps both tables in one file and tells them apart by element name. XML names
    // are case sensitive, so "visiblecolumns" here is not the "visibleColumns" of the current
    // files and cannot share its constant.
    const QString selectionSetsList = QStringLiteral("cBookmarkListSelSets");
    const QString selectionSetsColumns = QStringLiteral("visiblecolumnsListSelSets");
    const QString structureColumns = QStringLiteral("visiblecolumns");
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Refers to text held by the reader, so it must not be used after a call that reads on.
        // The chain below keeps to this: each comparison is done before a branch moves the reader.
        const QStringRef element = reader.name();
        if (element == BookmarkListElement)
            model::readBookmarks(*structure->getBookmarkModel(), reader, true, QString());
        else if (element == structureColumns)
            model::readVisibleColumns(*structure, reader, structureColumns);
        else if (selectionSets && element == selectionSetsList)
            model::readBookmarks(
                *selectionSets->getBookmarkModel(), reader, true, selectionSetsList);
        else if (selectionSets && element == selectionSetsColumns)
            model::readVisibleColumns(*selectionSets, reader, selectionSetsColumns);
    }
    // Says that the file was well formed, even when it held none of the four elements and the
    // tables stayed as they were.
    status = 1;
}

} // namespace domainBim
