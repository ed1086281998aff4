/*
 * Runs the steps of a save that cover the domain projects, their configurations and property
 * programs, and the smaller side files such as color schemes, top views, locked objects and
 * location. Each step opens a line in the saving log, writes, and closes the line with its result;
 * in the status codes a negative value is a failure, 1 means written and 2 up to date. Steps go on
 * after a failure and report it at the end. The last methods manage the markers of a coordinate
 * transformation, which prepareSceneForSaving removes together with the transformation and its
 * pending schema.
 */
#include "navigatorproject.h"

#include <domainBimGui/savingprogressdialog.h>

#include <persistence/persistenceboq.h>
#include <persistence/persistenceclashdetection.h>
#include <persistence/persistencedomainconfig.h>
#include <persistence/persistenceprocesscomponents.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/persistenceqa.h>
#include <persistence/persistenceresources.h>
#include <persistence/persistencetypes.h>
#include <persistence/projectsidefiles.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>

#include <domainQA/attributecheckmodel.h>

#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <utility>

namespace velmarCore {

namespace {

const QString continued = QStringLiteral(" ... ");

} // namespace

// One domain group of the save: its step, its project write with its own line, then its
// configuration and its property programs.
struct NavigatorProject::DomainGroupStep
{
    QString step;
    QString projectLine;
    QString configLine;
    domainBim::PersistenceDomainConfig::Domain config;
    // The provider whose property programs are written last, after project and configuration.
    domainBim::DataProviderBase* programs;
    // The models the project write reports as lines of their own; empty when it reports none.
    QList<model::IModel*> modelLines;
    // Returns the status of the project write: negative for failure, 1 or 2 for a result worth a
    // line, anything else for nothing to report.
    std::function<int()> writeProject;
};

// Colors the text in the dialog but keeps trailing dots in the normal color. "Writing Model [a] to
// DB ... " splits into "Writing Model [a] to DB " and "... "; a text without dots at its end is
// colored whole.
void NavigatorProject::appendSavingNote(const QString& text)
{
    const QString dots = QStringLiteral("...");
    QString head = text;
    QString tail;
    if (text.trimmed().endsWith(dots)) {
        // The last dots are the ones to split at, because a shortened model name inside the text
        // can hold dots as well.
        const int at = text.lastIndexOf(dots);
        head = text.left(at);
        tail = text.mid(at);
    }
    appendReport(head + tail);
    // Passing all three values in one arg call replaces them in a single pass, so a "%1" inside a
    // model name is not taken for a placeholder.
    if (m_savingDialog)
        m_savingDialog->appendHtml(QStringLiteral("<font color=%1>%2</font>%3")
                                       .arg(QStringLiteral("\"#a1c057\""), head, tail));
}

QString NavigatorProject::domainDisplayName(int domainBit)
{
    // Each domain is a single bit. A combination such as 3, made of 1 and 2, matches no case and
    // falls to the default.
    switch (domainBit) {
    case 1:
        return tr("Geometry");
    case 2:
        return tr("Activities");
    case 4:
        return tr("Documents");
    case 8:
        return tr("Building Structure");
    case 16:
        return tr("Quality Assurance");
    case 32:
        return tr("Bill of Quantities");
    case 64:
        return tr("Quantity Take-Off");
    case 128:
        return tr("Process Components");
    case 256:
        return tr("Clash Detection");
    case 512:
        return tr("Types");
    case 1024:
        return tr("Resources");
    default:
        return tr("Unknown or multiple");
    }
}

// A missing domain gives 0, which callers that test for negative values do not count as a failure.
int NavigatorProject::writeDomainProject(
    domainBim::DomainBase* domain, const QString& folder, basic::IProgress* progress)
{
    if (!domain)
        return 0;
    addSavingLine(tr("Writing Domain Project")
        + QStringLiteral(" %1 ... <br>").arg(domainDisplayName(domain->getDomainType())));
    int status = domain->writeProject(folder, progress);
    // The property programs are written only after the project succeeded. A result below 1 from
    // them replaces the project's status, so the log line shows the worse outcome.
    if (status > 0) {
        const int programs = domain->writePropertyPrograms(folder);
        if (programs < 1)
            status = programs;
    }
    reportSavingResult(status);
    return status;
}

int NavigatorProject::writeColorSchemesFile(const QString& path)
{
    addSavingLine(tr("Writing color schemes ... "));
    domainGeometry3D::ColorSchemeModel& schemes
        = getDomainGeometry()->getProject()->getColorSchemeModel();
    // A project saved into a new place, or one whose file went missing, gets the file all the
    // same: the opening misses it otherwise.
    if (!schemes.isModified() && QFileInfo::exists(path)) {
        // Reached only when the schemes are unmodified and the file is present; a missing file
        // alone is enough to write it.
        reportSavingUpToDate();
        return 2;
    }
    // The existence test uses the plain path, while the writing goes to the target that
    // savedFileTarget returns for it.
    const QString target = savedFileTarget(path);
    appendSavingBreak();
    appendSavingText(tr("Writing color schemes to file [%1]").arg(target) + continued);
    if (!schemes.writeColorSchemeFile(target).succeeded()) {
        reportSavingErrors();
        return -1;
    }
    reportSavingOk();
    return 1;
}

// The flag is lowered with the views, so that clearing them does not count as a change to be
// saved.
void NavigatorProject::clearTopViews()
{
    m_topViews.clear();
    m_topViewsChanged = false;
}

void NavigatorProject::writeTopViewElements(QXmlStreamWriter& writer) const
{
    for (const std::unique_ptr<TopView>& topView : m_topViews)
        writeTopViewElement(*topView, writer);
}

// Writes one "tv" element with an empty "l" element for each line. Only the name and the line ends
// are kept.
void NavigatorProject::writeTopViewElement(const TopView& topView, QXmlStreamWriter& writer)
{
    writer.writeStartElement(QStringLiteral("tv"));
    writer.writeAttribute(QStringLiteral("name"), topView.name);
    for (const QGraphicsLineItem* item : topView.getLines()) {
        const QLineF line = item->line();
        writer.writeEmptyElement(QStringLiteral("l"));
        // Six significant digits are written, not six decimals: 12345.678 becomes 12345.7, and
        // 1234567 becomes 1.23457e+06.
        writer.writeAttribute(QStringLiteral("x1"), QString::number(line.x1(), 'g', 6));
        writer.writeAttribute(QStringLiteral("y1"), QString::number(line.y1(), 'g', 6));
        writer.writeAttribute(QStringLiteral("x2"), QString::number(line.x2(), 'g', 6));
        writer.writeAttribute(QStringLiteral("y2"), QString::number(line.y2(), 'g', 6));
    }
    writer.writeEndElement();
}

int NavigatorProject::writeTopViewsFile(const QString& path)
{
    // Returns before any line is added, so up-to-date top views do not appear in the log.
    if (!m_topViewsChanged && QFileInfo::exists(path))
        return 2;
    progressSetPrefix(QString());
    addSavingLine(tr("Writing Top Views") + continued);
    const bool written = basic::writeXmlDocumentFile(savedFileTarget(path), QStringLiteral("tvlist"),
        [this](QXmlStreamWriter& writer) { writeTopViewElements(writer); });
    if (!written) {
        reportSavingErrors();
        return -1;
    }
    // Lowered only after a successful write, so a failure leaves the views marked for the next
    // save.
    m_topViewsChanged = false;
    reportSavingOk();
    return 1;
}

// Writes to the path as given; the caller has already passed it through savedFileTarget. The
// objects keep the order of the list.
int NavigatorProject::writeLockedObjectsFile(
    const QString& path, const QList<model::Element*>& objects)
{
    const bool written = basic::writeXmlDocumentFile(
        path, QStringLiteral("objectList"), [this, &objects](QXmlStreamWriter& writer) {
            // Both attributes belong to the root element and have to be written before the first
            // "obj", since the stream writer accepts attributes only directly after a start tag.
            writer.writeAttribute(
                QStringLiteral("colorLocked"), basic::boolToString(m_colorLocked));
            // Time and user name share one attribute, separated by "#".
            writer.writeAttribute(QStringLiteral("saved"),
                QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                    + basic::currentUserName());
            for (const model::Element* object : objects) {
                writer.writeEmptyElement(QStringLiteral("obj"));
                writer.writeAttribute(QStringLiteral("v"), object->getID());
            }
        });
    return written ? 1 : -1;
}

int NavigatorProject::writeProjectLocation(const QString& path)
{
    // Works on a copy, so the box taken from the view goes into the file and leaves the project's
    // own data unchanged. Without a view the box already in the data is written.
    domainGeometry::LocationData location(getDomainGeometry()->getProject()->getLocationData());
    if (xqtgl::xQGLWidget* view = getViewWidget())
        location.bbox = view->getBoundingBox();
    return domainGeometry::LocationData::writeFile(savedFileTarget(path), location) ? 1 : -1;
}

// Returns true only if the file was written; an empty list of locked objects still produces a
// file.
bool NavigatorProject::writeLockedObjectsStep(const QString& base)
{
    addSavingLine(tr("Writing locked Objects") + continued);
    progressMessage(tr("Collecting locked objects ..."));
    QSet<model::Element*> locked;
    getDomainGeometry()->getProject()->getLockedObjects(locked);
    // A set has no dependable order, hence the copy into a list that can be sorted.
    QList<model::Element*> objects = locked.values();
    // In identifier order, so that an unchanged project writes the same file.
    std::sort(objects.begin(), objects.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    progressMessage(tr("Writing locked objects ..."));
    const int status = writeLockedObjectsFile(
        savedFileTarget(base + domainBim::sideFiles::lockedObjects), objects);
    reportSavingResult(status);
    return status > 0;
}

// Returns the status of the project write alone; a failing configuration shows only in the flag.
// The configuration is written even if the project failed.
int NavigatorProject::writeDomainWithConfig(domainBim::DomainBase* domain,
    domainBim::PersistenceDomainConfig::Domain config, const QString& configLine,
    const QString& folder, bool& failed)
{
    const int status = writeDomainProject(domain, folder, savingProgress());
    failed |= status < 0;
    setSavingPrefix(QStringLiteral("... "));
    appendSavingText(configLine + continued);
    int configStatus = 0;
    domainBim::PersistenceDomainConfig::writeConfig(
        *this, config, folder, savingProgress(), configStatus);
    reportSavingCode(configStatus);
    failed |= configStatus < 0;
    setSavingPrefix(QString());
    return status;
}

// The returned statuses are dropped, because the flag already holds the failures of both parts.
// The quantity take-off is optional and has no configuration line.
bool NavigatorProject::writeDomainProjectSteps(const QString& folder)
{
    using Domain = domainBim::PersistenceDomainConfig::Domain;
    bool failed = false;
    writeDomainWithConfig(getDomainBuildingStructure(), Domain::BuildingStructure,
        tr("Writing Building Structure Config"), folder, failed);
    writeDomainWithConfig(
        getDomainDocuments(), Domain::Documents, tr("Writing Documents Config"), folder, failed);
    if (getDomainQto())
        failed |= writeDomainProject(getDomainQto(), folder, savingProgress()) < 0;
    return !failed;
}

// Writes the documents project as well as its configuration, into the folder of the project file.
// A project without a file name has no folder yet and gives 0.
int NavigatorProject::saveDocumentsConfig()
{
    const QString projectFile = getProjectInfo().getFileName();
    if (projectFile.isEmpty())
        return 0;
    bool failed = false;
    return writeDomainWithConfig(getDomainDocuments(),
        domainBim::PersistenceDomainConfig::Domain::Documents, tr("Writing Documents Config"),
        QFileInfo(projectFile).absolutePath(), failed);
}

// Runs project, configuration and property programs in that order, each regardless of how the one
// before ended, and returns true only if none of them was negative.
bool NavigatorProject::writeDomainGroup(const DomainGroupStep& group, const QString& folder)
{
    bool failed = false;
    addSavingLine(group.step + QStringLiteral(" ... <br>"));
    setSavingPrefix(QStringLiteral("... "));
    appendSavingText(group.projectLine + continued);
    if (!group.modelLines.isEmpty())
        appendSavingBreak();
    const int status = group.writeProject();
    // Other values, such as 0, get only a line break: the write had nothing to report, and that is
    // no failure.
    if (status < 0 || status == 1 || status == 2)
        reportSavingResult(status);
    else
        appendSavingBreak();
    failed |= status < 0;

    appendSavingText(group.configLine + continued);
    int config = 0;
    domainBim::PersistenceDomainConfig::writeConfig(
        *this, group.config, folder, savingProgress(), config);
    reportSavingCode(config);
    failed |= config < 0;

    appendSavingText(tr("Writing Property Scripts") + continued);
    const int programs = domainBim::PersistencePropertyPrograms::write(group.programs, folder).code;
    reportSavingCode(programs);
    failed |= programs < 0;
    setSavingPrefix(QString());
    return !failed;
}

bool NavigatorProject::writeDomainGroupSteps(const QString& folder)
{
    using Domain = domainBim::PersistenceDomainConfig::Domain;
    domainBim::BimProject* project = this;
    // The list sets the order of writing. Providers and models are fetched while it is built, but
    // each project write runs only when writeDomainGroup calls it.
    const QList<DomainGroupStep> groups {
        {tr("Writing Types / Property Sets"), tr("Writing Types Project"),
            tr("Writing Types Config"), Domain::Types, getDomainTypes()->getDataProvider(), {},
            [project] { return domainBim::PersistenceTypes(project).writeProject(); }},
        {tr("Writing Process Components"), tr("Writing Process Components Project"),
            tr("Writing Process Components Config"), Domain::ProcessComponents,
            getDomainProcessComponents()->getDataProvider(), {},
            [project] { return domainBim::PersistenceProcessComponents(project).writeProject(); }},
        {tr("Writing Bill of Quantities"), tr("Writing BoQ Project"), tr("Writing BoQ Config"),
            Domain::Boq, getDomainBoq()->getDataProvider(),
            getDomainBoq()->getProject()->getModels(),
            [this, project, folder] {
                return domainBim::PersistenceBoq(project).writeProject(folder, savingProgress());
            }},
        {tr("Writing Model Check"), tr("Writing Model Check Project"),
            tr("Writing Model Check Config"), Domain::QA, getDomainQA()->getDataProvider(), {},
            [project, folder] { return domainBim::PersistenceQA(project).writeProject(folder); }}};
    bool failed = false;
    // As the call stands to the right of |=, it runs for each group even after one has failed.
    for (const DomainGroupStep& group : groups)
        failed |= !writeDomainGroup(group, folder);
    // The checks have no line of their own; only a failure shows.
    const QString checksPath
        = folder + QLatin1Char('/') + getProjectName() + domainBim::sideFiles::attributeChecks;
    // Placed between the model check and the clash detection; a failure counts for the whole save
    // but does not stop the clash detection.
    if (!writeAttributeChecks(checksPath)) {
        progressError(tr("Could not write file [%1].").arg(checksPath));
        failed = true;
    }
    failed |= !writeDomainGroup(
        {tr("Writing Clash Detection"), tr("Writing Clash Detection Project"),
            tr("Writing Clash Detection Config"), Domain::ClashDetection,
            getDomainClashDetection()->getDataProvider(), {},
            [project, folder] {
                return domainBim::PersistenceClashDetection(project).writeProject(folder);
            }},
        folder);
    return !failed;
}

// Kept apart from the other groups so that the caller can place it in the save itself. Its project
// write also receives the database.
bool NavigatorProject::writeResourcesSteps(const QString& folder)
{
    domainBim::BimProject* project = this;
    return writeDomainGroup(
        {tr("Writing Resources"), tr("Writing Resources Project"), tr("Writing Resources Config"),
            domainBim::PersistenceDomainConfig::Domain::Resources,
            getDomainResources()->getDataProvider(),
            getDomainResources()->getProject()->getModels(),
            [this, project, folder] {
                return domainBim::PersistenceResources(project).writeProject(
                    folder, getDomainRdbms()->getDataRDBMS(), savingProgress());
            }},
        folder);
}

bool NavigatorProject::writeAttributeChecks(const QString& path)
{
    return getAttributeCheckModel()->writeToFile(savedFileTarget(path));
}

bool NavigatorProject::writeProjectLocationStep(const QString& base)
{
    addSavingLine(tr("Writing Project Location") + continued);
    const int status = writeProjectLocation(base + domainBim::sideFiles::location);
    reportSavingResult(status);
    return status > 0;
}

// Ignores null and a painter already listed, so each marker is in the list and in the view only
// once. Without a view the marker is still recorded.
void NavigatorProject::addCoordsTransformationMarker(xqtgl::xQGLPainter* painter)
{
    if (!painter || m_coordsTransformationMarkers.contains(painter))
        return;
    // The navigator becomes the owner, so markers never discarded are deleted along with it.
    painter->setParent(this);
    m_coordsTransformationMarkers.append(painter);
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->addPainter(painter);
}

// Takes ownership; a schema still pending from before is destroyed.
void NavigatorProject::setPendingCoordSchema(
    std::unique_ptr<domainGeometry3D::CoordTransformationSchema> schema)
{
    m_pendingCoordSchema = std::move(schema);
}

void NavigatorProject::discardCoordsTransformationMarkers()
{
    xqtgl::xQGLWidget* view = getViewWidget();
    // Emptying the member first means that code triggered by the deletions below finds no
    // half-deleted list.
    const QList<QPointer<xqtgl::xQGLPainter>> markers
        = std::exchange(m_coordsTransformationMarkers, {});
    for (const QPointer<xqtgl::xQGLPainter>& painter : markers) {
        // The guarded pointer turns null when its painter was deleted elsewhere, so nothing is
        // deleted twice.
        if (!painter)
            continue;
        // The view has to let go of the painter before it is deleted, or it would be left with a
        // dangling pointer.
        if (view)
            view->removePainter(painter);
        delete painter.data();
    }
    m_pendingCoordSchema.reset();
}

void NavigatorProject::endCoordsTransformation()
{
    // A counter rather than a flag, so that nested calls keep the guard up until the outermost one
    // is done.
    ++m_coordsTransformationGuard;
    discardCoordsTransformationMarkers();
    // The project announces its reset; the guard keeps this navigator from acting on it.
    getDomainGeometry()->getProject()->resetCoordsTransformation();
    --m_coordsTransformationGuard;
}

// Ends a running coordinate transformation and repaints, so that the view no longer shows its
// markers when the save begins.
void NavigatorProject::prepareSceneForSaving()
{
    endCoordsTransformation();
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->repaint();
}

// A null schema stands for a reset, on which the markers go. An applied schema leaves them in
// place, and a reset started by endCoordsTransformation is ignored because that method has
// discarded them already.
void NavigatorProject::coordsTransformationApplied(
    domainGeometry3D::CoordTransformationSchema* schema)
{
    if (m_coordsTransformationGuard > 0 || schema)
        return;
    discardCoordsTransformationMarkers();
}

} // namespace velmarCore
