/*
 * Opens the links of a project and runs the commands that links can carry. openLink offers a link
 * to handleLink first, then tries it as a linked document, as a project command and at last as a
 * URL, where a local project file may be opened in this window and the rest goes to the desktop.
 * Commands are recognised by the names in m_projectCommands, so registerProjectCommands has to run
 * before links can trigger them. The commands change the description, the viewpoint, the colours
 * or the filters of the project, and the selection helpers act on its geometry and activities.
 */
#include "projectbase.h"

#include <basicGui/desktoplinkcheck.h>
#include <basicGui/desktopopener.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <model/commonproperties.h>
#include <model/contentgate.h>
#include <model/element.h>
#include <model/filtermodel.h>

#include <basic/serializable.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

namespace velmarCore {

namespace {

// Splits a command into its name and arguments: "vp;Front" gives "vp" and "Front". Empty parts are
// dropped, so "cs;;Red" has two parts, and ";" has none, which callers must check before using
// first().
QStringList commandParts(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A path of a drive ("C:/plans/a.pdf", "C:\\plans"): a file of another system.
bool hasDriveLetter(const QString& link)
{
    return link.size() > 1 && link.at(1) == QLatin1Char(':') && link.at(0).isLetter();
}

// Links written on other systems may separate their folders with backslashes.
QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

void ProjectBase::warnLink(const QString& title, const QString& text)
{
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning, title, text,
        QMessageBox::Ok, QMessageBox::Ok);
}

// Returns true when the link was dealt with. handleLink answers 1 for done and -1 for refused;
// other values let the link go on through the tests below, whose order decides what a link counts
// as.
bool ProjectBase::openLink(const QString& link)
{
    switch (handleLink(link)) {
    case 1:
        return true;
    case -1:
        return false;
    default:
        break;
    }
    if (link.endsWith(QLatin1String("zr.json")) || link.endsWith(QLatin1String("zrjson")))
        return openLinkedDocument(link);
    const QStringList parts = commandParts(link);
    // A known command name counts as handled whatever the command does: "vp" without an argument
    // changes nothing, yet the result is true.
    if (!parts.isEmpty() && m_projectCommands.contains(parts.first())) {
        runProjectCommand(link);
        return true;
    }
    const QUrl url = linkUrl(link);
    // Links with a drive letter end here, since linkUrl gives an empty URL for them. The warning
    // therefore shows the link text itself.
    if (url.isEmpty()) {
        warnUnopenedUrl(link);
        return false;
    }
    // A project on a web server is the desktop's to fetch.
    if (link.endsWith(QLatin1String(".pfs")) && url.isLocalFile()) {
        const int opened = openLinkedProject(url);
        // A result of -1 means the user chose a new window, so the code goes on to hand the
        // project file to the desktop.
        if (opened >= 0)
            return opened == 1;
    }
    // A negative result brings a warning, while 0 returns false without one.
    const int opened = basicGui::openOnDesktop(url);
    if (opened < 0)
        warnUnopenedUrl(url.toDisplayString());
    return opened > 0;
}

bool ProjectBase::mayOpenOnDesktop(const QUrl& url, basicGui::DesktopSource source)
{
    const QString title = tr("Open Link");
    // While the content is locked, just the program's own output gets past this point. It still
    // has to pass the risk question below, like links of an unlocked project.
    if (model::ContentGate::isLocked() && source != basicGui::DesktopSource::OwnOutput) {
        warnLink(title,
            tr("The link '%1' is not opened: the project comes from a file, and its links "
               "open only once its content is unlocked (\"UNLOCK\" on one of its web pages).")
                .arg(url.toDisplayString()));
        return false;
    }
    return basicGui::askDesktopRisk(
        title, basicGui::DesktopLinkCheck(getProjectDirectory()).risk(url, source));
}

void ProjectBase::warnUnopenedUrl(const QString& url)
{
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
        QStringLiteral("Open URL"), tr("URL '%1' could not be opened").arg(url), QMessageBox::Ok,
        QMessageBox::Ok);
}

bool ProjectBase::openLink(const QString& link, const QString&)
{
    return openLink(link);
}

bool ProjectBase::openLinkedDocument(const QString& link)
{
    // Like any file link, a relative one lies below the project.
    const QUrl url = linkUrl(link);
    // A link that does not resolve to a local file is tried as a plain file name. This includes
    // drive-letter links, for which linkUrl returns an empty URL.
    QFile file(url.isLocalFile() ? url.toLocalFile() : link);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QVariantMap document = basic::fromJsonString(stream.readAll());
    // A document without HEAD or TYPE gives an empty type here, which is then looked up like the
    // others.
    const QString type
        = document.value(QStringLiteral("HEAD")).toMap().value(QStringLiteral("TYPE")).toString();
    if (!m_linkTypeModel.hasLinkType(type)) {
        warnLink(tr("Open Link"),
            QStringLiteral("<html>")
                + tr("No Target Url specified for document type [%1]").arg(type.toHtmlEscaped())
                + QStringLiteral("</html>"));
        return false;
    }
    // Linked documents are shown only in a web form host, which this program does not have.
    return false;
}

// Returns 1 after the file was passed to readProjectFile in this window, 0 when the file is
// missing or the user cancels, and -1 when the user wants a new window, which the caller leaves to
// the desktop.
int ProjectBase::openLinkedProject(const QUrl& url)
{
    const QString fileName = url.toLocalFile();
    if (!QFileInfo::exists(fileName)) {
        warnLink(tr("Open Project"), tr("File '%1' does not exist").arg(fileName));
        return 0;
    }
    const QMessageBox::StandardButton answer
        = basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Question,
            tr("Open Project"), tr("Open linked project in new window"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return -1;
    if (answer != QMessageBox::No)
        return 0;
    model::OpenProjectOptions options;
    options.flags[4] = true;
    readProjectFile(fileName, options);
    return 1;
}

QUrl ProjectBase::linkUrl(const QString& link) const
{
    // Must come before parsing: QUrl would take the "C" of "C:/plans" for a scheme, and the link
    // would pass as a URL.
    if (hasDriveLetter(link))
        return QUrl();
    if (link.startsWith(QLatin1String("//")) || link.startsWith(QLatin1String("\\\\")))
        return QUrl(QStringLiteral("file:") + withSlashes(link));
    const QUrl url(link);
    if (url.scheme().isEmpty())
        return QUrl::fromLocalFile(QDir(getProjectDirectory()).filePath(withSlashes(link)));
    return url;
}

void ProjectBase::runProjectCommand(const QString& command)
{
    const QStringList parts = commandParts(command);
    if (parts.isEmpty())
        return;
    const QString& name = parts.first();
    if (name == QLatin1String("changeShortDescription")) {
        bool ok = false;
        const QString text = basicGui::prompts().text(nullptr, tr("Project Description"),
            tr("Project Description:"), getShortDescription(), &ok);
        // Cancelling or entering an empty text keeps the old description. The info is edited as a
        // local copy, so the new text takes effect through setProjectInfo.
        if (ok && !text.isEmpty()) {
            domainBim::NavigatorProjectInfo info = getProjectInfo();
            info.setShortDescription(text);
            setProjectInfo(info);
        }
    } else if (name == QLatin1String("vp") && parts.size() > 1) {
        xqtgl::xQGLWidget* view = getViewWidget();
        xqtgl::xQGLViewModel* viewpoints = view ? view->getViewpointModel() : nullptr;
        // A viewpoint can only be found if the view exists, so view needs no further test before
        // it is used.
        if (xqtgl::xQGLView* viewpoint
            = viewpoints ? viewpoints->getViewpointByName(parts.at(1), false) : nullptr)
            view->activateViewpoint(viewpoint);
    } else if (name == QLatin1String("cs") && parts.size() > 1) {
        getDomainGeometry()->getProject()->getColorSchemeModel().applyColorScheme(
            parts.at(1), true);
    } else if (name == QLatin1String("showEqualObjects") && parts.size() > 1) {
        QSet<model::Element*> selected;
        getDomainGeometry()->getProject()->getSelectedObjects(selected);
        model::CommonPropertiesOptions options;
        // filterEqualObjects uses this one tolerance both to decide which values are equal and to
        // filter by them.
        options.tolerance = 0.0001;
        filterEqualObjects(options, selected, {model::PropertyTypeKey::fromString(parts.at(1))});
    }
}

void ProjectBase::selectObject(const QString& id, bool select)
{
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QList<model::Element*> elements;
    // An unknown id leaves the list empty, and setSelectedList is still called with it.
    if (model::Element* element = geometry->findObject(id, nullptr))
        elements.append(element);
    geometry->setSelectedList(elements, select);
}

void ProjectBase::clearSelection()
{
    // There may be no view; the activities are deselected either way.
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->unselectAll();
    getDomainActivities()->getProject()->setSelectedAll(false);
}

// The names must match the branches of runProjectCommand. A name listed here without a branch
// would make openLink report success while nothing happens, and a branch without a name here is
// not reached through openLink.
void ProjectBase::registerProjectCommands()
{
    m_projectCommands << QStringLiteral("changeShortDescription") << QStringLiteral("vp")
                      << QStringLiteral("cs") << QStringLiteral("showEqualObjects");
}

// Collects the properties whose values agree across the given elements, then sets one filter for
// each of them that is also in keys. Requested properties that differ between the elements are
// passed over.
void ProjectBase::filterEqualObjects(const model::CommonPropertiesOptions& options,
    const QSet<model::Element*>& elements, const QSet<model::PropertyTypeKey>& keys)
{
    progressStatus(tr("Get properties ..."));
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QList<model::IContainerObject*> nodes;
    nodes.reserve(elements.size());
    for (model::Element* element : elements)
        nodes.append(element);
    QHash<QString, QVariant> equal;
    QHash<QString, QString> differing;
    model::CommonProperties(geometry).collect(nodes, equal, differing, options);

    // By key text, so that the filters and the message do not change from run to run.
    QStringList keyTexts = equal.keys();
    keyTexts.sort();
    QStringList used;
    for (const QString& keyText : qAsConst(keyTexts)) {
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(keyText);
        if (!keys.contains(key))
            continue;
        // Spaces become asterisks in the filter pattern: the value "Basic Wall 20" is filtered as
        // "Basic*Wall*20".
        const QString pattern
            = equal.value(keyText).toString().replace(QLatin1Char(' '), QLatin1Char('*'));
        geometry->getFilterModel()->filterElements(key, pattern, true, options.tolerance);
        used.append(QLatin1Char('\'') + key.getName() + QLatin1Char('\''));
    }
    if (used.isEmpty()) {
        progressStatus(tr("No Elements filtered. At least one property used to check equality "
                          "must be equal for the selected objects."));
        return;
    }
    progressMessage(
        tr("Equal objects filtered.") + tr(" Used properties: ") + used.join(QStringLiteral(", ")));
}

} // namespace velmarCore
