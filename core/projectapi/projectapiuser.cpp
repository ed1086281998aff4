#include "projectapi.h"

#include <basicGui/desktopopener.h>

#include <navigator/navigatorproject.h>
#include <navigator/projectbase.h>
#include <navigator/webformsmanager.h>

#include <domainBim/bimproject.h>

#include <basicGui/promptservice.h>
#include <basicGui/screenkeyboard.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/filtermodel.h>
#include <model/project.h>
#include <model/propertytype.h>

#include <basic/textutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QUrl>

// The user-interaction slots of the project API that act outside the program, and the element
// lists of the domains.

namespace velmarCore {

namespace {

// The tolerance of numeric property comparisons in filters.
constexpr double FilterTolerance = 0.0001;

// The folder of the file last chosen in a script's file dialog, kept over program starts.
const QString LastFolderKey = QStringLiteral("ProjectAPI/lastFileDialogFolder");

QList<model::IProject*> projectsOf(domainBim::BimProject* project, const QString& domains)
{
    const int mask = model::domainsFromString(domains);
    return mask == 0 ? QList<model::IProject*>() : project->getProjects(mask);
}

} // namespace

bool ProjectAPI::trustedFor(const char* slot)
{
    if (m_trusted)
        return true;
    progressError(tr("Refused: [%1] is not available to this page.").arg(QLatin1String(slot)));
    return false;
}

void ProjectAPI::startEXE(const QString& prg, const QString& args)
{
    if (!trustedFor("startEXE"))
        return;
    const QStringList candidates {prg,
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + prg,
        getBimProject()->getProjectDirectory() + QLatin1Char('/') + prg};
    QString program;
    for (const QString& candidate : candidates) {
        if (!prg.isEmpty() && QFileInfo(candidate).isFile()) {
            program = candidate;
            break;
        }
    }
    if (program.isEmpty())
        return;
    QStringList arguments = basic::splitQuoted(args, QLatin1Char(' '));
    arguments.removeAll(QString());
    if (!QProcess::startDetached(program, arguments))
        basicGui::openOnDesktop(QUrl::fromLocalFile(QFileInfo(program).absoluteFilePath()));
}

void ProjectAPI::openLink(const QString& url, bool useDesktopService)
{
    if (!trustedFor("openLink"))
        return;
    auto* project = dynamic_cast<ProjectBase*>(getBimProject());
    if (!project)
        return;
    if (useDesktopService) {
        basicGui::openOnDesktop(QUrl(url));
    } else {
        project->openLink(url);
    }
}

QString ProjectAPI::dialogFolder(const QString& directory) const
{
    if (!directory.isEmpty())
        return directory;
    const QString last = QSettings().value(LastFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString project = getBimProject()->getProjectDirectory();
    if (!project.isEmpty() && QFileInfo(project).isDir())
        return project;
    return QDir::homePath();
}

QString ProjectAPI::remembered(const QString& chosen)
{
    if (!chosen.isEmpty())
        QSettings().setValue(LastFolderKey, QFileInfo(chosen).absolutePath());
    return chosen;
}

QString ProjectAPI::showOpenFileDialog(
    const QString& caption, const QString& directory, const QString& filter)
{
    if (!trustedFor("showOpenFileDialog"))
        return QString();
    return remembered(
        basicGui::prompts().openFileName(nullptr, caption.isEmpty() ? tr("Open File") : caption,
            dialogFolder(directory), filter.isEmpty() ? tr("All files (*.*)") : filter));
}

QString ProjectAPI::showSaveFileDialog(
    const QString& caption, const QString& directory, const QString& filter)
{
    if (!trustedFor("showSaveFileDialog"))
        return QString();
    return remembered(
        basicGui::prompts().saveFileName(nullptr, caption.isEmpty() ? tr("Save File") : caption,
            dialogFolder(directory), filter.isEmpty() ? tr("All files (*.*)") : filter));
}

QString ProjectAPI::getModelFileFilter()
{
    return NavigatorProject::modelFileFilter();
}

bool ProjectAPI::showOnScreenKeyboard()
{
    QString failure;
    if (basicGui::showScreenKeyboard(&failure))
        return true;
    progressError(failure);
    return false;
}

QVariantMap ProjectAPI::getWebFormLocations()
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    return navigator ? navigator->getWebFormsManager().getLocations() : QVariantMap();
}

bool ProjectAPI::createWebFormBookmark(const QString& url, const QString& name)
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    if (!navigator || url.isEmpty() || name.isEmpty() || !trustedFor("createWebFormBookmark"))
        return false;
    navigator->getWebFormsManager().setBookmark(url, name);
    return true;
}

int ProjectAPI::removeWebFormBookmark(const QString& url)
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    if (!navigator)
        return 0;
    return navigator->getWebFormsManager().removeBookmark(url) ? 1 : -1;
}

QStringList ProjectAPI::getAllElements(const QString& domainFilter)
{
    QStringList ids;
    for (model::IProject* project : projectsOf(getBimProject(), domainFilter)) {
        QSet<model::Element*> elements;
        project->getAllElements(elements);
        for (const model::Element* element : qAsConst(elements))
            ids.append(element->getID());
    }
    return ids;
}

QString ProjectAPI::getAll(const QString& domainFilter)
{
    QString text;
    for (const QString& id : getAllElements(domainFilter))
        text += id + QLatin1Char(';');
    return text;
}

void ProjectAPI::filterElements(const QString& pName, const QString& pType, const QString& pattern,
    bool checkInh, const QString& domainCombination)
{
    const model::PropertyTypeKey key(pName, model::stringToDataType(pType));
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination))
        project->getFilterModel()->filterElements(key, pattern, checkInh, FilterTolerance);
}

} // namespace velmarCore
