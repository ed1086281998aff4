/*
 * Produces the quick-info HTML for a set of nodes and manages the files it is built from. The text
 * comes from the first source that applies: the template chosen by a matching rule, then the
 * folder's HTML template, then the built-in table. Templates, HTML text and rules are read from
 * one folder and saved to one, and the current property selection can be turned into a new HTML
 * template. The rule groups are owned here and must be released through deleteRuleGroups.
 */
#include "quickinfomodel.h"

#include <basic/singletons.h>
#include <basic/wholefile.h>

#include <basicGui/promptservice.h>

#include <model/globalproject.h>
#include <model/project.h>
#include <model/projectfilereads.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace domainGeometry3D {

namespace {

const QString HtmlTemplateFileName = QStringLiteral("QuickInfo.html");
const QString RulesFileName = QStringLiteral("QuickInfo.rules.xml");
const QString TemplateFilter = QStringLiteral(".quickinfo.xml");

// The folder the template dialog opens in; one for the whole run.
QString& rememberedFolder()
{
    static QString folder;
    return folder;
}

// An empty folder is the mark for "not chosen yet": saveActivePropertiesAsHtmlTemplate then starts
// from the project's templates folder again.
void forgetFolder()
{
    rememberedFolder().clear();
}

const basic::SingletonResetRegistrar resetRegistrar(&forgetFolder);

// Statuses 0 and -1 give an empty text, which getInfoText treats as having no HTML template. Line
// ends are reduced to "\n" because saveText writes in text mode, which gives "\r\n" on Windows.
QString readWholeText(const QString& path)
{
    const model::ProjectFileContent content = model::readProjectFile(path);
    return content.status == 0 || content.status == -1
        ? QString()
        : QString::fromUtf8(content.data).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString filePath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

QuickInfoModel::QuickInfoModel(QObject* parent)
    : model::ObjectInfoModel(parent)
{
}

QuickInfoModel::~QuickInfoModel()
{
    deleteRuleGroups();
}

QString QuickInfoModel::getInfoText(
    const QList<model::IContainerObject*>& nodes, const QString& colorA, const QString& colorB)
{
    // Only the first group is consulted; further groups are still kept and written by writeRules.
    if (!m_ruleGroups.isEmpty()) {
        for (const QuickInfoRule& rule : qAsConst(m_ruleGroups.first()->rules)) {
            if (!matches(rule, nodes))
                continue;
            const QString text = getTemplateText(indexOfItem(rule.quickInfo));
            if (!text.isEmpty())
                return renderTemplate(nodes, text);
            // The first matching rule ends the search even when its template has no text. Later
            // rules are not tried, and the general HTML template or the built-in table is used.
            break;
        }
    }
    if (m_htmlTemplate.isEmpty())
        return buildInfoHtml(nodes, colorA, colorB);
    return renderTemplate(nodes, m_htmlTemplate);
}

// A rule applies only if every node has the property and all values read the same. With pattern
// "C*", two nodes of "C30" match, but "C30" with "C35" does not, although each fits the pattern
// alone.
bool QuickInfoModel::matches(
    const QuickInfoRule& rule, const QList<model::IContainerObject*>& nodes) const
{
    model::IProject* project = getProject();
    if (nodes.isEmpty() || !project)
        return false;
    QSet<QString> texts;
    for (model::IContainerObject* node : nodes) {
        const model::IProperty* value
            = project->getProperty(node, rule.propName, rule.dataType, true, nullptr);
        if (!value)
            return false;
        texts.insert(value->toString());
    }
    // There is at least one text here, because the node list is not empty, so this rejects
    // differing values.
    if (texts.size() != 1)
        return false;
    // Wildcard syntax with exactMatch covers the whole text and respects case: "C3?" fits "C30"
    // but neither "c30" nor "C300".
    const QRegExp wildcard(rule.pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    return wildcard.exactMatch(*texts.cbegin());
}

void QuickInfoModel::readTemplateFolder(const QString& folder)
{
    const QDir dir(folder);
    loadTemplates(dir, TemplateFilter);
    // Assigned unconditionally, so a folder without the file drops the HTML template of the folder
    // read before.
    m_htmlTemplate = readWholeText(dir.filePath(HtmlTemplateFileName));
    readRules(dir.absolutePath());
}

bool QuickInfoModel::saveTemplates(const QString& folder)
{
    bool written = writeTemplateFiles(folder);
    if (!saveText(filePath(folder, HtmlTemplateFileName), m_htmlTemplate, false))
        written = false;
    // writeRules stands first so that && cannot skip it: all three parts are attempted even after
    // a failure, and the result is true only if all succeeded.
    return writeRules(folder) && written;
}

void QuickInfoModel::clear()
{
    // The bracket makes the base class's clearing and the loss of the rules one update.
    beginUpdate();
    model::ObjectInfoModel::clear();
    deleteRuleGroups();
    endUpdate();
}

void QuickInfoModel::readRules(const QString& folder)
{
    // The opening's reader keeps a damaged file of rules as it is; its rules stay unread.
    const model::ProjectFileContent content
        = model::readProjectFile(filePath(folder, RulesFileName));
    if (content.status == -2)
        return;
    const QString path = content.source;
    QList<QuickInfoRuleGroup*> groups;
    // A file that exists but cannot be read leaves the present rules in place. If there is no
    // file, the code goes on, so rules from an earlier folder do not linger.
    if (!readQuickInfoRules(path, groups) && QFileInfo::exists(path))
        return;
    // The old groups are deleted only once the new ones are accepted; m_ruleGroups then takes over
    // the new pointers.
    deleteRuleGroups();
    m_ruleGroups = groups;
}

bool QuickInfoModel::writeRules(const QString& folder) const
{
    return writeQuickInfoRules(filePath(folder, RulesFileName), m_ruleGroups);
}

// An empty text counts as success and touches no file. The outcome goes to the global project's
// progress messages if there is one, and also to a dialog when showMessage is set.
bool QuickInfoModel::saveText(const QString& path, const QString& text, bool showMessage) const
{
    if (text.isEmpty())
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const model::IGlobalProject* global = getProject() ? getProject()->getGlobalProject() : nullptr;
    basic::WholeFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << text;
        // QTextStream buffers, so the text must be flushed before the status is tested and the
        // file committed; otherwise a late write error would go unseen.
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.commitWhole();
    }
    if (written) {
        if (global)
            global->progressMessage(tr("'QuickInfo.html' saved."));
        if (showMessage) {
            basicGui::information(nullptr, tr("Save QuickInfo Template"),
                tr("QuickInfo Template saved to file\n[%1]").arg(path));
        }
    } else {
        const QString message = tr("Could not write file\n[%1]").arg(path);
        if (global)
            global->progressMessage(message);
        if (showMessage)
            basicGui::warning(nullptr, tr("Save QuickInfo Template"), message);
    }
    return written;
}

QString QuickInfoModel::propertiesHtmlTemplate(const QStringList& keys)
{
    QString html
        = QStringLiteral("<font color=\"#ffffff\"><table cellpadding=\"2\" width=\"100%\">");
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        // Rows are striped by index: 0, 2, 4 are plain and 1, 3, 5 get the grey background.
        html += i % 2 ? QStringLiteral("<tr bgcolor=\"#555555\">") : QStringLiteral("<tr>");
        // The key stays as it is: the whole placeholder is replaced by the escaped value.
        html += QStringLiteral("<td>")
            + model::PropertyTypeKey::nameFromKeyString(key).toHtmlEscaped()
            + QStringLiteral("</td><td>[[") + key + QStringLiteral("]]</td></tr>");
    }
    return html + QStringLiteral("</table></font>");
}

void QuickInfoModel::saveActivePropertiesAsHtmlTemplate()
{
    model::IProject* project = getProject();
    model::IGlobalProject* global = project ? project->getGlobalProject() : nullptr;
    const QString templatesFolder = global ? global->getTemplatesFolder() : QString();
    if (templatesFolder.isEmpty()) {
        // Tells the two causes of an empty folder apart: a project without directory or name has
        // to be saved first, otherwise the folder itself could not be provided.
        const bool unsaved = !global || global->getProjectDirectory().isEmpty()
            || global->getProjectName().isEmpty();
        basicGui::warning(nullptr, tr("Save Template"),
            unsaved ? tr("Before saving a template the project must be saved first.")
                    : tr("Unable to create Html template directory!"));
        return;
    }
    // A reference, so the assignments below change the remembered folder itself.
    QString& folder = rememberedFolder();
    if (folder.isEmpty())
        folder = templatesFolder;
    const QString path = basicGui::prompts().saveFileName(nullptr, tr("Save HTML Template"),
        filePath(folder, HtmlTemplateFileName),
        tr("QuickInfo Template") + QStringLiteral(" (*.html)"));
    if (path.isEmpty())
        return;
    folder = QFileInfo(path).absolutePath();

    QStringList keys;
    // The project is not null here: a non-empty templatesFolder requires a global project, which
    // was obtained through it.
    const QSet<model::PropertyTypeKey> active = project->getPropertyTypeModel()->getActiveKeys();
    for (const model::PropertyTypeKey& key : active)
        keys.append(key.toString());
    // A QSet has no dependable order, so sorting keeps the rows the same from one save to the
    // next. The order follows the full key string, not the displayed name.
    std::sort(keys.begin(), keys.end());
    const QString html = propertiesHtmlTemplate(keys);
    saveText(path, html, true);
    // Only a save onto the project's own template file changes what getInfoText shows now; a copy
    // saved elsewhere leaves the current template alone.
    if (QFileInfo(path).absoluteFilePath()
        == QFileInfo(filePath(templatesFolder, HtmlTemplateFileName)).absoluteFilePath())
        m_htmlTemplate = html;
}

// Clearing the list after the deletion keeps later calls, such as the destructor's, from deleting
// the same groups twice.
void QuickInfoModel::deleteRuleGroups()
{
    qDeleteAll(m_ruleGroups);
    m_ruleGroups.clear();
}

} // namespace domainGeometry3D
